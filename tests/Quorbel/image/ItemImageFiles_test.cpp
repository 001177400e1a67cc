/*
 * Exercises the functions that load, fit, save, turn and preview the picture of a catalogue item,
 * using real files in a temporary folder. A test builds its pictures in memory, writes them
 * through the fixture, and calls the function under test on the resulting item. It then checks the
 * returned image, the item's recorded facts, or the file read back from disk. The fixture owns the
 * folder and the items. The switch that makes writes fail lives outside the fixture, so it is
 * turned off again after each test.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QBCommon/TempFiles.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxExifInfo.h"
#include "platform/image/CxImage.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/SafeFileWrite.h"
#include "support/ImageFixtures.h"
#include "tests/Quorbel/catalogue/FactServices.h"

using namespace fixtures;

namespace {

// The bit of the metadata flags that the tests set before an upright save or transform and expect
// cleared afterwards, because the stored picture no longer needs turning.
constexpr int kOrientedFlag = 64;

class ItemImageFilesTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves a test at once, possibly between switching the write failure on and
    // off; without this reset the tests that follow would fail too.
    void TearDown() override { SetWriteFailureForTests(false); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Needs no file on disk, so tests also use it for missing files. The returned pointer stays
    // valid while the vector grows, because the vector moves the unique_ptr and not the item it
    // points to.
    CItemFile* Item(const QString& name) {
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        return items.back().get();
    }
    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value; a failed
    // write marks the test as failed but still yields an item.
    CItemFile* Written(const QString& name, const QByteArray& data) {
        EXPECT_TRUE(WriteFile(Path(name), data));
        return Item(name);
    }
    CItemFile* Png(const QString& name, const QImage& image) {
        EXPECT_TRUE(image.save(Path(name), "PNG"));
        return Item(name);
    }

    // Declared before the items, so it is destroyed after them and the folder outlives every item
    // that refers to it.
    QTemporaryDir dir;
    FactServices facts; // the save keeps the metadata
    std::vector<std::unique_ptr<CItemFile>> items;
};

// For 1000 x 500 in 300 x 300 the two side factors are 0.3 and 0.6. Modes 0, 1 and 2 take the
// smaller one and give 300 x 150, mode 3 takes the larger and gives 600 x 300, and mode 6 scales
// each side by its own factor to fill 300 x 300.
TEST_F(ItemImageFilesTest, FitModesReduceToTheTargetAndRecordTheFullSize) {
    struct Case {
        int mode;
        QSize expected;
    };
    const Case cases[] = {
        {2, {300, 150}}, {3, {600, 300}}, {6, {300, 300}}, {1, {300, 150}}, {0, {300, 150}}};
    const QImage picture = Gradient(1000, 500);
    CItemFile* png = Png("wide.png", picture);
    CItemFile* jpeg = Written("wide.jpg", EncodeJpeg(picture));
    for (CItemFile* item : {png, jpeg}) {
        for (const Case& c : cases) {
            std::unique_ptr<CxImage> fitted(LoadItemImageFitted(item, QSize(300, 300), c.mode, true));
            ASSERT_TRUE(fitted);
            EXPECT_EQ(QSize(fitted->GetWidth(), fitted->GetHeight()), c.expected)
                << qPrintable(item->GetFileName()) << " mode " << c.mode;
            // The item must hold the size of the picture in the file, not of the reduced copy. It
            // is checked after each load, so a reduced load that overwrote it would show up.
            EXPECT_EQ(item->GetWidth(), 1000u);
            EXPECT_EQ(item->GetHeight(), 500u);
            EXPECT_EQ(item->GetBpp(), 24);
        }
        // With an empty target there is nothing to fit into, and the picture comes back at full
        // size.
        std::unique_ptr<CxImage> whole(LoadItemImageFitted(item, QSize(0, 0), 1, false));
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->GetWidth(), 1000);
    }
    // Fitting 100 x 100 into 400 x 300 would give a factor of 3; the picture has to stay at 100.
    std::unique_ptr<CxImage> small(
        LoadItemImageFitted(Png("small.png", Gradient(100, 100)), QSize(400, 300), 1, true));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetWidth(), 100) << "never enlarged";
    // A missing file and a file that is no picture both give a null pointer, so callers must test
    // the result before using it.
    EXPECT_EQ(LoadItemImageFitted(Item("missing.jpg"), QSize(10, 10), 1, true), nullptr);
    EXPECT_EQ(LoadItemImageFitted(Written("note.txt", "text"), QSize(10, 10), 1, true), nullptr);
}

// 800 x 600 at zoom 0.3 is 240 x 180. The result must have exactly this size, while the item still
// records the full 800.
TEST_F(ItemImageFilesTest, ScaledLoadDecodesReducedAndShrinksToTheZoom) {
    CItemFile* jpeg = Written("zoom.jpg", EncodeJpeg(Gradient(800, 600)));
    std::unique_ptr<CxImage> scaled(LoadItemImageScaled(jpeg, 0.3));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(QSize(scaled->GetWidth(), scaled->GetHeight()), QSize(240, 180));
    EXPECT_EQ(jpeg->GetWidth(), 800u);
    EXPECT_EQ(jpeg->GetFrameCount(), 1);
}

TEST_F(ItemImageFilesTest, TiffPagesStartWithThePageShown) {
    const QList<QImage> pages = {Solid(8, 8, qRgb(10, 0, 0)), Solid(8, 8, qRgb(20, 0, 0)),
                                 Solid(8, 8, qRgb(30, 0, 0))};
    CItemFile* tiff = Written("pages.tif", MultiPageTiff(pages));
    auto* shown = new CxImage(CXIMAGE_FORMAT_TIF);
    // Frames count from 0, so this picks the second page, and it has to be set before Load for
    // that page to be the one decoded.
    shown->SetFrame(1);
    ASSERT_TRUE(shown->Load(Path("pages.tif"), CXIMAGE_FORMAT_TIF));
    tiff->SetImage(shown);
    std::vector<std::unique_ptr<CxImage>> frames;
    ASSERT_TRUE(CollectItemFrames(tiff, frames));
    ASSERT_EQ(frames.size(), 3u);
    // The red values name the pages: 10, 20, 30 in file order. The page shown (20) moves to the
    // front and the others follow in file order, without a second copy of it.
    EXPECT_EQ(qRed(frames[0]->GetPixelColor(0, 0)), 20);
    EXPECT_EQ(qRed(frames[1]->GetPixelColor(0, 0)), 10);
    EXPECT_EQ(qRed(frames[2]->GetPixelColor(0, 0)), 30);
}

TEST_F(ItemImageFilesTest, MultiPageWritersLeaveTheOldFileOnFailure) {
    CItemFile* a = Png("a.png", Solid(8, 8, qRgb(1, 2, 3)));
    CItemFile* b = Written("b.tif", MultiPageTiff({Solid(8, 8, Qt::red), Solid(8, 8, Qt::blue)}));
    const QString out = Path("out.tif");
    EXPECT_FALSE(SaveListAsMultiPageTiff(out, {Item("none.png")}));
    EXPECT_FALSE(QFile::exists(out)) << "nothing collected, nothing written";
    ASSERT_TRUE(SaveListAsMultiPageTiff(out, {a, b}));
    CxImage check;
    ASSERT_TRUE(check.Load(out, CXIMAGE_FORMAT_TIF));
    // One page from the PNG plus two from the TIFF: all pages of an item are collected, not just
    // its first.
    EXPECT_EQ(check.GetNumFrames(), 3);
    // The bytes are kept to prove that a failed save over an existing file leaves it as it was,
    // neither cut short nor removed.
    const QByteArray before = ReadFile(out);
    SetWriteFailureForTests(true);
    EXPECT_FALSE(SaveArrayAsMultiPageTiff(out, {b}));
    SetWriteFailureForTests(false);
    EXPECT_EQ(ReadFile(out), before);
}

// The source says orientation 6, but the edited pixels are saved as they are, so the copy must say
// orientation 1 or viewers would turn it once more. The embedded thumbnail has to be made anew
// from the edited picture, since the old one is plain red.
TEST_F(ItemImageFilesTest, KeepMetadataSaveIsUprightWithANewThumbnailAndLeavesTheSource) {
    const QImage stored = Gradient(400, 300);
    const QByteArray oldThumbnail = EncodeJpeg(Solid(16, 12, Qt::red));
    const QByteArray source = WithExif(EncodeJpeg(stored), ExifSegment(6, stored.size(), oldThumbnail));
    CItemFile* item = Written("photo.jpg", source);
    item->SetMetadataFlags(1 | 32 | kOrientedFlag);
    CxImage edited(Gradient(400, 300));
    const QString out = Path("edited.jpg");
    ASSERT_TRUE(SaveItemImage(&edited, item, out));
    EXPECT_EQ(ReadFile(Path("photo.jpg")), source) << "saving elsewhere must not touch the source";
    EXPECT_EQ(item->GetMetadataFlags() & kOrientedFlag, 0);
    const QByteArray written = ReadFile(out);
    CxExifInfo exif;
    ASSERT_TRUE(exif.DecodeExif(written));
    EXPECT_EQ(exif.GetOrientation(), 1);
    QByteArray thumbnail;
    ASSERT_TRUE(JpegCodec::ReadExifThumbnail(written, thumbnail));
    EXPECT_NE(thumbnail, oldThumbnail);
    CxImage thumb;
    ASSERT_TRUE(thumb.Decode(thumbnail, CXIMAGE_FORMAT_JPG));
    // 400 x 300 reduced by 0.4 gives 160 x 120; the old thumbnail was 16 x 12.
    EXPECT_EQ(QSize(thumb.GetWidth(), thumb.GetHeight()), QSize(160, 120));
    // Without EXIF the plain save runs.
    ASSERT_TRUE(SaveItemImage(&edited, Written("plain.jpg", EncodeJpeg(stored)), Path("plain-out.png")));
}

// Code 0 asks for no turn of its own, so the EXIF orientation alone decides. Orientation 6 needs a
// quarter turn, which swaps 48 x 32 into 32 x 48, and the tag must become 1 in the same step, or
// the picture would be turned twice when shown.
TEST_F(ItemImageFilesTest, OrientationSixWithCodeZeroComesOutUpright) {
    const QImage stored = Gradient(48, 32); // whole blocks: the transform trims partial ones
    CItemFile* item = Written("turned.jpg", WithExif(EncodeJpeg(stored), ExifSegment(6, stored.size())));
    item->SetMetadataFlags(1 | kOrientedFlag);
    ASSERT_TRUE(LosslessTransformWithExif(item, 0));
    EXPECT_EQ(item->GetMetadataFlags() & kOrientedFlag, 0);
    const QByteArray written = ReadFile(Path("turned.jpg"));
    CxExifInfo exif;
    ASSERT_TRUE(exif.DecodeExif(written));
    EXPECT_EQ(exif.GetOrientation(), 1);
    CxImage back;
    ASSERT_TRUE(back.Decode(written, CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(QSize(back.GetWidth(), back.GetHeight()), QSize(32, 48));
    // Upright already: nothing to undo.
    CItemFile* plain = Written("plain.jpg", EncodeJpeg(stored));
    // False here means that nothing was done, unlike TransformFileWithExif, which reports success
    // for code 0 on an upright file.
    EXPECT_FALSE(LosslessTransformWithExif(plain, 0));
}

TEST_F(ItemImageFilesTest, TransformingAFileTurnsItUprightFirst) {
    const QImage stored = Gradient(48, 32);
    const QByteArray thumbnail = EncodeJpeg(Gradient(24, 16));
    CItemFile* item =
        Written("six.jpg", WithExif(EncodeJpeg(stored), ExifSegment(6, stored.size(), thumbnail)));
    // Reads the file afresh on each call and returns its orientation, with the sizes of the
    // picture and of the embedded thumbnail in the two references. Within this test the name hides
    // the fixture's member of the same name.
    const auto facts = [this](QSize& size, QSize& thumbSize) {
        const QByteArray written = ReadFile(Path("six.jpg"));
        CxExifInfo exif;
        EXPECT_TRUE(exif.DecodeExif(written));
        CxImage picture, thumb;
        EXPECT_TRUE(picture.Decode(written, CXIMAGE_FORMAT_JPG));
        QByteArray bytes;
        EXPECT_TRUE(JpegCodec::ReadExifThumbnail(written, bytes));
        EXPECT_TRUE(thumb.Decode(bytes, CXIMAGE_FORMAT_JPG));
        size = QSize(picture.GetWidth(), picture.GetHeight());
        thumbSize = QSize(thumb.GetWidth(), thumb.GetHeight());
        return exif.GetOrientation();
    };
    QSize size, thumbSize;
    ASSERT_TRUE(TransformFileWithExif(0, item));
    EXPECT_EQ(facts(size, thumbSize), 1);
    EXPECT_EQ(size, QSize(32, 48)) << "upright";
    EXPECT_EQ(thumbSize, QSize(16, 24));
    // Upright already: code 0 succeeds and writes nothing.
    const QByteArray upright = ReadFile(Path("six.jpg"));
    ASSERT_TRUE(TransformFileWithExif(0, item));
    // Comparing whole files also catches a rewrite that keeps the picture but changes the bytes.
    EXPECT_EQ(ReadFile(Path("six.jpg")), upright);
    // A rotation right turns the picture and its thumbnail, once.
    ASSERT_TRUE(TransformFileWithExif(5, item));
    EXPECT_EQ(facts(size, thumbSize), 1);
    // 32 x 48 turned once is 48 x 32; a second turn would bring back 32 x 48, and the same holds
    // for the thumbnail.
    EXPECT_EQ(size, QSize(48, 32));
    EXPECT_EQ(thumbSize, QSize(24, 16));
    for (const QString& name : QDir(QBTempPath()).entryList({"thi.*", "tho.*"}))
        ADD_FAILURE() << "a temporary thumbnail file " << qPrintable(name);

    // Other formats are decoded, turned and saved; an unknown one is refused.
    CItemFile* png = Png("wide.png", Gradient(40, 20));
    ASSERT_TRUE(TransformFileWithExif(5, png));
    EXPECT_EQ(QImage(Path("wide.png")).size(), QSize(20, 40));
    // Code 0 counts as success for a PNG too, where there is no orientation to undo.
    EXPECT_TRUE(TransformFileWithExif(0, png));
    EXPECT_FALSE(TransformFileWithExif(5, Written("notes.txt", "text")));
}

// The orientation (3) must come from the source and the picture (20 pixels wide, not 40) from the
// target. A source without EXIF gives false.
TEST_F(ItemImageFilesTest, CopyExifBlockKeepsTheDestinationPicture) {
    const QImage stored = Gradient(40, 30);
    CItemFile* item = Written("with.jpg", WithExif(EncodeJpeg(stored), ExifSegment(3, stored.size())));
    const QByteArray target = EncodeJpeg(Solid(20, 10, Qt::green));
    ASSERT_TRUE(WriteFile(Path("target.jpg"), target));
    ASSERT_TRUE(CopyExifBlock(item, Path("target.jpg")));
    CxExifInfo exif;
    ASSERT_TRUE(exif.DecodeExif(ReadFile(Path("target.jpg"))));
    EXPECT_EQ(exif.GetOrientation(), 3);
    CxImage back;
    ASSERT_TRUE(back.Load(Path("target.jpg"), CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(back.GetWidth(), 20);
    EXPECT_FALSE(CopyExifBlock(Written("bare.jpg", EncodeJpeg(stored)), Path("target.jpg")));
}

TEST_F(ItemImageFilesTest, ThumbnailTempFileIsASmallJpegNamedAfterTheItem) {
    CItemFile* item = Png("holiday.png", Gradient(640, 480));
    const QString file = WriteThumbnailTempFile(nullptr, item);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("holiday"));
    EXPECT_TRUE(file.endsWith("_thumb.jpg"));
    CxImage thumb;
    ASSERT_TRUE(thumb.Load(file, CXIMAGE_FORMAT_JPG));
    // 640 x 480 divided by 4.
    EXPECT_EQ(QSize(thumb.GetWidth(), thumb.GetHeight()), QSize(160, 120));
    // The caller has to remove the file; the test does so itself. For an item whose file is
    // missing the returned path is empty.
    QFile::remove(file);
    EXPECT_TRUE(WriteThumbnailTempFile(nullptr, Item("gone.png")).isEmpty());
}

TEST_F(ItemImageFilesTest, FitZoomNeverDividesByZeroAndStretchKeepsTheAreaRatio) {
    CItemFile* item = Item("z.jpg");
    // The item has no size yet, so no factor can be computed and the zoom passed in last is
    // returned.
    EXPECT_DOUBLE_EQ(ComputeFitZoom(item, QSize(500, 500), true, 1, false, 0.7), 0.7);
    item->SetWidth(1000);
    item->SetHeight(500);
    EXPECT_DOUBLE_EQ(ComputeFitZoom(item, QSize(500, 500), true, 1, false, 3), 0.5);
    // Mode 3 takes the larger of 500 / 1000 and 500 / 500, which is 1, where mode 1 above takes
    // the smaller, 0.5.
    EXPECT_DOUBLE_EQ(ComputeFitZoom(item, QSize(500, 500), true, 3, false, 3), 1.0) << "capped at 1";
    // Stretching has no single factor for both sides, so the zoom is the ratio of the areas: 500 *
    // 500 / (1000 * 500) = 0.5.
    EXPECT_DOUBLE_EQ(ComputeFitZoom(item, QSize(500, 500), false, 1, true, 3), 0.5);
    EXPECT_DOUBLE_EQ(ComputeFitZoom(item, QSize(500, 500), false, 1, false, 3), 3.0);
}

// True means that the image at hand can be shown now; false means that it cannot. The second case
// also checks that the manager has then been given the item to load.
TEST_F(ItemImageFilesTest, PrepareDisplayImageAsksForDetailOnlyWhenItIsMissing) {
    CThumbManager manager;
    CItemFile* unknown = Item("unknown.jpg");
    CxImage current(Gradient(500, 250));
    EXPECT_TRUE(PrepareDisplayImage(QSize(500, 500), unknown, &current, true, 1, false, &manager, true, 1))
        << "an item of 0 x 0 is shown from what it has";
    EXPECT_EQ(manager.GetCurrentItem(), nullptr);

    CItemFile* item = Item("wide.jpg");
    item->SetWidth(1000);
    item->SetHeight(500);
    // Stretched into 500 x 500 the picture needs its full height: half the detail is too little.
    EXPECT_FALSE(PrepareDisplayImage(QSize(500, 500), item, &current, false, 1, true, &manager, true, 1));
    EXPECT_EQ(manager.GetCurrentItem(), item);
    // Ends the request made above, so that no job for this item is left running during the
    // remaining checks.
    manager.StopJob();
    // Fitted into 500 x 500 the same picture serves, and a bigger one is shrunk in place.
    EXPECT_TRUE(PrepareDisplayImage(QSize(500, 500), item, &current, true, 1, false, nullptr, true, 1));
    CxImage full(Gradient(1000, 500));
    EXPECT_TRUE(PrepareDisplayImage(QSize(500, 500), item, &full, true, 1, false, nullptr, true, 1));
    EXPECT_EQ(QSize(full.GetWidth(), full.GetHeight()), QSize(500, 250));
    EXPECT_FALSE(PrepareDisplayImage(QSize(500, 500), nullptr, &full, true, 1, false, nullptr, true, 1));
}

} // namespace
