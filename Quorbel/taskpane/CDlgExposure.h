#pragma once
// The exposure panel (template 374): one-click steps of brightness, contrast and saturation. Each
// link sends the menu command of the same step to the active tab's work view, which adds the step
// to every target; the panel keeps no values. User-interface thread only.
#include <QList>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBSeparator;
class CTaskButton;
class QLabel;

class CDlgExposure : public CTaskPanelDlg {
    Q_OBJECT
public:
    // A step's link: its number, its text and the command it sends.
    struct Step {
        UINT linkId;
        const char* text;
        UINT command;
    };
    static constexpr int kStepCount = 6;
    static constexpr UINT kCaptionId = 1040;

    CDlgExposure();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    CTaskButton* StepLink(int step) const { return m_links.value(step); }
    QLabel* Caption() const { return m_pCaption; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnStep(UINT command);

    QLabel* m_pCaption = nullptr;
    QList<CQBSeparator*> m_headers;
    QList<CTaskButton*> m_links;
};
