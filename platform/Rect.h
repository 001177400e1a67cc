#pragma once
// The platform's rectangle: four ints with exclusive right and bottom edges.
//
// QRect's right() and bottom() are inclusive (right() == left() + width() - 1), so rectangle
// arithmetic written for exclusive edges goes wrong by one pixel when done on QRect. Such code uses
// QBRect and converts only where it meets Qt.
#include <QRect>

struct QBRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr QBRect() = default;
    constexpr QBRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    static QBRect FromQRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void SetRectEmpty() { *this = QBRect(); }

    friend constexpr bool operator==(const QBRect&, const QBRect&) = default;
};
