#pragma once
// The connections to one thumbnail database: at most 10, opened on demand and reused.
//
// Any thread may acquire and release; the pool's lock guards its lists and counter and is held
// while a new connection is opened. A connection is used by one holder at a time. The pool owns
// every connection it opened and closes them all when it is destroyed, so every holder must
// have finished with its connection by then.
#include <QString>
#include <memory>
#include <vector>

#include "Quorbel/image/MutexWrapper.h"

class CppSQLite3DB;

class CConnectionPool {
public:
    static constexpr int kMaxConnections = 10;

    CConnectionPool();
    virtual ~CConnectionPool();
    CConnectionPool(const CConnectionPool&) = delete;
    CConnectionPool& operator=(const CConnectionPool&) = delete;

    void SetPath(const QString& path) { m_strPath = path; }
    const QString& GetPath() const { return m_strPath; }

    // A free connection, or a new one while fewer than 10 exist. With wait set, waits in 10 ms
    // steps until a holder gives one back; when the database cannot be opened and no connection
    // exists that could come back, it gives up at once. Null when it got none.
    CppSQLite3DB* Acquire(bool wait);
    // Gives a connection back after copying its pass's writes from the log into the file; the
    // one released last is handed out next.
    void Release(CppSQLite3DB* connection);

    int CreatedCount() const;

private:
    enum class Attempt { Got, AllInUse, CannotOpen };
    Attempt TryAcquire(CppSQLite3DB*& connection);
    bool Owns(CppSQLite3DB* connection) const;
    // A new connection; a file that cannot be opened is told of once (DatabaseNotices.h), a
    // damaged one made anew.
    std::unique_ptr<CppSQLite3DB> OpenConnection();
    // OpenFile, the file's errors watched from then on.
    std::unique_ptr<CppSQLite3DB> OpenWatchedFile();
    std::unique_ptr<CppSQLite3DB> OpenFile();
    int UpgradeSchema(CppSQLite3DB& connection);

    QString m_strPath;
    std::vector<std::unique_ptr<CppSQLite3DB>> m_connections; // every connection opened
    std::vector<CppSQLite3DB*> m_free;                        // most recently released last
    mutable CMutexWrapper m_lock;
};
