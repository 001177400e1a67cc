#pragma once
// The base of the options sheet's pages. A page object exists with the sheet; its controls are made
// the first time the page is selected (Create): they are numbered, translated from the page's
// language section, and the page reads its keys from the per-user settings file into its current
// values, which then go into the controls. OK takes the controls back into the values and saves them
// (SaveSettings writes the keys, sets theSettings and asks the running windows to follow); Reset
// puts the page's own defaults into the controls. Pages that were never selected write nothing.
//
// Every key a page writes goes to its settings section (m_strIniSection) of theApp's settings file
// one key at a time; a write that fails is remembered by file, so the sheet can report it once.
// The page paints the colour scheme's background ("CrBackground") and writes in its text colour
// ("CrText"). User-interface thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/WinTypes.h"

class CQBCheckButton;
class CQBNumEdit;
class CSpinArrows;
class QSlider;
class CQBRadioButton;
class CQBSeparator;
class OptionsApply;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QVBoxLayout;

class CQBMFCPropertyPage : public QWidget {
    Q_OBJECT
public:
    CQBMFCPropertyPage(UINT templateId, const QString& caption, const QString& langSection,
                       const QString& iniSection);

    UINT TemplateId() const { return m_nTemplateId; }
    // The caption the page was built with (its tree text when the language file has none).
    const QString& Caption() const { return m_strCaption; }
    const QString& LangSection() const { return m_strLangSection; }
    const QString& IniSection() const { return m_strIniSection; }

    // The first selection: the controls, then OnInitDialog. Later calls do nothing.
    void Create(OptionsApply& apply);
    bool IsCreated() const { return m_bCreated; }

    // OK: the controls into the current values, then SaveSettings.
    virtual void OnOK();
    // Reset, and Cancel: the page defaults into the controls; nothing is written.
    virtual void OnReset();

    virtual void LoadSettings() {}
    virtual void SaveSettings() {}
    virtual void ResetSettings() {}
    // The page's texts from its language section: controls by number, keeping the built-in text
    // where the file has none.
    virtual void LoadLangTexts();

    // The files a write of this page failed on, each once.
    const QStringList& FailedFiles() const { return m_failedFiles; }

    static constexpr int kSeparatorId = 1037;

protected:
    // Makes the page's controls (numbered, with their built-in texts); nothing for a bare page.
    virtual void MakeControls() {}
    // The translation, LoadSettings and the transfer to the controls. A page that sets ranges
    // does so after calling this.
    virtual void OnInitDialog();
    // Moves the current values into the controls (save false) or back (save true); false when a
    // control holds a value that cannot be taken.
    virtual bool DoDataExchange(bool save);
    // The controls' own change signals are ignored while values go into them.
    bool UpdateData(bool save);

    // The settings file: integers as "%d", texts as given.
    bool WriteIniInt(const QString& key, int value);
    bool WriteIniString(const QString& key, const QString& value);
    QString GetIniString(const QString& key) const;
    int GetIniInt(const QString& key, int pageDefault) const;
    // Remembers a file that could not be written.
    void NoteFailedWrite(const QString& file);
    OptionsApply& Apply() const { return *m_pApply; }

    // Controls, numbered, with their built-in texts; the layout is the page's column.
    QVBoxLayout* Column() const { return m_pColumn; }
    CQBSeparator* AddSeparator(const QString& text);
    CQBCheckButton* MakeCheck(int id, const QString& text, QWidget* parent = nullptr);
    CQBRadioButton* MakeRadio(int id, const QString& text, QWidget* parent = nullptr);
    // A group box with a column of its own, added to the page's column.
    QGroupBox* AddGroup(int id, const QString& title);
    static QVBoxLayout* ColumnOf(QGroupBox* group);
    QLabel* MakeLabel(int id, const QString& text, QWidget* parent = nullptr);

    // A slider with its number field and the field's arrows, all over one range. The pages keep
    // the two in step: a slider move puts its value into the field through the arrows; a change of
    // the field moves the slider once the page has initialised and the field holds a number.
    struct SliderNumber {
        QSlider* slider = nullptr;
        CQBNumEdit* edit = nullptr;
        CSpinArrows* spin = nullptr;
    };
    // Made in a row of the layout, numbered; the ranges are set by SetSliderRange.
    SliderNumber MakeSliderNumber(QWidget* parent, QLayout* row, int sliderId, int editId, int spinId);
    void SetSliderRange(const SliderNumber& pair, int nMin, int nMax);
    // Wires the two-way rule; `initialized` is the page's flag.
    void KeepInStep(const SliderNumber& pair, const bool& initialized);

    static void DDX_Check(bool save, QAbstractButton* button, int& value);
    // The field's value; false when it holds no number.
    static bool DDX_Number(bool save, CQBNumEdit* edit, int& value);
    // The index of the checked radio button; -1 when none is checked.
    static void DDX_Radio(bool save, const QList<QAbstractButton*>& radios, int& value);

    void paintEvent(QPaintEvent* event) override;

    QString m_strLangSection;
    QString m_strIniSection;

private:
    void ApplySchemeColors();

    UINT m_nTemplateId;
    QString m_strCaption;
    OptionsApply* m_pApply = nullptr;
    QVBoxLayout* m_pColumn = nullptr;
    bool m_bCreated = false;
    bool m_bFillingControls = false;
    QStringList m_failedFiles;
    COLORREF m_crBackground = 0;
    COLORREF m_crText = 0;
    bool m_bColorsMade = false;
};
