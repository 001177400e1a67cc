#pragma once
// The size rules that the resize and canvas panels show and the processing worker applies to each
// picture's own size.
#include <QSize>

#include "QBCommon/SizeTypes.h"
#include "platform/Rect.h"

// Margins for a canvas expansion: type 1 in pixels, 2 in percent of the picture's size.
struct CanvasSpec {
    int type = 1;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The pixel size that rule gives a picture of width x height; a null rule gives 0 x 0. Sizes
// beyond the range of int stop at its ends.
QSize CalcResampleSize(const tagSizeType* rule, bool keepAspect, int width, int height);

// The margins (left, top, right, bottom) that rule gives a picture of width x height; a null rule
// or an unknown type gives no margins. Margins beyond the range of int stop at its ends.
QBRect GetCanvasRect(const CanvasSpec* rule, int width, int height);

// The size of a picture of width x height with the margins of rule around it, stopping at the
// ends of int.
QSize CanvasResultSize(const CanvasSpec* rule, int width, int height);

// True for a size the picture operations make: not empty and at most kMaxImagePixels.
bool IsMakeablePictureSize(const QSize& size);

// A number brought into int: rounded toward zero, the ends of int for what lies beyond them, 0 for
// no number (NaN).
int ClampToInt(double value);
int ClampToInt(qint64 value);
