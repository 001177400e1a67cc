#include "Quorbel/catalogue/CItemFolderAttributeList.h"

#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/FileExistence.h"
#include "Quorbel/catalogue/VirtualListRows.h"
#include "platform/shell/ShellIcons.h"

CItemFolderAttributeList::CItemFolderAttributeList(const QString& path, CDBManager2* catalogue,
                                                   QObject* owner)
    : CItemFolderSQL(path, catalogue, owner) {}

QString CItemFolderAttributeList::GetDisplayName() {
    if (m_strDisplayName.isEmpty())
        m_strDisplayName = QStringLiteral("[%1]").arg(KindText());
    return m_strDisplayName;
}

void CItemFolderAttributeList::BindCondition(CppSQLite3Statement&) {}

bool CItemFolderAttributeList::Load(quint32 filter, const QString* extension) {
    const QString condition = Condition();
    if (!m_pCatalogue || condition.isEmpty())
        return false;
    AssertNoReaders();
    qDeleteAll(m_items);
    m_items.clear();
    bool sortedBySql = false;
    const QString order = ListOrderClause(m_nSortKey, m_nSortColumn, m_bAscending, QString(), sortedBySql);
    const QString sql = QStringLiteral("SELECT * FROM qb_file WHERE %1 AND file_index!=-1 %2 %3;")
                            .arg(condition, ListFilterClause(filter), order);
    // The rows' items are made first and listed once the files are known to exist, all asked
    // at once; a failed read lists the items read before it.
    struct RowItem {
        CItemFile* item;
        int file;
        bool extensionApplies;
    };
    QList<RowItem> read;
    FileExistence existence;
    FolderPathCache paths(m_pCatalogue);
    bool failed = false;
    try {
        CppSQLite3Statement select = m_pCatalogue->GetDB().CompileStatement(sql);
        BindCondition(select);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow()) {
            QString folder, path;
            paths.RowPath(row, folder, path);
            bool extensionApplies = false;
            if (folder.isEmpty() || !RowPassesRules(row, filter, extensionApplies))
                continue;
            const int file = existence.Add(folder, path);
            read.append({new CItemFileSQL(row, this, folder, m_owner), file, extensionApplies});
        }
    } catch (const CppSQLite3Exception&) {
        failed = true;
    }
    existence.Resolve();
    for (const RowItem& row : std::as_const(read)) {
        if (!existence.Exists(row.file) || (extension && row.extensionApplies &&
                                            !NamePassesExtension(row.item->GetFileName(), *extension))) {
            delete row.item;
            continue;
        }
        row.item->SetIconIndex(ShellIconIndex(row.item->GetFileName(), false));
        CItemFolder::AddItem(row.item);
    }
    if (failed)
        return false;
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
