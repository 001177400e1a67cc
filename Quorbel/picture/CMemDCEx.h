#pragma once
// Flicker-free painting for the custom-painted windows. Qt's backing store already paints every
// widget off screen and puts the result on screen in one go, so this only does the rest of the
// job: it fills the paint rectangle with the background colour and lets the handler draw through
// it, clipped to that rectangle. A printer or PDF target is drawn directly (filled, not clipped).
// The painter's state is restored when the object ends.
//
// A value on the stack of one paint handler; user-interface thread only.
#include <QRect>

#include "platform/WinTypes.h"

class QPainter;

class CMemDCEx {
public:
    // Takes the target's own background colour: callers set it first.
    static constexpr COLORREF kTargetBackground = 0xFF000000u;

    // The paint rectangle is the target's clip box (the whole device without a clip).
    explicit CMemDCEx(QPainter* target);
    CMemDCEx(QPainter* target, const QRect& rect, COLORREF background);
    ~CMemDCEx();
    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

    QPainter* operator->() const { return m_target; }
    QPainter* GetPainter() const { return m_target; }
    const QRect& GetRect() const { return m_rect; }
    // False for a printer or PDF target.
    bool IsMemory() const { return m_memory; }

private:
    void Build();

    QPainter* m_target;
    QRect m_rect;
    bool m_memory = false;
    COLORREF m_background;
};
