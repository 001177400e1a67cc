/*
 * Checks edits made through a folder source against the rows they leave: removing, stacking,
 * ordering, sorting and adding items. Pictures on disk are listed, the list is changed through the
 * folder object, and the result is read both from the list and from the database. Whether
 * positions are rewritten depends on the sort key and the kind of listing. A parameterised part
 * checks that the row test and the SQL clause for an attribute code agree.
 */
#include "FolderSourceFixture.h"

class FolderSourceEdits : public FolderSourceFixture {
protected:
    // Makes p0.jpg up to the count and loads them, which also gives each file its row. The sort
    // key has to be set before the load that uses it. EXPECT is used because ASSERT cannot appear
    // in a function that returns a value.
    CItemFolderSQL* LoadPictures(int count, int sortKey = 0) {
        for (int i = 0; i < count; ++i)
            Picture(QStringLiteral("p%1.jpg").arg(i));
        CItemFolderSQL* folder = Open();
        folder->SetSortKey(sortKey, false);
        EXPECT_TRUE(folder->Load(0x20 | 0x40, nullptr));
        return folder;
    }
    QString Index(int i) { return RowValue(QStringLiteral("p%1.jpg").arg(i), "file_index"); }
    QString FolderSort() {
        return Value(QStringLiteral("SELECT folder_sort FROM qb_folder WHERE folder_id=%1;").arg(FolderId()));
    }
};

// Key 0 is the manual order, where file_index must match the list: p2 becomes -1, p3 moves from 3
// to 2 and p4 from 4 to 3.
TEST_F(FolderSourceEdits, RemovingInManualOrderMarksTheRowAndRenumbersTheRest) {
    CItemFolderSQL* folder = LoadPictures(5);
    ASSERT_TRUE(folder->RemoveItems({folder->GetItemAt(2)}));
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "p1.jpg", "p3.jpg", "p4.jpg"}));
    EXPECT_EQ(Index(2), "-1");
    EXPECT_EQ(Index(3), "2");
    EXPECT_EQ(Index(4), "3");
    EXPECT_EQ(Index(1), "1");
}

TEST_F(FolderSourceEdits, RemovingOneFileMarksItsRowAndKeepsItsMarks) {
    CItemFolderSQL* folder = LoadPictures(4);
    Sql("UPDATE qb_file SET file_rating=4, file_color=2, file_caption='Kept' WHERE file_name='p1.jpg';");
    ASSERT_TRUE(folder->RemoveItem(folder->GetItemAt(1)));
    EXPECT_EQ(Names(folder), QStringList({"p0.jpg", "p2.jpg", "p3.jpg"}));
    EXPECT_EQ(Index(1), "-1");
    EXPECT_EQ(RowValue("p1.jpg", "file_rating"), "4");
    EXPECT_EQ(RowValue("p1.jpg", "file_color"), "2");
    EXPECT_EQ(RowValue("p1.jpg", "file_caption"), "Kept");
    EXPECT_EQ(Index(0), "0");
    EXPECT_EQ(Index(2), "1");
    EXPECT_EQ(Index(3), "2");
}

TEST_F(FolderSourceEdits, RemovingInASortedListOnlyMarksTheRow) {
    LoadPictures(5);
    // Shifting every index by 10 shows whether a removal renumbers. In a sorted list the stored
    // manual order must survive, so p3 keeps 13 and p4 keeps 14.
    Sql("UPDATE qb_file SET file_index=file_index+10;");
    CItemFolderSQL* folder = Open();
    folder->SetSortKey(1, false);
    ASSERT_TRUE(folder->Load(0x20 | 0x40, nullptr));
    ASSERT_TRUE(folder->RemoveItems({folder->GetItemAt(2)}));
    EXPECT_EQ(Index(2), "-1");
    EXPECT_EQ(Index(3), "13");
    EXPECT_EQ(Index(4), "14");
}

TEST_F(FolderSourceEdits, SaveOrderWritesAStacksMembersAndPlainFiles) {
    CItemFolderSQL* folder = LoadPictures(7);
    folder->StackItems({folder->GetItemAt(4), folder->GetItemAt(5)}, -1);
    ASSERT_EQ(Names(folder).mid(4), QStringList({"[p5.jpg*,p4.jpg]", "p6.jpg"}));
    // With 99 in every row, only SaveOrder can supply the expected numbers. Both stack members get
    // the stack's position 4, and p6 follows at 5.
    Sql("UPDATE qb_file SET file_index=99;");
    ASSERT_TRUE(folder->SaveOrder(false));
    EXPECT_EQ(Index(4), "4");
    EXPECT_EQ(Index(5), "4");
    EXPECT_EQ(Index(6), "5");
    EXPECT_EQ(Index(0), "0");
    EXPECT_EQ(folder->GetCount(), 6);
    // True also empties the list after saving; the rows stay.
    ASSERT_TRUE(folder->SaveOrder(true));
    EXPECT_EQ(folder->GetCount(), 0);
    EXPECT_EQ(Index(6), "5");
}

TEST_F(FolderSourceEdits, SortKeysAreStoredWithTheFolder) {
    CItemFolderSQL* folder = LoadPictures(2);
    folder->SetSortKey(-3, true);
    EXPECT_EQ(folder->GetSortColumn(), 3);
    EXPECT_FALSE(folder->IsAscending());
    EXPECT_EQ(FolderSort(), "-3");
    // Key 0 has no sign to give a direction, and the list still reports descending after it.
    folder->SetSortKey(0, true);
    EXPECT_EQ(folder->GetSortColumn(), 0);
    EXPECT_FALSE(folder->IsAscending());
    EXPECT_EQ(FolderSort(), "0");
    EXPECT_TRUE(folder->Sort(1, false));
    EXPECT_EQ(FolderSort(), "-1");
    EXPECT_EQ(Names(folder), QStringList({"p1.jpg", "p0.jpg"}));
}

TEST_F(FolderSourceEdits, ANewFileBecomesTheLastItemWithItsRow) {
    CItemFolderSQL* folder = LoadPictures(3);
    Picture("new.jpg");
    // Looking up a name that is on disk but not listed appends an item and inserts its row.
    // CreateChildItem gives null when there is no such file.
    CItemFile* item = folder->FindItemByName("new.jpg");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPosition(), 3);
    EXPECT_EQ(folder->GetItemAt(3), item);
    EXPECT_EQ(RowValue("new.jpg", "file_index"), "3");
    EXPECT_EQ(RowValue("new.jpg", "file_id"), QString::number(item->GetFileId()));
    EXPECT_EQ(folder->CreateChildItem("missing.jpg"), nullptr);
    EXPECT_EQ(folder->GetCount(), 4);
}

TEST_F(FolderSourceEdits, AddingFilesFromTheDiskFollowsTheFlags) {
    Picture("a.jpg");
    Picture(".h.jpg");
    ASSERT_TRUE(QDir(m_folder).mkdir("sub"));
    CItemFolderSQL* folder = Open();
    // With 0x20 the subfolder is listed and the dot file is not; with 0x80 it is the other way
    // round. Neither call writes rows.
    ASSERT_TRUE(folder->AddFilesFromDisk(m_folder, 0x20));
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "sub"}));
    CItemFolderSQL* again = Open();
    ASSERT_TRUE(again->AddFilesFromDisk(m_folder, 0x80));
    EXPECT_EQ(Names(again), QStringList({".h.jpg", "a.jpg"}));
    EXPECT_FALSE(again->AddFilesFromDisk(m_folder + "/none", 0));
    EXPECT_EQ(Count("qb_file"), 0);
}

struct AttributeCase {
    const char* values; // tagged, rating, colour, categorised, has tags
    // The codes from 1 to 18 that the row should match; 0 and 19 are expected in every case and
    // are not listed.
    QList<int> matching;
};

class RowAttributes : public FolderSourceFixture, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(RowAttributes, CodesSelectWhatTheListClausesSelect) {
    Sql(QStringLiteral(
            "INSERT INTO qb_file (file_name, file_tagged, file_rating, file_color, file_is_categoried, "
            "file_has_tags) VALUES ('a.jpg', %1);")
            .arg(GetParam().values));
    CItemFolderSQL* folder = Open();
    for (int code = 0; code <= 19; ++code) {
        CppSQLite3Query row = DB().ExecQuery("SELECT * FROM qb_file;");
        const bool expected = code == 0 || code == 19 || GetParam().matching.contains(code);
        EXPECT_EQ(folder->RowMatchesAttribute(row, code), expected) << code;
        // The list clause of the same code selects the same row.
        if (code >= 1 && code <= 18) {
            QString clause;
            // The code goes into the bits from 16 up: code 3 gives 0x30400 with the 0x400 flag.
            // The clause is written to follow other conditions, hence the WHERE 1 in front of it.
            ASSERT_TRUE(CDBManager2::BuildFilterClause((quint32(code) << 16) | 0x400, clause));
            EXPECT_EQ(Value("SELECT count(*) FROM qb_file WHERE 1 " + clause + ";"), expected ? "1" : "0")
                << code;
        }
    }
}

// Code 17 matches the first and third rows, the two whose file_is_categoried is NULL, so NULL has
// to behave alike in the C++ test and in SQL.
INSTANTIATE_TEST_SUITE_P(Cases, RowAttributes,
                         ::testing::Values(AttributeCase{"NULL, NULL, NULL, NULL, NULL", {2, 9, 16, 17, 18}},
                                           AttributeCase{"1, 4, 2, 1, 1", {1, 3, 7, 10, 12}},
                                           AttributeCase{"1, 1, 5, NULL, 1", {1, 3, 4, 10, 15, 17}}));

namespace {

// A listing of another kind (a rating's files): its positions are not the files' folder order.
class RatingListing : public CItemFolderSQL {
public:
    using CItemFolderSQL::CItemFolderSQL;
    int GetKind() override { return kRating; }
};

} // namespace

TEST_F(FolderSourceEdits, OnlyACatalogueFolderSavesItsOrder) {
    LoadPictures(3);
    Sql("UPDATE qb_file SET file_index=99;");
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_folder, list)));
    // The listing uses the real folder's id and files, so the kind is what sets it apart.
    // SaveOrder(true) then succeeds and empties the list without touching the 99s.
    RatingListing listing(list, FolderId());
    g_oShellHelper.FreeITEMID(list);
    listing.SetSortKey(0, false);
    ASSERT_TRUE(listing.Reload(0x20 | 0x40, nullptr));
    ASSERT_EQ(listing.GetCount(), 3);
    EXPECT_TRUE(listing.SaveOrder(true));
    EXPECT_EQ(listing.GetCount(), 0);
    EXPECT_EQ(Index(0), "99");
}

TEST_F(FolderSourceEdits, RemovingOneMemberOfAStackStoresTheLinksOfTheRest) {
    CItemFolderSQL* folder = LoadPictures(4);
    CItemFile* stack =
        folder->StackItems({folder->GetItemAt(0), folder->GetItemAt(1), folder->GetItemAt(2)}, -1);
    ASSERT_EQ(Names(folder), QStringList({"[p2.jpg*,p1.jpg,p0.jpg]", "p3.jpg"}));
    // The value 50 shows that p3 is not renumbered: two members are left, so the stack still fills
    // position 0 and p3 stays at 1. Inside the stack p0 moves up to index 1.
    Sql("UPDATE qb_file SET file_index=50 WHERE file_name='p3.jpg';");
    ASSERT_TRUE(folder->RemoveItem(stack->GetMember(1)));
    EXPECT_EQ(Names(folder), QStringList({"[p2.jpg*,p0.jpg]", "p3.jpg"}));
    EXPECT_EQ(RowValue("p0.jpg", "file_stack_index"), "1");
    EXPECT_EQ(Index(1), "-1");
    EXPECT_EQ(Index(3), "50");
}

TEST_F(FolderSourceEdits, TakingOutAnItemOfAnotherStackChangesNothing) {
    CItemFolderSQL* folder = LoadPictures(5);
    CItemFile* first = folder->StackItems({folder->GetItemAt(0), folder->GetItemAt(1)}, -1);
    // The first stack shortened the list, so positions 1 and 2 are now p2 and p3. A member of this
    // stack does not belong to first, and the call must fail without altering the list or
    // reporting items in changed.
    CItemFile* second = folder->StackItems({folder->GetItemAt(1), folder->GetItemAt(2)}, -1);
    const QStringList before = Names(folder);
    QList<CItemFile*> changed;
    EXPECT_FALSE(folder->UnstackCurrentPage(first, changed, second->GetMember(1), true));
    EXPECT_EQ(Names(folder), before);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(FolderSourceEdits, AddingTheChildrenOfTheOwnShellFolder) {
    Picture("a.jpg");
    Picture("b.jpg");
    CItemFolderSQL* folder = Open();
    // Adding reads the children and their sizes but inserts no rows; a null shell folder is
    // refused.
    ASSERT_TRUE(folder->AddItemsFromShellFolder(folder->GetShellFolder(), 0x40));
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_GT(folder->GetItemAt(0)->GetFileSize(), 0u);
    EXPECT_FALSE(folder->AddItemsFromShellFolder(nullptr, 0x40));
    EXPECT_EQ(Count("qb_file"), 0);
}
