/*
 * Supplies the virtual lists with folder paths, looked up in the catalogue once per id, and with
 * the order and filter clauses that CDBManager2 builds.
 */
#include "Quorbel/catalogue/VirtualListRows.h"

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"

QString FolderPathCache::Folder(qint64 folderId) {
    auto it = m_paths.find(folderId);
    if (it == m_paths.end())
        it = m_paths.insert(folderId, m_catalogue->GetFolderPath(folderId));
    return *it;
}

QString ListOrderClause(int sortKey, int column, bool ascending, const QString& defaultClause,
                        bool& sortedBySql) {
    // Set before the early return, so sort key 0 reports false along with the default clause.
    sortedBySql = false;
    if (sortKey == 0)
        return defaultClause;
    QString clause;
    sortedBySql = CDBManager2::BuildOrderClause(column, clause, ascending);
    return clause;
}

QString ListFilterClause(quint32 filter) {
    QString clause;
    CDBManager2::BuildFilterClause(filter, clause);
    return clause;
}
