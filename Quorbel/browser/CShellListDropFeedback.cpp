// The feedback of a drag over the file list: the view scrolls when the pointer nears its edges, an
// item under the pointer is drawn as the drop target, and elsewhere an insertion mark (an I-beam)
// stands where the dropped items would go.
//
// Qt paints only in paint events: the list remembers the mark (its end, length and direction) and
// the drop target's index, the views' paints draw them, and a change updates the rectangles of the
// old and the new mark or cell alone.
#include <QPainter>
#include <QScrollBar>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"

namespace {

// The I-beam's end bars reach 3 pixels to either side of its line.
constexpr int kBarReach = 3;

// Moves a scroll bar by step when the coordinate lies within zone of either end of [low, high).
void ScrollNearEdges(QScrollBar* bar, int at, int low, int high, int zone, int step) {
    if (zone <= 0 || step <= 0)
        return;
    if (at < low + zone)
        bar->setValue(bar->value() - step);
    else if (at >= high - zone)
        bar->setValue(bar->value() + step);
}

} // namespace

void CShellListCtrl::AutoScrollForDrop(const QPoint& point) {
    // The layout cache's entry 0, the same size as every entry.
    const QSize first = m_firstBounds.size();
    if (ActiveView() == m_pReport) {
        // One row a step; a view that scrolls by items counts its bar in rows.
        const QRect client = m_pReport->viewport()->rect();
        const int step =
            m_pReport->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : first.height();
        ScrollNearEdges(m_pReport->verticalScrollBar(), point.y(), client.top(),
                        client.top() + client.height(), first.height(), step);
        return;
    }
    const QRect client = m_pGrid->viewport()->rect();
    const int left = client.left();
    const int right = client.left() + client.width();
    switch (m_nViewMode) {
    case kFilestrip:
        ScrollNearEdges(m_pGrid->horizontalScrollBar(), point.x(), left, right, first.width() / 2,
                        first.width() / 2);
        break;
    case kList:
        ScrollNearEdges(m_pGrid->horizontalScrollBar(), point.x(), left, right, first.width() / 3,
                        first.width() / 3);
        break;
    default:
        ScrollNearEdges(m_pGrid->verticalScrollBar(), point.y(), client.top(), client.top() + client.height(),
                        first.height() / 2, first.height() / 2);
        break;
    }
}

void CShellListCtrl::UpdateDropFeedback(const QPoint& point) {
    const int count = GetItemCount();
    if (count == 0)
        return;
    if (!m_bLayoutMeasured)
        CalcItemLayout();
    AutoScrollForDrop(point);

    const int under = HitTestIconOrLabel(point);
    if (under >= 0) {
        PlaceMark(QPoint(-1, -1), 0, false, false);
        SetDropHighlight(under);
        m_nInsertionIndex = under;
        return;
    }
    SetDropHighlight(-1);

    if (m_nViewMode == kDetails || m_nViewMode == kThumbnailsDetails || m_nViewMode == kList) {
        // Along the top of the last item, or along its bottom below its middle.
        const QRect last = ViewItemBounds(count - 1);
        const bool below = point.y() > last.top() + last.height() / 2;
        m_nInsertionIndex = below ? count : count - 1;
        const int left = qMax(last.left(), kBarReach);
        PlaceMark(QPoint(left, below ? last.top() + last.height() : last.top()),
                  last.left() + last.width() - left, false, !below);
        return;
    }

    // The grid: the column boundary nearest the pointer in the row under it.
    const QRect first = ViewItemBounds(0);
    const int perRow = qMax(1, GetItemsPerRow());
    const int pitchX = qMax(1, first.width() + m_nPitchX);
    const int pitchY = qMax(1, count > perRow ? ViewItemBounds(perRow).top() - first.top() : first.height());
    const int rows = (count + perRow - 1) / perRow;
    const int column = qBound(0, (point.x() - first.left() + pitchX / 2) / pitchX, perRow);
    const int row = qBound(0, (point.y() - first.top()) / pitchY, rows - 1);
    // Right of the last item of the last row is past the last item.
    const int index = qMin(row * perRow + column, count);
    m_nInsertionIndex = index;
    const bool leftOfItem = index == row * perRow;
    const QRect beside = ViewItemBounds(leftOfItem ? index : index - 1);
    const int x = leftOfItem ? beside.left() - 4 : beside.left() + beside.width();
    PlaceMark(QPoint(qMax(x, kBarReach), beside.top()), pitchY, true, leftOfItem);
}

void CShellListCtrl::EraseDropFeedback() {
    if (m_markPos.x() >= 0)
        PlaceMark(QPoint(-1, -1), 0, false, false);
    else
        SetDropHighlight(-1);
}

void CShellListCtrl::SetDropHighlight(int index) {
    if (index == m_nDropIndex)
        return;
    const int old = std::exchange(m_nDropIndex, index);
    QWidget* viewport = static_cast<QAbstractItemView*>(ActiveView())->viewport();
    for (int changed : {old, index})
        if (changed >= 0 && changed < GetItemCount())
            viewport->update(ViewItemBounds(changed));
}

QRect CShellListCtrl::MarkRect() const {
    const int reach = kBarReach + 1;
    return m_bMarkVertical ? QRect(m_markPos.x() - reach, m_markPos.y() - reach, 2 * reach + 1,
                                   m_nMarkLength + 2 * reach + 1)
                           : QRect(m_markPos.x() - reach, m_markPos.y() - reach,
                                   m_nMarkLength + 2 * reach + 1, 2 * reach + 1);
}

void CShellListCtrl::PlaceMark(const QPoint& at, int length, bool vertical, bool flag) {
    if (at == m_markPos && length == m_nMarkLength && vertical == m_bMarkVertical && flag == m_bMarkFlag)
        return;
    QWidget* viewport = static_cast<QAbstractItemView*>(ActiveView())->viewport();
    if (m_markPos.x() >= 0)
        viewport->update(MarkRect());
    m_markPos = at;
    m_nMarkLength = length;
    m_bMarkVertical = vertical;
    m_bMarkFlag = flag;
    if (m_markPos.x() >= 0)
        viewport->update(MarkRect());
}

void CShellListCtrl::DrawInsertionMark(QPainter& painter) const {
    if (m_markPos.x() < 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Along the mark, and its end bars across it: 7 pixels wide 2 beyond each end, 5 wide 1 beyond.
    auto line = [&](int along0, int across0, int along1, int across1) {
        if (m_bMarkVertical)
            painter.drawLine(m_markPos.x() + across0, m_markPos.y() + along0, m_markPos.x() + across1,
                             m_markPos.y() + along1);
        else
            painter.drawLine(m_markPos.x() + along0, m_markPos.y() + across0, m_markPos.x() + along1,
                             m_markPos.y() + across1);
    };
    painter.setPen(m_draw.markPen2);
    line(0, 0, m_nMarkLength, 0);
    painter.setPen(m_draw.markPen);
    for (const int end : {-2, m_nMarkLength + 2})
        line(end, -kBarReach, end, kBarReach);
    for (const int end : {-1, m_nMarkLength + 1})
        line(end, -kBarReach + 1, end, kBarReach - 1);
    painter.restore();
}
