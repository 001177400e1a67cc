/*
 * Checks a colour quantizer that feeds pixels into an octree and turns the leaves into a palette.
 * The helpers build packed bitmaps byte by byte and one-row pictures, and OctreeKey predicts the
 * order in which the leaves come out, so that whole palettes can be compared. A test builds a
 * quantizer from a bitmap or a picture, then looks at the leaf count and at FillPalette. Leaves
 * are merged while pixels arrive, so the order of the pixels can change the result, and several
 * tests depend on it.
 */
#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include "Quorbel/image/Quantizer.h"

namespace {

// A packed bitmap as the image library hands it over: 40-byte header, palette, rows as given
// (first row given = first row stored), each padded to 4 bytes.
QByteArray MakeDib(int width, int height, int bitCount, const QList<ColorQuad>& palette,
                   const QList<QByteArray>& rows) {
    // Header fields that are not set below stay zero.
    QByteArray dib(40, '\0');
    // Writes the lowest byte first, as bitmap headers store their numbers, whatever the byte order
    // of the machine.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            dib[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 40);
    put32(4, quint32(width));
    put32(8, quint32(height));
    dib[12] = 1;
    dib[14] = char(bitCount);
    // The number of palette entries, which also tells where the pixel rows begin: 40 + 4 *
    // entries.
    put32(32, quint32(palette.size()));
    for (const ColorQuad& c : palette)
        dib.append(char(c.blue)).append(char(c.green)).append(char(c.red)).append(char(c.reserved));
    // Bits are rounded up to whole groups of 32: four 24-bit pixels are 96 bits or 12 bytes, and
    // three 1-bit pixels still take 4 bytes.
    const int rowBytes = ((bitCount * width + 31) / 32) * 4;
    // Each row is copied, so padding it leaves the caller's list alone. A row given too short is
    // filled with zeros, which read as black pixels or as index 0; one too long is cut.
    for (QByteArray row : rows) {
        row.resize(rowBytes, '\0');
        dib.append(row);
    }
    return dib;
}

QByteArray Bgr(std::initializer_list<ColorQuad> pixels) {
    QByteArray row;
    for (const ColorQuad& p : pixels)
        row.append(char(p.blue)).append(char(p.green)).append(char(p.red));
    return row;
}

// Takes the channels in the usual order and stores them blue first, as ColorQuad does. The alpha
// is 0 unless given, which matches the palettes expected from pictures.
ColorQuad Rgb(int r, int g, int b, int a = 0) {
    return {quint8(b), quint8(g), quint8(r), quint8(a)};
}

// One row of a picture, pixels in the given order.
QImage Row(const QList<ColorQuad>& pixels) {
    QImage image(int(pixels.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < pixels.size(); ++x)
        image.setPixel(x, 0, qRgb(pixels[x].red, pixels[x].green, pixels[x].blue));
    return image;
}

// The order in which the octree collects leaves at full depth: the child indexes from the root down.
quint32 OctreeKey(const ColorQuad& c) {
    // One octal digit per level, red 4, green 2, blue 1, starting with the top bits; eight digits
    // use 24 bits. Rgb(128, 0, 1) gives 4 on the first level and 1 on the last, so 4 * 8^7 + 1 =
    // 8388609.
    quint32 key = 0;
    for (int shift = 7; shift >= 0; --shift)
        key = key * 8 + ((c.red >> shift) & 1) * 4 + ((c.green >> shift) & 1) * 2 + ((c.blue >> shift) & 1);
    return key;
}

// Opens AddPixel to the tests, so that the leaf count can be checked between two pixels and not
// just after a whole picture.
class ProbeQuantizer : public CQuantizer {
public:
    using CQuantizer::AddPixel;
    using CQuantizer::CQuantizer;
};

} // namespace

// A refused depth must leave the quantizer empty: no leaves and an empty palette.
TEST(Quantizer, SixteenAndThirtyTwoBitBitmapsAreRefused) {
    for (const int bits : {16, 32, 2, 0}) {
        CQuantizer quantizer(256, 8);
        const QByteArray dib = MakeDib(2, 2, bits, {}, {QByteArray(8, '\x7f'), QByteArray(8, '\x10')});
        EXPECT_FALSE(quantizer.BuildFromDib(dib)) << bits;
        EXPECT_EQ(quantizer.GetLeafCount(), 0u) << bits;
        EXPECT_TRUE(quantizer.FillPalette().isEmpty()) << bits;
    }
}

TEST(Quantizer, ShortOrDamagedBitmapIsRefusedBeforeAnyPixel) {
    const QByteArray good = MakeDib(4, 2, 24, {}, {Bgr({Rgb(1, 2, 3)}), Bgr({Rgb(4, 5, 6)})});
    CQuantizer whole(256, 8);
    EXPECT_TRUE(whole.BuildFromDib(good));
    // Each row holds one colour and three padding pixels: two colours and black.
    EXPECT_EQ(whole.GetLeafCount(), 3u); // the zero padding pixels are black

    // In turn: nothing, a header one byte short, a header without pixels, and a bitmap missing its
    // last byte. That byte belongs to the last pixel, as four 24-bit pixels fill the 12 bytes of a
    // row without padding.
    for (const qsizetype size : {qsizetype(0), qsizetype(39), qsizetype(40), good.size() - 1}) {
        CQuantizer quantizer(256, 8);
        EXPECT_FALSE(quantizer.BuildFromDib(good.left(size))) << size;
        EXPECT_EQ(quantizer.GetLeafCount(), 0u) << size;
    }
    QByteArray huge = good;
    huge[8] = '\xff'; // height 0x7fffffff-ish: far beyond the buffer
    huge[9] = '\xff';
    huge[10] = '\xff';
    huge[11] = '\x7f';
    CQuantizer quantizer(256, 8);
    // The size must be computed in more than 32 bits: 12 * 0x7fffffff wraps to -12 there, which
    // would seem to fit into the buffer.
    EXPECT_FALSE(quantizer.BuildFromDib(huge));
    // A null buffer is refused even when a size is claimed for it.
    EXPECT_FALSE(quantizer.BuildFromDib(nullptr, 100));
}

TEST(Quantizer, FewColoursComeBackExactly) {
    // Sixteen colours, each one on a different path of the tree, in a 24-bit picture.
    QList<ColorQuad> colors;
    for (int i = 0; i < 16; ++i)
        colors.append(Rgb(i * 16 + 3, 255 - i * 13, (i * 37) % 256));
    QImage image(16, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each row starts one colour later, so the colours occur four times each and in
            // changing order. A leaf that holds a single colour must still average to exactly that
            // colour.
            const ColorQuad& c = colors[(x + y) % 16];
            image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
        }
    CQuantizer quantizer(256, 8);
    ASSERT_TRUE(quantizer.BuildFromImage(image));
    EXPECT_EQ(quantizer.GetLeafCount(), 16u);

    // The palette follows the tree and not the order of the pixels, so the expected list is sorted
    // by the same key.
    QList<ColorQuad> expected = colors;
    std::sort(expected.begin(), expected.end(),
              [](const ColorQuad& a, const ColorQuad& b) { return OctreeKey(a) < OctreeKey(b); });
    EXPECT_EQ(quantizer.FillPalette(), expected);
}

TEST(Quantizer, PaletteBitmapsOfEveryDepth) {
    // Entry 0 has a fourth byte of 7, and the expected palettes carry it along.
    const QList<ColorQuad> palette = {Rgb(10, 20, 30, 7), Rgb(200, 0, 0), Rgb(0, 200, 0), Rgb(0, 0, 200)};
    const struct {
        int bits;
        int width;
        QList<QByteArray> rows;
        QList<ColorQuad> used;
    } cases[] = {
        // 8 bits: one byte per pixel.
        {8, 3, {QByteArray("\x00\x01\x00", 3), QByteArray("\x01\x01\x01", 3)}, {palette[0], palette[1]}},
        // 4 bits: high nibble for even columns, low nibble for odd ones; index 3 only in a padding nibble.
        {4, 3, {QByteArray("\x21\x13", 2), QByteArray("\x12\x23", 2)}, {palette[1], palette[2]}},
        // 1 bit: bit 7 first; the trailing padding bits are ignored.
        {1, 3, {QByteArray("\x5f", 1), QByteArray("\x1f", 1)}, {palette[0], palette[1]}},
    };
    // Only colours that some pixel uses may appear, never the whole palette. In the 4-bit case the
    // first row 21 13 reads as indexes 2, 1, 1, and the 3 after them lies past the width.
    for (const auto& c : cases) {
        CQuantizer quantizer(256, 8);
        ASSERT_TRUE(quantizer.BuildFromDib(MakeDib(c.width, 2, c.bits, palette, c.rows))) << c.bits;
        QList<ColorQuad> expected = c.used;
        std::sort(expected.begin(), expected.end(),
                  [](const ColorQuad& a, const ColorQuad& b) { return OctreeKey(a) < OctreeKey(b); });
        EXPECT_EQ(quantizer.FillPalette(), expected) << c.bits;
    }
}

TEST(Quantizer, IndexPastThePaletteCountsAsBlack) {
    CQuantizer quantizer(256, 8);
    // The palette has one entry, so index 5 has no colour and must not be read from the bytes
    // beyond it; index 0 gives (9, 9, 9).
    ASSERT_TRUE(quantizer.BuildFromDib(MakeDib(2, 1, 8, {Rgb(9, 9, 9)}, {QByteArray("\x00\x05", 2)})));
    EXPECT_EQ(quantizer.FillPalette(), (QList<ColorQuad>{Rgb(0, 0, 0), Rgb(9, 9, 9)}));
}

TEST(Quantizer, PictureAndBitmapOfTheSamePixelsAgree) {
    // 37 pixels are 111 bytes, so the rows carry one byte of padding, and a wrong row length would
    // shift the colours.
    QImage rgb(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, qRgb(x * 7, y * 11, (x * y) % 256));
    QImage indexed(5, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(250, 2, 3), qRgb(1, 250, 3)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));

    for (const QImage& image : {rgb, indexed}) {
        // The library's bitmap of the picture: rows bottom-up.
        QList<QByteArray> rows;
        // Stays empty for the RGB32 picture, which has no colour table.
        QList<ColorQuad> palette;
        const bool paletted = image.format() == QImage::Format_Indexed8;
        for (const QRgb c : image.colorTable())
            palette.append(Rgb(qRed(c), qGreen(c), qBlue(c)));
        // The bitmap is written from the last row up. The two palettes can agree after merging
        // only if BuildFromImage feeds its pixels in an order with the same outcome.
        for (int y = image.height() - 1; y >= 0; --y) {
            QByteArray row;
            for (int x = 0; x < image.width(); ++x) {
                if (paletted) {
                    row.append(char(image.pixelIndex(x, y)));
                } else {
                    const QRgb c = image.pixel(x, y);
                    row.append(Bgr({Rgb(qRed(c), qGreen(c), qBlue(c))}));
                }
            }
            rows.append(row);
        }
        // With 4 and 16 colours the larger picture must merge leaves, which is where a different
        // pixel order would show.
        for (const quint32 colors : {4u, 16u, 256u}) {
            CQuantizer fromImage(colors, 8);
            CQuantizer fromDib(colors, 8);
            ASSERT_TRUE(fromImage.BuildFromImage(image));
            ASSERT_TRUE(fromDib.BuildFromDib(
                MakeDib(image.width(), image.height(), paletted ? 8 : 24, palette, rows)));
            EXPECT_EQ(fromImage.FillPalette(), fromDib.FillPalette()) << colors;
        }
    }
}

TEST(Quantizer, NeverMoreLeavesThanTheMaximumAfterAnyPixel) {
    for (const quint32 maxColors : {0u, 16u, 40u}) {
        ProbeQuantizer quantizer(maxColors, 8);
        // The tree never goes below a limit of 16 leaves, even when fewer colours are asked, so 0
        // is checked against 16.
        const quint32 limit = std::max(maxColors, 16u);
        quint32 seed = 12345;
        for (int i = 0; i < 5000; ++i) {
            // A fixed linear congruential sequence that wraps at 32 bits gives the same pixels on
            // each run. The channels are taken from above the lowest byte, whose bits repeat after
            // short periods.
            seed = seed * 1103515245u + 12345u;
            ASSERT_TRUE(quantizer.AddPixel(quint8(seed >> 8), quint8(seed >> 16), quint8(seed >> 24), 0));
            ASSERT_LE(quantizer.GetLeafCount(), limit) << "after pixel " << i;
        }
        // Merging must not collapse the tree either. One merge turns at most eight leaves into
        // one, so 17 leaves become 10 at the fewest.
        EXPECT_GE(quantizer.GetLeafCount(), 8u);
    }
}

TEST(Quantizer, TheLastNodeMadeOnTheDeepestLevelIsMergedFirst) {
    // a1 and a2 share the deepest node made first; b1 and b2 the one made last. With 13 colours
    // between them the 18th leaf forces one merge, and it must take the b pair.
    const ColorQuad a1 = Rgb(0, 0, 0), a2 = Rgb(0, 0, 1), b1 = Rgb(0, 16, 0), b2 = Rgb(0, 16, 1);
    QList<ColorQuad> pixels = {a1, a2};
    // These differ from one another in the upper four bits of red, so each has a path of its own
    // and a deepest node with a single child. Together with a1 and a2 they make 15 leaves; b1 is
    // the 16th, and b2 is one more than the maximum.
    for (int i = 1; i <= 13; ++i)
        pixels.append(Rgb(i * 16, 0, 0));
    pixels << b1 << b2 << b2;
    CQuantizer quantizer(16, 8);
    ASSERT_TRUE(quantizer.BuildFromImage(Row(pixels)));
    // The merge of b1 and b2 brings 17 back to 16. The second b2 must then land on the merged leaf
    // instead of growing a new one below it.
    EXPECT_EQ(quantizer.GetLeafCount(), 16u);
    const QList<ColorQuad> palette = quantizer.FillPalette();
    EXPECT_TRUE(palette.contains(a1));
    EXPECT_TRUE(palette.contains(a2));
    EXPECT_FALSE(palette.contains(b2));
    EXPECT_TRUE(palette.contains(Rgb(0, 16, 0))); // b1, b2, b2: blue (0 + 1 + 1) / 3 rounds down to 0
}

TEST(Quantizer, FewerThanSixteenColoursAreAveragedByPixelCount) {
    // Sixteen colours, colour k appearing k + 1 times: sixteen leaves, averaged four by four in
    // the order the tree collects them.
    QList<ColorQuad> colors;
    for (int i = 0; i < 16; ++i)
        colors.append(Rgb((i % 4) * 64 + 10, (i / 4) * 64 + 5, i * 15));
    QList<ColorQuad> pixels;
    for (int k = 0; k < 16; ++k)
        for (int n = 0; n <= k; ++n)
            pixels.append(colors[k]);
    CQuantizer quantizer(4, 8);
    ASSERT_TRUE(quantizer.BuildFromImage(Row(pixels)));
    ASSERT_EQ(quantizer.GetLeafCount(), 16u);

    // Sorts indexes and not the colours themselves, because the pixel count of a colour is its
    // index plus 1 and would be lost otherwise.
    QList<int> order(16);
    for (int i = 0; i < 16; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return OctreeKey(colors[a]) < OctreeKey(colors[b]); });
    QList<ColorQuad> expected;
    // Sixteen leaves for four entries: each entry is the mean of four neighbouring leaves,
    // weighted by their pixels. The division rounds down once per channel, after summing, so
    // averaging in steps could differ by one.
    for (int j = 0; j < 4; ++j) {
        quint64 r = 0, g = 0, b = 0, total = 0;
        for (int k = j * 4; k < j * 4 + 4; ++k) {
            const ColorQuad& c = colors[order[k]];
            const int count = order[k] + 1;
            r += c.red * count;
            g += c.green * count;
            b += c.blue * count;
            total += count;
        }
        expected.append(Rgb(int(r / total), int(g / total), int(b / total)));
    }
    EXPECT_EQ(quantizer.FillPalette(), expected);
}

TEST(Quantizer, FewLeavesAreCopiedWhenFewerColoursAreAsked) {
    CQuantizer quantizer(4, 8);
    ASSERT_TRUE(quantizer.BuildFromImage(Row({Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(255, 0, 0)})));
    // Two leaves for four entries: the palette has just two, neither averaged nor filled up. Blue
    // comes first, since its first octal digit is 1 and that of red is 4.
    EXPECT_EQ(quantizer.FillPalette(), (QList<ColorQuad>{Rgb(0, 0, 255), Rgb(255, 0, 0)}));
}

// The picture has 4096 different colours, so merging surely happens. Zero colours limits only the
// palette; the tree itself keeps up to 16 leaves.
TEST(Quantizer, ZeroColoursMergesToSixteenAndWritesNothing) {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, 128));
    CQuantizer quantizer(0, 8);
    ASSERT_TRUE(quantizer.BuildFromImage(image));
    EXPECT_LE(quantizer.GetLeafCount(), 16u);
    EXPECT_GT(quantizer.GetLeafCount(), 0u);
    EXPECT_TRUE(quantizer.FillPalette().isEmpty());
}

TEST(Quantizer, PaletteAlphaComesFromTheEntriesFourthByte) {
    CQuantizer quantizer(256, 8);
    ASSERT_TRUE(quantizer.BuildFromDib(
        MakeDib(2, 1, 8, {Rgb(1, 1, 1, 100), Rgb(1, 1, 1, 200)}, {QByteArray("\x00\x01", 2)})));
    // Both entries land on one leaf: the alpha is their mean.
    EXPECT_EQ(quantizer.FillPalette(), (QList<ColorQuad>{Rgb(1, 1, 1, 150)}));
}

TEST(Quantizer, GradientReducedTo256ColoursStaysClose) {
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, (x + y) % 256));
    CQuantizer quantizer(256, 7);
    ASSERT_TRUE(quantizer.BuildFromImage(image));
    const QList<ColorQuad> palette = quantizer.FillPalette();
    ASSERT_LE(palette.size(), 256);
    // A lower bound as well: merging more than needed would waste entries of the palette.
    EXPECT_GT(palette.size(), 200);

    // The largest distance from any pixel to its nearest palette entry, where a distance is the
    // greatest difference in one channel. A mean would hide a few colours that came out badly.
    int worst = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb c = image.pixel(x, y);
            int best = 1 << 30;
            for (const ColorQuad& p : palette) {
                const int d = std::max(
                    {std::abs(p.red - qRed(c)), std::abs(p.green - qGreen(c)), std::abs(p.blue - qBlue(c))});
                best = std::min(best, d);
            }
            worst = std::max(worst, best);
        }
    EXPECT_LE(worst, 24); // about half the step of a 256-colour cube
}

TEST(Quantizer, TopDownBitmapsAreWalkedInStoredOrder) {
    QByteArray dib = MakeDib(1, 2, 24, {}, {Bgr({Rgb(200, 0, 0)}), Bgr({Rgb(0, 0, 200)})});
    // Written lowest byte first, fe ff ff ff is -2, which means two rows stored from the top down.
    dib[8] = '\xfe'; // height -2
    dib[9] = dib[10] = dib[11] = '\xff';
    CQuantizer quantizer(256, 8);
    ASSERT_TRUE(quantizer.BuildFromDib(dib));
    // The order follows the tree, blue before red, so this shows that both rows were read despite
    // the negative height.
    EXPECT_EQ(quantizer.FillPalette(), (QList<ColorQuad>{Rgb(0, 0, 200), Rgb(200, 0, 0)}));
}

TEST(Quantizer, ColourBitsAboveSevenBecomeEight) {
    // With 8 bits two colours that differ only in the lowest bit stay apart; with 7 they share a leaf.
    for (const auto& [bits, leaves] : {std::pair{9u, 2u}, std::pair{8u, 2u}, std::pair{7u, 1u}}) {
        CQuantizer quantizer(256, bits);
        ASSERT_TRUE(quantizer.BuildFromImage(Row({Rgb(10, 10, 10), Rgb(10, 10, 11)})));
        EXPECT_EQ(quantizer.GetLeafCount(), leaves) << bits;
    }
    // No depth at all is taken as one level: only the top bit of each channel tells colours apart.
    CQuantizer shallow(256, 0);
    ASSERT_TRUE(shallow.BuildFromImage(Row({Rgb(10, 10, 10), Rgb(100, 10, 10), Rgb(200, 10, 10)})));
    // 10 and 100 lie below 128 and share a leaf; 200 lies above and gets its own.
    EXPECT_EQ(shallow.GetLeafCount(), 2u);
}
