/*
 * Answers questions about the system, drives and volumes from uname, stat, statvfs, the kernel's
 * mount table, sysfs and udev's label links. QueryDrive resolves the path, finds the mount that
 * holds it, and classifies that mount's file system type together with the device's removable flag
 * and block count. QueryVolume needs no mount table: it finds the label by device number and takes
 * the sizes from statvfs. Nothing is cached, so each call sees the current mounts.
 */
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>

namespace {

// Mount tables write blanks, tabs, newlines and backslashes in names as "\ooo".
QString DecodeMountField(const QByteArray& field) {
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 so that the value fits one byte: "\040" gives 0 * 64 + 4 * 8
        // + 0 = 32, a blank. An incomplete sequence is copied as it stands.
        const bool octal = field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
                           field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                           field[i + 3] >= '0' && field[i + 3] <= '7';
        if (octal) {
            decoded += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return QFile::decodeName(decoded);
}

// udev names its /dev/disk/by-label links with "\xHH" for characters that do not belong in a file
// name.
QString DecodeUdevName(const QString& name) {
    QByteArray bytes = QFile::encodeName(name);
    // Bytes are gathered before the UTF-8 conversion because one character may span several
    // escapes, as "\xc3\xa9" does for "é".
    QByteArray decoded;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bool ok = false;
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                decoded += char(value);
                i += 3;
                continue;
            }
        }
        decoded += bytes[i];
    }
    return QString::fromUtf8(decoded);
}

bool IsRemovableDevice(dev_t device) {
    const QString link = QStringLiteral("/sys/dev/block/%1:%2").arg(major(device)).arg(minor(device));
    // Resolving the link leads to the device's real directory, where a partition lies inside its
    // disk's. A device number without a block device entry gives an empty path and counts as not
    // removable.
    QString dir = QFileInfo(link).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    // A partition's removable flag sits on the disk it belongs to.
    if (QFileInfo::exists(dir + QStringLiteral("/partition")))
        dir = QFileInfo(dir).path();
    QFile flag(dir + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

QString LabelOfDevice(dev_t device) {
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QString& name : labels.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat st;
        // stat follows the link, so st_rdev is the number of the device it points to, comparable
        // with the st_dev of a file stored there.
        if (::stat(QFile::encodeName(labels.filePath(name)).constData(), &st) == 0 && S_ISBLK(st.st_mode) &&
            st.st_rdev == device)
            return DecodeUdevName(name);
    }
    return QString();
}

bool MountPointHolds(const QString& mountPoint, const QString& path) {
    if (mountPoint == u"/")
        return path.startsWith(u'/');
    // The added slash keeps "/mnt/a" from holding "/mnt/ab". The root is handled above because it
    // already ends in one.
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

} // namespace

bool QueryOsVersion(OsVersionInfo& info) {
    utsname name;
    if (::uname(&name) != 0)
        return false;
    // uname only decides success; the values reported are fixed.
    info = OsVersionInfo{OS_PLATFORM_NT, 6, 2, 0, QString()};
    return true;
}

QList<MountEntry> ParseMountTable(const QByteArray& text) {
    QList<MountEntry> mounts;
    for (const QByteArray& line : text.split('\n')) {
        // Blanks inside names are still escaped here, so splitting before decoding keeps the
        // fields whole.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        mounts.append(
            {DecodeMountField(fields[0]), DecodeMountField(fields[1]), DecodeMountField(fields[2])});
    }
    return mounts;
}

qsizetype FindMountFor(const QList<MountEntry>& mounts, const QString& path) {
    qsizetype best = -1;
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        // The longest mount point wins, so "/home" beats "/" for "/home/x". At equal length the
        // later entry wins, since a later mount covers the earlier one.
        if (MountPointHolds(mounts[i].mountPoint, path) &&
            (best < 0 || mounts[i].mountPoint.size() >= mounts[best].mountPoint.size()))
            best = i;
    }
    return best;
}

int ClassifyDriveType(const QString& fsType, bool removableDevice, quint64 totalBlocks) {
    static const QStringList kRemote = {"nfs",   "nfs4",       "cifs",       "smb3", "smbfs",
                                        "ncpfs", "afs",        "ceph",       "9p",   "glusterfs",
                                        "davfs", "fuse.sshfs", "fuse.rclone"};
    if (kRemote.contains(fsType))
        return DRIVE_REMOTE;
    if (fsType == u"iso9660" || fsType == u"udf")
        return DRIVE_CDROM;
    if (fsType == u"tmpfs" || fsType == u"ramfs")
        return DRIVE_RAMDISK;
    // Tested after the type names, so a tmpfs that reports zero blocks is still DRIVE_RAMDISK.
    if (totalBlocks == 0)
        return DRIVE_UNKNOWN;
    return removableDevice ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

DriveFacts QueryDrive(const QString& path) {
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {DRIVE_NO_ROOT_DIR, QString()};
    // The mount table holds resolved names, so a path through a symbolic link would otherwise
    // match the wrong mount.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (canonical.isEmpty() || !table.open(QIODevice::ReadOnly))
        return {};
    const QList<MountEntry> mounts = ParseMountTable(table.readAll());
    const qsizetype index = FindMountFor(mounts, canonical);
    if (index < 0)
        return {};
    struct statvfs vfs;
    // A failed statvfs counts as zero blocks, which gives DRIVE_UNKNOWN unless the type alone
    // decides.
    const quint64 blocks = ::statvfs(QFile::encodeName(canonical).constData(), &vfs) == 0 ? vfs.f_blocks : 0;
    const QString& fsType = mounts[index].fsType;
    return {ClassifyDriveType(fsType, IsRemovableDevice(st.st_dev), blocks), fsType};
}

bool QueryVolume(const QString& path, VolumeFacts& facts) {
    const QByteArray native = QFile::encodeName(path);
    struct statvfs vfs;
    struct stat st;
    if (path.isEmpty() || ::statvfs(native.constData(), &vfs) != 0 || ::stat(native.constData(), &st) != 0)
        return false;
    facts.label = LabelOfDevice(st.st_dev);
    facts.serial = quint32(vfs.f_fsid);
    // f_blocks counts units of f_frsize, not f_bsize; widening first keeps the product in 64 bits.
    facts.totalBytes = quint64(vfs.f_blocks) * vfs.f_frsize;
    // f_bavail leaves out blocks reserved for privileged users, so used space is not simply total
    // minus free.
    facts.freeBytes = quint64(vfs.f_bavail) * vfs.f_frsize;
    return true;
}
