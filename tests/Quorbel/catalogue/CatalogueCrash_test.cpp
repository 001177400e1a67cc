#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
    db.Open(dir.path() + "/Halvenor/Quorbel/1.0/Setting/Database/qb_main.db");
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

TEST_F(CatalogueProcesses, TwoProgramsListingANewFolderAtOnceGiveEachFileOneRow) {
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i)
        File(QStringLiteral("f%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    const qint64 folderId = FolderId();
    QProcess first;
    QProcess second;
    for (QProcess* writer : {Start(first, "list"), Start(second, "list")}) {
        ASSERT_TRUE(writer->waitForReadyRead(30000)) << writer->readAllStandardError().toStdString();
        ASSERT_EQ(writer->readLine().trimmed(), "ready");
    }
    // Both hear "go" before either is waited for.
    first.write("go\n");
    second.write("go\n");
    ASSERT_TRUE(first.waitForBytesWritten(10000));
    ASSERT_TRUE(second.waitForBytesWritten(10000));
    for (QProcess* writer : {&first, &second}) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
        EXPECT_EQ(writer->readAllStandardOutput().trimmed().toInt(), kFiles);
    }
    EXPECT_EQ(LiveRows(folderId), kFiles);
    EXPECT_EQ(DB().ExecScalar(
                  QStringLiteral("SELECT COUNT(DISTINCT file_name) FROM qb_file WHERE file_folder_id=%1;")
                      .arg(folderId)),
              kFiles);
}
