#pragma once
// Rectangles and points in double precision: zoom-independent coordinates of the picture windows
// and their overlay objects.
#include <QPoint>

#include "platform/Rect.h"

// Rounds half up toward zero as the windows expect: +0.5, then truncate (1.5 -> 2, -1.7 -> -1).
inline int RoundCoordinate(double value) {
    return static_cast<int>(value + 0.5);
}

class CDoubleRect {
public:
    CDoubleRect() = default;
    explicit CDoubleRect(const QBRect& rect);
    CDoubleRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    CDoubleRect(const CDoubleRect&) = default;
    CDoubleRect& operator=(const CDoubleRect&) = default;
    virtual ~CDoubleRect() = default;

    QBRect CreateRect() const;
    void CopyTo(QBRect& rect) const;
    void NormalizeRect();
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }

    double left;
    double top;
    double right;
    double bottom;
};

class CDoublePoint {
public:
    CDoublePoint() = default;
    explicit CDoublePoint(const QPoint& point) : x(point.x()), y(point.y()) {}
    CDoublePoint(double px, double py) : x(px), y(py) {}
    CDoublePoint(const CDoublePoint&) = default;
    CDoublePoint& operator=(const CDoublePoint&) = default;
    virtual ~CDoublePoint() = default;

    QPoint CreatePoint() const { return QPoint(RoundCoordinate(x), RoundCoordinate(y)); }

    double x;
    double y;
};
