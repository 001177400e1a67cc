/*
 * Exercises CxImage from the outside: how it stores pixels, moves them, reduces colours, copies,
 * draws, encodes and decodes. The tests share no state; they build their pictures in memory, and
 * the WebP test also writes into a temporary folder. Gradient supplies a picture wherever position
 * matters, while plain or two-colour images serve where an exact colour is compared. ASSERT checks
 * guard results that later lines depend on, and EXPECT checks let the test run on.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

namespace {

// A picture whose pixels differ in both directions, so every geometric mistake shows.
QImage Gradient(int w, int h) {
    // Red grows from left to right and green from top to bottom: for w = 4 the reds are 0, 85, 170
    // and 255. The qMax calls keep a side of one pixel from dividing by zero, and the mask wraps
    // blue at 256.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), (x * 7 + y * 13) & 255));
    return image;
}

} // namespace

// The reported depth follows from the Qt format and, for indexed pictures, from the size of the
// colour table: 2 entries give 1 bit, 16 give 4 and 256 give 8. Only the ARGB32 source may report
// an alpha channel.
TEST(CxImage, AdoptsQtPixelsWithTheBitsPerPixelOfTheirFormat) {
    struct Case {
        QImage::Format format;
        int colours;
        int bpp;
    } cases[] = {
        {QImage::Format_RGB32, 0, 24},   {QImage::Format_ARGB32, 0, 24},    {QImage::Format_RGB888, 0, 24},
        {QImage::Format_Indexed8, 2, 1}, {QImage::Format_Indexed8, 16, 4},  {QImage::Format_Indexed8, 256, 8},
        {QImage::Format_Mono, 2, 1},     {QImage::Format_Grayscale8, 0, 8},
    };
    for (const Case& c : cases) {
        QImage source(5, 3, c.format);
        // Zero stands for a format without a table; setting one would be meaningless for direct
        // colour or greyscale.
        if (c.colours) {
            QVector<QRgb> table(c.colours);
            for (int i = 0; i < c.colours; ++i)
                table[i] = qRgb(i, 255 - i, i / 2);
            source.setColorTable(table);
        }
        // In the indexed and mono cases this writes index 1, which exists even in the smallest
        // table of two entries.
        source.fill(1);
        CxImage image(source);
        EXPECT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetBpp(), c.bpp) << int(c.format);
        EXPECT_EQ(image.GetWidth(), 5);
        EXPECT_EQ(image.GetHeight(), 3);
        // Reported depth and storage are separate things: pictures of 1, 4 and 8 bits are all held
        // as Indexed8, one byte per pixel, and RGB888 is widened to a 32-bit format. The depth can
        // therefore not be read off the stored QImage.
        const QImage::Format stored = image.GetQImage().format();
        EXPECT_TRUE(c.bpp <= 8 ? stored == QImage::Format_Indexed8
                               : stored == QImage::Format_RGB32 || stored == QImage::Format_ARGB32);
        EXPECT_EQ(image.AlphaIsValid(), c.format == QImage::Format_ARGB32);
    }
}

TEST(CxImage, RotationsAndMirrorsMovePixelsAndSelection) {
    // The sides differ, so a rotation that forgets to exchange them is caught by the size checks.
    CxImage image(Gradient(4, 3));
    const QRgb corner = image.GetPixelColor(0, 0);
    // QBRect takes left, top, right and bottom with the last two exclusive, so this selects the
    // single pixel (0, 0), which then has to travel with the corner colour.
    ASSERT_TRUE(image.SelectionAddRect(QBRect(0, 0, 1, 1)));
    CxImage right;
    // With a target the result goes there and the source is left alone; without one, as in the
    // calls further down, the picture itself is changed. A right turn takes (x, y) to (height - 1
    // - y, x), here (0, 0) to (2, 0).
    ASSERT_TRUE(image.RotateRight(&right));
    EXPECT_EQ(right.GetWidth(), 3);
    EXPECT_EQ(right.GetHeight(), 4);
    EXPECT_EQ(right.GetPixelColor(2, 0), corner); // top-left goes to top-right
    EXPECT_TRUE(right.SelectionIsInside(2, 0));
    EXPECT_FALSE(right.SelectionIsInside(0, 0));
    EXPECT_EQ(right.SelectionGetBox(), QBRect(2, 0, 3, 1));
    EXPECT_EQ(image.GetWidth(), 4); // the source stays

    CxImage left(image);
    // A left turn takes (x, y) to (y, width - 1 - x), so the corner lands at (0, 3) in the picture
    // that is now 3 wide and 4 high.
    ASSERT_TRUE(left.RotateLeft());
    EXPECT_EQ(left.GetPixelColor(0, 3), corner);
    CxImage half(image);
    ASSERT_TRUE(half.Rotate180());
    EXPECT_EQ(half.GetPixelColor(3, 2), corner);
    CxImage mirrored(image);
    ASSERT_TRUE(mirrored.Mirror());
    EXPECT_EQ(mirrored.GetPixelColor(3, 0), corner);
    EXPECT_EQ(mirrored.SelectionGetBox(), QBRect(3, 0, 4, 1));
    CxImage flipped(image);
    ASSERT_TRUE(flipped.Flip());
    EXPECT_EQ(flipped.GetPixelColor(0, 2), corner);
}

TEST(CxImage, PalettePicturesStayIndexedThroughRotation) {
    CxImage image(Gradient(6, 4));
    ASSERT_TRUE(image.DecreaseBpp(8, true));
    // Read after the reduction, so that the comparison below concerns the rotation alone and not
    // the choice of palette.
    const QRgb corner = image.GetPixelColor(0, 0);
    ASSERT_TRUE(image.RotateRight());
    EXPECT_EQ(image.GetBpp(), 8);
    EXPECT_EQ(image.GetQImage().format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.GetPixelColor(3, 0), corner);
}

TEST(CxImage, DecreaseBppKeepsExactColoursWhenFewAndDithersOtherwise) {
    // Two colours fit a palette of two entries, so the reduction to 1 bit must return both
    // unchanged, even the one used by a single pixel.
    QImage two(8, 8, QImage::Format_RGB32);
    two.fill(qRgb(10, 200, 30));
    two.setPixel(3, 3, qRgb(250, 5, 5));
    CxImage exact(two);
    ASSERT_TRUE(exact.DecreaseBpp(1, true));
    EXPECT_EQ(exact.GetBpp(), 1);
    EXPECT_EQ(exact.GetPixelColor(3, 3), qRgb(250, 5, 5));
    EXPECT_EQ(exact.GetPixelColor(0, 0), qRgb(10, 200, 30));

    // Far more than two colours here, so exact colours are impossible; what is checked is that the
    // palette really ends with two entries.
    CxImage many(Gradient(64, 64));
    ASSERT_TRUE(many.DecreaseBpp(1, true));
    EXPECT_EQ(many.GetNumColors(), 2);
    EXPECT_FALSE(many.DecreaseBpp(8, true)); // cannot go up
    CxImage grey(Gradient(16, 16));
    ASSERT_TRUE(grey.GrayScale());
    EXPECT_TRUE(grey.IsGrayScale());
    EXPECT_EQ(grey.GetBpp(), 8);
}

TEST(CxImage, QIShrinkAveragesAndRefusesToEnlarge) {
    // Every 2 x 2 block holds two black and two white pixels, so its mean is 510 / 4 = 127.5. The
    // expected 128 requires rounding; plain integer division would give 127.
    QImage checker(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    CxImage image(checker);
    CxImage small;
    ASSERT_TRUE(image.QIShrink(2, 1, &small));
    EXPECT_EQ(small.GetWidth(), 2);
    EXPECT_EQ(qRed(small.GetPixelColor(0, 0)), 128);
    // One side too large is enough for a refusal: first the width, 5 against 4, then the height, 3
    // against 2, although the width of 2 would be a valid reduction.
    EXPECT_FALSE(image.QIShrink(5, 1, &small));
    EXPECT_FALSE(image.QIShrink(2, 3));
}

TEST(CxImage, EscapeStopsAShrink) {
    CxImage image(Gradient(200, 200));
    // The flag is raised before the call, so the shrink gives up without another thread being
    // needed. The picture must keep its old size, which means a stopped shrink may not leave a
    // partial result behind.
    image.SetEscape(1);
    EXPECT_FALSE(image.QIShrink(20, 20));
    EXPECT_EQ(image.GetWidth(), 200);
}

TEST(CxImage, CopyTakesSelectionAndAlphaOnlyWhenAsked) {
    QImage argb(3, 3, QImage::Format_ARGB32);
    argb.fill(qRgba(1, 2, 3, 40));
    CxImage image(argb);
    image.SelectionAddRect(QBRect(0, 0, 2, 2));
    image.SetCodecOption(ENCODE_PROGRESSIVE, CXIMAGE_FORMAT_JPG);
    // A copy without further arguments takes everything along: alpha, selection and the codec
    // options set for a format.
    CxImage all(image);
    EXPECT_TRUE(all.AlphaIsValid());
    EXPECT_TRUE(all.SelectionIsValid());
    EXPECT_EQ(all.GetCodecOption(CXIMAGE_FORMAT_JPG), quint32(ENCODE_PROGRESSIVE));
    // Only the first flag is set, so the pixels come over while selection and alpha stay behind.
    // The colour is compared with qRgb, which is opaque, so the source's alpha of 40 must not
    // shine through.
    CxImage bare(image, true, false, false);
    EXPECT_FALSE(bare.AlphaIsValid());
    EXPECT_FALSE(bare.SelectionIsValid());
    EXPECT_EQ(bare.GetPixelColor(0, 0), qRgb(1, 2, 3));
}

TEST(CxImage, SizeCountsTheBitmapRowsPaletteAndHeader) {
    CxImage image;
    ASSERT_TRUE(image.Create(10, 4, 24));
    EXPECT_EQ(image.GetEffWidth(), 32); // 30 bytes padded to 32
    // The size is that of a bitmap in memory: a header of 40 bytes plus padded rows, here 40 + 128
    // = 168.
    EXPECT_EQ(image.GetSize(), 40 + 32 * 4);
    ASSERT_TRUE(image.Create(10, 4, 8));
    // At 8 bits the full palette counts, 256 entries of 4 bytes, and a row of 10 bytes is padded
    // to 12: 40 + 1024 + 48 = 1112.
    EXPECT_EQ(image.GetSize(), 40 + 1024 + 12 * 4);
    // The pixel count alone, 4.9 billion, exceeds 32 bits, so the refusal has to come from
    // arithmetic that does not wrap.
    EXPECT_FALSE(image.Create(70000, 70000, 24));
}

TEST(CxImage, Draw2StretchesIntoTheRectangle) {
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    CxImage image(red);
    QImage canvas(10, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The return value is 1 for a drawn picture and 0 without a painter. The rectangle covers
    // pixels 2 to 5 in both directions, which is why (5, 5) turns red and (6, 6) stays white.
    EXPECT_EQ(image.Draw2(&painter, QBRect(2, 2, 6, 6)), 1);
    EXPECT_EQ(image.Draw2(nullptr, QBRect(2, 2, 6, 6)), 0);
    // Painting ends before the canvas is read, so no drawing is still pending.
    painter.end();
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(6, 6), qRgb(255, 255, 255));
}

// Extensions are matched without regard to case, and several may share one id, as jpg and jpeg do.
// Unlisted and empty names give the unknown id rather than a guess.
TEST(CxImage, TypeIdsFollowTheExtensions) {
    EXPECT_EQ(CxImage::GetTypeIdFromName("JPG"), CXIMAGE_FORMAT_JPG);
    EXPECT_EQ(CxImage::GetTypeIdFromName("jpeg"), CXIMAGE_FORMAT_JPG);
    EXPECT_EQ(CxImage::GetTypeIdFromName("png"), CXIMAGE_FORMAT_PNG);
    EXPECT_EQ(CxImage::GetTypeIdFromName("cr2"), CXIMAGE_FORMAT_RAW);
    EXPECT_EQ(CxImage::GetTypeIdFromName("emf"), CXIMAGE_FORMAT_WMF);
    EXPECT_EQ(CxImage::GetTypeIdFromName("WebP"), CXIMAGE_FORMAT_WEBP);
    EXPECT_EQ(CxImage::GetTypeIdFromName("txt"), CXIMAGE_FORMAT_UNKNOWN);
    EXPECT_EQ(CxImage::GetTypeIdFromName(""), CXIMAGE_FORMAT_UNKNOWN);
}

TEST(CxImage, DecodeOfFormatZeroRecognisesTheContent) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Gradient(5, 4).save(&buffer, "png"));
    CxImage image;
    // The unknown id, 0, asks Decode to find the format from the bytes; GetType then reports the
    // one found.
    ASSERT_TRUE(image.Decode(png, CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetType(), CXIMAGE_FORMAT_PNG);
    // The object still holds the PNG from before. A failed decode must drop it and leave a
    // message, so that a caller cannot show an old picture for a new file.
    EXPECT_FALSE(image.Decode(QByteArray("plain text, no picture"), CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_FALSE(image.GetLastError().isEmpty());
    EXPECT_FALSE(image.IsValid());
}

TEST(CxImage, WebPFilesAreReadByNameAndByContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("photo.webp");
    QImage original = Gradient(12, 9);
    ASSERT_TRUE(original.save(path, "webp", 100));
    CxImage image;
    ASSERT_TRUE(image.Load(path, CXIMAGE_FORMAT_WEBP)) << qPrintable(image.GetLastError());
    EXPECT_EQ(image.GetType(), CXIMAGE_FORMAT_WEBP);
    EXPECT_EQ(image.GetWidth(), 12);
    EXPECT_EQ(image.GetHeight(), 9);
    // The same bytes go through Decode without a name or a format id, so only their content can
    // identify them.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CxImage sniffed;
    ASSERT_TRUE(sniffed.Decode(file.readAll(), CXIMAGE_FORMAT_UNKNOWN));
    EXPECT_EQ(sniffed.GetType(), CXIMAGE_FORMAT_WEBP);
    // A PNG under a WebP name is refused by its first bytes, as every misnamed file is.
    const QString misnamed = dir.filePath("png.webp");
    // The explicit format overrides the suffix, so Qt writes PNG data under the WebP name.
    ASSERT_TRUE(original.save(misnamed, "png"));
    EXPECT_FALSE(CxImage().Load(misnamed, CXIMAGE_FORMAT_WEBP));
}

TEST(CxImage, AnimationsKeepEveryFrameWithItsDelay) {
    // Palette indices row by row for a picture 3 wide and 2 high: 0 is red and 1 is blue. The two
    // frames differ at (0, 0), (2, 0) and (0, 1), the positions that tell them apart below.
    const QList<int> first{0, 1, 0, 1, 1, 0}, second{1, 1, 1, 0, 0, 0};
    const QByteArray gif =
        fixtures::AnimatedGif(3, 2, {first, second, first}, qRgb(255, 0, 0), qRgb(0, 0, 255), 7);
    CxImage still;
    ASSERT_TRUE(still.Decode(gif, CXIMAGE_FORMAT_GIF)) << qPrintable(still.GetLastError());
    // By default the frames are counted but not kept: the picture holds the first frame and the
    // frame list stays empty.
    EXPECT_EQ(still.GetNumFrames(), 3);
    EXPECT_TRUE(still.Frames().empty());
    EXPECT_EQ(still.GetPixelColor(1, 0), qRgb(0, 0, 255));

    CxImage animation;
    animation.SetRetreiveAllFrames(true);
    ASSERT_TRUE(animation.Decode(gif, CXIMAGE_FORMAT_GIF));
    ASSERT_EQ(animation.Frames().size(), 3u);
    EXPECT_EQ(animation.GetFrame(1)->GetPixelColor(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(animation.GetFrame(1)->GetPixelColor(0, 1), qRgb(255, 0, 0));
    // GIF counts delays in hundredths of a second, so the 7 given to the fixture becomes 70
    // milliseconds.
    EXPECT_EQ(animation.GetFrame(1)->GetFrameDelay(), 70);
    // Frame numbers start at 0, so 3 is one past the last; the answer is a null pointer that
    // callers have to check for.
    EXPECT_EQ(animation.GetFrame(3), nullptr);

    CxImage page;
    // The frame has to be chosen before decoding. The second frame is blue at (2, 0) and red at
    // (0, 1), the first one the other way round.
    page.SetFrame(1);
    ASSERT_TRUE(page.Decode(gif, CXIMAGE_FORMAT_GIF));
    EXPECT_EQ(page.GetPixelColor(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(page.GetPixelColor(0, 1), qRgb(255, 0, 0));
}

TEST(CxImage, PagesNeedACodecThatWritesThem) {
    CxImage page(Gradient(4, 4));
    QByteArray out;
    QString error;
    // PNG has no pages: a clear refusal, never a file of one page.
    EXPECT_FALSE(CxImage::EncodePages({&page, &page}, CXIMAGE_FORMAT_PNG, out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(out.isEmpty());
    // A list without pages is refused as well, whatever the caller hoped to write.
    EXPECT_FALSE(CxImage::EncodePages({}, CXIMAGE_FORMAT_TIF, out, &error));
}
