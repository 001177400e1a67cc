#pragma once
// A tab's view: browse mode (1) shows a folder in the file list, image mode (2) a picture. It is
// the first target of the frame's commands.
//
// Until the work view with its browser host and picture window is built, this one keeps what the
// frame and the tab frame ask of it: browse mode shows the file list, image mode the picture
// scaled into the view, and the locations, paths and modes are remembered as asked. The
// operations are virtual so that tests can record them. User-interface thread only.
#include <QString>
#include <QWidget>
#include <memory>

#include "platform/Commands.h"
#include "platform/shell/ItemIdList.h"

class CShellListCtrl;
class CxImage;
class QLabel;
class QStackedLayout;

class CWorkView : public QWidget, public CommandTarget {
    Q_OBJECT
public:
    // The view takes the list (a new one when null) as its child.
    explicit CWorkView(int mode = 1, CShellListCtrl* list = nullptr, QWidget* parent = nullptr);
    ~CWorkView() override;

    int GetMode() const { return m_nMode; }
    virtual void SetMode(int mode);
    // Image mode entered to edit rather than to view.
    bool IsEditing() const { return m_bEditing; }
    CShellListCtrl* GetFileList() const { return m_pList; }

    // Browse openings: the browser layout, the list's view mode and thumbnail size, and the
    // location opened at once or recorded until the tab is first shown.
    virtual void EnterBrowseLayout() {}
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

    // Image openings (image mode): to view in a layout, to edit (kind 2: a path), shown at
    // start-up, opened in the picture window, and a decoded picture the view takes over.
    virtual bool OnOpenView(int layout, const QString& path);
    virtual bool OnOpenEdit(int kind, const QString& path);
    virtual bool ShowPathInImageWindow(const QString& path);
    virtual bool OpenImageFile(const QString& path);
    virtual bool ShowImageObject(std::unique_ptr<CxImage> picture);
    virtual void UpdateFilmstripPosition() {}

    // What a tab that becomes active asks of its view, in this order: the film strip in step
    // with the tab, the status bar, the status panes of a group, the window title and the
    // preview and histogram panes. The status bars and side panes come with their own parts of
    // the program; until then these do nothing.
    virtual void RefreshViewAndFilmstrip() {}
    virtual void UpdateStatusBar() {}
    virtual void UpdateStatusPanes(int) {}
    virtual void UpdateTitle() {}
    virtual void UpdateSidePanes() {}

    // Where the view is: the folder shown (browse) or the picture's folder (image) as a new
    // list; the folder or the picture itself as a new list; the list's path or the picture's
    // path. Null or empty when there is none (a virtual folder has no list).
    virtual LPITEMIDLIST GetCurrentFolderPidl() const;
    virtual LPITEMIDLIST GetCurrentPidl() const;
    virtual QString GetCurrentPath() const;
    // False while the view holds edits the user chose to keep by cancelling the close.
    virtual bool CanCloseTab() { return true; }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPicture(const QString& path);
    void ScalePicture();

    int m_nMode = 1;
    bool m_bEditing = false;
    CShellListCtrl* m_pList;
    QLabel* m_pPicture;
    QStackedLayout* m_pPages;
    QString m_strImagePath;
    std::unique_ptr<CxImage> m_pImage;
};
