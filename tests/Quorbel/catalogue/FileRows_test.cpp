/*
 * Checks how the catalogue manager writes items to qb_file: inserting a range or a single item,
 * updating changed files, marking removed ones and saving attributes. A test adds items to the
 * fixture's folder source, hands them to the manager and reads the rows back with SQL. The first
 * row a test writes gets id 1, so the expected ids follow from the order of the inserts. The
 * manager reports failure by returning false.
 */
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <utime.h>

#include "CatalogueRowsFixture.h"
#include "TimeZoneScope.h"

class FileRows : public CatalogueRowsFixture {};

// The range is half open: 0 to 3 covers positions 0, 1 and 2, and each position becomes
// file_index. Only some setters are called per item, so the columns also show what is stored for a
// field left alone, such as NULL for the parent and -1 for the stack index.
TEST_F(FileRows, ARangeGetsIdsInPositionOrderAndEveryColumn) {
    CItemFile* a = AddItem("a.jpg", 100);
    CItemFile* b = AddItem("b.jpg", 200);
    CItemFile* c = AddItem("c.jpg", 300);
    b->SetParentId(57);
    b->SetStackIndex(1);
    b->SetItemType(2);
    c->SetAttributes(CItemFile::kAttrDirectory | CItemFile::kAttrHidden);
    a->SetAttributes(CItemFile::kAttrReadOnly);
    ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, 3));
    EXPECT_EQ(a->GetFileId(), 1);
    EXPECT_EQ(b->GetFileId(), 2);
    EXPECT_EQ(c->GetFileId(), 3);
    const QString folder = QString::number(Source()->GetFolderId());
    EXPECT_EQ(Column("file_name"), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(Column("file_folder_id"), QStringList({folder, folder, folder}));
    EXPECT_EQ(Column("file_parent_id"), QStringList({"NULL", "57", "NULL"}));
    EXPECT_EQ(Column("file_type_id"), QStringList({"7", "7", "7"}));
    EXPECT_EQ(Column("file_size"), QStringList({"100", "200", "300"}));
    EXPECT_EQ(Column("file_dt_modified || ' ' || file_dt_created || ' ' || file_dt_accessed"),
              QStringList(3, "1600000000 1500000000 1700000000"));
    EXPECT_EQ(Column("file_is_readonly"), QStringList({"1", "0", "0"}));
    EXPECT_EQ(Column("file_is_hidden"), QStringList({"0", "0", "1"}));
    EXPECT_EQ(Column("file_is_directory"), QStringList({"0", "0", "1"}));
    // The flags add up in one number: a is 1, and c is 16 for the directory bit plus 2 for the
    // hidden bit, giving 18.
    EXPECT_EQ(Column("file_attr"), QStringList({"1", "0", "18"}));
    EXPECT_EQ(Column("file_index"), QStringList({"0", "1", "2"}));
    EXPECT_EQ(Column("file_stack_index"), QStringList({"-1", "1", "-1"}));
    EXPECT_EQ(Column("file_item_type"), QStringList({"0", "2", "0"}));
    EXPECT_EQ(Column("file_rating || file_caption || file_dt_database"),
              QStringList({"NULL", "NULL", "NULL"}));
}

TEST_F(FileRows, OneItemTakesItsNewIdAndAnUnknownSizeIsAllBits) {
    CItemFile* item = AddItem("one.jpg");
    item->SetFileSize(CItemFile::kUnknownSize);
    ASSERT_TRUE(Manager().InsertFileRow(item));
    EXPECT_EQ(item->GetFileId(), 1);
    // SQLite integers are signed 64-bit values, so a size with all bits set reads back as -1.
    EXPECT_EQ(Value("SELECT file_size FROM qb_file;"), "-1");
    std::unique_ptr<CItemFile> orphan(CItemFileFromFolderAndName(m_dir.path(), "orphan.jpg"));
    EXPECT_EQ(item->GetFolderSource(), Source());
    EXPECT_EQ(orphan->GetFolderSource(), nullptr);
    EXPECT_FALSE(Manager().InsertFileRow(orphan.get()));
    EXPECT_EQ(Count("qb_file"), 1);
}

TEST_F(FileRows, EmptyRangesAndSourcesWithoutAFolderRecord) {
    AddItem("a.jpg");
    // An empty range on a recorded folder is a success with nothing to write, unlike a null source
    // or a folder without a record.
    EXPECT_TRUE(Manager().InsertFolderFileRows(Source(), 1, 1));
    EXPECT_TRUE(Manager().InsertFolderFileRows(Source(), 0, 0));
    EXPECT_FALSE(Manager().InsertFolderFileRows(nullptr, 0, 1));
    CItemFolderSQL unrecorded(m_dir.path(), &Manager(), nullptr);
    unrecorded.AddItem(CItemFileFromFolderSource(&unrecorded, m_dir.path(), "x.jpg", nullptr));
    EXPECT_FALSE(Manager().InsertFolderFileRows(&unrecorded, 0, 1));
    EXPECT_EQ(Count("qb_file"), 0);
}

TEST_F(FileRows, TimesReadUnderAnotherTimeZoneAreStoredAsTheSameUtcSeconds) {
    const QString path = Source()->GetFolderPath() + "/zoned.jpg";
    {
        // The file is closed at the end of this scope, before utime runs; a buffered write flushed
        // afterwards would replace the times set there.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    constexpr qint64 kWritten = 1234567890; // 2009-02-13 23:31:30 UTC
    // utimbuf takes the access time first. Keeping it 60 seconds earlier, at 1234567830, makes
    // swapped columns show.
    const utimbuf times{kWritten - 60, kWritten};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    for (const char* zone : {"NZST-12NZDT", "HST10", "UTC0"}) {
        // POSIX zone strings count west as positive, so these are 12 hours ahead of UTC, 10 behind
        // and UTC itself. The zone holds for one turn of the loop, around both the status read and
        // the insert.
        const TimeZoneScope scope(zone);
        CItemFile* item = AddItem("zoned.jpg");
        ASSERT_EQ(item->RefreshFileStatus(), 1);
        ASSERT_TRUE(Manager().InsertFileRow(item));
        // Each turn adds another row for the same name, so the row is picked by the id just
        // assigned.
        CppSQLite3Query q =
            DB().ExecQuery(QString("SELECT file_dt_modified, file_dt_accessed FROM qb_file WHERE "
                                   "file_id = %1;")
                               .arg(item->GetFileId()));
        EXPECT_EQ(q.GetInt64Field("file_dt_modified"), kWritten) << zone;
        EXPECT_EQ(q.GetInt64Field("file_dt_accessed"), kWritten - 60) << zone;
    }
}

TEST_F(FileRows, ChangedFilesAreUpdatedUnderTheSameId) {
    CItemFile* item = AddItem("grows.jpg", 100);
    CItemFile* other = AddItem("stays.jpg", 10);
    ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, 2));
    item->SetFileSize(250);
    item->SetModifiedTime(1600000500);
    item->SetCreatedTime(1500000001);
    item->SetAccessedTime(1700000002);
    item->SetAttributes(CItemFile::kAttrHidden | CItemFile::kAttrReadOnly);
    ASSERT_TRUE(Manager().UpdateChangedFiles({item}));
    EXPECT_EQ(item->GetFileId(), 1);
    EXPECT_EQ(Count("qb_file"), 2);
    // The tail 110 is read-only, hidden and not a directory; file_attr is 1 + 2 = 3.
    EXPECT_EQ(
        Value("SELECT file_size || ' ' || file_dt_modified || ' ' || file_dt_created || ' ' || "
              "file_dt_accessed || ' ' || file_is_readonly || file_is_hidden || file_is_directory || ' ' || "
              "file_attr FROM qb_file WHERE file_id = 1;"),
        "250 1600000500 1500000001 1700000002 110 3");
    EXPECT_EQ(Value("SELECT file_size FROM qb_file WHERE file_id = 2;"), "10");
    EXPECT_EQ(other->GetFileId(), 2);
}

TEST_F(FileRows, RemovedFilesKeepTheirMarksTagsAndCategories) {
    for (int i = 0; i < 10; ++i)
        AddItem(QString("f%1.jpg").arg(i));
    ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, 10));
    DB().ExecUpdate(
        "UPDATE qb_file SET file_rating = 4, file_has_tags = 1, file_is_categoried = 1 WHERE file_id IN "
        "(5, 9);");
    DB().ExecUpdate("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (1, 5), (2, 9);");
    DB().ExecUpdate(
        "INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id) VALUES (3, 5);");
    // Id 1000 has no row and does not make the call fail. Removal sets file_index to -1 and
    // deletes nothing, so ratings, tag links and category links stay with the id.
    ASSERT_TRUE(Manager().MarkFilesRemoved({5, 9, 1000}));
    EXPECT_EQ(Value("SELECT group_concat(file_id) FROM qb_file WHERE file_index = -1;"), "5,9");
    EXPECT_EQ(
        Value("SELECT group_concat(file_rating || file_has_tags || file_is_categoried) FROM qb_file WHERE "
              "file_index = -1;"),
        "411,411");
    EXPECT_EQ(Count("qb_maptag"), 2);
    EXPECT_EQ(Count("qb_mapcategory"), 1);
    EXPECT_EQ(DB().ExecScalar(
                  QString("SELECT COUNT(*) FROM qb_file WHERE file_folder_id = %1 AND file_index <> -1;")
                      .arg(Source()->GetFolderId())),
              8);
}

TEST_F(FileRows, AttributesOfAStackGoToItsMembersOnly) {
    CItemFile* plain = AddItem("plain.jpg");
    ASSERT_TRUE(Manager().InsertFileRow(plain));
    CItemFileStack* stack = AddStack({2, 3, 4});
    for (MemberPosition p = stack->GetFirstMemberPosition(); p;)
        ASSERT_TRUE(Manager().InsertFileRow(stack->GetNextMember(p)));
    ASSERT_EQ(Count("qb_file"), 4);
    // The value 9 is one the save would not write here, so a row still showing 99/9 was not
    // touched. The members go to 01/2: not read-only, hidden, attribute bits 2.
    DB().ExecUpdate("UPDATE qb_file SET file_is_readonly = 9, file_is_hidden = 9, file_attr = 9;");
    for (int i = 0; i < 3; ++i)
        stack->GetMember(i)->SetAttributes(CItemFile::kAttrHidden);
    ASSERT_TRUE(Manager().SaveItemsAttributes({stack}));
    EXPECT_EQ(Column("file_is_readonly || file_is_hidden || '/' || file_attr"),
              QStringList({"99/9", "01/2", "01/2", "01/2"}));
    plain->SetAttributes(CItemFile::kAttrReadOnly);
    ASSERT_TRUE(Manager().SaveItemAttributes(plain));
    EXPECT_EQ(
        Value(
            "SELECT file_is_readonly || file_is_hidden || '/' || file_attr FROM qb_file WHERE file_id = 1;"),
        "10/1");
}

TEST_F(FileRows, NothingToDoGivesFalseWithoutTakingTheGuard) {
    std::unique_ptr<CItemFile> orphan(CItemFileFromFolderAndName(m_dir.path(), "orphan.jpg"));
    QList<bool> results;
    // The calls run while the catalogue lock is held elsewhere, so each must see that it has
    // nothing to do before asking for it. Results are collected inside and compared afterwards.
    EXPECT_TRUE(ReturnsWithoutTheLock([&] {
        results << Manager().UpdateChangedFiles({}) << Manager().SaveItemsAttributes({})
                << Manager().MarkFilesRemoved({}) << Manager().SaveItemAttributes(nullptr)
                << Manager().InsertFileRow(nullptr) << Manager().InsertFileRow(orphan.get())
                << Manager().InsertFolderFileRows(nullptr, 0, 1);
    }));
    EXPECT_EQ(results, QList<bool>(7, false));
}

TEST_F(FileRows, AnSqlErrorKeepsTheRowsWrittenBeforeIt) {
    QList<CItemFile*> items;
    for (int i = 0; i < 5; ++i)
        items << AddItem(QString("f%1.jpg").arg(i));
    // RAISE(ABORT) undoes just the refused statement, not the rows inserted before it. The manager
    // must then leave no transaction open, keep f0 and f1, and stop: f3 and f4 are not stored, and
    // items without a row keep id 0.
    DB().ExecUpdate(
        "CREATE TRIGGER refuse_third BEFORE INSERT ON qb_file WHEN NEW.file_name = 'f2.jpg' BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(Manager().InsertFolderFileRows(Source(), 0, 5));
    EXPECT_FALSE(DB().InTransaction());
    EXPECT_EQ(Column("file_name"), QStringList({"f0.jpg", "f1.jpg"}));
    EXPECT_EQ(items[0]->GetFileId(), 1);
    EXPECT_EQ(items[1]->GetFileId(), 2);
    EXPECT_EQ(items[2]->GetFileId(), 0);
    EXPECT_EQ(items[4]->GetFileId(), 0);
}
