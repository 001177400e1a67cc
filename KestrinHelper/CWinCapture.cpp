/*
 * Lets the user pick a part of the screen and returns it as a picture. RunCaptureDialog chooses
 * the backend; on X11, OnInitDialog freezes the screen and either settles the selection at once or
 * goes on to show the frozen picture for aiming. Mouse, keys and menu commands work by changing
 * m_nCaptureType, m_ptLast, m_bAnchored and m_rcSelection, and paintEvent draws from these. An
 * accepted selection or a switch to Desktop ends through one last paint, then done and OnClose.
 * CreateResultBitmap must run after DoModal, because OnClose deletes the helper that was given the
 * address of m_frozen.
 */
#include "KestrinHelper/CWinCapture.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

#include "KestrinHelper/CCtrZoom.h"
#include "KestrinHelper/CWinCaptureHelper.h"
#include "KestrinHelper/CaptureBackend.h"
#include "KestrinHelper/CaptureCursors.h"
#include "KestrinHelper/CaptureSound.h"
#include "KestrinHelper/PortalScreenshot.h"
#include "KestrinHelper/X11WindowSource.h"

namespace {

constexpr int kBlinkMs = 350;
// How long the screen may take to show what the capture window covered once it has gone.
constexpr int kSettleMs = 60;

// Makes a rectangle of any two opposite corners: (300, 200) and (100, 250) give left 100, top 200,
// right 300 and bottom 250, which is 200 by 50 pixels as right and bottom are exclusive.
QBRect Normalised(QPoint a, QPoint b) {
    return QBRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                  std::max(a.y(), b.y()));
}

QBRect Offset(QBRect rect, QPoint by) {
    if (!rect.IsRectNull())
        rect.OffsetRect(by.x(), by.y());
    return rect;
}

} // namespace

CWinCapture::CWinCapture(int type)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint),
      m_settings(CaptureSettings::Load()), m_nCaptureType(type) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_blinkTimer.setInterval(kBlinkMs);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] { OnBlink(); });
    MapCommands();
}

CWinCapture::~CWinCapture() {
    if (!m_bClosed)
        OnClose();
}

void CWinCapture::MapCommands() {
    // Serves both the switch to Region and its reset: dropping the anchor brings back the cross
    // lines and waits for a new first corner.
    const auto toRegion = [this](UINT) {
        if (m_nCaptureType == Object)
            StopBlink();
        m_nCaptureType = Region;
        m_bAnchored = false;
        UpdateCursor();
        Invalidate();
    };
    MapCommand(ID_REGION_MODE, toRegion);
    MapCommand(ID_RESET_REGION, toRegion);
    MapCommand(ID_WINDOW_MODE, [this](UINT) {
        m_nCaptureType = Object;
        UpdateCursor();
        Invalidate();
        StartBlink();
    });
    MapCommand(ID_OPTIONS, [this](UINT) { ShowOptions(); });
    MapCommand(ID_DISMISS_MENU, [](UINT) {});
    // The pointer has been over the menu, so the last point seen by this window counts.
    MapCommand(ID_ACCEPT_POSITION, [this](UINT) { OnLButtonDown(m_ptLast); });
    MapCommand(ID_ABORT, [this](UINT) { reject(); });
    MapCommand(ID_DESKTOP_MODE, [this](UINT) {
        if (m_nCaptureType == Object)
            StopBlink();
        m_nCaptureType = Desktop;
        // The selection is set as well as the type, because CreateResultBitmap gives no picture
        // for an empty one.
        m_rcSelection = QBRect(0, 0, m_nScreenWidth, m_nScreenHeight);
        if (m_pHelper)
            m_pHelper->hide();
        // The next paint ends the capture.
        Invalidate();
    });
    MapCommand(ID_TOGGLE_HELP, [this](UINT) { ToggleHelper(); });
    MapCommand(ID_TOGGLE_CURSOR, [this](UINT) {
        m_bShowCursor = !m_bShowCursor;
        UpdateCursor();
    });
}

int CWinCapture::DoModal() {
    // False means there is nothing to aim at: either the selection is already settled or it stayed
    // empty, and then CreateResultBitmap returns null. exec is skipped, so done does not run and
    // OnClose is called here.
    if (!OnInitDialog()) {
        // Ended while starting: never shown.
        OnClose();
        return IDOK;
    }
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CWinCapture::OnInitDialog() {
    // The snapshot of the windows comes before this window is shown, so it is not among them.
    m_pWindows = X11WindowSource::FromApplication();
    if (m_pWindows)
        m_windowHelper.ListWindows(*m_pWindows);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    m_nScreenWidth = area.width();
    m_nScreenHeight = area.height();
    if (screen)
        m_frozen = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    // Without a picture of the screen there is nothing to aim at or to give: the selection stays
    // empty and the capture gives no picture.
    if (m_frozen.isNull())
        return false;
    // Window rectangles are the root window's; this window and its pictures are the screen's.
    const QPoint toScreen = -area.topLeft();
    switch (m_nCaptureType) {
    case Desktop:
        m_rcSelection = QBRect(0, 0, m_nScreenWidth, m_nScreenHeight);
        return false;
    case Window:
    case ClientArea:
        // Without a window source or a foreground window the selection stays empty. With the
        // primary screen at (1920, 0), a window whose left edge is at 2000 gets 80.
        if (const WindowId foreground = m_pWindows ? m_pWindows->ForegroundWindow() : 0) {
            m_rcSelection = Offset(m_nCaptureType == Window ? m_pWindows->WindowRect(foreground)
                                                            : m_pWindows->ClientRect(foreground),
                                   toScreen);
        }
        return false;
    default:
        break;
    }
    m_ptLast = QPoint(m_nScreenWidth / 2, m_nScreenHeight / 2);
    QCursor::setPos(area.topLeft() + m_ptLast);
    setGeometry(area);
    m_pHelper = new CWinCaptureHelper(this);
    // The helper is handed the address of m_frozen, so the picture must stay in place until
    // OnClose has deleted the helper.
    m_pHelper->SetSource(&m_frozen, m_nScreenWidth, m_nScreenHeight);
    m_pHelper->setVisible(m_settings.showHelper != 0);
    if (m_nCaptureType == Object)
        StartBlink();
    UpdateCursor();
    return true;
}

void CWinCapture::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    MakeTopmost();
    // The server grants grabs only on a window that is mapped by then.
    QTimer::singleShot(0, this, [this] {
        // The capture may have ended, or the options may have opened, before the timer fires;
        // grabs taken then would keep input from the dialog.
        if (m_bClosed || m_bOptionsOpen)
            return;
        TakeGrabs(true);
        // The pointer was put in the middle before the window came; nothing reports it there.
        OnMouseMove(m_ptLast);
    });
}

void CWinCapture::MakeTopmost() {
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && geometry() != screen->geometry())
        setGeometry(screen->geometry());
    raise();
}

void CWinCapture::TakeGrabs(bool on) {
    // A request for the grabs while the window is hidden releases them instead.
    if (on && isVisible()) {
        grabKeyboard();
        grabMouse();
    } else {
        releaseMouse();
        releaseKeyboard();
    }
}

// The callers below use this only for Region and Object; any other type would get the object
// settings.
const CaptureFrameSettings& CWinCapture::Frame() const {
    return m_nCaptureType == Region ? m_settings.region : m_settings.object;
}

CaptureFrameSettings& CWinCapture::Frame() {
    return m_nCaptureType == Region ? m_settings.region : m_settings.object;
}

void CWinCapture::paintEvent(QPaintEvent*) {
    QPainter window(this);
    // The last paint shows the picture without frame or lines. Ending is queued, because done
    // hides the window and must not run inside its own paint; m_bEnding keeps further paints from
    // queueing it again.
    if (m_bAccepted || m_nCaptureType == Desktop) {
        window.drawImage(0, 0, m_frozen);
        if (!m_bEnding) {
            m_bEnding = true;
            QMetaObject::invokeMethod(
                this, [this] { done(QDialog::Accepted); }, Qt::QueuedConnection);
        }
        return;
    }
    // Frames and lines are inverted on a copy of the frozen picture, which is then shown at once.
    QImage canvas = m_frozen.copy();
    QPainter painter(&canvas);
    painter.setFont(font());
    if (m_nCaptureType == Region && !m_bAnchored) {
        m_drawUtil.DrawCrossLines(painter, false, m_ptLast.x(), m_ptLast.y(), m_nScreenWidth,
                                  m_nScreenHeight);
    } else if (m_nCaptureType == Region || m_nCaptureType == Object) {
        const CaptureFrameSettings& frame = Frame();
        m_drawUtil.DrawShape(painter, frame.showLabel, frame.shape, frame.penWidth, m_rcSelection,
                             frame.cornerSize, frame.cornerSize);
        // Drawn a second time, the frame is gone and the label stays.
        if (m_nCaptureType == Object && m_bBlinkOdd)
            m_drawUtil.DrawShape(painter, false, frame.shape, frame.penWidth, m_rcSelection, frame.cornerSize,
                                 frame.cornerSize);
    }
    painter.end();
    window.drawImage(0, 0, canvas);
}

void CWinCapture::Invalidate() {
    // A full paint shows the frame; the blinking starts again from there.
    m_bBlinkOdd = false;
    update();
}

void CWinCapture::OnBlink() {
    m_bBlinkOdd = !m_bBlinkOdd;
    update();
}

void CWinCapture::StartBlink() {
    m_blinkTimer.start();
}

void CWinCapture::StopBlink() {
    m_blinkTimer.stop();
}

void CWinCapture::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bOptionsOpen && !m_bClosed)
        OnMouseMove(event->position().toPoint());
}

void CWinCapture::OnMouseMove(QPoint point) {
    MakeTopmost();
    const bool moved = m_pHelper && m_pHelper->FollowCursor(point.x(), point.y(), &m_frozen,
                                                            m_nCaptureType == Region && !m_bAnchored);
    if (m_nCaptureType == Object) {
        // The window list works in root coordinates, so the point goes out with the origin added
        // and the rectangle comes back with it taken off.
        const QPoint origin = geometry().topLeft();
        const QBRect r = Offset(m_windowHelper.WindowRectFromPoint(point + origin), -origin);
        // Moving within one window asks for no paint unless the helper reports true, so the
        // blinking goes on undisturbed.
        if (r != m_rcSelection || moved) {
            m_rcSelection = r;
            Invalidate();
        }
    } else if (m_nCaptureType == Region) {
        if (m_bAnchored)
            m_rcSelection = Normalised(m_ptAnchor, point);
        Invalidate();
    }
    // update only schedules the paint, so the cross lines are drawn at this new point even though
    // it is stored last.
    m_ptLast = point;
}

void CWinCapture::mousePressEvent(QMouseEvent* event) {
    if (m_bOptionsOpen || m_bClosed)
        return;
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A click where the cursor has not been reported yet counts from its own place.
        if (point != m_ptLast)
            OnMouseMove(point);
        OnLButtonDown(point);
    } else if (event->button() == Qt::RightButton) {
        if (QMenu* menu = PopupMenu(m_nCaptureType)) {
            // The grabs are given up so that the menu can take the mouse and keyboard. The chosen
            // command may have ended the capture by the time exec returns, so they are taken back
            // only if it is still open.
            TakeGrabs(false);
            menu->exec(event->globalPosition().toPoint());
            if (!m_bClosed)
                TakeGrabs(true);
        }
    }
}

void CWinCapture::OnLButtonDown(QPoint point) {
    if (m_nCaptureType == Object) {
        StopBlink();
        Accept();
    } else if (m_nCaptureType == Region) {
        // The first click sets the anchor and the second accepts. The rectangle comes from the
        // last OnMouseMove, not from point, so mousePressEvent brings the aim up to date first.
        m_bAnchored = !m_bAnchored;
        if (m_bAnchored) {
            m_ptAnchor = point;
            UpdateCursor();
        } else {
            Accept();
        }
    }
}

void CWinCapture::Accept() {
    m_bAccepted = true;
    if (m_pHelper)
        m_pHelper->hide();
    // The next paint ends the capture.
    Invalidate();
}

void CWinCapture::keyPressEvent(QKeyEvent* event) {
    // Ten pixels a key press with Shift, else one. Shift counts from the event's modifiers or from
    // a Shift press this window has seen.
    const int step = event->modifiers() & Qt::ShiftModifier || m_bShift ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowed: Enter never ends the capture.
        return;
    case Qt::Key_Shift:
        m_bShift = true;
        break;
    case Qt::Key_Space:
        // Space works as a left click at the last point, so a region takes two presses.
        OnLButtonDown(m_ptLast);
        break;
    case Qt::Key_Left:
        MoveCursorBy(-step, 0);
        break;
    case Qt::Key_Right:
        MoveCursorBy(step, 0);
        break;
    case Qt::Key_Up:
        MoveCursorBy(0, -step);
        break;
    case Qt::Key_Down:
        MoveCursorBy(0, step);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the unshifted plus key of the main keyboard
        StepZoom(1);
        break;
    case Qt::Key_Minus:
        StepZoom(-1);
        break;
    case Qt::Key_F1:
        ToggleHelper();
        break;
    default:
        break;
    }
    // Esc cancels here.
    QDialog::keyPressEvent(event);
}

void CWinCapture::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Shift)
        m_bShift = false;
    QDialog::keyReleaseEvent(event);
}

void CWinCapture::MoveCursorBy(int dx, int dy) {
    if (m_bOptionsOpen || m_bClosed)
        return;
    const QPoint point = m_ptLast + QPoint(dx, dy);
    // OnMouseMove is called directly rather than left to the pointer's own move event, so a second
    // key press counts from the new point.
    QCursor::setPos(mapToGlobal(point));
    OnMouseMove(point);
}

void CWinCapture::StepZoom(int by) {
    if (!m_pHelper)
        return;
    CCtrZoom& zoom = m_pHelper->Zoom();
    if (zoom.SetStep(zoom.Step() + by)) {
        zoom.update();
        m_pHelper->SetZoomLabel(zoom.Factor());
    }
}

void CWinCapture::UpdateCursor() {
    // The order matters: open options win over a hidden cursor, and both win over the mode's own
    // cursor. Code that changes the mode, the anchor or either flag must call this for the change
    // to show.
    if (m_bOptionsOpen)
        setCursor(Qt::ArrowCursor);
    else if (!m_bShowCursor)
        setCursor(Qt::BlankCursor);
    else if (m_nCaptureType == Object)
        setCursor(CaptureCursor(IDC_OBJECT));
    else if (m_nCaptureType == Region)
        setCursor(CaptureCursor(m_bAnchored ? IDC_REGION_SPAN : IDC_REGION_AIM));
}

QMenu* CWinCapture::PopupMenu(int type) {
    if (type != Object && type != Region)
        return nullptr;
    // A reference into the array, so the new menu is stored there and reused on the next call;
    // this window is its parent and deletes it.
    QMenu*& menu = m_pMenus[type == Object ? 0 : 1];
    if (menu)
        return menu;
    menu = new QMenu(this);
    auto add = [&](UINT id, const QString& text) {
        menu->addAction(text, this, [this, id] { OnCommand(id); });
    };
    add(ID_DISMISS_MENU, QStringLiteral("&Dismiss this Menu"));
    add(ID_ACCEPT_POSITION, QStringLiteral("Accept &Position\tSpace"));
    add(ID_ABORT, QStringLiteral("Abort &Capture\tEsc"));
    menu->addSeparator();
    add(ID_DESKTOP_MODE, QStringLiteral("Switch to &Desktop Mode"));
    if (type == Object) {
        add(ID_REGION_MODE, QStringLiteral("Switch to &Region Mode"));
        menu->addSeparator();
        add(ID_OPTIONS, QStringLiteral("Window Mode &Options..."));
    } else {
        add(ID_WINDOW_MODE, QStringLiteral("Switch to &Window Mode"));
        add(ID_RESET_REGION, QStringLiteral("&Reset the Region Mode"));
        menu->addSeparator();
        add(ID_OPTIONS, QStringLiteral("Region Mode &Options..."));
    }
    menu->addSeparator();
    add(ID_TOGGLE_CURSOR, QStringLiteral("Toggle Cursor"));
    menu->addSeparator();
    add(ID_TOGGLE_HELP, QStringLiteral("Toggle &Help\tF1"));
    return menu;
}

void CWinCapture::ShowOptions() {
    COptionsDlg options(this);
    const bool interactive = m_nCaptureType == Region || m_nCaptureType == Object;
    if (interactive) {
        const CaptureFrameSettings& frame = Frame();
        options.m_nDrawMode = frame.shape;
        options.m_bShowPos = frame.showLabel;
        options.m_nPenWidth = frame.penWidth;
        options.m_nRoundWidth = frame.cornerSize;
        options.m_crBackColor = m_settings.backColor;
        options.m_bPlaySound = m_settings.playSound;
        options.m_bShowHelper = m_settings.showHelper;
        options.m_pOwner = this;
    }
    // Set before the dialog runs, as the mouse handlers and MoveCursorBy do nothing while it is
    // true.
    m_bOptionsOpen = true;
    UpdateCursor();
    if (m_nCaptureType == Object)
        StopBlink();
    TakeGrabs(false);
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // Above this window, which the window manager does not stack, only a window that bypasses
        // it too is seen; such a window gets no focus from it, so it takes the keyboard itself.
        options.setWindowFlag(Qt::X11BypassWindowManagerHint);
        // The grab needs a shown dialog, and exec has not started yet, so it is put off. With
        // options as the context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(50, &options, [&options] { options.grabKeyboard(); });
    }
    // Cancel leaves m_settings alone, except for the helper's visibility, which ToggleHelper
    // stores on the click.
    if (options.DoModal() == IDOK && interactive) {
        Frame() = {options.m_nDrawMode, options.m_bShowPos, options.m_nPenWidth, options.m_nRoundWidth};
        m_settings.backColor = options.m_crBackColor;
        m_settings.playSound = options.m_bPlaySound;
        m_settings.showHelper = options.m_bShowHelper;
    }
    options.releaseKeyboard();
    m_bOptionsOpen = false;
    // Showing the dialog moved the pointer to the dialog's centre, so it goes back to the aim.
    QCursor::setPos(mapToGlobal(m_ptLast));
    if (m_nCaptureType == Object)
        StartBlink();
    if (!m_bClosed)
        TakeGrabs(true);
    UpdateCursor();
    Invalidate();
}

void CWinCapture::ToggleHelper() {
    if (!m_pHelper)
        return;
    m_pHelper->setVisible(!m_pHelper->isVisible());
    if (!m_pHelper->isVisible())
        Invalidate();
    m_settings.showHelper = m_pHelper->isVisible();
    CaptureSettings::SaveShowHelper(m_settings.showHelper);
}

void CWinCapture::done(int result) {
    // An accepted selection, Esc and Abort all come through here. OnClose runs before the base
    // call, which hides the window and lets exec return.
    if (!m_bClosed)
        OnClose();
    QDialog::done(result);
}

void CWinCapture::OnClose() {
    m_bClosed = true;
    StopBlink();
    TakeGrabs(false);
    // The magnifier writes its step as it goes.
    delete m_pHelper;
    // StepZoom, ToggleHelper and OnMouseMove test this pointer, so it must not be left set.
    m_pHelper = nullptr;
    // Reached on cancel too, so options changed during an aborted capture are still saved.
    m_settings.Save(m_nCaptureType);
}

QImage* CWinCapture::CreateResultBitmap() {
    if (m_rcSelection.IsRectEmpty())
        return nullptr;
    // Desktop gives the frozen picture itself, so it must be served before m_frozen is emptied.
    // The other types grab the screen afresh.
    if (m_nCaptureType == Desktop)
        return new QImage(m_drawUtil.CopyBitmap(m_frozen));
    m_frozen = QImage();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    // Window and ClientArea never showed this window, so they have nothing to wait for.
    if (m_pWindows && (m_nCaptureType == Region || m_nCaptureType == Object)) {
        // The screen as it stands without this window: the server has unmapped it and the
        // windows below, ours among them, have drawn what it covered.
        m_pWindows->Sync();
        QElapsedTimer settling;
        settling.start();
        // Events are handled during the wait so that our own windows can repaint; user input is
        // left in the queue.
        while (settling.elapsed() < kSettleMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        m_pWindows->Sync();
    }
    // Only the primary screen is captured; what lies beyond it stays black.
    const QRect wanted = m_rcSelection.ToQRect();
    // On a 1920 by 1080 screen, a selection from (-10, 20) to (90, 70) wants 100 by 50 pixels;
    // only 90 by 50 are grabbed, and they are drawn 10 pixels from the left.
    const QRect inside = wanted & QRect(0, 0, m_nScreenWidth, m_nScreenHeight);
    QImage picture(wanted.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return nullptr;
    picture.fill(Qt::black);
    if (!inside.isEmpty()) {
        const QImage live =
            screen->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height()).toImage();
        if (live.isNull())
            return nullptr;
        QPainter(&picture).drawImage(inside.topLeft() - wanted.topLeft(), live);
    }
    if (m_nCaptureType == Region || m_nCaptureType == Object)
        picture = CDrawUtil::CutToShape(picture, Frame().shape, Frame().cornerSize, m_settings.backColor);
    const QImage result = m_drawUtil.CopyBitmap(picture);
    return result.isNull() ? nullptr : new QImage(result);
}

QImage* RunCaptureDialog(int type) {
    if (type < CWinCapture::Desktop || type > CWinCapture::Object)
        return nullptr;
    QImage* picture = nullptr;
    bool playSound = false;
    switch (CurrentCaptureBackend()) {
    case CaptureBackend::X11: {
        CWinCapture capture(type);
        if (capture.DoModal() == IDOK)
            picture = capture.CreateResultBitmap();
        // Read after DoModal, since the options may have changed it.
        playSound = capture.PlaySound();
        break;
    }
    case CaptureBackend::Portal: {
        const CaptureSettings settings = CaptureSettings::Load();
        picture = PortalScreenshot(type, settings);
        settings.Save(type);
        playSound = settings.playSound != 0;
        break;
    }
    case CaptureBackend::None:
        break;
    }
    if (picture && playSound)
        PlayCaptureSound();
    return picture;
}
