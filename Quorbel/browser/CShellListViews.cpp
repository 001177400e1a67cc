/*
 * Connects a file list to Qt's item views while the list itself supplies the texts, the cell
 * layout and the painting. The model answers text requests by asking the list, and changes of
 * contents reach the views as a reset or a changed row. The grid view adds the scroll offset to
 * turn viewport positions into content positions, narrows them to a range of entries by arithmetic
 * and then tests the exact cells. The report view leaves rows and columns to QTreeView. The list's
 * layout has to be calculated before the scroll ranges, which are derived from it.
 */
#include "Quorbel/browser/CShellListViews.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/IShellListDropTarget.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

// Runs a view's own key handling and brings the entry that took the focus into sight. The views'
// auto-scroll is off for the list's drag feedback, and with it Qt's scroll to a new current index,
// so no key that moves the focus (arrows, Page Up and Down, Home, End) would scroll otherwise.
template <class HandleKey>
void ShowKeyedEntry(const QAbstractItemView* view, CShellListCtrl* list, HandleKey handleKey) {
    // An invalid index has row -1, so the first key that gives the view a current entry counts as
    // a move and scrolls to it.
    const int before = view->currentIndex().row();
    handleKey();
    const QModelIndex after = view->currentIndex();
    // A step between the columns of a report row leaves the row where it is.
    if (after.isValid() && after.row() != before)
        list->EnsureVisible(after.row());
}

} // namespace

// --- Model ---

CShellListModel::CShellListModel(CShellListCtrl* list) : QAbstractListModel(list), m_pList(list) {}

// The model is flat: only the invalid root index has rows, and an entry asked for its children
// answers 0.
int CShellListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nCount;
}

QVariant CShellListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    // Counted after the role check, so requests for fonts, icons or colours leave the counter
    // alone. Each text request counts, a repeated one for the same cell included.
    ++m_nFetches;
    return m_pList->GetSubItemText(index.row(), index.column());
}

Qt::ItemFlags CShellListModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

int CShellListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nColumns;
}

QVariant CShellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return ColumnCaption(m_pList->GetColumnKey(section));
    // The list supplies the horizontal part of the alignment; the captions are centred vertically
    // in every column.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_pList->GetColumnAlignment(section) | Qt::AlignVCenter);
    return QVariant();
}

// The ranges given to Qt include both ends: going from 3 columns to 5 inserts 3 to 4, and going
// from 5 to 3 removes 3 to 4. An unchanged count has to return early, since it would otherwise
// announce an insertion whose last column lies before its first.
void CShellListModel::SetColumnCount(int count) {
    if (count == m_nColumns)
        return;
    if (count < m_nColumns) {
        beginRemoveColumns(QModelIndex(), count, m_nColumns - 1);
        // The count changes between the begin and end calls, so that views see the old number
        // while they prepare and the new one when they are told it is done.
        m_nColumns = count;
        endRemoveColumns();
    } else {
        beginInsertColumns(QModelIndex(), m_nColumns, count - 1);
        m_nColumns = count;
        endInsertColumns();
    }
}

// A model reset also drops the current index and the selection of the attached views, so a caller
// that wants to keep them must save and restore them around this call.
void CShellListModel::SetCount(int count) {
    beginResetModel();
    m_nCount = count;
    endResetModel();
}

void CShellListModel::NotifyChanged(int row) {
    // A notification for a row beyond the present count is dropped, because index() would give an
    // invalid index for it. The signal names column 0 only.
    if (row < 0 || row >= m_nCount)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

// --- Grid view ---

CShellGridView::CShellGridView(CShellListCtrl* list) : QAbstractItemView(list), m_pList(list) {
    setObjectName(QStringLiteral("ShellGrid"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list's drag feedback scrolls the view itself, and its drop target draws no indicator.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoScroll(false);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
}

// Adding this to a viewport position gives a content position, and subtracting it goes back.
// Scrolled down by 300, viewport point (10, 20) is content point (10, 320).
QPoint CShellGridView::Origin() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

QRect CShellGridView::visualRect(const QModelIndex& index) const {
    if (!index.isValid())
        return QRect();
    return m_pList->ItemRect(index.row()).translated(-Origin());
}

QSize CShellGridView::ContentSize() const {
    const int count = m_pList->GetItemCount();
    // The invalid size has negative sides, which updateGeometries turns into scroll ranges of 0 to
    // 0.
    if (count == 0)
        return QSize();
    const QRect last = m_pList->ItemRect(count - 1);
    const QRect first = m_pList->ItemRect(0);
    switch (m_pList->GetViewMode()) {
    case CShellListCtrl::kFilestrip:
    case CShellListCtrl::kList: {
        // The list mode fills a column downwards before it starts the next, so its height is a
        // whole number of cells. A viewport of 205 with cells of 20 and a top margin of 2 holds 10
        // rows and gives 202, which needs no vertical scrolling. The strip has one row.
        const int rows = m_pList->GetViewMode() == CShellListCtrl::kList
                             ? qMax(1, viewport()->height() / qMax(1, first.height()))
                             : 1;
        return QSize(last.right() + 1, first.top() + rows * first.height());
    }
    default:
        // Rows wrap at the viewport's width, so nothing scrolls sideways. The top margin is
        // repeated below the last row: a top of 4 and a last bottom of 503 give 508, as QRect's
        // bottom() is the last pixel inside.
        return QSize(viewport()->width(), last.bottom() + 1 + first.top());
    }
}

void CShellGridView::updateGeometries() {
    const QSize content = ContentSize();
    const QSize page = viewport()->size();
    horizontalScrollBar()->setPageStep(page.width());
    horizontalScrollBar()->setSingleStep(qMax(1, m_pList->GetIconSpacing().width() / 4));
    // The greatest offset puts the content's end at the viewport's end: a content width of 1000 on
    // a page of 300 scrolls from 0 to 700. Content that fits gives 0.
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - page.width()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(qMax(1, m_pList->ItemRect(0).height() / 4));
    verticalScrollBar()->setRange(0, qMax(0, content.height() - page.height()));
    QAbstractItemView::updateGeometries();
}

void CShellGridView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // The cells per row follow the viewport's width.
    m_pList->CalcItemLayout();
    // After CalcItemLayout, because the content size is read from the cells it places.
    updateGeometries();
}

void CShellGridView::scrollContentsBy(int dx, int dy) {
    QAbstractItemView::scrollContentsBy(dx, dy);
    viewport()->update();
}

// The hint is ignored: the view moves by the least distance that shows the cell, whatever
// placement was asked for.
void CShellGridView::scrollTo(const QModelIndex& index, ScrollHint) {
    if (!index.isValid())
        return;
    // Taken before either scroll bar moves, so both shifts are measured from the same origin.
    const QRect cell = visualRect(index);
    const QRect area = viewport()->rect();
    // A cell larger than the viewport (one still being laid out) is left where it starts.
    auto shift = [](int near, int far, int areaFar) {
        if (near < 0)
            return near;
        // With a viewport whose last pixel is 299, a cell from 280 to 379 shifts by 80. One that
        // starts at -30 has already returned -30 above.
        return far > areaFar && far - near <= areaFar ? far - areaFar : 0;
    };
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                    shift(cell.left(), cell.right(), area.right()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  shift(cell.top(), cell.bottom(), area.bottom()));
    viewport()->update();
}

std::pair<int, int> CShellGridView::CandidateRange(const QRect& content) const {
    const int count = m_pList->GetItemCount();
    // The distance from one cell's start to the next, gap included: cells 96 wide with a gap of 4
    // repeat every 100.
    const QSize pitch(m_pList->GetFirstItemBounds().width() + m_pList->GetHorizontalPitch(),
                      m_pList->GetFirstItemBounds().height() + m_pList->GetVerticalPitch());
    // A last position below the first is the empty range, over which the callers' loops find
    // nothing. The check on the pitch also protects the divisions below.
    if (count == 0 || pitch.width() <= 0 || pitch.height() <= 0)
        return {0, -1};
    int first = 0;
    int last = count - 1;
    // From entry 0's corner: a gap that could not be measured (a single row) is 0, so the pitch
    // alone would put the lower part of the cells into a row that does not exist.
    const QRect from = content.translated(-m_pList->GetFirstItemBounds().topLeft());
    switch (m_pList->GetViewMode()) {
    case CShellListCtrl::kFilestrip:
        // For a pitch of 100 and a first cell at 8, content from 250 to 349 becomes 242 to 341 and
        // gives entries 2 to 3. Integer division rounds towards zero, so a position in the margin
        // before the first cell still gives 0.
        first = from.left() / pitch.width();
        last = from.right() / pitch.width();
        break;
    case CShellListCtrl::kList: {
        const int rows = qMax(1, viewport()->height() / pitch.height());
        // Whole columns are taken, whatever the rectangle's height. With 10 rows, columns 2 to 3
        // give entries 20 to 39.
        first = from.left() / pitch.width() * rows;
        last = (from.right() / pitch.width() + 1) * rows - 1;
        break;
    }
    default: {
        const int perRow = qMax(1, m_pList->GetItemsPerRow());
        // Whole rows are taken, whatever the rectangle's width. With 4 entries per row, rows 2 to
        // 3 give entries 8 to 15.
        first = from.top() / pitch.height() * perRow;
        last = (from.bottom() / pitch.height() + 1) * perRow - 1;
        break;
    }
    }
    // The first position may become the count itself, which lies past the last one and leaves the
    // range empty when the rectangle is beyond the end: of 10 entries, a first of 12 gives 10 to
    // 9.
    return {qBound(0, first, count), qMin(last, count - 1)};
}

QModelIndex CShellGridView::indexAt(const QPoint& point) const {
    const QPoint content = point + Origin();
    // The range may hold neighbours of the point, so each cell is tested exactly. A point in a gap
    // between cells belongs to no entry.
    const auto [first, last] = CandidateRange(QRect(content, QSize(1, 1)));
    for (int i = first; i <= last; ++i)
        if (m_pList->ItemRect(i).contains(content))
            return model()->index(i, 0);
    return QModelIndex();
}

void CShellGridView::keyPressEvent(QKeyEvent* event) {
    ShowKeyedEntry(this, m_pList, [this, event] { QAbstractItemView::keyPressEvent(event); });
}

QModelIndex CShellGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = m_pList->GetItemCount();
    if (count == 0)
        return QModelIndex();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool columns = m_pList->GetViewMode() == CShellListCtrl::kList;
    const bool strip = m_pList->GetViewMode() == CShellListCtrl::kFilestrip;
    const int pitchY = m_pList->GetFirstItemBounds().height() + m_pList->GetVerticalPitch();
    // How far apart two entries of neighbouring lines are: a column's length in list mode, a row's
    // length in the grid. In a strip it is the whole count, so Up and Down overshoot and are
    // clamped to the first or last entry.
    const int line = columns ? qMax(1, viewport()->height() / qMax(1, pitchY))
                             : (strip ? count : qMax(1, m_pList->GetItemsPerRow()));
    // Also the answer for actions without a case of their own, which leave the focus where it is.
    int target = current < 0 ? 0 : current;
    switch (action) {
    case MoveLeft:
        // With 10 rows to a column, Left from entry 23 goes to 13, the same row one column back.
        target = columns ? current - line : current - 1;
        break;
    case MoveRight:
        target = columns ? current + line : current + 1;
        break;
    case MoveUp:
        target = columns ? current - 1 : current - line;
        break;
    case MoveDown:
        target = columns ? current + 1 : current + line;
        break;
    case MovePageUp:
        // A page is the number of rows in sight times the entries in each. A viewport of 600 with
        // a pitch of 150 and 5 entries per row moves by 20; in list mode a page is one column.
        target = current - qMax(1, viewport()->height() / qMax(1, pitchY)) * (columns ? 1 : line);
        break;
    case MovePageDown:
        target = current + qMax(1, viewport()->height() / qMax(1, pitchY)) * (columns ? 1 : line);
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = count - 1;
        break;
    default:
        break;
    }
    return model()->index(qBound(0, target, count - 1), 0);
}

int CShellGridView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int CShellGridView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void CShellGridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    // Qt gives a rubber band in viewport coordinates, and it may have been dragged up or to the
    // left, which normalized() puts right.
    const QRect content = rect.normalized().translated(Origin());
    const auto [first, last] = CandidateRange(content);
    QItemSelection selection;
    int runStart = -1;
    // One step past the last candidate closes a run that reaches it. Hits at 3, 4, 5 and 9 become
    // the ranges 3 to 5 and 9 to 9.
    for (int i = first; i <= last + 1; ++i) {
        const bool inside = i <= last && m_pList->ItemRect(i).intersects(content);
        if (inside && runStart < 0)
            runStart = i;
        if (!inside && runStart >= 0) {
            selection.select(model()->index(runStart, 0), model()->index(i - 1, 0));
            runStart = -1;
        }
    }
    // Also called with an empty selection, because flags that include clearing must still take
    // effect when the rectangle meets no cell.
    selectionModel()->select(selection, flags);
}

QRegion CShellGridView::visualRegionForSelection(const QItemSelection& selection) const {
    // Only what can be seen: a selection of every item must not measure every cell.
    const auto [first, last] = CandidateRange(viewport()->rect().translated(Origin()));
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        const int from = qMax(range.top(), first);
        const int to = qMin(range.bottom(), last);
        for (int i = from; i <= to; ++i)
            region += visualRect(model()->index(i, 0));
    }
    return region;
}

void CShellGridView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    if (m_pList->GetItemCount() == 0) {
        m_pList->DrawEmptyListText(painter, viewport()->rect());
        return;
    }
    m_pList->PaintGrid(painter, event->rect(), Origin());
    // Drawn last, so that it lies over the cells.
    m_pList->DrawInsertionMark(painter);
}

void CShellGridView::startDrag(Qt::DropActions) {
    // Qt starts a drag only after the pointer has travelled some distance, so the place of the
    // press is passed on instead of the present position.
    m_pList->OnBeginDrag(m_pList->GetPressPoint());
}

void CShellGridView::dragEnterEvent(QDragEnterEvent* event) {
    // This and the next three handlers leave out the base class, so Qt's own drop handling does
    // not run beside the list's.
    m_pList->GetDropTarget()->DragEnter(event, viewport());
}

void CShellGridView::dragMoveEvent(QDragMoveEvent* event) {
    m_pList->GetDropTarget()->DragOver(event, viewport());
}

void CShellGridView::dragLeaveEvent(QDragLeaveEvent*) {
    m_pList->GetDropTarget()->DragLeave();
}

void CShellGridView::dropEvent(QDropEvent* event) {
    m_pList->GetDropTarget()->Drop(event, viewport());
}

// --- Report view ---

namespace {

// Rows of the image list's height plus a line, read from nothing else.
class ReportRowDelegate : public QStyledItemDelegate {
public:
    explicit ReportRowDelegate(CShellReportView* view) : QStyledItemDelegate(view), m_pView(view) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // With uniform row heights QTreeView applies one measured height to all rows, so this must
        // not depend on the index.
        return QSize(100, m_pView->RowHeight());
    }

private:
    CShellReportView* m_pView;
};

} // namespace

CShellReportView::CShellReportView(CShellListCtrl* list) : QTreeView(list), m_pList(list) {
    setObjectName(QStringLiteral("ShellReport"));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setAutoScroll(false);
    setMouseTracking(true);
    // The view does not take ownership of a delegate set on it; the parent given to the
    // constructor deletes it.
    setItemDelegate(new ReportRowDelegate(this));
    header()->setStretchLastSection(false);
}

int CShellReportView::RowHeight() const {
    return m_pList->GetImageListSize().height() + 2;
}

int CShellReportView::TopIndex() const {
    // The row that covers the topmost pixel. An empty list answers 0.
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

int CShellReportView::CountPerPage() const {
    // The division drops a row cut off at the bottom: 205 pixels with rows of 18 hold 11.
    return viewport()->height() / qMax(1, RowHeight());
}

QRect CShellReportView::RowBounds(int row) const {
    const QRect cell = visualRect(model()->index(row, 0));
    // The left edge moves with horizontal scrolling: an offset of 40, columns of 900 in total and
    // a viewport of 800 give a left of -40 and a width of 900. Columns narrower than the viewport
    // are widened to it, as the last section is not stretched. The row must exist, since an
    // invalid index has an empty rectangle with its top at 0.
    return QRect(-header()->offset(), cell.top(), qMax(header()->length(), viewport()->width()), RowHeight());
}

void CShellReportView::keyPressEvent(QKeyEvent* event) {
    ShowKeyedEntry(this, m_pList, [this, event] { QTreeView::keyPressEvent(event); });
}

void CShellReportView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    if (m_pList->GetItemCount() == 0) {
        m_pList->DrawEmptyListText(painter, viewport()->rect());
        return;
    }
    // Before the rows, so that their texts are drawn over the shade.
    m_pList->ShadeSortedColumn(painter);
    m_pList->PaintReport(painter, event->rect());
    m_pList->DrawInsertionMark(painter);
}

void CShellReportView::startDrag(Qt::DropActions) {
    m_pList->OnBeginDrag(m_pList->GetPressPoint());
}

void CShellReportView::dragEnterEvent(QDragEnterEvent* event) {
    m_pList->GetDropTarget()->DragEnter(event, viewport());
}

void CShellReportView::dragMoveEvent(QDragMoveEvent* event) {
    m_pList->GetDropTarget()->DragOver(event, viewport());
}

void CShellReportView::dragLeaveEvent(QDragLeaveEvent*) {
    m_pList->GetDropTarget()->DragLeave();
}

void CShellReportView::dropEvent(QDropEvent* event) {
    m_pList->GetDropTarget()->Drop(event, viewport());
}

void CShellReportView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    viewport()->update();
}
