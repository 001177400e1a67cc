#pragma once
// The canvas panel (template 365): margins around the selected pictures (or the one shown) in
// pixels or in percent of each picture's size, filled with a background colour (automatic: white).
// The panel shows the first picture's size and the size the margins give it while the user types;
// a typed value that is no whole number is refused with a box and changes nothing. OK sends one
// canvas command, which the worker applies to each picture by its own size, unless a margin is
// negative or the first picture's result is too large to make (then a box says so and nothing
// goes). The values survive page changes. User-interface thread only.
#include <QSize>
#include <QString>

#include "Quorbel/image/ResizeRules.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CColorPickerButton;
class CNumSpinCtrl;
class CQBRadioButton;
class CQBSeparator;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgCanvasSize : public CTaskPanelDlg {
    Q_OBJECT
public:
    enum Side { kTop, kLeft, kRight, kBottom, kSideCount };
    enum MarginMode { kPixels, kPercent };

    CDlgCanvasSize();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    const CanvasSpec& BuildCanvasSpec();
    void UpdateNewSizeText();

    // The controls, for tests.
    QLabel* Caption() const { return m_pCaption; }
    QLabel* OriginalSizeText() const { return m_pOriginalText; }
    QLabel* NewSizeText() const { return m_pNewText; }
    CQBRadioButton* ModeButton(int mode) const { return m_pModes[mode]; }
    CNumSpinCtrl* MarginSpin(int side) const { return m_pMargins[side]; }
    QLineEdit* MarginEdit(int side) const;
    CColorPickerButton* ColorButton() const { return m_pColor; }
    QPushButton* OkButton() const { return m_pOK; }
    COLORREF GetBackgroundColor() const { return m_crBackground; }

    // Runs what the OK button runs.
    void Apply() { OnOK(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void EnableControls(bool enable);
    // The four values from their fields; false when one is no whole number, after the box (none
    // while typing for a field emptied or holding a lone sign: its number is still to come).
    bool ReadControls(bool typing);
    void ShowValues();
    void OnMarginChanged();
    void OnModeClicked(int mode);
    void OnColorPicked();

    bool m_bAllSameSize = true;
    QSize m_firstSize{0, 0};
    QSize m_originalSize{0, 0};
    QSize m_newSize{0, 0};
    COLORREF m_crBackground;
    CanvasSpec m_spec;
    int m_margins[kSideCount] = {};
    int m_nMode = kPixels;
    QString m_strOriginalSize;
    QString m_strNewSize;
    bool m_bUpdating = false;

    QLabel* m_pCaption = nullptr;
    CQBSeparator* m_pHeaders[2] = {};
    QLabel* m_pOriginalText = nullptr;
    QLabel* m_pNewText = nullptr;
    CNumSpinCtrl* m_pMargins[kSideCount] = {};
    CQBRadioButton* m_pModes[2] = {};
    CColorPickerButton* m_pColor = nullptr;
    QPushButton* m_pOK = nullptr;
};
