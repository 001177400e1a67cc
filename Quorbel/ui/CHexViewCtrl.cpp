/*
 * Draws a byte buffer as rows of address, hex and character cells, and turns mouse and key input
 * into a selection. The selection is a pair of byte offsets, anchor and caret, which input changes
 * through SetSelection, clamped to the buffer. What is on screen is worked out from these offsets,
 * the scroll bar's value (the top row) and the measured cell size; no row is cached. Painting and
 * hit testing share the column edges from HexLeft and CharLeft, so a change of layout must suit
 * both. Whatever alters the row count or the height must be followed by UpdateScrollBar.
 */
#include "Quorbel/ui/CHexViewCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kMargin = 4;
constexpr int kMenuInset = 5;
constexpr int kColumnGap = 2; // characters between the columns

// Two digits with a leading zero, so that each byte has the same width: 10 gives "0A".
QString HexByte(uchar byte) {
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// Only printable ASCII, 0x20 to 0x7E, is shown as itself; the rest becomes a dot, so a byte takes
// exactly one cell.
QChar ShownChar(uchar byte) {
    return byte >= 0x20 && byte < 0x7F ? QChar(byte) : QChar('.');
}

} // namespace

CHexViewCtrl::CHexViewCtrl(QWidget* parent) : QAbstractScrollArea(parent) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    const QFontMetrics metrics(font);
    // Both sizes serve as divisors in hit testing and row counting, so they are kept at 1 or more.
    m_nCharWidth = qMax(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_nLineHeight = qMax(1, metrics.height());
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    UpdateScrollBar();
}

void CHexViewCtrl::SetData(const QByteArray& bytes, const QString& notShownText) {
    m_data = bytes;
    m_strNotShown = notShownText;
    // The old offsets may lie past the end of the new buffer, so they are reset before the next
    // paint.
    m_nAnchor = m_nCaret = 0;
    UpdateScrollBar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void CHexViewCtrl::SetAddressBase(qint64 base) {
    m_nBase = base;
    viewport()->update();
}

// Offsets run from 0 to the size inclusive: the size itself is the place after the last byte,
// which a selection reaching the end needs. Painting and copying rely on this clamp. For 20 bytes,
// (4, 50) becomes (4, 20).
void CHexViewCtrl::SetSelection(qint64 anchor, qint64 caret) {
    const qint64 size = m_data.size();
    m_nAnchor = qBound<qint64>(0, anchor, size);
    m_nCaret = qBound<qint64>(0, caret, size);
    viewport()->update();
}

void CHexViewCtrl::SelectAll() {
    SetSelection(0, m_data.size());
}

void CHexViewCtrl::CopySelection() {
    if (!HasSelection())
        return;
    const QByteArray bytes = m_data.mid(SelectionStart(), SelectionLength());
    auto* mime = new QMimeData;
    mime->setText(QString::fromLatin1(bytes.toHex(' ').toUpper()));
    mime->setData(QStringLiteral("application/octet-stream"), bytes);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

int CHexViewCtrl::ByteRowCount() const {
    // Rounds up: 17 bytes give (17 + 15) / 16 = 2 rows, and an empty buffer gives 0.
    return int((m_data.size() + kBytesPerRow - 1) / kBytesPerRow);
}

int CHexViewCtrl::RowCount() const {
    return ByteRowCount() + (m_strNotShown.isEmpty() ? 0 : 1);
}

int CHexViewCtrl::AddressDigits() const {
    // The last address sets the width for the whole column, so the rows stay aligned. Base
    // 0xFFFFFFF0 with 16 bytes ends at 0xFFFFFFFF and keeps 8 digits; a 17th byte switches to 16.
    const qint64 last = m_nBase + qMax<qint64>(0, m_data.size() - 1);
    return last > 0xFFFFFFFFLL ? 16 : 8;
}

QString CHexViewCtrl::AddressText(int row) const {
    return QStringLiteral("%1")
        .arg(m_nBase + qint64(row) * kBytesPerRow, AddressDigits(), 16, QLatin1Char('0'))
        .toUpper();
}

// Three characters per byte with no space after the last. paintEvent cuts a byte's digits out at
// column * 3, so the spacing must stay the same in both.
QString CHexViewCtrl::HexText(int row) const {
    QString text;
    const qint64 first = qint64(row) * kBytesPerRow;
    for (qint64 i = first; i < first + kBytesPerRow && i < m_data.size(); ++i) {
        if (i > first)
            text += QLatin1Char(' ');
        text += HexByte(uchar(m_data[i]));
    }
    return text;
}

// One character per byte, so the length is also the number of bytes in the row, which paintEvent
// uses as its column count.
QString CHexViewCtrl::CharText(int row) const {
    QString text;
    const qint64 first = qint64(row) * kBytesPerRow;
    for (qint64 i = first; i < first + kBytesPerRow && i < m_data.size(); ++i)
        text += ShownChar(uchar(m_data[i]));
    return text;
}

int CHexViewCtrl::HexLeft() const {
    return kMargin + (AddressDigits() + kColumnGap) * m_nCharWidth;
}

// The hex column is 16 * 3 - 1 = 47 characters wide. With 8-pixel characters and 8 address digits,
// HexLeft is 84 and this is 84 + 49 * 8 = 476.
int CHexViewCtrl::CharLeft() const {
    return HexLeft() + (kBytesPerRow * 3 - 1 + kColumnGap) * m_nCharWidth;
}

int CHexViewCtrl::VisibleRows() const {
    return qMax(1, viewport()->height() / m_nLineHeight);
}

// The value counts rows, not pixels: 100 rows with 20 visible scroll from 0 to 80.
void CHexViewCtrl::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, qMax(0, RowCount() - VisibleRows()));
    bar->setPageStep(VisibleRows());
    bar->setSingleStep(1);
}

void CHexViewCtrl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

// Repaints instead of shifting pixels, since paintEvent lays the rows out from the scroll value.
void CHexViewCtrl::scrollContentsBy(int, int) {
    viewport()->update();
}

void CHexViewCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colors = palette();
    painter.fillRect(viewport()->rect(), colors.base());
    const int top = verticalScrollBar()->value();
    // One row more than fits whole, for the part of a row at the bottom edge.
    const int rows = qMin(RowCount() - top, VisibleRows() + 1);
    const QFontMetrics metrics(font());
    const qint64 selFirst = SelectionStart();
    const qint64 selEnd = selFirst + SelectionLength();
    for (int r = 0; r < rows; ++r) {
        const int row = top + r;
        const int y = r * m_nLineHeight;
        const int baseline = y + metrics.ascent();
        if (row >= ByteRowCount()) {
            painter.setPen(colors.color(QPalette::PlaceholderText));
            painter.drawText(kMargin, baseline, m_strNotShown);
            continue;
        }
        const qint64 first = qint64(row) * kBytesPerRow;
        // The part of the selection within this row, filled first so that the text lands on top.
        // Each hex cell but the last also fills the space after it, which joins neighbouring bytes
        // into one band.
        for (qint64 i = qMax(first, selFirst); i < qMin(first + kBytesPerRow, selEnd); ++i) {
            const int column = int(i - first);
            const int hexX = HexLeft() + column * 3 * m_nCharWidth;
            painter.fillRect(hexX, y, 2 * m_nCharWidth + (column < kBytesPerRow - 1 ? m_nCharWidth : 0),
                             m_nLineHeight, colors.highlight());
            painter.fillRect(CharLeft() + column * m_nCharWidth, y, m_nCharWidth, m_nLineHeight,
                             colors.highlight());
        }
        painter.setPen(colors.color(QPalette::PlaceholderText));
        painter.drawText(kMargin, baseline, AddressText(row));
        painter.setPen(colors.color(QPalette::Text));
        // Each character at its cell, so that a font without a fixed pitch keeps the columns.
        const QString hex = HexText(row);
        const QString chars = CharText(row);
        for (int column = 0; column < chars.size(); ++column) {
            const qint64 offset = first + column;
            const bool selected = offset >= selFirst && offset < selEnd;
            painter.setPen(colors.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter.drawText(HexLeft() + column * 3 * m_nCharWidth, baseline, hex.mid(column * 3, 2));
            painter.drawText(CharLeft() + column * m_nCharWidth, baseline, QString(chars[column]));
        }
        // A caret at the size is outlined only when the last row is partly filled: with 20 bytes
        // it falls on column 4 of row 1, with 32 no byte row contains it.
        if (hasFocus() && m_nCaret >= first && m_nCaret < first + kBytesPerRow) {
            const int column = int(m_nCaret - first);
            painter.setPen(colors.color(QPalette::Text));
            painter.drawRect(HexLeft() + column * 3 * m_nCharWidth, y, 2 * m_nCharWidth - 1,
                             m_nLineHeight - 1);
        }
    }
}

// Points above the viewport give 0 and points below the byte rows give the size, so a drag outside
// still yields a usable offset.
qint64 CHexViewCtrl::OffsetAt(QPoint point) const {
    const int row = verticalScrollBar()->value() + point.y() / m_nLineHeight;
    if (point.y() < 0 || row >= ByteRowCount())
        return point.y() < 0 ? 0 : m_data.size();
    int column;
    if (point.x() >= CharLeft())
        column = (point.x() - CharLeft()) / m_nCharWidth;
    else
        column = qMax(0, point.x() - HexLeft()) / (3 * m_nCharWidth);
    // The gap before the characters can count as column 16, and points to the right of the
    // characters as more, so both go to the row's last cell.
    column = qBound(0, column, kBytesPerRow - 1);
    return qMin<qint64>(qint64(row) * kBytesPerRow + column, m_data.size());
}

void CHexViewCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qint64 offset = OffsetAt(event->position().toPoint());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // A plain click leaves anchor and caret equal, which is no selection. With Shift, a byte
    // clicked after the anchor is included: anchor 4 and a click on byte 9 put the caret at 10.
    SetSelection(extend ? m_nAnchor : offset, extend ? offset + (offset >= m_nAnchor ? 1 : 0) : offset);
}

void CHexViewCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const qint64 offset = OffsetAt(event->position().toPoint());
    // The byte under the pointer is part of a range dragged forward.
    SetSelection(m_nAnchor, offset >= m_nAnchor ? qMin<qint64>(offset + 1, m_data.size()) : offset);
    EnsureCaretVisible();
}

void CHexViewCtrl::MoveCaret(qint64 offset, bool extend) {
    offset = qBound<qint64>(0, offset, m_data.size());
    SetSelection(extend ? m_nAnchor : offset, offset);
    EnsureCaretVisible();
}

// Scrolls by the least that brings the caret's row into view: row 25 with rows 0 to 19 visible
// sets 25 - 20 + 1 = 6. A caret at the size can be one row past the last; the scroll bar then
// holds the value to its range.
void CHexViewCtrl::EnsureCaretVisible() {
    QScrollBar* bar = verticalScrollBar();
    const int row = int(m_nCaret / kBytesPerRow);
    if (row < bar->value())
        bar->setValue(row);
    else if (row >= bar->value() + VisibleRows())
        bar->setValue(row - VisibleRows() + 1);
}

bool CHexViewCtrl::event(QEvent* event) {
    // Accepting the override makes Qt deliver these keys as an ordinary key press instead of
    // firing a window shortcut; keyPressEvent then does the work.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CHexViewCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // A whole number of rows, so paging keeps the column except where MoveCaret clamps at either
    // end.
    const qint64 page = qint64(VisibleRows()) * kBytesPerRow;
    const qint64 rowStart = m_nCaret - m_nCaret % kBytesPerRow;
    switch (event->key()) {
    case Qt::Key_Left:
        MoveCaret(m_nCaret - 1, extend);
        break;
    case Qt::Key_Right:
        MoveCaret(m_nCaret + 1, extend);
        break;
    case Qt::Key_Up:
        MoveCaret(m_nCaret - kBytesPerRow, extend);
        break;
    case Qt::Key_Down:
        MoveCaret(m_nCaret + kBytesPerRow, extend);
        break;
    case Qt::Key_PageUp:
        MoveCaret(m_nCaret - page, extend);
        break;
    case Qt::Key_PageDown:
        MoveCaret(m_nCaret + page, extend);
        break;
    case Qt::Key_Home:
        MoveCaret(control ? 0 : rowStart, extend);
        break;
    case Qt::Key_End:
        MoveCaret(control ? m_data.size() : rowStart + kBytesPerRow - 1, extend);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CHexViewCtrl::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint point = event->reason() == QContextMenuEvent::Keyboard
                             ? mapToGlobal(QPoint(kMenuInset, kMenuInset))
                             : event->globalPos();
    emit contextMenuRequested(point);
}
