/*
 * Runs the picture viewer's main window in a started application and checks its full screen
 * states, popups, command bar, close button and repainting. A fixture test gets an installation
 * with sample pictures, starts the app on one of them and drives the frame and its child windows
 * by calls, messages and simulated input. Results are read back from the widgets and from the
 * FullScreen value in the user's settings file, which lasts from one step to the next. Some
 * effects travel through the event queue, so tests run the pending events before they look. The
 * test of missing pictures and texts builds a bar and a button without an application.
 */
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QuorbelEye/CloseWnd.h"
#include "QuorbelEye/PhotoCmdWnd.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoWnd.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "tests/QuorbelEye/ViewerFixture.h"

using namespace viewerfixtures;
using QuorbelEye::CCloseWnd;
using QuorbelEye::CMainFrame;
using QuorbelEye::CPhotoCmdWnd;

namespace {

class ViewerFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order by name matters: the slide show test starts on a.png and expects b.png to come
        // next.
        install.Picture("pics/a.png", 400, 300);
        install.Picture("pics/b.png", 300, 400);
        install.Picture("pics/c.png", 320, 200);
        // The shipped language file: the command bar's tooltips come from it.
        QDir().mkpath(install.Program() + "Language/English");
        // QFile::copy makes no folders, so the path has to exist before it runs.
        QFile::copy(QStringLiteral(QB_TEST_DATA "/../../Language/English/language.ini"),
                    install.Program() + "Language/English/language.ini");
        // The bar's buttons run their commands: Delete asks, and is declined.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDNO; });
    }
    // The app is null when a test ends before Start. The message box hook is global and is cleared
    // here so that it does not answer for later tests.
    void TearDown() override {
        if (app)
            app->ExitInstance();
        SetMessageBoxHook({});
    }
    // An empty list opens a.png. The new app is made before the assignment destroys the previous
    // one, so a test that starts twice calls ExitInstance itself in between.
    RecordingFrame* Start(const QStringList& arguments = {}) {
        app = install.Start(arguments.isEmpty() ? QStringList{install.Path("pics/a.png")} : arguments);
        return app->Frame();
    }
    // Reads the file on each call. The default of -1 tells a missing value from the 0 and 1 that
    // the frame stores.
    int StoredFullScreen() const {
        return GetPrivateProfileInt("PhotoView", "FullScreen", -1, app->UserSettingsFile());
    }
    // isHidden asks for the popup's own state, while isVisible would also depend on its parents
    // being shown.
    static bool Shown(QWidget* popup) { return !popup->isHidden(); }

    // Declared before the app, so it is destroyed after it and the app's files outlast the app.
    ViewerInstallation install;
    std::unique_ptr<TestViewerApp> app;
};

TEST_F(ViewerFrameTest, TheFrameHasItsNameIconAndTitleAndNoMenuBar) {
    CMainFrame* frame = Start();
    EXPECT_EQ(frame->objectName(), "QuorbelPhotoViewerMainWnd");
    EXPECT_FALSE(frame->windowIcon().isNull());
    // menuWidget only looks; QMainWindow::menuBar would create a menu bar when there is none.
    EXPECT_EQ(frame->menuWidget(), nullptr);
    EXPECT_EQ(frame->windowTitle(), "a.png - Quorbel Picture Viewer");
    EXPECT_EQ(frame->GetPhotoWnd()->geometry(), frame->GetClient()->rect()) << "the picture fills the client";
    // The first pair spells out its type so that the list has one; the braced pairs after it
    // convert to it, which turns the different popup classes into QWidget pointers.
    for (auto [popup, name] : {std::pair<QWidget*, const char*>{frame->GetCommandBar(), "PhotoNavWnd"},
                               {frame->GetFilmStrip(), "PhotoListWnd"},
                               {frame->GetCloseWnd(), "CloseWnd"}}) {
        EXPECT_EQ(popup->objectName(), name);
        EXPECT_EQ(popup->parentWidget(), frame->GetClient()) << name;
        // Without focus, a click on a popup leaves the keyboard where it was, so keys such as Esc
        // and Enter keep working.
        EXPECT_EQ(popup->focusPolicy(), Qt::NoFocus) << name;
    }
}

TEST_F(ViewerFrameTest, EachStateShowsItsPopupsAndWritesFullScreenOnlyOutsideASlideShow) {
    CMainFrame* frame = Start();
    frame->setGeometry(100, 80, 900, 600);
    // Read back instead of repeating the numbers, so the later comparison is with the geometry the
    // frame really took.
    const QRect window = frame->geometry();
    struct Step {
        const char* what;
        bool on, slideShow;
        bool bar, strip, close;
        int stored;
    };
    // The rows run in order on one frame, each from the state the last one left. The slide show
    // row expects 0 because the row before it stored 0; had the slide show written its own state,
    // the value would be 1.
    const Step steps[] = {
        {"window", false, false, true, false, false, 0},
        {"full screen", true, false, false, false, true, 1},
        {"full screen left", false, false, true, false, false, 0},
        {"slide show", true, true, false, false, false, 0},
        {"slide show left", false, false, true, false, false, 0},
    };
    for (const Step& step : steps) {
        // The strip shows as a fade would leave it: only a slide show hides it.
        frame->ShowPopup(QuorbelEye::PhotoWndHost::Popup::FilmStrip, false);
        frame->SetFullScreen(step.on, step.slideShow);
        EXPECT_EQ(frame->IsFullScreen(), step.on) << step.what;
        EXPECT_EQ(Shown(frame->GetCommandBar()), step.bar) << step.what;
        EXPECT_EQ(Shown(frame->GetFilmStrip()), step.strip) << step.what;
        EXPECT_EQ(Shown(frame->GetCloseWnd()), step.close) << step.what;
        EXPECT_EQ(StoredFullScreen(), step.stored) << step.what;
        // Alpha and geometry are compared only in the window states, since full screen gives the
        // frame another geometry.
        if (!step.on) {
            EXPECT_EQ(frame->GetCommandBar()->GetAlpha(), CMainFrame::kBarAlpha) << step.what;
            EXPECT_EQ(frame->geometry(), window) << step.what << ": the window comes back";
        }
    }
}

TEST_F(ViewerFrameTest, ASlideShowLeavesTheStripAndTheCloseButtonHiddenAndThePhotoWindowAsked) {
    CMainFrame* frame = Start();
    frame->ShowPopup(QuorbelEye::PhotoWndHost::Popup::FilmStrip, true);
    frame->SetFullScreen(true, true);
    EXPECT_FALSE(Shown(frame->GetFilmStrip()));
    EXPECT_FALSE(Shown(frame->GetCloseWnd()));
    // The frame is full screen and still 1 is not stored, because a slide show does not count as
    // the user's choice of full screen. A missing value would read as -1.
    EXPECT_EQ(StoredFullScreen(), 0);
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_FALSE(frame->IsCommandBarVisible()) << "the caption asks the frame";
}

TEST_F(ViewerFrameTest, LeavingFullScreenDuringASlideShowStopsItAndShowsTheNextPicture) {
    CMainFrame* frame = Start();
    frame->setGeometry(100, 80, 900, 600);
    const QRect window = frame->geometry();
    // A value no state writes: the slide show must leave it.
    WritePrivateProfileString("PhotoView", "FullScreen", "5", app->UserSettingsFile());
    // SendMessage returns after the command has run, so the slide show can be checked at once.
    SendMessage(frame, WM_COMMAND, QuorbelEye::ID_VIEW_SLIDESHOW);
    QuorbelEye::CPhotoWnd* photo = frame->GetPhotoWnd();
    ASSERT_TRUE(photo->IsSlideShow());
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_FALSE(Shown(frame->GetCommandBar()));
    EXPECT_EQ(StoredFullScreen(), 5) << "a slide show writes nothing";
    // Leaving full screen by this call, not by the slide show command, must also stop the show.
    // The document then moves from a.png to b.png, and the photo window and the title must agree
    // with it.
    frame->SetFullScreen(false, false);
    EXPECT_FALSE(photo->IsSlideShow());
    EXPECT_EQ(frame->GetDocument()->GetCurrentItem()->GetFileName(), "b.png");
    EXPECT_EQ(photo->GetItem(), frame->GetDocument()->GetCurrentItem());
    EXPECT_TRUE(frame->windowTitle().startsWith("b.png - ")) << frame->windowTitle().toStdString();
    // An ordinary change of state writes again, so the 5 gives way to 0.
    EXPECT_EQ(StoredFullScreen(), 0);
    EXPECT_EQ(frame->geometry(), window);
    EXPECT_TRUE(Shown(frame->GetCommandBar()));
}

TEST_F(ViewerFrameTest, EscClosesAWindowAndOnlyLeavesFullScreenAndEnterToggles) {
    CMainFrame* frame = Start();
    frame->activateWindow();
    // An assertion, so that a window that never becomes active ends the test here instead of
    // failing the key checks below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_TRUE(frame->IsFullScreen()) << "Enter enters";
    EXPECT_EQ(StoredFullScreen(), 1);
    // The key goes to the photo window, not the frame, so this also checks that Esc works from the
    // child.
    QTest::keyClick(frame->GetPhotoWnd(), Qt::Key_Escape);
    // Closing may be waiting in the queue; running it first makes the visibility check below mean
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(frame->isVisible()) << "Esc in full screen only leaves it";
    EXPECT_EQ(StoredFullScreen(), 0);
    QTest::keyClick(frame, Qt::Key_Enter);
    EXPECT_TRUE(frame->IsFullScreen()) << "the keypad's Enter too";
    QTest::keyClick(frame, Qt::Key_Return);
    EXPECT_FALSE(frame->IsFullScreen()) << "Enter leaves";
    QTest::keyClick(frame->GetPhotoWnd(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible()) << "Esc in a window closes it";
}

TEST_F(ViewerFrameTest, ThePopupsKeepTheirPlacesInTheClient) {
    CMainFrame* frame = Start();
    // Coming back to the first size checks that the layout follows both shrinking and growing, and
    // leaves a width of 1000 for the fixed numbers after the loop.
    for (QSize size : {QSize(1000, 700), QSize(640, 480), QSize(1000, 700)}) {
        frame->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(frame->GetClient()->size(), size);
        const int w = size.width(), h = size.height();
        EXPECT_EQ(frame->GetCommandBar()->geometry(), QRect(0, h - 40, w, 40));
        // The strip is 50 high and sits directly on the 40 high bar, hence 90 from the bottom.
        EXPECT_EQ(frame->GetFilmStrip()->geometry(), QRect(0, h - 90, w, 50));
        // The 96 by 96 button is centred on the client's top right corner, so just its lower left
        // quarter, 48 by 48, lies inside the client.
        EXPECT_EQ(frame->GetCloseWnd()->geometry(), QRect(w - 48, -48, 96, 96));
        // Button places are offsets from the middle of the bar: at a width of 1000 an offset of
        // -38 gives x = 500 - 38 = 462.
        const auto& table = CPhotoCmdWnd::ButtonTable();
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(frame->GetCommandBar()->Button(int(i))->geometry(),
                      QRect(w / 2 + table[i].offset, 6, 26, 26))
                << "button " << i << " at " << w;
    }
    EXPECT_EQ(frame->GetFilmStrip()->geometry().top(), 610);
    // QRect::bottom is top + height - 1, here 659, so adding 1 gives the strip's lower edge, which
    // is the bar's top at 700 - 40 = 660.
    EXPECT_EQ(frame->GetFilmStrip()->geometry().bottom() + 1, 660);
    // Spelled out here because the loop above compares the buttons with the same table that places
    // them and would accept a changed table.
    const int offsets[] = {-38, 12, -238, -188, -138, 112, 162, 62, -88};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(frame->GetCommandBar()->Button(i)->x(), 500 + offsets[i]) << i;
}

TEST_F(ViewerFrameTest, TheFitButtonFollowsTheZoomAndARepeatedRequestChangesNothing) {
    CMainFrame* frame = Start();
    CPhotoCmdWnd* bar = frame->GetCommandBar();
    QuorbelEye::CQBCButton* fit = bar->Button(4);
    // Images are compared because QImage compares pixels, so equal pictures match even when they
    // are separate objects.
    const auto images = [&] {
        return std::pair{fit->GetNormalImage().toImage(), fit->GetHotImage().toImage()};
    };
    const auto offering100 =
        std::pair{CPhotoCmdWnd::Picture(329).toImage(), CPhotoCmdWnd::Picture(342).toImage()};
    const auto offeringFit =
        std::pair{CPhotoCmdWnd::Picture(343).toImage(), CPhotoCmdWnd::Picture(344).toImage()};
    // Two null images are equal, so without this check missing pictures could let the comparisons
    // below pass.
    ASSERT_FALSE(offeringFit.first.isNull());
    EXPECT_EQ(images(), offering100);
    EXPECT_EQ(fit->toolTip(), "Actual Size (/)");
    // Zoom 100 % takes the window out of fit: the button offers fit.
    frame->GetPhotoWnd()->ToggleActualSize();
    EXPECT_EQ(bar->GetFitOffer(), CPhotoCmdWnd::kOffersFit);
    EXPECT_EQ(images(), offeringFit);
    EXPECT_EQ(fit->toolTip(), "Fit Image (/)");
    // A marker text: if the next call set the tooltip again, it would be lost.
    fit->setToolTip("kept");
    bar->SetFitButton(true);
    EXPECT_EQ(fit->toolTip(), "kept") << "a request matching the offer changes nothing";
    // Back to fit. This is a real change of the offer, so the marker is replaced.
    frame->GetPhotoWnd()->ToggleActualSize();
    EXPECT_EQ(images(), offering100);
    EXPECT_EQ(fit->toolTip(), "Actual Size (/)");
}

TEST_F(ViewerFrameTest, TheEnableMessageSwitchesOnlyTheRotationButtons) {
    CMainFrame* frame = Start();
    CPhotoCmdWnd* bar = frame->GetCommandBar();
    // Off comes before on, so the second round proves that buttons 5 and 6 are switched back on.
    // The other seven must stay enabled in both rounds.
    for (WPARAM enable : {0, 1}) {
        SendMessage(bar, QuorbelEye::UM_PHOTOCMD_ENABLE, enable);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(bar->Button(i)->isEnabled(), enable == 1 || (i != 5 && i != 6))
                << i << " for " << enable;
    }
}

TEST_F(ViewerFrameTest, AButtonPostsItsCommandToTheView) {
    RecordingFrame* frame = Start();
    const auto& table = CPhotoCmdWnd::ButtonTable();
    for (size_t i = 0; i < table.size(); ++i)
        QTest::mouseClick(frame->GetCommandBar()->Button(int(i)), Qt::LeftButton);
    // The clicks only post their commands; running the queue delivers them to the recording frame.
    QCoreApplication::processEvents();
    QList<UINT> expected;
    for (const auto& row : table)
        expected << row.command;
    // Comparing whole lists checks the order as well, and that no button sends a command twice.
    EXPECT_EQ(frame->commands, expected);
}

TEST(ViewerCommandBar, AMissingPictureLeavesAnEmptyButtonAndAMissingTextNoTooltip) {
    // The language helper is global and may still hold texts from an earlier test, so it is
    // pointed at a missing file before the bar is made.
    g_oLangHelper.InitLanguage(QStringLiteral("/nonexistent/language.ini"), "QUORBEL", "IDSTR");
    CPhotoCmdWnd bar(nullptr);
    EXPECT_TRUE(bar.Button(0)->toolTip().isEmpty());
    QuorbelEye::CQBCButton button(nullptr);
    button.resize(26, 26);
    button.SetImages(CPhotoCmdWnd::Picture(999), CPhotoCmdWnd::Picture(998));
    const QImage shot = button.grab().toImage();
    // An empty button has a single colour, so each pixel is compared with the corner one. The
    // assertion stops at the first difference instead of reporting hundreds.
    const QRgb face = shot.pixel(0, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_EQ(shot.pixel(x, y), face) << x << "," << y;
}

TEST_F(ViewerFrameTest, TheCloseButtonAnswersOnlyInsideItsQuarter) {
    CMainFrame* frame = Start();
    // The button shows in full screen. In a window it is hidden, and childAt would skip it
    // whatever the point.
    frame->SetFullScreen(true, false);
    CCloseWnd* close = frame->GetCloseWnd();
    // Points are in the button's own coordinates, with its centre at (48, 48) on the client's
    // corner. (3, 92) is inside the client but about 63 from the centre, outside a circle of
    // radius 48; the next three lie beyond the client's edges. (20, 60) is about 30 away and
    // closes. It has to be last, because the frame is closed after it.
    const struct {
        QPoint point;
        bool closes;
    } cases[] = {{{3, 92}, false}, {{70, 70}, false}, {{20, 20}, false}, {{90, 10}, false}, {{20, 60}, true}};
    for (const auto& c : cases) {
        const QPoint client = close->mapTo(frame->GetClient(), c.point);
        if (!c.closes)
            EXPECT_NE(frame->GetClient()->childAt(client), close) << c.point.x() << "," << c.point.y();
        // The click is sent straight to the button, past the hit test above, so the button itself
        // must also refuse points outside its quarter.
        QTest::mouseClick(close, Qt::LeftButton, {}, c.point);
        EXPECT_EQ(frame->isVisible(), !c.closes) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(ViewerFrameTest, TheCloseButtonIsHotUnderThePointer) {
    CMainFrame* frame = Start();
    CCloseWnd* close = frame->GetCloseWnd();
    EXPECT_EQ(close->CurrentImage().toImage(), CPhotoCmdWnd::Picture(331).toImage());
    // Made and sent by hand, so the result does not depend on where the real pointer is. sendEvent
    // runs at once and does not take ownership, so the event can live on the stack.
    QEnterEvent enter(QPointF(20, 60), QPointF(20, 60), QPointF(20, 60));
    QCoreApplication::sendEvent(close, &enter);
    EXPECT_TRUE(close->IsHot());
    EXPECT_EQ(close->CurrentImage().toImage(), CPhotoCmdWnd::Picture(332).toImage());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);
    EXPECT_FALSE(close->IsHot());
    EXPECT_EQ(close->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ViewerFrameTest, ClosingStopsThePhotoWindowsTimersAndAPlainStartComesBackWhereItWas) {
    {
        CMainFrame* frame = Start();
        frame->setGeometry(120, 90, 820, 560);
        frame->GetPhotoWnd()->ZoomBy(1, false, QPoint());
        // Proves that a timer is running before the close; otherwise the loop below could pass
        // with nothing to stop.
        ASSERT_TRUE(frame->GetPhotoWnd()->IsZoomTimerActive());
        frame->close();
        for (int id = 1; id <= 11; ++id)
            EXPECT_FALSE(frame->GetPhotoWnd()->IsTimerActive(id)) << id;
        // Ends the first run before the next Start, which must take up the placement this run
        // kept.
        app->ExitInstance();
    }
    CMainFrame* again = Start();
    EXPECT_EQ(again->geometry(), QRect(120, 90, 820, 560));
    again->close();
    app->ExitInstance();
    // Started full screen, the window keeps nothing of the last placement.
    WriteText(install.SettingsFolder() + "settings.ini", "[PhotoView]\nFullScreen=1\n");
    CMainFrame* full = Start();
    EXPECT_TRUE(full->IsFullScreen());
    // The window has to leave full screen first, since a full screen geometry would differ from
    // the old placement in any case.
    full->SetFullScreen(false, false);
    EXPECT_NE(full->geometry(), QRect(120, 90, 820, 560));
}

// Records the content size each paint of the watched window draws.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QuorbelEye::CPhotoWnd* window) : m_window(window) {
        window->installEventFilter(this);
    }
    // The filter runs before the window handles the event, so the size noted is the one this paint
    // starts with. Returning false lets the window paint as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted << m_window->GetContentSize();
        return false;
    }
    QList<QSize> painted;

private:
    // Not owned; the window must outlive the calls to the filter.
    QuorbelEye::CPhotoWnd* m_window;
};

TEST_F(ViewerFrameTest, AfterAResizeThePictureIsPaintedAgainInItsNewLayout) {
    install.Picture("pics/big.png", 2000, 1500);
    CMainFrame* frame = Start({install.Path("pics/big.png")});
    // A window that is not exposed gets no paint events, and the recorder would stay empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QuorbelEye::CPhotoWnd* photo = frame->GetPhotoWnd();
    const QSize before = photo->GetContentSize();
    // No caption tick repaints meanwhile.
    for (int id = 1; id <= 11; ++id)
        photo->StopTimer(id);
    PaintRecorder recorder(photo);
    // As a frame's resize does: the window is painted at once, the layout follows when the resizes
    // have settled.
    photo->resize(photo->width() / 2, photo->height() / 2);
    // Paints at once, before the waiting layout runs, so a paint is recorded ahead of the layout.
    photo->repaint();
    QTest::qWait(50);
    ASSERT_NE(photo->GetContentSize(), before);
    ASSERT_FALSE(recorder.painted.isEmpty());
    // If the new layout caused no paint of its own, the last entry would still be the old size
    // from the direct repaint.
    EXPECT_EQ(recorder.painted.last(), photo->GetContentSize());
}

TEST_F(ViewerFrameTest, GrabsOfTheWindowWithItsBarAndOfFullScreenWithTheCloseButton) {
    CMainFrame* frame = Start();
    frame->resize(1000, 700);
    QCoreApplication::processEvents();
    const QString folder = QCoreApplication::applicationDirPath();
    // At 1000 by 700 the bar covers y 660 to 699 and its leftmost button starts at x = 500 - 238 =
    // 262, so the pixel at (2, 690) compared below is bare bar, while (2, 300) is outside it.
    const QImage window = frame->grab().toImage();
    EXPECT_TRUE(window.save(QDir(folder).filePath("ViewerFrame-window.png")));
    // The bar's face, at alpha 120 over the background, between the buttons.
    EXPECT_NE(window.pixel(2, 690), window.pixel(2, 300));
    frame->SetFullScreen(true, false);
    // Lets the full screen size and the popups' new places take effect before the grab.
    QCoreApplication::processEvents();
    const QImage full = frame->grab().toImage();
    EXPECT_TRUE(full.save(QDir(folder).filePath("ViewerFrame-fullscreen.png")));
    // On one row, 10 from the right edge is within the button's 48 wide visible part and 60 is to
    // the left of it.
    EXPECT_NE(full.pixel(full.width() - 10, 10), full.pixel(full.width() - 60, 10))
        << "the close button's quarter";
}

} // namespace
