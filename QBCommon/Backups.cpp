#include "QBCommon/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/shell/HiddenNames.h"
#include "platform/shell/SafeFile.h"

QString GetBackupDir() {
    return QStringLiteral("[QuorbelBackups]");
}

QString GetBackupFile(const QString& file) {
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    // The folder without its trailing separator, so a file at the root gives "/[QuorbelBackups]/x".
    const QString folder = slash < 0 ? QString() : file.left(slash);
    return folder + QLatin1Char('/') + GetBackupDir() + QLatin1Char('/') + file.mid(slash + 1);
}

bool BackupFile(const QString& file) {
    const QString backup = GetBackupFile(file);
    const QString folder = QFileInfo(backup).path();
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder))
            return false;
        // The folder keeps its name, so it is hidden through its parent's list of hidden names.
        MarkHidden(folder);
    }
    return SafeFile::CopyFile(file, backup, SafeFile::Place::Replace);
}

bool RestoreFile(const QString& file) {
    const QString backup = GetBackupFile(file);
    if (!QFileInfo(backup).isFile())
        return false;
    return SafeFile::CopyFile(backup, file, SafeFile::Place::Replace);
}

bool RemoveBackup(const QString& file) {
    const QFileInfo backup(GetBackupFile(file));
    if ((backup.exists() || backup.isSymLink()) && !QFile::remove(backup.filePath()))
        return false;
    // rmdir leaves a folder that still holds another file's backup.
    const QString folder = backup.path();
    if (QDir().rmdir(folder))
        UnmarkHidden(folder);
    return true;
}
