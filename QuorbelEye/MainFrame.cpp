#include "QuorbelEye/MainFrame.h"

#include <QAction>
#include <QDockWidget>

#include "Quorbel/image/ImageMemoryCache.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoWnd.h"

namespace QuorbelEye {

CMainFrame::CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document)
    : m_app(app), m_document(document), m_actions(new CommandActions([this] { return this; }, this)),
      m_photoWnd(new CPhotoWnd(*this)), m_strip(new CPhotoListWnd(this)) {
    setObjectName(QStringLiteral("PhotoViewerFrame"));
    setCentralWidget(m_photoWnd);
    DockFilmStrip();
    resize(1024, 700);
    AddCommandKey(ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommandKey(ID_FILE_SAVE_AS, QKeySequence(Qt::CTRL | Qt::Key_S));
    MapCommand(ID_VIEW_SLIDESHOW, [this](UINT) { EnterFullScreen(); });
    MapCommand(ID_VIEW_PREVIOUS, [this](UINT) { ShowNeighbour(-1); });
    MapCommand(ID_VIEW_NEXT, [this](UINT) { ShowNeighbour(1); });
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

QObject* CMainFrame::FilmStrip() {
    return m_strip;
}

void CMainFrame::ShowStripItem(LPARAM lParam) {
    PhotoFolder* folder = m_document->GetFolder();
    for (int position = 0; folder && position < folder->GetCount(); ++position) {
        PhotoItem* item = folder->GetItemAt(position);
        if (LPARAM(item) != lParam)
            continue;
        m_document->SetCurrentItem(item);
        m_photoWnd->ShowItem(item);
        UpdateTitle();
        return;
    }
}

void CMainFrame::AddCommandKey(UINT id, const QKeySequence& key) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    m_actions->Bind(action, id);
    addAction(action);
}

CommandTarget* CMainFrame::NextCommandTarget() const {
    return m_document;
}

void CMainFrame::OnDocumentOpened() {
    m_photoWnd->OpenPath(m_document->GetPathName(), true);
    UpdateTitle();
}

void CMainFrame::ShowNeighbour(int step) {
    PhotoItem* item = m_document->GetCurrentItem();
    PhotoFolder* folder = m_document->GetFolder();
    PhotoItem* next = item && folder ? folder->GetItemAt(item->GetPosition() + step) : nullptr;
    if (!next)
        return;
    m_document->SetCurrentItem(next);
    m_photoWnd->ShowItem(next);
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
    if (code == UM_STRIP_SHOW_ITEM) {
        ShowStripItem(lParam);
        return 1;
    }
    if (code != UM_IMAGE_MODE_CHANGED)
        return 0;
    // Only an item of the list still held reaches the cache: a posted one may have gone with its list.
    PhotoFolder* folder = m_document->GetFolder();
    for (int position = 0; folder && position < folder->GetCount(); ++position) {
        if (WPARAM(folder->GetItemAt(position)) == wParam)
            return ImageMemoryCache::GetInstance()->OnImageModeChanged(wParam, lParam);
    }
    return 0;
}

} // namespace QuorbelEye
