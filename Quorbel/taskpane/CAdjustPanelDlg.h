#pragma once
// The base of the colour adjustment panels: a header, the selection caption and rows of a slider,
// a number field, a spin of two arrows bound to the field and a small reset button, with a Reset
// for all rows. A completed change (a final slider position, a valid number typed, an arrow
// clicked, a reset) sends one command of the panel's kind to the active tab's work view; while a
// slider is dragged only its number follows. A refresh shows the last command of the panel's kind
// when every target agrees on it, else the neutral values, and sends nothing: every write of the
// panel to its own controls runs with m_bUpdating set. The labels take their texts by number
// from the panel's language section (row r's label kFirstLabelId + r, the label at its slider's
// right end kFirstRightLabelId + r), keeping the built-in English where it has none; the panel
// is never narrower than its texts and rows need. User-interface thread only.
#include <QAbstractSpinBox>
#include <QList>
#include <QString>
#include <memory>

#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CQBNumEdit;
class CQBSeparator;
class CTaskSliderCtrl;
class ImageCmd;
class QLabel;
class QPushButton;

// The up-down arrows of a number field: an integer position in a range; an arrow click moves the
// position and writes it as the field's text. User-interface thread only.
class CSpinArrows : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CSpinArrows(QWidget* parent = nullptr);
    void SetBuddy(QLineEdit* buddy) { m_pBuddy = buddy; }
    void SetRange(int nMin, int nMax);
    // Moves to the position (clamped) and writes it into the field.
    void SetPos(int position);
    int GetPos() const { return m_nPosition; }
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int ShownPosition() const;

    QLineEdit* m_pBuddy = nullptr;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPosition = 0;
};

class CAdjustPanelDlg : public CTaskPanelDlg {
    Q_OBJECT
public:
    // One row: its controls' numbers, its label (and the label at the slider's right end, for the
    // rows that name both ends), its range.
    struct Row {
        UINT sliderId, editId, spinId, resetId;
        const char* label;
        const char* rightLabel;
        int nMin, nMax;
    };
    // The header separator and the selection caption.
    static constexpr UINT kHeaderId = 1037;
    static constexpr UINT kCaptionId = 1040;
    // The language numbers of the rows' labels.
    static constexpr UINT kFirstLabelId = 1201;
    static constexpr UINT kFirstRightLabelId = 1211;

    // A reset number of 0: the panel has no Reset for all rows.
    CAdjustPanelDlg(UINT templateId, const char* section, const char* header, QList<Row> rows, UINT resetId);
    ~CAdjustPanelDlg() override;

    void UpdateFromSelection() override;
    void LoadLangTexts() override;
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

    int RowCount() const { return int(m_rows.size()); }
    CTaskSliderCtrl* Slider(int row) const;
    CQBNumEdit* Edit(int row) const;
    CSpinArrows* Spin(int row) const;
    QPushButton* RowResetButton(int row) const;
    QPushButton* ResetButton() const { return m_pReset; }
    QLabel* Caption() const { return m_pCaption; }
    QLabel* Label(int row) const;
    // Null for a row without one.
    QLabel* RightLabel(int row) const;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

    // The panel's command from the slider positions; none for a panel whose ApplyAdjustment sends
    // through a builder of the view.
    virtual std::unique_ptr<ImageCmd> BuildCommand(const QList<int>& /*positions*/) const { return nullptr; }
    // The values a command of the panel's kind holds, row by row; empty for another kind.
    virtual QList<int> ValuesOf(const ImageCmd& command) const = 0;
    // The value a row's R button and Reset set.
    virtual int NeutralValue(int /*row*/) const { return 0; }
    // The rows' values when the targets do not agree.
    virtual int RefreshNeutralValue(int /*row*/) const { return 0; }
    virtual void EnableControls(bool enable);
    // Sends the panel's command to the active tab's work view; nothing without one.
    virtual void ApplyAdjustment();
    // The targets' agreed values, or empty.
    QList<int> AgreedValues(const QList<CItemFile*>& targets) const;

    void OnSliderChanged(UINT id, bool final);
    virtual void OnEditChanged(int row);
    void OnRowReset(int row);
    void OnReset();
    // The selection caption for a number of targets.
    void ShowCaption(int count);
    // Reads the controls into the values; false when a field holds no number.
    bool ReadControls();
    // Shows the values in the controls, under m_bUpdating.
    void ShowValues();
    // The texts at their own sizes, the panel at least as wide as they and the rows need, and
    // every control placed for the panel's width.
    void FitTexts();
    // The view the command goes to, remembered in m_pWorkView; null without one.
    CWorkView* ActiveWorkView();

    QList<Row> m_rows;
    QList<int> m_sliderValues;
    QList<int> m_editValues;
    bool m_bUpdating = false;

private:
    void BuildControls(const char* header);
    void PlaceControls();

    QList<QLabel*> m_labels;
    QList<CTaskSliderCtrl*> m_sliders;
    QList<CQBNumEdit*> m_edits;
    QList<CSpinArrows*> m_spins;
    QList<QPushButton*> m_rowResets;
    // The labels at the right ends of the sliders, null for the rows without one.
    QList<QLabel*> m_rightLabels;
    CQBSeparator* m_pHeader = nullptr;
    QLabel* m_pCaption = nullptr;
    QPushButton* m_pReset = nullptr;
    UINT m_nResetId;
};

// A row's number field, its arrows (none for a field with its own) and R button placed from the
// panel's right edge leftwards, at their heights.
void PlaceRowAtRight(QWidget* edit, QWidget* spin, QWidget* reset, QWidget* panel);
// The width of a row's number field, arrows (may be null) and R button with their gaps.
int RowFieldsWidth(const QWidget* edit, const QWidget* spin, const QWidget* reset);
// The panel width that shows a text control whole at its place (null: none), with beside pixels
// of other controls to its right, before the right margin.
int WidthToShow(const QWidget* text, int beside = 0);
// Sizes each label (null: none) to its text.
void FitLabels(const QList<QLabel*>& labels);
// A row's R button: the reset picture, no text, the picture's width and the number field's height.
void ShowResetPicture(QPushButton* reset);
// A button of the panel at its own width, or wider to the width of a Reset button.
void FitButton(QPushButton* button);
inline constexpr int kButtonWidth = 80;
// The margin the panel layouts keep to the right edge (CTaskPanelDlg.h).
inline constexpr int kPanelRightMargin = 10;
// The gap between a label and the controls beside it.
inline constexpr int kLabelGap = 6;
