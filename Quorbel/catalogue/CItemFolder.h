#pragma once
// The list model behind one browser tab or the film strip: the items the view shows, each under
// its display position, and the shell folder they come from. It is also the base of every folder
// source (the catalogue folder source and the virtual catalogue folders).
//
// Positions are dense: the items stand in an array by position, and the item at p answers
// GetPosition() = p (the film strip's model numbers its items by their strip position instead).
// Positions keep the meaning of the "%d" keys that saved state and other subsystems use.
//
// Ownership: the folder owns the items of its list (the film strip's model holds items of another
// list and empties itself without deleting them), its attachment, its shell folder and its folder
// list. The order record and the owner window are not its own.
//
// Threads: every change (loading, rescanning, sorting, adding, removing, moving) runs on the
// user-interface thread, and the model takes no lock. The thumbnail worker reads the list by
// position (GetItemAt and GetCount) while a pass runs; the owner stops the pass
// (CThumbManager::StopJob) before it changes or releases a list that a pass reads, and frees a
// list through CThumbManager::ReleaseAfterLeftWorkers, as a pass left to finish on its own may
// still read it. A pass holds a ListReadScope while it reads, and every change asserts in debug
// builds that no reader holds one, so a broken stop shows up at once instead of as a rare crash.
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

#include "Quorbel/catalogue/CItemFile.h"
#include "platform/shell/ItemIdList.h"

class CDBManager2;
class CDBPath;
class CItemFolderSQL;
class QObject;
struct PendingCopy;
class ShellFolder;
struct ShellChild;
struct ShellLocation;

// An object the owner hands to the folder; the folder deletes it when it is destroyed.
class FolderAttachment {
public:
    virtual ~FolderAttachment() = default;
};

// The EXIF values that the sort columns 3000 to 3013 compare, with the values an item without an
// EXIF record reads.
struct ExifSortFields {
    QString version;
    QString make;
    QString model;
    QString dateTime;
    float exposureTime = 0.0f;
    float fNumber = 0.0f;
    qint32 iso = 0;
    float focalLength = 0.0f;
    qint32 exposureProgram = 0;
    float exposureBias = 0.0f;
    qint32 meteringMode = 0;
    qint32 whiteBalance = -1;
    qint32 flash = 0;
    qint32 orientation = 0;
};

// The loaders' working map from an item's unique key to the item, not owning. It walks its keys in
// the order they were inserted, so nothing that walks it depends on hashing.
class ItemNameMap {
public:
    void Insert(const QString& key, CItemFile* item) {
        const qsizetype before = m_items.size();
        m_items.insert(key, item);
        if (m_items.size() != before) {
            m_keys.append(key);
            m_values.append(item);
        } else {
            m_values[m_keys.indexOf(key)] = item;
        }
    }
    // Room for count keys, so that a large folder's map is not rehashed as it fills.
    void Reserve(qsizetype count) {
        m_items.reserve(count);
        m_keys.reserve(count);
        m_values.reserve(count);
    }
    CItemFile* Value(const QString& key) const { return m_items.value(key); }
    bool Contains(const QString& key) const { return m_items.contains(key); }
    qsizetype Count() const { return m_keys.size(); }
    void Clear() {
        m_items.clear();
        m_keys.clear();
        m_values.clear();
    }
    // In insertion order.
    const QStringList& Keys() const { return m_keys; }
    // The item of each key, in the order of Keys.
    const QList<CItemFile*>& Items() const { return m_values; }
    // The keys handed out so far, for CItemFile::GetUniqueKey.
    const ItemKeyMap* Map() const { return &m_items; }

private:
    ItemKeyMap m_items;
    QStringList m_keys;
    QList<CItemFile*> m_values;
};

// The range of positions that a removal changed: first = the lowest changed position, second =
// the number of items after the removal.
using ItemRange = std::pair<int, int>;

class CItemFolder {
public:
    // Kind codes of GetKind.
    enum Kind {
        kShellFolder = 1,
        kCatalogueFolder = 2,
        kSpecialSet = 3,
        kRating = 4,
        kTag = 5,
        kCategory = 6,
        kColorLabel = 7,
        kQuickSearch = 8,
    };
    // Bits of the type filter.
    enum : quint32 {
        kFilterAllFiles = 0x20,
        kFilterPictures = 0x40,
        kFilterVideos = 0x80,
        kFilterSounds = 0x100,
        kFilterArchive = 0x200,
    };
    // Bits of the enumeration flags.
    enum : quint32 {
        kEnumFolders = 0x20,
        kEnumNonFolders = 0x40,
        kEnumIncludeHidden = 0x80,
        kEnumStorage = 0x800,
        kEnumNavigation = 0x1000,
    };

    // The film strip's model: filled by AddItem or AppendItem only.
    explicit CItemFolder(QObject* owner);
    // A folder known by its path (the catalogue folder source and the virtual folders).
    CItemFolder(const QString& path, QObject* owner);
    // The folder of a folder item; the desktop when the location has no parent.
    CItemFolder(const ShellLocation* location, QObject* owner);
    // The folder of an absolute list, which stays the caller's; the desktop for the empty list.
    CItemFolder(LPCITEMIDLIST list, QObject* owner);
    CItemFolder(const CItemFolder&) = delete;
    CItemFolder& operator=(const CItemFolder&) = delete;

    // --- Virtual interface ---
    virtual ~CItemFolder();
    virtual QString GetFolderPath();
    virtual QString GetDisplayName();
    virtual int GetIconIndex();
    virtual QIcon GetKindIcon();
    virtual QString GetTitle();
    virtual void SetSortKey(int key);
    virtual bool Load(quint32 filter, const QString* extension);
    virtual bool LoadByExtension(const QString* extension);
    virtual bool LoadWithView(CDBPath* record);
    virtual bool Rescan(quint32 filter, const QString* extension);
    virtual bool RescanByExtension(const QString* extension);
    virtual bool ApplyViewFilter(quint32 filter);
    virtual bool Reload(quint32 filter, const QString* extension);
    virtual bool SaveOrder(bool release);
    virtual CDBManager2* GetCatalogue();
    virtual int GetKind();
    virtual bool IsCatalogueFolder();
    virtual bool IsContainer();
    virtual void AddItem(CItemFile* item);
    virtual void AppendItem(CItemFile* item);
    virtual bool Sort(int column, bool ascending);
    virtual bool RemoveItem(CItemFile* item);
    virtual bool RemoveItems(const QList<CItemFile*>& items);
    virtual bool RemoveItemEx(CItemFile* item, QList<CItemFile*>& changed, ItemRange& range,
                              QList<qint64>& ids);
    virtual bool RemoveItemList(const QList<CItemFile*>& items, QList<CItemFile*>& changed, ItemRange& range,
                                QList<qint64>& ids);
    virtual bool RemoveItemAndShift(CItemFile* item);
    virtual bool SaveOrderRange(int first, int end);
    virtual CItemFile* StackItems(const QList<CItemFile*>& items, int topIndex);
    virtual bool UnstackItems(CItemFile* stack, QList<CItemFile*>& members);
    virtual bool UnstackCurrentPage(CItemFile* stack, QList<CItemFile*>& changed, CItemFile* member,
                                    bool after);
    virtual int GetExtraValue();
    virtual int SetExtraValue(int value);
    virtual CItemFile* CreateChildItem(const QString& name);
    // An item for this folder itself, made once (CItemFolderShellItem.cpp) from the folder's list
    // or else its path, and owned here; null when neither gives one.
    CItemFile* GetFolderShellItem();
    // --- Stacks (CItemFolderStacks.cpp) ---
    // 1 after SetStackIndex with the index on a stack; 0 for any other item.
    virtual bool SetStackTop(CItemFile* item, int index);
    // Forms again, among the items of this folder named by the copies, the stacks their sources
    // formed; fills created with the item found or made for each copy. A shell folder does nothing.
    virtual void RebuildStacks(const QList<PendingCopy*>& entries, QList<CItemFile*>& created);

    // --- Positions ---
    // The item at position; null for a position outside 0 .. count-1.
    CItemFile* GetItemAt(int position) const;
    int GetCount() const { return int(m_items.size()); }
    // See FindItemByName in CItemFolder.cpp for the order in which names match.
    CItemFile* FindItemByName(const QString& name);
    // The sum of the known sizes.
    quint64 GetTotalSize();
    void CountFoldersAndFiles(int* files, int* folders, int* stacks);
    quint32 GetShellAttributes();
    // Takes the items out of the list without deleting them (the film strip, whose items belong
    // to a tab's list).
    void DetachAllItems();

    // --- Moves ---
    // Moves the items, from the last of the list to the first, each just before (after = false)
    // or just after the item at target; false for a null list or when a move failed.
    bool MoveItems(const QList<CItemFile*>* items, int target, bool after);
    bool MoveItem(CItemFile* item, int target, bool after);

    // --- Stacks in the position map (CItemFolderStacks.cpp); nothing is stored ---
    // One stack for the items (consumed from the last): member 0 is the list's last item, the
    // stack stands at the first item's position less the positions freed before it. Every item
    // that moved is appended to moved. Null, nothing changed, for fewer than two items.
    CItemFile* MakeStack(QList<CItemFile*>& items, QList<CItemFile*>& moved, int topIndex);
    // Puts the members back in the order MakeStack took them from; the stack still lists them
    // and the caller empties it without deleting them. False when stack is not a stack.
    bool Unstack(CItemFile* stack, QList<CItemFile*>& members, QList<CItemFile*>& moved);
    // Takes member (the top member when null, handed back) out of the stack, to just after it
    // (after) or to the end; a two-member stack is dissolved and deleted. changed gets the stack
    // (or its freed other member) and the member.
    bool TakeOutOfStack(CItemFile* stack, QList<CItemFile*>& changed, CItemFile*& member,
                        QList<CItemFile*>& moved, bool after);

    // --- Sorting ---
    // 1, 0 or -1 by the sort column and direction.
    int CompareItems(CItemFile* a, CItemFile* b);
    int GetSortKey() const { return m_nSortKey; }
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }

    // --- Fields ---
    void SetAttachment(FolderAttachment* attachment) { m_attachment.reset(attachment); }
    FolderAttachment* GetAttachment() const { return m_attachment.get(); }
    CDBPath* GetOrderRecord() const { return m_pOrderRecord; }
    void SetOrderRecord(CDBPath* record) { m_pOrderRecord = record; }
    quint32 GetEnumFlags() const { return m_nEnumFlags; }
    quint32 GetTypeFilter() const { return m_nTypeFilter; }
    bool IsExtensionFilterActive() const { return m_nExtFilterActive != 0; }
    // Lower-case extension -> type name, filled while an extension filter is in force.
    const QHash<QString, QString>& GetExtensionTypes() const { return m_extTypes; }
    qint64 GetFolderId() const { return m_nFolderId; }
    void SetFolderId(qint64 id) { m_nFolderId = id; }
    ShellFolder* GetShellFolder() const { return m_shellFolder.get(); }
    LPCITEMIDLIST GetFolderList() const { return m_folderList; }
    bool IsDesktop() const { return m_bIsDesktop; }
    bool IsDrivesFolder() const { return m_bIsDrivesFolder; }
    QObject* GetOwner() const { return m_owner; }

    // --- Readers on other threads ---
    // Held by a thumbnail pass while it reads the list.
    class ListReadScope {
    public:
        explicit ListReadScope(const CItemFolder& folder) : m_folder(folder) {
            m_folder.m_readers.fetch_add(1);
        }
        ~ListReadScope() { m_folder.m_readers.fetch_sub(1); }
        ListReadScope(const ListReadScope&) = delete;
        ListReadScope& operator=(const ListReadScope&) = delete;

    private:
        const CItemFolder& m_folder;
    };
    int GetReaderCount() const { return m_readers.load(); }
    // The first and last visible positions, written by the list as it lays out its rows while a
    // pass reads them; (-1, -1) when nothing is shown. Both are read and written as one value.
    void SetVisibleRange(int first, int last) {
        m_visibleRange.store(quint64(quint32(first)) << 32 | quint32(last));
    }
    std::pair<int, int> GetVisibleRange() const {
        const quint64 range = m_visibleRange.load();
        return {int(quint32(range >> 32)), int(quint32(range))};
    }

    const ItemNameMap& GetNameMap() const { return m_nameMap; }

protected:
    // What a sort column reads of one item, read once per item before the sort.
    struct SortKey;
    enum class LoaderKind { Load, LoadByExtension, LoadWithView, Rescan, RescanByExtension };

    // The folder source that the items built here belong to; null for a shell folder.
    virtual CItemFolderSQL* GetFolderSource() { return nullptr; }
    // What RemoveItem and RemoveItems found changed (the stacks whose membership changed, the
    // range of changed positions, the removed files' ids), for the lists that store it; a shell
    // folder stores nothing.
    virtual void StoreRemovedItems(const QList<CItemFile*>& changed, const ItemRange& range,
                                   const QList<qint64>& ids);
    // The EXIF values of an item for the EXIF sort columns; false when it has no EXIF record.
    virtual bool ReadExifSortFields(CItemFile* item, ExifSortFields& out);

    // Every change calls this first: no thumbnail pass may be reading the list.
    void AssertNoReaders() const;
    bool RunLoader(LoaderKind kind, quint32 filter, const QString* extension);
    void TakeFilterSettings();
    // A shell item list owned and freed with ShellFree.
    using OwnedItemList = std::unique_ptr<ITEMIDLIST, void (*)(void*)>;
    // The children of the folder; false when the folder cannot be read.
    bool ReadChildren(QList<ShellChild>& children);
    // The child's relative item list and its parsing path; null when it has either not.
    OwnedItemList ChildListAndPath(const ShellChild& child, QString& path);
    bool PassesListingRules(const ShellChild& child, const QString& path) const;
    // Whether the path ChildListAndPath gives of a child is the path its item reads of its
    // absolute list, so that the listing can hand it to the item (both name the folder alike).
    bool ChildPathsAreItemPaths() const;
    // Sets up a new item as a load does: icon index, display name, type name, file status.
    // The item for a file new in the folder, made by make from its parsed location and set up as a
    // load sets one up; not yet listed. Null when the name does not parse.
    CItemFile* MakeChildItem(const QString& name, const std::function<CItemFile*(ShellLocation*)>& make);
    void SetUpNewItem(CItemFile* item, LPCITEMIDLIST absolute, const QString& extension, bool withDisplayName,
                      const QString* typeName);
    void ReadItemFileStatus(CItemFile* item, LPCITEMIDLIST absolute);
    // Adds the new items of the name map: those of the order record's saved keys first, in that
    // order, then the others in the order they were found.
    void PlaceInSavedOrder();
    // Closes the gap at position, moving every later item down one.
    void CloseGap(int position);
    // Takes member out of the stack standing at its position; returns the item that stands there
    // afterwards (the stack, or its freed last member), null when there was no stack, and sets
    // dissolved when the stack was deleted.
    CItemFile* TakeMemberOutOfStack(CItemFile* member, CItemFile** deletedStack);
    // Appends the catalogue file id of a removed item, or of every member of a removed stack.
    static void AppendRemovedIds(CItemFile* item, QList<qint64>& ids);
    void RenumberPositions(int first = 0);
    // Puts the item under position (growing the list to reach it) and appends it to moved.
    void PutAt(int position, CItemFile* item, QList<CItemFile*>* moved);
    SortKey ReadSortKey(CItemFile* item, int column);
    int CompareKeys(const SortKey& a, const SortKey& b, int column) const;

    std::unique_ptr<FolderAttachment> m_attachment;
    quint32 m_nEnumFlags = kEnumNonFolders | kEnumStorage | kEnumNavigation;
    quint32 m_nTypeFilter = 992;
    QHash<QString, QString> m_extTypes;
    int m_nExtFilterActive = 0;
    CDBPath* m_pOrderRecord = nullptr;
    qint64 m_nFolderId = -1;
    int m_nSortKey = 0;
    std::unique_ptr<ShellFolder> m_shellFolder;
    LPITEMIDLIST m_folderList = nullptr;
    QString m_strPath;
    QString m_strDisplayName;
    int m_nIconIndex = -1;
    bool m_bIsDesktop = false;
    bool m_bIsDrivesFolder = false;
    QObject* m_owner = nullptr;
    // The items by position.
    QList<CItemFile*> m_items;
    ItemNameMap m_nameMap;
    std::unique_ptr<CItemFile> m_folderShellItem;
    int m_nCatalogueValues[3] = {0, 0, 0};
    int m_nSortColumn = -1;
    bool m_bAscending = true;
    int m_nExtraValue = 0;

private:
    void Initialize(QObject* owner);
    void SetDrivesFlag();

    mutable std::atomic<int> m_readers{0};
    std::atomic<quint64> m_visibleRange{~quint64(0)};
};
