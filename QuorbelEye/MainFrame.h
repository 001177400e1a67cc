#pragma once
// The viewer's main window: the document's picture over the window, its title "<file> - <viewer
// name>", the commands of its keys, and full screen. It routes commands to itself, then the
// document, then the application. The command bar, the film strip and the close button come with
// the frame's own popups; until then this frame shows the picture fitted to the window.
//
// User-interface thread only.
#include <QMainWindow>

#include "platform/Commands.h"
#include "platform/Messages.h"

class CommandActions;

namespace QuorbelEye {

class CPhotoViewerApp;
class CPhotoViewerDoc;

class CMainFrame : public QMainWindow, public CommandTarget, public MessageReceiver {
    Q_OBJECT
public:
    CMainFrame(CPhotoViewerApp& app, CPhotoViewerDoc* document);
    ~CMainFrame() override;

    CPhotoViewerDoc* GetDocument() const { return m_document; }
    // The document's path was opened: its folder list is brought up to date and its picture shown.
    void OnDocumentOpened();
    // Full screen, from the start or by a command.
    void EnterFullScreen();
    // The title from the document: "<title> - <viewer name>".
    void UpdateTitle();

    // WM_COMMAND routes the command; others are not the frame's.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    CommandTarget* NextCommandTarget() const override;

private:
    void AddCommandKey(UINT id, const QKeySequence& key);

    CPhotoViewerApp& m_app;
    CPhotoViewerDoc* m_document;
    CommandActions* m_actions;
    QWidget* m_view;
};

} // namespace QuorbelEye
