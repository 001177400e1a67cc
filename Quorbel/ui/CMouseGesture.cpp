/*
 * Follows a drag with the right button, turns it into a string of direction letters and posts the
 * command that the gesture list has for it. A press resets the state and grabs the mouse for the
 * owner, moves add strokes to a small ring buffer, and the release looks the name up or, without a
 * stroke, hands the click back. Two conditions steer this: the mouse grab marks a drag in
 * progress, while m_bActive lasts beyond a handed-back click until TakeContextMenu clears it.
 * CMouseGestureFilter feeds the same calls from the events of a view's viewport.
 */
#include "Quorbel/ui/CMouseGesture.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "QBUtils/Gesture.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "platform/Messages.h"

namespace {

const QString kSection = QStringLiteral("GESTURE");
// Also the margin by which repaint areas are widened, so that the line's thickness and round ends
// fall inside them.
constexpr int kPenWidth = 3;
// Beyond this many pixels squared from where the stroke began a move is a stroke.
constexpr int kStrokeDistance2 = 64;

QString StrokeWord(char16_t stroke) {
    switch (stroke) {
    case u'U':
        return GetLangText(QStringLiteral("ID_UP"), kSection, QStringLiteral("Up"));
    case u'D':
        return GetLangText(QStringLiteral("ID_DOWN"), kSection, QStringLiteral("Down"));
    case u'L':
        return GetLangText(QStringLiteral("ID_LEFT"), kSection, QStringLiteral("Left"));
    default:
        return GetLangText(QStringLiteral("ID_RIGHT"), kSection, QStringLiteral("Right"));
    }
}

// The direction of a move from the stroke's start; 0 within the distance or on a diagonal.
char16_t StrokeOf(const QPoint& delta) {
    const int dx = delta.x(), dy = delta.y();
    // A move of (8, 0) gives 64 and is no stroke yet; (9, 0) gives 81 and is R. (7, 7) is long
    // enough, but neither axis is larger, so it falls through to 0.
    if (dx * dx + dy * dy <= kStrokeDistance2)
        return 0;
    if (dx > qAbs(dy) && dx > 0)
        return u'R';
    if (qAbs(dx) > qAbs(dy) && dx < 0)
        return u'L';
    if (dy > qAbs(dx) && dy > 0)
        return u'D';
    if (qAbs(dy) > qAbs(dx) && dy < 0)
        return u'U';
    return 0;
}

// Posted, not sent: the event arrives after the current handler has returned, and Qt's event queue
// owns and deletes it.
void PostMouse(QWidget* owner, QEvent::Type type, const QPoint& point, Qt::MouseButtons buttons) {
    QCoreApplication::postEvent(owner,
                                new QMouseEvent(type, QPointF(point), QPointF(owner->mapToGlobal(point)),
                                                Qt::RightButton, buttons, Qt::NoModifier));
}

} // namespace

// The trail over the owner: Qt draws only in paint events, so the line lives in a child that
// lets every mouse event through and paints the points so far.
class CGestureTrail : public QWidget {
public:
    CGestureTrail(const QPolygon& points, QWidget* owner) : QWidget(owner), m_points(points) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_points.size() < 2)
            return;
        QPainter painter(this);
        painter.setPen(QPen(QColor(0x99, 0xCC, 0x00), kPenWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(m_points);
    }

private:
    // Refers to the tracker's own trail, so new points show at the next paint without a copy. The
    // tracker must therefore outlive this widget, which its destructor deletes.
    const QPolygon& m_points;
};

// The gesture list is not owned and may be null; no name then finds a command. Without an owner
// there is no trail widget, and OnRButtonDown declines before it would use one.
CMouseGesture::CMouseGesture(bool enabled, const CGestureList* gestures, QWidget* owner)
    : m_pOwner(owner), m_bEnabled(enabled), m_pGestures(gestures) {
    if (m_pOwner)
        m_pTrailWidget = new CGestureTrail(m_trail, m_pOwner);
    if (m_pTrailWidget)
        m_pTrailWidget->hide();
}

CMouseGesture::~CMouseGesture() {
    // Null when the owner has already destroyed its child, and deleting null does nothing.
    delete m_pTrailWidget.data();
}

bool CMouseGesture::HoldsCapture() const {
    return m_pOwner && QWidget::mouseGrabber() == m_pOwner;
}

bool CMouseGesture::OnRButtonDown(const QPoint& point) {
    if (!m_pOwner || m_bActive || !m_bEnabled)
        return false;
    m_trail.clear();
    m_trailBounds = QRect();
    m_trail << point;
    m_bDrawing = false;
    // The grab brings moves and the release to the owner even when the pointer is outside it, and
    // it is what HoldsCapture tests.
    m_pOwner->grabMouse();
    m_reference = m_last = point;
    m_nHead = m_nTail = 0;
    m_bActive = true;
    m_pTrailWidget->setGeometry(m_pOwner->rect());
    m_pTrailWidget->raise();
    m_pTrailWidget->show();
    return true;
}

bool CMouseGesture::OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                const QPoint& point) {
    // The right button must be the only one held, with no Shift, Ctrl, Alt or Meta. A declined
    // move leaves the grab and the strokes as they are, so a later move can carry on.
    if (!HoldsCapture() || theSettings.m_nRButtonDown || !m_bEnabled || buttons != Qt::RightButton ||
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // The trail starts growing only after the first stroke, so the small movements of a click draw
    // nothing. Its first line runs from the press point, which OnRButtonDown put in both the trail
    // and m_last.
    if (m_bDrawing && m_bShowTrail) {
        m_trail << point;
        m_pTrailWidget->update(
            QRect(m_last, point).normalized().adjusted(-kPenWidth, -kPenWidth, kPenWidth, kPenWidth));
        m_last = point;
    }
    if (const char16_t stroke = StrokeOf(point - m_reference)) {
        m_bDrawing = true;
        RecordStroke(stroke);
        // Moves on even when the direction repeats, so a turn is noticed a little over 8 pixels
        // after it. A diagonal leaves the reference alone, and the distance keeps growing.
        m_reference = point;
    }
    return true;
}

// One slot of the ring stays free to tell full from empty, so five slots hold four strokes. With
// U, R, D, L stored, head is 0 and tail 4; another U fills slot 4, the tail wraps to 0 and meets
// the head, which moves to 1, leaving "RDLU".
void CMouseGesture::RecordStroke(char16_t stroke) {
    const bool empty = m_nHead == m_nTail;
    // Emptiness is tested first, because the slot before the tail may then hold a stroke of an
    // earlier gesture.
    if (empty || m_strokes[(m_nTail + kRing - 1) % kRing] != stroke) {
        m_strokes[m_nTail] = stroke;
        m_nTail = (m_nTail + 1) % kRing;
        if (m_nTail == m_nHead)
            m_nHead = (m_nHead + 1) % kRing;
    }
    if (m_bShowText && m_nHead != m_nTail) {
        const QString name = StrokeName();
        ShowStatusText(StatusText(name, m_pGestures ? UINT(m_pGestures->GetCmdFromName(name)) : 0));
    }
}

QString CMouseGesture::StrokeName() const {
    QString name;
    for (int i = m_nHead; i != m_nTail; i = (i + 1) % kRing)
        name += QChar(m_strokes[i]);
    return name;
}

// With the English texts used here, "UR" and command 0 give "Gesture: UpRight => ".
QString CMouseGesture::StatusText(const QString& strokeName, UINT command) {
    // Each stroke is translated once: a stroke's text may itself hold the capitals U, D, L or R.
    QString text =
        GetLangText(QStringLiteral("ID_GESTURE"), kSection, QStringLiteral("Gesture")) + QStringLiteral(": ");
    for (const QChar stroke : strokeName)
        text += StrokeWord(stroke.unicode());
    text += QStringLiteral(" => ");
    if (command)
        text += GetLangText(command);
    return text;
}

void CMouseGesture::ShowStatusText(const QString& text) const {
    GetAppServices()->ShowStatusInformation(text);
}

bool CMouseGesture::OnRButtonUp(const QPoint& point) {
    if (!HoldsCapture())
        return false;
    // Let go before the click is handed back: TakeContextMenu refuses the menu while the grab
    // lasts, and the reposted release is declined only without it.
    m_pOwner->releaseMouse();
    ShowStatusText(QString());
    const bool strokes = m_nHead != m_nTail && !theSettings.m_nRButtonDown;
    if (strokes) {
        // A name without a command still ends as a gesture: nothing is posted and the click is not
        // handed back.
        const UINT command = m_pGestures ? UINT(m_pGestures->GetCmdFromName(StrokeName())) : 0;
        if (command)
            GetAppServices()->PostFrameCommand(command);
        // Lets the bounds computed in EraseTrail take in the release point.
        m_trail << point;
        m_bActive = false;
    } else if (m_bActive) {
        HandBackClick(point);
    }
    EraseTrail();
    return true;
}

void CMouseGesture::HandBackClick(const QPoint& point) {
    // Still active: the reposted press is declined and reaches the owner's own handling.
    PostMouse(m_pOwner, QEvent::MouseButtonPress, point, Qt::RightButton);
    PostMouse(m_pOwner, QEvent::MouseButtonRelease, point, Qt::NoButton);
    QCoreApplication::postEvent(
        m_pOwner, new QContextMenuEvent(QContextMenuEvent::Mouse, point, m_pOwner->mapToGlobal(point)));
}

bool CMouseGesture::TakeContextMenu() {
    if (HoldsCapture())
        return false;
    // After a handed-back click this is what ends the active state; until the owner calls it,
    // OnRButtonDown declines further presses.
    m_bActive = false;
    return true;
}

void CMouseGesture::EraseTrail() {
    if (m_trail.isEmpty()) {
        m_trailBounds = QRect();
    } else {
        // The bounds outlast the clearing of the points below, so TrailBounds still gives the area
        // of the finished trail.
        m_trailBounds = m_trail.boundingRect().adjusted(-kPenWidth, -kPenWidth, kPenWidth, kPenWidth);
        m_pOwner->update(m_trailBounds);
    }
    m_trail.clear();
    m_pTrailWidget->hide();
}

// The view owns the filter as its child, while the tracker's owner is the viewport, where a scroll
// area receives its mouse events.
CMouseGestureFilter::CMouseGestureFilter(bool enabled, const CGestureList* gestures,
                                         QAbstractScrollArea* view)
    : QObject(view), m_pGesture(std::make_unique<CMouseGesture>(enabled, gestures, view->viewport())) {
    view->viewport()->installEventFilter(this);
}

// Returning true keeps the event from the viewport, so the tracker's answer to a mouse event can
// be passed on as it is.
bool CMouseGestureFilter::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::RightButton && m_pGesture->OnRButtonDown(mouse->position().toPoint());
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return m_pGesture->OnMouseMove(mouse->buttons(), mouse->modifiers(), mouse->position().toPoint());
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::RightButton && m_pGesture->OnRButtonUp(mouse->position().toPoint());
    }
    case QEvent::ContextMenu:
        // The view shows its menu only when the tracker lets it.
        return !m_pGesture->TakeContextMenu();
    default:
        return false;
    }
}
