/*
 * Copies one definition row into members, derives the file path from folder and id, and hands that
 * path to the connection pool.
 */
#include "Quorbel/catalogue/CDBThumb.h"

#include "Quorbel/catalogue/CppSQLite3Query.h"

CDBThumb::CDBThumb(const CppSQLite3Query& row, const QString& databaseFolder)
    : m_nId(row.GetIntField(QStringLiteral("thumbdef_id"), 0)),
      m_nWidth(row.GetIntField(QStringLiteral("thumbdef_width"), 0)),
      m_nHeight(row.GetIntField(QStringLiteral("thumbdef_height"), 0)),
      m_nQuality(row.GetIntField(QStringLiteral("thumbdef_quality"), 0)) {
    if (!databaseFolder.isEmpty() && m_nId != -1)
        m_strPath = QStringLiteral("%1/qb_thumb%2.db").arg(databaseFolder).arg(m_nId);
    // The pool gets the path even when it is empty.
    m_pool.SetPath(m_strPath);
}
