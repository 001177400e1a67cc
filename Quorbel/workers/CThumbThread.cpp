#include "Quorbel/workers/CThumbThread.h"

#include "Quorbel/workers/CThumbWnd.h"

namespace {

std::atomic<bool> g_startFails{false};

} // namespace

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
