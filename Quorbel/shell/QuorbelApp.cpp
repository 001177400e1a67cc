#include "Quorbel/shell/QuorbelApp.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/CDBManager.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "platform/ProfileFile.h"

CQuorbelApp theApp;

namespace {

// Joins path parts with single "/" separators, keeping a leading "/" of the first.
QString JoinPath(const QStringList& parts) {
    QString path;
    for (QString part : parts) {
        while (part.size() > 1 && part.endsWith(QLatin1Char('/')))
            part.chop(1);
        if (path.isEmpty())
            path = part;
        else
            path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part;
    }
    return path;
}

// A substring test, as the lists are plain texts: "MP" also matches a list holding "MP3".
bool ExtensionListed(const QString& path, const QString& list) {
    const QString ext = _GetExtName(path);
    return !ext.isEmpty() && list.contains(ext.toUpper());
}

} // namespace

void CQuorbelApp::SetUpPaths(const QString& programFolder, const QString& localDataRoot, const QString& owner,
                             const QString& name, const QString& version) {
    m_strProgramFolder = programFolder.endsWith(QLatin1Char('/')) ? programFolder : programFolder + "/";
    m_strOwner = owner;
    m_strName = name;
    m_strVersion = version;
    if (localDataRoot.isEmpty()) {
        m_strLocalDataRoot = m_strProgramFolder;
        m_strSettingsFolder = m_strProgramFolder;
    } else {
        m_strLocalDataRoot = localDataRoot;
        m_strSettingsFolder =
            JoinPath({localDataRoot, owner, name, version, QStringLiteral("Setting")}) + "/";
    }
    m_strOlderCataloguePath = m_strSettingsFolder + QStringLiteral("quorbel.db");
    m_strDatabaseFolder = m_strSettingsFolder + QStringLiteral("Database");
    // Failures are not errors here: the catalogues report their own when they cannot open.
    MakeFullDirPath(DelLastBackslash(std::as_const(m_strSettingsFolder)));
    MakeFullDirPath(m_strDatabaseFolder);
}

QString CQuorbelApp::ProgramDirectory() {
    return QCoreApplication::applicationDirPath();
}

QString CQuorbelApp::LocalDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool CQuorbelApp::InitPaths(const QString& programFolder, const QString& localDataRoot) {
    if (programFolder.isEmpty())
        return false;
    m_strConfigFile = DelLastBackslash(programFolder) + QStringLiteral("/Config/config.ini");
    SetUpPaths(programFolder, localDataRoot,
               GetConfigString(QStringLiteral("Owner"), QStringLiteral("Halvenor")),
               GetConfigString(QStringLiteral("Name"), QStringLiteral("Quorbel")),
               GetConfigString(QStringLiteral("Version"), QStringLiteral("1.0")));
    return true;
}

QString CQuorbelApp::GetConfigString(const QString& key, const QString& def) const {
    return GetPrivateProfileString(QStringLiteral("General"), key, def.isNull() ? QStringLiteral("") : def,
                                   m_strConfigFile)
        .left(519);
}

QString CQuorbelApp::GetDatabaseFolder(const QString& version) const {
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    const QString major = dot < 0 ? version : version.left(dot);
    return JoinPath({m_strLocalDataRoot, m_strOwner, QStringLiteral("Quorbel") + major, version,
                     QStringLiteral("Setting"), QStringLiteral("Database")});
}

QString CQuorbelApp::GetNewDocTitle() {
    const QString untitled =
        ::GetLangText(QStringLiteral("ID_UNTITLED"), QStringLiteral("QUORBEL"), QStringLiteral("Untitled"));
    return QStringLiteral("%1 %2").arg(untitled).arg(m_nUntitledCount++);
}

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
    if (older && older->Load() && CDBManager2::Initialize()) {
        CDBManager2::ReportOpenProblem();
        return true;
    }
    // Nothing is written back: a file that could not be read must not be overwritten.
    CDBManager::DeleteInstance();
    CDBManager2::DeleteInstance();
    return false;
}

void CQuorbelApp::CloseCatalogues() {
    if (CDBManager* older = CDBManager::GetInstance())
        older->Save(true);
    CDBManager::DeleteInstance();
    CDBManager2::DeleteInstance();
}
