#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "Quorbel/shell/MainFrame.h"

namespace {

// The progress object of the workers' jobs: 1 as a job starts, 101 as it ends.
TEST(FrameProgress, AJobsStartAndEndShowAndHideTheBusyIndicator) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    frame.resize(1600, 900);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.SetFrameProgress(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ProgressPosition(), 0);
    frame.SetFrameProgress(101);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ProgressPosition(), -1);
    // The same value again posts nothing: the indicator stays as it is.
    frame.OnProgress(0);
    frame.SetFrameProgress(101);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ProgressPosition(), 0);
}

} // namespace
