#pragma once
// The common part of the category and tag lists: files that the catalogue assigns to one category
// or tag, wherever they are, each with the place and stack of its assignment row (qb_mapcategory
// or qb_maptag) rather than of its own file row. Their order, stacks and sort key are stored in
// those rows and in the category's or tag's own row.
//
// The catalogue folder id field holds the category or tag id. Threads: the user-interface thread
// only, as every folder source; reads take no lock, each store takes it through its CDBManager2
// operation.
#include "Quorbel/catalogue/CItemFolderSQL.h"

struct FileRowValues;
struct MapRowValues;

class CItemFolderMapList : public CItemFolderSQL {
public:
    CItemFolderMapList(const QString& path, CDBManager2* catalogue, qint64 id, QObject* owner);

    // Lists the existing files of the assignment rows (the rows of files gone from a folder that
    // is still there are deleted; a missing folder, an unmounted volume, keeps them), forms the
    // stored stacks again and sorts when the sort key asks for it. The repaired links and the
    // deletions are stored in one transaction. False lists nothing.
    bool Load(quint32 filter, const QString* extension) override;
    void SetSortKey(int key, bool store) override;
    bool Sort(int column, bool ascending) override;
    bool SaveOrderRange(int first, int end) override;
    CItemFile* StackItems(const QList<CItemFile*>& items, int topIndex) override;
    bool UnstackItems(CItemFile* stack, QList<CItemFile*>& members) override;
    bool UnstackCurrentPage(CItemFile* stack, QList<CItemFile*>& changed, CItemFile* member,
                            bool after) override;
    bool SetStackTop(CItemFile* item, int index) override;

protected:
    // The table and the catalogue's stores of one kind.
    struct MapStores {
        QString table;
        QString prefix;
        QString ownerColumn;
        bool (CDBManager2::*storeSortKey)(int, qint64, bool);
        bool (CDBManager2::*saveIndexRange)(CItemFolder*, int, int);
        bool (CDBManager2::*saveItemsIndex)(const QList<CItemFile*>&);
        bool (CDBManager2::*saveItemStackLinks)(CItemFile*);
        bool (CDBManager2::*saveItemsStackLinks)(const QList<CItemFile*>&);
        bool (CDBManager2::*removeFiles)(const QList<qint64>&, qint64);
        bool (CDBManager2::*deleteMapRows)(const QList<qint64>&);
    };
    virtual const MapStores& Stores() const = 0;
    // A new list item for a row of the joined query.
    virtual CItemFile* NewRowItem(const FileRowValues& row, const MapRowValues& map,
                                  const QString& folder) = 0;

private:
    void StoreRemovedItems(const QList<CItemFile*>& changed, const ItemRange& range,
                           const QList<qint64>& ids) override;
    // The links, then the order, as one transaction. A list sorted by a column stores its whole
    // order and changes to stored order, since the stack now stands where the sorted list showed
    // it; in stored order only the moved places.
    void StoreMapStacking(const QList<CItemFile*>& links, const QList<CItemFile*>& moved);
};
