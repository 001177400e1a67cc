// The capture on X11, run by its own CTest entry under xvfb-run with Qt on X11; without a display
// the tests skip. The windows to capture are native windows of the test's own connection, which
// the server paints with their background colour.
#include "KestrinHelper/CWinCapture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "CaptureProfile.h"
#include "KestrinHelper/CCtrZoom.h"
#include "KestrinHelper/CWinCaptureHelper.h"
#include "KestrinHelper/CaptureSound.h"
#include "KestrinHelper/KestrinHelper.h"
#include "platform/Controls.h"

namespace {

constexpr QRgb kMagenta = 0xffff00ff;

// Finds the dialog among the top-level widgets, because GetSnapType returns only the picture. It
// must be exposed as well as visible: Qt marks a window visible before the server has shown it.
// Gives null while no capture is up.
CWinCapture* RunningCapture() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* capture = dynamic_cast<CWinCapture*>(widget);
        if (capture && capture->isVisible() && capture->windowHandle() &&
            capture->windowHandle()->isExposed())
            return capture;
    }
    return nullptr;
}

// Runs the steps once the capture dialog is on the screen. A capture still running long after is
// cancelled, so a failing test cannot hang.
void WhenCaptureShows(std::function<void(CWinCapture&)> steps) {
    // Call this before GetSnapType, which blocks; the timer then fires in the capture's event
    // loop. The steps are copied into the lambda, but what they capture by reference must live in
    // the test until GetSnapType returns.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, steps] {
        if (CWinCapture* capture = RunningCapture()) {
            // Stopped before the steps run, because they wait in nested event loops in which a
            // running timer would start them again. The code is inside the timer's own signal
            // here, so it uses deleteLater and not delete.
            poll->stop();
            poll->deleteLater();
            steps(*capture);
        }
    });
    poll->start();
    QTimer::singleShot(20000, [] {
        if (CWinCapture* capture = RunningCapture())
            capture->reject();
    });
}

void Settle() {
    QTest::qWait(30);
}

// The pointer goes there through the server, whose motion event reaches the dialog a moment later.
void Move(CWinCapture& capture, QPoint point) {
    // Waits about a second at most, then goes on without failing; a lost move shows up in the
    // checks of the caller.
    QTest::mouseMove(&capture, point);
    for (int i = 0; i < 100 && capture.LastCursor() != point; ++i)
        QTest::qWait(10);
}

void Click(CWinCapture& capture, QPoint point) {
    // The click is sent straight to the widget without moving the real pointer, so the pointer is
    // brought there first.
    Move(capture, point);
    QTest::mouseClick(&capture, Qt::LeftButton, Qt::NoModifier, point);
    Settle();
}

QString ZoomLabel(CWinCapture& capture) {
    return qobject_cast<QLabel*>(GetDlgItem(capture.Helper(), CWinCaptureHelper::IDC_ZOOM_LABEL))->text();
}

// Makes the windows to be captured through a connection of its own, apart from the one Qt uses.
// Requests on it are buffered, so a test that changes something on the server has to end with Sync
// before the capture looks.
class CaptureOnX11 : public testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs Qt on X11 (QT_QPA_PLATFORM=xcb with a display)";
        c = xcb_connect(nullptr, nullptr);
        // xcb_connect never returns null; a failed connection is found only by asking for its
        // error.
        ASSERT_FALSE(xcb_connection_has_error(c));
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        SetCaptureSoundHook([this] { ++sounds; });
    }

    void TearDown() override {
        SetCaptureSoundHook({});
        // gtest runs TearDown after a skip in SetUp as well, and c is still null then.
        if (!c)
            return;
        // Children are destroyed with their parent, so made holds just the windows placed on the
        // root.
        for (xcb_window_t window : made)
            xcb_destroy_window(c, window);
        // The root outlives the test, and its property would go on naming a destroyed window in
        // the next one.
        xcb_delete_property(c, root, Atom("_NET_ACTIVE_WINDOW"));
        Sync();
        xcb_disconnect(c);
    }

    // The request with a reply sends the buffered ones, and the server takes a connection's
    // requests in order, so all earlier ones are done when the reply is here. The value of the
    // reply is not used.
    void Sync() { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    // A mapped window in one colour (0xRRGGBB) at (x, y) of its parent.
    xcb_window_t MakeWindow(xcb_window_t parent, int x, int y, int width, int height, quint32 colour) {
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t values[] = {colour};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, parent, int16_t(x), int16_t(y), uint16_t(width),
                          uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL, values);
        xcb_map_window(c, window);
        if (parent == root)
            made.push_back(window);
        Sync();
        return window;
    }

    xcb_atom_t Atom(const char* name) {
        // The 0 means that an atom not known yet is created; without a reply the result is
        // XCB_ATOM_NONE.
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    void SetProperty(xcb_window_t window, const char* name, xcb_atom_t type, std::vector<uint32_t> values) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(name), type, 32, uint32_t(values.size()),
                            values.data());
        Sync();
    }

    CaptureProfile profile;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    std::vector<xcb_window_t> made;
    int sounds = 0;
};

TEST_F(CaptureOnX11, TypesOutsideTheFiveGiveNothingAndTouchNothing) {
    // -1 and 5 lie just outside the valid types 0 to 4.
    for (int type : {-1, 5}) {
        std::unique_ptr<QImage> picture(GetSnapType(type));
        EXPECT_EQ(picture, nullptr) << type;
        EXPECT_EQ(RunningCapture(), nullptr);
    }
    EXPECT_FALSE(profile.Exists());
    EXPECT_EQ(sounds, 0);
}

TEST_F(CaptureOnX11, DesktopIsTheWholeScreenWithTheWindowInPlace) {
    MakeWindow(root, 200, 150, 120, 80, 0x20c040);
    // The caller owns the returned image. No steps are queued, as type 0 ends without any input.
    std::unique_ptr<QImage> picture(GetSnapType(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(1280, 800));
    EXPECT_EQ(picture->pixel(200, 150), 0xff20c040);
    // 200 + 120 - 1 = 319 and 150 + 80 - 1 = 229 is the window's last pixel, so (320, 230) lies
    // outside.
    EXPECT_EQ(picture->pixel(319, 229), 0xff20c040);
    EXPECT_NE(picture->pixel(320, 230), 0xff20c040);
    EXPECT_EQ(profile.Value("CaptureType"), "0");
    EXPECT_EQ(sounds, 1);
}

struct ForegroundCase {
    const char* name;
    int type;
    bool activeProperty; // _NET_ACTIVE_WINDOW names it, else the input focus is on a child of it
    QRect expected;
};

class CaptureForeground : public CaptureOnX11, public testing::WithParamInterface<ForegroundCase> {};

TEST_P(CaptureForeground, GivesTheFocusedWindowsRectangle) {
    const xcb_window_t window = MakeWindow(root, 100, 120, 300, 200, 0x3060f0);
    const xcb_window_t inner = MakeWindow(window, 10, 10, 50, 40, 0xf0f000);
    // The order is left, right, top, bottom. Type 1 adds them to the client rectangle (100, 120,
    // 300, 200): x 100 - 4 = 96, y 120 - 20 = 100, width 300 + 4 + 5 = 309, height 200 + 20 + 6 =
    // 226.
    SetProperty(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {4, 5, 20, 6});
    // With the focus on the child, the capture has to find the top-level window above it; the
    // expected rectangle is the same as by the property.
    if (GetParam().activeProperty)
        SetProperty(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window});
    else
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, inner, XCB_CURRENT_TIME);
    Sync();

    std::unique_ptr<QImage> picture(GetSnapType(GetParam().type));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(RunningCapture(), nullptr);
    EXPECT_EQ(picture->size(), GetParam().expected.size());
    // The window's own pixels where the rectangle says; the child inside it.
    const QPoint window00 = QPoint(100, 120) - GetParam().expected.topLeft();
    // The client area starts at (4, 20) in the picture with the frame and at (0, 0) without. The
    // child starts 10 pixels further in, so (15, 15) falls on it.
    EXPECT_EQ(picture->pixel(window00 + QPoint(200, 150)), 0xff3060f0);
    EXPECT_EQ(picture->pixel(window00 + QPoint(15, 15)), 0xfff0f000);
    EXPECT_EQ(sounds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Types, CaptureForeground,
    testing::Values(ForegroundCase{"WindowByFocus", 1, false, QRect(96, 100, 309, 226)},
                    ForegroundCase{"WindowByActiveProperty", 1, true, QRect(96, 100, 309, 226)},
                    ForegroundCase{"ClientByFocus", 2, false, QRect(100, 120, 300, 200)},
                    ForegroundCase{"ClientByActiveProperty", 2, true, QRect(100, 120, 300, 200)}),
    [](const testing::TestParamInfo<ForegroundCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureOnX11, WithoutAForegroundWindowTheWindowTypesGiveNothing) {
    MakeWindow(root, 100, 100, 200, 200, 0x3060f0);
    // Focus on the pointer root names no window, and this test sets no _NET_ACTIVE_WINDOW either.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    Sync();
    for (int type : {1, 2}) {
        std::unique_ptr<QImage> picture(GetSnapType(type));
        EXPECT_EQ(picture, nullptr) << type;
        EXPECT_EQ(profile.Value("CaptureType"), QString::number(type));
    }
    EXPECT_EQ(sounds, 0);
}

TEST_F(CaptureOnX11, RegionAnchorsSpansAndReturnsTheArea) {
    MakeWindow(root, 300, 200, 400, 300, 0x808000);
    bool anchoredAfterFirst = false;
    QBRect spanned;
    WhenCaptureShows([&](CWinCapture& capture) {
        EXPECT_EQ(capture.LastCursor(), QPoint(640, 400));
        Click(capture, QPoint(600, 450));
        anchoredAfterFirst = capture.Anchored() && capture.isVisible();
        // Up and to the left of the anchor, so the selection has to put its corners in order:
        // (600, 450) and (350, 260) become (350, 260, 600, 450), which is 250 x 190.
        Move(capture, QPoint(350, 260));
        spanned = capture.Selection();
        Click(capture, QPoint(350, 260));
    });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    EXPECT_TRUE(anchoredAfterFirst);
    EXPECT_EQ(spanned, QBRect(350, 260, 600, 450));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(250, 190));
    // The live screen without the capture window: no frame, no panel.
    EXPECT_EQ(picture->pixel(0, 0), 0xff808000);
    EXPECT_EQ(picture->pixel(249, 189), 0xff808000);
    EXPECT_EQ(profile.Value("CaptureType"), "3");
    EXPECT_EQ(sounds, 1);
}

TEST_F(CaptureOnX11, RegionResetAfterTheFirstClickStartsOver) {
    MakeWindow(root, 0, 0, 1280, 800, 0x406080);
    bool reset = false;
    WhenCaptureShows([&](CWinCapture& capture) {
        Click(capture, QPoint(100, 100));
        capture.OnCommand(CWinCapture::ID_RESET_REGION);
        reset = !capture.Anchored();
        // Without the reset this would be the second click and end the capture with 400 x 400
        // pixels.
        Click(capture, QPoint(500, 500));
        Click(capture, QPoint(530, 520));
    });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    EXPECT_TRUE(reset);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(30, 20));
}

TEST_F(CaptureOnX11, EnterNeverEndsAndEscCancelsAndStillWritesTheSettings) {
    bool stillRunning = false;
    WhenCaptureShows([&](CWinCapture& capture) {
        Click(capture, QPoint(100, 100));
        Move(capture, QPoint(200, 200));
        // A QDialog by default lets Return and Enter press its default button; here both must
        // leave the capture running.
        QTest::keyClick(&capture, Qt::Key_Return);
        QTest::keyClick(&capture, Qt::Key_Enter, Qt::KeypadModifier);
        Settle();
        stillRunning = capture.isVisible();
        QTest::keyClick(&capture, Qt::Key_Escape);
    });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(profile.Value("CaptureType"), "3");
    EXPECT_EQ(profile.Value("nCMRPenWidth"), "1");
    EXPECT_EQ(sounds, 0);
}

TEST_F(CaptureOnX11, ArrowsMoveByOneAndByTenWithShiftAsAMouseMove) {
    std::vector<QPoint> points;
    QBRect selection;
    WhenCaptureShows([&](CWinCapture& capture) {
        Click(capture, QPoint(400, 300));
        QTest::keyClick(&capture, Qt::Key_Right);
        points.push_back(capture.LastCursor());
        QTest::keyClick(&capture, Qt::Key_Down, Qt::ShiftModifier);
        points.push_back(capture.LastCursor());
        // Here Shift goes down as a key of its own and Left is sent without the modifier, yet the
        // step is still ten: 401 - 10 = 391.
        QTest::keyPress(&capture, Qt::Key_Shift);
        QTest::keyClick(&capture, Qt::Key_Left);
        QTest::keyRelease(&capture, Qt::Key_Shift);
        QTest::keyClick(&capture, Qt::Key_Up);
        points.push_back(capture.LastCursor());
        selection = capture.Selection();
        QTest::keyClick(&capture, Qt::Key_Escape);
    });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    EXPECT_EQ(points, (std::vector<QPoint>{{401, 300}, {401, 310}, {391, 309}}));
    EXPECT_EQ(selection, QBRect(391, 300, 400, 309));
}

TEST_F(CaptureOnX11, PlusAndMinusStopAtTheFirstAndTenthSteps) {
    ASSERT_TRUE(profile.Write("[WinCapture]\nZoomFactor=8\n"));
    QStringList labels;
    WhenCaptureShows([&](CWinCapture& capture) {
        QTest::keyClick(&capture, Qt::Key_Plus);
        labels << ZoomLabel(capture);
        QTest::keyClick(&capture, Qt::Key_Plus, Qt::KeypadModifier);
        labels << ZoomLabel(capture);
        // Nine steps lead from 9 down to 0; the other three must do nothing. Plain and keypad keys
        // take turns.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&capture, Qt::Key_Minus, i % 2 ? Qt::KeypadModifier : Qt::NoModifier);
        labels << ZoomLabel(capture);
        QTest::keyClick(&capture, Qt::Key_Escape);
    });
    std::unique_ptr<QImage> picture(GetSnapType(4));
    EXPECT_EQ(labels, (QStringList{"1:14", "1:14", "1:2"}));
    EXPECT_EQ(profile.Value("ZoomFactor"), "0");
}

TEST_F(CaptureOnX11, ObjectFindsTheNativeChildUnderTheCursor) {
    const xcb_window_t window = MakeWindow(root, 100, 100, 500, 400, 0x202020);
    MakeWindow(window, 50, 60, 120, 90, 0xe0e0e0);
    QBRect overChild, overParent;
    int framed = 0, unframed = 0;
    WhenCaptureShows([&](CWinCapture& capture) {
        Move(capture, QPoint(200, 200));
        overChild = capture.Selection();
        // The frame blinks, drawn by inversion on the child's right edge; the label stays.
        for (int i = 0; i < 10; ++i) {
            // Column 268 is the last but one of the child. Inversion turns e0 into 1f; the ten
            // samples span about a second, and the sum of 10 below shows that no other colour was
            // seen.
            const QImage shot = capture.grab().toImage();
            if (shot.pixel(268, 200) == 0xff1f1f1f)
                ++framed;
            else if (shot.pixel(268, 200) == 0xffe0e0e0)
                ++unframed;
            QTest::qWait(100);
        }
        Move(capture, QPoint(500, 450));
        overParent = capture.Selection();
        // Back to the child, since the click captures the window under the cursor.
        Move(capture, QPoint(200, 200));
        Click(capture, QPoint(200, 200));
    });
    std::unique_ptr<QImage> picture(GetSnapType(4));
    EXPECT_EQ(overChild, QBRect(150, 160, 270, 250));
    EXPECT_GT(framed, 0);
    EXPECT_GT(unframed, 0);
    EXPECT_EQ(framed + unframed, 10);
    EXPECT_EQ(overParent, QBRect(100, 100, 600, 500));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(120, 90));
    // The default rectangle shape: a plain copy of the child.
    EXPECT_EQ(picture->pixel(0, 0), 0xffe0e0e0);
    EXPECT_EQ(picture->pixel(119, 89), 0xffe0e0e0);
    EXPECT_EQ(sounds, 1);
}

TEST_F(CaptureOnX11, EllipseLeavesTheBackgroundColourInTheCorners) {
    ASSERT_TRUE(profile.Write("[WinCapture]\nCMWDrawMode=0\n"));
    MakeWindow(root, 300, 300, 200, 100, 0x10a0a0);
    // (400, 350) is the middle of the window; with type 4 a single click ends the capture.
    WhenCaptureShows([&](CWinCapture& capture) { Click(capture, QPoint(400, 350)); });
    std::unique_ptr<QImage> picture(GetSnapType(4));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->size(), QSize(200, 100));
    EXPECT_EQ(picture->pixel(0, 0), kMagenta);
    EXPECT_EQ(picture->pixel(199, 99), kMagenta);
    EXPECT_EQ(picture->pixel(100, 50), 0xff10a0a0);
    // The ellipse reaches the edge of the rectangle half way down.
    EXPECT_EQ(picture->pixel(0, 50), 0xff10a0a0);
}

TEST_F(CaptureOnX11, ATypeChangedByCommandThenCancelledIsWritten) {
    WhenCaptureShows([&](CWinCapture& capture) {
        capture.OnCommand(CWinCapture::ID_REGION_MODE);
        QTest::keyClick(&capture, Qt::Key_Escape);
    });
    std::unique_ptr<QImage> picture(GetSnapType(4));
    EXPECT_EQ(picture, nullptr);
    // Written is the type in use at the end, not the 4 that GetSnapType was given.
    EXPECT_EQ(profile.Value("CaptureType"), "3");
    EXPECT_EQ(sounds, 0);
}

TEST_F(CaptureOnX11, DesktopCommandEndsWithTheFrozenScreen) {
    MakeWindow(root, 10, 10, 50, 50, 0xc00000);
    // The command ends the capture by itself, so no click or key follows.
    WhenCaptureShows([&](CWinCapture& capture) { capture.OnCommand(CWinCapture::ID_DESKTOP_MODE); });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size(), QSize(1280, 800));
    EXPECT_EQ(picture->pixel(20, 20), 0xffc00000);
    EXPECT_EQ(profile.Value("CaptureType"), "0");
}

TEST_F(CaptureOnX11, HelperTogglesWithF1AndWritesIt) {
    std::vector<bool> shown;
    WhenCaptureShows([&](CWinCapture& capture) {
        // The test has stored no ShowHelper, so the panel is shown by default.
        shown.push_back(capture.Helper()->isVisible());
        QTest::keyClick(&capture, Qt::Key_F1);
        shown.push_back(capture.Helper()->isVisible());
        QTest::keyClick(&capture, Qt::Key_Escape);
    });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(profile.Value("ShowHelper"), "0");
}

TEST_F(CaptureOnX11, RegionDialogGrabIsKept) {
    MakeWindow(root, 0, 0, 1280, 800, 0x305070);
    MakeWindow(root, 500, 300, 300, 200, 0xd0d0a0);
    QImage shot;
    WhenCaptureShows([&](CWinCapture& capture) {
        Click(capture, QPoint(480, 280));
        // The selection reaches 20 pixels beyond the light window on each side, so its edge lies
        // on the plain window behind.
        Move(capture, QPoint(820, 520));
        Settle();
        // Grabbed while the capture is running, as Esc ends it; the picture from GetSnapType is
        // not used.
        shot = capture.grab().toImage();
        QTest::keyClick(&capture, Qt::Key_Escape);
    });
    std::unique_ptr<QImage> picture(GetSnapType(3));
    ASSERT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(shot.save(folder + "/CWinCapture_region.png"));
}

} // namespace
