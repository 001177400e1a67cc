/*
 * Fills file items from query rows in two steps: a row is copied into a plain struct of values,
 * and an item then takes those values over. The query constructors read the current row and
 * delegate to the value constructors, so both ways end in TakeFileRow. Category and tag items then
 * lay their assignment row over it with TakeMapRow, which has to come second because both write
 * the parent, stack index and item type. The enums and the column name tables run in parallel and
 * must keep the same order. ReadThumbRow is a separate step that sets picture facts on an existing
 * item.
 */
#include "Quorbel/catalogue/CItemFileSQL.h"

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"

namespace {

// The qb_file columns FileRowValues::Read reads, by their place in FileColumns().
enum FileColumn {
    kFileId,
    kFileName,
    kFolderId,
    kParentId,
    kTypeId,
    kSize,
    kModified,
    kCreated,
    kAccessed,
    kAttributes,
    kReadOnly,
    kHidden,
    kDatabaseTime,
    kExifTime,
    kStackIndex,
    kItemType,
    kCaption,
    kNotes,
    kAuthor,
    kRating,
    kColor,
    kTagged,
    kImageEdited,
    kHasTags,
    kCategorised,
    // Has to stay last: it sizes the name table and tells FieldIndexes how many names to look up.
    // A new column needs its enum value and its name at the same place in both lists.
    kFileColumnCount
};

// The table is built once, at the first call, and lives until the program ends, so the returned
// pointer stays valid. C++ makes that first construction safe between threads.
const QString* FileColumns() {
    static const QString names[kFileColumnCount] = {
        QStringLiteral("file_id"),           QStringLiteral("file_name"),
        QStringLiteral("file_folder_id"),    QStringLiteral("file_parent_id"),
        QStringLiteral("file_type_id"),      QStringLiteral("file_size"),
        QStringLiteral("file_dt_modified"),  QStringLiteral("file_dt_created"),
        QStringLiteral("file_dt_accessed"),  QStringLiteral("file_attr"),
        QStringLiteral("file_is_readonly"),  QStringLiteral("file_is_hidden"),
        QStringLiteral("file_dt_database"),  QStringLiteral("file_dt_exif"),
        QStringLiteral("file_stack_index"),  QStringLiteral("file_item_type"),
        QStringLiteral("file_caption"),      QStringLiteral("file_notes"),
        QStringLiteral("file_author"),       QStringLiteral("file_rating"),
        QStringLiteral("file_color"),        QStringLiteral("file_tagged"),
        QStringLiteral("file_img_edited"),   QStringLiteral("file_has_tags"),
        QStringLiteral("file_is_categoried")};
    return names;
}

// The assignment row's columns that MapRowValues::Read reads, by their place in MapColumns::names.
enum MapColumn { kMapParentId, kMapIndex, kMapStackIndex, kMapItemType, kMapId, kMapColumnCount };

// The names of one kind of assignment row, "<prefix>_parent_id" and so on.
struct MapColumns {
    // The names stand in the order of MapColumn, since Read picks the results by those values. The
    // prefix "maptag" gives "maptag_parent_id", then "maptag_index", and so on.
    explicit MapColumns(const QString& prefix)
        : names{prefix + QStringLiteral("_parent_id"), prefix + QStringLiteral("_index"),
                prefix + QStringLiteral("_stack_index"), prefix + QStringLiteral("_item_type"),
                prefix + QStringLiteral("_id")} {}
    const QString names[kMapColumnCount];
};

} // namespace

// The fields belong to the base class, so they are set in the body; an initializer list can only
// name a class's own members and bases.
CItemFileSQL::CItemFileSQL(CItemFolderSQL* source, ShellLocation* location, QObject* owner) {
    m_folderSource = source;
    SetLocation(location);
    m_owner = owner;
}

CItemFileSQL::CItemFileSQL(CItemFolderSQL* source, const QString& folder, const QString& name,
                           QObject* owner) {
    m_folderSource = source;
    m_folder = folder;
    m_fileName = name;
    m_owner = owner;
}

// The row's values are copied out before any part of the item is built, so the item keeps no tie
// to the query.
CItemFileSQL::CItemFileSQL(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                           QObject* owner)
    : CItemFileSQL(FileRowValues::Read(query), source, folder, owner) {}

CItemFileSQL::CItemFileSQL(const FileRowValues& row, CItemFolderSQL* source, const QString& folder,
                           QObject* owner)
    : CItemFileSQL(source, folder, QString(), owner) {
    // The name was passed on empty and is filled in here. Nothing has been read from disk for this
    // item, so the size, times and attributes are taken from the row too.
    TakeFileRow(row, false, true);
}

FileRowValues FileRowValues::Read(CppSQLite3Query& query) {
    // Every column read takes the connection's lock: held once here, they take it again at the
    // cost of a count.
    const CppSQLite3DB::Hold hold(query);
    // The names are turned into positions in one call, and the reads below go by position.
    // at[kSize] is the place of file_size in this query, whatever order its columns have.
    const QList<int>& at = query.FieldIndexes(FileColumns(), kFileColumnCount);
    FileRowValues row;
    row.fileId = query.GetInt64FieldAt(at[kFileId]);
    row.name = query.GetStringFieldAt(at[kFileName]);
    row.folderId = query.GetInt64FieldAt(at[kFolderId]);
    row.parentId = query.GetInt64FieldAt(at[kParentId]);
    row.typeId = query.GetIntFieldAt(at[kTypeId]);
    row.size = query.GetInt64FieldAt(at[kSize]);
    row.modified = query.GetInt64FieldAt(at[kModified]);
    row.created = query.GetInt64FieldAt(at[kCreated]);
    row.accessed = query.GetInt64FieldAt(at[kAccessed]);
    // Only the low byte is kept: a stored 0x120 becomes 0x20.
    row.storedAttributes = quint8(query.GetIntFieldAt(at[kAttributes]) & 0xFF);
    // The two columns below can add their marks but not remove one: a mark already in the
    // attribute byte stays even if its column holds 0.
    row.attributes = row.storedAttributes;
    if (query.GetIntFieldAt(at[kReadOnly]) != 0)
        row.attributes |= CItemFile::kAttrReadOnly;
    if (query.GetIntFieldAt(at[kHidden]) != 0)
        row.attributes |= CItemFile::kAttrHidden;
    row.databaseTime = query.GetInt64FieldAt(at[kDatabaseTime]);
    row.exifTime = query.GetInt64FieldAt(at[kExifTime]);
    // Read as stored, so it is not marked changed.
    row.stackIndex = query.GetIntFieldAt(at[kStackIndex], -1);
    row.itemType = query.GetIntFieldAt(at[kItemType]);
    row.caption = query.GetStringFieldAt(at[kCaption]);
    row.notes = query.GetStringFieldAt(at[kNotes]);
    row.author = query.GetStringFieldAt(at[kAuthor]);
    row.rating = query.GetIntFieldAt(at[kRating]);
    row.color = query.GetIntFieldAt(at[kColor]);
    row.tagged = query.GetIntFieldAt(at[kTagged]);
    row.imageEdited = query.GetIntFieldAt(at[kImageEdited]);
    row.hasTags = query.GetIntFieldAt(at[kHasTags]);
    row.categorised = query.GetIntFieldAt(at[kCategorised]);
    return row;
}

// The values go straight into the fields and not through setters, so taking a row does not count
// as a change to be written back. The name alone is written under the lock.
void CItemFileSQL::TakeFileRow(const FileRowValues& row, bool skipFileSystem, bool readName) {
    m_fileId = row.fileId;
    if (readName)
        WriteLocked(m_fileName, row.name);
    m_fileFolderId = row.folderId;
    m_parentId = row.parentId;
    m_fileTypeId = row.typeId;
    // An item refreshed from disk has newer facts than the row, and this keeps the row from
    // overwriting them. The catalogue's own values below are taken in both cases.
    if (!skipFileSystem) {
        m_fileSize = quint64(row.size);
        m_modifiedTime = row.modified;
        m_createdTime = row.created;
        m_accessedTime = row.accessed;
        m_attributes = row.attributes;
    }
    m_catalogueTime = row.databaseTime;
    m_exifTime = row.exifTime;
    m_stackIndex = row.stackIndex;
    m_itemType = row.itemType;
    m_caption = row.caption;
    m_notes = row.notes;
    m_author = row.author;
    m_rating = row.rating;
    m_color = row.color;
    m_tagged = row.tagged;
    m_imageEdited.store(row.imageEdited, std::memory_order_relaxed);
    m_hasTags = row.hasTags;
    m_isCategorised = row.categorised;
}

// Puts a thumbnail row's facts on the item. Width and height are stored as they stand in the row,
// without the swap that SetSizeOriented makes.
void CItemFileSQL::ReadThumbRow(CppSQLite3Query& query) {
    SetWidth(quint32(query.GetIntField(QStringLiteral("thumb_image_width"))));
    SetHeight(quint32(query.GetIntField(QStringLiteral("thumb_image_height"))));
    SetBpp(quint16(query.GetIntField(QStringLiteral("thumb_image_bpp"))));
    // A NULL type becomes -1, which GetImageType returns as it is. A stored 0 still means unknown
    // and is later worked out from the extension.
    m_imageType.store(query.GetIntField(QStringLiteral("thumb_image_type"), -1), std::memory_order_relaxed);
    SetFrameCount(query.GetIntField(QStringLiteral("thumb_image_pages")));
    SetMetadataFlags(query.GetIntField(QStringLiteral("thumb_image_exif")));
    SetXDpi(query.GetIntField(QStringLiteral("thumb_image_xdpi")));
    SetYDpi(query.GetIntField(QStringLiteral("thumb_image_ydpi")));
    // The pass stores the EXIF orientation there, so that a picture read from its row is shown
    // and sized as the one it was made from.
    SetOrientation(query.GetIntField(QStringLiteral("thumb_rot")));
    // Done after the new values are stored: cleared earlier, the text could be built again from
    // the old ones by a reader in between.
    ClearDimensionText();
}

qint64 CItemFileSQL::GetFileFolderId() {
    return m_fileFolderId;
}

qint64 CItemFileSQL::SetFileFolderId(qint64 id) {
    return m_fileFolderId = id;
}

// The name tables for both prefixes are built once and shared by later calls. The assertion exists
// only in debug builds; elsewhere any prefix other than "maptag" selects the category names.
MapRowValues MapRowValues::Read(CppSQLite3Query& query, const QString& prefix) {
    static const MapColumns tag(QStringLiteral("maptag"));
    static const MapColumns category(QStringLiteral("mapcategory"));
    Q_ASSERT(prefix == QLatin1String("maptag") || prefix == QLatin1String("mapcategory"));
    const QString* columns = prefix == QLatin1String("maptag") ? tag.names : category.names;
    const CppSQLite3DB::Hold hold(query);
    const QList<int>& at = query.FieldIndexes(columns, kMapColumnCount);
    MapRowValues map;
    map.parentId = query.GetInt64FieldAt(at[kMapParentId]);
    map.position = query.GetIntFieldAt(at[kMapIndex], -1);
    // Kept apart from position because a NULL and a stored -1 both read as -1 there.
    map.positionNull = query.FieldIsNull(at[kMapIndex]);
    map.stackIndex = query.GetIntFieldAt(at[kMapStackIndex], -1);
    map.itemType = query.GetIntFieldAt(at[kMapItemType]);
    map.mapId = query.GetInt64FieldAt(at[kMapId]);
    return map;
}

// Replaces what TakeFileRow set, so it has to run after it. A file with stack index 0 in its own
// row and 2 in the assignment row is member 2 here. The file id, name and catalogue texts stay
// those of the file row.
void CItemFileSQL::TakeMapRow(const MapRowValues& map) {
    m_parentId = map.parentId;
    m_position = map.position;
    m_stackIndex = map.stackIndex;
    m_itemType = map.itemType;
}

// Both reads take the same current row and neither steps the query, so it does not matter which
// argument is evaluated first.
CItemFileCategory::CItemFileCategory(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                                     QObject* owner)
    : CItemFileCategory(FileRowValues::Read(query), MapRowValues::Read(query, QStringLiteral("mapcategory")),
                        source, folder, owner) {}

// The base constructor has already taken the file row when the body runs, which gives TakeMapRow
// the order it needs. The map row's id is kept apart from the file id, since one file can have
// several assignments.
CItemFileCategory::CItemFileCategory(const FileRowValues& row, const MapRowValues& map,
                                     CItemFolderSQL* source, const QString& folder, QObject* owner)
    : CItemFileSQL(row, source, folder, owner), m_mapId(map.mapId) {
    TakeMapRow(map);
}

// Works as the category item does, with the "maptag" columns. The query must contain the columns
// of both tables.
CItemFileTag::CItemFileTag(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                           QObject* owner)
    : CItemFileTag(FileRowValues::Read(query), MapRowValues::Read(query, QStringLiteral("maptag")), source,
                   folder, owner) {}

CItemFileTag::CItemFileTag(const FileRowValues& row, const MapRowValues& map, CItemFolderSQL* source,
                           const QString& folder, QObject* owner)
    : CItemFileSQL(row, source, folder, owner), m_mapId(map.mapId) {
    TakeMapRow(map);
}
