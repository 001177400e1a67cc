/*
 * An edit lasts from StartEdit until the box loses the focus. StartEdit fills and places the box,
 * later text changes resize it through FitHeight, and Return and Escape only hand the focus to the
 * list, so focusOutEvent is where the edit ends and editEnded goes out. m_bActive marks that span.
 * Escape's m_bCancelled is not reset here: ClearCancelled has to run before the next edit, or that
 * edit reports a null text too.
 */
#include "Quorbel/browser/CPvEdit.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "Quorbel/browser/CShellListCtrl.h"
#include "platform/Controls.h"

CPvEdit::CPvEdit(CShellListCtrl* list, bool centred)
    : QPlainTextEdit(list), m_pList(list), m_bCentred(centred) {
    SetDlgCtrlID(this, kControlId);
    setFont(list->NormalFont());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box grows with its text, so it never scrolls; a bar would only cover a one-line name.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    document()->setDocumentMargin(1);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_bActive)
            FitHeight();
    });
}

void CPvEdit::StartEdit(int index, const QRect& rect, const QString& text) {
    if (text.isEmpty())
        return;
    // Index, flag and rectangle come before setPlainText, whose textChanged signal already runs
    // FitHeight on them.
    m_nItemIndex = index;
    m_bActive = true;
    m_editRect = rect;
    setPlainText(text);
    // Alignment belongs to the text's blocks, so it can only be applied once the text is in.
    if (m_bCentred) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        all.mergeBlockFormat(format);
    }
    FitHeight();
    show();
    setFocus();
    // The name without its extension.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // "photo.v2.jpg" has its last dot at 8, so "photo.v2" is selected; a name without a dot is
    // selected whole, and ".profile" (dot at 0) gets no selection.
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.setPosition(int(dot < 0 ? text.size() : dot), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CPvEdit::FitHeight() {
    // An emptied box is measured as one space and so keeps the height of a line.
    const QString text = toPlainText().isEmpty() ? QStringLiteral(" ") : toPlainText();
    // Measured at the width the text wraps at, inside the frame and the document's margin.
    const int inside = 2 * (frameWidth() + int(document()->documentMargin()));
    const QRect measured = QFontMetrics(font()).boundingRect(
        QRect(0, 0, qMax(1, m_editRect.width() - inside), 100000),
        int(Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextExpandTabs), text);
    const int clientBottom = m_pList->rect().bottom() + 1;
    // With top 40 and a text 32 high the bottom is 40 + 5 + 32 = 77; in a list 70 high it is held
    // at 68, which leaves a box 28 high.
    const int bottom = qMin(m_editRect.top() + kHeightMargin + measured.height(), clientBottom - 2);
    m_editRect.setBottom(bottom - 1);
    setGeometry(m_editRect.left(), m_editRect.top(), m_editRect.width(), bottom - m_editRect.top());
}

bool CPvEdit::event(QEvent* event) {
    // The editing keys reach the box before the frame's shortcuts take them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Escape:
        case Qt::Key_Backspace:
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press
            // instead of firing a shortcut.
            event->accept();
            return true;
        default:
            if (key->modifiers() & Qt::ControlModifier) {
                event->accept();
                return true;
            }
        }
    }
    return QPlainTextEdit::event(event);
}

void CPvEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Set before the focus moves, because focusOutEvent reads it to choose between the text
        // and null.
        m_bCancelled = true;
        m_pList->setFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pList->setFocus();
        return;
    default:
        QPlainTextEdit::keyPressEvent(event);
    }
}

void CPvEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!m_bActive)
        return;
    // Cleared before hide() and the signal, so a further focus change they cause cannot report the
    // edit twice.
    m_bActive = false;
    const QString text = m_bCancelled ? QString() : toPlainText();
    hide();
    emit editEnded(m_nItemIndex, text);
}
