// The work view's commands that make, rename and delete files: New Folder (F6), Rename (F2),
// Delete (Del, to the trash) and delete for good (Shift+Del). Browse mode acts on the list's
// selection; image mode deletes the picture shown and renames through the task pane.
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/shell/WorkView.h"

namespace {

constexpr UINT kNewFolder = 32907;
constexpr UINT kDelete = 32807;
constexpr UINT kDeleteForGood = 33056;
constexpr UINT kRename = 32808;

} // namespace

void CWorkView::MapFileCommands() {
    MapCommand(
        kNewFolder,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->NewFolder();
        },
        [this](CommandUI& ui) {
            ui.Enable(ListTarget() && CShellHelper::IsPathExist(GetCurrentPath(), false));
        });
    for (UINT id : {kDelete, kDeleteForGood}) {
        const bool toTrash = id == kDelete;
        MapCommand(
            id,
            [this, toTrash](UINT) {
                if (CShellListCtrl* list = ListTarget())
                    list->DeleteSelected(toTrash);
                else if (CShellListCtrl* shown = ImageTarget() ? GetFileList() : nullptr)
                    shown->DeleteViewedImage(toTrash);
            },
            [this](CommandUI& ui) {
                const CShellListCtrl* list = ListTarget();
                ui.Enable(list ? list->CanDelete() : WindowHasImage() && GetFileList());
            });
    }
    MapCommand(
        kRename,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->RenameSelected();
            else if (ImageTarget())
                GetAppServices()->ShowTaskPane();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list ? list->CanRename() : WindowHasImage());
        });
}
