// Text drawn into the picture with its background box.
#include <QPainter>
#include <QPainterPath>

#include "platform/image/CxImage.h"

long CxImage::DrawStringEx2(QPainter* painter, int x, int y, const tagCxTextInfo& info, int width, int height,
                            bool setAlpha) {
    Q_UNUSED(painter); // the picture is its own paint device
    if (!IsValid() || width <= 0 || height <= 0)
        return 0;
    // QPainter cannot paint on an indexed image, so pictures of up to 8 bits become 24-bit first.
    // They stay so even if the painter then fails to start.
    if (m_bpp <= 8 && !IncreaseBpp(24))
        return 0;
    const bool hadAlpha = AlphaIsValid();
    // QPainter draws on premultiplied pixels; the picture keeps straight alpha.
    QImage canvas = hadAlpha ? m_pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied) : m_pixels;
    {
        QPainter p(&canvas);
        if (!p.isActive())
            return 0;
        p.setRenderHint(QPainter::Antialiasing, info.smooth);
        p.setRenderHint(QPainter::TextAntialiasing, info.smooth);
        // SourceAtop keeps the alpha already there: text over a fully transparent pixel stays
        // invisible. With setAlpha the default mode raises the alpha wherever the box or text
        // covers the picture.
        if (!setAlpha)
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        const QRectF box(x, y, width, height);
        if (info.opaque) {
            QColor back = info.backColor;
            back.setAlphaF(std::clamp(info.backOpacity, 0.0f, 1.0f));
            // backRound is a percentage of the largest radius, half the shorter side: a 200 x 60
            // box with 50 gives 60 * 50 / 200 = 15, and 100 gives 30, fully round ends.
            const qreal round = std::min(width, height) * std::clamp(info.backRound, 0, 100) / 200.0;
            QPainterPath path;
            path.addRoundedRect(box, round, round);
            p.fillPath(path, back);
            if (info.backOutline > 0) {
                p.setPen(QPen(info.textColor, info.backOutline));
                p.drawPath(path);
            }
        }
        p.setFont(info.font);
        p.setPen(info.textColor);
        p.drawText(box, int(info.alignment) | Qt::TextWordWrap, info.text);
    }
    m_pixels = hadAlpha ? canvas.convertToFormat(QImage::Format_ARGB32) : canvas;
    return m_pixels.isNull() ? 0 : 1;
}
