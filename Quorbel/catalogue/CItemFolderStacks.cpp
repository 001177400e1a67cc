// Stacks in the list model: the position map rearranged around stack items. Nothing is stored
// here; the catalogue folder source stores what these operations report as moved or changed.
#include <algorithm>

#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/CItemFolder.h"

namespace {

// A member that leaves its stack stands on its own again.
void FreeMember(CItemFile* member, int position) {
    // Only the item's own fields change; the caller puts it into m_items at the same position.
    member->SetParentId(0);
    member->SetPosition(position);
    member->SetStackIndex(-1);
    member->SetItemType(0);
}

} // namespace

// What stood in the slot is overwritten, not deleted, so callers move or clear it first. A
// position past the end pads the list with nulls: 5 in a list of 3 adds slots 3 to 5.
void CItemFolder::PutAt(int position, CItemFile* item, QList<CItemFile*>* moved) {
    while (m_items.size() <= position)
        m_items.append(nullptr);
    m_items[position] = item;
    item->SetPosition(position);
    if (moved)
        moved->append(item);
}

// items loses its last entry, which is wrapped in a new stack or, if it is one already, receives
// the others. The stack goes where the first item stood, then the gaps close. With A to E at 0 to
// 4 and items D, B, the stack lands at 3, C moves to 1, the stack to 2 and E to 3; moved gets
// these three.
CItemFile* CItemFolder::MakeStack(QList<CItemFile*>& items, QList<CItemFile*>& moved, int topIndex) {
    if (items.size() < 2)
        return nullptr;
    AssertNoReaders();
    const int oldCount = GetCount();
    const int first = items.first()->GetPosition();
    int low = first;
    auto takeOut = [&](CItemFile* item) {
        const int position = item->GetPosition();
        // A position that is out of date must not blank another item's slot.
        if (GetItemAt(position) == item)
            m_items[position] = nullptr;
        low = std::min(low, position);
    };

    CItemFile* last = items.takeLast();
    takeOut(last);
    CItemFile* stack = last;
    if (!last->IsStack()) {
        stack = new CItemFileStack(last);
        stack->AddMember(last);
    }
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        takeOut(*it);
        stack->AddMember(*it);
    }
    PutAt(first, stack, nullptr);

    // Close the gaps the stacked items left.
    low = std::max(low, 0);
    int target = low;
    for (int position = low; position < oldCount; ++position) {
        CItemFile* item = m_items.at(position);
        if (!item)
            continue;
        if (position != target) {
            m_items[position] = nullptr;
            PutAt(target, item, &moved);
        }
        ++target;
    }
    m_items.resize(target);
    if (topIndex != -1)
        stack->SetStackIndex(topIndex);
    return stack;
}

// moved gets the items behind the stack, members the ones set free, highest member index first.
// The stack object itself is neither deleted nor emptied here.
bool CItemFolder::Unstack(CItemFile* stack, QList<CItemFile*>& members, QList<CItemFile*>& moved) {
    if (!stack || !stack->IsStack())
        return false;
    AssertNoReaders();
    const int position = stack->GetPosition();
    const int count = GetCount();
    const int memberCount = stack->GetMemberCount();
    QList<CItemFile*> ordered;
    for (int index = memberCount - 1; index >= 0; --index)
        if (CItemFile* member = stack->GetMember(index))
            ordered.append(member);
    const int shift = int(ordered.size()) - 1;
    m_items.resize(count + std::max(shift, 0));
    // Runs from the end, so each target slot is already vacated. A stack of three at 2 in a list
    // of five gives shift 2: 4 goes to 6, 3 to 5, and the members fill 2 to 4.
    for (int from = count - 1; from > position; --from) {
        CItemFile* item = m_items.at(from);
        m_items[from] = nullptr;
        PutAt(from + shift, item, &moved);
    }
    int target = position;
    for (CItemFile* member : std::as_const(ordered)) {
        m_items[target] = member;
        FreeMember(member, target);
        members.append(member);
        ++target;
    }
    return true;
}

// A null member asks for the top one; on success member holds the item taken. changed gets the
// stack, then the taken item. When a stack of two dissolves, the stack is deleted, so the caller
// must not use it again, and the member left over is reported in its place.
bool CItemFolder::TakeOutOfStack(CItemFile* stack, QList<CItemFile*>& changed, CItemFile*& member,
                                 QList<CItemFile*>& moved, bool after) {
    if (!stack || !stack->IsStack())
        return false;
    const int top = stack->GetStackIndex();
    CItemFile* taken = member ? member : stack->GetTopMember();
    // A member given must be one of this stack's, or the indexes below would move another.
    if (!taken || stack->GetMember(taken->GetStackIndex()) != taken)
        return false;
    AssertNoReaders();
    member = taken;
    const int position = stack->GetPosition();

    if (stack->GetMemberCount() == 2) {
        CItemFile* other = stack->GetMember(0) == taken ? stack->GetMember(1) : stack->GetMember(0);
        stack->ClearMembers();
        delete stack;
        m_items[position] = other;
        FreeMember(other, position);
        changed.append(other);
        changed.append(taken);
    } else {
        changed.append(stack);
        changed.append(taken);
        const int index = taken->GetStackIndex();
        const int count = stack->GetMemberCount();
        // Closes the gap in the indexes: with members 0 to 3, 1 taken and 3 on top, 2 and 3 become
        // 1 and 2, and the top index follows to 2.
        for (int above = index + 1; above < count; ++above) {
            CItemFile* moving = stack->GetMember(above);
            stack->SetMember(above - 1, moving);
            if (moving)
                moving->SetStackIndex(above - 1);
        }
        stack->SetMember(count - 1, nullptr);
        if (top > index)
            stack->SetStackIndex(top - 1);
        if (index == top) {
            // The member that moved into the top index is the new top; when the taken one had
            // the highest index there is none, and member 0 takes over.
            CItemFile* newTop = stack->GetMember(top);
            if (!newTop)
                stack->SetStackIndex(0);
            const qint64 parentId = stack->GetTopMember() ? stack->GetTopMember()->GetFileId() : 0;
            const int topIndex = stack->GetStackIndex();
            // Needed only when the top changes, since the other members carry the top's file id as
            // their parent id.
            for (int each = 0; each < count - 1; ++each) {
                CItemFile* labelled = stack->GetMember(each);
                if (!labelled)
                    continue;
                labelled->SetParentId(each == topIndex ? 0 : parentId);
                labelled->SetItemType(each == topIndex ? 3 : 2);
            }
        }
    }

    const int count = GetCount();
    int target = count;
    if (after) {
        m_items.resize(count + 1);
        // Back to front again: with the stack at 2 of five, 4 goes to 5, 3 to 4, and the taken
        // item gets 3.
        for (int from = count - 1; from > position; --from) {
            CItemFile* item = m_items.at(from);
            m_items[from] = nullptr;
            PutAt(from + 1, item, &moved);
        }
        target = position + 1;
    }
    PutAt(target, taken, nullptr);
    FreeMember(taken, target);
    return true;
}

bool CItemFolder::SetStackTop(CItemFile* item, int index) {
    if (!item || !item->IsStack())
        return false;
    item->SetStackIndex(index);
    return true;
}

void CItemFolder::RebuildStacks(const QList<PendingCopy*>&, QList<CItemFile*>&) {}
