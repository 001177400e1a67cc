#pragma once
// The user-interface side of one thumbnail worker. Every window that needs pictures decoded in the
// background (a file list, a picture window, the preview's picture window, the histogram pane)
// owns one. A request stops the running job (StopJob), stores its parameters and posts the job;
// the result comes back through the item to its owner window.
//
// Threads: user-interface thread only. StopJob raises the worker's generation, so whatever runs or
// waits is dropped, escapes the pictures in work and waits for the worker to be idle. It runs no
// event loop meanwhile, so nothing (input, timers, a second instance's hand-over, a folder change)
// runs inside whatever called it; it answers only the calls the worker waits for
// (ServeWaitingCalls: the items' hand-overs to their owner windows), so the worker can finish.
// The wait is bounded: a worker that does not answer within a second (a read the kernel does not
// return from) is left to finish on its own, its result dropped, and a new worker takes the next
// jobs. Its result is dropped by the generation, and what its job refers to stays whole until it
// ends: whoever frees an object a job may hold (a list its old item folder, a picture window or
// the preview its own item, a histogram window its record) hands it to ReleaseAfterLeftWorkers,
// which frees it at once while no left worker runs and else once every worker left so far has
// ended, on the user-interface thread after whatever they posted. So what a left worker still
// hands an item reaches only those kept items, never the items that took their place. The job
// reads the manager's records (fit, zoom, source, size) before it can be stuck, so the manager
// may go meanwhile. Program exit waits a bounded time for left workers (WaitForLeftWorkers) and,
// when one still runs, keeps what it uses and ends the process without freeing it. A FIFO, a
// device or a file of /proc never holds a worker: every open goes through the picture file guard.
// A worker that failed to start takes no jobs: requests then do nothing.
#include <QColor>
#include <QSize>

#include <memory>

#include "Quorbel/image/WorkerRequests.h"
#include "Quorbel/workers/CThumbWnd.h"

class CItemFile;
class CItemFolder;
class CThumbThread;

class CThumbManager : public ResampleRequests {
public:
    // Starts the worker and waits until it has made its window (or failed to).
    CThumbManager();
    virtual ~CThumbManager();
    CThumbManager(const CThumbManager&) = delete;
    CThumbManager& operator=(const CThumbManager&) = delete;

    // Stops the job, then starts a thumbnail pass over source. Null: nothing, the job runs on.
    void LoadThumbnails(CItemFolder* source);
    void SetThumbSize(const QSize& size);
    QSize GetThumbSize() const { return m_thumbSize; }
    CItemFolder* GetSource() const { return m_source; }
    // The list's background colour, under the text thumbnails; each pass copies it as it starts,
    // so set it before LoadThumbnails. Invalid: white.
    void SetListBackground(const QColor& color) { m_listBackground = color; }
    QColor GetListBackground() const { return m_listBackground; }

    // Decodes the item to fit size (fit mode, shrink) or at a zoom in the background; the picture
    // reaches the item with PutCurrentImage. Null item: nothing.
    void ResampleToRect(CItemFile* item, const QSize& size, int mode, bool shrink) override;
    void ResampleByZoom(CItemFile* item, double zoom, bool shrink) override;
    // Counts and outlines the histogram of record (item may be null); UM_HISTOGRAM_READY follows.
    void ComputeHistogram(CItemFile* item, HistogramData* record);

    // Cancels the running job and waits until the worker is idle, or a second at most.
    void StopJob();

    // True while a live worker can take jobs.
    bool HasWorker() const;
    CThumbThread* GetThread() const { return m_thread; }
    CItemFile* GetCurrentItem() const { return m_currentItem; }

    // Workers left to finish on their own that have not been reaped yet (of every manager).
    static int RetiredWorkerCount();
    // Frees object (null: nothing) at once while no worker left to finish on its own runs, else
    // once every one left so far has ended. User-interface thread.
    template <typename T> static void ReleaseAfterLeftWorkers(std::unique_ptr<T> object) {
        if (object)
            KeepForLeftWorkers(std::shared_ptr<void>(std::move(object)));
    }
    // Program exit: waits up to milliseconds for the left workers to end, answering the calls they
    // wait for, and frees what they kept; false when one still runs (it is abandoned).
    static bool WaitForLeftWorkers(int milliseconds);
    // Tests: how long StopJob waits for an answer; 0 goes back to a second.
    static void SetStopAnswerLimitForTest(int milliseconds);

private:
    void StartWorker();
    // Leaves the worker that did not answer to finish on its own and starts another.
    void RetireWorker();
    static void KeepForLeftWorkers(std::shared_ptr<void> object);
    // Marks the worker busy and posts the job in the current generation; false without a worker.
    bool PostJob(UINT code, WPARAM wParam, LPARAM lParam);

    CItemFile* m_currentItem = nullptr;
    CItemFolder* m_source = nullptr;
    CThumbThread* m_thread = nullptr;
    // The number of m_thread, which its end is reaped by once it is left.
    quint64 m_workerSerial = 0;
    QSize m_thumbSize{160, 120};
    QColor m_listBackground;
    FitRequest m_fit;
    ZoomRequest m_zoom;
};
