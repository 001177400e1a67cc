/*
 * Saves the order and stack links of listings and reads the stored columns back. Folder listings
 * write to the file rows, while tag and category listings write to their own map tables. The tests
 * add items, insert their rows through InsertRows, which sets each file index to 99, then call one
 * of the save methods. A value still at its preset afterwards shows a row the save did not touch,
 * so the expected columns check both what was written and what was left alone.
 */
#include "CatalogueRowsFixture.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CMapRowItem.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"

namespace {

// An item of a tag or category listing: a file item that stands for one map row.
class MapRowFile : public CItemFile, public CMapRowItem {
public:
    explicit MapRowFile(qint64 mapRowId) : m_mapRowId(mapRowId) {}
    qint64 GetMapRowId() override { return m_mapRowId; }

private:
    qint64 m_mapRowId;
};

} // namespace

class StoredOrder : public CatalogueRowsFixture {
protected:
    // Rows for every item of the source (members of stacks included), then every index 99.
    void InsertRows() {
        ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, Source()->GetCount()));
        // No list in these tests reaches position 99, so the value marks a row that no save has
        // written.
        DB().ExecUpdate("UPDATE qb_file SET file_index = 99;");
    }
};

TEST_F(StoredOrder, ARangeWritesItsPositionsAndTheMembersOfAStackInIt) {
    for (int i = 0; i < 4; ++i)
        AddItem(QString("f%1.jpg").arg(i));   // positions 0 to 3: ids 1 to 4
    CItemFileStack* stack = AddStack({0, 0}); // position 4: ids 5 and 6
    AddItem("f5.jpg");                        // 5: id 7
    AddItem("f6.jpg");                        // 6: id 8
    InsertRows();
    // Confirms the ids the expected column relies on, since its values are compared row by row.
    ASSERT_EQ(stack->GetMember(1)->GetFileId(), 6);
    // The end is exclusive: positions 2 to 5 are written. Ids 3 and 4 get 2 and 3, both stack
    // members (ids 5 and 6) get 4, id 7 gets 5, and id 8 at position 6 stays at 99.
    ASSERT_TRUE(Manager().SaveIndexRange(Source(), 2, 6));
    EXPECT_EQ(Column("file_index"), QStringList({"99", "99", "2", "3", "4", "4", "5", "99"}));
}

TEST_F(StoredOrder, EmptyRangesAndMissingPositionsWriteNothing) {
    AddItem("a.jpg");
    AddItem("b.jpg");
    InsertRows();
    // An empty range and one whose end lies before its start both count as success.
    EXPECT_TRUE(Manager().SaveIndexRange(Source(), 5, 5));
    EXPECT_TRUE(Manager().SaveIndexRange(Source(), 1, 0));
    EXPECT_EQ(Column("file_index"), QStringList({"99", "99"}));
    // Past the end of the list: only the position that holds an item is written.
    EXPECT_TRUE(Manager().SaveIndexRange(Source(), 1, 10));
    EXPECT_EQ(Column("file_index"), QStringList({"99", "1"}));
    EXPECT_FALSE(Manager().SaveIndexRange(nullptr, 0, 1));
    // An empty list is a success for these three, while SaveItemsStackLinks gives false for one.
    EXPECT_TRUE(Manager().SaveItemsIndex({}));
    EXPECT_TRUE(Manager().SaveTagItemsStackLinks({}));
    EXPECT_TRUE(Manager().SaveCategoryItemsIndex({}));
}

TEST_F(StoredOrder, StackLinksOfAPlainItemAndOfAStack) {
    CItemFile* plain = AddItem("plain.jpg");
    CItemFileStack* stack = AddStack({0, 0, 0});
    InsertRows();
    // Fills the link columns with 77 so that each must be overwritten; having no parent has to be
    // stored as NULL.
    DB().ExecUpdate("UPDATE qb_file SET file_parent_id = 77, file_stack_index = 77, file_item_type = 77;");
    ASSERT_TRUE(Manager().SaveItemStackLinks(plain));
    EXPECT_EQ(
        Value(
            "SELECT ifnull(file_parent_id, 'NULL') || '|' || file_index || '|' || file_stack_index || '|' || "
            "file_item_type FROM qb_file WHERE file_id = 1;"),
        "NULL|0|-1|0");
    // The stack is written through its three members, each with its own links.
    stack->SetStackIndex(1);
    ASSERT_TRUE(Manager().SaveItemStackLinks(stack));
    // Row 1 keeps what the first save wrote. The stack's rows 2 to 4 share position 1.
    // SetStackIndex(1) made the second member, id 3, the top: it has type 3 and no parent, and the
    // other two have type 2 and parent 3.
    EXPECT_EQ(
        Column("ifnull(file_parent_id, 'NULL') || '|' || file_index || '|' || file_stack_index || '|' || "
               "file_item_type"),
        QStringList({"NULL|0|-1|0", "3|1|0|2", "NULL|1|1|3", "3|1|2|2"}));
    EXPECT_EQ(Count("qb_file"), 4);
}

TEST_F(StoredOrder, ListsOfLinksAndIndexes) {
    CItemFile* a = AddItem("a.jpg");
    CItemFile* b = AddItem("b.jpg");
    InsertRows();
    a->SetPosition(1);
    b->SetPosition(0);
    b->SetParentId(1);
    b->SetStackIndex(4);
    b->SetItemType(2);
    // Only a is passed, so b's row stays at 99 although its position was changed too.
    ASSERT_TRUE(Manager().SaveItemsIndex({a}));
    EXPECT_EQ(Column("file_index"), QStringList({"1", "99"}));
    // Saving the links also writes the position: b's index goes from 99 to 0 here.
    ASSERT_TRUE(Manager().SaveItemsStackLinks({a, b}));
    EXPECT_EQ(
        Column("ifnull(file_parent_id, 'NULL') || '|' || file_index || '|' || file_stack_index || '|' || "
               "file_item_type"),
        QStringList({"NULL|1|-1|0", "1|0|4|2"}));
}

TEST_F(StoredOrder, ATagsOrderTouchesOnlyItsOwnMapRows) {
    for (int i = 0; i < 3; ++i)
        AddItem(QString("f%1.jpg").arg(i));
    InsertRows();
    // Tag 1 holds the three files in map rows 1 to 3, tag 2 in rows 4 to 6; category 1 in 1 to 3.
    DB().ExecUpdate("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id, maptag_index) VALUES (1, 1, 50), "
                    "(1, 2, 50), (1, 3, 50), (2, 1, 60), (2, 2, 60), (2, 3, 60);");
    DB().ExecUpdate(
        "INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id, mapcategory_index) "
        "VALUES (1, 1, 70), (1, 2, 70), (1, 3, 70);");
    CItemFolderSQL tagListing(m_dir.path(), &Manager(), 1, nullptr);
    // The listing's positions 0, 1 and 2 stand for map rows 3, 1 and 2, so rows 1 to 3 end with
    // the indexes 1, 2 and 0.
    for (qint64 mapRow : {3, 1, 2})
        tagListing.AddItem(new MapRowFile(mapRow));
    // This item has no map row id. The range save passes over it and still succeeds.
    tagListing.AddItem(CItemFileFromFolderAndName(m_dir.path(), "not a map row"));
    ASSERT_TRUE(Manager().SaveTagIndexRange(&tagListing, 0, tagListing.GetCount()));
    EXPECT_EQ(Column("maptag_index", "qb_maptag", "maptag_id"),
              QStringList({"1", "2", "0", "60", "60", "60"}));
    // Ids 1 to 3 exist in the file and category tables as well, so a save that went to the wrong
    // table would change one of these columns.
    EXPECT_EQ(Column("file_index"), QStringList(3, "99"));
    EXPECT_EQ(Column("mapcategory_index", "qb_mapcategory", "mapcategory_id"), QStringList(3, "70"));

    CItemFile* stacked = tagListing.GetItemAt(0);
    stacked->SetParentId(2);
    stacked->SetStackIndex(1);
    stacked->SetItemType(2);
    // The row is found by the map row id alone: item 0 carries id 3, so row 3 of the category
    // table is written although the listing is a tag's.
    ASSERT_TRUE(Manager().SaveCategoryItemStackLinks(stacked));
    EXPECT_EQ(
        Column("ifnull(mapcategory_parent_id, 'NULL') || '|' || mapcategory_index || '|' || "
               "ifnull(mapcategory_stack_index, 'NULL') || '|' || ifnull(mapcategory_item_type, 'NULL')",
               "qb_mapcategory", "mapcategory_id"),
        QStringList({"NULL|70|NULL|NULL", "NULL|70|NULL|NULL", "2|0|1|2"}));
    ASSERT_TRUE(Manager().SaveTagItemsIndex({tagListing.GetItemAt(1)}));
    ASSERT_TRUE(Manager().SaveCategoryIndexRange(&tagListing, 0, 1));
    EXPECT_EQ(Column("file_index"), QStringList(3, "99"));
}

TEST_F(StoredOrder, CategoryAndTagItemsReadFromTheirRowsWriteTheirOwnMapRows) {
    AddItem("a.jpg");
    AddItem("b.jpg");
    InsertRows();
    // The map row ids 11, 12, 21 and 22 differ from the file ids 1 and 2, so a save that looked
    // rows up by file id would miss them.
    DB().ExecUpdate("INSERT INTO qb_maptag (maptag_id, maptag_tag_id, maptag_file_id, maptag_index) VALUES "
                    "(11, 1, 1, 50), (12, 1, 2, 50);");
    DB().ExecUpdate(
        "INSERT INTO qb_mapcategory (mapcategory_id, mapcategory_category_id, mapcategory_file_id, "
        "mapcategory_index) VALUES (21, 1, 1, 70), (22, 1, 2, 70);");
    // Owns the items; the two lists below hold plain pointers to them and must not outlive this
    // vector.
    std::vector<std::unique_ptr<CItemFile>> owned;
    QList<CItemFile*> tagItems, categoryItems;
    CppSQLite3Query tags = DB().ExecQuery(
        "SELECT * FROM qb_file JOIN qb_maptag ON maptag_file_id = file_id ORDER BY maptag_id;");
    for (; !tags.Eof(); tags.NextRow()) {
        owned.push_back(std::make_unique<CItemFileTag>(tags, Source(), m_dir.path(), nullptr));
        tagItems << owned.back().get();
    }
    CppSQLite3Query categories = DB().ExecQuery("SELECT * FROM qb_file JOIN qb_mapcategory ON "
                                                "mapcategory_file_id = file_id ORDER BY mapcategory_id;");
    for (; !categories.Eof(); categories.NextRow()) {
        owned.push_back(std::make_unique<CItemFileCategory>(categories, Source(), m_dir.path(), nullptr));
        categoryItems << owned.back().get();
    }
    ASSERT_EQ(tagItems.size(), 2);
    ASSERT_EQ(categoryItems.size(), 2);
    tagItems[0]->SetPosition(1);
    tagItems[1]->SetPosition(0);
    ASSERT_TRUE(Manager().SaveTagItemsIndex(tagItems));
    EXPECT_EQ(Column("maptag_index", "qb_maptag", "maptag_id"), QStringList({"1", "0"}));
    categoryItems[1]->SetPosition(3);
    categoryItems[1]->SetParentId(1);
    categoryItems[1]->SetStackIndex(1);
    categoryItems[1]->SetItemType(2);
    // Only the second item is saved, so row 21 keeps its 70 and its NULL links.
    ASSERT_TRUE(Manager().SaveCategoryItemStackLinks(categoryItems[1]));
    EXPECT_EQ(
        Column("ifnull(mapcategory_parent_id, 'NULL') || '|' || mapcategory_index || '|' || "
               "ifnull(mapcategory_stack_index, 'NULL') || '|' || ifnull(mapcategory_item_type, 'NULL')",
               "qb_mapcategory", "mapcategory_id"),
        QStringList({"NULL|70|NULL|NULL", "1|3|1|2"}));
    EXPECT_EQ(Column("file_index"), QStringList(2, "99"));
}

TEST_F(StoredOrder, AnSqlErrorOnTheFourthRowKeepsTheFirstThree) {
    QList<CItemFile*> items;
    for (int i = 0; i < 6; ++i)
        items << AddItem(QString("f%1.jpg").arg(i));
    InsertRows();
    // In SQLite, ABORT undoes the failing statement alone and leaves an open transaction active,
    // so the save has to end the transaction itself.
    DB().ExecUpdate("CREATE TRIGGER refuse_fourth BEFORE UPDATE ON qb_file WHEN NEW.file_id = 4 BEGIN "
                    "SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(Manager().SaveItemsIndex(items));
    EXPECT_FALSE(DB().InTransaction());
    // The first three updates are kept. Rows 5 and 6 would have been accepted by the trigger, so
    // their 99 shows that the save stops at the first error.
    EXPECT_EQ(Column("file_index"), QStringList({"0", "1", "2", "99", "99", "99"}));
    EXPECT_FALSE(Manager().SaveItemsStackLinks(items));
}

TEST_F(StoredOrder, NothingToWriteGivesFalseWithoutTakingTheGuard) {
    QList<bool> results;
    // The calls run inside the check, and their results are collected outside it, so both the
    // missing wait and the four false values can be tested.
    EXPECT_TRUE(ReturnsWithoutTheLock([&] {
        results << Manager().SaveItemsStackLinks({}) << Manager().SaveItemStackLinks(nullptr)
                << Manager().SaveTagItemStackLinks(nullptr) << Manager().SaveCategoryItemStackLinks(nullptr);
    }));
    EXPECT_EQ(results, QList<bool>(4, false));
}

TEST_F(StoredOrder, TheFolderSourceStoresItsRangeInTheCatalogue) {
    AddItem("a.jpg");
    AddItem("b.jpg");
    InsertRows();
    EXPECT_EQ(Source()->GetCatalogue(), &Manager());
    EXPECT_EQ(Source()->GetKind(), CItemFolder::kCatalogueFolder);
    EXPECT_TRUE(Source()->IsCatalogueFolder());
    ASSERT_TRUE(Source()->SaveOrderRange(0, 2));
    EXPECT_EQ(Column("file_index"), QStringList({"0", "1"}));
    CItemFolderSQL noCatalogue(m_dir.path(), nullptr, 1, nullptr);
    EXPECT_FALSE(noCatalogue.SaveOrderRange(0, 1));
    EXPECT_EQ(noCatalogue.GetFolderId(), 1);
    // Without a folder id argument the source reports -1.
    CItemFolderSQL unset(m_dir.path(), &Manager(), nullptr);
    EXPECT_EQ(unset.GetFolderId(), -1);
}
