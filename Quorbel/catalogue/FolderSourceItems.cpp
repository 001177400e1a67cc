#include "Quorbel/catalogue/FolderSourceItems.h"

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"

CItemFile* NewFolderSourceItem(CItemFolderSQL* source, ShellLocation* location, QObject* owner) {
    return CItemFileFromShellLocation(source, location, owner);
}

CItemFile* NewFolderSourceItem(CppSQLite3Query& row, CItemFolderSQL* source, const QString& folder,
                               QObject* owner) {
    const QString name = row.GetStringField(QStringLiteral("file_name"));
    CItemFile* item = CItemFileFromFolderSource(source, folder, name, owner);
    try {
        ReadFileRowInto(item, row, false);
    } catch (...) {
        delete item;
        throw;
    }
    return item;
}

void ReadFileRowInto(CItemFile* item, CppSQLite3Query& row, bool skipFileSystem) {
    item->SetFileId(row.GetInt64Field(QStringLiteral("file_id")));
    item->SetFileFolderId(row.GetInt64Field(QStringLiteral("file_folder_id")));
    item->SetParentId(row.GetInt64Field(QStringLiteral("file_parent_id")));
    item->SetFileTypeId(row.GetIntField(QStringLiteral("file_type_id")));
    if (!skipFileSystem) {
        item->SetFileSize(quint64(row.GetInt64Field(QStringLiteral("file_size"))));
        item->SetModifiedTime(row.GetInt64Field(QStringLiteral("file_dt_modified")));
        item->SetCreatedTime(row.GetInt64Field(QStringLiteral("file_dt_created")));
        item->SetAccessedTime(row.GetInt64Field(QStringLiteral("file_dt_accessed")));
        quint8 attributes = quint8(row.GetIntField(QStringLiteral("file_attr")) & 0xFF);
        if (row.GetIntField(QStringLiteral("file_is_readonly")))
            attributes |= CItemFile::kAttrReadOnly;
        if (row.GetIntField(QStringLiteral("file_is_hidden")))
            attributes |= CItemFile::kAttrHidden;
        item->SetAttributes(attributes);
    }
    // A stack index read from the row is no change of the item's stack.
    item->SetStackIndex(row.GetIntField(QStringLiteral("file_stack_index"), -1));
    item->ClearStackIndexChanged();
    item->SetItemType(row.GetIntField(QStringLiteral("file_item_type")));
    item->SetCaption(row.GetStringField(QStringLiteral("file_caption")));
    item->SetNotes(row.GetStringField(QStringLiteral("file_notes")));
    item->SetAuthor(row.GetStringField(QStringLiteral("file_author")));
    item->SetRating(row.GetIntField(QStringLiteral("file_rating")));
    item->SetColor(row.GetIntField(QStringLiteral("file_color")));
    item->SetTagged(row.GetIntField(QStringLiteral("file_tagged")));
    item->SetImageEdited(row.GetIntField(QStringLiteral("file_img_edited")));
    item->SetHasTags(row.GetIntField(QStringLiteral("file_has_tags")));
    item->SetIsCategorised(row.GetIntField(QStringLiteral("file_is_categoried")));
}
