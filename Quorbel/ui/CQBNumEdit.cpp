/*
 * Keeps a line edit's text and its accepted value, m_strValue, in step. A change of the text
 * arrives at ValidateAndClamp, which takes it through SetValue or puts the last value back. Keys
 * are sorted beforehand in keyPressEvent: paste, then navigation, then printable characters, with
 * the rest left to QLineEdit. While Paste works, m_bPasting keeps ValidateAndClamp away from the
 * intermediate text.
 */
#include "Quorbel/ui/CQBNumEdit.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

#include "QBCommon/Formatting.h"
#include "platform/MessageBox.h"

CQBNumEdit::CQBNumEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &CQBNumEdit::ValidateAndClamp);
}

void CQBNumEdit::SetRange(int nMin, int nMax) {
    m_nMin = nMin;
    m_nMax = nMax;
}

bool CQBNumEdit::SetValue(const QString& text, bool /*bWithDelimiters*/) {
    // Only the characters are checked, not their order or the range; an empty text has nothing to
    // refuse and becomes the value.
    if (!m_strValid.isEmpty())
        for (QChar c : text)
            if (!m_strValid.contains(c))
                return false;
    m_strValue = text;
    return true;
}

void CQBNumEdit::ValidateAndClamp() {
    const QString typed = text();
    if (typed == m_strValue || m_bPasting)
        return;
    if (!SetValue(typed)) {
        MessageBeep();
        setText(m_strValue);
        return;
    }
    // An empty field or a lone minus is a number still being typed; clamping it would put a bound
    // there before the first digit.
    if (!m_strValue.isEmpty() && m_strValue != QStringLiteral("-")) {
        // With a range of 1 to 100, "250" becomes "100" and "0" becomes "1".
        const qint64 n = LeadingInteger(m_strValue);
        // Setting the bound comes back here, finds the text equal to the value and stops.
        if (n < m_nMin) {
            m_strValue = QString::number(m_nMin);
            setText(m_strValue);
        } else if (n > m_nMax) {
            m_strValue = QString::number(m_nMax);
            setText(m_strValue);
        }
    }
    // The local copy still holds the text as it came in, so it differs when a bound has replaced
    // it; the selection lets the next digit overwrite that bound.
    if (typed != m_strValue) {
        setText(m_strValue);
        selectAll();
    }
}

void CQBNumEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (OnNavigationKey(event))
        return;
    const QString typed = event->text();
    const bool printable = typed.size() == 1 && typed[0].isPrint();
    // Ctrl combinations and keys without a printable character, such as Backspace, keep their
    // QLineEdit behaviour.
    if (printable && !(event->modifiers() & Qt::ControlModifier)) {
        OnChar(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CQBNumEdit::OnChar(QKeyEvent* event) {
    QChar c = event->text()[0];
    if (m_letterCase == LetterCase::Upper)
        c = c.toUpper();
    else if (m_letterCase == LetterCase::Lower)
        c = c.toLower();
    event->accept();
    // Checked after the case change, so a set of capitals alone accepts a typed "a" under
    // LetterCase::Upper.
    if (!m_strValid.isEmpty() && !m_strValid.contains(c)) {
        MessageBeep();
        return;
    }
    insert(QString(c));
}

bool CQBNumEdit::OnNavigationKey(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Home:
        setCursorPosition(0);
        break;
    case Qt::Key_End:
        setCursorPosition(int(text().size()));
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (ctrl)
            home(shift);
        else
            cursorBackward(shift);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (ctrl)
            end(shift);
        else
            cursorForward(shift);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

void CQBNumEdit::Paste() {
    m_bPasting = true;
    const int s0 = hasSelectedText() ? selectionStart() : cursorPosition();
    const int e0 = hasSelectedText() ? selectionEnd() : cursorPosition();
    paste();
    const int e = qMax(cursorPosition(), hasSelectedText() ? selectionEnd() : 0);
    const QString pasted = text().mid(s0, e - s0);
    // The new value is put together from the old one. With "1234" and "23" selected, s0 is 1 and
    // e0 is 3; pasting "77" gives "1" + "77" + "4". If that is refused, m_strValue is unchanged
    // and setText below undoes the paste.
    if (!SetValue(m_strValue.left(s0) + pasted + m_strValue.mid(e0)))
        MessageBeep();
    setText(m_strValue);
    setCursorPosition(s0);
    m_bPasting = false;
}

void CQBNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CQBNumEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste goes through the same checks as Ctrl+V. Qt names its entries by their
    // translated texts only ("&Paste" and the key after a tab).
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions())
        if (action->text().section(u'\t', 0, 0) == pasteText) {
            // Without this the entry's own paste would run as well as the checked one.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &CQBNumEdit::Paste);
        }
    menu->popup(event->globalPos());
}
