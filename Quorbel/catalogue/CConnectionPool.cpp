#include "Quorbel/catalogue/CConnectionPool.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/DatabaseFiles.h"
#include "Quorbel/catalogue/DatabaseNotices.h"
#include "Quorbel/catalogue/ExclusiveTransaction.h"

namespace {

// The two dpi columns have no declared type in a new file; the upgrade adds them as INTEGER.
const char* const kCreateThumbTable = "CREATE TABLE qb_thumb ("
                                      "thumb_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "thumb_file_id INTEGER, "
                                      "thumb_image_width INTEGER, "
                                      "thumb_image_height INTEGER, "
                                      "thumb_image_bpp INTEGER, "
                                      "thumb_image_type INTEGER, "
                                      "thumb_image_pages INTEGER, "
                                      "thumb_image_exif INTEGER, "
                                      "thumb_rot INTEGER, "
                                      "thumb_size INTEGER, "
                                      "thumb_width INTEGER, "
                                      "thumb_height INTEGER, "
                                      "thumb_clr_trfm INTEGER, "
                                      "thumb_is_embed INTEGER, "
                                      "thumb_dt INTEGER, "
                                      "thumb_data blob, "
                                      "thumb_image_xdpi, "
                                      "thumb_image_ydpi);";

void Run(CppSQLite3DB& db, const char* sql) {
    const int rc = db.ExecUpdate(QString::fromLatin1(sql));
    if (rc != 0)
        throw CppSQLite3Exception(rc, QString::fromLatin1(sql));
}

} // namespace

CConnectionPool::CConnectionPool() = default;

CConnectionPool::~CConnectionPool() = default;

int CConnectionPool::CreatedCount() const {
    m_lock.Lock();
    const int count = int(m_connections.size());
    m_lock.Unlock();
    return count;
}

CppSQLite3DB* CConnectionPool::Acquire(bool wait) {
    for (;;) {
        CppSQLite3DB* connection = nullptr;
        const Attempt attempt = TryAcquire(connection);
        if (attempt == Attempt::Got)
            return connection;
        if (!wait || attempt == Attempt::CannotOpen)
            return nullptr;
        QThread::msleep(10);
    }
}

CConnectionPool::Attempt CConnectionPool::TryAcquire(CppSQLite3DB*& connection) {
    m_lock.Lock();
    Attempt attempt = Attempt::AllInUse;
    if (!m_free.empty()) {
        connection = m_free.back();
        m_free.pop_back();
        attempt = Attempt::Got;
    } else if (int(m_connections.size()) < kMaxConnections) {
        if (std::unique_ptr<CppSQLite3DB> opened = OpenConnection()) {
            UpgradeSchema(*opened);
            connection = opened.get();
            m_connections.push_back(std::move(opened));
            attempt = Attempt::Got;
        } else if (m_connections.empty()) {
            attempt = Attempt::CannotOpen;
        }
    }
    m_lock.Unlock();
    return attempt;
}

void CConnectionPool::Release(CppSQLite3DB* connection) {
    if (!connection || !Owns(connection))
        return;
    try {
        // The pass's thumbnails go from the log into the file now, before another holder can
        // take the connection; PASSIVE copies what it can without waiting for the others.
        if (!connection->InTransaction())
            connection->ExecQuery(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE);")).Finalize();
    } catch (const CppSQLite3Exception&) {
    }
    m_lock.Lock();
    if (std::find(m_free.begin(), m_free.end(), connection) == m_free.end())
        m_free.push_back(connection);
    m_lock.Unlock();
}

bool CConnectionPool::Owns(CppSQLite3DB* connection) const {
    m_lock.Lock();
    const bool owns = std::any_of(m_connections.begin(), m_connections.end(),
                                  [&](const auto& owned) { return owned.get() == connection; });
    m_lock.Unlock();
    return owns;
}

std::unique_ptr<CppSQLite3DB> CConnectionPool::OpenConnection() {
    if (m_strPath.isEmpty())
        return nullptr;
    // Damage met in an earlier run has the file made anew before its first connection; later
    // connections of this run share the file the first one opened.
    const bool recover = m_connections.empty() && QFile::remove(RecoverMarker(m_strPath));
    if (!recover) {
        try {
            return OpenWatchedFile();
        } catch (const CppSQLite3Exception& e) {
            if (!IsDamagedDatabaseError(e)) {
                NoteDatabaseOpenFailure(m_strPath, DatabaseKind::Thumbnails, e.errorCode());
                return nullptr;
            }
        }
    }
    // A damaged file only holds thumbnails, which are made again from the pictures; its backup
    // copy, when there is one, is kept and copied in its place.
    RemoveDatabaseFile(m_strPath);
    const QString backup = m_strPath + QStringLiteral(".bak");
    if (QFileInfo::exists(backup) && ReplaceWithCopy(backup, m_strPath)) {
        try {
            return OpenWatchedFile();
        } catch (const CppSQLite3Exception&) {
        }
        RemoveDatabaseFile(m_strPath);
    }
    try {
        return OpenWatchedFile();
    } catch (const CppSQLite3Exception& e) {
        NoteDatabaseOpenFailure(m_strPath, DatabaseKind::Thumbnails, e.errorCode());
    }
    return nullptr;
}

std::unique_ptr<CppSQLite3DB> CConnectionPool::OpenWatchedFile() {
    std::unique_ptr<CppSQLite3DB> db = OpenFile();
    WatchDatabaseFile(m_strPath, DatabaseKind::Thumbnails);
    return db;
}

std::unique_ptr<CppSQLite3DB> CConnectionPool::OpenFile() {
    auto db = std::make_unique<CppSQLite3DB>(60000);
    OpenDatabaseFile(*db, m_strPath);
    // A pass writes its thumbnails in one transaction; copying them from the log into the file
    // at its commit would make the pass wait for that copy and its flush to disk. The copy is
    // made when the connection comes back instead (Release), after the pass.
    db->ExecQuery(QStringLiteral("PRAGMA wal_autocheckpoint=0;")).Finalize();
    const bool hasTable = db->TableExists(QStringLiteral("qb_thumb"));
    // The index serves the thumbnail cache's look-up by file id; it changes no stored format.
    const bool hasIndex =
        db->ExecScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' "
                                      "AND name='qb_thumb_file_index';")) > 0;
    if (!hasTable || !hasIndex) {
        CExclusiveTransaction transaction(db.get());
        if (transaction.Failed())
            throw CppSQLite3Exception(5, QStringLiteral("cannot create qb_thumb"));
        try {
            if (!hasTable)
                Run(*db, kCreateThumbTable);
            Run(*db, "CREATE INDEX IF NOT EXISTS qb_thumb_file_index ON qb_thumb(thumb_file_id);");
        } catch (const CppSQLite3Exception&) {
            transaction.Rollback();
            throw;
        }
        if (!transaction.Commit())
            throw CppSQLite3Exception(5, QStringLiteral("cannot create qb_thumb"));
    }
    return db;
}

int CConnectionPool::UpgradeSchema(CppSQLite3DB& connection) {
    try {
        for (const char* column : {"thumb_image_xdpi", "thumb_image_ydpi"}) {
            if (connection.ColumnExists(QStringLiteral("qb_thumb"), QString::fromLatin1(column)))
                continue;
            const QString sql =
                QStringLiteral("ALTER TABLE qb_thumb ADD COLUMN %1 INTEGER;").arg(QLatin1String(column));
            if (connection.ExecUpdate(sql) != 0)
                return 0;
        }
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    return 1;
}
