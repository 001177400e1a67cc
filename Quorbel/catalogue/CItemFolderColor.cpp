/*
 * Turns a colour label number into the icon, the name and the SQL condition with which the base
 * class lists its files.
 */
#include "Quorbel/catalogue/CItemFolderColor.h"

#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/KindIcons.h"

CItemFolderColor::CItemFolderColor(const QString& path, CDBManager2* catalogue, QObject* owner)
    : CItemFolderAttributeList(path, catalogue, owner) {}

QIcon CItemFolderColor::GetKindIcon() {
    return KindIcon(ColorIconId(m_nColor));
}

// A label above 5 names no colour: its list shows nothing and is called by the colours text alone.
QString CItemFolderColor::KindText() {
    static const char* const names[] = {"RED", "GREEN", "BLUE", "YELLOW", "PURPLE"};
    if (m_nColor <= 0)
        return CatalogueText(QStringLiteral("ID_COLOR_UNCOLORED"));
    const QString colors = CatalogueText(QStringLiteral("ID_CAT_COLOR"));
    if (m_nColor > 5)
        return colors;
    // The names start at index 0 and the labels at 1: label 2 takes names[1] and asks for
    // ID_COLOR_GREEN.
    return QStringLiteral("%1: %2").arg(
        colors, CatalogueText(QStringLiteral("ID_COLOR_%1").arg(QLatin1String(names[m_nColor - 1]))));
}

QString CItemFolderColor::Condition() {
    // In SQL a comparison with = never matches NULL, so unlabelled files need IS NULL.
    if (m_nColor == 0)
        return QStringLiteral("(file_color IS NULL)");
    if (m_nColor >= 1 && m_nColor <= 5)
        return QStringLiteral("file_color=%1").arg(m_nColor);
    // An empty condition makes Load return false before it queries anything.
    return QString();
}
