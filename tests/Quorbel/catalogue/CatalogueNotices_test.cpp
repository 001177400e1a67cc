/*
 * Puts the catalogue and a thumbnail database into states that cannot be used fully, by file
 * modes, a folder in the file's place, a page limit or overwritten pages, and checks what the user
 * is told. Problems found while opening the catalogue are read from GetOpenNotice; errors met
 * later arrive through the event queue in toldProblems, which Shown() delivers and returns.
 * Repeated failures must give one message, so the tests fail the same way more than once and
 * count. They also compare file contents before and after, since reporting a problem must not cost
 * the user any data.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

// What the user is told of a catalogue that cannot be opened, can only be read, cannot be written
// or is damaged: start-up's notice and the errors met in use, both for the application to show.
class CatalogueNotices : public CatalogueFixture {
protected:
    void SetUp() override {
        // The base goes first so that the services object exists when queued events are delivered.
        CatalogueFixture::SetUp();
        QCoreApplication::sendPostedEvents();
    }
    void TearDown() override {
        // What is still queued is delivered before the base destroys the services object.
        QCoreApplication::sendPostedEvents();
        CatalogueFixture::TearDown();
    }
    // The texts told so far, the queued ones included.
    QStringList Shown() {
        QCoreApplication::sendPostedEvents();
        // The list is not emptied by reading it, so a later count in the same test includes the
        // earlier messages.
        return App().toldProblems;
    }
    void ClearShown() { App().toldProblems.clear(); }
    static QString Notice() { return CDBManager2::GetOpenNotice().text; }
    static bool IsRoot() { return ::geteuid() == 0; }
    // Overwrites eight pages in the middle of a database file of more than twenty; its new bytes.
    static QByteArray DamageMiddlePages(const QString& path) {
        // The database must be closed before this is called, as the file is rewritten behind
        // SQLite's back.
        QByteArray damaged = Bytes(path);
        constexpr int kPage = 4096;
        EXPECT_GT(damaged.size(), 20 * kPage);
        // Dividing in whole numbers keeps the start on a page boundary: a file of 59 pages is
        // overwritten from page offset 29, at byte 118784. The first page, with the database
        // header, stays whole, so the file still opens.
        const int middle = int(damaged.size() / kPage / 2) * kPage;
        for (int at = middle; at < middle + 8 * kPage && at < damaged.size(); ++at)
            damaged[at] = char(0x5a);
        Write(path, damaged);
        return damaged;
    }
    // A catalogue with rows enough to fill many pages, closed again.
    void MakeCatalogue(int rows) {
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        CppSQLite3Statement insert = DB().CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_notes) VALUES (?1, 1, ?2);");
        // One transaction around all rows saves a commit for each of them. Each note has 600
        // characters, so 400 rows hold 240000 bytes, about 58 pages, which is well over the 20
        // that DamageMiddlePages asks for.
        DB().ExecUpdate("BEGIN;");
        for (int i = 0; i < rows; ++i) {
            insert.BindText(1, QStringLiteral("p%1.jpg").arg(i));
            insert.BindText(2, QString(600, QLatin1Char('a' + i % 26)));
            insert.ExecUpdate();
        }
        DB().ExecUpdate("COMMIT;");
        CDBManager2::DeleteInstance();
    }
};

TEST_F(CatalogueNotices, AUsableCatalogueTellsNothing) {
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_TRUE(Notice().isEmpty());
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(CatalogueNotices, AFolderInThePlaceOfTheCatalogueIsReported) {
    ASSERT_TRUE(QDir().mkpath(MainPath()));
    Write(MainPath() + "/keep.txt", "mine");
    // Initialize gives 1 even though the catalogue could not be opened, so the result does not
    // reveal the problem; the notice does. The same problem is not told a second time through
    // Shown().
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    const QString notice = Notice();
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(MainPath()))) << notice.toStdString();
    EXPECT_TRUE(notice.contains("a folder of that name")) << notice.toStdString();
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Bytes(MainPath() + "/keep.txt"), "mine");
}

TEST_F(CatalogueNotices, AnUnreadableCatalogueIsReported) {
    if (IsRoot())
        GTEST_SKIP() << "the superuser reads every file";
    MakeCatalogue(10);
    const QByteArray before = Bytes(MainPath());
    // Mode 0200 leaves the owner the right to write but not to read. The superuser is not held
    // back by modes, hence the skip above.
    ASSERT_EQ(::chmod(QFile::encodeName(MainPath()).constData(), 0200), 0);
    CDBManager2::Initialize();
    EXPECT_TRUE(Notice().contains("no permission to read")) << Notice().toStdString();
    // The mode is put back before the comparison because Bytes returns an empty array for a file
    // it cannot open.
    CDBManager2::DeleteInstance();
    ::chmod(QFile::encodeName(MainPath()).constData(), 0600);
    EXPECT_EQ(Bytes(MainPath()), before);
}

TEST_F(CatalogueNotices, AReadOnlyCatalogueIsReportedAndItsFailedWritesToo) {
    if (IsRoot())
        GTEST_SKIP() << "the superuser writes every file";
    MakeCatalogue(10);
    const QByteArray before = Bytes(MainPath());
    ASSERT_EQ(::chmod(QFile::encodeName(MainPath()).constData(), 0400), 0);
    CDBManager2::Initialize();
    EXPECT_TRUE(Notice().contains("can only be read")) << Notice().toStdString();
    // Both renames fail, but only one message may come of them. The start-up notice is kept apart
    // and does not count among the texts shown.
    EXPECT_FALSE(CDBManager2::GetInstance()->RenameTag("renamed", 1));
    EXPECT_FALSE(CDBManager2::GetInstance()->RenameTag("again", 1));
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].contains("could not be saved")) << shown[0].toStdString();
    CDBManager2::DeleteInstance();
    ::chmod(QFile::encodeName(MainPath()).constData(), 0600);
    EXPECT_EQ(Bytes(MainPath()), before);
}

// A write that fails for want of room is reported once, not dropped in silence.
TEST_F(CatalogueNotices, AWriteThatFailsIsReportedOnce) {
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    // The limit is set to the present number of pages, so the file cannot grow. A note of 20000
    // characters needs about five pages of 4096 bytes, and SQLite reports the database as full
    // without the real disk being filled.
    DB().ExecQuery(QStringLiteral("PRAGMA max_page_count=%1;").arg(DB().ExecScalar("PRAGMA page_count;")))
        .Finalize();
    CppSQLite3Statement insert =
        DB().CompileStatement("INSERT INTO qb_file (file_name, file_notes) VALUES ('x', ?1);");
    insert.BindText(1, QString(20000, QLatin1Char('n')));
    EXPECT_THROW(insert.ExecUpdate(), CppSQLite3Exception);
    insert.BindText(1, QString(20000, QLatin1Char('n')));
    EXPECT_THROW(insert.ExecUpdate(), CppSQLite3Exception);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("could not be saved")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("the disk is full")) << shown[0].toStdString();
}

// Damage past the first page opens as a sound file. The first read that meets it tells the user;
// the next start moves the damaged file aside, keeping it, reads back what it can and offers the
// backup copy, which gives back every row.
TEST_F(CatalogueNotices, DamagePastTheFirstPageIsReportedAndRecoveredAtTheNextStart) {
    MakeCatalogue(400);
    // The copy is taken before the damage, so it holds all 400 rows.
    ASSERT_TRUE(QFile::copy(MainPath(), MainPath() + ".bak"));
    const QByteArray damaged = DamageMiddlePages(MainPath());

    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_TRUE(Notice().isEmpty());
    for (int read = 0; read < 2; ++read) {
        // The sum needs the notes of every row, so the scan cannot miss the overwritten pages.
        // Both reads throw, and only the first is told.
        EXPECT_THROW(DB().ExecScalar("SELECT sum(length(file_notes)) FROM qb_file;"), CppSQLite3Exception);
    }
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("is damaged")) << shown[0].toStdString();
    CDBManager2::DeleteInstance();
    // Neither the failed reads nor closing may alter the damaged file, as the next start has to
    // work from it.
    EXPECT_EQ(Bytes(MainPath()), damaged);

    ASSERT_EQ(CDBManager2::Initialize(), 1);
    const CDBManager2::OpenNotice notice = CDBManager2::GetOpenNotice();
    EXPECT_TRUE(notice.text.contains("found while Quorbel last ran")) << notice.text.toStdString();
    // The count must lie strictly between 0 and 400: some rows were read back, and some were lost
    // with the overwritten pages. That makes the 400 after the restore proof that the backup was
    // used.
    const int salvaged = DB().ExecScalar("SELECT count(*) FROM qb_file;");
    EXPECT_GT(salvaged, 0);
    EXPECT_LT(salvaged, 400);
    ASSERT_EQ(notice.backup, MainPath() + ".bak");
    // An empty text means that the restore succeeded.
    EXPECT_EQ(CDBManager2::RestoreBackup(notice.backup), QString());
    EXPECT_EQ(DB().ExecScalar("SELECT count(*) FROM qb_file;"), 400);
    EXPECT_EQ(Bytes(MainPath() + ".damaged"), damaged);
    EXPECT_TRUE(QFileInfo::exists(MainPath() + ".bak"));
    CDBManager2::DeleteInstance();
    // Recovered once: the start after that opens the catalogue as it is.
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_FALSE(QFileInfo::exists(MainPath() + ".damaged-2"));
    // The one message is still that of the first run; the later starts and the restore added none.
    EXPECT_TRUE(Shown().size() == 1);
}

TEST_F(CatalogueNotices, ACatalogueInAFolderThatCannotBeWrittenIsReported) {
    if (IsRoot())
        GTEST_SKIP() << "the superuser writes into every folder";
    MakeCatalogue(10);
    const QByteArray before = Bytes(MainPath());
    const QByteArray folder = QFile::encodeName(App().DatabaseFolder());
    // Mode 0500 lets files in the folder be opened but none be created. The catalogue file itself
    // stays writable, yet SQLite cannot make its journal beside it, so a write fails.
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    CDBManager2::Initialize();
    EXPECT_TRUE(Notice().contains(QDir::toNativeSeparators(MainPath()))) << Notice().toStdString();
    CDBManager2::GetInstance()->RenameTag("renamed", 1);
    const QStringList shown = Shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(MainPath()))) << shown[0].toStdString();
    // The folder gets its write permission back so that the temporary folder can be removed after
    // the test.
    CDBManager2::DeleteInstance();
    ::chmod(folder.constData(), 0700);
    EXPECT_EQ(Bytes(MainPath()), before);
}

// The thumbnail databases are watched as the catalogue is, from their first connection on.
class ThumbnailNotices : public CatalogueNotices {
protected:
    // Connections are asked for by size, and this size must be the one kept in the file
    // ThumbPath() names. A connection that is not null goes back through Release before the
    // instance is deleted.
    static constexpr QSize kSize{160, 120};
    QString ThumbPath() { return App().DatabaseFolder() + "/qb_thumb1.db"; }
    CppSQLite3DB* Acquire() { return CDBManager2::GetInstance()->AcquireThumbConnection(kSize); }
    void Release(CppSQLite3DB* connection) {
        CDBManager2::GetInstance()->ReleaseThumbConnection(kSize, connection);
    }
};

TEST_F(ThumbnailNotices, ADatabaseThatCannotBeOpenedIsReportedOnce) {
    const struct {
        const char* kind;
        bool asUser;
        const char* reason;
    } cases[] = {{"folder", false, "a folder of that name"}, {"unreadable", true, "no permission to read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Only this case is left out for the superuser; a skip would end the whole test and lose
        // the folder case with it.
        if (c.asUser && IsRoot())
            continue;
        // Each case starts with a new instance. The obstacle can be put in place after Initialize
        // because the thumbnail file is first opened by Acquire.
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        const QByteArray path = QFile::encodeName(ThumbPath());
        if (c.asUser) {
            Write(ThumbPath(), "mine");
            ASSERT_EQ(::chmod(path.constData(), 0200), 0);
        } else {
            ASSERT_TRUE(QDir().mkpath(ThumbPath()));
        }
        // Every pass of every list asks again.
        for (int pass = 0; pass < 3; ++pass)
            EXPECT_EQ(Acquire(), nullptr);
        const QStringList shown = Shown();
        ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
        EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(ThumbPath()))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("Thumbnails could not be saved")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(c.reason)) << shown[0].toStdString();
        CDBManager2::DeleteInstance();
        // Without this the message of the first case would be counted in the second.
        ClearShown();
        if (c.asUser) {
            ::chmod(path.constData(), 0600);
            EXPECT_EQ(Bytes(ThumbPath()), "mine");
        }
        ASSERT_TRUE(QDir(ThumbPath()).removeRecursively() || QFile::remove(ThumbPath()));
    }
}

TEST_F(ThumbnailNotices, AWriteThatFailsIsReportedOnce) {
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    CppSQLite3DB* connection = Acquire();
    ASSERT_NE(connection, nullptr);
    // SQLite keeps this limit for the connection, not in the file, so the inserts below must go
    // through the same connection.
    connection
        ->ExecQuery(
            QStringLiteral("PRAGMA max_page_count=%1;").arg(connection->ExecScalar("PRAGMA page_count;")))
        .Finalize();
    CppSQLite3Statement insert =
        connection->CompileStatement("INSERT INTO qb_thumb (thumb_data) VALUES (?1);");
    const QByteArray blob(20000, 'b');
    for (int write = 0; write < 2; ++write) {
        insert.BindBlob(1, blob.constData(), int(blob.size()));
        EXPECT_THROW(insert.ExecUpdate(), CppSQLite3Exception);
    }
    Release(connection);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].contains("Thumbnails could not be saved")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("the disk is full")) << shown[0].toStdString();
}

// Damage met in use is told once; the next start makes the file anew.
TEST_F(ThumbnailNotices, DamageIsReportedOnceAndTheNextStartMakesTheFileAnew) {
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    {
        // The block destroys the statement before the instance is deleted below.
        CppSQLite3DB* connection = Acquire();
        ASSERT_NE(connection, nullptr);
        CppSQLite3Statement insert =
            connection->CompileStatement("INSERT INTO qb_thumb (thumb_file_id, thumb_data) VALUES (?1, ?2);");
        const QByteArray blob(600, 'd');
        connection->ExecUpdate("BEGIN;");
        // 400 blobs of 600 bytes fill about 58 pages, enough for DamageMiddlePages.
        for (int i = 0; i < 400; ++i) {
            insert.BindInt(1, i + 1);
            insert.BindBlob(2, blob.constData(), int(blob.size()));
            insert.ExecUpdate();
        }
        connection->ExecUpdate("COMMIT;");
        Release(connection);
    }
    CDBManager2::DeleteInstance();
    DamageMiddlePages(ThumbPath());

    ASSERT_EQ(CDBManager2::Initialize(), 1);
    CppSQLite3DB* connection = Acquire();
    ASSERT_NE(connection, nullptr);
    for (int read = 0; read < 2; ++read) {
        EXPECT_THROW(connection->ExecScalar("SELECT sum(length(thumb_data)) FROM qb_thumb;"),
                     CppSQLite3Exception);
    }
    Release(connection);
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(ThumbPath()) + "\" is damaged"))
        << shown[0].toStdString();
    CDBManager2::DeleteInstance();

    ASSERT_EQ(CDBManager2::Initialize(), 1);
    connection = Acquire();
    ASSERT_NE(connection, nullptr);
    // Unlike the catalogue, the thumbnail file is not salvaged: the new one starts with no rows,
    // and no ".recover" file may stay behind. The count of one message shows that making it anew
    // is not told.
    EXPECT_EQ(connection->ExecScalar("SELECT count(*) FROM qb_thumb;"), 0);
    Release(connection);
    EXPECT_FALSE(QFileInfo::exists(ThumbPath() + ".recover"));
    EXPECT_EQ(Shown().size(), 1);
}
