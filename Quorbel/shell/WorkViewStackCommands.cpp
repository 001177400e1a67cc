// The work view's stack commands. They act on the list in browse mode only, except stack by file
// type, which concerns only the list and so acts in either mode as the list's other commands do.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/WorkView.h"

namespace {

constexpr UINT kStack = 33466;
constexpr UINT kUnstackCurrentPage = 33468;
constexpr UINT kUnstackAllPages = 33469;
constexpr UINT kStackAllByType = 33484;
constexpr UINT kStackAll = 33549;
constexpr UINT kStackAllFiles = 33550;
constexpr UINT kStackAllFolders = 33551;
constexpr UINT kStackAllImages = 33552;
constexpr UINT kStackAllStacks = 33553;
constexpr UINT kStackTagged = 33554;
constexpr UINT kRatingFirst = 33557; // ratings 1 to 5
constexpr UINT kUnrated = 33562;
constexpr UINT kColorFirst = 33563; // red, green, blue, yellow, purple: labels 1 to 5
constexpr UINT kUncolored = 33568;
constexpr UINT kStackAllByRating = 33569;
constexpr UINT kStackAllByColor = 33570;
constexpr UINT kTypeFirst = 35801;
constexpr UINT kTypeLast = 35900;

// A source that holds items of its own, and an item in it.
bool CanStackIn(const CShellListCtrl* list) {
    return list && list->GetItemSource() && list->GetItemSource()->IsContainer() && list->GetItemCount() > 0;
}

} // namespace

void CWorkView::EnableIfCanStack(CommandUI& ui) const {
    const CShellListCtrl* list = ListTarget();
    ui.Enable(CanStackIn(list) && list->GetSelectedPositions().size() > 1);
}

void CWorkView::EnableIfCanStackAll(CommandUI& ui) const {
    ui.Enable(CanStackIn(ListTarget()));
}

void CWorkView::EnableIfCanUnstack(CommandUI& ui) const {
    const CShellListCtrl* list = ListTarget();
    ui.Enable(list && list->HasSelectedStack());
}

void CWorkView::MapStackCommands() {
    auto onList = [this](auto command) {
        return [this, command](UINT) {
            if (CShellListCtrl* list = ListTarget())
                command(*list);
        };
    };
    auto canStackAll = [this](CommandUI& ui) { EnableIfCanStackAll(ui); };
    MapCommand(kStack, onList([](CShellListCtrl& list) { list.StackSelected(); }),
               [this](CommandUI& ui) { EnableIfCanStack(ui); });
    auto canUnstack = [this](CommandUI& ui) { EnableIfCanUnstack(ui); };
    MapCommand(kUnstackAllPages, onList([](CShellListCtrl& list) { list.UnstackSelected(); }), canUnstack);
    MapCommand(kUnstackCurrentPage, onList([](CShellListCtrl& list) { list.UnstackSelectedCurrentPage(); }),
               canUnstack);
    const struct {
        UINT id;
        bool (CShellListCtrl::*command)();
    } wholeList[] = {
        {kStackAll, &CShellListCtrl::StackAll},
        {kStackAllFiles, &CShellListCtrl::StackAllFiles},
        {kStackAllFolders, &CShellListCtrl::StackAllFolders},
        {kStackAllImages, &CShellListCtrl::StackAllImages},
        {kStackAllStacks, &CShellListCtrl::StackAllStacks},
        {kStackTagged, &CShellListCtrl::StackTagged},
        {kStackAllByRating, &CShellListCtrl::StackAllByRating},
        {kStackAllByColor, &CShellListCtrl::StackAllByColorLabel},
        {kStackAllByType, &CShellListCtrl::StackAllByExtension},
    };
    for (const auto& entry : wholeList)
        MapCommand(entry.id, onList([command = entry.command](CShellListCtrl& list) { (list.*command)(); }),
                   canStackAll);
    MapCommandRange(
        kRatingFirst, kUnrated,
        [this](UINT id) {
            if (CShellListCtrl* list = ListTarget())
                list->StackByRating(id == kUnrated ? 0 : int(id - kRatingFirst) + 1);
        },
        canStackAll);
    MapCommandRange(
        kColorFirst, kUncolored,
        [this](UINT id) {
            if (CShellListCtrl* list = ListTarget())
                list->StackByColorLabel(id == kUncolored ? 0 : int(id - kColorFirst) + 1);
        },
        canStackAll);
    // The extension list is built again at the command; an entry past its end (the folder changed
    // since the menu was built) stacks nothing.
    MapCommandRange(
        kTypeFirst, kTypeLast,
        [this](UINT id) {
            CShellListCtrl* list = GetFileList();
            if (!list)
                return;
            const QStringList extensions = list->BuildExtensionList();
            const qsizetype entry = id - kTypeFirst;
            if (entry < extensions.size())
                list->StackByExtension(extensions[entry]);
        },
        [this](CommandUI& ui) { ui.Enable(CanStackIn(GetFileList())); });
}
