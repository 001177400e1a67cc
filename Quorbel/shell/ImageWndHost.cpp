/*
 * Passes what a picture window asks for to the part of the shell that can answer: the tab it sits
 * in, its work view and file list, or the main frame with its status bar and task pane. Requests
 * about one window climb its parents to the nearest tab or view, while frame-wide ones go through
 * g_pMainFrame. Where the wanted part is absent, the request does nothing or answers false, null,
 * zero or empty. The host has no fields and looks its targets up again on each call, so a window
 * that changes its parent is served by its new view.
 */
#include "Quorbel/picture/ImageWndHost.h"

#include <QMenu>
#include <QPointer>
#include <QTabWidget>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CDlgSaveCtl.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/shell/FrameImageWndHost.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CDBSetWnd.h"
#include "Quorbel/taskpane/CDlgCrop.h"
#include "Quorbel/taskpane/CDlgText.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "platform/image/CxImage.h"

namespace {

// The search starts with the window itself, so a T passed in is its own answer, and the nearest
// match wins. A null window skips the loop and gives null.
template <typename T> T* AncestorOf(QWidget* window) {
    for (QWidget* widget = window; widget; widget = widget->parentWidget())
        if (auto* found = qobject_cast<T*>(widget))
            return found;
    return nullptr;
}

// Null has two sources, no work view above the window or a view without a list, so callers test
// the result.
CShellListCtrl* FileListOf(QWidget* window) {
    CWorkView* view = AncestorOf<CWorkView>(window);
    return view ? view->GetFileList() : nullptr;
}

// The window's rating and colour popup, a hidden child of the status bar (of the window without
// one), made on first use and gone with the window.
void ShowMarkPopup(CImageWnd* window, bool colour, QPoint globalPoint, QWidget* bar) {
    static const char* const kPopup = "qbMarkPopup";
    QWidget* parent = bar ? bar : window;
    // On first use the property is unset, the value reads as null and a popup is made below.
    auto* popup = qobject_cast<CDBSetWnd*>(window->property(kPopup).value<QObject*>());
    // The popup is placed in its parent's coordinates, so one made under another parent can't be
    // reused, for example when a status bar has appeared since. The replaced popup stays until the
    // window is destroyed.
    if (!popup || popup->parentWidget() != parent) {
        popup = new CDBSetWnd(window, parent);
        // The popup's parent may be the status bar, which can outlive the window, so parentage
        // alone would not remove it.
        QObject::connect(window, &QObject::destroyed, popup, &QObject::deleteLater);
        window->setProperty(kPopup, QVariant::fromValue<QObject*>(popup));
    }
    const QPoint at = parent->mapFromGlobal(globalPoint);
    if (colour)
        popup->ShowColorPicker(window->GetCurrentItem(), at);
    else
        popup->ShowRatingPicker(window->GetCurrentItem(), at);
}

// Enables each command of a menu as the work view's command route says.
void UpdateCommandStates(CWorkView* view, QMenu* menu) {
    // Works through the whole tree of popups, and must run before the menu is shown. From the
    // route's answer only the enabled flag is taken.
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            UpdateCommandStates(view, action->menu());
        } else if (const UINT id = action->property("commandId").toUInt()) {
            // Entries without the commandId property, such as separators, read as 0 and never
            // reach the route.
            CommandUI ui(id);
            view->RouteUpdate(ui);
            action->setEnabled(ui.enabled);
        }
    }
}

// The main frame and its tabs. What they do not offer yet (the layouts,
// the context menus, the list's folder watcher) answers "nothing done".
class FrameImageWndHost : public ImageWndHost {
public:
    QWidget* StatusBar() override { return ViewerBar(); }
    QWidget* FindStatusElement(UINT id) override {
        CQBRibbonStatusBar* bar = ViewerBar();
        return bar ? bar->FindByID(id) : nullptr;
    }
    void RelayoutStatusBar() override {
        if (CQBRibbonStatusBar* bar = ViewerBar()) {
            // The layout must come first, as repaint() draws at once instead of waiting for the
            // event loop.
            bar->RecalcLayout();
            bar->repaint();
        }
    }
    // The leading :: is needed: a plain CommandIcon(id) would find this method and call itself
    // without end.
    QIcon CommandIcon(UINT id) override { return ::CommandIcon(id); }
    QString ApplicationName() override { return theApp.Name(); }
    void SetFrameCaption(const QString& text) override {
        if (g_pMainFrame)
            g_pMainFrame->setWindowTitle(text);
    }
    bool IsFullScreen() override { return g_pMainFrame && g_pMainFrame->IsFullScreenMode(); }
    bool IsImageEditLayout() override { return false; }

    void SetTabTitle(QWidget* window, const QString& text, const QIcon& icon) override {
        CChildFrame* tab = AncestorOf<CChildFrame>(window);
        if (!g_pMainFrame || !tab || !g_pMainFrame->TabArea())
            return;
        for (QTabWidget* group : g_pMainFrame->TabArea()->Groups()) {
            // indexOf gives -1 for a group that doesn't hold the tab, so the loop passes on to the
            // next one.
            const int index = group->indexOf(tab);
            if (index < 0)
                continue;
            group->setTabText(index, text);
            group->setTabIcon(index, icon.isNull() ? g_pMainFrame->windowIcon() : icon);
        }
    }
    void SetAddressPath(QWidget* window, const QString& folder) override {
        if (CChildFrame* tab = AncestorOf<CChildFrame>(window))
            tab->SetAddressPath(folder);
    }
    bool OpenInNewTab(const QString& path) override {
        return g_pMainFrame && g_pMainFrame->ViewPictureFile(path, true);
    }
    // The Properties page shows the picture's facts and marks.
    void RefreshImagePanels() override {
        CTaskPane* pane = g_pMainFrame ? g_pMainFrame->GetTaskPane() : nullptr;
        // A hidden pane is left alone, which saves the work of filling a page nobody sees.
        if (!pane || !pane->isVisible())
            return;
        const int id = pane->GetActivePanelId();
        if (id == TASK_PANEL_PROPERTIES || id == TASK_PANEL_ORGANIZE)
            pane->ShowActivePanel();
    }

    // The command is queued, so it runs after the caller has returned to the event loop. A command
    // that closes the window therefore doesn't destroy it beneath its own event handler.
    void PostViewCommand(QWidget* window, UINT id) override {
        QPointer<CWorkView> view = AncestorOf<CWorkView>(window);
        if (!view)
            return;
        QMetaObject::invokeMethod(
            view.data(),
            [view, id] {
                // The view may be destroyed while the call waits; the QPointer is then null and
                // the command is dropped.
                if (view)
                    view->RouteCommand(id);
            },
            Qt::QueuedConnection);
    }
    void ShowContextMenu(QWidget* window, QPoint globalPoint, bool onSelection) override {
        // The window must itself be a CImageWnd; unlike the view, it is not searched for among the
        // parents.
        auto* image = qobject_cast<CImageWnd*>(window);
        CWorkView* view = AncestorOf<CWorkView>(window);
        if (!image || !view)
            return;
        QMenu* menu = image->CreateContextMenu(onSelection);
        UpdateCommandStates(view, menu);
        // popup() returns while the menu is still open, so the menu can't be deleted here and
        // frees itself on closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPoint);
    }

    CItemFile* FindListItemByName(QWidget* window, const QString& name) override {
        CShellListCtrl* list = FileListOf(window);
        return list && !name.isEmpty() ? list->FindItemByName(name) : nullptr;
    }
    CItemFile* GetSelectedListItem(QWidget* window) override {
        CShellListCtrl* list = FileListOf(window);
        return list ? list->GetSelectedItem() : nullptr;
    }
    void SelectListItem(QWidget* window, CItemFile* item) override {
        // Only the list's own item: a copy of a file elsewhere must not select a namesake. The
        // view's opening may have selected it already.
        CShellListCtrl* list = FileListOf(window);
        // With the item at position 4 and the focused selection also at 4, nothing is called; with
        // the focus at 2, position 4 is selected.
        if (list && item && list->FindItemByName(item->GetFileName()) == item &&
            list->GetFocusedSelectedPosition() != item->GetPosition())
            list->SelectItem(item->GetPosition(), true);
    }
    QString GetListFolder(QWidget* window) override {
        CShellListCtrl* list = FileListOf(window);
        // Catalogue lists ("Tag:\...") show no folder of the file system.
        const QString path = list ? list->GetCurrentPath() : QString();
        // "/home/pictures" is returned as it is, while a "Tag:\..." path gives an empty string, as
        // does a missing list.
        return path.startsWith(QLatin1Char('/')) ? path : QString();
    }
    CItemFile* AddFilesToList(QWidget* window, const QStringList& paths) override {
        CShellListCtrl* list = FileListOf(window);
        QList<CItemFile*> items;
        if (!list || !list->ItemsFromPaths(paths, items))
            return nullptr;
        list->RestartThumbnails();
        // value(0) gives null if the list reported success but delivered no items, where items[0]
        // would be out of range.
        return items.value(0);
    }
    // On false, size keeps what the caller put in it.
    bool GetListThumbSize(QWidget* window, QSize& size) override {
        CShellListCtrl* list = FileListOf(window);
        if (!list)
            return false;
        size = QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight());
        return true;
    }
    void StopListFolderWatch(QWidget* window) override {
        if (CShellListCtrl* list = FileListOf(window))
            list->StopFolderWatch();
    }
    void StartListFolderWatch(QWidget* window) override {
        if (CShellListCtrl* list = FileListOf(window))
            list->StartFolderWatch();
    }
    // A 0 may be the view's own answer or mean that there is no view; the caller can't tell them
    // apart.
    LRESULT SendToWorkView(QWidget* window, UINT code, WPARAM wParam, LPARAM lParam) override {
        CWorkView* view = AncestorOf<CWorkView>(window);
        return view ? SendMessage(view, code, wParam, lParam) : 0;
    }
    void RefreshViewAndFilmstrip(QWidget* window) override {
        if (CWorkView* view = AncestorOf<CWorkView>(window))
            view->RefreshViewAndFilmstrip();
    }
    void ApplyLosslessTransform(QWidget* window, int transform) override {
        if (CWorkView* view = AncestorOf<CWorkView>(window))
            view->ApplyLosslessTransform(transform);
    }
    // UM_FRAME_PING is answered with 1 by the frame, so a 0 for it means that no frame took it.
    LRESULT SendToMainFrame(UINT code, WPARAM wParam, LPARAM lParam) override {
        return g_pMainFrame ? SendMessage(g_pMainFrame, code, wParam, lParam) : 0;
    }
    bool ShowFilmstripItem(QWidget* window, int move) override {
        CWorkView* view = AncestorOf<CWorkView>(window);
        return view && view->ShowFilmstripItem(move);
    }
    void ToggleFullScreen() override {
        if (g_pMainFrame)
            g_pMainFrame->ToggleFullScreen();
    }
    void AddToFilmstrip(CItemFile* item) override {
        if (auto* strip = dynamic_cast<CFilmstripListCtrl*>(GetAppServices()->GetFilmStripWindow()))
            strip->AddItem(item);
    }
    void ShowMarkPicker(CImageWnd* window, bool colour, QPoint globalPoint) override {
        // Without a status bar this passes null, and the popup becomes a child of the picture
        // window instead.
        ShowMarkPopup(window, colour, globalPoint, StatusBar());
    }

    int AskSaveChanges(QWidget* window) override { return CDlgSaveCtl::Ask(window); }
    bool DoSaveAsDialog(QString& path, int& format, QWidget* window) override {
        return theApp.DoSaveAsDialog(path, format, window);
    }
    // Overrides the base class's own body, which makes the same climb, so a change there has no
    // effect on callers of this host.
    bool ApplyCrop(QWidget* window, const QBRect& rect) override {
        CWorkView* view = AncestorOf<CWorkView>(window);
        return view && view->ApplyCrop(rect, 0);
    }
    void SetCropPanelSelection(QWidget*, const QBRect& rect, const QBRect& sizeBounds) override {
        CTaskPane* pane = g_pMainFrame ? g_pMainFrame->GetTaskPane() : nullptr;
        // The rectangle is passed on only while the crop page is the active one; otherwise it is
        // dropped and not kept for later.
        if (!pane || pane->GetActivePanelId() != TASK_PANEL_CROP)
            return;
        if (auto* crop = qobject_cast<CDlgCrop*>(pane->GetPanel(TASK_PANEL_CROP)))
            crop->SetSelectionRect(rect.left, rect.top, rect.right, rect.bottom, sizeBounds.left,
                                   sizeBounds.top, sizeBounds.right, sizeBounds.bottom);
    }
    bool GetTextPanelSettings(TextPanelSettings& settings) override {
        CTaskPane* pane = g_pMainFrame ? g_pMainFrame->GetTaskPane() : nullptr;
        // Unlike the crop page, the text page need not be active, only present and initialized. On
        // false, settings is left untouched.
        auto* text = pane ? qobject_cast<CDlgText*>(pane->GetPanel(TASK_PANEL_ADD_TEXT)) : nullptr;
        if (!text || !text->IsInitialized())
            return false;
        text->FillPanelSettings(settings);
        return true;
    }
    // The host takes ownership. Without a main frame the move never happens, and the picture is
    // freed when the parameter goes out of scope.
    bool OpenImageObject(std::unique_ptr<CxImage> picture) override {
        return g_pMainFrame && g_pMainFrame->OpenImageObject(std::move(picture));
    }

private:
    static CQBRibbonStatusBar* ViewerBar() {
        return g_pMainFrame ? g_pMainFrame->ViewerStatusBar() : nullptr;
    }
};

} // namespace

// The one host is built on the first call and lasts until the program ends. Callers share it and
// must not delete it.
ImageWndHost* TheFrameImageWndHost() {
    static FrameImageWndHost host;
    return &host;
}
