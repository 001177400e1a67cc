/*
 * Draws the folder's pictures as a row of cells in content coordinates: the cell of position p
 * starts at p * 50, and m_ptScroll is the content point at the window's top left. SetFolder stops
 * the worker, swaps the list and starts a new pass, whose thumbnails come back through OnMessage.
 * OnDraw notes the painted range in the list. A left press beyond the cells moves the frame; other
 * presses go to the base class, and a release without a drag selects the picture under the
 * pointer.
 */
#include "QuorbelEye/PhotoListWnd.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/SchemeColor.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoWnd.h"
#include "QuorbelEye/SimpleThumbManager.h"
#include "platform/image/CxImage.h"

namespace QuorbelEye {

namespace {

constexpr int kCell = 50;

} // namespace

CPhotoListWnd::CPhotoListWnd(QObject* view, QWidget* parent) : CSimpleScrollWnd(parent), m_view(view) {
    setObjectName(QStringLiteral("PhotoListWnd"));
    m_bFreeX = true;
    m_bCenterSmall = false;
    setFixedHeight(kCell);
    // The paint covers the whole strip, so nothing is erased first, and a scroll moves the pixels
    // already drawn and paints only what it uncovers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPhotoListWnd::~CPhotoListWnd() {
    // The worker's hand-overs reach this window: it goes before the window does.
    m_manager.reset();
}

void CPhotoListWnd::StopWorker() {
    if (m_manager)
        m_manager->Stop();
}

void CPhotoListWnd::SetFolder(PhotoFolder* folder, int position) {
    // The worker may still be reading the old list, so it stops before m_folder changes.
    StopWorker();
    m_folder = folder;
    if (folder) {
        // Set before SetContentSize, which centres the strip on m_current.
        m_current = position;
        if (!m_manager)
            m_manager = std::make_unique<CSimpleThumbManager>();
        SetContentSize(folder->GetCount() * kCell, kCell);
        m_manager->SetSource(folder);
        m_manager->StartPass();
    } else {
        m_current = -1;
        if (m_manager)
            m_manager->SetSource(nullptr);
        SetContentSize(0, 0);
    }
    update();
}

void CPhotoListWnd::SetContentSize(int cx, int cy) {
    SetScrollSizeKeepCenter(cx, cy, false);
    CentreCurrent();
}

void CPhotoListWnd::ClampScrollPosition() {
    // The strip does not clamp to the content's edges: it returns to the current cell, so a scroll
    // made by dragging is lost here.
    m_sizeMaxScroll = m_sizeContent - size();
    CentreCurrent();
}

int CPhotoListWnd::CentredScrollX(int position) const {
    // In a strip 450 wide, position 0 gives (50 - 450) / 2 = -200, so its cell is drawn at x 200,
    // in the middle; position 10 gives 300. Position -1, no current picture, counts as 0.
    return (kCell - width()) / 2 + qMax(0, position) * kCell;
}

void CPhotoListWnd::CentreCurrent() {
    m_ptScroll = QPoint(CentredScrollX(m_current), (kCell - height()) / 2);
}

void CPhotoListWnd::SelectPosition(int position) {
    if (!m_folder || position == m_current || position < 0 || position >= m_folder->GetCount())
        return;
    const int x = CentredScrollX(position);
    // Going from position 3 to 4 gives dx = -50: the drawn pixels move one cell to the left.
    // m_ptScroll already holds the new value when InvalidateCell works out where both cells now
    // stand, the old one to lose its frame and the new one to gain it.
    const int dx = m_ptScroll.x() - x;
    m_ptScroll.setX(x);
    scroll(dx, 0);
    InvalidateCell(m_current);
    InvalidateCell(position);
    m_current = position;
}

void CPhotoListWnd::InvalidateCell(int position) {
    // The frame's 2-pixel pen reaches past the cell's right edge, so the area is 2 pixels wider
    // than the cell.
    const int left = position * kCell - m_ptScroll.x();
    if (left + kCell + 2 > 0 && left < width())
        update(QRect(left, 0, kCell + 2, kCell));
}

void CPhotoListWnd::SetAlpha(double alpha) {
    m_alpha = alpha;
    // An opacity effect makes every scroll a whole repaint: a fully opaque strip has none.
    if (alpha >= 1.0) {
        // Qt deletes the effect it held when another or null is set, so no pointer to it is kept.
        setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

void CPhotoListWnd::OnDraw(QPainter* painter) {
    painter->fillRect(QRect(m_ptScroll, size()), SchemeColor(theSettings.m_crPhotoViewBackgroundList));
    if (!m_folder)
        return;
    // A strip 450 wide scrolled to 300 gives first = 6 and last = 9 + 6 + 1 = 16 at most, a little
    // more than shows, so cells cut at the edges are included. A negative scroll starts at 0, and
    // an empty list gives last = -1, so nothing is drawn.
    const int first = qMax(0, m_ptScroll.x() / kCell);
    const int last = qMin(width() / kCell + first + 1, m_folder->GetCount() - 1);
    const QPen frame(SchemeColor(theSettings.m_crHiliBackground), 2);
    for (int position = first; position <= last; ++position) {
        PhotoItem* item = m_folder->GetItemAt(position);
        if (!item)
            continue;
        const int x = position * kCell;
        if (position == m_current) {
            painter->setPen(frame);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRect(QPoint(x + 1, 2), QPoint(x + 49, 49)));
        }
        if (CxImage* thumbnail = item->GetThumbnailImage(); thumbnail && thumbnail->IsValid())
            painter->drawImage(QRect(x + 1, 3, 48, 45), thumbnail->GetQImage());
    }
    m_folder->SetVisibleRange(first, last);
}

bool CPhotoListWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CSimpleScrollWnd::event(event);
}

LRESULT CPhotoListWnd::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    PhotoItem* item = m_folder ? m_folder->GetItemAt(int(wParam)) : nullptr;
    switch (code) {
    case UM_SET_ITEM_THUMB:
        // The message carries ownership of the picture: it is stored in the item, or freed when
        // the position no longer has one.
        if (item)
            item->SetThumbnail(reinterpret_cast<CxImage*>(lParam), true);
        else
            delete reinterpret_cast<CxImage*>(lParam);
        return 1;
    case UM_ITEM_UPDATED:
        InvalidateCell(int(wParam));
        return 1;
    case UM_PHOTOLIST_UPDATE:
        SelectPosition(int(wParam));
        return 1;
    default:
        return 0;
    }
}

QWidget* CPhotoListWnd::MovableFrame() const {
    QWidget* frame = window();
    return frame != this && !frame->isMaximized() && !frame->isFullScreen() ? frame : nullptr;
}

void CPhotoListWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !IsPointInContent(event->position().toPoint())) {
        if (QWidget* frame = MovableFrame()) {
            m_bFrameDrag = true;
            m_bFrameMoved = false;
            m_ptFrameStart = event->globalPosition().toPoint();
            m_rcFrameStart = frame->frameGeometry();
            grabMouse();
        }
        // The base class does not see this press, so it cannot begin a scroll drag alongside the
        // frame's move.
        return;
    }
    CSimpleScrollWnd::mousePressEvent(event);
}

void CPhotoListWnd::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bFrameDrag) {
        CSimpleScrollWnd::mouseMoveEvent(event);
        return;
    }
    if (QWidget* frame = MovableFrame()) {
        // Taken from the start of the drag in screen coordinates, because the strip moves along
        // with the frame: a frame at (100, 100) whose pointer went from (500, 400) to (520, 390)
        // goes to (120, 90).
        frame->move(m_rcFrameStart.topLeft() + event->globalPosition().toPoint() - m_ptFrameStart);
        m_bFrameMoved = true;
    }
}

void CPhotoListWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bFrameDrag) {
        m_bFrameDrag = false;
        releaseMouse();
        return;
    }
    if (event->button() == Qt::LeftButton && m_bDragArmed && !m_bDragMoved && m_folder) {
        const int x = event->position().toPoint().x() + m_ptScroll.x();
        // Division rounds towards zero, so x = -30 would hit cell 0; -1 makes GetItemAt return
        // null instead.
        const int position = x < 0 ? -1 : x / kCell;
        if (PhotoItem* item = m_folder->GetItemAt(position)) {
            if (m_view)
                PostMessage(m_view, UM_STRIP_SHOW_ITEM, 0, LPARAM(item));
            SelectPosition(position);
        }
    }
    CSimpleScrollWnd::mouseReleaseEvent(event);
}

} // namespace QuorbelEye
