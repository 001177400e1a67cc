/*
 * Builds and runs the SQL that adds and removes assignment rows, and keeps a flag in qb_file in
 * step with them. An AssignmentTable supplies the table and column names, so the same code serves
 * both tables. Each writer compiles its statements once, rebinds them for each file or row, and
 * recomputes a file's flag only after its rows have changed. Deletions by row id or by owner first
 * collect the files concerned, since the rows that name them are about to go.
 */
#include "Quorbel/catalogue/AssignmentRows.h"

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

constexpr int kSqliteConstraint = 19;

// The statement must have its parameters bound already. The ids are copied into a list and the
// query goes out of scope before the Reset, so the caller can delete the same rows and bind the
// statement again.
QList<qint64> SelectFileIds(CppSQLite3Statement& select, const AssignmentTable& table) {
    QList<qint64> ids;
    {
        CppSQLite3Query row = select.ExecQuery();
        for (; !row.Eof(); row.NextRow())
            ids.append(row.GetInt64Field(table.Column("file_id")));
    }
    select.Reset();
    return ids;
}

} // namespace

// ?1 stands in both the subquery and the outer WHERE, so one bound file id serves both. A subquery
// without a row yields NULL, which is how the flag is cleared.
CppSQLite3Statement CompileFlagUpdate(CppSQLite3DB& db, const AssignmentTable& table) {
    return db.CompileStatement(QStringLiteral("UPDATE qb_file SET %1=(SELECT 1 FROM %2 WHERE %3=?1 LIMIT 1) "
                                              "WHERE file_id=?1;")
                                   .arg(table.flag, table.table, table.Column("file_id")));
}

void UpdateFlag(CppSQLite3Statement& update, qint64 fileId) {
    update.BindInt64(1, fileId);
    update.ExecUpdate();
}

// The bind order is fixed by the column list that InsertAssignments compiles; change the two
// together.
void InsertAssignmentRow(CppSQLite3Statement& insert, qint64 ownerId, qint64 fileId, qint64 parentId,
                         int index, int stackIndex, int itemType) {
    insert.BindNull(1);
    insert.BindInt64(2, ownerId);
    insert.BindInt64(3, fileId);
    BindParentId(insert, 4, parentId);
    insert.BindInt(5, index);
    insert.BindInt(6, stackIndex);
    insert.BindInt(7, itemType);
    try {
        insert.ExecUpdate();
    } catch (const CppSQLite3Exception& error) {
        // A refused row must not end the caller's loop, so the remaining items still go in; any
        // other error passes on.
        if (!IsConstraintError(error))
            throw;
    }
}

// Column("file_id") gives "mapcategory_file_id" here, and OwnerColumn() gives
// "mapcategory_category_id". The static is built on the first call and the reference stays valid
// afterwards.
const AssignmentTable& CategoryAssignments() {
    static const AssignmentTable table{QStringLiteral("qb_mapcategory"), QStringLiteral("mapcategory"),
                                       QStringLiteral("category"), QStringLiteral("file_is_categoried")};
    return table;
}

const AssignmentTable& TagAssignments() {
    static const AssignmentTable table{QStringLiteral("qb_maptag"), QStringLiteral("maptag"),
                                       QStringLiteral("tag"), QStringLiteral("file_has_tags")};
    return table;
}

bool IsConstraintError(const CppSQLite3Exception& error) {
    // SQLite's extended codes keep the primary code in the low byte: 2067 (a unique violation) &
    // 0xff is 19.
    return (error.errorCode() & 0xff) == kSqliteConstraint;
}

int MaxAssignmentIndex(CppSQLite3DB& db, const AssignmentTable& table, qint64 ownerId) {
    if (ownerId == 0)
        return -1;
    try {
        CppSQLite3Statement select =
            db.CompileStatement(QStringLiteral("SELECT max(%1) AS highest FROM %2 WHERE %3=?1;")
                                    .arg(table.Column("index"), table.table, table.OwnerColumn()));
        select.BindInt64(1, ownerId);
        CppSQLite3Query row = select.ExecQuery();
        // max() over no rows still returns one row, holding NULL; the -1 passed as the null value
        // covers that, so an owner's first index becomes 0.
        return row.Eof() ? -1 : row.GetIntField(QStringLiteral("highest"), -1);
    } catch (const CppSQLite3Exception&) {
        return -1;
    }
}

bool FileHasAssignments(CppSQLite3DB& db, const AssignmentTable& table, qint64 fileId) {
    try {
        CppSQLite3Statement select =
            db.CompileStatement(QStringLiteral("Select count(*) FROM %1 WHERE %2=?1 LIMIT 1;")
                                    .arg(table.table, table.Column("file_id")));
        select.BindInt64(1, fileId);
        CppSQLite3Query row = select.ExecQuery();
        // count(*) returns a row even for a file without assignments, so the number decides, not
        // the presence of a row.
        return !row.Eof() && row.GetFieldText(0).toLongLong() > 0;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// With a highest index of 4, a single file gets 5, and a following stack of three gets 6 for all
// its members, with stack indexes 0, 1 and 2; the next item gets 7.
void InsertAssignments(CppSQLite3DB& db, const AssignmentTable& table, const QList<CItemFile*>& items,
                       qint64 ownerId, void (CItemFile::*clear)()) {
    int counter = MaxAssignmentIndex(db, table, ownerId);
    CppSQLite3Statement insert = db.CompileStatement(
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);")
            .arg(table.table, table.Column("id"), table.OwnerColumn(), table.Column("file_id"),
                 table.Column("parent_id"), table.Column("index"), table.Column("stack_index"),
                 table.Column("item_type")));
    CppSQLite3Statement update = CompileFlagUpdate(db, table);
    for (CItemFile* item : items) {
        if (!item)
            continue;
        (item->*clear)();
        if (!item->IsStack()) {
            if (item->IsFolder())
                continue;
            // The counter advances even when the row is refused as a duplicate, so indexes can
            // have gaps but still follow the list's order.
            InsertAssignmentRow(insert, ownerId, item->GetFileId(), 0, ++counter, -1, 0);
            UpdateFlag(update, item->GetFileId());
            continue;
        }
        // The whole stack takes one place; its members keep their order and top.
        ++counter;
        const qint64 parentId = item->GetParentId();
        const int top = item->GetStackIndex();
        for (int i = 0; i < item->GetMemberCount(); ++i) {
            CItemFile* member = item->GetMember(i);
            if (!member || member->IsFolder())
                continue;
            // Only the member at the top position gets a NULL parent and type 3; the others carry
            // the stack's parent id and type 2.
            const bool isTop = i == top;
            InsertAssignmentRow(insert, ownerId, member->GetFileId(), isTop ? 0 : parentId, counter, i,
                                isTop ? 3 : 2);
            UpdateFlag(update, member->GetFileId());
        }
    }
}

void DeleteItemAssignments(CppSQLite3DB& db, const AssignmentTable& table, const QList<CItemFile*>& items,
                           qint64 ownerId, void (CItemFile::*clear)()) {
    const bool all = ownerId == 0;
    // The two forms take different numbers of parameters: the file id alone, or the owner and then
    // the file id. The binds below follow the same choice.
    CppSQLite3Statement remove = db.CompileStatement(
        all ? QStringLiteral("DELETE FROM %1 WHERE %2=?;").arg(table.table, table.Column("file_id"))
            : QStringLiteral("DELETE FROM %1 WHERE %2=?1 AND %3=?2;")
                  .arg(table.table, table.OwnerColumn(), table.Column("file_id")));
    CppSQLite3Statement update = CompileFlagUpdate(db, table);
    for (CItemFile* item : items) {
        if (!item)
            continue;
        (item->*clear)();
        ForEachRowItem(item, [&](CItemFile* file) {
            if (all) {
                remove.BindInt64(1, file->GetFileId());
            } else {
                remove.BindInt64(1, ownerId);
                remove.BindInt64(2, file->GetFileId());
            }
            remove.ExecUpdate();
            // The flag is read from the rows left, so this must follow the delete. A file that
            // still belongs to another owner keeps 1.
            UpdateFlag(update, file->GetFileId());
        });
    }
}

// Owner 0 has no special meaning here, unlike in DeleteItemAssignments: it is bound like any other
// id.
void DeleteFileAssignments(CppSQLite3DB& db, const AssignmentTable& table, const QList<qint64>& fileIds,
                           qint64 ownerId) {
    CppSQLite3Statement remove =
        db.CompileStatement(QStringLiteral("DELETE FROM %1 WHERE %2=?1 AND %3=?2;")
                                .arg(table.table, table.OwnerColumn(), table.Column("file_id")));
    CppSQLite3Statement update = CompileFlagUpdate(db, table);
    for (qint64 fileId : fileIds) {
        remove.BindInt64(1, ownerId);
        remove.BindInt64(2, fileId);
        remove.ExecUpdate();
        UpdateFlag(update, fileId);
    }
}

void DeleteAssignmentRows(CppSQLite3DB& db, const AssignmentTable& table, const QList<qint64>& rowIds) {
    CppSQLite3Statement select =
        db.CompileStatement(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?1;")
                                .arg(table.Column("file_id"), table.table, table.Column("id")));
    CppSQLite3Statement remove = db.CompileStatement(
        QStringLiteral("DELETE FROM %1 WHERE %2=?1;").arg(table.table, table.Column("id")));
    CppSQLite3Statement update = CompileFlagUpdate(db, table);
    for (qint64 rowId : rowIds) {
        select.BindInt64(1, rowId);
        // Once the row is deleted, nothing links its id to a file, so the look-up comes first. An
        // unknown row id gives an empty list and touches no flag.
        const QList<qint64> files = SelectFileIds(select, table);
        remove.BindInt64(1, rowId);
        remove.ExecUpdate();
        for (qint64 fileId : files)
            UpdateFlag(update, fileId);
    }
}

void DeleteOwnerAssignments(CppSQLite3DB& db, const AssignmentTable& table, qint64 ownerId) {
    CppSQLite3Statement select =
        db.CompileStatement(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?1;")
                                .arg(table.Column("file_id"), table.table, table.OwnerColumn()));
    select.BindInt64(1, ownerId);
    const QList<qint64> files = SelectFileIds(select, table);
    CppSQLite3Statement remove = db.CompileStatement(
        QStringLiteral("DELETE FROM %1 WHERE %2=?1;").arg(table.table, table.OwnerColumn()));
    remove.BindInt64(1, ownerId);
    remove.ExecUpdate();
    CppSQLite3Statement update = CompileFlagUpdate(db, table);
    // One delete has removed all the owner's rows by now, so each flag reflects only the file's
    // other owners.
    for (qint64 fileId : files)
        UpdateFlag(update, fileId);
}
