#pragma once
// The crop panel (template 366): a crop size in pixels or as a print size, free or bound to a
// ratio (a preset, a custom one or the picture's own) in landscape or portrait. In image mode the
// picture window shows a crop selection, half the picture at first: its changes come back into
// the fields (SetSelectionRect) and a size typed reshapes it. In browse mode every selected
// picture gets the same size, centred. No crop is larger than the smallest selected picture.
//
// Two flags break the loop between the panel and the picture window: while the panel reshapes the
// selection (updating) the window's reports are ignored, and while it writes a size into its
// fields (setting the size) their change handlers do nothing.
//
// Ratio sides typed below 1 count as 1 and ratio products saturate, so no side divides by 0 and
// no size leaves int; a resolution of 0 gives sizes of 0, which OK refuses.
//
// User-interface thread only.
#include <QSize>
#include <QString>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CNumSpinCtrl;
class CQBRadioButton;
class CQBSeparator;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Sets an int flag for a scope and clears it when the scope is left, however it is left.
class CFlagMonitor {
public:
    explicit CFlagMonitor(int* flag) : m_pFlag(flag) { *m_pFlag = 1; }
    ~CFlagMonitor() { *m_pFlag = 0; }
    CFlagMonitor(const CFlagMonitor&) = delete;
    CFlagMonitor& operator=(const CFlagMonitor&) = delete;

private:
    int* m_pFlag;
};

class CDlgCrop : public CTaskPanelDlg {
    Q_OBJECT
public:
    enum RatioPreset { kFree, kCustom, kOriginal, kFirstFixedRatio };
    enum SizeMode { kPixels, kPrintSize };
    enum Orientation { kLandscape, kPortrait };

    CDlgCrop();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    // The picture window's selection changed (picture coordinates) with its four bounds; ignored
    // while the panel itself reshapes it.
    void SetSelectionRect(int x1, int y1, int x2, int y2, int a, int b, int c, int d);
    // The crop size and everything that shows it. A side is taken unless a bound (a, c for the
    // width; b, d for the height) is not negative and the current side lies strictly between
    // them; then limited to the largest crop. The panel's own calls pass -1.
    void SetCropSize(int width, int height, int a, int b, int c, int d);

    QSize CropSize() const { return {m_nCropWidth, m_nCropHeight}; }
    QSize LargestSize() const { return m_largest; }
    int RatioWidth() const { return m_nRatioWidth; }
    int RatioHeight() const { return m_nRatioHeight; }
    int Orientation() const { return m_nOrientation; }
    int SizeMode() const { return m_nSizeMode; }
    double MaxWidthValue() const { return m_dMaxWidth; }
    double MaxHeightValue() const { return m_dMaxHeight; }

    // The controls, for tests.
    QLabel* Caption() const { return m_pCaption; }
    QLabel* OriginalSizeText() const { return m_pOriginalText; }
    QLabel* NewSizeText() const { return m_pNewText; }
    QComboBox* RatioCombo() const { return m_pRatio; }
    QLineEdit* RatioWidthEdit() const;
    QLineEdit* RatioHeightEdit() const;
    CQBRadioButton* OrientationButton(int orientation) const { return m_pOrientations[orientation]; }
    CQBRadioButton* ModeButton(int mode) const { return m_pModes[mode]; }
    QLineEdit* WidthEdit() const;
    QLineEdit* HeightEdit() const;
    QComboBox* UnitCombo() const { return m_pUnit; }
    QComboBox* ResolutionCombo() const { return m_pResolution; }
    QPushButton* OkButton() const { return m_pOK; }

    // Runs what the OK button runs.
    void Apply() { OnOK(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void FillRatioList();
    void EnableControls(bool enable);
    void SetupSizeSpins();
    void ReadRatio();
    void ShowRatio(int width, int height);
    void ShowSizeValues();
    // The values of the mode from the crop size.
    void ConvertValues();
    void ShowOrientation();
    void ShowNewSizeText();
    // Pixels of a value of the mode, truncated; values from pixels.
    int ValuePixels(double value) const;
    double PixelsValue(int pixels) const;
    int Resolution() const;
    // The ratio's width over height; at least 1 / INT_MAX.
    double Ratio() const;
    // In image mode, the picture window's selection takes the crop size (under the updating flag).
    void ReshapeSelection();
    // Browse mode: the crop size to the ratio within the largest crop.
    void FitCropToRatio();
    void OnSizeEdited(bool width);
    void OnRatioChosen(int index);
    void OnRatioEdited();
    void OnOrientationClicked(int orientation);
    void OnModeClicked(int mode);
    void OnUnitChosen();
    void OnResolutionChanged();

    int m_bAllSameSize = 1;
    int m_nUpdating = 0;
    int m_nSettingSize = 0;
    QSize m_smallest{0, 0};
    QSize m_largest{0, 0};
    int m_nCropWidth = 0;
    int m_nCropHeight = 0;
    double m_dAspect = -1.0;
    int m_nRatioWidth = 1;
    int m_nRatioHeight = 1;
    int m_nOrientation = kLandscape;
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dMaxWidth = 0.0;
    double m_dMaxHeight = 0.0;
    int m_nSizeMode = kPixels;
    QString m_strOriginalSize;
    QString m_strNewSize;
    int m_nPreset = kFree;

    QLabel* m_pCaption = nullptr;
    CQBSeparator* m_pHeaders[3] = {};
    QLabel* m_pOriginalText = nullptr;
    QLabel* m_pNewText = nullptr;
    QComboBox* m_pRatio = nullptr;
    CNumSpinCtrl* m_pRatioWidth = nullptr;
    CNumSpinCtrl* m_pRatioHeight = nullptr;
    CQBRadioButton* m_pOrientations[2] = {};
    CQBRadioButton* m_pModes[2] = {};
    CNumSpinCtrl* m_pWidth = nullptr;
    CNumSpinCtrl* m_pHeight = nullptr;
    QComboBox* m_pUnit = nullptr;
    QComboBox* m_pResolution = nullptr;
    QPushButton* m_pOK = nullptr;
};
