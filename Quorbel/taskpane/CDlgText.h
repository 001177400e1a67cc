#pragma once
// The Add Text panel (template 377): a text in a font, size, colour, style and alignment that OK
// writes into a rectangle of the pictures: in image mode the picture window's selection, where
// the text is previewed while the page shows; in browse mode the tab's picture-window selection,
// 300 x 100 when it has none, on every selected picture. The text is cut to 4,095 characters,
// never inside a surrogate pair; symbol fonts are not taken.
//
// User-interface thread only.
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"

class CColorPickerButton;
class CQBSeparator;
class QFontComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;
struct TextPanelSettings;

class CDlgText : public CTaskPanelDlg {
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 4095;
    enum Style { kBold, kItalic, kUnderline };
    enum Alignment { kLeft, kCentre, kRight };

    CDlgText();

    void UpdateFromSelection() override;
    void LoadLangTexts() override;

    const TextInfo& GetTextInfo() const { return m_textInfo; }
    // What the picture window's preview draws: the text, the font at the size's pixel height, the
    // colour and the alignment as DrawText flags.
    void FillPanelSettings(TextPanelSettings& settings) const;
    // The text edit and the text emptied (after the text was written).
    void EmptyText();

    // The controls, for tests.
    QLabel* Caption() const { return m_pCaption; }
    QPlainTextEdit* TextEdit() const { return m_pText; }
    QFontComboBox* FontCombo() const { return m_pFont; }
    CColorPickerButton* ColorButton() const { return m_pColor; }
    QToolButton* StyleButton(int style) const { return m_pStyles[style]; }
    QToolButton* AlignButton(int alignment) const { return m_pAligns[alignment]; }
    QSlider* SizeSlider() const { return m_pSize; }
    QSlider* OpacitySlider() const { return m_pOpacity; }
    QPushButton* OkButton() const { return m_pOK; }

    // Runs what the OK button runs.
    void Apply() { OnOK(); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void EnableControls(bool enable);
    // The picture window rebuilds its text font (when asked) and draws the preview again.
    void Preview(bool font);
    void OnTextEdited();
    void OnFontChosen();
    void OnStyleClicked();
    void OnAlignClicked(int alignment);
    void OnColorPicked();
    void OnSizeMoved(int value);

    TextInfo m_textInfo;

    QLabel* m_pCaption = nullptr;
    CQBSeparator* m_pHeaders[2] = {};
    QPlainTextEdit* m_pText = nullptr;
    QFontComboBox* m_pFont = nullptr;
    CColorPickerButton* m_pColor = nullptr;
    QToolButton* m_pStyles[3] = {};
    QToolButton* m_pAligns[3] = {};
    QLabel* m_pOpacityLabel = nullptr;
    QSlider* m_pOpacity = nullptr;
    QSlider* m_pSize = nullptr;
    QPushButton* m_pOK = nullptr;
};

// The text cut to at most length characters, never between the halves of a surrogate pair.
QString CutText(const QString& text, int length);
