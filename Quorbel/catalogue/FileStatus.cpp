/*
 * Turns what the system reports about a path into the attribute byte, size and times of a file
 * item. ReadFileStatus asks statx, while ChildFileStatus takes the values a folder walk already
 * holds; both form the attribute byte with AttributesOf. ReadFileFindData repackages the result of
 * ReadFileStatus as a listing record.
 */
#include "Quorbel/catalogue/FileStatus.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "Quorbel/catalogue/FileFindData.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"

namespace {

bool IsDotName(QStringView name) {
    return name.startsWith(u'.') && name != u"." && name != u"..";
}

quint8 AttributesOf(quint32 mode, QStringView name) {
    quint8 attributes = 0;
    if (!(mode & S_IWUSR))
        attributes |= 0x01;
    if (IsDotName(name))
        attributes |= 0x02;
    if (S_ISDIR(mode))
        attributes |= 0x10;
    return attributes;
}

} // namespace

bool ReadFileStatus(const QString& path, FileStatus& status) {
    if (path.isEmpty())
        return false;
    const QByteArray native = EncodePath(path);
    struct statx sx {};
    if (::statx(AT_FDCWD, native.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return false;
    FileStatus read;
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole path as the name.
    read.attributes = AttributesOf(sx.stx_mode, QStringView(path).mid(path.lastIndexOf(u'/') + 1));
    read.size = static_cast<qint64>(sx.stx_size);
    read.modified = sx.stx_mtime.tv_sec;
    read.accessed = sx.stx_atime.tv_sec;
    // statx succeeds even when there is no birth time to give; only the returned mask tells.
    read.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : 0;
    status = read;
    return true;
}

bool ChildFileStatus(const ShellChild& child, FileStatus& status) {
    // A real file's mode has its type bits set, so 0 can only mean that no status was read.
    if (child.mode == 0)
        return false;
    status.attributes = AttributesOf(child.mode, child.name);
    status.size = child.size;
    status.modified = child.modified;
    status.accessed = child.accessed;
    status.created = child.created;
    return true;
}

bool ReadFileFindData(const QString& path, FileFindData& record) {
    FileStatus status;
    if (!ReadFileStatus(path, status))
        return false;
    record.attributes = status.attributes;
    record.creationTime = status.created;
    record.lastAccessTime = status.accessed;
    record.lastWriteTime = status.modified;
    const quint64 size = status.IsDirectory() ? 0 : static_cast<quint64>(status.size);
    // A size of 5 GiB, 0x140000000, splits into high 1 and low 0x40000000.
    record.sizeHigh = static_cast<quint32>(size >> 32);
    record.sizeLow = static_cast<quint32>(size);
    record.name = path.mid(path.lastIndexOf(u'/') + 1);
    return true;
}
