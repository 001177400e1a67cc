/*
 * Fills the area inside the frame with the stored colour and converts between COLORREF, which has
 * red in its low byte, and QColor.
 */
#include "KestrinHelper/CCtrColor.h"

#include <QPainter>

CCtrColor::CCtrColor(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void CCtrColor::SetColor(COLORREF color) {
    m_color = color;
    update();
}

QColor CCtrColor::ToQColor(COLORREF color) {
    // For 0x00FF8040 this gives red 0x40, green 0x80 and blue 0xFF.
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

COLORREF CCtrColor::FromQColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

void CCtrColor::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), ToQColor(m_color));
    }
    QFrame::paintEvent(event);
}
