// The folder tree's commands: its own context menu and the shell's, what each command may do on a
// node, renaming a node in place, a new sub-folder, deletion, the clipboard and the verbs.
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "QBCommon/Clipboard.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/browser/NewFolderName.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CCopyCutDataSource.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/DiskRename.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "platform/SystemInfo.h"
#include "platform/shell/FileOperation.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellContextMenu.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// One hook serves all folder trees. As a local static it is built at its first use, so it does not
// depend on the order in which static objects are set up.
CShellTreeCtrl::DriveHook& DriveHookSlot() {
    static CShellTreeCtrl::DriveHook hook;
    return hook;
}

CShellTreeCtrl::MenuHook& MenuHookSlot() {
    static CShellTreeCtrl::MenuHook hook;
    return hook;
}

// The shell's menu of a folder tree while it is tracked: a second one never opens over it.
bool s_bShellMenuOpen = false;

// A folder is a mount point when its device differs from its parent's, as with a disk mounted at
// /media/disk while /media lies on the system disk. The root is its own parent and has to be
// answered first. If either stat fails, the answer is no.
bool IsMountPoint(const QString& path) {
    if (path == QLatin1String("/"))
        return true;
    struct stat own {};
    struct stat parent {};
    return ::stat(EncodePath(path).constData(), &own) == 0 &&
           ::stat(EncodePath(_GetParentPath(path)).constData(), &parent) == 0 && own.st_dev != parent.st_dev;
}

// With asRoot the question is whether the path is itself a drive's root, and an ordinary folder
// answers DRIVE_NO_ROOT_DIR. Without it, the same folder answers with the type of the drive that
// holds it. A hook, if set, answers both questions in place of the system.
int DriveTypeOf(const QString& path, bool asRoot) {
    if (DriveHookSlot())
        return DriveHookSlot()(path, asRoot);
    if (asRoot && !IsMountPoint(path))
        return DRIVE_NO_ROOT_DIR;
    return QueryDrive(path).type;
}

// The file-system root, whose parent is the desktop, has no folder to be renamed in.
bool CanRename(const ShellLocation* record) {
    const ShellFolder* parent = record->parentFolder.get();
    // The folder above is asked, because the attribute belongs to an entry within its parent. The
    // record itself must not be null.
    return parent && !parent->IsDesktop() &&
           (parent->GetAttributesOf(record->relative, SFGAO_CANRENAME) & SFGAO_CANRENAME);
}

// Why a rename on disk did not happen, as the user is told.
QString RenameFailure(const QString& newPath, int error) {
    // The path is tested besides the error code, because a system can report a name in use under
    // another code, such as ENOTEMPTY for a folder that has contents.
    if (QFileInfo::exists(newPath) || error == EEXIST)
        return GetLangText(QStringLiteral("ID_RENAME_EXIST"), QStringLiteral("ERR"),
                           QStringLiteral("Another file of that name is already there."));
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// What the enabling rules need to know about a node, collected once per question. The defaults
// describe a node without a folder path: not a directory and not on a known drive, which turns off
// the commands that work on files.
struct CShellTreeCtrl::NodeFacts {
    bool special = false;
    bool desktop = false;
    bool exists = false;
    bool directory = false;
    bool canRename = false;
    int rootType = DRIVE_NO_ROOT_DIR; // the path as a drive root
    int driveType = DRIVE_UNKNOWN;    // the file system that holds the path
    QString path;
};

void CShellTreeCtrl::SetDriveHook(DriveHook hook) {
    DriveHookSlot() = std::move(hook);
}

// The hook receives the finished menu and returns the chosen action, in place of showing the menu
// and waiting for the user.
void CShellTreeCtrl::SetMenuHook(MenuHook hook) {
    MenuHookSlot() = std::move(hook);
}

// The commands here find their node through this: true takes the node the context menu was opened
// on, false the selected one. A node without a record counts as no node, so a result that is not
// null can have its Record() used.
CShellTreeItem* CShellTreeCtrl::TargetNode(bool context) const {
    CShellTreeItem* node = context ? m_pContextItem : static_cast<CShellTreeItem*>(currentItem());
    return node && node->Record() ? node : nullptr;
}

bool CShellTreeCtrl::IsSpecialNode(const CShellTreeItem* node) const {
    // The trash's "files" folder lies behind the trash's records: renaming, cutting or deleting it
    // there would break them. The computer folder is the file-system root, a drive root here.
    return IsTrashNode(node);
}

// Reads the disk, so the enabling functions call it after the answers that need no facts. The node
// must not be null.
CShellTreeCtrl::NodeFacts CShellTreeCtrl::FactsOf(const CShellTreeItem* node) const {
    NodeFacts facts;
    facts.special = IsSpecialNode(node);
    facts.desktop = node == m_pRootItem;
    facts.path = NodeFolderPath(node);
    // The trash and desktop flags are already set here; the rest keeps its defaults.
    if (facts.path.isEmpty())
        return facts;
    facts.exists = CShellHelper::IsPathExist(facts.path, false);
    facts.directory = QFileInfo(facts.path).isDir();
    facts.rootType = DriveTypeOf(facts.path, true);
    facts.driveType = DriveTypeOf(facts.path, false);
    const ShellLocation* record = node->Record();
    facts.canRename = CanRename(record);
    return facts;
}

// --- Enabling ----------------------------------------------------------------------------------

bool CShellTreeCtrl::IsMenuCommandEnabled(UINT id) {
    // These need no facts about the node and stay enabled even without one.
    switch (id) {
    case kCopyNames:
    case kCopyPaths:
    case kRefresh:
        return true;
    default:
        break;
    }
    const CShellTreeItem* node = TargetNode(true);
    if (!node)
        return false;
    // Answered before the trash check, so they stay available on the trash node too.
    if (id == kOpenInNewTab || id == kSelectedFolders || id == kExplorer || id == kShellProperties)
        return true;
    const NodeFacts facts = FactsOf(node);
    if (facts.special)
        return false;
    if (id == kAddToFavorites)
        return true;
    // Decided before the next check, so the context menu offers a new folder on the desktop and on
    // the root of a remote drive as well.
    if (id == kNewFolder)
        return facts.exists && facts.directory;
    if (facts.desktop || facts.rootType == DRIVE_REMOTE || !facts.directory)
        return false;
    const bool cdRoot = facts.rootType == DRIVE_CDROM;
    switch (id) {
    case kPaste:
        // Both drive types are needed: the root test catches the disc itself, the other a folder
        // inside it. For such a folder rootType is DRIVE_NO_ROOT_DIR while driveType is
        // DRIVE_CDROM.
        return HasClipboardFiles(ApplicationClipboardData()) && !cdRoot && facts.driveType != DRIVE_CDROM &&
               facts.exists;
    case kCopy:
        return true;
    case kRename:
        return !cdRoot && facts.canRename;
    case kCut:
    case kDelete:
    case kDeleteForGood:
        // The root of a fixed drive cannot be cut or deleted. An ordinary folder on that drive has
        // DRIVE_NO_ROOT_DIR as its root type and passes.
        return !cdRoot && facts.rootType != DRIVE_FIXED;
    default:
        return false;
    }
}

void CShellTreeCtrl::OnUpdateCommand(CommandUI& ui, UINT id) {
    // Disabled first, so that each early return below leaves the command off. The rules concern
    // the selected node, not the one under a context menu.
    ui.Enable(false);
    const CShellTreeItem* node = TargetNode(false);
    if (!node)
        return;
    const NodeFacts facts = FactsOf(node);
    if (facts.special)
        return;
    // Commands that act on the node itself are off for the desktop, while pasting into it and
    // making a folder in it go on to the checks below.
    const bool onNode = id == kCut || id == kCopy || id == kDelete || id == kDeleteForGood || id == kRename;
    if (facts.desktop && onNode)
        return;
    if (facts.rootType == DRIVE_REMOTE || !facts.directory)
        return;
    const bool cdRoot = facts.rootType == DRIVE_CDROM;
    switch (id) {
    case kPaste:
        ui.Enable(HasClipboardFiles(ApplicationClipboardData()) && !cdRoot &&
                  facts.driveType != DRIVE_CDROM && facts.exists);
        break;
    case kNewFolder:
        ui.Enable(facts.exists);
        break;
    case kRename:
        ui.Enable(!cdRoot && facts.canRename);
        break;
    case kCut:
    case kDelete:
    case kDeleteForGood:
        ui.Enable(!cdRoot && facts.rootType != DRIVE_FIXED);
        break;
    default:
        ui.Enable(true);
        break;
    }
}

// --- Menus -------------------------------------------------------------------------------------

void CShellTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    CShellTreeItem* node = nullptr;
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        node = static_cast<CShellTreeItem*>(itemAt(event->pos()));
    } else if ((node = static_cast<CShellTreeItem*>(currentItem()))) {
        // From the keyboard the menu opens below the left end of the selected node's label.
        scrollToItem(node);
        // Measured after the scrolling, which moves the label.
        at = viewport()->mapToGlobal(LabelRectOf(node).bottomLeft());
    }
    event->accept();
    // With Ctrl held the method ends here even where the shell's menu is not allowed; the tree's
    // own menu does not take its place.
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_bShellMenuAllowed)
            ShowShellMenu(node, at);
        return;
    }
    if (!node)
        return;
    // Set before the menu is built, because both the enabling of its entries and the command
    // chosen read the node from here.
    m_pContextItem = node;
    ShowOwnMenu(at);
}

void CShellTreeCtrl::ShowOwnMenu(const QPoint& globalPos) {
    // Called back for the entries while the menu is built. The command's number travels with the
    // action as a property and is read again once the user has chosen.
    auto entry = [this](UINT id, const QString& text, QMenu* menu) {
        auto* action = new QAction(text, menu);
        action->setProperty("commandId", id);
        action->setEnabled(IsMenuCommandEnabled(id));
        return action;
    };
    const std::unique_ptr<QMenu> menu(CreateListPopupMenu(314, 5, entry, this));
    if (!menu)
        return;
    LoadLangText(menu.get(), QString());
    // exec() runs until the menu closes and returns null if nothing was chosen.
    QAction* chosen = MenuHookSlot() ? MenuHookSlot()(menu.get()) : menu->exec(globalPos);
    if (chosen && chosen->isEnabled())
        OnCommand(chosen->property("commandId").toUInt());
}

void CShellTreeCtrl::ShowShellMenu(CShellTreeItem* node, const QPoint& globalPos) {
    const QString path = NodeFolderPath(node);
    if (s_bShellMenuOpen || path.isEmpty())
        return;
    // Tracking the menu and running its command can process events in which this tree is deleted.
    // The guarded pointer becomes null then, and no member may be used after that.
    QPointer<CShellTreeCtrl> self(this);
    ShellContextMenu menu({path}, parentWidget() ? parentWidget() : this);
    s_bShellMenuOpen = true;
    const int chosen = menu.TrackPopupMenu(globalPos, 1);
    // Reset before the tree is checked: the flag is shared by all trees, and left set it would
    // block the shell's menu for good.
    s_bShellMenuOpen = false;
    if (!self)
        return;
    if (chosen > 0) {
        const WaitCursor wait;
        // Ids start at the 1 passed to TrackPopupMenu, so that 0 can mean no choice, while
        // commands count from 0: a result of 4 runs command 3.
        menu.InvokeCommand(chosen - 1);
    }
    if (self)
        setFocus(Qt::OtherFocusReason);
}

// The menu's commands pass true and so act on the node it was opened on. Refresh takes no such
// flag and works on the selected node.
void CShellTreeCtrl::OnCommand(UINT id) {
    switch (id) {
    case kOpenInNewTab:
    case kSelectedFolders:
        OpenInNewTab(true);
        break;
    case kNewFolder:
        NewFolder(true);
        break;
    case kAddToFavorites:
        AddToFavorites(true);
        break;
    case kCut:
        CutFolder(true);
        break;
    case kCopy:
        CopyFolder(true);
        break;
    case kPaste:
        Paste(true);
        break;
    case kDelete:
    case kDeleteForGood:
        // One method serves both commands; only kDelete asks for the recycling kind of deletion.
        DeleteFolder(id == kDelete, true);
        break;
    case kRename:
        Rename(true);
        break;
    case kCopyNames:
        CopyNameToClipboard(true);
        break;
    case kCopyPaths:
        CopyPathToClipboard(true);
        break;
    case kExplorer:
        Explore(true);
        break;
    case kShellProperties:
        ShowShellProperties(true);
        break;
    case kRefresh:
        Refresh();
        break;
    default:
        break;
    }
}

// --- Renaming ----------------------------------------------------------------------------------

bool CShellTreeCtrl::Rename(bool context) {
    CShellTreeItem* node = TargetNode(context);
    if (!node || IsEditingLabel())
        return false;
    scrollToItem(node);
    editItem(node);
    // editItem() returns nothing, and edit() may have refused the node, so the presence of an
    // editor is the result.
    return IsEditingLabel();
}

// QTreeWidget::editItem() arrives with AllEditTriggers, while clicks and keys arrive with a
// trigger of their own. The value therefore tells a command from a stray click. NewFolder opens
// its editor by the same route.
bool CShellTreeCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the Rename command opens an editor; it asks the node first.
    if (trigger != AllEditTriggers || !OnBeginLabelEdit(static_cast<CShellTreeItem*>(itemFromIndex(index))))
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

bool CShellTreeCtrl::OnBeginLabelEdit(const CShellTreeItem* node) const {
    if (!node || !node->Record() || !node->Record()->parentFolder || IsSpecialNode(node))
        return false;
    const QString path = NodeFolderPath(node);
    // The path is checked on disk at this moment, so a folder that has vanished since the tree was
    // filled opens no editor.
    return !path.isEmpty() && CShellHelper::IsPathExist(path, false) && CanRename(node->Record());
}

// False follows a message to the user and means the name was not accepted. Empty text, an
// unchanged name or a node without a record leaves everything as it is and returns true, as
// success does.
bool CShellTreeCtrl::OnEndLabelEdit(CShellTreeItem* node, const QString& text) {
    if (!node || !node->Record() || !node->Record()->parentFolder || text.isEmpty())
        return true;
    const QString oldPath = NodeFolderPath(node);
    const QString oldName = _GetNoPathName(oldPath);
    // Case counts: a name that differs only in case is a new name.
    if (oldPath.isEmpty() || text == oldName)
        return true;
    if (const QString refusal = RenameRefusal(text); !refusal.isEmpty()) {
        QBAfxMessageBox(refusal);
        return false;
    }
    const QString parentPath = _GetParentPath(oldPath);
    const QString newPath = JoinedPath(parentPath, text);
    // The tabs on the parent would otherwise see the folder vanish and another appear.
    const CMultiMonitor pause(parentPath, true);
    // The ids are found under the old name before the disk changes, and the catalogue is changed
    // only once the disk rename has succeeded. A folder may be listed both as an entry of its
    // parent and as a folder, hence two ids. Zero means not listed, and both stay zero without a
    // catalogue, which keeps the calls below off a null pointer.
    qint64 fileId = 0;
    qint64 folderId = 0;
    CDBManager2* catalogue = CDBManager2::GetInstance();
    if (catalogue) {
        if (const qint64 parentId = catalogue->GetFolderId(parentPath))
            fileId = catalogue->GetFileId(parentId, oldName);
        folderId = catalogue->GetFolderId(oldPath);
    }
    if (!RenameOnDisk(oldPath, newPath)) {
        // errno is passed on at once, as the file check inside RenameFailure may overwrite it.
        QBAfxMessageBox(RenameFailure(newPath, errno));
        return false;
    }
    if (fileId)
        catalogue->RenameFileById(text, fileId);
    if (folderId)
        catalogue->RenameFolderById(text, folderId);

    // The node and its loaded sub-folders now stand for the new place.
    const std::shared_ptr<const ShellFolder> parentFolder = node->Record()->parentFolder;
    auto* parentNode = static_cast<CShellTreeItem*>(node->parent());
    LPITEMIDLIST relative = nullptr;
    // The new name is turned into an id relative to the parent, and joined to the parent's
    // absolute id it gives the node's new place. If that fails, the node keeps its old record
    // although the folder has been renamed.
    if (parentNode && parentNode->Record() && SUCCEEDED(parentFolder->ParseDisplayName(text, relative))) {
        LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(parentNode->Record()->absolute, relative);
        if (ShellLocation* record = MakeShellLocation(absolute, relative, parentFolder)) {
            node->SetRecord(record, text);
            RebindChildren(node);
        }
    } else {
        ShellFree(relative);
    }
    // The new name may belong elsewhere among its siblings, so the node is scrolled to only after
    // sorting.
    if (parentNode)
        SortChildren(parentNode);
    scrollToItem(node);
    return true;
}

// Works from the top down: the node must already have its new record, since each child's absolute
// id is built from it. After a/b becomes a/c, a child d is bound to a/c/d, and then its own
// children to that.
void CShellTreeCtrl::RebindChildren(CShellTreeItem* node) {
    const std::shared_ptr<const ShellFolder> folder = BindNodeFolder(node);
    if (!folder)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        auto* child = static_cast<CShellTreeItem*>(node->child(i));
        LPITEMIDLIST relative = nullptr;
        if (FAILED(folder->ParseDisplayName(child->Name(), relative))) {
            ShellFree(relative);
            // A child that cannot be found ends the work on this level; it and the siblings after
            // it keep their old records.
            return;
        }
        ShellLocation* record = MakeShellLocation(
            g_oShellHelper.ConcatPidls(node->Record()->absolute, relative), relative, folder);
        if (!record)
            return;
        child->SetRecord(record);
        RebindChildren(child);
    }
}

// --- New folder and delete ---------------------------------------------------------------------

bool CShellTreeCtrl::NewFolder(bool context) {
    CShellTreeItem* node = TargetNode(context);
    if (!node)
        return false;
    QString path;
    // Both steps share the failure branch below, which is given the path as far as it was filled
    // in.
    if (MakeNewFolderName(NodeFolderPath(node), path) && g_oShellHelper.CreatePath(path)) {
        // The tree learns of the new folder by reading the node again and expanding it; only then
        // can the search find a child for it.
        RefreshNode(node);
        ExpandNode(node);
        if (CShellTreeItem* made = FindShellTreeItemByPath(node, path, Qt::CaseSensitive)) {
            scrollToItem(made);
            editItem(made);
            return true;
        }
        // The folder exists on disk here, but no node was found to edit, so false does not mean
        // that nothing was made.
        return false;
    }
    ShowNewFolderError(path);
    return false;
}

bool CShellTreeCtrl::DeleteFolder(bool recycle, bool context) {
    CShellTreeItem* node = TargetNode(context);
    const QString path = NodeFolderPath(node);
    if (!node || path.isEmpty())
        return false;
    // Read now, because the node is deleted further down.
    auto* parent = static_cast<CShellTreeItem*>(node->parent());
    g_oShellHelper.InitFileOperation(1);
    g_oShellHelper.PrepareFileOperation(path);
    const int result = g_oShellHelper.DoFileOperation(QString(), FO_DELETE, this, recycle, false, true);
    // Ends the operation after a failure too, before the result is looked at.
    g_oShellHelper.EndFileOperation();
    // A result of 0 is not enough: the node goes only if the folder has really disappeared from
    // the disk.
    if (result != 0 || CShellHelper::IsPathExist(path, false))
        return false;
    // The clipboard still names the folder that was cut and is now gone, so it is emptied along
    // with the mark.
    if (node == m_pCutItem) {
        m_pCutItem = nullptr;
        if (QClipboard* clipboard = ApplicationClipboard())
            clipboard->clear();
    }
    bool selectionInside = false;
    // Climbs from the selected node to the root, so a selection anywhere below the deleted node is
    // found as well. It moves to the parent before the deletion, while its nodes still exist.
    for (QTreeWidgetItem* item = currentItem(); item; item = item->parent())
        selectionInside = selectionInside || item == node;
    if (selectionInside && parent)
        setCurrentItem(parent);
    delete node;
    if (parent) {
        UpdateHasChildren(parent);
        RefreshNode(parent);
    }
    // Looked up by path, since refreshing the parent may have replaced nodes. The context node is
    // set again because it may have been the one just deleted.
    if (CShellTreeItem* above = FindItemByPath(_GetParentPath(path))) {
        m_pContextItem = above;
        setCurrentItem(above);
        scrollToItem(above);
    }
    return true;
}

// --- Clipboard ---------------------------------------------------------------------------------

bool CShellTreeCtrl::CopyToClipboard(bool context, int kind) {
    const CShellTreeItem* node = TargetNode(context);
    // The desktop has no folder above it to hand it out.
    if (!node || node == m_pRootItem)
        return false;
    const QString path = NodeFolderPath(node);
    QClipboard* clipboard = ApplicationClipboard();
    if (path.isEmpty() || !clipboard)
        return false;
    // The clipboard takes ownership of the data. The cut flag travels with it, and Paste reads it
    // back to choose between moving and copying.
    clipboard->setMimeData(new CCopyCutDataSource(MakeFileUrlList({path}), kind == kClipboardCut));
    return true;
}

bool CShellTreeCtrl::CutFolder(bool context) {
    CShellTreeItem* node = TargetNode(context);
    if (!node)
        return false;
    // The old mark goes first, so a cut that fails leaves no node marked. The repaint requested
    // next is only queued and runs after the new mark is set.
    m_pCutItem = nullptr;
    viewport()->update();
    if (!CopyToClipboard(context, kClipboardCut))
        return false;
    m_pCutItem = node;
    m_pMovedItem = node;
    return true;
}

bool CShellTreeCtrl::CopyFolder(bool context) {
    if (!TargetNode(context))
        return false;
    // A copy replaces what was cut on the clipboard, so the earlier cut node loses its mark.
    m_pCutItem = nullptr;
    viewport()->update();
    return CopyToClipboard(context, kClipboardCopy);
}

bool CShellTreeCtrl::Paste(bool context) {
    CShellTreeItem* node = TargetNode(context);
    QClipboard* clipboard = ApplicationClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!node || !HasClipboardFiles(data))
        return false;
    const QStringList files = ReadClipboardFiles(data);
    if (ReadClipboardCut(data)) {
        // After a failed move the clipboard keeps its files, and the paste can be tried again.
        if (!DropFiles(node, files, kDropEffectMove))
            return false;
        // Cut files are pasted once.
        clipboard->clear();
        return true;
    }
    QString selected;
    // Pasting onto the context node may rebuild the tree. The selected folder is therefore
    // remembered by path and looked up again afterwards, as a node pointer might no longer be
    // valid.
    if (context)
        GetItemPath(false, selected);
    const bool done = DropFiles(node, files, kDropEffectCopy);
    if (CShellTreeItem* again = context ? FindItemByPath(selected) : nullptr) {
        // The tab shows that folder already.
        m_bProgrammaticSelection = true;
        setCurrentItem(again);
        m_bProgrammaticSelection = false;
    }
    return done;
}

void CShellTreeCtrl::CopyNameToClipboard(bool context) {
    if (const CShellTreeItem* node = TargetNode(context))
        SetClipString(node->text(0));
}

void CShellTreeCtrl::CopyPathToClipboard(bool context) {
    const CShellTreeItem* node = TargetNode(context);
    if (!node)
        return;
    QString path;
    // A place that has no path of its own is copied by its label.
    SetClipString(g_oShellHelper.GetPath(node->Record()->absolute, path) ? path : node->text(0));
}

// --- Verbs -------------------------------------------------------------------------------------

void CShellTreeCtrl::Explore(bool context) {
    const QString path = NodeFolderPath(TargetNode(context));
    // OpenPathInShell is the fallback for when ShowFolders reports failure.
    if (!path.isEmpty() && !ShowFolders({path}))
        OpenPathInShell(path);
}

void CShellTreeCtrl::ShowShellProperties(bool context) {
    const QString path = NodeFolderPath(TargetNode(context));
    if (!path.isEmpty())
        ShowItemProperties({path});
}

void CShellTreeCtrl::AddToFavorites(bool context) {
    QString path;
    if (TargetNode(context) && GetItemPath(context, path))
        GetAppServices()->AddFavorite(path);
}

void CShellTreeCtrl::OpenInNewTab(bool context) {
    const CShellTreeItem* node = TargetNode(context);
    if (!node)
        return;
    // A copy: opening the folder may refresh the tree and take the node away.
    const std::unique_ptr<ShellLocation, void (*)(ShellLocation*)> location(CopyShellLocation(node->Record()),
                                                                            ReleaseShellLocation);
    // The location is lent for the call and released when this method returns.
    GetAppServices()->OpenFolderLocation(location.get(), true);
}

void CShellTreeCtrl::Refresh() {
    // Takes the selected node even when the command came from a menu opened on another one.
    RefreshNode(static_cast<CShellTreeItem*>(currentItem()));
}
