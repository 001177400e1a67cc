// Removing and moving items: positions stay dense, stacks lose members and dissolve, and a list
// naming a stack together with its members touches nothing already deleted.
#include "ListModelFixture.h"

namespace {

// A list A B C D E (file ids 1 to 5).
void FillFive(CItemFolder& folder) {
    // The ids run one ahead of the positions: the item at position 2 has id 3. The checks can so
    // tell an id from a position.
    qint64 id = 1;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        CItemFile* item = NamedItem(name);
        item->SetFileId(id++);
        folder.AddItem(item);
    }
}

// Looks only at the list's own entries, not at the members inside a stack, and gives null when no
// entry has the name.
CItemFile* ByName(CItemFolder& folder, const QString& name) {
    for (int i = 0; i < folder.GetCount(); ++i)
        if (folder.GetItemAt(i)->GetFileName() == name)
            return folder.GetItemAt(i);
    return nullptr;
}

// A stack of the named members with file ids from firstId.
TestStackItem* MakeStack(const QStringList& names, qint64 firstId) {
    QList<CItemFile*> members;
    for (const QString& name : names) {
        CItemFile* member = NamedItem(name);
        // Ids are handed out in member order: three names from 10 get 10, 11 and 12.
        member->SetFileId(firstId++);
        members << member;
    }
    return new TestStackItem(members);
}

// The target is a position in the list as it stands before the move, and after chooses the side of
// it.
struct MoveCase {
    QStringList moved;
    int target;
    bool after;
    QStringList expected;
};

class MoveItemsTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveItemsTest, MovesBeforeOrAfterTheTarget) {
    const MoveCase& c = GetParam();
    CItemFolder folder(nullptr);
    FillFive(folder);
    // The items are looked up before the move, because the positions change while it runs.
    QList<CItemFile*> items;
    for (const QString& name : c.moved)
        items << ByName(folder, name);
    ASSERT_TRUE(folder.MoveItems(&items, c.target, c.after));
    EXPECT_EQ(Names(folder), c.expected);
    EXPECT_TRUE(PositionsDense(folder));
}

// The expected lists are what single moves give when the items are taken from last to first
// against the same position. For A and B before 4, moving B gives A C D B E, then moving A gives C
// D B A E. With after, the second item lands behind the first, hence C D E B A.
INSTANTIATE_TEST_SUITE_P(Examples, MoveItemsTest,
                         ::testing::Values(MoveCase{{"A", "B"}, 4, false, {"C", "D", "B", "A", "E"}},
                                           MoveCase{{"A", "B"}, 4, true, {"C", "D", "E", "B", "A"}},
                                           MoveCase{{"D", "E"}, 0, false, {"D", "E", "A", "B", "C"}},
                                           MoveCase{{"D"}, 1, true, {"A", "B", "D", "C", "E"}},
                                           MoveCase{{"B"}, 1, false, {"A", "B", "C", "D", "E"}},
                                           // The end is reached with after at the last item; a
                                           // target at the count changes nothing.
                                           MoveCase{{"A"}, 4, true, {"B", "C", "D", "E", "A"}},
                                           MoveCase{{"A"}, 5, false, {"A", "B", "C", "D", "E"}}));

// Targets from 0 to the count are accepted, so with five items 6 and -1 are refused while 5 is a
// move without effect. A refused call must leave the order alone.
TEST(CItemFolderMove, RefusesWhatTheListDoesNotHold) {
    CItemFolder folder(nullptr);
    FillFive(folder);
    EXPECT_FALSE(folder.MoveItems(nullptr, 0, false));
    EXPECT_FALSE(folder.MoveItem(nullptr, 0, false));
    EXPECT_FALSE(folder.MoveItem(folder.GetItemAt(0), 6, false));
    EXPECT_FALSE(folder.MoveItem(folder.GetItemAt(0), -1, false));
    CItemFile stranger;
    // The stranger claims B's position. The list must therefore compare the object it holds there
    // and not rely on the number the item carries.
    stranger.SetPosition(1);
    const QList<CItemFile*> items = {&stranger};
    EXPECT_FALSE(folder.MoveItems(&items, 3, false));
    EXPECT_EQ(Names(folder), QStringList({"A", "B", "C", "D", "E"}));
}

TEST(CItemFolderRemove, RemoveItemExClosesTheGap) {
    CItemFolder folder(nullptr);
    FillFive(folder);
    QList<CItemFile*> changed;
    ItemRange range;
    QList<qint64> ids;
    ASSERT_TRUE(folder.RemoveItemEx(folder.GetItemAt(2), changed, range, ids));
    EXPECT_EQ(Names(folder), QStringList({"A", "B", "D", "E"}));
    // The range starts at the removed position and ends at the last position from before the
    // removal: five items ended at 4. It so covers the row that has become empty as well as those
    // that moved up.
    EXPECT_EQ(range, ItemRange(2, 4));
    EXPECT_EQ(ids, QList<qint64>({3}));
    EXPECT_TRUE(PositionsDense(folder));
    EXPECT_FALSE(folder.RemoveItemEx(nullptr, changed, range, ids));
}

TEST(CItemFolderRemove, RemoveItemListGivesTheRangeAndIds) {
    CItemFolder folder(nullptr);
    FillFive(folder);
    QList<CItemFile*> changed;
    ItemRange range;
    QList<qint64> ids;
    // The null entry is skipped and does not make the call fail.
    ASSERT_TRUE(
        folder.RemoveItemList({folder.GetItemAt(1), nullptr, folder.GetItemAt(3)}, changed, range, ids));
    EXPECT_EQ(Names(folder), QStringList({"A", "C", "E"}));
    // Entries are removed from the last to the first, which the ids 4, 2 show. After D has gone
    // the list ends at 3, so removing B gives the range 1 to 3.
    EXPECT_EQ(range, ItemRange(1, 3));
    EXPECT_EQ(ids, QList<qint64>({4, 2}));
    EXPECT_TRUE(PositionsDense(folder));
    EXPECT_FALSE(folder.RemoveItemList({}, changed, range, ids));
}

TEST(CItemFolderRemove, AMemberLeavesItsStackAndTheLastOneDissolvesIt) {
    CItemFolder folder(nullptr);
    folder.AddItem(NamedItem("A"));
    TestStackItem* stack = MakeStack({"m0", "m1", "m2"}, 10);
    folder.AddItem(stack);
    folder.AddItem(NamedItem("C"));

    QList<CItemFile*> changed;
    // An impossible range, so that the check below can show it was left alone: taking a member out
    // of a stack moves no row of the list.
    ItemRange range(-7, -7);
    QList<qint64> ids;
    ASSERT_TRUE(folder.RemoveItemEx(stack->GetMember(1), changed, range, ids));
    EXPECT_EQ(folder.GetItemAt(1), stack);
    EXPECT_EQ(stack->GetMemberCount(), 2);
    // The stack stays in the list but looks different now, so it is reported as changed.
    EXPECT_EQ(changed, QList<CItemFile*>({stack}));
    EXPECT_EQ(range, ItemRange(-7, -7));
    EXPECT_EQ(ids, QList<qint64>({11}));

    // After m1 has left, member 1 is m2. The pointer is fetched before the call because the stack
    // cannot be asked afterwards.
    CItemFile* last = stack->GetMember(1);
    changed.clear();
    ASSERT_TRUE(folder.RemoveItemEx(stack->GetMember(0), changed, range, ids));
    // The stack object is gone; its last member stands in its place without stack links.
    EXPECT_EQ(folder.GetItemAt(1), last);
    EXPECT_EQ(changed, QList<CItemFile*>({last}));
    // The survivor must look like an ordinary item again, with no type, index or parent left from
    // the stack, and it takes over the stack's position 1.
    EXPECT_EQ(last->GetItemType(), 0);
    EXPECT_EQ(last->GetStackIndex(), -1);
    EXPECT_EQ(last->GetParentId(), 0);
    EXPECT_EQ(last->GetPosition(), 1);
    EXPECT_EQ(Names(folder), QStringList({"A", "m2", "C"}));
}

TEST(CItemFolderRemove, RemovingAStackGivesTheIdsOfItsMembers) {
    CItemFolder folder(nullptr);
    folder.AddItem(NamedItem("A"));
    TestStackItem* stack = MakeStack({"m0", "m1"}, 10);
    folder.AddItem(stack);
    QList<CItemFile*> changed;
    ItemRange range;
    QList<qint64> ids;
    ASSERT_TRUE(folder.RemoveItemList({stack}, changed, range, ids));
    // A stack is expanded to the ids of its members, in member order, so the caller learns of each
    // file that left the list.
    EXPECT_EQ(ids, QList<qint64>({10, 11}));
    EXPECT_EQ(range, ItemRange(1, 1));
    EXPECT_EQ(folder.GetCount(), 1);
}

TEST(CItemFolderRemove, RemoveItemExOfAStackGivesTheIdsOfItsMembers) {
    CItemFolder folder(nullptr);
    TestStackItem* stack = MakeStack({"m0", "m1", "m2"}, 20);
    folder.AddItem(stack);
    folder.AddItem(NamedItem("B"));
    QList<CItemFile*> changed;
    ItemRange range;
    QList<qint64> ids;
    ASSERT_TRUE(folder.RemoveItemEx(stack, changed, range, ids));
    EXPECT_EQ(ids, QList<qint64>({20, 21, 22}));
    EXPECT_EQ(range, ItemRange(0, 1));
    // The stack left as a whole, so there is no remaining entry to report as changed, unlike when
    // a single member is removed.
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(Names(folder), QStringList({"B"}));
}

// Under AddressSanitizer these fail with a use after free when an entry is touched after an
// earlier step deleted it.
TEST(CItemFolderRemove, AListOfAStackAndItsMembersDeletesEachOnce) {
    // The three rounds put members before the stack, after it, and on both sides of it, since the
    // order decides which object would be deleted first.
    for (int order = 0; order < 3; ++order) {
        CItemFolder folder(nullptr);
        folder.AddItem(NamedItem("A"));
        TestStackItem* stack = MakeStack({"m0", "m1", "m2"}, 10);
        folder.AddItem(stack);
        folder.AddItem(NamedItem("C"));
        QList<CItemFile*> items;
        if (order == 0)
            items = {stack->GetMember(0), stack, stack->GetMember(2)};
        else if (order == 1)
            items = {stack, stack->GetMember(1)};
        else
            items = {stack->GetMember(1), stack};
        QList<CItemFile*> changed;
        ItemRange range;
        QList<qint64> ids;
        ASSERT_TRUE(folder.RemoveItemList(items, changed, range, ids));
        EXPECT_EQ(Names(folder), QStringList({"A", "C"})) << order;
        // The ids are the same in each round: a member also named in the list is not reported a
        // second time, and the members stay in stack order.
        EXPECT_EQ(ids, QList<qint64>({10, 11, 12})) << order;
        // The stack itself has been deleted, so a pointer to it in this list would send the caller
        // to freed memory.
        EXPECT_TRUE(changed.isEmpty()) << order;
        EXPECT_EQ(range, ItemRange(1, 2)) << order;
    }
}

TEST(CItemFolderRemove, BothMembersOfATwoMemberStack) {
    CItemFolder folder(nullptr);
    TestStackItem* stack = MakeStack({"m0", "m1"}, 10);
    folder.AddItem(stack);
    folder.AddItem(NamedItem("C"));
    QList<CItemFile*> changed;
    ItemRange range;
    QList<qint64> ids;
    ASSERT_TRUE(folder.RemoveItemList({stack->GetMember(0), stack->GetMember(1)}, changed, range, ids));
    EXPECT_EQ(Names(folder), QStringList({"C"}));
    // The members go from last to first. Removing m1 dissolves the stack and leaves m0 as a plain
    // entry, which is then removed in turn. Neither the stack nor m0 may remain in the list of
    // changed items.
    EXPECT_EQ(ids, QList<qint64>({11, 10}));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(PositionsDense(folder));
}

// Two lists hold the same objects here. An item carries one position for the tab and a separate
// one for the strip, so a change in one list need not disturb the other.
TEST(CItemFolderRemove, RemoveItemAndShiftRenumbersTheStripOnly) {
    CItemFolder tab(nullptr);
    FillFive(tab);
    CItemFolder strip(nullptr);
    for (int i = 0; i < tab.GetCount(); ++i)
        strip.AppendItem(tab.GetItemAt(i));
    EXPECT_EQ(tab.GetItemAt(3)->GetStripPosition(), 3);
    // Takes the item out of the strip without deleting it, since the tab still holds it. The items
    // behind it move up: the one with strip position 2 gets 1.
    ASSERT_TRUE(strip.RemoveItemAndShift(tab.GetItemAt(1)));
    EXPECT_EQ(strip.GetCount(), 4);
    for (int i = 0; i < strip.GetCount(); ++i)
        EXPECT_EQ(strip.GetItemAt(i)->GetStripPosition(), i);
    // The tab's positions and items are untouched.
    EXPECT_EQ(tab.GetCount(), 5);
    EXPECT_TRUE(PositionsDense(tab));
    // The strip must let go of the shared items before it is destroyed. It was declared last, so
    // it is destroyed first, while the tab still needs them.
    strip.DetachAllItems();
}

} // namespace
