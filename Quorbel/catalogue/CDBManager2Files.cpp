// File rows: the qb_file rows of the items a catalogue folder source lists, inserted, brought in
// line with the disk, given their attributes and marked removed.
#include <QHash>
#include <algorithm>
#include <vector>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CatalogueWrites.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"

namespace {

// The values of a qb_file row an insert writes, and how many rows one insert statement writes
// when a folder's new rows go in: SQLite's own work per statement (the table's AUTOINCREMENT
// counter written back among it) is shared by that many rows.
constexpr int kInsertColumns = 16;
constexpr int kRowsPerInsert = 50;

// The insert of rows rows, the values of row r numbered from r * kInsertColumns + 1.
QString InsertFileSql(int rows) {
    QString sql = QStringLiteral(
        "INSERT INTO qb_file (file_id, file_name, file_folder_id, file_parent_id, file_type_id, file_size, "
        "file_dt_modified, file_dt_created, file_dt_accessed, file_is_readonly, file_is_hidden, "
        "file_is_directory, file_attr, file_index, file_stack_index, file_item_type) VALUES ");
    for (int row = 0; row < rows; ++row) {
        sql += row ? QStringLiteral(", (") : QStringLiteral("(");
        for (int column = 1; column <= kInsertColumns; ++column)
            sql += QStringLiteral("?%1%2")
                       .arg(row * kInsertColumns + column)
                       .arg(column < kInsertColumns ? ", " : ")");
    }
    return sql + u';';
}

const QString kInsertFile = InsertFileSql(1);

const QString kUpdateChanged = QStringLiteral(
    "UPDATE qb_file SET file_size = ?1, file_dt_modified = ?2, file_dt_created = ?3, file_dt_accessed = ?4, "
    "file_is_readonly = ?5, file_is_hidden = ?6, file_is_directory = ?7, file_attr = ?8 WHERE file_id = ?9;");

const QString kUpdateAttributes = QStringLiteral(
    "UPDATE qb_file SET file_is_readonly = ?1, file_is_hidden = ?2, file_attr = ?3 WHERE file_id = ?4;");

const QString kMarkRemoved = QStringLiteral(
    "UPDATE qb_file SET file_index = ?1 WHERE file_id = ?2 AND (?3 = 0 OR file_folder_id = ?3);");

// A row to insert: its item, key name and whether it is a folder, which may ask the disk (a
// drive's type) and so is read before the connection's lock is taken.
struct NewRow {
    CItemFile* item;
    QString keyName;
    bool isFolder;
};

NewRow NewRowOf(CItemFile* item, const QString& keyName) {
    return {item, keyName, item->IsFolder()};
}

// Binds the row's values to the parameters from first + 1 on; id 0 leaves the id to SQLite.
void BindRow(CppSQLite3Statement& insert, int first, const NewRow& row, qint64 folderId, qint64 id) {
    CItemFile* item = row.item;
    if (id)
        insert.BindInt64(first + 1, id);
    else
        insert.BindNull(first + 1);
    insert.BindText(first + 2, row.keyName);
    insert.BindInt64(first + 3, folderId);
    BindParentId(insert, first + 4, item->GetParentId());
    insert.BindInt(first + 5, item->GetFileTypeId());
    insert.BindInt64(first + 6, qint64(item->GetFileSize()));
    // The item's times are UTC seconds, stored as they are whatever the time zone.
    insert.BindInt64(first + 7, item->GetModifiedTime());
    insert.BindInt64(first + 8, item->GetCreatedTime());
    insert.BindInt64(first + 9, item->GetAccessedTime());
    insert.BindInt(first + 10, item->IsReadOnly() ? 1 : 0);
    insert.BindInt(first + 11, item->IsHidden() ? 1 : 0);
    insert.BindInt(first + 12, row.isFolder ? 1 : 0);
    insert.BindInt(first + 13, item->GetAttributes());
    insert.BindInt(first + 14, item->GetPosition());
    insert.BindInt(first + 15, item->GetStackIndex());
    insert.BindInt(first + 16, item->GetItemType());
}

// Inserts the item's row under its key name and gives the item its new id, read before the lock
// that every writer holds is let go, so it is this row's.
void InsertRow(CppSQLite3DB& db, CppSQLite3Statement& insert, CItemFile* item, const QString& keyName,
               qint64 folderId) {
    const NewRow row = NewRowOf(item, keyName);
    // Every bind and the step take the connection's lock: held once for the row, they take it
    // again at the cost of a count.
    const CppSQLite3DB::Hold hold(db);
    BindRow(insert, 0, row, folderId, 0);
    insert.ExecUpdate();
    item->SetFileId(db.LastRowId());
}

// The id SQLite gives the next row of qb_file: one more than the largest the table ever had.
qint64 NextFileId(CppSQLite3DB& db) {
    CppSQLite3Query next = db.ExecQuery(
        QStringLiteral("SELECT max(ifnull((SELECT seq FROM sqlite_sequence WHERE name='qb_file'), 0), "
                       "ifnull((SELECT max(file_id) FROM qb_file), 0)) + 1;"));
    return next.GetInt64FieldAt(0);
}

// Inserts the rows, many to a statement, each with the id SQLite would have given it, in order,
// and gives the items their ids. Inside the writers' exclusive transaction no other writer can
// take an id meanwhile.
void InsertRows(CppSQLite3DB& db, CppSQLite3Statement& insert, const std::vector<NewRow>& rows,
                qint64 folderId) {
    qint64 id = NextFileId(db);
    std::size_t done = 0;
    if (rows.size() >= std::size_t(kRowsPerInsert)) {
        CppSQLite3Statement many = db.CompileStatement(InsertFileSql(kRowsPerInsert));
        for (; done + kRowsPerInsert <= rows.size(); done += kRowsPerInsert) {
            const CppSQLite3DB::Hold hold(db);
            for (int row = 0; row < kRowsPerInsert; ++row)
                BindRow(many, row * kInsertColumns, rows[done + row], folderId, id + row);
            many.ExecUpdate();
            for (int row = 0; row < kRowsPerInsert; ++row)
                rows[done + row].item->SetFileId(id + row);
            id += kRowsPerInsert;
        }
    }
    for (; done < rows.size(); ++done, ++id) {
        const CppSQLite3DB::Hold hold(db);
        BindRow(insert, 0, rows[done], folderId, id);
        insert.ExecUpdate();
        rows[done].item->SetFileId(id);
    }
}

// The ids of the folder's rows that are not marked removed, by file name.
QHash<QString, qint64> LiveRowIds(CppSQLite3DB& db, qint64 folderId) {
    CppSQLite3Statement select = db.CompileStatement(
        QStringLiteral("SELECT file_id, file_name FROM qb_file WHERE file_folder_id=?1 AND file_index!=-1;"));
    select.BindInt64(1, folderId);
    QHash<QString, qint64> ids;
    for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
        ids.insert(row.GetStringField(QStringLiteral("file_name")),
                   row.GetInt64Field(QStringLiteral("file_id")));
    return ids;
}

void SaveAttributes(CppSQLite3Statement& update, CItemFile* item) {
    ForEachRowItem(item, [&](CItemFile* row) {
        update.BindInt(1, row->IsReadOnly() ? 1 : 0);
        update.BindInt(2, row->IsHidden() ? 1 : 0);
        update.BindInt(3, row->GetAttributes());
        update.BindInt64(4, row->GetFileId());
        update.ExecUpdate();
    });
}

} // namespace

bool CDBManager2::InsertFileRow(CItemFile* item) {
    CItemFolderSQL* source = item ? item->GetFolderSource() : nullptr;
    if (!source || source->GetFolderId() <= 0)
        return false;
    const qint64 folderId = source->GetFolderId();
    return WriteRows(m_db, kInsertFile, [&](CppSQLite3Statement& insert) {
        // A file gets one live row: one that came along with a file moved here is taken.
        CppSQLite3Statement live = m_db.CompileStatement(QStringLiteral(
            "SELECT file_id FROM qb_file WHERE file_folder_id=?1 AND file_name=?2 AND file_index!=-1;"));
        ForEachRowItem(item, [&](CItemFile* row) {
            const QString keyName = row->GetKeyName();
            live.Reset();
            live.BindInt64(1, folderId);
            live.BindText(2, keyName);
            CppSQLite3Query existing = live.ExecQuery();
            if (!existing.Eof())
                row->SetFileId(existing.GetInt64FieldAt(0));
            else
                InsertRow(m_db, insert, row, keyName, folderId);
        });
    });
}

bool CDBManager2::InsertFolderFileRows(CItemFolderSQL* source, int first, int end) {
    if (!source || source->GetFolderId() <= 0)
        return false;
    const qint64 folderId = source->GetFolderId();
    return WriteRows(m_db, kInsertFile, [&](CppSQLite3Statement& insert) {
        // Read inside the transaction: another program listing the folder at the same moment may
        // have written the rows since this one looked, and a file gets one live row.
        const QHash<QString, qint64> live = LiveRowIds(m_db, folderId);
        std::vector<NewRow> rows;
        rows.reserve(std::max(end - first, 0));
        for (int position = first; position < end; ++position) {
            ForEachRowItem(source->GetItemAt(position), [&](CItemFile* row) {
                const QString keyName = row->GetKeyName();
                const auto existing = live.constFind(keyName);
                if (existing != live.cend())
                    row->SetFileId(existing.value());
                else
                    rows.push_back(NewRowOf(row, keyName));
            });
        }
        InsertRows(m_db, insert, rows, folderId);
    });
}

bool CDBManager2::UpdateChangedFiles(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    return WriteRows(m_db, kUpdateChanged, [&](CppSQLite3Statement& update) {
        for (CItemFile* item : items) {
            ForEachRowItem(item, [&](CItemFile* row) {
                update.BindInt64(1, qint64(row->GetFileSize()));
                update.BindInt64(2, row->GetModifiedTime());
                update.BindInt64(3, row->GetCreatedTime());
                update.BindInt64(4, row->GetAccessedTime());
                update.BindInt(5, row->IsReadOnly() ? 1 : 0);
                update.BindInt(6, row->IsHidden() ? 1 : 0);
                update.BindInt(7, row->IsFolder() ? 1 : 0);
                update.BindInt(8, row->GetAttributes());
                update.BindInt64(9, row->GetFileId());
                update.ExecUpdate();
            });
        }
    });
}

bool CDBManager2::SaveItemAttributes(CItemFile* item) {
    if (!item)
        return false;
    return WriteRows(m_db, kUpdateAttributes,
                     [&](CppSQLite3Statement& update) { SaveAttributes(update, item); });
}

bool CDBManager2::SaveItemsAttributes(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    return WriteRows(m_db, kUpdateAttributes, [&](CppSQLite3Statement& update) {
        for (CItemFile* item : items)
            SaveAttributes(update, item);
    });
}

bool CDBManager2::MarkFilesRemoved(const QList<qint64>& fileIds, qint64 folderId) {
    if (fileIds.isEmpty())
        return false;
    return WriteRows(m_db, kMarkRemoved, [&](CppSQLite3Statement& update) {
        for (qint64 id : fileIds) {
            update.BindInt(1, -1);
            update.BindInt64(2, id);
            update.BindInt64(3, folderId);
            update.ExecUpdate();
        }
    });
}
