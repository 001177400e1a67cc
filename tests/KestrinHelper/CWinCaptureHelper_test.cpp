/*
 * Checks the helper panel and its magnifier on a screen size and picture that the tests hand in
 * through SetSource. The placement tests put the panel in a corner, call FollowCursor with a point
 * and compare both the returned flag and the new position. The magnifier tests go from a step, or
 * from a stored profile value, to the factor and its label. The picture tests read colours back
 * from a picture whose pixel values are known. The profile is the first local in each test, so it
 * is destroyed after the panel or magnifier.
 */
#include "KestrinHelper/CWinCaptureHelper.h"

#include <QDir>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include "CaptureProfile.h"
#include "KestrinHelper/CCtrColor.h"
#include "KestrinHelper/CCtrZoom.h"
#include "platform/Controls.h"

namespace {

constexpr QSize kScreen(1280, 800);

// A screen picture whose pixels tell where they are: red the column, green the row, with a
// black and white grid every 16 pixels.
QImage FrozenScreen() {
    QImage image(kScreen, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Colours repeat after 256 pixels, since only the low byte is kept: (200, 300) gives red
        // 200 and green 300 - 256 = 44.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           x % 16 == 0 || y % 16 == 0 ? qRgb(255, 255, 255) : qRgb(x & 255, y & 255, 90));
    }
    return image;
}

QString Text(QWidget& panel, int id) {
    return qobject_cast<QLabel*>(GetDlgItem(&panel, id))->text();
}

TEST(HelperPlacement, StartsAtTheTopLeftAndStaysForTheScreensCentre) {
    CaptureProfile profile;
    CWinCaptureHelper panel;
    EXPECT_EQ(panel.pos(), QPoint(0, 0));
    panel.SetSource(nullptr, kScreen.width(), kScreen.height());
    EXPECT_FALSE(panel.FollowCursor(640, 400, nullptr, false));
    EXPECT_EQ(panel.pos(), QPoint(0, 0));
}

// Each row: where the panel stands, where the cursor goes, where the panel goes. With the panel
// w x h, the four corners are (0, 0), (0, H - h), (W - w, 0) and (W - w, H - h).
struct CornerCase {
    const char* name;
    int corner; // 0 top left, 1 bottom left, 2 top right, 3 bottom right
    // The cursor as a function of the panel's rectangle (l, t, r, b) and half height h.
    QPoint (*cursor)(int l, int t, int r, int b, int half);
    int expectedCorner; // -1: the panel stays
};

QPoint Corner(int corner, QSize panel) {
    // Bit 1 of the number picks the right edge and bit 0 the bottom, so 1 is (0, H - h) and 2 is
    // (W - w, 0).
    return {corner >= 2 ? kScreen.width() - panel.width() : 0,
            corner % 2 ? kScreen.height() - panel.height() : 0};
}

class HelperCorners : public testing::TestWithParam<CornerCase> {};

TEST_P(HelperCorners, MoveAsTheCursorComesNear) {
    CaptureProfile profile;
    CWinCaptureHelper panel;
    panel.SetSource(nullptr, kScreen.width(), kScreen.height());
    const QSize size = panel.size();
    panel.move(Corner(GetParam().corner, size));
    const QRect r = panel.geometry();
    // These edges lie one past the last pixel. QRect::right() and bottom() give one less, which
    // would shift the boundary rows of the table by a pixel.
    const int l = r.x(), t = r.y(), right = r.x() + r.width(), b = r.y() + r.height();
    const QPoint cursor = GetParam().cursor(l, t, right, b, size.height() / 2);
    const bool moved = panel.FollowCursor(cursor.x(), cursor.y(), nullptr, false);
    const int expected = GetParam().expectedCorner;
    // A row with -1 expects false and the starting corner; the other rows expect true and the new
    // corner.
    EXPECT_EQ(moved, expected >= 0);
    EXPECT_EQ(panel.pos(), Corner(expected >= 0 ? expected : GetParam().corner, size));
    EXPECT_EQ(panel.size(), size);
}

// The rows test both sides of a boundary. Beside the panel, r + 9 or l - 9 makes it move, while r
// + 10 or l - 10 does not. From the top left, the height b - h - 1 sends it down and b - h leaves
// it; from the bottom left, t + h + 1 sends it up and t + h leaves it.
INSTANTIATE_TEST_SUITE_P(
    Table, HelperCorners,
    testing::Values(
        // Top left: near its column (at any height) it goes right; in the upper half of its band
        // it goes down.
        CornerCase{"TopLeftNearColumn", 0, [](int, int, int r, int, int) { return QPoint(r + 9, 700); }, 2},
        CornerCase{"TopLeftJustAwayFromColumn", 0,
                   [](int, int, int r, int, int) { return QPoint(r + 10, 700); }, -1},
        CornerCase{"TopLeftUpperBand", 0,
                   [](int, int, int r, int b, int h) { return QPoint(r + 300, b - h - 1); }, 1},
        CornerCase{"TopLeftLowerBand", 0,
                   [](int, int, int r, int b, int h) { return QPoint(r + 300, b - h); }, -1},
        CornerCase{"BottomLeftNearColumn", 1, [](int, int, int r, int, int) { return QPoint(r + 9, 10); }, 3},
        CornerCase{"BottomLeftLowerBand", 1,
                   [](int, int t, int r, int, int h) { return QPoint(r + 300, t + h + 1); }, 0},
        CornerCase{"BottomLeftUpperBand", 1,
                   [](int, int t, int r, int, int h) { return QPoint(r + 300, t + h); }, -1},
        CornerCase{"TopRightNearColumn", 2, [](int l, int, int, int, int) { return QPoint(l - 9, 700); }, 0},
        CornerCase{"TopRightJustAwayFromColumn", 2,
                   [](int l, int, int, int, int) { return QPoint(l - 10, 700); }, -1},
        CornerCase{"TopRightUpperBand", 2,
                   [](int l, int, int, int b, int h) { return QPoint(l - 300, b - h - 1); }, 3},
        CornerCase{"BottomRightNearColumn", 3, [](int l, int, int, int, int) { return QPoint(l - 9, 10); },
                   1},
        CornerCase{"BottomRightLowerBand", 3,
                   [](int l, int t, int, int, int h) { return QPoint(l - 300, t + h + 1); }, 2},
        // Within the column and the band at once: only the sideways move is made.
        CornerCase{"TopLeftColumnAndBand", 0, [](int, int, int, int, int) { return QPoint(5, 5); }, 2}),
    [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

TEST(HelperPlacement, MovingDownTheMiddleMovesNothing) {
    CaptureProfile profile;
    for (int corner = 0; corner < 4; ++corner) {
        // A fresh panel for each corner, so that a wrong move in one round cannot spoil the next.
        CWinCaptureHelper panel;
        panel.SetSource(nullptr, kScreen.width(), kScreen.height());
        const QPoint start = Corner(corner, panel.size());
        panel.move(start);
        // Between the two edge bands, where no corner's panel is near.
        for (int y = panel.height(); y < kScreen.height() - panel.height(); y += 7)
            EXPECT_FALSE(panel.FollowCursor(kScreen.width() / 2, y, nullptr, false)) << corner << " " << y;
        // Catches a move that FollowCursor made without returning true.
        EXPECT_EQ(panel.pos(), start);
    }
}

struct StepCase {
    int step;
    const char* label;
};

class MagnifierSteps : public testing::TestWithParam<StepCase> {};

TEST_P(MagnifierSteps, LabelShowsTheFactor) {
    CaptureProfile profile;
    CWinCaptureHelper panel;
    panel.Zoom().SetStep(GetParam().step);
    // The label takes the factor, not the step: step 6 has factor 8 and shows 1:8.
    panel.SetZoomLabel(panel.Zoom().Factor());
    EXPECT_EQ(Text(panel, CWinCaptureHelper::IDC_ZOOM_LABEL), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Steps, MagnifierSteps,
                         testing::Values(StepCase{0, "1:2"}, StepCase{6, "1:8"}, StepCase{9, "1:14"}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             // Named by the step because gtest allows no colon, as in 1:2, in a
                             // test name.
                             return "Step" + std::to_string(info.param.step);
                         });

struct StoredStepCase {
    const char* name;
    const char* stored;
    int step;
};

class StoredZoomFactor : public testing::TestWithParam<StoredStepCase> {};

TEST_P(StoredZoomFactor, GivesAValidStepAndIsWrittenBack) {
    CaptureProfile profile;
    // The text must be in place before the panel is built, since the step is checked right after.
    ASSERT_TRUE(profile.Write(QByteArray("[WinCapture]\nZoomFactor=") + GetParam().stored + "\n"));
    {
        // The block destroys the panel before the profile is read, so a value written as late as
        // its destructor counts. 12 comes back as 9, -1 and the word big as 0.
        CWinCaptureHelper panel;
        EXPECT_EQ(panel.Zoom().Step(), GetParam().step);
        EXPECT_EQ(Text(panel, CWinCaptureHelper::IDC_ZOOM_LABEL),
                  QString("1:%1").arg(CCtrZoom::FactorOfStep(GetParam().step)));
    }
    EXPECT_EQ(profile.Value("ZoomFactor"), QString::number(GetParam().step));
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredZoomFactor,
                         testing::Values(StoredStepCase{"Twelve", "12", 9},
                                         StoredStepCase{"MinusOne", "-1", 0}, StoredStepCase{"Five", "5", 5},
                                         StoredStepCase{"Word", "big", 0}),
                         [](const testing::TestParamInfo<StoredStepCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Magnifier, StepsStopAtTheFirstAndTheLast) {
    CaptureProfile profile;
    CCtrZoom zoom;
    // False means no change: from step 0 a step down keeps factor 2, and from step 9 step 10 keeps
    // factor 14.
    EXPECT_FALSE(zoom.SetStep(-1));
    EXPECT_EQ(zoom.Factor(), 2);
    EXPECT_TRUE(zoom.SetStep(9));
    EXPECT_FALSE(zoom.SetStep(10));
    EXPECT_EQ(zoom.Factor(), 14);
}

TEST(Magnifier, InnerSizeIsTheControlLessTwoPixelsEachSide) {
    CaptureProfile profile;
    CCtrZoom zoom;
    zoom.resize(120, 90);
    zoom.SetSource(nullptr, kScreen.width(), kScreen.height());
    EXPECT_EQ(zoom.InnerSize(), QSize(116, 86));
}

TEST(Magnifier, PaintsTheEnlargedFrozenPicture) {
    CaptureProfile profile;
    const QImage frozen = FrozenScreen();
    CCtrZoom zoom;
    zoom.resize(104, 104);
    zoom.SetSource(&frozen, kScreen.width(), kScreen.height());
    zoom.SetPoint(200, 300, false);
    // RGB32 on both sides makes the alpha byte 255 in both, so whole pixel values can be compared.
    const QImage shot = zoom.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Factor 2 over 100 pixels takes 52 around the cursor: the first inner pixel is (174, 274).
    EXPECT_EQ(shot.pixel(2, 2), frozen.pixel(174, 274));
    // Twenty pixels across and ten down are 10 and 5 source pixels at factor 2, so 174 + 10 = 184
    // and 274 + 5 = 279.
    EXPECT_EQ(shot.pixel(2 + 20, 2 + 10), frozen.pixel(184, 279));
}

TEST(HelperColour, FollowsTheFrozenPictureNotTheLiveScreen) {
    CaptureProfile profile;
    QImage frozen = FrozenScreen();
    // Column 400 is a multiple of 16 and so a white grid line; the planted colour differs from the
    // pixels around it.
    frozen.setPixel(400, 300, qRgb(10, 200, 30));
    CWinCaptureHelper panel;
    panel.SetSource(&frozen, kScreen.width(), kScreen.height());
    // The live screen shows something else at the point by now.
    QWidget live;
    live.setAutoFillBackground(true);
    live.setPalette(QPalette(Qt::blue));
    // Covers x 350 to 449 and y 250 to 349, so the point (400, 300) lies inside the blue window.
    live.setGeometry(350, 250, 100, 100);
    live.show();
    panel.FollowCursor(400, 300, &frozen, false);
    EXPECT_EQ(Text(panel, CWinCaptureHelper::IDC_COLOR_TEXT), "RGB: 10-200-30");
    auto* swatch = static_cast<CCtrColor*>(GetDlgItem(&panel, CWinCaptureHelper::IDC_COLOR));
    EXPECT_EQ(swatch->GetColor(), RGB(10, 200, 30));
    const QImage shot = swatch->grab().toImage();
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), qRgb(10, 200, 30));
    // Off the picture there is no pixel: the last colour stays.
    panel.FollowCursor(-1, 900, &frozen, false);
    EXPECT_EQ(Text(panel, CWinCaptureHelper::IDC_COLOR_TEXT), "RGB: 10-200-30");
}

TEST(HelperPanel, GrabIsKept) {
    CaptureProfile profile;
    const QImage frozen = FrozenScreen();
    CWinCaptureHelper panel;
    panel.Zoom().SetStep(3);
    panel.SetZoomLabel(panel.Zoom().Factor());
    panel.SetSource(&frozen, kScreen.width(), kScreen.height());
    panel.FollowCursor(500, 420, &frozen, true);
    panel.show();
    const QImage shot = panel.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The file is there to be looked at; the test itself asks only that the grab is not empty and
    // can be saved.
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(shot.save(folder + "/CWinCaptureHelper.png"));
}

} // namespace
