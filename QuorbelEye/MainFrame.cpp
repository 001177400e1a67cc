#include "QuorbelEye/MainFrame.h"

#include <QAction>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/ui/SchemeColor.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "platform/image/CxImage.h"

namespace QuorbelEye {

namespace {

// The document's current picture fitted to the window over the viewer's background.
class PictureView : public QWidget {
public:
    explicit PictureView(CPhotoViewerDoc* document) : m_document(document) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const COLORREF background = window()->isFullScreen() ? theSettings.m_crFullScreenBackgroundPhotoView
                                                             : theSettings.m_crPhotoViewBackground;
        painter.fillRect(rect(), SchemeColor(background));
        if (PhotoItem* item = m_document->GetCurrentItem())
            DrawImageFitted(&painter, item->GetWorkImage(), QBRect(0, 0, width(), height()));
    }

private:
    CPhotoViewerDoc* m_document;
};

} // namespace

CMainFrame::CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document)
    : m_app(app), m_document(document), m_actions(new CommandActions([this] { return this; }, this)),
      m_view(new PictureView(document)) {
    setObjectName(QStringLiteral("PhotoViewerFrame"));
    setCentralWidget(m_view);
    resize(1024, 700);
    AddCommandKey(ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O));
    AddCommandKey(ID_FILE_SAVE_AS, QKeySequence(Qt::CTRL | Qt::Key_S));
    MapCommand(ID_VIEW_SLIDESHOW, [this](UINT) { EnterFullScreen(); });
    UpdateTitle();
}

CMainFrame::~CMainFrame() = default;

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
    const QString path = m_document->GetPathName();
    if (m_document->UpdateFolder(path)) {
        if (PhotoItem* item = m_document->GetCurrentItem(); item && !item->GetWorkImage())
            item->DecodeWhole();
    }
    UpdateTitle();
    m_view->update();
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

LRESULT CMainFrame::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    if (code != WM_COMMAND)
        return 0;
    return RouteCommand(UINT(wParam & 0xFFFF));
}

} // namespace QuorbelEye
