#pragma once
// The resize panel (template 364): a new size for the selected pictures (or the one shown) in
// pixels, in percent, as a print size at a resolution in inches, centimetres or millimetres, or as
// one of the preset sizes, keeping the aspect ratio if asked, with one of eight resampling methods.
// The panel shows the first picture's size and the size the settings give it while the user types;
// OK sends one resample command, which the worker applies to each picture by its own size, unless
// the first picture's result is empty or too large to make (then a box says so and nothing goes).
// The values survive page changes; the first refresh with both values at 0 takes the picture's own
// size. User-interface thread only.
#include <QSize>
#include <QString>

#include "QBCommon/SizeTypes.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CNumSpinCtrl;
class CQBCheckButton;
class CQBRadioButton;
class CQBSeparator;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgResize : public CTaskPanelDlg {
    Q_OBJECT
public:
    enum SizeMode { kPixels, kPercent, kPrintSize, kStandard, kModeCount };
    enum Unit { kInches, kCentimeters, kMillimeters };
    // The presets the list offers: the first rows of g_sizeTypes.
    static constexpr int kPresetRows = 11;

    CDlgResize();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    // The size request of the current settings and the size it gives the first picture.
    const tagSizeType& BuildSizeSpec();
    void UpdateNewSizeText();

    // The controls, for tests.
    QLabel* Caption() const { return m_pCaption; }
    QLabel* OriginalSizeText() const { return m_pOriginalText; }
    QLabel* NewSizeText() const { return m_pNewText; }
    CQBRadioButton* ModeButton(int mode) const { return m_pModes[mode]; }
    CQBCheckButton* KeepAspectCheck() const { return m_pKeep; }
    CNumSpinCtrl* WidthSpin() const { return m_pWidth; }
    CNumSpinCtrl* HeightSpin() const { return m_pHeight; }
    QLineEdit* WidthEdit() const;
    QLineEdit* HeightEdit() const;
    QComboBox* UnitCombo() const { return m_pUnit; }
    QComboBox* ResolutionCombo() const { return m_pResolution; }
    QComboBox* PresetCombo() const { return m_pPreset; }
    QComboBox* MethodCombo() const { return m_pMethod; }
    QPushButton* OkButton() const { return m_pOK; }
    int SizeMode() const { return m_nSizeMode; }
    QSize NewSize() const { return m_newSize; }

    // Runs what the OK button runs.
    void Apply() { OnOK(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void FillLists();
    void SetupSizeSpins(int mode);
    void EnableControls(bool enable);
    void ReadControls();
    void ShowValues();
    void ShowNewSizeText();
    // A size in the unit of the panel's mode from pixels of a side of the original size.
    void ConvertValues(int mode);
    // The mode taken, its radio button checked and the spins set up for it.
    void SetMode(int mode);
    void OnModeClicked(int mode);
    void OnWidthChanged();
    void OnHeightChanged();
    void OnKeepAspectClicked();
    void OnUnitChosen();
    void OnPresetChosen();
    // Pixels from a print-size value by the unit chosen; 0 without a unit or resolution.
    double PrintPixels(double value) const;
    // Pixels to the print-size value of the unit chosen, to two decimals.
    double PrintValue(int pixels) const;
    int Resolution() const;
    const tagSizeType* SelectedPreset() const;

    bool m_bAllSameSize = true;
    QSize m_firstSize{0, 0};
    QSize m_originalSize{0, 0};
    float m_fAspect = 0.0f;
    QSize m_newSize{0, 0};
    tagSizeType m_sizeSpec{1, 0, 0, 0};
    bool m_bKeepAspect = true;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    int m_nSizeMode = kPixels;
    QString m_strOriginalSize;
    QString m_strNewSize;
    // Set while the panel writes its own values into the controls.
    bool m_bUpdating = false;

    QLabel* m_pCaption = nullptr;
    CQBSeparator* m_pHeaders[3] = {};
    QLabel* m_pOriginalText = nullptr;
    QLabel* m_pNewText = nullptr;
    CQBRadioButton* m_pModes[kModeCount] = {};
    CNumSpinCtrl* m_pWidth = nullptr;
    CNumSpinCtrl* m_pHeight = nullptr;
    CQBCheckButton* m_pKeep = nullptr;
    QComboBox* m_pUnit = nullptr;
    QComboBox* m_pResolution = nullptr;
    QComboBox* m_pPreset = nullptr;
    QComboBox* m_pMethod = nullptr;
    QPushButton* m_pOK = nullptr;
};
