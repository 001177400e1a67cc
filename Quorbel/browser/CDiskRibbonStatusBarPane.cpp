#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"

#include <QPainter>

namespace {

constexpr int kPieSide = 16;
constexpr int kTextGap = 4;
// The free part, light beside the three usage colours.
const QColor kFreeColor(232, 232, 232);

} // namespace

CDiskRibbonStatusBarPane::CDiskRibbonStatusBarPane(QWidget* parent) : QWidget(parent) {}

void CDiskRibbonStatusBarPane::SetUsedPercent(int percent) {
    m_nUsedPercent = percent;
    update();
}

void CDiskRibbonStatusBarPane::SetText(const QString& text) {
    m_strText = text;
    updateGeometry();
    update();
}

QImage CDiskRibbonStatusBarPane::DrawPie(const QSize& size, int percent) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A volume reporting no blocks gives no share; nothing beyond a full disc is drawn.
    const int used = qBound(0, percent, 100);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF ellipse(0, 0, size.width(), size.height());
    // Angles run clockwise from +x, centred on the upper right (315 degrees); Qt's run
    // counter-clockwise in sixteenths of a degree.
    const float sweep = 3.6f * float(used);
    const float start = 315.0f - sweep / 2.0f;
    if (used > 0) {
        painter.setBrush(used <= 60   ? QColor(0, 255, 0)
                         : used <= 90 ? QColor(255, 255, 0)
                                      : QColor(255, 0, 0));
        painter.drawPie(ellipse, int(-start * 16), int(-sweep * 16));
    }
    if (used < 100) {
        painter.setBrush(kFreeColor);
        painter.drawPie(ellipse, int(-(315.0f + sweep / 2.0f) * 16), int(-(360.0f - sweep) * 16));
    }
    return image;
}

QSize CDiskRibbonStatusBarPane::sizeHint() const {
    return QSize(kPieSide + kTextGap + fontMetrics().horizontalAdvance(m_strText),
                 qMax(kPieSide, fontMetrics().height()));
}

void CDiskRibbonStatusBarPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect pie(0, (height() - kPieSide) / 2, kPieSide, kPieSide);
    painter.drawImage(pie.topLeft(), DrawPie(pie.size(), m_nUsedPercent));
    painter.drawText(rect().adjusted(kPieSide + kTextGap, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                     m_strText);
}
