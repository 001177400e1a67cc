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

#include "Quorbel/catalogue/CItemFolder.h"

class CDBManager2;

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

protected:
    CItemFolderSQL* GetFolderSource() override { return this; }

    CDBManager2* m_pCatalogue = nullptr;
    QSet<QString> m_filteredNames;
};
