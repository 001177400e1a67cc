#pragma once
// The gamma correction panel (template 400): a linked row for one gamma of all channels and three
// rows for the red, green and blue gammas, chosen by two radio buttons; each row a slider of
// 0..500 (the value times 100) and a number spin of 0.01..5.0. A completed change sends one
// command of the chosen mode; switching the mode sends nothing. A refresh shows the targets'
// agreed last gamma command and sends nothing. The channel rows' labels take their texts by
// number as the other adjustment panels' do (CAdjustPanelDlg.h); the panel is never narrower than
// its texts and rows need. User-interface thread only.
#include <QList>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CNumSpinCtrl;
class CQBRadioButton;
class CQBSeparator;
class CTaskSliderCtrl;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgGamma : public CTaskPanelDlg {
    Q_OBJECT
public:
    // The rows: the linked gamma, then red, green and blue.
    static constexpr int kRows = 4;

    CDlgGamma();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    // 0 linked, 1 independent, as the radio buttons show it.
    void SetChannelMode(int mode);
    int GetChannelMode() const;

    CTaskSliderCtrl* Slider(int row) const { return m_sliders[row]; }
    CNumSpinCtrl* Spin(int row) const { return m_spins[row]; }
    QLineEdit* Edit(int row) const;
    QPushButton* RowResetButton(int row) const { return m_rowResets[row]; }
    QPushButton* ResetButton() const { return m_pReset; }
    CQBRadioButton* RadioButton(int mode) const { return mode ? m_pIndependent : m_pLinked; }
    QLabel* Caption() const { return m_pCaption; }
    // Null for the linked row.
    QLabel* Label(int row) const { return m_labels[row]; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void EnableControls(bool enable);
    // The texts at their own sizes, the panel at least as wide as they and the rows need, and
    // every control placed for the panel's width.
    void FitTexts();
    void PlaceControls();
    // Reads the four fields; false, after the box asking for a number, when one holds none.
    bool ReadControls();
    void ShowValues();
    void OnSliderChanged(UINT id, bool final);
    void OnEditChanged(int row);
    void OnRowReset(int row);
    void OnReset();
    void OnChannelModeClicked();
    void ApplyAdjustment();

    float m_values[kRows] = {1.0f, 1.0f, 1.0f, 1.0f};
    int m_positions[kRows] = {100, 100, 100, 100};
    int m_nChannelMode = 0;
    bool m_bUpdating = false;
    bool m_bEnabled = false;

    QList<QLabel*> m_labels;
    QList<CTaskSliderCtrl*> m_sliders;
    QList<CNumSpinCtrl*> m_spins;
    QList<QPushButton*> m_rowResets;
    CQBSeparator* m_pHeader = nullptr;
    QLabel* m_pCaption = nullptr;
    CQBRadioButton* m_pLinked = nullptr;
    CQBRadioButton* m_pIndependent = nullptr;
    QPushButton* m_pReset = nullptr;
};
