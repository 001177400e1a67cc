// What the user does to a catalogue folder's list, kept in its rows: the sort key, a manual
// order, removals; single new files; the row test by catalogue attribute.
#include <QDir>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/CppSQLite3Statement.h"
#include "Quorbel/catalogue/FileFindData.h"
#include "Quorbel/catalogue/FolderSourceItems.h"
#include "Quorbel/catalogue/PendingCopy.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

// The record is written from m_nSortColumn and m_bAscending as the base call leaves them, not from
// key, so the base call has to come first.
void CItemFolderSQL::SetSortKey(int key, bool store) {
    CItemFolder::SetSortKey(key);
    if (store && m_pCatalogue)
        m_pCatalogue->StoreFolderSortKey(m_nSortColumn, m_nFolderId, m_bAscending);
}

// Load and LoadFromCatalogue also end here when the rows could not be ordered by SQL, so such a
// load writes the sort key again. A sort that the base refuses leaves the stored key alone.
bool CItemFolderSQL::Sort(int column, bool ascending) {
    const bool sorted = CItemFolder::Sort(column, ascending);
    if (sorted && m_pCatalogue)
        m_pCatalogue->StoreFolderSortKey(m_nSortColumn, m_nFolderId, m_bAscending);
    return sorted;
}

// Only a folder's own rows hold its order: a virtual folder's positions are those of a category,
// tag or rating listing and must not become the files' folder order.
bool CItemFolderSQL::SaveOrder(bool release) {
    // Releasing deletes the items, so nobody may still be reading them.
    if (release)
        AssertNoReaders();
    auto releaseAll = [&] {
        if (!release)
            return;
        qDeleteAll(m_items);
        m_items.clear();
    };
    // Having nothing to store counts as success, but the caller's wish to release the items still
    // holds.
    if (!m_pCatalogue || m_nFolderId == 0 || GetKind() != kCatalogueFolder) {
        releaseAll();
        return true;
    }
    bool written = true;
    {
        CppSQLite3DB& db = m_pCatalogue->GetDB();
        CDBMonitor guard(&db);
        // Without a transaction nothing is written; the items are still released.
        written = !guard.Failed();
        try {
            CppSQLite3Statement update =
                db.CompileStatement(QStringLiteral("UPDATE qb_file SET file_index=?1 WHERE file_id=?2;"));
            // After a failed start of the transaction this does nothing, while the loop below goes
            // on so that the items are still released. Reset readies the one compiled statement
            // for the next row's values.
            auto write = [&](CItemFile* row) {
                if (!written)
                    return;
                update.BindInt(1, row->GetPosition());
                update.BindInt64(2, row->GetFileId());
                update.ExecUpdate();
                update.Reset();
            };
            for (qsizetype index = 0; index < m_items.size(); ++index) {
                CItemFile* item = m_items.at(index);
                // A stack is written through its members, each of which has its own row: a single,
                // a stack of three and another single make five updates.
                if (item->IsStack()) {
                    for (MemberPosition walk = item->GetFirstMemberPosition(); walk;)
                        if (CItemFile* member = item->GetNextMember(walk))
                            write(member);
                } else {
                    write(item);
                }
                // The slot is emptied before the delete because an exception at a later item leads
                // to the sweep at the end. If the write at index 3 throws, slots 0 to 2 are null
                // by then and the sweep deletes only the items from 3 on.
                if (release) {
                    m_items[index] = nullptr;
                    delete item;
                }
            }
        } catch (const CppSQLite3Exception&) {
            written = false;
        }
    }
    if (release) {
        qDeleteAll(m_items);
        m_items.clear();
    }
    return written;
}

// The steps run in turn and the first that fails ends the chain with false. Positions are stored
// only in manual order and for a range that is not empty: (3, 7) stores 3 to 6, while (0, 0)
// stores nothing.
void CItemFolderSQL::StoreRemoval(const QList<CItemFile*>& changed, const ItemRange& range,
                                  const QList<qint64>& ids) {
    if (!m_pCatalogue)
        return;
    // One transaction: links, marks and positions that disagree would list other stacks.
    m_pCatalogue->WriteAllOrNothing([&] {
        return (changed.isEmpty() || m_pCatalogue->SaveItemsStackLinks(changed)) &&
               (ids.isEmpty() || m_pCatalogue->MarkFilesRemoved(ids, m_nFolderId)) &&
               (m_nSortColumn > 0 || range.first == range.second ||
                m_pCatalogue->SaveIndexRange(this, range.first, range.second));
    });
}

void CItemFolderSQL::StoreRemovedItems(const QList<CItemFile*>& changed, const ItemRange& range,
                                       const QList<qint64>& ids) {
    StoreRemoval(changed, range, ids);
}

// RemoveItemList takes the items out of the list and fills in what has to be stored. Rescan calls
// this inside its own WriteAllOrNothing, so the one in StoreRemoval then runs nested in it.
bool CItemFolderSQL::RemoveAndStore(const QList<CItemFile*>& items, bool markRemoved) {
    QList<CItemFile*> changed;
    ItemRange range(0, 0);
    QList<qint64> ids;
    const bool removed = RemoveItemList(items, changed, range, ids);
    // Without ids no row is marked removed, so a later listing with a wider filter finds the row
    // again; changed links and positions are stored all the same.
    if (!markRemoved)
        ids.clear();
    StoreRemoval(changed, range, ids);
    return removed;
}

CItemFile* CItemFolderSQL::CreateChildItem(const QString& name) {
    // The longest name the shell's parse buffer took (520 characters with the terminator).
    if (name.size() >= 520)
        return nullptr;
    CItemFile* item = MakeChildItem(
        name, [this](ShellLocation* location) { return NewFolderSourceItem(this, location, m_owner); });
    if (!item)
        return nullptr;
    // The base's AddItem is named on purpose: the override of this class may join an item to a
    // stack, and a new file has to stand alone at the end.
    CItemFolder::AddItem(item);
    if (m_pCatalogue)
        m_pCatalogue->InsertFileRow(item);
    return item;
}

bool CItemFolderSQL::AddFilesFromDisk(const QString& folder, quint32 flags) {
    QDir directory(folder);
    if (!directory.exists() || !directory.isReadable())
        return false;
    // Hidden entries are always asked for here; the loop drops them by their attribute unless the
    // flags include them.
    QDir::Filters filters = QDir::Files | QDir::System | QDir::Hidden;
    if (flags & kEnumFolders)
        filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    const QStringList names = directory.entryList(filters, QDir::Name);
    const QString cached = GetFolderPath();
    for (const QString& name : names) {
        FileFindData record;
        // An entry whose data cannot be read, such as one deleted since the listing, is skipped
        // and does not fail the whole call.
        if (!ReadFileFindData(directory.filePath(name), record))
            continue;
        record.name = name;
        if ((record.attributes & CItemFile::kAttrHidden) && !(flags & kEnumIncludeHidden))
            continue;
        if ((record.attributes & CItemFile::kAttrDirectory) && !(flags & kEnumFolders))
            continue;
        CItemFile* item = NewFolderSourceItem(this, cached, name, m_owner);
        item->SetIconIndex(ShellIconIndex(name, record.attributes & CItemFile::kAttrDirectory));
        item->SetFromFindData(&record);
        AddItem(item);
    }
    return true;
}

bool CItemFolderSQL::AddItemsFromShellFolder(ShellFolder* folder, quint32 flags) {
    if (!folder)
        return false;
    const QList<ShellChild> children = folder->EnumObjects(flags);
    for (const ShellChild& child : children) {
        LPITEMIDLIST relative = folder->ChildList(child);
        if (!relative)
            continue;
        // The joined list is a new one, so the relative list can be freed at once.
        LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(m_folderList, relative);
        g_oShellHelper.FreeITEMID(relative);
        ShellLocation* location = absolute ? MakeShellLocation(absolute) : nullptr;
        // Covers both a failed join, where absolute is null, and a location that could not be
        // made. The absolute list stays this loop's to free on either path, and on the good one
        // only after SetUpNewItem has used it.
        if (!location) {
            g_oShellHelper.FreeITEMID(absolute);
            continue;
        }
        CItemFile* item = NewFolderSourceItem(this, location, m_owner);
        SetUpNewItem(item, absolute, QString(), true, nullptr);
        g_oShellHelper.FreeITEMID(absolute);
        AddItem(item);
    }
    return true;
}

bool CItemFolderSQL::RowMatchesAttribute(CppSQLite3Query& row, int code) {
    auto value = [&row](const char* column) { return row.GetIntField(QString::fromLatin1(column)); };
    switch (code) {
    case 1:
        return value("file_tagged") == 1;
    case 2:
        return value("file_tagged") == 0;
    case 3:
        return value("file_rating") > 0;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Codes 4 to 8 ask for exactly 1 to 5: code 6 matches a rating of 3. Code 3 takes any
        // rating above 0.
        return value("file_rating") == code - 3;
    case 9:
        return value("file_rating") == 0;
    case 10:
        return value("file_color") > 0;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        // The same shift for colours: codes 11 to 15 ask for the values 1 to 5, so 12 matches a
        // file_color of 2.
        return value("file_color") == code - 10;
    case 16:
        return value("file_color") == 0;
    case 17:
        return value("file_is_categoried") == 0;
    case 18:
        return value("file_has_tags") == 0;
    default:
        return true;
    }
}

void CItemFolderSQL::GroupRecordsByStack(const QList<PendingCopy*>& records, CopyStackGroups& groups) {
    for (PendingCopy* record : records) {
        CItemFile* item = record ? record->source : nullptr;
        if (!item)
            continue;
        // Both marks are needed to count as a member. A top has no parent id and so falls under
        // its own file id, which is the id its members name: top 40 and a member with parent 40
        // both land under key 40.
        const bool member = item->GetParentId() != 0 && item->GetStackIndex() != -1;
        const qint64 key = member ? item->GetParentId() : item->GetFileId();
        groups[key].insert(QString::number(item->GetStackIndex()), record);
    }
}
