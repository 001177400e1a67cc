/*
 * Lays one child widget out inside a one-pixel border and paints that border.
 */
#include "Quorbel/browser/PaneFrame.h"

#include <QPainter>
#include <QResizeEvent>

PaneFrame::PaneFrame(QWidget* child) : m_pChild(child) {
    // Qt then leaves the background unerased; the child covers the inside that paintEvent does not
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    child->setParent(this);
    setFocusProxy(child);
}

void PaneFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pChild)
        m_pChild->setGeometry(rect().adjusted(1, 1, -1, -1));
}

void PaneFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
