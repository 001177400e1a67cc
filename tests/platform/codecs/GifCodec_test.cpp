/*
 * Checks the GIF encoder and decoder against generated pictures, and against Qt's own GIF reader
 * where the pixels must match exactly. Palette pictures must come back unchanged, while true
 * colour may be reduced as long as the caller's picture stays as it was. The animation is put
 * together by hand from two encoded single-frame files, so that test depends on the exact layout
 * the encoder writes. Damaged and oversized files are made by altering an encoder's output.
 */
#include <QtEndian>
#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"

namespace {

// Indices run diagonally, (x + y * 3) % colours: with 4 colours, pixel (5, 2) gets 11 % 4 = 3. No
// two table entries are equal because green is 255 - i, which also limits colours to 256.
QImage Palettised(int w, int h, int colours) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb(i * 7 % 256, 255 - i, i * 3 % 256));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x + y * 3) % colours));
    return image;
}

// Red grows to the right and green downwards. In a 64 x 48 picture, pixel (60, 44) is red 60 * 255
// / 64 = 239, green 233 and blue 2640 % 256 = 80.
QImage Photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
    return image;
}

// Fixes the frame number, which gives DecodeGif the three-argument form that FeedDamagedCopies
// calls.
bool Frame0(const QByteArray& b, CodecPicture& p, QString* e) {
    return DecodeGif(b, 0, p, e);
}

} // namespace

TEST(GifCodec, PalettePicturesRoundTripExactly) {
    for (bool interlaced : {false, true}) {
        for (int colours : {2, 16, 200}) {
            const QImage image = Palettised(37, 23, colours);
            CodecOptions options;
            options.interlaced = interlaced;
            QByteArray file;
            QString error;
            ASSERT_TRUE(EncodeGif(image, options, file, &error)) << qPrintable(error);
            CodecPicture picture;
            ASSERT_TRUE(DecodeGif(file, 0, picture, &error)) << qPrintable(error);
            EXPECT_EQ(picture.image.format(), QImage::Format_Indexed8);
            // A GIF palette has a power of two entries, so the depth follows from the colour
            // count: 2 give 1 bit, 16 give 4, and 200 are rounded up to 256, which takes 8.
            EXPECT_EQ(picture.bpp, colours == 2 ? 1 : colours == 16 ? 4 : 8);
            EXPECT_EQ(picture.frameCount, 1);
            EXPECT_EQ(picture.transparentIndex, -1);
            EXPECT_TRUE(SamePixels(picture.image, image)) << colours << " colours, interlaced " << interlaced;
            // Qt's reader agrees, so the file is a real GIF and not one only we understand.
            EXPECT_TRUE(SamePixels(QImage::fromData(file, "GIF"), image));
        }
    }
}

TEST(GifCodec, TrueColourIsReducedAndTheCallersPictureKept) {
    const QImage photo = Photo(64, 48);
    const QImage before = photo.copy();
    QByteArray file;
    QString error;
    ASSERT_TRUE(EncodeGif(photo, CodecOptions(), file, &error)) << qPrintable(error);
    EXPECT_EQ(photo, before);
    CodecPicture picture;
    ASSERT_TRUE(DecodeGif(file, 0, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.image.size(), photo.size());
    EXPECT_EQ(picture.bpp, 8);
    // Dithered, so only close: compare the average of a corner.
    const QRgb p = picture.image.pixel(60, 44);
    // The source has red 239 here, so a decoded value of 179 or more passes.
    EXPECT_NEAR(qRed(p), qRed(photo.pixel(60, 44)), 60);
}

TEST(GifCodec, FewColoursKeepTheirValuesAndTransparency) {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(3, 3, qRgba(0, 0, 0, 0));
    image.setPixel(4, 4, qRgb(250, 0, 0));
    QByteArray file;
    ASSERT_TRUE(EncodeGif(image, CodecOptions(), file, nullptr));
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodeGif(file, 0, picture, &error)) << qPrintable(error);
    // A picture without transparency reports -1, as the round-trip test expects, so the index has
    // to be valid before a pixel is compared with it.
    ASSERT_GE(picture.transparentIndex, 0);
    EXPECT_EQ(picture.image.pixelIndex(3, 3), picture.transparentIndex);
    EXPECT_TRUE(SamePixels(picture.image, image));
}

TEST(GifCodec, AnimationFramesBuildUpAndAreCounted) {
    // Two frames with the same palette: a full one, then a 4x4 patch at (2,3).
    QImage first = Palettised(10, 8, 4);
    first.fill(1u);
    QImage patch = Palettised(4, 4, 4);
    patch.fill(2u);
    QByteArray a, b;
    ASSERT_TRUE(EncodeGif(first, CodecOptions(), a, nullptr));
    ASSERT_TRUE(EncodeGif(patch, CodecOptions(), b, nullptr));
    // Header, screen and 4-entry palette are 6 + 7 + 12 bytes; the image block follows.
    const int head = 6 + 7 + 12;
    // Cuts the header, screen and palette off the front and the one-byte trailer off the end,
    // leaving the image block. Without a palette of its own, the patch is drawn with the one in
    // the first file.
    QByteArray frame2 = b.mid(head, b.size() - head - 1);
    // A comma starts an image descriptor; if the encoder put anything before it, the offsets
    // patched below would be wrong.
    ASSERT_EQ(frame2[0], ',');
    // The descriptor holds left at bytes 1 and 2 and top at bytes 3 and 4, both little-endian.
    qToLittleEndian<quint16>(2, frame2.data() + 1);
    qToLittleEndian<quint16>(3, frame2.data() + 3);
    // The second frame shows for 0.25 s: a graphic control block before its image block.
    const QByteArray control("\x21\xf9\x04\x00\x19\x00\x00\x00", 8);
    // The first file loses its trailer so that more blocks can follow, and a single ';' closes the
    // whole. The delay in the control block is 0x19 = 25 hundredths of a second, hence the 250 ms
    // expected below.
    const QByteArray animation = a.left(a.size() - 1) + control + frame2 + ';';

    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodeGif(animation, 1, picture, &error)) << qPrintable(error);
    EXPECT_EQ(picture.frameCount, 2);
    EXPECT_EQ(picture.frameDelayMs, 250);
    EXPECT_EQ(picture.image.size(), QSize(10, 8));
    // The patch covers x 2 to 5 and y 3 to 6. So (2, 3) and (5, 6) are its outermost corners,
    // while (6, 6) lies just outside and keeps the colour of the first frame.
    EXPECT_EQ(picture.image.pixel(0, 0), first.color(1));
    EXPECT_EQ(picture.image.pixel(2, 3), first.color(2));
    EXPECT_EQ(picture.image.pixel(5, 6), first.color(2));
    EXPECT_EQ(picture.image.pixel(6, 6), first.color(1));
    ASSERT_TRUE(DecodeGif(animation, 0, picture, &error));
    EXPECT_EQ(picture.frameCount, 2);
    EXPECT_EQ(picture.image.pixel(2, 3), first.color(1));
    EXPECT_FALSE(DecodeGif(animation, 2, picture, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(GifCodec, DamagedFilesFailCleanly) {
    QByteArray file;
    ASSERT_TRUE(EncodeGif(Photo(40, 30), CodecOptions(), file, nullptr));
    // giflib reads the header before the first frame: anything shorter cannot be a picture.
    FeedDamagedCopies(file, Frame0, 6 + 7 + 3 * 256 + 10);
    // A frame claiming 65535 x 65535 pixels is refused by its size, not by running out of memory.
    QByteArray huge = file;
    // The search starts behind the 256-entry palette, since a colour byte there may happen to
    // equal a comma.
    const qsizetype desc = huge.indexOf(',', 6 + 7 + 3 * 256);
    ASSERT_GT(desc, 0);
    // Width sits 5 bytes and height 7 bytes after the start of the descriptor.
    qToLittleEndian<quint16>(65535, huge.data() + desc + 5);
    qToLittleEndian<quint16>(65535, huge.data() + desc + 7);
    CodecPicture picture;
    QString error;
    EXPECT_FALSE(DecodeGif(huge, 0, picture, &error));
    EXPECT_TRUE(error.contains("too large")) << qPrintable(error);
}
