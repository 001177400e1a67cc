#include "Quorbel/workers/CThumbManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ItemFolderRelease.h"
#include "Quorbel/workers/CThumbThread.h"
#include "platform/Messages.h"

namespace {

// The wait of StopJob wakes this often to answer the calls the worker waits for.
constexpr int kStopPollMs = 1;
// How long StopJob waits for a worker to answer before it leaves it to finish on its own.
std::chrono::milliseconds g_stopAnswerLimit{1000};

// A worker that did not answer a stop in time, with what was released while it ran.
struct RetiredWorker {
    quint64 serial = 0;
    std::unique_ptr<CThumbThread> thread;
    std::vector<std::shared_ptr<void>> kept;
};

// The left workers, each reaped once its thread has ended. They belong to no manager, as the
// manager that left one may be gone before it ends. Never destroyed: a worker still running at
// program exit is abandoned, not waited for. User-interface thread.
std::vector<RetiredWorker>& RetiredWorkers() {
    static auto* workers = new std::vector<RetiredWorker>;
    return *workers;
}

// Numbers the workers, so that the end of one that was deleted unretired matches no other.
quint64 g_lastSerial = 0;

// Deletes the retired worker of that number with what it kept, if there is one. Queued from the
// end of its thread, so whatever the worker posted to a window before it ended (an item's
// notification naming a kept item) has been delivered before the items go.
void ReapWorker(quint64 serial) {
    auto& workers = RetiredWorkers();
    const auto found = std::find_if(workers.begin(), workers.end(),
                                    [&](const RetiredWorker& worker) { return worker.serial == serial; });
    if (found == workers.end())
        return;
    // Out of the list before anything goes: freeing the kept objects may stop other jobs.
    const RetiredWorker ended = std::move(*found);
    workers.erase(found);
}

} // namespace

CThumbManager::CThumbManager() {
    // Before the first manager no worker can have been left, so sources were freed at once.
    SetItemFolderRelease(
        [](std::unique_ptr<CItemFolder> source) { ReleaseAfterLeftWorkers(std::move(source)); });
    StartWorker();
}

void CThumbManager::StartWorker() {
    m_thread = new CThumbThread(this);
    // Connected before the start, so the end of a worker left later is never missed.
    QObject::connect(
        m_thread, &QThread::finished, QCoreApplication::instance(),
        [serial = ++g_lastSerial] { ReapWorker(serial); }, Qt::QueuedConnection);
    m_workerSerial = g_lastSerial;
    m_thread->start();
    // The worker sets its done event once it has made its window, or failed to.
    while (!m_thread->Done().WaitFor(100)) {
    }
}

int CThumbManager::RetiredWorkerCount() {
    return int(RetiredWorkers().size());
}

void CThumbManager::KeepForLeftWorkers(std::shared_ptr<void> object) {
    // A worker left before this release may hold the object; one left later never saw it.
    for (RetiredWorker& worker : RetiredWorkers())
        worker.kept.push_back(object);
}

bool CThumbManager::WaitForLeftWorkers(int milliseconds) {
    auto& workers = RetiredWorkers();
    if (workers.empty())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto running = [&] {
        return std::any_of(workers.begin(), workers.end(),
                           [](const RetiredWorker& worker) { return !worker.thread->isFinished(); });
    };
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        ServeWaitingCalls();
        QThread::msleep(kStopPollMs);
    }
    // What they posted before they ended goes first, then the workers with what they kept.
    QCoreApplication::sendPostedEvents();
    const std::vector<RetiredWorker> ended = std::exchange(workers, {});
    return true;
}

void CThumbManager::SetStopAnswerLimitForTest(int milliseconds) {
    g_stopAnswerLimit = std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 1000);
}

CThumbManager::~CThumbManager() {
    StopJob();
    // Idle now: the thread's loop ends and the worker's receiver goes with it.
    delete std::exchange(m_thread, nullptr);
    m_source = nullptr;
}

bool CThumbManager::HasWorker() const {
    return m_thread && m_thread->GetWindow() && m_thread->isRunning();
}

bool CThumbManager::PostJob(UINT code, WPARAM wParam, LPARAM lParam) {
    if (!HasWorker())
        return false;
    // Busy only once a job is on its way: a reset without a job would leave StopJob waiting.
    m_thread->SetJobGeneration(m_thread->Generation());
    m_thread->Done().Reset();
    if (PostMessage(m_thread->GetWindow(), code, wParam, lParam))
        return true;
    m_thread->Done().Set();
    return false;
}

void CThumbManager::StopJob() {
    if (!m_thread)
        return;
    m_thread->NewGeneration();
    if (CThumbWnd* window = m_thread->GetWindow())
        window->EscapeWorkImages();
    const auto deadline = std::chrono::steady_clock::now() + g_stopAnswerLimit;
    while (!m_thread->Done().WaitFor(kStopPollMs)) {
        ServeWaitingCalls();
        if (std::chrono::steady_clock::now() >= deadline) {
            RetireWorker();
            return;
        }
    }
}

void CThumbManager::RetireWorker() {
    // The job it is stuck in sees its generation gone when it comes back, and its thread's loop
    // ends after it; the next job goes to a new worker.
    m_thread->quit();
    RetiredWorkers().push_back(
        {m_workerSerial, std::unique_ptr<CThumbThread>(std::exchange(m_thread, nullptr)), {}});
    StartWorker();
}

void CThumbManager::LoadThumbnails(CItemFolder* source) {
    if (!source)
        return;
    StopJob();
    m_source = source;
    PostJob(UM_THUMB_LOAD, 0, 0);
}

void CThumbManager::SetThumbSize(const QSize& size) {
    StopJob();
    m_thumbSize = size;
    PostJob(UM_THUMB_LOAD, 0, 0);
}

void CThumbManager::ResampleToRect(CItemFile* item, const QSize& size, int mode, bool shrink) {
    if (!item)
        return;
    StopJob();
    m_currentItem = item;
    m_fit = {size, mode, shrink};
    PostJob(UM_THUMB_RESAMPLE_RECT, WPARAM(item), LPARAM(&m_fit));
}

void CThumbManager::ResampleByZoom(CItemFile* item, double zoom, bool shrink) {
    if (!item)
        return;
    StopJob();
    m_currentItem = item;
    m_zoom = {zoom, shrink};
    PostJob(UM_THUMB_RESAMPLE_ZOOM, WPARAM(item), LPARAM(&m_zoom));
}

void CThumbManager::ComputeHistogram(CItemFile* item, HistogramData* record) {
    if (!record)
        return;
    StopJob();
    m_currentItem = item;
    PostJob(UM_HISTOGRAM_COMPUTE, WPARAM(item), LPARAM(record));
}
