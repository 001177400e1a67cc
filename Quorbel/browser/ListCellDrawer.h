#pragma once
// The drawers of one file list's cells, one per kind of cell, called by the list's paint frame
// for exactly the cells a paint reaches. Each gets the painter of the view's viewport (already
// clipped to the paint rectangle), the display position, whether it is the hot item, and the
// cell's bounds in viewport coordinates. The list's own drawer is ThumbCellDrawer; tests put in
// drawers of their own. User-interface thread only.
#include <QRect>

class CShellListCtrl;
class QPainter;

class ListCellDrawer {
public:
    virtual ~ListCellDrawer() = default;
    virtual void DrawThumbnailCell(QPainter& painter, int index, bool hot, const QRect& bounds) = 0;
    virtual void DrawIconCell(QPainter& painter, int index, bool hot, const QRect& bounds) = 0;
    // Thumbnails and tiles (thumbnail) or Tiles (icon).
    virtual void DrawTile(QPainter& painter, int index, bool hot, const QRect& bounds, bool thumbnail) = 0;
    virtual void DrawListRow(QPainter& painter, int index, bool hot, const QRect& bounds) = 0;
    virtual void DrawDetailsRow(QPainter& painter, int index, bool hot, const QRect& bounds) = 0;
    virtual void DrawThumbnailRow(QPainter& painter, int index, bool hot, const QRect& bounds) = 0;
};
