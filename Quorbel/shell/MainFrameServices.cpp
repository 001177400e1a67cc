// What the frame offers the tabs and panes: item copies for the preview and histogram panes, a
// film-strip item opened in the active picture tab, and the refresh of the Computer views after a
// volume came or went.
#include <QAbstractSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

#include "Quorbel/browser/CHistogramBar.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "Quorbel/ui/ResourceManager.h"

bool IsEditWindow(const QWidget* window) {
    return qobject_cast<const QLineEdit*>(window) || qobject_cast<const QTextEdit*>(window) ||
           qobject_cast<const QPlainTextEdit*>(window) || qobject_cast<const QAbstractSpinBox*>(window);
}

CMainFrame::PaneCopy::~PaneCopy() = default;

void CMainFrame::PostPaneCopy(PaneCopy& pending, QObject* window, UINT code, CItemFile* copy) {
    // A copy the window has not taken yet is replaced: it goes now.
    pending.copy.reset(copy);
    pending.window = window;
    PostMessage(window, code, 0, LPARAM(copy));
}

void CMainFrame::UpdatePreviewPane(CItemFile* item) {
    CPreviewWnd* host = m_pPreviewBar ? m_pPreviewBar->GetHost() : nullptr;
    if (!host)
        return;
    CItemFile* copy = nullptr;
    if (item && host->GetPreviewKind(item, false) == kPreviewImage)
        copy = item->CreateScaledCopy(host->GetImageZoom(item));
    else if (item)
        copy = item->CreateDerivedItem(false, false);
    PostPaneCopy(m_previewCopy, m_pPreviewBar, UM_PREVIEW_ITEM, copy);
}

CItemFile* CMainFrame::TakePaneItem(QObject* window, CItemFile* copy) {
    return TakePaneCopy(window, copy).release();
}

CItemFile* CMainFrame::GetFocusedItemCopy() {
    CShellListCtrl* list = ActiveFileList();
    CItemFile* item = list ? list->GetFocusedItem() : nullptr;
    return item ? item->CreateDerivedItem(false, false) : nullptr;
}

void CMainFrame::UpdateHistogramPane(CItemFile* item) {
    // The pane counts the thumbnail, never the full picture; a hidden pane keeps the copy unmeasured.
    if (m_pHistogramBar)
        PostPaneCopy(m_histogramCopy, m_pHistogramBar, UM_HISTOGRAM_ITEM,
                     item ? item->CreateDerivedItem(false, true) : nullptr);
}

std::unique_ptr<CItemFile> CMainFrame::TakePaneCopy(QObject* window, CItemFile* copy) {
    for (PaneCopy* pending : {&m_previewCopy, &m_histogramCopy})
        if (pending->window == window && copy && pending->copy.get() == copy)
            return std::move(pending->copy);
    return nullptr;
}

void CMainFrame::ReapplyImageLayout(CItemFile* item) {
    if (!item || (m_nLayoutMode != kViewer && m_nLayoutMode != kEditMode))
        return;
    // The film strip may be refilled before the message is handled, freeing the item: the view is
    // given the picture's path, which it looks up again then, and a picture gone is ignored.
    CWorkView* view = GetActiveWorkView();
    if (!view)
        return;
    const UINT code = m_nLayoutMode == kViewer ? UM_OPEN_VIEW : UM_OPEN_EDIT;
    QPointer<CWorkView> target(view);
    const QString path = item->GetTargetPath();
    QMetaObject::invokeMethod(
        view,
        [target, code, path] {
            if (target && QFileInfo(path).isFile())
                SendMessage(target.data(), code, CWorkView::kPath, LPARAM(&path));
        },
        Qt::QueuedConnection);
}

void CMainFrame::RefreshComputerViews() {
    if (!m_pTabArea)
        return;
    // Every list that shows the root of the file systems lists its volumes again.
    for (CChildFrame* tab : m_pTabArea->Tabs()) {
        CWorkView* view = tab->GetActiveView();
        CShellListCtrl* list = view ? view->GetFileList() : nullptr;
        if (list && list->GetCurrentPath() == QLatin1String("/"))
            list->BrowsePath(list->GetCurrentPath());
    }
}

void CMainFrame::SuspendPreviewPane() {
    if (!m_pPreviewBar)
        return;
    m_bPreviewSuspended = m_pPreviewBar->isVisible();
    if (m_bPreviewSuspended)
        ShowPreviewPane(false);
}

void CMainFrame::RestorePreviewPane() {
    if (!m_bPreviewSuspended)
        return;
    ShowPreviewPane(true);
    m_bPreviewSuspended = false;
}

void CMainFrame::ShowPreviewPane(bool show) {
    if (!m_pPreviewBar)
        return;
    m_pPreviewBar->setVisible(show);
    if (show)
        m_pPreviewBar->raise();
}

void CMainFrame::SetMainTitle(const QString& title) {
    setWindowTitle(title);
}

void CMainFrame::ShowCommandPrompt(UINT id) {
    ShowStatusInformation(id ? GetMessageString(id) : QString());
}

void CMainFrame::ShowStatusInformation(const QString& text) {
    if (CQBRibbonStatusBar* bar = GetVisibleStatusBar())
        bar->SetInformation(text);
}

void CMainFrame::PostFrameCommand(UINT id) {
    PostMessage(this, WM_COMMAND, id, 0);
}

void CMainFrame::SetThumbSizeStatus(int width, const QString& text) {
    CQBRibbonStatusBar* bar = m_pBrowserStatusBar;
    if (!bar)
        return;
    if (auto* label = qobject_cast<QLabel*>(bar->FindByID(32899)))
        label->setText(text);
    // Showing the size is no request to change it.
    if (auto* slider = qobject_cast<CQBMFCRibbonSlider*>(bar->FindByID(32900)))
        slider->SetPos(width);
}

void CMainFrame::ClearSelectionPaneImage() {
    if (auto* pane = m_pBrowserStatusBar
                         ? qobject_cast<CQBMFCRibbonStatusBarPane*>(m_pBrowserStatusBar->FindByID(32890))
                         : nullptr)
        pane->ClearImage();
}
