#pragma once
// The guard of every write to the main catalogue: the process-wide catalogue lock plus one
// exclusive transaction for the guard's whole scope.
//
// The lock is re-entrant for its thread; guards nested on one thread commit once, in the
// outermost. A writer on another thread waits on the lock, not on SQLite's busy handler. A
// failed statement does not undo what was written before it; Commit says whether the whole
// transaction reached the file (the destructor commits when Commit was not called).
#include <QRecursiveMutex>
#include <mutex>

#include "Quorbel/catalogue/ExclusiveTransaction.h"

class CppSQLite3DB;

class CDBMonitor {
public:
    explicit CDBMonitor(CppSQLite3DB* db);
    virtual ~CDBMonitor() = default;
    CDBMonitor(const CDBMonitor&) = delete;
    CDBMonitor& operator=(const CDBMonitor&) = delete;

    bool Commit() { return m_transaction.Commit(); }
    void Rollback() { m_transaction.Rollback(); }
    // Nothing may be written: the transaction could not begin (see CExclusiveTransaction).
    bool Failed() const { return m_transaction.Failed(); }

    // The one lock of all catalogue writers.
    static QRecursiveMutex& CatalogueLock();

private:
    std::lock_guard<QRecursiveMutex> m_lock;
    CExclusiveTransaction m_transaction;
};
