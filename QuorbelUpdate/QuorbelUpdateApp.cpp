/*
 * Prepares the updater's folders, configuration, settings and language, then runs the check or the
 * dialog. InitInstance drives it: LoadAppConfig fills the paths, and InitAppLanguage relies on
 * them to find the language and settings files, so the order matters. The checker is handed in and
 * later reads the address, version and language from this object.
 */
#include "QuorbelUpdate/QuorbelUpdateApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

#include "QBCommon/Folders.h"
#include "QBCommon/TempFiles.h"
#include "QBCommon/UserFolders.h"
#include "QBCommon/WebAddresses.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QuorbelUpdate/QuorbelUpdateDlg.h"
#include "QuorbelUpdate/UpdateChecker.h"
#include "QuorbelUpdate/UpdateUrls.h"
#include "platform/ProfileFile.h"
#include "platform/StringTable.h"

namespace {

// The configuration's values are read into buffers of this many characters.
constexpr int kConfigBufferSize = 520;

// The built-in texts that language files translate: the standard buttons and the About item.
void AddUpdaterStrings() {
    AddStringResources({{1, QStringLiteral("OK")},
                        {2, QStringLiteral("Cancel")},
                        {CQuorbelUpdateDlg::IDS_ABOUTBOX, QStringLiteral("&About QuorbelUpdate...")}});
}

} // namespace

bool CQuorbelUpdateApp::InitInstance(const QStringList& arguments, CUpdateChecker& checker) {
    AddUpdaterStrings();
    if (!LoadAppConfig())
        return false;
    InitAppLanguage();
    // The program name is skipped, and the argument must match "/silent" exactly, including case.
    if (arguments.mid(1).contains(QStringLiteral("/silent"))) {
        QString newVersion;
        // The silent check has no widgets to report to. A failed check or one without a newer
        // version ends the program with no window shown.
        if (checker.CheckForUpdate(nullptr, nullptr, newVersion) == CUpdateChecker::NewVersion)
            RunDialog(true, newVersion, checker);
        return false;
    }
    RunDialog(false, QString(), checker);
    return false;
}

bool CQuorbelUpdateApp::LoadAppConfig() {
    return LoadAppConfig(QCoreApplication::applicationFilePath(),
                         QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool CQuorbelUpdateApp::LoadAppConfig(const QString& programFile, const QString& dataRoot) {
    // For "/opt/qb/QuorbelUpdate" the last slash is at 7, so the program folder becomes "/opt/qb/"
    // with its slash kept. The paths below are joined on without adding one.
    const qsizetype slash = programFile.lastIndexOf(QLatin1Char('/'));
    if (programFile.isEmpty() || slash < 0)
        return false;
    m_strProgramFolder = programFile.left(slash + 1);
    m_strConfigFolder = m_strProgramFolder + QStringLiteral("Config/");
    m_strConfigFile = m_strConfigFolder + QStringLiteral("config.ini");

    // ConfigString reads m_strConfigFile, so that path has to be set before these values. Each has
    // a default for a missing entry.
    m_strOwner = ConfigString("General", "Owner", "Halvenor");
    m_strName = ConfigString("General", "Name", "Quorbel");
    m_strVersion = ConfigString("General", "Version", "1.0");
    m_strDescription = ConfigString("General", "Description", "A powerful multi-tabbed picture manager");
    m_strWebsite = ConfigString("General", "Website", kQBWebsite);
    m_strUpdateUrl = ConfigString("Update", "Url", "qb/update.ini");
    m_strLanguageFolder = m_strProgramFolder + QStringLiteral("Language/");

    // Owner, name and version go into the choice of the user folders, so they are read first.
    const QBUserFolders folders =
        QBGetUserFolders(m_strProgramFolder, dataRoot, m_strOwner, m_strName, m_strVersion);
    m_strSettingsFolder = folders.settingsFolder;
    m_strDataFolder = folders.dataFolder;
    m_strUserSettingsFile = m_strSettingsFolder + QStringLiteral("settings.ini");
    m_strSavingFile = m_strSettingsFolder + QStringLiteral("saving.ini");
    m_strDefaultSettingsFile = m_strConfigFolder + QStringLiteral("settings.ini");
    m_strTempFolder = QBTempPath();
    // A folder that cannot be made shows later as settings that are not kept; the check still runs.
    QBCreateUserFolders(folders);

    // Runs after the folders are created, because the copy goes into the settings folder, and
    // before Load(), which reads the settings.
    QBCopyDefaultSettings(m_strDefaultSettingsFile, m_strUserSettingsFile);
    theSettings.SetSettings(m_strUserSettingsFile, m_strDefaultSettingsFile);
    theSettings.Load();

    // Until here the member holds the configured value, by default the relative "qb/update.ini";
    // the web site is needed to make the final address.
    m_strUpdateUrl = MakeUpdateUrl(m_strUpdateUrl, m_strWebsite);
    return true;
}

void CQuorbelUpdateApp::InitAppLanguage() {
    // The checker passes this name to ParseVersionFile along with the version file.
    m_strLanguage = ChooseLanguage(m_strLanguageFolder, m_strUserSettingsFile, m_strDefaultSettingsFile);
    // Without the file the built-in texts are used.
    InitProgramLanguage(m_strLanguageFolder, m_strUserSettingsFile, m_strDefaultSettingsFile);
}

void CQuorbelUpdateApp::RunDialog(bool silent, const QString& newVersion, CUpdateChecker& checker) {
    CQuorbelUpdateDlg dialog(*this, checker, silent, newVersion);
    dialog.exec();
}

QString CQuorbelUpdateApp::ConfigString(const QString& section, const QString& key,
                                        const QString& defaultValue) const {
    // A buffer of 520 characters holds 519 and a terminating null, so a value of 600 characters is
    // cut to 519.
    return GetPrivateProfileString(section, key, defaultValue, m_strConfigFile).left(kConfigBufferSize - 1);
}
