#pragma once
// File items built from catalogue rows: CItemFileSQL from a row of qb_file, and CItemFileCategory
// and CItemFileTag from a query joining qb_file with qb_mapcategory or qb_maptag, whose map row
// gives the item its own position, stack and stack parent in that category or tag, and names the
// map row for the catalogue's order and stack writers (CMapRowItem).
//
// Columns are read by name; a column the query lacks throws CppSQLite3Exception ("Invalid field
// name requested") out of the constructor, which then frees the half-built item. NULL values give
// the defaults of the reader. Made and read on the user-interface thread.
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CMapRowItem.h"

class CItemFileSQL : public CItemFile {
public:
    // As CItemFileFromShellLocation; the item takes ownership of location.
    CItemFileSQL(CItemFolderSQL* source, ShellLocation* location, QObject* owner);
    // As CItemFileFromFolderSource: a file on disk that has no row yet.
    CItemFileSQL(CItemFolderSQL* source, const QString& folder, const QString& name, QObject* owner);
    // Filled from the query's current row, its name included.
    CItemFileSQL(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder, QObject* owner);
    ~CItemFileSQL() override = default;

    // Maps the current qb_file row onto the item. skipFileSystem keeps the size, the three file
    // times and the attribute byte that a disk refresh set; readName also reads the file name.
    void ReadFileRow(CppSQLite3Query& query, bool skipFileSystem, bool readName);

    void ReadThumbRow(CppSQLite3Query& query) override;
    qint64 GetFileFolderId() override;
    qint64 SetFileFolderId(qint64 id) override;

protected:
    // The map row's parent id, position, stack index and item type replace the file row's; the
    // columns are named "<prefix>_parent_id" and so on, columns is the static table of those names
    // for the prefix (CppSQLite3Query::FieldIndexes).
    void ReadMapRow(CppSQLite3Query& query, const QString* columns, qint64& mapId);

private:
    qint64 m_fileFolderId = 0;
};

class CItemFileCategory : public CItemFileSQL, public CMapRowItem {
public:
    CItemFileCategory(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder, QObject* owner);

    qint64 GetMapRowId() override { return m_mapId; }

private:
    qint64 m_mapId = 0;
};

class CItemFileTag : public CItemFileSQL, public CMapRowItem {
public:
    CItemFileTag(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder, QObject* owner);

    qint64 GetMapRowId() override { return m_mapId; }

private:
    qint64 m_mapId = 0;
};
