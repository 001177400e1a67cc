#include "Quorbel/picture/ReducedPictureCache.h"

#include <QPainter>

#include <cmath>

namespace {

// The pixels of area as an image over the picture's own memory (no copy) where the format allows.
QImage PartOf(const QImage& picture, const QRect& area) {
    if (picture.depth() != 32)
        return picture.copy(area);
    const uchar* bits = picture.constBits() + qsizetype(area.y()) * picture.bytesPerLine() + area.x() * 4;
    return QImage(bits, area.width(), area.height(), picture.bytesPerLine(), picture.format());
}

// The format QPainter blits without converting.
QImage Drawable(QImage image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

void ReducedPictureCache::Draw(QPainter* painter, const void* source, const QImage& pixels, QSize content,
                               QRect view, bool smoothEnlarged) {
    m_bScaled = false;
    if (content.isEmpty())
        return;
    if (content == pixels.size()) {
        painter->drawImage(0, 0, pixels);
        return;
    }
    const QRect visible = view & QRect(QPoint(), content);
    if (visible.isEmpty())
        return;
    // Picture pixels per content pixel on each axis.
    const double sx = double(pixels.width()) / content.width();
    const double sy = double(pixels.height()) / content.height();
    const int x0 = int(std::floor(visible.left() * sx)), y0 = int(std::floor(visible.top() * sy));
    const int x1 = qMin(pixels.width(), int(std::ceil((visible.left() + visible.width()) * sx)));
    const int y1 = qMin(pixels.height(), int(std::ceil((visible.top() + visible.height()) * sy)));
    const QRect part(x0, y0, qMax(x1 - x0, 1), qMax(y1 - y0, 1));
    if (sx <= 1.0 && sy <= 1.0) {
        // Enlarged: at a zoom above 1 each picture pixel is a block; a reduced stand-in shown
        // below 1 (the thumbnail while loading) is smoothed instead.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothEnlarged);
        painter->drawImage(
            QRectF(visible), pixels,
            QRectF(visible.left() * sx, visible.top() * sy, visible.width() * sx, visible.height() * sy));
        return;
    }
    // Reduced: the visible part is reduced once and kept while picture, scale and scroll stay.
    const qint64 key = pixels.cacheKey();
    if (m_source != source || m_sourceKey != key || m_contentSize != content || m_area != visible) {
        m_image = Drawable(
            PartOf(pixels, part).scaled(visible.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_source = source;
        m_sourceKey = key;
        m_contentSize = content;
        m_area = visible;
        m_bScaled = true;
    }
    painter->drawImage(visible.topLeft(), m_image);
}
