// Stored order and stack links: the display index and the three stack links of file rows and of
// tag and category map rows, written from what the items hold. Nothing is decided here.
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CMapRowItem.h"
#include "Quorbel/catalogue/CatalogueWrites.h"

namespace {

// One table whose rows keep an order: file rows are keyed by the file id, map rows by the id of
// the map row that the item stands for.
struct OrderTable {
    // Takes the index as ?1 and the row key as ?2; WriteIndex binds in this order.
    QString setIndex;
    // Takes parent, index, stack index, item type and then the row key as ?1 to ?5; WriteLinks
    // must bind in the same order.
    QString setLinks;
    bool mapRows;
};

// The column names are built from the prefix, while ?1 to ?5 stay in the text as SQL parameters.
// For "qb_maptag", "maptag_" and "maptag_id" the first statement becomes UPDATE qb_maptag SET
// maptag_index = ?1 WHERE maptag_id = ?2;
OrderTable MakeTable(const char* table, const char* prefix, const char* key, bool mapRows) {
    const QString t = QString::fromLatin1(table);
    const QString p = QString::fromLatin1(prefix);
    const QString k = QString::fromLatin1(key);
    return {
        QStringLiteral("UPDATE %1 SET %2index = ?1 WHERE %3 = ?2;").arg(t, p, k),
        QStringLiteral("UPDATE %1 SET %2parent_id = ?1, %2index = ?2, %2stack_index = ?3, %2item_type = ?4 "
                       "WHERE %3 = ?5;")
            .arg(t, p, k),
        mapRows};
}

const OrderTable& FileRows() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers.
    static const OrderTable table = MakeTable("qb_file", "file_", "file_id", false);
    return table;
}

const OrderTable& TagRows() {
    static const OrderTable table = MakeTable("qb_maptag", "maptag_", "maptag_id", true);
    return table;
}

const OrderTable& CategoryRows() {
    static const OrderTable table = MakeTable("qb_mapcategory", "mapcategory_", "mapcategory_id", true);
    return table;
}

// The key of the item's row in the table; false for an item that has no row there.
bool RowKey(const OrderTable& table, CItemFile* row, qint64& key) {
    if (!table.mapRows) {
        key = row->GetFileId();
        return true;
    }
    // A map table can only be keyed through a CMapRowItem. For another kind of item the cast gives
    // null, and the writers skip that row instead of updating one under a wrong key.
    auto* mapRow = dynamic_cast<CMapRowItem*>(row);
    if (!mapRow)
        return false;
    key = mapRow->GetMapRowId();
    return true;
}

// One compiled statement serves all rows: both parameters are bound again before each run, so no
// value carries over from the row before.
void WriteIndex(const OrderTable& table, CppSQLite3Statement& update, CItemFile* item) {
    ForEachRowItem(item, [&](CItemFile* row) {
        qint64 key = 0;
        if (!RowKey(table, row, key))
            return;
        update.BindInt(1, row->GetPosition());
        update.BindInt64(2, key);
        update.ExecUpdate();
    });
}

void WriteLinks(const OrderTable& table, CppSQLite3Statement& update, CItemFile* item) {
    ForEachRowItem(item, [&](CItemFile* row) {
        qint64 key = 0;
        if (!RowKey(table, row, key))
            return;
        // The parent, position, stack index and type are read from the item at this moment, so
        // they must be final before a save is called.
        BindParentId(update, 1, row->GetParentId());
        update.BindInt(2, row->GetPosition());
        update.BindInt(3, row->GetStackIndex());
        update.BindInt(4, row->GetItemType());
        update.BindInt64(5, key);
        update.ExecUpdate();
    });
}

// The number stored is the one each item reports through GetPosition, not its place in the list. A
// list of two items at positions 4 and 2 writes 4 and 2, so the items must be renumbered before
// this call.
bool SaveListIndex(CppSQLite3DB& db, const OrderTable& table, const QList<CItemFile*>& items) {
    return WriteRows(db, table.setIndex, [&](CppSQLite3Statement& update) {
        for (CItemFile* item : items)
            WriteIndex(table, update, item);
    });
}

// The range is half open: first 3 and end 6 visit the positions 3, 4 and 5. A null source returns
// false before any statement is prepared.
bool SaveRangeIndex(CppSQLite3DB& db, const OrderTable& table, CItemFolder* source, int first, int end) {
    if (!source)
        return false;
    return WriteRows(db, table.setIndex, [&](CppSQLite3Statement& update) {
        // A position without an item has no row to write and is passed over.
        for (int position = first; position < end; ++position)
            WriteIndex(table, update, source->GetItemAt(position));
    });
}

// Only this item's rows are written; when a change also moved its neighbours, they need a save of
// their own.
bool SaveOneLinks(CppSQLite3DB& db, const OrderTable& table, CItemFile* item) {
    if (!item)
        return false;
    return WriteRows(db, table.setLinks,
                     [&](CppSQLite3Statement& update) { WriteLinks(table, update, item); });
}

bool SaveListLinks(CppSQLite3DB& db, const OrderTable& table, const QList<CItemFile*>& items) {
    return WriteRows(db, table.setLinks, [&](CppSQLite3Statement& update) {
        for (CItemFile* item : items)
            WriteLinks(table, update, item);
    });
}

} // namespace

bool CDBManager2::SaveItemsIndex(const QList<CItemFile*>& items) {
    return SaveListIndex(m_db, FileRows(), items);
}

bool CDBManager2::SaveTagItemsIndex(const QList<CItemFile*>& items) {
    return SaveListIndex(m_db, TagRows(), items);
}

bool CDBManager2::SaveCategoryItemsIndex(const QList<CItemFile*>& items) {
    return SaveListIndex(m_db, CategoryRows(), items);
}

bool CDBManager2::SaveIndexRange(CItemFolder* source, int first, int end) {
    return SaveRangeIndex(m_db, FileRows(), source, first, end);
}

bool CDBManager2::SaveTagIndexRange(CItemFolder* source, int first, int end) {
    return SaveRangeIndex(m_db, TagRows(), source, first, end);
}

bool CDBManager2::SaveCategoryIndexRange(CItemFolder* source, int first, int end) {
    return SaveRangeIndex(m_db, CategoryRows(), source, first, end);
}

bool CDBManager2::SaveItemStackLinks(CItemFile* item) {
    return SaveOneLinks(m_db, FileRows(), item);
}

bool CDBManager2::SaveTagItemStackLinks(CItemFile* item) {
    return SaveOneLinks(m_db, TagRows(), item);
}

bool CDBManager2::SaveCategoryItemStackLinks(CItemFile* item) {
    return SaveOneLinks(m_db, CategoryRows(), item);
}

bool CDBManager2::SaveItemsStackLinks(const QList<CItemFile*>& items) {
    // An empty list is answered with false here, without reaching WriteRows. The tag and category
    // versions below hand an empty list on and return what WriteRows reports.
    if (items.isEmpty())
        return false;
    return SaveListLinks(m_db, FileRows(), items);
}

bool CDBManager2::SaveTagItemsStackLinks(const QList<CItemFile*>& items) {
    return SaveListLinks(m_db, TagRows(), items);
}

bool CDBManager2::SaveCategoryItemsStackLinks(const QList<CItemFile*>& items) {
    return SaveListLinks(m_db, CategoryRows(), items);
}
