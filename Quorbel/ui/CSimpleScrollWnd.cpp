#include "Quorbel/ui/CSimpleScrollWnd.h"

#include <QPaintEvent>
#include <QPainter>

#include "Quorbel/ui/CursorTable.h"

CSimpleScrollWnd::CSimpleScrollWnd(QWidget* parent) : QWidget(parent) {
    // The paint step covers the whole client area; Qt's own erase would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_sizeSettled.setSingleShot(true);
    m_sizeSettled.setInterval(0);
    connect(&m_sizeSettled, &QTimer::timeout, this, [this] { OnSizeSettled(); });
}

int CSimpleScrollWnd::PlaceOnAxis(int wanted, int content, int client) {
    if (content > client)
        return qBound(0, wanted, content - client);
    return (content - client) / 2;
}

void CSimpleScrollWnd::SetScrollSizeAt(int width, int height, QPoint contentPoint, QPoint clientPoint,
                                       bool exact) {
    m_sizeContent = QSize(qMax(width, 0), qMax(height, 0));
    m_ptMaxScroll = QPoint(qMax(m_sizeContent.width() - this->width(), 0),
                           qMax(m_sizeContent.height() - this->height(), 0));
    const QPoint wanted = contentPoint - clientPoint;
    if (exact) {
        m_ptScroll = wanted;
        return;
    }
    m_ptScroll = QPoint(PlaceOnAxis(wanted.x(), m_sizeContent.width(), this->width()),
                        PlaceOnAxis(wanted.y(), m_sizeContent.height(), this->height()));
}

void CSimpleScrollWnd::SetScrollSize(int width, int height, QPoint clientPoint, bool keepAnchor) {
    if (!keepAnchor) {
        SetScrollSizeAt(width, height, m_ptScroll, QPoint(), false);
        return;
    }
    // The content point under the anchor, as a share of the old content, lands at the same share
    // of the new one.
    // An axis whose content fitted was not scrolled: it stays centred.
    const QPoint oldPoint = m_ptScroll + clientPoint;
    auto share = [](int point, int anchor, int oldExtent, int newExtent, int client) {
        if (oldExtent <= client)
            return newExtent / 2 + anchor - client / 2;
        return int(double(point) * newExtent / oldExtent + 0.5);
    };
    const QPoint newPoint(
        share(oldPoint.x(), clientPoint.x(), m_sizeContent.width(), width, this->width()),
        share(oldPoint.y(), clientPoint.y(), m_sizeContent.height(), height, this->height()));
    SetScrollSizeAt(width, height, newPoint, clientPoint, false);
}

void CSimpleScrollWnd::SetScrollSizeKeepCenter(int width, int height, bool keepCenter) {
    SetScrollSize(width, height, QPoint(this->width() / 2, this->height() / 2), keepCenter);
}

void CSimpleScrollWnd::ClampScrollPosition() {
    if (m_bClamping)
        return;
    m_bClamping = true;
    SetScrollSizeAt(m_sizeContent.width(), m_sizeContent.height(), m_ptScroll, QPoint(), false);
    m_bClamping = false;
}

bool CSimpleScrollWnd::ScrollBy(QPoint delta) {
    QPoint next = m_ptScroll;
    if (m_sizeContent.width() > width())
        next.setX(qBound(0, next.x() + delta.x(), m_ptMaxScroll.x()));
    if (m_sizeContent.height() > height())
        next.setY(qBound(0, next.y() + delta.y(), m_ptMaxScroll.y()));
    if (next == m_ptScroll)
        return false;
    m_ptScroll = next;
    update();
    return true;
}

void CSimpleScrollWnd::PrepareDC(QPainter* painter) const {
    painter->translate(-m_ptScroll);
}

bool CSimpleScrollWnd::IsPointInContent(QPoint clientPoint) const {
    const QPoint p = clientPoint + m_ptScroll;
    return p.x() >= 0 && p.y() >= 0 && p.x() < m_sizeContent.width() && p.y() < m_sizeContent.height();
}

bool CSimpleScrollWnd::IsScrollable() const {
    return m_sizeContent.width() > width() || m_sizeContent.height() > height();
}

void CSimpleScrollWnd::BeginDrag(QPoint clientPoint) {
    m_bDragging = true;
    m_bDragScrolled = false;
    m_ptDragLast = clientPoint;
    grabMouse();
    SetAppCursor(this, kCursorHandClosed);
}

void CSimpleScrollWnd::EndDragState() {
    m_bDragging = false;
    m_bDragScrolled = false;
}

void CSimpleScrollWnd::OnMouseMove(QPoint clientPoint) {
    if (!m_bDragging)
        return;
    SetAppCursor(this, kCursorHandClosed);
    if (ScrollBy(m_ptDragLast - clientPoint))
        m_bDragScrolled = true;
    m_ptDragLast = clientPoint;
}

void CSimpleScrollWnd::OnLButtonUp(QPoint clientPoint) {
    if (!m_bDragging)
        return;
    if (ScrollBy(m_ptDragLast - clientPoint))
        m_bDragScrolled = true;
    m_bDragging = false;
    releaseMouse();
}

void CSimpleScrollWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PrepareDC(&painter);
    OnDraw(&painter);
    OnDrawOverlay(&painter);
}

void CSimpleScrollWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ClampScrollPosition();
    m_sizeSettled.start();
}

void CSimpleScrollWnd::OnSizeSettled() {}

void CSimpleScrollWnd::OnDraw(QPainter*) {}

void CSimpleScrollWnd::OnDrawOverlay(QPainter*) {}
