// The work view's navigation commands: the Go menu and the back and forward history lists, the
// well-known folders, the selection opened in new tabs, and Add to Favorites. They move the tab's
// list in browse mode, or open new tabs through the main frame.
#include "QBCommon/Folders.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"

namespace {

// Ties the navigation ids to handlers and enable tests that look up the tab's list afresh at each
// run, so no list pointer is kept between calls. Moves such as Up, Back and Find Target use
// ListTarget and do nothing outside browse mode, while the history entries and the selected
// pictures use GetFileList and also run in image mode. The new-tab commands filter the selection
// first, then pass each entry to the main frame.
constexpr UINT kUp = 32857;
constexpr UINT kBack = 32858;
constexpr UINT kForward = 32859;
constexpr UINT kRoot = 32860;
constexpr UINT kFindTarget = 33090;
// An entry's step count is its id less the first id of its range, so 35303 goes back 2 steps. Each
// range has 100 ids, for steps 0 to 99.
constexpr UINT kBackEntries = 35301;
constexpr UINT kBackEntriesLast = 35400;
constexpr UINT kForwardEntries = 35401;
constexpr UINT kForwardEntriesLast = 35500;
constexpr UINT kMyPictures = 33608;
constexpr UINT kAddToFavorites = 33114;
constexpr UINT kSelectedLinks = 32798;
constexpr UINT kLinkTargetsInNewTabs = 33140;

// The selected entries (a stack as one) that pass the test.
template <typename Test> QList<CItemFile*> SelectedWhere(const CShellListCtrl* list, Test test) {
    QList<CItemFile*> items;
    list->GetSelectedItems(items);
    // removeIf drops what its predicate accepts, hence the negation: the entries that pass the
    // test stay, in the order the list gave them.
    items.removeIf([&test](CItemFile* item) { return !test(item); });
    return items;
}

bool IsPictureItem(CItemFile* item) {
    return item->IsImage() && ImageTypeFromPath(item->GetPath()) != 0;
}

} // namespace

void CWorkView::MapGoCommands() {
    MapCommand(
        kUp,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->GoUp();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            CItemFolder* source = list ? list->GetItemSource() : nullptr;
            const int kind = source ? source->GetKind() : 0;
            // Up is offered in shell and catalogue folders alone, and not at the desktop, which
            // has nothing above it.
            ui.Enable((kind == CItemFolder::kShellFolder || kind == CItemFolder::kCatalogueFolder) &&
                      !source->IsDesktop());
        });
    MapCommand(
        kBack,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->GoBack(1);
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            // Back needs an entry before the current one and an index inside the history. With 3
            // entries, indexes 1 and 2 enable it and 0 does not.
            ui.Enable(list && list->GetHistoryIndex() > 0 &&
                      list->GetHistoryIndex() < list->GetHistoryCount());
        });
    MapCommand(
        kForward,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->GoForward(1);
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            // Forward needs an entry after the current one. With 3 entries, indexes 0 and 1 enable
            // it; index 2 gives 3 < 3 and does not.
            ui.Enable(list && list->GetHistoryCount() > 0 &&
                      list->GetHistoryIndex() + 1 < list->GetHistoryCount());
        });
    // The history drop-downs' entries, n steps from the current one (0 reopens it).
    auto listExists = [this](CommandUI& ui) { ui.Enable(GetFileList() != nullptr); };
    MapCommandRange(
        kBackEntries, kBackEntriesLast,
        [this](UINT id) {
            // GetFileList, not ListTarget: a history entry also moves the list while a picture is
            // shown, which matches the listExists test.
            if (CShellListCtrl* list = GetFileList())
                list->GoBack(int(id - kBackEntries));
        },
        listExists);
    MapCommandRange(
        kForwardEntries, kForwardEntriesLast,
        [this](UINT id) {
            if (CShellListCtrl* list = GetFileList())
                list->GoForward(int(id - kForwardEntries));
        },
        listExists);
    MapCommand(
        kRoot,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->GoToRoot();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list && !list->GetCurrentPath().isEmpty() && _IsPathExist(list->GetCurrentPath()));
        });
    MapCommand(
        kFindTarget,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->FindTarget();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list && list->CanFindTarget());
        });
    MapSpecialFolderCommands();
    MapNewTabCommands();
}

void CWorkView::MapSpecialFolderCommands() {
    // ListTarget is null outside browse mode, so the folder commands below are greyed there, just
    // as their handlers would do nothing.
    auto browse = [this](CommandUI& ui) { ui.Enable(ListTarget() != nullptr); };
    // Network (33092) and Control Panel (33093) have no folder here: they are neither mapped nor
    // shown.
    const struct {
        UINT id;
        int number;
    } folders[] = {{32861, 0x00}, {32862, 0x11}, {33091, 0x05}, {33094, 0x0A}};
    for (const auto& folder : folders)
        MapCommand(
            folder.id,
            [this, number = folder.number](UINT) {
                CShellListCtrl* list = ListTarget();
                // The list is looked up first so that no id list is requested when there is
                // nothing to move. Once obtained, the id list is this handler's to free.
                LPITEMIDLIST pidl = list ? g_oShellHelper.GetSpecialFolderLocation(number) : nullptr;
                if (!pidl)
                    return;
                list->BrowsePidl(pidl);
                // Pairs with GetSpecialFolderLocation above. The early return needs no free, as it
                // is taken only when no id list was obtained.
                g_oShellHelper.FreeITEMID(pidl);
            },
            browse);
    // The helper's own list, kept for the program's life.
    MapCommand(
        kMyPictures,
        [this](UINT) {
            CShellListCtrl* list = ListTarget();
            // Unlike the folders above, this id list must not be freed here: the helper would keep
            // a dangling pointer for the next use of the command.
            if (LPITEMIDLIST pidl = g_oShellHelper.m_specialFolders[CShellHelper::SF_MY_PICTURES];
                list && pidl)
                list->BrowsePidl(pidl);
        },
        browse);
}

void CWorkView::MapNewTabCommands() {
    for (UINT id : {33333u, 33454u, 33034u})
        MapCommand(
            id, [this](UINT) { OpenSelectedImagesInTabs(); },
            [this](CommandUI& ui) {
                // The test uses GetFileList, as OpenSelectedImagesInTabs does, so the command
                // stays available in image mode while the list has a picture selected.
                const CShellListCtrl* list = GetFileList();
                ui.Enable(list && list->HasSelectedImage());
            });
    for (UINT id : {32797u, 33452u})
        MapCommand(
            id, [this](UINT) { OpenSelectedFoldersInTabs(); },
            [this](CommandUI& ui) {
                const CShellListCtrl* list = ListTarget();
                ui.Enable(list && list->HasSelectedFolder());
            });
    // The Tabs menu's entry and the link menu's Find Target > New Tab: a tab for each link.
    for (UINT id : {kSelectedLinks, kLinkTargetsInNewTabs})
        MapCommand(
            id,
            [this](UINT) {
                const CShellListCtrl* list = ListTarget();
                if (!list || !g_pMainFrame)
                    return;
                // SelectedWhere gathers its own list before the first tab opens, so the loop does
                // not depend on the selection while tabs are being made.
                for (CItemFile* link : SelectedWhere(list, [](CItemFile* item) { return item->IsLink(); }))
                    g_pMainFrame->OpenPathInNewTab(link->GetTargetPath());
            },
            [this](CommandUI& ui) {
                const CShellListCtrl* list = ListTarget();
                ui.Enable(list && list->HasSelectedLink());
            });
    MapCommand(
        kAddToFavorites, [this](UINT) { AddSelectionToFavorites(); },
        [this](CommandUI& ui) {
            // Other modes leave the entry as the menu has it.
            if (m_nMode == 1)
                ui.Enable(GetFileList() != nullptr);
        });
}

void CWorkView::OpenSelectedImagesInTabs() {
    const CShellListCtrl* list = GetFileList();
    if (!list || !g_pMainFrame)
        return;
    for (CItemFile* picture : SelectedWhere(list, IsPictureItem)) {
        QString path = picture->GetPath();
        CChildFrame* tab = g_pMainFrame->CreateTab(2, nullptr, nullptr, path);
        // The message carries the address of the local string. That works because OnMessage is
        // called directly and returns before path goes out of scope; a posted message would arrive
        // with a dangling pointer. A tab that could not be made is passed over and the loop goes
        // on.
        if (CWorkView* view = tab ? tab->GetActiveView() : nullptr)
            view->OnMessage(UM_OPEN_VIEW, kPath, LPARAM(&path));
    }
}

void CWorkView::OpenSelectedFoldersInTabs() {
    const CShellListCtrl* list = ListTarget();
    if (!list || !g_pMainFrame)
        return;
    for (CItemFile* folder : SelectedWhere(list, [](CItemFile* item) { return item->IsFolder(); })) {
        LPITEMIDLIST pidl = nullptr;
        // A folder whose id list cannot be had, for example because it was deleted meanwhile, is
        // skipped and the others still open.
        if (g_oShellHelper.GetIDListFromPath(folder->GetPath(), pidl) != S_OK || !pidl)
            continue;
        g_pMainFrame->OpenFolderInNewTab(pidl, list->GetViewMode(), 0, 0);
        g_oShellHelper.FreeITEMID(pidl);
    }
}

void CWorkView::AddSelectionToFavorites() {
    const CShellListCtrl* list = ListTarget();
    AppServices* services = GetAppServices();
    if (!list)
        return;
    QStringList folders;
    // With no folder selected, the folder being browsed is added instead, so a selection of
    // pictures alone makes their folder the favourite.
    if (!list->GetSelectedFolderPaths(folders))
        folders << GetCurrentPath();
    for (const QString& folder : folders)
        services->AddFavorite(folder);
}
