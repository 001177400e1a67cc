// File rows: the qb_file rows of the items a catalogue folder source lists, inserted, brought in
// line with the disk, given their attributes and marked removed.
#include <QHash>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CatalogueWrites.h"

namespace {

const QString kInsertFile = QStringLiteral(
    "INSERT INTO qb_file (file_id, file_name, file_folder_id, file_parent_id, file_type_id, file_size, "
    "file_dt_modified, file_dt_created, file_dt_accessed, file_is_readonly, file_is_hidden, "
    "file_is_directory, file_attr, file_index, file_stack_index, file_item_type) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16);");

const QString kUpdateChanged = QStringLiteral(
    "UPDATE qb_file SET file_size = ?1, file_dt_modified = ?2, file_dt_created = ?3, file_dt_accessed = ?4, "
    "file_is_readonly = ?5, file_is_hidden = ?6, file_is_directory = ?7, file_attr = ?8 WHERE file_id = ?9;");

const QString kUpdateAttributes = QStringLiteral(
    "UPDATE qb_file SET file_is_readonly = ?1, file_is_hidden = ?2, file_attr = ?3 WHERE file_id = ?4;");

const QString kMarkRemoved = QStringLiteral("UPDATE qb_file SET file_index = ?1 WHERE file_id = ?2;");

// Inserts the item's row under its key name and gives the item its new id, read before the lock
// that every writer holds is let go, so it is this row's.
void InsertRow(CppSQLite3DB& db, CppSQLite3Statement& insert, CItemFile* item, const QString& keyName,
               qint64 folderId) {
    // Whether it is a folder may ask the disk (a drive's type), so it is read before the lock.
    const bool isFolder = item->IsFolder();
    // Every bind and the step take the connection's lock: held once for the row, they take it
    // again at the cost of a count.
    const CppSQLite3DB::Hold hold(db);
    insert.BindNull(1);
    insert.BindText(2, keyName);
    insert.BindInt64(3, folderId);
    BindParentId(insert, 4, item->GetParentId());
    insert.BindInt(5, item->GetFileTypeId());
    insert.BindInt64(6, qint64(item->GetFileSize()));
    // The item's times are UTC seconds, stored as they are whatever the time zone.
    insert.BindInt64(7, item->GetModifiedTime());
    insert.BindInt64(8, item->GetCreatedTime());
    insert.BindInt64(9, item->GetAccessedTime());
    insert.BindInt(10, item->IsReadOnly() ? 1 : 0);
    insert.BindInt(11, item->IsHidden() ? 1 : 0);
    insert.BindInt(12, isFolder ? 1 : 0);
    insert.BindInt(13, item->GetAttributes());
    insert.BindInt(14, item->GetPosition());
    insert.BindInt(15, item->GetStackIndex());
    insert.BindInt(16, item->GetItemType());
    insert.ExecUpdate();
    item->SetFileId(db.LastRowId());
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
        ForEachRowItem(item,
                       [&](CItemFile* row) { InsertRow(m_db, insert, row, row->GetKeyName(), folderId); });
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
        for (int position = first; position < end; ++position) {
            ForEachRowItem(source->GetItemAt(position), [&](CItemFile* row) {
                const QString keyName = row->GetKeyName();
                const auto existing = live.constFind(keyName);
                if (existing != live.cend())
                    row->SetFileId(existing.value());
                else
                    InsertRow(m_db, insert, row, keyName, folderId);
            });
        }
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

bool CDBManager2::MarkFilesRemoved(const QList<qint64>& fileIds) {
    if (fileIds.isEmpty())
        return false;
    return WriteRows(m_db, kMarkRemoved, [&](CppSQLite3Statement& update) {
        for (qint64 id : fileIds) {
            update.BindInt(1, -1);
            update.BindInt64(2, id);
            update.ExecUpdate();
        }
    });
}
