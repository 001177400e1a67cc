// Confirmed options carried into the windows that already exist; windows made later read the
// settings themselves.
#include <QLayout>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CMouseGesture.h"

namespace {

// "&Refresh", which a file list maps to reading its folder again.
constexpr UINT kRefreshCommand = 32833;

// Both settings are arrays indexed by context, so the browser and the viewer each keep their own
// pair of switches. Any nonzero value counts as on, and a null tracker is skipped, so callers can
// pass a getter's result unchecked.
void ApplyGestureSwitches(CMouseGesture* tracker, CSettings::GestureContext context) {
    if (!tracker)
        return;
    tracker->SetEnabled(theSettings.m_nRMouseGesture[context] != 0);
    tracker->SetShowTrail(theSettings.m_nShowTrail[context] != 0);
}

} // namespace

// Carries only the mouse gesture switches, no colours; those go through ApplyTreeColors. A tab can
// hold a file list, a picture window, both or neither, so each is tested by itself.
void CMainFrame::ApplyViewColors() {
    if (!m_pTabArea)
        return;
    for (CChildFrame* tab : m_pTabArea->Tabs()) {
        CWorkView* view = tab ? tab->GetActiveView() : nullptr;
        if (!view)
            continue;
        // One list can have several trackers, and all of them get the same browser switches.
        if (CShellListCtrl* list = view->GetFileList())
            for (CMouseGesture* tracker : list->GestureTrackers())
                ApplyGestureSwitches(tracker, CSettings::GESTURE_BROWSER);
        if (CImageWnd* picture = view->GetImageWnd())
            ApplyGestureSwitches(picture->GetMouseGesture(), CSettings::GESTURE_VIEWER);
    }
}

void CMainFrame::ApplyTraySetting() {
    if (theSettings.m_nShowTray)
        AddTrayIcon();
    else
        RemoveTrayIcon();
}

void CMainFrame::ApplyAddressBarSetting() {
    if (!m_pTabArea)
        return;
    for (CChildFrame* tab : m_pTabArea->Tabs())
        if (CBreadcrumbBar* bar = tab->AddressBar())
            bar->SetHistoryLimit(theSettings.m_nPathLimit);
}

// TabFileLists leaves out tabs without a file list and is empty when there is no tab area, so no
// null checks are needed here.
void CMainFrame::ApplyBrowserSettings() {
    for (CShellListCtrl* list : TabFileLists())
        list->UpdateIconSpacing(theSettings.m_nThumbSpacing);
}

void CMainFrame::RefreshAllTabs() {
    // Posted: each list reads its folder once the options page has returned.
    for (CShellListCtrl* list : TabFileLists())
        PostMessage(list, WM_COMMAND, kRefreshCommand);
}

void CMainFrame::RedrawAll() {
    if (m_pTabArea)
        m_pTabArea->EnableMDITabbedGroups(InitMDITabInfo());
    // Activating the layout carries out a pending rearrangement now, before the repaint that
    // update() only queues.
    if (layout())
        layout()->activate();
    update();
}

void CMainFrame::ApplyTreeColors() {
    // The category tree keeps its own colours.
    if (CShellTreeCtrl* tree = GetShellTreeCtrl())
        tree->ApplyColors();
    if (m_pFavBar)
        m_pFavBar->GetTreeCtrl()->ApplyColors();
    if (m_pTaskPane)
        m_pTaskPane->ApplyColors();
    // Covers the lists of background tabs too, so switching tabs later needs no recolouring.
    for (CShellListCtrl* list : TabFileLists())
        list->ApplyColorScheme();
    update();
}
