// The pictures a file item holds: which one is current, what freeing keeps, saving and sizes.
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ExifInfo.h"
#include "support/ImageFixtures.h"
#include "tests/Quorbel/catalogue/ItemPictureFixtures.h"

using namespace itemtest;

TEST(ItemPicturesTest, FreePicturesKeepsWhatTheWindowShows) {
    struct Case {
        bool dropThumbnail;
        int imageMode;
        bool thumbnailKept;
        bool workKept;
    };
    // Dropping the thumbnail leaves neither picture, whatever the mode. Otherwise mode 0 keeps the
    // thumbnail, mode 1 the work picture and mode 2 both.
    const Case cases[] = {
        {true, 0, false, false}, {false, 0, true, false}, {false, 1, false, true},
        {false, 2, true, true},  {true, 1, false, false},
    };
    for (const Case& c : cases) {
        CItemFile item;
        item.SetThumbnail(Picture(8, 8, 1), true);
        item.SetWorkImage(Picture(8, 8, 2), true);
        item.SetImage(Picture(8, 8, 3));
        // Fills the second picture and the history too, so the checks that they are gone after
        // freeing mean something in every row.
        item.SetSecondImage(item.GetImageIfLoaded());
        item.PushEditState(item.GetImageIfLoaded(), 0);
        item.SetWidth(8);
        item.SetImageMode(c.imageMode);
        // The second argument asks for the facts to be reset and is true just for mode 2, where
        // the width falls from 8 to 0.
        item.FreePictures(c.dropThumbnail, c.imageMode == 2);
        EXPECT_EQ(item.GetThumbnailImage() != nullptr, c.thumbnailKept) << c.dropThumbnail << c.imageMode;
        EXPECT_EQ(item.GetWorkImage() != nullptr, c.workKept) << c.dropThumbnail << c.imageMode;
        EXPECT_EQ(item.GetImageIfLoaded(), nullptr);
        EXPECT_EQ(item.GetSecondImage(), nullptr);
        EXPECT_FALSE(item.HasEditHistory());
        EXPECT_EQ(item.GetWidth(), c.imageMode == 2 ? 0u : 8u) << "facts reset only when asked";
    }
}

TEST(ItemPicturesTest, TheCurrentPictureFollowsTheImageMode) {
    CItemFile item;
    item.SetThumbnail(Picture(8, 8, 1), true);
    item.SetWorkImage(Picture(8, 8, 2), true);
    EXPECT_EQ(TagOf(item.GetCurrentImage()), 1);
    // SetImageMode returns the mode it replaces: 0 here, and 1 when switching back below.
    EXPECT_EQ(item.SetImageMode(1), 0);
    EXPECT_EQ(TagOf(item.GetCurrentImage()), 2);
    item.SetCurrentImage(Picture(8, 8, 3), true);
    EXPECT_EQ(TagOf(item.GetWorkImage()), 3);
    EXPECT_EQ(TagOf(item.GetThumbnailImage()), 1);
    EXPECT_EQ(item.SetImageMode(0), 1);
    EXPECT_TRUE(item.HasListImage());
}

TEST(ItemPicturesTest, SecondPictureIsACopy) {
    CItemFile item;
    std::unique_ptr<CxImage> picture(Picture(8, 8, 4));
    // The caller keeps its picture and deletes it through the unique_ptr, so the item has to hold
    // one of its own.
    item.SetSecondImage(picture.get());
    ASSERT_NE(item.GetSecondImage(), nullptr);
    EXPECT_NE(item.GetSecondImage(), picture.get());
    EXPECT_EQ(TagOf(item.GetSecondImage()), 4);
    item.SetSecondImage(nullptr);
    EXPECT_EQ(item.GetSecondImage(), nullptr);
}

TEST(ItemPicturesTest, ThumbnailSizedByTheAskedOrTheItemsSize) {
    CItemFile item;
    EXPECT_FALSE(item.IsThumbnailSized(QSize(160, 120)));
    item.SetThumbnail(Picture(160, 90, 1), true);
    // One matching side is enough: the width is 160 as asked, though the height is 90 and not 120.
    // For 200x150 neither side fits, until the item's own height of 90 matches the thumbnail's.
    EXPECT_TRUE(item.IsThumbnailSized(QSize(160, 120)));
    EXPECT_FALSE(item.IsThumbnailSized(QSize(200, 150)));
    item.SetHeight(90);
    EXPECT_TRUE(item.IsThumbnailSized(QSize(200, 150)));
}

TEST(ItemPicturesTest, ShortDimensionTextComesFromTheFullPicture) {
    CItemFile item;
    item.SetWidth(10);
    item.SetHeight(10);
    item.SetBpp(8);
    item.SetImage(Picture(30, 20));
    // The loaded picture wins over the stored 10x10x8. The text is kept once built, so dropping
    // the picture does not change it; after clearing it is built again, now from the stored
    // values.
    EXPECT_EQ(item.GetDimensionTextShort(), QStringLiteral("30x20x24"));
    item.SetImage(nullptr);
    EXPECT_EQ(item.GetDimensionTextShort(), QStringLiteral("30x20x24")) << "kept until cleared";
    item.ClearDimensionTextShort();
    EXPECT_EQ(item.GetDimensionTextShort(), QStringLiteral("10x10x8"));
}

TEST(ItemPicturesTest, EnsureImageSizeReadsTheFileHeader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::EncodeJpeg(fixtures::Gradient(48, 32))));
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    EXPECT_TRUE(item->EnsureImageSize());
    EXPECT_EQ(item->GetWidth(), 48u);
    EXPECT_EQ(item->GetHeight(), 32u);
    std::unique_ptr<CItemFile> missing(CItemFileFromPath(dir.filePath("gone.jpg"), nullptr));
    EXPECT_FALSE(missing->EnsureImageSize());
}

TEST(ItemPicturesTest, SaveImageWritesTheFullPictureAndClearsTheHistory) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    EXPECT_FALSE(item->SaveImage(true)) << "no full picture";
    item->SetImage(new CxImage(fixtures::Gradient(24, 16)));
    // Gives the item a history first, so that its absence after saving shows that the save cleared
    // it.
    item->PushEditState(item->GetImageIfLoaded(), 0);
    ASSERT_TRUE(item->SaveImage(true));
    EXPECT_FALSE(item->HasEditHistory());
    // A second item on the same path has to read the file, whereas the first still has the picture
    // in memory.
    std::unique_ptr<CItemFile> reread(CItemFileFromPath(path, nullptr));
    ASSERT_NE(reread->GetFullImage(), nullptr);
    EXPECT_EQ(reread->GetFullImage()->GetWidth(), 24);
    // PNG loses nothing, so no difference at all is allowed once the reread picture is in RGB32.
    EXPECT_EQ(
        fixtures::MaxDifference(reread->GetFullImage()->GetQImage().convertToFormat(QImage::Format_RGB32),
                                fixtures::Gradient(24, 16)),
        0);
}

TEST(ItemPicturesTest, WorkersReadingTheExifRecordAtOnceShareOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::WithExif(fixtures::EncodeJpeg(fixtures::Gradient(32, 24)),
                                                             fixtures::ExifSegment(6, QSize(32, 24)))));
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    // Sized in advance with one slot per thread, so the workers write without a lock and the
    // vector never moves under them.
    std::vector<const ExifInfo*> seen(4, nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back(QThread::create([&, i] { seen[i] = item->ReadExif(); }));
    // All threads are created before the first is started, which brings their first reads of the
    // record close together.
    for (auto& thread : threads)
        thread->start();
    // Waiting for every thread comes before reading the slots, and keeps the locals the threads
    // refer to alive until they are done.
    for (auto& thread : threads)
        thread->wait();
    ASSERT_NE(seen[0], nullptr);
    for (const ExifInfo* record : seen)
        EXPECT_EQ(record, seen[0]);
    // A later call gives the same record again. It belongs to the item, and the test deletes none
    // of the pointers.
    EXPECT_EQ(item->ReadExif(), seen[0]);
}
