// The categories and tags of one file, as a file item reads them on first use.
#include <QStringList>
#include <algorithm>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

// Fills an id list and a comma-separated text from the catalogue for one file. Both readers clear
// their outputs first and append while the query runs, so the old content is gone even when the
// read fails. They return true once at least one id was read, also when an error cut the list
// short; false can mean either no marks or a failed read. The category text holds the ids as
// digits, such as "3, 12", while the tag text holds names.
bool CDBManager2::GetFileCategories(QList<qint64>& ids, qint64 fileId, QString& text) {
    ids.clear();
    text.clear();
    try {
        CppSQLite3Statement statement = m_db.CompileStatement(
            QStringLiteral("Select mapcategory_category_id FROM qb_mapcategory WHERE mapcategory_file_id=? "
                           "ORDER BY mapcategory_category_id;"));
        statement.BindInt64(1, fileId);
        for (CppSQLite3Query query = statement.ExecQuery(); !query.Eof(); query.NextRow()) {
            const qint64 id = query.GetInt64Field(QStringLiteral("mapcategory_category_id"));
            ids.append(id);
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += QString::number(id);
        }
    } catch (const CppSQLite3Exception&) {
        // What was read before the error stays.
    }
    return !ids.isEmpty();
}

bool CDBManager2::GetFileTags(QList<qint64>& ids, qint64 fileId, QString& text) {
    ids.clear();
    text.clear();
    QStringList names;
    try {
        CppSQLite3Statement statement = m_db.CompileStatement(
            QStringLiteral("Select tag_id, tag_name FROM qb_tag, qb_maptag WHERE maptag_file_id=? AND "
                           "tag_id=maptag_tag_id;"));
        statement.BindInt64(1, fileId);
        for (CppSQLite3Query query = statement.ExecQuery(); !query.Eof(); query.NextRow()) {
            ids.append(query.GetInt64Field(QStringLiteral("tag_id")));
            names.append(query.GetStringField(QStringLiteral("tag_name")));
        }
    } catch (const CppSQLite3Exception&) {
        // What was read before the error stays.
    }
    // Only the names are sorted, so the order of ids need not match the order of names in text.
    // Ignoring case puts "beach" before "Sea".
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    text = names.join(QStringLiteral(", "));
    return !ids.isEmpty();
}
