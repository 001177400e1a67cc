#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

int FadingAlpha(int x) {
    return 255 - x * 4;
}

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
