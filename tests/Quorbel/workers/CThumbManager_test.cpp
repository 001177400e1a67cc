/*
 * Drives a CThumbManager from the user-interface thread and checks what its worker delivers to
 * items and histogram records. A typical test writes a JPEG through the fixture, requests a
 * resample or a histogram, and then waits in WaitIdle for the job to end or cuts it short with
 * StopJob. Results are looked at only after that, when the job can no longer be halfway through
 * them. The picture-open hook, the stop answer limit and the start-failure switch belong to no
 * manager and outlive a test, so whoever sets one has to put it back.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/HostileFiles.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "WorkerFixtures.h"
#include "platform/image/CxImage.h"
#include "platform/image/PictureFile.h"
#include "support/ImageFixtures.h"

using namespace fixtures;

namespace {

// Takes UM_HISTOGRAM_READY on the user-interface thread.
class ReplyWindow : public QObject, public MessageReceiver {
public:
    // The message dispatcher gets the event first; only what it does not claim goes on to QObject,
    // so a message is handled once.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    LRESULT OnMessage(UINT code, WPARAM, LPARAM) override {
        // Anything but the histogram reply is counted apart, so a test can tell an answered call
        // from a posted message that ran too early.
        if (code == UM_HISTOGRAM_READY)
            ++replies;
        else
            ++others;
        return 0;
    }
    int replies = 0;
    int others = 0;
};

// Waits for the running job to end on its own (StopJob would cancel it).
void WaitIdle(CThumbManager& manager) {
    // Each wait lasts 5 at most and is followed by a turn of the event queue, so work the job
    // needs done on this thread is not held up by the wait itself.
    while (!manager.GetThread()->Done().WaitFor(5))
        QCoreApplication::processEvents();
}

// Keeps the folder and the items of a test. Items are declared after the folder and so destroyed
// before it, while their files still exist.
class CThumbManagerTest : public ::testing::Test {
protected:
    // The switch is static: left on, it would keep the workers of later tests from starting.
    void TearDown() override { CThumbThread::SetStartFailsForTest(false); }
    // Writes a w x h gradient and makes an item for it. The fixture owns the item; the returned
    // pointer stays valid when the vector grows, because only the unique_ptr moves and not the
    // item.
    CItemFile* Jpeg(const QString& name, int w, int h) {
        EXPECT_TRUE(WriteFile(dir.filePath(name), EncodeJpeg(Gradient(w, h))));
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        return items.back().get();
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<CItemFile>> items;
};

TEST_F(CThumbManagerTest, ASecondRequestDeliversOnlyItsOwnPicture) {
    CItemFile* first = Jpeg("big.jpg", 1600, 1200);
    CItemFile* second = Jpeg("small.jpg", 300, 200);
    CThumbManager manager;
    manager.ResampleToRect(first, QSize(1600, 1200), 1, true);
    // No events are processed between the two requests, so the second one has to supersede the
    // first itself.
    manager.ResampleToRect(second, QSize(150, 100), 1, true);
    WaitIdle(manager);
    EXPECT_EQ(first->GetCurrentImage(), nullptr) << "the cancelled result must be deleted, not shown";
    ASSERT_NE(second->GetCurrentImage(), nullptr);
    EXPECT_EQ(second->GetCurrentImage()->GetWidth(), 150);
    // The item reports the size of the file, 300, and not the 150 of the resampled picture.
    EXPECT_EQ(second->GetWidth(), 300u);
}

TEST_F(CThumbManagerTest, AStopBeforeTheWorkerTakesTheJobCancelsIt) {
    CItemFile* item = Jpeg("waiting.jpg", 64, 48);
    CThumbManager manager;
    {
        // The gate holds the worker's window back, so the request below is still waiting when the
        // stop comes.
        workertest::WorkerGate gate(manager.GetThread()->GetWindow());
        manager.ResampleToRect(item, QSize(32, 24), 1, true);
        // Arranged before StopJob, because StopJob keeps this thread busy until the worker can
        // answer.
        gate.OpenLater(30);
        manager.StopJob();
    }
    EXPECT_EQ(item->GetCurrentImage(), nullptr);
    // The next request runs as usual.
    manager.ResampleByZoom(item, 0.5, true);
    WaitIdle(manager);
    ASSERT_NE(item->GetCurrentImage(), nullptr);
    // Half of the file's width of 64.
    EXPECT_EQ(item->GetCurrentImage()->GetWidth(), 32);
}

// The stop's wait is no event loop: what was posted to the user-interface thread (a second
// instance's hand-over, a folder change, a click) waits until the stop has returned, while the
// calls the worker waits for are answered.
TEST_F(CThumbManagerTest, AStopRunsNoEventLoopButAnswersTheWorkersCalls) {
    CItemFile* item = Jpeg("waiting.jpg", 64, 48);
    CThumbManager manager;
    ReplyWindow window;
    // Written by the opener thread and read by the worker, hence atomic.
    std::atomic<bool> open{false};
    // Before it takes the job the worker sends to the window, as an item's hand-over does.
    QMetaObject::invokeMethod(
        manager.GetThread()->GetWindow(),
        [&] {
            // This call is queued ahead of the job, so the worker cannot reach the job until the
            // flag is set.
            while (!open)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // SendMessage returns only when the window has answered. The window lives on the
            // thread that sits in StopJob, so a stop that answered no calls would leave both
            // threads waiting for each other.
            SendMessage(&window, UM_HISTOGRAM_READY, 0, 0);
        },
        Qt::QueuedConnection);
    manager.ResampleToRect(item, QSize(32, 24), 1, true);
    // Posted before the stop begins, so it is pending for the whole wait and any event loop in
    // there would deliver it.
    PostMessage(&window, UM_THUMB_LOAD, 0, 0);
    // The delay gives StopJob time to start waiting before the worker sends its call.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        open = true;
    });
    manager.StopJob();
    opener.join();
    EXPECT_EQ(window.replies, 1) << "the worker's call was not answered";
    EXPECT_EQ(window.others, 0) << "a posted event ran inside the stop";
    // Delivers the one message still queued for the window, which takes others from 0 to 1 and
    // shows that it was held back and not lost.
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.others, 1);
    EXPECT_EQ(item->GetCurrentImage(), nullptr);
}

// A worker stuck where a stop cannot reach it (a read the kernel does not return from) holds the
// stop for its limit only; the next job goes to a new worker, and the stuck one, once let go,
// drops its result and ends.
TEST_F(CThumbManagerTest, AWorkerThatDoesNotAnswerAStopIsLeftToFinishOnItsOwn) {
    CItemFile* stuck = Jpeg("stuck.jpg", 64, 48);
    CItemFile* next = Jpeg("next.jpg", 64, 48);
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    // Runs on whichever worker opens a picture. Only stuck.jpg blocks; other paths return at once,
    // so the replacement worker can open next.jpg while the first one is still held.
    SetPictureOpenHookForTest([&](const QString& path) {
        if (!path.endsWith(QLatin1String("stuck.jpg")))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    // A short limit makes the stop give up on the held worker quickly.
    CThumbManager::SetStopAnswerLimitForTest(100);
    {
        CThumbManager manager;
        manager.ResampleToRect(stuck, QSize(32, 24), 1, true);
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits until the worker is inside the hook; a stop before that would merely cancel a
            // job not yet taken.
            changed.wait(lock, [&] { return entered; });
        }
        manager.StopJob();
        // The held worker is counted as retired, and the manager already has another one for the
        // next request.
        EXPECT_EQ(CThumbManager::RetiredWorkerCount(), 1);
        ASSERT_TRUE(manager.HasWorker());
        manager.ResampleToRect(next, QSize(32, 24), 1, true);
        WaitIdle(manager);
        ASSERT_NE(next->GetCurrentImage(), nullptr);
        EXPECT_EQ(next->GetCurrentImage()->GetWidth(), 32);
    }
    {
        // The manager is gone by now, so the worker finishes without the manager that started it.
        // The flag changes under the mutex so that the waiting hook cannot miss the notification.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // The retired worker ends in its own time, and events are processed meanwhile so that anything
    // it queued for this thread is delivered before the item is checked.
    while (CThumbManager::RetiredWorkerCount() > 0) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(stuck->GetCurrentImage(), nullptr) << "the stopped job's picture reached the item";
    // The hook refers to locals of this test and must be gone before they are.
    SetPictureOpenHookForTest({});
    CThumbManager::SetStopAnswerLimitForTest(0);
}

// Program exit waits for a left worker a bounded time only; once the worker has ended, what was
// released while it ran goes with it.
TEST_F(CThumbManagerTest, ExitWaitsForALeftWorkerWithinABound) {
    CItemFile* stuck = Jpeg("stuck.jpg", 64, 48);
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    // Blocks on any path, as this test opens a single picture.
    SetPictureOpenHookForTest([&](const QString&) {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    CThumbManager::SetStopAnswerLimitForTest(100);
    auto kept = std::make_shared<int>(0);
    // Observes the value without owning it, so it expires exactly when the last owner lets go.
    const std::weak_ptr<int> watch = kept;
    {
        CThumbManager manager;
        manager.ResampleToRect(stuck, QSize(32, 24), 1, true);
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return entered; });
        }
        manager.StopJob();
    }
    // Both moves hand over the only reference. From here on the value lives as long as the holder
    // passed in.
    CThumbManager::ReleaseAfterLeftWorkers(std::make_unique<std::shared_ptr<int>>(std::move(kept)));
    // The hook is still waiting for released, so this wait can only run out its 20 and return
    // false.
    EXPECT_FALSE(CThumbManager::WaitForLeftWorkers(20)) << "the worker is still held";
    EXPECT_FALSE(watch.expired()) << "released while the left worker runs";
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    // The large limit is just a ceiling; the wait ends as soon as the worker does.
    EXPECT_TRUE(CThumbManager::WaitForLeftWorkers(60000));
    EXPECT_EQ(CThumbManager::RetiredWorkerCount(), 0);
    EXPECT_TRUE(watch.expired()) << "kept after the left worker ended";
    // With no left worker a release frees at once.
    auto now = std::make_shared<int>(0);
    const std::weak_ptr<int> watchNow = now;
    CThumbManager::ReleaseAfterLeftWorkers(std::make_unique<std::shared_ptr<int>>(std::move(now)));
    EXPECT_TRUE(watchNow.expired());
    SetPictureOpenHookForTest({});
    CThumbManager::SetStopAnswerLimitForTest(0);
}

// The preview's decode of a file that is no picture ends at once, with no picture for the item.
TEST_F(CThumbManagerTest, PreviewsOfFilesThatAreNoPicturesFailAtOnce) {
    hostile::HostileFiles files(dir.path());
    ASSERT_TRUE(files.Made());
    CThumbManager manager;
    for (const QString& name : hostile::HostileFiles::Names()) {
        // Makes the item directly, since Jpeg would write a real picture to that name.
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        CItemFile* item = items.back().get();
        // The request and the wait are timed together, so a decode that blocks fails the check for
        // its own file name.
        EXPECT_TRUE(files.Promptly([&] {
            manager.ResampleToRect(item, QSize(320, 240), 1, true);
            WaitIdle(manager);
        })) << qPrintable(name)
            << ": the decode blocked";
        EXPECT_EQ(item->GetCurrentImage(), nullptr) << qPrintable(name);
        EXPECT_FALSE(item->GetDecodeFailure().isEmpty()) << qPrintable(name) << ": no reason for the window";
    }
}

// A resample hands the item the decoder's reason with its failure, and a later one that succeeds
// takes it back.
TEST_F(CThumbManagerTest, AFailedResampleTellsTheItemWhyAndASuccessfulOneClearsIt) {
    // The item is made while its file exists. The bytes are kept and the file removed, so the
    // later decode meets a missing file and can be given the same one back.
    CItemFile* item = Jpeg("comes-later.jpg", 64, 48);
    const QByteArray jpeg = ReadFile(dir.filePath("comes-later.jpg"));
    ASSERT_TRUE(QFile::remove(dir.filePath("comes-later.jpg")));
    CThumbManager manager;
    // Both kinds of request have to report the reason, so the failure is provoked through each.
    for (const bool zoom : {false, true}) {
        SCOPED_TRACE(zoom ? "by zoom" : "to a rectangle");
        if (zoom)
            manager.ResampleByZoom(item, 0.5, true);
        else
            manager.ResampleToRect(item, QSize(32, 24), 1, true);
        WaitIdle(manager);
        EXPECT_EQ(item->GetCurrentImage(), nullptr);
        EXPECT_TRUE(item->GetDecodeFailure().contains(QLatin1String("No such file")))
            << qPrintable(item->GetDecodeFailure());
    }
    ASSERT_TRUE(WriteFile(dir.filePath("comes-later.jpg"), jpeg));
    // Uses the same item, which still carries the reason left by the failed rounds.
    manager.ResampleToRect(item, QSize(32, 24), 1, true);
    WaitIdle(manager);
    EXPECT_NE(item->GetCurrentImage(), nullptr);
    EXPECT_EQ(item->GetDecodeFailure(), QString());
}

TEST_F(CThumbManagerTest, DestroyingTheManagerMidJobStopsIt) {
    CItemFile* item = Jpeg("long.jpg", 1600, 1200);
    // The manager is destroyed straight after the request, without a wait. Repeating it gives the
    // destructor more than one chance to meet the worker at a different point.
    for (int round = 0; round < 3; ++round) {
        auto manager = std::make_unique<CThumbManager>();
        manager->ResampleByZoom(item, 1.0, false);
        manager.reset();
    }
    // Getting here is the result: each destructor returned.
    SUCCEED();
}

TEST_F(CThumbManagerTest, AWorkerThatFailedToStartHangsNobody) {
    // Has to be set before the manager is constructed, as the manager starts its worker then.
    CThumbThread::SetStartFailsForTest(true);
    CItemFile* item = Jpeg("any.jpg", 16, 16);
    CThumbManager manager;
    EXPECT_FALSE(manager.HasWorker());
    manager.ResampleToRect(item, QSize(8, 8), 1, true);
    manager.ResampleByZoom(item, 0.5, true);
    HistogramData record;
    manager.ComputeHistogram(item, &record);
    // With no worker there is nobody to answer, so the requests and the stop must return by
    // themselves.
    manager.StopJob();
    EXPECT_EQ(item->GetCurrentImage(), nullptr);
}

TEST_F(CThumbManagerTest, HistogramOutlinesOnBothScales) {
    // 16 pixels of pure red: the red table holds 16 at 255, green and blue 16 at 0.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    CxImage picture(red);
    CThumbManager manager;
    ReplyWindow window;
    for (int logarithmic : {0, 1}) {
        HistogramData record;
        record.picture = &picture;
        record.area = QBRect(0, 0, 512, 120);
        record.logarithmic = logarithmic;
        record.notifyWindow = &window;
        // The item may be null here because the record brings its own picture.
        manager.ComputeHistogram(nullptr, &record);
        WaitIdle(manager);
        // The reply is posted to the window, so it is delivered explicitly before the counts are
        // read.
        QCoreApplication::sendPostedEvents(&window);
        EXPECT_EQ(record.maximum, 16u);
        EXPECT_EQ(record.counts[0][255], 16u);
        // The fourth table holds grey levels. For pure red 255 * 306 = 78030, and shifted right by
        // 10 that is 76, where all 16 pixels fall.
        EXPECT_EQ(record.counts[3][(255 * 306) >> 10], 16u);
        ASSERT_EQ(record.ready, 1);
        const QPoint* r = record.polygons[0];
        // Level n is point n + 1; points 0 and 257 close the outline on the base line. The base is
        // at 120 - 10 = 110, and level 255 is at 255 * 2 = 510, as 512 / 256 gives two units a
        // level.
        EXPECT_EQ(r[0], QPoint(0, 110));
        EXPECT_EQ(r[1], QPoint(0, 110)) << "no red pixel at level 0";
        EXPECT_EQ(r[256].x(), 510);
        EXPECT_NEAR(r[256].y(), 10, 1) << "the largest count reaches the top of the area";
        EXPECT_EQ(r[257], QPoint(510, 110));
        const QPoint* g = record.polygons[1];
        // Green has its 16 pixels at level 0, so its outline peaks at the very first level.
        EXPECT_NEAR(g[1].y(), 10, 1);
    }
    // One reply for each of the two scales.
    EXPECT_EQ(window.replies, 2);
}

TEST_F(CThumbManagerTest, HistogramOfNothingGivesNoReplyAndAnItemIsThumbnailedFirst) {
    CThumbManager manager;
    ReplyWindow window;
    CxImage empty;
    HistogramData none;
    none.picture = &empty;
    none.area = QBRect(0, 0, 256, 120);
    none.notifyWindow = &window;
    manager.ComputeHistogram(nullptr, &none);
    WaitIdle(manager);
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(none.ready, 0);
    EXPECT_EQ(window.replies, 0);

    CItemFile* item = Jpeg("measured.jpg", 320, 240);
    HistogramData record;
    record.area = QBRect(0, 0, 256, 120);
    // The record names no picture, so the item's list image is made first and measured. No window
    // is set either, and ready alone tells that the outlines exist.
    manager.ComputeHistogram(item, &record);
    WaitIdle(manager);
    ASSERT_NE(item->GetListImage(), nullptr);
    EXPECT_EQ(item->GetListImage()->GetWidth(), 160);
    EXPECT_EQ(record.ready, 1);
    quint32 pixels = 0;
    for (quint32 count : record.counts[3])
        pixels += count;
    // Every pixel falls on one grey level, so the counts add up to 19200 for the thumbnail; the
    // 320 x 240 file would give 76800.
    EXPECT_EQ(pixels, 160u * 120u) << "the thumbnail is what is measured";
}

} // namespace
