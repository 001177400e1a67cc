#include "Quorbel/image/JobThread.h"

#include <QCoreApplication>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/shell/FrameMessages.h"

namespace {

std::atomic<bool> g_startFails{false};

// The wait wakes this often to run the user-interface thread's events: the worker may be waiting
// for one of them (a picture handed to its window), so a longer step would slow every hand-over.
constexpr int kWaitPollMs = 1;

// Drops what the wait must not run: what the user does, and the redraw requests of items.
class DroppedInputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // A shortcut's action is a command too.
        case QEvent::Shortcut:
            return true;
        default:
            break;
        }
        if (event->type() == MessageEvent::EventType()) {
            const UINT code = static_cast<MessageEvent*>(event)->code;
            return code == WM_COMMAND || code == UM_ITEM_UPDATED;
        }
        return QObject::eventFilter(watched, event);
    }
};

template <typename Call> void QueueOnUiThread(Call call) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, call, Qt::QueuedConnection);
}

} // namespace

JobThread::~JobThread() {
    Close();
}

void JobThread::SetStartFailsForTest(bool fails) {
    g_startFails.store(fails);
}

void JobThread::StartAndWait() {
    start();
    while (!m_ready.WaitFor(100)) {
    }
}

void JobThread::Close() {
    quit();
    wait();
    // The thread's last step sets the event: taking its lock orders everything the thread did
    // before this object goes, also for checkers that cannot see inside QThread::wait.
    m_ready.IsSet();
}

void JobThread::WaitIdle(UINT syncCode) {
    QObject* window = RunningWindow();
    if (!window)
        return;
    m_ready.Reset();
    m_cancel.store(true);
    if (!PostMessage(window, syncCode))
        m_ready.Set();
    WaitForWorkerIdle(m_ready);
    m_cancel.store(false);
}

void JobThread::run() {
    if (g_startFails.load()) {
        // Whoever waits for the start learns that there is no window, and the thread ends.
        m_ready.Set();
        return;
    }
    std::unique_ptr<JobWindow> window = CreateWindow();
    m_window.store(window.get());
    m_ready.Set();
    exec();
    m_window.store(nullptr);
    window.reset();
    m_ready.Set();
}

JobWindow::JobWindow() {
    setObjectName(QStringLiteral("CProcessThread"));
}

bool JobWindow::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QObject::event(event);
}

void WaitForWorkerIdle(DoneEvent& ready) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        while (!ready.WaitFor(50)) {
        }
        return;
    }
    DroppedInputFilter filter;
    app->installEventFilter(&filter);
    while (!ready.WaitFor(kWaitPollMs))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&filter);
}

void PostFrameProgress(long value) {
    QueueOnUiThread([value] {
        if (AppServices* services = GetAppServices())
            services->SetFrameProgress(value);
    });
}

void PostItemsChangedToTaskPane() {
    QueueOnUiThread([] {
        if (AppServices* services = GetAppServices())
            if (QObject* pane = services->GetVisibleTaskPaneWindow())
                PostMessage(pane, UM_ITEMS_CHANGED);
    });
}
