/*
 * Presents several file items as one, keeping them in a map whose keys are index numbers as text.
 * The member at m_stackIndex is the top: its file id is the parent id of the others, while its own
 * parent id is 0, and item type 3 marks it against 2 for the rest. Adding, removing and choosing
 * another top have to keep the index, parent id and type of the members in step. Changes, totals
 * and merged information go through ForEachMember, in index order. The stack owns its members
 * until they are taken out, replaced or cleared without deletion.
 */
#include "Quorbel/catalogue/CItemFileStack.h"

#include "QBCommon/Formatting.h"
#include "Quorbel/catalogue/SelectionInfo.h"

// The stack takes its folder, folder source and owner from the source item but does not add that
// item; AddMember does that. A null source leaves an empty stack without them.
CItemFileStack::CItemFileStack(CItemFile* source) {
    if (!source)
        return;
    WriteLocked(m_folder, source->GetFolder());
    m_folderSource = source->GetFolderSource();
    m_owner = source->GetOwner();
}

// Members still in the stack are deleted with it. One that should live on has to be removed first.
CItemFileStack::~CItemFileStack() {
    ClearMembers(true);
}

// Keys are compared as numbers, because as text "10" sorts before "9". An empty stack gives -1, so
// loops up to this index do not run at all.
int CItemFileStack::HighestIndex() const {
    int highest = -1;
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
        highest = qMax(highest, it.key().toInt());
    return highest;
}

// Counts through the indexes instead of iterating over the map, which gives numeric order and
// skips gaps. The upper end is read once, before the first visit.
template <typename Visit> void CItemFileStack::ForEachMember(Visit visit) {
    const int highest = HighestIndex();
    for (int index = 0; index <= highest; ++index) {
        if (CItemFile* member = m_members.value(Key(index)))
            visit(member);
    }
}

// The number of members, not the highest index plus one: members at 0 and 2 give 2.
int CItemFileStack::GetMemberCount() {
    return int(m_members.size());
}

CItemFile* CItemFileStack::GetMember(int index) {
    return m_members.value(Key(index));
}

// Looks the top up anew and stores it in m_pTop at each call, so the pointer is refreshed by any
// method that asks for the top. A negative index means no top has been chosen.
CItemFile* CItemFileStack::GetTopMember() {
    CItemFile* top = m_stackIndex < 0 ? nullptr : m_members.value(Key(m_stackIndex));
    m_pTop.store(top, std::memory_order_relaxed);
    return top;
}

// A position is the member index plus one, so that 0 ends the walk.
MemberPosition CItemFileStack::GetFirstMemberPosition() {
    const int highest = HighestIndex();
    for (int index = 0; index <= highest; ++index) {
        if (m_members.value(Key(index)))
            return index + 1;
    }
    return 0;
}

// Returns the member at the position and moves on to the next one present. With members at 0 and
// 2, position 1 gives member 0 and becomes 3; that gives member 2 and becomes 0, which ends the
// walk.
CItemFile* CItemFileStack::GetNextMember(MemberPosition& position) {
    if (position <= 0)
        return nullptr;
    CItemFile* member = m_members.value(Key(int(position - 1)));
    const int highest = HighestIndex();
    MemberPosition next = 0;
    for (int index = int(position); index <= highest && !next; ++index) {
        if (m_members.value(Key(index)))
            next = index + 1;
    }
    position = next;
    return member;
}

// Takes ownership of the item and returns 1, or returns 0 for null and for the stack itself.
// Another stack is dissolved: its members move over in their order and the stack object is
// deleted, so the caller must not use that pointer afterwards.
int CItemFileStack::AddMember(CItemFile* item) {
    if (!item || item == this)
        return 0;
    // A stack without a top gets index 0, so the first member put in becomes the top.
    if (m_stackIndex == -1)
        m_stackIndex = 0;
    qint64 parentId = GetParentId();
    auto label = [&](CItemFile* member) {
        // In an empty stack there is no top to ask before the first insertion. Looking again here
        // picks up the file id of the top once it is in the map, which is why put inserts before
        // it labels.
        if (parentId == 0)
            parentId = GetParentId();
        const bool top = member->GetStackIndex() == m_stackIndex;
        member->SetParentId(top ? 0 : parentId);
        member->SetItemType(top ? 3 : 2);
    };
    auto put = [&](CItemFile* member) {
        // The next free index equals the count as long as the indexes have no gaps: a stack with
        // members 0, 1 and 2 puts the new one at 3.
        const int index = GetMemberCount();
        member->SetPosition(GetPosition());
        member->SetStackIndex(index);
        m_members.insert(Key(index), member);
        label(member);
    };
    if (item->IsStack()) {
        const int count = item->GetMemberCount();
        for (int index = 0; index < count; ++index) {
            if (CItemFile* member = item->GetMember(index))
                put(member);
        }
        // The members are ours now: the emptied stack goes without them.
        item->ClearMembers();
        delete item;
        return 1;
    }
    put(item);
    return 1;
}

// With a.jpg and A.JPG in the stack, "A.JPG" finds the second whatever their order. "A.jpg"
// matches neither exactly and gets the one with the lower index.
CItemFile* CItemFileStack::FindMemberByName(const QString& name) {
    // One folder can hold a.jpg and A.JPG: the exact name wins.
    CItemFile* exact = nullptr;
    CItemFile* caseless = nullptr;
    ForEachMember([&](CItemFile* member) {
        const QString memberName = member->GetFileName();
        if (!exact && memberName == name)
            exact = member;
        else if (!caseless && memberName.compare(name, Qt::CaseInsensitive) == 0)
            caseless = member;
    });
    return exact ? exact : caseless;
}

// Only exchanges the pointer: the new member's stack index, parent id and type are left for the
// caller to set. The old member passes to the caller. A null item leaves a gap, and an index
// outside the count returns null without taking the item.
CItemFile* CItemFileStack::SetMember(int index, CItemFile* item) {
    if (index < 0 || index >= GetMemberCount())
        return nullptr;
    CItemFile* old = m_members.value(Key(index));
    if (item)
        m_members.insert(Key(index), item);
    else
        m_members.remove(Key(index));
    return old;
}

// The removed member is not deleted and passes to the caller, still with the labels it had in the
// stack.
CItemFile* CItemFileStack::RemoveMember(int index) {
    const int count = GetMemberCount();
    if (index < 0 || index >= count || !m_members.value(Key(index)))
        return nullptr;
    CItemFile* removed = m_members.take(Key(index));
    // Where there are gaps the highest index can exceed the count less one, so the larger of the
    // two is the end of the shift.
    const int highest = qMax(count - 1, HighestIndex());
    // Runs upwards, so the slot below is already free when a member moves into it. Removing 1 from
    // 0, 1, 2, 3 moves 2 to 1 and then 3 to 2.
    for (int above = index + 1; above <= highest; ++above) {
        if (CItemFile* member = m_members.take(Key(above))) {
            member->SetStackIndex(above - 1);
            m_members.insert(Key(above - 1), member);
        }
    }
    const bool wasTop = index == m_stackIndex;
    // Keeps the same member on top after the shift: with top 2, removing member 0 makes the top
    // index 1. The parent id does not change then, so no labels need rewriting.
    if (index < m_stackIndex)
        --m_stackIndex;
    if (wasTop) {
        // The member that moved into the top index is the new top; when there is none (the top
        // was the last member), member 0 is. Asked of the map itself: a top whose file id is
        // still 0 is a top all the same.
        if (!GetTopMember())
            m_stackIndex = 0;
        // A different member is on top now, so the others need its file id as parent and the types
        // have to follow.
        LabelMembers(GetParentId());
    }
    return removed;
}

// Returns straight after the removal, because that changes the map and the iterator must not be
// used again. Null finds nothing.
CItemFile* CItemFileStack::RemoveMember(CItemFile* item) {
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
        if (it.value() == item && item)
            return RemoveMember(it.key().toInt());
    }
    return nullptr;
}

// With bDelete false the members are only let go, and someone else must own them; AddMember uses
// this when it takes over another stack's members. m_pTop is reset so that it does not point to a
// member that is gone.
void CItemFileStack::ClearMembers(bool bDelete) {
    if (bDelete)
        qDeleteAll(m_members);
    m_members.clear();
    m_pTop.store(nullptr, std::memory_order_relaxed);
}

void CItemFileStack::LabelMembers(qint64 parentId) {
    const QString topKey = Key(m_stackIndex);
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
        const bool top = it.key() == topKey;
        it.value()->SetParentId(top ? 0 : parentId);
        it.value()->SetItemType(top ? 3 : 2);
    }
}

// The old top is marked 2 before the index changes and the new one 3 after it, since GetTopMember
// goes by m_stackIndex. The parent ids are then rewritten with the new top's file id. If no member
// has that index, they all become 0.
int CItemFileStack::SetStackIndex(int index) {
    if (index == m_stackIndex)
        return index;
    if (CItemFile* old = GetTopMember())
        old->SetItemType(2);
    m_stackIndex = index;
    if (CItemFile* top = GetTopMember())
        top->SetItemType(3);
    SetParentId(GetParentId());
    return index;
}

// The file id of the top member, or 0 without a top. A top that has no file id yet gives 0 too, so
// 0 does not prove that the stack lacks one.
qint64 CItemFileStack::GetParentId() {
    CItemFile* top = GetTopMember();
    return top ? top->GetFileId() : 0;
}

// Gives the id to each member but the top, whose parent id stays 0 whatever is passed.
qint64 CItemFileStack::SetParentId(qint64 id) {
    const QString topKey = Key(m_stackIndex);
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it)
        it.value()->SetParentId(it.key() == topKey ? 0 : id);
    return id;
}

// Members of unknown size are left out of the sum: 100, unknown and 50 give 150. Adding the marker
// value would spoil the total.
quint64 CItemFileStack::GetFileSize() {
    quint64 total = 0;
    ForEachMember([&](CItemFile* member) {
        const quint64 size = member->GetFileSize();
        if (size != kUnknownSize)
            total += size;
    });
    return total;
}

// The total is worked out at each call, as members can change size without telling the stack. The
// members are asked before the lock is taken, which then covers only the storing of the results.
QString CItemFileStack::GetSizeText() {
    const quint64 size = GetFileSize();
    QString text;
    FormatFileSize(qint64(size), text);
    QMutexLocker locker(&m_lock);
    m_fileSize = size;
    m_sizeText = text;
    return text;
}

QString CItemFileStack::GetSizeTextEx() {
    const quint64 size = GetFileSize();
    const QString text = FormatFileSizeEx(size);
    QMutexLocker locker(&m_lock);
    m_fileSize = size;
    m_sizeTextEx = text;
    return text;
}

// Members without anything to undo are passed over. The result is true even if none had a step, so
// CanUndo is the one to ask beforehand.
bool CItemFileStack::Undo() {
    ForEachMember([](CItemFile* member) {
        if (member->CanUndo())
            member->Undo();
    });
    return true;
}

bool CItemFileStack::Redo() {
    ForEachMember([](CItemFile* member) {
        if (member->CanRedo())
            member->Redo();
    });
    return true;
}

// One member that can undo is enough. Once one is found the others are no longer asked, though the
// walk runs to its end.
bool CItemFileStack::CanUndo() {
    bool any = false;
    ForEachMember([&](CItemFile* member) { any = any || member->CanUndo(); });
    return any;
}

bool CItemFileStack::CanRedo() {
    bool any = false;
    ForEachMember([&](CItemFile* member) { any = any || member->CanRedo(); });
    return any;
}

void CItemFileStack::SetThumbnailDirty(int) {
    if (CItemFile* top = GetTopMember())
        top->SetThumbnailDirty(1);
}

// The stack counts itself once, and the members then add their own data, so the record covers
// both.
void CItemFileStack::MergeCatalogInfo(SelectionCatalogInfo* record) {
    ++record->stackCount;
    ForEachMember([&](CItemFile* member) { member->MergeCatalogInfo(record); });
}

void CItemFileStack::MergeFileInfo(SelectionFileInfo* record) {
    ++record->stackCount;
    ForEachMember([&](CItemFile* member) { member->MergeFileInfo(record); });
}

// Adds one for the stack itself and lets the members add the rest. The result is the running total
// in stacks, including what was there before the call.
int CItemFileStack::CountInto(int& files, int& folders, int& stacks) {
    ++stacks;
    ForEachMember([&](CItemFile* member) { member->CountInto(files, folders, stacks); });
    return stacks;
}

// The |= makes the call for each member, even after one has reported a change; a short-circuiting
// || would skip the rest.
int CItemFileStack::SetHidden(bool on) {
    int changed = 0;
    ForEachMember([&](CItemFile* member) { changed |= member->SetHidden(on); });
    return changed;
}

int CItemFileStack::SetReadOnly(bool on) {
    int changed = 0;
    ForEachMember([&](CItemFile* member) { changed |= member->SetReadOnly(on); });
    return changed;
}

void CItemFileStack::ClearDimensionText() {
    ForEachMember([&](CItemFile* member) { member->ClearDimensionText(); });
}

void CItemFileStack::ClearDimensionTextShort() {
    ForEachMember([&](CItemFile* member) { member->ClearDimensionTextShort(); });
}

void CItemFileStack::ClearExifOrientation() {
    ForEachMember([&](CItemFile* member) { member->ClearExifOrientation(); });
}

// The members share one position in the list; their order within the stack is given by the stack
// index.
void CItemFileStack::SetPosition(int position) {
    ForEachMember([&](CItemFile* member) { member->SetPosition(position); });
}

void CItemFileStack::RebuildThumbnail(bool notify) {
    ForEachMember([&](CItemFile* member) { member->RebuildThumbnail(notify); });
}

// Returns the value passed in, not anything the members report; the other int setters below do the
// same.
int CItemFileStack::SetImageEdited(int value) {
    ForEachMember([&](CItemFile* member) { member->SetImageEdited(value); });
    return value;
}

int CItemFileStack::SetIsCategorised(int flag) {
    ForEachMember([&](CItemFile* member) { member->SetIsCategorised(flag); });
    return flag;
}

void CItemFileStack::ClearCategories() {
    ForEachMember([&](CItemFile* member) { member->ClearCategories(); });
}

int CItemFileStack::SetHasTags(int flag) {
    ForEachMember([&](CItemFile* member) { member->SetHasTags(flag); });
    return flag;
}

void CItemFileStack::ClearTags() {
    ForEachMember([&](CItemFile* member) { member->ClearTags(); });
}

void CItemFileStack::MergeExtraExifInfo(SelectionFileInfo* record) {
    ForEachMember([&](CItemFile* member) { member->MergeExtraExifInfo(record); });
}

void CItemFileStack::MergeExifInfo(SelectionFileInfo* record) {
    ForEachMember([&](CItemFile* member) { member->MergeExifInfo(record); });
}

void CItemFileStack::MergeImageInfo(SelectionFileInfo* record) {
    ForEachMember([&](CItemFile* member) { member->MergeImageInfo(record); });
}

// Folder members are skipped here and in the notes, author, rating, colour and tag mark setters
// below, so these values reach only the members that are not folders.
void CItemFileStack::SetCaption(const QString& text) {
    ForEachMember([&](CItemFile* member) {
        if (!member->IsFolder())
            member->SetCaption(text);
    });
}

void CItemFileStack::SetNotes(const QString& text) {
    ForEachMember([&](CItemFile* member) {
        if (!member->IsFolder())
            member->SetNotes(text);
    });
}

void CItemFileStack::SetAuthor(const QString& text) {
    ForEachMember([&](CItemFile* member) {
        if (!member->IsFolder())
            member->SetAuthor(text);
    });
}

// An empty stack returns the value as well, so the result does not tell whether any member took
// it.
int CItemFileStack::SetRating(int value) {
    ForEachMember([&](CItemFile* member) {
        if (!member->IsFolder())
            member->SetRating(value);
    });
    return value;
}

int CItemFileStack::SetColor(int value) {
    ForEachMember([&](CItemFile* member) {
        if (!member->IsFolder())
            member->SetColor(value);
    });
    return value;
}

int CItemFileStack::SetTagged(int value) {
    ForEachMember([&](CItemFile* member) {
        if (!member->IsFolder())
            member->SetTagged(value);
    });
    return value;
}
