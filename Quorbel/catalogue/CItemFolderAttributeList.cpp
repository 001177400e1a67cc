/*
 * Fills a flat list with the catalogue files that meet an SQL condition, whose text and parameters
 * come from a derived class. Load carries the rows through stages that share one numbering: read
 * rows, filtered entries, items, and finally the list kept in m_items. The order exists in memory
 * alone, so the saving and stacking overrides answer false or null, and only a removal reaches the
 * catalogue.
 */
#include "Quorbel/catalogue/CItemFolderAttributeList.h"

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

CItemFolderAttributeList::CItemFolderAttributeList(const QString& path, CDBManager2* catalogue,
                                                   QObject* owner)
    : CItemFolderSQL(path, catalogue, owner) {}

QString CItemFolderAttributeList::GetDisplayName() {
    if (m_strDisplayName.isEmpty())
        m_strDisplayName = QStringLiteral("[%1]").arg(KindText());
    return m_strDisplayName;
}

// Binds nothing, which suits a condition that names no parameters. Load hands this to both ways of
// reading, so an override may run more than once in one load.
void CItemFolderAttributeList::BindCondition(CppSQLite3Statement&) {}

bool CItemFolderAttributeList::Load(quint32 filter, const QString* extension) {
    const QString condition = Condition();
    if (!m_pCatalogue || condition.isEmpty())
        return false;
    // The old items are deleted next, so nothing may still be reading them.
    AssertNoReaders();
    qDeleteAll(m_items);
    m_items.clear();
    bool sortedBySql = false;
    const QString order = ListOrderClause(m_nSortKey, m_nSortColumn, m_bAscending, QString(), sortedBySql);
    // The condition is joined by a bare AND, so one with an OR at its top level has to bring its
    // own parentheses.
    const QString where = QStringLiteral("%1 AND file_index!=-1 %2").arg(condition, ListFilterClause(filter));
    // The rows are read first (a list in the table's order of a large catalogue on several
    // connections at once), then each file asked about; their items are made after them (on
    // several threads for many rows) and listed once the files are known to exist, all asked at
    // once. A failed read lists the items read before it.
    std::vector<FileRowValues> rows;
    const SpanQuery spanned{
        QStringLiteral("qb_file"), QStringLiteral("qb_file"), QStringLiteral("rowid"),
        [&](const QString& span) {
            // The parentheses keep the span limit applied to the whole condition.
            return QStringLiteral("SELECT * FROM qb_file WHERE %1 AND (%2);").arg(span, where);
        },
        [this](CppSQLite3Statement& statement) { BindCondition(statement); }};
    bool failed = false;
    // The span query has no ORDER BY, so it serves only when no order clause is wanted; otherwise,
    // or when it reports false, one statement reads everything.
    if (!order.isEmpty() || !ReadRowsInSpans(m_pCatalogue->GetDB(), spanned, &FileRowValues::Read, rows)) {
        try {
            ReadWholeRows(m_pCatalogue->GetDB(),
                          QStringLiteral("SELECT * FROM qb_file WHERE %1 %2;").arg(where, order),
                          spanned.bind, &FileRowValues::Read, rows);
        } catch (const CppSQLite3Exception&) {
            // Only noted here, so that the rows already read still pass through the stages below.
            failed = true;
        }
    }
    struct RowRead {
        FileRowValues values;
        QString folder;
        int file;
        bool extensionApplies;
    };
    std::vector<RowRead> read;
    read.reserve(rows.size());
    FileExistence existence;
    FolderPathCache paths(m_pCatalogue);
    for (FileRowValues& values : rows) {
        // The row is moved out, so the checks below read entry.values and no longer values.
        RowRead entry{std::move(values), QString(), -1, false};
        entry.folder = paths.Folder(entry.values.folderId);
        if (entry.folder.isEmpty() ||
            !RowPassesRules(entry.values.storedAttributes, entry.values.name, filter, entry.extensionApplies))
            continue;
        // The number returned is kept to look up this file's answer after Resolve.
        entry.file = existence.Add(entry.folder, JoinedPath(entry.folder, entry.values.name));
        read.push_back(std::move(entry));
    }
    // Sized beforehand so that each thread writes only its own slots: no lock is needed, and
    // items[i] stays the item of read[i] in row order.
    std::vector<CItemFile*> items(read.size(), nullptr);
    const qsizetype count = qsizetype(read.size());
#pragma omp parallel for schedule(dynamic, 256) num_threads(ThreadsFor(count, kItemsPerThread))
    for (qsizetype i = 0; i < count; ++i)
        items[i] = new CItemFileSQL(read[i].values, this, read[i].folder, m_owner);
    // Has to follow the last Add and precede the first Exists.
    existence.Resolve();
    for (qsizetype i = 0; i < count; ++i) {
        CItemFile* item = items[i];
        if (!existence.Exists(read[i].file) || (extension && read[i].extensionApplies &&
                                                !NamePassesExtension(item->GetFileName(), *extension))) {
            // The item is not in m_items yet, so nothing else would free it.
            delete item;
            continue;
        }
        item->SetIconIndex(ShellIconIndex(item->GetFileName(), false));
        CItemFolder::AddItem(item);
    }
    if (failed)
        return false;
    // Sort key 0 keeps the order the rows were read in; another key is sorted here only if the SQL
    // did not do it.
    if (m_nSortKey != 0 && !sortedBySql)
        Sort(m_nSortColumn, m_bAscending);
    return true;
}

void CItemFolderAttributeList::SetSortKey(int key, bool) {
    CItemFolder::SetSortKey(key);
}

bool CItemFolderAttributeList::Sort(int column, bool ascending) {
    return CItemFolder::Sort(column, ascending);
}

// A false result does not mean the items are still there: with release set they are deleted, and
// the list is cleared because qDeleteAll leaves the dangling pointers in it.
bool CItemFolderAttributeList::SaveOrder(bool release) {
    if (release) {
        AssertNoReaders();
        qDeleteAll(m_items);
        m_items.clear();
    }
    return false;
}

bool CItemFolderAttributeList::SaveOrderRange(int, int) {
    return false;
}

// No stacks and no stored order here: only the removed files' rows are marked.
void CItemFolderAttributeList::StoreRemovedItems(const QList<CItemFile*>&, const ItemRange&,
                                                 const QList<qint64>& ids) {
    if (m_pCatalogue && !ids.isEmpty())
        m_pCatalogue->MarkFilesRemoved(ids);
}

CItemFile* CItemFolderAttributeList::StackItems(const QList<CItemFile*>&, int) {
    return nullptr;
}

bool CItemFolderAttributeList::UnstackItems(CItemFile*, QList<CItemFile*>&) {
    return false;
}

bool CItemFolderAttributeList::UnstackCurrentPage(CItemFile*, QList<CItemFile*>&, CItemFile*, bool) {
    return false;
}

bool CItemFolderAttributeList::SetStackTop(CItemFile*, int) {
    return false;
}
