/*
 * Answers the picture windows' requests to their frame. Those about a tab or a view climb the
 * widget parents from the asking window; the others go to the global main frame or the application
 * object. Requests that need a main frame, tab or view do nothing, or answer null or false, when
 * it is absent. GetImageWndHost gives the installed host, else one built-in host made at its first
 * use.
 */
#include "Quorbel/image/ImageWndHost.h"

#include <QPointer>
#include <QTabWidget>

#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"

namespace {

// The search starts at the window itself, so a window that is already a T is its own answer; a
// null window gives null.
template <typename T> T* AncestorOf(QWidget* window) {
    for (QWidget* widget = window; widget; widget = widget->parentWidget())
        if (auto* found = qobject_cast<T*>(widget))
            return found;
    return nullptr;
}

// The main frame and its tabs. What they do not offer yet (the task pane's pages, the layouts,
// the context menus) answers "nothing done".
class FrameImageWndHost : public ImageWndHost {
public:
    CQBRibbonStatusBar* StatusBar() override {
        return g_pMainFrame ? g_pMainFrame->ViewerStatusBar() : nullptr;
    }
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
            const int index = group->indexOf(tab);
            // indexOf gives -1 for a group that does not hold this tab.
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
    void RefreshImagePanels() override {}

    void PostViewCommand(QWidget* window, UINT id) override {
        // The QPointer turns null when the view is destroyed, so a command still queued by then is
        // dropped.
        QPointer<CWorkView> view = AncestorOf<CWorkView>(window);
        if (!view)
            return;
        QMetaObject::invokeMethod(
            view.data(),
            [view, id] {
                if (view)
                    view->RouteCommand(id);
            },
            Qt::QueuedConnection);
    }
    void ShowContextMenu(QWidget*, QPoint, bool) override {}
};

ImageWndHost* s_host = nullptr;

} // namespace

ImageWndHost* GetImageWndHost() {
    static FrameImageWndHost frameHost;
    return s_host ? s_host : &frameHost;
}

// The pointer is kept as given: put null back before the host is destroyed.
void SetImageWndHost(ImageWndHost* host) {
    s_host = host;
}
