// The selection's mouse tools driven by mouse events on a shown picture, its handles, and grabs
// of what the window draws.
#include <QDir>

#include "SelectionFixture.h"

using namespace imagewnd;

namespace {

// FindTool looks a tool up by its kind, and the casts check that the right class answers for it. A
// kind without a tool, such as 1, gives null.
TEST(DrawTools, AreRegisteredByKind) {
    ASSERT_NE(CDrawTool::FindTool(CDrawTool::kSelection), nullptr);
    EXPECT_NE(dynamic_cast<CSelectTool*>(CDrawTool::FindTool(CDrawTool::kSelection)), nullptr);
    EXPECT_NE(dynamic_cast<CRectTool*>(CDrawTool::FindTool(CDrawTool::kRectangle)), nullptr);
    EXPECT_EQ(CDrawTool::FindTool(1), nullptr);
}

TEST(DrawRect, HandlesAndCursorsGoRoundTheRectangle) {
    // Handles count from 1 at the bottom right and go clockwise: bottom, left, top, right. The
    // middles round down: (10 + 111) / 2 gives 60 and (20 + 221) / 2 gives 120.
    CDrawRect rect(QBRect(10, 20, 111, 221));
    const QPoint handles[] = {{111, 221}, {60, 221}, {10, 221}, {10, 120},
                              {10, 20},   {60, 20},  {111, 20}, {111, 120}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rect.GetHandle(i + 1), handles[i]) << i + 1;
    const Qt::CursorShape cursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                       Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                       Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeAllCursor};
    // Runs to 9, one past the last handle, which stands for the inside and gives the move cursor.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(rect.GetHandleCursor(i + 1), cursors[i]) << i + 1;
}

// The ellipse has its centre at (50, 50) and a radius of 50. The point (2, 2) is about 68 away
// from the centre, so it is inside the rectangle but outside the curve.
TEST(DrawRect, AnEllipseIntersectsOnlyInsideItsCurve) {
    CDrawRect ellipse(QBRect(0, 0, 100, 100));
    ellipse.SetShape(CDrawRect::kEllipse);
    EXPECT_TRUE(ellipse.Intersects(QBRect(50, 50, 51, 51)));
    EXPECT_FALSE(ellipse.Intersects(QBRect(2, 2, 3, 3))) << "the corner is outside the ellipse";
    ellipse.SetShape(CDrawRect::kRectangle);
    EXPECT_TRUE(ellipse.Intersects(QBRect(2, 2, 3, 3)));
    EXPECT_FALSE(ellipse.Intersects(QBRect(100, 0, 101, 1))) << "the right edge is exclusive";
}

TEST_F(SelectionTest, AFixedRatioMakesTheHeightFollowATooWideCorner) {
    CImageWnd* wnd = SelectingWindow();
    CDrawRect& sel = wnd->SelectionRect();
    sel.MoveTo(QBRect(0, 0, 100, 100), wnd);
    // The ratio is width over height.
    sel.m_dAspect = 2.0;
    // The pointer asks for 300 by 120, which is wider than 2:1, so the width stands and the height
    // becomes 300 / 2 = 150.
    sel.MoveHandleTo(1, QPoint(300, 120), wnd);
    EXPECT_EQ(sel.m_position, QBRect(0, 0, 300, 150));
    // Past the right edge the width is clamped and the height follows it.
    sel.MoveHandleTo(1, QPoint(350, 390), wnd);
    // A height of 390 would need a width of 780. The content ends at 400, so the width stops there
    // and the height is 400 / 2 = 200.
    EXPECT_EQ(sel.m_position, QBRect(0, 0, 400, 200));
    // An edge handle: the bottom sets the width.
    sel.MoveTo(QBRect(0, 0, 100, 50), wnd);
    sel.MoveHandleTo(2, QPoint(0, 80), wnd);
    // The height of 80 gives the width 80 * 2 = 160; the pointer's x of 0 plays no part.
    EXPECT_EQ(sel.m_position, QBRect(0, 0, 160, 80));
}

// The selection is kept twice, as m_position on the shown content and as m_rcImage on the picture.
// Both are equal here because the picture is shown at its own size. Releasing the button must also
// give up the capture held in the state the tools share.
TEST_F(SelectionTest, DrawingASelectionWithTheMouse) {
    CImageWnd* wnd = SelectingWindow();
    Drag(wnd, QPoint(50, 60), QPoint(250, 160));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(50, 60, 250, 160));
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(50, 60, 250, 160));
    EXPECT_TRUE(wnd->IsSelected(&wnd->SelectionRect()));
    EXPECT_FALSE(CDrawTool::Shared().captured);
}

// The drag starts at the bottom right, so left and right, and top and bottom, have to be swapped
// at its end. The crop panel and the crop itself must receive the ordered rectangle.
TEST_F(SelectionTest, ADragUpAndLeftEndsNormalisedAndCrops) {
    CImageWnd* wnd = SelectingWindow();
    Drag(wnd, QPoint(300, 300), QPoint(100, 100));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(100, 100, 300, 300));
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(100, 100, 300, 300));
    EXPECT_EQ(selectionHost.cropPanel.last().first, QBRect(100, 100, 300, 300));
    wnd->CropToSelection();
    EXPECT_EQ(selectionHost.crops, QList<QBRect>{QBRect(100, 100, 300, 300)});
}

TEST_F(SelectionTest, MovingTheSelectionStopsAtTheContentEdgesWithItsSize) {
    CImageWnd* wnd = SelectingWindow();
    Drag(wnd, QPoint(50, 50), QPoint(150, 100));
    // This press falls inside the selection, so it moves it instead of drawing a new one.
    Drag(wnd, QPoint(100, 75), QPoint(130, 95));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(80, 70, 180, 120)) << "moved by (30, 20)";
    Drag(wnd, QPoint(120, 100), QPoint(500, -80), 8);
    // The pointer moved by (380, -180), which would put the left edge at 460 and the top at -110.
    // The move is cut short at the right edge, 400, and at the top, 0, and the size stays 100 by
    // 50.
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(300, 0, 400, 50));
}

TEST_F(SelectionTest, PullingAHandleResizes) {
    CImageWnd* wnd = SelectingWindow();
    Drag(wnd, QPoint(50, 50), QPoint(150, 150));
    // Handle 5 (top-left) up and left, handle 8 (right-centre) to the right.
    Drag(wnd, QPoint(50, 50), QPoint(20, 30));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(20, 30, 150, 150));
    Drag(wnd, QPoint(150, 90), QPoint(210, 200));
    // The pointer also went down to 200, but a side handle takes only the x, so the bottom stays
    // at 150.
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(20, 30, 210, 150));
}

TEST_F(SelectionTest, AClickOutsideLeavesAnEmptySelectionThere) {
    CImageWnd* wnd = SelectingWindow();
    Drag(wnd, QPoint(50, 50), QPoint(150, 150));
    QTest::mouseClick(wnd, Qt::LeftButton, Qt::NoModifier, Client(wnd, QPoint(300, 320)));
    EXPECT_TRUE(wnd->SelectionRect().IsEmpty());
    // Left equals right and top equals bottom: the selection is empty, yet it remembers where the
    // click was.
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(300, 320, 300, 320));
    // Outside the picture nothing happens.
    Drag(wnd, QPoint(50, 50), QPoint(150, 150));
    // This point is in window coordinates, without Client. The picture starts at (100, 50) in the
    // window, so the click lands in the margin and the selection stays as it was.
    QTest::mouseClick(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(50, 50, 150, 150));
}

// While the text overlay is on, a press outside the selection must not start a new one, since that
// would drop the rectangle that holds the text. A press inside still drags it.
TEST_F(SelectionTest, WithTheTextOverlayAPressOutsideChangesNothing) {
    CImageWnd* wnd = SelectingWindow();
    Drag(wnd, QPoint(50, 50), QPoint(150, 150));
    wnd->SetTextOverlay(true);
    Drag(wnd, QPoint(250, 250), QPoint(350, 350));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(50, 50, 150, 150));
    EXPECT_TRUE(wnd->IsSelected(&wnd->SelectionRect()));
    Drag(wnd, QPoint(100, 100), QPoint(110, 100));
    EXPECT_EQ(wnd->SelectionRect().m_position, QBRect(60, 50, 160, 150)) << "it still moves";
}

// On the rest of the picture the selection cursor (a picture of the cursor table), off it the arrow.
TEST_F(SelectionTest, HoverShowsTheSizeCursorsOnHandlesAndTheMoveCursorInside) {
    CImageWnd* wnd = SelectingWindow();
    // Without mouse tracking Qt sends move events only while a button is held, and the cursor
    // would not change on a plain hover.
    EXPECT_TRUE(wnd->hasMouseTracking());
    Drag(wnd, QPoint(50, 50), QPoint(150, 150));
    // Two of the points lie 2 pixels off their corner, because a handle is hit over an area and
    // not at one pixel. The last one, at x -50, is left of the picture but still in the window.
    const struct {
        QPoint at;
        Qt::CursorShape cursor;
    } cases[] = {{{150, 150}, Qt::SizeFDiagCursor}, {{52, 48}, Qt::SizeFDiagCursor},
                 {{100, 150}, Qt::SizeVerCursor},   {{50, 148}, Qt::SizeBDiagCursor},
                 {{150, 100}, Qt::SizeHorCursor},   {{100, 100}, Qt::SizeAllCursor},
                 {{250, 250}, Qt::BitmapCursor},    {{-50, 100}, Qt::ArrowCursor}};
    for (const auto& c : cases) {
        Move(wnd, Client(wnd, c.at), Qt::NoButton);
        EXPECT_EQ(wnd->cursor().shape(), c.cursor) << c.at.x() << "," << c.at.y();
    }
}

// Collects the regions of the paint events during a move by one pixel and compares their bounds
// with the two places of the selection. A repaint of the whole window would give far larger
// bounds.
TEST_F(SelectionTest, AMoveRepaintsOnlyTheOldAndNewPlaces) {
    CImageWnd* wnd = SelectingWindow();
    wnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    Drag(wnd, QPoint(50, 50), QPoint(150, 150));
    // Paints still pending from the drag are handled now, or the recorder would count them.
    QApplication::processEvents();
    struct Recorder : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the window go on to handle the event, so it still paints.
            return false;
        }
    } recorder;
    wnd->installEventFilter(&recorder);
    QTest::mousePress(wnd, Qt::LeftButton, Qt::NoModifier, Client(wnd, QPoint(100, 100)));
    Move(wnd, Client(wnd, QPoint(101, 100)));
    // Handles any queued repaint while the recorder is still installed.
    QApplication::processEvents();
    QTest::mouseRelease(wnd, Qt::LeftButton, Qt::NoModifier, Client(wnd, QPoint(101, 100)));
    wnd->removeEventFilter(&recorder);
    // Old (50, 50)-(150, 150) and new (51, 50)-(151, 150), each with its handles: client x from
    // 100 + 50 - 5 to 100 + 151 + 6, y from 50 + 50 - 6 to 50 + 150 + 5.
    const QRect bounds = recorder.painted.boundingRect();
    // The second point of a QRect is inclusive, so the ends 257 and 205 become 256 and 204.
    EXPECT_EQ(bounds, QRect(QPoint(145, 94), QPoint(256, 204)));
}

// --- Grabs kept beside the test program -----------------------------------------------------

void Keep(CImageWnd* wnd, const char* name) {
    // grab renders the widget into a pixmap, so the window need not be on screen.
    const QImage shot = wnd->grab().toImage();
    EXPECT_TRUE(shot.save(QDir::current().filePath(QLatin1String(name))));
}

TEST_F(SelectionTest, GrabOfTheHandlesOverTheCropOverlay) {
    CImageWnd* wnd = SelectingWindow();
    wnd->SetCropOverlay(true);
    Drag(wnd, QPoint(80, 60), QPoint(300, 260));
    const QImage shot = wnd->grab().toImage();
    Keep(wnd, "SelectionHandles.png");
    const QPoint handle = Client(wnd, QPoint(300, 260));
    // The tracker inverts the picture's grey (210) inside and the darkened grey (70) outside.
    EXPECT_EQ(qRed(shot.pixel(handle + QPoint(-2, -2))), 255 - 210);
    // Darkening scales the grey by 85 / 255, so 210 becomes 70 and its inverse is 185. The
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(qRed(shot.pixel(handle + QPoint(2, 2))), 255 - 210 * 85 / 255, 2);
    EXPECT_EQ(qRed(shot.pixel(Client(wnd, QPoint(190, 160)))), 210) << "the inside is not darkened";
    EXPECT_NEAR(qRed(shot.pixel(Client(wnd, QPoint(20, 20)))), 210 * 85 / 255, 2) << "outside is";
    // On the top edge at x 150, between the handles at 80 and 190, so the outline itself is
    // sampled.
    EXPECT_EQ(qRed(shot.pixel(Client(wnd, QPoint(150, 60)))), 0) << "the outline";
}

TEST_F(SelectionTest, GrabOfAnEllipse) {
    CImageWnd* wnd = SelectingWindow();
    wnd->SetEllipticSelection(true);
    Drag(wnd, QPoint(80, 60), QPoint(300, 260));
    EXPECT_EQ(wnd->SelectionRect().m_nShape, CDrawRect::kEllipse);
    const QImage shot = wnd->grab().toImage();
    Keep(wnd, "SelectionEllipse.png");
    EXPECT_EQ(qRed(shot.pixel(Client(wnd, QPoint(190, 160)))), 210) << "the centre is not darkened";
    // A row crosses the outline twice, away from the handles.
    int outline = 0;
    // Row 110 lies halfway between the handle rows at 60 and 160. With the centre at (190, 160)
    // and radii of 110 and 100, the curve crosses it near x 95 and x 285. The upper limit of 12
    // leaves room for a slanting line a few pixels wide at each crossing, but not for a filled
    // shape.
    for (int x = 84; x <= 296; ++x)
        outline += qRed(shot.pixel(Client(wnd, QPoint(x, 110)))) == 0;
    EXPECT_GE(outline, 2);
    EXPECT_LE(outline, 12);
    // The point (90, 70) is inside the bounding rectangle but outside the curve, so it must be
    // darkened like the rest of the picture.
    EXPECT_NEAR(qRed(shot.pixel(Client(wnd, QPoint(90, 70)))), 210 * 85 / 255, 2) << "its corner is darkened";
}

TEST_F(SelectionTest, GrabOfTheTextOverlay) {
    selectionHost.hasTextPanel = true;
    selectionHost.text.text = QStringLiteral("Fish & Chips");
    selectionHost.text.font.setPixelSize(30);
    selectionHost.text.colour = QColor(255, 0, 0);
    selectionHost.text.format = 0x01 | 0x04 | 0x20; // centred on one line
    CImageWnd* wnd = SelectingWindow();
    wnd->SetTextOverlay(true);
    const QSize size(300, 100);
    wnd->SetSelectionSize(&size, true, false);
    const QImage shot = wnd->grab().toImage();
    Keep(wnd, "SelectionText.png");
    // Only pure red counts, so blended pixels at the edges of the letters are left out. The
    // picture is grey and cannot add any.
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(255, 0, 0))
                ++red;
    EXPECT_GT(red, 100) << "the text is drawn in its colour";
    // The selection is kept in content coordinates and the grab is in window coordinates, so it is
    // converted before the comparison.
    const QRect inside = wnd->DocToClient(wnd->SelectionRect().m_position).ToQRect();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(255, 0, 0))
                ASSERT_TRUE(inside.contains(x, y)) << x << "," << y;
}

} // namespace
