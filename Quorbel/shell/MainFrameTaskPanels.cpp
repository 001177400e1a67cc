// The panel commands of the frame, the tabs and the file list: each brings up one page of the
// task pane by TaskPanelId, or puts the pane away when it already shows it.
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/TaskPanelId.h"

void CMainFrame::ToggleTaskPanel(int panelId, bool alwaysShow) {
    if (!m_pTaskPane)
        return;
    if (!alwaysShow && !m_pTaskPane->isHidden() && m_pTaskPane->GetActivePanelId() == panelId) {
        m_pTaskPane->hide();
        return;
    }
    m_pTaskPane->show();
    m_pTaskPane->raise();
    m_pTaskPane->ShowPanel(panelId, true);
}

void CMainFrame::ShowTaskPane() {
    ToggleTaskPanel(TASK_PANEL_RENAME);
}
