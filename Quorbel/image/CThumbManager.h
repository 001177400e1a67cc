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
// jobs. The items of its job are not kept alive meanwhile: a left worker that comes back (from a
// decode no escape reaches, a read of a hung network file system) after its owner released them
// would still touch them. A FIFO, a device or a file of /proc never holds it: every open goes
// through the picture file guard.
// A worker that failed to start takes no jobs: requests then do nothing.
#include <QColor>
#include <QSize>

#include "Quorbel/image/CThumbWnd.h"

class CItemFile;
class CItemFolder;
class CThumbThread;

class CThumbManager {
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
    void ResampleToRect(CItemFile* item, const QSize& size, int mode, bool shrink);
    void ResampleByZoom(CItemFile* item, double zoom, bool shrink);
    // Counts and outlines the histogram of record (item may be null); UM_HISTOGRAM_READY follows.
    void ComputeHistogram(CItemFile* item, HistogramData* record);

    // Cancels the running job and waits until the worker is idle, or a second at most.
    void StopJob();

    // True while a live worker can take jobs.
    bool HasWorker() const;
    CThumbThread* GetThread() const { return m_thread; }
    CItemFile* GetCurrentItem() const { return m_currentItem; }

    // Workers left to finish on their own that have not ended yet (of every manager).
    static int RetiredWorkerCount();
    // Tests: how long StopJob waits for an answer; 0 goes back to a second.
    static void SetStopAnswerLimitForTest(int milliseconds);

private:
    void StartWorker();
    // Leaves the worker that did not answer to finish on its own and starts another.
    void RetireWorker();
    // Marks the worker busy and posts the job in the current generation; false without a worker.
    bool PostJob(UINT code, WPARAM wParam, LPARAM lParam);

    CItemFile* m_currentItem = nullptr;
    CItemFolder* m_source = nullptr;
    CThumbThread* m_thread = nullptr;
    QSize m_thumbSize{160, 120};
    QColor m_listBackground;
    FitRequest m_fit;
    ZoomRequest m_zoom;
};
