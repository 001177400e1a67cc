// The folder-size worker: its walk over real folders, what it keeps between runs, and its stop.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include "Quorbel/workers/FolderSizeWorker.h"

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed, and so
// fully written, when the QFile goes out of scope.
void WriteBytes(const QString& path, int count) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(count, 'x'));
}

// Waits for the run to end on its own.
quint64 Finish(FolderSizeWorker& worker) {
    // The total is read after the wait, so it is the final sum and not one still growing.
    worker.Wait();
    return worker.GetTotal();
}

class FolderSizeWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Creates missing parents too, so a nested path such as deep/1/2/3 needs one call.
    QString Make(const QString& relative) {
        QDir().mkpath(dir.filePath(relative));
        return dir.filePath(relative);
    }
    QTemporaryDir dir;
};

} // namespace

TEST(FormatFolderSize, KilobytesMegabytesAndGigabytes) {
    const struct {
        quint64 size;
        const char* text;
    } cases[] = {
        {0, "0 KB"},          {1023, "1.00 KB"},       {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"}, {1073741824, "1.00 GB"}, {5ull << 30, "5.00 GB"},
    };
    // The unit follows from the size before rounding: 1048575 is below one megabyte and stays in
    // KB, although 1023.999 then prints as 1024.00. In the same way 1023 bytes print as 1.00 KB.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFolderSize(c.size), QString::fromLatin1(c.text)) << c.size;
}

TEST_F(FolderSizeWorkerTest, AWalkAddsTheFilesBelowTheFolderToTheFilesSize) {
    const QString folder = Make("pictures");
    for (const char* name : {"a", "b", "c"})
        WriteBytes(folder + "/" + name, 1000);
    WriteBytes(Make("pictures/sub") + "/d", 2000);
    FolderSizeWorker worker;
    worker.Start({folder}, 500);
    // 3 * 1000 in the folder, 2000 in its subfolder and the 500 passed in for the selected files.
    // The record below holds the folder's share alone, 5000.
    EXPECT_EQ(Finish(worker), 5500u);
    EXPECT_TRUE(worker.IsDone());
    ASSERT_EQ(worker.Records().size(), 1u);
    EXPECT_TRUE(worker.Records()[0].measured);
    EXPECT_EQ(worker.Records()[0].size, 5000u);
}

TEST_F(FolderSizeWorkerTest, LinksAreNeitherCountedNorEntered) {
    const QString folder = Make("top");
    WriteBytes(folder + "/a", 1000);
    WriteBytes(dir.filePath("outside"), 700);
    // A link back to its own folder: a walk that entered it would meet the same file again and
    // again.
    ASSERT_EQ(::symlink(folder.toLocal8Bit().constData(), (folder + "/self").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink(dir.filePath("outside").toLocal8Bit().constData(),
                        (folder + "/file").toLocal8Bit().constData()),
              0);
    FolderSizeWorker worker;
    worker.Start({folder}, 0);
    // Counting the linked file as well would give 1700.
    EXPECT_EQ(Finish(worker), 1000u);
    EXPECT_TRUE(worker.IsDone());

    // A selected link to a folder is no folder to walk.
    worker.Start({folder + "/self"}, 0);
    EXPECT_EQ(Finish(worker), 0u);
}

TEST_F(FolderSizeWorkerTest, MeasuredFoldersAreNotWalkedAgain) {
    const QString a = Make("a");
    const QString b = Make("b");
    WriteBytes(a + "/x", 100);
    WriteBytes(b + "/y", 30);
    FolderSizeWorker worker;
    worker.Start({a}, 0);
    EXPECT_EQ(Finish(worker), 100u);
    // What is on disk now is not looked at for a folder measured before.
    ASSERT_TRUE(QFile::remove(a + "/x"));
    worker.Start({b, a}, 5);
    // 30 for b, walked now, the 100 remembered for a although its file is gone, and 5 for the
    // files.
    EXPECT_EQ(Finish(worker), 135u);
    ASSERT_EQ(worker.Records().size(), 2u);
    EXPECT_EQ(worker.Records()[0].path, a) << "kept records first";
    EXPECT_EQ(worker.Records()[1].path, b);
    // A folder no longer selected is forgotten.
    worker.Start({b}, 0);
    EXPECT_EQ(Finish(worker), 30u);
    // The run with b alone dropped the record of a, so this one has to look at the disk and finds
    // the folder empty.
    worker.Start({a}, 0);
    EXPECT_EQ(Finish(worker), 0u) << "walked again";
}

TEST_F(FolderSizeWorkerTest, AVanishedFolderAddsNothingAndTheRunStillEnds) {
    const QString kept = Make("kept");
    WriteBytes(kept + "/x", 10);
    FolderSizeWorker worker;
    // The missing folder comes first and the empty path last, so the folder between them shows
    // that neither ends the run: 10 + 1 = 11.
    worker.Start({dir.filePath("gone"), kept, QString()}, 1);
    EXPECT_EQ(Finish(worker), 11u);
    EXPECT_TRUE(worker.IsDone());
    EXPECT_FALSE(worker.Records()[0].measured) << "tried again next time";
}

TEST_F(FolderSizeWorkerTest, AStopEndsTheWalkAtTheNextEntryAndANewRunStartsFromItsFilesSize) {
    const QString large = Make("large");
    for (int i = 0; i < 50; ++i)
        WriteBytes(QStringLiteral("%1/f%2").arg(large).arg(i), 10);
    const QString small = Make("small");
    WriteBytes(small + "/x", 3);

    FolderSizeWorker worker;
    // Counted by the hook during the walk and read here only after Finish, so the two never touch
    // it at once.
    int entries = 0;
    // The user-interface thread's stop, as it comes while the walk is at its third entry.
    worker.SetEntryHookForTest([&] {
        if (++entries == 3)
            worker.RequestStop();
    });
    worker.Start({large}, 0);
    Finish(worker);
    EXPECT_EQ(entries, 3) << "no entry read after the stop";
    EXPECT_FALSE(worker.IsDone());
    // The whole folder holds 50 * 10 = 500 bytes, so a smaller total shows that the walk was cut
    // short.
    EXPECT_LT(worker.GetTotal(), 500u);
    // Without this the hook would go on counting entries in the runs below.
    worker.SetEntryHookForTest(nullptr);

    worker.Start({small, large}, 7);
    // 3 + 500 + 7. Had the partial sum of the stopped walk been kept, the total would differ.
    EXPECT_EQ(Finish(worker), 510u) << "the stopped folder is walked again whole";
    worker.Start({small}, 7);
    // The small folder's remembered 3 and the 7 of the files; the large one is no longer selected.
    EXPECT_EQ(Finish(worker), 10u);
}

TEST_F(FolderSizeWorkerTest, OnlyFilesStartNoThreadAndTheDestructorWaits) {
    FolderSizeWorker idle;
    // A worker that was never started is not done either, and its total is zero.
    EXPECT_FALSE(idle.HasThread());
    EXPECT_FALSE(idle.IsDone());
    EXPECT_EQ(idle.GetTotal(), 0u);
    {
        const QString folder = Make("deep");
        WriteBytes(Make("deep/1/2/3") + "/x", 1);
        FolderSizeWorker worker;
        // No Wait follows: the worker leaves its scope right after the start, and its destructor
        // has to end the run while the folder still exists.
        worker.Start({folder}, 0);
    }
}
