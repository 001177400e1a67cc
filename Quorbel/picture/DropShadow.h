#pragma once
// The drop shadow that the cell painters draw right of and below a picture: depth bands outside
// the rectangle, each darkening what is already drawn there (a multiply), from maxBrightness
// per cent next to the rectangle towards minBrightness at the outer edge. Like the shadow of the
// platform's drawing manager it starts depth pixels below the rectangle's top and right of its
// left edge, so the picture seems to float above the right and bottom ones.
//
// The painter must draw on a raster device (a widget's backing store or a QImage).
#include "platform/Rect.h"

class QPainter;

void DrawDropShadow(QPainter* painter, const QBRect& rect, int depth, int minBrightness, int maxBrightness);
