/*
 * Writes a byte array to a file by way of a temporary one. Both public writers go through
 * WriteThroughTemporary, which creates, fills, flushes and closes the temporary and then renames
 * it into place; Report turns the outcome into the caller's error text. errno carries the cause
 * between these steps, so the cleanup after a failure saves and restores it. g_failure is shared
 * by the whole process and makes one chosen step fail.
 */
#include "platform/image/SafeFileWrite.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

std::atomic<WriteFailure> g_failure{WriteFailure::None};

bool Failing(WriteFailure step) {
    return g_failure.load() == step;
}

// The file that path names: a symbolic link (or a chain of them) gives its final target, so the
// link itself stays a link.
QString FinalTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
    }
    return path;
}

bool WriteAll(int fd, const char* data, qint64 size) {
    if (Failing(WriteFailure::Write)) {
        [[maybe_unused]] const ssize_t half = ::write(fd, data, size_t(size / 2));
        errno = ENOSPC;
        return false;
    }
    // write may take fewer bytes than asked, so the loop goes on where the last call stopped: of
    // 100 bytes with 60 taken, data moves on by 60 and 40 are left. An empty buffer succeeds
    // without a call.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool Sync(int fd) {
    if (Failing(WriteFailure::Sync)) {
        errno = EIO;
        return false;
    }
    return ::fdatasync(fd) == 0;
}

bool PutInPlace(const QString& temporary, const QString& target, SafeFile::Place place) {
    if (Failing(WriteFailure::Rename)) {
        errno = EIO;
        return false;
    }
    return SafeFile::Rename(temporary, target, place);
}

// Writes data to the new file fd and closes it; the descriptor is closed on every way out.
bool WriteAndClose(int fd, const QByteArray& data, const struct stat* old) {
    // fchmod is not subject to the umask, so the old mode arrives unchanged; 07777 drops the file
    // type that st_mode also holds.
    const bool ok = (!old || ::fchmod(fd, old->st_mode & 07777) == 0) &&
                    WriteAll(fd, data.constData(), data.size()) && Sync(fd);
    // close may overwrite errno, so the cause of an earlier failure is kept; when close alone
    // fails, its own errno stands.
    const int cause = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok)
        errno = cause;
    return ok && closed;
}

// The data through a temporary file beside target, put in place as asked; on failure the temporary
// file goes and errno tells why.
bool WriteThroughTemporary(const QString& target, const QByteArray& data, const struct stat* old,
                           SafeFile::Place place) {
    QString temporary;
    const int fd = SafeFile::CreateTemporaryBeside(target, 0666, temporary);
    const bool ok = fd >= 0 && WriteAndClose(fd, data, old) && PutInPlace(temporary, target, place);
    if (!ok && fd >= 0) {
        const int cause = errno;
        ::unlink(EncodePath(temporary).constData());
        errno = cause;
    }
    return ok;
}

bool Report(bool ok, QString* error) {
    if (!ok && error) {
        const int cause = errno;
        *error = QString::fromStdString(std::generic_category().message(cause));
        errno = cause;
    }
    return ok;
}

} // namespace

bool WriteFileReplacing(const QString& path, const QByteArray& data, QString* error) {
    const QString target = FinalTarget(path);
    struct stat old {};
    const bool exists = ::stat(EncodePath(target).constData(), &old) == 0;
    // The rename would put a regular file in the place of a device or pipe, so an existing target
    // of another kind is refused before anything is written.
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return Report(false, error);
    }
    return Report(WriteThroughTemporary(target, data, exists ? &old : nullptr, SafeFile::Place::Replace),
                  error);
}

bool WriteFileNoReplace(const QString& path, const QByteArray& data, QString* error) {
    return Report(WriteThroughTemporary(path, data, nullptr, SafeFile::Place::NoReplace), error);
}

void SetWriteFailureForTests(WriteFailure step) {
    g_failure = step;
}

void SetWriteFailureForTests(bool fail) {
    SetWriteFailureForTests(fail ? WriteFailure::Write : WriteFailure::None);
}
