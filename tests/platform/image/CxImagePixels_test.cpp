// The picture's pixel operations against plain references, their selection and thread behaviour.
#include <gtest/gtest.h>

#include <QImage>

#include <omp.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

namespace {

// Noise over a gradient: every channel of every pixel differs from its neighbours.
QImage Textured(int w, int h) {
    QImage image = fixtures::Gradient(w, h);
    for (int y = 0; y < h; ++y) {
        // The cast holds only for a picture of 32 bits per pixel.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A function of the position alone, so equal sizes give equal pictures on each call.
            // The result lies between -30 and 30: at (0, 0) it is -30, at (1, 0) it is 7919 % 61 -
            // 30 = 20, which lifts red by 20, lowers green by 20 and lifts blue by 10.
            const int n = int((x * 7919u + y * 104729u) % 61u) - 30;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) - n, 0, 255),
                           std::clamp(qBlue(c) + n / 2, 0, 255));
        }
    }
    return image;
}

// Small on purpose: with a window of radius 2 only 9 x 3 of the 91 pixels have all their
// neighbours, so the edge handling weighs heavily. The unequal sides show up swapped axes.
CxImage Picture(int w = 13, int h = 7) {
    return CxImage(Textured(w, h));
}

// The largest channel difference between two pictures of one size.
int MaxDifference(const QImage& a, const QImage& b) {
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(a.size(), b.size());
    // The conversion leaves alpha out of the comparison. Tests that care about alpha compare the
    // QImages themselves.
    const QImage ca = a.convertToFormat(QImage::Format_RGB32), cb = b.convertToFormat(QImage::Format_RGB32);
    int most = 0;
    for (int y = 0; y < ca.height(); ++y)
        for (int x = 0; x < ca.width(); ++x) {
            const QRgb p = ca.pixel(x, y), q = cb.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

// Per-pixel reference for the point operations.
QImage MapReference(const QImage& in, const std::function<int(int channel, int value)>& fn) {
    // Works on its own copy, and each result depends on its own pixel only, so writing in place
    // does not disturb later reads.
    QImage out = in.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = out.pixel(x, y);
            out.setPixel(x, y, qRgb(fn(0, qRed(c)), fn(1, qGreen(c)), fn(2, qBlue(c))));
        }
    return out;
}

int Clamp(double v) {
    return std::clamp(int(std::lround(v)), 0, 255);
}

// The reference takes the channel (0 red, 1 green, 2 blue) and the old value. The tolerance is 0
// for the integer formulas and 1 for those that go through floating point, where the rounding may
// fall either way.
struct PointCase {
    const char* name;
    std::function<bool(CxImage&)> run;
    std::function<int(int, int)> reference;
    int tolerance;
};

class PointOperation : public testing::TestWithParam<PointCase> {};

TEST_P(PointOperation, MatchesItsFormula) {
    const PointCase& c = GetParam();
    CxImage picture = Picture();
    // Taken before run, which changes the picture in place.
    const QImage before = picture.GetQImage();
    ASSERT_TRUE(c.run(picture));
    EXPECT_LE(MaxDifference(picture.GetQImage(), MapReference(before, c.reference)), c.tolerance);
}

// Light(20, 50) stretches values around 128 by 1.5 and then adds 20, hence the 148 in its formula:
// 100 becomes -42 + 148 = 106, and 200 becomes 256, limited to 255.
INSTANTIATE_TEST_SUITE_P(
    Formulas, PointOperation,
    testing::Values(
        PointCase{"Negative", [](CxImage& p) { return p.Negative(); }, [](int, int v) { return 255 - v; }, 0},
        PointCase{"ShiftRGB", [](CxImage& p) { return p.ShiftRGB(10, -20, 300); },
                  [](int c, int v) {
                      // The shift of 300 drives blue to 255 whatever it was, and -20 takes greens
                      // below 20 to 0, so both limits are reached.
                      return std::clamp(v + (c == 0 ? 10 : c == 1 ? -20 : 300), 0, 255);
                  },
                  0},
        PointCase{"Light", [](CxImage& p) { return p.Light(20, 50); },
                  [](int, int v) { return Clamp((v - 128) * 1.5 + 148); }, 1},
        PointCase{"Gamma", [](CxImage& p) { return p.Gamma(2.2f); },
                  [](int, int v) { return Clamp(255.0 * std::pow(v / 255.0, 1 / 2.2)); }, 1},
        PointCase{"GammaRGB", [](CxImage& p) { return p.GammaRGB(0.5f, 1.0f, 2.0f); },
                  [](int c, int v) {
                      // The exponent is one over the gamma: 0.5 squares red, 2.0 takes the root of
                      // blue. A value of 64 becomes 16 in red, stays 64 in green and becomes 128
                      // in blue.
                      return Clamp(255.0 * std::pow(v / 255.0, c == 0 ? 2.0 : c == 1 ? 1.0 : 0.5));
                  },
                  1},
        PointCase{"SolarizeChannels", [](CxImage& p) { return p.Solarize(128, false); },
                  [](int, int v) { return v > 128 ? 255 - v : v; }, 0},
        PointCase{"HistogramRoot", [](CxImage& p) { return p.HistogramRoot(); },
                  [](int, int v) { return Clamp(std::sqrt(v / 255.0) * 255.0); }, 1}),
    [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// Without a selection the table operations and Negative run over whole rows at once (several
// pixels per step, the last ones of a row apart): the bytes, alpha included, are those of the
// pixel-by-pixel path that a selection of the whole picture takes.
TEST(CxImagePoints, WholeRowsMatchThePixelByPixelPath) {
    // A width of 37 leaves pixels over at the end of a row for steps of 4, 8 or 16 pixels.
    QImage input = Textured(37, 5).convertToFormat(QImage::Format_ARGB32);
    // Keeps the colour bits and gives neighbouring columns different alpha: in the first row
    // column 6 has 222 and column 7 has 259 & 255 = 3. A path that drops or shifts alpha is then
    // noticed.
    for (int y = 0; y < input.height(); ++y)
        for (int x = 0; x < input.width(); ++x)
            input.setPixel(x, y,
                           (input.pixel(x, y) & 0x00ffffffu) | (quint32((x * 37 + y * 11) & 255) << 24));
    // Shifts of 300 and -300 go past the whole range of a byte, so a sum that wraps instead of
    // stopping at 0 or 255 gives different bytes.
    const std::pair<const char*, std::function<bool(CxImage&)>> operations[] = {
        {"Light", [](CxImage& p) { return p.Light(-30, 40); }},
        {"GammaRGB", [](CxImage& p) { return p.GammaRGB(0.5f, 1.3f, 2.0f); }},
        {"ShiftRGB", [](CxImage& p) { return p.ShiftRGB(70, -90, 300); }},
        {"ShiftRGBDown", [](CxImage& p) { return p.ShiftRGB(-300, 5, -1); }},
        {"Negative", [](CxImage& p) { return p.Negative(); }},
    };
    for (const auto& [name, run] : operations) {
        CxImage whole(input), selected(input);
        // Right and bottom are exclusive, so this box takes in the last column and row too.
        ASSERT_TRUE(selected.SelectionAddRect(QBRect(0, 0, input.width(), input.height())));
        ASSERT_TRUE(run(whole)) << name;
        ASSERT_TRUE(run(selected)) << name;
        EXPECT_EQ(whole.GetQImage(), selected.GetQImage()) << name;
        // Two operations that did nothing would also agree, so a change is demanded.
        EXPECT_NE(whole.GetQImage(), input) << name;
    }
}

// Reference neighbourhood: fn over the clamped window of radius r, per channel.
QImage WindowReference(const QImage& in, int r, const std::function<int(std::vector<int>&)>& fn) {
    // Writes to a separate picture, so later windows still read the old pixels. The window is
    // gathered row by row, which puts offset (dx, dy) at index (dy + r) * (2r + 1) + dx + r; the
    // kernels below rely on that order. Outside coordinates are clamped, so there are always (2r +
    // 1) squared values: for radius 1 at the corner (0, 0), indices 0, 1, 3 and 4 are all the
    // corner pixel.
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            int result[3];
            for (int c = 0; c < 3; ++c) {
                // Rebuilt for each channel, so fn is free to reorder it, as the median's sort
                // does.
                std::vector<int> values;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const QRgb p = in.pixel(std::clamp(x + dx, 0, in.width() - 1),
                                                std::clamp(y + dy, 0, in.height() - 1));
                        values.push_back(c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p));
                    }
                result[c] = fn(values);
            }
            out.setPixel(x, y, qRgb(result[0], result[1], result[2]));
        }
    return out;
}

TEST(CxImageFilters, MedianDilateErodeAndEdgeMatchTheirWindows) {
    const QImage input = Textured(13, 7);
    // The windows hold 9 or 25 values, an odd number, so index 4 or 12 is the true middle.
    const auto median = [](std::vector<int>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto most = [](std::vector<int>& v) { return *std::max_element(v.begin(), v.end()); };
    const auto least = [](std::vector<int>& v) { return *std::min_element(v.begin(), v.end()); };
    const auto range = [&](std::vector<int>& v) { return most(v) - least(v); };
    struct Case {
        std::function<bool(CxImage&)> run;
        int radius;
        std::function<int(std::vector<int>&)> fn;
    };
    // The radius is half the size given, rounded down: 3 gives 1 and 5 gives 2. Edge(2) gives 1 as
    // well, so it is checked against a 3 x 3 window.
    const Case cases[] = {
        {[](CxImage& p) { return p.Median(3); }, 1, median},
        {[](CxImage& p) { return p.Median(5); }, 2, median},
        {[](CxImage& p) { return p.Dilate(3); }, 1, most},
        {[](CxImage& p) { return p.Erode(5); }, 2, least},
        {[](CxImage& p) { return p.Edge(2); }, 1, range},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CxImage picture(input);
        ASSERT_TRUE(cases[i].run(picture)) << i;
        EXPECT_EQ(MaxDifference(picture.GetQImage(), WindowReference(input, cases[i].radius, cases[i].fn)), 0)
            << i;
    }
}

// Inside the picture the contour works on four pixels at a time, at the edges pixel by pixel.
TEST(CxImageFilters, ContourMatchesItsWindow) {
    // Of 23 columns 21 lie inside, five groups of four and one left over, so the change from
    // groups to single pixels is covered too.
    const QImage input = Textured(23, 6);
    CxImage picture(input);
    ASSERT_TRUE(picture.Contour());
    // v[4] is the pixel itself, so the window must stay in gathered order. A flat area gives 255;
    // a centre of 100 with neighbours from 90 to 130 gives 255 - 30 = 225.
    const auto contour = [](std::vector<int>& v) {
        int most = 0;
        for (int value : v)
            most = std::max(most, std::abs(value - v[4]));
        return 255 - most;
    };
    EXPECT_EQ(MaxDifference(picture.GetQImage(), WindowReference(input, 1, contour)), 0);
}

TEST(CxImageFilters, FilterAndGaussianBlurMatchAPlainConvolution) {
    const QImage input = Textured(13, 7);
    // The weights add up to 16, the factor passed below, so a flat area keeps its level and only
    // the offset moves it: 100 becomes 1600 / 16 + 3 = 103.
    const int kernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    CxImage filtered(input);
    ASSERT_TRUE(filtered.Filter(kernel, 3, 16, 3));
    const auto weighted = [&](std::vector<int>& v) {
        int s = 0;
        for (int i = 0; i < 9; ++i)
            s += kernel[i] * v[size_t(i)];
        return std::clamp(s / 16 + 3, 0, 255);
    };
    EXPECT_EQ(MaxDifference(filtered.GetQImage(), WindowReference(input, 1, weighted)), 0);

    // Sigma 1: taps to three pixels, normalised.
    std::vector<double> g;
    // emplace_back returns the new element, so each tap is stored and added in one step. The taps
    // run from 0.011 at the ends to 1 in the middle and add up to about 2.506.
    double sum = 0;
    for (int i = -3; i <= 3; ++i)
        sum += g.emplace_back(std::exp(-i * i / 2.0));
    const auto gaussian = [&](std::vector<int>& v) {
        double s = 0;
        for (int dy = 0; dy < 7; ++dy)
            for (int dx = 0; dx < 7; ++dx)
                s += g[size_t(dy)] * g[size_t(dx)] * v[size_t(dy * 7 + dx)];
        // Each term is a product of two taps that are not normalised, hence the division by the
        // square of their sum.
        return Clamp(s / (sum * sum));
    };
    CxImage blurred(input);
    ASSERT_TRUE(blurred.GaussianBlur(1.0f));
    // One level is allowed because the reference sums the whole square in doubles and rounds once.
    // The test of plain float passes below asks for exact bytes.
    EXPECT_LE(MaxDifference(blurred.GetQImage(), WindowReference(input, 3, gaussian)), 1);
}

// Inside the picture Filter works on four pixels at a time in floats, which hold its sums exactly
// while the weights are small, and pixel by pixel in integers otherwise: both give the integer
// quotient of the plain sum, whatever the signs.
TEST(CxImageFilters, KernelsOfAnyWeightsGiveTheIntegerQuotientOfThePlainSum) {
    const QImage input = Textured(29, 11);
    struct Case {
        std::vector<int> kernel;
        int factor, offset;
    };
    // The cases cover a negative factor, negative weights with a negative offset, sums too large
    // for floats, and a zero factor. In the third, the weights of 40000 and -40000 can bring terms
    // of 20.4 million in magnitude, above the 16777216 up to which a float holds every integer.
    // Its unequal corners also show up a mirrored kernel.
    const Case cases[] = {
        {{1, -2, 3, 0, 5, 2, 7, -1, 4, 1, 0, 3, 9, 3, 0, 1, 4, -1, 7, 2, 5, 0, 3, -2, 1}, -7, 20},
        {{-3, 5, -3, 5, 11, 5, -3, 5, -3}, 3, -10},
        {{40000, 1, 1, 1, -40000, 1, 1, 1, 3}, 7, 0},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        // Recovers the side from the number of weights, 25 to 5 and 9 to 3, so a kernel in the
        // table must be square.
        const int size = int(std::lround(std::sqrt(double(c.kernel.size()))));
        CxImage filtered(input);
        ASSERT_TRUE(filtered.Filter(c.kernel.data(), size, c.factor, c.offset));
        const auto quotient = [&](std::vector<int>& v) {
            qint64 sum = 0;
            for (size_t i = 0; i < v.size(); ++i)
                sum += qint64(c.kernel[i]) * v[i];
            // The division truncates toward zero and comes before the offset: a sum of 100 with
            // factor -7 and offset 20 gives -14 + 20 = 6, where rounding down would give 5. A
            // factor of 0 counts as 1, so the plain sum of nine pixels is used, limited to 255.
            return std::clamp(int(sum / (c.factor == 0 ? 1 : c.factor)) + c.offset, 0, 255);
        };
        EXPECT_EQ(MaxDifference(filtered.GetQImage(), WindowReference(input, size / 2, quotient)), 0)
            << c.kernel.size() << " " << c.factor;
    }
}

// The blurs' two passes, sixteen floats at a time and four at the end of a row, add their terms as a
// plain loop does: column sums in floats, then row sums rounded to bytes.
TEST(CxImageFilters, GaussianBlurGivesTheBytesOfPlainFloatPasses) {
    const QImage input = Textured(29, 11);
    for (const float sigma : {0.7f, 2.0f}) {
        // Three sigmas, rounded up: 0.7 gives 3 and thus 7 taps, 2.0 gives 6 and 13 taps. The
        // latter is more than the 11 rows, so each column sum meets the clamping at the top or the
        // bottom.
        const int r = std::max(1, int(std::ceil(3.0f * sigma)));
        std::vector<float> kernel;
        // Summed in floats from -r upward. The order belongs to the reference, as another one can
        // change the last bits, and the comparison allows no difference.
        float total = 0.0f;
        for (int i = -r; i <= r; ++i)
            total += kernel.emplace_back(std::exp(-float(i * i) / (2.0f * sigma * sigma)));
        for (float& v : kernel)
            v /= total;
        const int w = input.width(), h = input.height();
        QImage reference(input.size(), QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            // Holds the column sums of one row, four per pixel, unrounded. Rounding them to bytes
            // here would lose the fractions that the row pass needs.
            std::vector<float> columns(size_t(w) * 4);
            for (int i = 0; i < w * 4; ++i) {
                float s = 0.0f;
                for (int k = 0; k <= 2 * r; ++k)
                    s += kernel[size_t(k)] * float(input.constScanLine(std::clamp(y + k - r, 0, h - 1))[i]);
                columns[size_t(i)] = s;
            }
            uchar* out = reference.scanLine(y);
            for (int i = 0; i < w * 4; ++i) {
                float s = 0.0f;
                // i / 4 is the pixel and i % 4 the byte in it, so a channel mixes only with
                // itself. With r = 3, byte 9 is byte 1 of pixel 2; its first tap asks for pixel
                // -1, is clamped to pixel 0 and reads columns[1].
                for (int k = 0; k <= 2 * r; ++k)
                    s += kernel[size_t(k)] * columns[size_t(std::clamp(i / 4 + k - r, 0, w - 1) * 4 + i % 4)];
                // Adds a half and cuts off, so 99.5 becomes 100. The limits are tested first to
                // keep the cast within a byte.
                out[i] = uchar(s <= 0.0f ? 0 : s >= 255.0f ? 255 : int(s + 0.5f));
            }
        }
        CxImage blurred(input);
        ASSERT_TRUE(blurred.GaussianBlur(sigma));
        EXPECT_EQ(MaxDifference(blurred.GetQImage(), reference), 0) << sigma;
    }
}

TEST(CxImageFilters, ChangeOnlyTheSelectedPixels) {
    CxImage picture = Picture(15, 9);
    const QImage before = picture.GetQImage();
    // Left, top, right, bottom with the last two exclusive: columns 2 to 5 and rows 2 to 4, twelve
    // pixels.
    ASSERT_TRUE(picture.SelectionAddRect(QBRect(2, 2, 6, 5)));
    ASSERT_TRUE(picture.GaussianBlur(2.0f));
    // A blur alone may leave a pixel at its old colour. After Negative that would take a blurred
    // colour that is the exact complement of the original.
    ASSERT_TRUE(picture.Negative());
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 15; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
            // Checks both directions at once: pixels outside must be equal, pixels inside must
            // differ.
            EXPECT_EQ(picture.GetPixelColor(x, y) == before.pixel(x, y), !inside) << x << "," << y;
        }
}

TEST(CxImageColourSpaces, YuvAndHslComeBackWithinOneLevel) {
    // The steps of 17, 15 and 51 all divide 255, so each channel is tried at both 0 and 255. That
    // makes 16 x 18 x 6 = 1728 colours.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 51) {
                const QRgb c = qRgb(r, g, b);
                const QRgb yuv = CxImage::YUVtoRGB(CxImage::RGBtoYUV(c));
                // The limit is on the sum of the three errors: 1, 1, 1 passes, 2, 1, 1 does not.
                EXPECT_LE(std::abs(qRed(yuv) - r) + std::abs(qGreen(yuv) - g) + std::abs(qBlue(yuv) - b), 3);
                const QRgb hsl = CxImage::HSLtoRGB(CxImage::RGBtoHSL(c));
                // Here the limit is on the worst single channel, which may be off by up to four
                // levels.
                EXPECT_LE(
                    std::max({std::abs(qRed(hsl) - r), std::abs(qGreen(hsl) - g), std::abs(qBlue(hsl) - b)}),
                    4)
                    << r << " " << g << " " << b;
            }
    // White has full luma and no colour, and zero chroma is stored as 128.
    EXPECT_EQ(CxImage::RGBtoYUV(qRgb(255, 255, 255)), qRgb(255, 128, 128));
    // The hue is kept in the red byte with the circle spread over 255: green at 120 degrees is 255
    // / 3 = 85.
    EXPECT_EQ(qRed(CxImage::RGBtoHSL(qRgb(0, 255, 0))), 85);
}

TEST(CxImageGeometry, ResampleKernelsKeepAFlatPictureFlatAndScaleOneIsIdentity) {
    for (int method : {CxImage::IM_BILINEAR, CxImage::IM_BICUBIC2, CxImage::IM_LANCZOS, CxImage::IM_BOX,
                       CxImage::IM_BSPLINE, CxImage::IM_HERMITE, CxImage::IM_MITCHELL}) {
        QImage flat(21, 13, QImage::Format_RGB32);
        flat.fill(qRgb(90, 140, 200));
        // One size shrinks and one enlarges, neither by a whole ratio, so the weights differ from
        // pixel to pixel. They must still add up to one each time, or the flat colour would shift.
        for (const QSize size : {QSize(8, 5), QSize(47, 29)}) {
            CxImage picture(flat);
            ASSERT_TRUE(picture.Resample2(size.width(), size.height(), method)) << method;
            ASSERT_EQ(picture.GetWidth(), size.width());
            QImage expected(size, QImage::Format_RGB32);
            expected.fill(qRgb(90, 140, 200));
            EXPECT_EQ(MaxDifference(picture.GetQImage(), expected), 0) << method;
        }
    }
    CxImage picture = Picture();
    const QImage before = picture.GetQImage();
    // 13 x 7 is the size Picture() has by default, so each new centre falls on an old one and no
    // neighbour may leak in.
    ASSERT_TRUE(picture.Resample2(13, 7, CxImage::IM_BILINEAR));
    EXPECT_EQ(MaxDifference(picture.GetQImage(), before), 0);
}

using fixtures::PixelHash;

// The bytes of every kernel's resample, down and up, over every overflow mode, with and without
// averaging, opaque and with alpha, as the plain loops gave them before the column pass took
// wider instructions: a faster path must not move one byte.
TEST(CxImageGeometry, ResampleBytesStayAsThePlainLoopsGaveThem) {
    QImage alpha = Textured(61, 41).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.setPixel(x, y, (alpha.pixel(x, y) & 0x00ffffffu) | (quint32((x * 5 + y * 3) % 256) << 24));
    // The values hold for exactly the pictures Textured makes and for the loop order below;
    // changing either changes them all. IM_BICUBIC2 and IM_CATROM share one value, so both must
    // give the same bytes.
    const std::vector<std::pair<int, quint64>> expected = {
        {CxImage::IM_BILINEAR, 0xfce62873a8e4fcbcull}, {CxImage::IM_BSPLINE, 0xd6439ce07f3fe576ull},
        {CxImage::IM_BICUBIC, 0x22430a64fcf391b1ull},  {CxImage::IM_BICUBIC2, 0xd05905c696823ce4ull},
        {CxImage::IM_LANCZOS, 0x79b5d22eba0c69bfull},  {CxImage::IM_BOX, 0x22d5adac6c40061cull},
        {CxImage::IM_HERMITE, 0x6d897746c1bc7fa5ull},  {CxImage::IM_MITCHELL, 0xeddc116e79008dafull},
        {CxImage::IM_CATROM, 0xd05905c696823ce4ull},
    };
    for (const auto& [method, hash] : expected) {
        // Each picture's hash is the starting value for the next, so one number covers the whole
        // run of inputs, modes and sizes, and a change in any of them reaches the end.
        quint64 h = 14695981039346656037ull;
        for (const QImage& input : {Textured(61, 41), alpha})
            for (int overflow = 0; overflow <= CxImage::OM_MIRROR; ++overflow)
                for (const bool disableAveraging : {false, true})
                    for (const QSize size : {QSize(23, 17), QSize(97, 53)}) {
                        CxImage picture(input), out;
                        ASSERT_TRUE(picture.Resample2(size.width(), size.height(), method, overflow, &out,
                                                      disableAveraging));
                        h = PixelHash(out.GetQImage(), h);
                    }
        // Prints the value found in hexadecimal, in the form of the table above, after the
        // method's number.
        EXPECT_EQ(h, hash) << method << " 0x" << std::hex << h;
    }
}

TEST(CxImageGeometry, BilinearResampleModeInterpolatesBetweenNeighbours) {
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(0, 0, 0));
    two.setPixel(1, 0, qRgb(200, 200, 200));
    CxImage picture(two);
    ASSERT_TRUE(picture.Resample(4, 1, 2));
    // Centres at -0.25, 0.25, 0.75, 1.25 source pixels, the outer two clamped.
    EXPECT_EQ(qRed(picture.GetPixelColor(0, 0)), 0);
    // The centre is (1 + 0.5) * 2 / 4 - 0.5 = 0.25, a quarter of the way from 0 to 200.
    EXPECT_EQ(qRed(picture.GetPixelColor(1, 0)), 50);
    EXPECT_EQ(qRed(picture.GetPixelColor(2, 0)), 150);
    EXPECT_EQ(qRed(picture.GetPixelColor(3, 0)), 200);
}

TEST(CxImageGeometry, ExpandPlacesThePictureOnTheCanvasColour) {
    CxImage picture = Picture(5, 3);
    const QImage before = picture.GetQImage();
    // Margins go left, top, right, bottom: the width is 2 + 5 + 3 = 10 and the height 1 + 3 + 4 =
    // 8. Pixel (x, y) moves to (x + 2, y + 1), so the last one, (4, 2), lands on (6, 3).
    ASSERT_TRUE(picture.Expand(2, 1, 3, 4, qRgb(1, 2, 3)));
    ASSERT_EQ(picture.GetWidth(), 10);
    ASSERT_EQ(picture.GetHeight(), 8);
    EXPECT_EQ(picture.GetPixelColor(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(picture.GetPixelColor(9, 7), qRgb(1, 2, 3));
    EXPECT_EQ(picture.GetPixelColor(2, 1), before.pixel(0, 0));
    EXPECT_EQ(picture.GetPixelColor(6, 3), before.pixel(4, 2));
    // A negative margin is refused; Expand does not crop.
    EXPECT_FALSE(picture.Expand(-1, 0, 0, 0, 0));
}

TEST(CxImageGeometry, EllipseSelectionUsesTopDownRows) {
    CxImage picture = Picture(20, 20);
    ASSERT_TRUE(picture.SelectionAddEllipse(QBRect(2, 1, 10, 7)));
    EXPECT_TRUE(picture.SelectionIsInside(6, 4));
    // Row 15 is row 4 counted from the bottom of the 20 rows, where an ellipse stored upside down
    // would lie.
    EXPECT_FALSE(picture.SelectionIsInside(6, 15));
    EXPECT_FALSE(picture.SelectionIsInside(2, 1)); // the corner of the box is outside the ellipse
    EXPECT_EQ(picture.SelectionGetBox(), QBRect(2, 1, 10, 7));
}

TEST(CxImageGeometry, RotateByRightAnglesMatchesTheQuarterTurns) {
    CxImage turned = Picture(), left = Picture();
    // An exact quarter turn must give the bytes of RotateLeft even though a blending method is
    // asked for.
    ASSERT_TRUE(turned.Rotate2(90.0f, nullptr, CxImage::IM_BILINEAR));
    ASSERT_TRUE(left.RotateLeft());
    EXPECT_EQ(turned.GetQImage(), left.GetQImage());
    // Almost a quarter turn without the shortcut lands on the same pixels.
    CxImage slow = Picture();
    // The closing false turns the shortcut off, so the general rotation has to find each source
    // pixel. Nearest neighbour copies pixels whole, so tiny errors in the angle's sine and cosine
    // need not show.
    ASSERT_TRUE(
        slow.Rotate2(90.0f, nullptr, CxImage::IM_NEAREST_NEIGHBOUR, CxImage::OM_REPEAT, nullptr, false));
    EXPECT_EQ(MaxDifference(slow.GetQImage(), left.GetQImage()), 0);
}

using Operation = std::function<bool(CxImage&)>;

// One operation of each loop shape: separable kernel, sorted window, lookup table, hashed noise,
// resampling taps and free rotation.
std::vector<std::pair<const char*, Operation>> LargeOperations() {
    // The tests compare separate runs of each entry, so an operation belongs here only if it
    // repeats itself exactly. That holds for Noise too: its values may not depend on the thread or
    // the order of the rows.
    return {
        {"GaussianBlur", [](CxImage& p) { return p.GaussianBlur(2.0f); }},
        {"Median", [](CxImage& p) { return p.Median(3); }},
        {"Light", [](CxImage& p) { return p.Light(12, 20); }},
        {"Noise", [](CxImage& p) { return p.Noise(25); }},
        {"Resample2", [](CxImage& p) { return p.Resample2(613, 401, CxImage::IM_LANCZOS); }},
        {"Rotate2", [](CxImage& p) { return p.Rotate2(17.0f, nullptr, CxImage::IM_BILINEAR); }},
    };
}

// Runs each operation on a copy of input on one thread and on eight: the bytes must agree.
void ExpectTheSameBytesOnOneAndEightThreads(
    const QImage& input, const std::vector<std::pair<const char*, Operation>>& operations) {
    // Remembered for after the loop, since the setting outlives this function and would reach
    // later tests.
    const int threads = omp_get_max_threads();
    for (const auto& [name, run] : operations) {
        // Each run gets its own picture, as the operations work in place.
        CxImage one(input), eight(input);
        omp_set_num_threads(1);
        ASSERT_TRUE(run(one)) << name;
        omp_set_num_threads(8);
        ASSERT_TRUE(run(eight)) << name;
        EXPECT_EQ(one.GetQImage(), eight.GetQImage()) << name;
    }
    omp_set_num_threads(threads);
}

TEST(CxImageThreads, OneAndEightThreadsGiveTheSameBytes) {
    // Both sides leave a remainder of one when divided by eight, so the rows cannot be shared out
    // evenly among the threads.
    const QImage input = Textured(1001, 777);
    ExpectTheSameBytesOnOneAndEightThreads(input, LargeOperations());
}

// Small pictures run even their costliest filters on the calling thread: the same bytes as on one
// thread.
TEST(CxImageThreads, SmallPicturesGiveTheirOneThreadBytesOnEightThreads) {
    // By the three-sigma reach used above, the blur of 8 spans 49 taps, more than the 32 pixels of
    // a side, so every window is clamped.
    const QImage input = Textured(32, 32);
    const std::vector<std::pair<const char*, Operation>> operations = {
        {"AdaptiveThreshold", [](CxImage& p) { return p.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f); }},
        {"UnsharpMask", [](CxImage& p) { return p.UnsharpMask(5.0f, 0.5f, 0); }},
        {"GaussianBlur", [](CxImage& p) { return p.GaussianBlur(8.0f); }},
    };
    ExpectTheSameBytesOnOneAndEightThreads(input, operations);
}

TEST(CxImageThreads, PicturesOnSeparateThreadsMatchTheirSerialResults) {
    const QImage input = Textured(151, 103);
    for (const auto& [name, run] : LargeOperations()) {
        CxImage serial(input);
        ASSERT_TRUE(run(serial));
        // Each worker changes only its own element, and the vector does not grow while they run,
        // so the references stay valid.
        std::vector<CxImage> pictures(8, CxImage(input));
        std::vector<std::thread> workers;
        // char rather than bool: vector<bool> packs its flags into shared words, and threads
        // writing neighbouring ones would race.
        std::vector<char> ok(8, 0);
        // i is captured by value because the loop moves on while the workers run. run = run makes
        // a copy for each worker, as a structured binding cannot be captured by name before C++20.
        for (int i = 0; i < 8; ++i)
            workers.emplace_back([&, i, run = run] { ok[size_t(i)] = run(pictures[size_t(i)]); });
        // Joining first makes the workers' writes visible to the checks that follow.
        for (auto& worker : workers)
            worker.join();
        for (int i = 0; i < 8; ++i) {
            EXPECT_TRUE(ok[size_t(i)]) << name;
            EXPECT_EQ(pictures[size_t(i)].GetQImage(), serial.GetQImage()) << name;
        }
    }
}

TEST(CxImageEscape, GaussianBlurStopsWhenEscaped) {
    CxImage picture(Textured(61, 41));
    const QImage before = picture.GetQImage();
    // Set before the start, the escape must make the blur return false and leave the picture as it
    // was.
    picture.SetEscape(1);
    EXPECT_FALSE(picture.GaussianBlur(2.0f));
    EXPECT_EQ(picture.GetQImage(), before);

    // Three million pixels with a wide blur, so that the work is still going on when the other
    // thread sets the escape after 5 ms. A blur that finished earlier would return true and fail
    // the test.
    CxImage large(Textured(2000, 1500));
    std::thread escape([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        large.SetEscape(1);
    });
    // The steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    const bool done = large.GaussianBlur(8.0f);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Joined before the checks: the thread refers to large, and destroying a thread that is still
    // joinable ends the program.
    escape.join();
    EXPECT_FALSE(done);
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

} // namespace
