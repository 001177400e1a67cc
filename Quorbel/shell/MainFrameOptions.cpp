// Confirmed options carried into the windows that already exist; windows made later read the
// settings themselves.
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CMouseGesture.h"

namespace {

void ApplyGestureSwitches(CMouseGesture* tracker, CSettings::GestureContext context) {
    if (!tracker)
        return;
    tracker->SetEnabled(theSettings.m_nRMouseGesture[context] != 0);
    tracker->SetShowTrail(theSettings.m_nShowTrail[context] != 0);
}

} // namespace

void CMainFrame::ApplyViewColors() {
    if (!m_pTabArea)
        return;
    for (CChildFrame* tab : m_pTabArea->Tabs()) {
        CWorkView* view = tab ? tab->GetActiveView() : nullptr;
        if (!view)
            continue;
        if (CShellListCtrl* list = view->GetFileList())
            for (CMouseGesture* tracker : list->GestureTrackers())
                ApplyGestureSwitches(tracker, CSettings::GESTURE_BROWSER);
        if (CImageWnd* picture = view->GetImageWnd())
            ApplyGestureSwitches(picture->GetMouseGesture(), CSettings::GESTURE_VIEWER);
    }
}
