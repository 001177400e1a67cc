// Cell parts of a file item and its merges into the summaries of a selection.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/SelectionInfo.h"
#include "support/GpsFixture.h"
#include "support/ImageFixtures.h"

namespace {

// Index for SetPartRect. HitTestPart normally answers the index plus one, but this part never
// answers 4: it is split into two halves that answer 5 and 6.
constexpr int kRatingPart = 3;

// An item without a file behind it, enough for merges that look at catalogue marks.
std::unique_ptr<CItemFile> Rated(int rating) {
    auto item = std::make_unique<CItemFile>();
    item->SetRating(rating);
    return item;
}

} // namespace

TEST(ItemCellsTest, TheStackSwitcherSplitsAtItsMiddleColumnWhichIsNeitherHalf) {
    CItemFile item;
    // The rectangle spans columns 10 to 20, as the right edge is exclusive. The middle is 10 + (21
    // - 10) / 2 = 15: column 14 answers 6, column 16 answers 5, and column 15 itself answers 0.
    item.SetPartRect(kRatingPart, QBRect(10, 0, 21, 10));
    EXPECT_EQ(item.HitTestPart(QPoint(15, 5)), 0);
    EXPECT_EQ(item.HitTestPart(QPoint(14, 5)), 6);
    EXPECT_EQ(item.HitTestPart(QPoint(16, 5)), 5);
    EXPECT_EQ(item.HitTestPart(QPoint(10, 0)), 6);
    EXPECT_EQ(item.HitTestPart(QPoint(21, 5)), 0) << "the right edge is outside";
    EXPECT_EQ(item.HitTestPart(QPoint(15, 10)), 0) << "the bottom edge is outside";
}

TEST(ItemCellsTest, PartsAreTestedInTheirOrder) {
    CItemFile item;
    item.SetPartRect(0, QBRect(0, 0, 100, 100));
    item.SetPartRect(2, QBRect(10, 10, 20, 20));
    item.SetPartRect(14, QBRect(50, 50, 60, 60));
    // Part 1 is set last and also covers the point (55, 55), yet part 14 is reported there, so the
    // order of setting does not matter. Part 0 covers the whole area and answers only where no
    // other part does, as at (90, 90).
    item.SetPartRect(1, QBRect(40, 40, 70, 70));
    EXPECT_EQ(item.HitTestPart(QPoint(12, 12)), 3);
    EXPECT_EQ(item.HitTestPart(QPoint(55, 55)), 15);
    EXPECT_EQ(item.HitTestPart(QPoint(45, 45)), 2);
    EXPECT_EQ(item.HitTestPart(QPoint(90, 90)), 1);
    EXPECT_EQ(item.HitTestPart(QPoint(150, 150)), 0);
}

TEST(ItemCellsTest, PartsFourAndFiveAndOutOfRangeAreRefused) {
    CItemFile item;
    // Indexes 4 and 5 would answer 5 and 6, the numbers used for the two halves of the stack
    // switcher, so they are refused. 14 is the highest index accepted above, which makes 15 the
    // first one past the end.
    for (const int index : {4, 5, -1, 15}) {
        item.SetPartRect(index, QBRect(0, 0, 10, 10));
        QBRect out(1, 2, 3, 4);
        EXPECT_EQ(item.GetPartRect(index, out), 0) << index;
        // A refused index returns 0 and leaves the output rectangle untouched, so callers have to
        // look at the result before using it.
        EXPECT_EQ(out, QBRect(1, 2, 3, 4)) << index;
    }
    EXPECT_EQ(item.HitTestPart(QPoint(5, 5)), 0);
}

TEST(ItemCellsTest, AJpegWithExifAndAPngWithoutDifferInEitherOrder) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath("a.jpg");
    const QString png = dir.filePath("b.png");
    ASSERT_TRUE(fixtures::WriteFile(jpeg, fixtures::WithExif(fixtures::EncodeJpeg(fixtures::Gradient(32, 24)),
                                                             fixtures::ExifSegment(1, QSize(32, 24)))));
    ASSERT_TRUE(fixtures::Gradient(32, 24).save(png));
    // The first item sets the state and the second is compared with it. Both orders are run
    // because a missing EXIF block must count as a difference whether it comes first or second.
    for (const bool jpegFirst : {true, false}) {
        std::unique_ptr<CItemFile> a(CItemFileFromPath(jpegFirst ? jpeg : png, nullptr));
        std::unique_ptr<CItemFile> b(CItemFileFromPath(jpegFirst ? png : jpeg, nullptr));
        SelectionFileInfo record;
        a->MergeFileInfo(&record);
        if (jpegFirst) {
            EXPECT_EQ(record.exifState, 0);
        }
        b->MergeFileInfo(&record);
        EXPECT_EQ(record.exifState, kMergeDiffers) << jpegFirst;
        EXPECT_EQ(record.imageState, 0) << "both are pictures";
        EXPECT_EQ(record.fileCount, 2);
        EXPECT_EQ(record.folderState, 0);
        // Both files share one folder, so the record keeps its name and the folder state stays 0.
        EXPECT_EQ(record.folder, a->GetFolder());
    }
}

TEST(ItemCellsTest, PictureFactsMergeAsPairs) {
    QTemporaryDir dir;
    // No file is written for either name: the facts come from the setters, and the type checked at
    // the end can only come from the extension.
    std::unique_ptr<CItemFile> a(CItemFileFromPath(dir.filePath("a.png"), nullptr));
    std::unique_ptr<CItemFile> b(CItemFileFromPath(dir.filePath("b.png"), nullptr));
    for (CItemFile* item : {a.get(), b.get()}) {
        item->SetWidth(640);
        item->SetHeight(480);
        item->SetBpp(24);
        item->SetXDpi(72);
        item->SetYDpi(72);
    }
    // One pixel of height is enough to make the whole size differ although the widths agree. The
    // resolution is a pair of its own and still agrees at 72 by 72.
    b->SetHeight(481);
    SelectionFileInfo record;
    a->MergeImageInfo(&record);
    EXPECT_EQ(record.image.sizeState, 0);
    EXPECT_EQ(record.image.width, 640);
    b->MergeImageInfo(&record);
    EXPECT_EQ(record.image.sizeState, kMergeDiffers);
    EXPECT_EQ(record.image.resolutionState, 0);
    EXPECT_EQ(record.image.bpp, 24);
    EXPECT_EQ(record.image.imageType, 4);
}

TEST(ItemCellsTest, RatingsThatDifferMergeToDiffers) {
    SelectionCatalogInfo same;
    // Each item is destroyed right after its merge, so the record has to hold values of its own
    // and no reference to the item.
    for (int rating : {3, 3})
        Rated(rating)->MergeCatalogInfo(&same);
    EXPECT_EQ(same.rating, 3);
    SelectionCatalogInfo mixed;
    for (int rating : {3, 3, 4})
        Rated(rating)->MergeCatalogInfo(&mixed);
    EXPECT_EQ(mixed.rating, kMergeDiffers);
    // The count goes on after the ratings have parted: all three files are counted, although the
    // rating was already settled as differing.
    EXPECT_EQ(mixed.fileCount, 3);
}

TEST(ItemCellsTest, AFolderIsCountedButOnlyTheFilesMarksAreMerged) {
    CItemFile folder;
    folder.SetAttributes(CItemFile::kAttrDirectory);
    folder.SetRating(5);
    folder.SetCaption(QStringLiteral("folder"));
    CItemFile file;
    file.SetRating(2);
    file.SetCaption(QStringLiteral("file"));
    SelectionCatalogInfo record;
    // The folder goes first so that its marks could spoil the record: had its rating 5 been taken,
    // the file's 2 would turn the result into a difference. It raises the item and folder counts
    // and nothing else checked here.
    folder.MergeCatalogInfo(&record);
    file.MergeCatalogInfo(&record);
    EXPECT_EQ(record.itemCount, 2);
    EXPECT_EQ(record.folderCount, 1);
    EXPECT_EQ(record.fileCount, 1);
    EXPECT_EQ(record.rating, 2);
    EXPECT_EQ(record.captionState, 0);
    EXPECT_EQ(record.caption, QStringLiteral("file"));
    record.Reset();
    EXPECT_EQ(record.itemCount, 0);
    // A reset record goes back to the empty state, which is distinct from a rating of 0 and lets
    // the next merge start afresh.
    EXPECT_EQ(record.rating, kMergeEmpty);
}

TEST(ItemCellsTest, AFolderAddsItsPathForTheFolderSizeWorker) {
    QTemporaryDir dir;
    std::unique_ptr<CItemFile> folder(CItemFileFromPath(dir.filePath("sub"), nullptr));
    // The attribute is set by hand because the folder is never created on disk.
    folder->SetAttributes(CItemFile::kAttrDirectory);
    SelectionFileInfo record;
    folder->MergeFileInfo(&record);
    EXPECT_EQ(record.folderCount, 1);
    EXPECT_EQ(record.folderPaths, QStringList{folder->GetPath()});
    // The merge does not measure the folder; it leaves the total at 0 and hands over the path.
    EXPECT_EQ(record.totalSize, 0u);
}

TEST(ItemCellsTest, AStackCountsOnceAndMergesItsMembers) {
    QTemporaryDir dir;
    auto stack = std::make_unique<CItemFileStack>(nullptr);
    for (const char* name : {"a.txt", "b.txt"}) {
        ASSERT_TRUE(fixtures::WriteFile(dir.filePath(name), "12345"));
        // The stack receives the raw pointer from the factory and the test keeps none, so the
        // members are left to the stack.
        stack->AddMember(CItemFileFromPath(dir.filePath(name), nullptr));
    }
    SelectionFileInfo record;
    stack->MergeFileInfo(&record);
    // The stack is counted once on its own and its two members are counted as files, so the stack
    // is not a third file.
    EXPECT_EQ(record.stackCount, 1);
    EXPECT_EQ(record.fileCount, 2);
    EXPECT_EQ(record.folderCount, 0);
}

TEST(ItemCellsTest, TheGpsStateNeedsAPositionInEveryPicture) {
    QTemporaryDir dir;
    // Seconds are given in hundredths and the altitude in tenths of a metre: 2918 reads as 29.18\"
    // and 351 as 35.1 m. A negative altitude such as -125 reads as -12.5 m.
    const fixtures::GpsTags north{48, 51, 2918, "N", 2, 17, 4000, "E", 351};
    const fixtures::GpsTags south{33, 52, 0, "S", 151, 12, 3600, "W", -125};
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"north.jpg", fixtures::CameraJpeg(16, 12, "A", &north)},
        {"north2.jpg", fixtures::CameraJpeg(16, 12, "B", &north)},
        {"south.jpg", fixtures::CameraJpeg(16, 12, "A", &south)},
        {"none.jpg", fixtures::CameraJpeg(16, 12, "A")},
    };
    std::map<QString, std::unique_ptr<CItemFile>> items;
    for (const auto& file : files) {
        ASSERT_TRUE(fixtures::WriteFile(dir.filePath(file.name), file.bytes));
        items[file.name].reset(CItemFileFromPath(dir.filePath(file.name), nullptr));
    }
    // The position state is 0 as long as each picture has a position, even when the positions
    // differ, as north and south do; the latitude state then tells of the difference. With
    // none.jpg in the selection the outcome depends on the order: the latitude state is 0 if
    // north.jpg came first and empty if it came second, because the later position is not merged
    // any more.
    const struct {
        QStringList names;
        int gpsState;
        QString latitude, longitude, altitude;
        int latitudeState;
    } cases[] = {
        {{"north.jpg"}, 0, "48\u00B0 51' 29.18\" N", "2\u00B0 17' 40.00\" E", "35.1 m", 0},
        {{"south.jpg"}, 0, "33\u00B0 52' 0.00\" S", "151\u00B0 12' 36.00\" W", "-12.5 m", 0},
        {{"north.jpg", "north2.jpg"}, 0, "48\u00B0 51' 29.18\" N", "2\u00B0 17' 40.00\" E", "35.1 m", 0},
        {{"north.jpg", "south.jpg"}, 0, "48\u00B0 51' 29.18\" N", {}, {}, kMergeDiffers},
        {{"north.jpg", "none.jpg"}, kMergeDiffers, {}, {}, {}, 0},
        {{"none.jpg", "north.jpg"}, kMergeDiffers, {}, {}, {}, kMergeEmpty},
    };
    for (const auto& c : cases) {
        // The items are shared between the cases while the record is new for each, so no state
        // carries over from one selection to the next.
        SelectionFileInfo record;
        for (const QString& name : c.names)
            items[name]->MergeFileInfo(&record);
        // none.jpg lacks a position but still carries camera data, so the EXIF state agrees in all
        // the cases.
        EXPECT_EQ(record.exifState, 0) << c.names.join(',').toStdString();
        EXPECT_EQ(record.gpsState, c.gpsState) << c.names.join(',').toStdString();
        EXPECT_EQ(record.gps.states[0], c.latitudeState) << c.names.join(',').toStdString();
        // The texts are compared only when the latitudes agree, so the latitude listed for the
        // north and south pair is not checked.
        if (c.gpsState == 0 && c.latitudeState == 0) {
            EXPECT_EQ(record.gps.texts[0], c.latitude);
            EXPECT_EQ(record.gps.texts[1], c.longitude);
            EXPECT_EQ(record.gps.texts[2], c.altitude);
        }
    }
}
