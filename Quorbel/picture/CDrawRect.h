#pragma once
// The selection of a picture window: a rectangle or an ellipse (see CDrawObj). The window darkens
// the picture outside it for the crop overlay; with the text overlay the rectangle draws the text
// panel's text inside itself.
#include "Quorbel/picture/CDrawObj.h"

class CDrawRect : public CDrawObj {
public:
    enum Shape { kRectangle = 0, kEllipse = 2 };

    explicit CDrawRect(const QBRect& position = QBRect()) : CDrawObj(position) {}

    void SetShape(int shape);
    // The outline, one black pixel inside the window rectangle (and the text of the text overlay);
    // nothing when it is empty.
    void Draw(QPainter* painter) const override;
    bool Intersects(const QBRect& rect) const override;
    std::unique_ptr<CDrawObj> Clone() const override { return std::make_unique<CDrawRect>(*this); }

    int m_nShape = kRectangle;
    // Kept for the object's record; the shapes in use draw no round corners.
    QPoint m_roundness{16, 16};
};
