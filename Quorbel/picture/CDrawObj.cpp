/*
 * Keeps an overlay's rectangle and lets its handles be drawn, hit and dragged. A drag goes through
 * MoveHandleTo, which works out the new edges on a copy and hands them to MoveTo; that one stores
 * the rectangle, has the window repaint and derives the picture rectangle and size bounds.
 * m_position may have crossed corners, so code that needs the covered area takes NormalizedRect,
 * while the handles stay with the raw edges.
 */
#include "Quorbel/picture/CDrawObj.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "Quorbel/picture/CImageWnd.h"

namespace {

constexpr int kTrackerHalf = 3; // the 7 x 7 tracker square: 3 pixels round the handle
constexpr int kTrackerSize = 2 * kTrackerHalf + 1;

int RoundHalfUp(double value) {
    return int(std::floor(value + 0.5));
}

// An extent that a fixed aspect ratio recomputes, truncated, with the sign of the old one
// (crossed corners stay crossed).
int Signed(int oldExtent, double magnitude) {
    // A zero old extent counts as positive. With -80 before and 66.7 computed the result is -66.
    return oldExtent < 0 ? -int(magnitude) : int(magnitude);
}

} // namespace

CDrawObj::CDrawObj(const QBRect& position) : m_position(position) {}

QBRect CDrawObj::Normalized(const QBRect& rect) {
    return QBRect(qMin(rect.left, rect.right), qMin(rect.top, rect.bottom), qMax(rect.left, rect.right),
                  qMax(rect.top, rect.bottom));
}

QBRect CDrawObj::NormalizedRect() const {
    return Normalized(m_position);
}

QPoint CDrawObj::GetHandle(int handle) const {
    // Uses the raw edges, not the normalised ones, so a handle dragged across the opposite side
    // keeps its number. Centres work with a negative width too: left 20 and right 10 give 15.
    const QBRect& r = m_position;
    const int centreX = r.left + r.Width() / 2, centreY = r.top + r.Height() / 2;
    switch (handle) {
    case 1:
        return QPoint(r.right, r.bottom);
    case 2:
        return QPoint(centreX, r.bottom);
    case 3:
        return QPoint(r.left, r.bottom);
    case 4:
        return QPoint(r.left, centreY);
    case 5:
        return QPoint(r.left, r.top);
    case 6:
        return QPoint(centreX, r.top);
    case 7:
        return QPoint(r.right, r.top);
    case 8:
        return QPoint(r.right, centreY);
    default:
        return QPoint(centreX, centreY);
    }
}

Qt::CursorShape CDrawObj::GetHandleCursor(int handle) const {
    switch (handle) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    case kInside:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void CDrawObj::Invalidate() const {
    if (m_pOwner)
        m_pOwner->OnUpdate(nullptr, 1, const_cast<CDrawObj*>(this), nullptr);
}

void CDrawObj::SetLineColor(QRgb colour) {
    m_penColour = colour;
    Invalidate();
}

void CDrawObj::SetFillColor(QRgb colour) {
    m_brushColour = colour;
    Invalidate();
}

void CDrawObj::Draw(QPainter*) const {}

void CDrawObj::DrawTracker(QPainter* painter, int state) const {
    if (state != kSelected && state != kActive)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // This operation inverts what is already there and ignores the fill colour, so drawing the
    // same squares a second time restores the picture beneath.
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const QPoint at = GetHandle(handle);
        painter->fillRect(QRect(at.x() - kTrackerHalf, at.y() - kTrackerHalf, kTrackerSize, kTrackerSize),
                          Qt::black);
    }
    painter->restore();
}

void CDrawObj::MoveTo(const QBRect& rect, CImageWnd* view) {
    if (rect == m_position)
        return;
    if (!view) {
        // Without a window there is no place to repaint and no picture to measure in.
        m_position = rect;
        return;
    }
    // Called with the old rectangle still stored, then with the new one, so that both places are
    // repainted; the assignment must stay between the two calls.
    view->InvalObj(this);
    m_position = rect;
    view->InvalObj(this);
    // A rectangle dragged up or left of its start has crossed corners; the picture rectangle and
    // the bounds are those of the area it covers.
    const QBRect area = NormalizedRect();
    m_rcImage = view->WindowToImageRect(area);
    const double zoom = view->GetZoom() > 0 ? view->GetZoom() : 1.0;
    const int w = area.Width(), h = area.Height();
    // At zoom 2 an area of 101 x 51 gives the bounds 50, 25, 51, 26.
    m_rcSizeBounds = QBRect(RoundHalfUp((w - 1) / zoom), RoundHalfUp((h - 1) / zoom),
                            RoundHalfUp((w + 1) / zoom), RoundHalfUp((h + 1) / zoom));
    view->NotifySelectionChanged();
}

int CDrawObj::HitTest(QPoint point, CImageWnd* view, bool selected) const {
    // An empty object is not hit.
    if (!selected || !view || IsEmpty())
        return 0;
    // Handles are tried in number order, so where squares overlap on a small object the lowest
    // number wins. The square is sized in client pixels and then converted, since the point comes
    // in content coordinates.
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const QPoint at = view->DocToClient(GetHandle(handle));
        const QBRect square = view->ClientToDoc(QBRect(at.x() - kTrackerHalf, at.y() - kTrackerHalf,
                                                       at.x() + kTrackerHalf, at.y() + kTrackerHalf));
        if (square.PtInRect(point.x(), point.y()))
            return handle;
    }
    return 0;
}

bool CDrawObj::Contains(QPoint point) const {
    return m_position.PtInRect(point.x(), point.y());
}

bool CDrawObj::Intersects(const QBRect& rect) const {
    const QBRect a = NormalizedRect(), b = Normalized(rect);
    // The comparisons are strict: areas that merely share an edge, such as 0 to 10 and 10 to 20,
    // do not intersect.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void CDrawObj::MoveHandleTo(int handle, QPoint point, CImageWnd* view) {
    if (!view)
        return;
    const QSize content = view->GetContentSize();
    // The far limit is the full content width, not one less, as right and bottom are exclusive
    // edges.
    const int x = qBound(0, point.x(), content.width());
    const int y = qBound(0, point.y(), content.height());
    QBRect r = m_position;
    // Which edges the handle moves.
    const bool moveLeft = handle == 3 || handle == 4 || handle == 5;
    const bool moveRight = handle == 1 || handle == 7 || handle == 8;
    const bool moveTop = handle == 5 || handle == 6 || handle == 7;
    const bool moveBottom = handle == 1 || handle == 2 || handle == 3;
    if (moveLeft)
        r.left = x;
    if (moveRight)
        r.right = x;
    if (moveTop)
        r.top = y;
    if (moveBottom)
        r.bottom = y;
    if (m_dAspect > 0) {
        const double ratio = m_dAspect;
        // The edge that follows on each axis: the one the handle moves, or for an edge handle the
        // one opposite the fixed left or top edge.
        const auto setHeightFromWidth = [&] {
            const int extent = Signed(r.Height(), std::abs(r.Width()) / ratio);
            (moveTop ? r.top : r.bottom) = moveTop ? r.bottom - extent : r.top + extent;
        };
        const auto setWidthFromHeight = [&] {
            const int extent = Signed(r.Width(), std::abs(r.Height()) * ratio);
            (moveLeft ? r.left : r.right) = moveLeft ? r.right - extent : r.left + extent;
        };
        // For a corner, the extent that is too large for the ratio leads and the other grows to
        // match: with ratio 1.5, a drag to 300 x 100 becomes 300 x 200. The zero-height test comes
        // first to avoid a division by zero.
        bool heightFollows;
        if (handle == 2 || handle == 6)
            heightFollows = false;
        else if (handle == 4 || handle == 8)
            heightFollows = true;
        else
            heightFollows = r.Height() == 0 || std::abs(double(r.Width()) / r.Height()) > ratio;
        if (heightFollows) {
            setHeightFromWidth();
            int& edge = moveTop ? r.top : r.bottom;
            // When the following edge leaves the content it is clamped and the leading axis
            // shrinks instead: with a content height of 150, that 300 x 200 from the top left
            // corner becomes 225 x 150. The edge is a reference into r, so the recalculation sees
            // the clamped value.
            if (edge < 0 || edge > content.height()) {
                edge = qBound(0, edge, content.height());
                setWidthFromHeight();
            }
        } else {
            setWidthFromHeight();
            int& edge = moveLeft ? r.left : r.right;
            if (edge < 0 || edge > content.width()) {
                edge = qBound(0, edge, content.width());
                setHeightFromWidth();
            }
        }
    }
    MoveTo(r, view);
}
