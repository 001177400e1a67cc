#pragma once
// The drawing routines of the capture: the magnifier, the inverted cross lines, the selection
// frame and its size label, and the copy of a picture.
//
// Lines and frames are drawn by inverting the pixels under them, so drawing the same thing twice
// gives back the picture; labels are opaque. The painter must draw on an opaque QImage of format
// RGB32 or ARGB32_Premultiplied, as screen pictures are: Qt's raster engine inverts on these and
// makes every pixel it inverts opaque. Rectangles have exclusive right and bottom edges.
#include <QImage>

#include "platform/Rect.h"

class QPainter;

class CDrawUtil {
public:
    virtual ~CDrawUtil() = default;

    // Shapes of the selection frame.
    enum Shape { Ellipse = 0, Rectangle = 1, RoundRectangle = 2 };

    // The magnifier: the area around (x, y) of the screen picture source, enlarged by factor over
    // (0, 0, width, height) of the target, with cross lines through the centre (and the position
    // label when label is on) and the enlarged pixel under the cursor inverted. The area keeps
    // inside the screen, so near an edge the cursor leaves the centre. False for a factor below 1.
    bool DrawZoom(QPainter& target, const QImage& source, int factor, bool label, int width, int height,
                  int screenWidth, int screenHeight, int x, int y) const;
    // Inverts a 1-pixel line over the width at y and one over the height at x; with label, adds
    // the cursor position label for the rectangle (0, 0, x, y).
    bool DrawCrossLines(QPainter& painter, bool label, int x, int y, int width, int height) const;
    // Inverts the frame of the shape in the rectangle, penWidth pixels wide, inside the rectangle;
    // the rounded rectangle has corner ellipses of cornerWidth by cornerHeight. Another shape draws
    // no frame. With label, adds the size label of the rectangle.
    bool DrawShape(QPainter& painter, bool label, int shape, int penWidth, const QBRect& rect,
                   int cornerWidth, int cornerHeight) const;
    // The label "<w>x<h>" of the rectangle, counting both edges, in white on black in the
    // painter's font: over its centre, or above and to the left of a rectangle too small to hold
    // it. With position, the text is the cursor's screen position plus one instead.
    bool DrawSizeLabel(QPainter& painter, bool position, const QBRect& rect) const;
    // A copy that shares no pixels with the bitmap; null when it cannot be made.
    QImage CopyBitmap(const QImage& bitmap) const;
    // The picture cut to the ellipse, or the rounded rectangle with corner ellipses of cornerSize,
    // that fills it, the rest in the colour (0x00BBGGRR); any other shape keeps the whole picture.
    static QImage CutToShape(const QImage& picture, int shape, int cornerSize, quint32 background);

    // The label's text and where its top-left corner goes, for a text of the given extent.
    static QString SizeLabelText(bool position, const QBRect& rect);
    static QPoint SizeLabelOrigin(const QBRect& rect, QSize extent);
    // The screen area that DrawZoom enlarges.
    static QBRect ZoomSourceRect(int factor, int width, int height, int screenWidth, int screenHeight, int x,
                                 int y);
};
