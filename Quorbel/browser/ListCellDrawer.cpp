/*
 * Paints the cells of a file list in a plain style. The method for each kind of cell only works
 * out a picture box and a text box from the cell's bounds, then hands them to one shared routine.
 * That routine paints from back to front: selection fill, frame, thumbnail or shell icon, and last
 * the name.
 */
#include "Quorbel/browser/ListCellDrawer.h"

#include <QItemSelectionModel>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr int kTextLine = 18;

// Gives the largest centred rectangle of the picture's proportions inside the box; small pictures
// are enlarged too. A 200 x 100 picture in a 100 x 100 box becomes 100 x 50, 25 pixels down.
QRect Fitted(const QSize& picture, const QRect& box) {
    const QSize size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.left() + (box.width() - size.width()) / 2,
                 box.top() + (box.height() - size.height()) / 2, size.width(), size.height());
}

} // namespace

// Leaves its pen and font set on the painter, so each call sets both before it draws with them.
void PlainCellDrawer::DrawCell(QPainter& painter, int index, bool hot, const QRect& bounds,
                               const QRect& picture, const QRect& text, bool thumbnail, bool besidePicture) {
    CItemFile* item = m_pList->GetItemAt(index);
    if (!item)
        return;
    const bool selected = m_pList->GetSelectionModel()->isRowSelected(index, QModelIndex());
    if (selected)
        painter.fillRect(bounds, CShellListCtrl::ColorOf(theSettings.m_crHiliBackground));
    // Selection wins over hot: a cell that is both gets the selected frame colour.
    if (selected || hot) {
        painter.setPen(CShellListCtrl::ColorOf(selected ? theSettings.m_crHiliOuterBound
                                                        : theSettings.m_crHoverOuterBound));
        // A one-pixel outline reaches one pixel past the rectangle's right and bottom, hence the
        // reduction.
        painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    }
    // Without a usable thumbnail the cell falls back to the item's icon.
    const CxImage* image = thumbnail ? item->GetListImage() : nullptr;
    if (image && !image->GetQImage().isNull()) {
        const QImage& pixels = image->GetQImage();
        painter.drawImage(Fitted(pixels.size(), picture), pixels);
    } else {
        // The box height picks the icon list: 36 in an icon cell gives large, 20 in a list row
        // gives small. The icon is centred at its own size, not stretched to the box.
        const ShellImageListSize size = picture.height() >= 48   ? SHIL_EXTRALARGE
                                        : picture.height() >= 32 ? SHIL_LARGE
                                                                 : SHIL_SMALL;
        if (ShellImageList* icons = ShellImageList::Get(size)) {
            const QSize iconSize = icons->IconSize();
            const QRect place(picture.center() - QPoint(iconSize.width() / 2, iconSize.height() / 2),
                              iconSize);
            icons->Icon(item->GetIconIndex()).paint(&painter, place);
        }
    }
    painter.setPen(CShellListCtrl::ColorOf(selected ? theSettings.m_crHiliText : theSettings.m_crText));
    painter.setFont(m_pList->NormalFont());
    // Cutting in the middle keeps the start of the name and its extension readable.
    const QString name =
        painter.fontMetrics().elidedText(item->GetDisplayName(), Qt::ElideMiddle, text.width());
    painter.drawText(text, int(Qt::AlignVCenter | (besidePicture ? Qt::AlignLeft : Qt::AlignHCenter)), name);
}

void PlainCellDrawer::DrawThumbnailCell(QPainter& painter, int index, bool hot, const QRect& bounds) {
    // A 100 x 144 cell at the origin gets a 94 x 100 picture from y = 3, and its name from y = 143
    // - 40 + 8 = 111.
    const QRect picture = bounds.adjusted(3, 3, -3, -44 + 3);
    const QRect text(bounds.left() + 2, bounds.bottom() - 40 + 8, bounds.width() - 4, kTextLine);
    DrawCell(painter, index, hot, bounds, picture, text, true, false);
}

void PlainCellDrawer::DrawIconCell(QPainter& painter, int index, bool hot, const QRect& bounds) {
    const QRect picture(bounds.left() + (bounds.width() - 36) / 2, bounds.top() + 2, 36, 36);
    const QRect text(bounds.left() + 2, picture.bottom() + 4, bounds.width() - 4, kTextLine);
    DrawCell(painter, index, hot, bounds, picture, text, false, false);
}

void PlainCellDrawer::DrawTile(QPainter& painter, int index, bool hot, const QRect& bounds, bool thumbnail) {
    const int side = bounds.height() - 6;
    // A thumbnail's width follows the list's cell size, as the tile also holds the text; an icon
    // gets a square.
    const int pictureWidth = thumbnail ? m_pList->GetCellSize().width() - 6 : side;
    const QRect picture(bounds.left() + 3, bounds.top() + 3, pictureWidth, side);
    const QRect text(picture.right() + 8, bounds.top(), bounds.right() - picture.right() - 10,
                     bounds.height());
    DrawCell(painter, index, hot, bounds, picture, text, thumbnail, true);
}

void PlainCellDrawer::DrawListRow(QPainter& painter, int index, bool hot, const QRect& bounds) {
    const QRect picture(bounds.left() + 2, bounds.top() + 1, 20, 20);
    const QRect text(picture.right() + 4, bounds.top(), bounds.right() - picture.right() - 4,
                     bounds.height());
    DrawCell(painter, index, hot, bounds, picture, text, false, true);
}

void PlainCellDrawer::DrawDetailsRow(QPainter& painter, int index, bool hot, const QRect& bounds) {
    DrawListRow(painter, index, hot, bounds);
}

void PlainCellDrawer::DrawThumbnailRow(QPainter& painter, int index, bool hot, const QRect& bounds) {
    const int side = bounds.height() - 4;
    const QRect picture(bounds.left() + 2, bounds.top() + 2, m_pList->GetCellSize().width() - 6, side);
    // The picture's width ignores the row's, so a narrow row could leave no room; the minimum
    // keeps the text width positive.
    const QRect text(picture.right() + 8, bounds.top(), qMax(10, bounds.right() - picture.right() - 8),
                     bounds.height());
    DrawCell(painter, index, hot, bounds, picture, text, true, true);
}
