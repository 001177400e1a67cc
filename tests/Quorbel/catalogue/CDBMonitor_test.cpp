/*
 * Tests the guard that joins the catalogue lock with a database transaction, and the
 * all-or-nothing writes built on it. Tests write through the main connection and count tags
 * through a second one, which shows when a commit really happens. A new catalogue has six tags, so
 * a count of 6 means that nothing has been committed yet. Further tests make begin, commit or a
 * single step fail and check that no write and no open transaction is left behind.
 */
#include <QThread>
#include <atomic>

#include "CatalogueFixture.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

int Count(CppSQLite3DB& db) {
    return db.ExecScalar("SELECT COUNT(*) FROM qb_tag;");
}

void AddTag(CppSQLite3DB& db, const QString& name) {
    CppSQLite3Statement s = db.CompileStatement("INSERT INTO qb_tag (tag_name) VALUES (?1);");
    s.BindText(1, name);
    ASSERT_EQ(s.ExecUpdate(), 1);
}

} // namespace

class CatalogueLock : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        // Opened after Initialize, when the file and its tables exist.
        reader.Open(MainPath());
    }
    void TearDown() override {
        reader.Close();
        CatalogueFixture::TearDown();
    }
    CppSQLite3DB reader; // a second connection sees only what was committed
};

TEST_F(CatalogueLock, NestedGuardsOnOneThreadCommitOnceInTheOutermost) {
    {
        CDBMonitor outer(&DB());
        AddTag(DB(), "outer");
        {
            CDBMonitor inner(&DB());
            AddTag(DB(), "inner");
            // The inner commit reports success but ends nothing: the transaction stays open and
            // the reader still counts 6. Both tags appear together once the outer guard commits,
            // giving 8.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(DB().InTransaction());
        EXPECT_EQ(Count(reader), 6);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(DB().InTransaction());
    EXPECT_EQ(Count(reader), 8);
}

TEST_F(CatalogueLock, AGuardCommitsWhenItEndsWithoutCommit) {
    {
        CDBMonitor guard(&DB());
        AddTag(DB(), "x");
    }
    EXPECT_EQ(Count(reader), 7);
}

TEST_F(CatalogueLock, WriterOnAnotherThreadWaitsForTheLock) {
    std::atomic<bool> firstReleasing{false};
    std::atomic<bool> secondSawRelease{false};
    std::atomic<bool> secondStarted{false};
    QThread* second = nullptr;
    {
        CDBMonitor guard(&DB());
        AddTag(DB(), "first");
        second = QThread::create([&] {
            secondStarted = true;
            CDBMonitor inner(&DB());
            // Read after the guard is built, so it is true only if the constructor waited until
            // the first thread was about to let go. Without the lock it would normally read false.
            secondSawRelease = firstReleasing.load();
            AddTag(DB(), "second");
        });
        second->start();
        while (!secondStarted)
            QThread::yieldCurrentThread();
        // The result does not depend on this pause. If the writer is slower, the test still
        // passes; the pause only makes a missing lock likely to show.
        QThread::msleep(50); // give the writer time to reach the lock
        EXPECT_EQ(Count(reader), 6);
        // Set while the guard still holds the lock, because the other thread may go on as soon as
        // the guard ends.
        firstReleasing = true;
    }
    second->wait();
    delete second;
    EXPECT_TRUE(secondSawRelease);
    EXPECT_EQ(Count(reader), 8);
}

TEST_F(CatalogueLock, FailedCommitIsReportedAndLeavesNoTransactionOpen) {
    // A deferred foreign key is checked at COMMIT, which then fails and leaves the transaction
    // open: the very case that would swallow every later write.
    ASSERT_EQ(DB().ExecUpdate("PRAGMA foreign_keys=ON;"), 0);
    ASSERT_EQ(DB().ExecUpdate("CREATE TABLE parent (id INTEGER PRIMARY KEY);"), 0);
    ASSERT_EQ(DB().ExecUpdate("CREATE TABLE child (parent_id INTEGER REFERENCES parent(id) DEFERRABLE "
                              "INITIALLY DEFERRED);"),
              0);
    {
        // SQLite ignores a change of foreign_keys inside a transaction, so it was switched on
        // before this guard begins one.
        CDBMonitor guard(&DB());
        AddTag(DB(), "lost with the failed commit");
        // No parent 42 exists, yet the insert succeeds because the check is deferred. The 0 is not
        // a row count here, unlike the 1 that AddTag expects from a statement.
        ASSERT_EQ(DB().ExecUpdate("INSERT INTO child VALUES (42);"), 0);
        EXPECT_FALSE(guard.Commit());
        EXPECT_FALSE(DB().InTransaction());
    }
    {
        CDBMonitor guard(&DB());
        AddTag(DB(), "kept");
        EXPECT_TRUE(guard.Commit());
    }
    // Closing both connections and opening the file again makes the counts come from what was
    // stored: six tags plus "kept".
    CDBManager2::DeleteInstance();
    reader.Close();
    reader.Open(MainPath());
    EXPECT_EQ(Count(reader), 7);
    EXPECT_EQ(reader.ExecScalar("SELECT COUNT(*) FROM qb_tag WHERE tag_name='kept';"), 1);
    EXPECT_EQ(reader.ExecScalar("SELECT COUNT(*) FROM child;"), 0);
}

TEST_F(CatalogueLock, BeginThatCannotTakeTheDatabaseIsReported) {
    // The reader holds the file exclusively, so the guard on the other connection cannot begin its
    // transaction.
    ASSERT_EQ(reader.ExecUpdate("BEGIN EXCLUSIVE TRANSACTION;"), 0);
    CppSQLite3DB impatient(20);
    impatient.Open(MainPath());
    {
        CDBMonitor guard(&impatient);
        EXPECT_FALSE(impatient.InTransaction());
        EXPECT_FALSE(guard.Commit());
    }
    ASSERT_EQ(reader.ExecUpdate("COMMIT TRANSACTION;"), 0);
    CppSQLite3DB closed;
    // A database that was never opened is reported through Commit in the same way as a locked one.
    CDBMonitor onClosed(&closed);
    EXPECT_FALSE(onClosed.Commit());
}

TEST_F(CatalogueLock, RollbackUndoesTheGuardsWrites) {
    {
        CDBMonitor guard(&DB());
        AddTag(DB(), "undone");
        guard.Rollback();
        EXPECT_FALSE(guard.Commit());
    }
    // Counted on the writing connection, which would see even an uncommitted row, so 6 means the
    // tag is really gone.
    EXPECT_EQ(Count(DB()), 6);
}

// A file locked by another program past the busy time-out: the guard cannot begin, and nothing of
// the operation is written, not even by a writer that runs after the other program let go.
TEST_F(CatalogueLock, AGuardThatCannotBeginWritesNothing) {
    DB().SetBusyTimeout(20);
    const int before = Count(reader);
    ASSERT_EQ(reader.ExecUpdate("BEGIN EXCLUSIVE TRANSACTION;"), 0);
    {
        CDBMonitor outer(&DB());
        EXPECT_TRUE(outer.Failed());
        // The file is free from here on, so only the failed state of the outer guard keeps the
        // following operations from writing.
        ASSERT_EQ(reader.ExecUpdate("COMMIT TRANSACTION;"), 0);
        {
            CDBMonitor inner(&DB());
            // A nested guard takes over the failure and does not begin a transaction of its own,
            // or its writes would be stored without the outer operation's.
            EXPECT_TRUE(inner.Failed());
            EXPECT_FALSE(DB().InTransaction());
            EXPECT_FALSE(inner.Commit());
        }
        CDBManager2& catalogue = *CDBManager2::GetInstance();
        EXPECT_FALSE(catalogue.RenameTag("renamed", 1));
        // Both a direct call and one wrapped in WriteAllOrNothing return false under the failed
        // guard.
        EXPECT_FALSE(catalogue.WriteAllOrNothing([&] { return catalogue.RenameTag("renamed", 2); }));
        EXPECT_FALSE(outer.Commit());
    }
    EXPECT_EQ(Count(reader), before);
    EXPECT_EQ(reader.ExecScalar("SELECT COUNT(*) FROM qb_tag WHERE tag_name='renamed';"), 0);
    // Once the file is free again, the next operation is written as usual.
    CDBMonitor later(&DB());
    // The failure ended with the outer guard, so this new outermost guard begins normally.
    EXPECT_FALSE(later.Failed());
    AddTag(DB(), "later");
    EXPECT_TRUE(later.Commit());
    EXPECT_EQ(Count(reader), before + 1);
}

// A step that fails inside an operation undoes the operation's other steps, nested or not.
TEST_F(CatalogueLock, AFailedStepUndoesTheWholeOperation) {
    const int before = Count(reader);
    CDBManager2& catalogue = *CDBManager2::GetInstance();
    EXPECT_FALSE(catalogue.WriteAllOrNothing([&] {
        AddTag(DB(), "first");
        // The inner false is passed on as the outer result, so "first" is undone together with
        // "second".
        return catalogue.WriteAllOrNothing([&] {
            AddTag(DB(), "second");
            return false;
        });
    }));
    EXPECT_FALSE(DB().InTransaction());
    EXPECT_EQ(Count(reader), before);
    EXPECT_TRUE(catalogue.WriteAllOrNothing([&] {
        AddTag(DB(), "third");
        return true;
    }));
    // Only "third" is added, which shows that the earlier failure does not hold back the next
    // operation.
    EXPECT_EQ(Count(reader), before + 1);
}
