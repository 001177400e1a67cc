#include "platform/shell/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"

namespace {

QByteArray Native(const QString& path) {
    return EncodePath(path);
}

bool DeviceOf(const QString& path, dev_t& device) {
    struct stat info {};
    if (::lstat(Native(path).constData(), &info) != 0)
        return false;
    device = info.st_dev;
    return true;
}

// The nearest folder of path that exists, path itself included.
QString ExistingAncestor(QString path) {
    struct stat info {};
    while (::stat(Native(path).constData(), &info) != 0 && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return path;
}

// The top folder of the file system that holds path: the highest ancestor on the same device.
QString MountTop(const QString& path) {
    dev_t device = 0;
    QString top = ExistingAncestor(path);
    if (!DeviceOf(top, device))
        return QString();
    while (top != QLatin1String("/")) {
        const QString parent = QFileInfo(top).path();
        dev_t parentDevice = 0;
        if (!DeviceOf(parent, parentDevice) || parentDevice != device)
            break;
        top = parent;
    }
    return top;
}

bool IsOwnPrivateFolder(const QString& path) {
    struct stat info {};
    return ::lstat(Native(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid();
}

// Makes a trash folder with its "files" and "info" folders; true when they are usable.
bool PrepareTrash(const QString& trash) {
    for (const QString& folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (::mkdir(Native(folder).constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (!IsOwnPrivateFolder(folder)) {
            errno = EACCES;
            return false;
        }
    }
    return true;
}

// The trash folders at the top of the file system top, in the order the desktops try them.
QStringList VolumeTrashes(const QString& top) {
    const QString base = top == QLatin1String("/") ? QString() : top;
    const QString uid = QString::number(::getuid());
    QStringList trashes;
    // A shared ".Trash" counts only when the administrator made it a real, sticky folder; anything
    // else could be a trap laid by another user.
    struct stat info {};
    if (::lstat(Native(base + QStringLiteral("/.Trash")).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        (info.st_mode & S_ISVTX))
        trashes << base + QStringLiteral("/.Trash/") + uid;
    trashes << base + QStringLiteral("/.Trash-") + uid;
    return trashes;
}

// The trash for path and how its info file must name the path: absolute in the home trash,
// relative to the top of the file system in a volume's trash.
bool ChooseTrash(const QString& path, QString& trash, QString& recordedPath) {
    dev_t device = 0;
    if (!DeviceOf(path, device))
        return false;
    const QString home = Trash::HomeTrash();
    dev_t homeDevice = 0;
    // The folder above the home trash ($XDG_DATA_HOME) may not exist yet on a new account.
    if (DeviceOf(ExistingAncestor(home), homeDevice) && homeDevice == device &&
        QDir().mkpath(QFileInfo(home).path()) && PrepareTrash(home)) {
        trash = home;
        recordedPath = path;
        return true;
    }
    const QString top = MountTop(path);
    if (top.isEmpty())
        return false;
    for (const QString& candidate : VolumeTrashes(top)) {
        dev_t trashDevice = 0;
        if (PrepareTrash(candidate) && DeviceOf(candidate, trashDevice) && trashDevice == device) {
            trash = candidate;
            recordedPath = top == QLatin1String("/") ? path.mid(1) : path.mid(top.size() + 1);
            return true;
        }
    }
    errno = EXDEV;
    return false;
}

QByteArray InfoText(const QString& recordedPath, const QDateTime& when) {
    return "[Trash Info]\nPath=" + Native(recordedPath).toPercentEncoding("/") +
           "\nDeletionDate=" + when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
}

bool WriteInfo(const QString& infoPath, const QByteArray& text) {
    const int fd =
        ::open(Native(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), text.size()) == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written)
        ::unlink(Native(infoPath).constData());
    return written;
}

// The longest name in a trash's "files" folder: its info file adds ".trashinfo", and the file
// system takes at most NAME_MAX bytes.
constexpr qsizetype kMaxTrashedName = NAME_MAX - qsizetype(sizeof(".trashinfo") - 1);
// The longest extension a shortened name keeps.
constexpr qsizetype kMaxKeptExtension = 16;

// The start of text in whole characters, at most bytes long in the file system's encoding.
QString FittingStart(const QString& text, qsizetype bytes) {
    qsizetype length = text.size();
    while (length > 0 && Native(text.left(length)).size() > bytes) {
        --length;
        if (length > 0 && text.at(length).isLowSurrogate())
            --length;
    }
    return text.left(length);
}

// The name of the counter-th try in a trash: the name itself, then "name.2", "name.3" ... A name
// whose info file would be too long for the file system is shortened to its start and "~counter",
// keeping a short extension; the info file keeps the whole original path, which restores it.
QString CandidateName(const QString& name, int counter) {
    const QString plain = counter == 1 ? name : name + QLatin1Char('.') + QString::number(counter);
    if (Native(plain).size() <= kMaxTrashedName)
        return plain;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension =
        dot > 0 && Native(name.mid(dot)).size() <= kMaxKeptExtension ? name.mid(dot) : QString();
    const QString tail = QLatin1Char('~') + QString::number(counter) + extension;
    const QString stem = name.left(name.size() - extension.size());
    return FittingStart(stem, kMaxTrashedName - Native(tail).size()) + tail;
}

bool ReadEntry(const QString& trash, const QString& infoName, TrashEntry& entry) {
    const QString infoPath = trash + QStringLiteral("/info/") + infoName;
    QFile file;
    if (!OpenForReading(file, infoPath))
        return false;
    QString recorded;
    QDateTime when;
    bool inSection = false;
    for (const QByteArray& raw : file.read(64 * 1024).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inSection = line == "[Trash Info]";
        else if (inSection && line.startsWith("Path="))
            recorded = DecodePath(QByteArray::fromPercentEncoding(line.mid(5)));
        else if (inSection && line.startsWith("DeletionDate="))
            when = QDateTime::fromString(QString::fromLatin1(line.mid(13)), Qt::ISODate);
    }
    // A relative origin may not climb out of the volume whose trash names it.
    if (recorded.isEmpty() || (!recorded.startsWith(QLatin1Char('/')) &&
                               recorded.split(QLatin1Char('/')).contains(QLatin1String(".."))))
        return false;
    QString original = recorded;
    if (!recorded.startsWith(QLatin1Char('/'))) {
        // A volume trash names its files from the top of the volume: the trash's own parent
        // (".Trash-<uid>"), or the parent of ".Trash" for ".Trash/<uid>".
        QString top = QFileInfo(trash).path();
        if (QFileInfo(top).fileName() == QLatin1String(".Trash"))
            top = QFileInfo(top).path();
        original = (top == QLatin1String("/") ? QString() : top) + QLatin1Char('/') + recorded;
    }
    entry.infoPath = infoPath;
    entry.trashedPath =
        trash + QStringLiteral("/files/") + infoName.chopped(QStringLiteral(".trashinfo").size());
    entry.originalPath = QDir::cleanPath(original);
    entry.deletionDate = when;
    return true;
}

} // namespace

namespace Trash {

QString HomeTrash() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !data.startsWith(QLatin1Char('/')))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Trash");
}

bool MoveToTrash(const QString& givenPath, TrashEntry* entry) {
    const QString path = QDir::cleanPath(QFileInfo(givenPath).absoluteFilePath());
    QString trash;
    QString recorded;
    if (path == QLatin1String("/") || !ChooseTrash(path, trash, recorded))
        return false;
    const QString name = QFileInfo(path).fileName();
    const QDateTime now = QDateTime::currentDateTime();
    for (int counter = 1; counter < 100000; ++counter) {
        const QString candidate = CandidateName(name, counter);
        const QString infoPath = trash + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
        const QString trashedPath = trash + QStringLiteral("/files/") + candidate;
        if (!SafeFile::IsFree(trashedPath))
            continue;
        // The info file is written first and exclusively: it reserves the name against other
        // programs trashing at the same moment, and a crash never leaves a file without its origin.
        if (!WriteInfo(infoPath, InfoText(recorded, now))) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (!SafeFile::Rename(path, trashedPath, SafeFile::Place::NoReplace)) {
            const int saved = errno;
            ::unlink(Native(infoPath).constData());
            errno = saved;
            if (saved == EEXIST)
                continue;
            return false;
        }
        if (entry)
            *entry = TrashEntry{trashedPath, infoPath, path, now};
        return true;
    }
    errno = EEXIST;
    return false;
}

QList<TrashEntry> EntriesFor(const QString& givenPath) {
    const QString originalPath = QDir::cleanPath(givenPath);
    QStringList trashes{HomeTrash()};
    const QString top = MountTop(QFileInfo(originalPath).path());
    if (!top.isEmpty())
        trashes << VolumeTrashes(top);
    QList<TrashEntry> entries;
    for (const QString& trash : trashes) {
        QStringList infos;
        ReadFolderNames(trash + QStringLiteral("/info"), infos);
        for (const QString& info : infos) {
            TrashEntry entry;
            if (info.endsWith(QLatin1String(".trashinfo")) && ReadEntry(trash, info, entry) &&
                entry.originalPath == originalPath)
                entries << entry;
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const TrashEntry& a, const TrashEntry& b) { return a.deletionDate > b.deletionDate; });
    return entries;
}

bool Restore(const TrashEntry& entry) {
    const QString folder = QFileInfo(entry.originalPath).path();
    struct stat info {};
    if (::stat(Native(folder).constData(), &info) != 0 && (HasRawBytes(folder) || !QDir().mkpath(folder)))
        return false;
    if (!SafeFile::Rename(entry.trashedPath, entry.originalPath, SafeFile::Place::NoReplace))
        return false;
    ::unlink(Native(entry.infoPath).constData());
    return true;
}

} // namespace Trash
