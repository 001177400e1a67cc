/*
 * Turns changes the base slider makes into posted reports. The drag and key handlers read the
 * value before and after QSlider handles the event, so an event that leaves the thumb in place
 * reports nothing. Drag moves also restart a single-shot timer, and its expiry or the button's
 * release makes the position final.
 */
#include "Quorbel/taskpane/CTaskSliderCtrl.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/Controls.h"
#include "platform/Messages.h"

CTaskSliderCtrl::CTaskSliderCtrl(QWidget* parent) : QSlider(parent) {
    Init();
}

CTaskSliderCtrl::CTaskSliderCtrl(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {
    Init();
}

void CTaskSliderCtrl::Init() {
    m_finalTimer.setSingleShot(true);
    m_finalTimer.setInterval(300);
    connect(&m_finalTimer, &QTimer::timeout, this, [this] { Report(value(), true); });
}

QObject* CTaskSliderCtrl::MessageTarget() const {
    // The QPointer turns null when the owner is destroyed, and the search through the ancestors
    // then takes over.
    if (m_pOwner)
        return m_pOwner;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (dynamic_cast<MessageReceiver*>(ancestor))
            return ancestor;
    return nullptr;
}

void CTaskSliderCtrl::Report(int position, bool final) {
    setValue(position);
    update();
    PostMessage(MessageTarget(), UM_SLIDER_CHANGED, WPARAM(GetDlgCtrlID(this)), final ? 1 : 0);
}

void CTaskSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    const int before = value();
    QSlider::mouseMoveEvent(event);
    const int after = value();
    if ((event->buttons() & Qt::LeftButton) && after != before) {
        // Starting a running timer begins its countdown again, so it expires only once the moves
        // pause.
        m_finalTimer.start();
        Report(after, false);
    }
}

void CTaskSliderCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The timer is left running, so a drag can end in two final reports: this one and the timer's.
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && isVisible())
        Report(value(), true);
}

void CTaskSliderCtrl::keyPressEvent(QKeyEvent* event) {
    const int before = value();
    QSlider::keyPressEvent(event);
    if (value() != before)
        Report(value(), true);
}

void CTaskSliderCtrl::wheelEvent(QWheelEvent* event) {
    // A turn would move the thumb without a report, leaving the panel's number field behind.
    event->ignore();
}
