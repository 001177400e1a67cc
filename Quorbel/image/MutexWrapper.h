#pragma once
// A critical section as an object: re-entrant for the thread that holds it, locked and unlocked
// explicitly. The thumbnail connection pool holds one around every change of its lists.
#include <QRecursiveMutex>

class CMutexWrapper {
public:
    CMutexWrapper() = default;
    CMutexWrapper(const CMutexWrapper&) = delete;
    CMutexWrapper& operator=(const CMutexWrapper&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    QRecursiveMutex m_mutex;
};
