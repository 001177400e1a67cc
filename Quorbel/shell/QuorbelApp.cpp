/*
 * Builds the program's paths, reads its branding and settings, and opens and closes the two
 * catalogues. InitPaths leads: it names the configuration file, reads the branding from it, has
 * SetUpPaths derive the per-user paths from owner, name and version, then seeds and loads the
 * settings. Language, skin and format lists read those paths or settings, so they are set up
 * afterwards. CloseCatalogues ends what OpenCatalogues began, while EndWithoutTheDisplay saves
 * without freeing and ends the process on the spot.
 */
#include "Quorbel/shell/QuorbelApp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

#include "QBCommon/Folders.h"
#include "QBCommon/MessageBoxes.h"
#include "QBCommon/Paths.h"
#include "QBCommon/TempFiles.h"
#include "QBCommon/UserFolders.h"
#include "QBCommon/WebAddresses.h"
#include "QBUtils/CyoUtils.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CDBManager.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/FrameImageWndHost.h"
#include "Quorbel/shell/StartupServices.h"
#include "Quorbel/shell/StaticTables.h"
#include "platform/ProfileFile.h"
#include "platform/StringTable.h"

namespace {

// The product's own addresses, used whenever "config.ini" holds none or a damaged one.
const char kBuiltInEmail[] = "support@quorbel.com";
const char kBuiltInForumPage[] = "forum/";

// A substring test, as the lists are plain texts: "MP" also matches a list holding "MP3".
bool ExtensionListed(const QString& path, const QString& list) {
    const QString ext = _GetExtName(path);
    // Every text contains the empty one, so a file without an extension has to be ruled out first.
    // Only the extension is raised to upper case: a list written in lower case matches no letters.
    return !ext.isEmpty() && list.contains(ext.toUpper());
}

// The web links are handed to the desktop as they stand, so a value that is not a plain web
// address (another scheme, a file, a command) is not taken.
bool IsWebAddress(const QString& text) {
    // Strict parsing refuses malformed text instead of repairing it. The scheme comes back in
    // lower case, so one typed in capitals passes too. An address without a host, or with a user
    // name before the host, is refused.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}

bool IsEmailAddress(const QString& text) {
    // Compiled once, on the first call. The part after the "@" needs a dot with text on both sides
    // of it, so a bare host name fails, and so does one that ends in a dot.
    static const QRegularExpression address(QStringLiteral("^[^@\\s<>\"]+@[^@\\s<>\"]+\\.[^@\\s<>\".]+$"));
    return address.match(text).hasMatch();
}

} // namespace

CQuorbelApp::CQuorbelApp() {
    MapAppCommands();
    // The program's application answers the model and hosts the picture windows; another one
    // (a test's) leaves them as they are.
    if (this == &theApp) {
        SetDefaultAppServices(&m_services);
        SetDefaultImageWndHost(TheFrameImageWndHost());
    }
}

CQuorbelApp::~CQuorbelApp() {
    if (this == &theApp) {
        // The destructor's body runs before the members are destroyed, so the default pointer to
        // m_services is withdrawn while that object still exists.
        SetDefaultImageWndHost(nullptr);
        SetDefaultAppServices(nullptr);
    }
}

void CQuorbelApp::EndWithoutTheDisplay() {
    // The window cannot be torn down without a display, nor can the workers and the objects
    // they read be freed under them: what is kept in memory is written and the process ends here.
    if (m_bCataloguesOpen)
        CloseCatalogues(false);
    SaveRecentFileList();
    // _Exit runs no static destructors or exit handlers and need not flush the C streams, so
    // buffered output is written out first.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

// Needs only its arguments, so it can be called without InitPaths. It may run again: each call
// derives the per-user paths afresh.
void CQuorbelApp::SetUpPaths(const QString& programFolder, const QString& localDataRoot, const QString& owner,
                             const QString& name, const QString& version) {
    m_strProgramFolder = QBWithSlash(programFolder);
    m_strOwner = owner;
    m_strName = name;
    m_strVersion = version;
    // The viewer and the updater build the same folders, so all three share the settings.
    const QBUserFolders folders = QBGetUserFolders(programFolder, localDataRoot, owner, name, version);
    // Without a local data folder the per-user files live below the program folder, as in a
    // portable installation.
    m_strLocalDataRoot = localDataRoot.isEmpty() ? m_strProgramFolder : localDataRoot;
    m_strSettingsFolder = folders.settingsFolder;
    // No folder given names no per-user files (never the root's).
    if (programFolder.isEmpty() && localDataRoot.isEmpty()) {
        m_strProgramFolder = m_strLocalDataRoot = m_strSettingsFolder = m_strRoamingFolder = QString();
        m_strSettingsFile = m_strOlderCataloguePath = m_strDatabaseFolder = QString();
        m_strSavingFile = m_strHistoryFile = m_strProfileFile = QString();
        // Leaving here also skips the folder creation below, and the temporary folder keeps the
        // value it had.
        return;
    }
    m_strRoamingFolder = folders.dataFolder;
    // The names are appended directly, which relies on the settings folder ending with "/". The
    // database folder is the exception among these paths: it is kept without one.
    m_strSettingsFile = m_strSettingsFolder + QStringLiteral("settings.ini");
    m_strOlderCataloguePath = m_strSettingsFolder + QStringLiteral("quorbel.db");
    m_strDatabaseFolder = m_strSettingsFolder + QStringLiteral("Database");
    m_strSavingFile = m_strSettingsFolder + QStringLiteral("saving.ini");
    m_strHistoryFile = m_strSettingsFolder + QStringLiteral("history.ini");
    m_strProfileFile = m_strSettingsFolder + QStringLiteral("profile.ini");
    // The system's shared temporary folder would let others predict and take our names.
    m_strTempFolder = QBTempPath();
    // Failures are not errors here: the catalogues report their own when they cannot open.
    MakeFullDirPath(DelLastBackslash(std::as_const(m_strSettingsFolder)));
    MakeFullDirPath(m_strDatabaseFolder);
    MakeFullDirPath(DelLastBackslash(std::as_const(m_strRoamingFolder)));
}

QString CQuorbelApp::ProgramDirectory() {
    return QCoreApplication::applicationDirPath();
}

QString CQuorbelApp::LocalDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool CQuorbelApp::InitPaths(const QString& programFolder, const QString& localDataRoot) {
    // An unknown program folder is refused before any member is touched, so a failed call leaves
    // the earlier paths standing.
    if (programFolder.isEmpty())
        return false;
    m_strProgramFolder = QBWithSlash(programFolder);
    m_strConfigFolder = m_strProgramFolder + QStringLiteral("Config/");
    m_strConfigFile = m_strConfigFolder + QStringLiteral("config.ini");
    m_strDefaultSettingsFile = m_strConfigFolder + QStringLiteral("settings.ini");
    // Must follow the naming of m_strConfigFile, which GetConfigString reads from, here and for
    // the owner, name and version below.
    ReadBranding();
    m_strHelpFile = m_strProgramFolder + QStringLiteral("Quorbel.chm");
    m_strViewerProgram = m_strProgramFolder + QStringLiteral("QuorbelEye");
    m_strUpdaterProgram = m_strProgramFolder + QStringLiteral("QuorbelUpdate");
    m_strSkinRoot = m_strProgramFolder + QStringLiteral("Skin/");
    m_strLanguageRoot = m_strProgramFolder + QStringLiteral("Language/");
    m_strImageFolder = m_strProgramFolder + QStringLiteral("Resources/Images/");
    m_strLoadingPicture = m_strImageFolder + QStringLiteral("hit_bg2.png");
    SetUpPaths(m_strProgramFolder, localDataRoot,
               GetConfigString(QStringLiteral("Owner"), QStringLiteral("Halvenor")),
               GetConfigString(QStringLiteral("Name"), QStringLiteral("Quorbel")),
               GetConfigString(QStringLiteral("Version"), QStringLiteral("1.0")));
    // Comes after SetUpPaths, which stores the owner and name used here. Both are filled in by one
    // arg call, so a "%1" or "%2" inside the owner is not replaced in turn.
    m_strTabLayoutRegistryPath = QStringLiteral("Software\\%1\\%2\\MDIState\\").arg(m_strOwner, m_strName);
    // Seeding comes before loading, so that a first start already reads the installed values from
    // the user's file.
    CopyDefaultSettings();
    theSettings.SetSettings(m_strSettingsFile, m_strDefaultSettingsFile);
    theSettings.Load();
    return true;
}

// A missing address reads as empty text and fails the same test as a damaged one, so both end at
// the built-in value. The other texts are taken unchecked.
void CQuorbelApp::ReadBranding() {
    m_strOwnerLabel = GetConfigString(QStringLiteral("OwnerLabel"), QStringLiteral("Halvenor"));
    m_strOriVersion = GetConfigString(QStringLiteral("OriVersion"), QStringLiteral("1.0.0.1"));
    m_strDescription = GetConfigString(QStringLiteral("Description"),
                                       QStringLiteral("A powerful multi-tabbed picture manager"));
    const QString website = GetConfigString(QStringLiteral("Website"));
    m_strWebsite = IsWebAddress(website) ? website : QString::fromLatin1(kQBWebsite);
    const QString email = GetConfigString(QStringLiteral("Email"));
    m_strEmail = IsEmailAddress(email) ? email : QString::fromLatin1(kBuiltInEmail);
    const QString forum = GetConfigString(QStringLiteral("Forum"));
    // The fallback forum hangs below the built-in website, not the configured one, whereas the
    // support page follows whichever website was chosen above.
    m_strForum =
        IsWebAddress(forum) ? forum : QString::fromLatin1(kQBWebsite) + QLatin1String(kBuiltInForumPage);
    m_strSupportPage = QBWithSlash(m_strWebsite) + QStringLiteral("support.html");
}

void CQuorbelApp::CopyDefaultSettings() {
    QBCopyDefaultSettings(m_strDefaultSettingsFile, m_strSettingsFile);
}

QString CQuorbelApp::GetConfigString(const QString& key, const QString& def) const {
    // The cut comes last, so it shortens an overlong default as well as a stored value. A null
    // default is passed on as empty text.
    return GetPrivateProfileString(QStringLiteral("General"), key, def.isNull() ? QStringLiteral("") : def,
                                   m_strConfigFile)
        .left(519);
}

QString CQuorbelApp::GetSettingString(const QString& section, const QString& key, const QString& def) const {
    return GetPrivateProfileString(section, key, def.isNull() ? QStringLiteral("") : def, m_strSettingsFile)
        .left(520);
}

QString CQuorbelApp::GetDefaultLanguageName() const {
    return GetPrivateProfileString(QStringLiteral("Language"), QStringLiteral("Language"),
                                   QStringLiteral("English"), m_strDefaultSettingsFile)
        .left(519);
}

bool CQuorbelApp::SetUpLanguage() {
    // The panels' numbered OK and Cancel buttons take these where the language file names none,
    // and the options sheet its caption (114).
    AddStringResources({{IDOK, QStringLiteral("OK")},
                        {IDCANCEL, QStringLiteral("Cancel")},
                        {114, QStringLiteral("Options")}});
    return InitProgramLanguage(m_strLanguageRoot, m_strSettingsFile, m_strDefaultSettingsFile);
}

void CQuorbelApp::LoadFormatLists() {
    // A list missing from the settings becomes empty, and then no file counts as that kind. The
    // settings must be loaded before this runs.
    SetFormatLists(theSettings.GetSetting(QStringLiteral("Formats"), QStringLiteral("AUDIO"), QString()),
                   theSettings.GetSetting(QStringLiteral("Formats"), QStringLiteral("VIDEO"), QString()));
}

bool CQuorbelApp::SetUpSkin() {
    return Services().SetUpSkin(ToolbarCommandNames(), m_strSkinRoot);
}

QString CQuorbelApp::GetDatabaseFolder(const QString& version) const {
    // The major number is the text before the first dot: "12.3.1" gives "12", and "7", having no
    // dot, is used whole. The full version still names the folder below it.
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? version : version.left(dot);
    return QBJoinPath({m_strLocalDataRoot, m_strOwner, QStringLiteral("Quorbel") + major, version,
                       QStringLiteral("Setting"), QStringLiteral("Database")});
}

QString CQuorbelApp::ProfileSection(const QString& keyPath) const {
    QString section = keyPath;
    const QString root = QStringLiteral("Software\\%1\\%2\\").arg(m_strOwner, m_strName);
    // The prefix is compared without regard to case and removed by length. With owner A and name
    // B, "Software\A\B\MDIState\" becomes "MDIState"; a path outside that root loses only its
    // trailing backslashes.
    if (section.startsWith(root, Qt::CaseInsensitive))
        section.remove(0, root.size());
    // A loop, as several backslashes may trail; the root path itself ends up as empty text.
    while (section.endsWith(QLatin1Char('\\')))
        section.chop(1);
    return section;
}

QString CQuorbelApp::GetNewDocTitle() {
    // The count rises even when the caller drops the title, so a number is not handed out twice in
    // one run.
    return QStringLiteral("%1 %2").arg(GetUntitledName()).arg(m_nUntitledCount++);
}

QString CQuorbelApp::GetAcquiredTitle() {
    const QString acquired =
        ::GetLangText(QStringLiteral("ID_ACQUIRED"), QStringLiteral("QUORBEL"), QStringLiteral("Acquired"));
    return QStringLiteral("%1 %2").arg(acquired).arg(m_nAcquiredCount++);
}

QString CQuorbelApp::GetUntitledName() {
    return ::GetLangText(QStringLiteral("ID_UNTITLED"), QStringLiteral("QUORBEL"),
                         QStringLiteral("Untitled"));
}

QString PidlToBase64(LPCITEMIDLIST pidl) {
    return CyoUtils::EncodeITEMID(pidl);
}

LPITEMIDLIST PidlFromBase64(const QString& text) {
    return CyoUtils::DecodeITEMID(text);
}

// Until this is called both lists are empty, and IsVideoFile and IsAudioFile answer false for
// every path.
void CQuorbelApp::SetFormatLists(const QString& audioExtensions, const QString& videoExtensions) {
    m_strAudioExtensions = audioExtensions;
    m_strVideoExtensions = videoExtensions;
}

bool CQuorbelApp::IsVideoFile(const QString& path) const {
    return ExtensionListed(path, m_strVideoExtensions);
}

bool CQuorbelApp::IsAudioFile(const QString& path) const {
    return ExtensionListed(path, m_strAudioExtensions);
}

bool CQuorbelApp::OpenCatalogues() {
    CDBManager* older = CDBManager::GetInstance();
    // The order matters: the second catalogue is initialized only after the older one has loaded,
    // and a failure of either leads to the clean-up below.
    if (older && older->Load() && CDBManager2::Initialize()) {
        ReportCatalogueOpening();
        return true;
    }
    // Nothing is written back: a file that could not be read must not be overwritten.
    CDBManager::DeleteInstance();
    CDBManager2::DeleteInstance();
    return false;
}

// An empty text means there is nothing to tell. A text without a backup is only shown; one with a
// backup becomes a question. Start-up goes on whatever the answer, since OpenCatalogues returns
// true afterwards.
void CQuorbelApp::ReportCatalogueOpening() {
    const CDBManager2::OpenNotice notice = CDBManager2::GetOpenNotice();
    if (notice.text.isEmpty())
        return;
    if (notice.backup.isEmpty()) {
        QBStopMsgBox(notice.text);
        return;
    }
    if (QBAfxMessageBox(notice.text, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // An empty result means the backup was restored; otherwise it holds the message to show.
    const QString failure = CDBManager2::RestoreBackup(notice.backup);
    if (!failure.isEmpty())
        QBStopMsgBox(failure);
}

void CQuorbelApp::CloseCatalogues(bool free) {
    if (CDBManager* older = CDBManager::GetInstance())
        older->Save(true);
    // Without free both objects stay alive, for workers that may still be reading them; only the
    // older catalogue has been saved by then.
    if (!free)
        return;
    // Only once no worker is left to write to it.
    CDBManager2::GetInstance()->BackUpCatalogue(QDateTime::currentDateTime());
    // The backup is asked of the live object, so the deletions have to come after it.
    CDBManager::DeleteInstance();
    CDBManager2::DeleteInstance();
}
