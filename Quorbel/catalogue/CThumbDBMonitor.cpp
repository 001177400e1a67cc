/*
 * Holds the connection's lock around the whole transaction, where there is a lock to take.
 */
#include "Quorbel/catalogue/CThumbDBMonitor.h"

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/image/MutexWrapper.h"

namespace {

CMutexWrapper* TakeLockOf(CppSQLite3DB* db) {
    CDBManager2* manager = CDBManager2::GetInstance();
    CMutexWrapper* lock = manager ? manager->GetThumbLock(db) : nullptr;
    if (lock)
        lock->Lock();
    return lock;
}

} // namespace

// Members are initialised in declaration order, so the lock is taken before the transaction
// begins.
CThumbDBMonitor::CThumbDBMonitor(CppSQLite3DB* db) : m_pLock(TakeLockOf(db)), m_transaction(db) {}

CThumbDBMonitor::~CThumbDBMonitor() {
    m_transaction.Commit();
    if (m_pLock)
        m_pLock->Unlock();
}
