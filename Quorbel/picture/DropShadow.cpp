#include "Quorbel/picture/DropShadow.h"

#include <QPainter>

void DrawDropShadow(QPainter* painter, const QBRect& rect, int depth, int minBrightness, int maxBrightness) {
    if (!painter || depth <= 0 || rect.IsRectEmpty())
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    for (int band = 0; band < depth; ++band) {
        const int brightness = maxBrightness + (minBrightness - maxBrightness) * band / depth;
        const int grey = qBound(0, brightness * 255 / 100, 255);
        const QColor shade(grey, grey, grey);
        // The corner pixel of a band belongs to its bottom line, so no pixel is darkened twice.
        const int x = rect.right + band;
        const int y = rect.bottom + band;
        painter->fillRect(QBRect(x, rect.top + depth, x + 1, y).ToQRect(), shade);
        painter->fillRect(QBRect(rect.left + depth, y, x + 1, y + 1).ToQRect(), shade);
    }
    painter->restore();
}
