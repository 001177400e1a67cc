#pragma once
// The tree of the Organize pane: the catalogue's virtual folders (special lists, ratings, colour
// labels, the category hierarchy and the tags) as nodes, each with the catalogue path it opens.
//
// Categories are read one level ahead of what is shown: expanding a category reads the children
// of its children, so every visible category knows whether it has sub-categories. Selecting a node,
// or clicking the selected one again, opens its path in the active tab through the main frame
// (AppServices). The tree also makes, renames and deletes categories and tags, and gives the
// selected items of the active list a node's property or takes it away (its menu, and drops of
// the list's own items). Every catalogue edit is CDBManager2's. User-interface thread only.
#include <QFont>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <functional>

#include "Quorbel/browser/TreeDropTarget.h"
#include "platform/Messages.h"

class CItemFile;
class CShellListCtrl;
class QMenu;

using HTREEITEM = QTreeWidgetItem*;

// To the category tree (from the catalogue panel, after it made tags): the tags newer than those
// read so far are added. Answers 0.
inline constexpr UINT UM_CATTREE_REFRESH = 0x178A;
// To the category check tree: lParam the address of a category id (qint64) whose level changed.
inline constexpr UINT UM_CATPROPTREE_REFRESH = 0x178B;

// What a node stands for: its kind and its catalogue id (0 for the roots and the fixed nodes).
enum CategoryNodeKind : int {
    kCategoryNode = 1, // also the Categories root
    kTagNode = 2,      // also the Tags root
    kSpecialRoot = 10,
    kTaggedNode = 11,
    kEditedNode = 12,
    kUncategorizedNode = 13,
    kNoTagsNode = 14,
    kRatingsRoot = 100, // 101 .. 105 ratings 1 .. 5, 106 unrated
    kUnratedNode = 106,
    kColorsRoot = 200, // 201 .. 205 red, green, blue, yellow, purple, 206 uncoloured
    kUncoloredNode = 206,
};

struct CategoryNodeData {
    int kind = 0;
    qint64 id = 0;
};

// A node with its record; siblings sort by CompareNodeText.
class CCategoryTreeItem : public QTreeWidgetItem {
public:
    CCategoryTreeItem(int kind, qint64 id, const QString& text);
    CategoryNodeData Data() const { return m_data; }
    // Whether the node's children were read once (the lazy look-ahead).
    bool IsExpandedOnce() const { return m_bExpandedOnce; }
    void SetExpandedOnce() { m_bExpandedOnce = true; }
    bool IsFilled() const { return m_bFilled; }
    void SetFilled() { m_bFilled = true; }
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    CategoryNodeData m_data;
    bool m_bExpandedOnce = false;
    bool m_bFilled = false;
};

class CCategoryTreeCtrl : public QTreeWidget, public MessageReceiver {
    Q_OBJECT
public:
    // Menu commands of the tree.
    enum Command : UINT {
        kOpenInNewTab = 33452,
        kAssignItems = 33472,
        kRemoveItems = 33473,
        kNewCategory = 33457,
        kNewTag = 33470,
        kDelete = 32807,
        kRename = 32808,
    };

    // Fills itself from the catalogue; dragDrop false: no drop target.
    explicit CCategoryTreeCtrl(QWidget* parent = nullptr, bool dragDrop = true);
    ~CCategoryTreeCtrl() override;

    // Deletes every node and builds the roots, the fixed nodes, the top-level categories and the
    // tags again.
    void InitTree();
    // The catalogue path of a node: "" for none and for the roots, "Special:\tagged",
    // "Rating:\3", "Color:\5", "Category:\A\B", "Tag:\name".
    QString GetItemPath(HTREEITEM node) const;
    // The node of a catalogue path (names matched exactly, case included), or null.
    HTREEITEM FindItemByPath(const QString& path) const;
    // Selects and shows the node of the path without opening it again.
    void SelectPath(const QString& path);

    // The root of a kind (kCategoryNode, kTagNode, kSpecialRoot, kRatingsRoot, kColorsRoot).
    HTREEITEM Root(int kind) const;
    static CategoryNodeData NodeData(const QTreeWidgetItem* node);
    static bool IsRoot(const QTreeWidgetItem* node) { return node && !node->parent(); }

    // A node under parent (a top-level node for a null parent), inserted last.
    static CCategoryTreeItem* InsertNode(QTreeWidget* tree, QTreeWidgetItem* parent, int kind, qint64 id,
                                         const QString& text, const QIcon& icon);
    // The Categories root of a tree (kind 1, id 0), inserted last at the top level.
    static CCategoryTreeItem* AddCategoriesRoot(QTreeWidget* tree, const QIcon& icon);
    // The child categories of a category node, once; checkable trees give them the unchecked
    // state. Sorted afterwards; false on a catalogue error, the nodes read so far kept.
    static bool FillCategoryLevel(QTreeWidget* tree, QTreeWidgetItem* parent, const QIcon& icon,
                                  bool checkable = false);
    // A missing record before any other, else the texts without case.
    static int CompareNodeText(const QTreeWidgetItem* a, const QTreeWidgetItem* b);
    // The tags whose id is above afterId, under the Tags root, sorted.
    bool FillTags(qint64 afterId);
    qint64 HighestTagId() const { return m_nHighestTagId; }

    // Tells the category check trees of the window that the level of a category changed.
    void NotifyAssignmentTree(qint64 id);

    HTREEITEM ContextItem() const { return m_pContextItem; }
    void SetContextItem(HTREEITEM node) { m_pContextItem = node; }
    HTREEITEM DropHighlight() const { return m_pDropHighlight; }
    void SelectDropTarget(HTREEITEM node);
    HTREEITEM HotItem() const { return m_pHotItem; }
    const QFont& HotFont() const { return m_hotFont; }
    // Where the node's label is drawn, in the viewport.
    QRect LabelRectOf(HTREEITEM node) const;

    // The commands of the menu on the context node (Delete and Rename on the selected node when
    // there is no context node); whether one is enabled there.
    void OnCommand(UINT id);
    bool IsCommandEnabled(UINT id, HTREEITEM node) const;

    // The property of the node to the items (a stack as one), or taken away; the items' rows are
    // redrawn in the list and the task pane's panel rebuilt. False when nothing changed.
    bool AssignItems(HTREEITEM node, const QList<CItemFile*>& items, CShellListCtrl* list);
    bool RemoveItems(HTREEITEM node, const QList<CItemFile*>& items, CShellListCtrl* list);
    // The same with the active list's selection.
    bool AssignItems(HTREEITEM node);
    bool RemoveItems(HTREEITEM node);
    // A new category under the context node, or a new tag, in label editing; null on failure.
    HTREEITEM NewCategory();
    HTREEITEM NewTag();
    // "name", else "name (2)" ... "name (98)", the first that is free under the parent; "" when
    // none is.
    static QString MakeUniqueName(const QString& name, const std::function<bool(const QString&)>& taken);
    // Asks, then deletes the category (with its subtree) or the tag; false when nothing was deleted.
    bool DeleteNode(HTREEITEM node);
    // Starts label editing of a category or tag node.
    void EditNode(HTREEITEM node);
    // What ends a label edit with a text: checked, stored and shown; false when refused.
    bool RenameNode(HTREEITEM node, const QString& text);

    // The drop target's calls: the effect of a request (0 or 4, link) and the drop.
    int GetDropEffect(const TreeDropRequest& request);
    bool OnDropFiles(const TreeDropRequest& request);

    // Tests see the context menu in place of its being shown.
    static void SetPopupHook(std::function<void(QMenu*)> hook);

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnItemExpanded(QTreeWidgetItem* node);
    void OnSelChanged(QTreeWidgetItem* current);
    void OnItemChanged(QTreeWidgetItem* node, int column);
    void OpenNode(HTREEITEM node);
    void InsertFixedNodes(int rootKind, const char* rootKey, int firstKind, const QStringList& words,
                          const char* wordKey);
    HTREEITEM FindCategory(const QStringList& names) const;
    HTREEITEM NodeAt(const QPoint& point) const;
    // Drops every pointer held to the node or below it and tells the address bars.
    void ForgetNode(HTREEITEM node);
    bool RenameRefusal(HTREEITEM node, const QString& text, QString& key) const;

    HTREEITEM m_pContextItem = nullptr;
    HTREEITEM m_pDropHighlight = nullptr;
    HTREEITEM m_pHotItem = nullptr;
    HTREEITEM m_pClickItem = nullptr;
    HTREEITEM m_pHoverItem = nullptr;
    qint64 m_nHoverSince = 0;
    HTREEITEM m_pEditItem = nullptr;
    qint64 m_nHighestTagId = -1;
    bool m_bSelChanged = false;
    bool m_bSelectingPath = false;
    bool m_bDragDrop = true;
    QFont m_hotFont;
    ITreeDropTarget m_dropTarget;
};
