#include "Quorbel/ui/CSimpleScrollWnd.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "Quorbel/ui/CursorTable.h"

namespace {

// The position of an axis laid out by a zoom anchor. a is the anchor in old content coordinates,
// old the old content extent, oldPos the old position, extent the new content extent and view the
// view's extent on that axis.
int AnchoredPosition(int a, int old, int oldPos, int extent, int view) {
    // Nothing was shown on this axis before: there is no share to keep, so show the middle.
    if (old <= 0)
        return (extent - view) / 2;
    if (a <= 0 || a >= old)
        a = old / 2;
    const int left = a, right = old - a;
    // The anchor keeps its share of the content, r / (1 + r) with r = left / right; one pixel off
    // the middle of an odd extent counts as the middle. The share is taken as left / old: through
    // r it comes out a hair below a whole pixel, which the truncation turns into a pixel of drift
    // on every layout at an unchanged size.
    const bool middle = left - right == 1 || left - right == -1;
    const double share = middle ? extent / 2.0 : double(extent) * left / old;
    return int(share - (a - oldPos));
}

} // namespace

CSimpleScrollWnd::CSimpleScrollWnd(QWidget* parent) : QWidget(parent) {
    // The paint step covers the whole client area; Qt's own erase would only flicker. It also lets
    // a drag step move the pixels already drawn and repaint only the uncovered strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_sizeSettled.setSingleShot(true);
    m_sizeSettled.setInterval(0);
    connect(&m_sizeSettled, &QTimer::timeout, this, [this] { OnSizeSettled(); });
}

QSize CSimpleScrollWnd::ViewSize() const {
    return QSize(width() - m_rcMargin.left - m_rcMargin.right, height() - m_rcMargin.top - m_rcMargin.bottom);
}

// --- Sizing -----------------------------------------------------------------------------------

void CSimpleScrollWnd::SetScrollSizeAtPoint(int cx, int cy, QPoint ptContent, QPoint ptClient,
                                            bool bUnclamped) {
    m_sizeContent = m_sizeLaidOut = QSize(cx, cy);
    m_ptScroll = QPoint();
    const QSize view = ViewSize();
    m_sizeMaxScroll = QSize(cx - view.width(), cy - view.height());
    const QPoint wanted = ptContent - ptClient;
    if (bUnclamped) {
        m_ptScroll = wanted;
        return;
    }
    const auto place = [](int wanted, int extent, int view) {
        if (extent <= view)
            return (extent - view) / 2;
        if (wanted < 0)
            return 0;
        return wanted + view > extent ? extent - view : wanted;
    };
    m_ptScroll = QPoint(place(wanted.x(), cx, view.width()), place(wanted.y(), cy, view.height()));
}

void CSimpleScrollWnd::SetScrollSize(int cx, int cy, int xAnchor, int yAnchor, bool bKeepAnchor,
                                     bool bCenterOnAnchor) {
    const QPoint old = m_ptScroll;
    const QSize oldSize = m_sizeLaidOut;
    m_sizeContent = m_sizeLaidOut = QSize(cx, cy);
    m_ptScroll = QPoint();
    const QSize view = ViewSize();
    m_sizeMaxScroll = QSize(cx - view.width(), cy - view.height());
    const auto axis = [&](int extent, int viewExtent, int anchor, int oldPos, int oldExtent, bool free) {
        if (bKeepAnchor) {
            // Content that fits is centred, and content that was not scrolled away from its start
            // (or was centred) shows its middle.
            if (!(extent > viewExtent && oldPos > 0) && !free)
                return (extent - viewExtent) / 2;
            const int pos = AnchoredPosition(anchor, oldExtent, oldPos, extent, viewExtent);
            return free ? pos : qBound(0, pos, extent - viewExtent);
        }
        if (m_bCenterSmall && extent < viewExtent)
            return (extent - viewExtent) / 2;
        if (m_bCenterLarge && extent > viewExtent)
            return bCenterOnAnchor ? qBound(0, anchor - viewExtent / 2, extent - viewExtent)
                                   : (extent - viewExtent) / 2;
        return 0;
    };
    m_ptScroll = QPoint(axis(cx, view.width(), xAnchor, old.x(), oldSize.width(), m_bFreeX),
                        axis(cy, view.height(), yAnchor, old.y(), oldSize.height(), m_bFreeY));
}

void CSimpleScrollWnd::SetScrollSizeKeepCenter(int cx, int cy, bool bKeepAnchor) {
    const QSize view = ViewSize();
    SetScrollSize(cx, cy, view.width() / 2 + m_ptScroll.x(), view.height() / 2 + m_ptScroll.y(), bKeepAnchor,
                  false);
}

void CSimpleScrollWnd::ClampScrollPosition() {
    if (m_bInClamp)
        return;
    m_bInClamp = true;
    const int cx = m_sizeContent.width(), cy = m_sizeContent.height();
    m_sizeMaxScroll = QSize(cx - width(), cy - height());
    // Small content goes to the start here: the derived windows lay out again after a resize.
    const auto clamp = [](int pos, int extent, int client) {
        if (extent < client)
            return 0;
        return pos > extent - client ? extent - client : pos;
    };
    m_ptScroll = QPoint(clamp(m_ptScroll.x(), cx, width()), clamp(m_ptScroll.y(), cy, height()));
    m_bInClamp = false;
}

// --- Painting and geometry --------------------------------------------------------------------

void CSimpleScrollWnd::PrepareDC(QPainter* painter) {
    painter->translate(-m_ptScroll);
}

bool CSimpleScrollWnd::IsPointInContent(QPoint ptClient) const {
    const QPoint p = ptClient + m_ptScroll;
    return QBRect(0, 0, m_sizeContent.width(), m_sizeContent.height()).PtInRect(p.x(), p.y());
}

bool CSimpleScrollWnd::IsScrollable() const {
    return m_sizeContent.width() > width() || m_sizeContent.height() > height();
}

void CSimpleScrollWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PrepareDC(&painter);
    OnDraw(&painter);
}

void CSimpleScrollWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ClampScrollPosition();
    m_sizeSettled.start();
}

void CSimpleScrollWnd::OnSizeSettled() {}

// --- Drag scrolling ---------------------------------------------------------------------------

QPoint CSimpleScrollWnd::LimitStep(QPoint d) const {
    if (m_bFreeX && m_bFreeY)
        return d;
    const auto axis = [](int d, int pos, int extent, int client, int max, bool free) {
        if (free)
            return d;
        if (extent <= client)
            return 0;
        const int n = pos + d;
        if (n >= max)
            return max - pos;
        return n <= 0 ? -pos : d;
    };
    return QPoint(
        axis(d.x(), m_ptScroll.x(), m_sizeContent.width(), width(), m_sizeMaxScroll.width(), m_bFreeX),
        axis(d.y(), m_ptScroll.y(), m_sizeContent.height(), height(), m_sizeMaxScroll.height(), m_bFreeY));
}

QPoint CSimpleScrollWnd::DragStep(QPoint pt) {
    const QPoint d = LimitStep(m_ptDragLast - pt);
    if (d.isNull())
        return d;
    // This form moves the pixels only: child windows (a gesture's trail) stay where they are.
    scroll(-d.x(), -d.y(), rect());
    m_ptScroll += d;
    m_bDragScrolled = true;
    m_bDragMoved = true;
    m_ptDragLast = pt;
    return d;
}

void CSimpleScrollWnd::UpdateWindow(QPoint d) {
    repaint(QRegion(rect()) - QRegion(rect().translated(-d)));
}

bool CSimpleScrollWnd::ScrollBy(QPoint delta) {
    const QPoint d = LimitStep(delta);
    if (d.isNull())
        return false;
    m_ptScroll += d;
    update();
    return true;
}

void CSimpleScrollWnd::OnLButtonDown(UINT, QPoint pt) {
    m_ptDragLast = pt;
    m_bDragArmed = true;
    m_bDragMoved = false;
    grabMouse();
}

void CSimpleScrollWnd::OnMouseMove(UINT flags, QPoint pt) {
    if (!m_bDragArmed || !(flags & MK_LBUTTON))
        return;
    const QPoint d = DragStep(pt);
    if (d.isNull())
        return;
    SetAppCursor(this, kCursorHandClosed);
    UpdateWindow(d);
}

void CSimpleScrollWnd::OnLButtonUp(UINT, QPoint pt) {
    if (m_bDragArmed) {
        if (const QPoint d = DragStep(pt); !d.isNull())
            UpdateWindow(d);
    }
    releaseMouse();
    m_bDragArmed = false;
}

void CSimpleScrollWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    OnLButtonDown(KeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint());
    event->accept();
}

void CSimpleScrollWnd::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(KeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CSimpleScrollWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    OnLButtonUp(KeyStateOf(event->buttons(), event->modifiers()), event->position().toPoint());
    event->accept();
}
