#pragma once
// One thumbnail database: a row of qb_thumbdef with the pool of connections to its file.
// Made once at start-up and deleted with the catalogue object; the definition never changes,
// so any thread may read it.
#include <QString>

#include "Quorbel/catalogue/CConnectionPool.h"

class CppSQLite3Query;

class CDBThumb {
public:
    // From the current row of a "SELECT * FROM qb_thumbdef" query. The file is
    // "<folder>/qb_thumb<id>.db"; no path when the folder is empty or the id is -1. Nothing is
    // opened yet.
    CDBThumb(const CppSQLite3Query& row, const QString& databaseFolder);
    virtual ~CDBThumb() = default;

    CConnectionPool& GetPool() { return m_pool; }
    const QString& GetPath() const { return m_strPath; }
    int GetId() const { return m_nId; }
    // -1 for a definition that serves any size.
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetQuality() const { return m_nQuality; }

private:
    CConnectionPool m_pool;
    QString m_strPath;
    int m_nId;
    int m_nWidth;
    int m_nHeight;
    int m_nQuality;
};
