#include "QBCommon/Folders.h"

#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "QBCommon/Paths.h"
#include "platform/shell/PathEncoding.h"

namespace {

// The longest path the system accepts, without its terminator.
constexpr qsizetype kMaxPathBytes = PATH_MAX - 1;

QByteArray Native(const QString& path) {
    return EncodePath(path);
}

bool FitsPathLimit(const QString& path) {
    return Native(path).size() <= kMaxPathBytes;
}

bool StatPath(const QString& path, struct stat& st) {
    return ::stat(Native(path).constData(), &st) == 0;
}

bool IsHidden(const QString& name) {
    return name.startsWith(u'.');
}

// The folder with exactly one trailing "/", ready for a name to be appended.
QString WithSeparator(const QString& folder) {
    return DelLastBackslash(folder) + u'/';
}

struct FolderEntry {
    QString name;
    bool isFolder = false; // a real directory, not a link to one
    dev_t device = 0;
};

// The entries of a folder in the order the file system gives them; nothing when it cannot be
// read. An entry that vanishes while it is looked at is left out.
std::vector<FolderEntry> ListFolder(const QString& folder) {
    std::vector<FolderEntry> entries;
    DIR* dir = ::opendir(Native(folder).constData());
    if (!dir)
        return entries;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        // The entry's type comes with the listing on most file systems; only folders (for their
        // device) and entries of unknown type need a look of their own.
        FolderEntry entry{DecodePath(name), e->d_type == DT_DIR, 0};
        if (e->d_type == DT_DIR || e->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.device = st.st_dev;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

// A tree the deletes may work on: an absolute path that is not the root, not the network form
// "//server/share" (a share is never a tree to delete), and names its folder without "." or ".."
// (which could name a folder far above the one meant).
bool IsDeletableTree(const QString& folder) {
    if (!folder.startsWith(u'/') || IsFileInServer(folder))
        return false;
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(u".") || parts.contains(u".."))
        return false;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical != u"/";
}

// The path without its trailing "/"s, so that a link given as the folder is seen as the link.
QString WithoutTrailingSeparators(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Deletes everything in the open folder `folderFd`, whose path is `pathBytes` long. Works through
// descriptors and never follows a link, so an entry swapped for a link mid-walk is not entered.
// Folders on another device are left. False when anything stays.
bool DeleteContents(int folderFd, dev_t device, qsizetype pathBytes) {
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    std::vector<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);

    bool complete = true;
    for (const QByteArray& name : names) {
        const qsizetype childBytes = pathBytes + 1 + name.size();
        if (childBytes > kMaxPathBytes)
            return false;
        struct stat st;
        if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            complete = complete && errno == ENOENT;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            complete = ::unlinkat(folderFd, name.constData(), 0) == 0 && complete;
            continue;
        }
        if (st.st_dev != device) {
            complete = false;
            continue;
        }
        const int childFd =
            ::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd < 0) {
            complete = false;
            continue;
        }
        const bool emptied = DeleteContents(childFd, device, childBytes);
        ::close(childFd);
        complete = emptied && ::unlinkat(folderFd, name.constData(), AT_REMOVEDIR) == 0 && complete;
    }
    return complete;
}

} // namespace

bool IsFolder(const QString& path) {
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool _IsFileExist(const QString& path, bool writable) {
    struct stat st;
    if (!StatPath(path, st))
        return false;
    return !writable || ::access(Native(path).constData(), W_OK) == 0;
}

bool _IsPathExist(const QString& path, bool checkWritable) {
    struct stat st;
    if (!StatPath(path, st))
        return false;
    if (!checkWritable)
        return true;
    return S_ISDIR(st.st_mode) && ::access(Native(path).constData(), W_OK | X_OK) == 0;
}

bool _IsDirectory(const QString& path) {
    return IsFolder(path);
}

bool CreateFullPath(const QString& path) {
    if (!FitsPathLimit(path) || !path.startsWith(u'/'))
        return false;
    const QString full = WithSeparator(path);
    if (full == u"/" || IsFolder(full))
        return true;
    // The levels above a share cannot be made, so a network path gets its one folder only.
    if (IsFileInServer(full))
        return ::mkdir(Native(full).constData(), 0777) == 0;
    for (qsizetype i = 1; i < full.size(); ++i) {
        if (full[i] != u'/')
            continue;
        const QString prefix = full.left(i + 1);
        // A level made by someone else between the test and the creation is as good as ours.
        if (!IsFolder(prefix) && ::mkdir(Native(prefix).constData(), 0777) != 0 && !IsFolder(prefix))
            return false;
    }
    return true;
}

bool MakeFullDirPath(const QString& path) {
    return CreateFullPath(path);
}

bool CreatePath(const QString& path) {
    struct stat st;
    if (StatPath(path, st))
        return true;
    if (!FitsPathLimit(path))
        return false;
    QString parent;
    if (GetParentPath(path, parent) && !parent.isEmpty() && !CreatePath(parent))
        return false;
    return ::mkdir(Native(path).constData(), 0777) == 0;
}

bool GetParentPath(const QString& path, QString& out) {
    out = path;
    if (path.size() < 2)
        return false;
    const QString trimmed = DelLastBackslash(path);
    const qsizetype i = trimmed.lastIndexOf(u'/');
    out = i < 0 ? QString() : trimmed.left(i + 1);
    return true;
}

bool DelWholeDir(const QString& folder, bool keepRoot) {
    if (!IsDeletableTree(folder))
        return false;
    const QByteArray path = Native(WithoutTrailingSeparators(folder));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return !keepRoot && ::unlink(path.constData()) == 0;
    if (!S_ISDIR(st.st_mode))
        return false;
    bool emptied = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        emptied = DeleteContents(fd, st.st_dev, path.size());
        ::close(fd);
    }
    // Linux removes a folder that is some process's current directory, so there is no need to
    // move the current directory away first.
    return keepRoot ? emptied : ::rmdir(path.constData()) == 0;
}

bool DelEmptyDir(const QString& folder) {
    if (!IsDeletableTree(folder))
        return false;
    const QString base = WithoutTrailingSeparators(folder);
    struct stat st;
    if (::lstat(Native(base).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;

    QStringList files;
    MakeAllFileToList(base, files, true, 0, false);
    const bool empty = files.isEmpty();
    for (const FolderEntry& entry : ListFolder(base)) {
        const QString child = base + u'/' + entry.name;
        if (!FitsPathLimit(child))
            break;
        if (entry.isFolder) {
            if (entry.device == st.st_dev)
                DelEmptyDir(child);
        } else if (empty && IsHidden(entry.name)) {
            // Only hidden files can be here when the tree counts as empty; the test on the name
            // keeps it that way should the count and this walk ever disagree.
            ::unlink(Native(child).constData());
        }
    }
    return empty ? ::rmdir(Native(base).constData()) == 0 : true;
}

void MakeAllSubFolderToList(const QString& folder, QStringList& out, int passedOn) {
    if (folder.isEmpty())
        return;
    const QString base = WithSeparator(folder);
    for (const FolderEntry& entry : ListFolder(base)) {
        if (!entry.isFolder)
            continue;
        const QString path = base + entry.name;
        out.append(path);
        MakeAllSubFolderToList(path, out, passedOn);
    }
}

void MakeAllFileToList(const QString& folder, QStringList& out, bool recursive, int passedOn, bool fullPath) {
    if (folder.isEmpty())
        return;
    const QString base = WithSeparator(folder);
    for (const FolderEntry& entry : ListFolder(base)) {
        if (IsHidden(entry.name))
            continue;
        const QString path = base + entry.name;
        if (entry.isFolder) {
            if (recursive)
                MakeAllFileToList(path, out, recursive, passedOn, fullPath);
        } else if (FitsPathLimit(path)) {
            out.append(fullPath ? path : entry.name);
        }
    }
}
