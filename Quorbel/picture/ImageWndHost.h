#pragma once
// What a picture window asks of the frame around it: the main frame's status bar, command icons, caption,
// full-screen state and layout, its tab (title, icon, address bar, new tabs) and its work view
// (posted commands, the context menu). The frame's host (`FrameImageWndHost`) answers from the
// main frame and tabs; tests install a recording fake with SetImageWndHost.
//
// User-interface thread only. The host is not owned by the windows.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/Rect.h"
#include "platform/WinTypes.h"

class CImageWnd;
class CItemFile;
class CxImage;
class QWidget;

// The text panel's settings that the picture window's text overlay draws: the text, its font (the
// pixel size is the panel's font height), its colour and the DrawText format flags.
struct TextPanelSettings {
    QString text;
    QFont font;
    QColor colour = Qt::black;
    UINT format = 0;
};

class ImageWndHost {
public:
    virtual ~ImageWndHost() = default;

    // The main frame's image-mode status bar; null without a frame.
    virtual QWidget* StatusBar() = 0;
    // The status bar's first element of an id; null without a frame or such an element.
    virtual QWidget* FindStatusElement(UINT id) = 0;
    // The status bar lays its elements out again after they changed, and repaints.
    virtual void RelayoutStatusBar() = 0;
    // The icon that menus and toolbars show for a command.
    virtual QIcon CommandIcon(UINT id) = 0;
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

    // --- The tab's file list and work view, and the main frame's panes: each answers "none" or
    // does nothing where there is no such window. ---
    // The item of the list's source with that file name (CItemFolder::FindItemByName).
    virtual CItemFile* FindListItemByName(QWidget* window, const QString& name);
    // The list's selected item (CShellListCtrl::GetSelectedItem).
    virtual CItemFile* GetSelectedListItem(QWidget* window);
    // The item becomes the list's only selected and focused item (CShellListCtrl::SelectItem).
    virtual void SelectListItem(QWidget* window, CItemFile* item);
    // The file-system folder the list shows; empty when it shows none (a catalogue list).
    virtual QString GetListFolder(QWidget* window);
    // The list takes new files of its folder (CShellListCtrl::ItemsFromPaths) and restarts its
    // thumbnails; the item of the first path, or null.
    virtual CItemFile* AddFilesToList(QWidget* window, const QStringList& paths);
    // The list's thumbnail size; false without a list.
    virtual bool GetListThumbSize(QWidget* window, QSize& size);
    // The list's folder watcher stops and starts again (CMonitor).
    virtual void StopListFolderWatch(QWidget* window);
    virtual void StartListFolderWatch(QWidget* window);
    // A message sent to the work view (UM_NAVIGATE_PATH, UM_BACK_TO_BROWSER); 0 without one.
    virtual LRESULT SendToWorkView(QWidget* window, UINT code, WPARAM wParam, LPARAM lParam);
    // CWorkView::RefreshViewAndFilmstrip and CWorkView::ApplyLosslessTransform.
    virtual void RefreshViewAndFilmstrip(QWidget* window);
    virtual void ApplyLosslessTransform(QWidget* window, int transform);
    // A message sent to the main frame (UM_IMAGE_MODE_CHANGED); 0 without a frame.
    virtual LRESULT SendToMainFrame(UINT code, WPARAM wParam, LPARAM lParam);
    // CFilmstripBar::AddItem of the main frame's film strip.
    virtual void AddToFilmstrip(CItemFile* item);
    // CWorkView::ShowFilmstripItem with a film-strip move (CFilmstripListCtrl::kMoveNext ...);
    // false without a strip, without an item that way, or when the window declined it.
    virtual bool ShowFilmstripItem(QWidget* window, int move);
    // The main frame's full-screen mode switches on or off.
    virtual void ToggleFullScreen();
    // The rating (or colour) picker of the rating and colour popup at a global point; a pick calls
    // the window's SetRating (SetColorLabel) with the cell's index + 1, or 0 for the clear cell.
    virtual void ShowMarkPicker(CImageWnd* window, bool colour, QPoint globalPoint);

    // --- Saving a picture: the application's save prompt, save-as dialog, and the folder and
    // format it remembers for the next save. ---
    // The save-changes prompt over the window: a CImageWnd::SaveAnswer.
    virtual int AskSaveChanges(QWidget* window);
    // The save-as dialog over the window with a proposed path and format; false when cancelled.
    virtual bool DoSaveAsDialog(QString& path, int& format, QWidget* window);
    // The format the save-as dialog proposes; 0 while none was chosen.
    virtual int GetSaveFormat();
    virtual void SetSaveFormat(int format);
    virtual QString GetLastSaveFolder();
    virtual void SetLastSaveFolder(const QString& folder);

    // --- The selection's commands and panels (ImageWndHostSelection.cpp) ---
    // CWorkView::ApplyCrop of the window's work view; false without one.
    virtual bool ApplyCrop(QWidget* window, const QBRect& rect);
    // CMainFrame::OpenImageObject: a new image tab takes the picture; false without a frame.
    virtual bool OpenImageObject(std::unique_ptr<CxImage> picture);
    // CDlgCrop::SetSelectionRect when the crop page is the task pane's active page.
    virtual void SetCropPanelSelection(QWidget* window, const QBRect& rect, const QBRect& sizeBounds);
    // The text panel's settings; false while there is no text panel.
    virtual bool GetTextPanelSettings(TextPanelSettings& settings);
};

// The host that the picture windows use: the installed one, else the program's default host (a
// program that shows picture windows sets one at start).
ImageWndHost* GetImageWndHost();
// Installs a host (not owned); null goes back to the default host.
void SetImageWndHost(ImageWndHost* host);
void SetDefaultImageWndHost(ImageWndHost* host);
