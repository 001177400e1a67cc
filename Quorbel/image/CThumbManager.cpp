#include "Quorbel/image/CThumbManager.h"

#include <QCoreApplication>

#include "Quorbel/image/CThumbThread.h"

namespace {

// The wait of StopJob wakes this often to run the user-interface thread's events.
constexpr int kStopPollMs = 1;

} // namespace

CThumbManager::CThumbManager() : m_thread(new CThumbThread(this)) {
    m_thread->start();
    // The worker sets its done event once it has made its window, or failed to.
    while (!m_thread->Done().WaitFor(100)) {
    }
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
    while (!m_thread->Done().WaitFor(kStopPollMs))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
