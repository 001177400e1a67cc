// The frame's side of the pause guards: two tabs on one folder and a third on a tag list, paused
// and resumed by the folder's path in another spelling, marked for reloading, the active one
// reloaded at once when asked.
#include <QCoreApplication>
#include <QThread>

#include "../browser/ShellListFixture.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "TabFixture.h"

namespace {

// Opens three tabs and keeps their lists in tab order: shared, tag list, shared. Watching and
// Marked answer in that order, so {true, false, true} means both folder tabs and not the tag list.
class FrameFolderWatchTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // As start-up does: the guards reach the frame as the program's services.
        SetAppServices(frame.get());
        // Installed before the tabs are opened, so that their lists are made with the fake
        // sources.
        ListSourceFactory::Install(&factory);
        g_catalogue = FakeCatalogue();
        g_listCalls.clear();
        shared = MakeDir("shared");
        g_catalogue.folders.insert(shared, {"a.jpg"});
        g_catalogue.folders.insert("Tag:\\Trips", {"t.jpg"});
        ASSERT_TRUE(frame->OpenFolderPath(shared, true, 0, 0));
        ASSERT_TRUE(frame->OpenFolderPath("Tag:\\Trips", true, 0, 0));
        ASSERT_TRUE(frame->OpenFolderPath(shared, true, 0, 0));
        ASSERT_EQ(Tabs().size(), 3);
        for (CChildFrame* tab : Tabs())
            lists.append(ViewOf(tab)->List());
    }
    void TearDown() override {
        // The pointers go first, since the lists die with the frame in the base's TearDown; the
        // factory is uninstalled only after that.
        lists.clear();
        TabFixture::TearDown();
        ListSourceFactory::Install(nullptr);
    }
    QList<bool> Watching() const {
        QList<bool> watching;
        for (CShellListCtrl* list : lists)
            watching << list->HasFolderWatchThread();
        return watching;
    }
    QList<bool> Marked() const {
        QList<bool> marked;
        for (CShellListCtrl* list : lists)
            marked << list->GetReloadMark();
        return marked;
    }

    FakeFactory factory;
    QString shared;
    QList<CShellListCtrl*> lists;
};

TEST_F(FrameFolderWatchTest, BothTabsOfTheFolderPauseAndResumeAndOnlyTheActiveOneReloads) {
    ASSERT_EQ(Watching(), (QList<bool>{true, false, true}));
    // The active tab is the last one opened.
    ASSERT_EQ(frame->GetActiveWorkView()->GetFileList(), lists[2]);
    // One path no tab shows, and the shared folder with a trailing slash, which must still match.
    frame->PauseFolderWatch({"/elsewhere", shared + "/"});
    EXPECT_EQ(Watching(), (QList<bool>{false, false, false}));
    g_listCalls.clear();
    frame->ResumeFolderWatch({shared + "/."}, true);
    EXPECT_EQ(Watching(), (QList<bool>{true, false, true}));
    // The active list was reloaded at once and keeps no mark; the one in the background is marked
    // and loads later.
    EXPECT_EQ(Marked(), (QList<bool>{true, false, false}));
    EXPECT_EQ(g_listCalls.count("OpenFolderByPidl " + shared), 1);
    EXPECT_TRUE(lists[0]->IsLoadPending());
}

TEST_F(FrameFolderWatchTest, AnEmptyListPausesNothingAndTheTagListNeverStarts) {
    frame->PauseFolderWatch({});
    EXPECT_EQ(Watching(), (QList<bool>{true, false, true}));
    // One watch is stopped by hand, so an empty list taken to mean every folder would show up as a
    // restart.
    lists[0]->StopFolderWatch();
    frame->ResumeFolderWatch({}, true);
    EXPECT_EQ(Watching(), (QList<bool>{false, false, true}));
    frame->ResumeFolderWatch({shared, "Tag:\\Trips"}, false);
    EXPECT_EQ(Watching(), (QList<bool>{true, false, true}));
    // Named in the call, the tag list still gets neither a watch nor a mark.
    EXPECT_FALSE(lists[1]->GetReloadMark());
}

TEST_F(FrameFolderWatchTest, AGuardMadeOnAWorkerPausesThroughTheFrame) {
    // 0 at the start, 1 once the worker holds its guard, 2 when the test lets it go.
    std::atomic<int> phase{0};
    QThread* worker = QThread::create([&] {
        CMultiMonitor pause(shared, false);
        phase.store(1);
        while (phase.load() != 2)
            QThread::msleep(1);
    });
    worker->start();
    // Events are processed while waiting, because the guard's request may need this thread to
    // carry it out; a plain wait could then block both.
    while (phase.load() != 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(Watching(), (QList<bool>{false, false, false}));
    phase.store(2);
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    delete worker;
    EXPECT_EQ(Watching(), (QList<bool>{true, false, true}));
    // The guard was made with false, so both tabs are marked and even the active one is not
    // reloaded.
    EXPECT_EQ(Marked(), (QList<bool>{true, false, true}));
}

} // namespace
