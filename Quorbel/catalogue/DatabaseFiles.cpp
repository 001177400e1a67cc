#include "Quorbel/catalogue/DatabaseFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

const char* const kCompanions[] = {"-wal", "-shm"};

} // namespace

bool IsDamagedDatabaseError(const CppSQLite3Exception& e) {
    // SQLITE_CORRUPT and SQLITE_NOTADB
    return e.errorCode() == 11 || e.errorCode() == 26;
}

void OpenDatabaseFile(CppSQLite3DB& db, const QString& path) {
    db.Open(path);
    // The answer row of the journal pragma says which mode the file is in; a file system without
    // shared memory keeps the rollback journal, which is still safe.
    db.ExecQuery(QStringLiteral("PRAGMA journal_mode=WAL;")).Finalize();
    db.ExecUpdate(QStringLiteral("PRAGMA synchronous=NORMAL;"));
    db.ExecScalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master;"));
}

QString MoveDamagedFileAside(const QString& path) {
    QString target = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged-%1").arg(n);
    if (!QFile::rename(path, target))
        return QString();
    for (const char* companion : kCompanions) {
        const QString from = path + QLatin1String(companion);
        if (QFileInfo::exists(from) && !QFile::rename(from, target + QLatin1String(companion)))
            QFile::remove(from);
    }
    return target;
}

bool ReplaceWithCopy(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(target + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    // The bytes reach the disk before the name does, so a power cut leaves the old file or the
    // whole new one.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        return false;
    for (const char* companion : kCompanions)
        QFile::remove(target + QLatin1String(companion));
    // std::rename replaces target in one step; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        return false;
    out.setAutoRemove(false);
    return true;
}

void RemoveDatabaseFile(const QString& path) {
    QFile::remove(path);
    for (const char* companion : kCompanions)
        QFile::remove(path + QLatin1String(companion));
}
