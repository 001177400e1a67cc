// The picture window's zoom ladder, zoom modes, layout and conversions.
#include <QContextMenuEvent>
#include <QTest>
#include <QWheelEvent>

#include "ImageWndFixture.h"
#include "Quorbel/ui/CMouseGesture.h"

using namespace imagewnd;

namespace {

struct LadderCase {
    const char* name;
    double zoom;
    bool zoomIn;
    double expected;
};

class LadderTest : public ::testing::TestWithParam<LadderCase> {};

// LadderStep needs no window: it takes a zoom and a direction and returns the next ladder value
// that way.
TEST_P(LadderTest, StepsToTheNeighbouringValue) {
    EXPECT_DOUBLE_EQ(CImageWnd::LadderStep(GetParam().zoom, GetParam().zoomIn), GetParam().expected);
}

// A value between two steps goes to its neighbour: 0.55 becomes 0.75 going in and 0.5 going out.
// Beyond the ends a step never moves against its direction, so 12 stays 12 when zooming in, and
// only zooming out brings it to 10.
INSTANTIATE_TEST_SUITE_P(Ladder, LadderTest,
                         ::testing::Values(LadderCase{"InBetweenValuesIn", 0.55, true, 0.75},
                                           LadderCase{"InBetweenValuesOut", 0.55, false, 0.5},
                                           LadderCase{"InAtTheTop", 10, true, 10},
                                           LadderCase{"OutAtTheBottom", 0.02, false, 0.02},
                                           LadderCase{"OutAboveTheTop", 12, false, 10},
                                           LadderCase{"InAboveTheTop", 12, true, 12},
                                           LadderCase{"InBelowTheBottom", 0.01, true, 0.02},
                                           LadderCase{"OutFromALadderValue", 1, false, 0.75},
                                           LadderCase{"InFromALadderValue", 1, true, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The event carries only a vertical angle delta, 120 being one notch of an ordinary wheel.
// sendEvent delivers it before returning, so callers can check the zoom on the next line.
void Wheel(QWidget* window, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF centre(window->width() / 2.0, window->height() / 2.0);
    QWheelEvent event(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &event);
    EXPECT_TRUE(event.isAccepted());
}

// The menu event is sent by hand so that each test decides which mouse press it follows.
void ContextMenu(QWidget* window, QPoint point) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, window->mapToGlobal(point));
    QApplication::sendEvent(window, &event);
}

class ImageWndZoomTest : public ImageWndTest {};

TEST_F(ImageWndZoomTest, ControlWheelStepsTheLadderAndThePlainWheelDoesNot) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFixed);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    Wheel(wnd, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.5);
    EXPECT_EQ(wnd->GetContentSize(), QSize(600, 450));
    // From 1.5 the negative delta steps to 1 and the zero delta on to 0.75, so both count as
    // zooming out.
    Wheel(wnd, -120, Qt::ControlModifier);
    Wheel(wnd, 0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.75) << "a delta that is not positive zooms out";
    Wheel(wnd, 120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.75);
}

TEST_F(ImageWndZoomTest, ZoomToolClicksPostZoomCommandsAndItsRightClickShowsNoMenu) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    // Plain clicks: a gesture would hold the right button's press back until its release.
    wnd->GetMouseGesture()->SetEnabled(false);
    wnd->SetInteractionMode(CImageWnd::kModeZoom);
    // At zoom 1 the 400x300 picture is centred in the 800x600 window and covers x from 200 and y
    // from 150. This point is its middle, while (20, 20) further down lies beside it.
    const QPoint onPicture(400, 300);
    QTest::mouseClick(wnd, Qt::LeftButton, Qt::NoModifier, onPicture);
    // The press posts the zoom out command, and the menu event that follows the same press must
    // then be swallowed. The order of press and menu event matters here.
    QTest::mousePress(wnd, Qt::RightButton, Qt::NoModifier, onPicture);
    ContextMenu(wnd, onPicture);
    QTest::mouseRelease(wnd, Qt::RightButton, Qt::NoModifier, onPicture);
    EXPECT_EQ(host.commands, (QList<UINT>{CImageWnd::ID_ZOOM_IN, CImageWnd::ID_ZOOM_OUT}));
    EXPECT_TRUE(host.menus.isEmpty());
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0) << "the work view steps the zoom, not the click";

    // Beside the picture, and in hand mode, the menu follows the right click.
    QTest::mousePress(wnd, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    ContextMenu(wnd, QPoint(20, 20));
    wnd->SetInteractionMode(CImageWnd::kModeHand);
    QTest::mousePress(wnd, Qt::RightButton, Qt::NoModifier, onPicture);
    ContextMenu(wnd, onPicture);
    // The count is still the two commands from before: neither the press beside the picture nor
    // the one in hand mode posts a zoom.
    EXPECT_EQ(host.commands.size(), 2);
    EXPECT_GE(host.menus.size(), 2);
}

// A negative scroll position means that the content is smaller than the window and centred: 400
// wide in 800 gives (400 - 800) / 2 = -200.
struct LayoutCase {
    const char* name;
    int zoomMode;
    QSize picture;
    double zoom;
    QSize content;
    QPoint scroll;
};

class LayoutTest : public ImageWndTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ZoomContentAndScrollFollowTheMode) {
    const LayoutCase& c = GetParam();
    CImageWnd* wnd = Window(800, 600, c.zoomMode);
    ASSERT_TRUE(wnd->ShowItem(FullItem(c.picture.width(), c.picture.height())));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), c.zoom);
    EXPECT_EQ(wnd->GetContentSize(), c.content);
    EXPECT_EQ(wnd->GetScrollPosition(), c.scroll);
    EXPECT_EQ(host.Text(32996), QString::asprintf("%d%%", int(c.zoom * 100 + 0.5)));
}

// Larger content starts out centred too: fitted to width, 2400 high in 600 scrolls to 900.
// Stretching fills the window on both axes, so its single zoom figure is a ratio of areas: 800 *
// 600 / (400 * 300) = 4.
INSTANTIATE_TEST_SUITE_P(
    Modes, LayoutTest,
    ::testing::Values(
        LayoutCase{"FitKeepsASmallPictureCentred", 1, {400, 300}, 1.0, {400, 300}, {-200, -150}},
        LayoutCase{"FitHalvesAWidePicture", 1, {1600, 600}, 0.5, {800, 300}, {0, -150}},
        LayoutCase{"FitWidth", 2, {1000, 3000}, 0.8, {800, 2400}, {0, 900}},
        LayoutCase{"FitHeight", 3, {3000, 1000}, 0.6, {1800, 600}, {500, 0}},
        LayoutCase{"ActualSize", 5, {1600, 1200}, 1.0, {1600, 1200}, {400, 300}},
        LayoutCase{"StretchEnlargesToTheAreaRatio", 4, {400, 300}, 4.0, {800, 600}, {0, 0}},
        LayoutCase{"StretchReduces", 4, {1600, 1200}, 0.25, {800, 600}, {0, 0}},
        LayoutCase{"FixedZoomShowsAtItsFactor", 0, {1600, 1200}, 1.0, {1600, 1200}, {400, 300}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWndZoomTest, AfterAManualZoomTheNextPictureInFitModeShowsAtFullSize) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 600)));
    // The fitted zoom is 0.5, and one step in reaches 0.75 and marks the zoom as manual. The next
    // picture would fit at 0.5 as well, so its 1.0 shows that the mark suspends fitting until
    // SetZoomMode is called again.
    wnd->ZoomStep(true);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.75);
    EXPECT_TRUE(wnd->IsManualZoom());
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    EXPECT_EQ(wnd->GetContentSize(), QSize(1600, 1200));
    wnd->SetZoomMode(CImageWnd::kZoomFit);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.5);
    EXPECT_EQ(host.Text(32996), "50%");
}

TEST_F(ImageWndZoomTest, InFixedModeTheFactorCarriesOver) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFixed);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 600)));
    wnd->SetZoom(0.3);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.3);
    // 0.3 * 1600 = 480 and 0.3 * 1200 = 360. The slider again takes half the percentage, 15.
    EXPECT_EQ(wnd->GetContentSize(), QSize(480, 360));
    EXPECT_EQ(host.Text(32996), "30%");
    EXPECT_EQ(host.Slider(), 15);
}

TEST_F(ImageWndZoomTest, ZoomControlsRoundHalfUp) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    // 0.3125 of 1920: 600 wide; 31.25 % shows as 31 %, the slider at 15.625 + 0.5, truncated.
    ASSERT_TRUE(wnd->ShowItem(FullItem(2560, 1920)));
    // Both axes agree on this factor, 800 / 2560 and 600 / 1920, so the content fills the window
    // exactly although the percentage is shown rounded.
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.3125);
    EXPECT_EQ(host.Text(32996), "31%");
    EXPECT_EQ(host.Slider(), 16);
    EXPECT_EQ(wnd->GetContentSize(), QSize(800, 600));
}

TEST_F(ImageWndZoomTest, ConversionsRoundHalfUp) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFixed);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1000, 1000)));
    wnd->SetZoom(0.3);
    // 10 / 0.3 = 33.3 gives 33 and 11 / 0.3 = 36.7 gives 37. The centring offset plays no part in
    // the conversion. In the rectangle below, the height 2 / 0.3 = 6.7 becomes 7 and the bottom 37
    // + 7 = 44, where converting 13 as a point would give 43.
    EXPECT_EQ(wnd->WindowToImagePoint(QPoint(10, 11)), QPoint(33, 37));
    EXPECT_EQ(wnd->ZoomRect(QBRect(1, 1, 4, 6)), QBRect(0, 0, 1, 2));
    // Left and top convert as points, width and height on their own.
    EXPECT_EQ(wnd->WindowToImageRect(QBRect(10, 11, 13, 13)), QBRect(33, 37, 43, 44));
}

TEST_F(ImageWndZoomTest, StretchedConversionsUseEachAxisAndRoundHalfUp) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomStretch);
    ASSERT_TRUE(wnd->ShowItem(FullItem(300, 200)));
    // The axes scale by 800 / 300 and 600 / 200, so 100 becomes 37.5, rounded up to 38, and 33.3,
    // rounded to 33.
    EXPECT_EQ(wnd->WindowToImagePoint(QPoint(100, 100)), QPoint(38, 33));
    // The width 10 scales to 26.7 and rounds to 27, which puts the right edge at 27 + 27 = 54.
    // Scaling the edge 20 directly would give 53.
    EXPECT_EQ(wnd->ZoomRect(QBRect(10, 10, 20, 20)), QBRect(27, 30, 54, 60));
    EXPECT_EQ(host.Text(32996), "800%");
}

TEST_F(ImageWndZoomTest, AnItemWithoutARecordedSizeLaysOutAsNoPicture) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    // The picture is 640x480 but the item records 0x0, and the layout follows the item. Zooming
    // and stretching must cope with the zero size and leave the content empty.
    ASSERT_TRUE(wnd->ShowItem(Item(0, 0, Plain(640, 480))));
    EXPECT_EQ(wnd->GetContentSize(), QSize(0, 0));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    wnd->ZoomStep(true);
    wnd->SetZoomMode(CImageWnd::kZoomStretch);
    EXPECT_EQ(wnd->GetContentSize(), QSize(0, 0));
}

TEST_F(ImageWndZoomTest, ZoomWithoutAPictureDoesNothing) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFixed);
    wnd->ZoomStep(true);
    // With no item shown the factor is not even remembered: the zoom still reads 1.0 afterwards.
    wnd->SetZoom(2.0);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    EXPECT_EQ(wnd->GetContentSize(), QSize(0, 0));
}

} // namespace
