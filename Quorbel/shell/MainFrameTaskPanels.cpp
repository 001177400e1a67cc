// The task pane's pages asked for by the tabs' picture commands.
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/taskpane/TaskPanelId.h"

void CMainFrame::ToggleTaskPanel(int panelId, bool alwaysShow) {
    if (!m_pTaskPane)
        return;
    if (alwaysShow && !m_pTaskPane->isHidden() && m_pTaskPane->ActivePage() == panelId) {
        m_pTaskPane->raise();
        m_pTaskPane->ShowActivePanel();
        return;
    }
    // Panels 1 and 2 are the two tabs of the Properties page (the file's, the catalogue's).
    if (panelId == TASK_PANEL_PROPERTIES || panelId == TASK_PANEL_ORGANIZE) {
        const int tab = panelId == TASK_PANEL_ORGANIZE ? 1 : 0;
        if (!m_pTaskPane->isHidden() && m_pTaskPane->ActivePage() == CTaskPane::kPropertiesPage &&
            m_pTaskPane->PropertiesTab() == tab && !alwaysShow) {
            m_pTaskPane->hide();
            return;
        }
        m_pTaskPane->show();
        m_pTaskPane->raise();
        if (m_pTaskPane->ActivePage() != CTaskPane::kPropertiesPage)
            m_pTaskPane->SetActivePage(CTaskPane::kPropertiesPage);
        m_pTaskPane->SetPropertiesTab(tab);
        m_pTaskPane->ShowActivePanel();
        return;
    }
    // The picture panels' pages are their panel numbers, which no other page of the pane uses.
    ShowTaskPanel(panelId, 0);
}
