/*
 * Carries a page's settings between the settings file, the page's current values and its controls,
 * with virtual hooks for what differs from page to page. Create runs MakeControls, LoadLangTexts,
 * LoadSettings and then UpdateData(false); OnOK goes the other way through UpdateData(true) and
 * SaveSettings. While values go into the controls UpdateData raises m_bFillingControls, which the
 * handlers wired by KeepInStep check so that filling is not taken for a user's change. Failed
 * writes are collected by file name for the sheet to read.
 */
#include "Quorbel/shell/CQBMFCPropertyPage.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/taskpane/CAdjustPanelDlg.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "Quorbel/ui/CQBSeparator.h"
#include "Quorbel/ui/SchemeColor.h"
#include "platform/Controls.h"
#include "platform/ProfileFile.h"

CQBMFCPropertyPage::CQBMFCPropertyPage(UINT templateId, const QString& caption, const QString& langSection,
                                       const QString& iniSection)
    : m_strLangSection(langSection), m_strIniSection(iniSection), m_nTemplateId(templateId),
      m_strCaption(caption) {}

void CQBMFCPropertyPage::Create(OptionsApply& apply) {
    if (m_bCreated)
        return;
    // Set before the controls are built, so a repeated call returns above and never adds a second
    // layout or set of controls.
    m_bCreated = true;
    m_pApply = &apply;
    m_pColumn = new QVBoxLayout(this);
    m_pColumn->setContentsMargins(12, 8, 12, 8);
    MakeControls();
    // The stretch comes after the page's own controls and takes the spare height, which keeps them
    // together at the top.
    m_pColumn->addStretch(1);
    OnInitDialog();
}

void CQBMFCPropertyPage::OnInitDialog() {
    LoadLangTexts();
    LoadSettings();
    UpdateData(false);
}

bool CQBMFCPropertyPage::DoDataExchange(bool) {
    return true;
}

bool CQBMFCPropertyPage::UpdateData(bool save) {
    if (save)
        return DoDataExchange(true);
    // The rollback restores the earlier flag on return, so a nested call does not end the outer
    // one's filling too soon.
    const QScopedValueRollback filling(m_bFillingControls, true);
    return DoDataExchange(false);
}

void CQBMFCPropertyPage::LoadLangTexts() {
    // The title is saved and put back, so a window text that the translation sets on the page does
    // not stay.
    const QString title = windowTitle();
    LoadLangText(this, m_strLangSection);
    setWindowTitle(title);
}

void CQBMFCPropertyPage::OnOK() {
    UpdateData(true);
    SaveSettings();
}

void CQBMFCPropertyPage::OnReset() {
    ResetSettings();
    UpdateData(false);
}

bool CQBMFCPropertyPage::WriteIniInt(const QString& key, int value) {
    return WriteIniString(key, QString::number(value));
}

bool CQBMFCPropertyPage::WriteIniString(const QString& key, const QString& value) {
    const QString& file = theApp.SettingsFile();
    if (WritePrivateProfileString(m_strIniSection, key, value, file))
        return true;
    NoteFailedWrite(file);
    return false;
}

QString CQBMFCPropertyPage::GetIniString(const QString& key) const {
    return theApp.GetSettingString(m_strIniSection, key);
}

int CQBMFCPropertyPage::GetIniInt(const QString& key, int pageDefault) const {
    return GetPrivateProfileInt(m_strIniSection, key, pageDefault, theApp.SettingsFile());
}

void CQBMFCPropertyPage::NoteFailedWrite(const QString& file) {
    if (!m_failedFiles.contains(file))
        m_failedFiles << file;
}

CQBSeparator* CQBMFCPropertyPage::AddSeparator(const QString& text) {
    auto* separator = new CQBSeparator(text, this);
    SetDlgCtrlID(separator, kSeparatorId);
    m_pColumn->addWidget(separator);
    return separator;
}

CQBCheckButton* CQBMFCPropertyPage::MakeCheck(int id, const QString& text, QWidget* parent) {
    auto* check = new CQBCheckButton(text, parent ? parent : this);
    SetDlgCtrlID(check, id);
    check->SetCheckImages();
    return check;
}

CQBRadioButton* CQBMFCPropertyPage::MakeRadio(int id, const QString& text, QWidget* parent) {
    auto* radio = new CQBRadioButton(text, parent ? parent : this);
    SetDlgCtrlID(radio, id);
    radio->SetRadioImages();
    return radio;
}

QGroupBox* CQBMFCPropertyPage::AddGroup(int id, const QString& title) {
    auto* group = new QGroupBox(title, this);
    SetDlgCtrlID(group, id);
    // Constructing the layout on the group installs it as the group's layout, which is what
    // ColumnOf later casts back.
    new QVBoxLayout(group);
    m_pColumn->addWidget(group);
    return group;
}

QVBoxLayout* CQBMFCPropertyPage::ColumnOf(QGroupBox* group) {
    return qobject_cast<QVBoxLayout*>(group->layout());
}

QLabel* CQBMFCPropertyPage::MakeLabel(int id, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent ? parent : this);
    SetDlgCtrlID(label, id);
    return label;
}

CQBMFCPropertyPage::SliderNumber CQBMFCPropertyPage::MakeSliderNumber(QWidget* parent, QLayout* row,
                                                                      int sliderId, int editId, int spinId) {
    SliderNumber pair;
    pair.slider = new QSlider(Qt::Horizontal, parent);
    pair.edit = new CQBNumEdit(parent);
    pair.spin = new CSpinArrows(parent);
    SetDlgCtrlID(pair.slider, sliderId);
    SetDlgCtrlID(pair.edit, editId);
    SetDlgCtrlID(pair.spin, spinId);
    pair.spin->SetBuddy(pair.edit);
    pair.edit->setFixedWidth(48);
    row->addWidget(pair.slider);
    row->addWidget(pair.edit);
    row->addWidget(pair.spin);
    return pair;
}

void CQBMFCPropertyPage::SetSliderRange(const SliderNumber& pair, int nMin, int nMax) {
    pair.slider->setRange(nMin, nMax);
    pair.spin->SetRange(nMin, nMax);
    pair.edit->SetRange(nMin, nMax);
}

// The slider handler saves the controls, then hands its value to the arrows; if that changes the
// field's text, the second handler runs and sets the slider with its signals blocked, which ends
// the round. The pair is captured by copy but initialized by reference, so the flag must outlive
// the connections, as a member of the page does. Typed text moves the slider only when UpdateData
// accepts the controls.
void CQBMFCPropertyPage::KeepInStep(const SliderNumber& pair, const bool& initialized) {
    connect(pair.slider, &QSlider::valueChanged, this, [this, pair] {
        if (m_bFillingControls)
            return;
        UpdateData(true);
        pair.spin->SetPos(pair.slider->value());
    });
    connect(pair.edit, &QLineEdit::textChanged, this, [this, pair, &initialized] {
        int value = 0;
        if (!m_bFillingControls && initialized && UpdateData(true) && DDX_Number(true, pair.edit, value)) {
            // A move of the slider's own would write the field back while it is typed in.
            const QSignalBlocker quiet(pair.slider);
            // QSlider clamps the value: with a range of 10 to 100, a field holding 1 puts the
            // slider at 10 while the field keeps 1, because no signal comes back.
            pair.slider->setValue(value);
        }
    });
}

bool CQBMFCPropertyPage::DDX_Number(bool save, CQBNumEdit* edit, int& value) {
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    bool ok = false;
    // An empty or half-typed text such as "-" gives ok false, and value keeps what it held.
    const int number = edit->GetWindowText().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

void CQBMFCPropertyPage::DDX_Check(bool save, QAbstractButton* button, int& value) {
    if (save)
        value = button->isChecked() ? 1 : 0;
    else
        button->setChecked(value != 0);
}

void CQBMFCPropertyPage::DDX_Radio(bool save, const QList<QAbstractButton*>& radios, int& value) {
    if (save) {
        value = -1;
        for (int i = 0; i < radios.size(); ++i)
            if (radios[i]->isChecked())
                value = i;
        return;
    }
    for (int i = 0; i < radios.size(); ++i) {
        // Auto-exclusive buttons cannot all be cleared one by one.
        radios[i]->setAutoExclusive(false);
        // With value 1 and three buttons this sets off, on, off; with -1 it clears the whole
        // group.
        radios[i]->setChecked(i == value);
        radios[i]->setAutoExclusive(true);
    }
}

void CQBMFCPropertyPage::ApplySchemeColors() {
    // The colour members start at 0, which is black, so m_bColorsMade is needed to force the first
    // pass when both scheme colours are 0. Returning early matters because paintEvent calls this
    // and setPalette can ask for another repaint, which would otherwise follow each paint.
    if (m_bColorsMade && m_crBackground == theSettings.m_crBackground && m_crText == theSettings.m_crText)
        return;
    m_crBackground = theSettings.m_crBackground;
    m_crText = theSettings.m_crText;
    m_bColorsMade = true;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, SchemeColor(m_crBackground));
    colours.setColor(QPalette::WindowText, SchemeColor(m_crText));
    setPalette(colours);
}

void CQBMFCPropertyPage::paintEvent(QPaintEvent*) {
    ApplySchemeColors();
    QPainter(this).fillRect(rect(), SchemeColor(m_crBackground));
}
