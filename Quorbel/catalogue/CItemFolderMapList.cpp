/*
 * Lists the files that one table's assignment rows tie to an owner id, and writes order, stack and
 * sort-key changes back. Stores() supplies the table, its column names and the member functions
 * that std::invoke calls on the catalogue; NewRowItem makes the item for a joined row. Load works
 * in phases: read the rows, ask about the files, make the items, form the stacks, store the
 * repairs. The editing methods change the list in memory through the base class first and store
 * the result afterwards, grouping related writes in one WriteAllOrNothing call whose lambda stops
 * at the first write that fails.
 */
#include "Quorbel/catalogue/CItemFolderMapList.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/FileExistence.h"
#include "Quorbel/catalogue/SpanReads.h"
#include "Quorbel/catalogue/VirtualListRows.h"
#include "platform/WorkShares.h"
#include "platform/shell/ShellIcons.h"

namespace {

struct MapRow {
    FileRowValues file;
    MapRowValues map;
};

// The rows in the order of their positions as SQL orders them, those without one first; rows of
// one position stay in the order they came.
void SortByPosition(std::vector<MapRow>& rows) {
    // Each key pairs a position with the row's index, and the index breaks ties, so the plain
    // std::sort keeps equal positions in arrival order. Positions 3, NULL, 3 give the keys (3,0),
    // (min,1), (3,2) and the row order 1, 0, 2.
    std::vector<std::pair<qint64, size_t>> keys;
    keys.reserve(rows.size());
    bool sorted = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const MapRowValues& map = rows[i].map;
        keys.emplace_back(map.positionNull ? std::numeric_limits<qint64>::min() : map.position, i);
        sorted = sorted && (i == 0 || keys[i - 1].first <= keys[i].first);
    }
    if (sorted)
        return;
    std::sort(keys.begin(), keys.end());
    std::vector<MapRow> ordered;
    ordered.reserve(rows.size());
    // Every index occurs once among the keys, so no row is moved from twice; the hollow rows left
    // behind go away with the swap.
    for (const auto& key : keys)
        ordered.push_back(std::move(rows[key.second]));
    rows.swap(ordered);
}

} // namespace

CItemFolderMapList::CItemFolderMapList(const QString& path, CDBManager2* catalogue, qint64 id, QObject* owner)
    : CItemFolderSQL(path, catalogue, id, owner) {}

// Without a catalogue or with id 0 it returns before touching the list, so the old items stay.
// Past that check they are deleted, and pointers to them held elsewhere are no longer valid.
bool CItemFolderMapList::Load(quint32 filter, const QString* extension) {
    if (!m_pCatalogue || m_nFolderId == 0)
        return false;
    AssertNoReaders();
    qDeleteAll(m_items);
    m_items.clear();
    const MapStores& stores = Stores();
    bool sortedBySql = false;
    const QString positionOrder = QStringLiteral("ORDER BY m.%1_index").arg(stores.prefix);
    const QString order =
        ListOrderClause(m_nSortKey, m_nSortColumn, m_bAscending, positionOrder, sortedBySql);
    // Both ways of reading share this condition, and spanned.bind fills its ?1 with the owner id.
    const QString where = QStringLiteral("m.%1=?1 AND f.file_id=m.%2_file_id AND f.file_index!=-1 %3")
                              .arg(stores.ownerColumn, stores.prefix, ListFilterClause(filter));
    // Every row is read first (a list in position order of a large catalogue on several
    // connections at once), then each file asked about with the others at once, and the items of
    // the rows the rules keep made on several threads for many rows. A failed read lists the items
    // read before it.
    std::vector<MapRow> rows;
    const auto readRow = [&](CppSQLite3Query& row) {
        return MapRow{FileRowValues::Read(row), MapRowValues::Read(row, stores.prefix)};
    };
    const SpanQuery spanned{
        QStringLiteral("qb_file"), QStringLiteral("m"), stores.prefix + QStringLiteral("_file_id"),
        [&](const QString& span) {
            // The brackets keep the whole condition under the span's AND. One arg call with
            // several texts replaces the markers in a single pass, so a percent sign inside an
            // inserted text is not taken for a marker.
            return QStringLiteral("SELECT f.*, m.* FROM qb_file f, %1 m WHERE %2 AND (%3);")
                .arg(stores.table, span, where);
        },
        [this](CppSQLite3Statement& statement) { statement.BindInt64(1, m_nFolderId); }};
    bool failed = false;
    // Only a list without an order or in position order can be read in spans, because
    // SortByPosition can restore that order in memory. Other orders, and a span read that returns
    // false, use the single ordered query below.
    if ((order.isEmpty() || order == positionOrder) &&
        ReadRowsInSpans(m_pCatalogue->GetDB(), spanned, readRow, rows)) {
        if (!order.isEmpty())
            SortByPosition(rows);
    } else {
        try {
            ReadWholeRows(m_pCatalogue->GetDB(),
                          QStringLiteral("SELECT f.*, m.* FROM qb_file f, %1 m WHERE %2 %3;")
                              .arg(stores.table, where, order),
                          spanned.bind, readRow, rows);
        } catch (const CppSQLite3Exception&) {
            failed = true;
        }
    }
    struct RowItem {
        CItemFile* item; // null for a row the rules drop
        QString folder;
        // The number existence.Add gave for this file, used to ask for the answer after Resolve.
        int file;
        bool passes;
        bool extensionApplies;
    };
    const qsizetype count = qsizetype(rows.size());
    std::vector<RowItem> read(rows.size());
    FileExistence existence;
    FolderPathCache paths(m_pCatalogue);
    // Runs on one thread because all rows share the path cache and the existence object. Rows that
    // RowPassesRules drops are asked about too, so the assignment of a vanished file is found even
    // when its row would not be shown.
    for (qsizetype i = 0; i < count; ++i) {
        const FileRowValues& file = rows[i].file;
        RowItem& entry = read[i];
        entry.item = nullptr;
        entry.folder = paths.Folder(file.folderId);
        entry.file = existence.Add(entry.folder, JoinedPath(entry.folder, file.name));
        entry.passes = RowPassesRules(file.storedAttributes, file.name, filter, entry.extensionApplies);
    }
#pragma omp parallel for schedule(dynamic, 256) num_threads(ThreadsFor(count, kItemsPerThread))
    // Each pass writes only its own entry, so the threads need no lock here. NewRowItem may run on
    // several threads at once, which its overrides must allow for, and no exception may leave the
    // loop body.
    for (qsizetype i = 0; i < count; ++i) {
        if (read[i].passes)
            read[i].item = NewRowItem(rows[i].file, rows[i].map, read[i].folder);
    }
    ItemStackGroups groups;
    ItemIdMap idMap;
    QList<qint64> vanished;
    existence.Resolve();
    for (qsizetype i = 0; i < count; ++i) {
        const RowItem& row = read[i];
        if (!existence.Exists(row.file)) {
            // Only a file gone from a folder that is still there has left the catalogue: a
            // missing folder is more likely an unmounted volume, whose files come back.
            if (!row.folder.isEmpty() && _IsDirectory(row.folder))
                vanished.append(rows[i].map.mapId);
            // The item was made before the answer about its file was known; for a dropped row it
            // is null and the delete does nothing.
            delete row.item;
            continue;
        }
        CItemFile* item = row.item;
        if (!item)
            continue;
        if (extension && row.extensionApplies && !NamePassesExtension(item->GetFileName(), *extension)) {
            delete item;
            continue;
        }
        // Icons are looked up in this serial loop, not in the parallel one above.
        item->SetIconIndex(ShellIconIndex(item->GetFileName(), false));
        // An item with a parent id and a stack index waits in groups until all rows are seen,
        // since its parent may come later. Index 2 under parent 40 goes to groups[40] with the key
        // "2"; the other items are listed at once and entered in idMap by file id.
        if (item->GetParentId() != 0 && item->GetStackIndex() != -1) {
            groups[item->GetParentId()].insert(QString::number(item->GetStackIndex()), item);
        } else {
            CItemFolder::AddItem(item);
            idMap.insert(item->GetFileId(), item);
        }
    }
    QList<CItemFile*> links;
    BuildStacks(groups, idMap, links);
    // After a failed read a stack may look short only because its rows were not reached, so
    // neither repaired links nor deletions are stored, and the partial list is not sorted.
    if (!failed) {
        if (!links.isEmpty() || !vanished.isEmpty())
            m_pCatalogue->WriteAllOrNothing([&] {
                return (links.isEmpty() || std::invoke(stores.saveItemsStackLinks, m_pCatalogue, links)) &&
                       (vanished.isEmpty() || std::invoke(stores.deleteMapRows, m_pCatalogue, vanished));
            });
        // Reached when SQL did not deliver the wanted order; this calls the override below, which
        // stores the sort key as well.
        if (m_nSortKey != 0 && !sortedBySql)
            Sort(m_nSortColumn, m_bAscending);
    }
    return !failed;
}

void CItemFolderMapList::SetSortKey(int key, bool store) {
    // The base call comes first because the store reads the column and direction from the members.
    CItemFolder::SetSortKey(key);
    if (store && m_pCatalogue)
        std::invoke(Stores().storeSortKey, m_pCatalogue, m_nSortColumn, m_nFolderId, m_bAscending);
}

bool CItemFolderMapList::Sort(int column, bool ascending) {
    const bool sorted = CItemFolder::Sort(column, ascending);
    if (sorted && m_pCatalogue)
        std::invoke(Stores().storeSortKey, m_pCatalogue, m_nSortColumn, m_nFolderId, m_bAscending);
    return sorted;
}

// The files themselves left their folders (a file operation moved or deleted them): their rows
// are marked removed and their assignments to this category or tag go.
void CItemFolderMapList::StoreRemovedItems(const QList<CItemFile*>& changed, const ItemRange& range,
                                           const QList<qint64>& ids) {
    if (!m_pCatalogue)
        return;
    const MapStores& stores = Stores();
    // The base class has already removed and deleted the items, so only their ids arrive here.
    // Places are written only in stored order and for a range that is not empty: removing position
    // 4 of five items gives (4, 4) and writes none, removing position 2 gives (2, 4).
    m_pCatalogue->WriteAllOrNothing([&] {
        return (changed.isEmpty() || std::invoke(stores.saveItemsStackLinks, m_pCatalogue, changed)) &&
               (ids.isEmpty() || (m_pCatalogue->MarkFilesRemoved(ids) &&
                                  std::invoke(stores.removeFiles, m_pCatalogue, ids, m_nFolderId))) &&
               (m_nSortColumn > 0 || range.first == range.second ||
                std::invoke(stores.saveIndexRange, m_pCatalogue, this, range.first, range.second));
    });
}

// The end is exclusive: StoreMapStacking passes 0 and GetCount() for the whole list.
bool CItemFolderMapList::SaveOrderRange(int first, int end) {
    return m_pCatalogue && std::invoke(Stores().saveIndexRange, m_pCatalogue, this, first, end);
}

// The links and the order in one transaction, as in a folder.
void CItemFolderMapList::StoreMapStacking(const QList<CItemFile*>& links, const QList<CItemFile*>& moved) {
    if (!m_pCatalogue)
        return;
    m_pCatalogue->WriteAllOrNothing([&] {
        if (!std::invoke(Stores().saveItemsStackLinks, m_pCatalogue, links))
            return false;
        // The sort key changes only after the whole order has been written; if that write fails,
        // the list keeps its column sort.
        if (m_nSortColumn > 0) {
            if (!std::invoke(Stores().saveIndexRange, m_pCatalogue, this, 0, GetCount()))
                return false;
            SetSortKey(0, true);
            return true;
        }
        return moved.isEmpty() || std::invoke(Stores().saveItemsIndex, m_pCatalogue, moved);
    });
}

CItemFile* CItemFolderMapList::StackItems(const QList<CItemFile*>& items, int topIndex) {
    // MakeStack works on a copy, as the caller's list is const. A null result means no stack was
    // made and nothing is stored.
    QList<CItemFile*> list = items;
    QList<CItemFile*> moved;
    CItemFile* stack = MakeStack(list, moved, topIndex);
    if (stack)
        StoreMapStacking({stack}, moved);
    return stack;
}

bool CItemFolderMapList::UnstackItems(CItemFile* stack, QList<CItemFile*>& members) {
    QList<CItemFile*> moved;
    const bool done = Unstack(stack, members, moved);
    if (done) {
        // The stack is emptied before it is deleted because a stack takes its members along, and
        // these now stand in the list themselves. After true the caller's stack pointer is no
        // longer valid.
        StoreMapStacking(members, moved);
        stack->ClearMembers();
        delete stack;
    }
    return done;
}

bool CItemFolderMapList::UnstackCurrentPage(CItemFile* stack, QList<CItemFile*>& changed, CItemFile* member,
                                            bool after) {
    QList<CItemFile*> moved;
    const bool done = TakeOutOfStack(stack, changed, member, moved, after);
    if (done)
        StoreMapStacking(changed, moved);
    return done;
}

bool CItemFolderMapList::SetStackTop(CItemFile* item, int index) {
    // The base class decides first; if it refuses, the stored links stay as they are.
    if (!CItemFolder::SetStackTop(item, index))
        return false;
    if (m_pCatalogue)
        std::invoke(Stores().saveItemStackLinks, m_pCatalogue, item);
    return true;
}
