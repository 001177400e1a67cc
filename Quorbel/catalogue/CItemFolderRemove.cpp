// Removing and moving items with the positions kept dense.
#include <QSet>

#include "Quorbel/catalogue/CItemFolder.h"

void CItemFolder::CloseGap(int position) {
    m_items.removeAt(position);
    RenumberPositions(position);
}

CItemFile* CItemFolder::TakeMemberOutOfStack(CItemFile* member, CItemFile** deletedStack) {
    *deletedStack = nullptr;
    const int position = member->GetPosition();
    CItemFile* stack = GetItemAt(position);
    if (!stack || !stack->IsStack())
        return nullptr;
    stack->RemoveMember(member);
    if (stack->GetMemberCount() != 1)
        return stack;
    CItemFile* last = stack->RemoveMember(stack->GetMember(0));
    if (!last)
        return stack;
    m_items[position] = last;
    last->SetParentId(0);
    last->SetItemType(0);
    last->SetStackIndex(-1);
    delete stack;
    *deletedStack = stack;
    return last;
}

bool CItemFolder::RemoveItem(CItemFile* item) {
    QList<CItemFile*> changed;
    ItemRange range(0, 0);
    QList<qint64> ids;
    const bool removed = RemoveItemEx(item, changed, range, ids);
    StoreRemovedItems(changed, range, ids);
    return removed;
}

bool CItemFolder::RemoveItems(const QList<CItemFile*>& items) {
    QList<CItemFile*> changed;
    ItemRange range(0, 0);
    QList<qint64> ids;
    const bool removed = RemoveItemList(items, changed, range, ids);
    StoreRemovedItems(changed, range, ids);
    return removed;
}

void CItemFolder::StoreRemovedItems(const QList<CItemFile*>&, const ItemRange&, const QList<qint64>&) {}

void CItemFolder::AppendRemovedIds(CItemFile* item, QList<qint64>& ids) {
    if (!item->IsStack()) {
        ids.append(item->GetFileId());
        return;
    }
    for (MemberPosition walk = item->GetFirstMemberPosition(); walk;)
        if (CItemFile* member = item->GetNextMember(walk))
            ids.append(member->GetFileId());
}

// The removed file ids are named as the list form names them, so the catalogue folder source marks
// the row of a single removed file too.
bool CItemFolder::RemoveItemEx(CItemFile* item, QList<CItemFile*>& changed, ItemRange& range,
                               QList<qint64>& ids) {
    if (!item)
        return false;
    AssertNoReaders();
    AppendRemovedIds(item, ids);
    if (item->IsStackItemType() && !item->IsStack()) {
        CItemFile* deletedStack = nullptr;
        if (CItemFile* standing = TakeMemberOutOfStack(item, &deletedStack))
            changed.append(standing);
    } else {
        const int position = item->GetPosition();
        if (GetItemAt(position) == item)
            CloseGap(position);
        range = ItemRange(position, GetCount());
    }
    delete item;
    return true;
}

// A list may name a stack and one of its members, or two members of one stack: the member goes
// with its stack, and a stack dissolved by an earlier step is gone. So a member whose stack is
// listed too is skipped (its stack takes it along), and every entry is checked against what the
// earlier steps deleted before it is touched.
bool CItemFolder::RemoveItemList(const QList<CItemFile*>& items, QList<CItemFile*>& changed, ItemRange& range,
                                 QList<qint64>& ids) {
    if (items.isEmpty())
        return false;
    AssertNoReaders();
    const QSet<CItemFile*> listed(items.begin(), items.end());
    auto stackOf = [this](CItemFile* member) -> CItemFile* {
        CItemFile* standing = GetItemAt(member->GetPosition());
        return standing && standing != member && standing->IsStack() ? standing : nullptr;
    };
    QSet<CItemFile*> deleted;
    range.first = GetCount() - 1;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        CItemFile* item = *it;
        if (!item || deleted.contains(item))
            continue;
        const bool member = item->IsStackItemType() && !item->IsStack();
        if (member) {
            CItemFile* stack = stackOf(item);
            if (stack && listed.contains(stack) && !deleted.contains(stack))
                continue;
        }
        range.first = qMin(range.first, item->GetPosition());
        AppendRemovedIds(item, ids);
        if (member) {
            CItemFile* deletedStack = nullptr;
            CItemFile* standing = TakeMemberOutOfStack(item, &deletedStack);
            if (deletedStack) {
                changed.removeAll(deletedStack);
                deleted.insert(deletedStack);
            }
            // A dissolved stack leaves its last member a single, whose links change too.
            if (standing && !changed.contains(standing))
                changed.append(standing);
        } else {
            const int position = item->GetPosition();
            if (GetItemAt(position) == item)
                CloseGap(position);
            if (item->IsStack()) {
                // The members go with their stack.
                for (MemberPosition walk = item->GetFirstMemberPosition(); walk;)
                    if (CItemFile* each = item->GetNextMember(walk))
                        deleted.insert(each);
                changed.removeAll(item);
            }
        }
        deleted.insert(item);
        changed.removeAll(item);
        delete item;
    }
    range.second = GetCount();
    return true;
}

bool CItemFolder::RemoveItemAndShift(CItemFile* item) {
    AssertNoReaders();
    const int position = item->GetStripPosition();
    if (position < 0 || position >= GetCount())
        return true;
    m_items.removeAt(position);
    for (int i = position; i < GetCount(); ++i)
        m_items.at(i)->SetStripPosition(i);
    return true;
}

// An entry that this list does not hold (a stack member, whose position is its stack's, or an
// item of another list) would move whatever stands at its position: that interrupts the moves.
bool CItemFolder::MoveItems(const QList<CItemFile*>* items, int target, bool after) {
    if (!items)
        return false;
    AssertNoReaders();
    for (auto it = items->crbegin(); it != items->crend(); ++it) {
        CItemFile* item = *it;
        if (!item)
            continue;
        if (GetItemAt(item->GetPosition()) != item)
            return false;
        MoveItem(item, target, after);
    }
    return true;
}

bool CItemFolder::MoveItem(CItemFile* item, int target, bool after) {
    if (!item || target < 0 || target > GetCount())
        return false;
    AssertNoReaders();
    const int position = item->GetPosition();
    if (GetItemAt(position) != item)
        return false;
    if (position < target) {
        if (target >= GetCount())
            return true;
        const int to = (after ? target + 1 : target) - 1;
        m_items.move(position, to);
        for (int i = position; i <= to; ++i)
            m_items.at(i)->SetPosition(i);
    } else if (position > target) {
        const int to = after ? target + 1 : target;
        m_items.move(position, to);
        for (int i = to; i <= position; ++i)
            m_items.at(i)->SetPosition(i);
    }
    return true;
}
