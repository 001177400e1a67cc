/*
 * Lays out and zooms one picture in a scrolling window and takes delivery of the display pictures
 * prepared for it. The zoom commands set mode, zoom and flags first, then request another picture
 * if the held one is too small, and last call RecalcLayout, which turns that state into content
 * size and scroll position. Prepared pictures come in through OnMessage, are stored on the item,
 * and reach the screen through OnItemUpdated, which lays out again. While m_pImage points at a
 * picture of the item, it has to be renewed or cleared when the item replaces that picture.
 */
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/ui/CMouseGesture.h"

#include <QCursor>
#include <QEvent>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/IImageWndDropTarget.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/Controls.h"
#include "platform/image/AnimationReader.h"
#include "platform/image/CxImage.h"

namespace {

// Must stay in ascending order: LadderStep takes the first value above the zoom, or scans from the
// end for the first one below it.
constexpr double kLadder[] = {0.02, 0.06, 0.1, 0.2, 0.3, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 7, 10};

// Picture to window: multiply and round half up.
int Zoomed(int value, double scale) {
    return int(value * scale + 0.5);
}

QSize ZoomedSize(const QSize& size, double zoom) {
    // Each side is rounded on its own, and a small one can vanish: 20 pixels at 0.02 give int(0.9)
    // = 0.
    return QSize(Zoomed(size.width(), zoom), Zoomed(size.height(), zoom));
}

} // namespace

bool CImageWnd::IsValidPicture(const CxImage* picture) {
    return picture && picture->IsValid();
}

CImageWnd::CImageWnd(QWidget* parent) : CSimpleScrollWnd(parent) {
    setObjectName(QStringLiteral("ImageWnd"));
    m_bCenterSmall = true;
    m_bCenterLarge = true;
    setWindowTitle(QStringLiteral("ImageWnd"));
    SetDlgCtrlID(this, kControlId);
    setFocusPolicy(Qt::StrongFocus);
    m_nZoomMode = int(theSettings.m_nViewerSizeMode);
    m_pDropTarget = std::make_unique<IImageWndDropTarget>(this);
    m_selection.m_pOwner = this;
    setAcceptDrops(true);
    // The hand and the tools show their cursors on hover.
    setMouseTracking(true);
    // The animation and pointer timers fire once per start and have to be started again for
    // another wait; the slide timer keeps repeating until it is stopped.
    m_animationTimer.setSingleShot(true);
    connect(&m_animationTimer, &QTimer::timeout, this, &CImageWnd::OnAnimationTimer);
    connect(&m_slideTimer, &QTimer::timeout, this, &CImageWnd::OnSlideShowTimer);
    m_pointerTimer.setSingleShot(true);
    m_pointerTimer.setInterval(kPointerIdleMs);
    connect(&m_pointerTimer, &QTimer::timeout, this, &CImageWnd::OnPointerIdle);
    m_pGesture = std::make_unique<CMouseGesture>(theSettings.m_nRMouseGesture[CSettings::GESTURE_VIEWER] != 0,
                                                 &theSettings.m_gestureList[CSettings::GESTURE_VIEWER], this);
}

CImageWnd::~CImageWnd() {
    OnDestroy();
}

bool CImageWnd::event(QEvent* event) {
    // A window message that was dispatched is finished here; the base class gets just the events
    // that were not.
    return DispatchMessageEvent(event, this) || CSimpleScrollWnd::event(event);
}

// --- Layout and zoom ------------------------------------------------------------------------

QSize CImageWnd::LayoutPictureSize(bool useItemSize, bool useBackupSize) const {
    if (!IsValidPicture(m_pImage))
        return QSize();
    QSize size(m_pImage->GetWidth(), m_pImage->GetHeight());
    if (useBackupSize && m_pItem) {
        // The backup's recorded size counts only for an edited item. Failing that, a backup
        // picture already in memory is measured, and with neither the size of the shown picture
        // stands.
        if (CItemFile* backup = m_pItem->GetImageEdited() ? m_pItem->GetBackupItem() : nullptr;
            backup && backup->GetWidth() > 0)
            size = QSize(int(backup->GetWidth()), int(backup->GetHeight()));
        else if (const CxImage* picture = m_pItem->GetBackupImageIfLoaded())
            size = QSize(picture->GetWidth(), picture->GetHeight());
    } else if (useItemSize && m_pItem) {
        // The item's size keeps the layout independent of a reduced picture: an item of 6000 x
        // 4000 shown from 1500 x 1000 pixels is still laid out as 6000 x 4000.
        size = QSize(int(m_pItem->GetWidth()), int(m_pItem->GetHeight()));
    }
    // An item whose size was never recorded has nothing to lay out by.
    return size.width() > 0 && size.height() > 0 ? size : QSize();
}

void CImageWnd::RecalcLayout(bool redraw, bool useItemSize, bool useBackupSize) {
    const QSize picture = LayoutPictureSize(useItemSize, useBackupSize);
    if (picture.isEmpty()) {
        SetScrollSizeAtPoint(0, 0, QPoint(), QPoint(), false);
        if (redraw)
            repaint();
        return;
    }
    const double w = picture.width(), h = picture.height();
    QSize content = picture;
    // In fixed mode or after a manual zoom m_dZoom is an input and is applied as it stands; in the
    // fit and stretch modes it is a result, overwritten at each layout.
    if (m_nZoomMode != kZoomFixed && !m_bManualZoom) {
        if (IsFitMode()) {
            // A picture of 1600 x 900 in a window of 800 x 600 gives rx 0.5 and ry 0.667. Fit and
            // fit width take 0.5, with content 800 x 450; fit height takes 0.667 and scrolls
            // sideways.
            const double rx = width() / w, ry = height() / h;
            if (m_nZoomMode == kZoomFit)
                m_dZoom = qMin(qMin(rx, ry), 1.0);
            else
                m_dZoom = qMin(m_nZoomMode == kZoomFitWidth ? rx : ry, 1.0);
            if (m_dZoom < 1.0)
                content = ZoomedSize(picture, m_dZoom);
        } else if (m_nZoomMode == kZoomStretch) {
            content = size();
            // This is a ratio of areas: 400 x 300 stretched to 800 x 600 gives 4, though each side
            // only doubles. Code that needs a scale per side must therefore treat this mode
            // separately, as LinearScale and the conversions do.
            m_dZoom = double(width()) * height() / (w * h);
        }
    } else if (m_dZoom != 1.0) {
        content = ZoomedSize(picture, m_dZoom);
    }
    if (m_zoomAnchor) {
        // The anchor is kept in picture pixels, so it can be scaled only now that the zoom is
        // final. That pixel is then placed under the mouse.
        const QPoint anchor(Zoomed(m_zoomAnchor->x(), m_dZoom), Zoomed(m_zoomAnchor->y(), m_dZoom));
        SetScrollSizeAtPoint(content.width(), content.height(), anchor, mapFromGlobal(QCursor::pos()), false);
    } else {
        SetScrollSizeKeepCenter(content.width(), content.height(), m_bKeepCentre);
    }
    // Has to follow the scroll size, since the selection is rescaled for the new zoom and may
    // scroll the window to itself.
    UpdateSelectionGeometry(m_bCentreOnSelection);
    if (redraw)
        repaint();
    UpdateZoomControls(kZoomText);
}

// The zoom need not be on the ladder: a fitted 0.43 steps in to 0.5 and out to 0.3. At either end
// the argument itself comes back, so ZoomStep can compare for exact equality to see that nothing
// changed.
double CImageWnd::LadderStep(double zoom, bool zoomIn) {
    if (zoomIn) {
        for (double value : kLadder)
            if (value > zoom)
                return value;
        return zoom;
    }
    if (zoom <= kLadder[0])
        return zoom;
    for (int i = int(std::size(kLadder)) - 1; i >= 0; --i)
        if (kLadder[i] < zoom)
            return kLadder[i];
    return zoom;
}

void CImageWnd::ZoomStep(bool zoomIn) {
    const double next = LadderStep(m_dZoom, zoomIn);
    if (next != m_dZoom)
        SetZoom(next);
}

void CImageWnd::SetZoom(double zoom) {
    if (!IsValidPicture(m_pImage))
        return;
    // Zoom and flags are set before the sufficiency test because both it and the request read
    // them. The manual flag then stops RecalcLayout from replacing this zoom by the mode's own.
    m_dZoom = zoom;
    m_bFitActive = false;
    m_bManualZoom = true;
    m_zoomAnchor.reset();
    m_bCentreOnSelection = false;
    if (!IsDisplayImageSufficient(m_pItem))
        RequestDisplayImage();
    RecalcLayout(true, true, false);
}

void CImageWnd::ZoomActualSize(const QPoint* anchor) {
    // Zoom and mode are set even when no picture is shown; the anchor and the flags change only
    // with a valid one.
    m_dZoom = 1.0;
    m_nZoomMode = kZoomActual;
    if (!IsValidPicture(m_pImage))
        return;
    if (anchor)
        m_zoomAnchor = *anchor;
    else
        m_zoomAnchor.reset();
    m_bFitActive = false;
    m_bCentreOnSelection = false;
    m_bManualZoom = false;
    if (!IsDisplayImageSufficient(m_pItem))
        RequestDisplayImage();
    RecalcLayout(true, true, false);
}

void CImageWnd::SetZoomMode(int mode) {
    m_nZoomMode = mode;
    m_bFitActive = true;
    // A chosen mode governs the zoom again.
    m_bManualZoom = false;
    if (!IsDisplayImageSufficient(m_pItem))
        RequestDisplayImage();
    RecalcLayout(true, true, false);
}

// --- Display pictures -----------------------------------------------------------------------

double CImageWnd::LinearScale(CItemFile* item) const {
    if (m_nZoomMode != kZoomStretch || !item || item->GetWidth() == 0 || item->GetHeight() == 0)
        return m_dZoom;
    // The side stretched more decides: an item of 1600 x 600 in a window of 800 x 600 has 0.5 and
    // 1.0, and 1.0 is used so that the height does not lack pixels.
    return qMax(double(width()) / item->GetWidth(), double(height()) / item->GetHeight());
}

// True means that no other picture need be requested, which is why no item and an item without a
// recorded size also answer true.
bool CImageWnd::IsDisplayImageSufficient(CItemFile* item) {
    if (!item)
        return true;
    const CxImage* current = item->GetCurrentImage();
    if (!IsValidPicture(current))
        return false;
    if (item->IsCurrentImageFullSize())
        return true;
    const QSize full(int(item->GetWidth()), int(item->GetHeight()));
    if (full.width() <= 0 || full.height() <= 0)
        return true;
    QSize needed;
    if (IsFitMode()) {
        needed = size();
    } else {
        const double scale = LinearScale(item);
        // At full scale or above only the full-size picture will do, and that case has already
        // returned.
        if (scale >= 1.0)
            return false;
        needed = ZoomedSize(full, scale);
    }
    // One side is enough, because a picture that keeps its aspect fills the window on one side
    // only: 4000 x 2000 fitted into 1000 x 800 needs 1000 x 500, and its width reaches the target
    // while its height does not.
    return current->GetWidth() >= needed.width() || current->GetHeight() >= needed.height();
}

void CImageWnd::RequestDisplayImage() {
    // A file that gave no picture gives none at another size either.
    if (!m_pItem || m_bLoadFailed)
        return;
    if (!m_pThumbManager)
        m_pThumbManager = std::make_unique<CThumbManager>();
    // The request carries the current mode, zoom and window, so callers must have updated these
    // before.
    const bool ready = PrepareDisplayImage(this, m_pItem, m_pItem->GetCurrentImage(), IsFitMode(),
                                           m_nZoomMode, m_nZoomMode == kZoomStretch, m_pThumbManager.get(),
                                           GetImageWndHost()->IsImageEditLayout(), m_dZoom);
    // A worker that could not start delivers nothing: the reduced picture stays without the badge.
    m_bLoading = !ready && m_pThumbManager->HasWorker();
}

void CImageWnd::OnDisplayImageArrived(CItemFile* item, CxImage* picture) {
    // A decode that failed (a file gone meanwhile, or one that holds no picture) leaves the
    // picture that is shown, or the failure text where there is none.
    if (!picture) {
        // A failure counts only for the item shown and while it is awaited. Setting m_bLoadFailed
        // also stops RequestDisplayImage from asking for this item again.
        if (item == m_pItem && m_bLoading) {
            m_bLoading = false;
            m_bLoadFailed = true;
            m_strLoadFailure = item->GetDecodeFailure();
            repaint();
        }
        return;
    }
    // Taken before the item gets its new picture, and afterwards only compared as an address,
    // never read through.
    const CxImage* old = item->GetCurrentImage();
    item->SetCurrentImage(picture, true);
    // An item no longer shown still keeps its picture, but the window stays as it is.
    if (item != m_pItem)
        return;
    // The old picture is gone: it must not be drawn again, not even by a paint before the item's
    // update notice.
    if (m_pImage == old)
        m_pImage = nullptr;
    OnItemUpdated();
}

void CImageWnd::OnItemUpdated() {
    if (!m_pItem)
        return;
    m_bLoading = false;
    // The current picture wins; the thumbnail steps in only when nothing at all is shown, so a
    // visible picture is not swapped for a coarser one.
    if (IsValidPicture(m_pItem->GetCurrentImage()))
        m_pImage = m_pItem->GetCurrentImage();
    else if (!m_pImage)
        m_pImage = m_pItem->GetThumbnailImage();
    // An own item of a new picture has no path: its title stays the window's path.
    const QString path = m_pItem->GetTargetPath();
    if (path != m_strPath && !path.isEmpty())
        m_strPath = path;
    StartAnimation();
    // Without an anchor the layout does not pull the view towards wherever the mouse is when the
    // picture arrives.
    m_zoomAnchor.reset();
    RecalcLayout(true, true, false);
    UpdateStatusBar();
    UpdateTabTitle();
    UpdateFrameTitle();
    PlaceTextOverlaySelection();
    GetAppServices()->UpdateHistogramPane(m_pItem);
}

LRESULT CImageWnd::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<CItemFile*>(wParam);
    auto* picture = reinterpret_cast<CxImage*>(lParam);
    switch (code) {
    case UM_ITEM_UPDATED:
        OnItemUpdated();
        break;
    case UM_SET_ITEM_THUMB:
        if (m_pItem) {
            // The comparison must come before the item takes the new picture, as it tells whether
            // the window was showing the one being replaced.
            if (m_pImage == m_pItem->GetCurrentImage())
                m_pImage = picture;
            m_pItem->SetCurrentImageAlias(picture, true);
        } else {
            delete picture;
        }
        break;
    case UM_SET_ITEM_IMAGE:
        // Without an item nobody takes the picture over, so it is deleted here.
        if (m_pItem)
            m_pItem->SetImage(picture);
        else
            delete picture;
        break;
    case UM_GET_THUMB_SIZE:
        if (auto* size = reinterpret_cast<QSize*>(wParam))
            GetImageWndHost()->GetListThumbSize(this, *size);
        break;
    case UM_SET_ITEM_THUMB_PTR:
    case UM_SET_ITEM_WORK_IMAGE:
        if (item)
            OnDisplayImageArrived(item, picture);
        break;
    case UM_SET_ITEM_IMAGE_PTR:
        if (item)
            item->SetImage(picture);
        break;
    case UM_SET_ITEM_THUMB_STATE:
        if (item)
            item->SetThumbBitmap(lParam != 0);
        break;
    case UM_GET_THUMB_SIZE_EX:
        if (auto* request = reinterpret_cast<ThumbSizeRequest*>(wParam)) {
            // A fit mode asks for a picture by window size, mode 0; otherwise the request carries
            // the zoom, mode 1.
            if (IsFitMode()) {
                request->mode = 0;
                request->width = width();
                request->height = height();
            } else {
                request->mode = 1;
                request->zoom = m_dZoom;
            }
        }
        break;
    case UM_UPDATE_VIEWS:
        OnUpdateViews(UINT(wParam), reinterpret_cast<CItemFile*>(lParam));
        break;
    case UM_SAVE_ASK_FILENAME:
        if (auto* path = reinterpret_cast<QString*>(wParam))
            return AskSaveAsPath(*path) ? 1 : 0;
        return 0;
    case UM_SAVE_DONE:
        return OnSaveDone(reinterpret_cast<QStringList*>(wParam));
    default:
        break;
    }
    return 0;
}

void CImageWnd::OnUpdateViews(UINT mask, CItemFile* item) {
    AppServices* services = GetAppServices();
    // The bits are independent and one call may carry several. The task pane is notified by a
    // posted message, handled later, whereas the film strip below is updated before this method
    // returns.
    if (mask & UPDATE_VIEWS_TASK_PANE)
        if (QObject* pane = services->GetVisibleTaskPaneWindow())
            PostMessage(pane, UM_ITEMS_CHANGED);
    if (mask & UPDATE_VIEWS_PREVIEW)
        services->UpdatePreviewPane(item);
    if (mask & UPDATE_VIEWS_HISTOGRAM)
        services->UpdateHistogramPane(item);
    if (mask & UPDATE_VIEWS_STATUS)
        UpdateStatusBar();
    if (mask & UPDATE_VIEWS_ZOOM)
        UpdateZoomControls(kZoomText);
    if (mask & UPDATE_VIEWS_CAPTION)
        UpdateFrameTitle();
    if (mask & UPDATE_VIEWS_FILM_STRIP) {
        auto* strip = qobject_cast<QWidget*>(services->GetFilmStripWindow());
        if (strip && strip->isVisible())
            SendMessage(strip, UM_ITEM_UPDATED, 0, 0);
    }
}

// --- Conversions ----------------------------------------------------------------------------

QSize CImageWnd::GetImageSize() const {
    // The item's recorded size comes first because the picture in memory may be a reduced one.
    if (m_pItem)
        return QSize(int(m_pItem->GetWidth()), int(m_pItem->GetHeight()));
    if (IsValidPicture(m_pImage))
        return QSize(m_pImage->GetWidth(), m_pImage->GetHeight());
    return QSize(0, 0);
}

QPoint CImageWnd::WindowToImagePoint(QPoint point) const {
    if (m_nZoomMode == kZoomStretch) {
        const QSize picture = GetImageSize();
        if (width() <= 0 || height() <= 0)
            return QPoint();
        return QPoint(Zoomed(point.x(), double(picture.width()) / width()),
                      Zoomed(point.y(), double(picture.height()) / height()));
    }
    if (m_dZoom <= 0)
        return point;
    return QPoint(Zoomed(point.x(), 1.0 / m_dZoom), Zoomed(point.y(), 1.0 / m_dZoom));
}

QBRect CImageWnd::WindowToImageRect(const QBRect& rect) const {
    const QPoint topLeft = WindowToImagePoint(QPoint(rect.left, rect.top));
    // The extent is converted as a length, not as a second corner, so the size does not depend on
    // the position. At zoom 2, 1 to 4 becomes 1 to 3; rounding the corner 4 by itself would give 2
    // and a width of 1.
    const QPoint extent = WindowToImagePoint(QPoint(rect.Width(), rect.Height()));
    return QBRect(topLeft.x(), topLeft.y(), topLeft.x() + extent.x(), topLeft.y() + extent.y());
}

QBRect CImageWnd::ZoomRect(const QBRect& rect) const {
    double sx = m_dZoom, sy = m_dZoom;
    if (m_nZoomMode == kZoomStretch) {
        const QSize picture = GetImageSize();
        if (picture.width() <= 0 || picture.height() <= 0)
            return QBRect();
        sx = double(width()) / picture.width();
        sy = double(height()) / picture.height();
    }
    const int left = Zoomed(rect.left, sx), top = Zoomed(rect.top, sy);
    // Width and height are scaled apart from the corner here too, so equal rectangles stay equal
    // after rounding.
    return QBRect(left, top, left + Zoomed(rect.Width(), sx), top + Zoomed(rect.Height(), sy));
}

// --- Size changes ---------------------------------------------------------------------------

void CImageWnd::resizeEvent(QResizeEvent* event) {
    CSimpleScrollWnd::resizeEvent(event);
    // Lays out without a repaint and requests no picture; that test is left to OnSizeSettled, so a
    // run of resize steps does not start a decode at each one.
    RecalcLayout(false, true, false);
}

void CImageWnd::OnSizeSettled() {
    if (m_pItem && !IsDisplayImageSufficient(m_pItem))
        RequestDisplayImage();
}
