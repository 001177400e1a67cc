/*
 * Encodes pictures to TIFF in memory, decodes the bytes again and compares both the pixels and
 * what the decoder reports beside them: compression, depth, format, page count and resolution. The
 * compression number set in CodecOptions has to come back in CodecPicture. Lossless settings are
 * held to exact pixels, JPEG to closeness and the one-bit codecs to size and depth. Since encoder
 * and decoder could share a mistake, opaque pictures are also read with Qt. The last tests turn to
 * refused input and damaged bytes.
 */
#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

// Alpha climbs by 16 a column and wraps after sixteen: column 8 has 128, column 15 has 240, column
// 16 is 0 again. Fully transparent columns thus stand beside partly transparent ones.
int StripedAlpha(int x) {
    return (x * 16) % 256;
}

struct Kind {
    const char* name;
    QImage image;
    int bpp;
    QImage::Format format;
};

// Pairs each picture with the depth and format the decoder must report. The width of 45 is no
// multiple of eight, so a one-bit row ends inside its sixth byte.
std::vector<Kind> Kinds() {
    return {{"rgb", Colour(45, 31), 24, QImage::Format_RGB32},
            {"rgba", Colour(45, 31, StripedAlpha), 32, QImage::Format_ARGB32},
            {"palette", Indexed(45, 31, false), 8, QImage::Format_Indexed8},
            {"grey", Indexed(45, 31, true), 8, QImage::Format_Indexed8},
            {"bilevel", Bilevel(45, 31, 3), 1, QImage::Format_Mono}};
}

// Fixes the page at 0, which gives DecodeTiff the shape that FeedDamagedCopies is handed below.
bool Page0(const QByteArray& b, CodecPicture& p, QString* e) {
    return DecodeTiff(b, 0, p, e);
}

} // namespace

TEST(TiffCodec, LosslessCompressionsRoundTripEveryKindOfPicture) {
    for (int compression : {1, 5, 8, 32773}) {
        for (const Kind& kind : Kinds()) {
            CodecOptions options;
            options.tiffCompression = compression;
            QByteArray file;
            QString error;
            ASSERT_TRUE(EncodeTiff({kind.image}, options, file, &error)) << kind.name << qPrintable(error);
            CodecPicture picture;
            ASSERT_TRUE(DecodeTiff(file, 0, picture, &error)) << kind.name << qPrintable(error);
            EXPECT_EQ(picture.compression, compression) << kind.name;
            EXPECT_EQ(picture.bpp, kind.bpp) << kind.name;
            EXPECT_EQ(picture.image.format(), kind.format) << kind.name;
            EXPECT_EQ(picture.frameCount, 1);
            EXPECT_TRUE(SamePixels(picture.image, kind.image)) << kind.name << " compression " << compression;
            // Another reader agrees, so the files are not ones only we understand.
            if (!kind.image.hasAlphaChannel()) {
                // Needs Qt's TIFF plugin at run time; without it fromData returns a null image.
                EXPECT_TRUE(SamePixels(QImage::fromData(file, "TIFF"), kind.image)) << kind.name << " in Qt";
            }
        }
    }
}

TEST(TiffCodec, SmoothPicturesCompressWell) {
    QImage gradient(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            gradient.setPixel(x, y, qRgb(x, (x + y) % 256, y * 4));
    CodecOptions options;
    options.tiffCompression = 5;
    QByteArray lzw;
    ASSERT_TRUE(EncodeTiff({gradient}, options, lzw, nullptr));
    // The limit is 12288 bytes, a quarter of the 49152 raw ones. Red grows by one per pixel, so
    // the raw bytes hardly repeat along a row, while the differences between neighbours do.
    EXPECT_LT(lzw.size(), 256 * 64 * 3 / 4);
}

TEST(TiffCodec, BilevelCodecsReduceACopyToOneBit) {
    const QImage photo = Colour(40, 20);
    // A deep copy: a shared one would change along with photo if the encoder wrote into its
    // buffer.
    const QImage before = photo.copy();
    for (int compression : {3, 4}) {
        CodecOptions options;
        options.tiffCompression = compression;
        QByteArray file;
        QString error;
        ASSERT_TRUE(EncodeTiff({photo}, options, file, &error)) << qPrintable(error);
        EXPECT_EQ(photo, before);
        CodecPicture picture;
        ASSERT_TRUE(DecodeTiff(file, 0, picture, &error)) << qPrintable(error);
        EXPECT_EQ(picture.compression, compression);
        EXPECT_EQ(picture.bpp, 1);
        EXPECT_EQ(picture.image.size(), photo.size());
        // A picture that is bilevel already keeps every pixel.
        ASSERT_TRUE(EncodeTiff({Bilevel(40, 20, 3)}, options, file, &error));
        ASSERT_TRUE(DecodeTiff(file, 0, picture, &error));
        EXPECT_TRUE(SamePixels(picture.image, Bilevel(40, 20, 3)));
    }
}

TEST(TiffCodec, JpegCompressionKeepsTheLookAndTheTag) {
    const QImage photo = Colour(64, 48);
    CodecOptions options;
    options.tiffCompression = 7;
    options.quality = 95;
    QByteArray file;
    QString error;
    ASSERT_TRUE(EncodeTiff({photo}, options, file, &error)) << qPrintable(error);
    CodecPicture picture;
    ASSERT_TRUE(DecodeTiff(file, 0, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.compression, 7);
    EXPECT_EQ(picture.bpp, 24);
    // Asserted, because the pixel read next must lie inside the decoded picture.
    ASSERT_EQ(picture.image.size(), photo.size());
    const QRgb a = picture.image.pixel(30, 20), b = photo.pixel(30, 20);
    EXPECT_NEAR(qRed(a), qRed(b), 12);
    EXPECT_NEAR(qGreen(a), qGreen(b), 12);
}

TEST(TiffCodec, ThreePagesAreWrittenAndReadBackOneByOne) {
    // Size and depth differ from page to page, so nothing can be carried over from the page
    // before.
    const QList<QImage> pages = {Colour(30, 20), Indexed(17, 9, false), Bilevel(50, 5, 3)};
    CodecOptions options;
    options.tiffCompression = 8;
    // Unequal resolutions show up a swap of the two axes.
    options.dpiX = 300;
    options.dpiY = 150;
    QByteArray file;
    QString error;
    ASSERT_TRUE(EncodeTiff(pages, options, file, &error)) << qPrintable(error);
    for (int n = 0; n < 3; ++n) {
        CodecPicture picture;
        ASSERT_TRUE(DecodeTiff(file, n, picture, &error)) << n << qPrintable(error);
        EXPECT_EQ(picture.frameCount, 3);
        EXPECT_EQ(picture.compression, 8);
        EXPECT_EQ(picture.dpiX, 300);
        EXPECT_EQ(picture.dpiY, 150);
        EXPECT_TRUE(SamePixels(picture.image, pages[n])) << "page " << n;
    }
    CodecPicture picture;
    // Valid pages are 0 to 2: one past the end and a negative index both fail.
    EXPECT_FALSE(DecodeTiff(file, 3, picture, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(DecodeTiff(file, -1, picture, &error));
}

TEST(TiffCodec, UnknownCompressionIsRefused) {
    QByteArray file;
    QString error;
    CodecOptions options;
    options.tiffCompression = 12345;
    EXPECT_FALSE(EncodeTiff({Colour(4, 4)}, options, file, &error));
    EXPECT_FALSE(error.isEmpty());
    // An empty page list is refused too. The error text may still be that of the refusal above, so
    // only the result is checked.
    EXPECT_FALSE(EncodeTiff({}, CodecOptions(), file, &error));
}

TEST(TiffCodec, DamagedFilesFailCleanly) {
    QByteArray file;
    ASSERT_TRUE(EncodeTiff({Colour(40, 30), Bilevel(20, 20, 3)}, CodecOptions(), file, nullptr));
    FeedDamagedCopies(file, Page0, 8);
    CodecOptions options;
    options.tiffCompression = 1;
    ASSERT_TRUE(EncodeTiff({Indexed(40, 30, false)}, options, file, nullptr));
    FeedDamagedCopies(file, Page0, 8);
}
