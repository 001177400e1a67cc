#include "Quorbel/catalogue/CDBManager2.h"

#include <QDir>
#include <QFileInfo>

#include "Quorbel/catalogue/CDBThumb.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/DatabaseFiles.h"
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
    delete g_pDBManager2;
    g_pDBManager2 = nullptr;
}

int CDBManager2::Initialize() {
    CDBManager2* manager = GetInstance();
    if (!manager)
        return 0;
    if (manager->OpenDatabase(manager->m_db, manager->m_strMainPath)) {
        int upgraded = 0;
        try {
            upgraded = manager->UpgradeSchema(manager->m_db);
        } catch (const CppSQLite3Exception&) {
            // A catalogue that fails here fails every later operation the same way, by its result.
        }
        if (upgraded)
            manager->LoadThumbDBs();
    }
    return 1;
}

void CDBManager2::BuildPaths() {
    if (m_strDatabaseFolder.isEmpty())
        m_strDatabaseFolder = theApp.DatabaseFolder();
    m_strMainPath = m_strDatabaseFolder + QStringLiteral("/qb_main.db");
}

int CDBManager2::OpenDatabase(CppSQLite3DB& db, const QString& path) {
    if (path.isEmpty())
        return 0;
    if (!QFileInfo::exists(path))
        CopyPreviousVersion();
    try {
        OpenDatabaseFile(db, path);
    } catch (const CppSQLite3Exception& e) {
        db.Close();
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
