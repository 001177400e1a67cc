#include "QuorbelEye/PhotoWnd.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

#include "QBCommon/Folders.h"
#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ImageFormatTable.h"
#include "Quorbel/ui/CursorTable.h"
#include "Quorbel/ui/SchemeColor.h"
#include "QuorbelEye/IPhotoWndDropTarget.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoWndHost.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"

namespace QuorbelEye {

namespace {

constexpr int kAvailableInset = 80;
constexpr int kBarMargin = 40;
constexpr int kShadowWidth = 6;
constexpr int kMaxZoomSteps = 20;
constexpr int kZoomTimerMs = 10;
constexpr int kFadeZone = 150;
constexpr int kZoomIndicatorPaints = 20;
constexpr int kCaptionPaints = 50;
constexpr int kCaptionTimerMs = 70;
constexpr int kCaptionBand = 20;

// The overlays' text: light yellow, centred, smoothed, on no box (its colour and rounding kept for
// a box drawn with some opacity).
CxImage::tagCxTextInfo OverlayText(const QFont& font) {
    CxImage::tagCxTextInfo text;
    text.font = font;
    text.textColor = QColor(255, 255, 160);
    text.alignment = Qt::AlignCenter;
    text.smooth = true;
    text.opaque = false;
    text.backColor = QColor(0, 80, 160);
    text.backOpacity = 0.0f;
    text.backRound = 20;
    return text;
}

int Rounded(double value) {
    return int(std::floor(value + 0.5));
}

} // namespace

CPhotoWnd::CPhotoWnd(PhotoWndHost& host, QWidget* parent)
    : CSimpleScrollWnd(parent), m_host(host), m_bZoomLock(theSettings.m_nPhotoViewLock != 0) {
    setObjectName(QStringLiteral("PhotoWnd"));
    SetDlgCtrlID(this, kControlId);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    m_pDropTarget = std::make_unique<IPhotoWndDropTarget>(*this);
    m_bCenterSmall = m_bCenterLarge = m_bFreeX = m_bFreeY = true;
    m_rcMargin = QBRect(0, 0, 0, kBarMargin);
    if (CPhotoViewerApp* app = ThePhotoViewerApp())
        m_strZoomPlate = app->ZoomImage();
    m_boldFont = QGuiApplication::font();
    m_boldFont.setWeight(QFont::Bold);
    for (const auto& [id, interval] : {std::pair{kZoomTimer, kZoomTimerMs},
                                       {kZoomIndicatorTimer, kZoomTimerMs},
                                       {kCaptionTimer, kCaptionTimerMs}}) {
        m_timers[id] = std::make_unique<QTimer>(this);
        m_timers[id]->setInterval(interval);
        connect(m_timers[id].get(), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
}

QTimer* CPhotoWnd::TimerById(int id) const {
    return id >= 0 && id < int(std::size(m_timers)) ? m_timers[id].get() : nullptr;
}

void CPhotoWnd::OnTimer(int id) {
    // The zoom's, the indicator's and the caption's ticks only repaint: each paint steps them.
    if (id == kZoomTimer || id == kZoomIndicatorTimer || id == kCaptionTimer)
        update();
}

void CPhotoWnd::StopTimer(int id) {
    if (QTimer* timer = TimerById(id))
        timer->stop();
}

bool CPhotoWnd::IsTimerActive(int id) const {
    const QTimer* timer = TimerById(id);
    return timer && timer->isActive();
}

CPhotoWnd::~CPhotoWnd() = default;

bool CPhotoWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CSimpleScrollWnd::event(event);
}

LRESULT CPhotoWnd::OnMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

QSize CPhotoWnd::AvailableSize() const {
    return QSize(qMax(width() - kAvailableInset, 1), qMax(height() - kAvailableInset, 1));
}

QSize CPhotoWnd::FullSize() const {
    if (m_pItem && m_pItem->GetWidth() > 0 && m_pItem->GetHeight() > 0)
        return QSize(int(m_pItem->GetWidth()), int(m_pItem->GetHeight()));
    return m_pImage ? QSize(m_pImage->GetWidth(), m_pImage->GetHeight()) : QSize();
}

bool CPhotoWnd::IsPictureGoodEnough(const CxImage* picture, int fullWidth, int fullHeight) const {
    if (!picture || !picture->IsValid())
        return false;
    const int w = picture->GetWidth(), h = picture->GetHeight();
    if (w == fullWidth && h == fullHeight)
        return true;
    if (m_nMode == kFit) {
        const QSize available = AvailableSize();
        return w >= available.width() || h >= available.height();
    }
    return m_dZoom < 1.0 && (w >= Rounded(m_dZoom * fullWidth) || h >= Rounded(m_dZoom * fullHeight));
}

std::unique_ptr<CxImage> CPhotoWnd::DecodeForDisplay(const QString& path, int* fullWidth,
                                                     int* fullHeight) const {
    if (m_nMode == kFit) {
        const QSize available = AvailableSize();
        return LoadImageFileFitted(path, available.width(), available.height(), fullWidth, fullHeight);
    }
    return LoadImageFileScaled(path, m_dZoom, fullWidth, fullHeight);
}

void CPhotoWnd::StoreInItem(std::unique_ptr<CxImage> picture, int fullWidth, int fullHeight) {
    m_ownImage.reset();
    m_pImage = picture.get();
    m_pItem->SetWidth(quint32(fullWidth));
    m_pItem->SetHeight(quint32(fullHeight));
    m_pItem->SetBpp(quint16(picture->GetBpp()));
    m_pItem->SetWorkImage(picture.release(), true);
}

void CPhotoWnd::TakeItemPicture(bool decodeWhole) {
    CxImage* current = m_pItem->GetWorkImage();
    const QSize full = FullSize();
    if (!decodeWhole && IsPictureGoodEnough(current, full.width(), full.height())) {
        m_pImage = current;
        return;
    }
    int fullWidth = 0, fullHeight = 0;
    std::unique_ptr<CxImage> decoded =
        decodeWhole ? LoadImageFileScaled(m_pItem->GetTargetPath(), 1.0, &fullWidth, &fullHeight)
                    : DecodeForDisplay(m_pItem->GetTargetPath(), &fullWidth, &fullHeight);
    // A file gone since it was shown keeps the picture it had.
    if (decoded)
        StoreInItem(std::move(decoded), fullWidth, fullHeight);
    else
        m_pImage = current;
}

void CPhotoWnd::ShowItem(PhotoItem* item) {
    PhotoItem* previous = m_pItem;
    // The new item leaves the cache before the one it replaces goes in: with a full cache whose
    // oldest entry is the new item, the other order would evict it and free the picture shown.
    if (item && item->IsCached())
        PostMessage(m_host.View(), UM_IMAGE_MODE_CHANGED, WPARAM(item), 0);
    if (previous && previous != item)
        PostMessage(m_host.View(), UM_IMAGE_MODE_CHANGED, WPARAM(previous), 1);
    m_ownImage.reset();
    m_pImage = nullptr;
    m_pItem = item;
    if (item) {
        m_strPath = item->GetPath();
        TakeItemPicture(false);
    }
    RestartOverlays();
    UpdateLayout(true);
    if (CPhotoViewerDoc* document = m_host.Document(); document && item) {
        document->OnOpenDocument(item->GetPath());
    }
    if (item)
        PostMessage(m_host.FilmStrip(), UM_PHOTOLIST_UPDATE, WPARAM(item->GetPosition()));
    PostCommandEnable();
}

void CPhotoWnd::DropItem() {
    m_pItem = nullptr;
    m_pImage = m_ownImage.get();
}

bool CPhotoWnd::OpenPath(const QString& path, bool repaint) {
    int fullWidth = 0, fullHeight = 0;
    std::unique_ptr<CxImage> decoded = DecodeForDisplay(path, &fullWidth, &fullHeight);
    if (!decoded) {
        PostCommandEnable();
        return false;
    }
    m_strPath = path;
    CPhotoViewerDoc* document = m_host.Document();
    // The list of another folder is freed by the folder step: the window lets go of its item first.
    if (m_pItem && m_pItem->GetFolderPath() != QFileInfo(path).absolutePath())
        DropItem();
    m_ownImage = std::move(decoded);
    m_pImage = m_ownImage.get();
    if (repaint)
        UpdateLayout(true);
    if (document && document->OnOpenDocument(path) && document->UpdateFolder(path) &&
        document->GetCurrentItem()) {
        PhotoItem* item = document->GetCurrentItem();
        if (m_pItem && m_pItem != item)
            PostMessage(m_host.View(), UM_IMAGE_MODE_CHANGED, WPARAM(m_pItem), 1);
        if (item->IsCached())
            PostMessage(m_host.View(), UM_IMAGE_MODE_CHANGED, WPARAM(item), 0);
        m_pItem = item;
        document->OnOpenDocument(item->GetPath());
        StoreInItem(std::move(m_ownImage), fullWidth, fullHeight);
        UpdateLayout(false);
    }
    // After the folder step, so that the caption counts for the item it names.
    RestartOverlays();
    PostCommandEnable();
    return true;
}

void CPhotoWnd::PostCommandEnable() {
    bool enable = true;
    if (m_pItem)
        enable = IsWritableImageFormat(m_pItem->GetFormat()) && _IsFileExist(m_pItem->GetTargetPath(), true);
    PostMessage(m_host.CommandBar(), UM_PHOTOCMD_ENABLE, enable ? 1 : 0);
}

void CPhotoWnd::UpdateLayout(bool repaint) {
    if (!m_pImage || !m_pImage->IsValid())
        return;
    const QSize full = FullSize();
    QSize content = full;
    if (m_nMode == kFit) {
        const bool fullScreen = m_host.IsFullScreen();
        m_rcMargin = QBRect(0, 0, 0, fullScreen ? 0 : kBarMargin);
        const QSize available = AvailableSize();
        m_dZoom = qMin(
            1.0, qMin(double(available.width()) / full.width(), double(available.height()) / full.height()));
        if (m_dZoom < 1.0)
            content = QSize(Rounded(full.width() * m_dZoom), Rounded(full.height() * m_dZoom));
    } else if (m_dZoom != 1.0) {
        content = QSize(Rounded(full.width() * m_dZoom), Rounded(full.height() * m_dZoom));
    }
    SetScrollSizeKeepCenter(content.width(), content.height(), false);
    if (repaint) {
        update();
    }
}

void CPhotoWnd::ZoomBy(double notches, bool anchored, QPoint point) {
    if (!m_pItem || !m_pImage)
        return;
    const QSize full = FullSize();
    m_bAnchored = anchored;
    if (anchored) {
        const QPoint scroll = GetScrollPosition();
        if (IsPointInContent(point)) {
            m_anchorPicture = QPointF(point + scroll) / m_dZoom;
            m_anchorWindow = point;
        } else {
            const QSize content = GetContentSize();
            m_anchorPicture = QPointF(full.width() / 2, full.height() / 2);
            m_anchorWindow = QPoint(content.width() / 2 - scroll.x(), content.height() / 2 - scroll.y());
        }
    }
    int e = qMax(1, notches > 0 ? int(m_dZoom * 20) : int(m_dZoom * 50 / 3));
    const int p = int(m_dZoom * 100);
    if (notches > 0 && 100 - p > 1 && p + e > 100)
        e = 100 - p;
    else if (notches < 0 && p - 100 > 1 && p - e < 100)
        e = p - 100;
    e = qMax(e, 1);
    int steps = int(std::fabs(notches)) * e;
    if (steps > kMaxZoomSteps) {
        notches = notches * steps / kMaxZoomSteps;
        steps = kMaxZoomSteps;
    }
    // Zooming into a reduced decode needs the whole picture first.
    if (notches > 0 && (m_pImage->GetWidth() != full.width() || m_pImage->GetHeight() != full.height()))
        TakeItemPicture(true);
    m_nMode = kFreeZoom;
    m_host.ShowFitButton(true);
    if (m_dZoom > 100 && notches > 0)
        return;
    if (m_nZoomSteps == 0)
        m_timers[kZoomTimer]->start();
    m_dZoomStep += notches / 100;
    m_nZoomSteps = steps;
}

void CPhotoWnd::ApplyZoomStep() {
    if (!IsTimerActive(kZoomTimer) && m_nZoomSteps == 0)
        return;
    if (m_nZoomSteps > 0) {
        --m_nZoomSteps;
        m_dZoom = qMax(0.01, m_dZoom + m_dZoomStep);
        StartZoomIndicator();
        const QSize full = FullSize();
        const int cx = Rounded(full.width() * m_dZoom), cy = Rounded(full.height() * m_dZoom);
        if (m_bAnchored) {
            const QPoint content(Rounded(m_anchorPicture.x() * m_dZoom),
                                 Rounded(m_anchorPicture.y() * m_dZoom));
            SetScrollSizeAtPoint(cx, cy, content, m_anchorWindow, true);
        } else {
            SetScrollSizeKeepCenter(cx, cy, true);
        }
    }
    if (m_nZoomSteps == 0)
        EndZoom();
}

void CPhotoWnd::EndZoom() {
    m_dZoomStep = 0.0;
    m_bAnchored = false;
    StopTimer(kZoomTimer);
}

void CPhotoWnd::ToggleActualSize() {
    if (!m_pImage)
        return;
    if (m_nMode == kFit) {
        m_nMode = kFreeZoom;
        m_dZoom = 1.0;
    } else {
        m_nMode = kFit;
    }
    m_host.ShowFitButton(m_nMode == kFreeZoom);
    if (m_pItem)
        TakeItemPicture(false);
    StartZoomIndicator();
    UpdateLayout(true);
}

void CPhotoWnd::SetZoomFactor(double zoom) {
    m_nMode = kFreeZoom;
    m_dZoom = zoom;
    if (m_pItem)
        TakeItemPicture(false);
    UpdateLayout(true);
}

void CPhotoWnd::paintEvent(QPaintEvent* event) {
    ApplyZoomStep();
    CSimpleScrollWnd::paintEvent(event);
}

void CPhotoWnd::OnDraw(QPainter* painter) {
    const bool fullScreen = m_host.IsFullScreen();
    const QColor background = SchemeColor(fullScreen ? theSettings.m_crFullScreenBackgroundPhotoView
                                                     : theSettings.m_crPhotoViewBackground);
    const QRect view(GetScrollPosition(), size());
    const QRect content(QPoint(), GetContentSize());
    const bool picture = m_pImage && m_pImage->IsValid();
    // An opaque picture covers its rectangle: the background goes only around it.
    QRegion uncovered(view);
    if (picture && !m_pImage->GetQImage().hasAlphaChannel())
        uncovered -= content;
    for (const QRect& rect : uncovered)
        painter->fillRect(rect, background);
    if (picture) {
        if (!fullScreen)
            DrawShadow(painter, content, background);
        // The picture's alpha blends over the background.
        m_scaled.Draw(painter, m_pImage, m_pImage->GetQImage(), content.size(), view, false);
    }
    DrawOverlays(painter);
}

void CPhotoWnd::DrawShadow(QPainter* painter, const QRect& content, const QColor& background) {
    // An 18 x 18 pattern: a 6 x 6 centre of the background with six rings around it, darkened
    // to 80 % next to the centre through 95 % at the outer ring.
    constexpr int w = kShadowWidth, side = 3 * kShadowWidth;
    if (m_shadow.isNull() || m_shadowColour != background) {
        m_shadow = QImage(side, side, QImage::Format_RGB32);
        m_shadow.fill(background);
        for (int ring = 0; ring < w; ++ring) {
            const int percent = 80 + 3 * ring;
            const QColor dark(qMin(255, background.red() * percent / 100),
                              qMin(255, background.green() * percent / 100),
                              qMin(255, background.blue() * percent / 100));
            const int outer = w - 1 - ring;
            QPainter rings(&m_shadow);
            rings.setPen(dark);
            rings.drawRect(outer, outer, side - 1 - 2 * outer, side - 1 - 2 * outer);
        }
        QPainter centre(&m_shadow);
        centre.fillRect(w, w, w, w, background);
        m_shadowColour = background;
    }
    const int l = content.left() - w, t = content.top() - w, r = content.right() + 1,
              b = content.bottom() + 1;
    painter->drawImage(QPoint(l, t), m_shadow, QRect(0, 0, w, w));
    painter->drawImage(QPoint(r, t), m_shadow, QRect(2 * w, 0, w, w));
    painter->drawImage(QPoint(l, b), m_shadow, QRect(0, 2 * w, w, w));
    painter->drawImage(QPoint(r, b), m_shadow, QRect(2 * w, 2 * w, w, w));
    painter->drawImage(QRect(content.left(), t, content.width(), w), m_shadow, QRect(w, 0, w, w));
    painter->drawImage(QRect(content.left(), b, content.width(), w), m_shadow, QRect(w, 2 * w, w, w));
    painter->drawImage(QRect(l, content.top(), w, content.height()), m_shadow, QRect(0, w, w, w));
    painter->drawImage(QRect(r, content.top(), w, content.height()), m_shadow, QRect(2 * w, w, w, w));
}

void CPhotoWnd::UpdatePointer(QPoint point, bool pressed) {
    const bool left = point.x() < width() / 2;
    SetAppCursor(this, left ? (pressed ? 8 : 7) : (pressed ? 6 : 5));
}

void CPhotoWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return CSimpleScrollWnd::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    UpdatePointer(point, true);
    m_bPressedInContent = IsPointInContent(point);
    m_bPressedOutside = !m_bPressedInContent;
    if (m_bPressedInContent)
        return CSimpleScrollWnd::mousePressEvent(event);
    QWidget* frame = m_host.Frame();
    if (frame && !frame->isMaximized() && !m_host.IsFullScreen()) {
        m_bFrameDrag = true;
        m_bFrameMoved = false;
        m_frameDragStart = event->globalPosition().toPoint();
        m_frameStartPos = frame->pos();
        grabMouse();
    }
}

void CPhotoWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_bFrameDrag) {
        const QPoint offset = event->globalPosition().toPoint() - m_frameDragStart;
        if (offset.isNull())
            return;
        QWidget* frame = m_host.Frame();
        // Wayland lets no client place its window: the compositor moves it, once the pointer moved.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            if (!m_bFrameMoved && frame->windowHandle())
                frame->windowHandle()->startSystemMove();
        } else {
            frame->move(m_frameStartPos + offset);
        }
        m_bFrameMoved = true;
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        UpdatePointer(point, false);
        StartBarsFade(point);
    }
    CSimpleScrollWnd::mouseMoveEvent(event);
}

void CPhotoWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return CSimpleScrollWnd::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    UpdatePointer(point, false);
    if (m_bFrameDrag) {
        const QPoint offset = event->globalPosition().toPoint() - m_frameDragStart;
        if (!offset.isNull() && QGuiApplication::platformName() != QLatin1String("wayland"))
            m_host.Frame()->move(m_frameStartPos + offset);
        else if (!m_bFrameMoved)
            Click(point);
        releaseMouse();
        m_bFrameDrag = false;
    } else if (m_bPressedInContent) {
        CSimpleScrollWnd::mouseReleaseEvent(event);
        if (!m_bDragMoved)
            Click(point);
    } else if (m_bPressedOutside) {
        Click(point);
    }
    m_bPressedInContent = m_bPressedOutside = false;
}

void CPhotoWnd::Click(QPoint point) {
    PostMessage(m_host.View(), WM_COMMAND, point.x() < width() / 2 ? ID_VIEW_PREVIOUS : ID_VIEW_NEXT);
}

void CPhotoWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_pItem)
        PostMessage(m_host.View(), WM_COMMAND, ID_FILE_OPEN);
    else if (!m_host.IsFullScreen())
        m_host.EnterFullScreen();
}

void CPhotoWnd::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (m_bAnchored && m_nZoomSteps > 0)
        return;
    const int delta = event->angleDelta().y();
    if (theSettings.m_nPhotoViewMouseWheelOpt == 1) {
        PostMessage(m_host.View(), WM_COMMAND, delta >= 0 ? ID_VIEW_PREVIOUS : ID_VIEW_NEXT);
        return;
    }
    ZoomBy(delta / 120.0, true, event->position().toPoint());
}

void CPhotoWnd::OnSizeSettled() {
    if (m_pItem)
        TakeItemPicture(false);
    // The paint of the resize ran with the old layout.
    UpdateLayout(true);
}

// --- Overlays --------------------------------------------------------------------------------------

void CPhotoWnd::SetZoomPlatePath(const QString& path) {
    m_strZoomPlate = path;
    m_pZoomPlate.reset();
    m_bZoomPlateTried = false;
}

int CPhotoWnd::GetZoomIndicatorAlpha() const {
    return m_nZoomCountdown * 127 / kZoomIndicatorPaints;
}

void CPhotoWnd::StartZoomIndicator() {
    if (!m_bZoomPlateTried) {
        m_bZoomPlateTried = true;
        m_pZoomPlate = LoadImageFile(m_strZoomPlate);
    }
    if (!m_pZoomPlate)
        return;
    if (m_nZoomCountdown == 0)
        m_timers[kZoomIndicatorTimer]->start();
    m_nZoomCountdown = kZoomIndicatorPaints;
}

void CPhotoWnd::RestartOverlays() {
    StopTimer(kZoomIndicatorTimer);
    m_nZoomCountdown = 0;
    StopTimer(kCaptionTimer);
    m_nCaptionCountdown = 0;
    // Without an item there is no caption to count down.
    if (m_pItem) {
        m_timers[kCaptionTimer]->start();
        m_nCaptionCountdown = kCaptionPaints;
    }
}

void CPhotoWnd::DrawOverlays(QPainter* painter) {
    DrawZoomIndicator(painter);
    if (m_host.IsCommandBarVisible())
        DrawCaption(painter);
}

QRect CPhotoWnd::CaptionBand() {
    int over = m_host.IsFilmStripVisible() ? 70 : 20;
    if (m_host.IsFullScreen() && m_host.IsCommandBarVisible())
        over += 40;
    return QRect(0, height() - m_rcMargin.bottom - over, width(), kCaptionBand);
}

void CPhotoWnd::DrawCaption(QPainter* painter) {
    if (m_nCaptionCountdown <= 0 || !m_pItem)
        return;
    const int count = m_pItem->GetPhotoFolder() ? m_pItem->GetPhotoFolder()->GetCount() : 1;
    const QString text = m_pItem->GetInfoText() + QLatin1Char(' ') +
                         QString::asprintf("[ %d / %d ]", m_pItem->GetPosition() + 1, count);
    painter->save();
    painter->setFont(m_boldFont);
    painter->setPen(Qt::white);
    painter->drawText(CaptionBand().translated(GetScrollPosition()), Qt::AlignCenter | Qt::TextSingleLine,
                      text);
    painter->restore();
    if (--m_nCaptionCountdown == 0) {
        StopTimer(kCaptionTimer);
        update();
    }
}

void CPhotoWnd::DrawZoomIndicator(QPainter* painter) {
    if (m_nZoomCountdown <= 0 || !m_pZoomPlate)
        return;
    CxImage plate(*m_pZoomPlate);
    CxImage::tagCxTextInfo text = OverlayText(m_boldFont);
    text.text = QString::asprintf("%d %%", int(m_dZoom * 100));
    plate.DrawStringEx2(nullptr, 0, 0, text, plate.GetWidth(), plate.GetHeight());
    const QRect area(GetScrollPosition() +
                         QPoint((width() - plate.GetWidth()) / 2, (height() - plate.GetHeight()) / 2),
                     QSize(plate.GetWidth(), plate.GetHeight()));
    painter->save();
    painter->setOpacity(GetZoomIndicatorAlpha() / 255.0);
    painter->drawImage(area.topLeft(), plate.GetQImage());
    painter->restore();
    if (--m_nZoomCountdown == 0) {
        StopTimer(kZoomIndicatorTimer);
        update(area.translated(-GetScrollPosition()));
    }
}

// --- Drops ---------------------------------------------------------------------------------------

void CPhotoWnd::OpenDroppedPicture(const QString& path) {
    window()->raise();
    window()->activateWindow();
    setFocus();
    OpenPath(path, true);
}

void CPhotoWnd::dragEnterEvent(QDragEnterEvent* event) {
    m_pDropTarget->DragEnter(KeyStateOf(event->buttons(), event->modifiers()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CPhotoWnd::dragMoveEvent(QDragMoveEvent* event) {
    m_pDropTarget->DragOver();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CPhotoWnd::dragLeaveEvent(QDragLeaveEvent* event) {
    m_pDropTarget->DragLeave();
    event->accept();
}

void CPhotoWnd::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_pDropTarget->Drop(event->mimeData());
}

} // namespace QuorbelEye
