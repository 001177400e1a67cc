#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>

#include <gtest/gtest.h>
#include <thread>

#include "Quorbel/workers/DoneEvent.h"
#include "Quorbel/workers/JobThread.h"

namespace {

// Sets its event when a user event reaches it.
class SetOnEvent : public QObject {
public:
    explicit SetOnEvent(DoneEvent& event) : m_event(event) {}
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        served = true;
        m_event.Set();
        return true;
    }
    bool served = false;

private:
    DoneEvent& m_event;
};

// The wait runs inside a queued notice while the event the worker waits for was posted before that
// notice was delivered: the wait must still deliver it, whatever the event dispatcher thinks is new.
TEST(WorkerIdleWait, InsideAQueuedNoticeServesEventsPostedBeforeTheNoticeRan) {
    DoneEvent ready;
    DoneEvent safety;
    SetOnEvent target(ready);
    bool waited = false;
    QueueOnUiThread([&] {
        WaitForWorkerIdle(ready);
        waited = true;
    });
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Should the wait never serve the event, this ends it, so the test fails instead of hanging.
    std::thread rescue([&] {
        if (!safety.WaitFor(3000))
            ready.Set();
    });
    for (int i = 0; i < 1000 && !waited; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    safety.Set();
    rescue.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(target.served);
}

// A box that opens while the wait runs (a worker's question or report) takes the user's keys.
TEST(WorkerIdleWait, ABoxOpenedDuringTheWaitCanBeAnswered) {
    DoneEvent ready;
    DoneEvent safety;
    std::atomic<bool> rescued{false};
    bool closed = false;
    QueueOnUiThread([&] {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Quorbel"), QStringLiteral("Cannot save"),
                        QMessageBox::Ok);
        QTimer::singleShot(20, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
        box.exec();
        closed = true;
        ready.Set();
    });
    // Should the keys never reach the box, this closes it, so the test fails instead of hanging.
    std::thread rescue([&] {
        if (safety.WaitFor(5000))
            return;
        rescued = true;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            },
            Qt::QueuedConnection);
    });
    WaitForWorkerIdle(ready);
    safety.Set();
    rescue.join();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(rescued) << "the box took no key";
}

constexpr UINT kSyncCode = 0x0400;

// A worker whose window sets the ready event for every message.
class PlainJobWindow : public JobWindow {
public:
    using JobWindow::JobWindow;
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override {
        m_thread->Ready().Set();
        return 0;
    }
};

class PlainJobThread : public JobThread {
protected:
    std::unique_ptr<JobWindow> CreateWindow() override { return std::make_unique<PlainJobWindow>(this); }
};

TEST(WorkerStart, AWorkerThatCannotStartGivesNoWindowAndRefusesJobs) {
    PlainJobThread thread;
    // Below the least stack size the system takes, the thread cannot be made.
    thread.setStackSize(1);
    thread.StartAndWait();
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.GetMainWnd(), nullptr);
    EXPECT_FALSE(thread.Post(kSyncCode));
    // Nothing to wait for either.
    thread.WaitIdle(kSyncCode);
}

TEST(WorkerStart, AWorkerThatStartsHasItsWindowOnceTheWaitEnds) {
    PlainJobThread thread;
    thread.StartAndWait();
    EXPECT_NE(thread.RunningWindow(), nullptr);
    thread.WaitIdle(kSyncCode);
    thread.Close();
    EXPECT_EQ(thread.GetMainWnd(), nullptr);
}

} // namespace
