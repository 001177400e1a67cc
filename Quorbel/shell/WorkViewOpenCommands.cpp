// The work view's commands that open the list's focused selected item: Open (Enter; in image
// mode it goes back to the browser) and the folder menu's Browse; and those that open the folder
// shown outside the program.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/WorkView.h"

namespace {

constexpr UINT kOpen = 33050;
constexpr UINT kBrowse = 33122;
constexpr UINT kOpenFolderInShell = 33107;
constexpr UINT kShowFolderProperties = 33108;

bool HasSelectedFolder(const CShellListCtrl* list) {
    for (int position : list->GetSelectedPositions())
        if (CItemFile* item = list->GetItemAt(position); item && item->IsFolder())
            return true;
    return false;
}

} // namespace

void CWorkView::MapOpenCommands() {
    MapCommand(kOpen, [this](UINT) {
        if (CShellListCtrl* list = ListTarget())
            list->OpenFocusedItem();
        else if (m_nMode == 2)
            SwitchCaptionMode(1);
    });
    MapCommand(
        kBrowse,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->OpenFocusedItem();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list && HasSelectedFolder(list));
        });
    // The folder shown, to the desktop's default application or the file manager's properties.
    auto hasFolder = [this](CommandUI& ui) {
        const CShellListCtrl* list = GetFileList();
        ui.Enable(list && list->GetItemSource() && list->GetItemSource()->GetFolderList());
    };
    MapCommand(
        kOpenFolderInShell,
        [this](UINT) {
            if (CShellListCtrl* list = GetFileList())
                list->OpenFolderInShell();
        },
        hasFolder);
    MapCommand(
        kShowFolderProperties,
        [this](UINT) {
            if (CShellListCtrl* list = GetFileList())
                list->ShowFolderProperties();
        },
        hasFolder);
}
