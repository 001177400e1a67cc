#include "Quorbel/catalogue/CDBManager2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "QBCommon/MessageBoxes.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CDBThumb.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/DatabaseFiles.h"
#include "Quorbel/catalogue/DatabaseNotices.h"
#include "Quorbel/image/MutexWrapper.h"
#include "Quorbel/shell/QuorbelApp.h"

namespace {

CDBManager2* g_pDBManager2 = nullptr;
QMutex g_instanceGuard;

} // namespace

CDBManager2::CDBManager2(const QString& databaseFolder) : m_strDatabaseFolder(databaseFolder) {
    BuildPaths();
}

CDBManager2::~CDBManager2() {
    // The pools close their connections; the locks go after them, the catalogue last.
    m_thumbDBs.clear();
    m_thumbLocks.clear();
    m_db.Close();
}

CDBManager2* CDBManager2::GetInstance() {
    QMutexLocker locker(&g_instanceGuard);
    if (!g_pDBManager2)
        g_pDBManager2 = new CDBManager2();
    return g_pDBManager2;
}

void CDBManager2::DeleteInstance() {
    QMutexLocker locker(&g_instanceGuard);
    StopWatchingDatabases();
    delete g_pDBManager2;
    g_pDBManager2 = nullptr;
}

int CDBManager2::Initialize() {
    CDBManager2* manager = GetInstance();
    if (!manager)
        return 0;
    const bool opened = manager->OpenDatabase(manager->m_db, manager->m_strMainPath) != 0;
    int upgraded = 0;
    if (opened) {
        try {
            upgraded = manager->UpgradeSchema(manager->m_db);
        } catch (const CppSQLite3Exception& e) {
            // A catalogue that fails here fails every later operation the same way, by its result.
            manager->m_strOpenError = e.errorMessage();
        }
        if (upgraded)
            manager->LoadThumbDBs();
    }
    manager->m_strOpenProblem = manager->OpenProblem(opened, upgraded != 0);
    if (opened)
        WatchDatabaseFile(manager->m_strMainPath, DatabaseKind::Catalogue);
    return 1;
}

bool CDBManager2::ReportOpenProblem() {
    CDBManager2* manager = GetInstance();
    if (!manager || manager->m_strOpenProblem.isEmpty())
        return false;
    QBStopMsgBox(manager->m_strOpenProblem);
    return true;
}

QString CDBManager2::OpenProblem(bool opened, bool upgraded) const {
    const QString file = QDir::toNativeSeparators(m_strMainPath);
    if (opened && upgraded) {
        if (!m_db.IsReadOnly())
            return QString();
        return QStringLiteral("The catalogue \"%1\" can only be read: there is no permission to write it. "
                              "Ratings, tags and other catalogue changes will not be saved.")
            .arg(file);
    }
    const QFileInfo info(m_strMainPath);
    QString reason;
    if (info.isDir())
        reason = QStringLiteral("a folder of that name stands in its place");
    else if (info.exists() && !info.isReadable())
        reason = QStringLiteral("there is no permission to read it");
    else if (!QFileInfo(m_strDatabaseFolder).isWritable())
        reason = QStringLiteral("its folder \"%1\" cannot be written to")
                     .arg(QDir::toNativeSeparators(m_strDatabaseFolder));
    else if (opened)
        reason = QStringLiteral("its tables could not be brought up to date (%1)").arg(m_strOpenError);
    else
        reason = m_strOpenError.isEmpty() ? QStringLiteral("it is no usable database") : m_strOpenError;
    return QStringLiteral("The catalogue \"%1\" could not be opened: %2.\nQuorbel starts without its "
                          "catalogue; the file was left as it is.")
        .arg(file, reason);
}

bool CDBManager2::WriteAllOrNothing(const std::function<bool()>& steps) {
    // The steps run even when the guard failed: what they do in memory still has to be done, and
    // their writers find the guard failed and write nothing.
    CDBMonitor guard(&m_db);
    bool written = false;
    try {
        written = steps();
    } catch (const CppSQLite3Exception&) {
    }
    if (!written) {
        guard.Rollback();
        return false;
    }
    return guard.Commit();
}

void CDBManager2::BuildPaths() {
    if (m_strDatabaseFolder.isEmpty())
        m_strDatabaseFolder = theApp.DatabaseFolder();
    m_strMainPath = m_strDatabaseFolder + QStringLiteral("/qb_main.db");
}

int CDBManager2::OpenDatabase(CppSQLite3DB& db, const QString& path) {
    if (path.isEmpty())
        return 0;
    m_strOpenError.clear();
    if (!QFileInfo::exists(path))
        CopyPreviousVersion();
    // The last run met damage past the first page, which opens as a sound file.
    if (QFileInfo(path).isFile() && QFileInfo::exists(RecoverMarker(path))) {
        const int recovered = RecoverDatabase(db, path);
        QFile::remove(RecoverMarker(path));
        return recovered;
    }
    try {
        OpenDatabaseFile(db, path);
    } catch (const CppSQLite3Exception& e) {
        db.Close();
        m_strOpenError = e.errorMessage();
        if (!IsDamagedDatabaseError(e))
            return 0; // busy or unreadable: still the user's catalogue, left as it is
        return RecoverDatabase(db, path);
    }
    return CreateSchema(db);
}

bool CDBManager2::CopyPreviousVersion() {
    QStringList candidates;
    if (theApp.Version() == QStringLiteral("3.0"))
        candidates << QStringLiteral("2.0");
    for (const QString& candidate : candidates) {
        const QDir folder(theApp.GetDatabaseFolder(candidate));
        if (!QFileInfo(folder.filePath(QStringLiteral("qb_main.db"))).isFile())
            continue;
        const QStringList files =
            folder.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
        for (const QString& name : files)
            ReplaceWithCopy(folder.filePath(name), m_strDatabaseFolder + QLatin1Char('/') + name);
        return true;
    }
    return false;
}

int CDBManager2::RecoverDatabase(CppSQLite3DB& db, const QString& path) {
    // The damaged file is kept beside the catalogue for the user, never deleted.
    if (MoveDamagedFileAside(path).isEmpty())
        return 0;
    const QString backup = path + QStringLiteral(".bak");
    if (QFileInfo::exists(backup) && ReplaceWithCopy(backup, path)) {
        try {
            OpenDatabaseFile(db, path);
            return CreateSchema(db);
        } catch (const CppSQLite3Exception&) {
            db.Close();
            RemoveDatabaseFile(path); // only the copy: the backup itself stays
        }
    }
    try {
        OpenDatabaseFile(db, path);
        return CreateSchema(db);
    } catch (const CppSQLite3Exception&) {
        db.Close();
    }
    return 0;
}
