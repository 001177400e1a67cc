#include "Quorbel/catalogue/CItemFolderAttributeList.h"

#include "QBCommon/Folders.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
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
    FolderPathCache paths(m_pCatalogue);
    try {
        CppSQLite3Statement select = m_pCatalogue->GetDB().CompileStatement(sql);
        BindCondition(select);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow()) {
            QString folder, path;
            paths.RowPath(row, folder, path);
            if (folder.isEmpty() || !_IsFileExist(path) || !RowPassesFilter(row, filter, extension))
                continue;
            CItemFile* item = new CItemFileSQL(row, this, folder, m_owner);
            item->SetIconIndex(ShellIconIndex(item->GetFileName(), false));
            CItemFolder::AddItem(item);
        }
    } catch (const CppSQLite3Exception&) {
        return false;
    }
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
