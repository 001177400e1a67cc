/*
 * Builds the viewer's window and ties its parts together: the view in a layout, and three popups
 * placed by hand over it. Client resizes and Esc arrive through one event filter, commands through
 * the message dispatch, and the popup calls of the host interface end at the widgets held here.
 * Full screen changes go through SetFullScreen, which keeps window state, popups, slide show and
 * setting in step. The window placement is read before the first show and written on close.
 */
#include "QuorbelEye/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/SchemeColor.h"
#include "QuorbelEye/CloseWnd.h"
#include "QuorbelEye/PhotoCmdWnd.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoViewerView.h"
#include "QuorbelEye/PhotoWnd.h"
#include "platform/ProfileFile.h"

namespace QuorbelEye {

namespace {

const QString kPlacementSection = QStringLiteral("PhotoViewer");
const QString kPlacementKey = QStringLiteral("WindowPlacement");
// The photo window's timers 1 to 11 stop before the window closes.
constexpr int kLastTimer = 11;

// The viewer's look: Fusion in fixed dark colours.
void ApplyDarkLook() {
    // The style is replaced only when another one is active; the application takes ownership of
    // the new one.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), disabled(130, 130, 130);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, QColor(32, 32, 32));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(255, 80, 80));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(90, 160, 240));
    // The calls without a group above set the role for all groups, so the disabled colours must
    // come after them or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    QApplication::setPalette(palette);
}

} // namespace

// The initialisers depend on the members' declaration order: the client exists before its
// children, and the view before the photo window is fetched from it and before the strip receives
// it.
CMainFrame::CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document)
    : m_app(app), m_document(document), m_client(new QWidget(this)),
      m_view(new CPhotoViewerView(*this, *document, m_client)), m_photoWnd(m_view->GetPhotoWnd()),
      m_strip(new CPhotoListWnd(m_view, m_client)), m_cmdBar(new CPhotoCmdWnd(this, m_client)),
      m_closeWnd(new CCloseWnd(m_client)) {
    setObjectName(QStringLiteral("QuorbelPhotoViewerMainWnd"));
    setWindowIcon(QIcon(QStringLiteral(":/QuorbelEye/128.png")));
    ApplyDarkLook();
    // The palette is copied after the dark look is applied, and only its window colour is changed,
    // so the client shows the configured background.
    QPalette background = m_client->palette();
    background.setColor(QPalette::Window, SchemeColor(theSettings.m_crPhotoViewBackground));
    m_client->setPalette(background);
    m_client->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setCentralWidget(m_client);
    // The popups float above the picture; the bar shows, the strip and the close button wait.
    m_strip->hide();
    m_closeWnd->hide();
    m_cmdBar->SetAlpha(kBarAlpha);
    // Each raise puts the popup on top, so the close button ends above the bar and the strip.
    // Without focus they leave the keys to the view.
    for (QWidget* popup : {static_cast<QWidget*>(m_strip), static_cast<QWidget*>(m_cmdBar),
                           static_cast<QWidget*>(m_closeWnd)}) {
        popup->setFocusPolicy(Qt::NoFocus);
        popup->raise();
    }
    // The filter on the client serves its resizes; the one on the application catches Esc
    // whichever widget of the frame has the focus.
    m_client->installEventFilter(this);
    qApp->installEventFilter(this);
    AttachFilmStrip();
    resize(1024, 700);
    // The keys are the view's accelerators; the frame carries full screen.
    MapCommand(ID_VIEW_FULLSCREEN, [this](UINT) { SetFullScreen(!IsFullScreen(), false); });
    UpdateTitle();
}

CMainFrame::~CMainFrame() {
    // The strip's worker stops while the frame is whole (the wait runs events); the document,
    // which may outlive the strip, no longer reaches it.
    m_strip->SetFolder(nullptr, -1);
    // The callbacks given in AttachFilmStrip capture this frame, so they are replaced by empty
    // ones before it is gone.
    m_document->SetFilmStrip(nullptr, {}, {});
}

void CMainFrame::AttachFilmStrip() {
    m_document->SetFilmStrip(
        m_strip, [this] { m_strip->StopWorker(); },
        [this](PhotoFolder* folder, int position) { m_strip->SetFolder(folder, position); });
}

// In a client of 1024 x 700 the bar starts at y 660, the strip at y 610 and the close button at
// (976, -48), which leaves just its lower left 48 x 48 pixels inside the client.
void CMainFrame::PlacePopups() {
    const int w = m_client->width(), h = m_client->height();
    m_cmdBar->setGeometry(0, h - kBarHeight, w, kBarHeight);
    m_strip->setGeometry(0, h - kBarHeight - kStripHeight, w, kStripHeight);
    m_closeWnd->setGeometry(w - kCloseSize / 2, -kCloseSize / 2, kCloseSize, kCloseSize);
}

// The window state switches only when it differs, but the popups are set on every call, so a slide
// show started in full screen still hides the close button and the strip. Leaving also stops a
// slide show and rewrites the title. With forSlideShow set the stored setting stays as it was.
void CMainFrame::SetFullScreen(bool on, bool forSlideShow) {
    if (on != m_fullScreen.IsFullScreen()) {
        if (on)
            m_fullScreen.Enter(this);
        else
            m_fullScreen.Leave(this);
        m_photoWnd->FinishFade();
    }
    if (on) {
        m_closeWnd->setVisible(!forSlideShow);
        if (forSlideShow)
            m_strip->hide();
        m_cmdBar->hide();
    } else {
        m_photoWnd->StopSlideShow();
        UpdateTitle();
        m_closeWnd->hide();
        m_cmdBar->SetAlpha(kBarAlpha);
        m_cmdBar->show();
    }
    if (!forSlideShow)
        theSettings.SetPhotoViewFullScreen(on ? 1 : 0);
}

QObject* CMainFrame::FilmStrip() {
    return m_strip;
}

QObject* CMainFrame::CommandBar() {
    return m_cmdBar;
}

// isHidden tells whether the popup itself was hidden; isVisible would also be false while the
// frame is not shown yet.
bool CMainFrame::IsFilmStripVisible() {
    return !m_strip->isHidden();
}

bool CMainFrame::IsCommandBarVisible() {
    return !m_cmdBar->isHidden();
}

void CMainFrame::ShowFitButton(bool fitForm) {
    m_cmdBar->SetFitButton(fitForm);
}

// A new Popup value needs its case here, because ShowPopup uses the result directly.
QWidget* CMainFrame::PopupWidget(Popup popup) const {
    switch (popup) {
    case Popup::FilmStrip:
        return m_strip;
    case Popup::CommandBar:
        return m_cmdBar;
    case Popup::CloseButton:
        return m_closeWnd;
    }
    return nullptr;
}

void CMainFrame::ShowPopup(Popup popup, bool show) {
    PopupWidget(popup)->setVisible(show);
}

// The strip keeps its alpha as a fraction, so it is scaled to 0 to 255 and rounded: 0.5 gives 128.
// Rounding lets a value set through SetPopupAlpha come back unchanged.
int CMainFrame::GetPopupAlpha(Popup popup) {
    switch (popup) {
    case Popup::FilmStrip:
        return qRound(m_strip->GetAlpha() * 255);
    case Popup::CommandBar:
        return m_cmdBar->GetAlpha();
    case Popup::CloseButton:
        break;
    }
    return CCloseWnd::kAlpha;
}

// The strip's value is bounded here, so 300 becomes 255 and then 1.0; the bar bounds its own. A
// value for the close button is ignored.
void CMainFrame::SetPopupAlpha(Popup popup, int alpha) {
    if (popup == Popup::FilmStrip)
        m_strip->SetAlpha(qBound(0, alpha, 255) / 255.0);
    else if (popup == Popup::CommandBar)
        m_cmdBar->SetAlpha(alpha);
}

QObject* CMainFrame::View() {
    return m_view;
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

// The name is appended directly, so the settings folder must end with a separator. An empty result
// tells the callers that no placement can be read or written.
QString CMainFrame::ProfileFile() const {
    return m_app.SettingsFolder().isEmpty() ? QString()
                                            : m_app.SettingsFolder() + QStringLiteral("profile.ini");
}

// The stored text is Base64 of Qt's geometry bytes. It is restored before show, so the window
// first appears at its old place.
void CMainFrame::ShowRestored() {
    const QString file = ProfileFile();
    const QByteArray stored =
        file.isEmpty()
            ? QByteArray()
            : QByteArray::fromBase64(
                  GetPrivateProfileString(kPlacementSection, kPlacementKey, QString(), file).toLatin1());
    // A placement that is missing or damaged leaves the window where it is.
    if (!stored.isEmpty())
        restoreGeometry(stored);
    show();
}

// Nothing is written in full screen, so the last placement of the normal window stays for the next
// start.
void CMainFrame::SavePlacement() {
    const QString file = ProfileFile();
    if (m_fullScreen.IsFullScreen() || file.isEmpty())
        return;
    WritePrivateProfileString(kPlacementSection, kPlacementKey,
                              QString::fromLatin1(saveGeometry().toBase64()), file);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    for (int id = 1; id <= kLastTimer; ++id)
        m_photoWnd->StopTimer(id);
    SavePlacement();
    QMainWindow::closeEvent(event);
}

// The application filter sees the events of all objects, so Esc is taken only from widgets whose
// top-level window is this frame; dialogs keep theirs. A resize is only observed and goes on to
// the client.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        PlacePopups();
        return false;
    }
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (m_fullScreen.IsFullScreen())
        SetFullScreen(false, false);
    else
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
}

bool CMainFrame::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QMainWindow::event(event);
}

// The command number is the low 16 bits of wParam; a command the frame has not mapped goes on to
// the view through NextCommandTarget.
LRESULT CMainFrame::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    if (code == WM_COMMAND)
        return RouteCommand(UINT(wParam & 0xFFFF));
    return m_view->OnMessage(code, wParam, lParam);
}

} // namespace QuorbelEye
