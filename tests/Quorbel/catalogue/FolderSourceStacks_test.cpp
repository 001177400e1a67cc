/*
 * Checks how a catalogue folder groups pictures into stacks and keeps the grouping in qb_file. The
 * usual path is to make and load pictures, change the list with a stack call, then compare both
 * the list and the stored rows, often with a fresh load that must rebuild the same list. In the
 * list text, brackets enclose a stack and a star marks its top member. In the rows, the members of
 * a stack share one file_index, while parent id, stack index and item type hold the links. Two
 * parameterized suites cover hand-written links and files changed on disk.
 */
#include "FolderSourceFixture.h"
#include "Quorbel/catalogue/PendingCopy.h"

// The helpers read the rows straight from the database, so a test can tell a list that is right in
// memory from one that was also stored.
class FolderSourceStacks : public FolderSourceFixture {
protected:
    // Pictures p0.jpg .. p<n-1>.jpg, listed and stored.
    CItemFolderSQL* LoadPictures(int count) {
        for (int i = 0; i < count; ++i)
            Picture(QStringLiteral("p%1.jpg").arg(i));
        // The tests count on p<i>.jpg standing at position i after this load, so At(folder, {2, 5,
        // 7}) picks p2, p5 and p7.
        return Load();
    }
    // Collects the items before a stack call gets them, because stacking renumbers the list and
    // the positions would then name other items.
    static QList<CItemFile*> At(CItemFolder* folder, const QList<int>& positions) {
        QList<CItemFile*> items;
        for (int position : positions)
            items.append(folder->GetItemAt(position));
        return items;
    }
    // Gives the three links as one text: "NULL -1 0" is a single, "NULL 0 3" a top at stack index
    // 0, and "<id> 1 2" a member below the top. Without ifnull, a NULL parent would turn the whole
    // joined text into NULL.
    QString Links(const QString& name) {
        return RowValue(name,
                        "ifnull(file_parent_id, 'NULL') || ' ' || file_stack_index || ' ' || file_item_type");
    }
    QString Id(const QString& name) { return RowValue(name, "file_id"); }
    // Ordered by name, not by position, so in the p<i> tests entry i belongs to p<i>.jpg wherever
    // the list shows it.
    QStringList Indexes() {
        QStringList values;
        CppSQLite3Query q = DB().ExecQuery("SELECT file_index FROM qb_file ORDER BY file_name;");
        for (; !q.Eof(); q.NextRow())
            values.append(q.GetFieldText(0));
        return values;
    }
};

TEST_F(FolderSourceStacks, StackingThreeOfTenAndUnstackingAgain) {
    CItemFolderSQL* folder = LoadPictures(10);
    // With -1 the member at stack index 0 is the top. Members run against the list order, so
    // positions 2, 5 and 7 give p7, p5, p2, and the stack stands at the lowest position, 2.
    CItemFile* stack = folder->StackItems(At(folder, {2, 5, 7}), -1);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "p1.jpg", "[p7.jpg*,p5.jpg,p2.jpg]", "p3.jpg", "p4.jpg",
                                          "p6.jpg", "p8.jpg", "p9.jpg"}));
    EXPECT_EQ(Links("p7.jpg"), "NULL 0 3");
    EXPECT_EQ(Links("p5.jpg"), Id("p7.jpg") + " 1 2");
    EXPECT_EQ(Links("p2.jpg"), Id("p7.jpg") + " 2 2");
    // The stack counts as one position: p2, p5 and p7 share 2, and the items behind it close the
    // gaps, so p6 goes from 6 to 5 and p9 from 9 to 7.
    EXPECT_EQ(Indexes(), QStringList({"0", "1", "2", "3", "4", "2", "5", "2", "6", "7"}));

    QList<CItemFile*> members;
    // Unstacking runs the members backwards again and puts them where the stack stood, at 2, 3 and
    // 4. It does not bring back the old places: p3 was at 3 and now follows at 5.
    ASSERT_TRUE(folder->UnstackItems(stack, members));
    EXPECT_EQ(members.size(), 3);
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "p1.jpg", "p2.jpg", "p5.jpg", "p7.jpg", "p3.jpg",
                                          "p4.jpg", "p6.jpg", "p8.jpg", "p9.jpg"}));
    for (const char* name : {"p2.jpg", "p5.jpg", "p7.jpg"})
        EXPECT_EQ(Links(name), "NULL -1 0") << name;
    EXPECT_EQ(Indexes(), QStringList({"0", "1", "2", "5", "6", "3", "7", "4", "8", "9"}));

    // The stored order and links give the same list again.
    const QStringList listed = Names(folder);
    EXPECT_EQ(Names(Load()), listed);
}

TEST_F(FolderSourceStacks, FewerThanTwoItemsMakeNoStack) {
    CItemFolderSQL* folder = LoadPictures(3);
    // A refused call must leave the rows alone as well as the list, so the dump is taken before
    // the call.
    const QString before = Dump();
    EXPECT_EQ(folder->StackItems(At(folder, {1}), -1), nullptr);
    EXPECT_EQ(folder->GetCount(), 3);
    EXPECT_EQ(Dump(), before);
    // A single has no top to choose, so even index 0 is refused.
    EXPECT_FALSE(folder->SetStackTop(folder->GetItemAt(0), 0));
}

TEST_F(FolderSourceStacks, TakingTheTopOutOfATwoMemberStackDissolvesIt) {
    CItemFolderSQL* folder = LoadPictures(4);
    CItemFile* stack = folder->StackItems(At(folder, {1, 2}), -1);
    ASSERT_EQ(Names(folder), QStringList({"p0.jpg", "[p2.jpg*,p1.jpg]", "p3.jpg"}));
    QList<CItemFile*> changed;
    // With no member given, the current top, p2, is taken out, and true places it right behind the
    // stack. One member cannot stay a stack, so p1 becomes a single at 1 with p2 at 2, and both
    // are reported as changed.
    ASSERT_TRUE(folder->UnstackCurrentPage(stack, changed, nullptr, true));
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(Links("p1.jpg"), "NULL -1 0");
    EXPECT_EQ(Links("p2.jpg"), "NULL -1 0");
    EXPECT_EQ(Indexes(), QStringList({"0", "1", "2", "3"}));
}

TEST_F(FolderSourceStacks, TakingOutOfAThreeMemberStack) {
    CItemFolderSQL* folder = LoadPictures(5);
    CItemFile* stack = folder->StackItems(At(folder, {1, 2, 3}), -1);
    // The index counts members, not list positions: 2 is p1, the last of p3, p2, p1. Only the star
    // moves, so the top can carry a stack index other than 0.
    ASSERT_TRUE(folder->SetStackTop(stack, 2));
    ASSERT_EQ(Names(folder), QStringList({"p0.jpg", "[p3.jpg,p2.jpg,p1.jpg*]", "p4.jpg"}));
    EXPECT_EQ(Links("p1.jpg"), "NULL 2 3");
    QList<CItemFile*> changed;
    // The top is the last member: it goes right after the stack and member 0 takes over.
    ASSERT_TRUE(folder->UnstackCurrentPage(stack, changed, nullptr, true));
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "[p3.jpg*,p2.jpg]", "p1.jpg", "p4.jpg"}));
    // The top's id is the parent of the others, so a new top means new links for the rest: p2 must
    // now point to p3 instead of p1.
    EXPECT_EQ(Links("p3.jpg"), "NULL 0 3");
    EXPECT_EQ(Links("p2.jpg"), Id("p3.jpg") + " 1 2");
    EXPECT_EQ(Links("p1.jpg"), "NULL -1 0");
    // The list was p0, stack, p4 at 0, 1, 2. The freed p1 takes position 2 and pushes p4 to 3.
    EXPECT_EQ(RowValue("p1.jpg", "file_index"), "2");
    EXPECT_EQ(RowValue("p4.jpg", "file_index"), "3");
}

TEST_F(FolderSourceStacks, TakingOutAMemberBelowTheTopKeepsTheTop) {
    CItemFolderSQL* folder = LoadPictures(4);
    // The second argument is the stack index of the top: 1 in p2, p1, p0 is p1.
    CItemFile* stack = folder->StackItems(At(folder, {0, 1, 2}), 1);
    ASSERT_EQ(Names(folder), QStringList({"[p2.jpg,p1.jpg*,p0.jpg]", "p3.jpg"}));
    QList<CItemFile*> changed;
    // Here the member is named, and false sends it to the end of the list instead of behind the
    // stack. The remaining members are renumbered without a gap, p1 from 1 to 0 and p0 from 2 to
    // 1, while p1 stays their top.
    ASSERT_TRUE(folder->UnstackCurrentPage(stack, changed, stack->GetMember(0), false));
    EXPECT_EQ(Names(folder), QStringList({"[p1.jpg*,p0.jpg]", "p3.jpg", "p2.jpg"}));
    EXPECT_EQ(Links("p1.jpg"), "NULL 0 3");
    EXPECT_EQ(Links("p0.jpg"), Id("p1.jpg") + " 1 2");
}

TEST_F(FolderSourceStacks, StackingInASortedFolderStoresEveryPositionAndStoredOrder) {
    for (int i = 0; i < 5; ++i)
        Picture(QStringLiteral("p%1.jpg").arg(i));
    Load();
    // A row whose position the stacking fails to write would still show 99 below.
    Sql("UPDATE qb_file SET file_index=99;");
    CItemFolderSQL* folder = Open();
    // A key below zero sorts downwards, so -1 lists the names from p4 to p0.
    folder->SetSortKey(-1, true);
    ASSERT_TRUE(folder->Load(0x20 | 0x40, nullptr));
    ASSERT_EQ(Names(folder), QStringList({"p4.jpg", "p3.jpg", "p2.jpg", "p1.jpg", "p0.jpg"}));
    folder->StackItems(At(folder, {0, 1}), -1);
    // Stacking fixes the order by hand, so the sort key is cleared in memory and in the folder's
    // row. The next load then follows the stored positions.
    EXPECT_EQ(folder->GetSortKey(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT folder_sort FROM qb_folder WHERE folder_id=%1;").arg(FolderId())),
              "0");
    // Read by name, p0 to p4: the shown order was p4, p3, p2, p1, p0, the first two became the
    // stack at 0, and p2, p1, p0 follow at 1, 2, 3.
    EXPECT_EQ(Indexes(), QStringList({"3", "2", "1", "0", "0"}));
    EXPECT_EQ(Names(Load()), QStringList({"[p3.jpg*,p4.jpg]", "p2.jpg", "p1.jpg", "p0.jpg"}));
}

TEST_F(FolderSourceStacks, AnItemAtATakenPositionJoinsItInAStack) {
    CItemFolderSQL* folder = LoadPictures(3);
    CItemFile* second = CItemFileFromFolderSource(folder, m_folder, "x.jpg", nullptr);
    // The position must be set before AddItem, which uses it to find the item already there. Later
    // arrivals go behind the existing members, so p1 stays the top, followed by x and then y.
    second->SetPosition(1);
    folder->AddItem(second);
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "[p1.jpg*,x.jpg]", "p2.jpg"}));
    CItemFile* third = CItemFileFromFolderSource(folder, m_folder, "y.jpg", nullptr);
    third->SetPosition(1);
    folder->AddItem(third);
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "[p1.jpg*,x.jpg,y.jpg]", "p2.jpg"}));
    CItemFile* last = CItemFileFromFolderSource(folder, m_folder, "z.jpg", nullptr);
    // No position is set, so the item goes to the end. That is 3, because the stack of three
    // counts once.
    folder->AddItem(last);
    EXPECT_EQ(last->GetPosition(), 3);
}

// Stored links as rows of one folder: name, parent's name (or "" for none, "?" for a missing
// one), stack index, item type, position.
struct LinkRow {
    const char* name;
    const char* parent;
    int stackIndex;
    int itemType;
    int index;
};

struct BuildCase {
    const char* title;
    QList<LinkRow> rows;
    QStringList listed;
};

class BuildStacksOnLoad : public FolderSourceStacks, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(BuildStacksOnLoad, StacksFormFromTheStoredLinks) {
    const BuildCase& c = GetParam();
    for (const LinkRow& row : c.rows)
        Picture(row.name);
    // This load gives the pictures their ids, which the parent links need. The links are written
    // over the rows afterwards and read by the second load; 9999 serves as a parent id that has no
    // row.
    Load();
    for (const LinkRow& row : c.rows) {
        const QString parent = QString(row.parent).isEmpty() ? QStringLiteral("NULL")
                               : QString(row.parent) == "?"  ? QStringLiteral("9999")
                                                             : Id(row.parent);
        Sql(QStringLiteral("UPDATE qb_file SET file_parent_id=%1, file_stack_index=%2, file_item_type=%3, "
                           "file_index=%4 WHERE file_name='%5';")
                .arg(parent)
                .arg(row.stackIndex)
                .arg(row.itemType)
                .arg(row.index)
                .arg(row.name));
    }
    EXPECT_EQ(Names(Load()), c.listed) << c.title;
}

// Stack indexes 10 and 11 matter here: compared as text they would come before 2 and put m10 right
// after m01. The single a.jpg is the last row but has position 0, so it must be listed first.
QList<LinkRow> TwelveMembers() {
    static const char* const names[] = {"m01.jpg", "m02.jpg", "m03.jpg", "m04.jpg", "m05.jpg", "m06.jpg",
                                        "m07.jpg", "m08.jpg", "m09.jpg", "m10.jpg", "m11.jpg"};
    QList<LinkRow> rows{{"m00.jpg", "", 0, 3, 1}};
    for (int i = 1; i < 12; ++i)
        rows.append({names[i - 1], "m00.jpg", i, 2, 1});
    rows.append({"a.jpg", "", -1, 0, 0});
    return rows;
}

// Members follow their stack index and holes do not matter: 0, 2, 5 gives p, m, n. Members that
// share a missing parent still belong together, and the lowest index, 3 before 5, becomes the top.
// One such member alone turns into a single at the end, behind z. In the clash p and m both hold
// index 1: p is listed as a single at its position, and m heads a stack with n at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildStacksOnLoad,
    ::testing::Values(
        BuildCase{"parent with members on both sides",
                  {{"a.jpg", "", -1, 0, 0},
                   {"m.jpg", "p.jpg", 0, 2, 1},
                   {"n.jpg", "p.jpg", 2, 2, 1},
                   {"p.jpg", "", 1, 3, 1}},
                  {"a.jpg", "[m.jpg,p.jpg*,n.jpg]"}},
        BuildCase{"missing parent",
                  {{"a.jpg", "", -1, 0, 0}, {"m.jpg", "?", 3, 2, 1}, {"n.jpg", "?", 5, 2, 1}},
                  {"a.jpg", "[m.jpg*,n.jpg]"}},
        BuildCase{"single orphan", {{"m.jpg", "?", 2, 2, 0}, {"z.jpg", "", -1, 0, 1}}, {"z.jpg", "m.jpg"}},
        BuildCase{"index clash",
                  {{"p.jpg", "", 1, 3, 0},
                   {"m.jpg", "p.jpg", 1, 2, 0},
                   {"n.jpg", "p.jpg", 2, 2, 0},
                   {"z.jpg", "", -1, 0, 1}},
                  {"p.jpg", "z.jpg", "[m.jpg*,n.jpg]"}},
        BuildCase{"holes in the indexes",
                  {{"p.jpg", "", 0, 3, 0}, {"m.jpg", "p.jpg", 2, 2, 0}, {"n.jpg", "p.jpg", 5, 2, 0}},
                  {"[p.jpg*,m.jpg,n.jpg]"}},
        BuildCase{"twelve members",
                  TwelveMembers(),
                  {"a.jpg",
                   "[m00.jpg*,m01.jpg,m02.jpg,m03.jpg,m04.jpg,m05.jpg,m06.jpg,m07.jpg,m08.jpg,m09.jpg,"
                   "m10.jpg,m11.jpg]"}}));

TEST_F(FolderSourceStacks, StacksWithoutTheirTopRowStoreNewLinks) {
    Picture("a.jpg");
    Picture("m.jpg");
    Picture("n.jpg");
    Picture("o.jpg");
    Load();
    Sql("UPDATE qb_file SET file_parent_id=9999, file_stack_index=3, file_item_type=2 WHERE "
        "file_name='m.jpg';");
    Sql("UPDATE qb_file SET file_parent_id=9999, file_stack_index=5, file_item_type=2 WHERE "
        "file_name='n.jpg';");
    Sql("UPDATE qb_file SET file_parent_id=9998, file_stack_index=2, file_item_type=2 WHERE "
        "file_name='o.jpg';");
    // The load also writes the links it had to work out. Both m and n name the parent 9999, so m,
    // with the lower index 3, becomes the top at 0, and n goes from 5 to 1 with m's id as its
    // parent.
    EXPECT_EQ(Names(Load()), QStringList({"a.jpg", "[m.jpg*,n.jpg]", "o.jpg"}));
    EXPECT_EQ(Links("m.jpg"), "NULL 0 3");
    EXPECT_EQ(Links("n.jpg"), Id("m.jpg") + " 1 2");
    EXPECT_EQ(RowValue("m.jpg", "file_index"), "1");
    // A lone orphan is a single again, at its new position.
    EXPECT_EQ(Links("o.jpg"), "NULL -1 0");
    // The first load had put o at 3; since m and n now share position 1, it moves up to 2.
    EXPECT_EQ(RowValue("o.jpg", "file_index"), "2");
}

TEST_F(FolderSourceStacks, CopiesOfAStackFormTheSameStackAgain) {
    CItemFolderSQL* source = LoadPictures(4);
    CItemFile* stack = source->StackItems(At(source, {0, 1, 2}), -1);
    ASSERT_TRUE(source->SetStackTop(stack, 1));
    ASSERT_EQ(Names(source), QStringList({"[p2.jpg,p1.jpg*,p0.jpg]", "p3.jpg"}));

    const QString copies = MakeDir("copies");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(QFile::copy(PathOf(QStringLiteral("p%1.jpg").arg(i)),
                                copies + QStringLiteral("/p%1.jpg").arg(i)));
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(copies, list)));
    CItemFolderSQL target(list, Manager().GetFolderId(copies, nullptr, true));
    g_oShellHelper.FreeITEMID(list);
    ASSERT_TRUE(target.Load(0x20 | 0x40, nullptr));
    // Copying the files carries no links along, so the target starts with four singles.
    ASSERT_EQ(target.GetCount(), 4);

    QList<PendingCopy> copied;
    for (int index = 0; index < 3; ++index)
        copied.append({stack->GetMember(index), stack->GetMember(index)->GetFileName()});
    // The stack fills position 0 of the source, so the single p3 is at 1. It is passed along to
    // show that a plain copy stays outside the rebuilt stack.
    copied.append({source->GetItemAt(1), "p3.jpg"});
    // The entries point into copied, so they are collected only after its last append; growing the
    // list could move its elements.
    QList<PendingCopy*> entries;
    for (PendingCopy& entry : copied)
        entries.append(&entry);
    QList<CItemFile*> created;
    // The new stack takes its order and its top from the source items' links and finds the copies
    // by name. The count of 4 in created includes the single p3.
    target.RebuildStacks(entries, created);
    EXPECT_EQ(created.size(), 4);
    EXPECT_EQ(Names(&target), QStringList({"[p2.jpg,p1.jpg*,p0.jpg]", "p3.jpg"}));
}

TEST_F(FolderSourceStacks, GroupingCopiesByTheirSourceStacks) {
    CItemFolderSQL* folder = Open();
    // These items are never added to the folder, so the test owns them.
    std::unique_ptr<CItemFile> top(CItemFileFromFolderSource(folder, m_folder, "t.jpg", nullptr));
    top->SetFileId(7);
    top->SetStackIndex(0);
    std::unique_ptr<CItemFile> member(CItemFileFromFolderSource(folder, m_folder, "m.jpg", nullptr));
    member->SetFileId(8);
    member->SetParentId(7);
    member->SetStackIndex(1);
    std::unique_ptr<CItemFile> plain(CItemFileFromFolderSource(folder, m_folder, "p.jpg", nullptr));
    plain->SetFileId(12);
    PendingCopy a{top.get(), "t.jpg"}, b{member.get(), "m.jpg"}, c{plain.get(), "p.jpg"};
    CopyStackGroups groups;
    folder->GroupRecordsByStack({&a, &b, &c}, groups);
    // A member is filed under its parent's id and an item without a parent under its own, so t and
    // m meet in group 7 and p is alone in group 12.
    EXPECT_EQ(groups.Ids(), QList<qint64>({7, 12}));
    // Within a group the keys are the stack indexes as text; an unstacked item has the key -1.
    EXPECT_EQ(CopyStackGroups::SortedKeys(groups[7]), QStringList({"0", "1"}));
    EXPECT_EQ(CopyStackGroups::SortedKeys(groups[12]), QStringList({"-1"}));
}

TEST_F(FolderSourceStacks, AShellFolderHasNoStacks) {
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_folder, list)));
    CItemFolder shell(list, nullptr);
    g_oShellHelper.FreeITEMID(list);
    QList<CItemFile*> none;
    // The base folder class has no catalogue rows to keep links in, so its stack calls refuse with
    // null or false.
    EXPECT_EQ(shell.StackItems(none, -1), nullptr);
    EXPECT_FALSE(shell.UnstackItems(nullptr, none));
    EXPECT_FALSE(shell.SaveOrderRange(0, 1));
}

// The links and the positions of a stacking step are one write: when the positions cannot be
// stored, the links are not left behind to disagree with them.
TEST_F(FolderSourceStacks, StackingIsStoredWholeOrNotAtAll) {
    CItemFolderSQL* folder = LoadPictures(5);
    const QString before = Dump();
    // Only the positions of the items that move up fail, after the stack's links were written.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE OF file_index ON qb_file "
        "WHEN NEW.file_item_type = 0 AND NEW.file_index != OLD.file_index "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The stack p3, p1 goes to position 1 and p2 stays at 2, so the write that fails is p4 moving
    // from 4 to 3. The call still returns the stack, so its result does not tell whether the step
    // was stored.
    ASSERT_NE(folder->StackItems(At(folder, {1, 3}), -1), nullptr);
    EXPECT_EQ(Dump(), before);
    // A transaction left open after the error would draw later writes into it.
    EXPECT_FALSE(DB().InTransaction());
}

// A stacked file renamed or deleted by another program, seen by the next listing of the folder.
struct OutsideChangeCase {
    const char* title;
    int members;     // the stack's size before the change
    bool top;        // the change hits the top member, else the member below it
    bool deleted;    // deleted, else renamed
    bool rescan;     // the next listing is a rescan in place, else a new load
    int stacksAfter; // stacks the folder then lists
};

class StacksAfterOutsideChanges : public FolderSourceStacks,
                                  public ::testing::WithParamInterface<OutsideChangeCase> {
protected:
    // Live rows whose links name no stack: a member without a live top, a top without a live
    // member, a single that still carries links.
    QString StaleRows() {
        QStringList names;
        // The partner row must be live too: a member whose top still has a row, but with
        // file_index -1, counts as stale. For a single, a parent of NULL or 0 both mean none.
        CppSQLite3Query q = DB().ExecQuery(
            "SELECT file_name FROM qb_file f WHERE file_index != -1 AND ("
            "(file_item_type = 2 AND NOT EXISTS (SELECT 1 FROM qb_file p WHERE p.file_id = f.file_parent_id "
            "AND p.file_index != -1 AND p.file_item_type = 3)) OR "
            "(file_item_type = 3 AND NOT EXISTS (SELECT 1 FROM qb_file m WHERE m.file_parent_id = f.file_id "
            "AND m.file_index != -1 AND m.file_item_type = 2)) OR "
            "(file_item_type = 0 AND (ifnull(file_parent_id, 0) != 0 OR file_stack_index != -1))) "
            "ORDER BY file_name;");
        for (; !q.Eof(); q.NextRow())
            names.append(q.GetFieldText(0));
        return names.join(',');
    }
    static int Stacks(CItemFolder* folder) {
        int stacks = 0;
        for (int position = 0; position < folder->GetCount(); ++position)
            stacks += folder->GetItemAt(position)->IsStack() ? 1 : 0;
        return stacks;
    }
};

// Stacks some pictures, changes one file behind the folder's back, lists again and checks that no
// row still links to the lost member.
TEST_P(StacksAfterOutsideChanges, LeaveNoStaleRowAfterTheNextListing) {
    const OutsideChangeCase& c = GetParam();
    CItemFolderSQL* folder = LoadPictures(5);
    QList<int> positions;
    // Starts at 1, so p0 stays a single in front of the stack.
    for (int i = 1; i <= c.members; ++i)
        positions.append(i);
    CItemFile* stack = folder->StackItems(At(folder, positions), -1);
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(StaleRows().isEmpty());
    // Picks a member other than the top: with the top at stack index 0 that is member 1, so p1 of
    // the pair p2, p1.
    CItemFile* changed =
        c.top ? stack->GetTopMember() : stack->GetMember(stack->GetStackIndex() == 0 ? 1 : 0);
    const QString path = PathOf(changed->GetFileName());
    if (c.deleted)
        ASSERT_TRUE(QFile::remove(path));
    else
        ASSERT_TRUE(QFile::rename(path, PathOf("renamed.jpg")));

    if (c.rescan)
        ASSERT_TRUE(folder->Rescan(0x20 | 0x40, nullptr));
    else
        folder = Load();
    EXPECT_EQ(StaleRows(), "") << c.title;
    EXPECT_EQ(Stacks(folder), c.stacksAfter) << c.title;
    // The stored links give the same list again, and stay clean.
    const QString listed = Names(folder).join(' ');
    EXPECT_EQ(Names(Load()).join(' '), listed) << c.title;
    EXPECT_EQ(StaleRows(), "") << c.title;
}

// The expected counts follow from what is left: two members less one leave a single, so 0 stacks;
// three less one leave two, so 1. A renamed file is lost to the stack just as a deleted one is.
INSTANTIATE_TEST_SUITE_P(
    Cases, StacksAfterOutsideChanges,
    ::testing::Values(OutsideChangeCase{"top of two renamed, loaded", 2, true, false, false, 0},
                      OutsideChangeCase{"member of two renamed, loaded", 2, false, false, false, 0},
                      OutsideChangeCase{"top of two deleted, loaded", 2, true, true, false, 0},
                      OutsideChangeCase{"member of two deleted, loaded", 2, false, true, false, 0},
                      OutsideChangeCase{"top of three renamed, loaded", 3, true, false, false, 1},
                      OutsideChangeCase{"member of three renamed, loaded", 3, false, false, false, 1},
                      OutsideChangeCase{"top of two renamed, rescanned", 2, true, false, true, 0},
                      OutsideChangeCase{"member of two renamed, rescanned", 2, false, false, true, 0},
                      OutsideChangeCase{"top of two deleted, rescanned", 2, true, true, true, 0},
                      OutsideChangeCase{"member of two deleted, rescanned", 2, false, true, true, 0},
                      OutsideChangeCase{"top of three renamed, rescanned", 3, true, false, true, 1},
                      OutsideChangeCase{"member of three deleted, rescanned", 3, false, true, true, 1}),
    [](const ::testing::TestParamInfo<OutsideChangeCase>& info) {
        QString name = QString::fromLatin1(info.param.title);
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. The comma pair is replaced first, so "top of two renamed, loaded" becomes
        // top_of_two_renamed_loaded; with the spaces replaced first, the comma would remain.
        name.replace(QLatin1String(", "), QLatin1String("_")).replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// A listing that only hides half of a stack (here by an extension filter) is no outside change:
// the stack's links stay, and the full listing shows the stack again.
TEST_F(FolderSourceStacks, HalfAStackHiddenByAFilterKeepsItsLinks) {
    Picture("p0.jpg");
    Picture("p1.jpg");
    Picture("q.png");
    CItemFolderSQL* folder = Load();
    ASSERT_NE(folder->StackItems(At(folder, {1, 2}), -1), nullptr);
    ASSERT_EQ(Names(folder), QStringList({"p0.jpg", "[q.png*,p1.jpg]"}));
    const QString top = Links("q.png");
    const QString member = Links("p1.jpg");
    // The first pass hides the top, the second the member. Either way the load sees half a stack,
    // which looks like a lost partner although the file is still on disk.
    for (const QString extension : {QStringLiteral("jpg"), QStringLiteral("png")}) {
        ASSERT_TRUE(Open()->Load(0x20 | 0x40, &extension));
        EXPECT_EQ(Links("q.png"), top) << extension.toStdString();
        EXPECT_EQ(Links("p1.jpg"), member) << extension.toStdString();
    }
    EXPECT_EQ(Names(Load()), QStringList({"p0.jpg", "[q.png*,p1.jpg]"}));
}
