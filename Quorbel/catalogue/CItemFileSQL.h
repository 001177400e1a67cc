#pragma once
// File items built from catalogue rows: CItemFileSQL from a row of qb_file, and CItemFileCategory
// and CItemFileTag from a query joining qb_file with qb_mapcategory or qb_maptag, whose map row
// gives the item its own position, stack and stack parent in that category or tag, and names the
// map row for the catalogue's order and stack writers (CMapRowItem).
//
// Columns are read by name; a column the query lacks throws CppSQLite3Exception ("Invalid field
// name requested") out of the constructor, which then frees the half-built item. NULL values give
// the defaults of the reader. Made and read on the user-interface thread; a large folder's load
// makes its disk items on several threads while that thread waits for them, and reads its rows'
// values (FileRowValues) on a thread of their own.
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CMapRowItem.h"

// The values of a qb_file row that ReadFileRow maps onto an item, read apart from any item (a
// load reads the folder's rows on another thread while it walks the disk). The read-only and
// hidden columns are folded into attributes.
struct FileRowValues {
    // The query's current row.
    static FileRowValues Read(CppSQLite3Query& query);

    qint64 fileId = 0;
    QString name;
    qint64 folderId = 0;
    qint64 parentId = 0;
    int typeId = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 created = 0;
    qint64 accessed = 0;
    quint8 attributes = 0;
    qint64 databaseTime = 0;
    qint64 exifTime = 0;
    int stackIndex = -1;
    int itemType = 0;
    QString caption;
    QString notes;
    QString author;
    int rating = 0;
    int color = 0;
    int tagged = 0;
    int imageEdited = 0;
    int hasTags = 0;
    int categorised = 0;
};

class CItemFileSQL : public CItemFile {
public:
    // As CItemFileFromShellLocation; the item takes ownership of location.
    CItemFileSQL(CItemFolderSQL* source, ShellLocation* location, QObject* owner);
    // As CItemFileFromFolderSource: a file on disk that has no row yet.
    CItemFileSQL(CItemFolderSQL* source, const QString& folder, const QString& name, QObject* owner);
    // Filled from the query's current row, its name included.
    CItemFileSQL(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder, QObject* owner);
    // Filled from a row's values, its name included; safe on any thread.
    CItemFileSQL(const FileRowValues& row, CItemFolderSQL* source, const QString& folder, QObject* owner);
    ~CItemFileSQL() override = default;

    // Maps the current qb_file row onto the item. skipFileSystem keeps the size, the three file
    // times and the attribute byte that a disk refresh set; readName also reads the file name.
    void ReadFileRow(CppSQLite3Query& query, bool skipFileSystem, bool readName);
    void TakeFileRow(const FileRowValues& row, bool skipFileSystem, bool readName);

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
