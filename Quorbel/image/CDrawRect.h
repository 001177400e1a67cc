#pragma once
// The selection of a picture window: a rectangle or an ellipse kept in content coordinates (the
// window rectangle, picture pixels times the zoom, right and bottom exclusive) and in picture
// pixels, so that it follows the zoom. The window draws it and darkens the picture outside it for
// the crop overlay. The mouse tools that move and resize it, its handles and its text come with
// the selection's own code.
#include "platform/Rect.h"

class QPainter;

class CDrawRect {
public:
    enum Shape { kRectangle = 0, kEllipse = 2 };

    // The outline, one black pixel inside the window rectangle; nothing when it is empty.
    void Draw(QPainter* painter) const;
    bool IsEmpty() const { return m_position.IsRectEmpty(); }

    QBRect m_position;
    QBRect m_rcImage;
    int m_nShape = kRectangle;
};
