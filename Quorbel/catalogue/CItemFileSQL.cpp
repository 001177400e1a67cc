#include "Quorbel/catalogue/CItemFileSQL.h"

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"

namespace {

// The qb_file columns ReadFileRow reads, by their place in FileColumns().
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
    kFileColumnCount
};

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

// The assignment row's columns that ReadMapRow reads, by their place in MapColumns::names.
enum MapColumn { kMapParentId, kMapIndex, kMapStackIndex, kMapItemType, kMapId, kMapColumnCount };

// The names of one kind of assignment row, "<prefix>_parent_id" and so on.
struct MapColumns {
    explicit MapColumns(const QString& prefix)
        : names{prefix + QStringLiteral("_parent_id"), prefix + QStringLiteral("_index"),
                prefix + QStringLiteral("_stack_index"), prefix + QStringLiteral("_item_type"),
                prefix + QStringLiteral("_id")} {}
    const QString names[kMapColumnCount];
};

} // namespace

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

CItemFileSQL::CItemFileSQL(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                           QObject* owner)
    : CItemFileSQL(source, folder, QString(), owner) {
    ReadFileRow(query, false, true);
}

void CItemFileSQL::ReadFileRow(CppSQLite3Query& query, bool skipFileSystem, bool readName) {
    // Every column read takes the connection's lock: held once here, they take it again at the
    // cost of a count. The item's own lock, taken inside, is held by no one while calling SQLite.
    const CppSQLite3DB::Hold hold(query);
    const QList<int>& at = query.FieldIndexes(FileColumns(), kFileColumnCount);
    m_fileId = query.GetInt64FieldAt(at[kFileId]);
    if (readName)
        WriteLocked(m_fileName, query.GetStringFieldAt(at[kFileName]));
    m_fileFolderId = query.GetInt64FieldAt(at[kFolderId]);
    m_parentId = query.GetInt64FieldAt(at[kParentId]);
    m_fileTypeId = query.GetIntFieldAt(at[kTypeId]);
    if (!skipFileSystem) {
        m_fileSize = quint64(query.GetInt64FieldAt(at[kSize]));
        m_modifiedTime = query.GetInt64FieldAt(at[kModified]);
        m_createdTime = query.GetInt64FieldAt(at[kCreated]);
        m_accessedTime = query.GetInt64FieldAt(at[kAccessed]);
        quint8 attributes = quint8(query.GetIntFieldAt(at[kAttributes]) & 0xFF);
        if (query.GetIntFieldAt(at[kReadOnly]) != 0)
            attributes |= kAttrReadOnly;
        if (query.GetIntFieldAt(at[kHidden]) != 0)
            attributes |= kAttrHidden;
        m_attributes = attributes;
    }
    m_catalogueTime = query.GetInt64FieldAt(at[kDatabaseTime]);
    m_exifTime = query.GetInt64FieldAt(at[kExifTime]);
    // Read as stored, so it is not marked changed.
    m_stackIndex = query.GetIntFieldAt(at[kStackIndex], -1);
    m_itemType = query.GetIntFieldAt(at[kItemType]);
    m_caption = query.GetStringFieldAt(at[kCaption]);
    m_notes = query.GetStringFieldAt(at[kNotes]);
    m_author = query.GetStringFieldAt(at[kAuthor]);
    m_rating = query.GetIntFieldAt(at[kRating]);
    m_color = query.GetIntFieldAt(at[kColor]);
    m_tagged = query.GetIntFieldAt(at[kTagged]);
    m_imageEdited.store(query.GetIntFieldAt(at[kImageEdited]), std::memory_order_relaxed);
    m_hasTags = query.GetIntFieldAt(at[kHasTags]);
    m_isCategorised = query.GetIntFieldAt(at[kCategorised]);
}

void CItemFileSQL::ReadThumbRow(CppSQLite3Query& query) {
    SetWidth(quint32(query.GetIntField(QStringLiteral("thumb_image_width"))));
    SetHeight(quint32(query.GetIntField(QStringLiteral("thumb_image_height"))));
    SetBpp(quint16(query.GetIntField(QStringLiteral("thumb_image_bpp"))));
    m_imageType.store(query.GetIntField(QStringLiteral("thumb_image_type"), -1), std::memory_order_relaxed);
    SetFrameCount(query.GetIntField(QStringLiteral("thumb_image_pages")));
    SetMetadataFlags(query.GetIntField(QStringLiteral("thumb_image_exif")));
    SetXDpi(query.GetIntField(QStringLiteral("thumb_image_xdpi")));
    SetYDpi(query.GetIntField(QStringLiteral("thumb_image_ydpi")));
    SetRotation(query.GetIntField(QStringLiteral("thumb_rot")));
    ClearDimensionText();
}

qint64 CItemFileSQL::GetFileFolderId() {
    return m_fileFolderId;
}

qint64 CItemFileSQL::SetFileFolderId(qint64 id) {
    return m_fileFolderId = id;
}

void CItemFileSQL::ReadMapRow(CppSQLite3Query& query, const QString* columns, qint64& mapId) {
    const CppSQLite3DB::Hold hold(query);
    const QList<int>& at = query.FieldIndexes(columns, kMapColumnCount);
    m_parentId = query.GetInt64FieldAt(at[kMapParentId]);
    m_position = query.GetIntFieldAt(at[kMapIndex], -1);
    m_stackIndex = query.GetIntFieldAt(at[kMapStackIndex], -1);
    m_itemType = query.GetIntFieldAt(at[kMapItemType]);
    mapId = query.GetInt64FieldAt(at[kMapId]);
}

CItemFileCategory::CItemFileCategory(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                                     QObject* owner)
    : CItemFileSQL(query, source, folder, owner) {
    static const MapColumns columns(QStringLiteral("mapcategory"));
    ReadMapRow(query, columns.names, m_mapId);
}

CItemFileTag::CItemFileTag(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                           QObject* owner)
    : CItemFileSQL(query, source, folder, owner) {
    static const MapColumns columns(QStringLiteral("maptag"));
    ReadMapRow(query, columns.names, m_mapId);
}
