// The work view's commands that open the list's focused selected item: Open (Enter; in image
// mode it goes back to the browser), the folder menu's Browse, viewing in the tab, in full screen
// or in the viewer program, and editing; and those that open the folder shown outside the program.
#include "QBCommon/Process.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/TaskPanelId.h"

namespace {

constexpr UINT kOpen = 33050;
constexpr UINT kBrowse = 33122;
constexpr UINT kOpenForViewing = 32912;
constexpr UINT kViewInViewer = 32913;
constexpr UINT kViewFullScreen = 32914;
constexpr UINT kEdit = 32982;
constexpr UINT kOpenFolderInShell = 33107;
constexpr UINT kShowFolderProperties = 33108;

// The item both focused and selected, as the open commands take it.
CItemFile* FocusedItem(const CShellListCtrl* list) {
    const int position = list ? list->GetFocusedSelectedPosition() : -1;
    return position >= 0 ? list->GetItemAt(position) : nullptr;
}

bool HasSelectedFolder(const CShellListCtrl* list) {
    for (int position : list->GetSelectedPositions())
        if (CItemFile* item = list->GetItemAt(position); item && item->IsFolder())
            return true;
    return false;
}

} // namespace

void CWorkView::MapOpenCommands() {
    MapCommand(kOpen, [this](UINT) {
        if (CShellListCtrl* list = ListTarget())
            list->OpenFocusedItem();
        else if (m_nMode == 2)
            SwitchCaptionMode(1);
    });
    MapCommand(
        kBrowse,
        [this](UINT) {
            if (CShellListCtrl* list = ListTarget())
                list->OpenFocusedItem();
        },
        [this](CommandUI& ui) {
            const CShellListCtrl* list = ListTarget();
            ui.Enable(list && HasSelectedFolder(list));
        });
    // The folder shown, to the desktop's default application or the file manager's properties.
    auto hasFolder = [this](CommandUI& ui) {
        const CShellListCtrl* list = GetFileList();
        ui.Enable(list && list->GetItemSource() && list->GetItemSource()->GetFolderList());
    };
    MapCommand(
        kOpenFolderInShell,
        [this](UINT) {
            if (CShellListCtrl* list = GetFileList())
                list->OpenFolderInShell();
        },
        hasFolder);
    MapCommand(
        kShowFolderProperties,
        [this](UINT) {
            if (CShellListCtrl* list = GetFileList())
                list->ShowFolderProperties();
        },
        hasFolder);
    MapViewingCommands();
}

void CWorkView::MapViewingCommands() {
    auto hasImage = [this](CommandUI& ui) {
        const CShellListCtrl* list = GetFileList();
        ui.Enable(list && list->HasSelectedImage());
    };
    MapCommand(
        kOpenForViewing,
        [this](UINT) {
            if (CItemFile* item = FocusedItem(GetFileList()))
                OnMessage(UM_OPEN_VIEW, kItem, LPARAM(item));
        },
        hasImage);
    // The viewer gets the path as one argument, so no quotes are needed around blanks; a link's
    // target, which the viewer opens. A failed start says nothing.
    MapCommand(
        kViewInViewer,
        [this](UINT) {
            if (CItemFile* item = FocusedItem(GetFileList()))
                _CreateProcess(theApp.ViewerProgram(), {item->GetTargetPath()});
        },
        hasImage);
    MapCommand(
        kViewFullScreen,
        [this](UINT) {
            CItemFile* item = FocusedItem(GetFileList());
            if (!item)
                return;
            OnMessage(UM_OPEN_VIEW, kItem, LPARAM(item));
            if (g_pMainFrame && !g_pMainFrame->IsFullScreenMode())
                g_pMainFrame->ToggleFullScreen();
        },
        hasImage);
    MapCommand(
        kEdit, [this](UINT) { EditSelectedPicture(); },
        [this, hasImage](CommandUI& ui) {
            hasImage(ui);
            if (g_pMainFrame && g_pMainFrame->CurrentLayoutMode() == kEditMode)
                ui.Enable(false);
        });
}

void CWorkView::EditSelectedPicture() {
    if (const CShellListCtrl* list = ListTarget()) {
        QList<CItemFile*> pictures;
        if (list->GetSelectedImageArray(pictures) && pictures.size() == 1)
            OnMessage(UM_OPEN_EDIT, kItem, LPARAM(pictures.first()));
    } else if (m_nMode == 2) {
        if (!m_pImageWnd || !m_pImageWnd->GetCurrentItem())
            return;
        // The picture shown stays: only the layout becomes the edit layout.
        m_nEditLayout = 1;
        EnterImageLayout(kEditMode);
        RefreshViewAndFilmstrip();
    } else {
        return;
    }
    if (g_pMainFrame)
        g_pMainFrame->ToggleTaskPanel(TASK_PANEL_EDIT_IMAGE, true);
}
