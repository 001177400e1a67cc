/*
 * Makes at most one backup a day and keeps the copies in numbered places. A new copy is written
 * under a passing name, checked and stamped, and only then do the older copies move down to let it
 * in. The modification time of place 1 is the only record of the last backup day.
 */
#include "Quorbel/catalogue/CatalogueBackups.h"

#include <QFile>
#include <QFileInfo>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// Place 1 is the newest.
QString BackupName(const QString& catalogue, int place) {
    return place == 1 ? catalogue + QStringLiteral(".bak") : catalogue + QStringLiteral(".bak-%1").arg(place);
}

bool MadeOnDay(const QString& file, const QDate& day) {
    const QFileInfo info(file);
    return info.exists() && info.lastModified().date() == day;
}

bool StampTime(const QString& file, const QDateTime& when) {
    QFile stamped(file);
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file; setFileTime needs
    // the file open.
    return stamped.open(QIODevice::ReadWrite) && stamped.setFileTime(when, QFileDevice::FileModificationTime);
}

// Moves every copy one place down, the one in the last place out.
bool MakeRoomForNewest(const QString& catalogue) {
    const QString oldest = BackupName(catalogue, kCatalogueBackupsKept);
    if (QFileInfo::exists(oldest) && !QFile::remove(oldest))
        return false;
    // QFile::rename does not replace an existing file, so the moves start at the far end: ".bak-3"
    // is gone, ".bak-2" takes its name, then ".bak" becomes ".bak-2". Empty places are passed
    // over.
    for (int place = kCatalogueBackupsKept - 1; place >= 1; --place) {
        const QString from = BackupName(catalogue, place);
        if (QFileInfo::exists(from) && !QFile::rename(from, BackupName(catalogue, place + 1)))
            return false;
    }
    return true;
}

} // namespace

QStringList CatalogueBackups(const QString& catalogue) {
    QStringList backups;
    for (int place = 1; place <= kCatalogueBackupsKept; ++place) {
        if (QFileInfo(BackupName(catalogue, place)).isFile())
            backups << BackupName(catalogue, place);
    }
    return backups;
}

QString NewestSoundBackup(const QString& catalogue) {
    for (const QString& backup : CatalogueBackups(catalogue)) {
        if (IsSoundDatabase(backup))
            return backup;
    }
    return QString();
}

bool BackUpCatalogueDaily(const CppSQLite3DB& db, const QString& catalogue, const QDateTime& now) {
    if (!db.IsOpen() || MadeOnDay(BackupName(catalogue, 1), now.date()))
        return false;
    const QString fresh = catalogue + QStringLiteral(".bak-new");
    // Clears what an interrupted run may have left under this name.
    QFile::remove(fresh);
    try {
        db.BackUpTo(fresh);
    } catch (const CppSQLite3Exception&) {
        QFile::remove(fresh);
        return false;
    }
    // The order matters: the older copies are not touched until the new one has passed its check
    // and carries the time that MadeOnDay compares on the next call.
    if (!IsSoundDatabase(fresh) || !StampTime(fresh, now) || !MakeRoomForNewest(catalogue) ||
        !QFile::rename(fresh, BackupName(catalogue, 1))) {
        QFile::remove(fresh);
        return false;
    }
    return true;
}

bool IsSoundDatabase(const QString& file) {
    if (!QFileInfo(file).isFile())
        return false;
    try {
        CppSQLite3DB db(0);
        db.OpenForReading(file);
        CppSQLite3Query check = db.ExecQuery(QStringLiteral("PRAGMA quick_check;"));
        // quick_check answers with the single row "ok" for a sound database and with descriptions
        // of the problems otherwise, so the first row decides.
        return !check.Eof() && check.GetFieldText(0) == QStringLiteral("ok");
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}
