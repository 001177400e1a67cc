// The picture a drag of the file list's selection carries: each entry painted by the list's own
// cell drawers, so that the picture is what the user sees, on a transparent ground where nothing
// was drawn; several entries are placed as they stand in the view.
//
// Only the entries that meet the viewport are painted, and the picture never reaches past the
// viewport: a selection of every entry of a large folder would otherwise make a picture of the
// whole layout. The drag carries every selected file all the same.
//
// Each entry is painted at the bounds it has on the screen, through a painter moved by the
// picture's origin: the drawers keep the rectangles of the parts they paint in the items for the
// hit test, which must stay those of the screen.
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"

namespace {

// A transparent picture of the size in the viewport's device pixels.
QImage TransparentImage(const QSize& size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

bool CShellListCtrl::DrawItemForDragImage(QPainter& painter, int index, const QRect& bounds) {
    if (!GetItemAt(index))
        return false;
    DrawCell(painter, index, bounds);
    return true;
}

QImage CShellListCtrl::CreateItemDragImage(int index, QRect& bounds, QPoint& origin) {
    bounds = PaintedBounds(index);
    origin = bounds.topLeft();
    if (m_nViewMode == kThumbnailsDetails) {
        // The pointer is held from where the first column begins in the header's order.
        const QHeaderView* header = m_pReport->header();
        int before = 0;
        for (int visual = 0; visual < header->count() && header->logicalIndex(visual) != 0; ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                before += header->sectionSize(header->logicalIndex(visual));
        origin.setX(bounds.left() + before);
    }
    QImage image = TransparentImage(bounds.size(), ActiveView()->devicePixelRatioF());
    QPainter painter(&image);
    painter.translate(-bounds.topLeft());
    painter.setClipRect(bounds);
    DrawItemForDragImage(painter, index, bounds);
    return image;
}

QImage CShellListCtrl::CreateSelectionDragImage(QPoint& origin) {
    const QRect viewport = static_cast<QAbstractItemView*>(ActiveView())->viewport()->rect();
    if (!m_bLayoutMeasured)
        CalcItemLayout();
    QList<int> shown;
    QRect extent;
    const auto [first, last] = PositionsMeeting(viewport);
    for (int i = first; i <= last; ++i) {
        if (!IsPositionSelected(i) || !GetItemAt(i))
            continue;
        const QRect bounds = PaintedBounds(i);
        if (!bounds.intersects(viewport))
            continue;
        shown.append(i);
        extent |= bounds;
    }
    if (shown.isEmpty())
        return QImage();
    QRect bounds;
    if (shown.size() == 1)
        return CreateItemDragImage(shown.first(), bounds, origin);
    extent &= viewport;
    origin = extent.topLeft();
    QImage composite = TransparentImage(extent.size(), ActiveView()->devicePixelRatioF());
    QPainter painter(&composite);
    for (int i : std::as_const(shown)) {
        QPoint itemOrigin;
        const QImage entry = CreateItemDragImage(i, bounds, itemOrigin);
        painter.drawImage(bounds.topLeft() - extent.topLeft(), entry);
    }
    return composite;
}

bool CShellListCtrl::FillDragImage(const QPoint& point, QPixmap& picture, QPoint& hotSpot) {
    QPoint origin;
    const QImage image = CreateSelectionDragImage(origin);
    if (image.isNull())
        return false;
    // The view lays out and paints in the same coordinates in either direction, and Qt places the
    // picture at the pointer less the hot spot without mirroring it, so a right-to-left list
    // keeps the offset as it is.
    picture = QPixmap::fromImage(image);
    hotSpot = point - origin;
    return true;
}
