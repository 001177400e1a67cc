#include "Quorbel/catalogue/FileExistence.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/Folders.h"

namespace {

// Below this many names a folder is not read: a stat each costs less than opening it.
constexpr int kFewestListed = 16;
// A stat costs about as much as reading this many bytes of a folder's entries (some twenty
// entries), so a folder larger than that many bytes per name asked is not read either.
constexpr qint64 kFolderBytesPerStat = 512;

// A name the folder's entries can answer for: one entry's own name, in a path short enough for
// a stat to look at.
bool IsEntryName(const QByteArray& name, qsizetype folderBytes) {
    return !name.isEmpty() && !name.contains('/') && folderBytes + 1 + name.size() < PATH_MAX;
}

} // namespace

int FileExistence::Add(const QString& folder, const QString& path) {
    const qsizetype start = folder.size() + (folder.endsWith(u'/') ? 0 : 1);
    // QFile::encodeName's conversion, of the name in place.
    m_asked.append({path, QStringView(path).sliced(std::min(start, path.size())).toLocal8Bit()});
    const int number = int(m_asked.size() - 1);
    // Rows come folder by folder, mostly: the folder's list is only looked up when it changes.
    if (!m_lastFolder || m_lastFolderName != folder) {
        m_lastFolder = &m_byFolder[folder];
        m_lastFolderName = folder;
    }
    m_lastFolder->append(number);
    return number;
}

void FileExistence::Resolve() {
    m_exists = QList<bool>(m_asked.size(), false);
    for (auto folder = m_byFolder.cbegin(); folder != m_byFolder.cend(); ++folder) {
        if (ResolveByListing(folder.key(), folder.value()))
            continue;
        for (const int number : folder.value())
            m_exists[number] = _IsFileExist(m_asked[number].path);
    }
}

bool FileExistence::ResolveByListing(const QString& folder, const QList<int>& numbers) {
    if (numbers.size() < kFewestListed || folder.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(folder);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    // A stat of a path in the folder needs the right to search it; reading it does not.
    if (::fstat(fd, &status) != 0 || status.st_size / kFolderBytesPerStat > numbers.size() ||
        ::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        ::close(fd);
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Each entry's type; a link may dangle and an unknown type may be one, so those are stat'ed.
    QHash<QByteArray, bool> certain;
    certain.reserve(numbers.size());
    while (const dirent* entry = ::readdir(dir))
        certain.insert(QByteArray(entry->d_name), entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN);
    ::closedir(dir);
    for (const int number : numbers) {
        const Asked& asked = m_asked[number];
        const bool entryName = IsEntryName(asked.name, native.size());
        const auto found = entryName ? certain.constFind(asked.name) : certain.constEnd();
        if (!entryName || (found != certain.constEnd() && !*found))
            m_exists[number] = _IsFileExist(asked.path);
        else
            m_exists[number] = found != certain.constEnd();
    }
    return true;
}
