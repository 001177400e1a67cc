// The task pane's pages asked for by the tabs' picture commands.
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/MainFrame.h"

void CMainFrame::ToggleTaskPanel(int panelId, bool alwaysShow) {
    if (!m_pTaskPane)
        return;
    if (alwaysShow && !m_pTaskPane->isHidden() && m_pTaskPane->ActivePage() == panelId) {
        m_pTaskPane->raise();
        m_pTaskPane->ShowActivePanel();
        return;
    }
    // The picture panels' pages are their panel numbers, which no other page of the pane uses.
    ShowTaskPanel(panelId, 0);
}
