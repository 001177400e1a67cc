#include "KestrinHelper/CaptureCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;

// Black lines with a white edge, so the cursor shows on any picture.
void Stroke(QPainter& painter, const QPainterPath& path) {
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(path);
}

// A cross with an open centre through (x, y), arms of the length.
QPainterPath Cross(int x, int y, int arm, int gap) {
    QPainterPath path;
    path.moveTo(x + 0.5, y - arm + 0.5);
    path.lineTo(x + 0.5, y - gap + 0.5);
    path.moveTo(x + 0.5, y + gap + 0.5);
    path.lineTo(x + 0.5, y + arm + 0.5);
    path.moveTo(x - arm + 0.5, y + 0.5);
    path.lineTo(x - gap + 0.5, y + 0.5);
    path.moveTo(x + gap + 0.5, y + 0.5);
    path.lineTo(x + arm + 0.5, y + 0.5);
    return path;
}

QPixmap Picture(int id) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    switch (id) {
    case IDC_REGION_AIM:
        Stroke(painter, Cross(16, 16, 14, 3));
        break;
    case IDC_REGION_SPAN: {
        // The cross, and the corner of the rectangle being spanned.
        QPainterPath path = Cross(11, 11, 9, 2);
        path.addRect(QRectF(16.5, 16.5, 12, 10));
        Stroke(painter, path);
        break;
    }
    default: {
        // An arrow whose tip is the hot spot, over a small window.
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(15.5, 17.5, 14, 11));
        painter.fillRect(QRectF(16, 18, 13.5, 3), Qt::black);
        QPainterPath arrow;
        arrow.moveTo(6.5, 0.5);
        arrow.lineTo(6.5, 17.5);
        arrow.lineTo(10.5, 13.5);
        arrow.lineTo(13.5, 20.5);
        arrow.lineTo(15.5, 19.5);
        arrow.lineTo(12.5, 12.5);
        arrow.lineTo(18.5, 12.5);
        arrow.closeSubpath();
        painter.setBrush(Qt::black);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawPath(arrow);
        break;
    }
    }
    return picture;
}

} // namespace

QCursor CaptureCursor(int id) {
    switch (id) {
    case IDC_REGION_AIM:
        return QCursor(Picture(id), 16, 16);
    case IDC_REGION_SPAN:
        return QCursor(Picture(id), 11, 11);
    default:
        return QCursor(Picture(IDC_OBJECT), 6, 0);
    }
}
