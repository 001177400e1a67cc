/*
 * Runs a real main frame and checks its parts together: command routing, panes, bars, status bar,
 * messages, looks, tabs and stored choices. Commands and their update requests take the same
 * route, from the focused pane to the active tab's view and then to the frame, so many tests map
 * handlers at one stop and watch which of them runs. The frame has to be loaded before a tab can
 * be made in it. Frame, theSettings, theApp and the application's palette are shared by the whole
 * process, so several tests put back what they change.
 */
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBVisualManager.h"
#include "platform/Controls.h"
#include "platform/shell/ItemIdList.h"

namespace {

// A frame made and shown the way start-up makes it, with one browse tab.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CMainFrame;
        // The load makes the bars and panes, so it has to succeed before a tab is created; the
        // window is shown last, already complete.
        ASSERT_TRUE(frame->LoadFrame());
        tab = frame->CreateTab(1, nullptr, nullptr, "Pictures");
        ASSERT_NE(tab, nullptr);
        frame->resize(1600, 900);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override { delete frame; }

    // Puts the keyboard focus on an edit box inside the pane.
    QLineEdit* FocusInside(CQBDockablePane* pane) {
        // The pane's content widget is the parent and deletes the edit box with itself. Showing
        // and raising the pane comes before setFocus() because a widget that is not visible, such
        // as one behind another tab, cannot take the focus, and the window must be active for the
        // focus to arrive.
        auto* edit = new QLineEdit(pane->widget());
        edit->show();
        pane->show();
        pane->raise();
        QApplication::setActiveWindow(frame);
        edit->setFocus();
        QCoreApplication::processEvents();
        return edit;
    }

    CMainFrame* frame = nullptr;
    CChildFrame* tab = nullptr;
};

// Widgets of the status bar with the id.
int ElementsWithId(CQBRibbonStatusBar* bar, int id) {
    // Counts all matches instead of stopping at the first, so that an indicator added twice is
    // noticed.
    int count = 0;
    for (QWidget* widget : bar->findChildren<QWidget*>())
        if (GetDlgCtrlID(widget) == id)
            ++count;
    return count;
}

// The application's commands: a target outside the frame.
class AppTarget : public CommandTarget {
public:
    using CommandTarget::MapCommand;
};

} // namespace

TEST_F(MainFrameTest, CommandsGoToTheFocusedPaneThenTheViewThenTheFrame) {
    CQBDockablePane* pane = frame->PaneById(133);
    ASSERT_NE(pane, nullptr);
    FocusInside(pane);
    ASSERT_EQ(frame->GetFocusPane(), pane);
    CWorkView* view = frame->GetActiveWorkView();
    ASSERT_NE(view, nullptr);

    // Each handler adds its own name, so the list shows both who ran and in which order.
    std::vector<std::string> ran;
    // Both map 45001: the view would enable it, the pane does not.
    view->MapCommand(
        45001, [&](UINT) { ran.push_back("view"); },
        [](CommandUI& ui) {
            ui.SetText("view");
            ui.Enable(true);
        });
    pane->MapCommand(
        45001, [&](UINT) { ran.push_back("pane"); },
        [](CommandUI& ui) {
            ui.SetText("pane");
            ui.Enable(false);
            ui.SetCheck();
        });
    view->MapCommand(
        45002, [&](UINT) { ran.push_back("view"); }, [](CommandUI& ui) { ui.SetText("view"); });
    pane->MapCommand(45004, [&](UINT) { ran.push_back("pane"); });

    // The pane's handler runs although its update handler disables the command: OnCommand() picks
    // the target and does not ask for the enabled state.
    EXPECT_TRUE(frame->OnCommand(45001));
    EXPECT_TRUE(frame->OnCommand(45002)); // only the view maps it
    EXPECT_TRUE(frame->OnCommand(45004));
    // Neither handles large icons: the frame does.
    EXPECT_EQ(frame->StandardToolBar()->iconSize(), QSize(16, 16));
    EXPECT_TRUE(frame->OnCommand(33402));
    EXPECT_EQ(frame->StandardToolBar()->iconSize(), QSize(32, 32));
    // No target maps 45003, so the command is reported as not handled and nothing is added to the
    // list.
    EXPECT_FALSE(frame->OnCommand(45003));
    EXPECT_EQ(ran, (std::vector<std::string>{"pane", "view", "pane"}));

    // The first target that maps a command decides its whole state: for 45001 the pane's disabled
    // and checked state stands although the view would enable it. A command with a handler but no
    // update handler, 45004, is enabled with an empty text, and one that nobody handles, 45003, is
    // disabled.
    const struct {
        UINT id;
        const char* text;
        bool enabled, checked;
    } updates[] = {{45001, "pane", false, true},
                   {45002, "view", true, false},
                   {45004, "", true, false},
                   {33402, "", true, true},
                   {45003, "", false, false}};
    for (const auto& u : updates) {
        CommandUI ui(u.id);
        frame->Actions()->RouteUpdate(ui);
        EXPECT_EQ(ui.text, u.text) << u.id;
        EXPECT_EQ(ui.enabled, u.enabled) << u.id;
        EXPECT_EQ(ui.checked, u.checked) << u.id;
    }

    // Without the focus in a pane the pane's commands are not offered.
    frame->TabArea()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->GetFocusPane(), nullptr);
    EXPECT_FALSE(frame->OnCommand(45004));
    ran.clear();
    EXPECT_TRUE(frame->OnCommand(45001));
    EXPECT_EQ(ran, std::vector<std::string>{"view"});
}

TEST_F(MainFrameTest, AKeyInAFocusedPaneRunsThePanesCommandWhateverTheListsSelection) {
    CQBDockablePane* pane = frame->PaneById(133);
    ASSERT_NE(pane, nullptr);
    // A widget that takes the focus but leaves Delete and F2 to the window's keys.
    auto* inside = new QWidget(pane->widget());
    inside->setFocusPolicy(Qt::StrongFocus);
    inside->show();
    pane->show();
    pane->raise();
    QApplication::setActiveWindow(frame);
    inside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->GetFocusPane(), pane);
    // Nothing is selected in the list: the view's Delete and Rename are disabled.
    CommandUI listDelete(32807);
    // The view does answer for the command, and its answer is disabled. Without this the keys
    // below would prove nothing about the pane taking precedence.
    ASSERT_TRUE(frame->GetActiveWorkView()->RouteUpdate(listDelete));
    ASSERT_FALSE(listDelete.enabled);

    std::vector<UINT> ran;
    // The pane maps the two ids that the list's Delete and Rename also use, without update
    // handlers, so for the pane they count as enabled.
    for (UINT id : {32807u, 32808u})
        pane->MapCommand(id, [&](UINT id) { ran.push_back(id); });
    // A disabled action's shortcut does not fire, so the state must come from the focused pane at
    // the time of the key; the list's disabled state would swallow it.
    QTest::keyClick(inside, Qt::Key_Delete);
    QTest::keyClick(inside, Qt::Key_F2);
    EXPECT_EQ(ran, (std::vector<UINT>{32807, 32808}));
}

TEST_F(MainFrameTest, CommandSentWhileOneRunsIsRefusedAndMenusAskTheRouteWhenTheyOpen) {
    CWorkView* view = frame->GetActiveWorkView();
    // Starts as true so that the false expected below must come from the refused message.
    bool inner = true;
    // The handler sends a second command while the first is still running. 45011 has a handler, so
    // a result of 0 can only mean that it was refused for being nested.
    view->MapCommand(45010, [&](UINT) { inner = SendMessage(frame, WM_COMMAND, 45011) != 0; });
    view->MapCommand(45011, [](UINT) {});
    EXPECT_TRUE(frame->OnCommand(45010));
    EXPECT_FALSE(inner);
    EXPECT_TRUE(frame->OnCommand(45011)); // the flag was cleared

    // The View menu's Large Icons item takes its check mark when the menu opens.
    QAction* largeIcons = frame->Action(33402);
    frame->OnCommand(33402);
    // Running the command does not touch the check mark. The action keeps its old state until a
    // menu that contains it asks the route.
    EXPECT_FALSE(largeIcons->isChecked());
    QMenu* viewMenu = nullptr;
    for (QMenu* menu : frame->MenuBar()->findChildren<QMenu*>())
        if (menu->actions().contains(largeIcons))
            viewMenu = menu;
    ASSERT_NE(viewMenu, nullptr);
    // The signal is what a menu sends as it opens, so the update runs without a popup on screen.
    emit viewMenu->aboutToShow();
    EXPECT_TRUE(largeIcons->isChecked());
}

TEST(MainFrame, HandlerThatClosesTheFrameLeavesItAlone) {
    // Made with new because the handler deletes it in the middle of the command.
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    AppTarget app;
    app.MapCommand(40020, [&](UINT) { delete frame; });
    frame->SetAppCommandTarget(&app);
    // Under the address sanitizer any touch of the deleted frame fails the test.
    EXPECT_TRUE(frame->OnCommand(40020));
    // The destructor also clears the global pointer, so later code cannot reach the deleted frame
    // through it.
    EXPECT_EQ(g_pMainFrame, nullptr);
}

TEST(MainFrame, CreationFailsWhenABarOrPaneCannotBeMade) {
    // One part at a time is told to fail. For each of them LoadFrame() has to return false instead
    // of leaving a frame that lacks a bar or pane.
    for (const char* part : {"caption", "menu", "toolbar", "status", "pane", "taskpane"}) {
        CMainFrame::SetCreateFailureForTest(part);
        CMainFrame frame;
        EXPECT_FALSE(frame.LoadFrame()) << part;
    }
    // A null name switches the forced failure off. The setting is static, so without this line it
    // would also break each frame made by later tests.
    CMainFrame::SetCreateFailureForTest(QString());
    CMainFrame frame;
    EXPECT_TRUE(frame.LoadFrame());
    // The failed frames are gone by now, and the global pointer must name the one that loaded.
    EXPECT_EQ(g_pMainFrame, &frame);
}

TEST_F(MainFrameTest, FirstStartArrangesThePanes) {
    // The rows stand in the order of Panes(), since the loop compares by index; a new or moved
    // pane needs its row in the same place.
    const struct {
        UINT id;
        const char* caption;
        Qt::DockWidgetArea area;
        bool visible;
    } panes[] = {{134, " Favorites ", Qt::LeftDockWidgetArea, true},
                 {138, " Organize ", Qt::RightDockWidgetArea, true},
                 {133, " Folders ", Qt::LeftDockWidgetArea, true},
                 {135, " Preview ", Qt::LeftDockWidgetArea, true},
                 {136, " Histogram ", Qt::LeftDockWidgetArea, true},
                 {33623, " Filmstrip ", Qt::BottomDockWidgetArea, false},
                 {137, " Tasks ", Qt::RightDockWidgetArea, true}};
    ASSERT_EQ(frame->Panes().size(), 7);
    for (int i = 0; i < 7; ++i) {
        CQBDockablePane* pane = frame->Panes()[i];
        EXPECT_EQ(pane->PaneId(), panes[i].id);
        EXPECT_EQ(pane->windowTitle(), panes[i].caption);
        EXPECT_EQ(frame->dockWidgetArea(pane), panes[i].area) << panes[i].caption;
        // isHidden() is asked instead of isVisible(), so a pane that merely lies behind another
        // tab is not meant to count as hidden.
        EXPECT_EQ(!pane->isHidden(), panes[i].visible) << panes[i].caption;
    }
    auto tabbedWith = [&](UINT a, UINT b) {
        return frame->tabifiedDockWidgets(frame->PaneById(a)).contains(frame->PaneById(b));
    };
    EXPECT_TRUE(tabbedWith(133, 134));
    EXPECT_TRUE(tabbedWith(135, 136));
    EXPECT_TRUE(tabbedWith(138, 137));
    EXPECT_FALSE(tabbedWith(133, 135));
    // The folders, preview and catalogue tabs are the active ones.
    QStringList current;
    // A bar with exactly two tabs belongs to one of the three pairs of panes. The bar of the
    // document tabs holds one tab here and is passed over.
    for (QTabBar* bar : frame->findChildren<QTabBar*>())
        if (bar->count() == 2 && bar->isVisible())
            current << bar->tabText(bar->currentIndex());
    // findChildren() follows the object tree and not the screen, so the names are sorted before
    // they are compared.
    current.sort();
    EXPECT_EQ(current, (QStringList{" Folders ", " Organize ", " Preview "}));
    EXPECT_EQ(frame->PaneById(133)->width(), 300);
    EXPECT_EQ(frame->PaneById(33623)->allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame->PaneById(137)->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_FALSE(frame->PaneById(133)->windowIcon().isNull());
}

TEST_F(MainFrameTest, AtTheDefaultWindowSizeTheAddressBarShowsTheDeepestCrumbs) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("pictures/holidays"));
    // The test owns the id list and frees it with ShellFree when it ends.
    std::unique_ptr<ITEMIDLIST, void (*)(void*)> folder(
        FolderIDListFromPath(dir.path() + "/pictures/holidays"), ShellFree);
    frame->resize(1200, 800);
    CBreadcrumbBar* bar = tab->AddressBar();
    bar->SetPidl(folder.get());
    QCoreApplication::processEvents();
    // At least two crumbs are needed, or the indexes below would go negative.
    ASSERT_GE(bar->CrumbsInUse(), 2);
    // The last two crumbs are the deepest folders. With five crumbs in use, indexes 4 and 3 must
    // be showing, whatever was dropped at the front for want of room.
    for (int n : {bar->CrumbsInUse() - 1, bar->CrumbsInUse() - 2})
        EXPECT_FALSE(bar->GetCrumbButton(n)->isHidden()) << n;
    EXPECT_EQ(bar->width(), tab->width());
}

TEST_F(MainFrameTest, BarsCarryTheirIdsAndDropDowns) {
    const struct {
        QToolBar* bar;
        const char* name;
        int controlId;
        bool visible;
    } bars[] = {{frame->StandardToolBar(), "StandardToolBar", 0xE800, true},
                {frame->ImageToolBar(), "ImageToolBar", 0xE810, true},
                {frame->EditToolBar(), "EditToolBar", 0xE811, false},
                {frame->HiddenImageToolBar(), "HiddenImageToolBar", 0xE813, false}};
    for (const auto& b : bars) {
        EXPECT_EQ(b.bar->objectName(), b.name);
        EXPECT_EQ(GetDlgCtrlID(b.bar), b.controlId);
        EXPECT_EQ(b.bar->isVisible(), b.visible) << b.name;
    }
    EXPECT_EQ(frame->HiddenImageToolBar()->actions().size(), 49);
    EXPECT_EQ(frame->toolBarArea(frame->EditToolBar()), Qt::LeftToolBarArea);

    const struct {
        QToolBar* bar;
        UINT id;
        int items;
    } dropDowns[] = {{frame->StandardToolBar(), 32976, 4},
                     {frame->StandardToolBar(), 32977, 1},
                     {frame->EditToolBar(), 33101, 4}};
    for (const auto& d : dropDowns) {
        // The button is looked up through the frame's action, so this also proves that the bar
        // carries that very action and not a copy.
        auto* button = qobject_cast<QToolButton*>(d.bar->widgetForAction(frame->Action(d.id)));
        ASSERT_NE(button, nullptr) << d.id;
        ASSERT_NE(button->menu(), nullptr) << d.id;
        EXPECT_EQ(button->menu()->actions().size(), d.items) << d.id;
        // In this mode the arrow opens the menu, while the rest of the button runs the command
        // itself.
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    }
    CQBCaptionBar* caption = frame->CaptionBar();
    EXPECT_EQ(caption->QuickAccessToolBar().Buttons().size(), 4u);
    EXPECT_NE(caption->FindContextCaption(3), nullptr);
    EXPECT_EQ(caption->ActiveContextCaption(), 1);
    // The File group (111) comes before the zoom buttons (111) and holds the position box 32994.
    QWidget* fileGroup = frame->ViewerStatusBar()->FindByID(111);
    ASSERT_NE(fileGroup, nullptr);
    // Both holders share the id 111, and the position box inside tells which one FindByID()
    // returned.
    EXPECT_NE(GetDlgItem(fileGroup, 32994), nullptr);
    EXPECT_TRUE(frame->BrowserStatusBar()->FindByID(32994)->isHidden());
}

TEST_F(MainFrameTest, BusyIndicatorShowsOneMarqueeUntilTheOperationEnds) {
    CQBRibbonStatusBar* bar = frame->BrowserStatusBar();
    ASSERT_EQ(frame->GetVisibleStatusBar(), bar);
    // A posted message waits in the queue, so it takes effect in processEvents() and not on this
    // line.
    PostMessage(frame, UM_PROGRESS, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(ElementsWithId(bar, 32896), 1);
    auto* progress = qobject_cast<QProgressBar*>(bar->FindByID(32896));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->maximum(), 0); // runs its own marquee
    EXPECT_LE(progress->width(), 150);
    EXPECT_EQ(frame->ProgressPosition(), 0);
    frame->OnProgress(40);
    // 100 is still progress and leaves the indicator alone. The operation is over at 101, which
    // removes it and sets the position to -1.
    frame->OnProgress(100);
    EXPECT_EQ(ElementsWithId(bar, 32896), 1);
    frame->OnProgress(101);
    EXPECT_EQ(ElementsWithId(bar, 32896), 0);
    EXPECT_EQ(frame->ProgressPosition(), -1);

    // Ended after the tab changed mode: no marquee is left on either bar.
    frame->OnProgress(0);
    frame->SelectStatusBarForMode(2);
    frame->OnProgress(101);
    EXPECT_EQ(ElementsWithId(bar, 32896) + ElementsWithId(frame->ViewerStatusBar(), 32896), 0);
}

TEST_F(MainFrameTest, BusyIndicatorNeedsRoomAndAVisibleBar) {
    CQBRibbonStatusBar* bar = frame->BrowserStatusBar();
    // Squeezes the bar until less than 10 pixels are free; the layout must be recalculated before
    // the space is measured.
    bar->setMaximumWidth(260);
    bar->RecalcLayout();
    QCoreApplication::processEvents();
    ASSERT_LT(bar->GetSpaceLeft(), 10);
    frame->OnProgress(0);
    EXPECT_EQ(bar->FindByID(32896), nullptr);
    // Without room the operation is not recorded either: the position stays at -1, as if none were
    // running.
    EXPECT_EQ(frame->ProgressPosition(), -1);

    // The room is given back first, so the hidden bar is the one reason left for showing no
    // indicator.
    bar->setMaximumWidth(QWIDGETSIZE_MAX);
    EXPECT_TRUE(frame->OnCommand(33183)); // status bar off
    EXPECT_EQ(frame->GetVisibleStatusBar(), nullptr);
    frame->OnProgress(0);
    EXPECT_EQ(bar->FindByID(32896), nullptr);
}

TEST_F(MainFrameTest, StatusBarFollowsTheTabModeAndStaysOffWhenHidden) {
    EXPECT_FALSE(frame->BrowserStatusBar()->isHidden());
    EXPECT_TRUE(frame->ViewerStatusBar()->isHidden());
    frame->SelectStatusBarForMode(2);
    EXPECT_EQ(frame->GetVisibleStatusBar(), frame->ViewerStatusBar());
    frame->SelectStatusBarForMode(1);
    EXPECT_EQ(frame->GetVisibleStatusBar(), frame->BrowserStatusBar());

    // With the bar switched off, a change of mode may pick another bar but must not bring any
    // back, nor the holder around both.
    EXPECT_TRUE(frame->OnCommand(33183));
    frame->SelectStatusBarForMode(2);
    EXPECT_TRUE(frame->BrowserStatusBar()->isHidden());
    EXPECT_TRUE(frame->ViewerStatusBar()->isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());

    // Shown again in an image tab: the viewer's bar.
    frame->GetActiveWorkView()->SetMode(2);
    EXPECT_TRUE(frame->OnCommand(33183));
    EXPECT_EQ(frame->GetVisibleStatusBar(), frame->ViewerStatusBar());
}

TEST_F(MainFrameTest, AnswersItsMessagesAndServices) {
    EXPECT_EQ(SendMessage(frame, UM_FRAME_PING), 1);
    // The image-mode message goes to the decoded-picture cache: leaving an item's picture adds it
    // (an item without a picture stays out), showing it again takes it out.
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(QDir::tempPath(), "never-there.jpg"));
    EXPECT_EQ(SendMessage(frame, UM_IMAGE_MODE_CHANGED, WPARAM(item.get()), 1), 1);
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetCount(), 0);
    // The item is marked as cached by hand, so that showing it has a mark to clear although it
    // never had a picture.
    item->SetCached(1);
    EXPECT_EQ(SendMessage(frame, UM_IMAGE_MODE_CHANGED, WPARAM(item.get()), 0), 1);
    EXPECT_FALSE(item->IsCached());

    ASSERT_NE(frame->GetFilmStripWindow(), nullptr);
    // Asking twice must give the same window, not a new one for each call.
    EXPECT_EQ(frame->GetFilmStripWindow(), frame->GetFilmStripWindow());
    EXPECT_NE(frame->GetVisibleTaskPaneWindow(), nullptr);
    frame->PaneById(137)->hide();
    // The answer depends on the pane being shown: the window still exists, but a hidden pane
    // yields null.
    EXPECT_EQ(frame->GetVisibleTaskPaneWindow(), nullptr);
}

TEST(MainFrame, AppLookIsStoredAsItsDistanceFrom215AndKeepsTheProgramsLook) {
    QTemporaryDir dir;
    theSettings.SetSettings(dir.filePath("settings.ini"), QString());
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    ASSERT_NE(CQBVisualManager::GetInstance(), nullptr);
    // The stored number is the look minus 215: 217 gives 2, 210 gives -5 and 216 gives 1. The sign
    // has to survive, as looks below 215 are stored as negative numbers.
    const struct {
        UINT look;
        int stored;
        const char* base;
    } cases[] = {{217, 2, "fusion"}, {210, -5, "windows"}, {216, 1, "fusion"}};
    for (const auto& c : cases) {
        frame.SetAppLook(c.look);
        EXPECT_EQ(theSettings.m_nAppLook, c.stored);
        // Read back with 99 as the default, which no row expects, so a value that was never
        // written shows up.
        EXPECT_EQ(int(theSettings.GetSetting("ColorSchema", "AppLook", 99)), c.stored);
        // Fetched again after each change, because the manager held before may have been replaced.
        CQBVisualManager* manager = CQBVisualManager::GetInstance();
        ASSERT_NE(manager, nullptr) << c.look;
        EXPECT_EQ(manager->baseStyle()->name(), QLatin1String(c.base)) << c.look;
        EXPECT_TRUE(manager->CanDrawImages()) << c.look;
    }
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100); // 216: black
    EXPECT_LT(frame.palette().color(QPalette::Window).lightness(), 100);
    // Detaches the shared settings from the file before its temporary folder is removed.
    theSettings.SetSettings(QString(), QString());
}

TEST(MainFrame, ADesktopThemeChangeReloadsTheGrayPalette) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    const QColor gray(0xE3, 0xE6, 0xEA);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), gray);
    EXPECT_EQ(frame.palette().color(QPalette::Window), gray);
    // Overwrites the application's palette with red first, so that finding the gray again proves a
    // reload.
    QPalette other;
    other.setColor(QPalette::Window, Qt::red);
    QApplication::setPalette(other);
    ASSERT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::red));
    QEvent change(QEvent::ThemeChange);
    // The event goes to the caption bar, one of the frame's children, and sendEvent() delivers it
    // before the next line runs.
    QCoreApplication::sendEvent(frame.CaptionBar(), &change);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), gray);
}

TEST(MainFrame, TabStyleSettingChoosesTheLook) {
    // 7 is outside the known settings and gets the same style as 1.
    const struct {
        int setting;
        MDITabInfo::Style style;
    } cases[] = {{0, MDITabInfo::STYLE_3D_SCROLLED},
                 {1, MDITabInfo::STYLE_3D_ONENOTE},
                 {2, MDITabInfo::STYLE_3D_VS2005},
                 {7, MDITabInfo::STYLE_3D_ONENOTE}};
    for (const auto& c : cases)
        EXPECT_EQ(MDITabInfo::StyleFromSetting(c.setting), c.style) << c.setting;

    // A missing key reads as 2.
    QTemporaryDir dir;
    // A separate settings object reads a file that does not exist, so its tab style is the default
    // and the shared settings stay untouched.
    CSettings settings;
    settings.SetSettings(dir.filePath("settings.ini"), QString());
    settings.Load();
    EXPECT_EQ(MDITabInfo::StyleFromSetting(settings.m_nTabStyle), MDITabInfo::STYLE_3D_VS2005);

    const int oldStyle = theSettings.m_nTabStyle, oldMenu = theSettings.m_nTabShowMenu;
    theSettings.m_nTabStyle = 1;
    theSettings.m_nTabShowMenu = 0;
    CMDITabArea area;
    // The tab info is built from theSettings at the time of the call, so the two values must be
    // set beforehand.
    area.EnableMDITabbedGroups(CMainFrame::InitMDITabInfo());
    QTabWidget* group = area.Groups().first();
    EXPECT_EQ(group->tabShape(), QTabWidget::Triangular);
    EXPECT_EQ(group->cornerWidget(Qt::TopRightCorner), nullptr);
    theSettings.m_nTabStyle = 2;
    theSettings.m_nTabShowMenu = 1;
    // Applied a second time to the same area. The group pointer taken earlier stays in use, so the
    // new look and menu button must appear on the existing group.
    area.EnableMDITabbedGroups(CMainFrame::InitMDITabInfo());
    EXPECT_TRUE(group->documentMode());
    EXPECT_NE(group->cornerWidget(Qt::TopRightCorner), nullptr);
    theSettings.m_nTabStyle = oldStyle;
    theSettings.m_nTabShowMenu = oldMenu;
}

TEST(MainFrame, CloseButtonShowsOnTheCurrentTabOnly) {
    CMDITabArea area;
    MDITabInfo info;
    area.EnableMDITabbedGroups(info);
    area.AddTab(new CChildFrame, "One");
    area.AddTab(new CChildFrame, "Two");
    QTabBar* bar = area.Groups().first()->tabBar();
    auto closeShown = [bar](int i) {
        // The platform's style decides on which side the close button sits, so the right is tried
        // first and then the left.
        QWidget* button = bar->tabButton(i, QTabBar::RightSide) ? bar->tabButton(i, QTabBar::RightSide)
                                                                : bar->tabButton(i, QTabBar::LeftSide);
        return button && !button->isHidden();
    };
    // The tab added last is the current one, so the first has no close button yet.
    EXPECT_FALSE(closeShown(0));
    EXPECT_TRUE(closeShown(1));
    bar->setCurrentIndex(0);
    EXPECT_TRUE(closeShown(0));
    EXPECT_FALSE(closeShown(1));
}

TEST(MainFrame, MountChangesWithin1500MsRefreshTheDrivesOnce) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    int refreshes = 0;
    frame.SetDriveRefresh([&] { ++refreshes; });
    // Changes arrive at about 0, 300 and 600 ms, and the check after the loop falls at about 900
    // ms, before the 1500 ms are over.
    for (int i = 0; i < 3; ++i) {
        frame.OnDeviceChange();
        QTest::qWait(300);
    }
    EXPECT_EQ(refreshes, 0);
    // 200 ms more than the delay leaves the timer some slack. The count must be 1, not one for
    // each change.
    QTest::qWait(1500 + 200);
    EXPECT_EQ(refreshes, 1);
}

TEST(MainFrame, AStoredZeroForTheAddressBarSurvivesARestart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings go to a fresh temporary folder, so both choices start without a stored value
    // and read as 1.
    theApp.SetUpPaths(dir.path(), dir.path(), "Halvenor", "Quorbel", "1.0");
    {
        // The block ends the first frame before the second is made, which stands in for closing
        // and restarting the program.
        CMainFrame frame;
        ASSERT_TRUE(frame.LoadFrame());
        EXPECT_EQ(frame.AddressBarChoice(), 1);
        EXPECT_EQ(frame.FileListToolBarChoice(), 1);
        CChildFrame* tab = frame.CreateTab(1, nullptr, nullptr, "Pictures");
        ASSERT_NE(tab, nullptr);
        // The user hides the browse tabs' address bars.
        frame.ShowAddressBars(kBrowser, false);
    }
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    // A stored 0 must be told apart from a missing value, which reads as 1. The tool bar's choice
    // was never changed and stays at 1.
    EXPECT_EQ(frame.AddressBarChoice(), 0);
    EXPECT_EQ(frame.FileListToolBarChoice(), 1);
    CChildFrame* tab = frame.CreateTab(1, nullptr, nullptr, "Pictures");
    ASSERT_NE(tab, nullptr);
    // The choice must also reach a tab made after the restart, and it affects the address bar
    // alone.
    EXPECT_TRUE(tab->AddressBar()->isHidden());
    EXPECT_FALSE(tab->FileListToolBar()->isHidden());
}
