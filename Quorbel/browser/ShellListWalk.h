#pragma once
// The two walks every question about the file list's entries is asked over: the selected entries
// in ascending position, and all entries from 0 to the list's count. Positions without an item
// (no source, or none there) are skipped. A stack is visited as the stack item or, expanded,
// member by member in the stack's own order.
//
// The visitor answers true to go on and false to stop; a walk answers whether it was stopped,
// which is how the predicates stop at their first match.
#include <QList>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"

enum class StackWalk { AsOne, Members };

namespace shell_list_walk {

template <typename Visit> bool VisitEntry(CItemFile* item, StackWalk stacks, Visit& visit) {
    if (!item)
        return false;
    if (stacks == StackWalk::AsOne || !item->IsStack())
        return !visit(item);
    MemberPosition position = item->GetFirstMemberPosition();
    while (position)
        if (CItemFile* member = item->GetNextMember(position); member && !visit(member))
            return true;
    return false;
}

} // namespace shell_list_walk

template <typename Visit> bool WalkSelectedItems(const CShellListCtrl& list, StackWalk stacks, Visit visit) {
    // Run by run: a walk that stops early never lays out the rows of a large selection.
    for (const auto& [first, last] : list.GetSelectedRuns())
        for (int position = first; position <= last; ++position)
            if (shell_list_walk::VisitEntry(list.GetItemAt(position), stacks, visit))
                return true;
    return false;
}

template <typename Visit> bool WalkAllItems(const CShellListCtrl& list, StackWalk stacks, Visit visit) {
    const int count = list.GetItemCount();
    for (int position = 0; position < count; ++position)
        if (shell_list_walk::VisitEntry(list.GetItemAt(position), stacks, visit))
            return true;
    return false;
}

// The selected entries (or their members) that pass the test, in walk order.
template <typename Test>
QList<CItemFile*> CollectSelectedItems(const CShellListCtrl& list, StackWalk stacks, Test test) {
    QList<CItemFile*> items;
    WalkSelectedItems(list, stacks, [&](CItemFile* item) {
        if (test(item))
            items.append(item);
        return true;
    });
    return items;
}

// A picture entry: a folder named like a picture file is none.
inline bool IsPictureItem(CItemFile* item) {
    return !item->IsFolder() && item->IsImage();
}
