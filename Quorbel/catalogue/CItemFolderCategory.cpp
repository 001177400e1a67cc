/*
 * Supplies what sets a category apart from the other lists built on the shared map list: its
 * texts, its icon, its item type and the table and catalogue methods that hold its order and
 * stacks.
 */
#include "Quorbel/catalogue/CItemFolderCategory.h"

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileSQL.h"
#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/KindIcons.h"

CItemFolderCategory::CItemFolderCategory(const QString& path, CDBManager2* catalogue, qint64 categoryId,
                                         QObject* owner)
    : CItemFolderMapList(path, catalogue, categoryId, owner) {}

// For "Category:\Albums\Family" the part after the categories text is "Family".
QString CItemFolderCategory::GetDisplayName() {
    if (m_strDisplayName.isEmpty())
        m_strDisplayName = QStringLiteral("[%1: %2]")
                               .arg(CatalogueText(QStringLiteral("ID_CAT_CATEGORIES")),
                                    GetLastPathComponent(GetFolderPath()));
    return m_strDisplayName;
}

QIcon CItemFolderCategory::GetKindIcon() {
    return KindIcon(kIconCategory);
}

QString CItemFolderCategory::GetTitle() {
    if (m_strTitle.isEmpty()) {
        const QString path = GetFolderPath();
        // Only the part before the first colon is replaced: "Category:\Albums\Family" keeps
        // ":\Albums\Family" behind the categories text. A path without a colon is used whole.
        const qsizetype colon = path.indexOf(u':');
        m_strTitle = colon < 0 ? path : CatalogueText(QStringLiteral("ID_CAT_CATEGORIES")) + path.mid(colon);
    }
    return m_strTitle;
}

const CItemFolderMapList::MapStores& CItemFolderCategory::Stores() const {
    // Filled by position, so the entries must stay in the order of the fields of MapStores. One
    // static copy serves all category lists.
    static const MapStores stores{
        QStringLiteral("qb_mapcategory"),          QStringLiteral("mapcategory"),
        QStringLiteral("mapcategory_category_id"), &CDBManager2::StoreCategorySortKey,
        &CDBManager2::SaveCategoryIndexRange,      &CDBManager2::SaveCategoryItemsIndex,
        &CDBManager2::SaveCategoryItemStackLinks,  &CDBManager2::SaveCategoryItemsStackLinks,
        &CDBManager2::RemoveFilesFromCategory,     &CDBManager2::DeleteCategoryMapRows};
    return stores;
}

CItemFile* CItemFolderCategory::NewRowItem(const FileRowValues& row, const MapRowValues& map,
                                           const QString& folder) {
    return new CItemFileCategory(row, map, this, folder, m_owner);
}
