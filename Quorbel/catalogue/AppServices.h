#pragma once
// What the model asks of the running application: its folders, version and stores, the title of a
// new unsaved picture, and the main frame's windows and panes. The program installs its
// implementation at start-up; tests install a fake. Installed on the user-interface thread before
// any worker starts; the application facts are asked from any thread, the rest on the
// user-interface thread (the file item calls it there even when a worker asks), except
// GetFilmStripWindow. Each answers "none" (empty, false, null) unless the application provides it.
#include <QIcon>
#include <QString>
#include <QStringList>

class CItemFile;
class QObject;
struct ShellLocation;
struct ITEMIDLIST;

class AppServices {
public:
    virtual ~AppServices() = default;

    // --- Application facts, fixed once start-up has set the paths; any thread. ---
    // The folder of "qb_main.db" and the thumbnail databases, without a trailing "/" (empty: no
    // catalogue is opened), and the same folder of another version of the program.
    virtual QString DatabaseFolder() { return QString(); }
    virtual QString GetDatabaseFolder(const QString& version) {
        Q_UNUSED(version);
        return QString();
    }
    // The program's version, "1.0".
    virtual QString Version() { return QString(); }
    // The per-user settings folder, ending with "/".
    virtual QString SettingsFolder() { return QString(); }
    // The older archive catalogue's file.
    virtual QString OlderCataloguePath() { return QString(); }
    // Whether the name's extension is on the user's video or audio list.
    virtual bool IsVideoFile(const QString& path) {
        Q_UNUSED(path);
        return false;
    }
    virtual bool IsAudioFile(const QString& path) {
        Q_UNUSED(path);
        return false;
    }

    // --- The per-user save store ("saving.ini"); any thread, one at a time. ---
    // The folder the Save As (save) or File Open dialog last used, and its record.
    virtual QString GetLastFolder(bool save) {
        Q_UNUSED(save);
        return QString();
    }
    virtual void WriteLastFolder(bool save, const QString& folder) {
        Q_UNUSED(save);
        Q_UNUSED(folder);
    }
    // A JPEG keeps its metadata when saved; several pictures save into one multi-page TIFF.
    virtual bool GetSaveMetadata() { return false; }
    virtual bool GetSaveMultiple() { return false; }
    // The remembered save format (an ImageFormatTable id, 0 for none).
    virtual int DocType() { return 0; }
    virtual void SetDocType(int formatId) { Q_UNUSED(formatId); }

    // "Untitled 1", "Untitled 2", ...: every call takes the next number. User-interface thread.
    virtual QString GetNewDocTitle() { return QString(); }

    // --- The main frame's windows, as a file item reaches them. Each answers "none" until the
    // main frame provides it. ---
    // The film strip window (takes UM_ITEM_UPDATED with a film-strip position). Asked from any
    // thread, so that the thumbnail worker need not wait for the interface: the window is made
    // once, before any worker runs, and outlives them.
    virtual QObject* GetFilmStripWindow() { return nullptr; }
    // The task pane window when it is visible (takes UM_ITEMS_CHANGED), else null.
    virtual QObject* GetVisibleTaskPaneWindow() { return nullptr; }
    // The task pane rebuilds its active panel (CTaskPane::ShowActivePanel). User-interface thread.
    virtual void ShowActiveTaskPanel() {}
    // CTaskPane::IsSizePanelActive: the active task page is the resize, canvas-size or crop panel.
    virtual bool IsSizePanelActive() { return false; }
    // Empties the text panel's edit box and text buffer and returns the buffer (null without a
    // text panel). User-interface thread only.
    virtual QObject* EmptyTextPanel() { return nullptr; }
    // CMainFrame::UpdatePreviewPane and UpdateHistogramPane: each pane takes its own copy.
    virtual void UpdatePreviewPane(CItemFile*) {}
    virtual void UpdateHistogramPane(CItemFile*) {}
    // The main frame's active tab refreshes its visible window. User-interface thread only.
    virtual void RefreshActiveWorkView() {}
    // The main frame's progress object (CQBProgress): UM_PROGRESS with the value to the frame,
    // unless it equals the value posted last. The workers reach it on the user-interface thread.
    virtual void SetFrameProgress(long value) { Q_UNUSED(value); }
    // CMainFrame::PauseFolderWatch and ResumeFolderWatch: the folder watchers of the tabs that show
    // one of the folders stop, and start again (refresh: the active tab's list reloads at once).
    // User-interface thread only; CMultiMonitor calls them there from any thread.
    virtual void PauseFolderWatch(const QStringList& folders) { Q_UNUSED(folders); }
    virtual void ResumeFolderWatch(const QStringList& folders, bool refresh) {
        Q_UNUSED(folders);
        Q_UNUSED(refresh);
    }

    // --- What the folder tree asks of the main frame. User-interface thread only. ---
    // CMainFrame::GetActiveFileList: the active tab's file list window, null when there is none.
    virtual QObject* GetActiveFileList() { return nullptr; }
    // Sets or clears the tree-sync suppression flag of a file list (one GetActiveFileList gave),
    // which keeps the list from selecting its folder in the tree while the tree makes it browse.
    virtual void SetTreeSyncSuppressed(QObject* list, bool suppressed) {
        Q_UNUSED(list);
        Q_UNUSED(suppressed);
    }
    // CMainFrame::OpenFolderPidl: shows the location's folder in the active tab's list, or in a new
    // tab; the location stays the caller's. False when nothing was opened.
    virtual bool OpenFolderLocation(const ShellLocation* location, bool newTab) {
        Q_UNUSED(location);
        Q_UNUSED(newTab);
        return false;
    }
    // CMainFrame::OpenFolderPath: a folder or catalogue virtual path in the active tab's list, or
    // in a new tab. False when nothing was opened.
    virtual bool OpenFolderPath(const QString& path, bool newTab) {
        Q_UNUSED(path);
        Q_UNUSED(newTab);
        return false;
    }

    // --- What a file list asks of the main frame, user-interface thread only. ---
    // CMainFrame::SetMainTitle: the main window's title.
    virtual void SetMainTitle(const QString&) {}
    // The folder tree selects the folder of an absolute list (CShellTreeCtrl::SelectPidl), and
    // re-reads the children of its node when it has one (FindPidlItem, RefreshNode).
    virtual void SelectFolderTreePidl(const ITEMIDLIST*) {}
    virtual void RefreshFolderTreeNode(const ITEMIDLIST*) {}
    // The category tree selects a virtual folder's path (CCategoryTreeCtrl::SelectPath).
    virtual void SelectCategoryTreePath(const QString&) {}
    // The status bar's zoom slider (32900) and zoom text (32899) show a thumbnail size.
    virtual void SetThumbSizeStatus(int, const QString&) {}
    // The visible status bar shows the prompt of a command across it; 0 takes the prompt away.
    virtual void ShowCommandPrompt(unsigned int id) { Q_UNUSED(id); }
    // CMainFrame::ReapplyImageLayout: in the view or edit layout the active tab shows the film
    // strip's item (which stays the strip's) in its picture window; nothing in the browse layouts.
    // User-interface thread only.
    virtual void ReapplyImageLayout(CItemFile*) {}
    // The selection pane (32890) of the status bar drops the picture it shows.
    virtual void ClearSelectionPaneImage() {}
    // The icon of a tab that shows no folder.
    virtual QIcon GetDefaultTabIcon() { return QIcon(); }
    // The folder tree's window (takes UM_TREE_REFRESH_FOLDER), null when there is none.
    virtual QObject* GetFolderTreeWindow() { return nullptr; }
    // The category pane's tree (takes UM_CATTREE_REFRESH), null when there is none.
    virtual QObject* GetCategoryTreeWindow() { return nullptr; }
    // CMainFrame::OpenImageTab: the picture of an absolute list in a new image tab; false when no
    // tab shows it.
    virtual bool OpenImageTab(const ITEMIDLIST*) { return false; }
    // CMainFrame::ShowTaskPane: the task pane on its rename panel (a rename of several files).
    virtual void ShowTaskPane() {}
    // CMainFrame::OnImageFromClipboard: the clipboard's picture in a new image tab; false when
    // nothing opened.
    virtual bool OnImageFromClipboard() { return false; }
    // CMainFrame::AddFavorite: the path as a favourite; false without a favourites tree.
    virtual bool AddFavorite(const QString&) { return false; }

    // --- What the preview pane asks of the main frame, user-interface thread only. ---
    // The program's start-up has finished (the first tab and the layout are in place).
    virtual bool IsStartupFinished() { return true; }
    // The main frame is restoring a saved view layout.
    virtual bool IsRestoringLayout() { return false; }
    // CMainFrame::GetFocusedItemCopy: a copy of the active tab's focused item, which the caller
    // owns; null when there is none.
    virtual CItemFile* GetFocusedItemCopy() { return nullptr; }

    // --- What the catalogue tells the user, user-interface thread only. ---
    // A stop box over the main window: an error of the catalogue or a thumbnail database met
    // while the program runs (DatabaseNotices.h).
    virtual void TellDatabaseProblem(const QString& text) { Q_UNUSED(text); }
    // A stop box over the window (the main window when null): the pictures a save did not write.
    virtual void TellSaveProblem(const QString& text, QObject* window) {
        Q_UNUSED(text);
        Q_UNUSED(window);
    }

    // --- What the mouse gesture tracker asks of the main frame, user-interface thread only. ---
    // The visible status bar shows a text across it in place of its elements; empty brings them
    // back.
    virtual void ShowStatusInformation(const QString& text) { Q_UNUSED(text); }
    // A WM_COMMAND posted to the main frame.
    virtual void PostFrameCommand(unsigned int id) { Q_UNUSED(id); }

    // --- The resource manager's kind icons (ids in Quorbel/catalogue/KindIcons.h), loaded once
    // at start-up and kept until exit; the folder sources return them and never destroy them.
    // A null icon until the application provides them. ---
    virtual QIcon GetKindIcon(int resourceId) {
        Q_UNUSED(resourceId);
        return QIcon();
    }
};

// The installed services, not owned. Installing null puts back the application's own (the
// default services), which answer the facts without a main frame; a program that sets none gets
// services answering "none" everywhere. GetAppServices never returns null.
void SetAppServices(AppServices* services);
void SetDefaultAppServices(AppServices* services);
AppServices* GetAppServices();
