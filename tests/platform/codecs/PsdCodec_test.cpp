/*
 * Tests the PSD decoder on files assembled in memory, so each header field, resource and sample is
 * known. A test fills a PsdLayout, BuildPsd turns it into bytes through Row and PackBits, and the
 * decoded picture is compared with colours worked out from the same planes. One parameterised test
 * covers the colour modes, depths and compressions; the others cover bitmaps, image resources,
 * refusals and damaged input. Some tests patch the finished bytes at fixed header offsets, so
 * those offsets and the order of writes in BuildPsd must stay in step.
 */
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

// Builds a PSD (or PSB) file in memory from planes of samples, raw or PackBits-compressed.
struct PsdLayout {
    // 1 is PSD; 2 is PSB, which has wider length fields and row counts.
    int version = 1;
    // 0 is bitmap, 1 grey, 2 indexed, 3 RGB, 4 CMYK and 9 Lab.
    int mode = 3;
    int depth = 8;
    int width = 5;
    int height = 3;
    // 0 is raw, 1 PackBits and 2 zip. BuildPsd writes PackBits rows for every value but 0, so 2
    // changes only the number in the file.
    int compression = 0;
    std::vector<std::vector<int>> planes; // one per channel, width x height samples (bytes for bitmaps)
    QByteArray palette;
    // 0 leaves the resolution resource out.
    int dpi = 0;
    // -1 leaves the resource out, because 0 is a valid palette index.
    int transparentIndex = -1;
    bool mergedAlpha = false; // a negative layer count: the first extra channel is transparency
};

// Big-endian, as PSD requires. Only the low 16 bits are kept, so 0xffff can stand for a signed -1.
void Put16(QByteArray& b, int v) {
    b.append(char(v >> 8)).append(char(v));
}
void Put32(QByteArray& b, quint32 v) {
    Put16(b, int(v >> 16));
    Put16(b, int(v & 0xffff));
}

// Packs one row: a run becomes a byte 1 - run and the value, a literal stretch becomes its length
// - 1 and the bytes. AA AA AA BB CC gives FE AA 01 BB CC. Both kinds stop at 128, so the header
// byte -128, which PackBits keeps as a no-op, is never written.
QByteArray PackBits(const QByteArray& row) {
    QByteArray out;
    int i = 0;
    while (i < row.size()) {
        int run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 3) {
            out.append(char(1 - run)).append(row[i]);
            i += run;
            continue;
        }
        // The literal ends just before three equal bytes, where a run pays off. With run below 3
        // no such triple starts at i, so at least one byte is taken and the outer loop always
        // advances.
        int literal = 0;
        while (i + literal < row.size() && literal < 128 &&
               !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
                 row[i + literal] == row[i + literal + 2]))
            ++literal;
        out.append(char(literal - 1)).append(row.mid(i, literal));
        i += literal;
    }
    return out;
}

QByteArray Row(const PsdLayout& s, const std::vector<int>& plane, int y) {
    QByteArray row;
    // At one bit per pixel the plane holds packed bytes, rounded up per row: width 10 needs two.
    const int samples = s.depth == 1 ? (s.width + 7) / 8 : s.width;
    for (int x = 0; x < samples; ++x) {
        const int v = plane[size_t(y * samples + x)];
        if (s.depth == 16)
            Put16(row, v);
        else
            row.append(char(v));
    }
    return row;
}

// The fixed header puts the version at byte 4, channel count at 12, height at 14, width at 18,
// depth at 22 and mode at 24. Palette, resources and layer section follow, each behind its length,
// then the compression code and the samples.
QByteArray BuildPsd(const PsdLayout& s) {
    QByteArray b("8BPS");
    Put16(b, s.version);
    b.append(6, '\0');
    Put16(b, int(s.planes.size()));
    Put32(b, quint32(s.height));
    Put32(b, quint32(s.width));
    Put16(b, s.depth);
    Put16(b, s.mode);
    Put32(b, quint32(s.palette.size()));
    b.append(s.palette);

    QByteArray resources;
    if (s.dpi) {
        resources.append("8BIM");
        Put16(resources, 0x03ED);
        Put16(resources, 0); // empty name, padded
        Put32(resources, 16);
        // Resolution is 16.16 fixed point, so 300 dpi is 0x012C0000. Each axis takes 4 + 2 + 2
        // bytes, which makes the 16 announced above.
        Put32(resources, quint32(s.dpi) << 16);
        Put16(resources, 1);
        Put16(resources, 1);
        Put32(resources, quint32(s.dpi) << 16);
        Put16(resources, 1);
        Put16(resources, 1);
    }
    if (s.transparentIndex >= 0) {
        resources.append("8BIM");
        Put16(resources, 0x0417);
        resources.append(char(3)).append("abc"); // a name of odd length + 1: no padding
        Put32(resources, 2);
        Put16(resources, s.transparentIndex);
    }
    Put32(b, quint32(resources.size()));
    b.append(resources);

    // A layer section the reader must skip but for the sign of its layer count.
    QByteArray layers;
    // PSB uses 8-byte lengths for the layer section and the block within it; the upper half is
    // written as zero. The inner length 8 covers the 2-byte layer count and six filler bytes.
    if (s.version == 2)
        Put32(layers, 0);
    Put32(layers, 8);
    // 0xffff reads as -1, the negative layer count that marks merged transparency.
    Put16(layers, s.mergedAlpha ? 0xffff : 1);
    layers.append(6, '\x55');
    if (s.version == 2)
        Put32(b, 0);
    Put32(b, quint32(layers.size()));
    b.append(layers);

    Put16(b, s.compression);
    if (s.compression == 0) {
        for (const auto& plane : s.planes)
            for (int y = 0; y < s.height; ++y)
                b.append(Row(s, plane, y));
        return b;
    }
    // The byte counts of all rows of all planes come before the first packed row, so counts go to
    // b while the packed bytes wait in data.
    QByteArray data;
    for (const auto& plane : s.planes) {
        for (int y = 0; y < s.height; ++y) {
            const QByteArray packed = PackBits(Row(s, plane, y));
            if (s.version == 2)
                Put32(b, quint32(packed.size()));
            else
                Put16(b, int(packed.size()));
            data.append(packed);
        }
    }
    return b + data;
}

// The first two columns hold an extreme, the maximum for odd seeds and 0 for even ones; the rest
// varies with x, y and seed, so swapped planes or rows show up. With seed 1 and maximum 255, pixel
// (2, 0) is 74 + 53 = 127.
std::vector<int> Pattern(int w, int h, int seed, int maxValue) {
    std::vector<int> plane;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane.push_back(x < 2 ? maxValue * (seed % 2) : ((x * 37 + y * 91 + seed * 53) % (maxValue + 1)));
    return plane;
}

// Rounds to nearest: 32768 becomes (8355840 + 32767) / 65535 = 128.
int To8(int v, int depth) {
    return depth == 16 ? (v * 255 + 32767) / 65535 : v;
}

// The name becomes the test's suffix, so it must be unique and use only characters googletest
// accepts in names.
struct PsdCase {
    const char* name;
    int version, mode, depth, channels, compression;
    bool mergedAlpha = false;
};

// Parameterised tests register under the prefix Modes/PsdDecode, so the plain tests named
// PsdDecode below do not clash with this fixture.
class PsdDecode : public ::testing::TestWithParam<PsdCase> {};

} // namespace

TEST_P(PsdDecode, CompositeComesOutWithTheStoredColours) {
    const PsdCase c = GetParam();
    PsdLayout s;
    s.version = c.version;
    s.mode = c.mode;
    s.depth = c.depth;
    s.compression = c.compression;
    s.mergedAlpha = c.mergedAlpha;
    s.width = 300; // wider than one PackBits run
    s.height = 4;
    const int maxValue = c.depth == 16 ? 65535 : 255;
    for (int ch = 0; ch < c.channels; ++ch)
        s.planes.push_back(Pattern(s.width, s.height, ch + 1, maxValue));
    if (c.mode == 2) {
        // The palette holds 256 reds, then 256 greens, then 256 blues, not triplets; index v reads
        // bytes v, 256 + v and 512 + v.
        for (int i = 0; i < 768; ++i)
            s.palette.append(char((i * 7) & 0xff));
    }
    const QByteArray file = BuildPsd(s);

    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodePsd(file, picture, &error)) << qPrintable(error);
    ASSERT_EQ(picture.image.size(), QSize(s.width, s.height));
    // Number of colour planes in the mode. A further plane counts as alpha only with a negative
    // layer count: five RGB channels without it stay at 24 bpp, four with it give 32.
    const int colour = c.mode == 3 ? 3 : c.mode == 4 ? 4 : 1;
    const bool alpha = c.channels > colour && c.mergedAlpha;
    EXPECT_EQ(picture.bpp, c.depth * (colour + (alpha ? 1 : 0)));
    EXPECT_EQ(picture.image.hasAlphaChannel(), alpha);
    if (c.mode == 1 || c.mode == 2) {
        EXPECT_EQ(picture.image.format(), alpha ? QImage::Format_ARGB32 : QImage::Format_Indexed8);
    }

    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const size_t i = size_t(y * s.width + x);
            auto sample = [&](int ch) { return To8(s.planes[size_t(ch)][i], c.depth); };
            QRgb expected;
            if (c.mode == 3) {
                expected = qRgb(sample(0), sample(1), sample(2));
            } else if (c.mode == 4) {
                const int k = sample(3);
                // CMYK samples are stored inverted, 255 meaning no ink, so each colour is
                // multiplied by black: 200 with k = 128 gives 100.
                expected = qRgb(sample(0) * k / 255, sample(1) * k / 255, sample(2) * k / 255);
            } else if (c.mode == 2) {
                const int v = sample(0);
                expected = qRgb((v * 7) & 0xff, ((256 + v) * 7) & 0xff, ((512 + v) * 7) & 0xff);
            } else {
                expected = qRgb(sample(0), sample(0), sample(0));
            }
            // The first plane after the colour planes replaces the opaque alpha that qRgb set.
            if (alpha)
                expected = (expected & 0xffffff) | QRgb(sample(colour)) << 24;
            const QRgb got = picture.image.pixel(x, y);
            // Without alpha the top byte is forced to opaque, so that only the colours are
            // compared.
            ASSERT_EQ(alpha ? got : got | 0xff000000u, expected) << "at " << x << "," << y;
        }
    }
}

// The numbers in each case are version, mode, depth, channels and compression.
INSTANTIATE_TEST_SUITE_P(
    Modes, PsdDecode,
    ::testing::Values(PsdCase{"Rgb8Raw", 1, 3, 8, 3, 0}, PsdCase{"Rgb8Rle", 1, 3, 8, 3, 1},
                      PsdCase{"Rgba8Rle", 1, 3, 8, 4, 1, true}, PsdCase{"Rgb16Raw", 1, 3, 16, 3, 0},
                      PsdCase{"Rgb16Rle", 1, 3, 16, 3, 1}, PsdCase{"Grey8Rle", 1, 1, 8, 1, 1},
                      PsdCase{"Grey16Raw", 1, 1, 16, 1, 0}, PsdCase{"GreyAlpha8Raw", 1, 1, 8, 2, 0, true},
                      PsdCase{"Indexed8Rle", 1, 2, 8, 1, 1}, PsdCase{"Cmyk8Raw", 1, 4, 8, 4, 0},
                      PsdCase{"RgbWithSelection8Raw", 1, 3, 8, 5, 0}, PsdCase{"Cmyk16Rle", 1, 4, 16, 4, 1},
                      PsdCase{"PsbRgb8Rle", 2, 3, 8, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PsdDecode, BitmapKeepsOneBitAndBlackIsOne) {
    PsdLayout s;
    s.mode = 0;
    s.depth = 1;
    s.width = 10;
    s.height = 2;
    // Width 10 takes two bytes per row, high bit first, so pixel 9 is the 0x40 bit of the second
    // byte.
    s.planes = {{0x80, 0x40, 0xff, 0x00}}; // row 0: pixel 0 black, pixel 9 black; row 1: first 8 black
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodePsd(BuildPsd(s), picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.image.format(), QImage::Format_Mono);
    EXPECT_EQ(picture.bpp, 1);
    EXPECT_EQ(picture.image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.image.pixel(9, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.image.pixel(7, 1), qRgb(0, 0, 0));
    EXPECT_EQ(picture.image.pixel(8, 1), qRgb(255, 255, 255));
}

TEST(PsdDecode, ResourcesGiveResolutionAndTransparentIndex) {
    PsdLayout s;
    s.mode = 2;
    s.planes = {Pattern(s.width, s.height, 1, 255)};
    s.palette = QByteArray(768, '\x20');
    s.dpi = 300;
    s.transparentIndex = 255;
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodePsd(BuildPsd(s), picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.dpiX, 300);
    EXPECT_EQ(picture.dpiY, 300);
    EXPECT_EQ(picture.transparentIndex, 255);
    // Transparency shows in the palette entry itself: 255 loses its alpha, while its neighbour 254
    // stays opaque.
    EXPECT_EQ(qAlpha(picture.image.color(255)), 0);
    EXPECT_EQ(qAlpha(picture.image.color(254)), 255);
}

TEST(PsdDecode, RefusesWhatItCannotShow) {
    struct Bad {
        const char* name;
        PsdLayout layout;
    };
    // Each case starts again from this complete RGB layout, so a change made for one case does not
    // carry over into the next.
    PsdLayout base;
    base.planes = {Pattern(5, 3, 1, 255), Pattern(5, 3, 2, 255), Pattern(5, 3, 3, 255)};
    std::vector<Bad> cases;
    PsdLayout s = base;
    s.depth = 32;
    cases.push_back({"32-bit floats", s});
    s = base;
    s.mode = 9;
    cases.push_back({"Lab", s});
    s = base;
    s.compression = 2;
    cases.push_back({"zip", s});
    s = base;
    s.version = 3;
    cases.push_back({"version", s});
    s = base;
    s.planes.resize(2);
    cases.push_back({"too few channels", s});
    s = base;
    s.mode = 2; // indexed without its palette
    s.planes.resize(1);
    cases.push_back({"no palette", s});
    for (const Bad& bad : cases) {
        CodecPicture picture;
        QString error;
        EXPECT_FALSE(DecodePsd(BuildPsd(bad.layout), picture, &error)) << bad.name;
        EXPECT_FALSE(error.isEmpty()) << bad.name;
    }
}

TEST(PsdDecode, HugeHeadersAreRefusedBeforeAllocating) {
    // A header that claims a picture far larger than the bytes that follow.
    PsdLayout s;
    s.planes = {{0}, {0}, {0}};
    s.width = 1;
    s.height = 1;
    QByteArray file = BuildPsd(s);
    // Takes the file by value, so every case patches its own copy and the 1 x 1 original stays
    // intact.
    auto setSize = [&](QByteArray f, quint32 w, quint32 h, int version) {
        qToBigEndian<quint16>(quint16(version), f.data() + 4);
        qToBigEndian<quint32>(h, f.data() + 14);
        qToBigEndian<quint32>(w, f.data() + 18);
        return f;
    };
    const struct {
        quint32 w, h;
        int version;
        const char* why;
    } cases[] = {
        {30000, 30000, 1, "truncated data"},       {30001, 10, 1, "wider than PSD allows"},
        {300000, 300000, 2, "too many pixels"},    {0, 10, 1, "empty"},
        {0xffffffffu, 0xffffffffu, 2, "overflow"},
    };
    for (const auto& c : cases) {
        CodecPicture picture;
        QString error;
        EXPECT_FALSE(DecodePsd(setSize(file, c.w, c.h, c.version), picture, &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
    // RLE rows too short to be real are refused before the planes are allocated.
    s.width = 30000;
    s.height = 30000;
    s.compression = 1;
    s.planes.clear();
    QByteArray rle = BuildPsd(s); // no channels: patch the count and give 2-byte rows
    qToBigEndian<quint16>(3, rle.data() + 12);
    // Two packed bytes unpack to at most 128 samples, as 0x81 0x81 does, while a row of 30000
    // needs at least 235 runs or 470 bytes. The row counts alone therefore prove the file wrong.
    for (int i = 0; i < 3 * 30000; ++i)
        Put16(rle, 2);
    rle.append(QByteArray(3 * 30000 * 2, '\x81'));
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(DecodePsd(rle, picture, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PsdDecode, DamagedFilesFailCleanly) {
    // Raw and PackBits data are read differently, so damage is tried on both, with a transparency
    // plane present.
    for (int compression : {0, 1}) {
        PsdLayout s;
        s.compression = compression;
        s.width = 40;
        s.height = 6;
        s.mergedAlpha = true;
        s.planes = {Pattern(40, 6, 1, 255), Pattern(40, 6, 2, 255), Pattern(40, 6, 3, 255),
                    Pattern(40, 6, 4, 255)};
        const QByteArray file = BuildPsd(s);
        FeedDamagedCopies(
            file, [](const QByteArray& b, CodecPicture& p, QString* e) { return DecodePsd(b, p, e); },
            file.size() - 1);
    }
}
