#include "Quorbel/catalogue/FileExistence.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/Folders.h"
#include "platform/WorkShares.h"
#include "platform/shell/PathEncoding.h"

namespace {

// Below this many names a folder is not read: a stat each costs less than opening it.
constexpr int kFewestListed = 16;
// A stat costs about as much as reading this many bytes of a folder's entries (some twenty
// entries), so a folder larger than that many bytes per name asked is not read either.
constexpr qint64 kFolderBytesPerStat = 512;
// A thread for each this many names of a folder looked up: fewer than twice as many are looked
// up on the calling thread alone.
constexpr qsizetype kNamesPerThread = 2048;
// The folders of one object read ahead of Resolve, at most.
constexpr qsizetype kMostReadAhead = 4;

bool WorthReading(qint64 folderBytes, qsizetype names) {
    return names >= kFewestListed && folderBytes / kFolderBytesPerStat <= names;
}

// A name the folder's entries can answer for: one entry's own name, in a path short enough for
// a stat to look at.
bool IsEntryName(const QByteArray& name, qsizetype folderBytes) {
    return !name.isEmpty() && !name.contains('/') && folderBytes + 1 + name.size() < PATH_MAX;
}

} // namespace

int FileExistence::Add(const QString& folder, const QString& path) {
    const qsizetype start = folder.size() + (folder.endsWith(u'/') ? 0 : 1);
    // The name's bytes, converted in place.
    m_asked.append({path, EncodePath(QStringView(path).sliced(std::min(start, path.size())))});
    const int number = int(m_asked.size() - 1);
    // Rows come folder by folder, mostly: the folder's list is only looked up when it changes.
    if (!m_lastFolder || m_lastFolderName != folder) {
        m_lastFolder = &m_byFolder[folder];
        m_lastFolderName = folder;
    }
    m_lastFolder->append(number);
    ReadAhead(folder, m_lastFolder->size());
    return number;
}

void FileExistence::ReadAhead(const QString& folder, qsizetype names) {
    // Asked again each time the count doubles, a folder too large for its first names may be
    // worth reading for more of them.
    if (names < kFewestListed || (names & (names - 1)) != 0 || m_readAhead.size() >= kMostReadAhead ||
        folder.isEmpty() || m_readAhead.count(folder))
        return;
    const QByteArray native = EncodePath(folder);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || !WorthReading(status.st_size, names))
        return;
    m_readAhead.emplace(folder, RunBeside(&FileExistence::ReadListing, native, names));
}

FileExistence::Listing FileExistence::ReadListing(const QByteArray& folder, qsizetype names) {
    Listing listing;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return listing;
    struct stat status {};
    // A stat of a path in the folder needs the right to search it; reading it does not.
    if (::fstat(fd, &status) != 0 || !WorthReading(status.st_size, names) ||
        ::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        ::close(fd);
        return listing;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return listing;
    }
    // Each entry's type; a link may dangle and an unknown type may be one, so those are stat'ed.
    listing.certain.reserve(status.st_size / 32);
    while (const dirent* entry = ::readdir(dir))
        listing.certain.insert(QByteArray(entry->d_name),
                               entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN);
    ::closedir(dir);
    listing.read = true;
    return listing;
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
    const QByteArray native = EncodePath(folder);
    // A folder read ahead was worth reading for fewer names, and so is for these.
    const auto ahead = m_readAhead.find(folder);
    const Listing listing =
        ahead != m_readAhead.end() ? ahead->second.get() : ReadListing(native, numbers.size());
    if (!listing.read)
        return false;
    // Many names look their entries up on several threads.
    const QList<Asked>& asked = m_asked;
    bool* exists = m_exists.data();
    const qsizetype count = numbers.size();
#pragma omp parallel for schedule(dynamic, 512) num_threads(ThreadsFor(count, kNamesPerThread))
    for (qsizetype i = 0; i < count; ++i) {
        const Asked& one = asked[numbers[i]];
        const bool entryName = IsEntryName(one.name, native.size());
        const auto found = entryName ? listing.certain.constFind(one.name) : listing.certain.constEnd();
        if (!entryName || (found != listing.certain.constEnd() && !*found))
            exists[numbers[i]] = _IsFileExist(one.path);
        else
            exists[numbers[i]] = found != listing.certain.constEnd();
    }
    return true;
}
