// The folder watch on a temporary folder, with a recording receiver as the list: bursts settle
// into one notice, sizes and deep folders count, the same folder is not watched twice, folders that
// are not there run no thread, and a stop ends the thread at once, also in the middle of a burst.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CMonitor.h"
#include "ShellListFixture.h"
#include "platform/Messages.h"
#include "support/RawNames.h"

namespace {

class NoticeReceiver : public QObject, public MessageReceiver {
public:
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    LRESULT OnMessage(UINT code, WPARAM, LPARAM) override {
        // Notes when each notice came, on the clock that the writer thread also reads, so that the
        // two times can be compared.
        if (code == UM_FOLDER_CHANGED)
            notices.append(clock.elapsed());
        return 0;
    }
    QElapsedTimer clock;
    QList<qint64> notices;
};

// Notices arrive as events on this thread, so it has to process events while time passes; a plain
// sleep would hold them back.
void RunEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks once more after the loop, so a condition met in the last pass still counts as met.
    return done();
}

void Write(const QString& path, const QByteArray& bytes = "x",
           QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile file(path);
    // A failed assertion leaves only this helper, not the test that called it. The file is closed
    // on return, so each call is a finished change.
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
}

class FolderWatchTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath("watched");
        // The sub-folders exist before any watch starts, so making them is never counted as a
        // change.
        ASSERT_TRUE(QDir().mkpath(folder + "/a/b"));
        receiver.clock.start();
    }
    void Watch(const QString& path) {
        watcher.Start(path);
        // A change made before the thread is in its loop might be missed, so tests touch the
        // folder only after this.
        ASSERT_TRUE(WaitFor([this] { return watcher.IsInLoop(); }));
    }
    // Every notice once the changes have settled and a while after.
    int NoticesAfterQuiet() {
        // A notice is due kSettleMs after the last change; the 700 ms on top give an unwanted
        // second one time to show. The count is the total since the test began, not since the last
        // call.
        RunEventsFor(CFolderWatcher::kSettleMs + 700);
        return int(receiver.notices.size());
    }

    QTemporaryDir dir;
    QString folder;
    NoticeReceiver receiver;
    // Declared last and so destroyed first, while the receiver it points to and the folder it
    // watches still exist.
    CFolderWatcher watcher{&receiver};
};

TEST_F(FolderWatchTest, TwoHundredFilesFromAnotherThreadGiveOneNoticeAfterTheQuiet) {
    Watch(folder);
    // Stored by the writer thread and read by this one, hence atomic.
    std::atomic<qint64> lastWrite{0};
    QThread* writer = QThread::create([&] {
        for (int i = 0; i < 200; ++i) {
            Write(folder + QStringLiteral("/copy%1.jpg").arg(i), QByteArray(512, 'p'));
            lastWrite.store(receiver.clock.elapsed());
            QThread::usleep(500);
        }
    });
    writer->start();
    ASSERT_TRUE(WaitFor([&] { return writer->isFinished(); }, 20000));
    delete writer;
    ASSERT_TRUE(WaitFor([&] { return !receiver.notices.isEmpty(); }));
    // The time is taken after the write has returned, so the measured gap can be a little shorter
    // than the real one; 20 ms are allowed for that.
    EXPECT_GE(receiver.notices.first() - lastWrite.load(), CFolderWatcher::kSettleMs - 20);
    EXPECT_EQ(NoticesAfterQuiet(), 1);
}

TEST_F(FolderWatchTest, AFileGrownInPlaceGivesANotice) {
    Write(folder + "/grow.txt");
    Watch(folder);
    // Only the size changes, from 1 to 4097 bytes, while the folder's names stay as they were.
    Write(folder + "/grow.txt", QByteArray(4096, 'g'), QIODevice::Append);
    EXPECT_EQ(NoticesAfterQuiet(), 1);
}

TEST_F(FolderWatchTest, ASubFolderMadeTwoLevelsDownGivesANotice) {
    Watch(folder);
    ASSERT_TRUE(QDir().mkdir(folder + "/a/b/new"));
    EXPECT_EQ(NoticesAfterQuiet(), 1);
}

TEST_F(FolderWatchTest, FilesInsideSubFoldersAreNotTheListsChanges) {
    Watch(folder);
    // A new file at this depth is no change to the shown list, though a new folder in the same
    // place is.
    Write(folder + "/a/b/inside.txt");
    EXPECT_EQ(NoticesAfterQuiet(), 0);
}

TEST_F(FolderWatchTest, ASubFolderThatAppearsIsWatchedToo) {
    Watch(folder);
    ASSERT_TRUE(QDir().mkdir(folder + "/later"));
    // Waiting for the first notice gives the new folder time to come under watch before another is
    // made inside it; the running total then goes from 1 to 2.
    ASSERT_EQ(NoticesAfterQuiet(), 1);
    ASSERT_TRUE(QDir().mkdir(folder + "/later/deeper"));
    EXPECT_EQ(NoticesAfterQuiet(), 2);
}

TEST_F(FolderWatchTest, ARenameWhileADeepFolderIsMadeGivesAtMostTwoNotices) {
    Write(folder + "/old.txt");
    Watch(folder);
    ASSERT_TRUE(QFile::rename(folder + "/old.txt", folder + "/new.txt"));
    // Makes two folders, c and then d inside it. Together with the rename these may settle as one
    // burst or fall into two, hence the range.
    ASSERT_TRUE(QDir().mkpath(folder + "/a/b/c/d"));
    const int notices = NoticesAfterQuiet();
    EXPECT_GE(notices, 1);
    EXPECT_LE(notices, 2);
}

TEST_F(FolderWatchTest, TheSameFolderSpelledOtherwiseKeepsTheWatch) {
    // A symbolic link is a spelling that only resolving the path shows to be the same folder;
    // tidying the text would not do.
    ASSERT_TRUE(QFile::link(folder, dir.filePath("spelling")));
    Watch(folder);
    for (const QString& other : {folder + "/", folder + "/./a/..", dir.filePath("spelling")}) {
        watcher.Start(other);
        // The path stays as first given and is not replaced by the later spelling.
        EXPECT_EQ(watcher.GetWatchedFolder(), folder) << other.toStdString();
    }
    EXPECT_TRUE(watcher.IsInLoop());
}

// "w\xff" beside "w\xef\xbf\xbd", which reads alike as text: the watch is on the raw folder's own
// bytes, so only its changes give a notice.
TEST_F(FolderWatchTest, AFolderNamedByRawBytesIsWatchedItselfNotItsLookAlike) {
    const QByteArray base = QFile::encodeName(dir.path());
    const rawnames::TreeRemover remover{dir.path() + "/raw"};
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/raw"));
    // The folders are made from bytes by the system call, because the byte 0xff alone is not valid
    // UTF-8. DecodePath then gives the text form that the watcher takes.
    ASSERT_EQ(::mkdir((base + "/raw/w\xff").constData(), 0700), 0);
    ASSERT_EQ(::mkdir((base + "/raw/w\xef\xbf\xbd").constData(), 0700), 0);
    Watch(DecodePath(base + "/raw/w\xff"));
    ASSERT_TRUE(rawnames::Write(base + "/raw/w\xef\xbf\xbd/other.jpg", "x"));
    EXPECT_EQ(NoticesAfterQuiet(), 0);
    ASSERT_TRUE(rawnames::Write(base + "/raw/w\xff/own.jpg", "x"));
    EXPECT_EQ(NoticesAfterQuiet(), 1);
    // The remover is a local and goes before the fixture's watcher does, so the watch is ended
    // first.
    watcher.Stop();
}

TEST_F(FolderWatchTest, NoThreadForAVirtualOrMissingFolder) {
    // A virtual path, a folder that does not exist and an empty path; with no thread to wait for,
    // Stop must return at once.
    for (const QString& path : {QStringLiteral("Tag:\\Trips"), dir.filePath("missing"), QString()}) {
        watcher.Start(path);
        EXPECT_FALSE(watcher.HasThread()) << path.toStdString();
        EXPECT_TRUE(watcher.GetWatchedFolder().isEmpty());
        QElapsedTimer timer;
        timer.start();
        watcher.Stop();
        EXPECT_LT(timer.elapsed(), 50);
    }
}

TEST_F(FolderWatchTest, AFolderGoneBeforeTheThreadLooksEndsTheThreadAtOnce) {
    FolderWatchState state;
    state.owner = &receiver;
    state.path = dir.filePath("gone");
    state.threadAlive.store(true);
    state.running.store(true);
    // Runs the thread's procedure directly on this thread, with the flags set as for a started
    // watch. It must return by itself and clear threadAlive, since nobody calls for a stop.
    EXPECT_EQ(FolderWatchThreadProc(&state), 0);
    EXPECT_FALSE(state.threadAlive.load());
    EXPECT_FALSE(state.inLoop.load());
}

// A watch that ended by itself kept its path, so a later start for the folder did nothing and
// the list stayed unwatched.
TEST_F(FolderWatchTest, AWatchWhoseFolderWentStartsAgainForTheSameFolder) {
    Watch(folder);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Stop has not been called: the thread has to end on its own once its folder is gone.
    ASSERT_TRUE(WaitFor([this] { return !watcher.HasThread(); }));
    EXPECT_TRUE(watcher.GetWatchedFolder().isEmpty());
    QElapsedTimer timer;
    timer.start();
    watcher.Stop();
    EXPECT_LT(timer.elapsed(), 50);
    // The sub-folders' removal may have settled on its own before the folder went.
    const int afterGone = NoticesAfterQuiet();
    EXPECT_GE(afterGone, 1);
    EXPECT_LE(afterGone, 2);
    ASSERT_TRUE(QDir().mkpath(folder));
    Watch(folder);
    EXPECT_EQ(watcher.GetWatchedFolder(), folder);
    Write(folder + "/back.txt");
    // Counted from afterGone because the total up to here may be 1 or 2.
    EXPECT_EQ(NoticesAfterQuiet(), afterGone + 1);
}

TEST_F(FolderWatchTest, TheThreadSleepsBetweenChanges) {
    Watch(folder);
    // The process's processor time while this thread sleeps: a polling watcher would use it all.
    const std::clock_t before = std::clock();
    QThread::msleep(1000);
    // The clock adds up all threads of the process over one second of waiting, so the limit is a
    // fifth of one processor.
    EXPECT_LT(double(std::clock() - before) / CLOCKS_PER_SEC, 0.2);
}

TEST_F(FolderWatchTest, AStopInTheMiddleOfABurstEndsTheThreadAtOnce) {
    Watch(folder);
    std::atomic<bool> writing{true};
    QThread* writer = QThread::create([&] {
        // Fifty names are used in turn, so number 50 writes burst0 again: the changes go on
        // without the folder growing.
        for (int i = 0; writing.load(); ++i)
            Write(folder + QStringLiteral("/burst%1").arg(i % 50));
    });
    writer->start();
    RunEventsFor(200);
    QElapsedTimer timer;
    timer.start();
    watcher.Stop();
    EXPECT_LT(timer.elapsed(), 100);
    // The writer is halted only after Stop was timed, so the stop really falls within the burst.
    writing.store(false);
    writer->wait();
    delete writer;
    EXPECT_FALSE(watcher.HasThread());
    // The writes left no quiet long enough to settle, so no notice was due before the stop.
    EXPECT_TRUE(receiver.notices.isEmpty());
}

// --- Through the list ---

class ListFolderWatchTest : public ShellListTest {};

TEST_F(ListFolderWatchTest, AFileCopiedInRefreshesTheListAndAPauseKeepsItQuiet) {
    const QString path = Folder("shown", {"a.jpg"});
    ASSERT_TRUE(Browse(path));
    EXPECT_EQ(list->GetWatchedFolder(), path);
    ASSERT_TRUE(WaitFor([&] { return list->HasFolderWatchThread(); }));
    RunEventsFor(100);
    // Drops the calls made by browsing itself, so that a Rescan found later can only come from a
    // change.
    g_listCalls.clear();
    {
        // The pause ends the watch thread rather than muting it, and the end of the block starts
        // the watch on the same path again.
        CMonitor pause(list.get());
        EXPECT_FALSE(list->HasFolderWatchThread());
        Write(path + "/own.jpg");
        RunEventsFor(CFolderWatcher::kSettleMs + 300);
    }
    EXPECT_FALSE(g_listCalls.contains("Rescan " + path));
    EXPECT_EQ(list->GetWatchedFolder(), path);
    RunEventsFor(100);
    Write(path + "/theirs.jpg");
    EXPECT_TRUE(WaitFor([&] { return g_listCalls.contains("Rescan " + path); }));
}

TEST_F(ListFolderWatchTest, AVirtualFolderIsNotWatched) {
    g_catalogue.folders.insert("Tag:\\Trips", {"x.jpg"});
    ASSERT_TRUE(list->BrowsePath("Tag:\\Trips"));
    EXPECT_FALSE(list->HasFolderWatchThread());
    EXPECT_TRUE(list->GetWatchedFolder().isEmpty());
}

TEST_F(ListFolderWatchTest, AListGoneWhileWatchingLeavesNothingBehind) {
    const QString path = Folder("shown", {});
    ASSERT_TRUE(Browse(path));
    Write(path + "/late.jpg");
    // The list goes before the change has settled. Events then run past the settle time, so a
    // notice still sent to the destroyed list would show up as a crash; the test has no other
    // check.
    list.reset();
    RunEventsFor(CFolderWatcher::kSettleMs + 200);
}

} // namespace
