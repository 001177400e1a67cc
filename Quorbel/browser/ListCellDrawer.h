#pragma once
// The drawers of one file list's cells, one per kind of cell, called by the list's paint frame
// for exactly the cells a paint reaches. Each gets the painter of the view's viewport (already
// clipped to the paint rectangle), the display position, whether it is the hot item, and the
// cell's bounds in viewport coordinates. The plain drawer below draws the picture or the icon and
// the name; the full cell drawing replaces it. User-interface thread only.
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

class PlainCellDrawer : public ListCellDrawer {
public:
    explicit PlainCellDrawer(CShellListCtrl* list) : m_pList(list) {}
    void DrawThumbnailCell(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawIconCell(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawTile(QPainter& painter, int index, bool hot, const QRect& bounds, bool thumbnail) override;
    void DrawListRow(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawDetailsRow(QPainter& painter, int index, bool hot, const QRect& bounds) override;
    void DrawThumbnailRow(QPainter& painter, int index, bool hot, const QRect& bounds) override;

private:
    // The selection frame, the picture (or icon) in picture, the name in text (left-aligned
    // beside the picture, else centred below it).
    void DrawCell(QPainter& painter, int index, bool hot, const QRect& bounds, const QRect& picture,
                  const QRect& text, bool thumbnail, bool besidePicture);

    CShellListCtrl* m_pList;
};
