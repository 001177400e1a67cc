// Sort keys and list clauses: the ORDER BY and mark-filter parts of the catalogue's listing
// queries, and the stored sort key of folders, categories and tags.
//
// The clause texts are fixed SQL fragments chosen from the tables below by number; nothing from
// outside ever reaches them.
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

struct OrderColumn {
    int column;
    const char* name;
    bool text; // compared through lower()
};

// Numbers without an entry, such as 3 or 7, make BuildOrderClause return false. An entry must not
// use 0, because a stored sort key carries its direction in the sign.
const OrderColumn kOrderColumns[] = {
    {1, "file_name", true},         {2, "file_size", false},           {4, "file_dt_modified", false},
    {5, "file_dt_created", false},  {6, "file_dt_accessed", false},    {8, "file_is_hidden", false},
    {9, "file_is_readonly", false}, {2000, "file_dt_database", false}, {2001, "file_caption", true},
    {2002, "file_notes", true},     {2003, "file_author", true},       {2004, "file_tagged", false},
    {2005, "file_rating", false},   {2006, "file_color", false},
};

// The conditions of the catalogue filter codes 1 to 18.
const char* const kFilterConditions[] = {
    "file_tagged=1",
    "(file_tagged IS NULL)",
    "file_rating>0",
    "file_rating=1",
    "file_rating=2",
    "file_rating=3",
    "file_rating=4",
    "file_rating=5",
    "(file_rating IS NULL)",
    "file_color>0",
    "file_color=1",
    "file_color=2",
    "file_color=3",
    "file_color=4",
    "file_color=5",
    "(file_color IS NULL)",
    "(file_is_categoried IS NULL)",
    "(file_has_tags IS NULL)",
};

constexpr quint32 kAllFiles = 0x20;
constexpr quint32 kCatalogueFilter = 0x400;

// Column and direction share one integer: 2005 is stored as 2005 when ascending and as -2005 when
// descending. The statement passed in must take the key as ?1 and the row id as ?2.
bool StoreSortKey(CppSQLite3DB& db, const char* sql, int column, qint64 id, bool bAscending) {
    if (id == 0)
        return false;
    CDBMonitor guard(&db);
    if (guard.Failed())
        return false;
    try {
        CppSQLite3Statement update = db.CompileStatement(QString::fromLatin1(sql));
        update.BindInt(1, bAscending ? column : -column);
        update.BindInt64(2, id);
        update.ExecUpdate();
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    // Success is reported only once the guard has committed; the failure paths above return
    // without reaching Commit.
    return guard.Commit();
}

} // namespace

// Column 1 descending gives "ORDER BY file_is_directory DESC, lower(file_name) DESC". For an
// unknown column clause keeps its old content, so the caller must check the result. The text has
// no leading space.
bool CDBManager2::BuildOrderClause(int column, QString& clause, bool bAscending) {
    for (const OrderColumn& entry : kOrderColumns) {
        if (entry.column != column)
            continue;
        // Folders first in either direction.
        const QString name = QString::fromLatin1(entry.name);
        clause = QStringLiteral("ORDER BY file_is_directory DESC, ") +
                 (entry.text ? QStringLiteral("lower(%1)").arg(name) : name) +
                 (bAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        return true;
    }
    return false;
}

// The low bits are flags and the upper 16 bits hold the condition code. 0x00030400 has the
// catalogue flag set and code 3, which gives "AND file_rating>0". The all-files flag overrides any
// code. On false clause is left as it was.
bool CDBManager2::BuildFilterClause(quint32 filter, QString& clause) {
    if ((filter & kAllFiles) || !(filter & kCatalogueFilter))
        return false;
    const quint32 code = filter >> 16;
    // Codes start at 1 and the array at 0, so code 0 must be refused before the subtraction below,
    // which would wrap around in unsigned arithmetic.
    if (code < 1 || code > std::size(kFilterConditions))
        return false;
    clause = QStringLiteral("AND ") + QString::fromLatin1(kFilterConditions[code - 1]);
    return true;
}

// The column is stored without being looked up in kOrderColumns, so an unknown number is noticed
// only when BuildOrderClause is asked for it. Folder id 0 is refused in StoreSortKey.
bool CDBManager2::StoreFolderSortKey(int column, qint64 folderId, bool bAscending) {
    return StoreSortKey(m_db, "UPDATE qb_folder SET folder_sort = ?1 WHERE folder_id = ?2;", column, folderId,
                        bAscending);
}

bool CDBManager2::StoreCategorySortKey(int column, qint64 categoryId, bool bAscending) {
    return StoreSortKey(m_db, "UPDATE qb_category SET category_sort = ?1 WHERE category_id = ?2;", column,
                        categoryId, bAscending);
}

bool CDBManager2::StoreTagSortKey(int column, qint64 tagId, bool bAscending) {
    return StoreSortKey(m_db, "UPDATE qb_tag SET tag_sort = ?1 WHERE tag_id = ?2;", column, tagId,
                        bAscending);
}
