/*
 * Copies, renames and deletes through direct system calls, keeping a copied file under a hidden
 * name in the target's folder until it is complete. CopyFile shows the path: CreateTemporaryBeside
 * opens the hidden file, CopyData fills, flushes and checks it, and Rename gives it the real name
 * or fails. The cause of a failure travels up in errno, so clean-up on the way out must not
 * disturb that value. The two hooks are the shared state, guarded by one mutex.
 */
#include "platform/shell/SafeFile.h"
#include "platform/shell/PathEncoding.h"

#include <QMutex>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SafeFile {

namespace {

// One lock serves both hooks and is held while a hook runs. QMutex is not recursive, so a hook
// that calls Rename or sets a hook would wait for itself for ever.
QMutex& HookMutex() {
    static QMutex mutex;
    return mutex;
}

WriteHook& Hook() {
    static WriteHook hook;
    return hook;
}

bool WriteAllowed(const QString& file, qint64 offset) {
    QMutexLocker lock(&HookMutex());
    return !Hook() || Hook()(file, offset);
}

RenameHook& RenameHookSlot() {
    static RenameHook hook;
    return hook;
}

bool RenameAllowed(const QString& source, const QString& target) {
    QMutexLocker lock(&HookMutex());
    return !RenameHookSlot() || RenameHookSlot()(source, target);
}

QByteArray Native(const QString& path) {
    return EncodePath(path);
}

// Closes a descriptor on every way out, keeping errno as the failure left it.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            const int saved = errno;
            ::close(m_fd);
            errno = saved;
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Gives up the descriptor before closing it, so the destructor cannot close the same number
    // again after another thread has been given it. The result matters because some file systems
    // report a failed write only at close.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

void RemoveKeepingErrno(const QByteArray& path) {
    const int saved = errno;
    ::unlink(path.constData());
    errno = saved;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken; a call
// interrupted by a signal (EINTR) is repeated.
bool WriteAll(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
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

// Copies the open source into the open target, then flushes and checks that the target holds
// exactly as many bytes as the source had.
bool CopyData(int in, int out, const QString& target, qint64 expected, const CopyProgress& progress) {
    constexpr qint64 blockSize = 1 << 20;
    std::vector<char> buffer(blockSize);
    qint64 copied = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), blockSize);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        // copied is the offset of this block: 2.5 MiB read in full blocks asks at 0, 1048576 and
        // 2097152. An empty file never asks.
        if (!WriteAllowed(target, copied)) {
            errno = ENOSPC;
            return false;
        }
        if (!WriteAll(out, buffer.data(), n))
            return false;
        copied += n;
        if (progress && !progress(n)) {
            errno = ECANCELED;
            return false;
        }
    }
    if (::fsync(out) != 0)
        return false;
    struct stat written {};
    if (::fstat(out, &written) != 0)
        return false;
    if (copied != expected || written.st_size != expected) {
        // The source changed under us or the disk lost data: neither copy can be trusted.
        errno = EIO;
        return false;
    }
    return true;
}

} // namespace

void SetWriteHook(WriteHook hook) {
    QMutexLocker lock(&HookMutex());
    Hook() = std::move(hook);
}

void SetRenameHook(RenameHook hook) {
    QMutexLocker lock(&HookMutex());
    RenameHookSlot() = std::move(hook);
}

QString TemporaryNameBeside(const QString& target) {
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    const QString folder = target.left(slash + 1);
    // Keep the whole name within the 255 bytes a file name may have.
    QString name = target.mid(slash + 1);
    // Counts encoded bytes, as one character may take several. The dot, 200 bytes of name, 8 of
    // ".qbpart-" and at most 13 base-36 digits of a 64-bit number make 222.
    while (EncodePath(name).size() > 200)
        name.chop(1);
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return folder + QLatin1Char('.') + name + QStringLiteral(".qbpart-") + suffix;
}

int CreateTemporaryBeside(const QString& target, unsigned mode, QString& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryNameBeside(target);
        const int fd =
            ::open(Native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another try with a new random suffix. After 100 of
        // them errno still holds EEXIST.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool CreateExclusive(const QString& path, unsigned mode) {
    Fd fd(::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    return fd.get() >= 0 && fd.Close();
}

bool CopyFile(const QString& source, const QString& target, Place place, const CopyProgress& progress) {
    Fd in(::open(Native(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // Spares the whole copy when the name is taken already; one taken while the copy runs is
    // caught by Rename.
    if (place == Place::NoReplace && !IsFree(target)) {
        errno = EEXIST;
        return false;
    }

    QString temporary;
    // Mode 0600 keeps other users out of the data until the source's permissions are set on the
    // finished file.
    Fd out(CreateTemporaryBeside(target, 0600, temporary));
    if (out.get() < 0)
        return false;
    const QByteArray nativeTemporary = Native(temporary);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    // The order matters: writing after futimens would change the modification time again, and
    // Close comes last so that an error it reports still prevents the rename.
    if (!CopyData(in.get(), out.get(), target, info.st_size, progress) ||
        ::fchmod(out.get(), info.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0 || !out.Close()) {
        RemoveKeepingErrno(nativeTemporary);
        return false;
    }
    if (!Rename(temporary, target, place)) {
        RemoveKeepingErrno(nativeTemporary);
        return false;
    }
    return true;
}

bool Rename(const QString& source, const QString& target, Place place) {
    if (!RenameAllowed(source, target)) {
        errno = EIO;
        return false;
    }
    const QByteArray from = Native(source);
    const QByteArray to = Native(target);
    if (place == Place::Replace)
        return ::rename(from.constData(), to.constData()) == 0;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These three can mean that the flag is not supported here, so other ways are tried. Any other
    // error, such as EEXIST, is the final answer.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system without the no-replace flag: a hard link fails on an existing name just the same.
    struct stat info {};
    if (::lstat(from.constData(), &info) != 0)
        return false;
    // Folders cannot be hard-linked, so they go straight on to the check and plain rename below.
    if (!S_ISDIR(info.st_mode) && ::link(from.constData(), to.constData()) == 0)
        return ::unlink(from.constData()) == 0;
    if (errno == EEXIST || errno == EXDEV || errno == ENOENT)
        return false;
    // Neither is offered (FAT, some network mounts): check, then rename. The gap between the two is
    // as small as the platform allows.
    if (!IsFree(target)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

bool CopyLink(const QString& source, const QString& target, Place place) {
    const QByteArray from = Native(source);
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(from.constData(), buffer.data(), buffer.size());
    if (n < 0)
        return false;
    // readlink cuts a long text silently, so a full buffer may hold only part of it: 4095 bytes is
    // the longest text accepted.
    if (static_cast<size_t>(n) >= buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string linkText(buffer.data(), static_cast<size_t>(n));
    if (place == Place::NoReplace)
        return ::symlink(linkText.c_str(), Native(target).constData()) == 0;
    // symlink never replaces an existing name, so the new link is made under a temporary name and
    // renamed over the target.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = Native(TemporaryNameBeside(target));
        if (::symlink(linkText.c_str(), temporary.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(temporary.constData(), Native(target).constData()) == 0)
            return true;
        RemoveKeepingErrno(temporary);
        return false;
    }
    return false;
}

namespace {

// Deletes depth first, since a folder must be empty before it can go. Names are looked up relative
// to the open parent, so renaming a folder higher up does not divert the recursion.
bool RemoveAt(int folder, const char* name) {
    struct stat info {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(folder, name, 0) == 0;
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // The names are gathered before the first deletion, because readdir need not give dependable
    // results for a folder that changes while it is read.
    std::vector<std::string> children;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string child = entry->d_name;
        if (child != "." && child != "..")
            children.push_back(child);
    }
    bool ok = true;
    int firstError = 0;
    for (const std::string& child : children) {
        // A failure does not stop the siblings from being deleted, but the first cause is the one
        // reported. fd belongs to dir, so closedir has to wait until this loop is done.
        if (!RemoveAt(fd, child.c_str()) && ok) {
            ok = false;
            firstError = errno;
        }
    }
    ::closedir(dir);
    if (!ok) {
        errno = firstError;
        return false;
    }
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

} // namespace

bool RemoveTree(const QString& path) {
    return RemoveAt(AT_FDCWD, Native(path).constData());
}

bool IsFree(const QString& path) {
    struct stat info {};
    // Only ENOENT proves the name free. Any other failure, such as EACCES, leaves it unknown and
    // counts as taken.
    return ::lstat(Native(path).constData(), &info) != 0 && errno == ENOENT;
}

} // namespace SafeFile
