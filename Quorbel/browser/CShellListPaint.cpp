// The paint frame of the file list: which cells a paint reaches, the visible range it leaves in the
// source for the thumbnail pass, the texts of an empty list and the shading of the sorted column.
#include <QHeaderView>
#include <QPainter>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListCellDrawer.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/CItemFolder.h"

// Null brings back the list's own drawer. Another drawer is kept as a plain pointer, so it must
// live until it is replaced here.
void CShellListCtrl::SetCellDrawer(ListCellDrawer* drawer) {
    m_pDrawer = drawer ? drawer : m_pCellDrawer.get();
    ActiveView()->update();
}

// The cells are drawn in viewport coordinates, while origin is the scroll position in the content.
// False means that nothing was drawn; without a view mode the answer is true although nothing is
// drawn either.
bool CShellListCtrl::PaintGrid(QPainter& painter, const QRect& paintRect, const QPoint& origin) {
    const int count = GetItemCount();
    if (paintRect.isEmpty() || count == 0 || m_nViewMode == kNoViewMode)
        return m_nViewMode == kNoViewMode;
    if (m_nViewMode == kList) {
        // The one mode whose cells are asked for one by one: those that meet the paint.
        const int rows = RowsPerColumn();
        // At least 1, because the pitch divides below.
        const int pitch = qMax(1, m_firstBounds.width() + m_nPitchX);
        // Entries fill a column before the next one starts, so the range is whole columns. With
        // pitch 200, 10 rows, origin 400 and a paint from 50 to 449, columns 2 to 4 are reached:
        // entries 20 to 49. The intersection test below then drops the cells above or below the
        // paint.
        const int first = qMax(0, (origin.x() + paintRect.left()) / pitch * rows);
        const int last = qMin(count - 1, ((origin.x() + paintRect.right()) / pitch + 1) * rows - 1);
        for (int i = first; i <= last; ++i) {
            const QRect bounds = ItemRect(i).translated(-origin);
            if (bounds.intersects(paintRect))
                DrawCell(painter, i, bounds);
        }
        return true;
    }
    const bool strip = m_nViewMode == kFilestrip;
    auto pitchOf = [&] {
        return strip ? m_firstBounds.width() + m_nPitchX : m_firstBounds.height() + m_nPitchY;
    };
    // A pitch of 0 has no usable layout behind it. CalcItemLayout may change the members the pitch
    // comes from, so it is read again afterwards.
    if (pitchOf() == 0)
        CalcItemLayout();
    const int pitch = pitchOf();
    if (pitch <= 0)
        return false;
    // Counted from the scroll origin, not from the paint's near edge, so the range given to the
    // source starts at the top of the view even when a lower part is painted. With pitch 150, 4
    // per row and origin 320, first is 320 / 150 * 4 = 8.
    const int first = qMax(0, strip ? origin.x() / pitch : origin.y() / pitch * m_nItemsPerRow);
    // The far edge of the paint, exclusive.
    const int farEdge = strip ? paintRect.left() + paintRect.width() : paintRect.top() + paintRect.height();
    int last = count - 1;
    QRect bounds;
    for (int i = first; i < count && GetItemRectFast(i, 0, bounds); ++i) {
        DrawCell(painter, i, bounds);
        // Tested after drawing, so the first cell at or past the far edge is still drawn and
        // becomes the last of the visible range. If no cell gets that far, last stays count - 1.
        if ((strip ? bounds.left() : bounds.top()) >= farEdge) {
            last = i;
            break;
        }
    }
    if (m_pSource)
        m_pSource->SetVisibleRange(first, last);
    return true;
}

bool CShellListCtrl::PaintReport(QPainter& painter, const QRect& paintRect) {
    const int count = GetItemCount();
    if (count == 0)
        return false;
    const int first = m_pReport->TopIndex();
    const int perPage = m_pReport->CountPerPage();
    // Set before the test for an empty paint, so the source learns the range even when there is
    // nothing to draw.
    if (m_pSource)
        m_pSource->SetVisibleRange(first, qMin(first + perPage, count - 1));
    if (paintRect.isEmpty())
        return false;
    // Inclusive, so one row more than perPage is covered: top 20 with 15 per page gives rows 20 to
    // 35.
    const int last = qMin(first + perPage, count - 1);
    const int farEdge = paintRect.top() + paintRect.height();
    for (int i = first; i <= last; ++i) {
        const QRect bounds = m_pReport->RowBounds(i);
        if (bounds.top() >= farEdge)
            break;
        DrawCell(painter, i, bounds);
    }
    return true;
}

// Thumbnails and Filestrip share the default branch.
void CShellListCtrl::DrawCell(QPainter& painter, int index, const QRect& bounds) {
    const bool hot = index == m_nHotItem;
    switch (m_nViewMode) {
    case kIcons:
        m_pDrawer->DrawIconCell(painter, index, hot, bounds);
        break;
    case kThumbnailsTiles:
    case kTiles:
        m_pDrawer->DrawTile(painter, index, hot, bounds, m_nViewMode == kThumbnailsTiles);
        break;
    case kList:
        m_pDrawer->DrawListRow(painter, index, hot, bounds);
        break;
    case kDetails:
        m_pDrawer->DrawDetailsRow(painter, index, hot, bounds);
        break;
    case kThumbnailsDetails:
        m_pDrawer->DrawThumbnailRow(painter, index, hot, bounds);
        break;
    default:
        m_pDrawer->DrawThumbnailCell(painter, index, hot, bounds);
        break;
    }
}

// The result is in viewport coordinates in every mode: ItemRect answers in content coordinates and
// needs the origin taken off, the other two do not.
QRect CShellListCtrl::PaintedBounds(int index) const {
    if (ActiveView() == m_pReport)
        return m_pReport->RowBounds(index);
    if (m_nViewMode == kList)
        return ItemRect(index).translated(-m_pGrid->Origin());
    QRect bounds;
    GetItemRectFast(index, 0, bounds);
    return bounds;
}

// In the report view both ends are inclusive. An edge that meets no row widens the range to that
// end of the list, and an empty list gives {0, -1}, which a loop from first to last skips.
std::pair<int, int> CShellListCtrl::PositionsMeeting(const QRect& area) const {
    if (ActiveView() != m_pReport)
        return m_pGrid->CandidateRange(area.translated(m_pGrid->Origin()));
    const QModelIndex top = m_pReport->indexAt(QPoint(0, area.top()));
    const QModelIndex bottom = m_pReport->indexAt(QPoint(0, area.bottom()));
    const int count = GetItemCount();
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : count - 1};
}

// The order decides: retrieving wins over everything, then a missing or empty source. A source
// with 12 items of which the list shows none gets the filter text.
QString CShellListCtrl::EmptyListTextKey() const {
    if (m_bRetrieving)
        return QStringLiteral("ID_DRAW_RETRIEVING");
    // The list's own filter, not the shared setting: another tab may have changed that one.
    if ((m_nFilterMask & CItemFolder::kFilterAllFiles) && (!m_pSource || m_pSource->GetCount() == 0))
        return m_pSource ? QStringLiteral("ID_DRAW_NOITEMS") : QStringLiteral("ID_DRAW_NOFOLDER");
    return QStringLiteral("ID_DRAW_FILTER");
}

void CShellListCtrl::DrawEmptyListText(QPainter& painter, const QRect& client) {
    const QRect area = client.adjusted(0, 30, 0, 0);
    painter.save();
    painter.setPen(ColorOf(theSettings.m_crText));
    painter.setFont(m_normalFont);
    // Word-broken text starts at the top of its rectangle (a vertical centring applies to single
    // lines only), 30 pixels below the list's top.
    painter.drawText(area, int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap),
                     GetLangText(EmptyListTextKey(), QStringLiteral("LIST")));
    painter.restore();
}

void CShellListCtrl::ShadeSortedColumn(QPainter& painter) {
    const int count = GetItemCount();
    QHeaderView* header = m_pReport->header();
    if (!header->isVisible() || count == 0 || m_nSortColumn < 0)
        return;
    const QRect client = m_pReport->viewport()->rect();
    // QRect::bottom() is the last pixel inside, so the + 1 gives the first free line below the
    // rows. If the rows reach the viewport's end, nothing is left to shade.
    const int lastBottom = m_pReport->RowBounds(count - 1).bottom() + 1;
    if (client.bottom() + 1 <= lastBottom)
        return;
    const QColor background = BackgroundColor();
    // Three percent darker in whole numbers: a channel of 255 becomes 247.
    const QColor shade(background.red() * 97 / 100, background.green() * 97 / 100,
                       background.blue() * 97 / 100);
    // Walked in visual order because the user may have moved columns, with hidden ones adding no
    // width. At offset 50, a sorted column behind widths 200 and 80 starts at -50 + 200 + 80 =
    // 230.
    int left = client.left() - header->offset();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const int width = header->isSectionHidden(logical) ? 0 : header->sectionSize(logical);
        if (logical == m_nSortColumn)
            painter.fillRect(QRect(left, lastBottom, width, client.bottom() + 1 - lastBottom), shade);
        left += width;
    }
}
