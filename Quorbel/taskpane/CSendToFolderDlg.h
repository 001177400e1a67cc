#pragma once
// The copy or move to folder panel (template 353): one page of the task pane in two modes.
// User-interface thread only.
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CSendToFolderDlg : public CTaskPanelDlg {
    Q_OBJECT
public:
    CSendToFolderDlg();

    // Move mode moves the files, copy mode copies them.
    void SetMoveMode(bool move) { m_bMove = move; }
    bool IsCopyMode() const { return !m_bMove; }

private:
    bool m_bMove = false;
};
