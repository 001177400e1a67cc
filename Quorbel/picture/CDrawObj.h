#pragma once
// An overlay drawing object of the picture window: a place kept in content coordinates (the
// window rectangle, picture pixels times the zoom, right and bottom exclusive) and, beside it, in
// picture pixels, so that it follows every zoom. It draws itself and its eight handles, answers
// hit tests and moves or resizes within the window's content area. The picture window's selection
// is the only object (a CDrawRect); it belongs to no document, so the operations that would add
// a copy to one, open it or edit its properties do nothing here.
//
// Handles are numbered 1 to 8 around the window rectangle: 1 bottom-right, 2 bottom-centre,
// 3 bottom-left, 4 left-centre, 5 top-left, 6 top-centre, 7 top-right, 8 right-centre; 9 stands
// for the inside (move). User-interface thread only.
#include <QPoint>
#include <QRgb>
#include <Qt>

#include <memory>

#include "platform/Rect.h"

class CImageWnd;
class QPainter;

class CDrawObj {
public:
    static constexpr int kInside = 9;
    // The states of DrawTracker.
    enum TrackerState { kNormal = 0, kSelected = 1, kActive = 2 };

    explicit CDrawObj(const QBRect& position = QBRect());
    virtual ~CDrawObj() = default;

    virtual int GetHandleCount() const { return 8; }
    // A handle's point in content coordinates; centres are truncated.
    virtual QPoint GetHandle(int handle) const;
    virtual Qt::CursorShape GetHandleCursor(int handle) const;
    virtual void SetLineColor(QRgb colour);
    virtual void SetFillColor(QRgb colour);
    virtual void Draw(QPainter* painter) const;
    // Selected and active objects invert a 7 x 7 square centred on each handle.
    virtual void DrawTracker(QPainter* painter, int state) const;
    // A new window rectangle: old and new places are repainted, the picture rectangle and size
    // bounds follow and the window is told. Nothing when the rectangle is the same.
    virtual void MoveTo(const QBRect& rect, CImageWnd* view);
    // The handle (1 to 8) whose 7 x 7 client square holds the content point, 0 for none; only
    // selected objects have handles.
    virtual int HitTest(QPoint point, CImageWnd* view, bool selected) const;
    virtual bool Contains(QPoint point) const;
    virtual bool Intersects(const QBRect& rect) const;
    // Drags a handle to a content point, kept inside the content area and, with a fixed aspect
    // ratio, keeping it. The corners may cross: the rectangle is left as dragged.
    virtual void MoveHandleTo(int handle, QPoint point, CImageWnd* view);
    virtual void OnOpen(CImageWnd*) {}
    virtual void OnEditProperties(CImageWnd*) {}
    virtual std::unique_ptr<CDrawObj> Clone() const { return std::make_unique<CDrawObj>(*this); }
    virtual void Remove() {}

    // Zero width or zero height: not drawn, not hit.
    bool IsEmpty() const { return m_position.Width() == 0 || m_position.Height() == 0; }
    // The window rectangle with its corners in order.
    QBRect NormalizedRect() const;
    static QBRect Normalized(const QBRect& rect);

    QBRect m_position;
    QBRect m_rcImage;
    // The smallest and largest picture size the window rectangle stands for at the zoom:
    // (width - 1, height - 1, width + 1, height + 1) divided by the zoom.
    QBRect m_rcSizeBounds;
    // A fixed width / height ratio for resizing; 0 or below is free.
    double m_dAspect = -1.0;
    CImageWnd* m_pOwner = nullptr;
    bool m_bPen = true;
    QRgb m_penColour = qRgb(0, 0, 0);
    bool m_bBrush = false;
    QRgb m_brushColour = qRgb(0xC0, 0xC0, 0xC0);

protected:
    void Invalidate() const;
};
