#pragma once
// The program's single top-level window: caption bar, menu bar, toolbars, the browser and viewer
// status bars, seven docking panes and the tab area.
//
// Commands (actions, WM_COMMAND messages) go to the docking pane that holds the keyboard focus,
// then to the active tab's work view, the tab frame, the frame itself and the application; the
// first whose own map handles the command runs it, and the same order gives its state. Menus update
// when they open, toolbars on a short timer. `g_pMainFrame` points at the frame from construction to
// destruction; code that may run after it is gone tests it for null.
//
// The frame is also the program's AppServices. User-interface thread only; workers reach it by
// posted messages (UM_PROGRESS, UM_IMAGE_MODE_CHANGED).
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/CQBProgress.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "Quorbel/ui/CQBCFullScreenImpl.h"
#include "platform/Commands.h"
#include "platform/Messages.h"
#include "platform/shell/ItemIdList.h"

class CCategoryBar;
class CChildFrame;
class CFavBar;
class CFilmstripBar;
class CFolderBar;
class CHistogramBar;
class CItemFile;
class CMDITabArea;
class CPreviewBar;
class CQBCaptionBar;
class CQBDockablePane;
class CQBMenuButton;
class CQBRibbonStatusBar;
class CShellListCtrl;
class CShellTreeCtrl;
class CTaskPane;
class CTwain;
class CWorkView;
class CxImage;
class GlobalHotKey;
class QDockWidget;
class QImage;
class QMenu;
class QMenuBar;
class QShortcut;
class QSocketNotifier;
class QSystemTrayIcon;
class QToolBar;
struct MDITabInfo;
struct ShellLocation;

class CMainFrame : public QMainWindow,
                   public AppFrame,
                   public MessageReceiver,
                   public QuorbelServices,
                   public CommandTarget {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creates every bar and pane (OnCreate); false when one cannot be made.
    bool LoadFrame() override;
    // The part of creation a test makes fail: "caption", "menu", "toolbar", "status", "pane" or
    // "taskpane"; empty for none.
    static void SetCreateFailureForTest(const QString& part) { s_strFailPart = part; }

    // Whether the tabs show their address bar and file-list toolbar: what the application stored
    // for the Browser layout, in force at start-up, read at construction.
    int AddressBarChoice() const { return m_nAddressBarChoice; }
    int FileListToolBarChoice() const { return m_nFileListToolBarChoice; }

    // Runs a command over the routing targets; false when none handles it or while a command is
    // already being run (a handler that sends the frame a command of its own).
    bool OnCommand(UINT id);
    // The routing targets in order; null entries for those that are missing.
    QList<CommandTarget*> CommandTargets() const;
    // The target after the frame (the application's commands); none by default.
    void SetAppCommandTarget(CommandTarget* target) override { m_pAppTarget = target; }
    CommandActions* Actions() const { return m_pActions; }
    // The action of a command, made on first use with its English text.
    QAction* Action(UINT id);
    // The status-bar prompt of a command: the part before the line feed of its language text.
    static QString GetMessageString(UINT id);

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // Accessors (null when missing).
    CChildFrame* GetActiveChildFrame() const;
    CWorkView* GetActiveWorkView() const;
    CQBRibbonStatusBar* GetVisibleStatusBar() const;
    CQBDockablePane* GetFocusPane() const;
    CMDITabArea* TabArea() const { return m_pTabArea; }
    CQBCaptionBar* CaptionBar() const { return m_pCaptionBar; }
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    CQBRibbonStatusBar* BrowserStatusBar() const { return m_pBrowserStatusBar; }
    CQBRibbonStatusBar* ViewerStatusBar() const { return m_pViewerStatusBar; }
    CFilmstripBar* GetFilmstripBar() const { return m_pFilmstripBar; }
    QToolBar* StandardToolBar() const { return m_pStandardToolBar; }
    QToolBar* ImageToolBar() const { return m_pImageToolBar; }
    QToolBar* EditToolBar() const { return m_pEditToolBar; }
    QToolBar* HiddenImageToolBar() const { return m_pHiddenImageToolBar; }
    const QList<CQBDockablePane*>& Panes() const { return m_lstPanes; }
    CQBDockablePane* PaneById(UINT id) const;
    // The Folders pane's tree.
    CShellTreeCtrl* GetShellTreeCtrl() const;
    int ProgressPosition() const { return m_nProgressPos; }
    CQBProgress* GetProgress() const { return m_pProgress.get(); }

    // Status bars by tab mode (2 image, else browse); the on/off state goes from one to the other.
    void SelectStatusBarForMode(int mode);
    void SelectStatusBarForActiveTab();
    // Popup index (1 zoom steps, 2 thumbnail sizes) of menu 332 at the global point, for the zoom panes.
    void ShowStatusPaneMenu(int index, const QPoint& at);
    // The active tab's view changed its mode: the status bar and the menus follow it.
    void OnActiveViewModeChanged(int mode);
    // The busy indicator: 0 to 100 shows it, above 100 hides it.
    void OnProgress(int percent);
    // The caption bar's click on a context caption: the active tab's view goes to browsing (1),
    // the picture view (2) or editing (3); false for the current mode, no tab or a refusal.
    virtual bool SwitchCaptionMode(int mode);
    // The caption mode (1 manager, 2 view, 3 edit), which chooses the caption bar's main menu.
    int CaptionMode() const { return m_nCaptionContext; }
    // Application look 210 to 218; stores ColorSchema/AppLook = id - 215.
    void SetAppLook(UINT lookId);
    // The tabbed groups' settings from section TabsBar.
    static MDITabInfo InitMDITabInfo();

    // A mount or unmount (the mount table changed): restarts the 1500 ms drive-refresh timer.
    void OnDeviceChange();
    // What the drive-refresh timer does; by default nothing yet (the tabs' refresh replaces it).
    void SetDriveRefresh(std::function<void()> refresh) { m_driveRefresh = std::move(refresh); }

    // --- Tabs (MainFrameTabs.cpp) ---
    // The one place tabs are made: a tab of mode 1 (browse) or 2 (image) on the location, else
    // the list, else the title text, added to the active group and made current. Null when the
    // tab or its document cannot be made.
    CChildFrame* CreateTab(int mode, const ShellLocation* location, LPCITEMIDLIST pidl, const QString& title);
    // The active tab's list view mode; 1 when there is none.
    int GetActiveViewMode() const;

    // The opening operations. A view mode of -1 takes the active tab's, a thumbnail size of
    // (0, 0) keeps the list's; a new browse tab is put in the browser layout and browse mode
    // before it navigates, and takes its view mode after.
    bool OpenFolderPidl(LPCITEMIDLIST pidl, bool newTab, int thumbWidth, int thumbHeight);
    bool OpenFolderPath(const QString& path, bool newTab, int thumbWidth, int thumbHeight);
    bool OpenFolderInNewTab(LPCITEMIDLIST pidl, int viewMode, int thumbWidth, int thumbHeight);
    // Restored tabs record their location and load it when first shown (deferred).
    CChildFrame* RestoreFolderTab(LPCITEMIDLIST pidl, int viewMode, bool deferred, int thumbWidth,
                                  int thumbHeight);
    CChildFrame* RestoreCatalogueTab(const QString& path, int viewMode, int thumbWidth, int thumbHeight);
    // A folder in a new tab, or a file's folder with the file selected (its exact name first).
    bool OpenPathInNewTab(const QString& path);
    // Pictures (a path whose extension no format reads opens nothing).
    bool ViewPictureFile(const QString& path, bool newTab) override;
    // The rename requests of the picture window and the file list: the task pane on its rename
    // panel, by the rule of the panel commands.
    void ShowTaskPane() override;
    // The panel commands (the frame's and the work view's): a hidden task pane is shown on the
    // panel of the TaskPanelId, a pane showing it is hidden (with alwaysShow it stays and refreshes
    // the panel), a pane showing another switches to it. Nothing without a pane.
    void ToggleTaskPanel(int panelId, bool alwaysShow = false);
    CTaskPane* GetTaskPane() const { return m_pTaskPane; }
    void NewDocumentTab() override;
    bool EditPicture(const QString& path);
    bool ShowPictureAtStartup(const QString& path);
    CChildFrame* RestorePictureTab(LPCITEMIDLIST pidl);
    bool OpenImageTab(LPCITEMIDLIST pidl) override;
    // A decoded picture in a new image tab, which takes it over.
    CChildFrame* OpenImageObject(std::unique_ptr<CxImage> picture);
    // A scanned picture: opened as a decoded picture, its tab titled "Acquired n".
    CChildFrame* OnTwainReceive(std::unique_ptr<CxImage> picture);
    // The scanners and cameras (MainFrameTwain.cpp): started at creation, released at the close
    // and the destruction.
    CTwain* Twain() const { return m_pTwain.get(); }
    // "&Image on Clipboard" and the image-mode paste: the clipboard's picture, decoded into a new
    // picture, in a new image tab; false (nothing opened) without a picture that decodes.
    bool OnImageFromClipboard() override;
    // MainFrameFavorites.cpp: the folder as a favourite in the selected group, else at the top.
    bool AddFavorite(const QString& path) override;

    // Asks a tab to close and takes it off the tab bar once closed; false when it refused.
    bool CloseTab(CChildFrame* tab);
    // The tab icon of a system image-list index, made once and kept for every tab.
    QIcon TabIconOfIndex(int index);
    int TabIconCount() const { return int(m_tabIcons.size()); }
    // The address bar or the file-list toolbar of every tab of that window layout, and the
    // choice stored for the layout.
    void ShowAddressBars(int layoutMode, bool show);
    void ShowFileListToolBars(int layoutMode, bool show);
    // A popup of the frame's menus with its generated entries filled each time it opens.
    QMenu* CreateFramePopup(int menuId, int index, QWidget* parent);
    // Puts a drop-down button in place of the command's button on the toolbar: its drop-down is a
    // copy of popup `popup` of menuId (translated with whole command texts), its label text. The
    // button made by an earlier reset is used again; null when the bar holds no such button.
    CQBMenuButton* ReplaceByMenuButton(QToolBar* toolBar, UINT id, int menuId, int popup,
                                       const QString& text);
    // The menu id the menu bar shows (128 browse, 130 image): the active tab's.
    int MenuBarId() const { return m_nMenuBarId; }
    int CurrentLayoutMode() const { return m_nLayoutMode; }

    // --- Tab state and closed tabs (MainFrameTabState.cpp) ---
    // Recreate a saved tab from its state string; null when it names nothing that opens.
    // CreateNewWindow tries a picture first, then a folder.
    CChildFrame* CreateDocumentWindow(const QString& documentName);
    CChildFrame* CreateNewWindow(const QString& documentName);
    // The tab layout (each group's state strings in order, the active tab and the split) in a
    // profile section, and back; the number of tabs that came back.
    void SaveMDIState(const QString& file, const QString& section);
    int LoadMDIState(const QString& file, const QString& section);

    // The recently closed tabs, newest first, kept in "history.ini" (the application's unless
    // a test names another).
    bool PushClosedTab(LPCITEMIDLIST pidl);
    bool LoadClosedTabs();
    bool SaveClosedTabs();
    void ClearClosedTabs();
    const QList<LPITEMIDLIST>& ClosedTabs() const { return m_closedTabs; }
    void SetHistoryFile(const QString& file) { m_strHistoryFile = file; }
    QString HistoryFile() const;
    // Opens closed tab (id - 35701) as a folder, else as a picture, and drops it from the list.
    void ReopenClosedTab(UINT id);

    // --- Frame commands and popups (MainFrameCommands.cpp) ---
    // Fills the generated entries of a popup that opens, by the marker command it holds.
    void OnShowPopupMenu(QMenu* menu);
    // The icon of a generated or well-known-folder menu entry; null when it has none here.
    QIcon OnDrawMenuImage(UINT id);
    // The tab's tool tip: the view's folder (browse) or picture (image) path.
    QString OnGetTabToolTip(CChildFrame* tab) const;
    // The tab bar's context menu (popup 0 of menu 313) at a global position.
    void OnShowMDITabContextMenu(const QPoint& at);
    // Full screen puts every bar and pane away (the tabs' bars and the status bar too) and covers
    // the screen holding most of the window; leaving gives back the geometry and state exactly,
    // and the menu bar as it was.
    void ToggleFullScreen();
    bool IsFullScreenMode() const { return m_fullScreen.IsFullScreen(); }
    // MainFrameStatusSliders.cpp: the status bars' sliders route their ids as commands; their
    // enabled state follows the ids' update rules.
    void UpdateStatusSliders();

    // --- Closing (MainFrameWindow.cpp) ---
    // Asks the active tab, then every other tab with unsaved edits (brought to the front unless
    // "saving.ini" [Save] Show is 0), whether its edits may be left; false at the first Cancel.
    bool QuerySaveAllTabs();
    // The exit confirmation: writes General/StartMode and ConfirmExit on OK; false on Cancel.
    bool ConfirmExit();

    // --- Notification-area icon (MainFrameTray.cpp) ---
    // The icon, its tip the configuration's "Name" (127 characters at most), its menu the popup
    // "Tray" of menu 420. Adding it twice leaves one icon; RemoveTrayIcon does nothing without one.
    void RemoveTrayIcon();
    QSystemTrayIcon* TrayIcon() const { return m_pTrayIcon; }
    QMenu* TrayMenu() const { return m_trayMenu.get(); }
    // A click on the icon and "Hide or Show" (33325): a window on show goes to the tray (with
    // General/ShowTray only), a hidden or minimised one comes back restored and active.
    void OnHideOrShow();
    // Whether the desktop has a notification area; a test replaces the answer (null: the desktop's).
    static bool IsTrayAvailable();
    static void SetTrayAvailabilityHook(std::function<bool()> hook);

    // --- Capture hot key (MainFrameCapture.cpp) ---
    // The capture by key: "WinCapture" of the profile gives the key ("AccelFlag", "AccelKey") and
    // the two choices ("CaptureType", "SaveType"). Registered once, while the frame is created.
    void RegisterCaptureHotKey();
    // The capture panel's new key (accelerator flags, virtual key) in place of the old one. True
    // when a system-wide route took it, or when none exists here and the window's own shortcut
    // took it; IsCaptureKeyGlobal tells which.
    bool RegisterCaptureKey(int accelFlag, int accelKey);
    bool IsCaptureKeyGlobal() const;
    // The keys of accelerator flags (Alt, Control and Shift; other bits ignored) and a virtual key;
    // empty for a code without a key. What the window's own shortcut holds now.
    static QKeySequence CaptureKeySequence(int accelFlag, int accelKey);
    QKeySequence CaptureShortcutKeys() const;
    // The mode handed to the capture (0 to 4) and how its picture is delivered (0 the clipboard,
    // 1 a new picture tab then Save, 2 a new picture tab).
    int CaptureType() const { return m_nCaptureType; }
    int SaveType() const { return m_nSaveType; }
    void SetCaptureChoices(int captureType, int saveType);
    // The key was pressed: one capture at a time, the window brought back first, then delivered.
    void OnHotKey();
    // False when nothing took the picture (an unknown kind frees it).
    bool DeliverCapturedBitmap(int saveType, std::unique_ptr<QImage> bitmap);
    // What runs the capture (the capture library's GetSnapType unless a test replaces it; null
    // puts it back). It returns a picture the caller owns, or null when cancelled.
    using CaptureFunction = std::function<QImage*(int mode)>;
    static void SetCaptureFunction(CaptureFunction capture);

    // --- Window layouts (MainFrameLayouts.cpp) ---
    // The profile file of the layouts: the application's unless a test names another.
    void SetLayoutFile(const QString& file) { m_strLayoutFile = file; }
    QString LayoutFile() const;
    // "Reset Layout": the first-start browser arrangement with every tab's bars.
    void ResetLayout();

    // AppFrame: what start-up, exit and the single-instance hand-over ask of the frame. The
    // layouts, tray and window placement come with their own parts of the frame.
    QWidget* FrameWindow() override { return this; }
    AppServices* FrameServices() override { return this; }
    void AddTrayIcon() override;
    bool HasTrayIcon() const override { return m_pTrayIcon != nullptr; }
    void StartInTray() override;
    void OpenPath(const QString& path) override { OpenPathInNewTab(path); }
    void EditPictureFile(const QString& path) override { EditPicture(path); }
    void EditPictureAtStartup(const QString& path) override { ShowPictureAtStartup(path); }
    void OpenHomeFolder() override;
    int RestoreTabs(const QString& registryPath) override;
    void RefreshPendingBrowseList() override;
    void UpdateActiveViewStatus() override {}
    // The window's place, size and maximised state from the last close; false when none was
    // kept or it cannot be read, and the window is then left unshown.
    bool RestoreWindowPlacement() override;
    // Keeps the window's placement for the next start (not while in full screen).
    void SaveWindowPlacement();
    void ShowWindow() override { show(); }
    void BringToFront(const QByteArray& activationToken) override;
    bool HasSavedLayout(int layoutMode) const override;
    void LoadLayout(int layoutMode) override;
    // Nothing in full screen or for layout 0.
    void SaveLayout(int layoutMode) override;
    void ApplyLayout(int layoutMode) override;
    void SetMenuBarVisible(bool visible) override;

    // --- Services to tabs and panes (MainFrameServices.cpp) ---
    // The copy posted to a pane window, once: the copy still pending for that window, else null
    // (replaced meanwhile, and freed then).
    std::unique_ptr<CItemFile> TakePaneCopy(QObject* window, CItemFile* copy);
    // Timer 1 after a volume came or went: the tabs that show the Computer folder list it again.
    void RefreshComputerViews();

    // AppServices.
    // The preview pane gets a copy of its own, also while it is closed (it drops it then): for a
    // picture with the thumbnail scaled to the preview's zoom when it holds enough detail. The
    // histogram pane gets a copy only while it is open. A null item empties them.
    void UpdatePreviewPane(CItemFile* item) override;
    // The copy that a pane's message carries, handed to the pane's window, which owns it from then
    // on; null when the copy was replaced (and freed) before the window took it.
    CItemFile* TakePaneItem(QObject* window, CItemFile* copy);
    bool IsStartupFinished() override { return m_bStartupFinished; }
    bool IsRestoringLayout() override { return m_bRestoringLayout; }
    CItemFile* GetFocusedItemCopy() override;
    // The preview pane hidden while a tab shows the Filestrip view (which has its own strip) and
    // shown again once no tab needs that; ShowPreviewPane shows or hides it outright.
    void SuspendPreviewPane();
    void RestorePreviewPane();
    void ShowPreviewPane(bool show);
    bool IsPreviewPaneSuspended() const { return m_bPreviewSuspended; }
    void UpdateHistogramPane(CItemFile* item) override;
    QObject* GetFilmStripWindow() override;
    QObject* GetVisibleTaskPaneWindow() override;
    // The text panel's text emptied; the panel, or null before it was made.
    QObject* EmptyTextPanel() override;
    void ShowActiveTaskPanel() override;
    bool IsSizePanelActive() override;
    // The film-strip item shown again in the active tab with the view or edit layout; nothing in
    // the browse layouts.
    void ReapplyImageLayout(CItemFile* item) override;
    QIcon GetKindIcon(int resourceId) override;
    QObject* GetActiveFileList() override;
    bool OpenFolderLocation(const ShellLocation* location, bool newTab) override;
    bool OpenFolderPath(const QString& path, bool newTab) override {
        return OpenFolderPath(path, newTab, 0, 0);
    }
    void SetMainTitle(const QString& title) override;
    // The browser status bar's thumbnail size: the slider (32900) at the width, the text (32899).
    void SetThumbSizeStatus(int width, const QString& text) override;
    // The prompt (GetMessageString) across the visible status bar.
    void ShowCommandPrompt(UINT id) override;
    void ShowStatusInformation(const QString& text) override;
    void PostFrameCommand(UINT id) override;
    // The selection pane (32890) goes back to its own picture.
    void ClearSelectionPaneImage() override;
    void SelectFolderTreePidl(const ITEMIDLIST* pidl) override;
    void SelectCategoryTreePath(const QString& path) override;
    void SetTreeSyncSuppressed(QObject* list, bool suppressed) override;
    void RefreshFolderTreeNode(const ITEMIDLIST* pidl) override;
    QObject* GetFolderTreeWindow() override;
    QObject* GetCategoryTreeWindow() override;
    QIcon GetDefaultTabIcon() override { return QIcon(QStringLiteral(":/res/128.png")); }
    void SetFrameProgress(long value) override;
    // MainFrameFolderWatch.cpp: the folder watches of the tabs showing one of the folders stop, and
    // start again marked for reloading (refresh: the active tab's list reloads at once).
    void PauseFolderWatch(const QStringList& folders) override;
    void ResumeFolderWatch(const QStringList& folders, bool refresh) override;
    void TellDatabaseProblem(const QString& text) override;
    // MainFrameOptions.cpp: what a confirmed options page calls to bring the open windows in line;
    // every tab means each tab of each group, inactive ones too. Gesture trackers take the mouse
    // options again (the file list's from "MouseGestureB", the picture window's from "MouseGestureV").
    void ApplyViewColors();
    // The tray icon follows General/ShowTray.
    void ApplyTraySetting();
    // Every address bar keeps Browser/PathLimit entries at most.
    void ApplyAddressBarSetting();
    // Every file list spaces its cells by Thumbnail/Spacing.
    void ApplyBrowserSettings();
    // Every file list reads its folder again, from the event loop once the page has returned.
    void RefreshAllTabs();
    // The tab area takes the TabsBar settings again and the frame is laid out and repainted.
    void RedrawAll();
    // The folder and favourites trees, the task pane and every file list take the colour scheme;
    // the category tree keeps its own colours.
    void ApplyTreeColors();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // With General/MinimizeTray a minimise sends the window to the tray.
    void changeEvent(QEvent* event) override;
    // Double clicks on the tab bars (an empty part opens a Computer tab, a tab closes) and Escape
    // (leaves full screen, else takes an image tab back to the browser), before the widgets.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CWorkView* PrepareBrowseView(CChildFrame* tab, int thumbWidth, int thumbHeight);
    int OnCreate();
    bool CreateCaptionBar();
    bool CreateMenuBar();
    bool CreateToolBars();
    QToolBar* CreateToolBar(const char* objectName, int controlId, int resourceId, const QList<UINT>& buttons,
                            const QString& title);
    bool CreateHiddenImageToolBar();
    void OnToolbarReset(QToolBar* toolBar, int resourceId);
    bool CreateBrowserStatusBar();
    bool CreateViewerStatusBar();
    bool CreateDockingPanes();
    bool CreateTaskPane();
    void SetDockingPaneIcons();
    void ArrangeDockingPanes();
    void SetLeftPaneGroupWidth(QDockWidget* group);
    void MapFrameCommands();
    void MapTabBarCommands();
    void MapNewTabCommands();
    void MapLayoutCommands();
    void StartTwain();
    void MapTwainCommands();
    void MapPanelCommands();
    void MapTrayCommands();
    // Builds the icon's menu once; the desktop shows it.
    void ShowTrayMenu();
    // 33344: the window hidden in the tray (minimised where there is none).
    void SendToTray();
    void BringBackFromTray();
    // With General/CloseTray the window system's close sends the window to the tray instead.
    bool DivertCloseToTray(QCloseEvent* event);
    void WatchPopups(QMenu* menu);
    void SetMenuBarForMode(int mode);
    // The holder's slot for the menu bar of a menu resource (128 browse, 130 image), the bar made
    // and filled the first time it is asked for.
    QAction* MenuBarSlot(int menuId);
    static QMenuBar* MenuBarIn(QAction* slot);
    void OnTabActivated(CChildFrame* tab);
    CShellListCtrl* ActiveFileList() const;
    // Every tab's file list, in the tab area's order (tabs without a work view or list skipped).
    QList<CShellListCtrl*> TabFileLists() const;
    // Closes the tabs in order, stopping at the first that refuses.
    bool CloseTabs(const QList<CChildFrame*>& tabs);
    QList<CChildFrame*> ActiveGroupTabs(int* activeIndex) const;
    void OpenClipboardPaths();
    void ToggleTreePanes();
    void WatchMounts();
    void OnCustomizeToolbars();
    void OnToggleLargeIcons();
    void OnToggleTextLabels();
    QList<QToolBar*> LabelledToolBars() const;
    void ToggleBar(QWidget* bar);
    void ToggleStatusBar();
    QWidget* MenuBarHolder() const;
    void ApplyLayoutDefaults(int layoutMode);
    // A pane's copy until its window takes it.
    struct PaneCopy {
        ~PaneCopy();
        QPointer<QObject> window;
        std::unique_ptr<CItemFile> copy;
    };
    void PostPaneCopy(PaneCopy& pending, QObject* window, UINT code, CItemFile* copy);
    void EnterFullScreen();
    void LeaveFullScreen();
    void ShowStatusBar(CQBRibbonStatusBar* bar, bool show);
    void UpdateToolBars();
    void BindStatusSliders();
    static bool Fails(const char* part);

    bool m_bInCommand = false;
    int m_nCaptionContext = 1;
    int m_nProgressPos = -1;
    // The picture operations' progress reporter, posting UM_PROGRESS to the frame.
    std::unique_ptr<CQBProgress> m_pProgress;
    QSystemTrayIcon* m_pTrayIcon = nullptr;
    std::unique_ptr<QMenu> m_trayMenu;
    QShortcut* m_pCaptureShortcut = nullptr;
    std::unique_ptr<GlobalHotKey> m_pGlobalHotKey;
    std::unique_ptr<CTwain> m_pTwain;
    int m_nCaptureType = 3;
    int m_nSaveType = 2;
    bool m_bCapturing = false;
    bool m_bProgressInfinite = true;
    int m_nAddressBarChoice = 1;
    int m_nFileListToolBarChoice = 1;
    CQBCaptionBar* m_pCaptionBar = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    QToolBar* m_pStandardToolBar = nullptr;
    QToolBar* m_pImageToolBar = nullptr;
    QToolBar* m_pEditToolBar = nullptr;
    QToolBar* m_pHiddenImageToolBar = nullptr;
    CQBRibbonStatusBar* m_pBrowserStatusBar = nullptr;
    CQBRibbonStatusBar* m_pViewerStatusBar = nullptr;
    CFolderBar* m_pFolderBar = nullptr;
    CFavBar* m_pFavBar = nullptr;
    CCategoryBar* m_pCategoryBar = nullptr;
    CTaskPane* m_pTaskPane = nullptr;
    CFilmstripBar* m_pFilmstripBar = nullptr;
    CPreviewBar* m_pPreviewBar = nullptr;
    CHistogramBar* m_pHistogramBar = nullptr;
    QList<CQBDockablePane*> m_lstPanes;
    CMDITabArea* m_pTabArea = nullptr;

    // Read from any thread (the thumbnail worker); set once, before any worker starts.
    std::atomic<QObject*> m_pFilmStripWindow{nullptr};
    CommandTarget* m_pAppTarget = nullptr;
    CommandActions* m_pActions = nullptr;
    QHash<UINT, QAction*> m_actions;
    QTimer m_timerDriveRefresh;
    QTimer m_timerToolBars;
    QSocketNotifier* m_pMountNotifier = nullptr;
    std::function<void()> m_driveRefresh;
    bool m_bLargeIcons = false;
    bool m_bShown = false;
    bool m_bStartupFinished = false;
    int m_nMenuBarId = 128;
    // One menu bar per menu resource, side by side in the holder, only the current one shown: a
    // switch of mode may come from a command chosen in one of their menus, so none is deleted.
    QHash<int, QAction*> m_menuBarSlots;
    int m_nLayoutMode = kLayoutNone;
    QHash<int, QIcon> m_tabIcons;
    QList<LPITEMIDLIST> m_closedTabs;
    QString m_strHistoryFile;
    QString m_strLayoutFile;
    PaneCopy m_previewCopy;
    PaneCopy m_histogramCopy;
    // Full screen, toggled by command 32915.
    CQBCFullScreenImpl m_fullScreen{32915};
    // The preview pane was visible when SuspendPreviewPane hid it.
    bool m_bPreviewSuspended = false;
    // Set while LoadLayout puts a saved layout back.
    bool m_bRestoringLayout = false;
    bool m_bMenuBarBeforeFullScreen = true;
    QByteArray m_fullScreenState;
    QList<QPointer<QWidget>> m_hiddenForFullScreen;

    static QString s_strFailPart;
};

extern CMainFrame* g_pMainFrame;

// A window in which text is typed (line and text edits, spin boxes).
bool IsEditWindow(const QWidget* window);
