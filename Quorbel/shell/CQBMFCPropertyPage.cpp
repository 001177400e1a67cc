#include "Quorbel/shell/CQBMFCPropertyPage.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/CQBCheckButton.h"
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
    m_bCreated = true;
    m_pApply = &apply;
    m_pColumn = new QVBoxLayout(this);
    m_pColumn->setContentsMargins(12, 8, 12, 8);
    MakeControls();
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

void CQBMFCPropertyPage::LoadLangTexts() {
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
        radios[i]->setChecked(i == value);
        radios[i]->setAutoExclusive(true);
    }
}

void CQBMFCPropertyPage::ApplySchemeColors() {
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
