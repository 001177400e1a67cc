/*
 * Turns a posted item copy into a histogram job and passes the finished record to the drawing
 * window. A new item stops the running job, replaces record and item, and measures the new pair; a
 * request for outlines takes the same path but keeps the item and its finished counts. The window
 * holds null from the moment a record is replaced until the ready message arrives.
 */
#include "Quorbel/browser/CHistogramBar.h"

#include "Quorbel/browser/CHistogramWnd.h"
#include "Quorbel/browser/PaneFrame.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

CHistogramBar::CHistogramBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pWnd(new CHistogramWnd(this)),
      m_pRecord(std::make_unique<HistogramData>()) {
    delete widget();
    setWidget(new PaneFrame(m_pWnd));
    m_pWnd->show();
}

CHistogramBar::~CHistogramBar() {
    // The worker goes first: its stop answers what the job still hands the pane, which is whole.
    m_pManager.reset();
    // The window holds a plain pointer to the record, so it has to let go before the record is
    // given away below.
    m_pWnd->SetData(nullptr);
    CThumbManager::ReleaseAfterLeftWorkers(std::move(m_pItem));
    CThumbManager::ReleaseAfterLeftWorkers(std::move(m_pRecord));
}

bool CHistogramBar::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CQBDockablePane::event(event);
}

bool CHistogramBar::HoldsPicture() const {
    return m_pItem && GetItemImageType(m_pItem.get()) != CXIMAGE_FORMAT_UNKNOWN;
}

LRESULT CHistogramBar::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    switch (code) {
    case UM_HISTOGRAM_ITEM: {
        auto* copy = reinterpret_cast<CItemFile*>(lParam);
        // The frame keeps its copies until the pane takes them; any other sender hands it over
        // with the message.
        OnHistogramItem(g_pMainFrame && copy ? g_pMainFrame->TakePaneItem(this, copy) : copy);
        return 0;
    }
    case UM_HISTOGRAM_READY:
        // A reply of a job stopped since finds the record of the next one, not ready.
        if (m_pRecord->ready)
            m_pWnd->SetData(m_pRecord.get());
        return 0;
    case UM_HISTOGRAM_REQUEST:
        OnOutlinesRequested();
        return 0;
    case UM_SET_ITEM_THUMB_PTR: {
        // The picture comes with the message and must end up somewhere: the current item takes it,
        // or it is deleted here. The item address in wParam is only compared, never followed,
        // since that item may have been replaced meanwhile.
        auto* picture = reinterpret_cast<CxImage*>(lParam);
        if (m_pItem && reinterpret_cast<CItemFile*>(wParam) == m_pItem.get())
            m_pItem->SetCurrentImage(picture, true);
        else
            delete picture;
        return 0;
    }
    default:
        return 0;
    }
}

void CHistogramBar::StopJob() {
    if (m_pManager)
        m_pManager->StopJob();
}

void CHistogramBar::RenewRecord(bool keepCounts) {
    auto record = std::make_unique<HistogramData>();
    // The counts are complete once the maximum is set; a job left running writes only outlines.
    if (keepCounts && m_pRecord->maximum != 0) {
        // Four channels of 256 counts lie in one block, so 1024 values are copied in one go. The
        // outlines stay behind because they were built for the earlier window size.
        std::copy(&m_pRecord->counts[0][0], &m_pRecord->counts[0][0] + 4 * 256, &record->counts[0][0]);
        record->maximum = m_pRecord->maximum;
    }
    m_pWnd->SetData(nullptr);
    CThumbManager::ReleaseAfterLeftWorkers(std::exchange(m_pRecord, std::move(record)));
}

void CHistogramBar::SetItem(CItemFile* copy) {
    CThumbManager::ReleaseAfterLeftWorkers(std::exchange(m_pItem, std::unique_ptr<CItemFile>(copy)));
}

void CHistogramBar::OnHistogramItem(CItemFile* copy) {
    // The job is stopped before the record and item it works on are replaced.
    StopJob();
    RenewRecord(false);
    SetItem(copy);
    // Nothing is counted while hidden.
    if (!m_bFetchOnShow && !isVisible())
        return;
    // Cleared again at once, so the next item that reaches a hidden pane is kept without being
    // counted.
    m_bFetchOnShow = false;
    Measure();
}

void CHistogramBar::OnOutlinesRequested() {
    if (!isVisible() || !HoldsPicture())
        return;
    StopJob();
    RenewRecord(true);
    Measure();
}

void CHistogramBar::Measure() {
    if (!HoldsPicture())
        return;
    m_pItem->SetOwner(this);
    // The outlines are built for the window's size at this moment, which is why a later resize
    // needs another job.
    m_pRecord->area = QBRect::FromQRect(m_pWnd->rect());
    if (!m_pManager)
        m_pManager = std::make_unique<CThumbManager>();
    m_pManager->ComputeHistogram(m_pItem.get(), m_pRecord.get());
}

void CHistogramBar::showEvent(QShowEvent* event) {
    CQBDockablePane::showEvent(event);
    AppServices* services = GetAppServices();
    if (!services->IsStartupFinished() || services->IsRestoringLayout())
        return;
    if (CItemFile* copy = services->GetFocusedItemCopy()) {
        // Lets the call below get past its visibility test. Without a focused item the pane keeps
        // the one it had and starts no job.
        m_bFetchOnShow = true;
        OnHistogramItem(copy);
    }
}
