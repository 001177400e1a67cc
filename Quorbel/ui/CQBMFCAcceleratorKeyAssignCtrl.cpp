/*
 * Records key presses as an accelerator. A key that may be a shortcut arrives as ShortcutOverride;
 * accepting it in event() makes Qt deliver it as an ordinary key press, which keyPressEvent
 * translates and stores through SetAccel.
 */
#include "Quorbel/ui/CQBMFCAcceleratorKeyAssignCtrl.h"

#include <QKeyEvent>

namespace {

// Shift is masked out because Shift+Tab moves the focus too; Ctrl+Tab keeps its modifier and is
// recorded.
bool MovesFocus(const QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::ShiftModifier;
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && modifiers == Qt::NoModifier;
}

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

CQBMFCAcceleratorKeyAssignCtrl::CQBMFCAcceleratorKeyAssignCtrl(QWidget* parent) : QLineEdit(parent) {
    // The text is the recorded key, never typed, pasted or dropped.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CQBMFCAcceleratorKeyAssignCtrl::SetAccel(WORD key, BYTE flags) {
    m_accel.key = key;
    m_accel.fVirt = flags;
    const QString text = AcceleratorText(key, flags);
    setText(text);
    m_bKeyDefined = !text.isEmpty();
}

void CQBMFCAcceleratorKeyAssignCtrl::ResetKey() {
    m_accel = ACCEL();
    m_bKeyDefined = false;
    clear();
}

bool CQBMFCAcceleratorKeyAssignCtrl::event(QEvent* event) {
    // A key that is a shortcut of the window would run its command instead of being recorded.
    if (event->type() == QEvent::ShortcutOverride && !MovesFocus(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CQBMFCAcceleratorKeyAssignCtrl::keyPressEvent(QKeyEvent* event) {
    // Accepted before any check, so that a key that records nothing is not passed on to the parent
    // widget.
    event->accept();
    if (IsModifierKey(event->key()))
        return;
    const WORD key = VirtualKeyFromQtKey(event->key(), event->modifiers());
    // A key without a virtual-key code gives 0 and leaves the earlier combination in place.
    if (key != 0)
        SetAccel(key, BYTE(FVIRTKEY | AccelFlagsFromModifiers(event->modifiers())));
}
