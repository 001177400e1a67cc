// The work view's commands that hand items to the desktop (its opener, the file manager's folder
// and properties windows, the wallpaper), follow links to their targets, open what is typed in
// the tab's address bar and quick-search box, and refresh what the tab shows.
//
// Every path leaves as one value, never inside a command text, so no name (blanks, quotes, a
// leading "-") is read as anything but a name.
#include <QFileInfo>

#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/DesktopWallpaper.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/shell/ShellVerbs.h"

namespace {

constexpr UINT kExplorer = 33119;
constexpr UINT kShellProperties = 33137;
constexpr UINT kShellOpen = 33110;
constexpr UINT kShellEdit = 33111;
// Centred, tiled and fitted: the style is the distance from the first.
constexpr UINT kWallpaperFirst = 33099;
constexpr UINT kWallpaperLast = 33101;
constexpr UINT kWallpaperRestore = 33102;
constexpr int kRestoreWallpaperStyle = 3;
constexpr UINT kTargetHere = 33139;
constexpr UINT kTargetInFileManager = 33141;
constexpr UINT kQuickSearch = CBreadcrumbBar::kSearchCommand;
constexpr UINT kGo = CBreadcrumbBar::kComboCommand;
constexpr UINT kRefresh = 32833;

QString PathOf(CItemFile* item) {
    return item ? item->GetPath() : QString();
}

// The folder holding an absolute path ("/" for an entry of the root).
QString FolderOf(const QString& path) {
    return QFileInfo(path).path();
}

QList<CItemFile*> SelectedLinks(const CShellListCtrl* list) {
    QList<CItemFile*> items;
    list->GetSelectedItems(items);
    items.removeIf([](CItemFile* item) { return !item->IsLink(); });
    return items;
}

} // namespace

// --- The verbs -----------------------------------------------------------------------------------

void CWorkView::ShowInExplorer(CItemFile* item) {
    ShowPathInExplorer(PathOf(item));
}

void CWorkView::ShowPathInExplorer(const QString& path) {
    if (path.isEmpty())
        return;
    if (HasFileManager())
        ShowItems({path});
    else
        ::OpenPathInShell(FolderOf(path));
}

void CWorkView::ExploreItem(const QString& folder) {
    if (folder.isEmpty())
        return;
    if (HasFileManager())
        ShowFolders({folder});
    else
        ::OpenPathInShell(folder);
}

void CWorkView::ShowItemProperties(const QString& path) {
    // Without a file manager there is no properties window to show.
    if (!path.isEmpty())
        ::ShowItemProperties({path});
}

void CWorkView::ShowFilesProperties() {
    const CShellListCtrl* list = ListTarget();
    QStringList paths;
    if (list && list->GetSelectedPaths(paths))
        ::ShowItemProperties(paths);
}

void CWorkView::OpenItemInShell(CItemFile* item) {
    OpenPathInShell(PathOf(item));
}

void CWorkView::OpenPathInShell(const QString& path) {
    if (!path.isEmpty())
        ::OpenPathInShell(path);
}

void CWorkView::EditItemInShell(CItemFile* item) {
    OpenItemInShell(item);
}

QList<CItemFile*> CWorkView::ShellItems() const {
    QList<CItemFile*> items;
    if (const CShellListCtrl* list = ListTarget())
        list->GetSelectedItems(items);
    else if (CItemFile* picture = ImageTarget() ? ImageTarget()->GetCurrentItem() : nullptr)
        items << picture;
    return items;
}

QString CWorkView::ShownFolderOnDisk() const {
    const CShellListCtrl* list = ListTarget();
    CItemFolder* source = list ? list->GetItemSource() : nullptr;
    const int kind = source ? source->GetKind() : 0;
    if (kind != CItemFolder::kShellFolder && kind != CItemFolder::kCatalogueFolder)
        return QString();
    return source->GetFolderPath();
}

// --- The map -------------------------------------------------------------------------------------

void CWorkView::MapShellCommands() {
    // Browse mode: a selection, else a folder on disk; image mode: a picture's item.
    auto itemOrFolder = [this](CommandUI& ui) {
        if (ListTarget())
            ui.Enable(!ShellItems().isEmpty() || !ShownFolderOnDisk().isEmpty());
        else
            ui.Enable(ImageTarget() && ImageTarget()->GetCurrentItem());
    };
    MapCommand(
        kExplorer,
        [this](UINT) {
            const QList<CItemFile*> items = ShellItems();
            if (!items.isEmpty())
                ShowInExplorer(items.first());
            else if (ListTarget())
                ExploreItem(ShownFolderOnDisk());
        },
        itemOrFolder);
    MapCommand(
        kShellProperties,
        [this](UINT) {
            const QList<CItemFile*> items = ShellItems();
            if (items.size() > 1)
                ShowFilesProperties();
            else if (!items.isEmpty())
                ShowItemProperties(PathOf(items.first()));
            else if (ListTarget())
                ShowItemProperties(ShownFolderOnDisk());
        },
        itemOrFolder);
    auto hasSelection = [this](CommandUI& ui) { EnableIfHasSelection(ui); };
    MapCommand(
        kShellOpen,
        [this](UINT) {
            for (CItemFile* item : ShellItems())
                OpenItemInShell(item);
        },
        hasSelection);
    MapCommand(
        kShellEdit,
        [this](UINT) {
            for (CItemFile* item : ShellItems())
                EditItemInShell(item);
        },
        hasSelection);
    MapCommandRange(
        kWallpaperFirst, kWallpaperLast,
        [this](UINT id) {
            const QList<CItemFile*> items = ShellItems();
            if (!items.isEmpty())
                SetDesktopWallpaper(items.first(), int(id - kWallpaperFirst));
        },
        [this](CommandUI& ui) { EnableIfSingleImage(ui); });
    MapCommand(
        kWallpaperRestore, [](UINT) { SetDesktopWallpaper(nullptr, kRestoreWallpaperStyle); },
        [](CommandUI& ui) { ui.Enable(); });
    MapLinkTargetCommands();
    MapAddressCommands();
}

void CWorkView::MapLinkTargetCommands() {
    MapCommand(
        kTargetHere, [this](UINT) { FindTargetInThisTab(); },
        [this](CommandUI& ui) { EnableIfSingleLink(ui); });
    // New Tab (33140) is the Tabs menu's Selected Linkers (WorkViewGoCommands.cpp).
    MapCommand(
        kTargetInFileManager,
        [this](UINT) {
            if (const CShellListCtrl* list = ListTarget())
                for (CItemFile* link : SelectedLinks(list))
                    ShowPathInExplorer(link->GetLinkTarget());
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list && list->HasSelectedLink());
        });
}

void CWorkView::FindTargetInThisTab() {
    CShellListCtrl* list = ListTarget();
    QList<CItemFile*> items;
    if (!list || !list->GetSelectedItems(items) || !items.first()->IsLink())
        return;
    const QString target = items.first()->GetLinkTarget();
    if (target.isEmpty())
        return;
    const QFileInfo file(target);
    if (file.isDir()) {
        OpenPath(target, false);
        return;
    }
    if (!QFileInfo(file.path()).isDir())
        return;
    // The exact name first: "a.jpg" and "A.JPG" may stand side by side.
    if (OpenPath(file.path(), false))
        list->SelectItemByName(file.fileName());
}

void CWorkView::MapAddressCommands() {
    // Their state is the address bar's range, always enabled.
    MapCommand(kGo, [this](UINT) { GoToTypedAddress(); });
    MapCommand(kQuickSearch, [this](UINT) { BrowseQuickSearch(); });
    MapCommand(
        kRefresh,
        [this](UINT id) {
            if (CShellListCtrl* list = ListTarget())
                list->RouteCommand(id);
            else if (WindowHasImage())
                ImageTarget()->Refresh();
        },
        [this](CommandUI& ui) {
            // A tab showing neither leaves the entry as it is.
            if (const CShellListCtrl* list = ListTarget())
                ui.Enable(list->GetItemSource() != nullptr);
            else if (ImageTarget())
                ui.Enable(WindowHasImage());
        });
}

void CWorkView::GoToTypedAddress() {
    const CBreadcrumbBar* bar = TabAddressBar();
    const CBreadcrumbComboBoxButton* box = bar ? bar->GetAddressCombo() : nullptr;
    const QString text = box ? box->GetEditText().trimmed() : QString();
    if (text.isEmpty())
        return;
    // Only an absolute path names a file: anything else (a catalogue path such as "Category:\",
    // a bare word) is the list's to read, never a name in the program's working folder.
    const QFileInfo file(text);
    if (!text.startsWith(QLatin1Char('/')) || !file.exists() || file.isDir()) {
        OpenPath(text, false);
    } else if (ImageTypeFromPath(text) != 0) {
        QString path = text;
        SendMessage(this, UM_OPEN_VIEW, kPath, LPARAM(&path));
    } else {
        OpenPathInShell(text);
    }
}

void CWorkView::BrowseQuickSearch() {
    const CBreadcrumbBar* bar = TabAddressBar();
    const CBreadcrumbFindComboBoxButton* box = bar ? bar->GetSearchButton() : nullptr;
    const QString path = box ? box->GetSearchPath() : QString();
    if (!path.isEmpty())
        OpenPath(path, false);
}
