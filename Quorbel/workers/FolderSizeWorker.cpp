/*
 * Sums the regular files below a list of folders on a background thread and formats byte counts as
 * text. Start rebuilds the records and launches Run, which opens each unmeasured folder and passes
 * its descriptor to the recursive Walk. Each file's size goes both to the shared running total and
 * to its folder's own sum, which is stored only after a complete walk. The records have no lock,
 * so the old thread must be joined before Start touches them.
 */
#include "Quorbel/workers/FolderSizeWorker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/shell/PathEncoding.h"

void FolderSizeWorker::Start(const QStringList& folders, quint64 filesSize) {
    Stop();
    std::vector<Record> records;
    for (const Record& record : m_records)
        if (folders.contains(record.path))
            records.push_back(record);
    // Looks at records added by this loop too, so a path listed twice is counted once.
    for (const QString& path : folders) {
        const bool known = std::any_of(records.begin(), records.end(),
                                       [&](const Record& record) { return record.path == path; });
        if (!known)
            records.push_back({path});
    }
    m_records = std::move(records);
    m_total.store(filesSize, std::memory_order_release);
    // Stop raised this flag; left set, it would end the new run at its first record.
    m_stop.store(false);
    // Cleared before the thread runs, so that the display never sees the last run's flag.
    m_done.store(false, std::memory_order_release);
    m_thread = std::thread(&FolderSizeWorker::Run, this);
}

void FolderSizeWorker::Stop() {
    RequestStop();
    Wait();
}

void FolderSizeWorker::Run() {
    for (Record& record : m_records) {
        if (m_stop.load())
            return;
        if (record.measured) {
            m_total.fetch_add(record.size, std::memory_order_acq_rel);
            continue;
        }
        const QByteArray native = EncodePath(record.path);
        const int fd = native.isEmpty()
                           ? -1
                           : ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        quint64 added = 0;
        // A stopped walk leaves the record unmeasured and m_done false; its partial bytes stay in
        // the total until the next Start.
        if (!Walk(fd, status.st_dev, added))
            return;
        record.size = added;
        record.measured = true;
    }
    m_done.store(true, std::memory_order_release);
}

bool FolderSizeWorker::Walk(int fd, dev_t device, quint64& added) {
    // On success the stream owns fd and closedir closes it; only a failure needs the explicit
    // close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    bool finished = true;
    while (true) {
        if (m_entryHook)
            m_entryHook();
        if (m_stop.load()) {
            finished = false;
            break;
        }
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(status.st_mode)) {
            added += quint64(status.st_size);
            m_total.fetch_add(quint64(status.st_size), std::memory_order_acq_rel);
        } else if (S_ISDIR(status.st_mode) && status.st_dev == device) {
            // O_NOFOLLOW still matters here: the entry may have become a link since fstatat.
            const int child =
                ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // A stop passes up through every level, each closing its own stream; a child that
            // cannot be opened is skipped.
            if (child >= 0 && !Walk(child, device, added)) {
                finished = false;
                break;
            }
        }
    }
    ::closedir(dir);
    return finished;
}

QString FormatFolderSize(quint64 size) {
    if (size == 0)
        return QStringLiteral("0 KB");
    // The unit is chosen before rounding: 1536 bytes give "1.50 KB", 1048575 give "1024.00 KB" and
    // 1048576 give "1.00 MB".
    if (size < (quint64(1) << 20))
        return QString::asprintf("%0.2f KB", double(size) / 1024.0);
    if (size < (quint64(1) << 30))
        return QString::asprintf("%0.2f MB", double(size) / double(quint64(1) << 20));
    return QString::asprintf("%0.2f GB", double(size) / double(quint64(1) << 30));
}
