#pragma once
// A tab's view: it owns the browser container ("ShellWnd", child 1, holding the file list) and the
// picture window ("ImageWnd", child 2), both filling the view, at most one of them shown. Mode 0
// shows neither, browse mode (1) the browser, image mode (2) the picture window. The view is the
// first target of the frame's commands and takes the tab mode messages below.
//
// A picture opened by path or as a decoded picture is shown through an item the view makes for it
// (the picture window's own copy); leaving image mode hands the copy's edit history to the list
// item of the same name and frees it. Before the tab or the frame is taken apart, OnDestroy stops
// the picture window's worker and gives the picture back while every window is still whole: the
// worker's wait processes events, which must not reach half-destroyed widgets.
//
// The operations are virtual so that tests can record them. User-interface thread only.
#include <QString>
#include <QWidget>
#include <memory>

#include "Quorbel/image/ImageCmd.h"
#include "platform/Commands.h"
#include "platform/Messages.h"
#include "platform/shell/ItemIdList.h"

class CBreadcrumbBar;
class CFilmstripListCtrl;
class CImageWnd;
class CItemFile;
class CProcessManager;
class CSaveManager;
class CShellListCtrl;
class CShellWnd;
class CxImage;
class QLineEdit;
struct CanvasSpec;
struct tagSizeType;

// The tab mode messages (sent or posted to the view).
inline constexpr UINT UM_OPEN_FOLDER = 0x1788;       // 0: lParam a path text, 1: a ShellLocation
inline constexpr UINT UM_OPEN_VIEW = 0x1918;         // 0 item, 2 path text, 3 decoded picture (taken)
inline constexpr UINT UM_OPEN_EDIT = 0x191D;         // as UM_OPEN_VIEW
inline constexpr UINT UM_SYNC_IMAGE_WINDOW = 0x1BD4; // 0: status bar, else the pane mask

class CWorkView : public QWidget, public CommandTarget, public MessageReceiver {
    Q_OBJECT
public:
    using OpenKind = WorkViewOpen::Kind;
    using enum WorkViewOpen::Kind;

    // Makes the children for the mode (mode 1: the browser shown, the picture window hidden;
    // mode 2 the other way round; mode 0 both hidden). The browser takes the list (a new one when
    // null).
    explicit CWorkView(int mode = 1, CShellListCtrl* list = nullptr, QWidget* parent = nullptr);
    ~CWorkView() override;

    // For tests: the child ("ShellWnd" or "ImageWnd") whose creation fails; empty for none.
    static void SetChildFailureForTest(const QString& name) { s_strFailChild = name; }

    int GetMode() const { return m_nMode; }
    // Switches the mode: the status bar, the child shown, the menus and, when leaving image mode,
    // the picture window gives its picture back. False for a mode other than 0, 1, 2 or when the
    // child cannot be made; then nothing has changed.
    virtual bool SetMode(int mode);
    // Image mode entered to edit rather than to view.
    bool IsEditing() const { return m_nEditLayout == 1; }
    CShellWnd* GetShellWnd() const { return m_pShellWnd; }
    CImageWnd* GetImageWnd() const { return m_pImageWnd; }
    CShellListCtrl* GetFileList() const;

    // Browse openings: the browser layout, the list's view mode and thumbnail size, and the
    // location opened at once or recorded until the tab is first shown.
    // The browser layout (2) for the active tab: the layout left is saved, full screen ends, the
    // tab's bars follow their stored choice. Nothing when the frame already shows it.
    virtual void EnterBrowseLayout();
    virtual void SetViewModeAndRefresh(int viewMode);
    virtual void SetThumbnailSize(int width, int height);
    virtual bool OpenPidl(LPCITEMIDLIST pidl, bool deferred);
    virtual bool OpenPath(const QString& path, bool deferred);
    // Whether the list still waits for its recorded location, and the refresh that loads it.
    virtual bool IsLoadPending() const;
    virtual void Refresh();
    // The layout commands: the list in the Filestrip mode, or the single list of thumbnails.
    virtual void SwitchToFilestrip();
    virtual void SwitchToSingleList();

    // Image openings (image mode): to view or to edit (kind 2: a path), shown at start-up,
    // opened in the picture window, and a decoded picture the view takes over. False when the
    // picture window cannot show it.
    virtual bool OnOpenView(int kind, const QString& path);
    virtual bool OnOpenEdit(int kind, const QString& path);
    virtual bool ShowPathInImageWindow(const QString& path);
    virtual bool OpenImageFile(const QString& path);
    virtual bool ShowImageObject(std::unique_ptr<CxImage> picture);
    // The picture window shows what the value of the kind names (item, path or picture, the
    // picture taken over); switches to image mode first.
    bool LoadIntoImageWindow(int kind, LPARAM value);
    // The same for a picture the user opens: in the active tab it takes the keyboard focus.
    bool OpenIntoImageWindow(int kind, LPARAM value);
    bool ShowInImageWindow(int kind, LPARAM value);
    // Gives the picture back to the list and selects it there (kind 0 item, 1 list, 2 path).
    virtual bool SelectInBrowser(int kind, LPARAM value);
    // The caption bar's mode buttons: 1 back to the browser, 2 view, 3 edit the picture the tab
    // offers (the first selected or first picture of the list; the shown one in image mode).
    bool SwitchCaptionMode(int captionMode);
    // WorkViewFilmstrip.cpp. The position of the film strip's selection, "i / n", in the picture
    // status bar's File group (empty without a film strip); only the active tab's view writes it.
    virtual void UpdateFilmstripPosition();
    // The frame's film strip moves by the code (CFilmstripListCtrl::Move: 0 current, 1 previous,
    // 2 next, 3 first, 4 last, 5 random) and the picture window shows the picture reached, after
    // the save question of the one shown; false when there is no strip, no picture reached, no
    // picture window or the user cancelled.
    bool ShowFilmstripItem(int code);
    // The send-to-folder panel's copy or move of the selected files (stacks expanded) or, in image
    // mode, the shown picture, the conflict dialog starting from preset (WorkViewCopyMove.cpp).
    virtual bool CopyOrMoveToFolder(const QString& destination, bool move, int preset);

    // What a tab that becomes active asks of its view, in this order: the film strip in step
    // with the tab, the status bar, the status panes of a group, the window title and the
    // preview and histogram panes.
    // In the view and edit layouts the frame's film strip shows the list's pictures with item
    // selected (none: the list's first selected item in browse mode, the picture shown in image
    // mode); in the other layouts it is emptied. Only for the active tab's view.
    virtual bool RefreshViewAndFilmstrip(CItemFile* item = nullptr);
    virtual void UpdateStatusBar();
    virtual void UpdateStatusPanes(int mask);
    virtual void UpdateTitle();
    // The list's focused item to the frame's preview and histogram panes (each takes a copy);
    // false, and nothing handed, without one.
    virtual bool UpdateSidePanes();

    // Where the view is: the folder shown (browse) or the picture's folder (image) as a new
    // list; the folder or the picture itself as a new list; the list's path or the picture's
    // path. Null or empty when there is none (a virtual folder has no list).
    virtual LPITEMIDLIST GetCurrentFolderPidl() const;
    virtual LPITEMIDLIST GetCurrentPidl() const;
    virtual QString GetCurrentPath() const;
    // The text to the clipboard; false (the clipboard untouched) for an empty text.
    bool SetClipboardText(const QString& text);

    // Whether the tab may close: the list asks about its edited pictures, then in image mode a
    // picture whose changes nothing else keeps asks whether to save them; Cancel keeps the tab
    // (false).
    virtual bool CanCloseTab();
    // The close sequence: stops the list's thumbnail pass and the picture window's worker and gives
    // the picture back (without asking). Runs once; the tab frame and the main frame call it before
    // anything is taken apart, the destructor once more for views that were never closed.
    void OnDestroy();

    // The tab mode messages.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // The enable predicates that the update handlers share: browse mode asks the list and its
    // selection, image mode the picture window; other modes and missing targets disable.
    void EnableIfCanQuickRotate(CommandUI& ui) const;
    void EnableIfCanLosslessTransform(CommandUI& ui) const;
    void EnableIfHasImage(CommandUI& ui) const;
    void EnableIfSingleImage(CommandUI& ui) const;
    void EnableIfCanStack(CommandUI& ui) const;
    void EnableIfCanStackAll(CommandUI& ui) const;
    void EnableIfCanUnstack(CommandUI& ui) const;
    void EnableIfSingleLink(CommandUI& ui) const;
    void EnableIfHasSelection(CommandUI& ui) const;
    void EnableIfHasFile(CommandUI& ui) const;

    // --- The desktop's verbs (WorkViewShellCommands.cpp) ---
    // Each works on a path, the item's own for the item forms, and does nothing without one. The
    // file manager shows an item in its folder (without a file manager the desktop's opener
    // opens the folder), opens a folder (else the opener does) or shows the properties of paths
    // (else nothing); the opener opens an item or path. Linux has no edit verb: Edit opens.
    void ShowInExplorer(CItemFile* item);
    void ShowPathInExplorer(const QString& path);
    void ExploreItem(const QString& folder);
    void ShowItemProperties(const QString& path);
    // Browse mode: one properties request with every selected file (stacks give their members).
    void ShowFilesProperties();
    void OpenItemInShell(CItemFile* item);
    void OpenPathInShell(const QString& path);
    void EditItemInShell(CItemFile* item);

    // --- Picture commands (WorkViewImageCommands.cpp) ---
    // The tab's processing worker, made on first use; the first call waits for the worker to start.
    CProcessManager* GetProcessManager();
    // The worker if a command has made it, else null.
    CProcessManager* GetProcessManagerIfMade() const { return m_pProcessManager.get(); }
    // What the picture commands work on: browse mode the selected pictures (stacks give their
    // members), image mode the shown item. The file commands take only pictures whose format can be
    // written, that may be written and that have no unsaved edits (in image mode the format is not
    // asked). A new list the caller owns, or null when there is none.
    QList<CItemFile*>* GetTargets() const;
    QList<CItemFile*>* GetFileTargets() const;
    // The posters: the command with the targets to the worker (UM_PROCESS_EFFECT, _ADJUST, _RESHAPE,
    // _ROTATE, _FILES), which frees both. False when nothing was posted (no command, no target, no
    // worker); the command is freed then. A file command stops the list's folder watch only when its
    // job goes to the worker, which starts the watch again when the job ends.
    bool PostImageCmd(std::unique_ptr<ImageCmd> command);
    virtual bool PostAdjustCmd(std::unique_ptr<ImageCmd> command);
    bool PostReshapeCmd(std::unique_ptr<ImageCmd> command);
    bool PostRotateCmd(std::unique_ptr<ImageCmd> command);
    bool PostFileCmd(std::unique_ptr<ImageCmd> command);
    bool PostFileCmdForItem(CItemFile* item, std::unique_ptr<ImageCmd> command);
    // Puts the backup copies back: the selected pictures that keep one (browse mode), or the shown
    // item when it is marked as edited (image mode).
    bool RestoreOriginal();
    // The builders of the panels and menus; each posts what it built.
    bool ApplyRotate(int degrees, qint32 fillColorRef);
    bool ApplyResample(const tagSizeType& size, quint8 method, bool fit);
    bool ApplyCanvasSize(const CanvasSpec& canvas, quint32 fillColorRef);
    bool ApplyCrop(const QBRect& rect, qint32 resolution);
    bool ApplyAddText(const QBRect& rect, TextInfo textInfo);
    bool ApplyGamma(float gamma);
    bool ApplyGammaRGB(float red, float green, float blue);
    bool ApplyRemoveRedEye(float strength, const QBRect& rect);
    bool ApplyLosslessTransform(qint32 transform);
    bool ApplyLosslessTransformToItem(CItemFile* item);
    bool ApplyQuickRotate(int direction);
    // A panel command: the task pane hidden is shown on the panel, showing it is hidden, showing
    // another is switched to it. Nothing without a frame or task pane.
    void ToggleTaskPanel(int panelId);

    // --- Printing (WorkViewPrintCommands.cpp) ---
    // One file, or several in one job, through the printing component on the application's
    // printer; a format it cannot take is printed from a temporary PNG, deleted afterwards. A
    // failure shows the one printing error; a file gone from disk prints nothing and shows nothing.
    // A cancelled print dialog counts as done.
    bool PrintImage(const QString& path);
    bool PrintFiles(const QStringList& paths);

    // --- Saving and edit history (WorkViewSaveCommands.cpp) ---
    // The tab's save worker, made on first use; the worker if a command has made it, else null.
    CSaveManager* GetSaveManager();
    CSaveManager* GetSaveManagerIfMade() const { return m_pSaveManager.get(); }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // The item of the list's source with that file name, which takes over a copy's edit history;
    // none while the list has no item source.
    virtual CItemFile* FindListItemByName(const QString& name);
    // The processing worker's window (the manager made on first use), null when the worker could not
    // start; and the post of one job to it, which takes both pointers. Tests record here.
    virtual QObject* ProcessWorkerWindow();
    virtual bool PostToProcessWorker(UINT code, QList<CItemFile*>* targets, ImageCmd* command);
    // Saves the picture the user chose to save before leaving it, over its file or (asNew, or a
    // file that cannot take it) under a name the user chooses; false when nothing was written,
    // and the picture is kept.
    virtual bool SaveShownPicture(bool asNew);
    // The save worker's window (the manager made on first use), null when it could not start; a
    // job handed to the manager (UM_SAVE_ITEMS or UM_SAVE_IMAGE) and one posted to its window
    // directly. Each takes the list, freeing it when nothing is posted. Tests record here.
    virtual QObject* SaveWorkerWindow();
    virtual bool PostToSaveManager(UINT code, QList<CItemFile*>* items);
    virtual bool PostToSaveWindow(UINT code, QList<CItemFile*>* items);

private:
    bool CreateShellWnd(bool visible);
    bool CreateImageWnd(bool visible);
    // The save question of a picture with changes that go with it (one no file holds, or an
    // edited picture the list does not hold): true to go on (saved or dropped), false when the
    // user cancelled.
    bool QueryLeavePicture();
    bool HasUnsavedPicture() const;
    // Gives the picture window's item back (the copy frees after handing its edit history on);
    // with prompt, an unsaved picture asks first and Cancel keeps it (false).
    bool ReleaseImageItem(bool prompt);
    // The list's item of the file, or null when the list does not hold it; a list that has shown
    // nothing yet first browses to the file's folder, keeping the mode.
    CItemFile* ListItemOfPath(const QString& path);
    // Before the list browses elsewhere: a list item the picture window shows goes back to the
    // list, with the save question; false when the user cancelled.
    bool ReleaseListItemBeforeBrowse();
    // The picture window shows an item of the view's own, which replaces the one before.
    bool ShowOwnItem(CItemFile* item);
    // The frame's status bar and menus follow this view's mode while it is the active one.
    void ApplyModeToFrame(int mode);
    bool IsActiveView() const;
    // The address bar of the tab around the view; null outside a tab.
    CBreadcrumbBar* TabAddressBar() const;
    // The view (3) or edit (4) layout for the active tab, entering image mode with it; nothing when
    // the frame already shows it.
    void EnterImageLayout(int layoutMode);
    bool OpenInImageMode(int layoutMode, int kind, LPARAM value);
    void OnNavigatePath(WPARAM kind, LPARAM value);
    // WorkViewCommands.cpp: the map, and the target of each mode (null in the other modes).
    void MapViewCommands();
    // WorkViewFilmstrip.cpp: the picture navigation commands through the film strip.
    void MapFilmstripCommands();
    // The item the strip is to select for what the view shows: the list's own item of a picture
    // the view holds a copy of, since the strip holds only the list's items.
    CItemFile* ShownItemForFilmstrip() const;
    void WriteFilmstripPosition();
    // The frame's film strip and the picture status bar's index box (32994); null without them.
    static CFilmstripListCtrl* FrameFilmstrip();
    static QLineEdit* FilmstripIndexBox();
    // WorkViewSortCommands.cpp: Sort By and its direction, on the list in either mode.
    void MapSortCommands();
    // WorkViewFilterCommands.cpp: Filter By (kinds, catalogue conditions, extensions).
    void MapFilterCommands();
    // WorkViewOpenCommands.cpp: Open (Enter) and Browse of the focused selected item.
    void MapOpenCommands();
    // WorkViewSelectCommands.cpp: the selection commands of the list, ahead of the shared map.
    void MapSelectCommands();
    // WorkViewStackCommands.cpp: stacking and unstacking the list's items.
    void MapStackCommands();
    // WorkViewFileCommands.cpp: New Folder, Rename and the two deletes.
    void MapFileCommands();
    // WorkViewGoCommands.cpp: Up, Back, Forward and their history entries, Root, Find Target, the
    // well-known folders, the selection in new tabs and Add to Favorites.
    void MapGoCommands();
    void MapSpecialFolderCommands();
    void MapNewTabCommands();
    // One image tab per selected picture; one browse tab per selected folder, in the list's mode.
    void OpenSelectedImagesInTabs();
    void OpenSelectedFoldersInTabs();
    // The selected folders, else the folder shown.
    void AddSelectionToFavorites();
    // WorkViewClipboardCommands.cpp: Cut, Copy, Paste, Copy Special, Paste Special and the tab
    // menu's name copies.
    void MapClipboardCommands();
    void MapCopySpecialCommands();
    void MapPasteSpecialCommands();
    // The current path, or for a location without one (a catalogue folder) its display name.
    QString GetCurrentDisplayText() const;
    // Viewing in the tab, in full screen and in the viewer program, and editing.
    void MapViewingCommands();
    void EditSelectedPicture();
    // WorkViewViewCommands.cpp: the view modes, the thumbnail sizes and the browse status bar's
    // size slider (an intermediate change while the user holds it, a final one otherwise).
    void MapViewModeCommands();
    void MapThumbnailSizeCommands();
    void OnThumbnailSizeSlider();
    // WorkViewZoomCommands.cpp: the zoom factors, fits, the ladder, the lock, the mouse tools and the
    // picture status bar's zoom slider.
    void MapZoomCommands();
    void OnZoomSlider();
    // WorkViewNavigateCommands.cpp: the typed picture number, pages, the slide-show steps and the
    // viewer's slide show (the focused selected item, else the list's first picture).
    void MapNavigateCommands();
    // The seven "View &Plugin" commands, for the preview pane's host (WorkViewPreviewCommands.cpp).
    void MapPreviewCommands();
    // WorkViewShellCommands.cpp: the desktop's verbs, the wallpaper, the links' targets, the
    // address bar's Go and quick search, and Refresh.
    void MapShellCommands();
    void MapLinkTargetCommands();
    void MapAddressCommands();
    // What the verbs work on: browse mode the selected entries (a stack as one), image mode the
    // picture's item; and the folder on disk the list shows (empty for a catalogue list).
    QList<CItemFile*> ShellItems() const;
    QString ShownFolderOnDisk() const;
    // The selected link's target in this tab: a folder is browsed, a file's folder browsed with
    // the file selected; nothing for a target whose folder is gone.
    void FindTargetInThisTab();
    // The typed address opened: a folder or a name that does not exist browsed, a picture viewed,
    // any other file opened by the desktop; and the quick-search box's result browsed.
    void GoToTypedAddress();
    void BrowseQuickSearch();
    bool ShowTypedPicture();
    bool StartViewerSlideShow();
    // The picture window's slide show started (timer 3 at the delay, full screen when asked) or stopped.
    void ToggleSlideShow();
    CImageWnd* ImageTarget() const;
    CShellListCtrl* ListTarget() const;
    bool WindowHasImage() const;
    // WorkViewImageCommands.cpp: the picture commands' entries of the map.
    void MapImageCommands();
    void MapPanelCommands();
    // WorkViewPrintCommands.cpp: Print, the shown picture or the selected pictures.
    void MapPrintCommands();
    void PrintShownOrSelected();
    // WorkViewSaveCommands.cpp and WorkViewMarkCommands.cpp.
    void MapSaveCommands();
    void MapEditHistoryCommands();
    // Show Original and Show Saved while held, and back to the edited picture.
    void MapCompareCommands();
    void MapMarkCommands();
    void SaveSelection();
    void SaveSelectionAs();
    void SaveAll();
    void ConfirmRestoreOriginal();
    void EnableIfCanUndo(CommandUI& ui, bool redo) const;
    void EnableIfHasOriginal(CommandUI& ui) const;
    void EnableIfShowsPicture(CommandUI& ui) const;
    void EnableIfExifRotatable(CommandUI& ui) const;
    // Takes targets and command; the watch of a file job stops only once the job will be posted.
    bool PostJob(UINT code, std::unique_ptr<ImageCmd> command, QList<CItemFile*>* targets);
    // Crop and Add Text: one selected picture is opened to edit first; the panel always shows.
    void ShowEditPanel(int panelId);

    int m_nMode = 0;
    int m_nEditLayout = 0;
    CShellWnd* m_pShellWnd = nullptr;
    CImageWnd* m_pImageWnd = nullptr;
    // The list given before the browser could be made; the browser takes it once made.
    std::unique_ptr<CShellListCtrl> m_pSpareList;
    // The picture window's own copy, while it shows one.
    std::unique_ptr<CItemFile> m_pOwnItem;
    bool m_bDestroyed = false;
    // Last, so that it goes first: its worker works on the items of the children.
    std::unique_ptr<CProcessManager> m_pProcessManager;
    std::unique_ptr<CSaveManager> m_pSaveManager;

    static QString s_strFailChild;
};
