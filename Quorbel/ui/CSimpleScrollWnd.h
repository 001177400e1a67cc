#pragma once
// The scrolling window base of the picture windows. It keeps the content size and the scroll
// position, and shifts every paint so that content coordinates (origin at the content's top-left)
// are the painter's logical coordinates. On an axis where the content is smaller than the client
// area the scroll position is negative and centres the content. Dragging with the left button
// scrolls within the range.
//
// Derived windows draw in OnDraw (and, above it, OnDrawOverlay); they never see the shift. No
// scroll bars: the picture window pans by dragging and by keys. User-interface thread only.
//
// A size change may need a display picture made for the new size, which means stopping a worker
// and waiting for it while events are delivered. A resize arrives in the middle of the frame's
// layout pass (and of the geometry animation Qt runs it through), where such a wait would run that
// same layout again underneath itself: derived windows do that work in OnSizeSettled, called once
// the event loop is back after the last resize of a burst.
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QPainter;

class CSimpleScrollWnd : public QWidget {
    Q_OBJECT
public:
    explicit CSimpleScrollWnd(QWidget* parent = nullptr);

    QSize GetContentSize() const { return m_sizeContent; }
    QPoint GetScrollPosition() const { return m_ptScroll; }
    // Content size minus client size; 0 on an axis where the content fits.
    QPoint GetMaxScrollPosition() const { return m_ptMaxScroll; }

    // A new content size. exact: the scroll position becomes contentPoint - clientPoint as it is;
    // otherwise it is clamped into the range on a scrollable axis and centres the content on the
    // others.
    void SetScrollSizeAt(int width, int height, QPoint contentPoint, QPoint clientPoint, bool exact);
    // A new content size keeping the content point under clientPoint in place, proportionally to
    // the content's growth (keepAnchor false: the scroll position stays, clamped).
    void SetScrollSize(int width, int height, QPoint clientPoint, bool keepAnchor);
    // The same with the centre of the client area as the point kept.
    void SetScrollSizeKeepCenter(int width, int height, bool keepCenter);
    // Recomputes the range for the current client size and clamps the scroll position into it
    // (centring the content where it fits).
    void ClampScrollPosition();
    // Moves the scroll position by delta within the range; true when it moved.
    bool ScrollBy(QPoint delta);

    // Shifts the painter by minus the scroll position.
    void PrepareDC(QPainter* painter) const;
    // The client point shifted by the scroll position lies inside the content.
    bool IsPointInContent(QPoint clientPoint) const;
    // The content is wider or taller than the client area.
    bool IsScrollable() const;

    // Drag scrolling: a press starts it, moves with the left button scroll by the mouse movement
    // (closed-hand cursor), the release ends it with a last scroll and gives the mouse back.
    void BeginDrag(QPoint clientPoint);
    bool IsDragging() const { return m_bDragging; }
    bool HasDragScrolled() const { return m_bDragScrolled; }
    void EndDragState();
    void OnMouseMove(QPoint clientPoint);
    void OnLButtonUp(QPoint clientPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Paint steps in content coordinates; the painter is clipped to the area to repaint.
    virtual void OnDraw(QPainter* painter);
    virtual void OnDrawOverlay(QPainter* painter);
    // The window's size after a resize, once the layout that set it is done.
    virtual void OnSizeSettled();

private:
    // The scroll position on one axis for a content extent against the client extent.
    static int PlaceOnAxis(int wanted, int content, int client);

    QTimer m_sizeSettled;
    QSize m_sizeContent{0, 0};
    QPoint m_ptScroll;
    QPoint m_ptMaxScroll;
    bool m_bClamping = false;
    bool m_bDragging = false;
    bool m_bDragScrolled = false;
    QPoint m_ptDragLast;
};
