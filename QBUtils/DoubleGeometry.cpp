/*
 * Converts rectangles between whole and double coordinates and puts reversed edges in order.
 */
#include "QBUtils/DoubleGeometry.h"

#include <utility>

CDoubleRect::CDoubleRect(const QBRect& rect)
    : left(rect.left), top(rect.top), right(rect.right), bottom(rect.bottom) {}

QBRect CDoubleRect::CreateRect() const {
    // Each edge is rounded alone, so the width can differ from a rounded Width(): 0.4 to 1.6
    // becomes 0 to 2.
    return QBRect(RoundCoordinate(left), RoundCoordinate(top), RoundCoordinate(right),
                  RoundCoordinate(bottom));
}

void CDoubleRect::CopyTo(QBRect& rect) const {
    rect = CreateRect();
}

void CDoubleRect::NormalizeRect() {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}
