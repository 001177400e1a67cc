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

// The values of a qb_file row that TakeFileRow maps onto an item, read apart from any item (a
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
    quint8 attributes = 0;       // with the read-only and hidden columns' marks
    quint8 storedAttributes = 0; // the attribute column alone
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

// The values of a qb_maptag or qb_mapcategory row that a tag or category item takes over its
// file's: the assignment's own place and stack.
struct MapRowValues {
    // The query's current row, whose assignment columns are named "<prefix>_id" and so on, prefix
    // being "maptag" or "mapcategory".
    static MapRowValues Read(CppSQLite3Query& query, const QString& prefix);

    qint64 mapId = 0;
    qint64 parentId = 0;
    int position = -1;
    bool positionNull = true; // no position stored: such rows come first in position order
    int stackIndex = -1;
    int itemType = 0;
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

    // Maps a qb_file row's values onto the item. skipFileSystem keeps the size, the three file
    // times and the attribute byte that a disk refresh set; readName also takes the file name.
    void TakeFileRow(const FileRowValues& row, bool skipFileSystem, bool readName);

    void ReadThumbRow(CppSQLite3Query& query) override;
    qint64 GetFileFolderId() override;
    qint64 SetFileFolderId(qint64 id) override;

protected:
    // Takes the assignment row's place and stack over the file row's.
    void TakeMapRow(const MapRowValues& map);

private:
    qint64 m_fileFolderId = 0;
};

class CItemFileCategory : public CItemFileSQL, public CMapRowItem {
public:
    // Filled from the current row of a query joining qb_file and qb_mapcategory.
    CItemFileCategory(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder, QObject* owner);
    CItemFileCategory(const FileRowValues& row, const MapRowValues& map, CItemFolderSQL* source,
                      const QString& folder, QObject* owner);

    qint64 GetMapRowId() override { return m_mapId; }

private:
    qint64 m_mapId = 0;
};

class CItemFileTag : public CItemFileSQL, public CMapRowItem {
public:
    // Filled from the current row of a query joining qb_file and qb_maptag.
    CItemFileTag(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder, QObject* owner);
    CItemFileTag(const FileRowValues& row, const MapRowValues& map, CItemFolderSQL* source,
                 const QString& folder, QObject* owner);

    qint64 GetMapRowId() override { return m_mapId; }

private:
    qint64 m_mapId = 0;
};
