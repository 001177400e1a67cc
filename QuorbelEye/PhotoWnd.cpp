/*
 * Shows one picture in a scrolling window with fit and free zoom, GIF playback, a slide show,
 * fading bars and short-lived overlays. ShowItem and OpenPath choose the picture, then restart
 * overlays and animation and lay the window out. What is shown is the borrowed pointer m_pImage,
 * whose picture belongs to m_ownImage, to the current item or to the animation reader, so it has
 * to be moved elsewhere before its owner lets go. Several timers merely request repaints: the
 * paints themselves advance the zoom, the overlay countdowns and the slides, so painting changes
 * state. Navigation and cache changes go to the view as posted messages.
 */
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
#include "QBUtils/LangHelper.h"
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
#include "platform/image/AnimationReader.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"

namespace QuorbelEye {

namespace {

// Taken off both client sides to get the room for a fitted picture: a client of 1000 x 700 leaves
// 920 x 620.
constexpr int kAvailableInset = 80;
constexpr int kBarMargin = 40;
constexpr int kShadowWidth = 6;
// A zoom needing more steps than this gets larger steps instead, so one wheel notch stays a short
// movement.
constexpr int kMaxZoomSteps = 20;
constexpr int kZoomTimerMs = 10;
constexpr int kFadeZone = 150;
// The overlay countdowns are in paints, not in timer ticks: a repaint for another reason also uses
// one up, so the durations are upper bounds while the timer keeps its pace.
constexpr int kZoomIndicatorPaints = 20;
constexpr int kCaptionPaints = 50;
constexpr int kCaptionTimerMs = 70;
constexpr int kCaptionBand = 20;
constexpr int kFirstFrameMs = 200;
constexpr int kFadeInMs = 10;
constexpr int kFadeOutMs = 20;
// 20 ticks of 6 raise the alpha by 120, which is the value FinishFade sets directly; 30 ticks of
// -3 lower it by 90, so a fade out from 120 hides the bars at 30.
constexpr int kFadeInStep = 6;
constexpr int kFadeOutStep = -3;
constexpr int kFadeInTicks = 20;
constexpr int kFadeOutTicks = 40;
// A fade out ends with this many of its ticks left: after 30.
constexpr int kFadeOutTicksLeft = 10;
constexpr int kFinishedFadeAlpha = 120;
constexpr int kSlideTickMs = 20;
// At one paint per 20 ms tick a slide lasts about two seconds, and the blend into the next one
// takes the second half.
constexpr int kSlidePaints = 100;
constexpr int kSlideFadePaints = 50;
constexpr int kPointerStillMs = 2000;
// The cursor table's default pointer, which a slide show shows.
constexpr int kDefaultPointer = 1;
constexpr int kNoticeHoldMs = 1500;
constexpr int kNoticeFadeMs = 50;
constexpr int kNoticePaints = 50;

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

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, unlike a plain cast, which cuts
// towards zero.
int Rounded(double value) {
    return int(std::floor(value + 0.5));
}

} // namespace

// Timers are created stopped, with their usual interval, and share OnTimer through their id. They
// have both a Qt parent and an owning pointer: the members are destroyed before the QWidget base
// deletes its children, and a deleted timer leaves its parent's list, so none is deleted twice.
CPhotoWnd::CPhotoWnd(PhotoWndHost& host, QWidget* parent)
    : CSimpleScrollWnd(parent), m_host(host), m_bZoomLock(theSettings.m_nPhotoViewLock != 0) {
    setObjectName(QStringLiteral("PhotoWnd"));
    SetDlgCtrlID(this, kControlId);
    setMouseTracking(true);
    // Qt then does not clear the background before a paint, so OnDraw has to fill whatever the
    // picture leaves uncovered.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    m_pDropTarget = std::make_unique<IPhotoWndDropTarget>(*this);
    m_bCenterSmall = m_bCenterLarge = m_bFreeX = m_bFreeY = true;
    m_rcMargin = QBRect(0, 0, 0, kBarMargin);
    if (CPhotoViewerApp* app = ThePhotoViewerApp()) {
        m_strZoomPlate = app->ZoomImage();
        m_strNoticePlate = app->HitImage();
    }
    m_font = QGuiApplication::font();
    m_boldFont = m_font;
    m_boldFont.setWeight(QFont::Bold);
    for (const auto& [id, interval] : {std::pair{kAnimationTimer, kFirstFrameMs},
                                       {kSlideShowTimer, kSlideTickMs},
                                       {kZoomTimer, kZoomTimerMs},
                                       {kZoomIndicatorTimer, kZoomTimerMs},
                                       {kCaptionTimer, kCaptionTimerMs},
                                       {kFadeTimer, kFadeInMs},
                                       {kPointerTimer, kPointerStillMs},
                                       {kEndNoticeHoldTimer, kNoticeHoldMs},
                                       {kEndNoticeFadeTimer, kNoticeFadeMs}}) {
        m_timers[id] = std::make_unique<QTimer>(this);
        m_timers[id]->setInterval(interval);
        connect(m_timers[id].get(), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
}

// Gives null for an id outside the table, which lets StopTimer, IsTimerActive and GetTimerInterval
// accept an unknown id.
QTimer* CPhotoWnd::TimerById(int id) const {
    return id >= 0 && id < int(std::size(m_timers)) ? m_timers[id].get() : nullptr;
}

void CPhotoWnd::OnTimer(int id) {
    switch (id) {
    case kAnimationTimer:
        ShowNextFrame();
        break;
    case kFadeTimer:
        FadeTick();
        break;
    case kPointerTimer:
        HidePointer();
        break;
    case kEndNoticeHoldTimer:
        FadeEndNotice();
        break;
    case kSlideShowTimer:
    case kZoomTimer:
    case kZoomIndicatorTimer:
    case kCaptionTimer:
    case kEndNoticeFadeTimer:
        // These ticks only repaint: each paint steps them.
        update();
        break;
    default:
        break;
    }
}

void CPhotoWnd::StopTimer(int id) {
    if (QTimer* timer = TimerById(id))
        timer->stop();
}

bool CPhotoWnd::IsTimerActive(int id) const {
    const QTimer* timer = TimerById(id);
    return timer && timer->isActive();
}

int CPhotoWnd::GetTimerInterval(int id) const {
    const QTimer* timer = TimerById(id);
    return timer ? timer->interval() : 0;
}

CPhotoWnd::~CPhotoWnd() = default;

// Posted messages arrive as Qt events, so they are offered to the dispatcher first; the rest goes
// on to the base class.
bool CPhotoWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CSimpleScrollWnd::event(event);
}

LRESULT CPhotoWnd::OnMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

// The lower bound of 1 keeps the fit zoom above zero in a very small window: a 60 pixel side would
// otherwise give -20.
QSize CPhotoWnd::AvailableSize() const {
    return QSize(qMax(width() - kAvailableInset, 1), qMax(height() - kAvailableInset, 1));
}

// The size recorded in the item goes first because the picture in hand may be a reduced decode.
// Zoom and layout are reckoned against this size, not against the decoded one; without item size
// and picture the result is an invalid QSize.
QSize CPhotoWnd::FullSize() const {
    if (m_pItem && m_pItem->GetWidth() > 0 && m_pItem->GetHeight() > 0)
        return QSize(int(m_pItem->GetWidth()), int(m_pItem->GetHeight()));
    return m_pImage ? QSize(m_pImage->GetWidth(), m_pImage->GetHeight()) : QSize();
}

// Tells whether a held picture can be shown without decoding the file again. One side reaching its
// target is enough, as a reduced decode keeps the proportions: 4000 x 3000 at zoom 0.25 accepts a
// picture 1000 wide. From zoom 1.0 up, outside fit mode, nothing less than the full size will do.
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

// Decodes no larger than the current mode needs: into the available area when fitting, else at the
// zoom factor. The full size comes back separately, because the returned picture may be smaller
// than the one in the file.
std::unique_ptr<CxImage> CPhotoWnd::DecodeForDisplay(const QString& path, int* fullWidth,
                                                     int* fullHeight) const {
    if (m_nMode == kFit) {
        const QSize available = AvailableSize();
        return LoadImageFileFitted(path, available.width(), available.height(), fullWidth, fullHeight);
    }
    return LoadImageFileScaled(path, m_dZoom, fullWidth, fullHeight);
}

// Needs a current item and a non-null picture. Ownership passes to the item and m_pImage stays as
// a borrowed pointer; the depth is read before release(), which leaves the local pointer null.
void CPhotoWnd::StoreInItem(std::unique_ptr<CxImage> picture, int fullWidth, int fullHeight) {
    m_ownImage.reset();
    m_pImage = picture.get();
    m_pItem->SetWidth(quint32(fullWidth));
    m_pItem->SetHeight(quint32(fullHeight));
    m_pItem->SetBpp(quint16(picture->GetBpp()));
    m_pItem->SetWorkImage(picture.release(), true);
}

// Points m_pImage at a picture fit for the present mode and zoom, decoding the file when the
// item's own one is too small. It needs a current item, and mode and zoom have to be set before
// the call, since both decide what is good enough. With decodeWhole the held picture is not
// considered and the file is decoded at full size.
void CPhotoWnd::TakeItemPicture(bool decodeWhole) {
    // A playing animation keeps its frame: a GIF is always decoded whole.
    if (m_pAnimation && m_pAnimation->GetCurrent()) {
        m_pImage = m_pAnimation->GetCurrent();
        return;
    }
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

// Makes the item current and shows it; null leaves the window without item and picture. The cache
// changes are posted to the view rather than made here, and the order of the two posts matters.
void CPhotoWnd::ShowItem(PhotoItem* item) {
    PhotoItem* previous = m_pItem;
    // The new item leaves the cache before the one it replaces goes in: with a full cache whose
    // oldest entry is the new item, the other order would evict it and free the picture shown.
    if (item && item->IsCached())
        PostMessage(m_host.View(), UM_IMAGE_MODE_CHANGED, WPARAM(item), 0);
    if (previous && previous != item)
        PostMessage(m_host.View(), UM_IMAGE_MODE_CHANGED, WPARAM(previous), 1);
    // Has to come before TakeItemPicture, which keeps the frame of a live animation: the old
    // reader would otherwise supply the picture for the new item.
    StopAnimation();
    m_ownImage.reset();
    m_pImage = nullptr;
    m_pItem = item;
    if (item) {
        m_strPath = item->GetPath();
        TakeItemPicture(false);
    }
    RestartOverlays();
    StartAnimation();
    UpdateLayout(true);
    if (CPhotoViewerDoc* document = m_host.Document(); document && item) {
        document->OnOpenDocument(item->GetPath());
    }
    if (item)
        PostMessage(m_host.FilmStrip(), UM_PHOTOLIST_UPDATE, WPARAM(item->GetPosition()));
    PostCommandEnable();
}

// Lets go of the item before its list is freed, leaving the window's own picture, if there is one.
// It uses EndSlideShow because StopSlideShow would show another item of the same list. The
// animation stops while m_pItem is still set, as it may fall back to the item's picture.
void CPhotoWnd::DropItem() {
    // The show's items go with the list.
    if (m_bSlideShow)
        EndSlideShow();
    StopAnimation();
    m_pItem = nullptr;
    m_pImage = m_ownImage.get();
}

// Opens a file by path: the decode comes first, so a file that cannot be read leaves the present
// picture, item and path alone. The window owns the new picture until the document has found the
// matching item, and then hands it over. If the document does not take the path or its folder, the
// window stays the owner.
bool CPhotoWnd::OpenPath(const QString& path, bool repaint) {
    int fullWidth = 0, fullHeight = 0;
    std::unique_ptr<CxImage> decoded = DecodeForDisplay(path, &fullWidth, &fullHeight);
    if (!decoded) {
        PostCommandEnable();
        return false;
    }
    StopAnimation();
    m_strPath = path;
    CPhotoViewerDoc* document = m_host.Document();
    // The list of another folder is freed by the folder step: the window lets go of its item first.
    if (m_pItem && m_pItem->GetFolderPath() != QFileInfo(path).absolutePath())
        DropItem();
    // The assignment frees the window's previous picture, to which m_pImage may still point, so
    // the next line has to follow at once.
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
        // The decode made above becomes the item's picture, which spares a second decode of the
        // same file.
        StoreInItem(std::move(m_ownImage), fullWidth, fullHeight);
        // Laid out again because FullSize now reads the new item. No repaint is asked for here: if
        // the caller wanted one, it was already requested above and update() paints later.
        UpdateLayout(false);
    }
    // After the folder step, so that the caption counts for the item it names.
    RestartOverlays();
    StartAnimation();
    PostCommandEnable();
    return true;
}

// Tells the command bar whether the picture can be changed: its format must be writable and its
// file must exist. Without an item the answer is yes. It is also sent after a failed open, for the
// item still shown.
void CPhotoWnd::PostCommandEnable() {
    bool enable = true;
    if (m_pItem)
        enable = IsWritableImageFormat(m_pItem->GetFormat()) && _IsFileExist(m_pItem->GetTargetPath(), true);
    PostMessage(m_host.CommandBar(), UM_PHOTOCMD_ENABLE, enable ? 1 : 0);
}

// Works out the content size from the full size and the zoom and passes it to the scroll window.
// In fit mode the zoom is computed here and stays in m_dZoom, so a later ZoomBy starts from what
// is on screen. Without a valid picture it does nothing, not even a repaint.
void CPhotoWnd::UpdateLayout(bool repaint) {
    if (!m_pImage || !m_pImage->IsValid())
        return;
    const QSize full = FullSize();
    QSize content = full;
    if (m_nMode == kFit) {
        const bool fullScreen = m_host.IsFullScreen();
        // Changed in fit mode alone; free zoom keeps the last margin, which also places the
        // caption.
        m_rcMargin = QBRect(0, 0, 0, fullScreen ? 0 : kBarMargin);
        const QSize available = AvailableSize();
        // The tighter side decides, and 1.0 caps it so that small pictures are not enlarged. For
        // 4000 x 3000 in an available 920 x 620 the quotients are 0.23 and 0.2067, so the content
        // becomes 827 x 620.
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

// Prepares a zoom that later paints carry out: it sets the anchor, the change per paint and the
// number of paints. At zoom 0.5 one notch in gives 10 steps of 0.01, ending at 0.6. A call during
// a running zoom adds to the change per step and sets the step count anew.
void CPhotoWnd::ZoomBy(double notches, bool anchored, QPoint point) {
    if (!m_pItem || !m_pImage)
        return;
    const QSize full = FullSize();
    m_bAnchored = anchored;
    if (anchored) {
        const QPoint scroll = GetScrollPosition();
        if (IsPointInContent(point)) {
            // Keeps the picture point under the pointer: window point plus scroll gives the
            // content point, and dividing by the zoom makes it independent of later steps. Point
            // (300, 200) with scroll (100, 50) at zoom 0.5 is picture point (800, 500); at 0.6 it
            // is content point (480, 300), placed back at (300, 200).
            m_anchorPicture = QPointF(point + scroll) / m_dZoom;
            m_anchorWindow = point;
        } else {
            const QSize content = GetContentSize();
            // With the pointer beside the picture, its centre is the anchor and stays where it now
            // is in the window.
            m_anchorPicture = QPointF(full.width() / 2, full.height() / 2);
            m_anchorWindow = QPoint(content.width() / 2 - scroll.x(), content.height() / 2 - scroll.y());
        }
    }
    // The change in percent grows with the zoom, which keeps a notch about equally strong: about a
    // fifth of the present zoom going in and a sixth going out.
    int e = qMax(1, notches > 0 ? int(m_dZoom * 20) : int(m_dZoom * 50 / 3));
    const int p = int(m_dZoom * 100);
    // A single notch that would cross 100 % stops there: at 90 % the 18 steps in become 10, and at
    // 110 % the 18 out become 10. Within 1 % of it the stop does not apply, so the next notch can
    // leave 100 % again.
    if (notches > 0 && 100 - p > 1 && p + e > 100)
        e = 100 - p;
    else if (notches < 0 && p - 100 > 1 && p - e < 100)
        e = p - 100;
    e = qMax(e, 1);
    int steps = int(std::fabs(notches)) * e;
    if (steps > kMaxZoomSteps) {
        // Fewer steps, each larger by the same ratio, keep the total: one notch in at zoom 2.0
        // wants 40 steps of 0.01 and gets 20 of 0.02, both adding 0.4.
        notches = notches * steps / kMaxZoomSteps;
        steps = kMaxZoomSteps;
    }
    // Zooming into a reduced decode needs the whole picture first.
    if (notches > 0 && (m_pImage->GetWidth() != full.width() || m_pImage->GetHeight() != full.height()))
        TakeItemPicture(true);
    m_nMode = kFreeZoom;
    m_host.ShowFitButton(true);
    // A factor of 100 means 10000 %; beyond it zooming in is refused, while zooming out still
    // works.
    if (m_dZoom > 100 && notches > 0)
        return;
    // The timer runs as long as steps are left, so it is started only for a zoom that begins from
    // rest.
    if (m_nZoomSteps == 0)
        m_timers[kZoomTimer]->start();
    m_dZoomStep += notches / 100;
    m_nZoomSteps = steps;
}

// Carries out one zoom step per paint, called from paintEvent. When the last step is used up it
// ends the zoom in the same paint; a timer running with no steps left is stopped the same way.
void CPhotoWnd::ApplyZoomStep() {
    if (!IsTimerActive(kZoomTimer) && m_nZoomSteps == 0)
        return;
    if (m_nZoomSteps > 0) {
        --m_nZoomSteps;
        // The lower bound of 1 % keeps the factor positive, which ZoomBy relies on when it divides
        // by it to find the anchor.
        m_dZoom = qMax(0.01, m_dZoom + m_dZoomStep);
        StartZoomIndicator();
        const QSize full = FullSize();
        const int cx = Rounded(full.width() * m_dZoom), cy = Rounded(full.height() * m_dZoom);
        if (m_bAnchored) {
            // The anchor is in picture units, so it is scaled afresh from the unrounded value and
            // rounding errors do not add up over the steps.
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

// Leaves m_nZoomSteps as it is. A caller that cuts a zoom short has to zero it first, or ZoomBy
// would take the zoom for a running one and not start the timer.
void CPhotoWnd::EndZoom() {
    m_dZoomStep = 0.0;
    m_bAnchored = false;
    StopTimer(kZoomTimer);
}

// Fit mode goes to 100 %, and any free zoom goes back to fit. The picture is then taken again,
// since a decode reduced for fitting is too small for 100 %.
void CPhotoWnd::ToggleActualSize() {
    if (!m_pImage && !m_pItem)
        return;
    if (m_nMode == kFit) {
        m_nMode = kFreeZoom;
        m_dZoom = 1.0;
    } else {
        m_nMode = kFit;
    }
    m_host.ShowFitButton(m_nMode == kFreeZoom);
    // The show draws its slides; the picture shown after it takes the mode.
    if (m_bSlideShow)
        return;
    if (m_pItem)
        TakeItemPicture(false);
    StartZoomIndicator();
    UpdateLayout(true);
}

// Takes the factor as given, 1.0 being actual size, without the lower bound of the stepwise zoom.
// It has to be stored before the picture is taken, as the decode size depends on it.
void CPhotoWnd::SetZoomFactor(double zoom) {
    m_nMode = kFreeZoom;
    m_dZoom = zoom;
    if (m_pItem)
        TakeItemPicture(false);
    UpdateLayout(true);
}

// The zoom step comes first so that this same paint already uses the new content size and scroll
// position.
void CPhotoWnd::paintEvent(QPaintEvent* event) {
    ApplyZoomStep();
    CSimpleScrollWnd::paintEvent(event);
}

QColor CPhotoWnd::BackgroundColour() {
    return SchemeColor(m_host.IsFullScreen() ? theSettings.m_crFullScreenBackgroundPhotoView
                                             : theSettings.m_crPhotoViewBackground);
}

void CPhotoWnd::OnDraw(QPainter* painter) {
    if (m_bSlideShow)
        return DrawSlideShow(painter);
    const bool fullScreen = m_host.IsFullScreen();
    const QColor background = BackgroundColour();
    // The painter works in content coordinates, with the picture's corner at (0, 0) and the client
    // starting at the scroll position. The slides and overlays add that position for the same
    // reason, to stay fixed in the window.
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
    // The pattern is kept between paints and rebuilt when the background colour changes, as its
    // rings are shades of that colour.
    if (m_shadow.isNull() || m_shadowColour != background) {
        m_shadow = QImage(side, side, QImage::Format_RGB32);
        m_shadow.fill(background);
        for (int ring = 0; ring < w; ++ring) {
            const int percent = 80 + 3 * ring;
            const QColor dark(qMin(255, background.red() * percent / 100),
                              qMin(255, background.green() * percent / 100),
                              qMin(255, background.blue() * percent / 100));
            // drawRect outlines one pixel more than the width it is given: ring 0 covers pixels 5
            // to 12, close around the centre, and ring 5 covers 0 to 17, the whole pattern's edge.
            const int outer = w - 1 - ring;
            QPainter rings(&m_shadow);
            rings.setPen(dark);
            rings.drawRect(outer, outer, side - 1 - 2 * outer, side - 1 - 2 * outer);
        }
        QPainter centre(&m_shadow);
        centre.fillRect(w, w, w, w, background);
        m_shadowColour = background;
    }
    // QRect::right() and bottom() are the last pixels inside, so one more is the first outside.
    // The corners are drawn at their own size, and the 6 x 6 edge pieces are stretched along the
    // sides.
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

// The cursor tells which way a click will go, so the split at half the width has to stay the same
// as in Click; the middle pixel belongs to the right half.
void CPhotoWnd::UpdatePointer(QPoint point, bool pressed) {
    const bool left = point.x() < width() / 2;
    SetAppCursor(this, left ? (pressed ? 8 : 7) : (pressed ? 6 : 5));
}

// A press on the picture goes to the base class, which handles dragging it. Beside the picture it
// begins to move the whole frame, unless that is maximized or full screen. Where it began is
// remembered, so that the release can tell a click from a drag.
void CPhotoWnd::mousePressEvent(QMouseEvent* event) {
    if (m_bSlideShow)
        return;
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

// Routes a move by what is going on: a slide show, a frame drag, a picture drag, or plain
// hovering, which updates the cursor and may fade the bars. A frame drag with no offset is
// ignored, so that a press without movement still counts as a click.
void CPhotoWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_bSlideShow)
        return SlideShowPointerMoved(point);
    if (m_bFrameDrag) {
        const QPoint offset = event->globalPosition().toPoint() - m_frameDragStart;
        if (offset.isNull())
            return;
        QWidget* frame = m_host.Frame();
        // Wayland lets no client place its window: the compositor moves it, once the pointer moved.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            // Asked once per drag, since the compositor then carries on the move by itself;
            // m_bFrameMoved, set below, prevents a second request.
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

// Ends whatever the press began and turns it into a click if nothing moved. A frame drag that
// returned to its start is no click either, because m_bFrameMoved stays set.
void CPhotoWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bSlideShow)
        return;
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

// The command is posted, so the picture does not change while the mouse event is still being
// handled.
void CPhotoWnd::Click(QPoint point) {
    PostMessage(m_host.View(), WM_COMMAND, point.x() < width() / 2 ? ID_VIEW_PREVIOUS : ID_VIEW_NEXT);
}

// Does not set the press flags, so the release that follows a double click finds none and causes
// no further navigation.
void CPhotoWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_bSlideShow || event->button() != Qt::LeftButton)
        return;
    if (!m_pItem)
        PostMessage(m_host.View(), WM_COMMAND, ID_FILE_OPEN);
    else if (!m_host.IsFullScreen())
        m_host.EnterFullScreen();
}

void CPhotoWnd::wheelEvent(QWheelEvent* event) {
    // Accepted even when nothing is done with it; otherwise Qt would pass the event on to the
    // parent widget.
    event->accept();
    // A notch arriving during an anchored zoom is dropped, so the anchor and the step count of the
    // running zoom stay as they were.
    if (m_bSlideShow || (m_bAnchored && m_nZoomSteps > 0))
        return;
    const int delta = event->angleDelta().y();
    if (theSettings.m_nPhotoViewMouseWheelOpt == 1) {
        PostMessage(m_host.View(), WM_COMMAND, delta >= 0 ? ID_VIEW_PREVIOUS : ID_VIEW_NEXT);
        return;
    }
    // Qt reports 120 units for one notch of a usual wheel, so this gives notches, positive for
    // zooming in.
    ZoomBy(delta / 120.0, true, event->position().toPoint());
}

// A new window size can need a larger decode in fit mode, so the picture is checked again before
// the layout; a slide show redraws both slides at the new size.
void CPhotoWnd::OnSizeSettled() {
    if (m_bSlideShow)
        return MakeSlides();
    if (m_pItem)
        TakeItemPicture(false);
    // The paint of the resize ran with the old layout.
    UpdateLayout(true);
}

// --- Animation -----------------------------------------------------------------------------------

void CPhotoWnd::StartAnimation() {
    StopAnimation();
    if (!m_pImage || !m_pImage->IsValid() || m_pImage->GetNumFrames() <= 1 ||
        m_pImage->GetType() != CXIMAGE_FORMAT_GIF || m_strPath.isEmpty())
        return;
    m_pAnimation = AnimationReader::Open(m_strPath, CXIMAGE_FORMAT_GIF);
    if (!m_pAnimation)
        return;
    // The first tick shows frame 0.
    m_nAnimationFrame = m_pImage->GetNumFrames() - 1;
    m_timers[kAnimationTimer]->start(kFirstFrameMs);
}

// The frames belong to the reader, so m_pImage is moved off the current one before the reader is
// destroyed and would otherwise dangle. Calling it without an animation is harmless.
void CPhotoWnd::StopAnimation() {
    StopTimer(kAnimationTimer);
    if (!m_pAnimation)
        return;
    // The frames go: the item's picture (or the window's own) shows again.
    if (m_pImage && m_pImage == m_pAnimation->GetCurrent())
        m_pImage = m_ownImage ? m_ownImage.get() : m_pItem ? m_pItem->GetWorkImage() : nullptr;
    m_pAnimation.reset();
    m_nAnimationFrame = -1;
}

void CPhotoWnd::ShowNextFrame() {
    if (!m_pAnimation)
        return;
    CxImage* frame = m_pAnimation->Next();
    if (!frame) {
        // A damaged frame ends the animation on the picture as it was decoded.
        StopAnimation();
        UpdateLayout(true);
        return;
    }
    m_nAnimationFrame = m_pAnimation->GetIndex();
    m_pImage = frame;
    // Each frame stays for its own delay, in milliseconds; the reader gives a tenth of a second
    // for a delay below 20 ms, as both programs' windows play it.
    m_timers[kAnimationTimer]->start(frame->GetFrameDelay());
    UpdateLayout(true);
}

// --- The bars' fade -------------------------------------------------------------------------------

void CPhotoWnd::StartBarsFade(QPoint point) {
    const bool low = point.y() > height() - kFadeZone;
    const bool stripVisible = m_host.IsFilmStripVisible();
    if ((!stripVisible && low && m_pItem) || (stripVisible && !low))
        FadeBars();
}

// The direction follows from whether the strip is visible now. A call during a running fade sets
// the tick count again, but the timer keeps running at its interval. Whether the command bar takes
// part is fixed here, for the fade in full screen.
void CPhotoWnd::FadeBars() {
    const bool out = m_host.IsFilmStripVisible();
    m_nFadeStep = out ? kFadeOutStep : kFadeInStep;
    m_nFadeSteps = out ? kFadeOutTicks : kFadeInTicks;
    m_bFadeCommandBar = m_host.IsFullScreen();
    if (!IsTimerActive(kFadeTimer))
        m_timers[kFadeTimer]->start(out ? kFadeOutMs : kFadeInMs);
}

// Moves both bars from the strip's present alpha, so they stay equal and a reversed fade goes on
// from where it was. The popups are shown at the first tick in and hidden at the last tick out.
void CPhotoWnd::FadeTick() {
    using Popup = PhotoWndHost::Popup;
    if (m_nFadeSteps <= 0)
        return StopTimer(kFadeTimer);
    const bool in = m_nFadeStep > 0;
    if (in && !m_host.IsFilmStripVisible())
        m_host.ShowPopup(Popup::FilmStrip, true);
    if (in && m_bFadeCommandBar && !m_host.IsCommandBarVisible())
        m_host.ShowPopup(Popup::CommandBar, true);
    const int alpha = m_host.GetPopupAlpha(Popup::FilmStrip) + m_nFadeStep;
    // Values outside the range are not passed on, so the last valid alpha stays while the tick
    // count goes on.
    if (in ? alpha <= 255 : alpha > 0) {
        m_host.SetPopupAlpha(Popup::FilmStrip, alpha);
        if (m_bFadeCommandBar)
            m_host.SetPopupAlpha(Popup::CommandBar, alpha);
    }
    --m_nFadeSteps;
    if (in && m_nFadeSteps == 0) {
        StopTimer(kFadeTimer);
    } else if (!in && m_nFadeSteps == kFadeOutTicksLeft) {
        StopTimer(kFadeTimer);
        m_nFadeSteps = 0;
        m_host.ShowPopup(Popup::FilmStrip, false);
        if (m_bFadeCommandBar)
            m_host.ShowPopup(Popup::CommandBar, false);
    }
}

// Jumps to the end of a running fade, for the same bars and in the same direction; without one it
// does nothing.
void CPhotoWnd::FinishFade() {
    if (m_nFadeSteps <= 0)
        return;
    const bool in = m_nFadeStep > 0;
    for (const PhotoWndHost::Popup popup :
         {PhotoWndHost::Popup::FilmStrip, PhotoWndHost::Popup::CommandBar}) {
        if (popup == PhotoWndHost::Popup::CommandBar && !m_bFadeCommandBar)
            continue;
        m_host.ShowPopup(popup, in);
        m_host.SetPopupAlpha(popup, in ? kFinishedFadeAlpha : 0);
    }
    StopTimer(kFadeTimer);
    m_nFadeSteps = 0;
}

// --- Slide show ----------------------------------------------------------------------------------

PhotoItem* CPhotoWnd::FollowingItem(PhotoItem* item) {
    PhotoFolder* folder = item ? item->GetPhotoFolder() : nullptr;
    if (!folder)
        return item;
    PhotoItem* next = folder->GetItemAt(item->GetPosition() + 1);
    return next ? next : folder->GetItemAt(0);
}

// Needs a current item. The following item is chosen before MakeSlides, which draws both, and from
// then on the timer's repaints drive the show.
void CPhotoWnd::StartSlideShow() {
    if (!m_pItem)
        return;
    StopAnimation();
    // The show draws nothing else: a running zoom and the overlays end.
    m_nZoomSteps = 0;
    EndZoom();
    ResetOverlays();
    m_bSlideShow = true;
    SetAppCursor(this, kDefaultPointer);
    m_bPointerShown = true;
    m_timers[kSlideShowTimer]->start();
    m_nSlideCountdown = kSlidePaints;
    m_pSlideNext = FollowingItem(m_pItem);
    MakeSlides();
    m_timers[kPointerTimer]->start();
}

void CPhotoWnd::MakeSlides() {
    // Content as large as the client leaves nothing to scroll during the show.
    SetScrollSizeKeepCenter(width(), height(), false);
    m_slides[0] = MakeSlide(m_pItem);
    m_slides[1] = MakeSlide(m_pSlideNext);
    update();
}

void CPhotoWnd::ReleaseItemPicture(PhotoItem* item) {
    // The window never keeps a picture its item freed.
    if (m_pImage && m_pImage == item->GetWorkImage())
        m_pImage = nullptr;
    item->SetWorkImage(nullptr, true);
}

// Draws one item, centred on the background, into an image of the client's size. Larger pictures
// are fitted and smaller ones keep their size: 4000 x 3000 in 1920 x 1080 becomes 1440 x 1080 at x
// 240. A missing item or a failed decode gives a plain background.
QImage CPhotoWnd::MakeSlide(PhotoItem* item) {
    QImage slide(size(), QImage::Format_RGB32);
    slide.fill(BackgroundColour());
    if (!item)
        return slide;
    // The item's picture serves when it is whole or covers the client one way.
    const CxImage* held = item->GetWorkImage();
    std::unique_ptr<CxImage> decoded;
    QSize full(int(item->GetWidth()), int(item->GetHeight()));
    const bool whole =
        held && held->IsValid() && held->GetWidth() == full.width() && held->GetHeight() == full.height();
    if (!whole &&
        !(held && held->IsValid() && (held->GetWidth() >= width() || held->GetHeight() >= height()))) {
        int fullWidth = 0, fullHeight = 0;
        decoded = LoadImageFileFitted(item->GetTargetPath(), width(), height(), &fullWidth, &fullHeight);
        held = decoded.get();
        full = QSize(fullWidth, fullHeight);
    }
    if (held && held->IsValid()) {
        // With no size known for the item, the picture's own size sets the proportions.
        if (full.isEmpty())
            full = QSize(held->GetWidth(), held->GetHeight());
        const QSize fitted = full.width() > width() || full.height() > height()
                                 ? full.scaled(size(), Qt::KeepAspectRatio)
                                 : full;
        const QRect rect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        QPainter painter(&slide);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, held->GetQImage());
    }
    // Freed last, since held may be this very picture and is read until here. The show then holds
    // two drawn slides instead of the decoded pictures.
    ReleaseItemPicture(item);
    return slide;
}

// The slide just blended in becomes the current one by a swap, without drawing it again, and the
// one after it is prepared. The document follows, so that its current item matches the slide.
void CPhotoWnd::AdvanceSlide() {
    std::swap(m_slides[0], m_slides[1]);
    m_pItem = m_pSlideNext;
    m_strPath = m_pItem ? m_pItem->GetPath() : QString();
    if (CPhotoViewerDoc* document = m_host.Document(); document && m_pItem) {
        document->SetCurrentItem(m_pItem);
        document->OnOpenDocument(m_pItem->GetPath());
    }
    m_pSlideNext = FollowingItem(m_pItem);
    m_slides[1] = MakeSlide(m_pSlideNext);
    m_nSlideCountdown = kSlidePaints;
}

// Counts one paint per call. From 100 down to 50 the current slide shows alone; from 49 to 1 the
// next one is laid over it with opacity 0.02 to 0.98, and the paint that finds 0 advances first.
void CPhotoWnd::DrawSlideShow(QPainter* painter) {
    if (m_nSlideCountdown <= 0)
        AdvanceSlide();
    const QPoint origin = GetScrollPosition();
    painter->drawImage(origin, m_slides[0]);
    if (m_nSlideCountdown < kSlideFadePaints) {
        const double t = double(m_nSlideCountdown) / kSlideFadePaints;
        painter->setOpacity(1.0 - t);
        painter->drawImage(origin, m_slides[1]);
        painter->setOpacity(1.0);
    }
    --m_nSlideCountdown;
}

void CPhotoWnd::SlideShowPointerMoved(QPoint point) {
    // An event at the same position is no movement and must not bring the pointer back or delay
    // its hiding.
    if (point == m_lastPointer)
        return;
    m_lastPointer = point;
    if (!m_bPointerShown) {
        SetAppCursor(this, kDefaultPointer);
        m_host.ShowPopup(PhotoWndHost::Popup::CloseButton, true);
        m_bPointerShown = true;
    }
    // Shown again, the pointer hides after 2 s still, as at the start of the show.
    m_timers[kPointerTimer]->start();
}

void CPhotoWnd::HidePointer() {
    StopTimer(kPointerTimer);
    if (!m_bSlideShow)
        return;
    setCursor(Qt::BlankCursor);
    m_host.ShowPopup(PhotoWndHost::Popup::CloseButton, false);
    m_bPointerShown = false;
}

// Clears the show's state without choosing or showing an item, so DropItem can use it while the
// list is going away. The pointer to the next item is cleared so that it cannot outlive that list.
void CPhotoWnd::EndSlideShow() {
    StopTimer(kSlideShowTimer);
    if (!m_bPointerShown)
        SetAppCursor(this, kDefaultPointer);
    m_bPointerShown = true;
    StopTimer(kPointerTimer);
    m_bSlideShow = false;
    m_pSlideNext = nullptr;
    m_slides[0] = m_slides[1] = QImage();
}

void CPhotoWnd::StopSlideShow() {
    if (!m_bSlideShow)
        return;
    // Read before EndSlideShow clears it. The window goes on with the upcoming slide's item, not
    // with the one on screen.
    PhotoItem* next = m_pSlideNext ? m_pSlideNext : m_pItem;
    EndSlideShow();
    if (CPhotoViewerDoc* document = m_host.Document(); document && next)
        document->SetCurrentItem(next);
    ShowItem(next);
}

// --- Overlays --------------------------------------------------------------------------------------

void CPhotoWnd::SetZoomPlatePath(const QString& path) {
    m_strZoomPlate = path;
    m_pZoomPlate.reset();
    m_bZoomPlateTried = false;
}

// Falls from 127 to 0 on a scale of 255, so the plate starts at about half opacity: 20 paints left
// give 127 and 10 give 63.
int CPhotoWnd::GetZoomIndicatorAlpha() const {
    return m_nZoomCountdown * 127 / kZoomIndicatorPaints;
}

// The plate is loaded at the first use and a failed load is not repeated; without a plate there is
// no countdown. During a running countdown the count goes back to 20 while the timer carries on.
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

void CPhotoWnd::ResetOverlays() {
    ResetEndNotice();
    StopTimer(kZoomIndicatorTimer);
    m_nZoomCountdown = 0;
    StopTimer(kCaptionTimer);
    m_nCaptionCountdown = 0;
}

void CPhotoWnd::RestartOverlays() {
    ResetOverlays();
    // Without an item there is no caption to count down.
    if (m_pItem) {
        m_timers[kCaptionTimer]->start();
        m_nCaptionCountdown = kCaptionPaints;
    }
}

void CPhotoWnd::DrawOverlays(QPainter* painter) {
    DrawZoomIndicator(painter);
    // The caption is counted down where it is drawn, so its time stands still while the command
    // bar is hidden.
    if (m_host.IsCommandBarVisible())
        DrawCaption(painter);
    DrawEndNotice(painter);
}

// In window coordinates. With a client 700 high and a margin of 40 the band starts at y 640, or at
// 590 with the film strip visible; in full screen a visible command bar lifts it by another 40.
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
        // The timer has just stopped, so one more paint is needed to take the caption off the
        // screen.
        update();
    }
}

void CPhotoWnd::DrawZoomIndicator(QPainter* painter) {
    if (m_nZoomCountdown <= 0 || !m_pZoomPlate)
        return;
    // The text is drawn into a copy because the percentage changes from paint to paint and the
    // loaded plate has to stay blank. The figure is cut, not rounded: a zoom of 0.206 reads 20 %.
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
        // The area is in content coordinates and update() takes window coordinates, so the scroll
        // position is taken off again.
        update(area.translated(-GetScrollPosition()));
    }
}

void CPhotoWnd::SetNoticePlatePath(const QString& path) {
    m_strNoticePlate = path;
    for (auto& notice : m_pNotices)
        notice.reset();
    m_bNoticesTried = false;
}

// Draws the texts into their plates once, at the first use, index 0 being the first picture and 1
// the last. If either plate fails to load the result is false and neither notice is shown.
bool CPhotoWnd::MakeEndNotices() {
    if (!m_bNoticesTried) {
        m_bNoticesTried = true;
        const QString texts[] = {GetLangText(QStringLiteral("ID_FIRST_IMAGE"), QStringLiteral("QUORBEL"),
                                             QStringLiteral("First Image")),
                                 GetLangText(QStringLiteral("ID_LAST_IMAGE"), QStringLiteral("QUORBEL"),
                                             QStringLiteral("Last Image"))};
        for (int which = 0; which < 2; ++which) {
            m_pNotices[which] = LoadImageFile(m_strNoticePlate);
            if (!m_pNotices[which])
                continue;
            CxImage& plate = *m_pNotices[which];
            CxImage::tagCxTextInfo text = OverlayText(m_font);
            text.text = texts[which];
            plate.DrawStringEx2(nullptr, 0, 0, text, plate.GetWidth(), plate.GetHeight());
        }
    }
    return m_pNotices[0] && m_pNotices[1];
}

// The notice stands for 1.5 seconds and then fades over 50 paints, about 2.5 seconds at the
// timer's pace. A second call starts the hold again.
void CPhotoWnd::ShowEndNotice(bool last) {
    if (!MakeEndNotices())
        return;
    m_bNoticeHold = true;
    m_nNoticeCountdown = kNoticePaints;
    m_nNotice = last ? 1 : 0;
    m_bNoticeShown = true;
    StopTimer(kEndNoticeFadeTimer);
    // Paints at once instead of queuing, which is why the fields that the drawing reads are set
    // above.
    repaint();
    m_timers[kEndNoticeHoldTimer]->start();
}

// Stops the repeating hold timer at its first tick and lets the paints count down; after a reset
// there is nothing left to fade.
void CPhotoWnd::FadeEndNotice() {
    StopTimer(kEndNoticeHoldTimer);
    if (m_nNoticeCountdown <= 0)
        return;
    m_timers[kEndNoticeFadeTimer]->start();
    m_nNoticeCountdown = kNoticePaints;
    m_bNoticeHold = false;
}

// Takes the notice off but leaves m_bNoticeShown set, as does the end of the fade; StopEndNotice
// clears that as well.
void CPhotoWnd::ResetEndNotice() {
    StopTimer(kEndNoticeHoldTimer);
    StopTimer(kEndNoticeFadeTimer);
    m_nNoticeCountdown = 0;
    m_bNoticeHold = false;
}

void CPhotoWnd::StopEndNotice() {
    ResetEndNotice();
    m_bNoticeShown = false;
}

int CPhotoWnd::GetEndNoticeAlpha() const {
    return m_nNoticeCountdown * 255 / kNoticePaints;
}

void CPhotoWnd::DrawEndNotice(QPainter* painter) {
    if (m_nNoticeCountdown <= 0 || !m_pNotices[m_nNotice])
        return;
    const QImage& plate = m_pNotices[m_nNotice]->GetQImage();
    const QRect area(GetScrollPosition() +
                         QPoint((width() - plate.width()) / 2, (height() - plate.height()) / 2),
                     plate.size());
    painter->save();
    painter->setOpacity(GetEndNoticeAlpha() / 255.0);
    painter->drawImage(area.topLeft(), plate);
    painter->restore();
    // While held, a paint does not use up the countdown, so the notice stays at full opacity
    // however often the window is painted.
    if (m_bNoticeHold)
        return;
    if (--m_nNoticeCountdown == 0) {
        StopTimer(kEndNoticeFadeTimer);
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

// Ignoring the enter event makes Qt withhold the moves and the drop of that drag, so the other
// handlers need no check for the show.
void CPhotoWnd::dragEnterEvent(QDragEnterEvent* event) {
    // A slide show runs over its folder to the end.
    if (m_bSlideShow)
        return event->ignore();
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
    // Reporting a copy, whatever the source proposed, keeps a source that offers a move from
    // removing its file after the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_pDropTarget->Drop(event->mimeData());
}

} // namespace QuorbelEye
