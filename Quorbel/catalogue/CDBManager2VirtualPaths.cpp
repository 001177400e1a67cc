// Virtual folder paths: their text form, and category and tag paths resolved to ids.
//
// The paths keep the "\" of their text form on every system, so they are split here at "\" and
// never handed to the "/" path splitters.
#include <algorithm>
#include <limits>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CatalogueWrites.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// The colon and backslash belong to each prefix, so "Category:\" does not match a path that starts
// with "CategoryId:\". The comparison is case-sensitive: "category:\Travel" matches none of them.
const QString kCategoryPrefix = QStringLiteral("Category:\\");
const QString kCategoryIdPrefix = QStringLiteral("CategoryId:\\");
const QString kTagPrefix = QStringLiteral("Tag:\\");
const QString kTagIdPrefix = QStringLiteral("TagId:\\");
const QString kRatingPrefix = QStringLiteral("Rating:\\");
const QString kColorPrefix = QStringLiteral("Color:\\");
const QString kSpecialPrefix = QStringLiteral("Special:\\");
const QString kQuickSearchPrefix = QStringLiteral("QS:\\");

// The text after the prefix, trimmed; a null text when the path does not start with it.
QString RestAfter(const QString& path, const QString& prefix) {
    if (!path.startsWith(prefix))
        return QString();
    // A path that is the bare prefix gives an empty text, not a null one. Callers test isNull, so
    // they can tell "right kind, nothing after it" from "another kind of path".
    return path.mid(prefix.size()).trimmed();
}

// An optional sign and the leading digits; 0 without digits. Too many digits stay at the limit.
qint64 ReadNumber(const QString& text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // The test comes before the multiplication, so the product cannot overflow. With
        // 922337203685477580 read so far, a 7 still fits and gives exactly the limit, while an 8
        // is refused and gives the limit. Once there, each further digit leaves the value at the
        // limit.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    // The value is at most the limit, so its negative can be represented too.
    return negative ? -value : value;
}

int ReadInt(const QString& text) {
    const qint64 value = ReadNumber(text);
    // A plain cast would cut off the high bits; clamping turns "3000000000" into 2147483647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The category names of a path from the top, split at "\"; empty parts name nothing.
QStringList CategoryNames(const QString& path) {
    QString rest = RestAfter(path, kCategoryPrefix);
    if (rest.isNull())
        rest = RestAfter(path, kCategoryIdPrefix);
    // Only the ends of the whole text were trimmed, so blanks around an inner "\" stay part of the
    // names. "Category:\Travel\\Rome\" gives Travel and Rome; a path with neither prefix gives an
    // empty list.
    return rest.split(u'\\', Qt::SkipEmptyParts);
}

} // namespace

// Answers 1 for both forms, but only the number form fills the id: "CategoryId:\42" gives 42,
// while "Category:\Travel" gives 0 and still has to be looked up by name. No query is made, so the
// id may belong to no row.
int CDBManager2::ParseCategoryPath(const QString& path, qint64& id) {
    id = 0;
    const QString number = RestAfter(path, kCategoryIdPrefix);
    if (!number.isNull()) {
        id = ReadNumber(number);
        return 1;
    }
    return path.startsWith(kCategoryPrefix) ? 1 : 0;
}

// Works like ParseCategoryPath: 1 with id 0 means a tag path whose name is still to be resolved.
int CDBManager2::ParseTagPath(const QString& path, qint64& id) {
    id = 0;
    const QString number = RestAfter(path, kTagIdPrefix);
    if (!number.isNull()) {
        id = ReadNumber(number);
        return 1;
    }
    return path.startsWith(kTagPrefix) ? 1 : 0;
}

// A path of another kind gives 0, the same answer as "Rating:\0".
int CDBManager2::ParseRatingPath(const QString& path) {
    return ReadInt(RestAfter(path, kRatingPrefix));
}

// 0 also stands for a path that is no color path; IsColorPath tells the two apart.
int CDBManager2::ParseColorPath(const QString& path) {
    return ReadInt(RestAfter(path, kColorPrefix));
}

bool CDBManager2::IsColorPath(const QString& path) {
    return path.startsWith(kColorPrefix);
}

int CDBManager2::ParseSpecialPath(const QString& path, int& code) {
    code = 10;
    const QString word = RestAfter(path, kSpecialPrefix);
    static const char* const words[] = {"tagged", "edited", "uncategorized", "notags"};
    // The bound must match the length of the word list.
    for (int i = 0; i < 4; ++i) {
        if (word == QLatin1String(words[i])) {
            code = 11 + i;
            return 1;
        }
    }
    return 0;
}

// The text is left untouched when the path is of another kind; a bare "QS:\" answers 1 with an
// empty text.
int CDBManager2::ParseQuickSearchPath(const QString& path, QString& text) {
    const QString rest = RestAfter(path, kQuickSearchPrefix);
    if (rest.isNull())
        return 0;
    text = rest;
    return 1;
}

// Walks down from the top, using the id found for one name as the parent of the next. For
// "Category:\Travel\Rome" it looks for Travel under 0 and, if that is 7, for Rome under 7. A path
// without names gives 0.
qint64 CDBManager2::GetCategoryIdFromPath(const QString& path, bool create) {
    qint64 unused = 0;
    if (path.isEmpty() || !ParseCategoryPath(path, unused))
        return 0;
    qint64 id = 0;
    for (const QString& name : CategoryNames(path)) {
        id = GetOrCreateCategory(name, id, create);
        // Going on with 0 would look for the next name among the top categories and could return
        // an unrelated one.
        if (id == 0)
            return 0;
    }
    return id;
}

// The sort value is written only when the row is read, so the caller should set it beforehand. A
// database error in this query gives 0 even though the path was resolved.
qint64 CDBManager2::GetCategoryIdAndSort(const QString& path, int& sort) {
    const qint64 id = GetCategoryIdFromPath(path, false);
    if (id == 0)
        return 0;
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT category_sort FROM qb_category WHERE category_id = ?1;"));
        select.BindInt64(1, id);
        CppSQLite3Query row = select.ExecQuery();
        if (!row.Eof())
            sort = row.GetIntField(QStringLiteral("category_sort"));
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    return id;
}

// A parent id of 0 makes a top category. The insert writes the same root id, parent and name that
// the lookup asks for; change one and the other must follow, or a new row would not be found
// again.
qint64 CDBManager2::GetOrCreateCategory(const QString& name, qint64 parentId, bool create) {
    auto find = [&] {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT category_id FROM qb_category WHERE category_root_id = 0 AND "
                           "category_parent_id = ?1 AND category_name = ?2;"));
        select.BindInt64(1, parentId);
        select.BindText(2, name);
        CppSQLite3Query row = select.ExecQuery();
        return row.Eof() ? qint64(0) : row.GetInt64Field(QStringLiteral("category_id"));
    };
    auto insert = [&] {
        CppSQLite3Statement statement = m_db.CompileStatement(QStringLiteral(
            "INSERT INTO qb_category (category_id, category_name, category_root_id, category_parent_id, "
            "category_attr, category_sort, category_exclude) VALUES (NULL, ?1, 0, ?2, 0, 0, 0);"));
        // The parameters are numbered the other way round than in the lookup: here the name is 1
        // and the parent 2.
        statement.BindText(1, name);
        statement.BindInt64(2, parentId);
        statement.ExecUpdate();
    };
    return FindOrInsertRow(m_db, create, find, insert);
}

// A top category, an unknown id and a database error all give 0, so a walk up the parents ends on
// each of them.
qint64 CDBManager2::GetCategoryParentId(qint64 categoryId) {
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT category_parent_id FROM qb_category WHERE category_id = ?1;"));
        select.BindInt64(1, categoryId);
        CppSQLite3Query row = select.ExecQuery();
        return row.Eof() ? 0 : row.GetInt64Field(QStringLiteral("category_parent_id"));
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
}

// A blank name names no tag: a tag without a name could be neither shown nor typed again.
qint64 CDBManager2::GetOrCreateTag(const QString& pathOrName, bool create) {
    // "Tag:\Beach" and "Beach" both become Beach. Only the part after the last "\" counts, so tags
    // form no tree, and the trimmed name serves both the lookup and the insert.
    const QString name = GetLastPathComponent(pathOrName).trimmed();
    if (name.isEmpty())
        return 0;
    auto find = [&] {
        CppSQLite3Statement select =
            m_db.CompileStatement(QStringLiteral("SELECT tag_id FROM qb_tag WHERE tag_name = ?1;"));
        select.BindText(1, name);
        CppSQLite3Query row = select.ExecQuery();
        return row.Eof() ? qint64(0) : row.GetInt64Field(QStringLiteral("tag_id"));
    };
    auto insert = [&] {
        CppSQLite3Statement statement = m_db.CompileStatement(
            QStringLiteral("INSERT INTO qb_tag (tag_id, tag_name, tag_attr, tag_sort, tag_exclude) VALUES "
                           "(NULL, ?1, NULL, 0, NULL);"));
        statement.BindText(1, name);
        statement.ExecUpdate();
    };
    return FindOrInsertRow(m_db, create, find, insert);
}

// Reads id and sort in one query and creates nothing. The sort value stays as it was when the tag
// is not found.
qint64 CDBManager2::FindTagIdAndSort(const QString& pathOrName, int& sort) {
    const QString name = GetLastPathComponent(pathOrName).trimmed();
    if (name.isEmpty())
        return 0;
    try {
        CppSQLite3Statement select =
            m_db.CompileStatement(QStringLiteral("SELECT tag_id, tag_sort FROM qb_tag WHERE tag_name = ?1;"));
        select.BindText(1, name);
        CppSQLite3Query row = select.ExecQuery();
        if (row.Eof())
            return 0;
        sort = row.GetIntField(QStringLiteral("tag_sort"));
        return row.GetInt64Field(QStringLiteral("tag_id"));
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
}

// The return value tells whether the path is a category or tag path, the id whether it was
// resolved: an unknown name gives 1 with id 0. A nonzero number in the path is taken without a
// query, and names are looked up without creating them.
int CDBManager2::GetVirtualFolderId(const QString& path, qint64& id) {
    id = 0;
    qint64 number = 0;
    if (ParseCategoryPath(path, number)) {
        id = number != 0 ? number : GetCategoryIdFromPath(path, false);
        return 1;
    }
    if (ParseTagPath(path, number)) {
        id = number != 0 ? number : GetOrCreateTag(path, false);
        return 1;
    }
    return 0;
}
