#pragma once
// The thumbnail worker thread of one owner window: it makes its CThumbWnd on its own thread, runs
// an event loop that takes the jobs, and marks itself idle through its done event.
//
// Cancellation is by generation: every request raises the generation (NewGeneration) and its job
// carries the value it was posted with; a job or a result whose generation is no longer current is
// dropped. A stop therefore also cancels a job the worker has not taken yet.
//
// Threads: made, started and stopped by the manager on the user-interface thread; the done event
// and the generation are safe from any thread.
#include <QThread>

#include <atomic>

#include "Quorbel/workers/DoneEvent.h"

class CThumbManager;
class CThumbWnd;

class CThumbThread : public QThread {
public:
    explicit CThumbThread(CThumbManager* manager);
    ~CThumbThread() override;

    // The worker's receiver; null until the thread has made it, and when that failed.
    CThumbWnd* GetWindow() const { return m_window.load(); }
    CThumbManager* GetManager() const { return m_manager; }
    DoneEvent& Done() { return m_done; }

    // Cancels whatever runs or waits: the generation every job must still match.
    quint64 NewGeneration() { return m_generation.fetch_add(1) + 1; }
    quint64 Generation() const { return m_generation.load(); }
    // The generation of the job posted last, read by the worker when it takes the job.
    void SetJobGeneration(quint64 generation) { m_jobGeneration.store(generation); }
    quint64 JobGeneration() const { return m_jobGeneration.load(); }

    // Tests: the next workers fail to make their window, as when the thread cannot start.
    static void SetStartFailsForTest(bool fails);

protected:
    void run() override;

private:
    CThumbManager* m_manager;
    std::atomic<CThumbWnd*> m_window{nullptr};
    DoneEvent m_done;
    std::atomic<quint64> m_generation{0};
    std::atomic<quint64> m_jobGeneration{0};
};
