#pragma once
// The viewer's main window ("QuorbelPhotoViewerMainWnd"): no menu bar, the photo window over the
// whole client, its title "<file> - <viewer name>", and three popups floating over the picture
// as children of the client, never taking the focus: the command bar along the bottom, the film
// strip above it (shown while it fades in) and, in full screen, the close button in the top right
// corner. Enter toggles full screen; Esc leaves it, or closes the window. Started plainly, the
// window comes back where it was closed. The view fills the client under the popups; commands
// go to the frame, then the view (which holds the photo window and the keys), the document and
// the application.
//
// User-interface thread only.
#include <QMainWindow>

#include "Quorbel/ui/CQBCFullScreenImpl.h"
#include "QuorbelEye/PhotoViewerView.h"
#include "QuorbelEye/PhotoWndHost.h"
#include "platform/Commands.h"
#include "platform/Messages.h"

namespace QuorbelEye {

class CCloseWnd;
class CPhotoCmdWnd;
class CPhotoViewerApp;
class CPhotoViewerDoc;
class CPhotoListWnd;
class CPhotoWnd;

class CMainFrame : public QMainWindow, public CommandTarget, public MessageReceiver, public PhotoWndHost {
    Q_OBJECT
public:
    // The popups' places in the client, w x h: the bar and the strip along the bottom, the close
    // button's circle centred on the top right corner.
    static constexpr int kBarHeight = 40;
    static constexpr int kStripHeight = 50;
    static constexpr int kCloseSize = 96;
    // The command bar's alpha outside full screen.
    static constexpr int kBarAlpha = 120;

    CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document);
    ~CMainFrame() override;

    CPhotoViewerDoc* GetDocument() const { return m_document; }
    CPhotoViewerView* GetView() const { return m_view; }
    CPhotoWnd* GetPhotoWnd() const { return m_photoWnd; }
    CPhotoListWnd* GetFilmStrip() const { return m_strip; }
    CPhotoCmdWnd* GetCommandBar() const { return m_cmdBar; }
    CCloseWnd* GetCloseWnd() const { return m_closeWnd; }
    QWidget* GetClient() const { return m_client; }
    // The document's path was opened: the photo window shows it and the folder list follows.
    void OnDocumentOpened();
    // The title from the document: "<title> - <viewer name>".
    void UpdateTitle();
    // Shows the window at the placement its last close left in "profile.ini".
    void ShowRestored();
    // Enters or leaves full screen, for a slide show or not, and sets the popups for the state;
    // only outside a slide show is PhotoView/FullScreen written.
    void SetFullScreen(bool on, bool forSlideShow);
    // The popups at their places for the client's size.
    void PlacePopups();

    // WM_COMMAND routes the command; every other message goes to the view.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // --- PhotoWndHost ---
    QObject* View() override;
    QObject* FilmStrip() override;
    QObject* CommandBar() override;
    CPhotoViewerDoc* Document() override { return m_document; }
    QWidget* Frame() override { return this; }
    bool IsFullScreen() override { return m_fullScreen.IsFullScreen(); }
    bool IsFilmStripVisible() override;
    bool IsCommandBarVisible() override;
    void EnterFullScreen() override { SetFullScreen(true, false); }
    void ShowFitButton(bool fitForm) override;
    void ShowPopup(Popup popup, bool show) override;
    // The close button keeps its own alpha.
    int GetPopupAlpha(Popup popup) override;
    void SetPopupAlpha(Popup popup, int alpha) override;

protected:
    bool event(QEvent* event) override;
    // Esc of this window's keys; the client's resizes place the popups.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The photo window's timers stop and the placement is kept before the window closes.
    void closeEvent(QCloseEvent* event) override;
    CommandTarget* NextCommandTarget() const override;

private:
    QWidget* PopupWidget(Popup popup) const;
    // The film strip given to the document.
    void AttachFilmStrip();
    QString ProfileFile() const;
    void SavePlacement();

    CPhotoViewerApp& m_app;
    CPhotoViewerDoc* m_document;
    CQBCFullScreenImpl m_fullScreen{ID_VIEW_FULLSCREEN};
    QWidget* m_client;
    CPhotoViewerView* m_view;
    CPhotoWnd* m_photoWnd;
    CPhotoListWnd* m_strip;
    CPhotoCmdWnd* m_cmdBar;
    CCloseWnd* m_closeWnd;
};

} // namespace QuorbelEye
