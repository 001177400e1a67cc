/*
 * Shows a picture scaled to the window or at a fixed zoom, and plays animated GIFs. ShowItem takes
 * its own copy of the item and asks the thumbnail manager for a display picture; the result comes
 * back through OnMessage, and OnItemUpdated lays it out. m_pImage only points at the copy's list
 * image, so it must be fetched again or cleared whenever that image or the copy is replaced. Zoom
 * commands and resizes prepare the picture first and then run UpdateLayout, which sets the scroll
 * size that OnDraw paints into. The animation timer writes each frame into the same picture.
 */
#include "Quorbel/browser/CPrevImageWnd.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/DesktopWallpaper.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CMemDCEx.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CursorTable.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/AnimationReader.h"
#include "platform/image/CxImage.h"

namespace {

constexpr int kGifFormat = 2;
constexpr int kFirstAnimationDelayMs = 200;
// A frame with a delay of 0 would otherwise make the timer run without a pause.
constexpr int kShortestFrameDelayMs = 10;

constexpr UINT kWallpaperCommands[] = {33099, 33100, 33101};
constexpr int kRestoreWallpaperStyle = 3;
constexpr UINT kPropertiesCommand = 32806;

bool IsRestoringLayout() {
    return GetAppServices()->IsRestoringLayout();
}

int ScaledExtent(quint32 extent, double zoom) {
    // Rounds to the nearest pixel: 333 at zoom 0.5 is 166.5 and gives 167.
    return int(extent * zoom + 0.5);
}

} // namespace

CPrevImageWnd::CPrevImageWnd(QWidget* parent)
    : CSimpleScrollWnd(parent), m_pManager(std::make_unique<CThumbManager>()) {
    setObjectName(QStringLiteral("PrevImageWnd"));
    m_bCenterSmall = true;
    SetScrollSizeAtPoint(0, 0, QPoint(), QPoint(), false);
    // Single shot, because each step starts the timer again with the delay of the frame it has
    // just read.
    m_animation.setSingleShot(true);
    connect(&m_animation, &QTimer::timeout, this, &CPrevImageWnd::OnAnimationTimer);
    MapCommands();
}

CPrevImageWnd::~CPrevImageWnd() {
    // The timer's step writes into the copy's picture, so it ends before the copy goes.
    StopAnimation();
    // The worker goes first, so that it hands nothing to the copy while the copy goes.
    if (m_pItem)
        m_pManager->StopJob();
    m_pManager.reset();
    // The copy may outlive this window in ReleaseAfterLeftWorkers, so it must not keep a pointer
    // to it.
    if (m_pItem)
        m_pItem->SetOwner(nullptr);
    // A worker left to finish on its own may still decode for the copy.
    CThumbManager::ReleaseAfterLeftWorkers(std::move(m_pItem));
}

bool CPrevImageWnd::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CSimpleScrollWnd::event(event);
}

bool CPrevImageWnd::HasPicture() const {
    // A picture object can exist without holding a valid picture, so both are tested.
    return m_pImage && m_pImage->IsValid();
}

void CPrevImageWnd::ShowItem(CItemFile* item) {
    StopAnimation();
    // The pointer leads into the old copy, which is released below.
    m_pImage = nullptr;
    std::unique_ptr<CItemFile> copy(item ? item->CreateDerivedItem(false, true) : nullptr);
    if (m_pItem) {
        // Same order as in the destructor: stop the job, take the owner away, then hand the copy
        // over.
        m_pManager->StopJob();
        m_pItem->SetOwner(nullptr);
        CThumbManager::ReleaseAfterLeftWorkers(std::move(m_pItem));
    }
    if (!copy) {
        update();
        return;
    }
    m_pItem = std::move(copy);
    m_strPath = m_pItem->GetTargetPath();
    m_nFormat = GetItemImageType(m_pItem.get());
    // Type 0 means no picture is asked for; the copy is kept, but it gets no owner and no job.
    if (m_nFormat == 0)
        return;
    m_pImage = m_pItem->GetListImage();
    m_pItem->SetOwner(this);
    // A picture the copy already has is shown at once, without a job.
    if (m_pImage) {
        OnItemUpdated();
        return;
    }
    // Fit mode asks for a picture for the window's present size, the other mode for one at the
    // zoom in force.
    if (m_bFit)
        m_pManager->ResampleToRect(m_pItem.get(), size(), m_nFitMode, true);
    else
        m_pManager->ResampleByZoom(m_pItem.get(), m_dZoom, true);
}

LRESULT CPrevImageWnd::OnMessage(UINT code, WPARAM, LPARAM lParam) {
    switch (code) {
    case UM_ITEM_UPDATED:
        OnItemUpdated();
        return 0;
    case UM_SET_ITEM_THUMB:
    case UM_SET_ITEM_THUMB_PTR: {
        auto* picture = reinterpret_cast<CxImage*>(lParam);
        // The picture may arrive after the item has gone. Nobody else takes it then, so it is
        // deleted here.
        if (!m_pItem) {
            delete picture;
            return 0;
        }
        // The old picture goes with the hand-over: the window must not draw it in the meantime.
        const bool shown = m_pImage == m_pItem->GetListImage();
        m_pItem->SetCurrentImage(picture, true);
        // Only a window that was showing the list image moves on to the new one; the comparison
        // had to come before the hand-over replaced it.
        if (shown)
            m_pImage = m_pItem->GetListImage();
        return 0;
    }
    default:
        return 0;
    }
}

void CPrevImageWnd::OnItemUpdated() {
    if (!m_pItem)
        return;
    // Fetched again, as the item may hold another picture object since the last update.
    m_pImage = m_pItem->GetListImage();
    // The animation starts only for a GIF with more than one frame; other formats with several
    // frames stay still.
    if (HasPicture() && m_pImage->GetNumFrames() > 1 && m_nFormat == kGifFormat)
        StartAnimation();
    UpdateLayout(true);
    // Without a picture the layout may not change, and the last file's picture must go.
    if (!HasPicture())
        update();
}

void CPrevImageWnd::StartAnimation() {
    StopAnimation();
    m_pFrames = AnimationReader::Open(m_strPath, m_nFormat);
    // Without a reader the picture simply stays on the frame it has.
    if (!m_pFrames)
        return;
    // The first step shows frame 0.
    m_nFrame = m_pImage->GetNumFrames() - 1;
    m_animation.start(kFirstAnimationDelayMs);
}

void CPrevImageWnd::StopAnimation() {
    m_animation.stop();
    m_pFrames.reset();
    m_nFrame = 0;
}

void CPrevImageWnd::OnAnimationTimer() {
    // Guards a step that comes when the picture or the reader is gone.
    if (!m_pImage || !m_pFrames)
        return;
    const CxImage* frame = m_pFrames->Next();
    // A frame that cannot be read ends the animation on the frame shown last.
    if (!frame) {
        StopAnimation();
        return;
    }
    m_nFrame = m_pFrames->GetIndex();
    // Each frame stays up for its own delay.
    m_animation.start(qMax(frame->GetFrameDelay(), kShortestFrameDelayMs));
    // The frame is copied into the existing object, so m_pImage and the item's own pointer to it
    // stay valid.
    m_pImage->Copy(*frame, true, true, true);
    m_pImage->SetFrame(m_nFrame);
    UpdateLayout(true);
}

void CPrevImageWnd::UpdateLayout(bool redraw) {
    if (!m_pItem || !HasPicture())
        return;
    // The layout uses the item's full size, not that of the display picture, which may be
    // resampled already.
    const quint32 w = m_pItem->GetWidth(), h = m_pItem->GetHeight();
    QSize content;
    // A file whose header could not be read has no size: nothing is laid out or drawn.
    if (w > 0 && h > 0) {
        if (m_bFit) {
            // The smaller ratio wins and is capped at 1, so small pictures are not enlarged: 1600
            // x 900 in a 400 x 300 window gives min(0.25, 0.33) = 0.25 and a content of 400 x 225.
            const double zoom = qMin(qMin(double(width()) / w, double(height()) / h), 1.0);
            // The fitted scale is stored as the zoom, so leaving fit mode without a zoom of its
            // own would keep it, and the zoom marks compare against it.
            m_dZoom = zoom;
            content =
                zoom < 1.0 ? QSize(ScaledExtent(w, zoom), ScaledExtent(h, zoom)) : QSize(int(w), int(h));
        } else {
            content = m_dZoom == 1.0 ? QSize(int(w), int(h))
                                     : QSize(ScaledExtent(w, m_dZoom), ScaledExtent(h, m_dZoom));
        }
    }
    SetScrollSizeKeepCenter(content.width(), content.height(), false);
    // Paints at once instead of queueing, so each animation step is on screen before the next
    // timer event.
    if (redraw)
        repaint();
}

void CPrevImageWnd::OnDraw(QPainter* painter) {
    painter->setBackground(CShellListCtrl::ColorOf(theSettings.m_crBackground));
    CMemDCEx dc(painter);
    const QSize content = GetContentSize();
    // The picture is drawn into the content rectangle whatever its own pixel size; with an empty
    // content nothing is drawn.
    if (HasPicture() && !content.isEmpty())
        m_pImage->Draw2(painter, QBRect(0, 0, content.width(), content.height()));
}

void CPrevImageWnd::PrepareDisplay() {
    if (m_pItem)
        PrepareDisplayImage(this, m_pItem.get(), m_pImage, m_bFit, m_nFitMode, false, m_pManager.get(), true,
                            m_dZoom);
}

void CPrevImageWnd::SetZoom(double zoom) {
    m_dZoom = zoom;
    // Mode and zoom are both set before PrepareDisplay and UpdateLayout, which read them.
    m_bFit = false;
    PrepareDisplay();
    UpdateLayout(true);
}

void CPrevImageWnd::FitToWindow() {
    // The zoom is left alone here; UpdateLayout works out the fitted scale once there is a
    // picture.
    m_bFit = true;
    m_nFitMode = 1;
    PrepareDisplay();
    UpdateLayout(true);
}

void CPrevImageWnd::resizeEvent(QResizeEvent* event) {
    CSimpleScrollWnd::resizeEvent(event);
    // The base's clamp moved small content to the start: it goes back to the middle at once, and
    // the display picture for the new size follows once the resize is over.
    if (!IsRestoringLayout())
        UpdateLayout(false);
}

void CPrevImageWnd::OnSizeSettled() {
    if (IsRestoringLayout())
        return;
    // Resampling waits for the final size, so dragging the window's edge does not ask for a
    // picture at every step; until then the old one is drawn at the new layout.
    PrepareDisplay();
    UpdateLayout(false);
}

// --- Mouse ------------------------------------------------------------------------------------

void CPrevImageWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CSimpleScrollWnd::mousePressEvent(event);
        return;
    }
    // Both marks are cleared on every left press, so a press outside the content or in a window
    // that does not scroll cannot continue an earlier drag.
    m_bDragArmed = false;
    m_bDragScrolled = false;
    const QPoint point = event->position().toPoint();
    if (m_pImage && IsPointInContent(point) && IsScrollable()) {
        SetAppCursor(this, kCursorHandClosed);
        OnLButtonDown(KeyStateOf(event->buttons(), event->modifiers()), point);
    } else {
        SetAppCursor(this, kCursorArrow);
    }
    // Goes past CSimpleScrollWnd, since the press was already handed to OnLButtonDown where a drag
    // may begin.
    QWidget::mousePressEvent(event);
}

void CPrevImageWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!m_pImage) {
        CSimpleScrollWnd::mouseMoveEvent(event);
        return;
    }
    const bool leftDown = event->buttons() & Qt::LeftButton;
    // The button alone is not enough: a press that armed no drag keeps the arrow and does not
    // scroll.
    const bool dragging = leftDown && m_bDragArmed;
    int cursor = kCursorArrow;
    if (dragging)
        cursor = kCursorHandClosed;
    else if (!leftDown && IsScrollable() && IsPointInContent(point))
        cursor = kCursorHandOpen;
    SetAppCursor(this, cursor);
    // The scrolling base sees the move only during a drag.
    if (dragging)
        CSimpleScrollWnd::mouseMoveEvent(event);
    else
        QWidget::mouseMoveEvent(event);
}

// --- Commands ---------------------------------------------------------------------------------

void CPrevImageWnd::MapCommands() {
    // Needs fit mode off as well, because a small picture fitted to the window also has a zoom of
    // 1.
    MapCommand(
        kPreviewActualSize, [this](UINT) { SetZoom(1.0); },
        [this](CommandUI& ui) { ui.SetCheck(!m_bFit && m_dZoom == 1.0); });
    MapCommand(
        kPreviewFitImage, [this](UINT) { FitToWindow(); }, [this](CommandUI& ui) { ui.SetCheck(m_bFit); });
    for (const PreviewZoomCommand& command : kPreviewZoomCommands) {
        // Captured by value, as the handlers run long after the loop.
        const double zoom = command.zoom;
        // The mark compares exactly: in fit mode the zoom is the fitted scale, which may match.
        MapCommand(
            command.id, [this, zoom](UINT) { SetZoom(zoom); },
            [this, zoom](CommandUI& ui) { ui.SetCheck(m_dZoom == zoom); });
    }
    // The place in the table is the wallpaper style passed on: 33100 passes 1.
    for (int style = 0; style < int(std::size(kWallpaperCommands)); ++style)
        MapCommand(
            kWallpaperCommands[style],
            [this, style](UINT) {
                // The command can arrive with no item, whatever the menu showed.
                if (m_pItem)
                    SetDesktopWallpaper(m_pItem.get(), style);
            },
            [this](CommandUI& ui) { ui.Enable(HasPicture()); });
    // Restoring needs no picture, so the item is null and the command is not tied to HasPicture.
    MapCommand(33102, [](UINT) { SetDesktopWallpaper(nullptr, kRestoreWallpaperStyle); });
    MapCommand(kPropertiesCommand, [](UINT) {
        if (g_pMainFrame)
            SendMessage(g_pMainFrame, WM_COMMAND, kPropertiesCommand);
    });
    // The parent decides which kind of preview is shown, so this window only passes the choice on.
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        const int kind = command.kind;
        MapCommand(
            command.id, [this, kind](UINT) { SendMessage(parent(), UM_PREVIEW_SET_KIND, WPARAM(kind)); },
            [this, kind](CommandUI& ui) {
                // The parent answers through the address of ui, which is valid only during this
                // call; the message must be sent, not posted.
                SendMessage(parent(), UM_PREVIEW_UPDATE_KIND, WPARAM(kind), LPARAM(&ui));
            });
    }
}

void CPrevImageWnd::contextMenuEvent(QContextMenuEvent* event) {
    ShowPreviewMenu(this, this, 2, event->globalPos());
}
