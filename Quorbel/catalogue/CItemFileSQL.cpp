#include "Quorbel/catalogue/CItemFileSQL.h"

#include "Quorbel/catalogue/CppSQLite3Query.h"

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
    m_fileId = query.GetInt64Field(QStringLiteral("file_id"));
    if (readName)
        WriteLocked(m_fileName, query.GetStringField(QStringLiteral("file_name")));
    m_fileFolderId = query.GetInt64Field(QStringLiteral("file_folder_id"));
    m_parentId = query.GetInt64Field(QStringLiteral("file_parent_id"));
    m_fileTypeId = query.GetIntField(QStringLiteral("file_type_id"));
    if (!skipFileSystem) {
        m_fileSize = quint64(query.GetInt64Field(QStringLiteral("file_size")));
        m_modifiedTime = query.GetInt64Field(QStringLiteral("file_dt_modified"));
        m_createdTime = query.GetInt64Field(QStringLiteral("file_dt_created"));
        m_accessedTime = query.GetInt64Field(QStringLiteral("file_dt_accessed"));
        quint8 attributes = quint8(query.GetIntField(QStringLiteral("file_attr")) & 0xFF);
        if (query.GetIntField(QStringLiteral("file_is_readonly")) != 0)
            attributes |= kAttrReadOnly;
        if (query.GetIntField(QStringLiteral("file_is_hidden")) != 0)
            attributes |= kAttrHidden;
        m_attributes = attributes;
    }
    m_catalogueTime = query.GetInt64Field(QStringLiteral("file_dt_database"));
    m_exifTime = query.GetInt64Field(QStringLiteral("file_dt_exif"));
    // Read as stored, so it is not marked changed.
    m_stackIndex = query.GetIntField(QStringLiteral("file_stack_index"), -1);
    m_itemType = query.GetIntField(QStringLiteral("file_item_type"));
    m_caption = query.GetStringField(QStringLiteral("file_caption"));
    m_notes = query.GetStringField(QStringLiteral("file_notes"));
    m_author = query.GetStringField(QStringLiteral("file_author"));
    m_rating = query.GetIntField(QStringLiteral("file_rating"));
    m_color = query.GetIntField(QStringLiteral("file_color"));
    m_tagged = query.GetIntField(QStringLiteral("file_tagged"));
    m_imageEdited.store(query.GetIntField(QStringLiteral("file_img_edited")), std::memory_order_relaxed);
    m_hasTags = query.GetIntField(QStringLiteral("file_has_tags"));
    m_isCategorised = query.GetIntField(QStringLiteral("file_is_categoried"));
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

void CItemFileSQL::ReadMapRow(CppSQLite3Query& query, const QString& prefix, qint64& mapId) {
    m_parentId = query.GetInt64Field(prefix + QStringLiteral("_parent_id"));
    m_position = query.GetIntField(prefix + QStringLiteral("_index"), -1);
    m_stackIndex = query.GetIntField(prefix + QStringLiteral("_stack_index"), -1);
    m_itemType = query.GetIntField(prefix + QStringLiteral("_item_type"));
    mapId = query.GetInt64Field(prefix + QStringLiteral("_id"));
}

CItemFileCategory::CItemFileCategory(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                                     QObject* owner)
    : CItemFileSQL(query, source, folder, owner) {
    ReadMapRow(query, QStringLiteral("mapcategory"), m_mapId);
}

CItemFileTag::CItemFileTag(CppSQLite3Query& query, CItemFolderSQL* source, const QString& folder,
                           QObject* owner)
    : CItemFileSQL(query, source, folder, owner) {
    ReadMapRow(query, QStringLiteral("maptag"), m_mapId);
}
