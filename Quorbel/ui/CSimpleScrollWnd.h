#pragma once
// The scrolling window base of the picture surfaces: the picture window of an image tab, the
// preview pane's picture window and the viewer's windows. It keeps the content size and the scroll
// position, places the content when its size changes (centred, around a zoom anchor, or with a
// given content point under a given client point), drags the content with the left button and
// shifts every paint so that content coordinates are the painter's logical coordinates. Content
// point (x, y) is drawn at client point (x, y) - m_ptScroll: a negative position shifts the
// content right or down, which centres content smaller than the view.
//
// The view is the client rectangle less m_rcMargin; sizing places content in the view, while the
// clamp after a resize and the drag limits use the whole client rectangle. No scroll bars, wheel
// or keys here: zooming and what is drawn belong to the derived windows, which read and write the
// fields directly. User-interface thread only.
//
// A size change may need a display picture made for the new size, which means stopping a worker
// and waiting for it while events are delivered. A resize arrives in the middle of the frame's
// layout pass (and of the geometry animation Qt runs it through), where such a wait would run that
// same layout again underneath itself: derived windows lay out again on each resize, but do that
// work in OnSizeSettled, called once the event loop is back after the last resize of a burst.
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include "platform/Messages.h"
#include "platform/Rect.h"
#include "platform/WinTypes.h"

class QPainter;

class CSimpleScrollWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSimpleScrollWnd(QWidget* parent = nullptr);

    QSize GetContentSize() const { return m_sizeContent; }
    QPoint GetScrollPosition() const { return m_ptScroll; }

    // A new content size with ptContent under ptClient: unclamped exactly so; otherwise clamped
    // into the range on an axis larger than the view and centred on the others.
    virtual void SetScrollSizeAtPoint(int cx, int cy, QPoint ptContent, QPoint ptClient, bool bUnclamped);
    // A new content size. bKeepAnchor: the anchor (old content coordinates) keeps its share of the
    // content and its place in the view, where the old view was scrolled or the axis is free;
    // elsewhere the content shows its middle. Otherwise the centring flags place the content
    // (large content around the anchor with bCenterOnAnchor).
    virtual void SetScrollSize(int cx, int cy, int xAnchor, int yAnchor, bool bKeepAnchor,
                               bool bCenterOnAnchor);
    // SetScrollSize anchored at the content point in the middle of the view.
    virtual void SetScrollSizeKeepCenter(int cx, int cy, bool bKeepAnchor);
    // Shifts the painter by minus the scroll position (the margins are not applied).
    virtual void PrepareDC(QPainter* painter);
    // Draws the content in content coordinates; the painter is clipped to the area to repaint.
    virtual void OnDraw(QPainter* painter) = 0;
    // After a resize: the range for the client size; content smaller than the client goes to 0.
    virtual void ClampScrollPosition();

    // The client point shifted by the scroll position lies inside the content.
    bool IsPointInContent(QPoint ptClient) const;
    // The content is wider or taller than the client area.
    bool IsScrollable() const;
    // Moves the scroll position by delta within the drag limits and repaints; true when it moved.
    bool ScrollBy(QPoint delta);

protected:
    // Drag scrolling: the press arms it and takes the mouse, a move with the left button held
    // drags the content along, the release makes a last step and gives the mouse back.
    void OnLButtonDown(UINT flags, QPoint pt);
    void OnMouseMove(UINT flags, QPoint pt);
    void OnLButtonUp(UINT flags, QPoint pt);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The window's size after a resize, once the layout that set it is done.
    virtual void OnSizeSettled();

    QSize m_sizeContent{0, 0};
    QSize m_sizeLaidOut{0, 0};
    QPoint m_ptDragLast;
    bool m_bDragArmed = false;
    bool m_bDragMoved = false;
    QPoint m_ptScroll;
    QSize m_sizeMaxScroll{0, 0};
    QBRect m_rcMargin;
    bool m_bCenterSmall = false;
    bool m_bCenterLarge = false;
    bool m_bInClamp = false;
    bool m_bFreeX = false;
    bool m_bFreeY = false;
    bool m_bDragScrolled = false;

private:
    // The view: the client size less the margins.
    QSize ViewSize() const;
    // A scroll step limited so that a non-free axis stays within 0 to the maximum, and does not
    // move where the content fits the client area.
    QPoint LimitStep(QPoint d) const;
    // One drag step to client point pt; the distance moved, (0, 0) when nothing moved.
    QPoint DragStep(QPoint pt);
    // Repaints now the strip that a step of d uncovered.
    void UpdateWindow(QPoint d);

    QTimer m_sizeSettled;
};
