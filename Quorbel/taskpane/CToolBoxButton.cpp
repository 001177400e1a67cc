/*
 * Keeps one button's preview and paints the button in layers. Draw works from the stored
 * rectangle, flags and picture: a translucent fill, a frame, then the fitted preview on top. A new
 * preview paints nothing itself; it posts the button's index, and the page repaints that button.
 */
#include "Quorbel/taskpane/CToolBoxButton.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include "QBCommon/Fitting.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

namespace {

// The hover and pressed looks of a tool-box button until the program's visual manager draws
// them (its custom-button fill and border): the palette's highlight, lighter while hovered.
QColor HighlightFill(const CToolBoxButton& button) {
    QColor fill = QApplication::palette().color(QPalette::Highlight);
    // Pressed wins when both flags are set: 110 of 255 is about 43 per cent opaque, 50 about 20,
    // so the page's background shows through.
    fill.setAlpha(button.IsPressed() ? 110 : 50);
    return fill;
}

} // namespace

CToolBoxButton::CToolBoxButton(UINT commandId, int index, QObject* toolBox)
    : m_commandId(commandId), m_index(index), m_toolBox(toolBox) {}

// Defined here because deleting the preview needs the complete CxImage, which the header only
// declares.
CToolBoxButton::~CToolBoxButton() = default;

void CToolBoxButton::SetPreviewImage(CxImage* picture) {
    m_preview.reset(picture);
    if (m_toolBox)
        PostMessage(m_toolBox.data(), UM_TOOLBOX_PREVIEW, WPARAM(m_index));
}

void CToolBoxButton::FillBackground(QPainter& painter, const QRect& rect) {
    if (m_bHighlighted || m_bPressed)
        painter.fillRect(rect, HighlightFill(*this));
}

void CToolBoxButton::DrawBorder(QPainter& painter, const QRect& rect) {
    if (!m_bHighlighted && !m_bPressed)
        return;
    painter.save();
    painter.setPen(QApplication::palette().color(QPalette::Highlight));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height; the shrink
    // keeps it inside the area that gets repainted.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void CToolBoxButton::Draw(QPainter& painter) {
    if (m_rect.isEmpty())
        return;
    FillBackground(painter, m_rect);
    DrawBorder(painter, m_rect);
    // Without a valid picture the button still keeps its hover look.
    if (!m_preview || !m_preview->IsValid())
        return;
    QBRect place = QBRect::FromQRect(m_rect);
    RatioRect(place, int(m_preview->GetWidth()), int(m_preview->GetHeight()));
    painter.drawImage(place.ToQRect(), m_preview->ToQImage());
}
