#pragma once
// What the viewer's photo window asks of the windows around it: the view that takes its commands
// and the cache messages, the film strip, the command bar, the document and the main frame. The
// frame answers it; tests answer with a recording fake. User-interface thread only.
#include <QObject>

class QWidget;

namespace QuorbelEye {

class CPhotoViewerDoc;

class PhotoWndHost {
public:
    virtual ~PhotoWndHost() = default;
    // The view: WM_COMMAND of Previous, Next and Open, and UM_IMAGE_MODE_CHANGED.
    virtual QObject* View() = 0;
    // The film strip (UM_PHOTOLIST_UPDATE) and the command bar (UM_PHOTOCMD_ENABLE); null without.
    virtual QObject* FilmStrip() = 0;
    virtual QObject* CommandBar() = 0;
    virtual CPhotoViewerDoc* Document() = 0;
    // The main frame, which a drag of the background moves.
    virtual QWidget* Frame() = 0;
    virtual bool IsFullScreen() = 0;
    // Whether the film strip and the command bar show (the caption's place and visibility).
    virtual bool IsFilmStripVisible() = 0;
    virtual bool IsCommandBarVisible() = 0;
    virtual void EnterFullScreen() = 0;
    // The command bar's fit button shows its "fit" form (the window zooms freely) or its "100 %"
    // form (the window fits).
    virtual void ShowFitButton(bool fitForm) = 0;

    // The frame's popups over the picture.
    enum class Popup { kFilmStrip, kCommandBar, kCloseButton };
    // Shows or hides the popup; it never takes the focus.
    virtual void ShowPopup(Popup popup, bool show) = 0;
    // The alpha (0 to 255) the popup is drawn with.
    virtual int GetPopupAlpha(Popup popup) = 0;
    virtual void SetPopupAlpha(Popup popup, int alpha) = 0;
};

} // namespace QuorbelEye
