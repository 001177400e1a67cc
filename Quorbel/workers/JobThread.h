#pragma once
// What the processing, save and effect-preview workers share: a thread that makes its job window
// (a receiver named "CProcessThread") on itself and runs an event loop taking the job messages,
// a ready event, a cancel flag, the wait of their managers' WaitIdle, and the notices every job
// sends to the main frame.
//
// Threads: the manager makes, starts, waits for and deletes the thread on the user-interface
// thread; the job window lives on the worker thread and is only reached by posted messages. The
// ready event and the cancel flag are safe from any thread.
//
// Ownership: a posted job message owns what it carries (its heap-allocated target list and command). Qt
// drops the events still queued to a window when it goes, without their payloads, so a manager
// drains the queue (WaitIdle) before the thread ends: no owning message is ever left behind.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

#include "Quorbel/workers/DoneEvent.h"
#include "platform/Messages.h"

class CItemFile;
class JobWindow;

// The target list of a job (a plain pointer array): item pointers, the items not owned by it.
using ItemPtrArray = QList<CItemFile*>;

class JobThread : public QThread {
public:
    ~JobThread() override;

    // The job window; null until the thread has made it, after it ended, and when that failed.
    QObject* GetMainWnd() const { return m_window.load(); }
    DoneEvent& Ready() { return m_ready; }
    bool IsCancelled() const { return m_cancel.load(); }
    void SetCancel(bool cancel) { m_cancel.store(cancel); }

    // Starts the thread and waits until its window exists or could not be made (the ready event is
    // set in both cases), or until the thread turns out not to run (it could not be started): then
    // there is no window and every job is refused.
    void StartAndWait();
    // Ends the thread's event loop and waits for it; the window goes with it.
    void Close();
    // Posts a job message to the window; false without a window. Use this rather than PostMessage,
    // so that what the job carries is ordered before the worker reads it also for checkers that
    // cannot see inside Qt's event queue.
    bool Post(UINT code, WPARAM wParam = 0, LPARAM lParam = 0);
    // The window's side of Post, before it handles a message.
    void AcquirePosts() const { m_posts.load(std::memory_order_acquire); }
    // The window while the thread runs; null otherwise.
    QObject* RunningWindow() const { return isRunning() ? GetMainWnd() : nullptr; }
    // The managers' WaitIdle: resets the ready event, raises the cancel flag, queues syncCode
    // (whose handler sets the event) behind every waiting job, waits for it (WaitForWorkerIdle)
    // and lowers the flag. Nothing without a window.
    void WaitIdle(UINT syncCode);

    // Tests: the next workers fail to make their window, as when the thread cannot start.
    static void SetStartFailsForTest(bool fails);

protected:
    JobThread() = default;
    // Makes the job window on the worker thread.
    virtual std::unique_ptr<JobWindow> CreateWindow() = 0;
    void run() override;

private:
    std::atomic<QObject*> m_window{nullptr};
    DoneEvent m_ready;
    std::atomic<bool> m_cancel{false};
    std::atomic<quint64> m_posts{0};
};

// The receiver of one worker's job messages.
class JobWindow : public QObject, public MessageReceiver {
public:
    explicit JobWindow(JobThread* thread);
    bool event(QEvent* event) override;

protected:
    JobThread* m_thread;
};

// WaitIdle's wait on the user-interface thread: until ready is set, the thread's events run,
// except mouse moves and buttons, keys, WM_COMMAND and UM_ITEM_UPDATED, which are dropped, so no
// click or key starts another job inside the wait while what the worker sends to the
// user-interface thread (pictures handed to their windows, the Save As request) is served.
void WaitForWorkerIdle(DoneEvent& ready);

// --- Notices of a job, queued to the user-interface thread, so that a worker never waits ---
// Runs call there later (at once without an application), in the order queued.
void QueueOnUiThread(std::function<void()> call);
// The main frame's progress object: 1 when a job starts, 101 when it ends.
void PostFrameProgress(long value);
// UM_ITEMS_CHANGED to the task pane window when it exists and is visible.
void PostItemsChangedToTaskPane();
