#include "KestrinHelper/CDrawUtil.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

namespace {

// The width of a window border, of which frame pens are multiples.
constexpr int borderWidth = 1;

void Invert(QPainter& painter, const QPainterPath& area) {
    painter.save();
    // Without antialiasing every pixel is inside or outside, so a second pass undoes the first.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillPath(area, Qt::black);
    painter.restore();
}

void Invert(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(area, Qt::black);
    painter.restore();
}

QRectF Inset(const QBRect& rect, int by) {
    return QRectF(rect.left + by, rect.top + by, rect.Width() - 2 * by, rect.Height() - 2 * by);
}

// The area that a pen of the width covers when it strokes the shape inside the rectangle: the
// shape less the same shape shrunk by the width. Empty for a shape that is none of the three.
QPainterPath FrameArea(int shape, const QBRect& rect, int width, int cornerWidth, int cornerHeight) {
    const QRectF outer = Inset(rect, 0);
    const QRectF inner = Inset(rect, width);
    const bool hollow = inner.width() > 0 && inner.height() > 0;
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    switch (shape) {
    case CDrawUtil::Ellipse:
        area.addEllipse(outer);
        if (hollow)
            area.addEllipse(inner);
        break;
    case CDrawUtil::Rectangle:
        area.addRect(outer);
        if (hollow)
            area.addRect(inner);
        break;
    case CDrawUtil::RoundRectangle:
        area.addRoundedRect(outer, cornerWidth / 2.0, cornerHeight / 2.0);
        if (hollow)
            area.addRoundedRect(inner, std::max(0.0, cornerWidth / 2.0 - width),
                                std::max(0.0, cornerHeight / 2.0 - width));
        break;
    default:
        break;
    }
    return area;
}

} // namespace

QBRect CDrawUtil::ZoomSourceRect(int factor, int width, int height, int screenWidth, int screenHeight, int x,
                                 int y) {
    const int a = (width / factor) / 2 + 1;
    const int b = (height / factor) / 2 + 1;
    // The lower limit wins on a screen narrower than the area.
    const int cx = std::max(a, std::min(x, screenWidth - a));
    const int cy = std::max(b, std::min(y, screenHeight - b));
    return QBRect(cx - a, cy - b, cx + a, cy + b);
}

bool CDrawUtil::DrawZoom(QPainter& target, const QImage& source, int factor, bool label, int width,
                         int height, int screenWidth, int screenHeight, int x, int y) const {
    if (factor < 1 || !target.isActive())
        return false;
    const QBRect area = ZoomSourceRect(factor, width, height, screenWidth, screenHeight, x, y);
    target.save();
    // Enlarged pixels stay sharp squares.
    target.setRenderHint(QPainter::SmoothPixmapTransform, false);
    target.drawImage(QRect(0, 0, width, height), source, area.ToQRect());
    target.restore();
    DrawCrossLines(target, label, width / 2, height / 2, width, height);
    Invert(target, QRect(width / 2, height / 2, factor, factor));
    return true;
}

bool CDrawUtil::DrawCrossLines(QPainter& painter, bool label, int x, int y, int width, int height) const {
    if (!painter.isActive())
        return false;
    // Two passes, so the crossing pixel keeps its colour.
    Invert(painter, QRect(0, y, width, 1));
    Invert(painter, QRect(x, 0, 1, height));
    if (label)
        DrawSizeLabel(painter, true, QBRect(0, 0, x, y));
    return true;
}

bool CDrawUtil::DrawShape(QPainter& painter, bool label, int shape, int penWidth, const QBRect& rect,
                          int cornerWidth, int cornerHeight) const {
    if (!painter.isActive())
        return false;
    if (!rect.IsRectEmpty()) {
        // A pen of width 0 draws 1 pixel wide.
        const int width = std::max(1, penWidth) * borderWidth;
        const QPainterPath area = FrameArea(shape, rect, width, cornerWidth, cornerHeight);
        if (!area.isEmpty())
            Invert(painter, area);
    }
    return label ? DrawSizeLabel(painter, false, rect) : true;
}

QString CDrawUtil::SizeLabelText(bool position, const QBRect& rect) {
    if (position) {
        const QPoint cursor = QCursor::pos();
        return QString::asprintf("%dx%d", cursor.x() + 1, cursor.y() + 1);
    }
    return QString::asprintf("%dx%d", rect.right - rect.left + 1, rect.bottom - rect.top + 1);
}

QPoint CDrawUtil::SizeLabelOrigin(const QBRect& rect, QSize extent) {
    const int cx = extent.width();
    const int cy = extent.height();
    if (rect.Width() < 3 * cx && rect.Height() < 3 * cy)
        return QPoint(std::abs(rect.left - cx), std::abs(rect.top - cy));
    return QPoint(std::abs(rect.left + rect.right - cx) / 2, std::abs(rect.top + rect.bottom - cy) / 2);
}

bool CDrawUtil::DrawSizeLabel(QPainter& painter, bool position, const QBRect& rect) const {
    if (!painter.isActive())
        return false;
    const QString text = SizeLabelText(position, rect);
    const QFontMetrics metrics = painter.fontMetrics();
    const QSize extent(metrics.horizontalAdvance(text), metrics.height());
    const QRect box(SizeLabelOrigin(rect, extent), extent);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(box, Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
    return true;
}

QImage CDrawUtil::CopyBitmap(const QImage& bitmap) const {
    // copy() always detaches into new pixels, unlike assignment, which shares them until written.
    return bitmap.copy();
}

QImage CDrawUtil::CutToShape(const QImage& picture, int shape, int cornerSize, quint32 background) {
    if (shape != Ellipse && shape != RoundRectangle)
        return picture;
    QImage cut(picture.size(), QImage::Format_RGB32);
    if (cut.isNull())
        return cut;
    cut.fill(QColor(int(background & 0xFF), int(background >> 8 & 0xFF), int(background >> 16 & 0xFF)));
    QPainterPath clip;
    const QRectF whole(0, 0, picture.width(), picture.height());
    if (shape == Ellipse)
        clip.addEllipse(whole);
    else
        clip.addRoundedRect(whole, cornerSize / 2.0, cornerSize / 2.0);
    QPainter painter(&cut);
    // A pixel is inside the cut or outside it, as a clip region has it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, picture);
    return cut;
}
