#pragma once
// The folder tree of the Folders pane: the shell namespace as a tree of folders from the desktop.
//
// A level is read from the disk only when its node is first expanded, or walked through by
// SelectPidl or UM_TREE_REFRESH_FOLDER; RefreshNode brings a node's children in line with the
// disk again, and a node never expanded is only probed for a first sub-folder. Every node owns
// its ShellLocation record. Selecting or clicking a node opens its folder in the active tab
// through the main frame (AppServices), with the tab's list told not to select its folder here
// in turn; the list selects its folder with SelectPidl, which opens nothing.
//
// User-interface thread only. Enumeration is synchronous, under the wait cursor; nothing is kept
// between enumerations.
#include <QFont>
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "Quorbel/browser/TreeDropTarget.h"
#include "platform/Commands.h"
#include "platform/Messages.h"
#include "platform/shell/ItemIdList.h"

class CFileReplaceDlg;
class QDrag;
class QContextMenuEvent;
class QMimeData;
class ShellFolder;
class SpecialFolderIcons;
struct ShellChild;
struct ShellLocation;

// To the tree: wParam the absolute item-ID list of a folder whose sub-folders changed, lParam 0;
// the folder's node is refreshed when it can be found (a null list is ignored). Answers 1. Always
// sent, never posted: the list is the sender's (its current folder's), which it frees as soon as
// it browses elsewhere.
inline constexpr UINT UM_TREE_REFRESH_FOLDER = 0x1789;

// The folder tree's drop target: the trees' forwarding target, owned by the folder tree.
using IShellTreeDropTarget = ITreeDropTarget;

// One node: a folder and the record of its place in the namespace.
class CShellTreeItem : public QTreeWidgetItem {
public:
    // Takes over the record; name is the folder's display name (empty when it cannot be read).
    CShellTreeItem(ShellLocation* record, const QString& name);
    // Releases the record.
    ~CShellTreeItem() override;
    CShellTreeItem(const CShellTreeItem&) = delete;
    CShellTreeItem& operator=(const CShellTreeItem&) = delete;

    const ShellLocation* Record() const { return m_pRecord; }
    // Takes over the record of the node's new place, releasing the old one; a non-empty name is
    // also the node's new display name and label.
    void SetRecord(ShellLocation* record, const QString& name = QString());
    // The display name: the folder's name in its parent, by which the tree looks nodes up.
    const QString& Name() const { return m_strName; }

    // Set once the node's children have been read from the disk: its children are present exactly
    // when it is.
    bool IsExpandedOnce() const { return m_bExpandedOnce; }
    void SetExpandedOnce() { m_bExpandedOnce = true; }
    // The children flag: whether the node shows an expand button before its children are read.
    // A flag left to the disk is read there the first time the node is drawn or asked.
    bool HasChildrenFlag();
    void SetChildrenFlag(bool children);
    void SetChildrenFlagFromDisk();
    bool IsChildrenFlagPending() const { return m_bChildrenFlagPending; }

    // The small image-list index of the icon, -1 when none could be read.
    int IconIndex() const { return m_nIconIndex; }
    void SetIconIndex(int index);

    // CompareNodes: the order in which the parent folder lists its children.
    bool operator<(const QTreeWidgetItem& other) const override;
    static int CompareNodes(const CShellTreeItem& a, const CShellTreeItem& b);

private:
    ShellLocation* m_pRecord;
    QString m_strName;
    int m_nIconIndex = -1;
    bool m_bExpandedOnce = false;
    bool m_bChildrenFlagPending = false;
};

class CShellTreeCtrl : public QTreeWidget, public MessageReceiver {
    Q_OBJECT
public:
    // The window styles that change what the tree does.
    enum Style : quint32 {
        kDisableDragDrop = 0x0010, // no drop target
        kShowSelAlways = 0x0020,   // the selection is drawn also without the focus
        kTrackSelect = 0x0200,     // the label under the mouse is underlined
    };
    // The enumeration's flag that asks for the navigation pane's children; our folders list the
    // same children with it.
    static constexpr quint32 kNavigationEnum = 0x1000;

    explicit CShellTreeCtrl(QWidget* parent = nullptr, quint32 style = kShowSelAlways | kTrackSelect);
    ~CShellTreeCtrl() override;

    // Expands the tree down to the folder of the absolute list and selects and shows its node,
    // without opening it in the tab. Each level is matched by its display name, case included.
    // False when a level is not found.
    bool SelectPidl(LPCITEMIDLIST pidl);
    // The node of the folder when it is already loaded; expands nothing. The root for the desktop.
    CShellTreeItem* FindPidlItem(LPCITEMIDLIST pidl);
    // Brings the node's children in line with the disk; false when the node or its folder cannot
    // be read.
    bool RefreshNode(CShellTreeItem* node);
    // The first loaded node whose path is the text: the desktop by its display name, every other
    // node by its parsing path, with or without a trailing "/"; the exact text first, else without
    // case. Null for an empty text or none.
    CShellTreeItem* FindItemByPath(const QString& path);
    // The parsing path of the context node (context set) or of the selected node; a "::" name is
    // replaced by the display name. False when there is no such node or no name.
    bool GetItemPath(bool context, QString& out);
    // The children flag from the disk: whether the node's folder holds a sub-folder.
    void UpdateHasChildren(CShellTreeItem* node);
    // Reads the node's children when it was never expanded, then expands it.
    void ExpandNode(CShellTreeItem* node);

    CShellTreeItem* RootItem() const { return m_pRootItem; }
    CShellTreeItem* ContextItem() const { return m_pContextItem; }
    void SetContextItem(CShellTreeItem* node) { m_pContextItem = node; }
    // The node drawn as the target of a drag (null for none).
    CShellTreeItem* DropHighlight() const { return m_pDropHighlight; }
    void SelectDropTarget(CShellTreeItem* node);
    // The node whose label is under the mouse (null for none).
    CShellTreeItem* HotItem() const { return m_pHotItem; }
    quint32 TreeStyle() const { return m_nStyle; }
    const QFont& HotFont() const { return m_hotFont; }
    // The node whose icon or label lies under the point of the viewport; null elsewhere.
    CShellTreeItem* ItemOnLabel(const QPoint& point) const;
    // Where the node's label (its text part) is drawn in the viewport.
    QRect LabelRectOf(const CShellTreeItem* node) const;
    // The tree's own colours, from the colour scheme.
    void ApplyColors();

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // --- Commands (CShellTreeCommands.cpp) ---
    // Every command acts on the context node (context set: the node of the tree's own menu) or on
    // the selected node (the Folders pane's form, for the main window's menus and keys); without
    // such a node, or one without a record, nothing happens.
    enum Command : UINT {
        kSelectedFolders = 32797,
        kDelete = 32807,
        kRename = 32808,
        kCopyNames = 32812,
        kCopyPaths = 32813,
        kRefresh = 32833,
        kNewFolder = 32907,
        kDeleteForGood = 33056,
        kAddToFavorites = 33114,
        kExplorer = 33119,
        kShellProperties = 33137,
        kOpenInNewTab = 33452,
        kCopy = 57634,
        kCut = 57635,
        kPaste = 57637,
    };
    // What CopyToClipboard puts there.
    enum ClipboardKind { kClipboardCut = 1, kClipboardCopy = 2 };

    // A sub-folder under the first free new-folder name, its node in label editing; after the
    // message when it cannot be made, false.
    bool NewFolder(bool context);
    // The file manager shows the folder (else the desktop opens it), or its properties.
    void Explore(bool context);
    void ShowShellProperties(bool context);
    void AddToFavorites(bool context);
    // Opens the node's folder in a new tab.
    void OpenInNewTab(bool context);
    // The node's folder to the clipboard for a move (cut) or a copy, as the file list puts files
    // there; false when there is nothing to put.
    bool CopyToClipboard(bool context, int kind);
    // Cut and Copy with the cut look kept in step: only the node cut last, and only until a copy,
    // is drawn faded.
    bool CutFolder(bool context);
    bool CopyFolder(bool context);
    // The clipboard's files into the node's folder: moved when they were cut (the clipboard then
    // emptied), else copied.
    bool Paste(bool context);
    // The folder to the trash (recycle) or for good, after the confirmation; the parent is then
    // selected when the selection was inside it. False when the folder is still there.
    bool DeleteFolder(bool recycle, bool context);
    // The node's path (else its label), or its label, as text on the clipboard; an empty text is
    // not put there.
    void CopyPathToClipboard(bool context);
    void CopyNameToClipboard(bool context);
    // Starts the edit of the node's label; false when one is open already or the node refuses.
    bool Rename(bool context);
    // Reads the selected node's children again.
    void Refresh();
    // The command's state for the Folders pane, from the selected node.
    void OnUpdateCommand(CommandUI& ui, UINT id);
    // The command's state in the tree's own menu, from the context node.
    bool IsMenuCommandEnabled(UINT id);
    // Runs a command of the tree's own menu on the context node.
    void OnCommand(UINT id);
    // A label edit may start on the node: it has a parent folder, its folder exists and can be
    // renamed.
    bool OnBeginLabelEdit(const CShellTreeItem* node) const;
    // The end of a label edit with its text: the folder renamed on disk (never onto another
    // entry), its catalogue rows, the node and its loaded sub-folders moved along. False when the
    // name was refused or the rename failed (after a message); true also when nothing changed.
    bool OnEndLabelEdit(CShellTreeItem* node, const QString& text);
    bool IsEditingLabel() const { return state() == EditingState; }
    // The node drawn cut (null for none).
    CShellTreeItem* CutItem() const { return m_pCutItem; }
    // The trash's node takes no file commands.
    bool IsSpecialNode(const CShellTreeItem* node) const;
    // Tests stand in for the drive types: of the path as a drive root (asRoot; DRIVE_NO_ROOT_DIR
    // unless it is a mount point) or of the file system holding it. Empty restores the real ones.
    using DriveHook = std::function<int(const QString& path, bool asRoot)>;
    static void SetDriveHook(DriveHook hook);
    // Tests stand in for the own menu's tracking: given the filled popup, the chosen action.
    using MenuHook = std::function<QAction*(QMenu* menu)>;
    static void SetMenuHook(MenuHook hook);

    // --- Drag and drop (CShellTreeDrop.cpp) ---
    // The drop effect of a drag event over the tree (0 none, 1 copy, 2 move, 4 link); hovering
    // highlights the node, opens it after a second and scrolls at the first and last visible node.
    int GetDropEffect(const TreeDropRequest& request);
    // Carries out a drop with the effect the request has now; always true.
    bool OnDropFiles(const TreeDropRequest& request);
    // Scrolls one node when node is the first or the last visible one.
    void AutoScroll(CShellTreeItem* node);
    // The picture of a dragged node: its icon and label on a transparent ground; topLeft receives
    // where it lies in the viewport. Null without a record.
    QPixmap CreateDragImage(const CShellTreeItem* node, QPoint& topLeft) const;
    // Tests stand in for the drag loop, the clock of the hover (milliseconds) and the file system
    // a folder lies on; empty hooks restore the real ones.
    using DragHook = std::function<Qt::DropAction(QDrag* drag, Qt::DropActions actions)>;
    static void SetDragHook(DragHook hook);
    static void SetDropClockHook(std::function<qint64()> clock);
    static void SetDeviceHook(std::function<quint64(const QString& folder)> device);

    // --- File transfer (CShellTreeTransfer.cpp) ---
    // Copies, moves (effect 2), links (effect 4) or, on the trash's node, trashes the files and
    // folders into the node's folder, file by file with one conflict dialog; any other effect
    // copies. The catalogue learns the new places, the node is refreshed and the folders emptied by
    // a move go. False when the node or the list is empty, the trashing fails or a dropped folder
    // is the target or holds it.
    bool DropFiles(CShellTreeItem* node, const QStringList& files, int effect);
    // The sub-folders below folder at every depth, hidden ones included.
    static void ListSubFolders(const QString& folder, QStringList& out);
    // The folder's files that are not hidden (and its sub-folders' when recursing), as full paths
    // or names.
    static void ListFiles(const QString& folder, QStringList& out, bool recurse, bool fullPath);
    // The folder a node stands for on disk: the desktop folder for the root; empty for none.
    QString NodeFolderPath(const CShellTreeItem* node) const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class CShellTreeItem;

    // Redrawing off for the length of a scope (nested scopes leave it to the outermost), then the
    // whole window redrawn.
    class RedrawOff {
    public:
        explicit RedrawOff(CShellTreeCtrl* tree) : m_pTree(tree), m_bWasOn(tree->updatesEnabled()) {
            if (m_bWasOn)
                tree->setUpdatesEnabled(false);
        }
        ~RedrawOff() {
            if (m_bWasOn) {
                m_pTree->setUpdatesEnabled(true);
                m_pTree->viewport()->update();
            }
        }
        RedrawOff(const RedrawOff&) = delete;
        RedrawOff& operator=(const RedrawOff&) = delete;

    private:
        CShellTreeCtrl* m_pTree;
        bool m_bWasOn;
    };

    void OnCreate();
    void RegisterDropTarget();
    QStyleOptionViewItem OptionOf(const CShellTreeItem* node) const;
    // A node leaving the tree: nothing may point at it or below it any more.
    void ForgetItem(CShellTreeItem* item);

    // --- Nodes (CShellTreeNodes.cpp) ---
    CShellTreeItem* MakeRootNode();
    void OnItemExpanding(QTreeWidgetItem* item);
    bool Populate(CShellTreeItem* node);
    // The node's folder bound: through its parent, or the desktop for the root. Null on failure.
    std::shared_ptr<const ShellFolder> BindNodeFolder(const CShellTreeItem* node) const;
    // The folder's children as the enumeration flags ask (the hidden bit set from the settings);
    // false when the folder cannot be read.
    bool EnumerateChildren(const ShellFolder& folder, QList<ShellChild>& children);
    bool PassesHiddenRule(const ShellChild& child) const;
    // The node of a child, or null when the child is left out (the Recycle Bin or the Control
    // Panel below the desktop, a file-system item that is no directory).
    CShellTreeItem* MakeChildNode(const CShellTreeItem* node,
                                  const std::shared_ptr<const ShellFolder>& folder, const ShellChild& child,
                                  const SpecialFolderIcons& icons) const;
    bool IsLeftOutOfDesktop(LPCITEMIDLIST absolute) const;
    void SortChildren(CShellTreeItem* node);

    // --- Look-ups and navigation (CShellTreeLookups.cpp) ---
    // The node of the list found level by level from the root, expanding nodes without children
    // on the way when asked; null when a level is not found.
    CShellTreeItem* WalkToPidl(LPCITEMIDLIST pidl, bool expand);
    static CShellTreeItem* ChildByName(const CShellTreeItem* node, const QString& name);
    void OnSelChanged(QTreeWidgetItem* current);
    // Opens the node's folder: in the active tab when it has a list (which is kept from syncing
    // back), else in a new tab when the tree is visible.
    void OpenNode(const CShellTreeItem* node);

    // --- Commands (CShellTreeCommands.cpp) ---
    CShellTreeItem* TargetNode(bool context) const;
    // The node's folder on disk, its drive types and what it allows.
    struct NodeFacts;
    NodeFacts FactsOf(const CShellTreeItem* node) const;
    void ShowOwnMenu(const QPoint& globalPos);
    void ShowShellMenu(CShellTreeItem* node, const QPoint& globalPos);
    // The node's loaded sub-folders bound again below its new place.
    void RebindChildren(CShellTreeItem* node);

    // --- Drag and drop (CShellTreeDrop.cpp) ---
    // Drags the node's folder out, pressed at point of the viewport; nothing for the desktop.
    void OnBeginDrag(CShellTreeItem* node, const QPoint& point);
    bool IsTrashNode(const CShellTreeItem* node) const;

    // --- File transfer (CShellTreeTransfer.cpp) ---
    // One file into target; newPath receives where it went (empty when skipped or not moved).
    // False on failure or cancel (the dialog's choice tells which).
    bool TransferFile(CFileReplaceDlg& dialog, QString& newPath, const QString& target, const QString& source,
                      int effect);
    // One folder tree into target, file by file; newPath receives the folder made there.
    bool TransferFolder(QString& newPath, const QString& target, const QString& source, int effect,
                        CFileReplaceDlg& dialog);
    // A copy of source beside itself under a free name; false when none was made.
    bool DuplicateInPlace(const QString& source, QString& newPath);
    // One file by the file operation; true when it arrived at destination.
    bool MoveOrCopyFile(const QString& source, const QString& destination, int effect, bool replace);
    // After a move: a selection on or below the dragged node goes to its parent.
    void SelectAfterMove();

    CShellTreeItem* m_pContextItem = nullptr;
    CShellTreeItem* m_pCutItem = nullptr;
    QMimeData* m_pClipboardSource = nullptr;
    CShellTreeItem* m_pRootItem = nullptr;
    CShellTreeItem* m_pMovedItem = nullptr;
    bool m_bProgrammaticSelection = false;
    bool m_bShellMenuAllowed = true;
    quint32 m_dwEnumFlags;
    QString m_strMovedFolderPath;
    QFont m_hotFont;

    quint32 m_nStyle;
    CShellTreeItem* m_pDropHighlight = nullptr;
    CShellTreeItem* m_pHotItem = nullptr;
    // The node a left press hit while it was already the selected one.
    CShellTreeItem* m_pClickItem = nullptr;
    // The node whose label a left press hit, dragged once the mouse moves far enough.
    CShellTreeItem* m_pPressItem = nullptr;
    QPoint m_pressPoint;
    // The drop target, which hands every drag event to GetDropEffect and OnDropFiles.
    IShellTreeDropTarget m_dropTarget;
};

// The first loaded node below node (not node itself), depth first in child order, whose parsing
// name equals path, or equals it once a trailing "/" is taken off; without case unless asked.
// Nodes never expanded have no children, so their sub-trees are not searched.
CShellTreeItem* FindShellTreeItemByPath(const CShellTreeItem* node, const QString& path,
                                        Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive);
