#pragma once
// What every virtual catalogue list does with the rows it reads: the file's path from its folder
// record, the clauses of the listing statement, and the sort that SQL could not do.
#include <QHash>
#include <QString>

class CDBManager2;
class CppSQLite3Query;

// The folder paths of one load by qb_folder id, each read once.
class FolderPathCache {
public:
    explicit FolderPathCache(CDBManager2* catalogue) : m_catalogue(catalogue) {}
    // "" for a row without a folder record.
    QString Folder(qint64 folderId);

private:
    CDBManager2* m_catalogue;
    QHash<qint64, QString> m_paths;
};

// The order clause of a list with that sort key; sortedBySql tells whether it orders the rows.
QString ListOrderClause(int sortKey, int column, bool ascending, const QString& defaultClause,
                        bool& sortedBySql);
// "AND <condition>" of a catalogue attribute filter, or "".
QString ListFilterClause(quint32 filter);
