// The frame's progress reporter: each new value posted once, the end as 101, safe on any thread.
#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "Quorbel/shell/CQBProgress.h"
#include "Quorbel/shell/FrameMessages.h"
#include "platform/Messages.h"

namespace {

// Stands in for the frame as the receiver of the progress messages and keeps their values in the
// order of delivery, so a test can compare whole sequences.
class ProgressWindow : public QObject, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM) override {
        if (code == UM_PROGRESS)
            posted.append(long(wParam));
        return 1;
    }
    // A posted message arrives as a Qt event. DispatchMessageEvent gets the first try and leads to
    // OnMessage; what it does not take goes to QObject.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }

    QList<long> posted;
};

struct Progress : ::testing::Test {
    ProgressWindow frame;
    CQBProgress progress{&frame};

    // Posts wait in the event queue, so the list grows only when they are delivered here. Call it
    // after the reports are made.
    QList<long> Posted() {
        QCoreApplication::sendPostedEvents(&frame);
        return frame.posted;
    }
};

TEST_F(Progress, TheSameValueTwicePostsOnce) {
    progress.SetProgress(1);
    progress.SetProgress(1);
    progress.SetProgress(40);
    EXPECT_EQ(Posted(), (QList<long>{1, 40}));
    EXPECT_EQ(progress.GetProgress(), 40);
}

TEST_F(Progress, EndAfterAHundredPostsTheEnd) {
    progress.SetProgress(100);
    progress.End();
    EXPECT_EQ(Posted(), (QList<long>{100, 101}));
}

TEST_F(Progress, NothingAtFirstAndZeroRightAfterConstructionPostsNothing) {
    EXPECT_EQ(progress.GetProgress(), 0);
    // Zero equals the starting value, so it counts as a repeat.
    progress.SetProgress(0);
    progress.Begin();
    EXPECT_TRUE(Posted().isEmpty());
}

TEST_F(Progress, FourThreadsReportingEndAtTheEnd) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            progress.Begin();
            for (long value = 1; value <= 100; ++value)
                progress.SetProgress(value);
            progress.End();
        });
    for (std::thread& thread : threads)
        thread.join();
    // After the joins, the last call made by any thread was an End, so 101 is the value left.
    EXPECT_EQ(progress.GetProgress(), 101);
    // The threads' posts may interleave; the end is among them.
    EXPECT_TRUE(Posted().contains(101));
}

} // namespace
