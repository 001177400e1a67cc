// The work view's Filter By commands: one kind of file, one catalogue condition, or one extension
// of the by-type menu, each on the tab's list in either mode, with the radio mark of the filter in
// force.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"

namespace {

constexpr UINT kShowAll = 32902;
constexpr UINT kAllExtensions = 33613;
constexpr UINT kExtensionFirst = 35101;
constexpr UINT kExtensionLast = 35200;
// "Filter Config...": the options sheet at its Filters page.
constexpr UINT kFilterConfig = 32903;
constexpr int kFiltersPage = 4;

const struct {
    UINT id;
    quint32 kind;
} kKindCommands[] = {{33083, CItemFolder::kFilterPictures},
                     {33084, CItemFolder::kFilterVideos},
                     {33085, CItemFolder::kFilterSounds},
                     {33346, CItemFolder::kFilterArchive}};

// The catalogue conditions 1 to 18 in order.
const UINT kConditionCommands[] = {33493, 33494, 33485, 33486, 33487, 33489, 33490, 33491, 33492,
                                   33495, 33497, 33498, 33499, 33500, 33501, 33496, 33709, 33710};

} // namespace

void CWorkView::MapFilterCommands() {
    // Each update enables with a list and marks the filter in force.
    auto mapOnList = [this](UINT id, std::function<void(CShellListCtrl*)> run,
                            std::function<bool(const CShellListCtrl*)> marked) {
        MapCommand(
            id,
            [this, run](UINT) {
                if (CShellListCtrl* list = GetFileList())
                    run(list);
            },
            [this, marked](CommandUI& ui) {
                const CShellListCtrl* list = GetFileList();
                ui.Enable(list != nullptr);
                ui.SetCheck(list && marked(list));
            });
    };
    mapOnList(
        kShowAll, [](CShellListCtrl* list) { list->ShowAllTypes(); },
        [](const CShellListCtrl* list) {
            return !list->IsFilterActive() && list->GetFilterMask() == CItemFolder::kFilterAllFiles;
        });
    for (const auto& command : kKindCommands) {
        const quint32 kind = command.kind;
        mapOnList(
            command.id, [kind](CShellListCtrl* list) { list->SetTypeFilter(kind); },
            [kind](const CShellListCtrl* list) { return list->GetFilterMask() == kind; });
    }
    for (int i = 0; i < int(std::size(kConditionCommands)); ++i) {
        const auto condition = quint16(i + 1);
        mapOnList(
            kConditionCommands[i], [condition](CShellListCtrl* list) { list->SetAttributeFilter(condition); },
            [condition](const CShellListCtrl* list) {
                return CShellListCtrl::FilterCondition(list->GetFilterMask()) == condition;
            });
    }
    mapOnList(
        kAllExtensions, [](CShellListCtrl* list) { list->SetExtensionFilter(QString()); },
        [](const CShellListCtrl* list) { return !list->IsFilterActive(); });
    MapCommandRange(
        kExtensionFirst, kExtensionLast,
        [this](UINT id) {
            CShellListCtrl* list = GetFileList();
            if (!list)
                return;
            // An entry the menu no longer has leaves the filter as it is.
            const QStringList extensions = list->GetExtensionList();
            const int index = int(id - kExtensionFirst);
            if (index < extensions.size())
                list->SetExtensionFilter(extensions.at(index));
        },
        [this](CommandUI& ui) { ui.Enable(GetFileList() != nullptr); });
    MapCommand(
        kFilterConfig, [](UINT) { theApp.ShowOptions(kFiltersPage); },
        [this](CommandUI& ui) { ui.Enable(m_nMode == 1 && GetFileList() != nullptr); });
}
