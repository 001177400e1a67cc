/*
 * Runs the loading, saving, converting and turning of picture files on small generated pictures
 * and checks pixels, sizes, bytes on disk and error reports. The fixture gives each test its own
 * temporary folder and a helper that writes JPEGs with a chosen Exif orientation; a test typically
 * writes an input there, calls the function and loads the result back to compare. Two pieces of
 * state outlive a fixture object, the injected write failure and the program's settings, and the
 * TearDown methods put them back. The settings fixture builds on the first one and must therefore
 * restore its files before the base class cleans up.
 */
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "platform/image/CxExifInfo.h"
#include "platform/image/SafeFileWrite.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

class ImageFilesTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a write failure switched on by one test
    // does not spoil the next.
    void TearDown() override { SetWriteFailureForTests(false); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Writes a JPEG into the folder and gives back its full path. With orientation 0 no Exif
    // segment is added, and thumb is then ignored. The write is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    QString Jpeg(const QString& name, const QImage& image, int orientation = 0,
                 const QByteArray& thumb = {}) {
        QByteArray data = EncodeJpeg(image);
        if (orientation > 0)
            data = WithExif(data, ExifSegment(orientation, image.size(), thumb));
        EXPECT_TRUE(WriteFile(Path(name), data));
        return Path(name);
    }
    // Google Test builds a new fixture object for each test, so each starts with an empty folder,
    // which is deleted with the object.
    QTemporaryDir dir;
};

// Brings pictures of any depth to one pixel format, so that a palette picture and a 24-bit one can
// be compared by colour.
QImage Pixels(const CxImage& image) {
    return image.GetQImage().convertToFormat(QImage::Format_RGB32);
}

// Where the stored top-left pixel lands under each orientation (picture stored 4 x 3).
struct Corner {
    // An Exif orientation in one table of the test below and a transform code in the other; the
    // two numberings differ.
    int code;
    QPoint at;
    QSize size;
};

} // namespace

// Walks the writable formats by number, starting at 1 and ending at the -1 that marks the end of
// the list, so a format added to the table is tested without a change here.
TEST_F(ImageFilesTest, RoundTripOfEveryWritableFormat) {
    CxImage colour(Gradient(40, 30));
    const QImage before = colour.GetQImage();
    const ImageSaveOptions options;
    for (int n = 1; GetWritableFormatType(n) != -1; ++n) {
        const int id = GetWritableFormatType(n);
        // Takes the first entry of the list that is split at semicolons and drops its first two
        // characters: "*.jpg;*.jpeg" would give "jpg".
        const QString extension = GetFormatExtensions(id).section(';', 0, 0).mid(2);
        const QString path = Path("round." + extension);
        const bool saved = SaveImageWithOptions(path, &colour, options);
        // Checked whether or not the save worked: a reduction of colours for the format must not
        // reach the picture the caller passed in.
        EXPECT_EQ(colour.GetQImage(), before) << "the caller's picture changed for " << qPrintable(extension);
        EXPECT_EQ(colour.GetBpp(), 24);
        if (!saved) {
            // Formats whose codec is not there yet must say so and leave no file.
            EXPECT_FALSE(colour.GetLastError().isEmpty()) << qPrintable(extension);
            EXPECT_FALSE(QFile::exists(path)) << qPrintable(extension);
            continue;
        }
        std::unique_ptr<CxImage> back = LoadImageFile(path);
        ASSERT_TRUE(back) << qPrintable(extension);
        EXPECT_EQ(back->GetWidth(), 40) << qPrintable(extension);
        EXPECT_EQ(back->GetHeight(), 30) << qPrintable(extension);
        CxImage expected(colour);
        // The original goes through the same reduction as the saved file, so the comparison below
        // measures the codec and not the loss of colours.
        ReduceColorsForFormat(id, &expected);
        // These four are written with fewer colours, and a reader may return fewer bits than the
        // reduction asked for, hence "at most". The others must come back at 24 bits.
        if (id == CXIMAGE_FORMAT_WBMP || id == CXIMAGE_FORMAT_JBG || id == CXIMAGE_FORMAT_GIF ||
            id == CXIMAGE_FORMAT_PGX)
            EXPECT_LE(back->GetBpp(), expected.GetBpp()) << qPrintable(extension);
        else
            EXPECT_EQ(back->GetBpp(), 24) << qPrintable(extension);
        const bool lossy = id == CXIMAGE_FORMAT_JPG || id == CXIMAGE_FORMAT_JP2 || id == CXIMAGE_FORMAT_JPC;
        // Lossy codecs are held to a mean difference below 8, the others to identical pixels.
        if (lossy)
            EXPECT_LT(MeanDifference(Pixels(*back), Pixels(expected)), 8) << qPrintable(extension);
        else
            EXPECT_EQ(MaxDifference(Pixels(*back), Pixels(expected)), 0) << qPrintable(extension);
    }
}

TEST_F(ImageFilesTest, PalettePicturesKeepTheirBitsPerPixel) {
    // GrayScale turns the 24-bit gradient into an 8-bit grey picture; the loop then shows that
    // neither saving nor loading widens it again.
    CxImage grey(Gradient(16, 8));
    ASSERT_TRUE(grey.GrayScale());
    for (const char* name : {"g.png", "g.bmp", "g.tif", "g.pgm"}) {
        ASSERT_TRUE(SaveImagePlain(&grey, Path(name))) << name;
        std::unique_ptr<CxImage> back = LoadImageFile(Path(name));
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->GetBpp(), 8) << name;
        EXPECT_TRUE(back->IsGrayScale()) << name;
        EXPECT_EQ(MaxDifference(Pixels(*back), Pixels(grey)), 0) << name;
    }
}

TEST_F(ImageFilesTest, ColourReductionsActOnlyWhereTheFormatNeedsThem) {
    CxImage colour(Gradient(8, 8));
    CxImage palette(colour);
    ASSERT_TRUE(palette.DecreaseBpp(8, true));
    // The same GIF question has two answers: 8 bits already fit, 24 bits do not. For WBMP even the
    // 8-bit picture is too deep.
    EXPECT_FALSE(NeedsColorReduction(CXIMAGE_FORMAT_GIF, &palette));
    EXPECT_TRUE(NeedsColorReduction(CXIMAGE_FORMAT_GIF, &colour));
    EXPECT_TRUE(NeedsColorReduction(CXIMAGE_FORMAT_WBMP, &palette));
    EXPECT_TRUE(NeedsColorReduction(CXIMAGE_FORMAT_PGX, &colour));
    EXPECT_FALSE(NeedsColorReduction(CXIMAGE_FORMAT_PNG, &colour));
    EXPECT_FALSE(NeedsColorReduction(CXIMAGE_FORMAT_TIF, &colour)); // its own option is not bilevel
    // The option stays on colour, and the copies made in the loop below carry it along. That is
    // why the table expects 1 bit for TIFF.
    colour.SetCodecOption(4, CXIMAGE_FORMAT_TIF);
    EXPECT_TRUE(NeedsColorReduction(CXIMAGE_FORMAT_TIF, &colour));
    // A null picture needs no reduction, and reducing it counts as done rather than failed.
    EXPECT_FALSE(NeedsColorReduction(CXIMAGE_FORMAT_GIF, nullptr));
    EXPECT_TRUE(ReduceColorsForFormat(CXIMAGE_FORMAT_GIF, nullptr));

    const struct {
        int id;
        int bpp;
    } reductions[] = {{CXIMAGE_FORMAT_GIF, 8},
                      {CXIMAGE_FORMAT_WBMP, 1},
                      {CXIMAGE_FORMAT_JBG, 1},
                      {CXIMAGE_FORMAT_TIF, 1},
                      {CXIMAGE_FORMAT_PGX, 8}};
    for (const auto& r : reductions) {
        CxImage copy(colour);
        ASSERT_TRUE(ReduceColorsForFormat(r.id, &copy)) << r.id;
        EXPECT_EQ(copy.GetBpp(), r.bpp) << r.id;
    }
}

TEST_F(ImageFilesTest, BilevelTiffLeavesTheCallersPictureAtTwentyFourBits) {
    CxImage colour(Gradient(32, 16));
    ImageSaveOptions options;
    options.tiffCompression = 4;
    ASSERT_TRUE(SaveImageWithOptions(Path("bilevel.tif"), &colour, options));
    EXPECT_EQ(colour.GetBpp(), 24);
    // The compression came in through options and must not stick to the caller's picture, where it
    // would make later TIFF saves bilevel as well.
    EXPECT_EQ(colour.GetCodecOption(CXIMAGE_FORMAT_TIF), 0u);
    std::unique_ptr<CxImage> back = LoadImageFile(Path("bilevel.tif"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBpp(), 1);
}

TEST_F(ImageFilesTest, ReducedJpegWithOrientationSixComesOutUprightWithItsSizeSwapped) {
    const QImage stored = Gradient(64, 48);
    const QString path = Jpeg("turned.jpg", stored, 6);
    int w = 0, h = 0;
    // The stored 64 x 48 is reported upright as 48 x 64. A quarter of that is 12 x 16, narrower
    // than the 16 x 16 box, so the loader stops at one half, 24 x 32.
    std::unique_ptr<CxImage> reduced = LoadJpegFitted(path, 16, 16, &w, &h);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 64);
    EXPECT_EQ(reduced->GetWidth(), 24); // 1/2 of the stored 64 x 48, turned
    EXPECT_EQ(reduced->GetHeight(), 32);
    // The stored top-left corner is now top-right.
    const QRgb corner = stored.pixel(0, 0);
    // A clockwise turn puts the corner at the last column, 23 of 24. Averaging and JPEG loss shift
    // the colour a little, hence the margin of 30.
    const QRgb seen = reduced->GetPixelColor(23, 0);
    EXPECT_LT(qAbs(qRed(seen) - qRed(corner)) + qAbs(qGreen(seen) - qGreen(corner)), 30);

    // The plain loader does not turn the picture. It keeps the stored size and hands the
    // orientation on, so its caller has to apply it.
    std::unique_ptr<CxImage> whole = LoadImageFile(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetWidth(), 64);
    EXPECT_EQ(whole->GetHeight(), 48);
    EXPECT_EQ(whole->GetOrientation(), 6);

    int fw = 0, fh = 0;
    std::unique_ptr<CxImage> fitted = LoadImageFileFitted(path, 16, 16, &fw, &fh);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(QSize(fw, fh), QSize(48, 64));
    EXPECT_EQ(fitted->GetWidth(), 24);

    double scale = 0;
    // 0.2 is no step the decoder offers: 1/8 would be too small, so 1/4 is used and reported back.
    // 48 x 64 becomes 12 x 16.
    std::unique_ptr<CxImage> scaled = LoadJpegScaled(path, 0.2, &scale, &w, &h);
    ASSERT_TRUE(scaled);
    EXPECT_DOUBLE_EQ(scale, 0.25);
    EXPECT_EQ(QSize(scaled->GetWidth(), scaled->GetHeight()), QSize(12, 16));

    CxImage fill;
    // The result is written into the caller's image and the returned pointer is that same image,
    // so it must not be deleted. For an 8 x 8 box 1/8 would give 6 x 8, too narrow, so it is 1/4
    // again.
    CxImage* filled = LoadJpegFittedFast(path, 8, 8, &w, &h, &fill);
    EXPECT_EQ(filled, &fill);
    EXPECT_EQ(QSize(fill.GetWidth(), fill.GetHeight()), QSize(12, 16));
    EXPECT_FALSE(LoadJpegFitted(Path("none.jpg"), 8, 8, &w, &h));
    EXPECT_FALSE(LoadJpegFittedFast(Path("none.jpg"), 8, 8, &w, &h, &fill));
    // A failed load also empties the image it was given, so an earlier picture cannot be mistaken
    // for the new one.
    EXPECT_FALSE(fill.IsValid());
}

TEST_F(ImageFilesTest, OrientationsAndTransformsMoveTheCornerWhereTheyShould) {
    // The new corner and the new size together tell all eight orientations apart. Code 6 turns 4 x
    // 3 into 3 x 4 and moves (0, 0) to the last column, (2, 0).
    const Corner orientations[] = {{1, {0, 0}, {4, 3}}, {2, {3, 0}, {4, 3}}, {3, {3, 2}, {4, 3}},
                                   {4, {0, 2}, {4, 3}}, {5, {0, 0}, {3, 4}}, {6, {2, 0}, {3, 4}},
                                   {7, {2, 3}, {3, 4}}, {8, {0, 3}, {3, 4}}};
    for (const Corner& c : orientations) {
        CxImage image(Gradient(4, 3));
        const QRgb corner = image.GetPixelColor(0, 0);
        ASSERT_TRUE(ApplyExifOrientation(&image, c.code));
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), c.size) << c.code;
        EXPECT_EQ(image.GetPixelColor(c.at.x(), c.at.y()), corner) << c.code;
    }
    // Transform codes run from 1 to 7 and name the same moves in another order: transform 5 puts
    // the corner at (2, 0) as orientation 6 does, and transform 7 matches orientation 8.
    const Corner transforms[] = {{1, {3, 0}, {4, 3}}, {2, {0, 2}, {4, 3}}, {3, {0, 0}, {3, 4}},
                                 {4, {2, 3}, {3, 4}}, {5, {2, 0}, {3, 4}}, {6, {3, 2}, {4, 3}},
                                 {7, {0, 3}, {3, 4}}};
    for (const Corner& c : transforms) {
        CxImage image(Gradient(4, 3));
        const QRgb corner = image.GetPixelColor(0, 0);
        ASSERT_TRUE(ApplyTransform(&image, c.code));
        EXPECT_EQ(QSize(image.GetWidth(), image.GetHeight()), c.size) << c.code;
        EXPECT_EQ(image.GetPixelColor(c.at.x(), c.at.y()), corner) << c.code;
    }
    CxImage image(Gradient(4, 3));
    EXPECT_FALSE(ApplyTransform(&image, 0));
    EXPECT_FALSE(ApplyTransform(&image, 8));
    EXPECT_FALSE(ApplyTransform(nullptr, 1));
    EXPECT_FALSE(ApplyExifOrientation(nullptr, 1));
    // The two functions treat unknown codes differently: a transform outside 1 to 7 is an error,
    // while an orientation such as 9 leaves the picture as it is and succeeds.
    EXPECT_TRUE(ApplyExifOrientation(&image, 9));
    CxImage empty; // a turn that fails is reported
    EXPECT_FALSE(ApplyExifOrientation(&empty, 6));
    EXPECT_TRUE(ApplyExifOrientation(&empty, 1));
}

TEST_F(ImageFilesTest, LosslessJpegTransformsMatchDecodeAndApplyTransformAndKeepExif) {
    // 64 and 48 are multiples of 16, so the picture consists of whole JPEG blocks even with halved
    // chroma and no edge has to be trimmed in a turn.
    const QString path = Jpeg("source.jpg", Gradient(64, 48), 1);
    std::unique_ptr<CxImage> decoded = LoadImageFile(path);
    ASSERT_TRUE(decoded);
    const QByteArray original = ReadFile(path);
    for (int code = 1; code <= 7; ++code) {
        const QString out = Path(QString("t%1.jpg").arg(code));
        ASSERT_TRUE(TransformImageFile(out, path, code)) << code;
        EXPECT_EQ(ReadFile(path), original);
        // Each code starts from a fresh copy of the decoded source, so the transforms do not add
        // up.
        CxImage expected(*decoded);
        ASSERT_TRUE(ApplyTransform(&expected, code));
        std::unique_ptr<CxImage> result = LoadImageFile(out);
        ASSERT_TRUE(result);
        // The turned coefficients are decoded on their own and may round differently from turned
        // pixels, so a few levels are allowed.
        EXPECT_LE(MaxDifference(Pixels(*result), Pixels(expected)), 3) << code;
        CxExifInfo exif;
        ASSERT_TRUE(exif.DecodeExif(ReadFile(out)));
        EXPECT_TRUE(exif.HasExif()) << code;
        EXPECT_EQ(exif.GetOrientation(), 1) << code;
    }
    // Without an output path the file itself is replaced.
    ASSERT_TRUE(TransformImageFile(QString(), path, TRANSFORM_ROTATE_RIGHT));
    std::unique_ptr<CxImage> turned = LoadImageFile(path);
    ASSERT_TRUE(turned);
    // A quarter turn swaps 64 x 48 to 48 x 64, which shows that the source file itself was
    // rewritten.
    EXPECT_EQ(turned->GetWidth(), 48);
}

TEST_F(ImageFilesTest, TransformOfOtherFormatsRewritesThePicture) {
    CxImage image(Gradient(6, 4));
    ASSERT_TRUE(SaveImagePlain(&image, Path("p.png")));
    ASSERT_TRUE(TransformImageFile(QString(), Path("p.png"), TRANSFORM_ROTATE_LEFT));
    std::unique_ptr<CxImage> back = LoadImageFile(Path("p.png"));
    ASSERT_TRUE(back);
    // A left turn of 6 x 4 gives 4 x 6 and moves the top-left pixel to the bottom of the first
    // column, row 5.
    EXPECT_EQ(back->GetPixelColor(0, 5), image.GetPixelColor(0, 0));
    EXPECT_FALSE(TransformImageFile(QString(), Path("p.png"), 9));
    EXPECT_FALSE(TransformImageFile(QString(), Path("missing.png"), 1));
    EXPECT_FALSE(TransformImageFile(QString(), Path("p.txt"), 1));
}

TEST_F(ImageFilesTest, MultiPageFilesAreNotTurnedInPlace) {
    ASSERT_TRUE(WriteFile(Path("pages.tif"), MultiPageTiff({Gradient(8, 8), Gradient(8, 8)})));
    const QByteArray before = ReadFile(Path("pages.tif"));
    // In place the call has to refuse and leave the bytes alone. With a separate output, as in the
    // last line, it may go ahead, because the source keeps all its pages.
    EXPECT_FALSE(TransformImageFile(QString(), Path("pages.tif"), TRANSFORM_MIRROR));
    EXPECT_EQ(ReadFile(Path("pages.tif")), before);
    EXPECT_TRUE(TransformImageFile(Path("first.tif"), Path("pages.tif"), TRANSFORM_MIRROR));
}

TEST_F(ImageFilesTest, AFailedWriteLeavesTheOriginalByteIdentical) {
    const QString jpeg = Jpeg("keep.jpg", Gradient(64, 48), 6);
    CxImage png(Gradient(10, 10));
    ASSERT_TRUE(SaveImagePlain(&png, Path("keep.png")));
    const QByteArray jpegBytes = ReadFile(jpeg), pngBytes = ReadFile(Path("keep.png"));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    // From here to the reset each call must fail: two saves, a lossless and a rewriting turn, a
    // conversion between formats, one of a file onto itself, and a save with Exif.
    SetWriteFailureForTests(true);
    CxImage edited(Gradient(20, 20));
    EXPECT_FALSE(SaveImageWithOptions(jpeg, &edited, {}));
    EXPECT_FALSE(SaveImagePlain(&edited, Path("keep.png")));
    EXPECT_FALSE(TransformImageFile(QString(), jpeg, TRANSFORM_ROTATE_RIGHT));
    EXPECT_FALSE(TransformImageFile(QString(), Path("keep.png"), TRANSFORM_ROTATE_RIGHT));
    EXPECT_FALSE(ConvertImageFile(jpeg, Path("keep.png"), {}));
    EXPECT_FALSE(ConvertImageFile(Path("keep.png"), Path("keep.png"), {}));
    CxExifInfo exif;
    // Decoded from the bytes read earlier, so the Exif save has valid data and can fail only at
    // the write.
    ASSERT_TRUE(exif.DecodeExif(jpegBytes, CxExifInfo::EXIF_READ_ALL));
    EXPECT_FALSE(SaveJpegWithExif(&edited, jpeg, &exif, {}));
    SetWriteFailureForTests(false);

    EXPECT_EQ(ReadFile(jpeg), jpegBytes);
    EXPECT_EQ(ReadFile(Path("keep.png")), pngBytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "a temporary file was left behind";
}

TEST_F(ImageFilesTest, SaveJpegWithExifPutsTheOldExifBeforeTheNewPixels) {
    const QString path = Jpeg("edit.jpg", Gradient(64, 48), 6);
    // Allocated with new because DeleteExifInfo releases it at the end. SaveJpegWithExif does not
    // take ownership, so the caller still has to free it.
    auto* exif = new CxExifInfo;
    ASSERT_TRUE(exif->DecodeExif(ReadFile(path), CxExifInfo::EXIF_READ_ALL));
    CxImage edited(Gradient(32, 32));
    ASSERT_TRUE(SaveJpegWithExif(&edited, path, exif, {}));
    const QByteArray written = ReadFile(path);
    CxExifInfo back;
    ASSERT_TRUE(back.DecodeExif(written));
    EXPECT_EQ(back.GetOrientation(), 6);
    // Two bytes of start marker, two of segment marker and two of length come first, so 6 means
    // that no other segment stands before the Exif one.
    EXPECT_EQ(written.indexOf("Exif"), 6); // right after the start marker
    std::unique_ptr<CxImage> loaded = LoadImageFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetWidth(), 32);
    EXPECT_FALSE(SaveJpegWithExif(&edited, path, nullptr, {}));
    DeleteExifInfo(exif);
}

TEST_F(ImageFilesTest, ConvertingAThreePageTiffWritesNumberedFiles) {
    QList<QImage> pages;
    // One plain colour per page, so a page written under the wrong number shows up at a single
    // pixel.
    for (QRgb colour : {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)}) {
        QImage page(12, 10, QImage::Format_RGB32);
        page.fill(colour);
        pages.append(page);
    }
    ASSERT_TRUE(WriteFile(Path("three.tif"), MultiPageTiff(pages)));
    ASSERT_TRUE(ConvertImageFile(Path("x.png"), Path("three.tif"), {}));
    // The first page keeps the requested name and the numbers start with the second, so page 3
    // ends up in x-2.png.
    const QString names[] = {"x.png", "x-1.png", "x-2.png"};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CxImage> page = LoadImageFile(Path(names[i]));
        ASSERT_TRUE(page) << qPrintable(names[i]);
        EXPECT_EQ(page->GetPixelColor(5, 5), pages[i].pixel(5, 5)) << qPrintable(names[i]);
    }
    EXPECT_FALSE(QFile::exists(Path("x-3.png")));

    const QString a = Jpeg("a.jpg", Gradient(16, 16));
    ASSERT_TRUE(ConvertImageFile(Path("b.jpg"), a, {}));
    EXPECT_EQ(ReadFile(Path("b.jpg")), ReadFile(a)); // same format: a plain copy
    EXPECT_FALSE(ConvertImageFile(Path("b.txt"), a, {}));
}

TEST_F(ImageFilesTest, ConvertingATiffWhosePageCannotBeWrittenFailsAndSaysWhich) {
    ASSERT_TRUE(
        WriteFile(Path("three.tif"), MultiPageTiff({Gradient(8, 8), Gradient(8, 8), Gradient(8, 8)})));
    ASSERT_TRUE(QDir(dir.path()).mkdir("x-1.png")); // the second page's name is taken by a folder
    QString error;
    EXPECT_FALSE(ConvertImageFile(Path("x.png"), Path("three.tif"), {}, &error));
    // The message counts pages from 1 while the file names count from the second page: page 2 is
    // x-1.png. Page 3 is listed as written, so one failed page does not stop the rest.
    EXPECT_TRUE(error.startsWith("Pages written: 1, 3 of 3; not written: 2 (")) << qPrintable(error);
    EXPECT_TRUE(LoadImageFile(Path("x.png")));
    EXPECT_TRUE(LoadImageFile(Path("x-2.png")));
}

TEST_F(ImageFilesTest, ReadImageSizeUsesTheHeaderOnly) {
    const QString jpeg = Jpeg("size.jpg", Gradient(40, 20), 6);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadImageSize(jpeg, &w, &h));
    // Orientation 6 is not applied here, unlike in the fitted loaders, which report the upright
    // size.
    EXPECT_EQ(QSize(w, h), QSize(40, 20)); // as stored
    ASSERT_TRUE(WriteFile(Path("size.tga"), Tga(Gradient(7, 5))));
    ASSERT_TRUE(ReadImageSize(Path("size.tga"), &w, &h));
    EXPECT_EQ(QSize(w, h), QSize(7, 5));
    std::unique_ptr<CxImage> tga = LoadImageFile(Path("size.tga"));
    ASSERT_TRUE(tga);
    // The last pixel of the last row would differ if the rows or the colour channels were read in
    // the wrong order.
    EXPECT_EQ(tga->GetPixelColor(6, 4), Gradient(7, 5).pixel(6, 4));
    CxImage png(Gradient(9, 3));
    ASSERT_TRUE(SaveImagePlain(&png, Path("size.png")));
    ASSERT_TRUE(ReadImageSize(Path("size.png"), &w, &h));
    EXPECT_EQ(QSize(w, h), QSize(9, 3));
    EXPECT_FALSE(ReadImageSize(Path("missing.png"), &w, &h));
    ASSERT_TRUE(WriteFile(Path("junk.png"), "not a picture at all"));
    EXPECT_FALSE(ReadImageSize(Path("junk.png"), &w, &h));
}

TEST_F(ImageFilesTest, ShrinkNeverEnlargesAndDrawCentres) {
    CxImage wide(Gradient(100, 50));
    std::unique_ptr<CxImage> same = ShrinkImageToFit(&wide, 400, 400);
    ASSERT_TRUE(same);
    EXPECT_EQ(QSize(same->GetWidth(), same->GetHeight()), QSize(100, 50));
    // The wider side decides: 100 to 50 is one half, so 50 becomes 25 and the proportions stay.
    std::unique_ptr<CxImage> small = ShrinkImageToFit(&wide, 50, 50);
    EXPECT_EQ(QSize(small->GetWidth(), small->GetHeight()), QSize(50, 25));
    EXPECT_FALSE(ShrinkImageToFit(nullptr, 5, 5));

    QImage square(50, 50, QImage::Format_RGB32);
    square.fill(qRgb(255, 0, 0));
    CxImage picture(square);
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The 50 x 50 picture is not enlarged to the 200 x 100 area but centred: (200 - 50) / 2 = 75
    // from the left and (100 - 50) / 2 = 25 from the top. It covers 75 to 124 and 25 to 74, and
    // the pixels just outside stay white.
    EXPECT_EQ(DrawImageFitted(&painter, &picture, QBRect(0, 0, 200, 100)), 1);
    EXPECT_EQ(DrawImageFitted(&painter, nullptr, QBRect(0, 0, 200, 100)), 0);
    // Painting has to be finished before the canvas is read.
    painter.end();
    EXPECT_EQ(canvas.pixel(75, 25), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(124, 74), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(74, 25), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(125, 74), qRgb(255, 255, 255));
}

TEST_F(ImageFilesTest, MemorySizeInWholeMegabytes) {
    CxImage image;
    ASSERT_TRUE(image.Create(1024, 1024, 24));
    // 1024 x 1024 pixels of three bytes are 3 MB. The alpha and the selection layers each add one
    // byte per pixel, so 1 MB more.
    EXPECT_EQ(GetImageMemorySize(&image), 3);
    ASSERT_TRUE(image.AlphaCreate());
    EXPECT_EQ(GetImageMemorySize(&image), 4);
    ASSERT_TRUE(image.SelectionCreate());
    EXPECT_EQ(GetImageMemorySize(&image), 5);
    EXPECT_EQ(GetImageMemorySize(nullptr), 0);
}

TEST_F(ImageFilesTest, LoadersRefuseMissingUnknownAndLinkedFilesResolve) {
    EXPECT_FALSE(LoadImageFile(Path("missing.png")));
    ASSERT_TRUE(WriteFile(Path("notes.txt"), "text"));
    EXPECT_FALSE(LoadImageFile(Path("notes.txt")));
    const QString jpeg = Jpeg("real.jpg", Gradient(8, 8));
    // The link is opened through its own path, so the loader has to follow it to the real file.
    ASSERT_TRUE(QFile::link(jpeg, Path("link.jpg")));
    std::unique_ptr<CxImage> viaLink = LoadImageFile(Path("link.jpg"));
    ASSERT_TRUE(viaLink);
    EXPECT_EQ(viaLink->GetWidth(), 8);
}

TEST_F(ImageFilesTest, ALinkTakesItsFormatFromItsOwnName) {
    // The real file has no extension, so the format can come only from the link's name.
    ASSERT_TRUE(WriteFile(Path("blob-1234"), EncodeJpeg(Gradient(8, 6))));
    ASSERT_TRUE(QFile::link(Path("blob-1234"), Path("shown.jpg")));
    ASSERT_TRUE(QFile::link(Path("blob-1234"), Path("shown.png")));
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto load : {+[](const QString& p) { return LoadImageFile(p); },
                      +[](const QString& p) { return LoadImageFileFitted(p, 4, 3, nullptr, nullptr); },
                      +[](const QString& p) { return LoadImageFileScaled(p, 0.5, nullptr, nullptr); }}) {
        std::unique_ptr<CxImage> viaLink = load(Path("shown.jpg"));
        ASSERT_TRUE(viaLink);
        EXPECT_EQ(viaLink->GetType(), CXIMAGE_FORMAT_JPG);
        EXPECT_FALSE(load(Path("shown.png"))) << "a JPEG named .png is not a PNG";
    }
}

TEST_F(ImageFilesTest, ReadImageSizeOfAPictureItsReaderRefusesFails) {
    QByteArray tga = Tga(Gradient(4, 4));
    // A TGA header keeps the width in bytes 12 and 13 and the height in 14 and 15, so four 0xFF
    // bytes claim the largest size the format can express over very little data.
    tga[12] = tga[13] = tga[14] = tga[15] = char(0xFF); // 65535 x 65535
    ASSERT_TRUE(WriteFile(Path("huge.tga"), tga));
    int w = -1, h = -1;
    // A size the loader would refuse must not be reported as valid, even though the header itself
    // can be read.
    EXPECT_FALSE(ReadImageSize(Path("huge.tga"), &w, &h)) << w << " x " << h;
}

TEST_F(ImageFilesTest, TruncatedAndBitFlippedFilesLoadAsFailures) {
    // An odd width on purpose: 33 pixels at one bit need five bytes with most of the last one
    // unused, and they do not fill whole 8 x 8 blocks either.
    const QImage source = Gradient(33, 21);
    CxImage picture(source);
    const char* extensions[] = {"jpg", "png", "bmp", "tif", "ico", "wbmp", "ppm", "tga"};
    for (const char* ext : extensions) {
        const QString good = Path(QString("good.") + ext);
        if (QString(ext) == "tga")
            ASSERT_TRUE(WriteFile(good, Tga(source)));
        else
            ASSERT_TRUE(SaveImagePlain(&picture, good)) << ext;
        const QByteArray bytes = ReadFile(good);
        ASSERT_TRUE(LoadImageFile(good)) << ext;
        const QString bad = Path(QString("bad.") + ext);
        // From an empty file to one that lacks just its last 40 bytes: a partly decoded picture
        // must count as a failure too.
        for (qsizetype length :
             {qsizetype(0), qsizetype(1), qsizetype(8), bytes.size() / 2, bytes.size() - 40}) {
            ASSERT_TRUE(WriteFile(bad, bytes.left(length)));
            EXPECT_FALSE(LoadImageFile(bad)) << ext << " cut at " << length;
        }
        for (qsizetype at = 0; at < qMin<qsizetype>(bytes.size(), 400); at += 3) {
            QByteArray flipped = bytes;
            // Flips one bit per file. The step of 3 moves the bit as well: byte 0 loses or gains
            // 0x80, byte 3 0x10, byte 6 0x02, and after eight steps each bit position has had its
            // turn.
            flipped[at] = char(flipped[at] ^ (0x80 >> (at % 8)));
            ASSERT_TRUE(WriteFile(bad, flipped));
            std::unique_ptr<CxImage> result = LoadImageFile(bad);
            // A flipped bit may do no harm, so a loaded picture is allowed, but its size must stay
            // within the limit. The product is formed in 64 bits so that it cannot overflow.
            if (result) {
                EXPECT_LE(qint64(result->GetWidth()) * result->GetHeight(), kMaxImagePixels);
            }
            int w = 0, h = 0;
            // The answer does not matter here; the call just has to come back from damaged data.
            ReadImageSize(bad, &w, &h);
        }
    }
}

TEST_F(ImageFilesTest, ReplacingAFileKeepsItsPermissionsAndLinks) {
    const QString jpeg = Jpeg("shared.jpg", Gradient(32, 32), 1);
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(jpeg, mode));
    ASSERT_TRUE(QFile::link(jpeg, Path("alias.jpg")));
    // Writing through the link must replace the file behind it, and the new file has to take over
    // the old permissions.
    ASSERT_TRUE(TransformImageFile(QString(), Path("alias.jpg"), TRANSFORM_ROTATE_180));
    // Qt keeps owner, user, group and other in one hex digit each. The mask leaves out the user
    // digit, which describes the current user and is not part of mode.
    const auto unixBits = QFile::Permissions(0x7077); // owner, group, other
    EXPECT_EQ(QFile::permissions(jpeg) & unixBits, mode);
    EXPECT_EQ(QFileInfo(Path("alias.jpg")).symLinkTarget(), jpeg) << "the link was replaced by a file";
}

TEST_F(ImageFilesTest, TheUsersJpegOptionsReachTheFile) {
    CxImage picture(Gradient(64, 48));
    ImageSaveOptions options;
    options.jpegOptions = ENCODE_PROGRESSIVE | ENCODE_SUBSAMPLE_444;
    options.jpegQuality = 95;
    ASSERT_TRUE(SaveImageWithOptions(Path("fine.jpg"), &picture, options));
    // The JPEG options are left on the caller's picture after the save, while the TIFF compression
    // in the bilevel test is not.
    EXPECT_EQ(picture.GetCodecOption(CXIMAGE_FORMAT_JPG), quint32(ENCODE_PROGRESSIVE | ENCODE_SUBSAMPLE_444));
    // FF C2 is the marker of a progressive frame. The length is passed so that exactly these two
    // bytes are searched for.
    EXPECT_TRUE(ReadFile(Path("fine.jpg")).contains(QByteArray("\xFF\xC2", 2)));
    // Back to the defaults, so the second file differs in its frame type as well as in its
    // quality.
    options = ImageSaveOptions();
    options.jpegQuality = 20;
    ASSERT_TRUE(SaveImageWithOptions(Path("coarse.jpg"), &picture, options));
    EXPECT_FALSE(ReadFile(Path("coarse.jpg")).contains(QByteArray("\xFF\xC2", 2)));
    EXPECT_LT(ReadFile(Path("coarse.jpg")).size() * 2, ReadFile(Path("fine.jpg")).size());
}

namespace {

// theSettings pointed at a settings file of the test's own; the program's files and codec
// options come back afterwards.
class ImageFilesSettingsTest : public ImageFilesTest {
protected:
    // Remembers the program's two file names before redirecting them. The codec options are loaded
    // separately, so pointing to other files has no effect on them until LoadCodecOptions runs.
    void SetUp() override {
        m_userFile = theSettings.m_strSettingFile;
        m_defaultFile = theSettings.m_strOriSettingFile;
        theSettings.SetSettings(Path("settings.ini"), Path("defaults.ini"));
        theSettings.LoadCodecOptions();
    }
    void TearDown() override {
        // The files go back first, because the reload reads from whichever are set at that moment.
        theSettings.SetSettings(m_userFile, m_defaultFile);
        theSettings.LoadCodecOptions();
        ImageFilesTest::TearDown();
    }
    // Writes to the settings file and reloads, since the write alone would not change the options
    // in use. A failed ASSERT leaves this helper but not the test that called it.
    void Set(const char* section, const char* key, int value) {
        ASSERT_TRUE(theSettings.WriteSetting(section, key, value));
        theSettings.LoadCodecOptions();
    }
    QString m_userFile, m_defaultFile;
};

} // namespace

TEST_F(ImageFilesSettingsTest, TheSettingsFileChoosesTheCodecOptions) {
    CxImage picture(Gradient(64, 48));
    // Without an options argument the save takes its options from the settings.
    ASSERT_TRUE(SaveImageWithOptions(Path("default.jpg"), &picture));
    EXPECT_FALSE(ReadFile(Path("default.jpg")).contains(QByteArray("\xFF\xC2", 2)));

    Set("Image_JPEG", "Quality", 20);
    ASSERT_TRUE(SaveImageWithOptions(Path("coarse.jpg"), &picture));
    EXPECT_LT(ReadFile(Path("coarse.jpg")).size() * 2, ReadFile(Path("default.jpg")).size());

    // Settings add up within this test: the quality of 20 set above still holds for the
    // progressive file.
    Set("Image_JPEG", "Progressive", 1);
    ASSERT_TRUE(SaveImageWithOptions(Path("progressive.jpg"), &picture));
    EXPECT_TRUE(ReadFile(Path("progressive.jpg")).contains(QByteArray("\xFF\xC2", 2)));

    // The fourth choice of the list is CCITT Group 4: a bilevel file, the picture left in colour.
    Set("Image_TIFF", "Compression", 3);
    ASSERT_TRUE(SaveImageWithOptions(Path("bilevel.tif"), &picture));
    EXPECT_EQ(picture.GetBpp(), 24);
    std::unique_ptr<CxImage> back = LoadImageFile(Path("bilevel.tif"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBpp(), 1);

    // A conversion without options follows the settings too, so the colour JPEG becomes a 1-bit
    // TIFF.
    ASSERT_TRUE(ConvertImageFile(Path("converted.tif"), Path("default.jpg")));
    back = LoadImageFile(Path("converted.tif"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetBpp(), 1);
}

TEST_F(ImageFilesTest, LoadersAndTransformsRunOnManyThreadsAtOnce) {
    QByteArray thumb = EncodeJpeg(Gradient(16, 12));
    const QString path = Jpeg("shared.jpg", Gradient(64, 48), 6, thumb);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Everything but t is captured by reference, which holds because the threads are joined
        // before these locals go away. Each thread reuses its own fill, so the images are not
        // shared.
        threads.emplace_back([&, t] {
            CxImage fill;
            for (int i = 0; i < 20; ++i) {
                int w = 0, h = 0;
                // Half of the upright 48 x 64, as in the orientation test, so a width of 24 shows
                // that the turn was applied as well.
                if (!LoadJpegFittedFast(path, 16, 16, &w, &h, &fill) || fill.GetWidth() != 24)
                    ++failures;
                // All threads read the same source, but each writes to a file of its own, so no
                // thread loads what another is replacing.
                const QString out = Path(QString("turned%1.jpg").arg(t));
                // 1 + i % 7 runs through the codes 1 to 7, and twenty rounds use each of them at
                // least twice.
                if (!TransformImageFile(out, path, 1 + i % 7))
                    ++failures;
                std::unique_ptr<CxImage> whole = LoadImageFile(out);
                if (!whole || !ShrinkImageToFit(whole.get(), 10, 10))
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Problems are counted in an atomic and checked once after the join, which keeps the
    // assertions on the main thread.
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(ImageFilesTest, ResolutionTravelsThroughTheFile) {
    CxImage picture(Gradient(8, 8));
    // Different values for the two directions, so that a swap would be noticed.
    picture.SetXDPI(300);
    picture.SetYDPI(150);
    for (const char* name : {"dpi.jpg", "dpi.png", "dpi.bmp", "dpi.tif"}) {
        ASSERT_TRUE(SaveImagePlain(&picture, Path(name))) << name;
        std::unique_ptr<CxImage> back = LoadImageFile(Path(name));
        ASSERT_TRUE(back) << name;
        // BMP and PNG store dots per metre: 300 dpi becomes 11811, which is 299.9994 on the way
        // back. The value must be rounded, as cutting it off would give 299.
        EXPECT_EQ(back->GetXDPI(), 300) << name;
        EXPECT_EQ(back->GetYDPI(), 150) << name;
    }
}

TEST_F(ImageFilesTest, FittedLoadsOfOtherFormatsGiveTheWholePicture) {
    CxImage png(Gradient(30, 20));
    ASSERT_TRUE(SaveImagePlain(&png, Path("whole.png")));
    int w = 0, h = 0;
    std::unique_ptr<CxImage> fitted = LoadImageFileFitted(Path("whole.png"), 8, 8, &w, &h);
    ASSERT_TRUE(fitted);
    // A format without reduced decoding ignores the box, so the reported size and the picture's
    // own agree.
    EXPECT_EQ(QSize(w, h), QSize(30, 20));
    EXPECT_EQ(fitted->GetWidth(), 30);
    std::unique_ptr<CxImage> scaled = LoadImageFileScaled(Path("whole.png"), 0.25, &w, &h);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(QSize(w, h), QSize(30, 20));
    // A camera file that is no such thing fails, preview or not.
    ASSERT_TRUE(WriteFile(Path("fake.nef"), QByteArray(4096, 'x')));
    EXPECT_FALSE(LoadImageFileFitted(Path("fake.nef"), 8, 8, &w, &h));
}
