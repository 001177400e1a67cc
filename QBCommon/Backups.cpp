#include "QBCommon/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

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

namespace {

// The backup folder goes when it holds nothing, and its name with it from the list of hidden names.
void RemoveEmptyBackupFolder(const QString& folder) {
    if (QDir().rmdir(folder))
        UnmarkHidden(folder);
}

} // namespace

bool BackupFile(const QString& file, QString* error) {
    const QString backup = GetBackupFile(file);
    const QString folder = QFileInfo(backup).path();
    errno = 0;
    if (!QFileInfo(folder).isDir()) {
        if (!QDir().mkpath(folder)) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
            return false;
        }
        // The folder keeps its name, so it is hidden through its parent's list of hidden names.
        MarkHidden(folder);
    }
    if (SafeFile::CopyFile(file, backup, SafeFile::Place::Replace))
        return true;
    const int cause = errno ? errno : EIO;
    RemoveEmptyBackupFolder(folder);
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(cause));
    return false;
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
    RemoveEmptyBackupFolder(backup.path());
    return true;
}
