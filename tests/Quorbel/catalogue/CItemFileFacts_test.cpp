// Picture facts, thumbnails and EXIF data of a file item.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "QBCommon/TempFiles.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ExifInfo.h"
#include "Quorbel/image/ExifReader.h"
#include "support/ImageFixtures.h"
#include "tests/Quorbel/catalogue/ItemPictureFixtures.h"

using namespace itemtest;

namespace {

// A JPEG with orientation 6, a GPS position and an embedded thumbnail, written through exiv2.
void WriteJpegWithGpsAndThumbnail(const QString& path) {
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::EncodeJpeg(fixtures::Gradient(64, 48))));
    const QByteArray thumbnail = fixtures::EncodeJpeg(fixtures::Gradient(16, 12));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // The metadata is read before it is edited, so the new tags are added to what the file already
    // holds. The edits stay in memory until writeMetadata.
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Make"] = "Fixture";
    // The explicit 16-bit type makes exiv2 store the tag as a short, the type EXIF uses for the
    // orientation.
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    Exiv2::URationalValue latitude;
    // Three fractions for degrees, minutes and seconds: 52/1 30/1 0/1 is 52 degrees 30 minutes.
    latitude.read("52/1 30/1 0/1");
    exif["Exif.GPSInfo.GPSLatitude"] = latitude;
    // The thumbnail becomes part of the EXIF data, so it has to be set before the metadata is
    // written. At 16x12 it is easy to tell from one made later.
    Exiv2::ExifThumb(exif).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumbnail.constData()),
                                            long(thumbnail.size()));
    image->writeMetadata();
#pragma GCC diagnostic pop
}

class ItemFactsTest : public ::testing::Test {
protected:
    // Gives a path inside the temporary folder without creating a file; tests that need one on
    // disk write it themselves.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ItemFactsTest, MakeThumbnailFitsTheBoxAndNeverEnlarges) {
    struct Case {
        QSize picture;
        QSize expected;
    };
    // The box is 160x120. 3000x4000 is limited by its height: 120 / 4000 = 0.03 gives 90x120.
    // 1x10000 would come out at a width of about 0.01, which is raised to 1 so that the thumbnail
    // is never empty. 100x50 fits already and keeps its size.
    const Case cases[] = {
        {{4000, 3000}, {160, 120}},
        {{100, 50}, {100, 50}},
        {{3000, 4000}, {90, 120}},
        {{1, 10000}, {1, 120}},
    };
    FakePictureServices services;
    for (const Case& c : cases) {
        // No a.jpg exists on disk: the size reported by the fake services decides the picture, so
        // it has to be set before MakeThumbnail runs.
        services.size = c.picture;
        std::unique_ptr<CItemFile> item(CItemFileFromPath(Path("a.jpg"), nullptr));
        item->MakeThumbnail(QSize(160, 120), true);
        const CxImage* thumbnail = item->GetThumbnailImage();
        ASSERT_NE(thumbnail, nullptr) << c.picture.width();
        EXPECT_EQ(QSize(thumbnail->GetWidth(), thumbnail->GetHeight()), c.expected) << c.picture.width();
    }
}

TEST_F(ItemFactsTest, MakeThumbnailMakesNothingForAFileThatIsNoPicture) {
    FakePictureServices services;
    // The fake services are in place here too, so it is the name without a picture type that
    // prevents both the thumbnail and the loading of an image.
    std::unique_ptr<CItemFile> item(CItemFileFromPath(Path("notes.txt"), nullptr));
    item->MakeThumbnail(QSize(160, 120), false);
    EXPECT_EQ(item->GetThumbnailImage(), nullptr);
    EXPECT_EQ(item->GetImageIfLoaded(), nullptr);
}

TEST_F(ItemFactsTest, SetSizeOrientedExchangesTheSidesOfATurnedPicture) {
    struct Case {
        int orientation;
        quint32 width, height;
    };
    const Case cases[] = {{1, 4000, 3000}, {6, 3000, 4000}, {8, 3000, 4000}, {3, 4000, 3000}};
    for (const Case& c : cases) {
        CItemFile item;
        // The orientation must be set before the size, because SetSizeOriented looks at it.
        // Orientations 6 and 8 are quarter turns and exchange the sides; 3 is a half turn and
        // keeps them.
        item.SetOrientation(c.orientation);
        item.SetSizeOriented(4000, 3000);
        EXPECT_EQ(item.GetWidth(), c.width) << c.orientation;
        EXPECT_EQ(item.GetHeight(), c.height) << c.orientation;
    }
}

TEST_F(ItemFactsTest, CanWriteImageTypeFollowsTheFormatTable) {
    struct Case {
        const char* name;
        int expected;
    };
    // None of these files exist, so the answer comes from the extension alone. Being a known
    // picture is not enough, since a.nef and a.psd cannot be written.
    const Case cases[] = {{"a.nef", 0}, {"a.psd", 0}, {"a.jpg", 1}, {"a.png", 1}, {"a.txt", 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CItemFile> item(CItemFileFromPath(Path(c.name), nullptr));
        EXPECT_EQ(item->CanWriteImageType(), c.expected) << c.name;
    }
}

TEST_F(ItemFactsTest, DimensionTextIsKeptUntilCleared) {
    CItemFile item;
    // An item without facts gives an empty text, and that empty result is not kept: the next call
    // builds the text from the values set in between.
    EXPECT_EQ(item.GetDimensionText(), QString());
    item.SetWidth(640);
    item.SetHeight(480);
    item.SetBpp(24);
    EXPECT_EQ(item.GetDimensionText(), QStringLiteral("640 x 480 x 24"));
    item.SetWidth(800);
    // Setters do not touch a text that was built, so code that changes the size has to clear it,
    // as done below.
    EXPECT_EQ(item.GetDimensionText(), QStringLiteral("640 x 480 x 24"));
    item.ClearDimensionText();
    EXPECT_EQ(item.GetDimensionText(), QStringLiteral("800 x 480 x 24"));
}

TEST_F(ItemFactsTest, ThumbnailScaleIsZeroForAnItemWithoutWidth) {
    CItemFile item;
    item.SetThumbnail(Picture(160, 120), true);
    // The scale is the thumbnail's width divided by the item's. A width of 0 gives a scale of 0
    // instead of a division by zero, and the scaled copy then has no thumbnail.
    EXPECT_EQ(item.GetThumbnailScale(), 0.0f);
    std::unique_ptr<CItemFile> copy(item.CreateScaledCopy(0.5));
    EXPECT_EQ(copy->GetThumbnailImage(), nullptr);

    item.SetWidth(320);
    item.SetHeight(240);
    EXPECT_EQ(item.GetThumbnailScale(), 0.5f);
    // The factor applies to the picture and not to its thumbnail: 0.25 of 320x240 is 80x60, while
    // 0.25 of the 160x120 thumbnail would be 40x30.
    copy.reset(item.CreateScaledCopy(0.25));
    ASSERT_NE(copy->GetThumbnailImage(), nullptr);
    EXPECT_EQ(copy->GetThumbnailImage()->GetWidth(), 80);
    EXPECT_EQ(copy->GetThumbnailImage()->GetHeight(), 60);
}

TEST_F(ItemFactsTest, ReadExifOfAFileNamedPngReadsNothing) {
    const QString jpeg = Path("shot.jpg");
    WriteJpegWithGpsAndThumbnail(jpeg);
    const QString png = Path("shot.png");
    // The bytes are those of the JPEG with all its metadata, so nothing but the .png name can stop
    // the reading.
    ASSERT_TRUE(QFile::copy(jpeg, png));
    std::unique_ptr<CItemFile> item(CItemFileFromPath(png, nullptr));
    EXPECT_EQ(item->ReadExif(), nullptr);
    EXPECT_EQ(item->GetExifInfo(), nullptr);
    EXPECT_EQ(item->ComputeMetadataFlags(), 0);
}

TEST_F(ItemFactsTest, MetadataFlagsOfAJpegWithGpsOrientationAndThumbnail) {
    const QString path = Path("shot.jpg");
    WriteJpegWithGpsAndThumbnail(path);
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    const ExifInfo* record = item->ReadExif();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->orientation, 6);
    // A second call returns the same record. The item keeps it, and the test does not free it.
    EXPECT_EQ(item->ReadExif(), record);
    // The flags are compared as a whole (1 + 16 + 32 + 64 = 113), so an unexpected extra bit fails
    // the test as well.
    EXPECT_EQ(item->ComputeMetadataFlags(), 1 | 16 | 32 | 64);
    EXPECT_TRUE(item->HasExifOrientation());
    EXPECT_TRUE(item->HasGpsData());
    EXPECT_FALSE(item->HasIptcData());
    EXPECT_FALSE(item->HasXmpData());
}

TEST_F(ItemFactsTest, ClearExifOrientationRewritesTheFileUpright) {
    const QString path = Path("shot.jpg");
    WriteJpegWithGpsAndThumbnail(path);
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    ASSERT_NE(item->ReadExif(), nullptr);
    item->ClearExifOrientation();
    // The file is read again by a separate reader, since the record kept by the item would not
    // show whether the file had changed. The position must survive the rewrite.
    const auto reread = ExifReader::ReadFile(path);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->info.orientation, 1);
    EXPECT_TRUE(reread->HasGPS());
}

TEST_F(ItemFactsTest, ReplaceExifThumbnailPutsTheNewThumbnailIntoTheFile) {
    const QString path = Path("shot.jpg");
    WriteJpegWithGpsAndThumbnail(path);
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    std::unique_ptr<CxImage> picture(new CxImage(fixtures::Gradient(400, 300)));
    // The replacement relies on the reader that ReadExif leaves in the item, so before that call
    // it answers 0.
    EXPECT_EQ(item->ReplaceExifThumbnail(picture.get()), 0) << "no reader before the record is read";
    ASSERT_NE(item->ReadExif(), nullptr);
    ASSERT_EQ(item->ReplaceExifThumbnail(picture.get()), 1);
    QByteArray thumbnail;
    ASSERT_TRUE(JpegCodec::ReadExifThumbnail(fixtures::ReadFile(path), thumbnail));
    CxImage decoded;
    ASSERT_TRUE(decoded.Decode(thumbnail, CXIMAGE_FORMAT_JPG));
    // The 400x300 picture is scaled by 0.4 to 160x120. The size also proves that the 16x12
    // thumbnail from the helper is gone.
    EXPECT_EQ(decoded.GetWidth(), 160);
    EXPECT_EQ(decoded.GetHeight(), 120);
    // The replacement must not leave its temporary pictures behind in the program's temporary
    // folder.
    EXPECT_EQ(QDir(QBTempPath()).entryList({"_thumb*.jpg"}, QDir::Files), QStringList());
}

TEST_F(ItemFactsTest, PictureIconIsDrawnFromTheListPictureForAnOwnedPicture) {
    FakeOwner list(true);
    std::unique_ptr<CItemFile> item(CItemFileFromPath(Path("a.png"), nullptr));
    item->SetThumbnail(Picture(64, 32, 200), true);
    EXPECT_TRUE(item->GetPictureIcon().isNull()) << "no owner window";
    item->SetOwner(&list);
    const QIcon icon = item->GetPictureIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage drawn = icon.pixmap(16, 16).toImage();
    EXPECT_EQ(qRed(drawn.pixel(8, 8)), 200);
    // 64x32 scaled into 16x16 becomes 16x8, which leaves four rows above and below when centred.
    // Row 1 therefore lies in the white margin and row 8 inside the picture, where the red value
    // is the 200 it was made with.
    EXPECT_EQ(drawn.pixel(8, 1), qRgb(255, 255, 255)) << "the white margin of a wide picture";
    // The owner is a local object, so the item is detached from it before both go out of scope.
    item->SetOwner(nullptr);
}
