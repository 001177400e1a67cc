#pragma once
// The picture window of the Preview pane (and of a tab's Filestrip view). It shows one picture
// fitted into the window (never enlarged) or at a chosen zoom, scrolls it by dragging when it is
// larger than the window, plays animated GIFs, and has a menu for zoom, wallpaper, properties and
// the preview kinds.
//
// The window works on its own copy of the item it is given and is that copy's owner: a copy that
// arrives with a picture scaled for the window is shown at once, otherwise the window's own
// thumbnail worker decodes the file and hands the picture to the copy, which tells the window.
// A new item stops the worker's job first (pumping messages while it waits), so nothing meant for
// the old copy arrives afterwards. User-interface thread only.
#include <QTimer>

#include <memory>

#include "Quorbel/browser/IPreview.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/ui/CSimpleScrollWnd.h"
#include "platform/Commands.h"

class AnimationReader;
class CThumbManager;
class CxImage;

// The zoom commands of the window's menu: "Actual Size", "Fit Image" and the fifteen levels.
inline constexpr UINT kPreviewActualSize = 32917;
inline constexpr UINT kPreviewFitImage = 32918;
struct PreviewZoomCommand {
    UINT id;
    double zoom;
};
inline constexpr PreviewZoomCommand kPreviewZoomCommands[] = {
    {33030, 10},  {33029, 7},   {33011, 5},   {33010, 4},    {33009, 3},
    {33008, 2},   {33007, 1.5}, {33001, 1},   {33002, 0.7},  {33003, 0.5},
    {33004, 0.3}, {33005, 0.2}, {33006, 0.1}, {32930, 0.06}, {32932, 0.02},
};

class CPrevImageWnd : public CSimpleScrollWnd, public IPreview, public ItemOwner, public CommandTarget {
    Q_OBJECT
public:
    explicit CPrevImageWnd(QWidget* parent = nullptr);
    ~CPrevImageWnd() override;

    void ShowItem(CItemFile* item) override;

    void SetZoom(double zoom);
    void FitToWindow();
    // Lays the picture out at the fitted or chosen zoom; redraw repaints at once.
    void UpdateLayout(bool redraw);

    bool IsFitMode() const { return m_bFit; }
    int GetFitMode() const { return m_nFitMode; }
    double GetZoom() const { return m_dZoom; }
    CItemFile* GetItem() const { return m_pItem.get(); }
    CxImage* GetShownImage() const { return m_pImage; }
    CThumbManager* GetThumbManager() const { return m_pManager.get(); }
    // The animation: the delay it waits now (-1 while it does not run) and the frame shown.
    int AnimationInterval() const { return m_animation.isActive() ? m_animation.interval() : -1; }
    int AnimationFrame() const { return m_nFrame; }
    // One step of the animation, as its timer runs it.
    void OnAnimationTimer();

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    bool IsItemFocused(int) override { return false; }
    bool IsListControl() const override { return false; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnSizeSettled() override;
    void OnDraw(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnItemUpdated();
    // Starts the animation of a GIF of several frames; each frame is read from the file as it
    // comes to be shown, and a frame that cannot be read ends the animation.
    void StartAnimation();
    void StopAnimation();
    // Lets PrepareDisplayImage decide between the shown picture and a new decode.
    void PrepareDisplay();
    bool HasPicture() const;
    void MapCommands();

    std::unique_ptr<CThumbManager> m_pManager;
    std::unique_ptr<CItemFile> m_pItem;
    CxImage* m_pImage = nullptr; // the item's list picture, not owned
    QString m_strPath;
    int m_nFormat = 0;
    bool m_bFit = true;
    int m_nFitMode = 1;
    double m_dZoom = 1.0;
    // The frames of an animated GIF, read as they are shown and copied in turn into the shown
    // picture (the window's own copy of the item).
    std::unique_ptr<AnimationReader> m_pFrames;
    int m_nFrame = 0;
    QTimer m_animation;
};
