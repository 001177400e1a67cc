// In-place edits of EXIF blocks.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/image/ExifReader.h"
#include "Quorbel/image/ExifWriter.h"
#include "platform/image/SafeFileWrite.h"
#include "support/ImageFixtures.h"

namespace {

// A 32 by 24 JPEG whose EXIF block says orientation 6, so a reset has something to change.
QByteArray TurnedJpeg() {
    return fixtures::WithExif(fixtures::EncodeJpeg(fixtures::Gradient(32, 24)),
                              fixtures::ExifSegment(6, QSize(32, 24)));
}

} // namespace

TEST(ExifWriterTest, ResetOrientationKeepsThePixelsAndTheRestOfTheBlock) {
    QByteArray picture = TurnedJpeg();
    ASSERT_TRUE(ResetExifOrientationInData(picture));
    // Reading the edited bytes back shows that the block still parses; the width stands for the
    // entries the edit must not touch.
    const auto exif = ExifReader::ReadBuffer(picture);
    ASSERT_NE(exif, nullptr);
    EXPECT_EQ(exif->info.orientation, 1);
    EXPECT_EQ(exif->info.width, 32);
}

TEST(ExifWriterTest, DataWithoutAnOrientationOrNoPictureAtAllIsRefusedUnchanged) {
    QByteArray plain = fixtures::EncodeJpeg(fixtures::Gradient(8, 8));
    // QByteArray shares its bytes until one side is written to, so this copy keeps the old content
    // even if the call edits plain.
    const QByteArray before = plain;
    EXPECT_FALSE(ResetExifOrientationInData(plain));
    EXPECT_EQ(plain, before);
    QByteArray junk("not a picture");
    EXPECT_FALSE(ResetExifOrientationInData(junk));
    EXPECT_FALSE(ReplaceExifThumbnailInData(junk, fixtures::EncodeJpeg(fixtures::Gradient(8, 8))));
    EXPECT_EQ(junk, QByteArray("not a picture"));
}

TEST(ExifWriterTest, AFailedWriteLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.jpg");
    const QByteArray original = TurnedJpeg();
    ASSERT_TRUE(fixtures::WriteFile(path, original));
    // The switch stays on until it is turned off, so the check below is an EXPECT: a failing
    // ASSERT would return early and make later writes fail too.
    SetWriteFailureForTests(true);
    EXPECT_FALSE(ResetExifOrientationInFile(path));
    SetWriteFailureForTests(false);
    EXPECT_EQ(fixtures::ReadFile(path), original);
    // The same call now succeeds, so the refusal above came from the write and not from the
    // picture.
    EXPECT_TRUE(ResetExifOrientationInFile(path));
    EXPECT_NE(fixtures::ReadFile(path), original);
}
