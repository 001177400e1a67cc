#include "Quorbel/picture/CDrawRect.h"

#include <QPainter>
#include <QRegion>

#include "Quorbel/picture/CImageWnd.h"

namespace {

// The text panel's DrawText format as Qt's alignment and text flags. Qt shows "&" as it is
// unless asked for mnemonics, which is the format's no-prefix rule.
int TextFlagsOf(UINT format) {
    constexpr UINT kCenter = 0x01, kRight = 0x02, kVCenter = 0x04, kBottom = 0x08, kWordBreak = 0x10,
                   kSingleLine = 0x20;
    int flags = format & kCenter ? Qt::AlignHCenter : format & kRight ? Qt::AlignRight : Qt::AlignLeft;
    if (format & kSingleLine)
        flags |= Qt::TextSingleLine | (format & kVCenter  ? Qt::AlignVCenter
                                       : format & kBottom ? Qt::AlignBottom
                                                          : Qt::AlignTop);
    else
        flags |= Qt::AlignTop;
    if (format & kWordBreak)
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

void CDrawRect::SetShape(int shape) {
    m_nShape = shape;
    Invalidate();
}

void CDrawRect::Draw(QPainter* painter) const {
    if (IsEmpty())
        return;
    painter->save();
    painter->setPen(m_bPen ? QPen(QColor::fromRgb(m_penColour), 1) : QPen(Qt::NoPen));
    painter->setBrush(m_bBrush ? QBrush(QColor::fromRgb(m_brushColour)) : QBrush(Qt::NoBrush));
    // Inside the frame: the pen's one pixel lies on the left and top edges and one pixel in from
    // the exclusive right and bottom.
    const QBRect area = NormalizedRect();
    const QRect inside(area.left, area.top, area.Width() - 1, area.Height() - 1);
    if (m_nShape == kEllipse) {
        painter->drawEllipse(inside);
    } else {
        painter->drawRect(inside);
        TextPanelSettings text;
        if (m_pOwner && m_pOwner->IsTextOverlay() && m_pOwner->GetTextPanelSettings(text)) {
            painter->setPen(text.colour);
            painter->setFont(m_pOwner->GetTextFont());
            painter->drawText(area.ToQRect(), TextFlagsOf(text.format), text.text);
        }
    }
    painter->restore();
}

bool CDrawRect::Intersects(const QBRect& rect) const {
    if (!CDrawObj::Intersects(rect))
        return false;
    if (m_nShape != kEllipse)
        return true;
    return QRegion(NormalizedRect().ToQRect(), QRegion::Ellipse).intersects(Normalized(rect).ToQRect());
}
