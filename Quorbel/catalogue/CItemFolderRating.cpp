/*
 * Derives the icon, the caption and the SQL condition from one rating number, which is 0 until
 * SetRating changes it.
 */
#include "Quorbel/catalogue/CItemFolderRating.h"

#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/KindIcons.h"

CItemFolderRating::CItemFolderRating(const QString& path, CDBManager2* catalogue, QObject* owner)
    : CItemFolderAttributeList(path, catalogue, owner) {}

QIcon CItemFolderRating::GetKindIcon() {
    return KindIcon(RatingIconId(m_nRating));
}

QString CItemFolderRating::KindText() {
    // Negative ratings share the unrated caption, although Condition gives them no condition.
    if (m_nRating <= 0)
        return CatalogueText(QStringLiteral("ID_RATING_UNRATED"));
    return QStringLiteral("%1: %2").arg(CatalogueText(QStringLiteral("ID_CAT_RATINGS")),
                                        CatalogueText(QStringLiteral("ID_RATING_%1").arg(m_nRating)));
}

// An unrated file holds NULL; a stored 0 is no rating that this list looks for.
QString CItemFolderRating::Condition() {
    // In SQL a comparison with NULL is not true, so file_rating=0 would miss the unrated files.
    if (m_nRating == 0)
        return QStringLiteral("(file_rating IS NULL)");
    if (m_nRating >= 1 && m_nRating <= 5)
        return QStringLiteral("file_rating=%1").arg(m_nRating);
    return QString();
}
