#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
