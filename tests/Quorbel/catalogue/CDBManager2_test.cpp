/*
 * Tests how the catalogue is opened: where it lives, when an earlier one is copied, how a damaged
 * file and its backup are handled, and what happens when no file can be opened. Most tests put
 * files on disk first, call Initialize and then query the open database. A marker text in
 * qb_folder_root tells which file the open catalogue came from, and an empty marker means a newly
 * made one.
 */
#include <QDir>
#include <QFileInfo>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBManager2.h"

namespace {

// Makes a small catalogue with one recognisable folder root.
void MakeCatalogue(const QString& path, const QString& marker) {
    CppSQLite3DB db;
    db.Open(path);
    // A failed ASSERT leaves only this helper, not the test that called it. The other tables are
    // left out on purpose of size: a test that later finds rows in qb_tag knows that opening added
    // them.
    ASSERT_EQ(db.ExecUpdate("CREATE TABLE qb_folder_root (folder_root_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "folder_root_name TEXT, folder_root_disc TEXT, folder_root_type TEXT, "
                            "folder_root_path TEXT, folder_root_vol TEXT, folder_root_fs TEXT);"),
              0);
    CppSQLite3Statement s = db.CompileStatement("INSERT INTO qb_folder_root (folder_root_name) VALUES (?1);");
    s.BindText(1, marker);
    ASSERT_EQ(s.ExecUpdate(), 1);
}

QString Marker(CppSQLite3DB& db) {
    // Reads the first row only. A new catalogue has no folder roots and gives an empty text.
    CppSQLite3Query q = db.ExecQuery("SELECT folder_root_name FROM qb_folder_root;");
    return q.Eof() ? QString() : q.GetStringField("folder_root_name");
}

} // namespace

class CatalogueOpen : public CatalogueFixture {
protected:
    QString PreviousFolder() {
        const QString folder = App().GetDatabaseFolder("2.0");
        QDir().mkpath(folder);
        return folder;
    }
};

TEST_F(CatalogueOpen, TheCatalogueLivesInTheApplicationsDatabaseFolderOnly) {
    EXPECT_EQ(CDBManager2::GetInstance()->GetMainPath(), App().DatabaseFolder() + "/qb_main.db");
    CDBManager2::DeleteInstance();
    // An application that names no database folder gets no catalogue, never one at the root.
    AppServices none;
    // The services object is a local variable, so the pointer must be set back to App() before
    // this test returns.
    SetAppServices(&none);
    // The state before is compared with the state after, so a file that already lies at the root
    // does not fail the test.
    const bool atRootBefore = QFileInfo::exists("/qb_main.db");
    CDBManager2::Initialize();
    EXPECT_EQ(CDBManager2::GetInstance()->GetMainPath(), QString());
    EXPECT_EQ(QFileInfo::exists("/qb_main.db"), atRootBefore);
    CDBManager2::DeleteInstance();
    SetAppServices(&App());
}

TEST_F(CatalogueOpen, FirstStartOfVersionThreeCopiesThePreviousCatalogue) {
    SetVersion("3.0");
    const QString previous = PreviousFolder();
    MakeCatalogue(previous + "/qb_main.db", "from 2.0");
    Write(previous + "/qb_thumb1.db", "thumbs one");
    Write(previous + "/qb_thumb2.db", "thumbs two");
    Write(previous + "/notes.txt", "not a database");
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_EQ(Marker(DB()), "from 2.0");
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_folder_root;"), 1);
    EXPECT_EQ(Bytes(App().DatabaseFolder() + "/qb_thumb1.db"), "thumbs one");
    EXPECT_EQ(Bytes(App().DatabaseFolder() + "/qb_thumb2.db"), "thumbs two");
    EXPECT_FALSE(QFileInfo::exists(App().DatabaseFolder() + "/notes.txt"));
    // The previous catalogue is copied, not moved, so its own folder still has it.
    EXPECT_TRUE(QFileInfo::exists(previous + "/qb_main.db"));
}

TEST_F(CatalogueOpen, OtherVersionsOrAFolderWithoutCatalogueCopyNothing) {
    struct Case {
        QString version;
        bool withCatalogue;
    };
    // Each case misses one condition for the copy: the first two have a catalogue but another
    // version, the third has version 3.0 but only a thumbnail file.
    for (const Case& c : {Case{"3.0.1", true}, Case{"3.1", true}, Case{"3.0", false}}) {
        SetVersion(c.version);
        const QString previous = App().GetDatabaseFolder("2.0");
        // Clears what an earlier case left, or the third case could find the catalogue written by
        // the second.
        QDir(previous).removeRecursively();
        QDir().mkpath(previous);
        if (c.withCatalogue)
            MakeCatalogue(previous + "/qb_main.db", "from 2.0");
        Write(previous + "/qb_thumb1.db", "thumbs one");
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        EXPECT_EQ(Marker(DB()), QString()) << c.version.toStdString();
        EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_thumbdef;"), 5);
        EXPECT_FALSE(QFileInfo::exists(App().DatabaseFolder() + "/qb_thumb1.db"));
        CDBManager2::DeleteInstance();
    }
}

TEST_F(CatalogueOpen, DamagedCatalogueIsKeptAsideAndItsBackupOfferedRestoredAndKept) {
    MakeCatalogue(MainPath() + ".bak", "from backup");
    const QByteArray backup = Bytes(MainPath() + ".bak");
    // SQLite files begin with a fixed header text, so a block of 'x' cannot be opened as a
    // database.
    const QByteArray damaged(4096, 'x');
    Write(MainPath(), damaged);
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    // Initialize only offers the backup. Until RestoreBackup is called, the open catalogue is a
    // new one without the marker.
    EXPECT_EQ(Marker(DB()), QString());
    const CDBManager2::OpenNotice notice = CDBManager2::GetOpenNotice();
    ASSERT_EQ(notice.backup, MainPath() + ".bak");
    EXPECT_TRUE(notice.text.contains("Restore the newest backup copy")) << notice.text.toStdString();
    EXPECT_EQ(CDBManager2::RestoreBackup(notice.backup), QString());
    EXPECT_EQ(Marker(DB()), "from backup");
    // The backup was made with qb_folder_root alone, so these six tags show that the restored file
    // was completed when it was opened.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_tag;"), 6);
    EXPECT_EQ(Bytes(MainPath() + ".damaged"), damaged);
    EXPECT_EQ(Bytes(MainPath() + ".bak"), backup);
}

TEST_F(CatalogueOpen, DamagedCatalogueWithoutGoodBackupStartsANewOneAndKeepsBoth) {
    const QByteArray damaged(4096, 'x');
    // Size and content differ from the damaged main file, so the checks below can tell which file
    // ended up under which name.
    const QByteArray badBackup(8192, 'y');
    Write(MainPath(), damaged);
    Write(MainPath() + ".damaged", "an earlier damaged file");
    Write(MainPath() + ".bak", badBackup);
    ASSERT_EQ(CDBManager2::Initialize(), 1);
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_thumbdef;"), 5);
    EXPECT_EQ(Bytes(MainPath() + ".damaged"), "an earlier damaged file");
    // The name ending in .damaged is taken, so the new damaged file gets the suffix -2 and the
    // earlier one stays as it was.
    EXPECT_EQ(Bytes(MainPath() + ".damaged-2"), damaged);
    EXPECT_EQ(Bytes(MainPath() + ".bak"), badBackup);
    EXPECT_EQ(CDBManager2::GetOpenNotice().backup, QString());
    EXPECT_TRUE(CDBManager2::GetOpenNotice().text.contains("There is no backup copy"));
    CppSQLite3Query check = DB().ExecQuery("PRAGMA integrity_check;");
    EXPECT_EQ(check.GetFieldText(0), "ok");
}

TEST_F(CatalogueOpen, EmptyPathOrUnusableFolderGivesNoCatalogue) {
    CDBManager2 manager(m_dir.path());
    EXPECT_EQ(manager.OpenDatabase(manager.GetDB(), QString()), 0);
    // The missing parent folders are not created; opening fails with 0, just as it does for an
    // empty path.
    EXPECT_EQ(manager.OpenDatabase(manager.GetDB(), m_dir.filePath("missing/folder/qb_main.db")), 0);
    EXPECT_FALSE(manager.GetDB().IsOpen());
    // Start-up goes on; later operations fail by their results.
    CDBManager2 other(m_dir.filePath("missing/folder"));
    EXPECT_EQ(other.LoadThumbDBs(), 0);
    EXPECT_EQ(other.FindThumbDB(100, 50), nullptr);
}
