#pragma once
// The rows that assign files to categories (qb_mapcategory) and to tags (qb_maptag). Both tables
// have the same columns under their own prefix, so the category and tag operations of
// CDBManager2 share these steps and differ only in the table they name.
//
// Every function runs on the catalogue connection it is given; the writers expect the caller to
// hold CDBMonitor and let CppSQLite3Exception pass to it. The table names come from the two
// constants below, never from outside input; values are always bound.
#include <QList>
#include <QString>

#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CatalogueWrites.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

class CppSQLite3DB;

struct AssignmentTable {
    // "qb_mapcategory" or "qb_maptag".
    QString table;
    // "mapcategory" or "maptag": the prefix of every column.
    QString prefix;
    // "category" or "tag": the owner column is <prefix>_<owner>_id.
    QString owner;
    // The file row's flag that says whether the file has at least one row here.
    QString flag;

    QString Column(const char* name) const { return prefix + u'_' + QLatin1String(name); }
    QString OwnerColumn() const { return prefix + u'_' + owner + QStringLiteral("_id"); }
};

const AssignmentTable& CategoryAssignments();
const AssignmentTable& TagAssignments();

// An insert refused because the file already has a row for that category or tag.
bool IsConstraintError(const CppSQLite3Exception& error);

// Runs write under the catalogue guard. An SQL error ends it with false; what was written before
// it stays committed, unless allOrNothing asks for the whole transaction to be undone.
template <typename Write> bool WriteGuarded(CppSQLite3DB& db, Write write, bool allOrNothing = false) {
    CDBMonitor guard(&db);
    if (guard.Failed())
        return false;
    try {
        write();
    } catch (const CppSQLite3Exception&) {
        if (allOrNothing)
            guard.Rollback();
        else
            guard.Commit();
        return false;
    }
    return guard.Commit();
}

// Inserts one row through insert, prepared as INSERT INTO <table> (<prefix>_id, <owner id>,
// <file id>, <parent id>, <index>, <stack index>, <item type>) VALUES (?1 .. ?7): a NULL row id, the
// parent id NULL for 0. A row the file has already is left as it is.
void InsertAssignmentRow(CppSQLite3Statement& insert, qint64 ownerId, qint64 fileId, qint64 parentId,
                         int index, int stackIndex, int itemType);

// The file row's flag set from the rows the file has: 1 with at least one, NULL without. Compile
// once, then update each file concerned in the transaction that changed its rows.
CppSQLite3Statement CompileFlagUpdate(CppSQLite3DB& db, const AssignmentTable& table);
void UpdateFlag(CppSQLite3Statement& update, qint64 fileId);

// The highest index of the owner's rows; -1 for none or owner 0.
int MaxAssignmentIndex(CppSQLite3DB& db, const AssignmentTable& table, qint64 ownerId);
// Whether the file has at least one row.
bool FileHasAssignments(CppSQLite3DB& db, const AssignmentTable& table, qint64 fileId);

// Inserts the rows of the items after the owner's last index, a stack taking one index; folders
// are skipped, rows that exist already stay as they are. clear is called on each listed item
// first (ClearCategories or ClearTags). Every file concerned gets its flag set.
void InsertAssignments(CppSQLite3DB& db, const AssignmentTable& table, const QList<CItemFile*>& items,
                       qint64 ownerId, void (CItemFile::*clear)());
// Deletes the items' rows for the owner, or all their rows when ownerId is 0, and sets each
// file's flag from the rows left.
void DeleteItemAssignments(CppSQLite3DB& db, const AssignmentTable& table, const QList<CItemFile*>& items,
                           qint64 ownerId, void (CItemFile::*clear)());
// Deletes the owner's rows of the files and sets each file's flag from the rows left.
void DeleteFileAssignments(CppSQLite3DB& db, const AssignmentTable& table, const QList<qint64>& fileIds,
                           qint64 ownerId);
// Deletes the rows by their row ids and sets the flag of each file concerned from the rows left.
void DeleteAssignmentRows(CppSQLite3DB& db, const AssignmentTable& table, const QList<qint64>& rowIds);
// Deletes every row of the owner and sets the flag of each file concerned from the rows left.
void DeleteOwnerAssignments(CppSQLite3DB& db, const AssignmentTable& table, qint64 ownerId);
