/*
 * Keeps favourite folders and nested groups as tree items that carry their own records, and turns
 * selection, clicks, menu commands and drops into opened folders or changes to the tree. Loading
 * walks the file's entries into items through InsertItem, which adding and dropping use too;
 * saving walks the items back into entries. The event handlers, the commands and the delegate
 * share raw pointers to the context, hot, clicked, hovered and highlighted items, so an item has
 * to pass through ForgetItem before it is deleted. A quiet flag is raised around selection changes
 * that must not open a folder.
 */
#include "Quorbel/browser/CFavTreeCtrl.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeDelegate.h"
#include "Quorbel/browser/TreeEditKeys.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/shell/FrameMenus.h"
#include "platform/MessageBox.h"
#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// A group hovered this long during a drag opens.
constexpr qint64 kHoverExpandMs = 2000;
// The shell's folder picker: file-system folders only, with a New Folder button.
constexpr UINT kBrowseFlags = 0x0001 | 0x0040;

// One hook for the whole process, built on first use, so it can be set before a tree exists.
std::function<void(QMenu*)>& PopupHook() {
    static std::function<void(QMenu*)> hook;
    return hook;
}

std::function<qint64()>& Clock() {
    static std::function<qint64()> clock;
    return clock;
}

// Milliseconds from the hook when one is set, else from the system clock. Hover times are
// differences of two calls, so a hook has to count in milliseconds too.
qint64 Now() {
    return Clock() ? Clock()() : QDateTime::currentMSecsSinceEpoch();
}

QString TreeText(const char* key, const char* english) {
    return GetLangText(QString::fromLatin1(key), QStringLiteral("TREE"), QString::fromUtf8(english));
}

// The image is probed first because a QIcon made from an unreadable file reports no error and
// would simply draw nothing. An empty, missing or undecodable icon file gives the built-in
// picture.
QIcon GroupIcon(const QString& iconFile) {
    if (!iconFile.isEmpty() && QFileInfo(iconFile).isFile() && QImageReader(iconFile).canRead())
        return QIcon(iconFile);
    return QIcon(QStringLiteral(":/res/316.png"));
}

// The shell's icon of an existing path; null when the path is not there.
QIcon ShellIconOf(const QString& path) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(g_oShellHelper.GetIDListFromPath(path, list)))
        return QIcon();
    const int index = g_oShellHelper.GetFolderIcon(list, 0);
    // The list is only needed for the index lookup, so it is released before the result is
    // examined and both outcomes below leave nothing behind.
    ShellFree(list);
    return index < 0 ? QIcon() : g_oShellHelper.GetSysImageList(false)->Icon(index);
}

// The name a favourite of path starts with: its last part, or the whole path for the root.
QString FavoriteName(const QString& path) {
    // cleanPath drops a trailing slash first: "/srv/music/" becomes "/srv/music", whose last part
    // is "music" and not an empty string.
    const QString name = _GetNoPathName(QDir::cleanPath(path));
    return name.isEmpty() ? path : name;
}

// Both id lists belong to this function and are released here. The result stays empty when the
// picker returns no folder, and callers take that as a cancel.
QString ChooseFolder(QWidget* owner, const QString& start) {
    LPITEMIDLIST initial = nullptr;
    if (!start.isEmpty())
        g_oShellHelper.GetIDListFromPath(start, initial);
    LPITEMIDLIST chosen = g_oShellHelper.BrowseForFolder(
        owner, initial, TreeText("ID_SEL_FAVFOLDER", "Select a folder for the favorite"), kBrowseFlags,
        nullptr);
    ShellFree(initial);
    QString path;
    if (chosen)
        g_oShellHelper.GetPath(chosen, path);
    ShellFree(chosen);
    return path;
}

// Draws rows from the tree's own state: the drop highlight and the hot item are read back from the
// tree at each paint, so changing either needs just a viewport update.
class CFavTreeDelegate : public QStyledItemDelegate {
public:
    explicit CFavTreeDelegate(CFavTreeCtrl* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Two pixels are added to the height of the standard row: a hint of 18 becomes 20.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 2);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QSize iconSize = m_pTree->iconSize();
        if (!item.icon.isNull())
            item.icon.paint(painter, TreeIconRect(item, iconSize));
        HTREEITEM node = m_pTree->itemFromIndex(index);
        // The drop target is painted like a selected row while the real selection stays where it
        // is, so dragging over the tree opens no folder.
        const bool drawnSelected =
            (node && node == m_pTree->DropHighlight()) || (item.state & QStyle::State_Selected);
        const bool hot = node && node == m_pTree->HotItem();
        DrawTreeLabel(painter, item, TreeLabelRect(item, iconSize, item.text), drawnSelected,
                      hot ? &m_pTree->HotFont() : nullptr);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        KeepTreeEditKeys(editor);
        UseApplicationColors(editor);
        return editor;
    }

    // The tree checks the name and sets it itself; the model is never written from here.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // The text is read through the editor's "text" property, so the editor's class need not be
        // known. An unchanged name is skipped, which spares it the name check and its message.
        const QString text = editor->property("text").toString();
        if (HTREEITEM node = m_pTree->itemFromIndex(index); node && text != node->text(0))
            m_pTree->RenameItem(node, text);
    }

private:
    CFavTreeCtrl* m_pTree;
};

} // namespace

CFavTreeItem::CFavTreeItem(int kind, const QString& name, const QString& path, const QString& icon)
    : QTreeWidgetItem(QStringList{name}), m_nKind(kind), m_strPath(path), m_strIcon(icon) {
    // Without this flag Qt opens no editor on the item, neither for its edit triggers nor for
    // editItem().
    setFlags(flags() | Qt::ItemIsEditable);
}

CFavTreeCtrl::CFavTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // setItemDelegate() takes no ownership; the delegate is deleted with the tree because the tree
    // is its parent.
    setItemDelegate(new CFavTreeDelegate(this));
    setIconSize(g_oShellHelper.GetSysImageSize(false));
    setRootIsDecorated(true);
    // The hot item is followed with no button pressed, and Qt sends such moves only when tracking
    // is on.
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Drops only: the tree's own items are never dragged.
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    m_dropTarget.Register(this);
    m_hotFont = font();
    m_hotFont.setUnderline(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &CFavTreeCtrl::OnSelChanged);
    ApplyColors();
}

// The save has to run here: the items still exist, while the base class destructor deletes them.
CFavTreeCtrl::~CFavTreeCtrl() {
    SaveFavorites();
    // The view's own teardown changes the current item; by then this part of the tree is gone.
    disconnect(this, &QTreeWidget::currentItemChanged, this, &CFavTreeCtrl::OnSelChanged);
}

void CFavTreeCtrl::SetPopupHook(std::function<void(QMenu*)> hook) {
    PopupHook() = std::move(hook);
}

// An empty function brings the system clock back.
void CFavTreeCtrl::SetClockForTests(std::function<qint64()> clock) {
    Clock() = std::move(clock);
}

void CFavTreeCtrl::ApplyColors() {
    ApplyTreeColors(this);
}

// --- The file ----------------------------------------------------------------------------------

void CFavTreeCtrl::SetFilePath(const QString& file) {
    // The tree held so far is not saved to the old file before it is replaced. A caller that
    // switches files and wants the changes kept must call SaveFavorites() first.
    m_strFile = file;
    LoadFavorites();
}

void CFavTreeCtrl::LoadFavorites() {
    // clear() and the inserts can change the current item; unless quiet, that would open a folder
    // while the tree is loading.
    m_bQuiet = true;
    clear();
    // clear() deletes the items these pointers refer to, so they are reset before an event can use
    // them.
    m_pContextItem = m_pDropHighlight = m_pHotItem = m_pClickItem = m_pHoverItem = nullptr;
    // The block on saving belongs to the file read last; a new load starts without it.
    m_bKeepFile = false;
    const FavoritesLoadResult result = ::LoadFavorites(m_strFile);
    InsertEntries(RootItem(), result.entries);
    m_bQuiet = false;
    if (result.state != FavoritesLoad::kDamaged)
        return;
    // No name for a kept copy means the damaged file is the sole one left, so SaveFavorites()
    // refuses to write from now on. With a copy in place, saving goes on as usual.
    m_bKeepFile = result.keptAs.isEmpty();
    // The values go to a single arg() call, which replaces the places together; a "%2" inside a
    // file name is therefore not taken for a place.
    QString text =
        m_bKeepFile ? TreeText("ID_FAV_UNREADABLE",
                               "The favorites file %1 cannot be read (%2). It is left as it is, and "
                               "favorites changed now are not saved.")
                          .arg(m_strFile, result.error)
                    : TreeText("ID_FAV_DAMAGED", "The favorites file %1 is damaged (%2). It was kept as %3.")
                          .arg(m_strFile, result.error, result.keptAs);
    QBAfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// Depth first, in the order of the file. An item is attached to its parent before its children are
// inserted. Only favourites can be refused by InsertItem, so no group loses its children here.
void CFavTreeCtrl::InsertEntries(HTREEITEM parent, const std::vector<FavoriteEntry>& entries) {
    for (const FavoriteEntry& entry : entries) {
        CFavTreeItem* item = InsertItem(parent, entry);
        if (item && entry.kind == FavoriteEntry::kGroup)
            InsertEntries(item, entry.children);
    }
}

// Builds the item for one entry and appends it as the last child of parent, with null meaning the
// root. Returns null for a favourite that is dropped; since Entries() reads the items, a dropped
// favourite is also gone from the file after the next save.
CFavTreeItem* CFavTreeCtrl::InsertItem(HTREEITEM parent, const FavoriteEntry& entry) {
    QIcon icon;
    if (entry.kind == FavoriteEntry::kGroup) {
        icon = GroupIcon(entry.icon);
    } else {
        icon = ShellIconOf(entry.path);
        if (icon.isNull()) {
            // A folder that was deleted goes; one whose parent is gone too (a card or a share
            // not mounted now) stays for when it is back.
            const QString parentFolder = QFileInfo(QDir::cleanPath(entry.path)).path();
            if (QFileInfo(parentFolder).isDir())
                return nullptr;
            // The path cannot be asked for its icon now, so one is chosen from the name, as for a
            // folder.
            icon =
                g_oShellHelper.GetSysImageList(false)->Icon(ShellIconIndex(FavoriteName(entry.path), true));
        }
    }
    auto* item = new CFavTreeItem(entry.kind, entry.name, entry.path, entry.icon);
    item->setIcon(0, icon);
    if (entry.kind == FavoriteEntry::kGroup)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The parent owns the item from here on. BrowseAndAdd() relies on it being appended at the
    // end.
    ItemOrRoot(parent)->addChild(item);
    return item;
}

std::vector<FavoriteEntry> CFavTreeCtrl::Entries() const {
    // The lambda calls itself, which is why it is held in a std::function and captured by
    // reference. It is used within this call only, so the reference stays valid.
    std::function<std::vector<FavoriteEntry>(QTreeWidgetItem*)> walk = [&walk](QTreeWidgetItem* parent) {
        std::vector<FavoriteEntry> entries;
        for (int i = 0; i < parent->childCount(); ++i) {
            const CFavTreeItem* node = NodeOf(parent->child(i));
            if (!node)
                continue;
            FavoriteEntry entry;
            entry.kind = node->Kind();
            entry.name = node->text(0);
            entry.path = node->Path();
            entry.icon = node->IconFile();
            // Children are read for groups alone. A group "Work" holding "Docs" gives one entry
            // "Work" with "Docs" in its children, in the order shown.
            if (node->IsGroup())
                entry.children = walk(parent->child(i));
            entries.push_back(std::move(entry));
        }
        return entries;
    };
    return walk(RootItem());
}

bool CFavTreeCtrl::SaveFavorites() {
    if (m_strFile.isEmpty() || m_bKeepFile)
        return false;
    return ::SaveFavorites(m_strFile, Entries());
}

// --- Adding ------------------------------------------------------------------------------------

bool CFavTreeCtrl::TakesChildren(HTREEITEM item) const {
    // Null and the invisible root both mean the top level. The root is no CFavTreeItem, so it has
    // to be let through before the cast below.
    if (!item || item == RootItem())
        return true;
    const CFavTreeItem* node = NodeOf(item);
    return node && node->IsGroup();
}

// The folder is not compared with those already there, so adding it twice gives two favourites.
// The path is stored as given; just the name comes from its cleaned form.
int CFavTreeCtrl::AddFavorite(const QString& path, HTREEITEM parent) {
    if (!TakesChildren(parent) || path.isEmpty() || !QFileInfo(path).isDir())
        return 0;
    FavoriteEntry entry;
    entry.kind = FavoriteEntry::kFavorite;
    entry.name = FavoriteName(path);
    entry.path = path;
    CFavTreeItem* item = InsertItem(parent, entry);
    // InsertItem looks at the path again through the shell and may still refuse it.
    if (!item)
        return 0;
    if (parent && parent != RootItem())
        parent->setExpanded(true);
    scrollToItem(item);
    return 1;
}

// The parent is opened first so that the item has a visible row to scroll to and edit. Making it
// current is not quiet: a new favourite opens its folder at this point, while a group opens
// nothing.
void CFavTreeCtrl::ShowNewItem(HTREEITEM item, bool edit) {
    if (QTreeWidgetItem* parent = item->parent())
        parent->setExpanded(true);
    scrollToItem(item);
    setCurrentItem(item);
    if (edit)
        editItem(item);
}

// The group is in the tree before its name is typed, so cancelling the edit leaves it there under
// the default name.
HTREEITEM CFavTreeCtrl::NewGroup(HTREEITEM parent) {
    if (!TakesChildren(parent))
        return nullptr;
    FavoriteEntry entry;
    entry.name = TreeText("ID_NEW_FAVFOLDER", "New Favorite");
    CFavTreeItem* item = InsertItem(parent, entry);
    ShowNewItem(item, true);
    return item;
}

HTREEITEM CFavTreeCtrl::BrowseAndAdd(HTREEITEM parent) {
    if (!TakesChildren(parent))
        return nullptr;
    const QString path = ChooseFolder(this, QString());
    if (path.isEmpty() || !_IsPathExist(path) || !AddFavorite(path, parent))
        return nullptr;
    // AddFavorite() returns a count and not the item, but a successful one has just appended it,
    // so it is the last child.
    HTREEITEM item = ItemOrRoot(parent)->child(ItemOrRoot(parent)->childCount() - 1);
    ShowNewItem(item, true);
    return item;
}

bool CFavTreeCtrl::EditFavorite(HTREEITEM item) {
    CFavTreeItem* node = NodeOf(item);
    if (!node || !node->IsFavorite())
        return false;
    const QString path = ChooseFolder(this, node->Path());
    if (path.isEmpty() || !_IsPathExist(path))
        return false;
    // Only the path changes. The label, which the user may have chosen, and the icon stay, and
    // nothing is opened.
    node->SetPath(path);
    return true;
}

// --- Deleting, renaming, sorting ---------------------------------------------------------------

bool CFavTreeCtrl::DeleteItem(HTREEITEM item) {
    // The invisible root fails this cast too, so the whole tree cannot be deleted through here.
    if (!NodeOf(item))
        return false;
    if (QBAfxMessageBox(TreeText("ID_DEL_FAV", "Delete this favorite?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Climbs from the current item to see whether it is the doomed item or lies inside it. With
    // groups A > B and a favourite F in B current, deleting A is noticed at the third step.
    // Otherwise the selection is left alone.
    for (QTreeWidgetItem* held = currentItem(); held; held = held->parent()) {
        if (held == item) {
            // The parent takes the selection without being opened.
            m_bQuiet = true;
            // parent() is null for a top-level item, which leaves the tree with no current item.
            setCurrentItem(item->parent());
            m_bQuiet = false;
            break;
        }
    }
    // This must come before the delete, as it compares parent chains that run through the item.
    // Deleting the item then takes it out of its parent and destroys its children with it.
    ForgetItem(item);
    delete item;
    return true;
}

bool CFavTreeCtrl::RenameItem(HTREEITEM item, const QString& name) {
    if (!NodeOf(item))
        return false;
    // Stays null when the name passes. The empty name is tested first so that it gets its own
    // message; a refused name leaves the old label in place. Siblings with the same name are
    // accepted.
    const char* refusal = nullptr;
    if (_IsEmptyFileName(name))
        refusal = "ID_RENAME_EMTPYNAME";
    else if (!_IsValidFileName(name))
        refusal = "ID_RENAME_CHAR";
    if (refusal) {
        QBClamMsgBox(GetLangText(QString::fromLatin1(refusal), QStringLiteral("ERR")));
        return false;
    }
    item->setText(0, name);
    scrollToItem(item);
    return true;
}

void CFavTreeCtrl::SortItem(HTREEITEM item) {
    // Null sorts the top level here, although the command itself is enabled for groups only.
    HTREEITEM parent = ItemOrRoot(item);
    if (!TakesChildren(parent))
        return;
    // One level only: the groups inside keep their order, and what was open stays open.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    QList<bool> open;
    // Case is ignored and equal names keep their order: "b", "A", "a" becomes "A", "a", "b".
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
    });
    for (QTreeWidgetItem* child : children)
        open << child->isExpanded();
    m_bQuiet = true;
    parent->addChildren(children);
    for (int i = 0; i < children.size(); ++i)
        children[i]->setExpanded(open[i]);
    m_bQuiet = false;
}

// Clears the held pointers that refer to the item or to something below it, since deleting a group
// destroys its whole subtree. Must run while the item is still linked in the tree.
void CFavTreeCtrl::ForgetItem(HTREEITEM item) {
    auto isInside = [item](const QTreeWidgetItem* held) {
        for (; held; held = held->parent())
            if (held == item)
                return true;
        return false;
    };
    for (HTREEITEM* held : {&m_pContextItem, &m_pDropHighlight, &m_pHotItem, &m_pClickItem, &m_pHoverItem})
        if (isInside(*held))
            *held = nullptr;
}

// --- Commands ----------------------------------------------------------------------------------

bool CFavTreeCtrl::IsCommandEnabled(UINT id, HTREEITEM item) const {
    // Null and the root both give a null node, which stands for the empty area in the tests below.
    const CFavTreeItem* node = item == RootItem() ? nullptr : NodeOf(item);
    const bool group = node && node->IsGroup();
    const bool favorite = node && node->IsFavorite();
    switch (id) {
    case kOpenInNewTab:
    case kSelectedFolders:
    case kEdit:
    case kExplorer:
    case kProperties:
        return favorite;
    case kNewGroup:
        // The one command offered on the empty area.
        return !node || group;
    case kDelete:
    case kRename:
        return node != nullptr;
    case kAddFavorite:
    case kSort:
        return group;
    default:
        return false;
    }
}

void CFavTreeCtrl::OnCommand(UINT id, HTREEITEM item) {
    // This check also protects the switch: the cases that use node are enabled for favourites
    // only, so node is not null there.
    if (!IsCommandEnabled(id, ItemOrRoot(item)))
        return;
    const CFavTreeItem* node = NodeOf(item);
    switch (id) {
    case kOpenInNewTab:
    case kSelectedFolders:
        GetAppServices()->OpenFolderPath(node->Path(), true);
        break;
    case kNewGroup:
        NewGroup(item);
        break;
    case kDelete:
        DeleteItem(item);
        break;
    case kRename:
        editItem(item);
        break;
    case kAddFavorite:
        BrowseAndAdd(item);
        break;
    case kEdit:
        EditFavorite(item);
        break;
    case kSort:
        SortItem(item);
        break;
    case kExplorer:
        // When the folder cannot be shown this way, its path is opened through the shell instead.
        if (!ShowFolders({node->Path()}))
            OpenPathInShell(node->Path());
        break;
    case kProperties:
        ShowItemProperties({node->Path()});
        break;
    default:
        break;
    }
}

void CFavTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // A menu asked for from the keyboard acts on the item under the mouse pointer, not on the
    // current one.
    HTREEITEM item = event->reason() == QContextMenuEvent::Mouse
                         ? itemAt(event->pos())
                         : itemAt(viewport()->mapFromGlobal(QCursor::pos()));
    // The empty area is held as the root, so null keeps the meaning of no target.
    m_pContextItem = ItemOrRoot(item);
    auto entry = [this](UINT id, const QString& text, QMenu* menu) {
        auto* action = new QAction(text, menu);
        action->setProperty("commandId", id);
        // The enabled state is worked out when the action is made, so the context item must
        // already be set.
        action->setEnabled(IsCommandEnabled(id, m_pContextItem));
        // The target is read when the action fires, not when it is made. The root is turned back
        // into null, the form in which the commands take the top level.
        connect(action, &QAction::triggered, this, [this, id] {
            HTREEITEM target = m_pContextItem == RootItem() ? nullptr : m_pContextItem;
            OnCommand(id, target);
        });
        return action;
    };
    QMenu* menu = CreateListPopupMenu(314, 6, entry, this);
    if (!menu)
        return;
    LoadLangText(menu, QString());
    // A hook sees the finished menu and may trigger its actions, but must not keep the pointer:
    // the menu is deleted right after, along with the actions it owns.
    if (PopupHook())
        PopupHook()(menu);
    else
        menu->exec(event->globalPos());
    delete menu;
}

// --- Opening -----------------------------------------------------------------------------------

void CFavTreeCtrl::OnSelChanged(QTreeWidgetItem* current) {
    // Recorded even while quiet, because the mouse release needs to know whether the press moved
    // the selection.
    m_bSelChanged = true;
    // A hidden tree may change the folder of an active list, but it does not open a new tab.
    if (!m_bQuiet && current)
        OpenItem(current, isVisible());
}

void CFavTreeCtrl::OpenItem(HTREEITEM item, bool newTabWhenNoList) {
    const CFavTreeItem* node = NodeOf(item);
    if (!node || !node->IsFavorite())
        return;
    AppServices* frame = GetAppServices();
    // Opening a folder may destroy the list. The guarded pointer then turns null, and the
    // suppression is not lifted on a dead object.
    if (QPointer<QObject> list = frame->GetActiveFileList()) {
        // The list would otherwise select its new folder in the folder tree while this one opens it.
        frame->SetTreeSyncSuppressed(list, true);
        frame->OpenFolderPath(node->Path(), false);
        if (list)
            frame->SetTreeSyncSuppressed(list, false);
    } else if (newTabWhenNoList) {
        frame->OpenFolderPath(node->Path(), true);
    }
}

void CFavTreeCtrl::focusInEvent(QFocusEvent* event) {
    // The view makes its first row current when it takes the focus; that opens nothing.
    m_bQuiet = true;
    QTreeWidget::focusInEvent(event);
    m_bQuiet = false;
}

// Hits count from the left edge of the item to the end of its text, icon included; the blank rest
// of the row gives null. The rectangle comes from TreeLabelRect, as in painting, so what reacts
// matches what is drawn.
HTREEITEM CFavTreeCtrl::NodeAt(const QPoint& point) const {
    HTREEITEM item = itemAt(point);
    if (!item)
        return nullptr;
    QStyleOptionViewItem option;
    option.rect = visualItemRect(item);
    option.font = font();
    const QRect label = TreeLabelRect(option, iconSize(), item->text(0));
    return QRect(option.rect.topLeft(), label.bottomRight()).contains(point) ? item : nullptr;
}

void CFavTreeCtrl::mousePressEvent(QMouseEvent* event) {
    m_pClickItem = event->button() == Qt::LeftButton ? NodeAt(event->position().toPoint()) : nullptr;
    // Cleared before the base class handles the press, since that is where the selection changes
    // and OnSelChanged sets the flag.
    m_bSelChanged = false;
    QTreeWidget::mousePressEvent(event);
}

void CFavTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, and the clicked item is read afterwards, so one deleted meanwhile
    // has been set to null by ForgetItem.
    QTreeWidget::mouseReleaseEvent(event);
    HTREEITEM clicked = m_pClickItem;
    m_pClickItem = nullptr;
    // A click needs press and release on the same label; a press on one item released over another
    // does nothing.
    if (!clicked || event->button() != Qt::LeftButton || NodeAt(event->position().toPoint()) != clicked)
        return;
    // A click on the favourite already selected opens it again.
    if (!m_bSelChanged && clicked == currentItem())
        OpenItem(clicked, true);
}

void CFavTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    HTREEITEM hot = NodeAt(event->position().toPoint());
    // Moves arrive in quick succession, so the view is repainted only when the hot item differs.
    if (hot != m_pHotItem) {
        m_pHotItem = hot;
        viewport()->update();
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CFavTreeCtrl::leaveEvent(QEvent* event) {
    // No move event follows once the pointer has left, so the underline would otherwise remain.
    if (m_pHotItem) {
        m_pHotItem = nullptr;
        viewport()->update();
    }
    QTreeWidget::leaveEvent(event);
}

// --- Drops -------------------------------------------------------------------------------------

void CFavTreeCtrl::dragEnterEvent(QDragEnterEvent* event) {
    // The drag events go to the drop target alone. The base class is not called, as its own
    // handling would try to put the dropped data into the model.
    m_dropTarget.DragEnter(event);
}

void CFavTreeCtrl::dragMoveEvent(QDragMoveEvent* event) {
    m_dropTarget.DragOver(event);
}

void CFavTreeCtrl::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropTarget.DragLeave();
}

void CFavTreeCtrl::dropEvent(QDropEvent* event) {
    m_dropTarget.Drop(event);
}

void CFavTreeCtrl::SelectDropTarget(HTREEITEM item) {
    if (item == m_pDropHighlight)
        return;
    m_pDropHighlight = item;
    viewport()->update();
}

// Answers one step of a drag and keeps the hover clock and the highlight up to date. The position
// is in screen coordinates. Over the empty area the item is null: the drop goes to the root and no
// row is highlighted.
int CFavTreeCtrl::GetDropEffect(const TreeDropRequest& request) {
    if (request.kind == TreeDropRequest::kLeave) {
        SelectDropTarget(nullptr);
        m_pHoverItem = nullptr;
        return kDropEffectNone;
    }
    HTREEITEM item = itemAt(viewport()->mapFromGlobal(QPoint(request.x, request.y)));
    const qint64 now = Now();
    // Entering another item restarts the clock. Entered at 1000 ms, a group stays closed at 3000
    // and opens at the first request from 3001 on. This runs before the folder test, so groups
    // open for other drags too.
    if (item != m_pHoverItem) {
        m_pHoverItem = item;
        m_nHoverSince = now;
    } else if (item && now - m_nHoverSince > kHoverExpandMs) {
        item->setExpanded(true);
        m_nHoverSince = now;
    }
    // One folder among the dragged paths is enough; OnDropFiles() skips the rest.
    const bool folder =
        request.dropList && std::any_of(request.dropList->begin(), request.dropList->end(),
                                        [](const QString& path) { return QFileInfo(path).isDir(); });
    if (!TakesChildren(item) || !folder) {
        SelectDropTarget(nullptr);
        return kDropEffectNone;
    }
    // On the drop itself the highlight is not set again, since OnDropFiles() is about to clear it.
    if (request.kind != TreeDropRequest::kDrop)
        SelectDropTarget(item);
    return kDropEffectLink;
}

bool CFavTreeCtrl::OnDropFiles(const TreeDropRequest& request) {
    HTREEITEM item = itemAt(viewport()->mapFromGlobal(QPoint(request.x, request.y)));
    // The drag ends here without a leave request, so the highlight and the hover item are cleared
    // before a drop can be refused.
    SelectDropTarget(nullptr);
    m_pHoverItem = nullptr;
    if (!TakesChildren(item) || !request.dropList)
        return false;
    bool added = false;
    // The call stands left of the "||" so that it runs for each path; the other way round, adding
    // would stop after the first success.
    for (const QString& path : *request.dropList)
        added = (QFileInfo(path).isDir() && AddFavorite(path, item)) || added;
    return added;
}
