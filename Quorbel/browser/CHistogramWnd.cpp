/*
 * Paints the pane's histogram record: background alone while no outlines are ready, otherwise
 * filled curves or plain lines depending on the screen depth, with the scale strip on top in each
 * case. The record belongs to the pane and is read again at every paint, so the pane must swap it
 * through SetData before releasing it. Switching a channel only repaints, while a new size posts a
 * request that makes the pane prepare another record.
 */
#include "Quorbel/browser/CHistogramWnd.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CHistogramBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/picture/CMemDCEx.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/ui/SchemeColor.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "platform/Controls.h"

namespace {

// The values are 0xAARRGGBB. A fill alpha of 0x80 is 128 of 255, so a channel painted earlier
// still shows through the ones above it.
struct ChannelColours {
    QRgb outline; // filled rendering: the 1-pixel pen
    QRgb fill;    // filled rendering: half transparent
    QRgb line;    // line rendering
};

// Red, green, blue, grey.
constexpr ChannelColours kColours[CHistogramWnd::kChannels] = {
    {0xFFFF0000, 0x80D58A8A, 0xFFFF0000},
    {0xFF008000, 0x8083CE83, 0xFF00FF00},
    {0xFF0000FF, 0x808585D0, 0xFF0000FF},
    {0xFF808080, 0x808A8A8A, 0xFF404040},
};

// Both renderings read this many points from a channel's polygon, so it must not exceed the length
// the record provides.
constexpr int kPoints = 258;
constexpr int kStripHeight = 10;

int g_screenDepthForTest = 0;

QColor Background() {
    return SchemeColor(theSettings.m_crBackground);
}

} // namespace

QPainterPath ClosedCardinalPath(const QPoint* points, int count, double tension) {
    QPainterPath path;
    if (count < 1)
        return path;
    // Wraps the neighbours around the ends of the array: with 258 points, index -1 gives point 257
    // and index 259 gives point 1.
    auto at = [points, count](int i) { return QPointF(points[(i + count) % count]); };
    const double factor = tension / 3.0;
    path.moveTo(at(0));
    for (int i = 0; i < count; ++i) {
        const QPointF from = at(i), to = at(i + 1);
        // Each control point lies along the line between the neighbours of its end point. With
        // tension 0.5 the factor is 1/6: for x values 10, 16, 22 and 28, the segment from 16 to 22
        // gets controls at 16 + 12/6 = 18 and 22 - 12/6 = 20. Tension 0 would give straight edges.
        path.cubicTo(from + factor * (to - at(i - 1)), to - factor * (at(i + 2) - from), to);
    }
    path.closeSubpath();
    return path;
}

CHistogramWnd::CHistogramWnd(CHistogramBar* pane, QWidget* parent) : QWidget(parent), m_pPane(pane) {
    setObjectName(QStringLiteral("Histogram"));
    setWindowTitle(QStringLiteral("Histogram"));
    SetDlgCtrlID(this, 1);
    // Qt no longer clears the window before a paint, so paintEvent has to cover the whole area
    // itself, also when there is nothing to draw.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Command ids follow the channel order, so blue, channel 2, is 33437. The lambdas copy the
    // channel number because the loop variable is gone when they run.
    for (int channel = 0; channel < kChannels; ++channel)
        MapCommand(
            kFirstChannelCommand + UINT(channel), [this, channel](UINT) { ToggleChannel(channel); },
            [this, channel](CommandUI& ui) {
                ui.Enable(true);
                ui.SetCheck(m_bChannels[channel]);
            });
}

void CHistogramWnd::SetScreenDepthForTest(int depth) {
    g_screenDepthForTest = depth;
}

void CHistogramWnd::SetData(HistogramData* data) {
    m_pData = data;
    // A visible window is painted before this returns, so after SetData(nullptr) nothing here
    // refers to the old record.
    repaint();
}

void CHistogramWnd::ToggleChannel(int channel) {
    m_bChannels[channel] = !m_bChannels[channel];
    repaint();
}

bool CHistogramWnd::HasOutlines() const {
    return m_pData && m_pData->ready;
}

void CHistogramWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int depthOfScreen = g_screenDepthForTest ? g_screenDepthForTest : depth();
    if (!HasOutlines()) {
        painter.setBackground(Background());
        CMemDCEx memory(&painter, rect(), CMemDCEx::kTargetBackground);
    } else if (depthOfScreen > 8)
        PaintFilled(painter);
    else
        PaintLines(painter);
    // Painted last, so the strip covers whatever part of the curves reaches the bottom rows.
    PaintStrip(painter);
}

void CHistogramWnd::PaintFilled(QPainter& painter) const {
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Background());
    {
        // The inner block ends this painter before the image is drawn to the window.
        QPainter graphics(&image);
        graphics.setRenderHint(QPainter::Antialiasing);
        for (int channel = 0; channel < kChannels; ++channel) {
            if (!m_bChannels[channel])
                continue;
            const QPainterPath path = ClosedCardinalPath(m_pData->polygons[channel], kPoints);
            // Fill comes before stroke so that a channel's outline stays on top of its own fill;
            // grey, the last channel, lies above the others.
            graphics.fillPath(path, QColor::fromRgba(kColours[channel].fill));
            graphics.strokePath(path, QPen(QColor::fromRgba(kColours[channel].outline), 1));
        }
    }
    painter.drawImage(0, 0, image);
}

void CHistogramWnd::PaintLines(QPainter& painter) const {
    painter.setBackground(Background());
    CMemDCEx memory(&painter, rect(), CMemDCEx::kTargetBackground);
    for (int channel = 0; channel < kChannels; ++channel) {
        if (!m_bChannels[channel])
            continue;
        memory->setPen(QPen(QColor::fromRgb(kColours[channel].line), m_nPenWidth));
        // Straight segments without smoothing, and the last point is not joined to the first as it
        // is in the filled rendering.
        memory->drawPolyline(m_pData->polygons[channel], kPoints);
    }
}

void CHistogramWnd::PaintStrip(QPainter& painter) const {
    const QRect strip(0, height() - kStripHeight, width(), kStripHeight);
    // The right edge is the last pixel column: in a window 256 wide the scale runs from black at x
    // = 0 to white at x = 255.
    QLinearGradient gradient(strip.left(), 0, strip.right(), 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(strip, gradient);
}

void CHistogramWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The request is posted, so the pane replaces the record only after this resize has been
    // handled.
    if (m_pPane && m_pPane->HoldsPicture() && !GetAppServices()->IsRestoringLayout())
        PostMessage(m_pPane, UM_HISTOGRAM_REQUEST);
}

void CHistogramWnd::contextMenuEvent(QContextMenuEvent* event) {
    auto entry = [](UINT id, const QString& text, QMenu* menu) {
        auto* action = new QAction(text, menu);
        action->setProperty("commandId", id);
        // Entries with a command id can carry the check mark that shows whether a channel is on;
        // those with id 0 cannot.
        action->setCheckable(id != 0);
        return action;
    };
    QMenu* menu = CreateListPopupMenu(314, 8, entry, this);
    LoadLangText(menu, QString());
    ShowTargetMenu(this, this, menu, event->globalPos());
}
