/*
 * Opens the catalogue database at start-up, replaces a damaged one, and words what the user has to
 * be told about it. Initialize drives the sequence: OpenDatabase, then PrepareOpenedCatalogue,
 * then OpenProblem. These steps talk to each other through members: the error text, the path of
 * the damaged copy and the count of salvaged rows are set while opening and read when the notice
 * is made. RestoreBackup runs the open and upgrade steps again on a backup copy. WriteAllOrNothing
 * gives the writers one common transaction.
 */
#include "Quorbel/catalogue/CDBManager2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CDBThumb.h"
#include "Quorbel/catalogue/CatalogueBackups.h"
#include "Quorbel/catalogue/CatalogueSalvage.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"
#include "Quorbel/catalogue/DatabaseFiles.h"
#include "Quorbel/catalogue/DatabaseNotices.h"
#include "Quorbel/image/MutexWrapper.h"

namespace {

CDBManager2* g_pDBManager2 = nullptr;
// Guards the pointer, not the object. It is not recursive, and it is held while the object is
// built and deleted, so neither the constructor nor the destructor may call GetInstance.
QMutex g_instanceGuard;

} // namespace

CDBManager2::CDBManager2(const QString& databaseFolder) : m_strDatabaseFolder(databaseFolder) {
    BuildPaths();
}

// The order is spelled out because members are destroyed in reverse order of declaration, which
// would take m_thumbLocks away before the pools in m_thumbDBs.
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

// The result does not tell whether the catalogue opened; that shows only in the notice text.
int CDBManager2::Initialize() {
    CDBManager2* manager = GetInstance();
    if (!manager)
        return 0;
    // Cleared first because a filled m_strDamagedCopy is what marks this start as one that
    // replaced a damaged file.
    manager->m_strDamagedCopy.clear();
    manager->m_nSalvagedRows = 0;
    const bool opened = manager->OpenDatabase(manager->m_db, manager->m_strMainPath) != 0;
    const bool upgraded = opened && manager->PrepareOpenedCatalogue();
    const bool replaced = upgraded && !manager->m_strDamagedCopy.isEmpty();
    // Has to be set before OpenProblem runs, as DamageNotice chooses its last paragraph by it. A
    // backup is looked for only when a damaged file was replaced and the new catalogue is usable.
    manager->m_strOfferedBackup = replaced ? NewestSoundBackup(manager->m_strMainPath) : QString();
    manager->m_strOpenProblem = manager->OpenProblem(opened, upgraded);
    if (opened)
        WatchDatabaseFile(manager->m_strMainPath, DatabaseKind::Catalogue);
    return 1;
}

// An exception leaves upgraded at 0, so the thumbnail definitions are not loaded from a catalogue
// with an incomplete column set. A failure to load them does not change the result.
bool CDBManager2::PrepareOpenedCatalogue() {
    int upgraded = 0;
    try {
        upgraded = UpgradeSchema(m_db);
    } catch (const CppSQLite3Exception& e) {
        // A catalogue that fails here fails every later operation the same way, by its result.
        m_strOpenError = e.errorMessage();
    }
    if (upgraded)
        LoadThumbDBs();
    return upgraded != 0;
}

CDBManager2::OpenNotice CDBManager2::GetOpenNotice() {
    CDBManager2* manager = GetInstance();
    if (!manager)
        return {};
    return {manager->m_strOpenProblem, manager->m_strOfferedBackup};
}

// The backup is checked before anything is closed, so an unsound one leaves the running catalogue
// untouched. Success needs both the copy and the reopening: when the copy fails but the old file
// opens again, the caller still gets the failure text.
QString CDBManager2::RestoreBackup(const QString& backup) {
    const QString failed =
        GetLangText(QStringLiteral("ID_CATALOGUE_RESTORE_FAILED"), QStringLiteral("ERR"),
                    QStringLiteral("The backup copy \"%1\" could not be restored: it cannot be read, or the "
                                   "catalogue's folder cannot be written to. The catalogue stays as it was."))
            .arg(QDir::toNativeSeparators(backup));
    CDBManager2* manager = GetInstance();
    if (!manager || !IsSoundDatabase(backup))
        return failed;
    // The pools and the catalogue connection are closed before the file under them is replaced.
    manager->m_thumbDBs.clear();
    manager->m_db.Close();
    // A copy that fails leaves the catalogue as it was, which is opened again.
    const bool copied = ReplaceWithCopy(backup, manager->m_strMainPath);
    bool opened = false;
    try {
        OpenDatabaseFile(manager->m_db, manager->m_strMainPath);
        opened = manager->CreateSchema(manager->m_db) != 0;
    } catch (const CppSQLite3Exception& e) {
        manager->m_db.Close();
        manager->m_strOpenError = e.errorMessage();
    }
    const bool upgraded = opened && manager->PrepareOpenedCatalogue();
    return copied && upgraded ? QString() : failed;
}

// Looks for the same marker file that OpenDatabase acts on at the next start. It is removed there
// after the recovery, and daily copies are made again from then on.
bool CDBManager2::BackUpCatalogue(const QDateTime& now) {
    // A copy of a file met damaged would push a sound copy out.
    if (QFileInfo::exists(RecoverMarker(m_strMainPath)))
        return false;
    return BackUpCatalogueDaily(m_db, m_strMainPath, now);
}

// m_strOpenError is empty when the recovery was started by the marker file and not by a failed
// open; the text then says that the damage was found in the last run.
QString CDBManager2::DamageNotice() const {
    const QLocale locale;
    const QString reason =
        m_strOpenError.isEmpty()
            ? GetLangText(QStringLiteral("ID_CATALOGUE_DAMAGED_EARLIER"), QStringLiteral("ERR"),
                          QStringLiteral("found while Quorbel last ran"))
            : m_strOpenError;
    // The four texts go into one arg call, which replaces them in a single pass, so a "%2" inside
    // a path is not taken for a placeholder.
    QString text =
        GetLangText(QStringLiteral("ID_CATALOGUE_DAMAGED"), QStringLiteral("ERR"),
                    QStringLiteral("The catalogue \"%1\" could not be opened: it is damaged (%2).\n"
                                   "The damaged file is kept as \"%3\". %4 of its rows could be "
                                   "read back into a new catalogue."))
            .arg(QDir::toNativeSeparators(m_strMainPath), reason, QDir::toNativeSeparators(m_strDamagedCopy),
                 locale.toString(m_nSalvagedRows));
    text += QStringLiteral("\n\n");
    if (m_strOfferedBackup.isEmpty())
        return text + GetLangText(QStringLiteral("ID_CATALOGUE_NO_BACKUP"), QStringLiteral("ERR"),
                                  QStringLiteral("There is no backup copy of the catalogue to restore."));
    return text +
           GetLangText(QStringLiteral("ID_CATALOGUE_OFFER_BACKUP"), QStringLiteral("ERR"),
                       QStringLiteral("Restore the newest backup copy of the catalogue, made %1? It "
                                      "takes the place of the rows read back; the damaged file stays."))
               .arg(locale.toString(QFileInfo(m_strOfferedBackup).lastModified(), QLocale::ShortFormat));
}

// The first reason that fits wins, and causes seen in the file system come before the database's
// own error text. A folder named "qb_main.db", for example, is reported as a folder even though
// the failed open left an error text too. An absent file passes the permission test and is judged
// by whether its folder can be written to.
QString CDBManager2::OpenProblem(bool opened, bool upgraded) const {
    const QString file = QDir::toNativeSeparators(m_strMainPath);
    if (opened && upgraded) {
        if (!m_strDamagedCopy.isEmpty())
            return DamageNotice();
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

// written stays false when steps throws, so an SQL error and a false result take the same way to
// Rollback. A commit that fails also gives false.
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

// A folder given to the constructor is kept; the application is asked only when there is none.
void CDBManager2::BuildPaths() {
    if (m_strDatabaseFolder.isEmpty())
        m_strDatabaseFolder = GetAppServices()->DatabaseFolder();
    // Without a folder there is no catalogue to open (never one at the root).
    m_strMainPath =
        m_strDatabaseFolder.isEmpty() ? QString() : m_strDatabaseFolder + QStringLiteral("/qb_main.db");
}

// Three ways lead on from here: a marker file sends the catalogue straight to recovery, an open
// error that means damage does so after the failed attempt, and anything that opens gets its
// missing tables. Other open errors give 0 with the file untouched.
int CDBManager2::OpenDatabase(CppSQLite3DB& db, const QString& path) {
    if (path.isEmpty())
        return 0;
    m_strOpenError.clear();
    // The result is not needed: when nothing was copied, the steps below make a new catalogue.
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
        // Stored before the kind of error is known, since both the plain failure text and the
        // damage notice quote it.
        m_strOpenError = e.errorMessage();
        if (!IsDamagedDatabaseError(e))
            return 0; // busy or unreadable: still the user's catalogue, left as it is
        return RecoverDatabase(db, path);
    }
    return CreateSchema(db);
}

// The first candidate folder that holds a "qb_main.db" supplies all its ".db" files, so databases
// lying beside the catalogue come along. Only version "3.0" has a candidate, "2.0"; any other
// version copies nothing and gives false.
bool CDBManager2::CopyPreviousVersion() {
    QStringList candidates;
    if (GetAppServices()->Version() == QStringLiteral("3.0"))
        candidates << QStringLiteral("2.0");
    for (const QString& candidate : candidates) {
        const QDir folder(GetAppServices()->GetDatabaseFolder(candidate));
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
    // The damaged file is kept beside the catalogue for the user, never deleted; a new catalogue
    // takes what can still be read from it. The user is offered the newest backup copy at start-up.
    const QString aside = MoveDamagedFileAside(path);
    // The file could not be moved, so it still stands at path; going on would open the damaged
    // file again.
    if (aside.isEmpty())
        return 0;
    m_strDamagedCopy = aside;
    try {
        OpenDatabaseFile(db, path);
        // The tables must exist before SalvageRows has anywhere to put the old rows.
        if (!CreateSchema(db))
            return 0;
    } catch (const CppSQLite3Exception&) {
        db.Close();
        return 0;
    }
    // The count serves only the notice; a recovery that brings back 0 rows still leaves a usable
    // catalogue and gives 1.
    m_nSalvagedRows = SalvageRows(aside, db);
    return 1;
}
