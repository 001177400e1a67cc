/*
 * Carries the settings of two option pages between their stored values, their controls and the
 * running program. On both pages LoadSettings fills the int members, DoDataExchange moves them to
 * or from the controls, and SaveSettings puts them into theSettings and the ini keys. SaveSettings
 * reads the members and not the controls, so an exchange with save set has to come first. A
 * changed tray or tab choice is also applied to the open windows at once. Starting at login has no
 * ini key: it lives in a startup entry, which is rewritten when it differs from what was last read
 * or written.
 */
#include "Quorbel/shell/CPropGeneral.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QVBoxLayout>

#include "QBUtils/Settings.h"
#include "Quorbel/shell/OptionsApply.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "platform/shell/StartupEntry.h"

namespace {

// Serves both as the argument written into the startup entry and as the text LoadSettings searches
// for in it, so a change here makes entries already on disk read as not silent.
const QString kSilent = QStringLiteral("/silent");
const QString kEntryName = QStringLiteral("Quorbel");

} // namespace

// --- General Operations ---

CPropGeneral::CPropGeneral()
    : CQBMFCPropertyPage(401, QStringLiteral("General Operations"), QStringLiteral("DLG_PROPGENERAL"),
                         QStringLiteral("General")) {}

QString CPropGeneral::StartupFile() {
    return StartupEntryFile(kEntryName);
}

// The order in which the checks join m_checks is the order of the values array in DoDataExchange;
// the control numbers play no part in the pairing.
void CPropGeneral::MakeControls() {
    AddSeparator(QStringLiteral("General Operations"));
    m_checks << MakeCheck(1204, QStringLiteral("Only one instance"))
             << MakeCheck(1153, QStringLiteral("Auto run after window power on"))
             << MakeCheck(1147, QStringLiteral("Enable confirm when exit"))
             << MakeCheck(1205, QStringLiteral("Rotate images based on EXIF orientation"));
    for (QAbstractButton* check : m_checks)
        Column()->addWidget(check);
    QGroupBox* tray = AddGroup(1252, QStringLiteral("System Tray"));
    const QList<QAbstractButton*> trayChecks{
        MakeCheck(1150, QStringLiteral("Show tray icon"), tray),
        MakeCheck(1151, QStringLiteral("Minimize to tray"), tray),
        MakeCheck(1152, QStringLiteral("Close to tray"), tray),
        MakeCheck(1206, QStringLiteral("Show tray only if auto run after window power on"), tray)};
    for (QAbstractButton* check : trayChecks)
        ColumnOf(tray)->addWidget(check);
    // The tray checks follow the four general ones, so "Show tray icon" is m_checks[4] and the
    // silent start is m_checks[7].
    m_checks << trayChecks;
}

bool CPropGeneral::DoDataExchange(bool save) {
    // Paired with m_checks by index: entry 1 is m_nAutoRun because "Auto run" was the second check
    // added. The loop runs to the size of m_checks, so a check added in MakeControls needs its
    // member at the same place here, or the loop reads past the array.
    int* values[] = {&m_nOneInstance, &m_nAutoRun,      &m_nConfirmExit, &m_nAutoRotate,
                     &m_nShowTray,    &m_nMinimizeTray, &m_nCloseTray,   &m_nSilent};
    for (int i = 0; i < m_checks.size(); ++i)
        DDX_Check(save, m_checks[i], *values[i]);
    return true;
}

void CPropGeneral::LoadSettings() {
    m_nOneInstance = GetIniInt(QStringLiteral("OneInstance"), kDefOneInstance);
    m_nConfirmExit = GetIniInt(QStringLiteral("ConfirmExit"), kDefConfirmExit);
    m_nAutoRotate = GetIniInt(QStringLiteral("AutoRotate"), kDefAutoRotate);
    m_nShowTray = GetIniInt(QStringLiteral("ShowTray"), kDefShowTray);
    m_nMinimizeTray = GetIniInt(QStringLiteral("MinimizeTray"), kDefMinimizeTray);
    m_nCloseTray = GetIniInt(QStringLiteral("CloseTray"), kDefCloseTray);
    // These two come from the startup entry. The defaults stand when no command can be read: auto
    // run off, silent on.
    m_nAutoRun = kDefAutoRun;
    m_nSilent = kDefSilent;
    const QString command = ReadStartupCommand(StartupFile());
    if (!command.isNull()) {
        // A command of 9 or more characters counts as auto run, one of 8 or fewer does not. Silent
        // then depends on the argument alone, so an entry without it clears the default of 1.
        m_nAutoRun = command.size() > 8;
        m_nSilent = command.contains(kSilent);
    }
    // Remembered as booleans for SaveStartupEntry, which compares truth values and not the raw
    // ints.
    m_bAutoRunRead = m_nAutoRun != 0;
    m_bSilentRead = m_nSilent != 0;
}

void CPropGeneral::SaveStartupEntry() {
    // Leaves the user's entry untouched when neither state changed. With no entry the states read
    // are off and silent; ticking auto run makes the first comparison differ, and the entry is
    // written with the silent argument.
    if ((m_nAutoRun != 0) == m_bAutoRunRead && (m_nSilent != 0) == m_bSilentRead)
        return;
    const QString file = StartupFile();
    const bool written = m_nAutoRun
                             ? WriteStartupEntry(file, kEntryName, QCoreApplication::applicationFilePath(),
                                                 m_nSilent ? QStringList{kSilent} : QStringList())
                             : RemoveStartupEntry(file);
    // On failure the remembered states stay as they were, so the next save still sees a difference
    // and tries again.
    if (!written) {
        NoteFailedWrite(file);
        return;
    }
    // A second OK on the same page compares with what is now on disk.
    m_bAutoRunRead = m_nAutoRun != 0;
    m_bSilentRead = m_nSilent != 0;
}

void CPropGeneral::SaveSettings() {
    // Takes effect at the next start.
    theSettings.m_nOneInstance = m_nOneInstance;
    SaveStartupEntry();
    theSettings.m_nConfirmExit = m_nConfirmExit;
    theSettings.m_nAutoRotate = m_nAutoRotate;
    // The tray is touched only on a real change. ApplyTraySetting is passed no value, so
    // theSettings takes the new one before the call. The key is written in this branch too, unlike
    // the other keys, which are written at each save.
    if (m_nShowTray != theSettings.m_nShowTray) {
        theSettings.m_nShowTray = m_nShowTray;
        Apply().ApplyTraySetting();
        WriteIniInt(QStringLiteral("ShowTray"), m_nShowTray);
    }
    theSettings.m_nMinimizeTray = m_nMinimizeTray;
    theSettings.m_nCloseTray = m_nCloseTray;
    WriteIniInt(QStringLiteral("OneInstance"), m_nOneInstance);
    WriteIniInt(QStringLiteral("ConfirmExit"), m_nConfirmExit);
    WriteIniInt(QStringLiteral("AutoRotate"), m_nAutoRotate);
    WriteIniInt(QStringLiteral("MinimizeTray"), m_nMinimizeTray);
    WriteIniInt(QStringLiteral("CloseTray"), m_nCloseTray);
}

// Changes the members only; the controls, theSettings, the keys and the startup entry keep their
// state until an exchange and a save. The states read earlier are left alone on purpose: if auto
// run was on, the next save finds 0 against true and removes the entry.
void CPropGeneral::ResetSettings() {
    m_nOneInstance = kDefOneInstance;
    m_nAutoRun = kDefAutoRun;
    m_nConfirmExit = kDefConfirmExit;
    m_nAutoRotate = kDefAutoRotate;
    m_nShowTray = kDefShowTray;
    m_nMinimizeTray = kDefMinimizeTray;
    m_nCloseTray = kDefCloseTray;
    m_nSilent = kDefSilent;
}

// --- Tabs Bar ---

CPropTab::CPropTab()
    : CQBMFCPropertyPage(427, QStringLiteral("Tabs Bar"), QStringLiteral("DLG_TABSBAR"),
                         QStringLiteral("TabsBar")) {}

void CPropTab::MakeControls() {
    AddSeparator(QStringLiteral("Tabs Bar"));
    QGroupBox* general = AddGroup(1255, QStringLiteral("Tab General"));
    // DoDataExchange addresses these three by position, so their order has to match the indices
    // there.
    m_checks << MakeCheck(1178, QStringLiteral("Tabs on top"), general)
             << MakeCheck(1179, QStringLiteral("Show close button on active tab"), general)
             << MakeCheck(1180, QStringLiteral("Show tabs document menu"), general);
    for (QAbstractButton* check : m_checks)
        ColumnOf(general)->addWidget(check);
    QGroupBox* style = AddGroup(1256, QStringLiteral("Tab Style"));
    // The position in m_styles stands for the value of m_nTabStyle: 0 for 3D tabs, 1 for OneNote,
    // 2 for VS2005. Reordering the buttons would change the meaning of values already stored.
    m_styles << MakeRadio(1015, QStringLiteral("3D tabs"), style)
             << MakeRadio(1181, QStringLiteral("OneNote"), style)
             << MakeRadio(1182, QStringLiteral("VS2005"), style);
    for (QAbstractButton* radio : m_styles)
        ColumnOf(style)->addWidget(radio);
}

bool CPropTab::DoDataExchange(bool save) {
    DDX_Check(save, m_checks[0], m_nOnTop);
    DDX_Check(save, m_checks[1], m_nShowClose);
    DDX_Check(save, m_checks[2], m_nShowMenu);
    DDX_Radio(save, m_styles, m_nTabStyle);
    return true;
}

void CPropTab::LoadSettings() {
    m_nOnTop = GetIniInt(QStringLiteral("OnTop"), kDefOnTop);
    m_nShowClose = GetIniInt(QStringLiteral("ShowClose"), kDefShowClose);
    m_nShowMenu = GetIniInt(QStringLiteral("ShowMenu"), kDefShowMenu);
    m_nTabStyle = GetIniInt(QStringLiteral("TabStyle"), kDefTabStyle);
}

void CPropTab::SaveSettings() {
    // One difference among the four is enough for a full redraw, and an unchanged page causes
    // none. theSettings is filled before RedrawAll, which gets no values passed. The keys below
    // are written either way.
    if (m_nOnTop != theSettings.m_nTabOnTop || m_nShowClose != theSettings.m_nTabShowClose ||
        m_nShowMenu != theSettings.m_nTabShowMenu || m_nTabStyle != theSettings.m_nTabStyle) {
        theSettings.m_nTabOnTop = m_nOnTop;
        theSettings.m_nTabShowClose = m_nShowClose;
        theSettings.m_nTabShowMenu = m_nShowMenu;
        theSettings.m_nTabStyle = m_nTabStyle;
        Apply().RedrawAll();
    }
    WriteIniInt(QStringLiteral("OnTop"), m_nOnTop);
    WriteIniInt(QStringLiteral("ShowClose"), m_nShowClose);
    WriteIniInt(QStringLiteral("ShowMenu"), m_nShowMenu);
    WriteIniInt(QStringLiteral("TabStyle"), m_nTabStyle);
}

void CPropTab::ResetSettings() {
    m_nOnTop = kDefOnTop;
    m_nShowClose = kDefShowClose;
    m_nShowMenu = kDefShowMenu;
    m_nTabStyle = kDefTabStyle;
}
