/*
 * Checks that the JBIG codec keeps one-bit pictures exactly and reduces colour ones without
 * touching the caller's copy. The same generated pattern serves as source and as expected result.
 * The damage test overwrites the size in the header, and the decoder has to refuse it by its error
 * text.
 */
#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

// Index 1 is black. Pixel (3, 0) gives 9 % 7 = 2 and is black; pixel (2, 1) gives 5 and stays
// white.
QImage Scattered(int w, int h) {
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x * x + y) % 7 < 3));
    return image;
}

bool Decode(const QByteArray& b, CodecPicture& p, QString* e) {
    return DecodeJbig(b, p, e);
}

} // namespace

TEST(JbigCodec, BilevelPicturesRoundTripExactly) {
    // None of the widths is a multiple of 8, so each row ends in a partly used byte: 300 pixels
    // fill 37 bytes and 4 bits.
    for (QSize size : {QSize(1, 1), QSize(13, 7), QSize(300, 90)}) {
        const QImage image = Scattered(size.width(), size.height());
        QByteArray file;
        QString error;
        ASSERT_TRUE(EncodeJbig(image, file, &error)) << qPrintable(error);
        CodecPicture picture;
        ASSERT_TRUE(DecodeJbig(file, picture, &error)) << qPrintable(error);
        EXPECT_EQ(picture.bpp, 1);
        EXPECT_EQ(picture.image.format(), QImage::Format_Mono);
        EXPECT_TRUE(SamePixels(picture.image, image)) << size.width() << "x" << size.height();
    }
}

TEST(JbigCodec, WhiteOnBlackPaletteAndColourAreWrittenBlackOnWhite) {
    // Index 0 black: the writer must flip the bits rather than the meaning.
    QImage inverted = Scattered(16, 4);
    // Flipping the bits and swapping the table cancel out, so the picture looks just like
    // Scattered(16, 4), which is what the decoded file is compared with.
    inverted.invertPixels();
    inverted.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QByteArray file;
    ASSERT_TRUE(EncodeJbig(inverted, file, nullptr));
    CodecPicture picture;
    ASSERT_TRUE(DecodeJbig(file, picture, nullptr));
    EXPECT_TRUE(SamePixels(picture.image, Scattered(16, 4)));

    QImage colour(8, 8, QImage::Format_RGB32);
    colour.fill(qRgb(240, 240, 240));
    const QImage before = colour.copy();
    ASSERT_TRUE(EncodeJbig(colour, file, nullptr));
    EXPECT_EQ(colour, before);
    ASSERT_TRUE(DecodeJbig(file, picture, nullptr));
    EXPECT_EQ(picture.image.size(), QSize(8, 8));
}

TEST(JbigCodec, DamagedFilesFailCleanly) {
    QByteArray file;
    ASSERT_TRUE(EncodeJbig(Scattered(64, 40), file, nullptr));
    FeedDamagedCopies(file, Decode, 20);
    // A header claiming a huge page is refused before decoding.
    QByteArray huge = file;
    // Bytes 4 to 7 of a JBIG header hold the width and 8 to 11 the height, big-endian, so both
    // become 0x7f7f7f7f, over two thousand million.
    for (int i = 4; i < 12; ++i)
        huge[i] = '\x7f';
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(DecodeJbig(huge, picture, &error));
    EXPECT_TRUE(error.contains("too large")) << qPrintable(error);
}
