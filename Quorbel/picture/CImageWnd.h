#pragma once
// The picture window of a tab in image mode ("ImageWnd", control 2): it shows one picture, the
// picture of a file item borrowed from the tab's list, at a zoom that its zoom mode or the user
// sets, over the view's background, with the crop overlay, the "Loading..." badge and, in full
// screen, the file name. It keeps the main frame's image status bar, zoom text and slider, the
// caption and the tab's title and icon in line with what it shows.
//
// Zoom modes: 0 fixed zoom (carried from picture to picture), 1 fit, 2 fit width, 3 fit height (the
// fit modes never enlarge), 4 stretch to the window (the zoom is then the area ratio), 5 actual
// size. A manual zoom (ladder steps, a set value) clears "fit active", so the next picture in a fit
// mode shows at 100 % until a zoom mode is chosen again.
//
// Large files are shown first from a reduced picture while the window's thumbnail worker prepares
// one of the display size; the worker hands it to the item, which sends it here (the item-to-owner
// messages), so the window only ever paints pictures it stores itself and takes no lock.
//
// Coordinates: content coordinates are picture pixels times the zoom (the painter's logical
// coordinates, see CSimpleScrollWnd). Conversions round half up.
//
// User-interface thread only.
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/picture/ReducedPictureCache.h"
#include "Quorbel/ui/CSimpleScrollWnd.h"
#include "platform/Rect.h"

class CItemFile;
class CMouseGesture;
class CThumbManager;
class AnimationReader;
class CxImage;
class IImageWndDropTarget;
class QIcon;
class QMenu;

class CImageWnd : public CSimpleScrollWnd, public ItemOwner {
    Q_OBJECT
public:
    enum ZoomMode {
        kZoomFixed = 0,
        kZoomFit = 1,
        kZoomFitWidth = 2,
        kZoomFitHeight = 3,
        kZoomStretch = 4,
        kZoomActual = 5
    };
    enum InteractionMode { kModeHand = 0, kModeSelect = 2, kModeZoom = 3 };
    // The bits of UpdateZoomControls.
    enum ZoomControls : UINT {
        kZoomText = 0x400,
        kPageIndicator = 0x800,
        kTaggedIcon = 0x1000,
        kRatingIcon = 0x2000,
        kColorIcon = 0x4000
    };
    static constexpr int kControlId = 2;
    static constexpr UINT ID_ZOOM_IN = 32921;
    static constexpr UINT ID_ZOOM_OUT = 32922;

    explicit CImageWnd(QWidget* parent = nullptr);
    ~CImageWnd() override;

    // --- Showing and letting go (CImageWndShow.cpp) ---
    // Borrows a list item: the window becomes its owner and the item keeps display pictures; the
    // shown picture is its current picture, or its thumbnail while a display picture is prepared.
    // False for no item or when the user cancelled closing the picture shown.
    bool ShowItem(CItemFile* item);
    // A file by path, decoded for the display; the work view then selects it in the list, whose
    // item the window borrows (an item of its own when the list has none). False when the file
    // does not exist or cannot be decoded, or the close was cancelled.
    bool OpenFile(const QString& path);
    // A new unsaved picture (paste, capture, a cropped part) in an item of the window's own. The
    // window takes the picture, also when it answers false (none, invalid, or Cancel asked).
    bool ShowNewImage(CxImage* picture);
    // Lets go of the picture: a borrowed item gets its owner back and leaves image mode (the main
    // frame's cache takes it); an own item hands its edit history to the list item of its name and
    // goes. With prompt a new unsaved picture asks first; false when the user cancelled.
    bool CloseImage(bool prompt);
    // Closes (asking) and shows the empty window.
    bool Clear();
    // False only when a new unsaved picture asked and the user cancelled.
    bool CanClose();
    // Leaves image mode through the work view; false when the user cancelled.
    bool ReturnToBrowser();
    // Replaces the shown item by a copy of its own (the list is about to drop the item of a file
    // that is gone); the copy is the window's and goes when the window lets go of it.
    CItemFile* CloneCurrentItem();
    // The window is going: the worker stops, the item is released as CloseImage does without
    // asking, except that a borrowed item gets no owner back. Runs once; the destructor calls it.
    void OnDestroy();
    // A picture is shown that no file holds: the path is empty or names no existing file.
    bool IsNewUnsavedImage() const;

    // --- Saving (CImageWndSave.cpp) ---
    // The save-changes answers ("Save" "Opt" of "saving.ini").
    enum SaveAnswer { kAnswerSave = 0, kAnswerSaveAs = 1, kAnswerDiscard = 2, kAnswerCancel = 3 };
    // Asks (unless "Save" "Show" is 0, then the remembered answer applies) and does what the answer
    // says; a failed or cancelled save answers kAnswerCancel.
    int PromptSaveChanges();
    // Writes the shown picture with its edits: over the given path (an unedited picture there is
    // not written: false), or under a name the user chooses when the path is empty or cannot take
    // the picture. The first save over a file backs it up first. False when nothing was written.
    bool SaveImage(const QString& path);
    // SaveImage with the Save As dialog.
    bool SaveImageAs() { return SaveImage(QString()); }
    // The path cannot take the picture: empty, no file, a format without a writer, or read-only.
    bool CannotSaveInPlace();
    // The file to print: the shown file, or, with unsaved edits or no file, a PNG written into the
    // private temporary folder (temporary set; the caller deletes it). False when that write failed.
    bool GetPrintableFile(QString& path, bool& temporary);

    // --- Edit state and marks (CImageWndEdit.cpp) ---
    bool Undo();
    bool Redo();
    bool CanUndo();
    bool CanRedo();
    // The compare views: the backup copy's picture, the picture before the first edit, and the
    // current picture again.
    bool ShowBackupOriginal();
    bool ShowUneditedImage();
    bool ShowCurrentImage();
    // Shows the item again; with edits it asks first, and Save As or Discard put the picture from
    // before the edits back. An item without edits is read from its file again (a list's item;
    // the window's own is shown again as it is). False when the user cancelled.
    bool Refresh();
    // Deletes the backup copy of an edited file (asking first) and clears its edited mark.
    int CommitChanges();
    // Asks before the work view turns the file upright by its EXIF orientation.
    int ConfirmRotateFile();
    // The catalogue marks of the shown item; the catalogue's answer (0 without an item).
    int ToggleTagged();
    int SetRating(int rating);
    int SetColorLabel(int colour);
    // The rating or colour picker at 8 pixels right of and above the mouse; false without an item.
    bool ShowRatingPopup();
    bool ShowColorPopup();

    // --- Queries for the view and the list ---
    bool HasImage() const;
    bool CanTransformFile();
    QString GetCurrentPath() const;

    // --- Layout and zoom ---
    void RecalcLayout(bool redraw, bool useItemSize, bool useBackupSize);
    void ZoomStep(bool zoomIn);
    void SetZoom(double zoom);
    void ZoomActualSize(const QPoint* anchor);
    void SetZoomMode(int mode);
    // The zoom stays as it is from picture to picture (mode 0); nothing else changes.
    void LockZoom() { m_nZoomMode = kZoomFixed; }
    // The ladder value after (zoomIn) or before the zoom; the zoom itself at either end.
    static double LadderStep(double zoom, bool zoomIn);

    // --- Pages (CImageWndPages.cpp) ---
    // Shows a page of a multi-page picture that has a file: code 1 previous, 2 next, 3 first, 4
    // last. False when there is nothing to page through, the page is out of range or its load failed.
    bool ShowFrame(int code);

    // --- Slide show (CImageWndSlideShow.cpp) ---
    // Starts or stops stepping through the film strip at Slide/Delay seconds; with
    // Slide/FullScreen the main frame's full screen comes and goes with it. True.
    bool SetSlideShow(bool on);
    // Stops the show when it runs (the tab leaves image mode).
    void StopSlideShow();
    bool IsSlideShowRunning() const { return m_bSlideShow; }
    // The step interval in milliseconds while the show runs, else 0.
    int GetSlideShowInterval() const { return m_slideTimer.isActive() ? m_slideTimer.interval() : 0; }
    // One step of the show: the next, previous or a random picture by Slide/Sequence; at the end of
    // the strip the first, last or a random one with Slide/Repeat, else the show stops there.
    void OnSlideShowTimer();

    // --- The pointer in full screen (CImageWndInput.cpp) ---
    // With FullScreen/HideCursor the pointer goes after kPointerIdleMs without a move while the
    // main frame is in full screen, and comes back with the next move or press.
    static constexpr int kPointerIdleMs = 2000;
    // The main frame has entered or left full screen: the pointer shows and, in full screen, the
    // wait starts again.
    void OnFullScreenChanged() { WakePointer(); }
    // The end of the wait, as its timer runs it.
    void OnPointerIdle();
    bool IsPointerHidden() const { return m_bPointerHidden; }
    bool IsPointerWaiting() const { return m_pointerTimer.isActive(); }

    // --- Animation (CImageWndAnimation.cpp) ---
    // Animates a GIF of several frames that has no edits. The window reads each frame from the file
    // as it comes to be shown; the item's picture is never written. A frame that cannot be read
    // ends the animation on the item's picture.
    void StartAnimation();
    bool IsAnimating() const { return m_animationTimer.isActive(); }
    // The frame shown (-1 before the first tick) and the time until the next one, in milliseconds.
    int GetAnimationFrame() const { return m_nAnimationFrame; }
    int GetAnimationInterval() const { return m_animationTimer.interval(); }
    // One tick: the next frame, shown for its own delay.
    void OnAnimationTimer();

    // --- Context menus (CImageWndMenus.cpp) ---
    // The selection's popup ("Select") or the picture's ("ImageView"), translated; its commands
    // are posted to the work view. The caller owns the menu.
    QMenu* CreateContextMenu(bool onSelection);

    // --- Display pictures ---
    bool IsDisplayImageSufficient(CItemFile* item);
    void RequestDisplayImage();

    // --- Texts around the window ---
    void UpdateStatusBar();
    void UpdateZoomControls(UINT mask);
    void UpdateFrameTitle();
    void UpdateTabTitle();
    void RefreshImagePanels();
    // The tab icon of a picture: fitted into 16 x 16 (never enlarged), centred on white.
    static QIcon TabIconOf(const CxImage* picture);

    // --- Conversions (content coordinates to picture pixels and back) ---
    QSize GetImageSize() const;
    QPoint WindowToImagePoint(QPoint point) const;
    QBRect WindowToImageRect(const QBRect& rect) const;
    QBRect ZoomRect(const QBRect& rect) const;

    // --- Drops ---
    // Opens each dropped picture (a regular file of a picture format) in a new image tab, in
    // order; true when the drop held at least one file.
    bool OpenDroppedFiles(const QStringList& paths);

    // --- State ---
    CItemFile* GetCurrentItem() const { return m_pItem; }
    bool IsItemOwned() const { return m_bItemOwned; }
    CxImage* GetShownImage() const { return m_pImage; }
    const QString& GetImagePath() const { return m_strPath; }
    int GetZoomMode() const { return m_nZoomMode; }
    bool IsFitActive() const { return m_bFitActive; }
    bool IsManualZoom() const { return m_bManualZoom; }
    double GetZoom() const { return m_dZoom; }
    bool IsLoading() const { return m_bLoading; }
    // The display decode of the picture shown gave no picture: the window shows why instead.
    bool HasLoadFailed() const { return m_bLoadFailed; }
    // The text shown for a failed decode: the program's own line, then the decoder's reason.
    QString LoadFailureText() const;
    int GetInteractionMode() const { return m_nInteractionMode; }
    void SetInteractionMode(int mode) { m_nInteractionMode = mode; }
    bool IsCropOverlay() const { return m_bCropOverlay; }
    void SetCropOverlay(bool on) { m_bCropOverlay = on; }
    bool IsEllipticSelection() const { return m_bEllipticSelection; }
    void SetEllipticSelection(bool on) { m_bEllipticSelection = on; }
    CDrawRect& SelectionRect() { return m_selection; }

    // --- Selection (CImageWndSelection.cpp) ---
    // Gives the selection a size in picture pixels at its place, pushed back into the picture (a
    // size too big keeps its aspect inside it), centred with centre; an ellipse with ellipse. The
    // selection becomes the selected object.
    void SetSelectionSize(const QSize* size, bool centre, bool ellipse);
    // Stores the fixed aspect ratio (-1.0 frees it); with apply the selection takes it at once.
    void SetSelectionAspect(double ratio, bool apply);
    // In selection mode: the whole picture.
    void SelectAll();
    void ClearSelection();
    // The selected part fills the window, centred; the selection is then empty.
    void ZoomToSelection();
    // The selected part of the picture onto the clipboard as an image.
    void CopySelection();
    // The work view posts the crop of the item to the selected part; the selection is cleared.
    void CropToSelection();
    // The selected part opens in a new image tab as a new unsaved picture.
    void OpenSelectionInNewTab();
    // Rescales the selection's window rectangle from its picture rectangle for the zoom; with
    // centreOnSelection (zoom to selection) the window scrolls to it and it empties.
    void UpdateSelectionGeometry(bool centreOnSelection);
    // The text overlay's font: the text panel's at the zoom.
    void UpdateTextFont();
    const QFont& GetTextFont() const { return m_textFont; }
    bool GetTextPanelSettings(TextPanelSettings& settings) const;
    bool IsTextOverlay() const { return m_bTextOverlay; }
    void SetTextOverlay(bool on) { m_bTextOverlay = on; }
    bool IsShowHandles() const { return m_bShowHandles; }
    void SetShowHandles(bool on) { m_bShowHandles = on; }
    // The picture size of the selection when it last moved.
    QSize GetLastSelectionSize() const { return m_lastSelectionSize; }
    // A left press in selection mode: to the selection tool on a handle or inside the selection,
    // else (unless the text overlay is on) to the rectangle tool. handled stays false outside the
    // content.
    void OnToolLButtonDown(UINT flags, QPoint point, bool* handled);
    // The selected overlay objects: the selection or nothing.
    const QList<CDrawObj*>& GetSelectionList() const { return m_selectionList; }
    virtual bool IsSelected(const CDrawObj* obj) const;
    // Without add the selected objects are repainted and let go; then obj (when not null) is added.
    void Select(CDrawObj* obj, bool add);
    // Repaints an object's place, with its handles when it shows them.
    void InvalObj(CDrawObj* obj);
    // hint 0 repaints the window, 1 the object, 2 the objects of the list (or the selected ones),
    // 3 the objects of the list, which are let go.
    virtual void OnUpdate(QWidget* sender, LPARAM hint, CDrawObj* object, const QList<CDrawObj*>* objects);
    QPoint ClientToDoc(QPoint point) const { return point + GetScrollPosition(); }
    QPoint DocToClient(QPoint point) const { return point - GetScrollPosition(); }
    QBRect ClientToDoc(const QBRect& rect) const;
    QBRect DocToClient(const QBRect& rect) const;
    // Every move of the selection ends here: the crop panel takes it and its size is remembered.
    void NotifySelectionChanged();
    CThumbManager* GetThumbManager() const { return m_pThumbManager.get(); }
    IImageWndDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    CMouseGesture* GetMouseGesture() const { return m_pGesture.get(); }

    // ItemOwner.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    bool IsItemFocused(int) override { return false; }
    bool IsListControl() const override { return false; }

protected:
    bool event(QEvent* event) override;
    void OnDraw(QPainter* painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnSizeSettled() override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static bool IsValidPicture(const CxImage* picture);
    // The picture size of a layout: item, backup or shown picture; empty when there is none.
    QSize LayoutPictureSize(bool useItemSize, bool useBackupSize) const;
    bool IsFitMode() const {
        return m_bFitActive && m_nZoomMode >= kZoomFit && m_nZoomMode <= kZoomFitHeight;
    }
    // The linear scale at which the item is displayed: the zoom, or in mode 4 the larger stretch.
    double LinearScale(CItemFile* item) const;
    // The shown picture as drawn at content size: from a reduced copy of the visible part below a
    // scale of 1 (kept while picture, scale and scroll stay), else straight from the picture.
    void DrawPicture(QPainter* painter);
    void DrawCropOverlay(QPainter* painter);
    void DrawLoadingBadge(QPainter* painter);
    // In place of a picture whose display decode failed.
    void DrawLoadFailure(QPainter* painter);
    void DrawFullScreenName(QPainter* painter);
    bool PointerMayHide() const;
    // Shows the pointer and starts the wait again when it may hide.
    void WakePointer();
    // A picture handed to the current item for display: store, stop loading, show it again.
    void OnDisplayImageArrived(CItemFile* item, CxImage* picture);
    void OnItemUpdated();
    // The window's part of the shown item's arrival: zoom, layout, texts, the panes.
    void ShowTakenPicture(bool useItemSize);
    // Takes the item's owner slot and image mode.
    void BorrowItem(CItemFile* item);
    // Gives the item back: an own item hands its history on and goes; a borrowed one leaves image
    // mode and, with giveOwnerBack, gets its previous owner back.
    void ReleaseItem(bool giveOwnerBack);
    void ResetState();
    void ResetZoomForNewPicture() {
        if (m_nZoomMode != kZoomFixed)
            m_dZoom = 1.0;
    }
    // UM_SAVE_ASK_FILENAME and the Save As dialog of SaveImage: path in and out.
    bool AskSaveAsPath(QString& path);
    LRESULT OnSaveDone(QStringList* paths);
    // After a new file was written beside the shown one: the list takes it; without a folder in
    // the list (or for a picture no file held) the window shows the file itself.
    CItemFile* TakeSavedFile(const QString& path, bool wasNewPicture);
    void OnUpdateViews(UINT mask, CItemFile* item);
    int ApplyMark(int kind, int value);
    bool ShowMarkPicker(bool colour);
    // With the text overlay: the last selection size (300 x 100 when there is none), centred.
    void PlaceTextOverlaySelection();
    // The tools' moves and hovers; true when the tool chose the cursor.
    bool OnToolMouseMove(UINT flags, QPoint point);
    // Ends a tool's drag; true when a tool held the mouse.
    bool OnToolLButtonUp(UINT flags, QPoint point);
    // The mouse handlers of the left button by interaction mode.
    void OnLButtonDown(UINT flags, QPoint point);
    void OnLButtonUp(UINT flags, QPoint point);
    // The hand's click on a picture that fits: actual size with the pixel under point kept there.
    void ZoomActualSizeAt(QPoint point);
    // After a drag step: the badge and the file name sit at fixed client places, so the window
    // repaints whole when the content moved from before.
    void RepaintIfScrolled(QPoint before);
    // The cursor of the mode table for a move, unless the tool chose one.
    void UpdateMoveCursor(UINT flags, QPoint point, bool leftDown);
    // The arrow keys scroll a picture larger than the window by 20 pixels; true when the key was
    // an arrow taken for that (also when nothing moved).
    bool ScrollByKey(int key);
    // The animation ends: the timer stops, the window shows the item's picture again unless
    // closing, and the reader goes.
    void StopAnimation(bool closing);
    // A picture rectangle of the item in the pixels of the shown (often reduced) picture.
    QBRect ShownPictureRect(const QBRect& rect) const;
    // The selected part of the shown picture; null for none.
    std::unique_ptr<CxImage> CropSelectedPart() const;

    bool m_bItemOwned = false;
    QString m_strPath;
    CItemFile* m_pItem = nullptr;
    CxImage* m_pImage = nullptr;
    QPointer<QObject> m_pPrevOwner;
    int m_nZoomMode = kZoomFixed;
    bool m_bFitActive = true;
    double m_dZoom = 1.0;
    std::optional<QPoint> m_zoomAnchor;
    bool m_bCentreOnSelection = false;
    bool m_bManualZoom = false;
    bool m_bKeepCentre = true;
    std::unique_ptr<CThumbManager> m_pThumbManager;
    bool m_bLoading = false;
    bool m_bLoadFailed = false; // the display decode of the current item gave no picture
    QString m_strLoadFailure;   // and why, in the decoder's words; empty when it told nothing
    int m_nInteractionMode = kModeHand;
    bool m_bCropOverlay = false;
    bool m_bEllipticSelection = false;
    CDrawRect m_selection;
    QList<CDrawObj*> m_selectionList;
    bool m_bTextOverlay = false;
    bool m_bShowHandles = true;
    QSize m_lastSelectionSize;
    QFont m_textFont;
    std::unique_ptr<IImageWndDropTarget> m_pDropTarget;
    std::unique_ptr<CMouseGesture> m_pGesture;
    bool m_bContextMenuSuppressed = false;
    bool m_bDestroyed = false;
    // The picture drawn at the content size, its reduced visible part kept.
    ReducedPictureCache m_scaled;
    // A press of the hand that zoomed to actual size: its release does not toggle back.
    bool m_bZoomedOnPress = false;
    bool m_bSlideShow = false;
    QTimer m_slideTimer;
    QTimer m_pointerTimer;
    bool m_bPointerHidden = false;
    QCursor m_cursorBeforeHiding;
    // Where the last move was, in screen coordinates.
    QPoint m_lastPointerPos;
    QTimer m_animationTimer;
    // The animated picture's frames, read by the window as they are shown; the shown picture is
    // the reader's once the animation ticks. The picture of the item stays as it was.
    std::unique_ptr<AnimationReader> m_pAnimation;
    CxImage* m_pAnimationSource = nullptr;
    int m_nAnimationFrame = -1;
};
