#pragma once
// The film strip's thumbnail worker: one thread per strip whose job window makes the 50 x 50
// thumbnails of the strip's folder list, the positions the strip shows first (in parallel, again
// whenever they change), then all others in order, each from the cheapest source that fits.
//
// Threads: the manager lives on the user-interface thread; the job window and the OpenMP team of
// a pass run on the worker. The strip sets the source only while no pass runs (Stop first); the
// pass reads the list under a PhotoFolder::ReadScope and hands each thumbnail to its item with
// PutThumbnail, which waits while the user-interface thread stores it. Stop (JobThread::WaitIdle)
// raises the cancel flag, waits serving those hand-overs, and lowers the flag again.
#include <QSize>

#include <atomic>
#include <memory>
#include <utility>

#include "Quorbel/image/ImageThumbnails.h"
#include "Quorbel/workers/JobThread.h"

class CxImage;

namespace QuorbelEye {

class CSimpleThumbManager;
class PhotoFolder;
class PhotoItem;

// Jobs, posted to the worker's window.
inline constexpr UINT UM_THUMB_LOAD = 0x1850; // 0, 0: a thumbnail pass over the source
inline constexpr UINT UM_THUMB_SYNC = 0x1852; // 0, 0: the worker sets its ready event

class CSimpleThumbThread : public JobThread {
public:
    explicit CSimpleThumbThread(CSimpleThumbManager* manager) : m_manager(manager) {}

protected:
    std::unique_ptr<JobWindow> CreateWindow() override;

private:
    CSimpleThumbManager* m_manager;
};

class CSimpleThumbWnd : public JobWindow, public ThumbnailWork {
public:
    CSimpleThumbWnd(CSimpleThumbManager* manager, JobThread* thread);

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    // The UM_THUMB_LOAD job: nothing unless idle and with a source.
    void RunPass();
    // The item's thumbnail at the manager's size; null when stopped, the file's status cannot be
    // read, or no source gives a picture.
    CxImage* MakeThumbnail(PhotoItem* item);
    int IsIdle() const { return m_idle.load(); }

    bool Cancelled() const override { return m_thread->IsCancelled(); }
    // A picture that starts its decode or shrink after the stop escapes it at once.
    void AddWorkImage(CxImage* picture) override;
    void RemoveWorkImage(CxImage*) override {}

private:
    // The positions of range, in parallel, each while the pass runs and the range stays.
    void RunVisibleRange(PhotoFolder* folder, std::pair<int, int> range);
    // Gives the item at position a thumbnail when it has none.
    void FillPosition(PhotoFolder* folder, int position);

    CSimpleThumbManager* m_manager;
    std::atomic<int> m_idle{1};
    QSize m_lastSize;
    bool m_sizeChanged = false;
};

class CSimpleThumbManager {
public:
    // Starts the worker and waits until its window exists (or the thread could not start: then
    // no job is taken).
    CSimpleThumbManager();
    virtual ~CSimpleThumbManager();
    CSimpleThumbManager(const CSimpleThumbManager&) = delete;
    CSimpleThumbManager& operator=(const CSimpleThumbManager&) = delete;

    PhotoFolder* GetSource() const { return m_source.load(); }
    // Only while no pass runs (after Stop).
    void SetSource(PhotoFolder* folder) { m_source.store(folder); }
    QSize GetThumbSize() const { return QSize(50, 50); }
    // Posts a pass; false when the worker has no window.
    bool StartPass();
    // Cancels a running pass and waits for it and every job queued before (running the
    // user-interface thread's events meanwhile); nothing when no pass was posted since the last.
    void Stop();
    bool IsRunning() const { return m_thread->RunningWindow() != nullptr; }
    // The worker's window; null when the thread could not start.
    CSimpleThumbWnd* GetWindow() const { return static_cast<CSimpleThumbWnd*>(m_thread->RunningWindow()); }

private:
    std::atomic<PhotoFolder*> m_source{nullptr};
    std::unique_ptr<CSimpleThumbThread> m_thread;
    // A pass was posted since the last stop.
    bool m_passPosted = false;
};

} // namespace QuorbelEye
