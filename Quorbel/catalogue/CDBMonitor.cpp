/*
 * Takes the shared lock before the transaction starts and releases it after the transaction ends,
 * by member order.
 */
#include "Quorbel/catalogue/CDBMonitor.h"

CDBMonitor::CDBMonitor(CppSQLite3DB* db) : m_lock(CatalogueLock()), m_transaction(db) {}

QRecursiveMutex& CDBMonitor::CatalogueLock() {
    static QRecursiveMutex lock;
    return lock;
}
