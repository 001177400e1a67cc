// The scrolling window base: sizing, the clamp after a resize, drag scrolling and painting.
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "Quorbel/ui/CSimpleScrollWnd.h"
#include "Quorbel/ui/CursorTable.h"

namespace {

// Pure opaque colours, so that a pixel of a grab can be compared exactly as a QRgb.
constexpr QRgb kContent = qRgb(0, 0, 255);
constexpr QRgb kMark = qRgb(255, 0, 0);
// A red 10 x 10 square at this content point on blue content.
constexpr QPoint kMarkAt(200, 150);

// Records the sizing calls that go through the virtual table and the regions it paints.
class RecordingScrollWnd : public CSimpleScrollWnd {
public:
    using CSimpleScrollWnd::m_bCenterLarge;
    using CSimpleScrollWnd::m_bCenterSmall;
    using CSimpleScrollWnd::m_bDragArmed;
    using CSimpleScrollWnd::m_bDragMoved;
    using CSimpleScrollWnd::m_bDragScrolled;
    using CSimpleScrollWnd::m_bFreeX;
    using CSimpleScrollWnd::m_bFreeY;
    using CSimpleScrollWnd::m_ptScroll;
    using CSimpleScrollWnd::m_rcMargin;
    using CSimpleScrollWnd::m_sizeContent;
    using CSimpleScrollWnd::m_sizeLaidOut;
    using CSimpleScrollWnd::m_sizeMaxScroll;

    // The arguments of one sizing call in the order SetScrollSize takes them. The override fills
    // them by position, so reordering the members would swap values without an error.
    struct SizeCall {
        int cx, cy, xAnchor, yAnchor;
        bool bKeepAnchor, bCenterOnAnchor;
    };

    // Records the call and passes it on unchanged, so the window behaves like the base. Calls made
    // by the base itself land here only because the function is virtual, which is how the
    // SetScrollSizeKeepCenter test gets to see the anchor that was worked out.
    void SetScrollSize(int cx, int cy, int xAnchor, int yAnchor, bool bKeepAnchor,
                       bool bCenterOnAnchor) override {
        sizeCalls.push_back({cx, cy, xAnchor, yAnchor, bKeepAnchor, bCenterOnAnchor});
        CSimpleScrollWnd::SetScrollSize(cx, cy, xAnchor, yAnchor, bKeepAnchor, bCenterOnAnchor);
    }
    // Draws at fixed content positions and takes no account of the scroll position; the base has
    // to have moved the painter's origin beforehand.
    void OnDraw(QPainter* painter) override {
        painter->fillRect(QRect(QPoint(), m_sizeContent), QColor(kContent));
        painter->fillRect(QRect(kMarkAt, QSize(10, 10)), QColor(kMark));
    }

    // Grows with each sizing call, those that only prepare a test included, so it is cleared
    // before the call under test.
    std::vector<SizeCall> sizeCalls;
    // The union of the regions painted since the last reset. An area painted twice does not show
    // in it, which is why the paint events are counted as well.
    QRegion painted;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        ++paints;
        CSimpleScrollWnd::paintEvent(event);
    }
};

// 400 x 300 with margins of 10: the view is 380 x 280.
class ScrollWndTest : public ::testing::Test {
protected:
    // The window has to be exposed before a test starts, since the painting tests look at real
    // paint events and a window still appearing would add its own.
    void SetUp() override {
        wnd.resize(400, 300);
        // Four border widths, not the corners of a rectangle: left and right together take 20 from
        // 400, top and bottom 20 from 300.
        wnd.m_rcMargin = QBRect(10, 10, 10, 10);
        wnd.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wnd));
    }
    void Press(QPoint point) { QTest::mousePress(&wnd, Qt::LeftButton, Qt::NoModifier, point); }
    void Move(QPoint point) { QTest::mouseMove(&wnd, point); }
    void Release(QPoint point) { QTest::mouseRelease(&wnd, Qt::LeftButton, Qt::NoModifier, point); }
    // A move with exactly these buttons held, at a point that need not be whole.
    void MoveHolding(QPointF point, Qt::MouseButtons buttons) {
        // Built by hand because QTest::mouseMove takes whole points only and leaves no choice of
        // the buttons. No button causes a move, hence NoButton, while the held ones go into the
        // set after it. sendEvent delivers the event before it returns, so the result can be read
        // on the next line.
        QMouseEvent event(QEvent::MouseMove, point, wnd.mapToGlobal(point), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&wnd, &event);
    }
    bool ShowsCursor(int id) {
        // Cursors made from pictures all share the shape BitmapCursor, so the pictures are
        // compared instead. A cursor missing from the table makes the result false.
        const std::optional<QCursor>& cursor = CursorTable::Instance()->CursorOf(id);
        return cursor && wnd.cursor().pixmap().toImage() == cursor->pixmap().toImage();
    }

    RecordingScrollWnd wnd;
};

TEST_F(ScrollWndTest, AFreshWindowHoldsNothing) {
    // The fixture's window already has margins and a size of its own, so the start values are read
    // from a second, untouched one.
    RecordingScrollWnd fresh;
    EXPECT_EQ(fresh.m_sizeContent, QSize(0, 0));
    EXPECT_EQ(fresh.m_sizeLaidOut, QSize(0, 0));
    EXPECT_EQ(fresh.m_sizeMaxScroll, QSize(0, 0));
    EXPECT_EQ(fresh.m_ptScroll, QPoint(0, 0));
    EXPECT_TRUE(fresh.m_rcMargin.IsRectNull());
    EXPECT_FALSE(fresh.m_bCenterSmall || fresh.m_bCenterLarge || fresh.m_bFreeX || fresh.m_bFreeY ||
                 fresh.m_bDragArmed || fresh.m_bDragMoved || fresh.m_bDragScrolled);
}

// --- Sizing -----------------------------------------------------------------------------------

enum class Op { AtPoint, Size, KeepCenter };

// One sizing call with the state before it and the position and range expected after it. Three
// functions share the fields, so op decides which of them count: KeepCenter, for example, uses
// neither of the two points.
struct SizingCase {
    const char* name;
    Op op;
    // The center flags decide where a call without a kept anchor puts content smaller or larger
    // than the view. In the anchored rows the free flags lift the clamp, each on its own axis.
    bool centerSmall, centerLarge, freeX, freeY;
    // Written straight into the window; an empty size stands for a window that holds nothing yet.
    QSize oldSize;
    QPoint oldScroll;
    QSize size;
    QPoint anchor; // the content point, or the anchor
    QPoint client; // the client point of AtPoint
    bool flag;     // bUnclamped, or bKeepAnchor
    bool centerOnAnchor;
    QPoint scroll;
    // Content minus view on each axis, negative where the content is smaller: 201 x 101 in 380 x
    // 280 gives (-179, -179).
    QSize maxScroll;
};

// Each row runs on a window freshly set up by ScrollWndTest, so no row sees the flags or the
// position of another.
class SizingTest : public ScrollWndTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(SizingTest, PlacesTheContent) {
    const SizingCase& c = GetParam();
    wnd.m_bCenterSmall = c.centerSmall;
    wnd.m_bCenterLarge = c.centerLarge;
    wnd.m_bFreeX = c.freeX;
    wnd.m_bFreeY = c.freeY;
    // The state is set directly instead of by an earlier sizing call, so a row can start from a
    // position that clamping would not allow, such as y = -10 on large content. Both sizes get the
    // old value, and the checks below expect them equal again after the call.
    wnd.m_sizeContent = wnd.m_sizeLaidOut = c.oldSize;
    wnd.m_ptScroll = c.oldScroll;
    const int cx = c.size.width(), cy = c.size.height();
    switch (c.op) {
    case Op::AtPoint:
        // The position is the content point minus the client point: (500, 400) shown at (100, 100)
        // gives (400, 300). For (990, 10) that is (890, -90), which is clamped to (620, 0) or,
        // with the flag, left as it is. Content smaller than the view ignores both points and is
        // centred: (201 - 380) / 2 = -89, as integer division drops the half towards zero.
        wnd.SetScrollSizeAtPoint(cx, cy, c.anchor, c.client, c.flag);
        break;
    // Without a kept anchor the center flags decide. 200 x 1000 goes to (-90, 0) with small axes
    // centred, to (0, 360) with large axes centred and to (0, 0) with neither. Centring on an
    // anchor at y = 900 aims at 900 - 140 = 760 and is clamped to 720.
    case Op::Size:
        // A kept anchor is scaled with the content and put back at its client point. Doubling 760
        // x 560 at position (200, 100) with anchor (390, 240): the anchor shows at (190, 140) and
        // moves to content (780, 480), so the position is (590, 340). Shrinking 760 to 500 with
        // anchor 750 at position 380 gives 750 * 500 / 760 = 493, less the client 370 makes 123; a
        // clamped axis stops at 120, a free one keeps 123.
        wnd.SetScrollSize(cx, cy, c.anchor.x(), c.anchor.y(), c.flag, c.centerOnAnchor);
        break;
    case Op::KeepCenter:
        // The anchor is the middle of the view, (190, 140) plus the position (200, 100), so this
        // call has to end at the same (590, 340) as the anchored one with (390, 240). Without the
        // flag the center flags lead to the middle of the range, 1140 / 2 = 570 and 840 / 2 = 420.
        wnd.SetScrollSizeKeepCenter(cx, cy, c.flag);
        break;
    }
    EXPECT_EQ(wnd.m_ptScroll, c.scroll);
    EXPECT_EQ(wnd.m_sizeMaxScroll, c.maxScroll);
    EXPECT_EQ(wnd.m_sizeContent, c.size);
    EXPECT_EQ(wnd.m_sizeLaidOut, c.size);
}

constexpr bool F = false, T = true;

// Some rows overrule the plain arithmetic. An anchor at or outside the old content's edge counts
// as its middle: 0 of 760 becomes 380, shown at 280, so doubling gives 760 - 280 = 480. An anchor
// of 381 in 761, half a pixel off the middle, goes to the exact new middle: 761 - 281 = 480, where
// doubling it would give 481. Zooming in from a position of 0 or below shows the middle unless the
// axis is free. An unchanged size keeps its position, even with both center flags set.
INSTANTIATE_TEST_SUITE_P(Sizing, SizingTest,
                         ::testing::Values(
                             // SetScrollSizeAtPoint.
                             SizingCase{"AtPointEqualSizeGivesZero",
                                        Op::AtPoint,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {380, 280},
                                        {50, 50},
                                        {0, 0},
                                        F,
                                        F,
                                        {0, 0},
                                        {0, 0}},
                             SizingCase{"AtPointCentresSmallTruncatingTowardZero",
                                        Op::AtPoint,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {201, 101},
                                        {50, 50},
                                        {0, 0},
                                        F,
                                        F,
                                        {-89, -89},
                                        {-179, -179}},
                             SizingCase{"AtPointPutsTheContentPointUnderTheClientPoint",
                                        Op::AtPoint,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {1000, 800},
                                        {500, 400},
                                        {100, 100},
                                        F,
                                        F,
                                        {400, 300},
                                        {620, 520}},
                             SizingCase{"AtPointClampsAtTheEdges",
                                        Op::AtPoint,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {1000, 800},
                                        {990, 10},
                                        {100, 100},
                                        F,
                                        F,
                                        {620, 0},
                                        {620, 520}},
                             SizingCase{"AtPointUnclamped",
                                        Op::AtPoint,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {1000, 800},
                                        {990, 10},
                                        {100, 100},
                                        T,
                                        F,
                                        {890, -90},
                                        {620, 520}},
                             // Plain SetScrollSize.
                             SizingCase{"PlainCentresOnlySmallAxes",
                                        Op::Size,
                                        T,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {200, 1000},
                                        {},
                                        {},
                                        F,
                                        F,
                                        {-90, 0},
                                        {-180, 720}},
                             SizingCase{"PlainShowsTheMiddleOfLargeAxes",
                                        Op::Size,
                                        F,
                                        T,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {200, 1000},
                                        {},
                                        {},
                                        F,
                                        F,
                                        {0, 360},
                                        {-180, 720}},
                             SizingCase{"PlainCentresLargeOnTheAnchorClamped",
                                        Op::Size,
                                        F,
                                        T,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {200, 1000},
                                        {0, 900},
                                        {},
                                        F,
                                        T,
                                        {0, 720},
                                        {-180, 720}},
                             SizingCase{"PlainCentresLargeOnAnAnchorNearTheStart",
                                        Op::Size,
                                        F,
                                        T,
                                        F,
                                        F,
                                        {},
                                        {},
                                        {1000, 1000},
                                        {500, 100},
                                        {},
                                        F,
                                        T,
                                        {310, 0},
                                        {620, 720}},
                             SizingCase{"PlainEqualSizeGivesZero",
                                        Op::Size,
                                        T,
                                        T,
                                        F,
                                        F,
                                        {},
                                        {50, 50},
                                        {380, 280},
                                        {},
                                        {},
                                        F,
                                        F,
                                        {0, 0},
                                        {0, 0}},
                             SizingCase{"PlainWithoutFlagsGoesToZero",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {},
                                        {50, 50},
                                        {200, 1000},
                                        {},
                                        {},
                                        F,
                                        F,
                                        {0, 0},
                                        {-180, 720}},
                             // Anchored SetScrollSize.
                             SizingCase{"AnchoredZoomInKeepsTheAnchor",
                                        Op::Size,
                                        T,
                                        T,
                                        F,
                                        F,
                                        {760, 560},
                                        {200, 100},
                                        {1520, 1120},
                                        {390, 240},
                                        {},
                                        T,
                                        F,
                                        {590, 340},
                                        {1140, 840}},
                             SizingCase{"AnchoredFromPositionZeroOrBelowShowsTheMiddle",
                                        Op::Size,
                                        T,
                                        T,
                                        F,
                                        F,
                                        {760, 560},
                                        {0, -10},
                                        {1520, 1120},
                                        {390, 240},
                                        {},
                                        T,
                                        F,
                                        {570, 420},
                                        {1140, 840}},
                             SizingCase{"AnchoredCentresSmallContent",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {760, 560},
                                        {200, 100},
                                        {200, 101},
                                        {390, 240},
                                        {},
                                        T,
                                        F,
                                        {-90, -89},
                                        {-180, -179}},
                             SizingCase{"AnchoredEqualSizeGivesZero",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {760, 560},
                                        {200, 100},
                                        {380, 280},
                                        {390, 240},
                                        {},
                                        T,
                                        F,
                                        {0, 0},
                                        {0, 0}},
                             SizingCase{"AnAnchorAtOrOutsideTheOldContentIsItsMiddle",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {760, 560},
                                        {100, 100},
                                        {1520, 1120},
                                        {0, 560},
                                        {},
                                        T,
                                        F,
                                        {480, 380},
                                        {1140, 840}},
                             SizingCase{"AnAnchorBelowTheOldContentIsItsMiddle",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {760, 560},
                                        {100, 100},
                                        {1520, 1120},
                                        {-5, 600},
                                        {},
                                        T,
                                        F,
                                        {480, 380},
                                        {1140, 840}},
                             SizingCase{"OnePixelOffAnOddMiddleIsTheMiddle",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {761, 561},
                                        {100, 100},
                                        {1522, 1122},
                                        {381, 280},
                                        {},
                                        T,
                                        F,
                                        {480, 381},
                                        {1142, 842}},
                             SizingCase{"AnchoredClampsAtTheEnd",
                                        Op::Size,
                                        F,
                                        F,
                                        F,
                                        F,
                                        {760, 560},
                                        {380, 280},
                                        {500, 400},
                                        {750, 550},
                                        {},
                                        T,
                                        F,
                                        {120, 120},
                                        {120, 120}},
                             SizingCase{"FreeAxesAreNeverClamped",
                                        Op::Size,
                                        F,
                                        F,
                                        T,
                                        T,
                                        {760, 560},
                                        {380, 280},
                                        {500, 400},
                                        {750, 550},
                                        {},
                                        T,
                                        F,
                                        {123, 122},
                                        {120, 120}},
                             SizingCase{"AFreeAxisKeepsTheAnchorOfContentThatFitted",
                                        Op::Size,
                                        F,
                                        F,
                                        T,
                                        F,
                                        {200, 200},
                                        {-90, -40},
                                        {400, 400},
                                        {140, 100},
                                        {},
                                        T,
                                        F,
                                        {50, 60},
                                        {20, 120}},
                             SizingCase{"AFreeAxisWithoutOldContentShowsTheMiddle",
                                        Op::Size,
                                        F,
                                        F,
                                        T,
                                        T,
                                        {0, 0},
                                        {0, 0},
                                        {1000, 100},
                                        {190, 140},
                                        {},
                                        T,
                                        F,
                                        {310, -90},
                                        {620, -180}},
                             SizingCase{"TheSameSizeKeepsThePosition",
                                        Op::Size,
                                        T,
                                        T,
                                        F,
                                        F,
                                        {600, 500},
                                        {60, 20},
                                        {600, 500},
                                        {250, 160},
                                        {},
                                        T,
                                        F,
                                        {60, 20},
                                        {220, 220}},
                             // SetScrollSizeKeepCenter.
                             SizingCase{"KeepCenterAnchorsAtTheMiddleOfTheView",
                                        Op::KeepCenter,
                                        T,
                                        T,
                                        F,
                                        F,
                                        {760, 560},
                                        {200, 100},
                                        {1520, 1120},
                                        {},
                                        {},
                                        T,
                                        F,
                                        {590, 340},
                                        {1140, 840}},
                             SizingCase{"KeepCenterWithoutAnchorShowsTheMiddle",
                                        Op::KeepCenter,
                                        T,
                                        T,
                                        F,
                                        F,
                                        {760, 560},
                                        {200, 100},
                                        {1520, 1120},
                                        {},
                                        {},
                                        F,
                                        F,
                                        {570, 420},
                                        {1140, 840}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollWndTest, KeepCenterCallsSetScrollSizeWithTheViewCentreTakenBeforeTheChange) {
    // Puts content point (300, 200) at the client's origin, so the position is (300, 200), within
    // the range on both axes.
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(300, 200), QPoint(0, 0), false);
    // Drops whatever the preparing call recorded, so that the single call expected below can only
    // come from SetScrollSizeKeepCenter.
    wnd.sizeCalls.clear();
    wnd.SetScrollSizeKeepCenter(2000, 1600, true);
    ASSERT_EQ(wnd.sizeCalls.size(), 1u);
    const RecordingScrollWnd::SizeCall& call = wnd.sizeCalls[0];
    // Half the 380 x 280 view plus the old position gives (490, 340), a point of the old content.
    // Taken after the size had changed, the same numbers would name another place in the picture.
    EXPECT_EQ(QPoint(call.xAnchor, call.yAnchor), QPoint(190 + 300, 140 + 200));
    EXPECT_EQ(QSize(call.cx, call.cy), QSize(2000, 1600));
    EXPECT_TRUE(call.bKeepAnchor);
    EXPECT_FALSE(call.bCenterOnAnchor);
}

// The anchor's content point, carried to the new size, lies at most a pixel from its client point.
void ExpectAnchorKept(const RecordingScrollWnd& wnd, QPointF content, QPoint client) {
    // Content point minus scroll position is where the point now shows in the client. Positions
    // are whole pixels, so scaling may cost up to one pixel.
    EXPECT_LE(std::abs(content.x() - wnd.m_ptScroll.x() - client.x()), 1.0) << wnd.m_sizeContent.width();
    EXPECT_LE(std::abs(content.y() - wnd.m_ptScroll.y() - client.y()), 1.0) << wnd.m_sizeContent.height();
}

TEST_F(ScrollWndTest, ZoomAnchoringKeepsTheAnchoredPointOverStepsInAndOut) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(400, 300), QPoint(100, 100), false);
    ASSERT_EQ(wnd.m_ptScroll, QPoint(300, 200));
    const QPoint client(130, 90);
    for (double factor : {1.5, 1.5, 1.5, 1 / 1.5, 1 / 1.5, 1 / 1.5, 0.9}) {
        const QSize old = wnd.m_sizeContent;
        // The content point under the fixed client point is worked out anew for each step, because
        // the step before moved the content. At first it is (130, 90) + (300, 200) = (430, 290);
        // at 1.5 times the size x becomes 645, so the position should come to 645 - 130 = 515.
        const QPoint anchor = client + wnd.m_ptScroll;
        // The new size is cut to whole pixels. The expected point below therefore uses the ratio
        // of the real sizes and not the factor, or the lost fraction would count as a drift of the
        // anchor.
        const QSize size(int(old.width() * factor), int(old.height() * factor));
        wnd.SetScrollSize(size.width(), size.height(), anchor.x(), anchor.y(), true, false);
        ExpectAnchorKept(wnd,
                         QPointF(double(anchor.x()) * size.width() / old.width(),
                                 double(anchor.y()) * size.height() / old.height()),
                         client);
    }
}

TEST_F(ScrollWndTest, ZoomAnchoringClampsAtTheEdgesUnlessTheAxisIsFree) {
    for (bool free : {false, true}) {
        wnd.m_bFreeX = wnd.m_bFreeY = free;
        // Shows the far corner of the content at the far corner of the view, which is exactly the
        // greatest position, (620, 520).
        wnd.SetScrollSizeAtPoint(1000, 800, QPoint(1000, 800), QPoint(380, 280), false);
        ASSERT_EQ(wnd.m_ptScroll, QPoint(620, 520));
        const QPoint client(370, 270), anchor = client + wnd.m_ptScroll;
        // Halving takes the anchor (990, 790) to (495, 395). Less the client point (370, 270) this
        // asks for (125, 125), five more than 500 - 380 and 400 - 280 allow. The free pass keeps
        // that position, the other one stops at 120.
        wnd.SetScrollSize(500, 400, anchor.x(), anchor.y(), true, false);
        if (free)
            ExpectAnchorKept(wnd, QPointF(anchor.x() / 2.0, anchor.y() / 2.0), client);
        else
            EXPECT_EQ(wnd.m_ptScroll, QPoint(120, 120));
    }
}

// --- Resize -----------------------------------------------------------------------------------

struct ClampCase {
    const char* name;
    QSize content;
    QPoint scroll;
    QPoint clamped;
};

class ClampTest : public ScrollWndTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, AResizeClampsByTheWholeClientArea) {
    const ClampCase& c = GetParam();
    wnd.SetScrollSizeAtPoint(c.content.width(), c.content.height(), QPoint(), QPoint(), false);
    // Overwrites the position that the sizing call worked out, so a row can also start outside the
    // range.
    wnd.m_ptScroll = c.scroll;
    // The position is read straight after this call, without processing events, so the clamp has
    // to have run by the time resize returns.
    wnd.resize(450, 350);
    // Two things are corrected: an axis smaller than the client goes to 0, and a position past the
    // new maximum comes back to it. A negative position stays where the content is at least as
    // large as the client, as (-20, -30) does for 600 x 500.
    EXPECT_EQ(wnd.m_ptScroll, c.clamped);
    // The margins are not taken off here, unlike in the sizing calls: 600 x 500 in 450 x 350
    // leaves (150, 150) and not (170, 170).
    EXPECT_EQ(wnd.m_sizeMaxScroll, c.content - QSize(450, 350));
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ClampTest,
    ::testing::Values(ClampCase{"SmallContentGoesToTheStart", {200, 100}, {-90, -90}, {0, 0}},
                      ClampCase{"ANegativePositionOfLargeContentStays", {600, 500}, {-20, -30}, {-20, -30}},
                      ClampCase{
                          "ContentExactlyTheClientSizeKeepsItsPosition", {450, 350}, {-5, -5}, {-5, -5}},
                      ClampCase{"APositionPastTheEndComesBack", {600, 500}, {200, 190}, {150, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Drag scrolling ---------------------------------------------------------------------------

TEST_F(ScrollWndTest, TheContentFollowsTheMouseAndStopsExactlyAtTheEdges) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(), QPoint(), false);
    ASSERT_EQ(wnd.m_sizeMaxScroll, QSize(620, 520));
    Press(QPoint(200, 150));
    EXPECT_TRUE(wnd.m_bDragArmed);
    // The press takes the mouse, so that moves outside the window still belong to the drag; the
    // release has to give it back.
    EXPECT_EQ(QWidget::mouseGrabber(), &wnd);
    Move(QPoint(150, 120));
    // The content moves with the mouse, so the position moves the other way: going from (200, 150)
    // to (150, 120) adds 50 and 30.
    EXPECT_EQ(wnd.m_ptScroll, QPoint(50, 30));
    EXPECT_TRUE(wnd.m_bDragScrolled);
    EXPECT_TRUE(wnd.m_bDragMoved);
    EXPECT_TRUE(ShowsCursor(kCursorHandClosed));
    Move(QPoint(400, 400));
    // From (50, 30) this move asks for (50 - 250, 30 - 280) = (-200, -250), and both axes stop at
    // 0.
    EXPECT_EQ(wnd.m_ptScroll, QPoint(0, 0)) << "stopped at the start";
    Move(QPoint(-3000, -3000));
    EXPECT_EQ(wnd.m_ptScroll, QPoint(620, 520)) << "stopped at the maximum";
    Release(QPoint(-3100, -3100));
    EXPECT_EQ(wnd.m_ptScroll, QPoint(620, 520));
    EXPECT_FALSE(wnd.m_bDragArmed);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The base never clears the scrolled flag, not even on the next press.
    Press(QPoint(200, 150));
    EXPECT_TRUE(wnd.m_bDragScrolled);
    // The moved flag belongs to a single press and starts afresh with it, so unlike the scrolled
    // flag it tells whether the current press has become a drag.
    EXPECT_FALSE(wnd.m_bDragMoved);
    Release(QPoint(200, 150));
    EXPECT_TRUE(wnd.m_bDragScrolled);
}

TEST_F(ScrollWndTest, TheReleaseMakesTheLastStep) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(), QPoint(), false);
    Press(QPoint(200, 150));
    // Brings the position to (10, 10) only. The missing (20, 10) come from the release point, so
    // the way after the last move is not lost.
    MoveHolding(QPointF(190, 140), Qt::LeftButton);
    Release(QPoint(170, 130));
    EXPECT_EQ(wnd.m_ptScroll, QPoint(30, 20));
}

TEST_F(ScrollWndTest, AnAxisThatFitsNeverMoves) {
    wnd.SetScrollSizeAtPoint(1000, 200, QPoint(), QPoint(), false);
    // A height of 200 in a view of 280 is centred at (200 - 280) / 2 = -40. The mouse's 50 pixels
    // upwards are dropped below, while x follows by 100.
    ASSERT_EQ(wnd.m_ptScroll, QPoint(0, -40));
    Press(QPoint(200, 150));
    Move(QPoint(100, 50));
    EXPECT_EQ(wnd.m_ptScroll, QPoint(100, -40));
    Release(QPoint(100, 50));
}

TEST_F(ScrollWndTest, AMoveOfNoWholePixelScrollsNothingAndLeavesTheCursor) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(), QPoint(), false);
    // Set before the press, so that a closed hand shown without any scrolling would be noticed.
    SetAppCursor(&wnd, kCursorArrow);
    Press(QPoint(200, 150));
    wnd.painted = QRegion();
    // Rounded, the point is still (200, 150); cutting off the fraction instead would make y 149
    // and scroll by a pixel.
    MoveHolding(QPointF(200.4, 149.7), Qt::LeftButton);
    EXPECT_EQ(wnd.m_ptScroll, QPoint(0, 0));
    EXPECT_FALSE(wnd.m_bDragScrolled);
    EXPECT_EQ(wnd.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(wnd.painted.isEmpty());
    Release(QPoint(200, 150));
}

TEST_F(ScrollWndTest, OnlyAMoveWithTheLeftButtonHeldDrags) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(), QPoint(), false);
    QTest::mousePress(&wnd, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_FALSE(wnd.m_bDragArmed);
    MoveHolding(QPointF(100, 100), Qt::RightButton);
    QTest::mouseRelease(&wnd, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(wnd.m_ptScroll, QPoint(0, 0));

    // Armed by the left button, a move that holds only the right one does nothing either.
    Press(QPoint(200, 150));
    // The armed flag alone is not enough; the move's own set of buttons has to hold the left one
    // as well.
    MoveHolding(QPointF(100, 100), Qt::RightButton);
    EXPECT_EQ(wnd.m_ptScroll, QPoint(0, 0));
    EXPECT_FALSE(wnd.m_bDragScrolled);
    Release(QPoint(200, 150));
}

TEST_F(ScrollWndTest, BothAxesFreeDragPastTheEdges) {
    wnd.m_bFreeX = wnd.m_bFreeY = true;
    wnd.SetScrollSizeAtPoint(200, 100, QPoint(), QPoint(), false);
    Press(QPoint(200, 150));
    Move(QPoint(250, 180));
    // The content fits and starts centred at (-90, -90). Free axes follow the mouse all the same,
    // so moving it 50 right and 30 down gives (-140, -120); without the flags an axis that fits
    // stays put.
    EXPECT_EQ(wnd.m_ptScroll, QPoint(-90 - 50, -90 - 30));
    Release(QPoint(250, 180));
}

// --- Painting ---------------------------------------------------------------------------------

TEST_F(ScrollWndTest, OnDrawPaintsInContentCoordinates) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(), QPoint(), false);
    Press(QPoint(200, 150));
    Move(QPoint(170, 130));
    Release(QPoint(170, 130));
    ASSERT_EQ(wnd.m_ptScroll, QPoint(30, 20));
    const QImage shot = wnd.grab().toImage();
    // Content point (200, 150) at position (30, 20) shows at client point (170, 130); the margins
    // add no offset. The mark's old place now shows content point (230, 170), which lies outside
    // the 10 x 10 square.
    EXPECT_EQ(shot.pixel(kMarkAt - QPoint(30, 20)), kMark);
    EXPECT_EQ(shot.pixel(kMarkAt), kContent);
}

TEST_F(ScrollWndTest, ADragStepRepaintsOnlyTheUncoveredStrip) {
    wnd.SetScrollSizeAtPoint(1000, 800, QPoint(), QPoint(), false);
    // Gets the painting left over from the sizing done now, or it would be counted with the drag
    // step.
    wnd.repaint();
    Press(QPoint(200, 150));
    wnd.painted = QRegion();
    wnd.paints = 0;
    Move(QPoint(195, 150));
    // Checked before events are processed: the step has to paint during the move itself and not
    // leave that to the event loop.
    EXPECT_EQ(wnd.paints, 1) << "painted at once";
    QCoreApplication::processEvents();
    // The content went 5 pixels to the left, so what was visible is shifted and only the 5 columns
    // at the right edge are new. The strip is as high as the whole client, margins included.
    EXPECT_EQ(wnd.painted, QRegion(395, 0, 5, 300));
    Move(QPoint(195, 143));
    QCoreApplication::processEvents();
    // The regions add up, as they are not reset between the steps: moving 7 pixels up adds the
    // bottom rows 293 to 299 over the full width.
    EXPECT_EQ(wnd.painted, QRegion(395, 0, 5, 300) + QRegion(0, 293, 400, 7));
    Release(QPoint(195, 143));
}

} // namespace
