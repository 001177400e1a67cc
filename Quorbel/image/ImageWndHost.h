#pragma once
// What a picture window asks of the frame around it: the main frame's status bar, caption,
// full-screen state and layout, its tab (title, icon, address bar, new tabs) and its work view
// (posted commands, the context menu). The frame's host (`FrameImageWndHost`) answers from the
// landed main frame and tabs; tests install a recording fake with SetImageWndHost.
//
// User-interface thread only. The host is not owned by the windows.
#include <QIcon>
#include <QPoint>
#include <QString>

#include "platform/WinTypes.h"

class CQBRibbonStatusBar;
class QWidget;

class ImageWndHost {
public:
    virtual ~ImageWndHost() = default;

    // The main frame's image-mode status bar; null without a frame.
    virtual CQBRibbonStatusBar* StatusBar() = 0;
    // The application name of the configuration, first part of the main caption.
    virtual QString ApplicationName() = 0;
    virtual void SetFrameCaption(const QString& text) = 0;
    virtual bool IsFullScreen() = 0;
    // The main frame shows its image-edit layout.
    virtual bool IsImageEditLayout() = 0;

    // The tab of the window takes a title and an icon; a null icon asks for the default tab icon.
    virtual void SetTabTitle(QWidget* window, const QString& text, const QIcon& icon) = 0;
    // The tab's address bar shows a folder (when it is visible).
    virtual void SetAddressPath(QWidget* window, const QString& folder) = 0;
    // CMainFrame::CreateTab, then the new tab's CWorkView::OnOpenView with mode 2 and the path.
    virtual bool OpenInNewTab(const QString& path) = 0;
    // The task pane's image information or catalogue page refreshes when it is the active one.
    virtual void RefreshImagePanels() = 0;

    // A WM_COMMAND posted to the window's work view.
    virtual void PostViewCommand(QWidget* window, UINT id) = 0;
    // The picture window's context menu at a global point: the selection's popup when onSelection.
    virtual void ShowContextMenu(QWidget* window, QPoint globalPoint, bool onSelection) = 0;
};

// The host that the picture windows use; the frame's host when none is installed.
ImageWndHost* GetImageWndHost();
// Installs a host (not owned); null goes back to the frame's host.
void SetImageWndHost(ImageWndHost* host);
