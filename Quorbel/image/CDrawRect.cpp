#include "Quorbel/image/CDrawRect.h"

#include <QPainter>

void CDrawRect::Draw(QPainter* painter) const {
    if (IsEmpty())
        return;
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    // Inside the frame: the pen's one pixel lies on the left and top edges and one pixel in from
    // the exclusive right and bottom.
    const QRect inside(m_position.left, m_position.top, m_position.Width() - 1, m_position.Height() - 1);
    if (m_nShape == kEllipse)
        painter->drawEllipse(inside);
    else
        painter->drawRect(inside);
    painter->restore();
}
