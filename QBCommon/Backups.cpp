#include "QBCommon/Backups.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/HiddenNames.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

// The calls below take the bytes of the names (PathEncoding.h): a backup of one file never
// stands for another's.
bool IsKind(const QString& path, mode_t kind) {
    struct stat info {};
    return ::stat(EncodePath(path).constData(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

} // namespace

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
    if (::rmdir(EncodePath(folder).constData()) == 0)
        UnmarkHidden(folder);
}

} // namespace

bool BackupFile(const QString& file, QString* error) {
    const QString backup = GetBackupFile(file);
    const QString folder = QFileInfo(backup).path();
    errno = 0;
    if (!IsKind(folder, S_IFDIR)) {
        if (::mkdir(EncodePath(folder).constData(), 0777) != 0 && errno != EEXIST) {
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
    if (!IsKind(backup, S_IFREG))
        return false;
    return SafeFile::CopyFile(backup, file, SafeFile::Place::Replace);
}

bool RemoveBackup(const QString& file) {
    const QString backup = GetBackupFile(file);
    if (!SafeFile::IsFree(backup) && ::unlink(EncodePath(backup).constData()) != 0)
        return false;
    // rmdir leaves a folder that still holds another file's backup.
    RemoveEmptyBackupFolder(QFileInfo(backup).path());
    return true;
}
