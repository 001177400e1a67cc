// The notification-area icon: minimising and closing send the window there by the settings, a
// click brings it back, its menu and tip, and what happens where the desktop has no notification
// area.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QSpontaneKeyEvent>
#include <QSystemTrayIcon>
#include <QTest>

#include "QBUtils/Settings.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "TabFixture.h"
#include "TestInstallation.h"
#include "platform/Commands.h"

namespace {

// Minimises, closes and clicks through the frame and checks whether the window ends up hidden,
// minimised or on show. The hook answers whether a notification area exists from trayAvailable, so
// the results do not depend on the desktop the tests run on. Use sets the three tray switches, and
// the icon is added by hand with AddTrayIcon where a test needs it. The four settings touched are
// saved and restored around each test.
class FrameTrayTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        saved = {theSettings.m_nShowTray, theSettings.m_nMinimizeTray, theSettings.m_nCloseTray,
                 theSettings.m_nConfirmExit};
        // Nobody is there to answer a question when a test closes the window.
        theSettings.m_nConfirmExit = 0;
        // The lambda reads the member on each call, so a test can change trayAvailable after
        // SetUp.
        CMainFrame::SetTrayAvailabilityHook([this] { return trayAvailable; });
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        // The static hook points into this fixture, so it is cleared before the fixture goes.
        CMainFrame::SetTrayAvailabilityHook({});
        theSettings.m_nShowTray = saved[0];
        theSettings.m_nMinimizeTray = saved[1];
        theSettings.m_nCloseTray = saved[2];
        theSettings.m_nConfirmExit = saved[3];
        TabFixture::TearDown();
    }
    void Use(int showTray, int minimizeTray, int closeTray) {
        theSettings.m_nShowTray = showTray;
        theSettings.m_nMinimizeTray = minimizeTray;
        theSettings.m_nCloseTray = closeTray;
    }
    // The window system's close button: a spontaneous close event.
    void CloseFromWindowSystem() {
        QCloseEvent close;
        // The frame tells the close button from its own close() by this flag, for which QEvent has
        // no public setter.
        QSpontaneKeyEvent::setSpontaneous(&close);
        // sendEvent would mark it as the program's own again.
        QCoreApplication::instance()->notify(frame.get(), &close);
        QCoreApplication::processEvents();
    }
    // Counts the icons the frame owns as children, so a removed icon must really be deleted, not
    // just hidden.
    int TrayIcons() const { return int(frame->findChildren<QSystemTrayIcon*>().size()); }

    bool trayAvailable = true;
    QList<int> saved;
};

TEST_F(FrameTrayTest, MinimisingHidesTheWindowAndAClickBringsItBackRestoredAndActive) {
    Use(1, 1, 0);
    frame->AddTrayIcon();
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isHidden());

    // Emitting the signal stands in for a click and needs no real notification area.
    emit frame->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(frame->isVisible());
    // The window was minimised before it was hidden, so showing it alone would not be enough.
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));

    // A click on a window on show hides it; another brings it back.
    emit frame->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(frame->isHidden());
    emit frame->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameTrayTest, WithoutShowTrayMinimisingOnlyMinimises) {
    // Minimising to the tray is switched on here, but has no effect while the icon itself is
    // switched off.
    Use(0, 1, 0);
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMinimized());
    // Hide or Show does not hide a window on show either.
    frame->showNormal();
    frame->OnHideOrShow();
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameTrayTest, CloseTrayHidesOnTheCloseButtonAndExitStillCloses) {
    // Only the close switch is on, which shows that it works without the minimise switch.
    Use(1, 0, 1);
    frame->AddTrayIcon();
    CloseFromWindowSystem();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(frame->HasTrayIcon()) << "the window was not closed";

    // File > Exit closes the frame itself (not a close by the window system).
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->HasTrayIcon());
}

TEST_F(FrameTrayTest, AddingTwiceLeavesOneIconAndTheSettingAddsAndRemovesIt) {
    frame->AddTrayIcon();
    frame->AddTrayIcon();
    EXPECT_EQ(TrayIcons(), 1);
    theSettings.m_nShowTray = 0;
    frame->ApplyTraySetting();
    EXPECT_EQ(TrayIcons(), 0);
    EXPECT_FALSE(frame->HasTrayIcon());
    theSettings.m_nShowTray = 1;
    frame->ApplyTraySetting();
    // Applied twice on purpose: the second call must find the icon and not add another.
    frame->ApplyTraySetting();
    EXPECT_EQ(TrayIcons(), 1);
}

TEST_F(FrameTrayTest, TheTipIsTheProductNameCutTo127Characters) {
    // theApp is shared by all tests, so its five path and name values are kept here and put back
    // in the same order at the end.
    const QStringList paths = {theApp.ProgramFolder(), theApp.LocalDataRoot(), theApp.Owner(), theApp.Name(),
                               theApp.Version()};
    // A name of 200 characters is well over the limit, so the tip must lose the last 73.
    TestInstallation install("[General]\n", "[General]\nName=" + QByteArray(200, 'n') + "\n");
    ASSERT_TRUE(theApp.InitPaths(install.Program(), install.LocalData()));
    frame->AddTrayIcon();
    EXPECT_EQ(frame->TrayIcon()->toolTip(), QString(127, 'n'));
    theApp.SetUpPaths(paths[0], paths[1], paths[2], paths[3], paths[4]);
}

TEST_F(FrameTrayTest, TheMenuIsTheTrayPopupBoundToTheFramesCommands) {
    frame->AddTrayIcon();
    QMenu* menu = frame->TrayMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(frame->TrayIcon()->contextMenu(), menu);
    EXPECT_EQ(menu->title(), "Tray");
    QList<UINT> ids;
    for (QAction* action : menu->actions())
        ids << CommandActions::CommandIdOf(action);
    // The zeros are the separators, which have no command. They count as actions too, which puts
    // 33325 at index 5 below.
    EXPECT_EQ(ids, (QList<UINT>{32868, 33624, 0, 32866, 0, 33325, 57665}));
    // The menu holds the frame's own action object, not a copy, so both share one state.
    EXPECT_EQ(menu->actions()[5], frame->Action(33325));
    // Hide or Show is always there.
    CommandUI hideOrShow(33325);
    EXPECT_TRUE(frame->Actions()->RouteUpdate(hideOrShow));
    EXPECT_TRUE(hideOrShow.enabled);
    frame->Actions()->Route(33325);
    EXPECT_TRUE(frame->isHidden());
}

TEST_F(FrameTrayTest, WithoutANotificationAreaTheWindowIsMinimisedInsteadOfHidden) {
    trayAvailable = false;
    // All three switches are on, so the missing notification area is the only thing that can keep
    // the window from being hidden.
    Use(1, 1, 1);
    frame->AddTrayIcon();
    frame->OnHideOrShow();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMinimized());
    // The command still works as a toggle: the first call minimised the window, this one restores
    // it.
    frame->OnHideOrShow();
    EXPECT_FALSE(frame->isMinimized());

    CloseFromWindowSystem();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMinimized());

    // The "/silent" start.
    frame->hide();
    // Called on a hidden window, it must bring it up minimised, or the user would have no way to
    // reach it.
    frame->StartInTray();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMinimized());
}

} // namespace
