// Saves, lossless turns and conversions over an existing picture when the disk is full or a step
// of the write fails: every one reports failure and leaves the old file byte for byte.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Quorbel/image/ImageFiles.h"
#include "platform/image/SafeFileWrite.h"
#include "support/FullDisk.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

using Step = std::function<bool(const QString& folder)>;

// Each case makes its inputs in the folder (with room on the disk), then writes over "old.jpg".
struct WriteCase {
    std::string name;
    // Runs before a failure is set up. A false here stops the test at once, so a missing input
    // cannot pass for the failure the test wants to see.
    Step prepare;
    // Gives back what the tested call reported: true claims success, which the test counts as an
    // error.
    Step write;
};

// Bytes of the given size cut from a real picture: a same-format conversion copies them as they are.
QByteArray BytesOfSize(qint64 size) {
    // The encoded picture is doubled until it is long enough and then cut, so the same size gives
    // the same bytes on each call. The encoding must not be empty, or the loop would never end.
    QByteArray data = EncodeJpeg(Gradient(600, 400));
    while (data.size() < size)
        data += data;
    return data.left(size);
}

// For cases whose only input is old.jpg, which the test body writes itself.
bool Nothing(const QString&) {
    return true;
}

// The lambdas capture size and side by value, because they run after the loops that made them are
// over.
std::vector<WriteCase> Cases() {
    std::vector<WriteCase> cases;
    // 16384 is exactly 16 KiB and 16385 one byte more, so the pair sits on both sides of a full
    // buffer. One byte and 1 MiB cover the far ends.
    for (const qint64 size : {qint64(1), qint64(4096), qint64(16384), qint64(16385), qint64(1 << 20)}) {
        const std::string bytes = std::to_string(size) + " bytes";
        cases.push_back({"write of " + bytes, Nothing, [size](const QString& folder) {
                             return WriteFileReplacing(folder + "/old.jpg", BytesOfSize(size));
                         }});
        cases.push_back(
            {"conversion copying " + bytes,
             [size](const QString& folder) { return WriteFile(folder + "/in.jpeg", BytesOfSize(size)); },
             [](const QString& folder) {
                 // The target comes first and the source second. Both names mean JPEG, so the cut
                 // bytes are never decoded, which they might not survive.
                 return ConvertImageFile(folder + "/old.jpg", folder + "/in.jpeg", {});
             }});
    }
    // Pictures whose files fall on both sides of the 16 KiB a buffered writer holds back.
    for (const int side : {24, 700}) {
        const std::string picture = std::to_string(side) + " x " + std::to_string(side);
        cases.push_back({"save of " + picture, Nothing, [side](const QString& folder) {
                             CxImage image(Gradient(side, side));
                             return SaveImageWithOptions(folder + "/old.jpg", &image, {});
                         }});
        cases.push_back({"conversion of " + picture,
                         [side](const QString& folder) {
                             CxImage image(Gradient(side, side));
                             return SaveImagePlain(&image, folder + "/in.png");
                         },
                         [](const QString& folder) {
                             return ConvertImageFile(folder + "/old.jpg", folder + "/in.png", {});
                         }});
        cases.push_back({"lossless turn of " + picture,
                         [side](const QString& folder) {
                             return WriteFile(folder + "/in.jpg", EncodeJpeg(Gradient(side, side)));
                         },
                         [](const QString& folder) {
                             return TransformImageFile(folder + "/old.jpg", folder + "/in.jpg",
                                                       TRANSFORM_ROTATE_RIGHT);
                         }});
    }
    // An empty output path turns the file in place, so old.jpg is both the source and the file
    // that must survive.
    cases.push_back({"lossless turn in place", Nothing, [](const QString& folder) {
                         return TransformImageFile(QString(), folder + "/old.jpg", TRANSFORM_ROTATE_180);
                     }});
    return cases;
}

// Hidden entries are listed so that a temporary file with a dot name is noticed, and System makes
// QDir list links whose target does not exist.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// How the write fails: the disk is full, or one step of the write is made to fail.
enum class Failure { FullDisk, Write, Sync, Rename };

class FailedWriteTest : public ::testing::TestWithParam<Failure> {
protected:
    // Clears the injected failure however the test body ended, so that it cannot reach the next
    // test.
    void TearDown() override { SetWriteFailureForTests(WriteFailure::None); }

    // Runs one write under the failure this test instance was given and passes on its result. The
    // full disk is an object with a scope, the other three are a switch that has to be set back.
    bool WriteFailing(const Step& write, const QString& folder) {
        switch (GetParam()) {
        case Failure::FullDisk: {
            // This has to be a named local: an unnamed temporary would be gone before write runs.
            // The result is worked out before the object is destroyed.
            FullDisk full;
            return write(folder);
        }
        case Failure::Write:
            SetWriteFailureForTests(WriteFailure::Write);
            break;
        case Failure::Sync:
            SetWriteFailureForTests(WriteFailure::Sync);
            break;
        case Failure::Rename:
            SetWriteFailureForTests(WriteFailure::Rename);
            break;
        }
        const bool written = write(folder);
        // Switched off before returning, so the checks and the next case's preparation run without
        // it.
        SetWriteFailureForTests(WriteFailure::None);
        return written;
    }
};

} // namespace

TEST_P(FailedWriteTest, ReportsFailureAndKeepsTheOldPictureByteForByte) {
    for (const WriteCase& c : Cases()) {
        // A new folder for each case, so that leftovers of one cannot show up in the listing of
        // another.
        QTemporaryDir dir;
        const QString old = dir.filePath("old.jpg");
        const QByteArray oldBytes = EncodeJpeg(Gradient(64, 48));
        ASSERT_TRUE(WriteFile(old, oldBytes));
        ASSERT_TRUE(c.prepare(dir.path())) << c.name;
        // Taken after prepare, so the case's own inputs are part of the listing and any difference
        // later comes from the write.
        const QStringList before = Entries(dir.path());

        EXPECT_FALSE(WriteFailing(c.write, dir.path())) << c.name << " reported success";
        EXPECT_EQ(ReadFile(old), oldBytes) << c.name << " changed the old picture";
        EXPECT_EQ(Entries(dir.path()), before) << c.name << " left a temporary file";
    }
}

// The enum value is the index into names, so both must keep the same order: Rename is 3 and gives
// "RenameFails".
std::string FailureName(const ::testing::TestParamInfo<Failure>& info) {
    static const char* const names[] = {"FullDisk", "WriteFails", "SyncFails", "RenameFails"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedWriteTest,
                         ::testing::Values(Failure::FullDisk, Failure::Write, Failure::Sync, Failure::Rename),
                         FailureName);

TEST(WriteFileReplacingTest, WithRoomTheNewBytesArriveWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("old.jpg");
    ASSERT_TRUE(WriteFile(path, "old"));
    for (const qint64 size : {qint64(1), qint64(16385), qint64(1 << 20)}) {
        ASSERT_TRUE(WriteFileReplacing(path, BytesOfSize(size)));
        EXPECT_EQ(ReadFile(path), BytesOfSize(size));
    }
    // After three replacements the folder holds one entry, so no temporary file stayed behind.
    EXPECT_EQ(Entries(dir.path()), QStringList{"old.jpg"});
    QString error;
    EXPECT_FALSE(WriteFileReplacing(dir.filePath("no/such/folder.jpg"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(WriteFileNoReplaceTest, ANewFileArrivesWholeAndNothingThereIsEverReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("new.jpg");
    ASSERT_TRUE(WriteFileNoReplace(path, BytesOfSize(16385)));
    EXPECT_EQ(ReadFile(path), BytesOfSize(16385));
    // A file, or a link to nowhere, at the name stays as it is.
    const QString link = dir.filePath("link.jpg");
    // QFileInfo::exists follows links and says false for this one, so a check of that kind would
    // take the name for free.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere.jpg"), link));
    for (const QString& taken : {path, link}) {
        // Cleared first, so that an EEXIST seen below was set by this call and not by an earlier
        // one.
        errno = 0;
        QString error;
        EXPECT_FALSE(WriteFileNoReplace(taken, "other", &error)) << taken.toStdString();
        EXPECT_EQ(errno, EEXIST);
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(ReadFile(path), BytesOfSize(16385));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Had the write followed the link, the file would now exist under the name the link points to.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.jpg")));
    EXPECT_EQ(Entries(dir.path()), (QStringList{"link.jpg", "new.jpg"}));
}

TEST(WriteFileNoReplaceTest, AFailedStepLeavesNoFile) {
    for (const WriteFailure step : {WriteFailure::Write, WriteFailure::Sync, WriteFailure::Rename}) {
        QTemporaryDir dir;
        SetWriteFailureForTests(step);
        const bool written = WriteFileNoReplace(dir.filePath("new.jpg"), BytesOfSize(4096));
        // This test has no fixture to clear the switch, so it is done here, before any check.
        SetWriteFailureForTests(WriteFailure::None);
        EXPECT_FALSE(written) << int(step);
        // Neither the target nor a temporary file may remain, not even when the rename is the step
        // that fails.
        EXPECT_TRUE(Entries(dir.path()).isEmpty()) << int(step);
    }
}
