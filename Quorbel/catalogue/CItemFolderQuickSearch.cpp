/*
 * Takes the search text from the path's last component and builds a LIKE condition on file_name,
 * binding the text as a parameter; Condition and BindCondition belong together, since the escaping
 * works only with the ESCAPE clause.
 */
#include "Quorbel/catalogue/CItemFolderQuickSearch.h"

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CatalogueTexts.h"
#include "Quorbel/catalogue/CppSQLite3Statement.h"
#include "Quorbel/catalogue/KindIcons.h"

CItemFolderQuickSearch::CItemFolderQuickSearch(const QString& path, QObject* owner)
    : CItemFolderAttributeList(path, CDBManager2::GetInstance(), owner),
      m_strSearchText(GetLastPathComponent(path).trimmed()) {}

QIcon CItemFolderQuickSearch::GetKindIcon() {
    return KindIcon(kIconQuickSearch);
}

QString CItemFolderQuickSearch::KindText() {
    if (m_strKindText.isEmpty())
        m_strKindText =
            CatalogueText(QStringLiteral("ID_SEARCH_RESULTS")) + QStringLiteral(": ") + m_strSearchText;
    return m_strKindText;
}

QString CItemFolderQuickSearch::Condition() {
    return QStringLiteral("file_name LIKE ?1 ESCAPE '\\'");
}

void CItemFolderQuickSearch::BindCondition(CppSQLite3Statement& statement) {
    QString escaped;
    // The text 50% becomes 50\% and is bound as %50\%%, whose outer signs match whatever stands
    // before and after it.
    for (QChar c : m_strSearchText) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    statement.BindText(1, u'%' + escaped + u'%');
}
