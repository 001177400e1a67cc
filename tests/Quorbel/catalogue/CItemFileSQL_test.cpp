// File items read from catalogue rows.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// The order of these 25 columns matters, because the INSERT in SetUp names no columns and gives
// its values in this order.
const char* const kFileColumns =
    "file_id INTEGER PRIMARY KEY, file_name TEXT, file_folder_id INTEGER, file_parent_id INTEGER, "
    "file_type_id INTEGER, file_size INTEGER, file_dt_modified INTEGER, file_dt_created INTEGER, "
    "file_dt_accessed INTEGER, file_attr INTEGER, file_is_readonly INTEGER, file_is_hidden INTEGER, "
    "file_dt_database INTEGER, file_dt_exif INTEGER, file_stack_index INTEGER, file_item_type INTEGER, "
    "file_caption TEXT, file_notes TEXT, file_author TEXT, file_rating INTEGER, file_color INTEGER, "
    "file_tagged INTEGER, file_img_edited INTEGER, file_has_tags INTEGER, file_is_categoried INTEGER";

// Gives each test a database of its own with one file row, id 7. The category map and thumbnail
// tables start empty, and a test that needs a row there inserts it.
class ItemRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_db.Open(m_dir.filePath("rows.db"));
        m_db.ExecUpdate(QStringLiteral("CREATE TABLE qb_file (%1)").arg(QLatin1String(kFileColumns)));
        m_db.ExecUpdate(QStringLiteral(
            "CREATE TABLE qb_mapcategory (mapcategory_id INTEGER PRIMARY KEY, mapcategory_file_id INTEGER, "
            "mapcategory_parent_id INTEGER, mapcategory_index INTEGER, mapcategory_stack_index INTEGER, "
            "mapcategory_item_type INTEGER)"));
        m_db.ExecUpdate(
            QStringLiteral("CREATE TABLE qb_thumb (thumb_id INTEGER PRIMARY KEY, thumb_image_width INTEGER, "
                           "thumb_image_height INTEGER, thumb_image_bpp INTEGER, thumb_image_type INTEGER, "
                           "thumb_image_pages INTEGER, thumb_image_exif INTEGER, thumb_image_xdpi INTEGER, "
                           "thumb_image_ydpi INTEGER, thumb_rot INTEGER)"));
        // Times, ids and sizes get different numbers, so that two columns read in the wrong order
        // show up. Stack index and rating are NULL to test how missing values are read. One row is
        // inserted and 0 is expected, so the result is not a row count.
        ASSERT_EQ(m_db.ExecUpdate(QStringLiteral(
                      "INSERT INTO qb_file VALUES (7, 'a.jpg', 3, 5, 2, 1234, 100, 200, 300, 32, 1, 1, 400, "
                      "500, NULL, 3, 'Caption', 'Notes', 'Ann', NULL, 4, 1, 1, 1, 1)")),
                  0);
    }

    // Each call runs a new query. The tests hand it straight to the item, without a step that
    // moves to the first row.
    CppSQLite3Query FileRow() { return m_db.ExecQuery(QStringLiteral("SELECT * FROM qb_file")); }

    // Declared before the database, so it is destroyed after it: the directory is not removed
    // while the database object still exists.
    QTemporaryDir m_dir;
    CppSQLite3DB m_db;
};

} // namespace

TEST_F(ItemRowTest, AFileRowFillsTheItem) {
    CppSQLite3Query row = FileRow();
    CItemFileSQL item(row, nullptr, m_dir.path(), nullptr);
    EXPECT_EQ(item.GetFileId(), 7);
    EXPECT_EQ(item.GetFileName(), QStringLiteral("a.jpg"));
    EXPECT_EQ(item.GetFileFolderId(), 3);
    EXPECT_EQ(item.GetParentId(), 5);
    EXPECT_EQ(item.GetFileTypeId(), 2);
    EXPECT_EQ(item.GetFileSize(), 1234u);
    EXPECT_EQ(item.GetModifiedTime(), 100);
    EXPECT_EQ(item.GetCreatedTime(), 200);
    EXPECT_EQ(item.GetAccessedTime(), 300);
    // The column holds 32, which is 0x20; the read-only column adds 0x01 and the hidden column
    // 0x02, giving 0x23.
    EXPECT_EQ(item.GetAttributes(), 0x23) << "0x20 with the read-only and hidden columns";
    EXPECT_EQ(item.GetCatalogueTime(), 400);
    EXPECT_EQ(item.GetExifTime(), 500);
    // NULL becomes -1 here but 0 for the rating below: 0 is a real stack index, so it cannot stand
    // for a missing one.
    EXPECT_EQ(item.GetStackIndex(), -1) << "NULL stack index";
    // A stack index that comes from the row does not count as a change.
    EXPECT_EQ(item.IsStackIndexChanged(), 0);
    EXPECT_EQ(item.GetItemType(), 3);
    EXPECT_EQ(item.GetCaption(), QStringLiteral("Caption"));
    EXPECT_EQ(item.GetNotes(), QStringLiteral("Notes"));
    EXPECT_EQ(item.GetAuthor(), QStringLiteral("Ann"));
    EXPECT_EQ(item.GetRating(), 0) << "NULL rating";
    EXPECT_EQ(item.GetColor(), 4);
    EXPECT_EQ(item.GetTagged(), 1);
    EXPECT_EQ(item.GetImageEdited(), 1);
    EXPECT_EQ(item.GetHasTags(), 1);
    EXPECT_EQ(item.GetIsCategorised(), 1);
    EXPECT_EQ(item.SetFileFolderId(9), 9);
    EXPECT_EQ(item.GetFileFolderId(), 9);
}

TEST_F(ItemRowTest, SkippedFileSystemColumnsKeepTheDiskValues) {
    CItemFileSQL item(nullptr, m_dir.path(), QStringLiteral("b.jpg"), nullptr);
    // These values all differ from the row's 1234, 100, 200, 300 and 0x23, so any column that is
    // taken by mistake shows.
    item.SetFileSize(99);
    item.SetModifiedTime(11);
    item.SetCreatedTime(12);
    item.SetAccessedTime(13);
    item.SetAttributes(0);
    CppSQLite3Query row = FileRow();
    // With these flags the name, size, times and attributes stay as set above, while the id,
    // catalogue time, EXIF time and caption come from the row.
    item.TakeFileRow(FileRowValues::Read(row), true, false);
    EXPECT_EQ(item.GetFileName(), QStringLiteral("b.jpg"));
    EXPECT_EQ(item.GetFileSize(), 99u);
    EXPECT_EQ(item.GetModifiedTime(), 11);
    EXPECT_EQ(item.GetCreatedTime(), 12);
    EXPECT_EQ(item.GetAccessedTime(), 13);
    EXPECT_EQ(item.GetAttributes(), 0);
    EXPECT_EQ(item.GetCatalogueTime(), 400);
    EXPECT_EQ(item.GetExifTime(), 500);
    EXPECT_EQ(item.GetCaption(), QStringLiteral("Caption"));
    EXPECT_EQ(item.GetFileId(), 7);
}

TEST_F(ItemRowTest, ACategoryRowTakesTheMapRowsPlaceAndStack) {
    // The file row gets stack index 2 so that it differs from the map row's 0. Parent (5 against
    // 8) and item type (3 against 2) differ already, so each check below tells which row was used.
    m_db.ExecUpdate(QStringLiteral("UPDATE qb_file SET file_stack_index=2"));
    m_db.ExecUpdate(QStringLiteral("INSERT INTO qb_mapcategory VALUES (41, 7, 8, NULL, 0, 2)"));
    // The join puts both rows into one result, because the item reads its file columns and its map
    // columns from the same query.
    CppSQLite3Query row = m_db.ExecQuery(
        QStringLiteral("SELECT * FROM qb_file JOIN qb_mapcategory ON mapcategory_file_id=file_id"));
    CItemFileCategory item(row, nullptr, m_dir.path(), nullptr);
    // The map row's index column is NULL, and the item stands at position -1.
    EXPECT_EQ(item.GetPosition(), -1);
    EXPECT_EQ(item.GetParentId(), 8);
    EXPECT_EQ(item.GetStackIndex(), 0);
    EXPECT_EQ(item.GetItemType(), 2);
    EXPECT_EQ(item.GetMapRowId(), 41);
    EXPECT_EQ(item.GetFileName(), QStringLiteral("a.jpg"));
}

TEST_F(ItemRowTest, AThumbnailRowWithNullTypeGivesMinusOne) {
    m_db.ExecUpdate(
        QStringLiteral("INSERT INTO qb_thumb VALUES (1, 4000, 3000, 24, NULL, 1, 113, 72, 96, 6)"));
    CItemFileSQL item(nullptr, m_dir.path(), QStringLiteral("a.jpg"), nullptr);
    item.SetWidth(10);
    item.SetHeight(10);
    item.SetBpp(8);
    // Builds the text once from the old size, so that a text kept from this call would fail the
    // last check.
    EXPECT_EQ(item.GetDimensionText(), QStringLiteral("10 x 10 x 8"));
    CppSQLite3Query row = m_db.ExecQuery(QStringLiteral("SELECT * FROM qb_thumb"));
    item.ReadThumbRow(row);
    // The NULL type is stored as a known answer of -1. It must not count as "not read yet", or the
    // next call could work the type out from the name a.jpg.
    EXPECT_EQ(item.GetImageType(), -1);
    EXPECT_EQ(item.GetImageType(), -1) << "kept, not taken from the extension";
    EXPECT_EQ(item.GetWidth(), 4000u);
    EXPECT_EQ(item.GetHeight(), 3000u);
    EXPECT_EQ(item.GetBpp(), 24);
    EXPECT_EQ(item.GetFrameCount(), 1);
    EXPECT_EQ(item.GetMetadataFlags(), 113);
    EXPECT_EQ(item.GetXDpi(), 72);
    EXPECT_EQ(item.GetYDpi(), 96);
    EXPECT_EQ(item.GetOrientation(), 6) << "thumb_rot holds the EXIF orientation";
    EXPECT_EQ(item.GetDimensionText(), QStringLiteral("4000 x 3000 x 24"));
}

TEST_F(ItemRowTest, APlainItemIgnoresTheThumbnailRow) {
    m_db.ExecUpdate(QStringLiteral("INSERT INTO qb_thumb VALUES (1, 4000, 3000, 24, 3, 1, 0, 72, 72, 0)"));
    // The row holds real dimensions, yet the base class takes nothing from it: the width stays 0.
    CItemFile item;
    CppSQLite3Query row = m_db.ExecQuery(QStringLiteral("SELECT * FROM qb_thumb"));
    item.ReadThumbRow(row);
    EXPECT_EQ(item.GetWidth(), 0u);
    EXPECT_EQ(item.GetFileFolderId(), 0);
}

TEST_F(ItemRowTest, AMissingColumnThrowsOutOfTheConstructor) {
    // The first three columns are there, so construction gets under way and fails at a column that
    // is not in the result.
    CppSQLite3Query row =
        m_db.ExecQuery(QStringLiteral("SELECT file_id, file_name, file_folder_id FROM qb_file"));
    // The half-built item is freed by the failed construction; the leak checker of the sanitizer
    // build sees to the rest.
    EXPECT_THROW(std::make_unique<CItemFileSQL>(row, nullptr, m_dir.path(), nullptr), CppSQLite3Exception);
    // This row has every file column but none of the map columns, so it is the category item's own
    // part that has to throw.
    CppSQLite3Query noMap = FileRow();
    EXPECT_THROW(std::make_unique<CItemFileCategory>(noMap, nullptr, m_dir.path(), nullptr),
                 CppSQLite3Exception);
}
