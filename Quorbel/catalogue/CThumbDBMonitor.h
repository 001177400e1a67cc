#pragma once
// The guard of one thumbnail pass: the lock object of its pooled connection plus one exclusive
// transaction over all the pass's reads and writes.
//
// The lock only serialises guards on the same connection; passes on different connections of
// one database exclude each other through the exclusive transaction and the busy time-out.
// Commit and nesting behave as for CDBMonitor.
#include "Quorbel/catalogue/ExclusiveTransaction.h"

class CMutexWrapper;
class CppSQLite3DB;

class CThumbDBMonitor {
public:
    explicit CThumbDBMonitor(CppSQLite3DB* db);
    virtual ~CThumbDBMonitor();
    CThumbDBMonitor(const CThumbDBMonitor&) = delete;
    CThumbDBMonitor& operator=(const CThumbDBMonitor&) = delete;

    bool Commit() { return m_transaction.Commit(); }
    // The transaction could not begin (the database stayed locked, or the wait was given up).
    bool Failed() const { return m_transaction.Failed(); }

private:
    CMutexWrapper* m_pLock;
    CExclusiveTransaction m_transaction;
};
