#pragma once
// The folder tree of the copy or move to folder panel: the file system's folders from a root,
// each level read when it is first opened. New Folder makes a sub-folder of the selected folder
// under the next free new-folder name and lets the user name it in place; that new node is the
// only one whose name can be edited, and its rename never replaces an existing entry.
//
// User-interface thread only.
#include <QTreeWidget>

struct ShellLocation;

// A folder with its shell location (owned) and whether its children were read.
class CSendShellTreeItem : public QTreeWidgetItem {
public:
    explicit CSendShellTreeItem(ShellLocation* location);
    ~CSendShellTreeItem() override;
    CSendShellTreeItem(const CSendShellTreeItem&) = delete;
    CSendShellTreeItem& operator=(const CSendShellTreeItem&) = delete;

    const ShellLocation* Location() const { return m_pLocation; }
    // Takes the new location over, releasing the old one.
    void SetLocation(ShellLocation* location);
    // The folder's path.
    QString Path() const;
    bool IsFilled() const { return m_bFilled; }
    void SetFilled() { m_bFilled = true; }

private:
    ShellLocation* m_pLocation;
    bool m_bFilled = false;
};

class CSendShellTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // The tree below root (the file system's root by default), the root node open.
    explicit CSendShellTreeCtrl(QWidget* parent = nullptr, const QString& root = QStringLiteral("/"));

    // A new sub-folder of the selected node, in label editing; false when there is no selection,
    // the folder could not be made (after the message) or its node was not found.
    bool NewFolder();
    // A label editor is open.
    bool IsEditing() const { return state() == EditingState; }
    // The node NewFolder made last, until its naming ended; null otherwise.
    CSendShellTreeItem* NewNode() const { return m_pNewNode; }
    // The end of the new node's naming: text empty for a cancelled edit. False when the rename
    // was refused (the node stays the new node and may be named again).
    bool OnEndLabelEdit(CSendShellTreeItem* node, const QString& text);

    // Reads a read level again: new sub-folders added, vanished ones removed, the rest kept.
    void RefreshNode(CSendShellTreeItem* node);
    // Depth first over the read levels below node: the first whose path is path (or path with a
    // trailing "/"), without case; null when none.
    CSendShellTreeItem* FindNodeByPath(QTreeWidgetItem* node, const QString& path) const;
    // The children in the folder's order.
    void SortChildren(QTreeWidgetItem* node);
    // Reads a node's children once.
    void FillNode(CSendShellTreeItem* node);

private:
    void ForgetNewNode();

    CSendShellTreeItem* m_pNewNode = nullptr;
};
