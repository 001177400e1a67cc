// The work view's Sort By commands: each sorts the tab's list ascending by one column key, whether
// or not that column is shown; Ascending and Descending sort again by the key in force.
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/SortCommands.h"
#include "Quorbel/shell/WorkView.h"

namespace {

// Pairs each command id with its column key. The ids follow no order that arithmetic could use, so
// the key is looked up here. MapSortCommands also walks this table, so a new row is both mapped
// and resolved. Keys must stay above 0, which stands for no key.
const struct {
    UINT id;
    int key;
} kSortCommands[] = {
    {32844, 1},    {32846, 2},    {32845, 3},    {32847, 4},    {32849, 5},    {32848, 6},    {33603, 7},
    {33604, 8},    {33605, 9},    {33606, 10},   {33582, 11},   {33601, 1000}, {33599, 1001}, {33600, 1002},
    {32851, 1003}, {32850, 1004}, {32877, 1005}, {33602, 1006}, {33583, 2001}, {33584, 2002}, {33585, 2003},
    {33586, 2004}, {33587, 2005}, {33588, 2006}, {33589, 2007}, {33579, 3001}, {33580, 3002}, {33581, 3003},
    {33576, 3004}, {33577, 3005}, {33578, 3006}, {33591, 3007}, {33592, 3008}, {33593, 3009}, {33594, 3010},
    {33595, 3011}, {33596, 3012}, {33597, 3013}, {33598, 3014},
};

} // namespace

// An id in the key range is its own key, counted from kSortByKeyFirst, and is settled before the
// table is searched; 33599 outside that range gives 1001. An unknown id gives 0, as does
// kSortByKeyFirst itself, and callers take 0 as nothing to sort by.
int SortKeyOfCommand(UINT id) {
    if (id >= kSortByKeyFirst && id <= kSortByKeyLast)
        return int(id - kSortByKeyFirst);
    for (const auto& command : kSortCommands)
        if (command.id == id)
            return command.key;
    return 0;
}

void CWorkView::MapSortCommands() {
    // Offered in browse mode only, the key in force marked.
    auto keyInForce = [this](CommandUI& ui) {
        const CShellListCtrl* list = ListTarget();
        ui.Enable(list != nullptr);
        const int key = SortKeyOfCommand(ui.id);
        // Without the key > 0 test, an entry with key 0 would be marked whenever the source's sort
        // column is 0.
        ui.SetCheck(list && list->GetItemSource() && key > 0 &&
                    list->GetItemSource()->GetSortColumn() == key);
    };
    auto sortByKey = [this](UINT id) {
        CShellListCtrl* list = GetFileList();
        const int key = SortKeyOfCommand(id);
        if (list && key > 0)
            list->SortByColumn(key, true);
    };
    for (const auto& command : kSortCommands)
        MapCommand(command.id, sortByKey, keyInForce);
    MapCommandRange(kSortByKeyFirst, kSortByKeyLast, sortByKey, keyInForce);
    // The key is read from the source when the command runs, so only the direction can change; a
    // list with no sort column is left alone.
    auto sortAgain = [this](UINT id) {
        CShellListCtrl* list = GetFileList();
        CItemFolder* source = list ? list->GetItemSource() : nullptr;
        if (source && source->GetSortColumn() > 0)
            list->SortByColumn(source->GetSortColumn(), id == kSortAscending);
    };
    auto directionInForce = [this](CommandUI& ui) {
        const CShellListCtrl* list = ListTarget();
        CItemFolder* source = list ? list->GetItemSource() : nullptr;
        const bool sorted = source && source->GetSortColumn() > 0;
        ui.Enable(sorted);
        // For Descending the right side is false, so it is marked when the source is not
        // ascending. Testing sorted first also keeps a null source from being read.
        ui.SetCheck(sorted && source->IsAscending() == (ui.id == kSortAscending));
    };
    MapCommand(kSortAscending, sortAgain, directionInForce);
    MapCommand(kSortDescending, sortAgain, directionInForce);
}
