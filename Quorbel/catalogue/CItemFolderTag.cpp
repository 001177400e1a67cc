/*
 * Fits the general map list to tags. The base class gets the table and column names and the
 * catalogue's writer functions from Stores, and its row items from NewRowItem. The texts shown are
 * built from the folder path, not from the tag id.
 */
#include "Quorbel/catalogue/CItemFolderTag.h"

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/KindIcons.h"

CItemFolderTag::CItemFolderTag(const QString& path, CDBManager2* catalogue, qint64 tagId, QObject* owner)
    : CItemFolderMapList(path, catalogue, tagId, owner) {}

QString CItemFolderTag::KindText() {
    return QStringLiteral("%1: %2").arg(CatalogueText(QStringLiteral("ID_CAT_TAGS")),
                                        GetLastPathComponent(GetFolderPath()));
}

QString CItemFolderTag::GetDisplayName() {
    // Kept after the first call, so a later change of path or text does not show here, while
    // GetTitle builds its text anew.
    if (m_strDisplayName.isEmpty())
        m_strDisplayName = QStringLiteral("[%1]").arg(KindText());
    return m_strDisplayName;
}

QIcon CItemFolderTag::GetKindIcon() {
    return KindIcon(kIconTag);
}

QString CItemFolderTag::GetTitle() {
    return KindText();
}

const CItemFolderMapList::MapStores& CItemFolderTag::Stores() const {
    // Built once and shared by all tag folders, so it must hold nothing that belongs to one tag.
    // The entries are matched to the fields of MapStores by position alone.
    static const MapStores stores{QStringLiteral("qb_maptag"),         QStringLiteral("maptag"),
                                  QStringLiteral("maptag_tag_id"),     &CDBManager2::StoreTagSortKey,
                                  &CDBManager2::SaveTagIndexRange,     &CDBManager2::SaveTagItemsIndex,
                                  &CDBManager2::SaveTagItemStackLinks, &CDBManager2::SaveTagItemsStackLinks,
                                  &CDBManager2::RemoveFilesFromTag,    &CDBManager2::DeleteTagMapRows};
    return stores;
}

CItemFile* CItemFolderTag::NewRowItem(const FileRowValues& row, const MapRowValues& map,
                                      const QString& folder) {
    return new CItemFileTag(row, map, this, folder, m_owner);
}
