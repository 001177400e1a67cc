#pragma once
// The common frame of the catalogue's row writers (members of CDBManager2): one guard, one
// prepared statement rebound for every row, the rows of a stack written through its members, and
// rows found or inserted as one step.
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

// Calls visit for every item that has a row of its own: the members of a stack (which has no
// row), or the item itself.
template <typename Visit> void ForEachRowItem(CItemFile* item, Visit visit) {
    if (!item)
        return;
    if (!item->IsStack()) {
        visit(item);
        return;
    }
    for (MemberPosition position = item->GetFirstMemberPosition(); position;) {
        if (CItemFile* member = item->GetNextMember(position))
            visit(member);
    }
}

// Holds the catalogue guard for the whole run, prepares sql once and hands the statement to
// write. An SQL error ends the run with false; the rows written before it stay committed, as the
// guard commits when it ends.
template <typename Write> bool WriteRows(CppSQLite3DB& db, const QString& sql, Write write) {
    CDBMonitor guard(&db);
    if (guard.Failed())
        return false;
    try {
        CppSQLite3Statement statement = db.CompileStatement(sql);
        write(statement);
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    return guard.Commit();
}

// A parent id of 0 is stored as NULL.
inline void BindParentId(CppSQLite3Statement& statement, int index, qint64 parentId) {
    if (parentId == 0)
        statement.BindNull(index);
    else
        statement.BindInt64(index, parentId);
}

// Finds the row and, when asked, inserts it as one step under the catalogue lock: a second thread
// making the same row waits, then finds it; the new id is read before anyone else inserts. 0 for
// no row, a refused insert or an SQL error.
template <typename Find, typename Insert>
qint64 FindOrInsertRow(CppSQLite3DB& db, bool create, Find find, Insert insert) {
    try {
        qint64 id = find();
        if (id != 0 || !create)
            return id;
        CDBMonitor guard(&db);
        if (guard.Failed())
            return 0;
        id = find();
        if (id == 0) {
            insert();
            id = db.LastRowId();
        }
        return guard.Commit() ? id : 0;
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
}
