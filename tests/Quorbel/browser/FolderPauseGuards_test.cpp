/*
 * Checks that the folders of a set of items are gathered without repeats, and that a CMultiMonitor
 * pauses its folders when made and resumes them when it goes, on the main thread even if a worker
 * holds it.
 */
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CMultiMonitor.h"
#include "Quorbel/catalogue/CollectItemFolders.h"
#include "Quorbel/workers/WorkerFixtures.h"

using namespace workertest;

namespace {

TEST(CollectItemFolders, EachFolderOnceLetterCaseCounting) {
    std::unique_ptr<CItemFile> a(CItemFileFromFolderAndName("/p/One", "a.jpg"));
    std::unique_ptr<CItemFile> b(CItemFileFromFolderAndName("/p/One", "b.jpg"));
    std::unique_ptr<CItemFile> c(CItemFileFromFolderAndName("/p/one", "c.jpg"));
    QStringList folders{"/kept"};
    EXPECT_TRUE(CollectItemFolders({a.get(), b.get(), c.get()}, folders));
    // Items a and b share a folder and add it once, c's differs in one letter's case and counts
    // separately, and the entry already in the list stays first.
    EXPECT_EQ(folders, (QStringList{"/kept", "/p/One", "/p/one"}));
    QStringList none;
    EXPECT_FALSE(CollectItemFolders({}, none));
}

TEST(CMultiMonitor, PausesAndResumesOnTheUserInterfaceThreadFromAWorker) {
    RecordingAppServices frame;
    std::atomic<bool> done{false};
    QThread* worker = QThread::create([&] {
        { CMultiMonitor pause(QStringList{"/p/One", "/p/Two"}); }
        done.store(true);
    });
    worker->start();
    // The guard's calls have to run on this thread, so it keeps processing events; a bare wait()
    // would leave them undelivered.
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker->wait();
    delete worker;
    EXPECT_EQ(frame.paused, (QList<QStringList>{{"/p/One", "/p/Two"}}));
    EXPECT_EQ(frame.resumed, frame.paused);
    EXPECT_EQ(frame.pauseThreads, (QList<QThread*>{QCoreApplication::instance()->thread()}));
}

TEST(CMultiMonitor, AnEmptyPathPausesAndResumesNothing) {
    RecordingAppServices frame;
    { CMultiMonitor pause(QString(), true); }
    EXPECT_TRUE(frame.paused.isEmpty());
    EXPECT_TRUE(frame.resumed.isEmpty());
}

} // namespace
