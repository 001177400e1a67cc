// The main window's "View &Plugin" commands reach the preview pane's host through the view: a
// command is posted to it, a state request sent.
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"

namespace {

constexpr UINT kPreviewPaneId = 135;

CPreviewWnd* PreviewHost() {
    auto* bar = g_pMainFrame ? qobject_cast<CPreviewBar*>(g_pMainFrame->PaneById(kPreviewPaneId)) : nullptr;
    return bar ? bar->GetHost() : nullptr;
}

} // namespace

void CWorkView::MapPreviewCommands() {
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        const int kind = command.kind;
        MapCommand(
            command.id,
            [this, kind](UINT) {
                CPreviewWnd* host = PreviewHost();
                if (GetFileList() && host)
                    PostMessage(host, UM_PREVIEW_SET_KIND, WPARAM(kind));
            },
            [this, kind](CommandUI& ui) {
                CPreviewWnd* host = PreviewHost();
                if (GetFileList() && host)
                    SendMessage(host, UM_PREVIEW_UPDATE_KIND, WPARAM(kind), LPARAM(&ui));
                else
                    ui.Enable(false);
            });
    }
}
