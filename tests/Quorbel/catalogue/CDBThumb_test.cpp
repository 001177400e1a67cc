/*
 * Exercises the thumbnail databases through the catalogue manager: which database a requested size
 * leads to, how its file is created, upgraded or restored when a connection is acquired, and how
 * connections are shared between threads. The tests start from a fresh catalogue, take connections
 * by picture size and give them back with a size that leads to the same database. Tests that
 * change the definitions table must reload it before asking again. The threaded tests combine
 * atomics with short sleeps, so a blocked thread shows up as a value that has not changed yet.
 */
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <set>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBThumb.h"
#include "Quorbel/catalogue/CThumbDBMonitor.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/image/MutexWrapper.h"

namespace {

// Returns "name:TYPE" strings in declaration order, so comparing two lists checks the order of the
// columns too. Types are upper-cased, which makes "blob" and "BLOB" equal; a column declared
// without a type ends in a bare colon.
QStringList ColumnDecls(CppSQLite3DB& db) {
    QStringList columns;
    for (CppSQLite3Query q =
             db.ExecQuery("SELECT name, type FROM pragma_table_info('qb_thumb') ORDER BY cid;");
         !q.Eof(); q.NextRow())
        columns << q.GetStringField("name") + ":" + q.GetStringField("type").toUpper();
    return columns;
}

} // namespace

class ThumbDatabases : public CatalogueFixture {
protected:
    // The base set-up has to run first because Initialize works on the catalogue it prepares. A
    // failed Initialize ends the set-up before manager is assigned.
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        manager = CDBManager2::GetInstance();
    }
    QString ThumbPath(int id) { return App().DatabaseFolder() + QString("/qb_thumb%1.db").arg(id); }

    CDBManager2* manager = nullptr;
};

TEST_F(ThumbDatabases, RequestedSizeChoosesTheDatabase) {
    // The borders are tried from both sides: 250x187 still gives 1, while 251x100 gives 2 although
    // its height is small. 120x160 would fit inside 250x187 and yet gives 5, so fitting both sides
    // is not the whole rule for upright sizes. An empty size gives 1 and an oversized one gives 5.
    const struct {
        int width, height, id;
    } cases[] = {{160, 120, 1}, {250, 187, 1}, {251, 100, 2}, {500, 375, 2},  {501, 300, 5},
                 {120, 160, 5}, {250, 333, 5}, {0, 0, 1},     {4000, 4000, 5}};
    for (const auto& c : cases) {
        CDBThumb* thumb = manager->FindThumbDB(c.width, c.height);
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->GetId(), c.id) << c.width << "x" << c.height;
        EXPECT_EQ(thumb->GetPath(), ThumbPath(c.id));
    }
    EXPECT_EQ(manager->FindThumbDB(160, 120)->GetQuality(), 70);
    // Looking a database up does not create its file; that is left to the first connection.
    EXPECT_FALSE(QFileInfo::exists(ThumbPath(1)));
}

TEST_F(ThumbDatabases, AnAnySizeDefinitionFirstTakesEveryRequest) {
    ASSERT_EQ(DB().ExecUpdate("DELETE FROM qb_thumbdef;"), 0);
    // The row with -1 for both sides comes first and wins for 100x50, although that size also fits
    // the 250x187 row. Its NULL quality is read back as 0. ExecUpdate answers 0 here for two
    // inserted rows, so the result is a status and not a row count.
    ASSERT_EQ(DB().ExecUpdate("INSERT INTO qb_thumbdef VALUES (7, -1, -1, NULL), (8, 250, 187, 70);"), 0);
    // The manager works from definitions it has loaded, so the edited table takes effect through
    // this call.
    ASSERT_EQ(manager->LoadThumbDBs(), 1);
    EXPECT_EQ(manager->FindThumbDB(100, 50)->GetId(), 7);
    EXPECT_EQ(manager->FindThumbDB(100, 50)->GetQuality(), 0);
}

TEST_F(ThumbDatabases, WithoutDefinitionsNoRequestFindsADatabase) {
    ASSERT_EQ(DB().ExecUpdate("DELETE FROM qb_thumbdef;"), 0);
    ASSERT_EQ(manager->LoadThumbDBs(), 1);
    EXPECT_EQ(manager->FindThumbDB(160, 120), nullptr);
    EXPECT_EQ(manager->AcquireThumbConnection(QSize(160, 120)), nullptr);
    // The pattern has no extension, so a leftover file such as qb_thumb1.db.bak would be caught as
    // well.
    EXPECT_TRUE(QDir(App().DatabaseFolder()).entryList({"qb_thumb*"}).isEmpty());
}

TEST_F(ThumbDatabases, NewFileHasTheThumbTableAndAnOlderOneGetsTheDpiColumns) {
    const QStringList older = {"thumb_id:INTEGER",          "thumb_file_id:INTEGER",
                               "thumb_image_width:INTEGER", "thumb_image_height:INTEGER",
                               "thumb_image_bpp:INTEGER",   "thumb_image_type:INTEGER",
                               "thumb_image_pages:INTEGER", "thumb_image_exif:INTEGER",
                               "thumb_rot:INTEGER",         "thumb_size:INTEGER",
                               "thumb_width:INTEGER",       "thumb_height:INTEGER",
                               "thumb_clr_trfm:INTEGER",    "thumb_is_embed:INTEGER",
                               "thumb_dt:INTEGER",          "thumb_data:BLOB"};
    const QSize size(160, 120);
    CppSQLite3DB* connection = manager->AcquireThumbConnection(size);
    ASSERT_NE(connection, nullptr);
    // In a new file the two resolution columns have no declared type, hence the bare colons; in an
    // upgraded file they are INTEGER. Code that reads the schema has to accept both forms.
    EXPECT_EQ(ColumnDecls(*connection), (older + QStringList{"thumb_image_xdpi:", "thumb_image_ydpi:"}));
    manager->ReleaseThumbConnection(size, connection);

    CppSQLite3DB old;
    old.Open(ThumbPath(2));
    QStringList decls;
    // Turns the list back into SQL: "thumb_id:INTEGER" becomes "thumb_id INTEGER PRIMARY KEY
    // AUTOINCREMENT", and "thumb_rot:INTEGER" becomes "thumb_rot INTEGER".
    for (const QString& column : older)
        decls << column.section(':', 0, 0) + " " + column.section(':', 1) +
                     (column.startsWith("thumb_id:") ? " PRIMARY KEY AUTOINCREMENT" : "");
    ASSERT_EQ(old.ExecUpdate("CREATE TABLE qb_thumb (" + decls.join(", ") + ");"), 0);
    ASSERT_EQ(old.ExecUpdate("INSERT INTO qb_thumb (thumb_file_id) VALUES (9);"), 0);
    old.Close();
    // 400x300 is wider than 250 but within 500x375, so it leads to database 2, whose older file
    // was just written. Acquiring the connection is what adds the missing columns.
    CppSQLite3DB* upgraded = manager->AcquireThumbConnection(QSize(400, 300));
    ASSERT_NE(upgraded, nullptr);
    const QStringList added = {"thumb_image_xdpi:INTEGER", "thumb_image_ydpi:INTEGER"};
    EXPECT_EQ(ColumnDecls(*upgraded), older + added);
    // The row written before the upgrade is still there, so the table was extended and not created
    // anew.
    EXPECT_EQ(upgraded->ExecScalar("SELECT thumb_file_id FROM qb_thumb;"), 9);
    manager->ReleaseThumbConnection(QSize(400, 300), upgraded);
}

// Acquire(false) answers null at once when ten connections are out, while Acquire(true) waits for
// one to come back.
TEST_F(ThumbDatabases, ElevenHoldersShareTenConnections) {
    CConnectionPool& pool = manager->FindThumbDB(160, 120)->GetPool();
    std::vector<CppSQLite3DB*> held;
    for (int i = 0; i < 10; ++i)
        held.push_back(pool.Acquire(false));
    EXPECT_EQ(std::set<CppSQLite3DB*>(held.begin(), held.end()).size(), 10u);
    EXPECT_EQ(std::count(held.begin(), held.end(), nullptr), 0);
    EXPECT_EQ(pool.Acquire(false), nullptr);
    EXPECT_EQ(pool.CreatedCount(), 10);

    std::atomic<CppSQLite3DB*> eleventh{nullptr};
    std::atomic<bool> started{false};
    QThread* waiter = QThread::create([&] {
        started = true;
        eleventh = pool.Acquire(true);
    });
    waiter->start();
    // The flag is set just before Acquire, so this loop only shows that the thread is running. The
    // sleep after it gives the thread time to reach the wait inside the pool.
    while (!started)
        QThread::yieldCurrentThread();
    QThread::msleep(30);
    EXPECT_EQ(eleventh.load(), nullptr);
    pool.Release(held[4]);
    waiter->wait();
    delete waiter;
    // The waiter gets the very connection that was released, and the created count stays at ten,
    // so the wait ended without opening another one.
    EXPECT_EQ(eleventh.load(), held[4]);
    EXPECT_EQ(pool.CreatedCount(), 10);

    // The connection released last is handed out first.
    pool.Release(held[1]);
    pool.Release(held[2]);
    EXPECT_EQ(pool.Acquire(false), held[2]);
    for (CppSQLite3DB* connection : held)
        pool.Release(connection);
}

// Waiting would never end here, because no connection exists that somebody could release. SQLite
// creates a missing file but not missing folders, so opening fails; a pool without a path also
// answers null.
TEST_F(ThumbDatabases, APoolThatCannotOpenGivesUpAtOnce) {
    CConnectionPool pool;
    pool.SetPath(m_dir.filePath("no/such/folder/qb_thumb1.db"));
    EXPECT_EQ(pool.Acquire(true), nullptr);
    EXPECT_EQ(pool.CreatedCount(), 0);
    CConnectionPool unnamed;
    EXPECT_EQ(unnamed.Acquire(true), nullptr);
}

TEST_F(ThumbDatabases, DamagedFileIsReplacedByItsBackupWhichStays) {
    {
        // The inner scope ends this connection before the bytes of the backup are read. The table
        // lacks the resolution columns on purpose, so the restored file has to be upgraded as
        // well.
        CppSQLite3DB backup;
        backup.Open(ThumbPath(1) + ".bak");
        ASSERT_EQ(backup.ExecUpdate("CREATE TABLE qb_thumb (thumb_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "thumb_file_id INTEGER, thumb_data blob);"),
                  0);
        ASSERT_EQ(backup.ExecUpdate("INSERT INTO qb_thumb (thumb_file_id) VALUES (77);"), 0);
    }
    const QByteArray backup = Bytes(ThumbPath(1) + ".bak");
    // A run of one letter has no SQLite header, so the file cannot be opened as a database.
    Write(ThumbPath(1), QByteArray(2048, 'z'));
    CppSQLite3DB* connection = manager->AcquireThumbConnection(QSize(100, 80));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->ExecScalar("SELECT thumb_file_id FROM qb_thumb;"), 77);
    EXPECT_TRUE(connection->ColumnExists("qb_thumb", "thumb_image_ydpi"));
    // The restored database gained columns while the backup kept its bytes, so the backup is
    // copied and neither moved nor opened for the upgrade.
    EXPECT_EQ(Bytes(ThumbPath(1) + ".bak"), backup);
    manager->ReleaseThumbConnection(QSize(100, 80), connection);
}

TEST_F(ThumbDatabases, EachConnectionHasOneLockWhoeverAsksFirst) {
    EXPECT_EQ(manager->GetThumbLock(nullptr), nullptr);
    // Neither connection is opened: the lock goes by the connection object itself. Odd threads ask
    // for a and even ones for b, four each, and each thread writes its own slot of seen, which is
    // read after the threads have ended.
    CppSQLite3DB a, b;
    std::vector<CMutexWrapper*> seen(8);
    std::vector<QThread*> threads;
    for (int i = 0; i < 8; ++i)
        threads.push_back(QThread::create([&, i] { seen[i] = manager->GetThumbLock(i % 2 ? &a : &b); }));
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(seen[i], manager->GetThumbLock(i % 2 ? &a : &b));
    EXPECT_NE(manager->GetThumbLock(&a), manager->GetThumbLock(&b));
}

// The guard spans a whole pass: the second connection's guard must wait until the first is
// destroyed, and by then the rows are committed and visible to it.
TEST_F(ThumbDatabases, PassGuardCommitsItsRowsAndAnotherConnectionWaits) {
    const QSize size(160, 120);
    CppSQLite3DB* first = manager->AcquireThumbConnection(size);
    CppSQLite3DB* second = manager->AcquireThumbConnection(size);
    ASSERT_TRUE(first && second);
    std::atomic<bool> firstDone{false};
    std::atomic<int> rowsSeenBySecond{-1};
    QThread* other = nullptr;
    {
        CThumbDBMonitor pass(first);
        ASSERT_EQ(first->ExecUpdate("INSERT INTO qb_thumb (thumb_file_id) VALUES (1);"), 0);
        other = QThread::create([&] {
            CThumbDBMonitor secondPass(second);
            // The result tells the failures apart: -1 means the thread never got this far, -2 that
            // it entered while the first pass was running, and 2 is the count after both inserts.
            rowsSeenBySecond = firstDone ? second->ExecScalar("SELECT COUNT(*) FROM qb_thumb;") : -2;
        });
        other->start();
        QThread::msleep(30);
        ASSERT_EQ(first->ExecUpdate("INSERT INTO qb_thumb (thumb_file_id) VALUES (2);"), 0);
        // Set as the last step inside the scope, before the guard is destroyed, so a second pass
        // that waited properly finds it true.
        firstDone = true;
    }
    // This wait has to stay outside the scope. Inside it, the thread would wait for the guard
    // while the guard's owner waited for the thread.
    other->wait();
    delete other;
    EXPECT_EQ(rowsSeenBySecond.load(), 2);
    manager->ReleaseThumbConnection(size, first);
    manager->ReleaseThumbConnection(size, second);
}
