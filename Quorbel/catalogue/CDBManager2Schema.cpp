// The catalogue's tables, default rows and column upgrade: members of the catalogue object.
//
// Existing catalogue files and every query rely on the column order, names, declared types and
// constraints below; only white space may change.
#include <QStringList>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// One table to create when it is absent, with the member that fills it. insertDefaults is null for
// a table that starts empty; otherwise it returns 0 on failure and 1 on success.
struct TableDef {
    const char* name;
    const char* create;
    int (CDBManager2::*insertDefaults)();
};

// CreateSchema walks this list from top to bottom and fills each table right after creating it.
// The UNIQUE constraints of the two map tables allow a file only one row per category and one per
// tag.
const TableDef kTables[] = {
    {"qb_folder_root",
     "CREATE TABLE qb_folder_root (folder_root_id INTEGER PRIMARY KEY AUTOINCREMENT, folder_root_name TEXT, "
     "folder_root_disc TEXT, folder_root_type TEXT, folder_root_path TEXT, folder_root_vol TEXT, "
     "folder_root_fs TEXT);",
     nullptr},
    {"qb_folder",
     "CREATE TABLE qb_folder (folder_id INTEGER PRIMARY KEY AUTOINCREMENT, folder_name TEXT, "
     "folder_root_id INTEGER, folder_parent_id INTEGER, folder_type INTEGER, folder_attr INTEGER, "
     "folder_sort INTEGER, folder_exclude INTEGER);",
     nullptr},
    {"qb_file",
     "CREATE TABLE qb_file (file_id INTEGER PRIMARY KEY AUTOINCREMENT, file_name TEXT, file_folder_id "
     "INTEGER, "
     "file_parent_id INTEGER, file_type_id INTEGER, file_size INTEGER, file_dt_modified INTEGER, "
     "file_dt_created INTEGER, file_dt_accessed INTEGER, file_dt_database INTEGER, file_dt_exif INTEGER, "
     "file_is_readonly INTEGER, file_is_hidden INTEGER, file_is_directory INTEGER, file_attr INTEGER, "
     "file_index INTEGER, file_stack_index INTEGER, file_item_type INTEGER, file_caption TEXT, "
     "file_notes TEXT, file_author TEXT, file_rating INTEGER, file_color INTEGER, file_tagged INTEGER, "
     "file_img_edited INTEGER, file_has_tags INTEGER, file_is_categoried INTEGER);",
     nullptr},
    {"qb_category",
     "CREATE TABLE qb_category (category_id INTEGER PRIMARY KEY AUTOINCREMENT, category_name TEXT, "
     "category_root_id INTEGER, category_parent_id INTEGER, category_attr INTEGER, category_sort INTEGER, "
     "category_exclude INTEGER);",
     &CDBManager2::InsertDefaultCategories},
    {"qb_mapcategory",
     "CREATE TABLE qb_mapcategory (mapcategory_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "mapcategory_category_id INTEGER, mapcategory_file_id INTEGER, mapcategory_parent_id INTEGER, "
     "mapcategory_index INTEGER, mapcategory_stack_index INTEGER, mapcategory_item_type INTEGER, "
     "UNIQUE (mapcategory_category_id, mapcategory_file_id));",
     nullptr},
    {"qb_tag",
     "CREATE TABLE qb_tag (tag_id INTEGER PRIMARY KEY AUTOINCREMENT, tag_name TEXT, tag_attr INTEGER, "
     "tag_sort INTEGER, tag_exclude INTEGER);",
     &CDBManager2::InsertDefaultTags},
    {"qb_maptag",
     "CREATE TABLE qb_maptag (maptag_id INTEGER PRIMARY KEY AUTOINCREMENT, maptag_tag_id INTEGER, "
     "maptag_file_id INTEGER, maptag_parent_id INTEGER, maptag_index INTEGER, maptag_stack_index INTEGER, "
     "maptag_item_type INTEGER, UNIQUE (maptag_tag_id, maptag_file_id));",
     nullptr},
    {"qb_thumbdef",
     "CREATE TABLE qb_thumbdef (thumbdef_id INTEGER PRIMARY KEY AUTOINCREMENT, thumbdef_width INTEGER, "
     "thumbdef_height INTEGER, thumbdef_quality INTEGER);",
     &CDBManager2::InsertDefaultThumbDefs},
};

// Indexes for the look-ups of the folder, file and map queries; they change no stored format.
const std::pair<const char*, const char*> kIndexes[] = {
    {"qb_file_folder_index",
     "CREATE INDEX IF NOT EXISTS qb_file_folder_index ON qb_file(file_folder_id, file_index);"},
    {"qb_folder_path_index", "CREATE INDEX IF NOT EXISTS qb_folder_path_index ON "
                             "qb_folder(folder_root_id, folder_parent_id, folder_name);"},
    {"qb_mapcategory_file_index",
     "CREATE INDEX IF NOT EXISTS qb_mapcategory_file_index ON qb_mapcategory(mapcategory_file_id);"},
    {"qb_maptag_file_index", "CREATE INDEX IF NOT EXISTS qb_maptag_file_index ON qb_maptag(maptag_file_id);"},
};

// A column that an existing qb_file may lack. backfill is null when the rows may keep the NULL
// that ADD COLUMN gives them.
struct ColumnUpgrade {
    const char* column;
    const char* alter;
    const char* backfill;
};

// The CREATE statement of qb_file already has these columns, so a new catalogue needs no upgrade;
// a further column has to be added in both places. The back-fills read qb_maptag and
// qb_mapcategory, which must therefore exist first. They set 1 only for files with an assignment
// and leave the others NULL.
const ColumnUpgrade kFileColumns[] = {
    {"file_img_edited", "ALTER TABLE qb_file ADD COLUMN file_img_edited INTEGER;", nullptr},
    {"file_has_tags", "ALTER TABLE qb_file ADD COLUMN file_has_tags INTEGER;",
     "UPDATE qb_file SET file_has_tags=1 WHERE EXISTS( SELECT 1 FROM qb_maptag WHERE "
     "qb_file.file_id=qb_maptag.maptag_file_id )"},
    {"file_is_categoried", "ALTER TABLE qb_file ADD COLUMN file_is_categoried INTEGER;",
     "UPDATE qb_file SET file_is_categoried=1 WHERE EXISTS( SELECT 1 FROM qb_mapcategory WHERE "
     "qb_file.file_id=qb_mapcategory.mapcategory_file_id )"},
};

// Looks the name up in SQLite's own schema table, because the indexes have no counterpart to
// TableExists here. Errors are thrown on to CreateSchema, which catches them.
bool IndexExists(CppSQLite3DB& db, const char* name) {
    CppSQLite3Statement statement =
        db.CompileStatement(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?1;"));
    statement.BindText(1, QString::fromLatin1(name));
    return !statement.ExecQuery().Eof();
}

bool Run(CppSQLite3DB& db, const char* sql) {
    return db.ExecUpdate(QString::fromLatin1(sql)) == 0;
}

} // namespace

// Collects what is missing first and creates it afterwards in one transaction, so a complete
// catalogue is only read and no transaction is opened. Returns 1 when everything is present or was
// created, and 0 when the check or the creation failed.
int CDBManager2::CreateSchema(CppSQLite3DB& db) {
    // Another connection is reported as done and left untouched, since the statements below and
    // the default rows all go to m_db.
    if (&db != &m_db)
        return 1;
    // The pointers refer to entries of the static lists above, so they stay valid without copying.
    std::vector<const TableDef*> missingTables;
    std::vector<const char*> missingIndexes;
    try {
        for (const TableDef& table : kTables) {
            if (!m_db.TableExists(QString::fromLatin1(table.name)))
                missingTables.push_back(&table);
        }
        for (const auto& [name, create] : kIndexes) {
            if (!IndexExists(m_db, name))
                missingIndexes.push_back(create);
        }
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    if (missingTables.empty() && missingIndexes.empty())
        return 1;

    // All or nothing: a catalogue half created by an interrupted run would never be completed.
    CDBMonitor guard(&m_db);
    if (guard.Failed())
        return 0;
    bool ok = true;
    try {
        for (const TableDef* table : missingTables) {
            // The && chain stops at the first failure: once ok is false, no later table or index
            // is attempted. The default rows are inserted by members that open their own
            // CDBMonitor on m_db while this guard is still held, so the guards have to nest.
            ok = ok && Run(m_db, table->create) &&
                 (!table->insertDefaults || (this->*table->insertDefaults)());
        }
        for (const char* create : missingIndexes)
            ok = ok && Run(m_db, create);
    } catch (const CppSQLite3Exception&) {
        // A thrown error is turned into the same flag as a failed step, so both leave through the
        // one rollback below. SQLite rolls back CREATE statements too, which removes the tables
        // made so far.
        ok = false;
    }
    if (!ok) {
        guard.Rollback();
        return 0;
    }
    return guard.Commit() ? 1 : 0;
}

int CDBManager2::InsertDefaultThumbDefs() {
    struct Def {
        int width, height, quality;
    };
    // The order matters, because FindThumbDB takes the first row that fits and treats a negative
    // width as fitting every size. A 200 by 150 request gets the 250 wide row, 400 by 300 gets the
    // 500 wide one, and 600 by 400 falls through to the last. With the -1 row first, it would
    // receive every request.
    static const Def defs[] = {{250, 187, 70}, {500, 375, 70}, {250, 333, 70}, {500, 666, 70}, {-1, -1, 70}};
    CDBMonitor guard(&m_db);
    if (guard.Failed())
        return 0;
    try {
        CppSQLite3Statement insert = m_db.CompileStatement(
            QStringLiteral("INSERT INTO qb_thumbdef (thumbdef_id, thumbdef_width, thumbdef_height, "
                           "thumbdef_quality) VALUES (?1, ?2, ?3, ?4);"));
        for (const Def& def : defs) {
            // NULL for an INTEGER PRIMARY KEY makes SQLite assign the id, so the rows are numbered
            // in the order of the list.
            insert.BindNull(1);
            insert.BindInt(2, def.width);
            insert.BindInt(3, def.height);
            insert.BindInt(4, def.quality);
            insert.ExecUpdate();
        }
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    return guard.Commit() ? 1 : 0;
}

int CDBManager2::InsertDefaultCategories() {
    // The key names a text that CatalogueText looks up; the text found, not the key, is stored as
    // the category name. The parent is a category_id, with 0 for a top-level category.
    struct Category {
        const char* key;
        qint64 parent;
    };
    // The albums' children name parent 1: the id the first row gets in a new table.
    static const Category categories[] = {
        {"ID_CATEGORIES_ALBUMS", 0},         {"ID_CATEGORIES_AUDIOS", 0},
        {"ID_CATEGORIES_DRAWINGS", 0},       {"ID_CATEGORIES_VIDEOS", 0},
        {"ID_CATEGORIES_ALBUMS_ANIMALS", 1}, {"ID_CATEGORIES_ALBUMS_FAMILY", 1},
        {"ID_CATEGORIES_ALBUMS_FRIENDS", 1}, {"ID_CATEGORIES_ALBUMS_LANDSCAPES", 1},
        {"ID_CATEGORIES_ALBUMS_PETS", 1},    {"ID_CATEGORIES_ALBUMS_PORTRAITS", 1},
        {"ID_CATEGORIES_ALBUMS_TRAVEL", 1},
    };
    // The names are gathered before the guard is taken, so the transaction covers only the
    // inserts. Their order must match categories, because the loop below pairs the two by index.
    QStringList names;
    for (const Category& category : categories)
        names << CatalogueText(QString::fromLatin1(category.key));
    CDBMonitor guard(&m_db);
    if (guard.Failed())
        return 0;
    try {
        CppSQLite3Statement insert = m_db.CompileStatement(
            QStringLiteral("INSERT INTO qb_category (category_id, category_name, category_root_id, "
                           "category_parent_id) VALUES (?1, ?2, ?3, ?4);"));
        for (size_t i = 0; i < std::size(categories); ++i) {
            // The assigned ids follow the list, so the albums entry has to stay first: as row 1 it
            // is the parent that its seven children name. An entry put before it would move them
            // under the wrong category.
            insert.BindNull(1);
            insert.BindText(2, names[qsizetype(i)]);
            insert.BindInt(3, 0);
            insert.BindInt64(4, categories[i].parent);
            insert.ExecUpdate();
        }
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    return guard.Commit() ? 1 : 0;
}

// Only the id and the name are written; the attribute, sort and exclude columns of these rows stay
// NULL. As with the categories, the stored names come from CatalogueText and are looked up before
// the transaction starts.
int CDBManager2::InsertDefaultTags() {
    static const char* const keys[] = {"ID_TAG_BABY", "ID_TAG_SMILE",   "ID_TAG_BUILDING",
                                       "ID_TAG_SEA",  "ID_TAG_SUNRISE", "ID_TAG_FLOWER"};
    QStringList names;
    for (const char* key : keys)
        names << CatalogueText(QString::fromLatin1(key));
    CDBMonitor guard(&m_db);
    if (guard.Failed())
        return 0;
    try {
        CppSQLite3Statement insert =
            m_db.CompileStatement(QStringLiteral("INSERT INTO qb_tag (tag_id, tag_name) VALUES (?1, ?2);"));
        for (const QString& name : names) {
            insert.BindNull(1);
            insert.BindText(2, name);
            insert.ExecUpdate();
        }
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    return guard.Commit() ? 1 : 0;
}

// Works on the connection passed in, unlike CreateSchema, which serves only m_db. A catalogue that
// has file_img_edited but lacks the other two columns gets two ALTER statements, each followed by
// its back-fill. Failed steps return 0, while a database exception reaches the caller.
int CDBManager2::UpgradeSchema(CppSQLite3DB& db) {
    std::vector<const ColumnUpgrade*> missing;
    for (const ColumnUpgrade& upgrade : kFileColumns) {
        if (!db.ColumnExists(QStringLiteral("qb_file"), QString::fromLatin1(upgrade.column)))
            missing.push_back(&upgrade);
    }
    if (missing.empty())
        return 1;
    // A column added without its back-fill would never be filled: both go in one transaction.
    CDBMonitor guard(&db);
    if (guard.Failed())
        return 0;
    try {
        for (const ColumnUpgrade* upgrade : missing) {
            // The column has to be added before its back-fill, since the UPDATE names it. A null
            // backfill counts as done.
            if (!Run(db, upgrade->alter) || (upgrade->backfill && !Run(db, upgrade->backfill))) {
                guard.Rollback();
                return 0;
            }
        }
    } catch (const CppSQLite3Exception&) {
        // The changes are undone before the exception leaves, so the caller sees the catalogue as
        // it was before the upgrade.
        guard.Rollback();
        throw;
    }
    return guard.Commit() ? 1 : 0;
}
