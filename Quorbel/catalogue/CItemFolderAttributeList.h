#pragma once
// The common part of the lists of files by a catalogue attribute: a rating, a colour label, a
// special set or a quick search by name. They hold plain catalogue items without stacks and keep
// no order of their own: their positions are places in this list, not in the files' folders, so
// nothing of their order, stacks or sort key is ever written. Removing files from such a list
// (after a file operation) marks their rows removed and writes nothing else.
//
// The catalogue folder id field is -1. Threads: the user-interface thread only; a load of many
// rows makes their items on several threads while that thread waits for them.
#include "Quorbel/catalogue/CItemFolderSQL.h"

class CppSQLite3Statement;

class CItemFolderAttributeList : public CItemFolderSQL {
public:
    CItemFolderAttributeList(const QString& path, CDBManager2* catalogue, QObject* owner);

    // "[<kind text>]", made once.
    QString GetDisplayName() override;
    QString GetTitle() override { return KindText(); }
    bool IsContainer() override { return false; }
    // Lists the existing files whose rows meet the kind's condition, in the catalogue's order or
    // sorted by the sort key. False lists nothing.
    bool Load(quint32 filter, const QString* extension) override;
    // The key is kept for this list only.
    void SetSortKey(int key, bool store) override;
    bool Sort(int column, bool ascending) override;
    // Nothing is written: false (the items are still released when asked).
    bool SaveOrder(bool release) override;
    bool SaveOrderRange(int first, int end) override;
    // No stacks in these lists: nothing changes, null or false.
    CItemFile* StackItems(const QList<CItemFile*>& items, int topIndex) override;
    bool UnstackItems(CItemFile* stack, QList<CItemFile*>& members) override;
    bool UnstackCurrentPage(CItemFile* stack, QList<CItemFile*>& changed, CItemFile* member,
                            bool after) override;
    bool SetStackTop(CItemFile* item, int index) override;

protected:
    virtual QString KindText() = 0;
    // The condition on qb_file of the rows listed; "" when the list shows nothing.
    virtual QString Condition() = 0;
    // Binds the parameters that the condition names.
    virtual void BindCondition(CppSQLite3Statement& statement);
    void StoreRemovedItems(const QList<CItemFile*>& changed, const ItemRange& range,
                           const QList<qint64>& ids) override;
};
