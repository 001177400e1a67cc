#include "Quorbel/image/CThumbThread.h"

#include <chrono>

#include "Quorbel/image/CThumbWnd.h"

namespace {

std::atomic<bool> g_startFails{false};

} // namespace

void DoneEvent::Set() {
    // Notified under the lock: a waiter that sees the event set may delete it at once.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = true;
    m_changed.notify_all();
}

void DoneEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_set = false;
}

bool DoneEvent::IsSet() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_set;
}

bool DoneEvent::WaitFor(int milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_set; });
}

CThumbThread::CThumbThread(CThumbManager* manager) : m_manager(manager) {
    setObjectName(QStringLiteral("CThumbThread"));
}

CThumbThread::~CThumbThread() {
    quit();
    wait();
    // The thread's last step sets the event: taking its lock orders everything the thread did
    // before this object goes, also for checkers that cannot see inside QThread::wait.
    m_done.IsSet();
}

void CThumbThread::SetStartFailsForTest(bool fails) {
    g_startFails.store(fails);
}

void CThumbThread::run() {
    if (g_startFails.load()) {
        // Whoever waits for the start learns that there is no window, and the thread ends.
        m_done.Set();
        return;
    }
    CThumbWnd window(m_manager, this);
    window.setObjectName(QStringLiteral("CThumbThread"));
    m_window.store(&window);
    m_done.Set();
    exec();
    m_window.store(nullptr);
    m_done.Set();
}
