#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "FolderSourceFixture.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"

// A writer killed with SIGKILL at random moments, again and again on the same catalogue, never
// loses a transaction it was told had committed, never leaves part of one, and never damages
// the file.
TEST(CatalogueCrashSafety, KilledWriterLosesNoCommittedTransaction) {
    constexpr int kRounds = 24;
    constexpr int kRowsPerTransaction = 20;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QRandomGenerator random(20261216); // fixed, so a failure can be repeated
    QSet<int> reported;
    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(QB_CRASH_WRITER), {dir.path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Killed only once it writes, at a moment that falls anywhere in its transactions.
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << writer.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(200, 30000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        // The text after the last line break is a line cut short by the kill, if anything.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            reported.insert(lines[i].toInt());
    }
    ASSERT_GT(reported.size(), kRounds);

    CppSQLite3DB db;
    db.Open(dir.path() + "/Quorbel1/1.0/Setting/Database/qb_main.db");
    CppSQLite3Query check = db.ExecQuery("PRAGMA integrity_check;");
    EXPECT_EQ(check.GetFieldText(0).toStdString(), "ok");
    check.Finalize();
    CppSQLite3Statement count = db.CompileStatement("SELECT COUNT(*) FROM qb_file WHERE file_folder_id=?1;");
    for (const int transaction : reported) {
        count.BindInt(1, transaction);
        EXPECT_EQ(count.ExecQuery().GetFieldText(0).toInt(), kRowsPerTransaction)
            << "transaction " << transaction;
        count.Reset();
    }
    EXPECT_EQ(
        db.ExecScalar("SELECT COUNT(*) FROM (SELECT file_folder_id FROM qb_file GROUP BY file_folder_id "
                      "HAVING COUNT(*) <> 20);"),
        0);
}

// The catalogue of a folder of pictures shared with a second program that is killed or that lists
// at the same moment.
class CatalogueProcesses : public FolderSourceFixture {
protected:
    QProcess* Start(QProcess& writer, const QString& mode) {
        writer.start(QStringLiteral(QB_CRASH_WRITER), {m_dir.path(), m_dir.filePath("data"), mode, m_folder});
        EXPECT_TRUE(writer.waitForStarted(10000));
        return &writer;
    }
    int LiveRows(qint64 folderId) {
        return DB().ExecScalar(
            QStringLiteral("SELECT COUNT(*) FROM qb_file WHERE file_folder_id=%1 AND file_index!=-1;")
                .arg(folderId));
    }
    // Every operation is all old or all new: positions agree with the links, the listing is a
    // whole sync, and the file is sound.
    void ExpectWholeOperations(qint64 folderId, int files) {
        CppSQLite3Query check = DB().ExecQuery("PRAGMA integrity_check;");
        EXPECT_EQ(check.GetFieldText(0).toStdString(), "ok");
        check.Finalize();
        const QString live = QStringLiteral("file_folder_id=%1 AND file_index!=-1").arg(folderId);
        // A member stands where its top stands, and every top has members.
        EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_file m WHERE " + live +
                                  " AND m.file_parent_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM qb_file t "
                                  "WHERE t.file_id=m.file_parent_id AND t.file_index=m.file_index AND "
                                  "t.file_item_type=3);"),
                  0);
        EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_file t WHERE " + live +
                                  " AND t.file_item_type=3 AND NOT EXISTS (SELECT 1 FROM qb_file m WHERE "
                                  "m.file_parent_id=t.file_id);"),
                  0);
        // The places of the stacks and the single items are 0 .. n-1, each once.
        EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) - COUNT(DISTINCT file_index) + (MAX(file_index) + 1 - "
                                  "COUNT(DISTINCT file_index)) FROM qb_file WHERE " +
                                  live + " AND file_parent_id IS NULL;"),
                  0);
        // One live row per file on disk: the renamed file's new name is never live beside its old one.
        if (LiveRows(folderId) > 0) {
            EXPECT_EQ(LiveRows(folderId), files);
        }
    }
};

TEST_F(CatalogueProcesses, KilledStackingAndSyncsLeaveEveryOperationWhole) {
    constexpr int kRounds = 16;
    for (int i = 0; i < 4; ++i)
        Picture(QStringLiteral("s%1.jpg").arg(i));
    for (const char* name : {"a.jpg", "b.jpg", "r0.jpg"})
        Picture(name);
    const int files = 7;
    const qint64 folderId = FolderId();
    QRandomGenerator random(20261217); // fixed, so a failure can be repeated
    int reported = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        Start(writer, "stack");
        ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(200, 40000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << writer.exitCode() << writer.readAllStandardError().toStdString();
        reported += writer.readAllStandardOutput().count('\n');
        ExpectWholeOperations(folderId, files);
    }
    EXPECT_GT(reported, kRounds);
}

// A rating given to 2,000 files at once, killed at random moments again and again: each time the
// files hold one rating, the old or the new, never some of each.
TEST_F(CatalogueProcesses, KilledRatingOfTwoThousandFilesLeavesOneRatingForAll) {
    constexpr int kFiles = 2000;
    constexpr int kRounds = 8;
    for (int i = 0; i < kFiles; ++i)
        File(QStringLiteral("f%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    const qint64 folderId = FolderId();
    const QString live = QStringLiteral("file_folder_id=%1 AND file_index!=-1").arg(folderId);
    QRandomGenerator random(20261219); // fixed, so a failure can be repeated
    int ratings = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        Start(writer, "rate");
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().toStdString();
        // Once listed, killed anywhere within the next ratings.
        while (!writer.readAllStandardOutput().contains("listed"))
            ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().toStdString();
        QThread::usleep(random.bounded(200, 300000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << writer.exitCode() << writer.readAllStandardError().toStdString();
        const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
        ratings += int(lines.size()) - 1;

        CppSQLite3Query check = DB().ExecQuery("PRAGMA integrity_check;");
        EXPECT_EQ(check.GetFieldText(0).toStdString(), "ok");
        check.Finalize();
        EXPECT_EQ(LiveRows(folderId), kFiles);
        // Killed before its first rating, every file still has none: one state too.
        EXPECT_EQ(
            DB().ExecScalar("SELECT COUNT(DISTINCT IFNULL(file_rating, 0)) FROM qb_file WHERE " + live + ";"),
            1)
            << "round " << round;
        // The last rating it told of was stored (or a later one that it had no time to tell of).
        if (lines.size() > 1) {
            const int told = lines[lines.size() - 2].toInt();
            const int stored = DB().ExecScalar("SELECT MAX(file_rating) FROM qb_file WHERE " + live + ";");
            EXPECT_TRUE(stored == told || stored == told % 5 + 1) << "told " << told << ", stored " << stored;
        }
    }
    EXPECT_GT(ratings, kRounds);
}

// Programs listing a folder the catalogue has never seen, all at the same moment.
TEST_F(CatalogueProcesses, ProgramsListingANewFolderAtOnceGiveEachFileOneRow) {
    constexpr int kFiles = 300;
    for (const int programs : {2, 4}) {
        m_folder = MakeDir(QStringLiteral("pictures-%1").arg(programs));
        for (int i = 0; i < kFiles; ++i)
            File(QStringLiteral("f%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        const qint64 folderId = FolderId();
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int p = 0; p < programs; ++p) {
            writers.push_back(std::make_unique<QProcess>());
            Start(*writers.back(), "list");
        }
        for (auto& writer : writers) {
            ASSERT_TRUE(writer->waitForReadyRead(30000)) << writer->readAllStandardError().toStdString();
            ASSERT_EQ(writer->readLine().trimmed(), "ready");
        }
        // All hear "go" before any is waited for.
        for (auto& writer : writers)
            writer->write("go\n");
        for (auto& writer : writers)
            ASSERT_TRUE(writer->waitForBytesWritten(10000));
        for (auto& writer : writers) {
            ASSERT_TRUE(writer->waitForFinished(60000));
            EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
            EXPECT_EQ(writer->readAllStandardOutput().trimmed().toInt(), kFiles);
        }
        EXPECT_EQ(LiveRows(folderId), kFiles) << programs << " programs";
        EXPECT_EQ(DB().ExecScalar(
                      QStringLiteral("SELECT COUNT(*) FROM qb_file WHERE file_folder_id=%1;").arg(folderId)),
                  kFiles)
            << programs << " programs: no file listed twice";
    }
}
