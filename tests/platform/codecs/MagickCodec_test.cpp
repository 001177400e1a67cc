/*
 * Checks the formats that go through GraphicsMagick: exact round trips for those it writes, and
 * refusals for what it must not handle. Two guards get tests of their own: one recognises output
 * that is not in the requested format, the other refuses input whose content belongs to another
 * format before a coder sees it. Metafiles are a special case, as they can be rendered but not
 * written, so their input is built record by record.
 */
#include <QBuffer>
#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"
#include "platform/codecs/CodecSupport.h"

namespace {

// Falls from 255 to 159 over the 33 columns used here and would go below zero from x = 86.
int FadingAlpha(int x) {
    return 255 - x * 3;
}

} // namespace

TEST(MagickCodec, EveryWritableFormatRoundTripsLosslessly) {
    // The same format number has to keep different depths apart: Pnm returns 24, 8 or 1 bits
    // depending on the picture it was given. With a width of 33, a one-bit row needs a fifth byte
    // for its last pixel.
    const struct {
        int format;
        const char* name;
        QImage image;
        int bpp;
    } cases[] = {
        {CodecFormat::Tga, "tga rgb", Colour(33, 21), 24},
        {CodecFormat::Tga, "tga rgba", Colour(33, 21, FadingAlpha), 32},
        {CodecFormat::Tga, "tga palette", Indexed(33, 21, false), 8},
        {CodecFormat::Pcx, "pcx rgb", Colour(33, 21), 24},
        {CodecFormat::Pcx, "pcx palette", Indexed(33, 21, false), 8},
        {CodecFormat::Ras, "ras rgb", Colour(33, 21), 24},
        {CodecFormat::Ras, "ras palette", Indexed(33, 21, false), 8},
        {CodecFormat::Wbmp, "wbmp", Bilevel(33, 21), 1},
        {CodecFormat::Pnm, "ppm", Colour(33, 21), 24},
        {CodecFormat::Pnm, "pgm", Indexed(33, 21, true), 8},
        {CodecFormat::Pnm, "pbm", Bilevel(33, 21), 1},
        {CodecFormat::Mng, "mng rgb", Colour(33, 21), 24},
        {CodecFormat::Mng, "mng rgba", Colour(33, 21, FadingAlpha), 32},
    };
    for (const auto& c : cases) {
        QByteArray file;
        QString error;
        ASSERT_TRUE(EncodeMagick(c.format, c.image, file, &error)) << c.name << ": " << qPrintable(error);
        CodecPicture picture;
        ASSERT_TRUE(DecodeMagick(c.format, file, 0, picture, &error)) << c.name << ": " << qPrintable(error);
        EXPECT_EQ(picture.bpp, c.bpp) << c.name;
        EXPECT_EQ(picture.frameCount, 1) << c.name;
        EXPECT_TRUE(SamePixels(picture.image, c.image)) << c.name;
    }
}

TEST(MagickCodec, WbmpReducesACopyToBlackAndWhite) {
    const QImage photo = Colour(20, 10);
    const QImage before = photo.copy();
    QByteArray file;
    ASSERT_TRUE(EncodeMagick(CodecFormat::Wbmp, photo, file, nullptr));
    // The reduction to two colours has to happen on a copy, so the source is compared with a deep
    // copy taken beforehand.
    EXPECT_EQ(photo, before);
    CodecPicture picture;
    ASSERT_TRUE(DecodeMagick(CodecFormat::Wbmp, file, 0, picture, nullptr));
    EXPECT_EQ(picture.bpp, 1);
    EXPECT_EQ(picture.image.size(), photo.size());
}

TEST(MagickCodec, SilentPngFallbackIsDetected) {
    // What GraphicsMagick writes when it lacks the format: a PNG under the wrong name.
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(Colour(4, 4).save(&buffer, "PNG"));
    // None of these formats may accept PNG bytes, or a file could be saved under an extension that
    // does not match its content.
    for (int format : {CodecFormat::Tga, CodecFormat::Pcx, CodecFormat::Ras, CodecFormat::Wbmp,
                       CodecFormat::Pnm, CodecFormat::Mng})
        EXPECT_FALSE(codec::MagickWroteFormat(format, png)) << format;
    QByteArray tga;
    // Genuine TGA output is accepted as TGA but not as RAS, so the check depends on the format
    // asked for and does more than look for PNG.
    ASSERT_TRUE(EncodeMagick(CodecFormat::Tga, Colour(4, 4), tga, nullptr));
    EXPECT_TRUE(codec::MagickWroteFormat(CodecFormat::Tga, tga));
    EXPECT_FALSE(codec::MagickWroteFormat(CodecFormat::Ras, tga));
    // Formats it is not used for are refused outright.
    QString error;
    // Wmf can be decoded through the same codec, as a later test shows, but writing it is refused.
    EXPECT_FALSE(EncodeMagick(CodecFormat::Wmf, Colour(4, 4), tga, &error));
    EXPECT_FALSE(EncodeMagick(CodecFormat::Psd, Colour(4, 4), tga, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(MagickCodec, DamagedFilesFailCleanly) {
    for (int format : {CodecFormat::Tga, CodecFormat::Pcx, CodecFormat::Ras, CodecFormat::Wbmp,
                       CodecFormat::Pnm, CodecFormat::Mng}) {
        QByteArray file;
        // WBMP holds one bit per pixel, so it gets a bilevel source; the other formats get a
        // colour one.
        ASSERT_TRUE(EncodeMagick(format, format == CodecFormat::Wbmp ? Bilevel(30, 20) : Colour(30, 20), file,
                                 nullptr));
        // The lambda binds the format and frame 0, because FeedDamagedCopies passes just the
        // bytes, the picture and the error.
        FeedDamagedCopies(
            file,
            [format](const QByteArray& b, CodecPicture& p, QString* e) {
                return DecodeMagick(format, b, 0, p, e);
            },
            format == CodecFormat::Wbmp ? 2 : 12, 150);
    }
}

TEST(MagickCodec, ContentOfAnotherFormatIsRefusedBeforeItsCoderRuns) {
    // GraphicsMagick would hand these to coders that start external programs or parse markup.
    const QByteArray impostors[] = {
        "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n",
        "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n",
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>",
    };
    for (const QByteArray& content : impostors) {
        for (int format : {CodecFormat::Tga, CodecFormat::Pcx, CodecFormat::Pnm, CodecFormat::Mng}) {
            CodecPicture picture;
            QString error;
            EXPECT_FALSE(DecodeMagick(format, content, 0, picture, &error)) << content.left(8).constData();
            // The wording matters: a coder that ran and then failed would also return false, but
            // this text shows that the content check made the decision.
            EXPECT_TRUE(error.contains("is not a")) << qPrintable(error);
        }
    }
}

namespace {

// A placeable metafile drawing one red rectangle over its whole 100 x 100 window.
QByteArray RedSquareWmf() {
    // Record parameters are stored in reverse of the drawing call's order, so RECTANGLE reads
    // bottom, right, top, left. In the brush, 0x00ff is the low word of the colour, red 255 and
    // green 0, and the next word holds blue. SELECTOBJECT 0 picks the brush because it is the
    // first object created.
    return PlaceableMetafile(100, {
                                      {0x020B, {0, 0}},                 // SETWINDOWORG
                                      {0x020C, {100, 100}},             // SETWINDOWEXT
                                      {0x02FC, {0, 0x00ff, 0x0000, 0}}, // CREATEBRUSHINDIRECT: solid, red
                                      {0x012D, {0}},                    // SELECTOBJECT
                                      {0x041B, {100, 100, 0, 0}},       // RECTANGLE
                                  });
}

} // namespace

TEST(MagickCodec, MetafilesAreRenderedForReadingOnly) {
    CodecPicture picture;
    QString error;
    ASSERT_TRUE(DecodeMagick(CodecFormat::Wmf, RedSquareWmf(), 0, picture, &error)) << qPrintable(error);
    ASSERT_FALSE(picture.image.isNull());
    // The centre is taken from the size of the decoded image, so the test does not depend on the
    // scale at which the metafile was rendered.
    const QRgb centre = picture.image.pixel(picture.image.width() / 2, picture.image.height() / 2);
    EXPECT_GT(qRed(centre), 200);
    EXPECT_LT(qGreen(centre), 60);
    QByteArray out;
    // The picture just decoded is a valid one, so the refusal has to be about the format.
    EXPECT_FALSE(EncodeMagick(CodecFormat::Wmf, picture.image, out, &error));
}

TEST(MagickCodec, DamagedMetafilesFailCleanly) {
    const QByteArray wmf = RedSquareWmf();
    // The damaged copies come from the same metafile that renders correctly above, so each one
    // differs from a working file only by its damage.
    FeedDamagedCopies(
        wmf,
        [](const QByteArray& b, CodecPicture& p, QString* e) {
            return DecodeMagick(CodecFormat::Wmf, b, 0, p, e);
        },
        21, 200);
}
