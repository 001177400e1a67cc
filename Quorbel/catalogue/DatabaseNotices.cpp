#include "Quorbel/catalogue/DatabaseNotices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <sqlite3.h>
#include <utility>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

struct Watched {
    DatabaseKind kind;
    bool damageTold = false;
    bool writeFailureTold = false;
};

// The watched files by WatchKey, and what the user was told of each in this run.
QMutex g_watchGuard;
QHash<QString, Watched> g_watched;

// The file's canonical path; for a file that is not there, its canonical folder's and its name,
// which is what SQLite names a connection's file by as well.
QString WatchKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + info.fileName();
}

// The application shows the box, later, on the user-interface thread: the error may have been met
// by a worker, or inside a guard whose lock the box's event loop must not run into.
void Tell(const QString& text) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [text] { GetAppServices()->TellDatabaseProblem(text); }, Qt::QueuedConnection);
}

QString FailureReason(const QString& file, int code) {
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("a folder of that name stands in its place");
    if (info.exists() && !info.isReadable())
        return QStringLiteral("there is no permission to read it");
    switch (code & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("the file can only be read");
    case SQLITE_FULL:
        return QStringLiteral("the disk is full");
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file or a file beside it could not be written");
    default:
        return QStringLiteral("the disk could not be written");
    }
}

void TellDamage(const QString& file, DatabaseKind kind) {
    QFile marker(RecoverMarker(file));
    const bool marked = marker.exists() || marker.open(QIODevice::WriteOnly);
    const QString shown = QDir::toNativeSeparators(file);
    const QString repair =
        !marked ? QStringLiteral("Quorbel cannot mark it for repair: its folder cannot be written to.")
        : kind == DatabaseKind::Catalogue
            ? QStringLiteral("The next time Quorbel starts, it moves the damaged file aside (it is kept), "
                             "reads back what it can into a new catalogue and offers to restore the newest "
                             "backup copy.")
            : QStringLiteral("The next time Quorbel starts, it makes the file anew; the thumbnails are made "
                             "again from the pictures.");
    Tell((kind == DatabaseKind::Catalogue ? QStringLiteral("The catalogue \"%1\" is damaged. %2")
                                          : QStringLiteral("The thumbnail database \"%1\" is damaged. %2"))
             .arg(shown, repair));
}

void TellWriteFailure(const QString& file, DatabaseKind kind, int code) {
    Tell((kind == DatabaseKind::Catalogue
              ? QStringLiteral("A change could not be saved in the catalogue \"%1\": %2.")
              : QStringLiteral("Thumbnails could not be saved in the thumbnail database \"%1\": %2."))
             .arg(QDir::toNativeSeparators(file), FailureReason(file, code)));
}

// Tells of the error when the file is watched and was not told of its kind of error yet.
void NoteWatchedError(const QString& file, int code) {
    const QString key = WatchKey(file);
    if (key.isEmpty())
        return;
    QMutexLocker locker(&g_watchGuard);
    const auto it = g_watched.find(key);
    if (it == g_watched.end())
        return;
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        if (!std::exchange(it->damageTold, true))
            TellDamage(key, it->kind);
        break;
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        if (!std::exchange(it->writeFailureTold, true))
            TellWriteFailure(key, it->kind, code);
        break;
    default:
        break;
    }
}

} // namespace

void WatchDatabaseFile(const QString& path, DatabaseKind kind) {
    const QString key = WatchKey(path);
    if (key.isEmpty())
        return;
    {
        QMutexLocker locker(&g_watchGuard);
        if (!g_watched.contains(key))
            g_watched.insert(key, Watched{kind});
    }
    SetSqliteErrorObserver(&NoteWatchedError);
}

void StopWatchingDatabases() {
    SetSqliteErrorObserver(nullptr);
    QMutexLocker locker(&g_watchGuard);
    g_watched.clear();
}

void NoteDatabaseOpenFailure(const QString& path, DatabaseKind kind, int code) {
    WatchDatabaseFile(path, kind);
    const QString key = WatchKey(path);
    QMutexLocker locker(&g_watchGuard);
    const auto it = g_watched.find(key);
    if (it != g_watched.end() && !std::exchange(it->writeFailureTold, true))
        TellWriteFailure(key, it->kind, code);
}

QString RecoverMarker(const QString& path) {
    return path + QStringLiteral(".recover");
}
