#pragma once
// The caption over the photo effects page (template 441): the number of pictures selected, set
// at each refresh; until the first one it reads "Selected item(s)". It has no language texts of
// its own. User-interface thread only.
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class QLabel;

class CDlgCaption : public CTaskPanelDlg {
    Q_OBJECT
public:
    static constexpr UINT kCaptionId = 1040;

    CDlgCaption();

    void UpdateFromSelection() override;

    QLabel* Caption() const { return m_pCaption; }

private:
    QLabel* m_pCaption = nullptr;
};
