#include "Quorbel/workers/JobThread.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <mutex>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ItemOwner.h"

namespace {

std::atomic<bool> g_startFails{false};

// The wait wakes this often to run the user-interface thread's events: the worker may be waiting
// for one of them (a picture handed to its window), so a longer step would slow every hand-over.
constexpr int kWaitPollMs = 1;

// Drops what the wait must not run: what the user does, and the redraw requests of items. A box
// or dialog opened while it waits (a worker asking for a file name, or saying why a save failed)
// takes the user's input, or nobody could answer it and the wait would never end.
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
            return !IsForDialogOpenedMeanwhile(watched);
        default:
            break;
        }
        if (event->type() == MessageEvent::EventType()) {
            const UINT code = static_cast<MessageEvent*>(event)->code;
            return code == WM_COMMAND || code == UM_ITEM_UPDATED;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool IsForDialogOpenedMeanwhile(QObject* watched) const {
        QWidget* modal = QApplication::activeModalWidget();
        auto* widget = qobject_cast<QWidget*>(watched);
        return modal && modal != m_modalBefore && widget && (widget == modal || modal->isAncestorOf(widget));
    }

    const QPointer<QWidget> m_modalBefore = QApplication::activeModalWidget();
};

// The calls queued to the user-interface thread. They travel under a lock of our own rather than
// inside Qt's queued calls, so that what a worker hands over is ordered for checkers that cannot see
// Qt's locks; Qt only carries the wake-up.
std::mutex g_uiCallsLock;
std::deque<std::function<void()>> g_uiCalls;

void RunQueuedUiCalls();

// Wakes the user-interface thread for the queued calls (QEvent::User events; it also gets the
// thread change of its move to that thread, on the thread that made it).
class UiCallsWaker : public QObject {
public:
    static UiCallsWaker* Instance() {
        // Made once, by whichever thread queues first, and left for the process: calls may still be
        // queued while the application goes.
        static UiCallsWaker* waker = [] {
            auto* object = new UiCallsWaker;
            object->moveToThread(QCoreApplication::instance()->thread());
            return object;
        }();
        return waker;
    }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        RunQueuedUiCalls();
        return true;
    }
};

void RunQueuedUiCalls() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(g_uiCallsLock);
            if (g_uiCalls.empty())
                return;
            call = std::move(g_uiCalls.front());
            g_uiCalls.pop_front();
        }
        call();
    }
}

} // namespace

void QueueOnUiThread(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        call();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_uiCallsLock);
        g_uiCalls.push_back(std::move(call));
    }
    QCoreApplication::postEvent(UiCallsWaker::Instance(), new QEvent(QEvent::User));
}

JobThread::~JobThread() {
    Close();
}

void JobThread::SetStartFailsForTest(bool fails) {
    g_startFails.store(fails);
}

void JobThread::StartAndWait() {
    start();
    // A thread that could not be started never sets the event: its end is the answer too.
    while (!m_ready.WaitFor(10)) {
        if (!isRunning())
            return;
    }
}

void JobThread::Close() {
    quit();
    wait();
    // The thread's last step sets the event: taking its lock orders everything the thread did
    // before this object goes, also for checkers that cannot see inside QThread::wait.
    m_ready.IsSet();
}

bool JobThread::Post(UINT code, WPARAM wParam, LPARAM lParam) {
    QObject* window = RunningWindow();
    if (!window)
        return false;
    // The message and everything the job carries are made before this: the worker's window
    // acquires them.
    auto* message = new MessageEvent(code, wParam, lParam);
    m_posts.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(window, message);
    return true;
}

void JobThread::WaitIdle(UINT syncCode) {
    if (!RunningWindow())
        return;
    m_ready.Reset();
    m_cancel.store(true);
    if (!Post(syncCode))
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

JobWindow::JobWindow(JobThread* thread) : m_thread(thread) {
    setObjectName(QStringLiteral("CProcessThread"));
}

bool JobWindow::event(QEvent* event) {
    if (event->type() == MessageEvent::EventType())
        m_thread->AcquirePosts();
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
    while (!ready.WaitFor(kWaitPollMs)) {
        // The wait may itself run inside the delivery of a posted event (a worker's notice). Qt's
        // GLib dispatcher then delivers only what was posted after that delivery began, and what the
        // worker sent just before (its Save As request, a folder-watch pause) would wait for ever:
        // everything already queued is delivered here first.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    app->removeEventFilter(&filter);
}

void PostFrameProgress(long value) {
    QueueOnUiThread([value] { GetAppServices()->SetFrameProgress(value); });
}

void PostItemsChangedToTaskPane() {
    QueueOnUiThread([] {
        if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
            PostMessage(pane, UM_ITEMS_CHANGED);
    });
}
