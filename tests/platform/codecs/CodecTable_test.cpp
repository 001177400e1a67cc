// The codecs as the picture object reaches them by format id.
#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CodecFixture.h"
#include "platform/codecs/Codec.h"
#include "platform/image/CxImage.h"

namespace {

// Uses just 16 colours, so that a palette format can hold it exactly and 4 bits per pixel suffice.
// The 30 x 20 gradient from Colour has 600 different colours, too many for a GIF palette of 256.
QImage Sixteen(int w, int h) {
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table.append(qRgb(i * 16, 255 - i * 16, (i * 40) % 256));
    image.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, uint((x + y) % 16));
    return image;
}

} // namespace

TEST(CodecTable, PictureObjectSavesAndLoadsEveryCodecFormat) {
    // bpp is the depth expected after loading, not that of the source picture. Where it is below
    // 24 for the gradient, colour is lost on saving, so lossless is false and only size and depth
    // are compared.
    const struct {
        int type;
        const char* file;
        QImage image;
        int bpp;
        bool lossless;
    } cases[] = {
        {CXIMAGE_FORMAT_GIF, "a.gif", Sixteen(30, 20), 4, true},
        {CXIMAGE_FORMAT_TIF, "a.tif", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_TGA, "a.tga", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_PCX, "a.pcx", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_WBMP, "a.wbmp", Colour(30, 20), 1, false},
        {CXIMAGE_FORMAT_JP2, "a.jp2", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_JPC, "a.jpc", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_PGX, "a.pgx", Colour(30, 20), 8, false},
        {CXIMAGE_FORMAT_PNM, "a.pnm", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_RAS, "a.ras", Colour(30, 20), 24, true},
        {CXIMAGE_FORMAT_JBG, "a.jbg", Colour(30, 20), 1, false},
        {CXIMAGE_FORMAT_MNG, "a.mng", Colour(30, 20), 24, true},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const CxImage picture(c.image);
        const QString path = dir.filePath(c.file);
        // ASSERT ends the whole test at the first format that cannot be saved or loaded, whereas
        // the EXPECT checks below let the next format run.
        ASSERT_TRUE(picture.Save(path, c.type)) << c.file << qPrintable(picture.GetLastError());
        CxImage loaded;
        ASSERT_TRUE(loaded.Load(path, c.type)) << c.file << qPrintable(loaded.GetLastError());
        EXPECT_EQ(loaded.GetWidth(), 30) << c.file;
        EXPECT_EQ(loaded.GetHeight(), 20) << c.file;
        EXPECT_EQ(loaded.GetBpp(), c.bpp) << c.file;
        if (c.lossless) {
            EXPECT_TRUE(SamePixels(loaded.GetQImage(), c.image)) << c.file;
        }
        // A separate object that has loaded nothing: its 30 x 20 can only come from CheckFormat.
        CxImage header;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(header.CheckFormat(file, c.type)) << c.file << qPrintable(header.GetLastError());
        EXPECT_EQ(QSize(header.GetWidth(), header.GetHeight()), QSize(30, 20)) << c.file;
    }
}

TEST(CodecTable, TiffPagesAndCompressionComeThroughTheCodecOption) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pages.tif");
    QByteArray bytes;
    CodecOptions options;
    options.tiffCompression = 32773;
    // The three pages differ in width (10, 12 and 7), so the width alone tells which page was
    // loaded.
    ASSERT_TRUE(EncodeTiff({Colour(10, 10), Sixteen(12, 8), Colour(7, 5)}, options, bytes, nullptr));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    for (int page = 0; page < 3; ++page) {
        CxImage picture;
        // The page has to be chosen before Load, which decodes that page; the frame count is still
        // that of the whole file.
        picture.SetFrame(page);
        ASSERT_TRUE(picture.Load(path, CXIMAGE_FORMAT_TIF)) << page << qPrintable(picture.GetLastError());
        EXPECT_EQ(picture.GetNumFrames(), 3);
        EXPECT_EQ(picture.GetWidth(), page == 0 ? 10 : page == 1 ? 12 : 7);
    }
    // The picture's TIFF option is the compression tag of what it writes.
    CxImage picture(Colour(16, 16));
    picture.SetCodecOption(4, CXIMAGE_FORMAT_TIF);
    QByteArray g4;
    ASSERT_TRUE(picture.Encode(g4, CXIMAGE_FORMAT_TIF)) << qPrintable(picture.GetLastError());
    CodecPicture decoded;
    ASSERT_TRUE(DecodeTiff(g4, 0, decoded, nullptr));
    EXPECT_EQ(decoded.compression, 4);
    // Compression 4 is CCITT Group 4, which codes two-level pictures only, so the 24-bit gradient
    // is written with 1 bit per pixel. The picture object itself must keep its 24 bits, as the
    // last check shows.
    EXPECT_EQ(decoded.bpp, 1);
    EXPECT_EQ(picture.GetBpp(), 24);
}

TEST(CodecTable, SkaAndDamagedFilesFailWithAReason) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.psd");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The text starts with the PSD signature but ends after 21 bytes, short of the 26-byte PSD
    // header, so recognising the signature is not enough to load it.
    out.write("8BPS but nothing more");
    out.close();
    CxImage picture;
    EXPECT_FALSE(picture.Load(path, CXIMAGE_FORMAT_PSD));
    EXPECT_FALSE(picture.GetLastError().isEmpty());
    CxImage ska;
    EXPECT_FALSE(ska.Load(path, CXIMAGE_FORMAT_SKA));
    // The picture is valid and the folder writable, so the refusal must come from the format.
    EXPECT_FALSE(CxImage(Colour(4, 4)).Save(dir.filePath("a.ska"), CXIMAGE_FORMAT_SKA));
}
