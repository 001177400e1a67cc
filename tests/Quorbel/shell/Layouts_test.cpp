// The frame's layouts by mode (stored in the profile, defaults when nothing is stored) and full
// screen, which must give back exactly what it put away.
#include <QDockWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "TabFixture.h"
#include "platform/Commands.h"
#include "platform/ProfileFile.h"

namespace {

// Each test works on a frame whose layouts go to a profile.ini that Stored() reads back directly,
// so what the frame reports can be checked against what it wrote. The menu bar flag belongs to
// theApp, which outlives the frame, so it is remembered in SetUp and put back in TearDown;
// otherwise a test that applies the edit layout would leave the menu bar off for the next one.
class LayoutsTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        frame->SetLayoutFile(Path("profile.ini"));
        savedMenuBar = theApp.IsMenuBarVisible();
    }
    void TearDown() override {
        theApp.SetMenuBarVisibleFlag(savedMenuBar);
        TabFixture::TearDown();
    }
    // The layouts hide the widget around the menu bar, and isHidden() tells of a widget's own
    // state and not of its parent's, so the tests have to ask the parent.
    QWidget* MenuBarHolder() const { return frame->MenuBar()->parentWidget(); }
    QString Stored(const QString& section) const {
        // The default is an empty string, so a missing section, a missing key and an empty value
        // all read as nothing stored.
        return GetPrivateProfileString(section, "DockingState", QString(), Path("profile.ini"));
    }
    bool savedMenuBar = true;
};

TEST_F(LayoutsTest, ALayoutIsStoredUnderItsNameAndComesBackWhole) {
    EXPECT_FALSE(frame->HasSavedLayout(kBrowser));
    QDockWidget* folders = frame->Panes().first();
    ASSERT_FALSE(folders->isHidden());
    frame->SaveLayout(kBrowser);
    EXPECT_TRUE(frame->HasSavedLayout(kBrowser));
    EXPECT_FALSE(Stored("Browser").isEmpty());
    // Saving one mode must not write into another mode's section.
    EXPECT_TRUE(Stored("Viewer").isEmpty());

    // The pane is hidden after the save, so that loading has a difference to undo.
    folders->hide();
    frame->LoadLayout(kBrowser);
    EXPECT_FALSE(folders->isHidden());
    EXPECT_EQ(frame->CurrentLayoutMode(), kBrowser);
    // Saving under kLayoutNone must leave no docking state behind, not even in a section called
    // Null.
    frame->SaveLayout(kLayoutNone);
    EXPECT_TRUE(Stored("Null").isEmpty());
}

TEST_F(LayoutsTest, TheEditLayoutWithNothingStoredGivesItsDefaults) {
    frame->ApplyLayout(kEditMode);
    EXPECT_FALSE(theApp.IsMenuBarVisible());
    EXPECT_TRUE(MenuBarHolder()->isHidden());
    EXPECT_TRUE(frame->StandardToolBar()->isHidden());
    EXPECT_TRUE(frame->ImageToolBar()->isHidden());
    EXPECT_FALSE(frame->EditToolBar()->isHidden());
    // The cast is unchecked: pane 137 has to be the task pane. A null result stays null through
    // the cast and is caught by the next line.
    auto* taskPane = static_cast<CTaskPane*>(frame->PaneById(137));
    ASSERT_NE(taskPane, nullptr);
    EXPECT_FALSE(taskPane->isHidden());
    EXPECT_EQ(taskPane->GetActivePanelId(), TASK_PANEL_EDIT_IMAGE);
    EXPECT_FALSE(frame->ViewerStatusBar()->isHidden());
    EXPECT_TRUE(frame->BrowserStatusBar()->isHidden());
    EXPECT_EQ(frame->CaptionBar()->ActiveContextCaption(), 3);
    // The task pane must be showing and is left out here. The filmstrip is skipped as well, so
    // this test accepts it in either state; each remaining pane must be hidden.
    for (QDockWidget* pane : frame->Panes())
        if (pane != taskPane && pane->objectName() != "FilmstripPane")
            EXPECT_TRUE(pane->isHidden()) << pane->objectName().toStdString();
}

TEST_F(LayoutsTest, NothingIsSavedInFullScreenAndLeavingItGivesBackTheSameState) {
    frame->show();
    frame->SaveLayout(kBrowser);
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    // saveState() covers the tool bars and dock widgets but neither the window's rectangle nor the
    // status bar, tab bar and address bar. That is why the geometry is kept separately and the
    // other parts are checked one by one after leaving full screen.
    const QByteArray state = frame->saveState();
    const QRect geometry = frame->geometry();
    const QString stored = Stored("Browser");

    frame->ToggleFullScreen();
    ASSERT_TRUE(frame->IsFullScreenMode());
    // Direct children are the frame's own tool bars; those nested inside a tab are not part of
    // this loop.
    for (QToolBar* bar : frame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(bar->isHidden()) << bar->objectName().toStdString();
    for (QDockWidget* pane : frame->Panes())
        EXPECT_TRUE(pane->isHidden()) << pane->objectName().toStdString();
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_TRUE(frame->TabArea()->Groups().first()->tabBar()->isHidden());
    EXPECT_TRUE(frame->GetActiveChildFrame()->AddressBar()->isHidden());
    EXPECT_EQ(frame->geometry(), frame->screen()->geometry());
    // A save at this point would replace the browser layout with one where everything is put away,
    // so the stored text must stay exactly as it was before full screen.
    frame->SaveLayout(kBrowser);
    EXPECT_EQ(Stored("Browser"), stored) << "nothing is written in full screen";

    frame->ToggleFullScreen();
    EXPECT_FALSE(frame->IsFullScreenMode());
    // The two states are compared byte for byte, so a bar or pane that comes back in another place
    // or size fails here even if it is visible.
    EXPECT_EQ(frame->saveState(), state);
    EXPECT_EQ(frame->geometry(), geometry);
    EXPECT_FALSE(MenuBarHolder()->isHidden());
    EXPECT_FALSE(frame->statusBar()->isHidden());
    EXPECT_FALSE(frame->TabArea()->Groups().first()->tabBar()->isHidden());
    EXPECT_FALSE(frame->GetActiveChildFrame()->AddressBar()->isHidden());
}

// One frame plays both sessions: it is closed with a known size, reset to a different one while
// hidden, and then asked to restore. The second pass does the same for a maximized window.
TEST_F(LayoutsTest, TheWindowPlacementOfTheLastCloseComesBackAtTheNextStart) {
    const int confirmExit = theSettings.m_nConfirmExit;
    // Set to 0 for the closes below, which are expected to go through and return true, and put
    // back at the end since theSettings is shared by all tests.
    theSettings.m_nConfirmExit = 0;
    for (bool maximized : {false, true}) {
        frame->showNormal();
        frame->setGeometry(120, 90, 900, 640);
        if (maximized)
            frame->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        ASSERT_TRUE(frame->close());
        // The next start's frame, made at its default place and still unshown.
        frame->setWindowState(Qt::WindowNoState);
        // 300 by 200 differs from the 900 by 640 at the close, so the size check below can pass
        // only if the placement was really restored.
        frame->setGeometry(0, 0, 300, 200);

        ASSERT_TRUE(frame->RestoreWindowPlacement()) << maximized;
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->isMaximized(), maximized);
        // normalGeometry() is the size the window has when it is not maximized. Checking it in
        // both passes shows that a maximized close still keeps 900 by 640 to return to.
        EXPECT_EQ(frame->normalGeometry().size(), QSize(900, 640)) << maximized;
        frame->hide();
    }
    theSettings.m_nConfirmExit = confirmExit;
}

// An empty value and a text that is no placement must both be refused. RestoreWindowPlacement()
// then returns false without showing the window, which leaves the caller to place and show it.
TEST_F(LayoutsTest, WithoutAReadablePlacementTheWindowIsLeftToStartUp) {
    for (const char* stored : {"", "bm90IGEgcGxhY2VtZW50"}) {
        WritePrivateProfileString("MainFrame", "WindowPlacement", stored, Path("profile.ini"));
        EXPECT_FALSE(frame->RestoreWindowPlacement()) << stored;
        EXPECT_FALSE(frame->isVisible()) << stored;
    }
}

TEST_F(LayoutsTest, ResetLayoutRestoresAClosedPaneAndEveryTabsBars) {
    // The default layout is saved while the folders pane is still showing, before the pane and the
    // bars are put away.
    frame->SaveLayout(kBrowserDefault);
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    // With two tabs open, one of them is not the active tab, so the loops below also prove that
    // the reset reaches tabs in the background.
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("other"), true, 0, 0));
    QDockWidget* folders = frame->Panes().first();
    folders->hide();
    for (CChildFrame* tab : Tabs()) {
        tab->ShowAddressBar(false);
        tab->ShowFileListToolBar(false);
    }
    ASSERT_TRUE(frame->OnCommand(33315));
    EXPECT_FALSE(folders->isHidden());
    for (CChildFrame* tab : Tabs()) {
        EXPECT_FALSE(tab->AddressBar()->isHidden());
        EXPECT_FALSE(tab->FileListToolBar()->isHidden());
    }
    // The reset ends in the browser mode itself, not in the default mode under which the layout
    // was saved.
    EXPECT_EQ(frame->CurrentLayoutMode(), kBrowser);
}

// On an X server with two screens side by side (run by ctest as QuorbelOnTwoScreens; skipped
// elsewhere): full screen takes the screen holding most of the window, leaving it gives back the
// window where it was.
class TwoScreensFullScreenTest : public LayoutsTest {
protected:
    void SetUp() override {
        // This comes before the skip because TearDown runs even for a skipped test and puts back
        // the menu bar flag that LayoutsTest::SetUp remembers.
        LayoutsTest::SetUp();
        if (QGuiApplication::platformName() != "xcb" || QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs Qt on X11 with two screens";
    }
    // The window manager's part is the server's here: geometry changes arrive as events.
    bool Settles(const QRect& geometry) const {
        // The wait handles events while it polls, and gives up with false after 3000 ms.
        return QTest::qWaitFor([&] { return frame->geometry() == geometry; }, 3000);
    }
};

TEST_F(TwoScreensFullScreenTest, FullScreenCoversTheScreenHoldingMostOfTheWindowAndComesBackExactly) {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The order of screens() need not follow their positions, so they are sorted to make index 0
    // the left one.
    std::sort(screens.begin(), screens.end(),
              [](QScreen* a, QScreen* b) { return a->geometry().x() < b->geometry().x(); });
    // QRect::right() is the last column inside the rectangle. A screen at 0 that is 1920 wide has
    // right() 1919, and its neighbour starts at 1920.
    ASSERT_EQ(screens[0]->geometry().right() + 1, screens[1]->geometry().x()) << "side by side";
    // The seam is the first column of the right screen. With a seam at 1920 the windows below
    // start at 1320 and 1620, so 600 of the first one's 900 columns lie on the left screen and 300
    // of the second one's.
    const int seam = screens[1]->geometry().x();
    // 300 pixels on one side of the seam and 600 on the other.
    const struct {
        QRect window;
        QScreen* covered;
    } cases[] = {{QRect(seam - 600, 100, 900, 600), screens[0]},
                 {QRect(seam - 300, 120, 900, 600), screens[1]}};
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    for (const auto& c : cases) {
        frame->setGeometry(c.window);
        // The window must have arrived before its state is taken and full screen is entered;
        // otherwise the frame could still be on the screen of the previous case.
        ASSERT_TRUE(Settles(c.window));
        const QByteArray state = frame->saveState();

        frame->ToggleFullScreen();
        EXPECT_TRUE(Settles(c.covered->geometry())) << c.covered->name().toStdString();
        EXPECT_EQ(frame->screen(), c.covered);

        frame->ToggleFullScreen();
        EXPECT_TRUE(Settles(c.window));
        EXPECT_EQ(frame->saveState(), state);
        EXPECT_FALSE(frame->statusBar()->isHidden());
    }
}

// The real views: opening pictures switches the layout once.
class ViewLayoutsTest : public LayoutsTest {
protected:
    void SetUp() override {
        LayoutsTest::SetUp();
        // The factory is emptied after the base SetUp, so one set there does not stay in force and
        // the tabs opened by these tests get the real views.
        CChildFrame::SetWorkViewFactory({});
    }
};

TEST_F(ViewLayoutsTest, TheViewLayoutOpenedTwiceSavesAndLoadsOnce) {
    SetAppServices(frame->FrameServices()); // the list names the main window
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    EXPECT_EQ(frame->CurrentLayoutMode(), kBrowser);
    const QString first = MakePicture("photos/a.jpg");
    const QString second = MakePicture("photos/b.jpg");
    ASSERT_FALSE(MenuBarHolder()->isHidden());
    // Kept to show that the title changes with the picture and later returns to exactly this text.
    const QString folderTitle = frame->windowTitle();
    ASSERT_TRUE(frame->ViewPictureFile(first, false));
    EXPECT_EQ(frame->CurrentLayoutMode(), kViewer);
    EXPECT_NE(frame->windowTitle(), folderTitle) << "the picture names the window";
    EXPECT_TRUE(MenuBarHolder()->isHidden());
    EXPECT_TRUE(frame->HasSavedLayout(kBrowser)) << "the layout left is saved";
    EXPECT_TRUE(frame->StandardToolBar()->isHidden());
    // A change the second opening would undo if it loaded the layout again.
    frame->StandardToolBar()->show();
    int writes = 0;
    // From here on profile writes are counted, so the second opening can be shown to save nothing.
    SetProfileWriteHook([&writes](const QString&) {
        ++writes;
        return true;
    });
    ASSERT_TRUE(frame->ViewPictureFile(second, false));
    // The hook goes before the return to the browser, which does save a layout.
    SetProfileWriteHook({});
    EXPECT_EQ(writes, 0);
    // The count of 0 shows that no layout was saved; the tool bar still showing proves that the
    // viewer layout, which hides it, was not loaded again.
    EXPECT_FALSE(frame->StandardToolBar()->isHidden());
    EXPECT_EQ(frame->GetActiveWorkView()->GetCurrentPath(), second);

    // Back to the browser: the viewer layout is saved, the browser's comes back.
    const QString path = second;
    // The message carries the address of a local string. That works because SendMessage returns
    // after the message has been handled, while the string still exists.
    SendMessage(frame->GetActiveWorkView(), UM_BACK_TO_BROWSER, CWorkView::kPath, LPARAM(&path));
    EXPECT_EQ(frame->CurrentLayoutMode(), kBrowser);
    EXPECT_TRUE(frame->HasSavedLayout(kViewer));
    EXPECT_FALSE(frame->StandardToolBar()->isHidden());
    EXPECT_EQ(frame->GetActiveWorkView()->GetMode(), 1);
    EXPECT_FALSE(MenuBarHolder()->isHidden()) << "the browser's menu bar comes back with its layout";
    EXPECT_EQ(frame->windowTitle(), folderTitle) << "the folder names the window again";
}

TEST_F(LayoutsTest, FullScreenStartsThePicturesPointerWaitAndLeavingItEndsIt) {
    // The destructor puts the setting back even when a failed ASSERT leaves the test early.
    struct SettingScope {
        int saved = theSettings.m_nHideCursor;
        ~SettingScope() { theSettings.m_nHideCursor = saved; }
    } scope;
    theSettings.m_nHideCursor = 1;
    frame->show();
    ASSERT_TRUE(frame->ViewPictureFile(MakePicture("a.jpg"), true));
    CImageWnd* picture = ActiveView()->GetImageWnd();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible());
    // The setting is on, but in a normal window the wait must not have begun.
    EXPECT_FALSE(picture->IsPointerWaiting());

    frame->ToggleFullScreen();
    EXPECT_TRUE(picture->IsPointerWaiting());
    // The idle handler is called directly, so the test need not sit through the waiting time.
    picture->OnPointerIdle();
    EXPECT_EQ(picture->cursor().shape(), Qt::BlankCursor);

    frame->ToggleFullScreen();
    EXPECT_FALSE(picture->IsPointerWaiting());
    // Ending the wait is not enough: a pointer that is already blank has to become visible again
    // as well.
    EXPECT_NE(picture->cursor().shape(), Qt::BlankCursor);
}

// Image > Crop... chosen in the menu bar of a browse tab opens the selected picture in the edit
// layout, whose menu bar is another one: the menu the command came from, still handling its key
// or click, stays whole, and its bar comes back with the browser.
TEST_F(ViewLayoutsTest, CropChosenInTheMenuBarLeavesItsMenuWhole) {
    const struct {
        const char* name;
        bool byKey;
    } cases[] = {{"by the Return key", true}, {"by a click", false}};
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    MakeDir("photos");
    const QString picture = MakePicture("photos/a.jpg");
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(frame->GetActiveWorkView()->GetMode(), 1);
        QMenuBar* browseBar = frame->MenuBar();
        // A QPointer turns null when its object is deleted, so the check after the command can
        // tell that the menu is gone without touching freed memory.
        QPointer<QMenu> image;
        QAction* crop = nullptr;
        // The command is looked up by its id in the bar's top menus, which keeps the test
        // independent of the menu's title and position.
        for (QMenu* menu : browseBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* action : menu->actions())
                if (CommandActions::CommandIdOf(action) == 33133) {
                    image = menu;
                    crop = action;
                }
        ASSERT_TRUE(image && crop);
        // Crop works on the selected picture, so the list needs a selection before the command is
        // chosen.
        ASSERT_TRUE(frame->GetActiveWorkView()->GetFileList()->SelectItemByName("a.jpg"));
        browseBar->setActiveAction(image->menuAction());
        // The menu has to be open on screen, because the key or click below is sent to the popup
        // itself as a user would send it.
        ASSERT_TRUE(QTest::qWaitFor([&image] { return image && image->isVisible(); }));
        image->setActiveAction(crop);
        if (c.byKey)
            QTest::keyClick(image, Qt::Key_Return);
        else
            QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, image->actionGeometry(crop).center());
        QCoreApplication::processEvents();
        EXPECT_FALSE(image.isNull()) << "the menu that ran the command";
        EXPECT_EQ(frame->GetActiveWorkView()->GetMode(), 2);
        EXPECT_EQ(frame->CurrentLayoutMode(), kEditMode);
        EXPECT_EQ(frame->MenuBarId(), 130);
        // The edit layout puts another bar in place instead of refilling the browse bar, whose
        // menu is still handling the event.
        EXPECT_NE(frame->MenuBar(), browseBar);
        EXPECT_EQ(frame->GetActiveWorkView()->GetCurrentPath(), picture);

        SendMessage(frame->GetActiveWorkView(), UM_BACK_TO_BROWSER, CWorkView::kPath, LPARAM(&picture));
        QCoreApplication::processEvents();
        // The very same bar object must return, not a rebuilt copy. The second case then starts
        // from the bar that the first one left.
        EXPECT_EQ(frame->MenuBar(), browseBar);
        EXPECT_FALSE(browseBar->isHidden());
    }
}

// The first switch to the edit layout with no docking state stored for it: the frame lays the
// defaults out while the picture window waits for its display picture.
TEST_F(ViewLayoutsTest, TheFirstEditLayoutWithNothingStoredShowsTheBigPicture) {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    const QString path = Path("photos/big.png");
    ASSERT_TRUE(QImage(QSize(5120, 2880), QImage::Format_RGB32).save(path, "PNG", 80));
    // If an edit layout were already stored, the defaults would not be laid out and the test would
    // check something else.
    ASSERT_FALSE(frame->HasSavedLayout(kEditMode));
    ASSERT_TRUE(frame->EditPicture(path));
    CImageWnd* wnd = frame->GetActiveWorkView()->GetImageWnd();
    // The wait ends when loading is over and the shown image is wider than 160 pixels, so a small
    // image shown in the meantime does not count. It gives up after 60000 ms, one minute.
    ASSERT_TRUE(QTest::qWaitFor(
        [wnd] { return !wnd->IsLoading() && wnd->GetShownImage() && wnd->GetShownImage()->GetWidth() > 160; },
        60000));
    EXPECT_EQ(frame->CurrentLayoutMode(), kEditMode);
    EXPECT_TRUE(frame->StandardToolBar()->isHidden());
    EXPECT_FALSE(frame->EditToolBar()->isHidden());
    EXPECT_FALSE(frame->PaneById(137)->isHidden());
    EXPECT_EQ(frame->MenuBarId(), 130);
}

} // namespace
