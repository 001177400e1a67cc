/*
 * Checks JPEG 2000 coding in both containers, and the limits on what a decode may cost. The round
 * trips use generated pictures, while the limit tests use tiny code streams that promise huge
 * pictures or thousands of tiles, so a refusal has to come from the header and not from the amount
 * of data. Those tests share one process-wide setting, the decode memory limit: each case sets it,
 * runs the decoder and puts it back to 0 before checking anything. The error text shows which
 * limit was hit.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"
#include "platform/image/DecodeMemory.h"
#include "support/ImageFixtures.h"

namespace {

// Goes from 255 down to 95 over the 41 columns used here; from x = 64 on it would turn negative.
int FadingAlpha(int x) {
    return 255 - x * 4;
}

// Table entry i is the grey i, so an index is also its brightness: pixel (40, 28) is 388 % 256 =
// 132.
QImage Grey(int w, int h) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, i, i));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x * 9 + y) % 256));
    return image;
}

bool Decode(const QByteArray& b, CodecPicture& p, QString* e) {
    return DecodeJpeg2000(b, p, e);
}

using fixtures::Put16;
using fixtures::Put32;

// A grey code stream of side x side pixels in tiles of one pixel, every tile present as one
// tile-part of one byte of data: a main header that OpenJPEG reads, whatever the tiles hold.
QByteArray OnePixelTiles(int side) {
    // The explicit lengths in this function keep the zero bytes in the literals, which would
    // otherwise end the string early.
    QByteArray out("\xff\x4f", 2);
    out += QByteArray("\xff\x51", 2); // SIZ: size, offsets, tile size and offsets, one component
    // The segment length counts itself but not the marker: 2 for the length, 2 for the
    // capabilities, 32 for the eight values, 2 for the component count and 3 for the component
    // make 41.
    Put16(out, 41);
    Put16(out, 0);
    // In order: width and height, image offset, tile width and height, tile offset. Tiles of 1 x 1
    // give one tile per pixel, so side 64 makes 4096 tiles.
    for (quint32 value : {quint32(side), quint32(side), 0u, 0u, 1u, 1u, 0u, 0u})
        Put32(out, value);
    Put16(out, 1);
    // One component of 8 unsigned bits, sampled at every pixel in both directions.
    out += QByteArray("\x07\x01\x01", 3);
    out += QByteArray("\xff\x52\x00\x0c\x00\x00\x00\x01\x00\x00\x04\x04\x00\x01", 14); // COD
    out += QByteArray("\xff\x5c\x00\x04\x40\x40", 6);                                  // QCD
    for (int tile = 0; tile < side * side; ++tile) {
        out += QByteArray("\xff\x90\x00\x0a", 4);
        Put16(out, tile);
        // Twelve bytes of SOT with its marker, two of SOD and one of data make 15. The decoder
        // steps from tile to tile by this number, so it has to match what is written.
        Put32(out, 15); // the tile-part: SOT, SOD and a byte
        out += QByteArray("\x00\x01\xff\x93\x00", 5);
    }
    out += QByteArray("\xff\xd9", 2);
    return out;
}

// An unreadable file gives an empty array, which the caller has to check; otherwise a missing test
// file would look like a decoder refusing its input.
QByteArray DataFile(const char* name) {
    QFile file(QStringLiteral(QB_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Jpeg2000Codec, LosslessRoundTripInBothContainers) {
    const struct {
        const char* name;
        QImage image;
        int bpp;
        QImage::Format format;
    } cases[] = {
        {"rgb", Colour(41, 29), 24, QImage::Format_RGB32},
        {"rgba", Colour(41, 29, FadingAlpha), 32, QImage::Format_ARGB32},
        {"grey", Grey(41, 29), 8, QImage::Format_Indexed8},
        {"one pixel", Colour(1, 1), 24, QImage::Format_RGB32},
    };
    for (bool jp2 : {true, false}) {
        for (const auto& c : cases) {
            CodecOptions options;
            options.quality = 100;
            QByteArray file;
            QString error;
            ASSERT_TRUE(EncodeJpeg2000(c.image, jp2, options, file, &error)) << c.name << qPrintable(error);
            // The raw code stream begins with this marker pair and the JP2 container does not, so
            // the expected answer is the opposite of jp2.
            EXPECT_EQ(file.startsWith("\xff\x4f\xff\x51"), !jp2) << c.name;
            CodecPicture picture;
            ASSERT_TRUE(DecodeJpeg2000(file, picture, &error)) << c.name << qPrintable(error);
            EXPECT_EQ(picture.bpp, c.bpp) << c.name;
            EXPECT_EQ(picture.image.format(), c.format) << c.name;
            EXPECT_TRUE(SamePixels(picture.image, c.image)) << c.name << (jp2 ? " jp2" : " j2k");
        }
    }
}

TEST(Jpeg2000Codec, LossyQualityShrinksTheFileAndStaysClose) {
    const QImage photo = Colour(128, 96);
    CodecOptions lossless;
    lossless.quality = 100;
    CodecOptions lossy;
    lossy.quality = 50;
    QByteArray big, small;
    ASSERT_TRUE(EncodeJpeg2000(photo, true, lossless, big, nullptr));
    ASSERT_TRUE(EncodeJpeg2000(photo, true, lossy, small, nullptr));
    EXPECT_LT(small.size(), big.size());
    CodecPicture picture;
    ASSERT_TRUE(DecodeJpeg2000(small, picture, nullptr));
    ASSERT_EQ(picture.image.size(), photo.size());
    // Lossy coding moves the values a little, so one pixel in the middle may differ by up to 20
    // levels.
    EXPECT_NEAR(qGreen(picture.image.pixel(64, 48)), qGreen(photo.pixel(64, 48)), 20);
}

TEST(Jpeg2000Codec, DamagedFilesFailCleanly) {
    CodecOptions options;
    options.quality = 100;
    for (bool jp2 : {true, false}) {
        QByteArray file;
        ASSERT_TRUE(EncodeJpeg2000(Colour(24, 16), jp2, options, file, nullptr));
        FeedDamagedCopies(file, Decode, 12, 120);
    }
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(DecodeJpeg2000(QByteArray("not a picture"), picture, &error));
    EXPECT_FALSE(error.isEmpty());
}

// OpenJPEG makes the parameters of every tile while it reads the main header: about 40 MB for
// 4096 tiles. The tiles are walked first, so a header promising tiles the file lacks fails before
// that, and the memory the header read takes counts against the memory a decode may take.
TEST(Jpeg2000Codec, TheTilesAreWalkedBeforeTheHeaderIsRead) {
    // If 4096 tiles take about 40 MB, 1024 take about 10 MB. That is why the smaller grid passes
    // under 16 MB and the larger one does not.
    struct Case {
        const char* name;
        QByteArray data;
        qint64 limit;       // 0: the default
        const char* reason; // null: the header reads
    } cases[] = {
        {"4096 tiles, all there", OnePixelTiles(64), 0, nullptr},
        {"4096 tiles, 16 MB allowed", OnePixelTiles(64), 16 << 20, "more than the 16 MB allowed"},
        {"1024 tiles, 16 MB allowed", OnePixelTiles(32), 16 << 20, nullptr},
        {"4096 tiles, one there", DataFile("jpeg2000-header-16384-tiles-missing.j2k"), 0,
         "4095 of its 4096 tiles are missing"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.data.isEmpty()) << c.name;
        SetDecodeMemoryLimit(c.limit);
        QSize size;
        QString error;
        // The header read and the full decode run under the same limit, because both have to stop
        // for the same reason.
        const bool read = ReadJpeg2000Header(c.data, size, &error);
        CodecPicture picture;
        QString decodeError;
        const bool decoded = DecodeJpeg2000(c.data, picture, &decodeError);
        SetDecodeMemoryLimit(0);
        // When the header is expected to read, the decode result is left unchecked: each tile
        // holds just one filler byte, so nothing is promised about the picture.
        if (!c.reason) {
            EXPECT_TRUE(read) << c.name << ": " << qPrintable(error);
            continue;
        }
        EXPECT_FALSE(read) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << qPrintable(error);
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_TRUE(decodeError.contains(QLatin1String(c.reason)))
            << c.name << ": " << qPrintable(decodeError);
    }
}

TEST(Jpeg2000Codec, TheDecodeIsCountedFromTheFrameSizeBeforeItStarts) {
    const QByteArray small = fixtures::BlankJpeg2000(300, 3, 6);
    const QByteArray huge = fixtures::BlankJpeg2000(11000, 3, 6);
    // The file stays below 200 bytes while promising 121 million pixels, so nothing in its own
    // length hints at the memory a decode needs.
    ASSERT_LT(huge.size(), 200);
    // For 300 x 300, three 32-bit planes take 1,080,000 bytes, already more than 1 MB (1,048,576),
    // and twice that is far below 16 MB. For 11000 x 11000 they take 1.45 GB, which would fit in
    // 2048 MB once but not twice.
    struct Case {
        const char* name;
        // A reference, not a copy, so both arrays have to outlive the table.
        const QByteArray& data;
        qint64 limit;       // 0: the default
        const char* reason; // null: the picture decodes
    } cases[] = {
        {"300 x 300, 16 MB allowed", small, 16 << 20, nullptr},
        {"300 x 300, 1 MB allowed", small, 1 << 20, "more than the 1 MB allowed"},
        // 121 megapixels of three 32-bit planes, twice over while the one tile decodes.
        {"11000 x 11000, the default", huge, 0, "more than the 2048 MB allowed"},
    };
    for (const Case& c : cases) {
        SetDecodeMemoryLimit(c.limit);
        CodecPicture picture;
        QString error;
        const bool decoded = DecodeJpeg2000(c.data, picture, &error);
        // Reset before the checks: ASSERT_TRUE returns from the test when it fails, and the small
        // limit would then stay in force for later tests.
        SetDecodeMemoryLimit(0);
        if (!c.reason) {
            ASSERT_TRUE(decoded) << c.name << ": " << qPrintable(error);
            EXPECT_EQ(picture.image.size(), QSize(300, 300)) << c.name;
            // A blank stream carries no picture data, and its samples come out as middle grey.
            EXPECT_EQ(picture.image.pixel(150, 150), qRgb(128, 128, 128)) << c.name;
            continue;
        }
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << qPrintable(error);
    }
}

TEST(Jpeg2000Codec, AFittedDecodeTakesTheLowestResolutionThatCoversTheBox) {
    const QByteArray huge = fixtures::BlankJpeg2000(11000, 3, 6);
    // Each resolution halves the sides and rounds up. For a 1000 box, 11000 / 8 = 1375 still
    // covers it but 11000 / 16 = 688 does not. For the thumbnail even 11000 / 32 = 344 is more
    // than enough, and the file goes no lower.
    struct Case {
        const char* name;
        QSize box;
        qint64 limit;
        QSize size;         // the picture decoded
        const char* reason; // null: the picture decodes
    } cases[] = {
        // Five halvings are all the file's six resolutions allow.
        {"a thumbnail, 128 MB allowed", QSize(160, 120), 128 << 20, QSize(344, 344), nullptr},
        {"a window, 256 MB allowed", QSize(1000, 1000), 256 << 20, QSize(1375, 1375), nullptr},
        {"a window, 64 MB allowed", QSize(1000, 1000), 64 << 20, QSize(), "more than the 64 MB allowed"},
        {"no box, the default", QSize(), 0, QSize(), "more than the 2048 MB allowed"},
    };
    for (const Case& c : cases) {
        SetDecodeMemoryLimit(c.limit);
        CodecPicture picture;
        QString error;
        const bool decoded = DecodeJpeg2000Fitted(huge, c.box, picture, &error);
        SetDecodeMemoryLimit(0);
        if (!c.reason) {
            ASSERT_TRUE(decoded) << c.name << ": " << qPrintable(error);
            EXPECT_EQ(picture.image.size(), c.size) << c.name;
            // The size of the whole picture is reported beside the reduced image, so a caller can
            // tell that it got a smaller version.
            EXPECT_EQ(picture.fullSize, QSize(11000, 11000)) << c.name;
            EXPECT_EQ(picture.image.pixel(c.size.width() / 2, c.size.height() / 2), qRgb(128, 128, 128))
                << c.name;
            continue;
        }
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << qPrintable(error);
    }
}
