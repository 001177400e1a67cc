#pragma once
// The list model of one file-system folder that the catalogue records as a qb_folder row, and
// the base of the virtual catalogue folders.
//
// Its catalogue (not owned) is the database object every query and store of this source runs
// on; null means no catalogue work at all. The folder id of the base is the folder's qb_folder
// id: the factories set it after construction (0 when the folder has no record); the
// constructors without an id leave -1. Threads: as CItemFolder, the user-interface thread only.
#include <QSet>
#include <QString>
#include <vector>

#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/FolderStackGroups.h"

struct FileRowValues;

class CDBManager2;
class CppSQLite3Query;

class CItemFolderSQL : public CItemFolder {
public:
    CItemFolderSQL(const QString& path, CDBManager2* catalogue, QObject* owner);
    // The process's catalogue object, null while there is none.
    CItemFolderSQL(const ShellLocation* location, QObject* owner);
    CItemFolderSQL(LPCITEMIDLIST list, QObject* owner);
    CItemFolderSQL(const QString& path, CDBManager2* catalogue, qint64 folderId, QObject* owner);
    CItemFolderSQL(LPCITEMIDLIST list, qint64 folderId);
    ~CItemFolderSQL() override;

    CDBManager2* GetCatalogue() override { return m_pCatalogue; }
    int GetKind() override { return kCatalogueFolder; }
    // Stores the display positions of the items at first to end - 1.
    bool SaveOrderRange(int first, int end) override;

    // Upper-case names of the children that the view filter dropped in the last enumeration.
    const QSet<QString>& GetFilteredNames() const { return m_filteredNames; }

    // --- Loading (CItemFolderSQLLoad.cpp) ---
    // Lists the disk and brings the folder's rows in line with it: the first load of a folder
    // writes a row per item; later ones update changed files, append new ones with new rows and
    // mark the rows of vanished files removed, listing the rest in stored order with their
    // stacks. Rows are matched to files by exact name first, without case only where no file
    // has exactly that name. A row whose file is still on disk (hidden, or dropped by the view)
    // is never marked removed. A catalogue attribute filter (0x400) lists from the rows alone.
    bool Load(quint32 filter, const QString* extension) override;
    // Refreshes the list in place: changed files are read again, vanished ones removed (their
    // rows marked), new ones appended with new rows; items whose files are still on disk but
    // that the filter now drops only leave the list.
    bool Rescan(quint32 filter, const QString* extension) override;
    // Lists the rows alone, whether or not their files are on disk; marks nothing.
    bool Reload(quint32 filter, const QString* extension) override;
    // The number of the folder's rows not marked removed; 0 without catalogue or folder id.
    int CountCatalogueRows();
    // Enters the upper-case file name of path into the filtered names.
    void NoteFilteredName(const QString& path);
    // Adds every item still in the name map, in the order it was entered; true when any was.
    bool AppendUnmatchedItems();
    // Lists from the rows; with checkExistence the rows of files gone from the disk are marked
    // removed instead of listed.
    bool LoadFromCatalogue(quint32 filter, const QString* extension, bool checkExistence);
    // The view's rules (hidden, folder, type, extension) applied to a row's stored values.
    virtual bool RowPassesFilter(CppSQLite3Query& row, quint32 filter, const QString* extension);
    // RowPassesFilter in two steps, for lists that check the files exist in between: the
    // hidden, folder and type rules, which change nothing (extensionApplies tells whether the
    // extension rule is asked of the row: not of a folder's); then the extension rule for a file
    // of that name, which also records the extension for the view's extension list.
    bool RowPassesRules(quint8 attributes, const QString& name, quint32 filter, bool& extensionApplies);
    bool NamePassesExtension(const QString& name, const QString& extension);

    // --- Stored edits and single items (CItemFolderSQLEdits.cpp) ---
    using CItemFolder::SetSortKey;
    // Sets the sort key (0: stored order, the direction left as it was); store writes it into
    // the folder's record.
    virtual void SetSortKey(int key, bool store);
    bool Sort(int column, bool ascending) override;
    // Writes the display positions into file_index (catalogue folders only; virtual folders
    // write nothing); release deletes the items. False after an SQL error.
    bool SaveOrder(bool release) override;
    // A new item, last in the list, with a new row; null for a name the folder cannot parse.
    CItemFile* CreateChildItem(const QString& name) override;
    // Adds the entries of folder (sub-folders with 0x20, hidden ones with 0x80) as they are
    // listed, without rows; false when it cannot be listed.
    virtual bool AddFilesFromDisk(const QString& folder, quint32 flags);
    // Adds every child that folder enumerates with the flags, without filter or rows; false for
    // a null folder.
    virtual bool AddItemsFromShellFolder(ShellFolder* folder, quint32 flags);
    // Whether the row has the catalogue attribute of the filter code (1 to 18; NULL reads as 0);
    // true for any other code.
    virtual bool RowMatchesAttribute(CppSQLite3Query& row, int code);
    // The copies by the stack their source items stood in (parent id, or the own file id for an
    // item in no stack), each under its source's stack index.
    void GroupRecordsByStack(const QList<PendingCopy*>& records, CopyStackGroups& groups);

    // --- Stacks (CItemFolderSQLStacks.cpp) ---
    // Stacking operations that also store the links and the order; in a folder sorted by a
    // column the whole order is stored and the folder changes to stored order.
    CItemFile* StackItems(const QList<CItemFile*>& items, int topIndex) override;
    bool UnstackItems(CItemFile* stack, QList<CItemFile*>& members) override;
    bool UnstackCurrentPage(CItemFile* stack, QList<CItemFile*>& changed, CItemFile* member,
                            bool after) override;
    bool SetStackTop(CItemFile* item, int index) override;
    // An item whose position another item holds joins it in a stack; otherwise it is placed at
    // its position, or at the end when it has none.
    void AddItem(CItemFile* item) override;
    void RebuildStacks(const QList<PendingCopy*>& entries, QList<CItemFile*>& created) override;
    // Turns the groups of one load into stacks (at the top row's position, or at the end when
    // the top row is missing); links gets the items whose stored links must be written again.
    // False when there were no groups. The groups are emptied.
    virtual bool BuildStacks(ItemStackGroups& groups, ItemIdMap& idMap, QList<CItemFile*>& links);

protected:
    // A load makes its new items on a thread for each this many: fewer than twice as many are made
    // on the calling thread alone.
    static constexpr qsizetype kItemsPerThread = 2048;

    CItemFolderSQL* GetFolderSource() override { return this; }

    CDBManager2* m_pCatalogue = nullptr;
    QSet<QString> m_filteredNames;

    // Catalogue work runs with a catalogue and a folder record.
    bool HasCatalogueWork() const { return m_pCatalogue && m_nFolderId > 0; }
    // The enumeration shared by Load and Rescan; see CItemFolderSQLLoad.cpp.
    struct DiskPass;
    bool EnumerateDisk(DiskPass& pass);
    struct NewChild;
    std::vector<NewChild> ChildrenToList(const QList<ShellChild>& children, DiskPass& pass);
    CItemFile* MakeDiskItem(const NewChild& listed, const std::shared_ptr<const ShellFolder>& parent,
                            bool listedNames);
    // Reads the folder's rows; see CItemFolderSQLLoad.cpp.
    struct RowPass;
    QString RowsSql(RowPass& pass);
    void ReadRows(RowPass& pass);
    // The rows of sql (about expected of them); safe on another thread, as it reads nothing of
    // the folder but its catalogue.
    std::vector<FileRowValues> ReadRowValues(const QString& sql, int expected);
    // Maps the rows onto the disk items pass.match finds.
    void MatchRows(RowPass& pass, const std::vector<FileRowValues>& rows);
    // The items from first to end had their rows inserted by a write that was undone: they lose
    // the ids it gave them, which the next rows inserted would take again.
    void ForgetNewFileIds(int first, int end);
    // Forms the stacks of the rows read; the items whose links must be stored again.
    QList<CItemFile*> FormStacks(RowPass& pass);
    // Lists the row's item, or keeps it for its stack; placed gets the listed ones.
    void PlaceRowItem(CItemFile* item, ItemStackGroups& groups, QList<CItemFile*>& placed);
    // After BuildStacks: an item of placed or links that stands alone but still carries stack
    // links (a member whose top is gone, a top without members, the loser of a clash over one
    // stack index) becomes a single and joins links, unless a row of the folder that the listing
    // does not show (neither listed nor in removed) is its top or one of its members.
    void ReleaseLoneLinks(const QList<CItemFile*>& placed, const QList<qint64>& removed,
                          QList<CItemFile*>& links);
    // Stores what a removal changed: stack links, removed marks, and in manual order the
    // positions of the items that moved up.
    void StoreRemoval(const QList<CItemFile*>& changed, const ItemRange& range, const QList<qint64>& ids);
    void StoreRemovedItems(const QList<CItemFile*>& changed, const ItemRange& range,
                           const QList<qint64>& ids) override;
    // Removes the items and stores it; markRemoved false keeps the rows of files still on disk.
    bool RemoveAndStore(const QList<CItemFile*>& items, bool markRemoved);
    // The links and the order after a stacking step, as one transaction.
    void StoreStacking(const QList<CItemFile*>& links, const QList<CItemFile*>& moved);
    bool StoreOrderAfterStacking(const QList<CItemFile*>& moved);

    // Deletes the items of the name map that no row or listed item took, and empties it.
    void DeleteUnmatchedItems();
    // Whether a row took the name map's item of that place (ItemNameMap::Items) during the
    // current load; no entry for none.
    QList<bool> m_matched;
};
