/*
 * Makes the missing thumbnails of a folder's items on a worker thread. The manager's constructor
 * starts the thread; StartPass posts a job that OnMessage turns into RunPass, which takes
 * positions through FillPosition to MakeThumbnail. The cancel flag is looked at between items and
 * passed on to pictures by AddWorkImage. To change the folder, call Stop, SetSource and StartPass
 * in that order.
 */
#include "QuorbelEye/SimpleThumbManager.h"

#include "Quorbel/catalogue/FileStatus.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "platform/image/CxImage.h"

namespace QuorbelEye {

std::unique_ptr<JobWindow> CSimpleThumbThread::CreateWindow() {
    return std::make_unique<CSimpleThumbWnd>(m_manager, this);
}

CSimpleThumbWnd::CSimpleThumbWnd(CSimpleThumbManager* manager, JobThread* thread)
    : JobWindow(thread), m_manager(manager) {
    setObjectName(QStringLiteral("CSimpleThumbThread"));
}

LRESULT CSimpleThumbWnd::OnMessage(UINT code, WPARAM, LPARAM) {
    if (code == UM_THUMB_LOAD)
        RunPass();
    else if (code == UM_THUMB_SYNC)
        m_thread->Ready().Set();
    return 0;
}

void CSimpleThumbWnd::AddWorkImage(CxImage* picture) {
    if (Cancelled())
        picture->SetEscape(1);
}

void CSimpleThumbWnd::RunPass() {
    PhotoFolder* folder = m_manager->GetSource();
    if (!m_idle.load() || !folder)
        return;
    m_idle.store(0);
    const QSize size = m_manager->GetThumbSize();
    if (size != m_lastSize) {
        m_lastSize = size;
        m_sizeChanged = true;
    }
    {
        const PhotoFolder::ReadScope reading(*folder);
        // A fresh pair is (0, 0), which is also a real range showing just the first item, so a
        // separate flag tells that no range was done yet.
        bool rangeDone = false;
        std::pair<int, int> done;
        for (int position = 0; position < folder->GetCount(); ++position) {
            // The range is read again before each position. If the strip scrolls from 0-9 to 40-49
            // while position 12 is made, 40-49 come next and then 13; the walk later skips 40-49
            // because they have thumbnails.
            const std::pair<int, int> range = folder->GetVisibleRange();
            if (!rangeDone || range != done) {
                RunVisibleRange(folder, range);
                done = range;
                rangeDone = true;
            }
            if (Cancelled())
                break;
            FillPosition(folder, position);
        }
    }
    m_idle.store(1);
    m_sizeChanged = false;
}

void CSimpleThumbWnd::RunVisibleRange(PhotoFolder* folder, std::pair<int, int> range) {
    // A range of -1 to 60 over 50 items becomes 0 to 49. An empty folder gives a last position of
    // -1, so the loop does not run.
    const int first = qMax(0, range.first), last = qMin(range.second, folder->GetCount() - 1);
#pragma omp parallel for schedule(static)
    // An OpenMP loop cannot be left with break, so after a stop or a scroll the remaining
    // positions pass without work.
    for (int position = first; position <= last; ++position) {
        if (!Cancelled() && folder->GetVisibleRange() == range)
            FillPosition(folder, position);
    }
}

void CSimpleThumbWnd::FillPosition(PhotoFolder* folder, int position) {
    PhotoItem* item = folder->GetItemAt(position);
    if (!item || item->GetThumbnailImage())
        return;
    if (CxImage* picture = MakeThumbnail(item))
        item->PutThumbnail(picture, true);
}

CxImage* CSimpleThumbWnd::MakeThumbnail(PhotoItem* item) {
    FileStatus status;
    if (Cancelled() || !ReadFileStatus(item->GetTargetPath(), status))
        return nullptr;
    const QSize size = m_manager->GetThumbSize();
    return ImageThumbnails::MakeImageThumbnail(item, size.width(), size.height(), true, *this);
}

CSimpleThumbManager::CSimpleThumbManager() : m_thread(std::make_unique<CSimpleThumbThread>(this)) {
    // Started in the body, when all members are initialised, because the worker reads its source
    // and size from this manager.
    m_thread->StartAndWait();
}

CSimpleThumbManager::~CSimpleThumbManager() {
    Stop();
    m_thread->Close();
}

bool CSimpleThumbManager::StartPass() {
    m_passPosted = m_thread->Post(UM_THUMB_LOAD);
    return m_passPosted;
}

void CSimpleThumbManager::Stop() {
    // Without a pass since the last stop there is nothing to wait for, and no events are run:
    // the strip may be going with its frame.
    if (!m_passPosted)
        return;
    m_thread->WaitIdle(UM_THUMB_SYNC);
    m_passPosted = false;
}

} // namespace QuorbelEye
