// The film strip's cells: only those that meet the area to paint, found from the scroll origin,
// each drawn as a frame (highlighted when selected or focused), a picture box with the thumbnail
// on its mat and drop shadow, or the file's icon on a placeholder while no thumbnail is held.
#include <QPainter>
#include <QScrollBar>

#include "QBCommon/SystemQueries.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/DropShadow.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr int kFrameInset = 7;
constexpr int kBoxInset = 8;
constexpr int kMat = 4;
constexpr int kShadowDepth = 3;
constexpr int kShadowMinBrightness = 100;
constexpr int kShadowMaxBrightness = 50;
constexpr int kExtraLargeIcon = 48;

// A negative inset grows the rectangle, as DrawThumbnail does for the mat. Nothing is clamped, so
// a rectangle smaller than twice the inset comes out with its edges crossed.
QBRect Deflated(const QBRect& rect, int dx, int dy) {
    return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

// The cell rectangle with the offsets of a measured part from item 0's bounds.
QBRect WithOffsets(const QBRect& cell, const QBRect& bounds, const QBRect& part, bool right) {
    // With right false the part runs on to the cell's own right edge. For bounds 0 to 100 and a
    // part 5 to 90, a cell at 200 to 300 gives 205 to 300, or 205 to 290 with right true.
    return {cell.left + part.left - bounds.left, cell.top + part.top - bounds.top,
            right ? cell.right + part.right - bounds.right : cell.right,
            cell.bottom + part.bottom - bounds.bottom};
}

// A rectangle drawn as the platform draws one: the pen's outline just inside its edges and the
// brush inside the outline.
void DrawFramedRect(QPainter* painter, const QBRect& rect, const QPen& pen, const QBrush& brush) {
    if (rect.IsRectEmpty())
        return;
    painter->fillRect(rect.ToQRect(), brush);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Qt draws a one-pixel outline one pixel beyond the given width and height, hence the minus 1;
    // otherwise the right and bottom lines would fall outside the rectangle.
    painter->drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

} // namespace

void CFilmstripListCtrl::DrawVisibleCells(QPainter* painter, const QBRect& rect) {
    if (rect.IsRectEmpty())
        return;
    int step = m_rcBounds.Width() + m_nHorzGap;
    // The step is the divisor below, so cells without a width are measured first, and a strip that
    // still has none draws nothing.
    if (step <= 0) {
        MeasureItems();
        step = m_rcBounds.Width() + m_nHorzGap;
        if (step <= 0)
            return;
    }
    const int origin = horizontalOffset();
    const int count = GetItemCount();
    // Integer division skips the cells scrolled out on the left: an origin of 250 with a step of
    // 120 starts at index 2.
    const int first = qMax(0, origin / step);
    for (int index = first; index < count; ++index) {
        const QBRect cell = GetCellRect(index);
        if (cell.right > rect.left)
            DrawCell(painter, index, cell);
        if (cell.left >= rect.right)
            break;
    }
    // The thumbnail pass serves what the window shows, whatever part of it is being painted.
    const int last = qMin(count - 1, (origin + viewport()->width()) / step);
    // Origin 250, window width 600 and step 120 give 850 / 120 = 7, cut to 4 for five items. In an
    // empty strip last is -1, and qMax keeps the range from running backwards.
    m_pStripSource->SetVisibleRange(first, qMax(first, last));
}

void CFilmstripListCtrl::DrawCell(QPainter* painter, int index, const QBRect& cell) {
    CItemFile* item = GetItemAt(index);
    if (!item)
        return;
    Q_ASSERT_X(IsHeldByShownSource(index, item), "CFilmstripListCtrl",
               "the film strip draws an item its folder no longer holds: clear the strip before a reload");
    const QModelIndex cellIndex = model()->index(index, 0);
    const bool highlighted = selectionModel()->isSelected(cellIndex) || currentIndex() == cellIndex;

    QBRect frame = cell;
    QBRect picture = WithOffsets(cell, m_rcBounds, m_rcIcon, false);
    const QBRect label = WithOffsets(cell, m_rcBounds, m_rcLabel, true);
    if (m_nWindowsVersion <= WINVER_XP)
        frame.bottom -= label.Height();

    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::NoBrush);
    frame = Deflated(frame, kFrameInset, kFrameInset);
    picture = Deflated(picture, kFrameInset, kFrameInset);
    // Part 0 is the frame as painted; part 1, the picture, is stored by the thumbnail or
    // placeholder method.
    item->SetPartRect(0, frame);

    if (highlighted) {
        DrawFramedRect(painter, frame, g_oResourceManager.m_penHiliOuterBound, Qt::NoBrush);
        painter->fillRect(QBRect(frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2).ToQRect(),
                          g_oResourceManager.m_brushHiliBackground);
    }

    QBRect box = Deflated(picture, kBoxInset, kBoxInset);
    // In a small cell the inset crosses the edges: a picture 14 wide would get a box of width -2.
    // The picture rectangle is then used without the inset.
    if (box.right < box.left || box.bottom < box.top)
        box = picture;
    const bool folder = item->IsDisplayable() && (item->IsFolder() || item->IsLinkToFolder());
    if (item->GetThumbnailImage())
        DrawThumbnail(painter, item, box, folder);
    else
        DrawPlaceholder(painter, item, box, folder);
    painter->restore();
}

void CFilmstripListCtrl::DrawThumbnail(QPainter* painter, CItemFile* item, const QBRect& box, bool folder) {
    const CxImage* thumbnail = item->GetThumbnailImage();
    int width = thumbnail->GetWidth(), height = thumbnail->GetHeight();
    // Guards the divisions below; part 1 then keeps whatever rectangle was stored earlier.
    if (width <= 0 || height <= 0)
        return;
    const double scale = qMin(double(box.Width()) / width, double(box.Height()) / height);
    // Thumbnails are shrunk but never enlarged. One of 200 x 150 in a box of 100 x 100 has scale
    // 0.5 and becomes 100 x 75, placed 12 pixels below the box's top.
    if (scale < 1) {
        width = int(width * scale);
        height = int(height * scale);
    }
    QBRect fitted(box.left + (box.Width() - width) / 2, box.top + (box.Height() - height) / 2, 0, 0);
    fitted.right = fitted.left + width;
    fitted.bottom = fitted.top + height;
    const QBRect mat = Deflated(fitted, -kMat, -kMat);
    if (!folder)
        DrawFramedRect(painter, mat, g_oResourceManager.m_penInnerBound, Qt::white);
    thumbnail->Draw2(painter, fitted);
    // A folder has no mat, so its shadow follows the thumbnail itself. Part 1 records this
    // rectangle even when it is too small for a shadow to be drawn.
    QBRect shadow = folder ? QBRect(fitted.left - 2, fitted.top + 7, fitted.right, fitted.bottom)
                           : QBRect(mat.left - 2, mat.top - 2, mat.right, mat.bottom);
    if (shadow.Width() >= 3 && shadow.Height() >= 3)
        DrawDropShadow(painter, shadow, kShadowDepth, kShadowMinBrightness, kShadowMaxBrightness);
    item->SetPartRect(1, shadow);
}

void CFilmstripListCtrl::DrawPlaceholder(QPainter* painter, CItemFile* item, const QBRect& box, bool folder) {
    QBRect place = box;
    if (!folder) {
        place = Deflated(box, 12, 4);
        DrawFramedRect(painter, place, g_oResourceManager.m_penInnerBound, Qt::white);
    }
    ShellImageList* extraLarge = g_oShellHelper.GetTileImageList();
    // A box of 70 x 60 leaves a file a place of 46 x 52, too narrow for the 48-pixel list, while a
    // folder's place keeps the full 70 and gets the large icon.
    const bool large = extraLarge && place.Width() >= kExtraLargeIcon && place.Height() >= kExtraLargeIcon;
    ShellImageList* icons = large ? extraLarge : g_oShellHelper.GetSysImageList(true);
    const int iconIndex = item->GetIconIndex();
    if (icons && iconIndex >= 0) {
        const QPixmap icon = icons->Pixmap(iconIndex);
        const QSize size = icons->IconSize();
        painter->drawPixmap(place.left + (place.Width() - size.width()) / 2,
                            place.top + (place.Height() - size.height()) / 2, icon);
    }
    item->SetPartRect(1, place);
}
