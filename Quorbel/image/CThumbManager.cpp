#include "Quorbel/image/CThumbManager.h"

#include <chrono>
#include <memory>
#include <vector>

#include "Quorbel/image/CThumbThread.h"
#include "platform/Messages.h"

namespace {

// The wait of StopJob wakes this often to answer the calls the worker waits for.
constexpr int kStopPollMs = 1;
// How long StopJob waits for a worker to answer before it leaves it to finish on its own.
std::chrono::milliseconds g_stopAnswerLimit{1000};

// Workers that did not answer a stop in time, each deleted once its thread has ended. They belong
// to no manager, as the manager that left one may be gone before it ends. User-interface thread.
std::vector<std::unique_ptr<CThumbThread>>& RetiredWorkers() {
    static std::vector<std::unique_ptr<CThumbThread>> workers;
    return workers;
}

void DeleteEndedWorkers() {
    auto& workers = RetiredWorkers();
    std::erase_if(workers, [](const std::unique_ptr<CThumbThread>& worker) { return worker->isFinished(); });
}

} // namespace

CThumbManager::CThumbManager() {
    StartWorker();
}

void CThumbManager::StartWorker() {
    m_thread = new CThumbThread(this);
    m_thread->start();
    // The worker sets its done event once it has made its window, or failed to.
    while (!m_thread->Done().WaitFor(100)) {
    }
}

int CThumbManager::RetiredWorkerCount() {
    DeleteEndedWorkers();
    return int(RetiredWorkers().size());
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
    DeleteEndedWorkers();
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
    RetiredWorkers().emplace_back(std::exchange(m_thread, nullptr));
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
