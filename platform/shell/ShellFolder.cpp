#include "platform/shell/ShellFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/WorkShares.h"
#include "platform/shell/HiddenNames.h"
#include "platform/shell/PathEncoding.h"

namespace {

const quint8* Bytes(LPCITEMIDLIST list) {
    return reinterpret_cast<const quint8*>(list);
}

// The bytes of a list's items, its terminator excluded.
std::size_t ItemsSize(LPCITEMIDLIST list) {
    std::size_t size = 0;
    for (const quint8* item = Bytes(list); ReadItemSize(item) != 0; item += ReadItemSize(item))
        size += ReadItemSize(item);
    return size;
}

LPITEMIDLIST Concat(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    const std::size_t sizeA = ItemsSize(a);
    const std::size_t sizeB = ItemsSize(b);
    auto* block = static_cast<quint8*>(ShellAlloc(sizeA + sizeB + 2));
    if (!block)
        return nullptr;
    std::memcpy(block, a, sizeA);
    std::memcpy(block + sizeA, b, sizeB);
    return reinterpret_cast<LPITEMIDLIST>(block);
}

LPITEMIDLIST Copy(LPCITEMIDLIST list) {
    return Concat(list, reinterpret_cast<LPCITEMIDLIST>("\0\0"));
}

QString Join(const QString& folder, const QString& name) {
    return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

bool HoldsSubFolder(const QString& folder) {
    DIR* dir = ::opendir(EncodePath(folder).constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
            continue;
        struct stat info {};
        if (entry->d_type == DT_DIR ||
            ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
             ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Attributes from the modes lstat and stat give of an item (followed is 0 when stat fails).
quint32 Attributes(mode_t own, mode_t followed, bool hidden, bool parentWritable, bool writable) {
    const bool isLink = S_ISLNK(own);
    const bool isFolder = S_ISDIR(own) || (isLink && S_ISDIR(followed));
    quint32 attributes = SFGAO_FILESYSTEM | SFGAO_CANCOPY;
    attributes |= isFolder ? (SFGAO_FOLDER | SFGAO_FILESYSANCESTOR) : SFGAO_STREAM;
    if (isLink)
        attributes |= SFGAO_LINK;
    if (hidden)
        attributes |= SFGAO_HIDDEN;
    if (parentWritable)
        attributes |= SFGAO_CANRENAME | SFGAO_CANMOVE | SFGAO_CANDELETE;
    if (!writable)
        attributes |= SFGAO_READONLY;
    return attributes;
}

bool StatEntry(int folder, const char* name, int flags, struct statx& status) {
    return ::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &status) == 0;
}

// The times and mode of what a child's path names, from the statx of the entry followed.
void TakeStatus(const struct statx& followed, ShellChild& child) {
    child.modified = followed.stx_mtime.tv_sec;
    child.accessed = followed.stx_atime.tv_sec;
    child.created = (followed.stx_mask & STATX_BTIME) ? followed.stx_btime.tv_sec : 0;
    child.mode = followed.stx_mode;
}

// The walk takes a thread for each this many entries: a folder of fewer than twice as many is
// read on the calling thread alone.
constexpr qsizetype kEntriesPerThread = 2048;

// Exactly by name. The walk takes the entries in the order of their bytes, which is already the
// names' order unless a name holds a character above U+FFFF where another holds one just below,
// or bytes that are no valid text: only then do the names need a sort of their own.
void SortByName(QList<ShellChild>& children) {
    const auto byName = [](const ShellChild& a, const ShellChild& b) { return a.name < b.name; };
    if (!std::is_sorted(children.begin(), children.end(), byName))
        std::sort(children.begin(), children.end(), byName);
}

// What the walk asks of every entry alike.
struct EntryRules {
    QSet<QString> hiddenNames;
    bool parentWritable;
    quint32 flags;
};

// A folder's entry as readdir gives it: its name and the type its record holds.
struct DirEntry {
    std::string name;
    unsigned char type;
    bool operator<(const DirEntry& other) const { return name < other.name; }
};

// Whether the walk asks the entry's status of the system: always, unless it wants no more than the
// type, which the record tells of all but links (and of every entry on file systems that record
// none).
bool NeedsStatus(const DirEntry& entry, quint32 flags) {
    return !(flags & SHCONTF_WITHOUTSTATUS) || entry.type == DT_UNKNOWN || entry.type == DT_LNK;
}

// Whether the walk makes a system call for the entry: its status or its access check.
bool CostsACall(const DirEntry& entry, quint32 flags) {
    return NeedsStatus(entry, flags) || !(flags & SHCONTF_WITHOUTREADONLY);
}

// The entry's own status, links not followed: from statx, or the type alone from the record.
bool ReadOwnStatus(int fd, const DirEntry& entry, const EntryRules& rules, struct statx& own) {
    if (NeedsStatus(entry, rules.flags))
        return StatEntry(fd, entry.name.c_str(), AT_SYMLINK_NOFOLLOW, own);
    own.stx_mode = DTTOIF(entry.type);
    return true;
}

// One entry of the folder open at fd, false for one the walk does not list.
bool ReadEntry(int fd, const DirEntry& entry, const EntryRules& rules, ShellChild& child) {
    const char* name = entry.name.c_str();
    struct statx own {};
    if (!ReadOwnStatus(fd, entry, rules, own))
        return false;
    struct statx followed = own;
    const bool isLink = S_ISLNK(own.stx_mode);
    const bool resolved = !isLink || StatEntry(fd, name, 0, followed);
    if (!resolved)
        followed = own;
    child.name = DecodePath(name);
    const bool hidden = IsHiddenName(child.name, rules.hiddenNames);
    if (hidden && !(rules.flags & SHCONTF_INCLUDEHIDDEN))
        return false;
    const bool writable =
        (rules.flags & SHCONTF_WITHOUTREADONLY) || ::faccessat(fd, name, W_OK, AT_EACCESS) == 0;
    child.attributes =
        Attributes(own.stx_mode, resolved ? followed.stx_mode : 0, hidden, rules.parentWritable, writable);
    const bool isFolder = child.attributes & SFGAO_FOLDER;
    if (!(rules.flags & (isFolder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)))
        return false;
    child.size = isFolder ? 0 : qint64(followed.stx_size);
    TakeStatus(followed, child);
    if (!resolved)
        child.mode = 0;
    return true;
}

} // namespace

ShellFolder::ShellFolder(const QString& path, LPITEMIDLIST list) : m_path(path), m_list(list) {}

ShellFolder::~ShellFolder() {
    ShellFree(m_list);
}

std::unique_ptr<ShellFolder> ShellFolder::Desktop() {
    auto* empty = static_cast<LPITEMIDLIST>(ShellAlloc(2));
    return empty ? std::unique_ptr<ShellFolder>(new ShellFolder(QString(), empty)) : nullptr;
}

std::unique_ptr<ShellFolder> ShellFolder::BindToPath(const QString& given) {
    if (!given.startsWith(QLatin1Char('/')))
        return nullptr;
    const QString path = QDir::cleanPath(given);
    struct stat info {};
    if (::stat(EncodePath(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    LPITEMIDLIST list = FolderIDListFromPath(path);
    return list ? std::unique_ptr<ShellFolder>(new ShellFolder(path, list)) : nullptr;
}

std::unique_ptr<ShellFolder> ShellFolder::BindToList(LPCITEMIDLIST absolute) {
    if (!absolute)
        return nullptr;
    if (ReadItemSize(absolute) == 0)
        return Desktop();
    QString path;
    return PathFromIDList(absolute, path) ? BindToPath(path) : nullptr;
}

std::unique_ptr<ShellFolder> ShellFolder::BindToObject(LPCITEMIDLIST relative) const {
    const QString path = PathOf(relative);
    return path.isEmpty() ? nullptr : BindToPath(path);
}

LPITEMIDLIST ShellFolder::AbsoluteList() const {
    return Copy(m_list);
}

QString ShellFolder::PathOf(LPCITEMIDLIST relative) const {
    if (!relative || ReadItemSize(relative) == 0)
        return m_path;
    LPITEMIDLIST absolute = Concat(m_list, relative);
    QString path;
    if (absolute)
        PathFromIDList(absolute, path);
    ShellFree(absolute);
    return path;
}

QList<ShellChild> ShellFolder::EnumObjects(quint32 flags) const {
    QList<ShellChild> children;
    if (IsDesktop()) {
        struct statx info {};
        if ((flags & SHCONTF_FOLDERS) && StatEntry(AT_FDCWD, "/", 0, info)) {
            ShellChild root;
            root.name = QStringLiteral("/");
            root.attributes = Attributes(info.stx_mode, info.stx_mode, false, false, true);
            TakeStatus(info, root);
            children << root;
        }
        return children;
    }
    DIR* dir = ::opendir(EncodePath(m_path).constData());
    if (!dir)
        return children;
    const EntryRules rules{ReadHiddenNames(m_path), ::access(EncodePath(m_path).constData(), W_OK) == 0,
                           flags};
    const int fd = ::dirfd(dir);
    std::vector<DirEntry> names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
            names.push_back({entry->d_name, entry->d_type});
    std::sort(names.begin(), names.end());
    // The status of each entry is its own system call: a folder of many such entries asks them on
    // several threads; entries that need none are read faster on one than threads are started.
    const qsizetype count = qsizetype(names.size());
    const qsizetype calls = std::count_if(
        names.begin(), names.end(), [flags](const DirEntry& entry) { return CostsACall(entry, flags); });
    children.resize(count);
    ShellChild* read = children.data();
    std::vector<char> listed(names.size(), 0);
#pragma omp parallel for schedule(dynamic, 512) num_threads(ThreadsFor(calls, kEntriesPerThread))
    for (qsizetype i = 0; i < count; ++i)
        listed[i] = ReadEntry(fd, names[i], rules, read[i]);
    ::closedir(dir);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (!listed[i])
            continue;
        if (kept != i)
            read[kept] = std::move(read[i]);
        ++kept;
    }
    children.resize(kept);
    SortByName(children);
    return children;
}

QString ShellFolder::ChildPath(const ShellChild& child) const {
    return IsDesktop() ? QStringLiteral("/") : Join(m_path, child.name);
}

LPITEMIDLIST ShellFolder::ChildList(const ShellChild& child) const {
    if (IsDesktop())
        return FolderIDListFromPath(QStringLiteral("/"));
    // One item in the layout of ItemIdList.h: its count, its kind, the bytes of its name.
    const QByteArray name = EncodePath(child.name);
    if (name.isEmpty() || name.size() > 0xFFFF - 3)
        return nullptr;
    auto* block = static_cast<quint8*>(ShellAlloc(3 + name.size() + 2));
    if (!block)
        return nullptr;
    WriteItemSize(block, quint16(3 + name.size()));
    block[2] = (child.attributes & SFGAO_FOLDER) ? ShellItemFolder : ShellItemFile;
    std::memcpy(block + 3, name.constData(), name.size());
    return reinterpret_cast<LPITEMIDLIST>(block);
}

quint32 ShellFolder::AttributesOfPath(const QString& path, const QSet<QString>& hiddenNames, quint32 wanted) {
    const QByteArray native = EncodePath(path);
    struct stat own {};
    if (::lstat(native.constData(), &own) != 0)
        return 0;
    struct stat followed {};
    const bool resolved = ::stat(native.constData(), &followed) == 0;
    const QString parent = QFileInfo(path).path();
    const bool isRoot = path == QLatin1String("/");
    const bool parentWritable = !isRoot && ::access(EncodePath(parent).constData(), W_OK) == 0;
    const bool hidden = !isRoot && IsHiddenName(QFileInfo(path).fileName(), hiddenNames);
    quint32 attributes = Attributes(own.st_mode, resolved ? followed.st_mode : 0, hidden, parentWritable,
                                    ::access(native.constData(), W_OK) == 0);
    if ((wanted & SFGAO_HASSUBFOLDER) && (attributes & SFGAO_FOLDER) && HoldsSubFolder(path))
        attributes |= SFGAO_HASSUBFOLDER;
    return attributes & wanted;
}

bool ShellFolder::HasSubFolder(const QString& path) {
    return HoldsSubFolder(path);
}

quint32 ShellFolder::GetAttributesOf(LPCITEMIDLIST relative, quint32 wanted) const {
    const QString path = PathOf(relative);
    if (path.isEmpty())
        return 0;
    return AttributesOfPath(path, ReadHiddenNames(QFileInfo(path).path()), wanted);
}

bool ShellFolder::GetDisplayNameOf(LPCITEMIDLIST relative, quint32 flags, QString& out) const {
    out.clear();
    if (!relative)
        return false;
    if (IsDesktop() && ReadItemSize(relative) == 0)
        return DisplayNameFromIDList(relative, out);
    const QString path = PathOf(relative);
    if (path.isEmpty())
        return false;
    if ((flags & SHGDN_FORPARSING) && !(flags & SHGDN_INFOLDER)) {
        out = path;
    } else if ((flags & SHGDN_FORPARSING) && !IsDesktop()) {
        out = path.mid(m_path.size() + (m_path == QLatin1String("/") ? 0 : 1));
    } else {
        out = path == QLatin1String("/") ? path : QFileInfo(path).fileName();
    }
    return true;
}

HRESULT ShellFolder::ParseDisplayName(const QString& name, LPITEMIDLIST& relative,
                                      quint32* attributes) const {
    relative = nullptr;
    if (name.isEmpty())
        return E_INVALIDARG;
    QString path;
    if (IsDesktop()) {
        if (!name.startsWith(QLatin1Char('/')))
            return E_INVALIDARG;
        path = QDir::cleanPath(name);
    } else {
        if (name.startsWith(QLatin1Char('/')))
            return E_INVALIDARG;
        path = QDir::cleanPath(Join(m_path, name));
        // ".." may not climb out of the folder the name is parsed in.
        if (!path.startsWith(m_path == QLatin1String("/") ? m_path : m_path + QLatin1Char('/')) ||
            path == m_path)
            return E_INVALIDARG;
    }
    LPITEMIDLIST absolute = nullptr;
    const HRESULT result = IDListFromPath(path, absolute);
    if (FAILED(result))
        return result;
    const std::size_t skip = ItemsSize(m_list);
    relative = Copy(reinterpret_cast<LPCITEMIDLIST>(Bytes(absolute) + skip));
    ShellFree(absolute);
    if (!relative)
        return E_OUTOFMEMORY;
    if (attributes)
        *attributes = AttributesOfPath(path, ReadHiddenNames(QFileInfo(path).path()), *attributes);
    return S_OK;
}
