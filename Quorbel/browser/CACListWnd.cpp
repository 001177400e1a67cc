/*
 * Narrows a sorted list of entries to those that begin with a text and shows them in a popup below
 * an edit. Init supplies the edit and the row height, and has to run before FindString can show
 * anything. FindString fills m_display from m_source, and ShowRows then sizes and places the
 * window. Painting, hit tests and key moves share m_nTop, m_nVisibleRows and m_nSelection, which
 * SetScroller brings into line with the window height and the entry count. Hiding stops both
 * timers and resets the selection and the top row, but keeps the size set by the grip.
 */
#include "Quorbel/browser/CACListWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Messages.h"

namespace {

constexpr int kBorder = 1;
constexpr int kTimerPeriod = 200;
// Milliseconds per row of an animated scroll: moving by 8 rows takes about 80 ms.
constexpr int kStepPeriod = 10;
constexpr int kHideAfterChoice = 500;
constexpr int kGripLines = 20;

int ScrollBarExtent(const QWidget* widget) {
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

} // namespace

CACListWnd::CACListWnd(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held, and the row under the
    // pointer would not be selected on hover.
    setMouseTracking(true);
    resize(200, 180);
    m_timer.setInterval(kTimerPeriod);
    connect(&m_timer, &QTimer::timeout, this, &CACListWnd::OnTimer);
    m_scrollTimer.setInterval(kStepPeriod);
    connect(&m_scrollTimer, &QTimer::timeout, this, &CACListWnd::StepScroll);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &QWidget::hide);
}

// Can be called again for another edit: the font and row height are taken anew, while the scroll
// bar is created and connected once.
void CACListWnd::Init(QWidget* edit, QWidget* watched) {
    m_pEdit = edit;
    m_pWatched = watched;
    if (edit)
        setFont(edit->font());
    if (!m_pScrollBar) {
        m_pScrollBar = new QScrollBar(Qt::Vertical, this);
        m_pScrollBar->setFocusPolicy(Qt::NoFocus);
        connect(m_pScrollBar, &QScrollBar::valueChanged, this, &CACListWnd::SetTop);
    }
    m_nRowHeight = QFontMetrics(font()).boundingRect(QStringLiteral("Hg")).height();
    SetTop(0);
    // SetTop returns early when the top is already 0, so the visible rows and the bar's range must
    // be recomputed here for the new row height.
    SetScroller();
}

// The search begins at start + 1, so -1 covers the whole source and 0 skips its first entry.
int CACListWnd::FindString(int start, const QString& text) {
    if (!m_pEdit || start >= int(m_source.size()) || text.isEmpty()) {
        hide();
        return -1;
    }
    const int before = int(m_display.size());
    m_display.clear();
    for (int i = start + 1; i < int(m_source.size()); ++i)
        if (m_source[i].startsWith(text, Qt::CaseInsensitive))
            m_display << m_source[i];
    // Only the number of matches is compared: going from 5 to 3 clears the selection, while 5 to 5
    // keeps the row number.
    if (int(m_display.size()) != before)
        m_nSelection = -1;
    ShowRows();
    return 1;
}

void CACListWnd::SetSource(QStringList entries) {
    SortWords(entries);
    m_source = std::move(entries);
}

void CACListWnd::SortWords(QStringList& words) {
    // Case-folded keys, folded once, order as the comparison without case does.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(words.size());
    // std::move is only a cast here; the word is emptied inside emplace_back, after its folded key
    // has been made.
    for (QString& word : words)
        keyed.emplace_back(word.toCaseFolded(), std::move(word));
    // std::sort is not stable, so entries that differ only in case may come out in either order.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < words.size(); ++i)
        words[i] = std::move(keyed[i].second);
}

void CACListWnd::ShowRows() {
    const int count = int(m_display.size());
    if (count == 0) {
        hide();
        return;
    }
    // As wide as the edit and as high as the rows need, up to kMaxRows: with 16-pixel rows, 3
    // entries give 3 * 16 + 2 = 50 and 20 entries give 8 * 16 + 2 = 130. A remembered size
    // replaces both measures.
    QSize size(m_pEdit->width(), std::min(count, kMaxRows) * m_nRowHeight + 2 * kBorder);
    if (!m_rememberedSize.isEmpty())
        size = m_rememberedSize;
    resize(size);
    move(m_pEdit->mapToGlobal(QPoint(0, m_pEdit->height())));
    // Needed even after resize: an unchanged size brings no resize event, yet the number of
    // entries may have changed.
    SetScroller();
    show();
    update();
}

void CACListWnd::SetScroller() {
    if (!m_pScrollBar)
        return;
    const int count = int(m_display.size());
    // Counts whole rows only: a height of 130 with 16-pixel rows gives (130 - 2) / 16 = 8.
    m_nVisibleRows = m_nRowHeight > 0 ? (height() - 2 * kBorder) / m_nRowHeight : 0;
    // Pulls the top back so that no blank rows follow the last entry: with 10 entries, 8 visible
    // rows and top 5, the top becomes 2.
    if (count > 0 && m_nTop + m_nVisibleRows > count)
        m_nTop = std::max(0, count - m_nVisibleRows);
    // Blocks valueChanged, which would otherwise call SetTop while the range and value are still
    // being set.
    const QSignalBlocker blocker(m_pScrollBar);
    m_pScrollBar->setRange(0, std::max(0, count - m_nVisibleRows));
    m_pScrollBar->setPageStep(std::max(1, m_nVisibleRows));
    m_pScrollBar->setValue(m_nTop);
    m_pScrollBar->setVisible(count > 0 && count - 1 >= m_nVisibleRows);
    PlaceScrollBar();
}

void CACListWnd::PlaceScrollBar() {
    if (!m_pScrollBar)
        return;
    const int extent = ScrollBarExtent(this);
    const QRect client = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // The bar stops one extent above the bottom, leaving the corner free for the grip. The + 1 is
    // there because QRect::right() is the last column inside the rectangle.
    m_pScrollBar->setGeometry(client.right() - extent + 1, client.top(), extent, client.height() - extent);
}

// Reached both from code and from the user moving the bar. The top is clamped so that the last
// page stays full, and the bar is updated with its signal blocked so that it does not call back.
void CACListWnd::SetTop(int top) {
    const int count = int(m_display.size());
    top = std::clamp(top, 0, std::max(0, count - m_nVisibleRows));
    if (top == m_nTop)
        return;
    m_nTop = top;
    if (m_pScrollBar) {
        const QSignalBlocker blocker(m_pScrollBar);
        m_pScrollBar->setValue(top);
    }
    update();
}

QString CACListWnd::SelectByKey(int key) {
    const int count = int(m_display.size());
    if (count == 0)
        return QString();
    // May be -1, for no selection. Down then gives row 0, Up gives -2 and so wraps to the last
    // row, and Page Down with 8 visible rows gives row 7.
    int selection = m_nSelection;
    switch (key) {
    case Qt::Key_PageUp:
        selection = std::max(0, selection - m_nVisibleRows);
        break;
    case Qt::Key_Home:
        selection = 0;
        break;
    case Qt::Key_PageDown:
        selection = std::min(count - 1, selection + m_nVisibleRows);
        break;
    case Qt::Key_End:
        selection = count - 1;
        break;
    case Qt::Key_Up:
        --selection;
        break;
    case Qt::Key_Down:
        ++selection;
        break;
    default:
        break;
    }
    // Page moves are already clamped to the ends, so from a selected row only Up and Down wrap
    // here.
    if (selection < 0)
        selection = count - 1;
    else if (selection >= count)
        selection = 0;
    m_nSelection = selection;
    EnsureVisible(selection, count < kAnimateBelow);
    update();
    return GetSelectedString();
}

QString CACListWnd::GetSelectedString() const {
    if (m_display.isEmpty())
        return QString();
    // With no selection the index is -1, which is out of range, so value() returns the first
    // entry.
    return m_display.value(m_nSelection, m_display.first());
}

bool CACListWnd::EnsureVisible(int index, bool animate) {
    if (index >= m_nTop && index < m_nTop + m_nVisibleRows)
        return false;
    const int count = int(m_display.size());
    // Scrolls as little as possible: a row above becomes the top one, a row below becomes the last
    // whole one. With top 0, 8 visible rows and index 9 the target is 9 - 8 + 1 = 2.
    m_nTargetTop = index < m_nTop ? std::max(0, index)
                                  : std::min(index - m_nVisibleRows + 1, std::max(0, count - m_nVisibleRows));
    if (animate) {
        m_scrollTimer.start();
    } else {
        m_scrollTimer.stop();
        SetTop(m_nTargetTop);
    }
    return true;
}

void CACListWnd::StepScroll() {
    if (m_nTop == m_nTargetTop) {
        m_scrollTimer.stop();
        return;
    }
    // The target is read afresh at each tick, so a key pressed during the animation simply
    // redirects it.
    SetTop(m_nTop + (m_nTargetTop > m_nTop ? 1 : -1));
}

// The first column to the right of the rows: the bar's left edge while it is visible, otherwise
// the inner edge of the frame.
int CACListWnd::ClientRight() const {
    const int right = width() - kBorder;
    return m_pScrollBar && m_pScrollBar->isVisible() ? m_pScrollBar->x() : right;
}

QRect CACListWnd::GripRect() const {
    const int extent = ScrollBarExtent(this);
    const QRect client = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return QRect(client.right() - extent + 1, client.bottom() - extent + 1, extent, extent);
}

QRect CACListWnd::RowRect(int row) const {
    // Rows are placed relative to the top one: row 5 with top 3 and 16-pixel rows starts at 1 + 2
    // * 16 = 33.
    return QRect(2, kBorder + (row - m_nTop) * m_nRowHeight, ClientRight() - 2, m_nRowHeight);
}

// Also selects the row it finds, which is how hovering moves the selection. A miss returns -1 and
// leaves the selection as it was.
int CACListWnd::HitTest(const QPoint& point) {
    const int last = std::min(int(m_display.size()), m_nTop + m_nVisibleRows);
    for (int row = m_nTop; row < last; ++row)
        if (RowRect(row).contains(point)) {
            if (row != m_nSelection) {
                m_nSelection = row;
                update();
            }
            return row;
        }
    return -1;
}

void CACListWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    // Fills everything with the frame colour; the next fill leaves a border of kBorder pixels
    // showing.
    painter.fillRect(rect(), colours.color(QPalette::WindowText));
    const QRect client = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    painter.fillRect(QRect(client.topLeft(), QPoint(ClientRight() - 1, client.bottom())),
                     colours.color(QPalette::Base));
    painter.setFont(font());
    // One row more than HitTest allows, so that a partly visible row at the bottom is painted
    // although it cannot be clicked.
    const int last = std::min(int(m_display.size()), m_nTop + m_nVisibleRows + 1);
    for (int row = m_nTop; row < last; ++row) {
        QRect place = RowRect(row);
        if (row == m_nSelection) {
            painter.fillRect(QRect(client.left(), place.top(), ClientRight() - client.left(), place.height()),
                             colours.color(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
        } else {
            painter.setPen(colours.color(QPalette::Text));
        }
        const QString text = painter.fontMetrics().elidedText(m_display[row], Qt::ElideRight, place.width());
        painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    // The grip: parallel lines rising to the right, in window, face, shadow, shadow.
    const QRect grip = GripRect();
    if (m_pScrollBar && m_pScrollBar->isVisible())
        painter.fillRect(grip, colours.color(QPalette::Button));
    const QColor pens[] = {colours.color(QPalette::Base), colours.color(QPalette::Button),
                           colours.color(QPalette::Dark), colours.color(QPalette::Dark)};
    // The lines begin and end one pixel outside the grip, so they are clipped to it.
    painter.setClipRect(grip);
    for (int k = 0; k < kGripLines; ++k) {
        painter.setPen(pens[k % 4]);
        painter.drawLine(grip.left() - 1 + k, grip.bottom() + 1, grip.right() + 1, grip.top() - 1 + k);
    }
}

void CACListWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton || !rect().contains(point)) {
        hide();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Tested before the rows, because without a scroll bar the rows extend under the grip.
    if (GripRect().contains(point)) {
        m_bResizing = true;
        m_resizeOrigin = event->globalPosition().toPoint();
        m_resizeStart = size();
        // A press on the grip is enough to fix the size for later showings, even if no drag
        // follows.
        m_rememberedSize = size();
        return;
    }
    const int row = HitTest(point);
    if (row >= 0)
        Choose(row);
}

void CACListWnd::Choose(int row) {
    // When nothing has to scroll, SetTop does not run, so the repaint is requested here.
    if (!EnsureVisible(row, false))
        update();
    // Set before the message goes out, so that the edit gets the chosen entry from
    // GetSelectedString.
    m_nSelection = row;
    SendMessage(m_pEdit, UM_AC_UPDATE, kChosen, 0);
    QTimer::singleShot(kHideAfterChoice, this, &QWidget::hide);
}

void CACListWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_bResizing) {
        const QPoint moved = event->globalPosition().toPoint() - m_resizeOrigin;
        // Room for the grip and a bar of equal height: with an extent of 16 this is 2 * 16 + 2 =
        // 34. The width is also held to at least that of the edit.
        const int minimum = 2 * ScrollBarExtent(this) + 2 * kBorder;
        // Worked out from the size and pointer position at the press, so rounding or limits hit on
        // the way do not add up.
        const QSize wanted(std::max(m_pEdit ? m_pEdit->width() : minimum, m_resizeStart.width() + moved.x()),
                           std::max(minimum, m_resizeStart.height() + moved.y()));
        resize(wanted);
        m_rememberedSize = wanted;
        return;
    }
    setCursor(GripRect().contains(point) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    HitTest(point);
}

void CACListWnd::mouseReleaseEvent(QMouseEvent*) {
    m_bResizing = false;
}

void CACListWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        hide();
    else
        QWidget::keyPressEvent(event);
}

void CACListWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The number of whole rows depends on the height, so each step of a grip drag passes through
    // here too.
    SetScroller();
}

QRect CACListWnd::WatchedRect() const {
    return m_pWatched ? QRect(m_pWatched->mapToGlobal(QPoint(0, 0)), m_pWatched->size()) : QRect();
}

void CACListWnd::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Taken as the list appears and compared at each tick. Without a watched window both
    // rectangles are empty and equal, so the timer does not hide the list.
    m_watchedRect = WatchedRect();
    m_timer.start();
    setCursor(Qt::ArrowCursor);
}

void CACListWnd::OnTimer() {
    if (WatchedRect() != m_watchedRect)
        hide();
}

void CACListWnd::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
    m_scrollTimer.stop();
    // The button release may not reach a hidden window, so the drag is ended here.
    m_bResizing = false;
    // m_display is kept, so after hiding GetSelectedString returns its first entry rather than the
    // chosen one.
    m_nSelection = -1;
    m_nTop = 0;
}
