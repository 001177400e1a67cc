// The main frame's tabs: making them and every way of opening a folder or a picture in one.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTabWidget>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/catalogue/WaitCursor.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"

#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Whether the list stands for a folder of the file system.
bool IsFolderList(LPCITEMIDLIST pidl) {
    QString path;
    return pidl && g_oShellHelper.GetPath(pidl, path) && QFileInfo(path).isDir();
}

// A null list gives an empty path, which IsPicturePath refuses, so callers can pass the two on
// without a check of their own.
QString PathOfList(LPCITEMIDLIST pidl) {
    QString path;
    if (pidl)
        g_oShellHelper.GetPath(pidl, path);
    return path;
}

bool IsPicturePath(const QString& path) {
    return !path.isEmpty() && ImageTypeFromPath(path) != 0;
}

// A catalogue path that names a category or tag which is not there (any more).
bool NamesMissingCategoryOrTag(const QString& path) {
    // Starts below zero so that an id nobody fills in reads as missing.
    qint64 id = -1;
    CDBManager2* catalogue = CDBManager2::GetInstance();
    // Without a catalogue no category or tag can be confirmed, so a path that parses as either
    // counts as missing.
    if (!catalogue)
        return CDBManager2::ParseCategoryPath(path, id) != 0 || CDBManager2::ParseTagPath(path, id) != 0;
    return catalogue->GetVirtualFolderId(path, id) == 1 && id <= 0;
}

} // namespace

// Every new tab in this file is made here: mode 1 for browsing, 2 for a picture, 0 for an empty
// document. The tab joins the tab area only after its frame and document are set up, so a failed
// step returns null and leaves the area unchanged. Loading the folder or picture is left to the
// caller.
CChildFrame* CMainFrame::CreateTab(int mode, const ShellLocation* location, LPCITEMIDLIST pidl,
                                   const QString& title) {
    if (!m_pTabArea)
        return nullptr;
    auto document = std::make_unique<CQuorbelDoc>();
    if (!document->OnNewDocument())
        return nullptr;
    // Create takes over the document, so a plain pointer is kept for InitForTab.
    CQuorbelDoc* doc = document.get();
    auto* tab = new CChildFrame(mode, location, pidl);
    if (!tab->Create(std::move(document))) {
        delete tab;
        return nullptr;
    }
    {
        // The inner block ends the wait cursor before the tab is added and the activation work
        // begins.
        WaitCursor wait;
        if (!doc->InitForTab(location, pidl, title)) {
            delete tab;
            return nullptr;
        }
    }
    // Adding makes it current: the menu bar, status bar and layout follow it (OnTabActivated).
    m_pTabArea->AddTab(tab, QString());
    // The tab was added with an empty title. The icon has to wait until now in any case, as it is
    // set through the group and index that the tab has only once it is added.
    tab->SetTabTitle(tab->GetFrameText());
    const QIcon icon = tab->GetFrameIcon();
    if (QTabWidget* group = m_pTabArea->GroupOf(tab))
        group->setTabIcon(group->indexOf(tab), icon);
    return tab;
}

int CMainFrame::GetActiveViewMode() const {
    CShellListCtrl* list = ActiveFileList();
    // Without a list to ask, view mode 1 is the default for new tabs.
    return list ? list->GetViewMode() : 1;
}

CShellListCtrl* CMainFrame::ActiveFileList() const {
    CWorkView* view = GetActiveWorkView();
    return view ? view->GetFileList() : nullptr;
}

QObject* CMainFrame::GetActiveFileList() {
    return ActiveFileList();
}

bool CMainFrame::OpenFolderLocation(const ShellLocation* location, bool newTab) {
    return location && OpenFolderPidl(location->absolute, newTab, 0, 0);
}

void CMainFrame::SetTreeSyncSuppressed(QObject* list, bool suppressed) {
    if (auto* fileList = qobject_cast<CShellListCtrl*>(list))
        fileList->SetNoTreeSync(suppressed);
}

void CMainFrame::SelectFolderTreePidl(const ITEMIDLIST* pidl) {
    if (CShellTreeCtrl* tree = GetShellTreeCtrl(); tree && pidl)
        tree->SelectPidl(pidl);
}

void CMainFrame::SelectCategoryTreePath(const QString& path) {
    if (CCategoryTreeCtrl* tree = m_pCategoryBar ? m_pCategoryBar->GetTreeCtrl() : nullptr)
        tree->SelectPath(path);
}

QObject* CMainFrame::GetCategoryTreeWindow() {
    return m_pCategoryBar ? m_pCategoryBar->GetTreeCtrl() : nullptr;
}

void CMainFrame::RefreshFolderTreeNode(const ITEMIDLIST* pidl) {
    CShellTreeCtrl* tree = GetShellTreeCtrl();
    // Only a folder that already has a node in the tree is refreshed; for any other, or for a null
    // list, nothing happens.
    if (CShellTreeItem* node = tree && pidl ? tree->FindPidlItem(pidl) : nullptr)
        tree->RefreshNode(node);
}

CShellTreeCtrl* CMainFrame::GetShellTreeCtrl() const {
    return m_pFolderBar ? m_pFolderBar->GetTreeCtrl() : nullptr;
}

// The work view of a tab about to browse: thumbnail size, browser layout and browse mode, in
// that order; null when the tab has no list to browse with.
CWorkView* CMainFrame::PrepareBrowseView(CChildFrame* tab, int thumbWidth, int thumbHeight) {
    // Accepts a null tab, so callers can hand on the result of CreateTab unchecked and test only
    // the view.
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    if (!view || !view->GetFileList())
        return nullptr;
    // Zero for both means that the list keeps its size. One value other than zero is enough for
    // both to be passed on.
    if (thumbWidth || thumbHeight)
        view->GetFileList()->SetThumbnailSize(thumbWidth, thumbHeight);
    view->EnterBrowseLayout();
    view->SetMode(1);
    return view;
}

// With newTab false the active tab is browsed and keeps its view mode. The result tells whether
// the browsing worked; a new tab stays open even when it did not.
bool CMainFrame::OpenFolderPidl(LPCITEMIDLIST pidl, bool newTab, int thumbWidth, int thumbHeight) {
    if (!pidl)
        return false;
    // Read before CreateTab, because a new tab becomes the active one at once and the question
    // would then go to its own list.
    const int viewMode = GetActiveViewMode();
    CChildFrame* tab = newTab ? CreateTab(1, nullptr, pidl, QString()) : GetActiveChildFrame();
    CWorkView* view = PrepareBrowseView(tab, thumbWidth, thumbHeight);
    if (!view)
        return false;
    const bool browsed = view->GetFileList()->BrowsePidl(pidl);
    if (newTab)
        view->SetViewModeAndRefresh(viewMode);
    return browsed;
}

bool CMainFrame::OpenFolderPath(const QString& path, bool newTab, int thumbWidth, int thumbHeight) {
    // A drive name alone ("D:") has no counterpart: paths here are whole.
    if (path.isEmpty())
        return false;
    // Taken before the new tab becomes active, as in OpenFolderPidl.
    const int viewMode = GetActiveViewMode();
    CChildFrame* tab = newTab ? CreateTab(1, nullptr, nullptr, path) : GetActiveChildFrame();
    CWorkView* view = PrepareBrowseView(tab, thumbWidth, thumbHeight);
    if (!view)
        return false;
    const bool browsed = view->GetFileList()->BrowsePath(path);
    if (newTab)
        view->SetViewModeAndRefresh(viewMode);
    return browsed;
}

bool CMainFrame::OpenFolderInNewTab(LPCITEMIDLIST pidl, int viewMode, int thumbWidth, int thumbHeight) {
    // Checked before a tab is made, so a list that is no folder leaves no empty tab behind.
    // ReopenClosedTab relies on this when it goes on to try a picture.
    if (!IsFolderList(pidl))
        return false;
    // Has to be settled before CreateTab changes the active tab.
    if (viewMode == -1)
        viewMode = GetActiveViewMode();
    CChildFrame* tab = CreateTab(1, nullptr, pidl, QString());
    CWorkView* view = PrepareBrowseView(tab, thumbWidth, thumbHeight);
    if (!view)
        return false;
    const bool browsed = view->GetFileList()->BrowsePidl(pidl);
    view->SetViewModeAndRefresh(viewMode);
    return browsed;
}

// Differs from OpenFolderInNewTab in that it can put off the loading and returns the tab itself,
// which LoadMDIState needs to select it later.
CChildFrame* CMainFrame::RestoreFolderTab(LPCITEMIDLIST pidl, int viewMode, bool deferred, int thumbWidth,
                                          int thumbHeight) {
    if (!IsFolderList(pidl))
        return nullptr;
    if (viewMode == -1)
        viewMode = GetActiveViewMode();
    CChildFrame* tab = CreateTab(1, nullptr, pidl, QString());
    CWorkView* view = PrepareBrowseView(tab, thumbWidth, thumbHeight);
    if (!view)
        return nullptr;
    view->OpenPidl(pidl, deferred);
    view->SetViewModeAndRefresh(viewMode);
    return tab;
}

CChildFrame* CMainFrame::RestoreCatalogueTab(const QString& path, int viewMode, int thumbWidth,
                                             int thumbHeight) {
    // A category or tag deleted since the tab was saved brings back no tab at all, rather than one
    // that shows nothing.
    if (path.isEmpty() || NamesMissingCategoryOrTag(path))
        return nullptr;
    if (viewMode == -1)
        viewMode = GetActiveViewMode();
    CChildFrame* tab = CreateTab(1, nullptr, nullptr, path);
    // PrepareBrowseView is not used here: the size and the path go to the view itself, and no file
    // list is asked for.
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    if (!view)
        return nullptr;
    if (thumbWidth || thumbHeight)
        view->SetThumbnailSize(thumbWidth, thumbHeight);
    view->OpenPath(path, true);
    view->SetViewModeAndRefresh(viewMode);
    return tab;
}

// A folder opens as it is. For any other path the folder that holds it opens, with the file
// selected: "/pictures/a.jpg" opens "/pictures" and selects "a.jpg".
bool CMainFrame::OpenPathInNewTab(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return OpenFolderPath(path, true, 0, 0);
    LPITEMIDLIST folder = nullptr;
    // absolutePath leaves off the last name, so this is the list of the containing folder. It
    // belongs to this function and is freed below.
    if (FAILED(g_oShellHelper.GetIDListFromPath(info.absolutePath(), folder)))
        return false;
    bool opened = false;
    if (IsFolderList(folder)) {
        const int viewMode = GetActiveViewMode();
        CChildFrame* tab = CreateTab(1, nullptr, folder, QString());
        if (CWorkView* view = PrepareBrowseView(tab, 0, 0)) {
            opened = view->GetFileList()->BrowsePidl(folder);
            view->SetViewModeAndRefresh(viewMode);
            // Comes after the browsing and the change of view mode, when the list has been given
            // the folder to look in. Whether the name was found does not affect the result.
            view->GetFileList()->SelectItemByName(info.fileName());
        }
    }
    g_oShellHelper.FreeITEMID(folder);
    return opened;
}

bool CMainFrame::ViewPictureFile(const QString& path, bool newTab) {
    // Tested before a tab is made or the active one touched, so a refused path changes nothing.
    if (!IsPicturePath(path))
        return false;
    CChildFrame* tab = newTab ? CreateTab(2, nullptr, nullptr, path) : GetActiveChildFrame();
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    return view && view->OnOpenView(2, path);
}

void CMainFrame::NewDocumentTab() {
    CreateTab(0, nullptr, nullptr, QString());
}

bool CMainFrame::EditPicture(const QString& path) {
    if (!IsPicturePath(path))
        return false;
    // Editing takes a new tab each time, where ViewPictureFile can reuse the active one.
    CChildFrame* tab = CreateTab(2, nullptr, nullptr, path);
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    return view && view->OnOpenEdit(2, path);
}

bool CMainFrame::ShowPictureAtStartup(const QString& path) {
    if (!IsPicturePath(path))
        return false;
    CChildFrame* tab = CreateTab(2, nullptr, nullptr, path);
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    return view && view->ShowPathInImageWindow(path);
}

CChildFrame* CMainFrame::RestorePictureTab(LPCITEMIDLIST pidl) {
    const QString path = PathOfList(pidl);
    // For CreateNewWindow this null is the sign to try the same list as a folder.
    if (!IsPicturePath(path))
        return nullptr;
    CChildFrame* tab = CreateTab(2, nullptr, nullptr, path);
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    if (!view)
        return nullptr;
    view->SetMode(2);
    view->OpenImageFile(path);
    view->UpdateFilmstripPosition();
    return tab;
}

bool CMainFrame::OpenImageTab(LPCITEMIDLIST pidl) {
    const QString path = PathOfList(pidl);
    if (!IsPicturePath(path))
        return false;
    CChildFrame* tab = CreateTab(2, nullptr, nullptr, path);
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    return view && view->OnOpenView(2, path);
}

// Takes over the picture. If no tab can be made, the picture is destroyed on return.
CChildFrame* CMainFrame::OpenImageObject(std::unique_ptr<CxImage> picture) {
    if (!picture)
        return nullptr;
    // The picture comes from memory, so there is no path to give the tab as its location or title.
    CChildFrame* tab = CreateTab(2, nullptr, nullptr, QString());
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    if (!view)
        return nullptr;
    view->SetMode(2);
    view->ShowImageObject(std::move(picture));
    view->UpdateFilmstripPosition();
    return tab;
}

CChildFrame* CMainFrame::OnTwainReceive(std::unique_ptr<CxImage> picture) {
    CChildFrame* tab = OpenImageObject(std::move(picture));
    // Set afterwards because it replaces the title that CreateTab took from the frame.
    if (tab)
        tab->SetTabTitle(theApp.GetAcquiredTitle());
    return tab;
}

void CMainFrame::OpenHomeFolder() {
    // Without a home folder the null list is refused and no tab opens. The settings' own view mode
    // and thumbnail size are used here, not those of the active list.
    OpenFolderInNewTab(theSettings.m_pidlHome, theSettings.m_nViewMode, theSettings.m_nThumbWidth,
                       theSettings.m_nThumbHeight);
}

void CMainFrame::RefreshPendingBrowseList() {
    // Until now OnTabActivated has passed false to the tabs it activated. The flag makes later
    // activations pass true, and the active tab is told again below, as it had its activation too
    // early.
    m_bStartupFinished = true;
    CChildFrame* active = GetActiveChildFrame();
    if (active)
        active->OnMDIActivate(true);
    // Each tab group shows its current tab: a restored location waiting there is loaded too, as no
    // activation comes for it.
    for (QTabWidget* group : m_pTabArea ? m_pTabArea->Groups() : QList<QTabWidget*>()) {
        auto* tab = qobject_cast<CChildFrame*>(group->currentWidget());
        // The active tab is left out because OnMDIActivate has just dealt with it.
        CWorkView* view = tab && tab != active ? tab->GetActiveView() : nullptr;
        if (view && view->IsLoadPending())
            view->Refresh();
    }
}

bool CMainFrame::CloseTab(CChildFrame* tab) {
    return m_pTabArea && tab && m_pTabArea->CloseTab(tab);
}

QIcon CMainFrame::TabIconOfIndex(int index) {
    // A negative index stands for no icon and is not stored in the cache.
    if (index < 0)
        return QIcon();
    auto found = m_tabIcons.constFind(index);
    if (found != m_tabIcons.constEnd())
        return *found;
    ShellImageList* small = g_oShellHelper.GetSysImageList(false);
    const QIcon icon = small ? QIcon(small->Pixmap(index)) : QIcon();
    // An empty icon is stored too, so the system's image list is asked only once for each index.
    m_tabIcons.insert(index, icon);
    return icon;
}

void CMainFrame::ShowAddressBars(int layoutMode, bool show) {
    for (CChildFrame* tab : m_pTabArea->Tabs())
        if (tab->LayoutModeOfTab() == layoutMode)
            tab->ShowAddressBar(show);
    // Saved for the layout mode even when no open tab has it, so the choice is not tied to the
    // tabs open now.
    theApp.SaveAddressBarState(layoutMode, show);
}

void CMainFrame::ShowFileListToolBars(int layoutMode, bool show) {
    for (CChildFrame* tab : m_pTabArea->Tabs())
        if (tab->LayoutModeOfTab() == layoutMode)
            tab->ShowFileListToolBar(show);
    theApp.SaveFileListToolBarState(layoutMode, show);
}

void CMainFrame::OnTabActivated(CChildFrame* tab) {
    // Tabs are always whole: the caption bar sees a maximised child while there is a tab.
    if (m_pCaptionBar)
        m_pCaptionBar->SetMDIChildMaximized(tab, tab != nullptr);
    // Without a tab only the caption bar is told; menu bar, status bar and layout stay as the last
    // tab left them.
    if (!tab)
        return;
    SetMenuBarForMode(tab->GetMode());
    CWorkView* view = tab->GetActiveView();
    // The view's mode comes first, as it can differ from the tab's; the tab's own mode serves only
    // when there is no view.
    SelectStatusBarForMode(view ? view->GetMode() : tab->GetMode());
    const int layout = tab->LayoutModeOfTab();
    // While no layout is in force nothing is saved or applied here. Two tabs with the same layout
    // mode share the layout, so a switch between them skips the work.
    if (m_nLayoutMode != kLayoutNone && layout != m_nLayoutMode) {
        // Full screen has to end first, or its arrangement would be saved as the old mode's
        // layout. The save in turn must come before ApplyLayout rearranges the window.
        if (m_fullScreen.IsFullScreen())
            ToggleFullScreen();
        SaveLayout(m_nLayoutMode);
        ApplyLayout(layout);
    }
    // A browse tab after one in the Filestrip view: the preview pane it hid stays hidden for another
    // Filestrip tab and comes back for any other view.
    if (layout == kBrowser && m_bPreviewSuspended) {
        CShellListCtrl* list = view ? view->GetFileList() : nullptr;
        // A tab without a file list counts as any other view, so the pane comes back for it.
        ShowPreviewPane(!list || list->GetViewMode() != CShellListCtrl::kFilestrip);
    }
    // Comes last, when the bars and the layout already fit the tab. During startup the flag is
    // still false.
    tab->OnMDIActivate(m_bStartupFinished);
}

void CMainFrame::OnActiveViewModeChanged(int mode) {
    SelectStatusBarForMode(mode);
    SetMenuBarForMode(mode);
}

void CMainFrame::SetMenuBarForMode(int mode) {
    // Mode 2 has menu bar 130 and every other mode shares 128, so going from mode 0 to 1 returns
    // at the next check.
    const int menuId = mode == 2 ? 130 : 128;
    if (!m_pMenuBar || menuId == m_nMenuBarId)
        return;
    QAction* shown = MenuBarSlot(menuId);
    // m_nMenuBarId must still name the old menu bar here, as it is the key to the slot being
    // hidden. That slot has to exist, since the pointer is used without a check.
    m_menuBarSlots.value(m_nMenuBarId)->setVisible(false);
    shown->setVisible(true);
    m_nMenuBarId = menuId;
    m_pMenuBar = MenuBarIn(shown);
}
