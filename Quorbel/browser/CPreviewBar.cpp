#include "Quorbel/browser/CPreviewBar.h"

#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/browser/IPreview.h"
#include "Quorbel/browser/PaneFrame.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/MainFrame.h"

CPreviewBar::CPreviewBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pHost(new CPreviewWnd) {
    delete widget();
    setWidget(new PaneFrame(m_pHost));
    m_pHost->show();
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        const int kind = command.kind;
        MapCommand(
            command.id,
            [this, kind](UINT) {
                if (m_pHost)
                    SendMessage(m_pHost, UM_PREVIEW_SET_KIND, WPARAM(kind));
            },
            [this, kind](CommandUI& ui) {
                if (m_pHost)
                    SendMessage(m_pHost, UM_PREVIEW_UPDATE_KIND, WPARAM(kind), LPARAM(&ui));
                else
                    ui.Enable(false);
            });
    }
    // The menus and keys of the pane's picture are the frame's, which hands them to the pane with
    // the focus: the zoom would otherwise reach the tab's picture.
    QList<UINT> zoomCommands = {kPreviewActualSize, kPreviewFitImage};
    for (const PreviewZoomCommand& command : kPreviewZoomCommands)
        zoomCommands << command.id;
    for (UINT id : zoomCommands)
        MapCommand(
            id,
            [this](UINT id) {
                if (CPrevImageWnd* picture = ShownPicture())
                    picture->RouteCommand(id);
            },
            [this](CommandUI& ui) {
                if (CPrevImageWnd* picture = ShownPicture())
                    picture->RouteUpdate(ui);
                else
                    ui.Enable(false);
            });
}

CPrevImageWnd* CPreviewBar::ShownPicture() const {
    auto* picture =
        m_pHost ? qobject_cast<CPrevImageWnd*>(m_pHost->KindWindowIfMade(kPreviewImage)) : nullptr;
    return picture && !picture->isHidden() ? picture : nullptr;
}

CPreviewBar::~CPreviewBar() {
    // The host's picture window waits for its worker, processing events meanwhile: it goes while
    // the pane and its frame are whole, before Qt deletes the children of a widget being torn down.
    delete std::exchange(m_pHost, nullptr);
}

bool CPreviewBar::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || CQBDockablePane::event(event);
}

LRESULT CPreviewBar::OnMessage(UINT code, WPARAM, LPARAM lParam) {
    if (code != UM_PREVIEW_ITEM)
        return 0;
    auto* copy = reinterpret_cast<CItemFile*>(lParam);
    // The frame keeps its copies until the pane takes them; any other sender hands it over with
    // the message.
    OnPreviewItem(g_pMainFrame && copy ? g_pMainFrame->TakePaneItem(this, copy) : copy);
    return 0;
}

void CPreviewBar::OnPreviewItem(CItemFile* copy) {
    if (!m_pHost) {
        delete copy;
        return;
    }
    if (!m_bFetchOnShow && !isVisible()) {
        delete copy;
        if (m_pHost->IsShowing())
            m_pHost->ShowItem(nullptr);
        return;
    }
    m_bFetchOnShow = false;
    m_pHost->ShowItem(copy);
}

void CPreviewBar::showEvent(QShowEvent* event) {
    CQBDockablePane::showEvent(event);
    AppServices* services = GetAppServices();
    if (!services->IsStartupFinished() || services->IsRestoringLayout())
        return;
    if (CItemFile* copy = services->GetFocusedItemCopy()) {
        m_bFetchOnShow = true;
        OnPreviewItem(copy);
    }
}
