#include "Quorbel/shell/WorkView.h"

#include <QApplication>
#include <QFileInfo>
#include <QToolBar>
#include <QWheelEvent>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellWnd.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/CDlgSaveCtl.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxImage.h"

QString CWorkView::s_strFailChild;

namespace {

LPITEMIDLIST ListOfPath(const QString& path) {
    LPITEMIDLIST list = nullptr;
    if (path.isEmpty() || FAILED(g_oShellHelper.GetIDListFromPath(path, list)))
        return nullptr;
    return list;
}

QString PathOfList(LPCITEMIDLIST list) {
    QString path;
    if (list)
        g_oShellHelper.GetPath(list, path);
    return path;
}

// A path split at its last "/": the folder ("/" for a file of the root) and the name.
void SplitPath(const QString& path, QString& folder, QString& name) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    name = path.mid(slash + 1);
}

bool IsPictureFile(const QString& path) {
    return !path.isEmpty() && ImageTypeFromPath(path) != 0;
}

CChildFrame* TabOf(const QWidget* view) {
    for (QWidget* widget = view->parentWidget(); widget; widget = widget->parentWidget())
        if (auto* tab = qobject_cast<CChildFrame*>(widget))
            return tab;
    return nullptr;
}

void PostItemsChanged() {
    if (QObject* pane = GetAppServices()->GetVisibleTaskPaneWindow())
        PostMessage(pane, UM_ITEMS_CHANGED);
}

} // namespace

CWorkView::CWorkView(int mode, CShellListCtrl* list, QWidget* parent)
    : QWidget(parent), m_pSpareList(list ? list : new CShellListCtrl) {
    setObjectName(QStringLiteral("WorkView"));
    setFocusPolicy(Qt::StrongFocus);
    CreateShellWnd(mode == 1);
    CreateImageWnd(mode == 2);
    m_nMode = mode >= 0 && mode <= 2 ? mode : 0;
    MapSelectCommands();
    MapGoCommands();
    MapClipboardCommands();
    MapStackCommands();
    MapViewCommands();
    MapOpenCommands();
    MapFileCommands();
    MapViewModeCommands();
    MapZoomCommands();
    MapNavigateCommands();
    MapPreviewCommands();
    MapShellCommands();
}

CWorkView::~CWorkView() {
    OnDestroy();
}

bool CWorkView::CreateShellWnd(bool visible) {
    if (m_pShellWnd)
        return true;
    if (s_strFailChild == QLatin1String("ShellWnd"))
        return false;
    m_pShellWnd = new CShellWnd(m_pSpareList.release(), this);
    CShellListCtrl* list = m_pShellWnd->GetListCtrl();
    // A selection change of the browsing list rewrites the status texts and tells the task pane.
    connect(list, &CShellListCtrl::selectionTextsChanged, this, [this, list] {
        if (m_nMode != 1)
            return;
        UpdateStatusBar();
        list->NotifyTaskPane();
    });
    // A change of the entries rewrites the status texts alone: a file gone from under the focus
    // or the selection is no longer named, and the count is the new one.
    connect(list, &CShellListCtrl::entriesChanged, this, [this] {
        if (m_nMode == 1)
            UpdateStatusBar();
    });
    m_pShellWnd->setGeometry(rect());
    m_pShellWnd->setVisible(visible);
    return true;
}

bool CWorkView::CreateImageWnd(bool visible) {
    if (m_pImageWnd)
        return true;
    if (s_strFailChild == QLatin1String("ImageWnd"))
        return false;
    m_pImageWnd = new CImageWnd(this);
    m_pImageWnd->setGeometry(rect());
    m_pImageWnd->setVisible(visible);
    return true;
}

CShellListCtrl* CWorkView::GetFileList() const {
    return m_pShellWnd ? m_pShellWnd->GetListCtrl() : nullptr;
}

// --- Modes -----------------------------------------------------------------------------------

bool CWorkView::SetMode(int mode) {
    if (mode < 0 || mode > 2)
        return false;
    // The child first: a mode whose window cannot be made leaves the status bar, the menus and
    // the children as they were.
    if ((mode == 2 && !CreateImageWnd(true)) || (mode == 1 && !CreateShellWnd(true)))
        return false;
    ApplyModeToFrame(mode);
    if (mode != 2 && m_pImageWnd)
        m_pImageWnd->StopSlideShow();
    switch (mode) {
    case 2:
        if (m_pShellWnd)
            m_pShellWnd->hide();
        m_pImageWnd->show();
        m_pImageWnd->setFocus();
        break;
    case 1:
        if (m_pImageWnd)
            m_pImageWnd->hide();
        m_pShellWnd->show();
        break;
    default:
        if (m_pShellWnd)
            m_pShellWnd->hide();
        if (m_pImageWnd)
            m_pImageWnd->hide();
    }
    if (mode == 1 && m_pImageWnd)
        ReleaseImageItem(true);
    m_nMode = mode;
    return true;
}

CBreadcrumbBar* CWorkView::TabAddressBar() const {
    CChildFrame* tab = TabOf(this);
    return tab ? tab->AddressBar() : nullptr;
}

bool CWorkView::IsActiveView() const {
    return g_pMainFrame && g_pMainFrame->GetActiveWorkView() == this;
}

void CWorkView::ApplyModeToFrame(int mode) {
    if (IsActiveView())
        g_pMainFrame->OnActiveViewModeChanged(mode);
}

void CWorkView::EnterBrowseLayout() {
    CMainFrame* frame = g_pMainFrame;
    if (!IsActiveView() || frame->CurrentLayoutMode() == kBrowser)
        return;
    if (frame->IsFullScreenMode())
        frame->ToggleFullScreen();
    frame->SaveLayout(frame->CurrentLayoutMode());
    frame->ApplyLayout(kBrowser);
    if (CChildFrame* tab = TabOf(this)) {
        tab->ShowAddressBar(theApp.GetAddressBarVisible(kBrowser));
        tab->ShowFileListToolBar(theApp.GetFileListToolBarVisible(kBrowser));
    }
}

void CWorkView::EnterImageLayout(int layoutMode) {
    CMainFrame* frame = g_pMainFrame;
    if (!IsActiveView() || frame->CurrentLayoutMode() == layoutMode)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (frame->IsFullScreenMode())
        frame->ToggleFullScreen();
    frame->SaveLayout(frame->CurrentLayoutMode());
    frame->setUpdatesEnabled(false);
    frame->LoadLayout(layoutMode);
    if (CChildFrame* tab = TabOf(this)) {
        tab->ShowAddressBar(false);
        tab->ShowFileListToolBar(false);
    }
    SetMode(2);
    if (theSettings.m_nViewerFullScreen)
        frame->ToggleFullScreen();
    frame->setUpdatesEnabled(true);
    if (!frame->IsFullScreenMode())
        frame->SetMenuBarVisible(theApp.IsMenuBarVisible());
    if (!frame->HasSavedLayout(layoutMode)) {
        frame->StandardToolBar()->hide();
        frame->ImageToolBar()->hide();
        frame->EditToolBar()->setVisible(layoutMode == kEditMode);
    }
    frame->update();
    QApplication::restoreOverrideCursor();
}

bool CWorkView::OpenInImageMode(int layoutMode, int kind, LPARAM value) {
    m_nEditLayout = layoutMode == kEditMode ? 1 : 0;
    EnterImageLayout(layoutMode);
    const bool shown = OpenIntoImageWindow(kind, value);
    UpdateFilmstripPosition();
    PostItemsChanged();
    return shown;
}

bool CWorkView::HasUnsavedPicture() const {
    if (!m_pImageWnd)
        return false;
    // A list item keeps its edits when the window lets it go, and the list asks about them before
    // they are lost; the edits of an item of the view's or the window's own go with it.
    CItemFile* item = m_pImageWnd->GetCurrentItem();
    if (item && item->IsModified() && (item == m_pOwnItem.get() || m_pImageWnd->IsItemOwned()))
        return true;
    // A picture that no file holds: one pasted or scanned, or one whose file has gone.
    const CxImage* shown = m_pImageWnd->GetShownImage();
    const QString& path = m_pImageWnd->GetImagePath();
    return shown && shown->IsValid() && (path.isEmpty() || !_IsFileExist(path));
}

bool CWorkView::QueryLeavePicture() {
    if (!HasUnsavedPicture())
        return true;
    switch (CDlgSaveCtl::Ask(this)) {
    case CDlgSaveCtl::kSave:
        return SaveShownPicture(false);
    case CDlgSaveCtl::kSaveAs:
        return SaveShownPicture(true);
    case CDlgSaveCtl::kDiscard:
        return true;
    default:
        return false;
    }
}

bool CWorkView::SaveShownPicture(bool asNew) {
    if (!m_pImageWnd)
        return false;
    return asNew ? m_pImageWnd->SaveImageAs() : m_pImageWnd->SaveImage(m_pImageWnd->GetImagePath());
}

bool CWorkView::ReleaseImageItem(bool prompt) {
    if (!m_pImageWnd)
        return true;
    if (prompt && !QueryLeavePicture())
        return false;
    CItemFile* item = m_pImageWnd->GetCurrentItem();
    const bool ownItem = item && item == m_pOwnItem.get();
    // The window gives the item back to its owner and the image cache (and stops its worker)
    // before the copy goes; an item of the window's own is gone after it.
    m_pImageWnd->CloseImage(false);
    if (ownItem) {
        if (CItemFile* home = FindListItemByName(QFileInfo(item->GetTargetPath()).fileName()))
            home->TakeEditHistory(item);
        m_pOwnItem.reset();
    }
    return true;
}

CItemFile* CWorkView::FindListItemByName(const QString&) {
    return nullptr;
}

void CWorkView::OnDestroy() {
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // The waits for the workers deliver the hand-overs they still send: every window is whole now.
    // The processing worker's jobs hold items of the list and the picture window.
    m_pProcessManager.reset();
    m_pSaveManager.reset();
    if (CShellListCtrl* list = GetFileList())
        list->StopThumbnails();
    if (!m_pImageWnd)
        return;
    if (CThumbManager* worker = m_pImageWnd->GetThumbManager())
        worker->StopJob();
    ReleaseImageItem(false);
}

bool CWorkView::CanCloseTab() {
    // The list's question covers its items, the one the picture window shows included.
    CShellListCtrl* list = GetFileList();
    if (list && list->HasModifiedItems() && !list->PrepareToLeaveFolder())
        return false;
    return m_nMode != 2 || QueryLeavePicture();
}

// --- Window messages -----------------------------------------------------------------------------

bool CWorkView::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

void CWorkView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    for (QWidget* child : {static_cast<QWidget*>(m_pShellWnd), static_cast<QWidget*>(m_pImageWnd)})
        if (child) {
            child->setGeometry(rect());
            child->update();
        }
}

void CWorkView::wheelEvent(QWheelEvent* event) {
    if (m_pImageWnd && m_pImageWnd->isVisible()) {
        QWheelEvent copy(m_pImageWnd->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                         event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                         event->phase(), event->inverted());
        QApplication::sendEvent(m_pImageWnd, &copy);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void CWorkView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (m_nMode == 1 && GetFileList())
        GetFileList()->setFocus();
    else if (m_nMode == 2 && m_pImageWnd)
        m_pImageWnd->setFocus();
}

// --- Browse openings -----------------------------------------------------------------------------

void CWorkView::SetViewModeAndRefresh(int viewMode) {
    if (CShellListCtrl* list = GetFileList())
        list->SetViewMode(viewMode);
    UpdateStatusPanes(0x400);
}

void CWorkView::SetThumbnailSize(int width, int height) {
    if (CShellListCtrl* list = GetFileList())
        list->SetThumbnailSize(width, height);
}

bool CWorkView::OpenPidl(LPCITEMIDLIST pidl, bool deferred) {
    EnterBrowseLayout();
    SetMode(1);
    CShellListCtrl* list = GetFileList();
    if (!list)
        return false;
    if (!deferred)
        return list->BrowsePidl(pidl);
    list->SetPidlDeferred(pidl);
    return true;
}

bool CWorkView::OpenPath(const QString& path, bool deferred) {
    EnterBrowseLayout();
    SetMode(1);
    CShellListCtrl* list = GetFileList();
    if (!list)
        return false;
    if (!deferred)
        return list->BrowsePath(path);
    list->SetPathDeferred(path);
    return true;
}

bool CWorkView::IsLoadPending() const {
    return m_nMode == 1 && GetFileList() && GetFileList()->IsLoadPending();
}

void CWorkView::Refresh() {
    CShellListCtrl* list = GetFileList();
    // The list makes its source again for the same place: no history entry, the filter kept.
    if (list && !list->LoadPending() && m_nMode == 1)
        list->ReloadFolder();
}

void CWorkView::SwitchToFilestrip() {
    if (CShellListCtrl* list = GetFileList())
        list->SetViewMode(CShellListCtrl::kFilestrip);
}

void CWorkView::SwitchToSingleList() {
    if (CShellListCtrl* list = GetFileList())
        list->SetViewMode(CShellListCtrl::kThumbnails);
}

// --- Image openings ------------------------------------------------------------------------------

bool CWorkView::OnOpenView(int kind, const QString& path) {
    return OpenInImageMode(kViewer, kind, LPARAM(&path));
}

bool CWorkView::OnOpenEdit(int kind, const QString& path) {
    return OpenInImageMode(kEditMode, kind, LPARAM(&path));
}

bool CWorkView::ShowPathInImageWindow(const QString& path) {
    return OpenIntoImageWindow(kPath, LPARAM(&path));
}

bool CWorkView::OpenImageFile(const QString& path) {
    return OpenIntoImageWindow(kPath, LPARAM(&path));
}

bool CWorkView::ShowImageObject(std::unique_ptr<CxImage> picture) {
    if (!picture)
        return false;
    return OpenIntoImageWindow(kPicture, LPARAM(picture.release()));
}

bool CWorkView::OpenIntoImageWindow(int kind, LPARAM value) {
    if (!LoadIntoImageWindow(kind, value))
        return false;
    // The keys go to the picture just opened. A dialog that chose it may have taken the window's
    // activation with it, and a window system without a window manager gives it back to nobody.
    if (IsActiveView()) {
        m_pImageWnd->activateWindow();
        m_pImageWnd->setFocus();
    }
    return true;
}

bool CWorkView::LoadIntoImageWindow(int kind, LPARAM value) {
    // Whatever shows a picture brings the film strip in step with it.
    const bool shown = ShowInImageWindow(kind, value);
    if (shown)
        RefreshViewAndFilmstrip();
    return shown;
}

bool CWorkView::ShowInImageWindow(int kind, LPARAM value) {
    // A decoded picture is the view's from here on, whatever happens.
    std::unique_ptr<CxImage> picture(kind == kPicture ? reinterpret_cast<CxImage*>(value) : nullptr);
    if (m_nMode != 2 && !SetMode(2))
        return false;
    switch (kind) {
    case kItem: {
        auto* item = reinterpret_cast<CItemFile*>(value);
        // The window takes the item out of the image cache itself.
        if (!item || !m_pImageWnd->ShowItem(item))
            return false;
        m_pOwnItem.reset();
        return true;
    }
    case kPath: {
        const auto* path = reinterpret_cast<const QString*>(value);
        if (!path || !QFileInfo(*path).isFile())
            return false;
        // The hidden list goes to the picture's folder and the window shows the list's own item, so
        // the film strip holds it; a copy only when the list does not list the file.
        if (CItemFile* home = ListItemOfPath(*path))
            return ShowInImageWindow(kItem, LPARAM(home));
        return ShowOwnItem(CreateItemFromPath(*path));
    }
    case kPicture:
        return picture && ShowOwnItem(CreateItemFromImage(picture.release()));
    default:
        return false;
    }
}

bool CWorkView::ReleaseListItemBeforeBrowse() {
    CItemFile* shown = m_pImageWnd ? m_pImageWnd->GetCurrentItem() : nullptr;
    if (!shown || shown == m_pOwnItem.get())
        return true;
    // The list's items go with its source: the picture window gives its one back first.
    return ReleaseImageItem(true);
}

CItemFile* CWorkView::ListItemOfPath(const QString& path) {
    CShellListCtrl* list = GetFileList();
    if (!list)
        return nullptr;
    // A list that has not been anywhere yet (a new picture tab's) goes to the picture's folder;
    // one that shows another folder stays there, and the picture gets a copy.
    if (list->GetCurrentPath().isEmpty())
        OnNavigatePath(kPath, LPARAM(&path));
    QString folder, name;
    SplitPath(path, folder, name);
    return folder == list->GetCurrentPath() ? list->FindItemByName(name) : nullptr;
}

bool CWorkView::ShowOwnItem(CItemFile* item) {
    std::unique_ptr<CItemFile> shown(item);
    if (!shown || !m_pImageWnd->ShowItem(shown.get()))
        return false;
    m_pOwnItem = std::move(shown);
    return true;
}

// --- Back to the browser -------------------------------------------------------------------------

bool CWorkView::SelectInBrowser(int kind, LPARAM value) {
    CShellListCtrl* list = GetFileList();
    if (!list)
        return false;
    switch (kind) {
    case kItem: {
        // The list has no item source of its own yet: an item comes home by its file.
        auto* item = reinterpret_cast<CItemFile*>(value);
        const QString path = item ? item->GetTargetPath() : QString();
        if (!QFileInfo(path).isFile())
            return true;
        return SelectInBrowser(kPath, LPARAM(&path));
    }
    case kPidl: {
        QString folder, name;
        SplitPath(PathOfList(reinterpret_cast<LPCITEMIDLIST>(value)), folder, name);
        if (name.isEmpty())
            return true;
        if (folder != list->GetCurrentPath()) {
            EnterBrowseLayout();
            SetMode(1);
            list->BrowsePath(folder);
        }
        UpdateTitle();
        return true;
    }
    case kPath: {
        const auto* path = reinterpret_cast<const QString*>(value);
        if (!path || path->isEmpty())
            return true;
        QString folder, name;
        SplitPath(*path, folder, name);
        // Folders are the same only when their paths are equal exactly (names differ by case).
        if (folder != list->GetCurrentPath()) {
            EnterBrowseLayout();
            SetMode(1);
            list->BrowsePath(folder);
        }
        UpdateTitle();
        list->SelectItemByName(name);
        return true;
    }
    default:
        UpdateTitle();
        return true;
    }
}

void CWorkView::OnNavigatePath(WPARAM kind, LPARAM value) {
    CShellListCtrl* list = GetFileList();
    if (!list)
        return;
    if (kind == kPidl) {
        auto pidl = reinterpret_cast<LPCITEMIDLIST>(value);
        if (pidl) {
            if (PathOfList(pidl) == list->GetCurrentPath()) {
                UpdateTitle();
                return;
            }
            if (!ReleaseListItemBeforeBrowse())
                return;
            list->BrowsePidl(pidl);
        }
    } else if (kind == kPath) {
        const auto* path = reinterpret_cast<const QString*>(value);
        QString folder, name;
        if (path)
            SplitPath(*path, folder, name);
        if (!folder.isEmpty()) {
            if (folder == list->GetCurrentPath()) {
                list->SelectItemByName(name);
                return;
            }
            if (!ReleaseListItemBeforeBrowse())
                return;
            list->BrowsePath(folder);
            list->SelectItemByName(name);
        }
    }
    list->SetViewMode(CShellListCtrl::kThumbnails);
}

bool CWorkView::SwitchCaptionMode(int captionMode) {
    if (captionMode == 1) {
        if (m_nMode != 2 || !QueryLeavePicture())
            return false;
        const QString path = m_pImageWnd ? m_pImageWnd->GetImagePath() : QString();
        SendMessage(this, UM_BACK_TO_BROWSER, path.isEmpty() ? kNothing : kPath, LPARAM(&path));
        return true;
    }
    if (captionMode != 2 && captionMode != 3)
        return false;
    QString path;
    if (m_nMode == 2 && m_pImageWnd) {
        path = m_pImageWnd->GetImagePath();
    } else if (CShellListCtrl* list = GetFileList()) {
        const QString folder = list->GetCurrentPath();
        auto inFolder = [&folder](const QString& name) {
            return name.isEmpty() ? QString()
                                  : folder + (folder.endsWith(QLatin1Char('/')) ? "" : "/") + name;
        };
        path = inFolder(list->SelectedName());
        for (int row = 0; !IsPictureFile(path) && row < list->GetItemCount(); ++row)
            if (CItemFile* item = list->GetItemAt(row))
                path = item->GetPath();
    }
    if (!IsPictureFile(path)) {
        QBClamMsgBox(captionMode == 2
                         ? GetLangText(QStringLiteral("ID_NO_IMAGES_VIEW"), QStringLiteral("ERR"),
                                       QStringLiteral("There are no pictures to view."))
                         : GetLangText(QStringLiteral("ID_NO_IMAGES_EDIT"), QStringLiteral("ERR"),
                                       QStringLiteral("There are no pictures to edit.")));
        return false;
    }
    SendMessage(this, captionMode == 2 ? UM_OPEN_VIEW : UM_OPEN_EDIT, kPath, LPARAM(&path));
    return true;
}

LRESULT CWorkView::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    switch (code) {
    case UM_OPEN_FOLDER:
        if (wParam == 0 || wParam == 1) {
            EnterBrowseLayout();
            SetMode(1);
            if (CShellListCtrl* list = GetFileList()) {
                if (wParam == 0 && lParam)
                    list->BrowsePath(*reinterpret_cast<const QString*>(lParam));
                else if (auto* location = reinterpret_cast<const ShellLocation*>(lParam))
                    list->BrowsePidl(location->absolute);
            }
        }
        return 0;
    case UM_OPEN_VIEW:
    case UM_OPEN_EDIT:
        // The picture window reports its own load failures.
        OpenInImageMode(code == UM_OPEN_EDIT ? kEditMode : kViewer, int(wParam), lParam);
        return 1;
    case UM_BACK_TO_BROWSER: {
        // An item of the view's own goes when image mode ends: from here it is named by its path.
        QString ownPath;
        if (wParam == kItem && lParam && reinterpret_cast<CItemFile*>(lParam) == m_pOwnItem.get()) {
            ownPath = m_pOwnItem->GetTargetPath();
            wParam = kPath;
            lParam = LPARAM(&ownPath);
        }
        const bool layoutChanged = g_pMainFrame && g_pMainFrame->CurrentLayoutMode() != kBrowser;
        EnterBrowseLayout();
        SetMode(1);
        SelectInBrowser(int(wParam), lParam);
        if (CShellListCtrl* list = GetFileList()) {
            if (list->GetViewMode() == CShellListCtrl::kNoViewMode)
                list->SetViewMode(CShellListCtrl::kThumbnails);
            if (layoutChanged)
                RefreshViewAndFilmstrip();
            list->setFocus();
        }
        PostItemsChanged();
        return 0;
    }
    case UM_NAVIGATE_PATH:
        OnNavigatePath(wParam, lParam);
        return 0;
    case UM_SYNC_IMAGE_WINDOW:
        if (wParam == 0)
            UpdateStatusBar();
        else
            UpdateStatusPanes(int(wParam));
        return 0;
    default:
        return 0;
    }
}

// --- Texts around the view -----------------------------------------------------------------------

void CWorkView::UpdateStatusBar() {
    if (m_pImageWnd && m_pImageWnd->isVisible()) {
        m_pImageWnd->UpdateStatusBar();
        UpdateFilmstripPosition();
    } else if (m_nMode == 1 && m_pShellWnd && g_pMainFrame) {
        // The browser bar is the frame's, shared by the tabs: only the active one writes it.
        const CChildFrame* tab = TabOf(this);
        if (!tab || tab == g_pMainFrame->GetActiveChildFrame())
            m_pShellWnd->UpdateStatusBar(g_pMainFrame->BrowserStatusBar());
    }
}

void CWorkView::UpdateStatusPanes(int mask) {
    if (m_pImageWnd && m_pImageWnd->isVisible()) {
        m_pImageWnd->UpdateZoomControls(UINT(mask));
    } else if (m_nMode == 1 && m_pShellWnd && g_pMainFrame) {
        const CChildFrame* tab = TabOf(this);
        if (!tab || tab == g_pMainFrame->GetActiveChildFrame())
            m_pShellWnd->UpdateStatusPanes(g_pMainFrame->BrowserStatusBar(), mask);
    }
}

void CWorkView::UpdateTitle() {
    if (m_pImageWnd && m_pImageWnd->isVisible()) {
        m_pImageWnd->UpdateFrameTitle();
        return;
    }
    CShellListCtrl* list = GetFileList();
    CChildFrame* tab = TabOf(this);
    if (list && tab && !list->GetCurrentPath().isEmpty()) {
        list->UpdateTabTitle();
        list->UpdateWindowTitle();
    }
}

bool CWorkView::UpdateSidePanes() {
    CShellListCtrl* list = GetFileList();
    return list && g_pMainFrame && list->ShowFocusedInPanes();
}

// --- Where the view is ---------------------------------------------------------------------------

LPITEMIDLIST CWorkView::GetCurrentFolderPidl() const {
    if (m_nMode == 1)
        return GetFileList() ? GetFileList()->GetCurrentPidl() : nullptr;
    if (m_nMode != 2 || !m_pImageWnd || m_pImageWnd->GetImagePath().isEmpty())
        return nullptr;
    return ListOfPath(QFileInfo(m_pImageWnd->GetImagePath()).absolutePath());
}

LPITEMIDLIST CWorkView::GetCurrentPidl() const {
    if (m_nMode == 1)
        return GetFileList() ? GetFileList()->GetCurrentPidl() : nullptr;
    return m_nMode == 2 && m_pImageWnd ? ListOfPath(m_pImageWnd->GetImagePath()) : nullptr;
}

QString CWorkView::GetCurrentPath() const {
    if (m_nMode == 1)
        return GetFileList() ? GetFileList()->GetCurrentPath() : QString();
    return m_nMode == 2 && m_pImageWnd ? m_pImageWnd->GetImagePath() : QString();
}
