#pragma once
// The main frame as the application object sees it: the calls that start-up, shut-down and the
// hand-over from a second instance make on the frame, and nothing else. CMainFrame implements it;
// the start-up tests drive a recording fake.
//
// All calls run on the user-interface thread. The application object owns the frame from its
// creation (StartupServices::CreateMainFrame) until it destroys it before ExitInstance.
#include <QByteArray>
#include <QString>

class AppServices;
class CommandTarget;
class QWidget;

// The frame's saved docking layouts.
enum LayoutMode { kLayoutNone = 0, kBrowserDefault = 1, kBrowser = 2, kViewer = 3, kEditMode = 4 };
// The name each layout is saved under: "BrowserDefault", "Browser", "Viewer", "EditMode", any
// other value "Null".
QString LayoutSectionName(int layoutMode);

class AppFrame {
public:
    virtual ~AppFrame() = default;

    // The frame's window (for ownership and the message loop's end); may be null in fakes.
    virtual QWidget* FrameWindow() = 0;
    // The services the frame offers the model (film strip, task pane, preview panes); null when
    // it offers none yet, and the application's own basic services stand in. Asked once, before
    // LoadFrame, so the model can reach them before any worker starts.
    virtual AppServices* FrameServices() = 0;
    // Creates the window with its bars, panes and workers. False when the window cannot be made;
    // the frame is then deleted and start-up ends.
    virtual bool LoadFrame() = 0;

    // The tray icon; adding it twice shows one icon.
    virtual void AddTrayIcon() = 0;
    virtual bool HasTrayIcon() const = 0;
    // The "/silent" start: the window stays hidden with the tray icon, or shows minimised where no
    // notification area could bring a hidden window back.
    virtual void StartInTray() = 0;

    // The first tab and the hand-over (code 1 and code 2): a path in a new browse tab, a picture
    // in a new edit tab.
    virtual void OpenPath(const QString& path) = 0;
    virtual void EditPictureFile(const QString& path) = 0;
    // The "/e" picture of the command line, shown in a new image tab's picture window.
    virtual void EditPictureAtStartup(const QString& path) = 0;
    // A browse tab on the Home folder of the settings, with their view mode and thumbnail size.
    virtual void OpenHomeFolder() = 0;
    // Restores the tabs saved when the program last closed, from the tab layout stored under
    // registryPath; the number of tabs that came back.
    virtual int RestoreTabs(const QString& registryPath) = 0;
    // Once start-up has finished: the active browse tab loads a location it was still waiting for.
    virtual void RefreshPendingBrowseList() = 0;
    // The active tab's view refreshes its status texts.
    virtual void UpdateActiveViewStatus() = 0;

    // Showing the window at the end of start-up: the saved window placement when there is one
    // (false when none was restored), else a plain show.
    virtual bool RestoreWindowPlacement() = 0;
    virtual void ShowWindow() = 0;
    // Raises, restores and activates the window for a second start; the token is the second
    // process's activation token (empty when it had none), used where the platform allows.
    virtual void BringToFront(const QByteArray& activationToken) = 0;

    // The window layouts by mode (1 BrowserDefault, 2 Browser, 3 Viewer, 4 EditMode).
    virtual bool HasSavedLayout(int layoutMode) const = 0;
    virtual void LoadLayout(int layoutMode) = 0;
    virtual void SaveLayout(int layoutMode) = 0;
    virtual void ApplyLayout(int layoutMode) = 0;
    virtual void SetMenuBarVisible(bool visible) = 0;

    // The application's own commands: the last target the frame routes a command to.
    virtual void SetAppCommandTarget(CommandTarget* target) = 0;
    // File New: a tab as the document template makes one.
    virtual void NewDocumentTab() = 0;
    // A picture file in the image mode of a new tab or of the active one; false when the frame
    // does not open that file.
    virtual bool ViewPictureFile(const QString& path, bool newTab) = 0;
};
