/*
 * Checks what CDBManager2 leaves on disk after opening a catalogue: a new one, one lacking newer
 * tables and columns, a half-made or empty one, and one whose creation cannot finish. The expected
 * layout sits in one table, and small helpers read the real state back through SQLite's schema
 * tables as plain strings, so a whole result compares in one step. Each test prepares the file,
 * and the language texts where names matter, before the catalogue is opened, since the opening
 * acts on both. Where a test opens a catalogue twice, the instance is deleted in between so that
 * the file can be read or replaced.
 */
#include <QDir>
#include <QFileInfo>
#include <vector>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

using Columns = std::vector<std::pair<QString, QString>>; // name, declared type

// Columns stand in table order and are compared as whole lists, so one that is added, moved or
// retyped fails the test. The first column of an entry must be the table's key, because the fresh
// catalogue test builds the key's declaration from it. The number of entries is compared with the
// number of qb_ tables, so a new table needs an entry here.
const std::vector<std::pair<QString, Columns>> kExpected = {
    {"qb_folder_root",
     {{"folder_root_id", "INTEGER"},
      {"folder_root_name", "TEXT"},
      {"folder_root_disc", "TEXT"},
      {"folder_root_type", "TEXT"},
      {"folder_root_path", "TEXT"},
      {"folder_root_vol", "TEXT"},
      {"folder_root_fs", "TEXT"}}},
    {"qb_folder",
     {{"folder_id", "INTEGER"},
      {"folder_name", "TEXT"},
      {"folder_root_id", "INTEGER"},
      {"folder_parent_id", "INTEGER"},
      {"folder_type", "INTEGER"},
      {"folder_attr", "INTEGER"},
      {"folder_sort", "INTEGER"},
      {"folder_exclude", "INTEGER"}}},
    {"qb_file", {{"file_id", "INTEGER"},           {"file_name", "TEXT"},
                 {"file_folder_id", "INTEGER"},    {"file_parent_id", "INTEGER"},
                 {"file_type_id", "INTEGER"},      {"file_size", "INTEGER"},
                 {"file_dt_modified", "INTEGER"},  {"file_dt_created", "INTEGER"},
                 {"file_dt_accessed", "INTEGER"},  {"file_dt_database", "INTEGER"},
                 {"file_dt_exif", "INTEGER"},      {"file_is_readonly", "INTEGER"},
                 {"file_is_hidden", "INTEGER"},    {"file_is_directory", "INTEGER"},
                 {"file_attr", "INTEGER"},         {"file_index", "INTEGER"},
                 {"file_stack_index", "INTEGER"},  {"file_item_type", "INTEGER"},
                 {"file_caption", "TEXT"},         {"file_notes", "TEXT"},
                 {"file_author", "TEXT"},          {"file_rating", "INTEGER"},
                 {"file_color", "INTEGER"},        {"file_tagged", "INTEGER"},
                 {"file_img_edited", "INTEGER"},   {"file_has_tags", "INTEGER"},
                 {"file_is_categoried", "INTEGER"}}},
    {"qb_category",
     {{"category_id", "INTEGER"},
      {"category_name", "TEXT"},
      {"category_root_id", "INTEGER"},
      {"category_parent_id", "INTEGER"},
      {"category_attr", "INTEGER"},
      {"category_sort", "INTEGER"},
      {"category_exclude", "INTEGER"}}},
    {"qb_mapcategory",
     {{"mapcategory_id", "INTEGER"},
      {"mapcategory_category_id", "INTEGER"},
      {"mapcategory_file_id", "INTEGER"},
      {"mapcategory_parent_id", "INTEGER"},
      {"mapcategory_index", "INTEGER"},
      {"mapcategory_stack_index", "INTEGER"},
      {"mapcategory_item_type", "INTEGER"}}},
    {"qb_tag",
     {{"tag_id", "INTEGER"},
      {"tag_name", "TEXT"},
      {"tag_attr", "INTEGER"},
      {"tag_sort", "INTEGER"},
      {"tag_exclude", "INTEGER"}}},
    {"qb_maptag",
     {{"maptag_id", "INTEGER"},
      {"maptag_tag_id", "INTEGER"},
      {"maptag_file_id", "INTEGER"},
      {"maptag_parent_id", "INTEGER"},
      {"maptag_index", "INTEGER"},
      {"maptag_stack_index", "INTEGER"},
      {"maptag_item_type", "INTEGER"}}},
    {"qb_thumbdef",
     {{"thumbdef_id", "INTEGER"},
      {"thumbdef_width", "INTEGER"},
      {"thumbdef_height", "INTEGER"},
      {"thumbdef_quality", "INTEGER"}}},
};

Columns ColumnsOf(CppSQLite3DB& db, const QString& table) {
    CppSQLite3Statement s = db.CompileStatement("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid;");
    s.BindText(1, table);
    Columns columns;
    for (CppSQLite3Query q = s.ExecQuery(); !q.Eof(); q.NextRow())
        columns.emplace_back(q.GetStringField("name"), q.GetStringField("type"));
    return columns;
}

// Each row becomes one string with its fields joined by a bar, such as "1|250|187|70". NULL is
// written out as a word so that it cannot pass for an empty text.
QStringList Rows(CppSQLite3DB& db, const QString& sql) {
    QStringList rows;
    for (CppSQLite3Query q = db.ExecQuery(sql); !q.Eof(); q.NextRow()) {
        QStringList fields;
        for (int i = 0; i < q.NumFields(); ++i)
            fields << (q.FieldIsNull(i) ? QString("NULL") : q.GetFieldText(i));
        rows << fields.join('|');
    }
    return rows;
}

// SQLite keeps the text a table was created with, which shows AUTOINCREMENT and UNIQUE where the
// column list does not. An unknown name gives an empty string, so a check for contained text then
// fails.
QString CreateTextOf(CppSQLite3DB& db, const QString& table) {
    CppSQLite3Statement s = db.CompileStatement("SELECT sql FROM sqlite_master WHERE name=?1;");
    s.BindText(1, table);
    CppSQLite3Query q = s.ExecQuery();
    return q.Eof() ? QString() : q.GetStringField("sql");
}

// A catalogue as an earlier version wrote it: qb_file without its three newest columns, and map
// rows naming files 1 (tag) and 2 (category).
void MakeOlderCatalogue(const QString& path) {
    // The connection is local to this helper, so it is gone before the test opens the same file
    // through CDBManager2.
    CppSQLite3DB db;
    db.Open(path);
    // These 24 columns have the order of the first 24 in kExpected. SQLite appends added columns
    // at the end, so an upgraded table can match a fresh one only if this order holds.
    ASSERT_EQ(
        db.ExecUpdate("CREATE TABLE qb_file (file_id INTEGER PRIMARY KEY AUTOINCREMENT, file_name TEXT, "
                      "file_folder_id INTEGER, file_parent_id INTEGER, file_type_id INTEGER, file_size "
                      "INTEGER, file_dt_modified INTEGER, file_dt_created INTEGER, file_dt_accessed INTEGER, "
                      "file_dt_database INTEGER, file_dt_exif INTEGER, file_is_readonly INTEGER, "
                      "file_is_hidden INTEGER, file_is_directory INTEGER, file_attr INTEGER, file_index "
                      "INTEGER, file_stack_index INTEGER, file_item_type INTEGER, file_caption TEXT, "
                      "file_notes TEXT, file_author TEXT, file_rating INTEGER, file_color INTEGER, "
                      "file_tagged INTEGER);"),
        0);
    // The key numbers the rows 1, 2 and 3 in this order, and the map rows below rely on that. File
    // 3 gets no map row, so it shows what the upgrade does with a file that has neither tag nor
    // category.
    ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_file (file_name) VALUES ('a.jpg'), ('b.jpg'), ('c.jpg');"), 0);
    ASSERT_EQ(
        db.ExecUpdate("CREATE TABLE qb_maptag (maptag_id INTEGER PRIMARY KEY AUTOINCREMENT, maptag_tag_id "
                      "INTEGER, maptag_file_id INTEGER, maptag_parent_id INTEGER, maptag_index INTEGER, "
                      "maptag_stack_index INTEGER, maptag_item_type INTEGER, UNIQUE (maptag_tag_id, "
                      "maptag_file_id));"),
        0);
    ASSERT_EQ(
        db.ExecUpdate("CREATE TABLE qb_mapcategory (mapcategory_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "mapcategory_category_id INTEGER, mapcategory_file_id INTEGER, mapcategory_parent_id "
                      "INTEGER, mapcategory_index INTEGER, mapcategory_stack_index INTEGER, "
                      "mapcategory_item_type INTEGER, UNIQUE (mapcategory_category_id, "
                      "mapcategory_file_id));"),
        0);
    // Tag 3 and category 5 have no rows of their own, as their tables are not made here. The
    // back-fill under test depends on the file ids alone.
    ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (3, 1);"), 0);
    ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id) "
                            "VALUES (5, 2);"),
              0);
}

} // namespace

using CatalogueSchema = CatalogueFixture;

// Compares the layout column by column, then the constraints that a column list cannot show.
TEST_F(CatalogueSchema, FreshCatalogueHasExactlyTheTablesAndColumns) {
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    CppSQLite3DB& db = DB();
    for (const auto& [table, columns] : kExpected)
        EXPECT_EQ(ColumnsOf(db, table), columns) << table.toStdString();
    // An underscore in LIKE stands for one character of whatever kind, hence the escape. The count
    // catches a table that exists without being expected, which the loop above would pass over.
    EXPECT_EQ(db.ExecScalar("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name LIKE 'qb\\_%' "
                            "ESCAPE '\\';"),
              int(kExpected.size()));
    for (const auto& [table, columns] : kExpected)
        EXPECT_TRUE(
            CreateTextOf(db, table).contains(columns[0].first + " INTEGER PRIMARY KEY AUTOINCREMENT"));
    EXPECT_TRUE(
        CreateTextOf(db, "qb_mapcategory").contains("UNIQUE (mapcategory_category_id, mapcategory_file_id)"));
    EXPECT_TRUE(CreateTextOf(db, "qb_maptag").contains("UNIQUE (maptag_tag_id, maptag_file_id)"));
    // The first pair is accepted with 0. The same pair again breaks the UNIQUE constraint, and
    // ExecUpdate returns SQLite's code 19, SQLITE_CONSTRAINT, instead of throwing.
    EXPECT_EQ(db.ExecUpdate("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (1, 1);"), 0);
    EXPECT_EQ(db.ExecUpdate("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (1, 1);"), 19);
    EXPECT_EQ(Rows(db, "PRAGMA journal_mode;"), QStringList{"wal"});
}

// Every key gets a text that names the key itself, so a default row shows which language entry its
// name was taken from.
TEST_F(CatalogueSchema, FreshCatalogueHasTheDefaultRows) {
    QByteArray language = "[QUORBEL]\n";
    for (const char* key :
         {"ID_CATEGORIES_ALBUMS", "ID_CATEGORIES_AUDIOS", "ID_CATEGORIES_DRAWINGS", "ID_CATEGORIES_VIDEOS",
          "ID_CATEGORIES_ALBUMS_ANIMALS", "ID_CATEGORIES_ALBUMS_FAMILY", "ID_CATEGORIES_ALBUMS_FRIENDS",
          "ID_CATEGORIES_ALBUMS_LANDSCAPES", "ID_CATEGORIES_ALBUMS_PETS", "ID_CATEGORIES_ALBUMS_PORTRAITS",
          "ID_CATEGORIES_ALBUMS_TRAVEL", "ID_TAG_BABY", "ID_TAG_SMILE", "ID_TAG_BUILDING", "ID_TAG_SEA",
          "ID_TAG_SUNRISE", "ID_TAG_FLOWER"})
        language += QByteArray(key) + "=name of " + key + "\n";
    Write(m_dir.filePath("language.ini"), language);
    // The texts have to be loaded before the catalogue is created, because the names are stored in
    // its rows at that moment.
    ASSERT_TRUE(g_oLangHelper.InitLanguage(m_dir.filePath("language.ini"), "QUORBEL", "IDSTR"));
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    CppSQLite3DB& db = DB();
    EXPECT_EQ(Rows(db, "SELECT * FROM qb_thumbdef ORDER BY thumbdef_id;"),
              (QStringList{"1|250|187|70", "2|500|375|70", "3|250|333|70", "4|500|666|70", "5|-1|-1|70"}));
    // The fields are id, name, root and parent. Categories 1 to 4 have parent 0 and stand at the
    // top, 5 to 11 lie under category 1, and the root id is 0 throughout.
    const QStringList categories = {
        "1|name of ID_CATEGORIES_ALBUMS|0|0",         "2|name of ID_CATEGORIES_AUDIOS|0|0",
        "3|name of ID_CATEGORIES_DRAWINGS|0|0",       "4|name of ID_CATEGORIES_VIDEOS|0|0",
        "5|name of ID_CATEGORIES_ALBUMS_ANIMALS|0|1", "6|name of ID_CATEGORIES_ALBUMS_FAMILY|0|1",
        "7|name of ID_CATEGORIES_ALBUMS_FRIENDS|0|1", "8|name of ID_CATEGORIES_ALBUMS_LANDSCAPES|0|1",
        "9|name of ID_CATEGORIES_ALBUMS_PETS|0|1",    "10|name of ID_CATEGORIES_ALBUMS_PORTRAITS|0|1",
        "11|name of ID_CATEGORIES_ALBUMS_TRAVEL|0|1",
    };
    EXPECT_EQ(Rows(db,
                   "SELECT category_id, category_name, category_root_id, category_parent_id FROM qb_category "
                   "ORDER BY category_id;"),
              categories);
    // The three remaining columns are checked by counting: all 11 rows must have NULL in each of
    // them, not 0.
    EXPECT_EQ(
        db.ExecScalar("SELECT COUNT(*) FROM qb_category WHERE category_attr IS NULL AND category_sort IS "
                      "NULL AND category_exclude IS NULL;"),
        11);
    EXPECT_EQ(
        Rows(db, "SELECT * FROM qb_tag ORDER BY tag_id;"),
        (QStringList{"1|name of ID_TAG_BABY|NULL|NULL|NULL", "2|name of ID_TAG_SMILE|NULL|NULL|NULL",
                     "3|name of ID_TAG_BUILDING|NULL|NULL|NULL", "4|name of ID_TAG_SEA|NULL|NULL|NULL",
                     "5|name of ID_TAG_SUNRISE|NULL|NULL|NULL", "6|name of ID_TAG_FLOWER|NULL|NULL|NULL"}));
}

// The fallback works key by key. Only the sea tag has a text in this language file, so "Mer"
// appears among English names instead of the whole set switching to one language.
TEST_F(CatalogueSchema, MissingLanguageTextsGiveTheEnglishNames) {
    Write(m_dir.filePath("language.ini"), "[QUORBEL]\nID_OTHER=x\nID_TAG_SEA=Mer\n");
    ASSERT_TRUE(g_oLangHelper.InitLanguage(m_dir.filePath("language.ini"), "QUORBEL", "IDSTR"));
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_EQ(Rows(DB(), "SELECT category_name FROM qb_category WHERE category_id IN (1, 5, 11) ORDER BY "
                         "category_id;"),
              (QStringList{"Albums", "Animals", "Travel"}));
    EXPECT_EQ(Rows(DB(), "SELECT tag_name FROM qb_tag ORDER BY tag_id;"),
              (QStringList{"Baby", "Smile", "Building", "Mer", "Sunrise", "Flower"}));
    // Covers the categories not listed above: none may be stored with an empty name.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_category WHERE category_name='';"), 0);
}

// Upgrades the older catalogue, checks the values filled in, then opens it again to show that an
// upgraded file is left untouched.
TEST_F(CatalogueSchema, UpgradeAddsColumnsWithBackFillAndASecondStartWritesNothing) {
    MakeOlderCatalogue(MainPath());
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    const Columns columns = ColumnsOf(DB(), "qb_file");
    // The 24 old columns and the 3 added ones make 27, so the new ones must be at positions 24 to
    // 26.
    ASSERT_EQ(columns.size(), 27u);
    EXPECT_EQ(columns[24].first, "file_img_edited");
    EXPECT_EQ(columns[25].first, "file_has_tags");
    EXPECT_EQ(columns[26].first, "file_is_categoried");
    // File 1 has a tag row and gets file_has_tags 1, file 2 has a category row and gets
    // file_is_categoried 1. Everything else stays NULL and not 0, which matters to queries that
    // pick files by IS NULL. Nothing in the old file tells whether an image was edited, so that
    // column is NULL for all three.
    EXPECT_EQ(Rows(DB(),
                   "SELECT file_id, file_img_edited, file_has_tags, file_is_categoried FROM qb_file ORDER "
                   "BY file_id;"),
              (QStringList{"1|NULL|1|NULL", "2|NULL|NULL|1", "3|NULL|NULL|NULL"}));
    // The tables the older file lacked were created with their default rows.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_thumbdef;"), 5);
    CDBManager2::DeleteInstance();

    // The bytes may be read only after the instance is deleted. In WAL mode changes can sit in the
    // log beside the file until the last connection closes and moves them in.
    const QByteArray before = Bytes(MainPath());
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_EQ(ColumnsOf(DB(), "qb_file").size(), 27u);
    CDBManager2::DeleteInstance();
    // Comparing bytes also catches a write that leaves the columns as they were, such as a
    // back-fill run a second time.
    EXPECT_EQ(Bytes(MainPath()), before);
    EXPECT_FALSE(QFileInfo::exists(MainPath() + "-wal"));
}

// Runs twice, once on a file of no length, which SQLite takes for an empty database, and once on a
// file where only the first table was made.
TEST_F(CatalogueSchema, HalfCreatedOrEmptyCatalogueIsCompletedAtOpen) {
    for (const bool empty : {true, false}) {
        // The second pass must not start from the complete catalogue the first one left behind.
        QFile::remove(MainPath());
        if (empty) {
            Write(MainPath(), QByteArray());
        } else {
            // Declared inside the branch so that this connection ends before the catalogue is
            // opened.
            CppSQLite3DB db;
            db.Open(MainPath());
            ASSERT_EQ(
                db.ExecUpdate("CREATE TABLE qb_folder_root (folder_root_id INTEGER PRIMARY KEY "
                              "AUTOINCREMENT, folder_root_name TEXT, folder_root_disc TEXT, folder_root_type "
                              "TEXT, folder_root_path TEXT, folder_root_vol TEXT, folder_root_fs TEXT);"),
                0);
            // This row shows whether the existing table is kept: it would be lost if completing
            // the catalogue dropped and remade the table.
            ASSERT_EQ(db.ExecUpdate("INSERT INTO qb_folder_root (folder_root_name) VALUES ('kept');"), 0);
        }
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        for (const auto& [table, columns] : kExpected)
            EXPECT_EQ(ColumnsOf(DB(), table), columns) << table.toStdString();
        EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_tag;"), 6);
        EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_folder_root;"), empty ? 0 : 1);
        // Needed before the next pass, which removes the file and initialises anew.
        CDBManager2::DeleteInstance();
    }
}

// The connection passed in is not the manager's own. The call still returns 1, so that result
// alone does not say that tables were made.
TEST_F(CatalogueSchema, CreatingOnAnotherConnectionDoesNothing) {
    CDBManager2 manager(m_dir.path());
    CppSQLite3DB other;
    other.Open(m_dir.filePath("other.db"));
    EXPECT_EQ(manager.CreateSchema(other), 1);
    EXPECT_FALSE(other.TableExists("qb_file"));
}

// The upgrade extends an existing qb_file and does not make one, so a database without it ends in
// an exception and not in a quiet success.
TEST_F(CatalogueSchema, UpgradeOfCatalogueWithoutFileTableThrows) {
    CppSQLite3DB db;
    db.Open(m_dir.filePath("bare.db"));
    CDBManager2 manager(m_dir.path());
    EXPECT_THROW(manager.UpgradeSchema(db), CppSQLite3Exception);
}

TEST_F(CatalogueSchema, CreationThatFailsHalfWayLeavesNothingBehind) {
    {
        // A view holding a table's name makes that table's creation fail after the first ones.
        CppSQLite3DB db;
        // The enclosing block closes this connection before the opening below. Tables and views
        // share one set of names in SQLite, which is why the view stands in the way of the table.
        db.Open(MainPath());
        ASSERT_EQ(db.ExecUpdate("CREATE VIEW qb_tag AS SELECT 1 AS x;"), 0);
    }
    // The opening reports 1 even though creation fails, so the test has to look into the database
    // to see the outcome.
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    // A transaction left open here would hold the tables made so far unsaved and would take in
    // later writes as well.
    EXPECT_FALSE(DB().InTransaction());
    // Counts tables and indexes only, as the view made above is still there. Zero means that the
    // tables created before the failing one were rolled back too.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'index') AND name "
                              "LIKE 'qb%';"),
              0);
    // With no thumbnail definitions to look in, the lookup gives null instead of throwing.
    EXPECT_EQ(CDBManager2::GetInstance()->FindThumbDB(100, 50), nullptr);
}
