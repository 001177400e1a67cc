/*
 * Draws the full-screen close button and turns a click on it into closing the top-level window.
 * Hover events only flip the hot flag, which picks the picture, while one quarter region serves as
 * both the window mask and the click test.
 */
#include "QuorbelEye/CloseWnd.h"

#include <QMouseEvent>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/SchemeColor.h"
#include "QuorbelEye/PhotoCmdWnd.h"

namespace QuorbelEye {

CCloseWnd::CCloseWnd(QWidget* parent)
    : QWidget(parent), m_normal(CPhotoCmdWnd::Picture(331)), m_hot(CPhotoCmdWnd::Picture(332)) {
    setObjectName(QStringLiteral("CloseWnd"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    resize(kSize, kSize);
    // The mask shapes the window and its clicks; an opacity effect would draw beside a mask, so the
    // paint itself is translucent.
    setMask(Quarter());
}

// With a size of 96 this is the ellipse cut to x 0 to 47 and y 48 to 95; the picture's origin (20,
// 53) lies in that square.
QRegion CCloseWnd::Quarter() {
    return QRegion(0, 0, kSize, kSize, QRegion::Ellipse)
        .intersected(QRegion(0, kSize / 2, kSize / 2, kSize / 2));
}

void CCloseWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(kAlpha / 255.0);
    painter.fillRect(rect(), SchemeColor(theSettings.m_crPhotoViewBackgroundList));
    if (!CurrentImage().isNull())
        painter.drawPixmap(kImagePos, CurrentImage());
}

void CCloseWnd::SetHot(bool hot) {
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    update();
}

void CCloseWnd::enterEvent(QEnterEvent*) {
    SetHot(true);
}

void CCloseWnd::leaveEvent(QEvent*) {
    SetHot(false);
}

// Qt sends the release to the widget that took the press, even when the pointer has left it, so
// the position is tested again.
void CCloseWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Quarter().contains(event->position().toPoint()))
        return;
    window()->close();
}

} // namespace QuorbelEye
