/*
 * Builds a catalogue folder from a path, a shell location or an item list, and passes the storing
 * of an order range on to its catalogue. A constructor that is given no catalogue asks for the
 * process's instance once, when it runs.
 */
#include "Quorbel/catalogue/CItemFolderSQL.h"

#include "Quorbel/catalogue/CDBManager2.h"

CItemFolderSQL::CItemFolderSQL(const QString& path, CDBManager2* catalogue, QObject* owner)
    : CItemFolder(path, owner), m_pCatalogue(catalogue) {}

CItemFolderSQL::CItemFolderSQL(const ShellLocation* location, QObject* owner)
    : CItemFolder(location, owner), m_pCatalogue(CDBManager2::GetInstance()) {}

CItemFolderSQL::CItemFolderSQL(LPCITEMIDLIST list, QObject* owner)
    : CItemFolder(list, owner), m_pCatalogue(CDBManager2::GetInstance()) {}

CItemFolderSQL::CItemFolderSQL(const QString& path, CDBManager2* catalogue, qint64 folderId, QObject* owner)
    : CItemFolder(path, owner), m_pCatalogue(catalogue) {
    // Set in the body because the id is a field of the base, which this initializer list cannot
    // name.
    m_nFolderId = folderId;
}

CItemFolderSQL::CItemFolderSQL(LPCITEMIDLIST list, qint64 folderId)
    : CItemFolder(list, nullptr), m_pCatalogue(CDBManager2::GetInstance()) {
    m_nFolderId = folderId;
}

CItemFolderSQL::~CItemFolderSQL() = default;

// False also stands for having no catalogue, not only for a failed write.
bool CItemFolderSQL::SaveOrderRange(int first, int end) {
    return m_pCatalogue && m_pCatalogue->SaveIndexRange(this, first, end);
}
