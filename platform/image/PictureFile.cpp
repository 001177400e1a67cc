/*
 * Turns a path into picture bytes in stages, each able to stop before the costlier one after it.
 * OpenRegularFile is the common entrance: it runs the test hook, opens a descriptor and judges the
 * opened file itself. From there OpenPictureFile hands the descriptor to a QFile, while
 * ReadFileHead gives it to a detached thread and waits for a limited time. ReadPictureFile chains
 * the open, the size limits, the signature check and the full read. The only state shared between
 * calls is the test hook, guarded by a mutex.
 */
#include "platform/image/PictureFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "platform/image/CxImage.h"
#include "platform/image/DecodeMemory.h"
#include "platform/image/JpegCodec.h"
#include "platform/shell/PathEncoding.h"

namespace {

QString SystemError(int code) {
    return QString::fromStdString(std::generic_category().message(code));
}

std::mutex g_hookMutex;
std::function<void(const QString&)> g_openHook;

// The hook is copied under the lock and called after its release, so a hook that blocks for long
// holds up neither other opens nor SetPictureOpenHookForTest.
void RunOpenHook(const QString& path) {
    std::function<void(const QString&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_openHook;
    }
    if (hook)
        hook(path);
}

// The kernel's views of itself: their files pass for regular ones, report sizes that mean
// nothing, and some block a reader until the kernel has something to say ("/proc/kmsg").
bool IsPseudoFileSystem(int fd) {
    struct statfs info {};
    // A file system that cannot be identified counts as a pseudo one, so the open is refused.
    if (::fstatfs(fd, &info) != 0)
        return true;
    switch (static_cast<unsigned long>(info.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A descriptor of path opened for reading when it names a regular file on a real file system;
// -1 with the reason otherwise. It is left non-blocking.
int OpenRegularFile(const QString& path, QString& error) {
    RunOpenHook(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(EncodePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(errno);
        return -1;
    }
    // The checks use the descriptor, not the path, so a path that is renamed or relinked meanwhile
    // cannot swap in another file. The zeroed struct gives the general message when fstat itself
    // fails.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? QStringLiteral("The path names a folder, not a picture.")
                                      : QStringLiteral("The path names no regular file.");
        ::close(fd);
        return -1;
    }
    if (IsPseudoFileSystem(fd)) {
        error = QStringLiteral("The path names a file of the system's pseudo file systems.");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the first bytes can begin a file of the format; formats without a signature pass.
bool SignatureMatches(int formatId, const QByteArray& head) {
    // The length is passed explicitly because several signatures contain zero bytes; measured as a
    // C string, "\0\0\1\0" would have length 0 and match everything.
    auto starts = [&head](const char* bytes, qsizetype length) {
        return head.startsWith(QByteArray::fromRawData(bytes, length));
    };
    switch (formatId) {
    case CXIMAGE_FORMAT_BMP:
        return starts("BM", 2);
    case CXIMAGE_FORMAT_GIF:
        return starts("GIF8", 4);
    case CXIMAGE_FORMAT_PNG:
        return starts("\x89PNG\r\n\x1a\n", 8);
    case CXIMAGE_FORMAT_ICO:
        return starts("\0\0\1\0", 4) || starts("\0\0\2\0", 4);
    case CXIMAGE_FORMAT_TIF:
        // Both byte orders, each with the classic version mark (42, '*') and the BigTIFF one (43,
        // '+').
        return starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4);
    case CXIMAGE_FORMAT_JP2:
    case CXIMAGE_FORMAT_JPC:
        // Either id accepts both the boxed file and the bare codestream.
        return starts("\0\0\0\x0cjP  \r\n\x87\n", 12) || starts("\xff\x4f\xff\x51", 4);
    case CXIMAGE_FORMAT_PGX:
        return starts("PG", 2);
    case CXIMAGE_FORMAT_PNM:
        return head.size() >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7';
    case CXIMAGE_FORMAT_RAS:
        return starts("\x59\xa6\x6a\x95", 4);
    case CXIMAGE_FORMAT_MNG:
        return starts("\x8aMNG\r\n\x1a\n", 8);
    case CXIMAGE_FORMAT_PSD:
        return starts("8BPS", 4);
    case CXIMAGE_FORMAT_PCX:
        return starts("\x0a", 1);
    case CXIMAGE_FORMAT_WEBP:
        // Bytes 4 to 7 hold the RIFF length, which differs from file to file, so they are skipped.
        // The test needs 12 bytes of head.
        return starts("RIFF", 4) && head.mid(8, 4) == "WEBP";
    default:
        return !head.isEmpty();
    }
}

} // namespace

bool OpenPictureFile(const QString& path, QFile& file, QString& error) {
    const int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return false;
    // Non-blocking mode was needed only for the open. F_SETFL replaces the whole set of status
    // flags, so the current ones are read first and just that bit is cleared.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = SystemError(errno);
        ::close(fd);
        return false;
    }
    return true;
}

bool CheckPictureStart(QFile& file, int formatId, QString& error) {
    bool ok;
    if (formatId == CXIMAGE_FORMAT_JPG) {
        QSize size;
        ImageCodecInfo info;
        ok = JpegCodec::ReadHeader(file, size, info, error);
        // The product is taken in 64 bits: 65535 x 65535 is 4,294,836,225, which overflows an int.
        if (ok && qint64(size.width()) * size.height() > kMaxImagePixels) {
            error = QStringLiteral("The picture is too large (%1 x %2 pixels).")
                        .arg(size.width())
                        .arg(size.height());
            ok = false;
        }
    } else {
        // peek leaves the read position alone, and 16 bytes cover the longest signature tested, 12
        // bytes. An unknown format passes without a look at the content.
        ok = formatId == CXIMAGE_FORMAT_UNKNOWN || SignatureMatches(formatId, file.peek(16));
        if (!ok)
            error = QStringLiteral("The file's content does not match its format.");
    }
    // seek stands first so that the rewind also happens after a failed check; ReadHeader has
    // consumed bytes by then.
    return file.seek(0) && ok;
}

bool ReadPictureFile(const QString& path, int formatId, QByteArray& data, QString& error) {
    QFile file;
    if (!OpenPictureFile(path, file, error))
        return false;
    if (file.size() == 0) {
        error = QStringLiteral("The file is empty.");
        return false;
    }
    // Both checks come before readAll, so an oversized or mismatched file is turned down before
    // its full buffer is allocated.
    if (!FitsDecodeMemory(file.size(), &error) || !CheckPictureStart(file, formatId, error))
        return false;
    data = file.readAll();
    // Catches a read that ended early, as well as a file whose size changed during the read.
    if (data.size() != file.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QByteArray ReadWholePictureFile(const QString& path) {
    QByteArray data;
    QString error;
    // A short read leaves partial bytes in data; clearing them keeps an empty result the one sign
    // of failure.
    if (!ReadPictureFile(path, CXIMAGE_FORMAT_UNKNOWN, data, error))
        data.clear();
    return data;
}

QByteArray ReadFileHead(const QString& path, qint64 maxBytes, int timeLimitMs) {
    QString error;
    const int fd = OpenRegularFile(path, error);
    if (fd < 0)
        return QByteArray();
    struct stat info {};
    if (maxBytes <= 0 || ::fstat(fd, &info) != 0 || info.st_size == 0) {
        ::close(fd);
        return QByteArray();
    }
    // Shared by the caller and the reading thread through a shared_ptr, so it outlives whichever
    // of them leaves first.
    struct HeadRead {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        QByteArray bytes;
    };
    const auto read = std::make_shared<HeadRead>();
    // A 100-byte file asked for 4096 bytes gives wanted = 100.
    const qint64 wanted = std::min<qint64>(maxBytes, info.st_size);
    try {
        // Once started, the thread owns fd and closes it; the catch below closes it only when no
        // thread could be created.
        std::thread([read, fd, wanted] {
            QByteArray bytes(wanted, Qt::Uninitialized);
            qint64 got = 0;
            while (got < wanted) {
                const ssize_t n = ::pread(fd, bytes.data() + got, size_t(wanted - got), off_t(got));
                if (n < 0 && errno == EINTR)
                    continue;
                // End of file or an error ends the loop, and the bytes read so far are still
                // delivered.
                if (n <= 0)
                    break;
                got += n;
            }
            ::close(fd);
            bytes.truncate(got);
            // The lock is taken only after the reading is over, so a stalled read never keeps the
            // caller from timing out.
            std::lock_guard<std::mutex> lock(read->mutex);
            read->bytes = std::move(bytes);
            read->done = true;
            read->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
        return QByteArray();
    }
    std::unique_lock<std::mutex> lock(read->mutex);
    // The predicate covers a thread that finished before the wait began, as well as spurious
    // wake-ups.
    if (!read->finished.wait_for(lock, std::chrono::milliseconds(timeLimitMs), [&] { return read->done; }))
        return QByteArray();
    return read->bytes;
}

void SetPictureOpenHookForTest(std::function<void(const QString&)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_openHook = std::move(hook);
}
