/*
 * Checks which capture backend is chosen for a platform and session, that a snapshot attempt
 * without a screen has no side effects, and that the capture cursors have the right size and hot
 * spot. The backend choice gets its inputs as arguments, so those cases need no real session. The
 * snapshot test instead depends on the platform the program runs on and skips itself elsewhere.
 */
#include "KestrinHelper/CaptureBackend.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include "CaptureProfile.h"
#include "KestrinHelper/CaptureCursors.h"
#include "KestrinHelper/CaptureSound.h"
#include "KestrinHelper/KestrinHelper.h"

namespace {

struct BackendCase {
    const char* name;
    const char* platform;
    const char* waylandDisplay;
    const char* sessionType;
    CaptureBackend expected;
};

class CaptureBackendChoice : public testing::TestWithParam<BackendCase> {};

TEST_P(CaptureBackendChoice, FollowsThePlatformAndTheSession) {
    EXPECT_EQ(ChooseCaptureBackend(GetParam().platform, GetParam().waylandDisplay, GetParam().sessionType),
              GetParam().expected);
}

// With xcb, either a Wayland display or the session type wayland is enough to choose the portal,
// as the two XWayland cases show one at a time. Offscreen gives None even when both Wayland hints
// are present, so the platform outranks the session.
INSTANTIATE_TEST_SUITE_P(
    Sessions, CaptureBackendChoice,
    testing::Values(BackendCase{"X11", "xcb", "", "x11", CaptureBackend::X11},
                    BackendCase{"X11WithoutSessionType", "xcb", "", "", CaptureBackend::X11},
                    BackendCase{"XWaylandByDisplay", "xcb", "wayland-0", "", CaptureBackend::Portal},
                    BackendCase{"XWaylandBySessionType", "xcb", "", "wayland", CaptureBackend::Portal},
                    BackendCase{"Wayland", "wayland", "wayland-0", "wayland", CaptureBackend::Portal},
                    BackendCase{"WaylandEgl", "wayland-egl", "wayland-0", "", CaptureBackend::Portal},
                    BackendCase{"Offscreen", "offscreen", "", "", CaptureBackend::None},
                    BackendCase{"OffscreenInWayland", "offscreen", "wayland-0", "wayland",
                                CaptureBackend::None}),
    [](const testing::TestParamInfo<BackendCase>& info) { return std::string(info.param.name); });

TEST(GetSnapType, WithoutAScreenGivesNothingAndTouchesNothing) {
    if (QGuiApplication::platformName() != "offscreen")
        GTEST_SKIP() << "for Qt's offscreen platform";
    // Has to exist before the calls, so that anything they wrote would land in the temporary
    // folder, where Exists looks for it.
    CaptureProfile profile;
    int sounds = 0;
    SetCaptureSoundHook([&] { ++sounds; });
    for (int type = -1; type <= 5; ++type)
        EXPECT_EQ(GetSnapType(type), nullptr) << type;
    // The hook holds a reference to the local counter, so it is replaced before the counter goes
    // out of scope.
    SetCaptureSoundHook({});
    EXPECT_FALSE(profile.Exists());
    EXPECT_EQ(sounds, 0);
}

struct CursorCase {
    int id;
    QPoint hotSpot;
};

class CaptureCursors : public testing::TestWithParam<CursorCase> {};

// The hot spot check samples a cross reaching four pixels each way. For the hot spot (6, 0) the
// points with y from -4 to -1 fall outside the picture, so valid() is asked before the pixel is
// read. The centre is counted twice, which does no harm because the count only has to exceed zero.
TEST_P(CaptureCursors, Are32By32WithTheirHotSpots) {
    const QCursor cursor = CaptureCursor(GetParam().id);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(cursor.hotSpot(), GetParam().hotSpot);
    // The picture points at its hot spot: something is drawn in its row or column close by.
    const QImage picture = cursor.pixmap().toImage();
    const QPoint hot = GetParam().hotSpot;
    int opaque = 0;
    for (int d = -4; d <= 4; ++d) {
        for (QPoint p : {hot + QPoint(d, 0), hot + QPoint(0, d)})
            opaque += picture.valid(p) && qAlpha(picture.pixel(p)) > 0;
    }
    EXPECT_GT(opaque, 0);
}

INSTANTIATE_TEST_SUITE_P(Ids, CaptureCursors,
                         testing::Values(CursorCase{IDC_REGION_AIM, {16, 16}},
                                         CursorCase{IDC_REGION_SPAN, {11, 11}},
                                         CursorCase{IDC_OBJECT, {6, 0}}),
                         [](const testing::TestParamInfo<CursorCase>& info) {
                             // The prefix turns the numeric id into a readable test name.
                             return "Cursor" + std::to_string(info.param.id);
                         });

} // namespace
