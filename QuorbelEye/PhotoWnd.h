#pragma once
// The viewer's picture window ("PhotoWnd"): the current picture of the folder list fitted to the
// window (never enlarged) or at a free zoom, with a soft shadow outside full screen. A wheel notch
// zooms smoothly around the pointer, one step a paint; Zoom 100 % toggles with fit; a click on
// the left or right half asks the view for the previous or next picture; a drag pans the picture,
// or moves the frame when it starts beside the picture; a double click goes full screen. A picture
// file dropped on the window opens in it.
//
// The picture shown is the current item's working picture (the item owns it), or the frame of an
// animation on show (the window's); a picture opened from a path is the window's own until the
// document's list takes its item. The window lets go of its item before the list frees it, and of
// the item's picture before the item frees it. User-interface thread only.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QTimer>

#include <memory>

#include "Quorbel/picture/ReducedPictureCache.h"
#include "Quorbel/ui/CSimpleScrollWnd.h"

class AnimationReader;
class CxImage;
class QMenu;

namespace QuorbelEye {

class IPhotoWndDropTarget;
class PhotoItem;
class PhotoWndHost;

inline constexpr UINT ID_VIEW_PREVIOUS = 32775;
inline constexpr UINT ID_VIEW_NEXT = 32774;
inline constexpr UINT UM_PHOTOLIST_UPDATE = 0x17F1;
inline constexpr UINT UM_PHOTOCMD_ENABLE = 0x191F;

class CPhotoWnd : public CSimpleScrollWnd, public MessageReceiver {
    Q_OBJECT
public:
    static constexpr int kControlId = 1;
    // The window's timers by number. 3 steps the slide show, 4 a smooth zoom, 5 fades the zoom
    // indicator, 7 counts the caption down, 11 fades the end notice: they only repaint, the work is
    // in the paint. 2 shows the next frame of an animation, 8 steps the bars' fade, 9 hides the
    // pointer during a slide show, 10 ends the end notice's hold.
    static constexpr int kAnimationTimer = 2;
    static constexpr int kSlideShowTimer = 3;
    static constexpr int kZoomTimer = 4;
    static constexpr int kZoomIndicatorTimer = 5;
    static constexpr int kCaptionTimer = 7;
    static constexpr int kFadeTimer = 8;
    static constexpr int kPointerTimer = 9;
    static constexpr int kEndNoticeHoldTimer = 10;
    static constexpr int kEndNoticeFadeTimer = 11;
    // Fit (the display mode at creation) or free zoom.
    enum Mode { kFreeZoom = 0, kFit = 1 };

    CPhotoWnd(PhotoWndHost& host, QWidget* parent = nullptr);
    ~CPhotoWnd() override;

    // Shows a picture of the folder list, or nothing.
    void ShowItem(PhotoItem* item);
    // Shows the file and makes the document follow it; false when it cannot be decoded, with
    // nothing changed.
    bool OpenPath(const QString& path, bool repaint);
    // The zoom and content size for the display mode; with repaint the window is drawn again.
    void UpdateLayout(bool repaint);
    // Starts a smooth zoom by wheel notches, anchored at the client point or keeping the centre.
    void ZoomBy(double notches, bool anchored, QPoint point);
    // Zoom 100 %: fit and free zoom at 1.0 in turn.
    void ToggleActualSize();
    // Free zoom at the factor, as the view's zoom commands set it.
    void SetZoomFactor(double zoom);
    // Forgets the item without handing it to the cache (its list is about to free it); a slide
    // show over the list ends.
    void DropItem();
    // The context menu (333), its commands posted to the view; deleted when it closes.
    QMenu* CreateContextMenu();
    // Runs a tick of the timer with that number, as its timeout does.
    void OnTimer(int id);
    void StopTimer(int id);
    bool IsTimerActive(int id) const;
    int GetTimerInterval(int id) const;
    // Plays a GIF of several frames that shows: its frames are read from the file as they come to be
    // shown, into a picture of the window's own, so the item's picture is never written. The first
    // frame comes after 200 ms, each frame stays for its own delay.
    void StartAnimation();
    // The frame on show, -1 while none plays.
    int GetAnimationFrame() const { return m_nAnimationFrame; }
    // The plate the zoom indicator writes the zoom on ("zoom_bg.png" of the image folder); none
    // when it cannot be decoded.
    void SetZoomPlatePath(const QString& path);
    // The constant alpha (0 to 127) the zoom indicator's next paint draws with; 0 while hidden.
    int GetZoomIndicatorAlpha() const;
    // The caption's paints left (50 when a picture is shown), and the 20-pixel band of the client
    // it is written in, its top 20 pixels above the bottom margin, 70 over a visible film strip,
    // 40 more in full screen over a visible command bar.
    int GetCaptionCountdown() const { return m_nCaptionCountdown; }
    QRect CaptionBand();
    // The "First Image" or "Last Image" notice at the ends of the folder: held 1.5 s, then faded
    // over 50 paints. Nothing without the plate ("hit_bg.png" of the image folder). The shown flag
    // stays set after the fade, until StopEndNotice: the view's next press then wraps around.
    void ShowEndNotice(bool last);
    void StopEndNotice();
    bool IsEndNoticeShown() const { return m_bNoticeShown; }
    // Which notice shows (0 first, 1 last), and the constant alpha its next paint draws with; 0
    // while hidden.
    int GetEndNotice() const { return m_nNotice; }
    int GetEndNoticeAlpha() const;
    void SetNoticePlatePath(const QString& path);
    // Fades the film strip (and, in full screen, the command bar) in when the strip is hidden,
    // else out: in by 6 a tick for 20 ticks of 10 ms, out by 3 a tick until 30 ticks of 20 ms have
    // passed, then hidden. A new fade replaces the direction and the ticks left of a running one.
    void FadeBars();
    // Ends a running fade at once: faded in with alpha 120, or hidden with alpha 0.
    void FinishFade();
    bool IsFading() const { return m_nFadeSteps > 0; }
    // The slide show over the folder, in the window as it is (the view goes full screen and hides
    // the popups first): each picture stands alone for 50 paints, then cross-fades into the next
    // over 50 more; after the last comes the first. The pointer hides, with the close button,
    // after 2 s without a move, and a move shows both again. Clicks, the wheel and the context
    // menu do nothing meanwhile, and no drop is taken. Nothing without an item.
    void StartSlideShow();
    // Ends the show on the picture that would have come next.
    void StopSlideShow();
    bool IsSlideShow() const { return m_bSlideShow; }
    // Paints left for the current slide (100 when it came), and the item that comes next.
    int GetSlideCountdown() const { return m_nSlideCountdown; }
    PhotoItem* GetNextSlideItem() const { return m_pSlideNext; }
    // A dropped picture: the frame comes to the front, the window takes the focus and shows it.
    void OpenDroppedPicture(const QString& path);

    PhotoItem* GetItem() const { return m_pItem; }
    CxImage* GetPicture() const { return m_pImage; }
    Mode GetMode() const { return m_nMode; }
    double GetZoom() const { return m_dZoom; }
    int GetZoomStepsLeft() const { return m_nZoomSteps; }
    bool IsZoomTimerActive() const { return IsTimerActive(kZoomTimer); }
    IPhotoWndDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    // The area a fitted picture is decoded for: the client less 80 pixels each way.
    QSize AvailableSize() const;
    // The bottom margin that the last fit layout set (40 outside full screen, 0 in it).
    int GetBottomMargin() const { return m_rcMargin.bottom; }

    // Whether the picture serves for showing a file of the full size in the current mode and zoom.
    bool IsPictureGoodEnough(const CxImage* picture, int fullWidth, int fullHeight) const;

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    void OnDraw(QPainter* painter) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void OnSizeSettled() override;

private:
    // A decode of the path for display in the current mode; full size filled in.
    std::unique_ptr<CxImage> DecodeForDisplay(const QString& path, int* fullWidth, int* fullHeight) const;
    // The item's picture, decoded again unless good enough.
    void TakeItemPicture(bool decodeWhole);
    // The decode as the item's picture, the old one freed, with the file's full facts.
    void StoreInItem(std::unique_ptr<CxImage> picture, int fullWidth, int fullHeight);
    QSize FullSize() const;
    // One step of a running zoom, at the start of each paint.
    void ApplyZoomStep();
    void EndZoom();
    void DrawShadow(QPainter* painter, const QRect& content, const QColor& background);
    void PostCommandEnable();
    void Click(QPoint point);
    void UpdatePointer(QPoint point, bool pressed);
    QTimer* TimerById(int id) const;
    void StopAnimation();
    void ShowNextFrame();
    // The zoom indicator: restarted by every zoom step, drawn fading over 20 paints.
    void StartZoomIndicator();
    void DrawZoomIndicator(QPainter* painter);
    // The zoom indicator, the caption and the end notice hidden, their timers stopped.
    void ResetOverlays();
    // A picture shown: the zoom indicator hidden, the caption started for an item.
    void RestartOverlays();
    // The item's facts and "[ position / count ]" in one white line, while the command bar shows.
    void DrawCaption(QPainter* painter);
    // The end notice's pictures, each the plate with its text; false when the plate is missing.
    bool MakeEndNotices();
    void DrawEndNotice(QPainter* painter);
    // The hold ended: the fade starts.
    void FadeEndNotice();
    // The notice hidden and its timers stopped as a new picture shows; its shown flag stays, for
    // the view's next press.
    void ResetEndNotice();
    // The item after this one in its folder, the first after the last.
    static PhotoItem* FollowingItem(PhotoItem* item);
    // A client-sized picture of the background with the item drawn fitted in its middle; the
    // item's picture is freed after (the window lets go of it first).
    QImage MakeSlide(PhotoItem* item);
    void ReleaseItemPicture(PhotoItem* item);
    void MakeSlides();
    void DrawSlideShow(QPainter* painter);
    void AdvanceSlide();
    // The show's timers, slides and hidden pointer gone, nothing shown.
    void EndSlideShow();
    void SlideShowPointerMoved(QPoint point);
    void HidePointer();
    QColor BackgroundColour();
    // The zoom indicator, then the caption, then the end notice.
    void DrawOverlays(QPainter* painter);
    // A move without a button: the pointer nearing the bottom fades the bars in, leaving it out.
    void StartBarsFade(QPoint point);
    void FadeTick();

    PhotoWndHost& m_host;
    CxImage* m_pImage = nullptr;
    std::unique_ptr<CxImage> m_ownImage; // a picture opened from a path before an item holds it
    PhotoItem* m_pItem = nullptr;
    QString m_strPath;
    Mode m_nMode = kFit;
    double m_dZoom = 1.0;
    double m_dZoomStep = 0.0;
    int m_nZoomSteps = 0;
    bool m_bZoomLock = false;
    bool m_bAnchored = false;
    QPointF m_anchorPicture;
    QPoint m_anchorWindow;
    std::unique_ptr<QTimer> m_timers[12];
    std::unique_ptr<AnimationReader> m_pAnimation;
    int m_nAnimationFrame = -1;
    QString m_strZoomPlate;
    std::unique_ptr<CxImage> m_pZoomPlate;
    bool m_bZoomPlateTried = false;
    int m_nZoomCountdown = 0;
    int m_nCaptionCountdown = 0;
    QString m_strNoticePlate;
    std::unique_ptr<CxImage> m_pNotices[2]; // first, last
    bool m_bNoticesTried = false;
    int m_nNotice = 0;
    int m_nNoticeCountdown = 0;
    bool m_bNoticeHold = false;
    bool m_bNoticeShown = false;
    QFont m_font;
    int m_nFadeSteps = 0;
    int m_nFadeStep = 0;
    bool m_bFadeCommandBar = false;
    bool m_bSlideShow = false;
    QImage m_slides[2]; // current, next
    PhotoItem* m_pSlideNext = nullptr;
    int m_nSlideCountdown = 0;
    bool m_bPointerShown = true;
    QPoint m_lastPointer;
    QFont m_boldFont;
    bool m_bFrameDrag = false;
    bool m_bFrameMoved = false;
    QPoint m_frameDragStart;
    QPoint m_frameStartPos;
    bool m_bPressedOutside = false;
    bool m_bPressedInContent = false;
    QImage m_shadow;
    QColor m_shadowColour;
    ReducedPictureCache m_scaled;
    std::unique_ptr<IPhotoWndDropTarget> m_pDropTarget;
};

} // namespace QuorbelEye
