#include <QCoreApplication>

#include <gtest/gtest.h>
#include <thread>

#include "Quorbel/image/DoneEvent.h"
#include "Quorbel/image/JobThread.h"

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

} // namespace
