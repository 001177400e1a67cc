/*
 * Checks the PGX encoder and decoder against each other and against files written by hand.
 * GreyRamp supplies a picture whose palette index equals its grey level, so a round trip can be
 * compared pixel for pixel. The hand-made files pin down the header variants and the refusals,
 * where a failed decode must also leave a reason in the error string. Decode gives DecodePgx the
 * form in which it is handed to FeedDamagedCopies.
 */
#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

QImage GreyRamp(int w, int h) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> grey;
    for (int i = 0; i < 256; ++i)
        grey.append(qRgb(i, i, i));
    image.setColorTable(grey);
    // For Indexed8, setPixel takes a palette index and not a colour. Pixel (32, 16) gets (416 +
    // 464) % 256 = 112, which the palette shows as grey 112.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x * 13 + y * 29) % 256));
    return image;
}

bool Decode(const QByteArray& b, CodecPicture& p, QString* e) {
    return DecodePgx(b, p, e);
}

} // namespace

TEST(PgxCodec, GreyPictureRoundTripsExactly) {
    // 33 is not a multiple of four, so QImage pads each scan line to 36 bytes; padding that
    // slipped into the file would shift the later rows.
    const QImage ramp = GreyRamp(33, 17);
    QByteArray file;
    QString error;
    ASSERT_TRUE(EncodePgx(ramp, file, &error)) << qPrintable(error);
    EXPECT_TRUE(file.startsWith("PG ML +8 33 17\n"));
    CodecPicture picture;
    ASSERT_TRUE(DecodePgx(file, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.bpp, 8);
    EXPECT_EQ(picture.image.format(), QImage::Format_Indexed8);
    EXPECT_TRUE(SamePixels(picture.image, ramp));
}

TEST(PgxCodec, ColourPictureIsWrittenAsGreyAndLeftAsItWas) {
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(qRgb(200, 10, 10));
    const QImage before = colour.copy();
    QByteArray file;
    ASSERT_TRUE(EncodePgx(colour, file, nullptr));
    EXPECT_EQ(colour, before);
    CodecPicture picture;
    ASSERT_TRUE(DecodePgx(file, picture, nullptr));
    const QRgb p = picture.image.pixel(0, 0);
    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
    // A grey of 200 would mean that the red channel was simply copied; the weights of qGray give
    // 75 for this colour.
    EXPECT_LT(qRed(p), 200);
}

// Samples above eight bits take two bytes, high byte first for ML and low byte first for LM, so 12
// bits report 16 bpp. Values scale by the declared range: 0x8000 of 65535 is 127.5 and gives 128,
// while -8 maps -128..127 to 0..255. The explicit lengths keep zero bytes that a plain literal
// would lose.
TEST(PgxCodec, HeaderVariantsScaleToEightBits) {
    const struct {
        QByteArray file;
        int bpp;
        int first, second;
    } cases[] = {
        {QByteArray("PG ML +16 2 1\n") + QByteArray("\xff\xff\x80\x00", 4), 16, 255, 128},
        {QByteArray("PG LM 16 2 1\n") + QByteArray("\xff\xff\x00\x80", 4), 16, 255, 128},
        {QByteArray("PG ML +12 2 1\n") + QByteArray("\x0f\xff\x00\x00", 4), 16, 255, 0},
        {QByteArray("PG ML -8 2 1\n") + QByteArray("\x80\x7f", 2), 8, 0, 255},
        {QByteArray("PG ML +4 2 1 ") + QByteArray("\x0f\x20", 2), 8, 255, 255}, // out of range clamps
        {QByteArray("PG\tML\t+8\t2\t1\r\n") + QByteArray("\x09\x20", 2), 8, 9, 32},
    };
    for (const auto& c : cases) {
        CodecPicture picture;
        QString error;
        ASSERT_TRUE(DecodePgx(c.file, picture, &error)) << c.file.constData() << qPrintable(error);
        EXPECT_EQ(picture.bpp, c.bpp) << c.file.constData();
        EXPECT_EQ(qGray(picture.image.pixel(0, 0)), c.first) << c.file.constData();
        EXPECT_EQ(qGray(picture.image.pixel(1, 0)), c.second) << c.file.constData();
    }
}

TEST(PgxCodec, BadHeadersAndShortDataFail) {
    // A literal converts to QByteArray only up to its first zero byte, so the sample bytes here
    // avoid zero. The 2 x 2 case carries three of its four bytes.
    const QByteArray cases[] = {
        "",
        "PG",
        "PX ML +8 1 1\n\x01",
        "PG XX +8 1 1\n\x01",
        "PG ML +0 1 1\n\x01",
        "PG ML +17 1 1\n\x01\x01\x01",
        "PG ML +8 0 1\n",
        "PG ML +8 1 1",
        "PG ML +8 2 2\n\x01\x02\x03",
        "PG ML +8 99999999 99999999\n\x01",
        "PG ML +8 1234567890 1\n",
        "PG ML +16 2 1\n\x01\x02\x03",
    };
    for (const QByteArray& file : cases) {
        CodecPicture picture;
        QString error;
        EXPECT_FALSE(DecodePgx(file, picture, &error)) << file.constData();
        EXPECT_FALSE(error.isEmpty()) << file.constData();
    }
}

TEST(PgxCodec, DamagedFilesFailCleanly) {
    QByteArray file;
    ASSERT_TRUE(EncodePgx(GreyRamp(20, 10), file, nullptr));
    FeedDamagedCopies(file, Decode, file.size() - 1);
}
