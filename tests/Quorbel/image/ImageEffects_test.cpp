// Fitting image commands to pictures and applying them: no-op rules, centred crops, resampling
// dispatch, replays on pictures of another size, rotation fills, the edge-preserving smooth, the
// automatic saturation and the colour reduction.
#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <cmath>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/image/ImageEffects.h"
#include "Quorbel/image/ResizeRules.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

namespace {

// The same size gives the same pixels, so a second call can serve as the reference for an edited
// picture.
CxImage Picture(int w, int h) {
    return CxImage(fixtures::Gradient(w, h));
}

// Runs a command the way an edit does: fitting first works out the command's working values for
// this picture, then applying reads them. If fitting refuses, the picture is not touched. The
// command itself is changed by fitting, which the replay tests depend on.
bool FitAndApply(ImageCmd& command, CxImage& picture, CItemFile* item = nullptr) {
    return ScaleImageCmdToImage(&command, item, &picture) && ApplyImageEffect(&command, &picture);
}

// Holds a factory instead of a command, because test parameters must be copyable and a unique_ptr
// is not; it also gives each run a command that has not been fitted before.
struct NoOp {
    const char* name;
    std::function<std::unique_ptr<ImageCmd>()> make;
};

class NoOpCommand : public testing::TestWithParam<NoOp> {};

// Doing nothing counts as success, so the result is true and not a refusal. The depth check
// catches a command that converts the picture on the way without changing a visible pixel.
TEST_P(NoOpCommand, SucceedsAndLeavesThePictureByteIdentical) {
    CxImage picture = Picture(17, 11);
    const QImage before = picture.GetQImage();
    auto command = GetParam().make();
    EXPECT_TRUE(FitAndApply(*command, picture));
    EXPECT_EQ(picture.GetQImage(), before);
    EXPECT_EQ(picture.GetBpp(), 24);
}

// Neutral parameters, codes without an effect and commands that act on files all have to pass
// through unharmed. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, NoOpCommand,
    testing::Values(
        NoOp{"RgbZero", [] { return std::make_unique<CmdRGB>(0, 0, 0); }},
        NoOp{"BrightnessContrastZero", [] { return std::make_unique<CmdBC>(0, 0); }},
        NoOp{"HslZero", [] { return std::make_unique<CmdHSL>(0, 0, 0); }},
        NoOp{"GammaOne", [] { return std::unique_ptr<ImageCmd>(BuildGammaCmd(1.0f)); }},
        NoOp{"GammaRgbOne", [] { return std::unique_ptr<ImageCmd>(BuildGammaRgbCmd(1.0f, 1.0f, 1.0f)); }},
        NoOp{"RedEyeStrengthZero",
             [] { return std::unique_ptr<ImageCmd>(BuildRedEyeCmd(0.0f, QBRect(2, 2, 9, 8))); }},
        NoOp{"Code14", [] { return BuildPlainCmd(14); }}, NoOp{"Code17", [] { return BuildPlainCmd(17); }},
        NoOp{"Lossless73", [] { return std::unique_ptr<ImageCmd>(BuildLosslessCmd(1, nullptr)); }},
        NoOp{"QuickRotate75", [] { return std::unique_ptr<ImageCmd>(BuildQuickRotateCmd(true, nullptr)); }},
        NoOp{"Restore76", [] { return std::unique_ptr<ImageCmd>(BuildRestoreImageCmd(nullptr)); }},
        NoOp{"Code99", [] { return BuildPlainCmd(99); }}),
    [](const testing::TestParamInfo<NoOp>& info) { return std::string(info.param.name); });

TEST(ImageCmdFitting, CentredCropFitsOrIsRefusedLeavingThePicture) {
    CmdCrop crop(QBRect(640, 480, -1, -1));
    CxImage picture = Picture(1000, 800);
    ASSERT_TRUE(ScaleImageCmdToImage(&crop, nullptr, &picture));
    // The space left over is halved: (1000 - 640) / 2 is 180 and (800 - 480) / 2 is 160, and
    // adding the size gives 820 and 640.
    EXPECT_EQ(crop.workingRect, QBRect(180, 160, 820, 640));
    ASSERT_TRUE(ApplyImageEffect(&crop, &picture));
    EXPECT_EQ(picture.GetWidth(), 640);
    EXPECT_EQ(picture.GetHeight(), 480);

    // A picture of exactly the crop's size has nothing to cut, and one only 600 wide cannot hold
    // 640. Both are refused while fitting, before anything is applied.
    for (const QSize size : {QSize(640, 480), QSize(600, 800)}) {
        CmdCrop refused(QBRect(640, 480, -1, -1));
        CxImage small = Picture(size.width(), size.height());
        const QImage before = small.GetQImage();
        EXPECT_FALSE(ScaleImageCmdToImage(&refused, nullptr, &small)) << size.width();
        EXPECT_EQ(small.GetQImage(), before);
    }
}

TEST(ImageCmdFitting, BilinearMethodShrinksQuicklyOrResamples) {
    // Method 19 picks its algorithm by direction. Going down from 4000 by 3000 to 800 by 600 must
    // match QIShrink pixel for pixel.
    auto shrink = BuildResampleCmd(CmdResample::SIZE_PIXELS, 800, 600, 0, true, 19);
    CxImage big = Picture(4000, 3000);
    CxImage expected(big);
    ASSERT_TRUE(FitAndApply(*shrink, big));
    ASSERT_TRUE(expected.QIShrink(800, 600));
    EXPECT_EQ(big.GetQImage(), expected.GetQImage());

    // Only the fitting is run here: 200 percent of 4000 by 3000 is stored as 8000 by 6000 without
    // making that picture.
    auto grow = BuildResampleCmd(CmdResample::SIZE_PERCENT, 200, 200, 0, true, 19);
    CxImage sized = Picture(4000, 3000);
    ASSERT_TRUE(ScaleImageCmdToImage(grow.get(), nullptr, &sized));
    EXPECT_EQ(grow->width, 8000);
    EXPECT_EQ(grow->height, 6000);
    // The same dispatch on a small picture, to compare with the bilinear resample.
    auto growSmall = BuildResampleCmd(CmdResample::SIZE_PERCENT, 200, 200, 0, true, 19);
    CxImage small = Picture(40, 30), reference = Picture(40, 30);
    ASSERT_TRUE(FitAndApply(*growSmall, small));
    // Going up, the same method number must match the bilinear resample, 40 by 30 becoming 80 by
    // 60.
    ASSERT_TRUE(reference.Resample2(80, 60, CxImage::IM_BILINEAR, CxImage::OM_REPEAT));
    EXPECT_EQ(small.GetQImage(), reference.GetQImage());
}

TEST(ImageCmdReplay, CropMadeOnTheFullPictureCropsAReducedCopyInProportion) {
    auto crop = BuildCropCmd(QBRect(1000, 750, 3000, 2250), 0);
    CxImage full = Picture(4000, 3000);
    // The first fitting ties the rectangle to a 4000 by 3000 picture; later fittings scale from
    // that size.
    ASSERT_TRUE(FitAndApply(*crop, full));
    EXPECT_EQ(full.GetWidth(), 2000);

    CxImage reduced = Picture(1000, 750);
    ASSERT_TRUE(FitAndApply(*crop, reduced));
    // A quarter of each edge, rounded: 750 / 4 is 187.5 and gives 188, 2250 / 4 is 562.5 and gives
    // 563, so the height is 375. The requested rectangle must keep its original numbers, or the
    // next replay would scale an already scaled one.
    EXPECT_EQ(crop->workingRect, QBRect(250, 188, 750, 563));
    EXPECT_EQ(crop->rect, QBRect(1000, 750, 3000, 2250));
    EXPECT_EQ(reduced.GetWidth(), 500);
    EXPECT_EQ(reduced.GetHeight(), 375);
}

// A grey picture with a red spot at (30..39, 20..29).
CxImage RedSpot() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(qRgb(90, 90, 90));
    for (int y = 20; y < 30; ++y)
        for (int x = 30; x < 40; ++x)
            image.setPixel(x, y, qRgb(240, 40, 40));
    return CxImage(image);
}

TEST(ImageCmdReplay, RedEyeAfterAResizeLandsOnTheSamePixelsInTheFullReplay) {
    // The item carries the picture size that fitting is given besides the picture itself. It
    // starts at the size on which the red-eye command is made.
    CItemFile item;
    item.SetWidth(120);
    item.SetHeight(90);
    auto redEye = BuildRedEyeCmd(1.0f, QBRect(28, 18, 42, 32));
    auto resize = BuildResampleCmd(CmdResample::SIZE_PERCENT, 50, 50, 0, true, 5);

    CxImage made = RedSpot();
    ASSERT_TRUE(FitAndApply(*redEye, made, &item));
    const QImage afterRedEye = made.GetQImage();
    // The spot had a red of 240 on a grey of 90, so this proves that the correction did something
    // before its result becomes the reference.
    EXPECT_LT(qRed(afterRedEye.pixel(35, 25)), 100);
    ASSERT_TRUE(FitAndApply(*resize, made, &item));
    // The item now records the resized picture, as after the edit.
    item.SetWidth(60);
    item.SetHeight(45);

    // The ellipse must be scaled from the 120 by 90 it was drawn on, not from the item's present
    // size. Going by 60 by 45 would double it to (56, 36, 84, 64), clear of the spot. The second
    // round catches a replay that leaves the commands changed.
    for (int replay = 0; replay < 2; ++replay) {
        CxImage full = RedSpot();
        ASSERT_TRUE(FitAndApply(*redEye, full, &item));
        EXPECT_EQ(full.GetQImage(), afterRedEye) << replay;
        ASSERT_TRUE(FitAndApply(*resize, full, &item));
        EXPECT_EQ(full.GetQImage(), made.GetQImage()) << replay;
    }
}

TEST(ImageCmdReplay, TextLandsInTheScaledRectangleOfAReducedCopy) {
    // The opaque red background makes the text's rectangle visible, so its position can be checked
    // on pixels near its corner instead of on the glyphs.
    TextInfo info;
    info.text = QStringLiteral("Quorbel");
    info.font.setPixelSize(40);
    info.opaque = true;
    info.backColor = Qt::red;
    auto text = BuildAddTextCmd(QBRect(100, 80, 300, 160), info);
    CxImage full = Picture(400, 300);
    ASSERT_TRUE(FitAndApply(*text, full));
    EXPECT_EQ(full.GetPixelColor(297, 157), qRgb(255, 0, 0));

    CxImage reduced = Picture(200, 150);
    const QImage before = reduced.GetQImage();
    ASSERT_TRUE(FitAndApply(*text, reduced));
    // Half the picture means half of every edge and half the font, 40 pixels becoming 20. A font
    // left at its size would overflow the smaller rectangle.
    EXPECT_EQ(text->workingRect, QBRect(50, 40, 150, 80));
    EXPECT_EQ(text->workingFont.pixelSize(), 20);
    EXPECT_EQ(reduced.GetPixelColor(147, 77), qRgb(255, 0, 0));
    // One pixel right of the edge at 150 and one below the edge at 80 must be unchanged, so the
    // fill has not spilled over.
    EXPECT_EQ(reduced.GetPixelColor(160, 42), before.pixel(160, 42));
    EXPECT_EQ(reduced.GetPixelColor(52, 90), before.pixel(52, 90));
}

// Four distinct corners: top-left red, top-right green, bottom-left blue, bottom-right white.
CxImage Corners() {
    QImage image(21, 15, QImage::Format_RGB32);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 21; ++x)
            image.setPixel(x, y,
                           x < 10 ? (y < 7 ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                  : (y < 7 ? qRgb(0, 255, 0) : qRgb(255, 255, 255)));
    return CxImage(image);
}

TEST(ImageEffectsRotate, OverflowChoosesTheFillOfTheUncoveredCorners) {
    // The same command is fitted and applied three times with only the overflow value changed.
    // After a turn by 30 degrees the pixel at (0, 0) lies outside the turned picture and shows the
    // fill.
    CmdRotate rotate(30.0f);
    rotate.interpolation = 0;
    rotate.overflow = 0;
    CxImage bottomLeft = Corners();
    ASSERT_TRUE(FitAndApply(rotate, bottomLeft));
    // Overflow 0 takes the fill from the picture's bottom-left corner, which is blue. The four
    // colours differ so that a fill from another corner would be noticed.
    EXPECT_EQ(bottomLeft.GetPixelColor(0, 0), qRgb(0, 0, 255));

    rotate.overflow = 6;
    CxImage transparent = Corners();
    ASSERT_TRUE(FitAndApply(rotate, transparent));
    ASSERT_TRUE(transparent.AlphaIsValid());
    // Overflow 6 makes the uncovered area transparent, while the middle, which the picture covers,
    // must stay opaque.
    EXPECT_EQ(transparent.AlphaGet(0, 0), 0);
    EXPECT_EQ(transparent.AlphaGet(transparent.GetWidth() / 2, transparent.GetHeight() / 2), 255);

    // An overflow of 7 is refused, and the picture must not be left half turned.
    rotate.overflow = 7;
    CxImage refused = Corners();
    const QImage before = refused.GetQImage();
    EXPECT_FALSE(FitAndApply(rotate, refused));
    EXPECT_EQ(refused.GetQImage(), before);
}

TEST(ImageEffectsSmooth, KeepsAStepWhileFlatteningNoise) {
    // Rows 0-9 noisy grey, rows 12-29 a clean black-white step between columns 19 and 20.
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The remainder runs from 0 to 6, so the grey varies between 125 and 131. It is a
            // fixed pattern, which keeps the test repeatable.
            const int v = y < 12 ? 128 + int((x * 31u + y * 17u) % 7u) - 3 : x < 20 ? 0 : 255;
            image.setPixel(x, y, qRgb(v, v, v));
        }
    CxImage picture(image);
    auto smooth = BuildPlainCmd(31);
    ASSERT_TRUE(FitAndApply(*smooth, picture));
    // Columns 19 and 20 are the two sides of the step, where a plain blur would pull 0 and 255
    // towards each other. Starting at row 14 keeps the noisy rows above out of the comparison.
    for (int y = 14; y < 30; ++y)
        for (int x : {19, 20})
            EXPECT_LE(std::abs(qRed(picture.GetPixelColor(x, y)) - qRed(image.pixel(x, y))), 1)
                << x << "," << y;
    double noiseBefore = 0, noiseAfter = 0;
    // The sums add up the distance from the mean grey of 128. Only rows 0-7 and columns 4-35
    // count, away from the side borders and from the step, and the smoothing must remove more than
    // half of the noise.
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 36; ++x) {
            noiseBefore += std::abs(qRed(image.pixel(x, y)) - 128);
            noiseAfter += std::abs(qRed(picture.GetPixelColor(x, y)) - 128);
        }
    EXPECT_LT(noiseAfter, noiseBefore / 2);
}

TEST(ImageEffectsSaturation, AutomaticSaturationFillsTheChromaRange) {
    // U and V between 100 and 150, both extremes present.
    QImage image(4, 2, QImage::Format_RGB32);
    // U and V each reach 100 and 150 in some pixel, with 128 as the neutral value.
    const int uv[][2] = {{100, 128}, {150, 128}, {128, 100}, {128, 150},
                         {110, 140}, {140, 110}, {128, 128}, {120, 130}};
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, CxImage::YUVtoRGB(qRgb(128, uv[i][0], uv[i][1])));
    CxImage probe(image);
    std::array<qint64, 256> u{}, v{};
    // Converting to RGB and back rounds, so the histogram confirms that 100 and 150 really are the
    // extremes before the expected factors are relied on.
    ASSERT_TRUE(probe.Histogram(nullptr, u.data(), v.data(), nullptr, 2));
    const auto first = [](const std::array<qint64, 256>& c) {
        return int(std::find_if(c.begin(), c.end(), [](qint64 n) { return n; }) - c.begin());
    };
    // Searching from the back gives the distance from bin 255. With no filled bin the result would
    // be -1, and first would give 256, so the assertions below would fail.
    const auto last = [](const std::array<qint64, 256>& c) {
        return 255 - int(std::find_if(c.rbegin(), c.rend(), [](qint64 n) { return n; }) - c.rbegin());
    };
    ASSERT_EQ(std::min(first(u), first(v)), 100);
    ASSERT_EQ(std::max(last(u), last(v)), 150);

    // For this range code 61 must equal a manual saturation of 374, and code 62 half of that, 187.
    for (const auto& [code, saturation] : {std::pair{61, 374}, std::pair{62, 187}}) {
        CxImage automatic(image), manual(image);
        auto command = BuildPlainCmd(code);
        ASSERT_TRUE(FitAndApply(*command, automatic));
        ASSERT_TRUE(manual.Saturate(saturation, 2));
        EXPECT_EQ(automatic.GetQImage(), manual.GetQImage()) << code;
        // Without this check, two operations that both did nothing would pass as equal.
        EXPECT_NE(automatic.GetQImage(), image) << code;
    }
}

TEST(ImageEffectsColours, ReductionClampsItsColourCountToThePalette) {
    // The command asks for 300 colours, more than either depth can index: 4 bits allow 16 and 8
    // bits allow 256. The count has to be lowered, not refused.
    for (const auto& [bits, limit] : {std::pair{4, 16}, std::pair{8, 256}}) {
        CmdDecreaseBpp reduce(quint8(bits), CmdDecreaseBpp::METHOD_OPTIMAL, true, 300);
        CxImage picture = Picture(67, 45);
        ASSERT_TRUE(FitAndApply(reduce, picture)) << bits;
        EXPECT_EQ(picture.GetBpp(), bits);
        EXPECT_LE(picture.GetNumColors(), limit);
    }
}

TEST(ImageEffectsCanvas, MarginsComeFromThePercentRequestAndFillWithTheColour) {
    // Each margin is a percentage of its own dimension: 10 percent of 200 adds 20 left and right,
    // giving 240, and 10 percent of 100 adds 10 above and below, giving 120.
    auto canvas = BuildCanvasCmd(0x00FFFFFF, CmdCanvas::MARGIN_PERCENT, 10, 10, 10, 10);
    CxImage picture = Picture(200, 100);
    ASSERT_TRUE(FitAndApply(*canvas, picture));
    EXPECT_EQ(picture.GetWidth(), 240);
    EXPECT_EQ(picture.GetHeight(), 120);
    EXPECT_EQ(picture.GetPixelColor(0, 0), qRgb(255, 255, 255));
    // Replayed on the half-size copy, the margins halve with it.
    CxImage half = Picture(100, 50);
    // The percentage is taken again from the new picture, so the width becomes 100 + 2 * 10.
    // Reusing the 20 pixels of the first run would give 140.
    ASSERT_TRUE(FitAndApply(*canvas, half));
    EXPECT_EQ(half.GetWidth(), 120);
}

TEST(ResizeRules, SizesAndMarginsOfThePanels) {
    // The first number is the mode: 2 for percent, 1 for pixels, 0 for the picture's own size,
    // which ignores the rest. Keeping proportions treats a pixel size as a box to fit into: for
    // 3000 by 4000 in 800 by 600 the height limits the factor to 0.15, giving 450 by 600. A null
    // rule gives 0 by 0.
    const tagSizeType percentKeep{2, 50, 50, 0}, percent{2, 50, 80, 0}, pixels{1, 800, 600, 0},
        own{0, 0, 0, 0};
    EXPECT_EQ(CalcResampleSize(&percentKeep, true, 4000, 3000), QSize(2000, 1500));
    EXPECT_EQ(CalcResampleSize(&percent, false, 4000, 3000), QSize(2000, 2400));
    EXPECT_EQ(CalcResampleSize(&pixels, true, 3000, 4000), QSize(450, 600));
    EXPECT_EQ(CalcResampleSize(&pixels, false, 3000, 4000), QSize(800, 600));
    EXPECT_EQ(CalcResampleSize(&own, true, 31, 17), QSize(31, 17));
    EXPECT_EQ(CalcResampleSize(nullptr, true, 31, 17), QSize(0, 0));

    // The result holds four margins, not a position in the picture: horizontal ones are taken from
    // the width, vertical ones from the height. An unknown mode or a null rule gives no margins.
    const CanvasSpec px{1, 20, 10, 30, 40}, pc{2, 10, 10, 10, 10}, other{3, 1, 1, 1, 1};
    EXPECT_EQ(GetCanvasRect(&px, 100, 50), QBRect(20, 10, 30, 40));
    EXPECT_EQ(GetCanvasRect(&pc, 200, 100), QBRect(20, 10, 20, 10));
    EXPECT_EQ(GetCanvasRect(&other, 200, 100), QBRect());
    EXPECT_EQ(GetCanvasRect(nullptr, 200, 100), QBRect());
}

// Values at the end of int give sizes at the end of int, never a wrapped or undefined number, and
// no picture operation makes them.
TEST(ResizeRules, SizesAtTheEndOfIntStopThere) {
    constexpr int kMax = INT_MAX;
    // With proportions kept, the longer side stops at the end of int and the other follows it, so
    // 4:3 gives about three quarters. The empty picture stays 0 by 0 and is not makeable either,
    // for the opposite reason.
    const struct {
        const char* name;
        tagSizeType rule;
        bool keep;
        QSize picture, expected;
    } sizes[] = {
        {"square keep", {1, kMax, kMax, 0}, true, {3000, 3000}, {kMax, kMax}},
        {"wide keep", {1, kMax, kMax, 0}, true, {4000, 3000}, {kMax, 1610612736}},
        {"percent", {2, kMax, kMax, 0}, false, {4000, 3000}, {kMax, kMax}},
        {"percent keep", {2, kMax, kMax, 0}, true, {4000, 3000}, {kMax, kMax}},
        {"percent of nothing", {2, 50, 50, 0}, true, {0, 0}, {0, 0}},
    };
    for (const auto& c : sizes) {
        const QSize size = CalcResampleSize(&c.rule, c.keep, c.picture.width(), c.picture.height());
        EXPECT_EQ(size, c.expected) << c.name;
        EXPECT_FALSE(IsMakeablePictureSize(size)) << c.name;
    }
    // Picture size plus margins already passes the end of int in the pixel rows, so the sum has to
    // be limited too. With a single huge margin the other dimension keeps its 3000.
    const struct {
        const char* name;
        CanvasSpec rule;
        QSize expected;
    } canvases[] = {
        {"pixels", {1, kMax, kMax, kMax, kMax}, {kMax, kMax}},
        {"percent", {2, kMax, kMax, kMax, kMax}, {kMax, kMax}},
        {"one side", {1, kMax, 0, 0, 0}, {kMax, 3000}},
    };
    for (const auto& c : canvases) {
        const QSize size = CanvasResultSize(&c.rule, 4000, 3000);
        EXPECT_EQ(size, c.expected) << c.name;
        EXPECT_FALSE(IsMakeablePictureSize(size)) << c.name;
    }
    EXPECT_EQ(GetCanvasRect(&canvases[1].rule, 4000, 3000), QBRect(kMax, kMax, kMax, kMax));
    EXPECT_EQ(CanvasResultSize(&canvases[0].rule, 0, 0), QSize(kMax, kMax));
    // 16384 by 16384, or 268435456 pixels, is still accepted and one more column is not. An empty
    // side is refused as well.
    EXPECT_TRUE(IsMakeablePictureSize({16384, 16384}));
    EXPECT_FALSE(IsMakeablePictureSize({16385, 16384}));
    EXPECT_FALSE(IsMakeablePictureSize({0, 10}));
    // Converting NaN or a double outside the range of int is undefined in C++, so the limits must
    // be applied before the cast. The last check passes a sum made in 64 bits, since adding 1 to
    // the largest int would overflow first.
    EXPECT_EQ(ClampToInt(std::nan("")), 0);
    EXPECT_EQ(ClampToInt(-1e300), INT_MIN);
    EXPECT_EQ(ClampToInt(qint64(kMax) + 1), kMax);

    // The expansion refuses margins whose sum passes the end of int and leaves the picture.
    CxImage picture = Picture(9, 5);
    const QImage before = picture.GetQImage();
    EXPECT_FALSE(picture.Expand(kMax, 0, kMax, 0, qRgb(255, 255, 255)));
    // A margin of 1 on the opposite side is enough to pass the end of int, so each margin being
    // valid by itself does not suffice.
    EXPECT_FALSE(picture.Expand(0, kMax, 0, 1, qRgb(255, 255, 255)));
    EXPECT_EQ(picture.GetQImage(), before);
}

TEST(ImageEffectsTones, BuildersStoreTheHueThatThePictureUses) {
    // RGBtoHSL returns the hue in the red channel. The builder's own calculation must agree with
    // it, or a tone would be stored with one hue and painted with another.
    for (const QRgb c : {qRgb(254, 168, 33), qRgb(0, 128, 0), qRgb(135, 206, 235), qRgb(128, 0, 128)})
        EXPECT_EQ(HueOfColor(qRed(c), qGreen(c), qBlue(c)), qRed(CxImage::RGBtoHSL(c)));
    auto sepia = BuildColorToneCmd(ColorTone::Sepia);
    CxImage picture = Picture(9, 5);
    ASSERT_TRUE(FitAndApply(*sepia, picture));
    const QRgb hsl = CxImage::RGBtoHSL(picture.GetPixelColor(4, 2));
    // The tolerance is needed because the toned pixel is stored as 8-bit RGB, and rounding there
    // shifts the hue a little when it is converted back.
    EXPECT_NEAR(qRed(hsl), sepia->hue, 3);
}

} // namespace
