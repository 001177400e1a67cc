#pragma once
// A critical section as an object: re-entrant for the thread that holds it, locked and unlocked
// explicitly. The thumbnail connection pool holds one around every change of its lists, the
// thumbnail worker one around its list of pictures in work; CMutexScope holds one for a scope.
// A standard mutex (pthreads underneath), so that thread checkers see every lock and unlock.
#include <mutex>

class CMutexWrapper {
public:
    CMutexWrapper() = default;
    CMutexWrapper(const CMutexWrapper&) = delete;
    CMutexWrapper& operator=(const CMutexWrapper&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Locks the wrapper for its own lifetime, also when an exception passes.
class CMutexScope {
public:
    explicit CMutexScope(CMutexWrapper* mutex) : m_mutex(mutex) { m_mutex->Lock(); }
    ~CMutexScope() { m_mutex->Unlock(); }
    CMutexScope(const CMutexScope&) = delete;
    CMutexScope& operator=(const CMutexScope&) = delete;

private:
    CMutexWrapper* m_mutex;
};
