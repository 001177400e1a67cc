// The thumbnail-database members of the catalogue object.
#include <QMutexLocker>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBThumb.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/image/MutexWrapper.h"

int CDBManager2::LoadThumbDBs() {
    m_thumbDBs.clear();
    m_thumbDBs.resize(5);
    try {
        CppSQLite3Query query = m_db.ExecQuery(QStringLiteral("SELECT * FROM qb_thumbdef;"));
        for (size_t i = 0; !query.Eof(); query.NextRow(), ++i) {
            if (i >= m_thumbDBs.size())
                m_thumbDBs.resize(i + 1);
            m_thumbDBs[i] = std::make_unique<CDBThumb>(query, m_strDatabaseFolder);
        }
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    return 1;
}

CDBThumb* CDBManager2::FindThumbDB(int width, int height) const {
    // The first fitting definition in row order wins: an any-size one, or a landscape one at
    // least as wide as a landscape request. Portrait requests therefore go to the any-size one.
    for (const auto& thumb : m_thumbDBs) {
        if (!thumb)
            continue;
        if (thumb->GetWidth() < 0)
            return thumb.get();
        if (width >= height && thumb->GetWidth() >= thumb->GetHeight() && width <= thumb->GetWidth())
            return thumb.get();
    }
    return nullptr;
}

CppSQLite3DB* CDBManager2::AcquireThumbConnection(const QSize& size) {
    CDBThumb* thumb = FindThumbDB(size.width(), size.height());
    return thumb ? thumb->GetPool().Acquire(true) : nullptr;
}

void CDBManager2::ReleaseThumbConnection(const QSize& size, CppSQLite3DB* connection) {
    CDBThumb* thumb = FindThumbDB(size.width(), size.height());
    if (thumb && connection)
        thumb->GetPool().Release(connection);
}

CMutexWrapper* CDBManager2::GetThumbLock(CppSQLite3DB* connection) {
    if (!connection)
        return nullptr;
    QMutexLocker locker(&m_thumbLocksGuard);
    std::unique_ptr<CMutexWrapper>& lock = m_thumbLocks[connection];
    if (!lock)
        lock = std::make_unique<CMutexWrapper>();
    return lock.get();
}
