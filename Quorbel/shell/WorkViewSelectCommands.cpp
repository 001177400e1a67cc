// The work view's selection commands: select all files, pictures, folders, stacks or tagged
// entries, by rating, colour label or file type, clear and invert. Like every command that only
// concerns the list they act on it in either mode.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/shell/WorkView.h"

namespace {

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
    MapCommand(kClearSelection, onList(&CShellListCtrl::ClearSelection), hasList);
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
