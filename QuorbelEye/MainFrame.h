#pragma once
// The viewer's main window: the photo window over the whole client area, its title "<file> -
// <viewer name>", the commands of its keys, and full screen. It routes commands to itself, then the
// document, then the application, and hosts the photo window (as the view will: Previous, Next,
// the decoded-picture cache). The command bar, the film strip and the close button come with the
// frame's own popups.
//
// User-interface thread only.
#include <QMainWindow>

#include "QuorbelEye/PhotoWndHost.h"
#include "platform/Commands.h"
#include "platform/Messages.h"

namespace QuorbelEye {

class CPhotoViewerApp;
class CPhotoViewerDoc;
class CPhotoListWnd;
class CPhotoViewerView;
class CPhotoWnd;

class CMainFrame : public QMainWindow, public CommandTarget, public MessageReceiver, public PhotoWndHost {
    Q_OBJECT
public:
    CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document);
    ~CMainFrame() override;

    CPhotoViewerDoc* GetDocument() const { return m_document; }
    CPhotoViewerView* GetView() const { return m_view; }
    CPhotoWnd* GetPhotoWnd() const { return m_photoWnd; }
    CPhotoListWnd* GetFilmStrip() const { return m_strip; }
    // The document's path was opened: the photo window shows it and the folder list follows.
    void OnDocumentOpened();
    // Full screen, from the start or by a command.
    void EnterFullScreen() override;
    // The title from the document: "<title> - <viewer name>".
    void UpdateTitle();

    // WM_COMMAND routes the command; UM_IMAGE_MODE_CHANGED goes to the decoded-picture cache;
    // UM_STRIP_SHOW_ITEM shows the film strip's item.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // --- PhotoWndHost ---
    QObject* View() override;
    QObject* FilmStrip() override;
    QObject* CommandBar() override { return nullptr; }
    CPhotoViewerDoc* Document() override { return m_document; }
    QWidget* Frame() override { return this; }
    bool IsFullScreen() override { return isFullScreen(); }
    // No strip yet; the command bar's place below the picture is kept outside full screen.
    bool IsFilmStripVisible() override { return false; }
    bool IsCommandBarVisible() override { return !isFullScreen(); }
    void ShowFitButton(bool) override {}
    void ShowPopup(Popup, bool) override {}
    int GetPopupAlpha(Popup) override { return 255; }
    void SetPopupAlpha(Popup, int) override {}

protected:
    bool event(QEvent* event) override;
    CommandTarget* NextCommandTarget() const override;

private:
    // The film strip docked at the bottom and given to the document.
    void DockFilmStrip();

    CPhotoViewerApp& m_app;
    CPhotoViewerDoc* m_document;
    CPhotoViewerView* m_view;
    CPhotoWnd* m_photoWnd;
    CPhotoListWnd* m_strip;
};

} // namespace QuorbelEye
