#pragma once
// The tree of the Favorites pane: favourite folders in named groups that may nest. Selecting a
// favourite, or clicking the selected one again, opens its folder in the active tab (a new tab
// when there is none); the menu opens it in a new tab or the file manager, and adds, edits,
// renames, deletes and sorts. Folders dropped on a group or on the empty area become favourites.
//
// The tree is read from its file when the file path is set and written back (FavoritesFile.h)
// when the tree goes. A file that could not be read is never written over: it is kept as a
// ".damaged" copy first, and when even that copy fails the tree saves nothing.
//
// User-interface thread only.
#include <QFont>
#include <QString>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "Quorbel/browser/TreeDropTarget.h"
#include "Quorbel/catalogue/FavoritesFile.h"

class QMenu;

using HTREEITEM = QTreeWidgetItem*;

// A group or a favourite with its record.
class CFavTreeItem : public QTreeWidgetItem {
public:
    CFavTreeItem(int kind, const QString& name, const QString& path, const QString& icon);
    int Kind() const { return m_nKind; }
    bool IsGroup() const { return m_nKind == FavoriteEntry::kGroup; }
    bool IsFavorite() const { return m_nKind == FavoriteEntry::kFavorite; }
    const QString& Path() const { return m_strPath; }
    void SetPath(const QString& path) { m_strPath = path; }
    const QString& IconFile() const { return m_strIcon; }

private:
    int m_nKind;
    QString m_strPath;
    QString m_strIcon;
};

class CFavTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    enum Command : UINT {
        kOpenInNewTab = 33452,
        kSelectedFolders = 32797, // the pane's own: the same as kOpenInNewTab
        kNewGroup = 32907,
        kDelete = 32807,
        kRename = 32808,
        kAddFavorite = 33114,
        kEdit = 32964,
        kSort = 32965,
        kExplorer = 33119,
        kProperties = 33137,
    };

    explicit CFavTreeCtrl(QWidget* parent = nullptr);
    // Saves the tree.
    ~CFavTreeCtrl() override;

    // The file the tree is read from (now) and saved to.
    void SetFilePath(const QString& file);
    const QString& FilePath() const { return m_strFile; }
    // Reads the file again; a damaged one is kept aside and reported.
    void LoadFavorites();
    // Writes the tree; false when nothing was written (no file, a damaged file that could not be
    // kept, a failed write).
    bool SaveFavorites();
    // The tree as the file holds it.
    std::vector<FavoriteEntry> Entries() const;

    static CFavTreeItem* NodeOf(QTreeWidgetItem* item) { return dynamic_cast<CFavTreeItem*>(item); }
    // The item a command with no item acts on: the invisible root.
    HTREEITEM RootItem() const { return invisibleRootItem(); }

    // A favourite of an existing folder, named by its last part, at the end of parent (a group or
    // the root; null for the root). 1 when inserted, 0 for no folder or a parent that takes none.
    int AddFavorite(const QString& path, HTREEITEM parent);

    // The commands on an item (the root for null): whether one is enabled there, and doing it.
    bool IsCommandEnabled(UINT id, HTREEITEM item) const;
    void OnCommand(UINT id, HTREEITEM item);
    // A new group under parent, in label editing; null when parent takes none.
    HTREEITEM NewGroup(HTREEITEM parent);
    // Asks for a folder and adds it under parent; null when nothing was added.
    HTREEITEM BrowseAndAdd(HTREEITEM parent);
    // Asks for a new folder of the favourite.
    bool EditFavorite(HTREEITEM item);
    // Asks, then deletes the item with everything in it.
    bool DeleteItem(HTREEITEM item);
    // Checks and gives the item its new name; false (with the message shown) when refused.
    bool RenameItem(HTREEITEM item, const QString& name);
    // Sorts one level of children by their names.
    void SortItem(HTREEITEM item);

    // The scheme's colours, again.
    void ApplyColors();

    HTREEITEM ContextItem() const { return m_pContextItem; }
    HTREEITEM DropHighlight() const { return m_pDropHighlight; }
    HTREEITEM HotItem() const { return m_pHotItem; }
    const QFont& HotFont() const { return m_hotFont; }

    // The drop target's calls: the effect of a request (0, or 4: link) and the drop.
    int GetDropEffect(const TreeDropRequest& request);
    bool OnDropFiles(const TreeDropRequest& request);

    // Tests: see the context menu in place of its being shown; the clock of the hover that opens
    // a group (milliseconds).
    static void SetPopupHook(std::function<void(QMenu*)> hook);
    static void SetClockForTests(std::function<qint64()> clock);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnSelChanged(QTreeWidgetItem* current);
    // Opens a favourite in the active tab, else (when allowed) in a new tab.
    void OpenItem(HTREEITEM item, bool newTabWhenNoList);
    void InsertEntries(HTREEITEM parent, const std::vector<FavoriteEntry>& entries);
    CFavTreeItem* InsertItem(HTREEITEM parent, const FavoriteEntry& entry);
    // The new item shown: its parent open, the item in view, selected and (edit) being named.
    void ShowNewItem(HTREEITEM item, bool edit);
    HTREEITEM ItemOrRoot(HTREEITEM item) const { return item ? item : RootItem(); }
    bool TakesChildren(HTREEITEM item) const;
    HTREEITEM NodeAt(const QPoint& point) const;
    void SelectDropTarget(HTREEITEM item);
    void ForgetItem(HTREEITEM item);

    QString m_strFile;
    // A file that could not be read and could not be kept aside is not written over.
    bool m_bKeepFile = false;
    HTREEITEM m_pContextItem = nullptr;
    HTREEITEM m_pDropHighlight = nullptr;
    HTREEITEM m_pHotItem = nullptr;
    HTREEITEM m_pClickItem = nullptr;
    HTREEITEM m_pHoverItem = nullptr;
    qint64 m_nHoverSince = 0;
    bool m_bSelChanged = false;
    // Set while the tree changes its selection itself (loading, focus, deleting): nothing opens.
    bool m_bQuiet = false;
    QFont m_hotFont;
    ITreeDropTarget m_dropTarget;
};
