#include "QuorbelEye/MainFrame.h"

#include <QDockWidget>

#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoViewerView.h"
#include "QuorbelEye/PhotoWnd.h"

namespace QuorbelEye {

CMainFrame::CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document)
    : m_app(app), m_document(document), m_view(new CPhotoViewerView(*this, *document, this)),
      m_photoWnd(m_view->GetPhotoWnd()), m_strip(new CPhotoListWnd(m_view)) {
    setObjectName(QStringLiteral("PhotoViewerFrame"));
    setCentralWidget(m_view);
    DockFilmStrip();
    resize(1024, 700);
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    // The strip's worker stops while the frame is whole (the wait runs events); the document,
    // which may outlive the strip, no longer reaches it.
    m_strip->SetFolder(nullptr, -1);
    m_document->SetFilmStrip(nullptr, {}, {});
}

void CMainFrame::DockFilmStrip() {
    auto* dock = new QDockWidget(this);
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(m_strip);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    m_document->SetFilmStrip(
        m_strip, [this] { m_strip->StopWorker(); },
        [this](PhotoFolder* folder, int position) { m_strip->SetFolder(folder, position); });
}

QObject* CMainFrame::View() {
    return m_view;
}

QObject* CMainFrame::FilmStrip() {
    return m_strip;
}

CommandTarget* CMainFrame::NextCommandTarget() const {
    return m_view;
}

void CMainFrame::OnDocumentOpened() {
    m_view->OnInitialUpdate();
    m_photoWnd->UpdateLayout(true);
    UpdateTitle();
}

void CMainFrame::UpdateTitle() {
    setWindowTitle(QStringLiteral("%1 - %2").arg(m_document->GetTitle(), m_app.ViewerTitle()));
}

void CMainFrame::EnterFullScreen() {
    if (!isFullScreen())
        showFullScreen();
}

bool CMainFrame::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QMainWindow::event(event);
}

LRESULT CMainFrame::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == WM_COMMAND)
        return RouteCommand(UINT(wParam & 0xFFFF));
    return m_view->OnMessage(code, wParam, lParam);
}

} // namespace QuorbelEye
