#pragma once
// The processing worker of one tab: image commands applied to every target item in a parallel
// loop, on a thread of their own, with the edit history kept by the items.
//
// Jobs: PostJob hands over a heap target list and a heap command with one of the UM_PROCESS_*
// codes; the job owns both and the worker frees them when it ends, whether it ran or not. The
// targets of one job run in parallel (a static split, each iteration on its own clone of the
// command); jobs run one after another in posting order.
//
// Pictures: no procedure changes a picture that a window may be painting. Each works on a copy
// (the pixels are shared until the copy is written) and gives the result to the item through its
// hand-over calls, which store it on the user-interface thread while the item is shown.
//
// Stop: WaitIdle raises the cancel flag, queues a sync behind every waiting job and waits for it,
// running the user-interface thread's events but not its input. A job the worker takes while the
// flag is up is dropped whole, a running job skips its remaining targets, and a job posted
// through PostJob during the wait is dropped at once; a dropped file command still gets its
// folder watcher restarted.
//
// Threads: the manager is used on the user-interface thread only.
#include <QObject>

#include <memory>

#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/workers/JobThread.h"

class ImageCmd;

// Job messages to the processing worker: wParam the ItemPtrArray*, lParam the ImageCmd*.
inline constexpr UINT UM_PROCESS_SYNC = 0x1852;    // 0, 0: the worker sets its ready event
inline constexpr UINT UM_PROCESS_EFFECT = 0x1853;  // one-click effects
inline constexpr UINT UM_PROCESS_ADJUST = 0x1854;  // colour adjustments, red eye
inline constexpr UINT UM_PROCESS_RESHAPE = 0x185D; // resample, canvas, crop, add text
inline constexpr UINT UM_PROCESS_ROTATE = 0x185E;  // free rotation
inline constexpr UINT UM_PROCESS_FILES = 0x185F;   // lossless transform, quick rotate, restore
// To the owner list of a file command after its job: UM_RESTART_FOLDER_WATCH (ItemOwner.h).

class CProcessThread : public JobThread {
protected:
    std::unique_ptr<JobWindow> CreateWindow() override;
};

class CProcessManager {
public:
    // Starts the worker and waits until its window exists (or could not be made).
    CProcessManager();
    // WaitIdle, then the thread ends.
    virtual ~CProcessManager();
    CProcessManager(const CProcessManager&) = delete;
    CProcessManager& operator=(const CProcessManager&) = delete;

    // Posts a job (code one of the UM_PROCESS_* job codes), taking targets and command. Nothing is
    // posted, both are freed and false is answered without targets or command, without a worker,
    // and while WaitIdle waits.
    bool PostJob(UINT code, ItemPtrArray* targets, ImageCmd* command);
    // Cancels what runs and waits until the worker has taken every job posted before.
    void WaitIdle();

    // The worker window, for jobs posted directly; null without a worker.
    QObject* GetMainWnd() const;
    CProcessThread* GetThread() const { return m_thread.get(); }

private:
    std::unique_ptr<CProcessThread> m_thread;
};

// Frees a job that does not run, as the worker frees one that ran: a file command restarts its
// owner list's folder watcher first. Any thread.
void DropProcessJob(UINT code, ItemPtrArray* targets, ImageCmd* command);
