/*
 * Checks the drawing helpers by painting into in-memory images and comparing pixels with a copy
 * taken beforehand. Gradient pictures show which source pixel landed where, while noise pictures
 * reveal inverted pixels and prove that drawing a second time restores the first state. Label
 * tests measure the text with the painter's own font, so their expected sizes follow the machine's
 * fonts. The painter is ended before the final picture is examined.
 */
#include "KestrinHelper/CDrawUtil.h"

#include <QCursor>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Red counts the columns and green the rows, so a pixel tells where it came from.
QImage Gradient(int width, int height) {
    // Both sides must stay at 256 or below, because qRgb() keeps only the low eight bits of each
    // part and larger coordinates would repeat.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    }
    return image;
}

// The fixed seed gives the same picture on every run, so a failure can be repeated. Inverting a
// pixel always changes it, so on this picture the changed pixels are exactly those inverted an odd
// number of times.
QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xff000000 | random.bounded(0x1000000));
    }
    return image;
}

bool SameBytes(const QImage& a, const QImage& b) {
    // Size and format are compared first, which keeps std::equal from reading past the end of a
    // smaller second image.
    return a.size() == b.size() && a.format() == b.format() &&
           std::equal(a.constBits(), a.constBits() + a.sizeInBytes(), b.constBits());
}

// The bounding box of the pixels that differ.
QRect ChangedArea(const QImage& before, const QImage& after) {
    // The area starts out null, and uniting it with the first differing pixel gives just that
    // pixel; equal pictures therefore leave it empty.
    QRect area;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Unlike the bounding box, the count notices holes and pixels that were inverted twice.
int ChangedCount(const QImage& before, const QImage& after) {
    int count = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            count += before.pixel(x, y) != after.pixel(x, y);
    }
    return count;
}

// One cursor column and the left edge of the screen area expected for it; the row is the same for
// all cases.
struct ZoomCase {
    const char* name;
    int x;
    int expectedLeft;
};

class DrawZoomTest : public testing::TestWithParam<ZoomCase> {};

TEST_P(DrawZoomTest, EnlargesTheAreaAroundTheCursorKeptInsideTheScreen) {
    // Factor 2 on a 120 x 100 magnifier takes 62 x 52 pixels of the 200 x 150 screen.
    const QImage screen = Gradient(200, 150);
    const int cursorY = 75;
    // The area is 120 / 2 + 2 = 62 wide and 100 / 2 + 2 = 52 high. A cursor at (100, 75) gives
    // left 100 - 31 = 69 and top 75 - 26 = 49; the right and bottom edges, 131 and 101, are
    // exclusive.
    const QBRect area = CDrawUtil::ZoomSourceRect(2, 120, 100, 200, 150, GetParam().x, cursorY);
    EXPECT_EQ(area, QBRect(GetParam().expectedLeft, 49, GetParam().expectedLeft + 62, 101));

    QImage magnifier(120, 100, QImage::Format_RGB32);
    magnifier.fill(Qt::gray);
    QPainter painter(&magnifier);
    EXPECT_TRUE(CDrawUtil().DrawZoom(painter, screen, 2, false, 120, 100, 200, 150, GetParam().x, cursorY));
    painter.end();

    const int left = GetParam().expectedLeft;
    // All 62 columns are stretched over the 120 of the magnifier, so column 119 shows source
    // column 119 * 62 / 120, rounded down to 61. Row 10 and column 10 are sampled because they lie
    // clear of the cross lines through (60, 50).
    EXPECT_EQ(qRed(magnifier.pixel(0, 10)), left);
    EXPECT_EQ(qRed(magnifier.pixel(119, 10)), left + 61);
    EXPECT_EQ(qGreen(magnifier.pixel(10, 0)), 49);
    EXPECT_EQ(qGreen(magnifier.pixel(10, 99)), 49 + 51);
    // The vertical cross line through the centre is inverted.
    EXPECT_EQ(qRed(magnifier.pixel(60, 10)), 255 - (left + 31));
    // The factor x factor square at the centre is inverted; (61, 51) lies on no cross line.
    EXPECT_EQ(qRed(magnifier.pixel(61, 51)), 255 - (left + 31));
    // This is the first pixel diagonally outside the 2 x 2 centre square, so it shows its source
    // column 62 * 62 / 120 = 32 uninverted.
    EXPECT_EQ(qRed(magnifier.pixel(62, 52)), left + 32);
}

// Columns 0 and 20 would put the left edge at -31 and -11, so both are held at 0. Column 199 would
// give 168, which is held at 200 - 62 = 138, the last position that fits the screen.
INSTANTIATE_TEST_SUITE_P(Edges, DrawZoomTest,
                         testing::Values(ZoomCase{"LeftEdge", 0, 0}, ZoomCase{"NearLeftEdge", 20, 0},
                                         ZoomCase{"Middle", 100, 69}, ZoomCase{"RightEdge", 199, 138}),
                         [](const testing::TestParamInfo<ZoomCase>& info) {
                             return std::string(info.param.name);
                         });

// The parameterized tests run under the prefixed name "Edges/DrawZoomTest", so a plain TEST can
// use the same suite name without a fixture clash.
TEST(DrawZoomTest, RefusesAFactorBelowOne) {
    QImage magnifier(120, 100, QImage::Format_RGB32);
    magnifier.fill(Qt::gray);
    const QImage before = magnifier.copy();
    QPainter painter(&magnifier);
    EXPECT_FALSE(CDrawUtil().DrawZoom(painter, Gradient(200, 150), 0, false, 120, 100, 200, 150, 50, 50));
    painter.end();
    // A refused call must not have painted anything before it returned false.
    EXPECT_TRUE(SameBytes(magnifier, before));
}

struct ShapeCase {
    int shape;
    int penWidth;
};

// The shape number indexes the array directly, so a case with a shape above 2 would read past its
// end; the unknown shape has its own test. The result, such as "EllipsePen15", holds only letters
// and digits because GoogleTest accepts no spaces or punctuation in test names.
std::string ShapeCaseName(const testing::TestParamInfo<ShapeCase>& info) {
    static const char* const names[] = {"Ellipse", "Rectangle", "RoundRectangle"};
    return std::string(names[info.param.shape]) + "Pen" + std::to_string(info.param.penWidth);
}

class DrawShapeTest : public testing::TestWithParam<ShapeCase> {};

// Drawing by inversion lets the same call erase a frame again. That holds only when both calls
// touch the same pixels the same number of times, so pen width and rectangle must match.
TEST_P(DrawShapeTest, DrawnTwiceLeavesThePictureAsItWas) {
    const QBRect rect(20, 15, 180, 140);
    QImage picture = Noise(200, 160);
    const QImage before = picture.copy();
    QPainter painter(&picture);
    const CDrawUtil draw;
    ASSERT_TRUE(draw.DrawShape(painter, false, GetParam().shape, GetParam().penWidth, rect, 40, 30));
    // copy() duplicates the pixels, so the second drawing cannot reach this snapshot.
    const QImage once = picture.copy();
    ASSERT_TRUE(draw.DrawShape(painter, false, GetParam().shape, GetParam().penWidth, rect, 40, 30));
    painter.end();

    EXPECT_TRUE(rect.ToQRect().contains(ChangedArea(before, once)));
    // Without this check a DrawShape() that draws nothing would pass the other two.
    EXPECT_GT(ChangedCount(before, once), 0);
    EXPECT_TRUE(SameBytes(picture, before));
}

// The wide pen of 15 is where a frame centred on the edge, rather than kept inside it, would show
// most clearly.
INSTANTIATE_TEST_SUITE_P(ShapesAndPens, DrawShapeTest,
                         testing::Values(ShapeCase{0, 1}, ShapeCase{0, 3}, ShapeCase{0, 15}, ShapeCase{1, 1},
                                         ShapeCase{1, 3}, ShapeCase{1, 15}, ShapeCase{2, 1}, ShapeCase{2, 3},
                                         ShapeCase{2, 15}),
                         ShapeCaseName);

TEST(DrawShapeTest, RectangleFrameLiesInsideTheRectangle) {
    const QBRect rect(20, 15, 180, 140);
    QImage picture = Noise(200, 160);
    const QImage before = picture.copy();
    QPainter painter(&picture);
    ASSERT_TRUE(CDrawUtil().DrawShape(painter, false, CDrawUtil::Rectangle, 3, rect, 0, 0));
    painter.end();
    EXPECT_EQ(ChangedArea(before, picture), rect.ToQRect());
    // The rectangle is 160 x 125, and a 3-pixel frame leaves 154 x 119 inside it: 20000 - 18326 =
    // 1674 changed pixels. A corner inverted twice would lower the count.
    EXPECT_EQ(ChangedCount(before, picture), 160 * 125 - 154 * 119);
    // Inverting the whole value also clears the opaque alpha that pixel() reports, so it is set
    // again before comparing. Pixel (22, 17) is the innermost one of the frame's corner, and (23,
    // 18) is the first one inside.
    EXPECT_EQ(picture.pixel(22, 17), ~before.pixel(22, 17) | 0xff000000);
    EXPECT_EQ(picture.pixel(23, 18), before.pixel(23, 18));
}

// Shape 3 is one past the known numbers. The call still reports success, so the result alone does
// not tell whether a frame was drawn.
TEST(DrawShapeTest, AnUnknownShapeDrawsNoFrame) {
    QImage picture = Noise(200, 160);
    const QImage before = picture.copy();
    QPainter painter(&picture);
    EXPECT_TRUE(CDrawUtil().DrawShape(painter, false, 3, 3, QBRect(20, 15, 180, 140), 40, 30));
    painter.end();
    EXPECT_TRUE(SameBytes(picture, before));
}

TEST(DrawCrossLinesTest, InvertsTwoLinesAndDrawnTwiceRestores) {
    QImage picture = Noise(200, 160);
    const QImage before = picture.copy();
    QPainter painter(&picture);
    const CDrawUtil draw;
    ASSERT_TRUE(draw.DrawCrossLines(painter, false, 50, 40, 200, 160));
    const QImage once = picture.copy();
    ASSERT_TRUE(draw.DrawCrossLines(painter, false, 50, 40, 200, 160));
    painter.end();

    const auto inverted = [&](int x, int y) {
        return once.pixel(x, y) == (~before.pixel(x, y) | 0xff000000);
    };
    // The ends of both lines are tested, so a line that stops one pixel short of the picture's
    // edge fails.
    EXPECT_TRUE(inverted(0, 40) && inverted(199, 40) && inverted(50, 0) && inverted(50, 159));
    EXPECT_EQ(once.pixel(50, 40), before.pixel(50, 40)); // inverted by both lines
    // The lines hold 200 and 160 pixels, and each loses the shared crossing pixel, which was
    // inverted back: 199 + 159 = 358.
    EXPECT_EQ(ChangedCount(before, once), 200 + 160 - 2);
    EXPECT_TRUE(SameBytes(picture, before));
}

TEST(DrawSizeLabelTest, TextCountsBothEdgesOrShowsTheCursorPosition) {
    // The label counts the pixel on the far edge too: 110 - 100 + 1 = 11.
    EXPECT_EQ(CDrawUtil::SizeLabelText(false, QBRect(100, 100, 110, 110)), "11x11");
    EXPECT_EQ(CDrawUtil::SizeLabelText(false, QBRect(0, 0, 640, 480)), "641x481");
    QCursor::setPos(41, 29);
    // The skip comes after the size checks, so those count even where the cursor cannot be moved.
    if (QCursor::pos() != QPoint(41, 29))
        GTEST_SKIP() << "this platform does not let the test place the cursor";
    // The position is counted from one, so (41, 29) reads "42x30"; the rectangle plays no part, as
    // its size would read "61x51".
    EXPECT_EQ(CDrawUtil::SizeLabelText(true, QBRect(0, 0, 60, 50)), "42x30");
}

// Draws the size label of the rectangle on a gray picture and gives the area it covers, with
// the extent of its text.
QRect DrawnLabel(const QBRect& rect, QSize* extent, bool* hasWhiteText) {
    // On an even background every pixel the label paints in another colour counts, so the changed
    // area is the label's box.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QImage before = picture.copy();
    QPainter painter(&picture);
    const QString text = CDrawUtil::SizeLabelText(false, rect);
    *extent = QSize(painter.fontMetrics().horizontalAdvance(text), painter.fontMetrics().height());
    EXPECT_TRUE(CDrawUtil().DrawSizeLabel(painter, false, rect));
    painter.end();
    const QRect area = ChangedArea(before, picture);
    *hasWhiteText = false;
    // One pure white pixel is enough, since smoothing may leave many text pixels in between.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            *hasWhiteText = *hasWhiteText || picture.pixel(x, y) == qRgb(255, 255, 255);
    }
    return area;
}

TEST(DrawSizeLabelTest, SmallSelectionGetsItsLabelAboveAndToTheLeft) {
    QSize extent;
    bool hasWhiteText = false;
    const QRect area = DrawnLabel(QBRect(100, 100, 110, 110), &extent, &hasWhiteText);
    // The label's bottom right corner meets the top left corner of the selection at (100, 100), so
    // the text covers none of the small area.
    EXPECT_EQ(area, QRect(QPoint(100 - extent.width(), 100 - extent.height()), extent));
    EXPECT_TRUE(hasWhiteText);
}

TEST(DrawSizeLabelTest, LargeSelectionGetsItsLabelAtItsCentre) {
    QSize extent;
    bool hasWhiteText = false;
    const QRect area = DrawnLabel(QBRect(100, 100, 500, 400), &extent, &hasWhiteText);
    EXPECT_EQ(area.size(), extent);
    // The centre is (100 + 500) / 2 = 300 across and (100 + 400) / 2 = 250 down. One pixel of
    // tolerance absorbs the rounding when the text has an odd or even extent.
    EXPECT_NEAR(area.center().x(), 300, 1);
    EXPECT_NEAR(area.center().y(), 250, 1);
    EXPECT_TRUE(hasWhiteText);
}

TEST(DrawShapeTest, LabelComesWithTheFrameWhenAsked) {
    QImage picture = Noise(640, 480);
    const QImage before = picture.copy();
    QPainter painter(&picture);
    // This is the rectangle of the large-selection test, whose label sits at (300, 250).
    const QBRect rect(100, 100, 500, 400);
    ASSERT_TRUE(CDrawUtil().DrawShape(painter, true, CDrawUtil::Rectangle, 1, rect, 0, 0));
    painter.end();
    // The centre lies away from the 1-pixel frame, so only the label changed it.
    EXPECT_NE(picture.pixel(300, 250), before.pixel(300, 250));
}

} // namespace

namespace {

// A shape number and whether cutting to it takes away the corners of the picture.
struct CutCase {
    const char* name;
    int shape;
    bool cornersReplaced;
};

class CutToShapeTest : public testing::TestWithParam<CutCase> {};

TEST_P(CutToShapeTest, ReplacesWhatTheShapeLeavesOut) {
    const QImage picture = Noise(80, 50);
    // The replacement colour has equal red and blue parts, so it reads the same in either byte
    // order.
    const QImage cut = CDrawUtil::CutToShape(picture, GetParam().shape, 25, 0xFF00FF);
    ASSERT_EQ(cut.size(), picture.size());
    const QRgb magenta = qRgb(255, 0, 255);
    // Comparing the equality with the flag tests both ways: corners must turn magenta where the
    // shape leaves them out, and must not where it keeps them.
    for (QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 49), QPoint(79, 49)})
        EXPECT_EQ(cut.pixel(corner) == magenta, GetParam().cornersReplaced)
            << corner.x() << "," << corner.y();
    // The middle and the middles of the edges are the picture's.
    for (QPoint inside : {QPoint(40, 25), QPoint(40, 0), QPoint(0, 25), QPoint(79, 25)})
        EXPECT_EQ(cut.pixel(inside), picture.pixel(inside));
    // A shape that cuts nothing must return the picture unchanged everywhere, not just at the
    // sampled points.
    if (!GetParam().cornersReplaced)
        EXPECT_TRUE(SameBytes(cut, picture));
}

// The unknown shape 7 is expected to behave like the rectangle and keep the whole picture.
INSTANTIATE_TEST_SUITE_P(Shapes, CutToShapeTest,
                         testing::Values(CutCase{"Ellipse", CDrawUtil::Ellipse, true},
                                         CutCase{"Rectangle", CDrawUtil::Rectangle, false},
                                         CutCase{"RoundRectangle", CDrawUtil::RoundRectangle, true},
                                         CutCase{"Unknown", 7, false}),
                         [](const testing::TestParamInfo<CutCase>& info) {
                             return std::string(info.param.name);
                         });

// Pixel (5, 5) tells the two sizes apart. If 60 is the full width of the corner's ellipse, the arc
// has radius 30 around (30, 30), and the pixel lies about 35 away, outside it. With 6 the corner
// ends before the pixel. The gradient has no blue, so magenta can only come from the cut.
TEST(CutToShapeTest, RoundCornersAreAsLargeAsTheCornerSize) {
    const QImage picture = Gradient(100, 100);
    const QImage small = CDrawUtil::CutToShape(picture, CDrawUtil::RoundRectangle, 6, 0xFF00FF);
    const QImage large = CDrawUtil::CutToShape(picture, CDrawUtil::RoundRectangle, 60, 0xFF00FF);
    EXPECT_EQ(small.pixel(5, 5), picture.pixel(5, 5));
    EXPECT_EQ(large.pixel(5, 5), qRgb(255, 0, 255));
}

} // namespace
