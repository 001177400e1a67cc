// Stacks of a catalogue folder: the stacking commands with their stores, and stacks formed again
// from the stored links on load and when copied files come in. Everything runs on the
// user-interface thread; the owner stops the thumbnail pass before stacking and unstacking.
#include <QMap>
#include <QSet>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CatalogueWrites.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/PendingCopy.h"

namespace {

// An item standing on its own in the list whose row still carries stack links.
bool StandsAloneWithLinks(CItemFolder& folder, CItemFile* item) {
    return folder.GetItemAt(item->GetPosition()) == item &&
           (item->IsStackItemType() || item->GetParentId() != 0 || item->GetStackIndex() != -1);
}

} // namespace

// In a folder sorted by a column every position is stored and the folder changes to its stored
// order, which now holds the stack; in stored order only the moved positions change.
bool CItemFolderSQL::StoreOrderAfterStacking(const QList<CItemFile*>& moved) {
    if (m_nSortColumn > 0) {
        if (!m_pCatalogue->SaveIndexRange(this, 0, GetCount()))
            return false;
        SetSortKey(0, true);
        return true;
    }
    return moved.isEmpty() || m_pCatalogue->SaveItemsIndex(moved);
}

// The links and the positions in one transaction: positions that disagree with the links would
// form other stacks on the next load.
void CItemFolderSQL::StoreStacking(const QList<CItemFile*>& links, const QList<CItemFile*>& moved) {
    if (!m_pCatalogue)
        return;
    m_pCatalogue->WriteAllOrNothing([&] {
        return (links.isEmpty() || m_pCatalogue->SaveItemsStackLinks(links)) &&
               StoreOrderAfterStacking(moved);
    });
}

CItemFile* CItemFolderSQL::StackItems(const QList<CItemFile*>& items, int topIndex) {
    QList<CItemFile*> list = items;
    QList<CItemFile*> moved;
    CItemFile* stack = MakeStack(list, moved, topIndex);
    if (stack)
        StoreStacking({stack}, moved);
    return stack;
}

bool CItemFolderSQL::UnstackItems(CItemFile* stack, QList<CItemFile*>& members) {
    QList<CItemFile*> moved;
    const bool done = Unstack(stack, members, moved);
    if (done) {
        StoreStacking(members, moved);
        stack->ClearMembers();
        delete stack;
    }
    return done;
}

bool CItemFolderSQL::UnstackCurrentPage(CItemFile* stack, QList<CItemFile*>& changed, CItemFile* member,
                                        bool after) {
    QList<CItemFile*> moved;
    const bool done = TakeOutOfStack(stack, changed, member, moved, after);
    if (done)
        StoreStacking(changed, moved);
    return done;
}

bool CItemFolderSQL::SetStackTop(CItemFile* item, int index) {
    if (!CItemFolder::SetStackTop(item, index))
        return false;
    if (m_pCatalogue)
        m_pCatalogue->SaveItemStackLinks(item);
    return true;
}

void CItemFolderSQL::AddItem(CItemFile* item) {
    if (!item)
        return;
    AssertNoReaders();
    const int position = item->GetPosition();
    CItemFile* occupant = GetItemAt(position);
    if (!occupant) {
        PutAt(position < 0 || position > GetCount() ? GetCount() : position, item, nullptr);
        return;
    }
    if (occupant->IsStack()) {
        occupant->AddMember(item);
        return;
    }
    CItemFile* stack = new CItemFileStack(occupant);
    stack->AddMember(occupant);
    stack->AddMember(item);
    m_items[position] = stack;
    stack->SetPosition(position);
}

bool CItemFolderSQL::BuildStacks(ItemStackGroups& groups, ItemIdMap& idMap, QList<CItemFile*>& links) {
    if (groups.IsEmpty())
        return false;
    AssertNoReaders();
    for (qint64 id : groups.Ids()) {
        ItemStackGroups::Group group = groups.Take(id);
        CItemFile* parent = idMap.value(id);
        const int parentIndex = parent ? parent->GetStackIndex() : -1;
        if (parent && parentIndex != -1 && !group.contains(QString::number(parentIndex))) {
            const int position = parent->GetPosition();
            CItemFile* stack = new CItemFileStack(parent);
            group.insert(QString::number(parentIndex), parent);
            for (const QString& key : ItemStackGroups::SortedKeys(group)) {
                CItemFile* member = group.value(key);
                stack->AddMember(member);
                if (member == parent)
                    stack->SetStackIndex(parent->GetStackIndex());
            }
            m_items[position] = stack;
            stack->SetPosition(position);
            continue;
        }
        const QStringList keys = ItemStackGroups::SortedKeys(group);
        if (keys.size() == 1) {
            CItemFile* item = group.value(keys.first());
            CItemFolder::AddItem(item);
            links.append(item);
            continue;
        }
        // The top row is missing (or stands in no stack, or another row claims its place): the
        // members form a stack of their own at the end, topped by the lowest index.
        CItemFile* stack = new CItemFileStack(group.value(keys.first()));
        for (const QString& key : keys)
            stack->AddMember(group.value(key));
        stack->SetParentId(stack->GetParentId());
        CItemFolder::AddItem(stack);
        links.append(stack);
    }
    groups.Clear();
    return true;
}

void CItemFolderSQL::ReleaseLoneLinks(const QList<CItemFile*>& placed, const QList<qint64>& removed,
                                      QList<CItemFile*>& links) {
    QList<CItemFile*> lone;
    const QList<CItemFile*>* const lists[] = {&placed, &links};
    for (const QList<CItemFile*>* candidates : lists)
        for (CItemFile* item : *candidates)
            if (!item->IsStack() && StandsAloneWithLinks(*this, item) && !lone.contains(item))
                lone.append(item);
    if (lone.isEmpty() || !HasCatalogueWork())
        return;
    // Rows of the folder that this listing does not show (a filter drops them) may still hold the
    // other half of a stack: those links stay. Rows whose files are gone count for nothing.
    QSet<qint64> accounted(removed.cbegin(), removed.cend());
    for (CItemFile* item : std::as_const(m_items))
        ForEachRowItem(item, [&accounted](CItemFile* row) { accounted.insert(row->GetFileId()); });
    QSet<qint64> hiddenIds;
    QSet<qint64> hiddenParents;
    CppSQLite3Query row = m_pCatalogue->GetDB().ExecQuery(
        QStringLiteral("SELECT file_id, ifnull(file_parent_id, 0) FROM qb_file WHERE file_folder_id=%1 AND "
                       "file_index!=-1;")
            .arg(m_nFolderId));
    for (; !row.Eof(); row.NextRow()) {
        const qint64 id = row.GetInt64FieldAt(0);
        if (accounted.contains(id))
            continue;
        hiddenIds.insert(id);
        hiddenParents.insert(row.GetInt64FieldAt(1));
    }
    for (CItemFile* item : std::as_const(lone)) {
        const bool top = item->GetParentId() == 0;
        if (top ? hiddenParents.contains(item->GetFileId()) : hiddenIds.contains(item->GetParentId()))
            continue;
        // Its top or its last member was renamed or deleted outside: a single again.
        item->SetParentId(0);
        item->SetStackIndex(-1);
        item->SetItemType(0);
        if (!links.contains(item))
            links.append(item);
    }
}

void CItemFolderSQL::RebuildStacks(const QList<PendingCopy*>& entries, QList<CItemFile*>& created) {
    CopyStackGroups groups;
    GroupRecordsByStack(entries, groups);
    for (qint64 id : groups.Ids()) {
        const CopyStackGroups::Group group = groups.Take(id);
        QMap<int, CItemFile*> noted;
        int topKey = -1;
        bool hasTop = false;
        for (const QString& key : CopyStackGroups::SortedKeys(group)) {
            PendingCopy* entry = group.value(key);
            CItemFile* item = FindItemByName(entry->name);
            if (!item)
                continue;
            created.append(item);
            item->CopyCatalogueAndImageInfo(entry->source);
            if (item->IsStackItemType()) {
                CItemFile* standing = GetItemAt(item->GetPosition());
                if (standing && standing->IsStack() && standing != item) {
                    QList<CItemFile*> scratch;
                    UnstackCurrentPage(standing, scratch, item, false);
                }
            }
            if (key == QStringLiteral("-1"))
                continue;
            noted.insert(key.toInt(), item);
            if (entry->source->GetItemType() == 3) {
                topKey = key.toInt();
                hasTop = true;
            }
        }
        if (noted.size() < 2)
            continue;
        // MakeStack numbers members from the list's end, so the list runs from the highest index
        // down and the new stack keeps the source's order and top.
        QList<CItemFile*> list;
        int topIndex = -1;
        int place = 0;
        for (auto it = noted.cbegin(); it != noted.cend(); ++it, ++place)
            if (hasTop && it.key() == topKey)
                topIndex = place;
        for (auto it = noted.cend(); it != noted.cbegin();)
            list.append(*--it);
        StackItems(list, topIndex);
    }
    groups.Clear();
}
