// The work view's selection commands: select all files, pictures, folders, stacks or tagged
// entries, by rating, colour label or file type, clear and invert. Like every command that only
// concerns the list they act on it in either mode. Select All and Clear Selection act on the
// picture window's selection rectangle in image mode, and the rectangle's own commands (crop,
// zoom to, copy, open in a new tab) act only there.
#include <QItemSelectionModel>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"

namespace {

constexpr UINT kSelectAll = 32819;
constexpr UINT kSelectAllFiles = 32820;
constexpr UINT kSelectAllImages = 32821;
constexpr UINT kClearSelection = 32823;
constexpr UINT kInvertSelection = 32824;
constexpr UINT kSelectTagged = 33533;
constexpr UINT kSelectAllFolders = 33337;
constexpr UINT kSelectAllStacks = 33536;
constexpr UINT kRatingFirst = 33537; // ratings 1 to 5
constexpr UINT kUnrated = 33542;
constexpr UINT kColorFirst = 33543; // red, green, blue, yellow, purple: labels 1 to 5
constexpr UINT kUncolored = 33548;
constexpr UINT kTypeFirst = 35000;
constexpr UINT kTypeLast = 35100;
constexpr UINT kCropToSelection = 33433;
constexpr UINT kZoomToSelection = 33627;
constexpr UINT kCopySelection = 33628;
constexpr UINT kCropSelection = 33629;
constexpr UINT kOpenSelectionInNewTab = 33630;

// Every entry selected in one change of the selection.
void SelectEveryEntry(CShellListCtrl& list) {
    QItemSelectionModel* selection = list.GetSelectionModel();
    const int count = list.GetItemCount();
    if (count > 0)
        selection->select(
            QItemSelection(selection->model()->index(0, 0), selection->model()->index(count - 1, 0)),
            QItemSelectionModel::Select);
}

// A selection exists when its rectangle in the window has both a width and a height.
bool HasSelectionRect(CImageWnd* window) {
    return window && !window->SelectionRect().IsEmpty();
}

} // namespace

void CWorkView::MapSelectCommands() {
    auto onList = [this](void (CShellListCtrl::*command)()) {
        return [this, command](UINT) {
            if (CShellListCtrl* list = GetFileList())
                (list->*command)();
        };
    };
    auto hasList = [this](CommandUI& ui) { ui.Enable(GetFileList() != nullptr); };
    MapCommand(kSelectAllFiles, onList(&CShellListCtrl::SelectAllFiles), hasList);
    MapCommand(kSelectAllImages, onList(&CShellListCtrl::SelectAllImages), hasList);
    MapCommand(kSelectAllFolders, onList(&CShellListCtrl::SelectAllFolders), hasList);
    MapCommand(kSelectAllStacks, onList(&CShellListCtrl::SelectAllStacks), hasList);
    MapCommand(kSelectTagged, onList(&CShellListCtrl::SelectTagged), hasList);
    MapCommand(
        kSelectAll,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                SelectEveryEntry(*list);
            else if (CImageWnd* window = ImageTarget())
                window->SelectAll();
        },
        [this](CommandUI& ui) {
            if (m_nMode == 1)
                ui.Enable(GetFileList() && GetFileList()->GetItemSource());
            else if (m_nMode == 2)
                ui.Enable(m_pImageWnd && m_pImageWnd->GetInteractionMode() == CImageWnd::kModeSelect);
        });
    MapCommand(
        kClearSelection,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->ClearSelection();
            else if (CImageWnd* window = ImageTarget())
                window->ClearSelection();
        },
        [this](CommandUI& ui) { ui.Enable(ListTarget() || HasSelectionRect(ImageTarget())); });
    const struct {
        UINT id;
        void (CImageWnd::*command)();
    } rectangle[] = {
        {kCropToSelection, &CImageWnd::CropToSelection},
        {kZoomToSelection, &CImageWnd::ZoomToSelection},
        {kCopySelection, &CImageWnd::CopySelection},
        {kCropSelection, &CImageWnd::CropToSelection},
        {kOpenSelectionInNewTab, &CImageWnd::OpenSelectionInNewTab},
    };
    for (const auto& entry : rectangle)
        MapCommand(
            entry.id,
            [this, command = entry.command](UINT) {
                if (CImageWnd* window = ImageTarget(); HasSelectionRect(window))
                    (window->*command)();
            },
            [this, id = entry.id](CommandUI& ui) {
                // The picture window's own entries keep their state while it has gone.
                if (m_nMode != 2)
                    ui.Enable(false);
                else if (m_pImageWnd || id == kCropToSelection)
                    ui.Enable(HasSelectionRect(m_pImageWnd));
            });
    MapCommand(kInvertSelection, onList(&CShellListCtrl::InvertSelection), hasList);
    MapCommandRange(
        kRatingFirst, kUnrated,
        [this](UINT id) {
            if (CShellListCtrl* list = GetFileList())
                list->SelectByRating(id == kUnrated ? 0 : int(id - kRatingFirst) + 1);
        },
        hasList);
    MapCommandRange(
        kColorFirst, kUncolored,
        [this](UINT id) {
            if (CShellListCtrl* list = GetFileList())
                list->SelectByColorLabel(id == kUncolored ? 0 : int(id - kColorFirst) + 1);
        },
        hasList);
    // The list is built again at the command, in the order the menu was built in; an entry past
    // its end changes nothing.
    MapCommandRange(
        kTypeFirst, kTypeLast,
        [this](UINT id) {
            CShellListCtrl* list = GetFileList();
            if (!list)
                return;
            const QStringList extensions = list->BuildExtensionList();
            const qsizetype entry = id - kTypeFirst;
            if (entry < extensions.size())
                list->SelectByExtension(extensions[entry]);
        },
        hasList);
}
