#pragma once
// What the system tells about itself and its file systems, in the terms the program's version
// and drive queries were designed with.
//
// Version: the program asks for the system's version only to learn whether modern facilities
// (alpha image lists, double-buffered lists, tiles) are there. Linux has all of them, so it
// answers as a current system of the NT family, version 6.2. Kernel version numbers are not
// passed on: they mean nothing in that scale.
//
// Drives: Linux has mount points where the first platform had drives. A path is answered for by
// the file system mounted at the longest mount point that holds it (the mount table
// /proc/self/mounts), with sizes from statvfs. Callable from any thread.
#include <QByteArray>
#include <QList>
#include <QString>

// Platform families of the version facts.
enum OsPlatform : int {
    OS_PLATFORM_WIN32S = 0,
    OS_PLATFORM_9X = 1,
    OS_PLATFORM_NT = 2,
};

struct OsVersionInfo {
    int platformId = OS_PLATFORM_NT;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString servicePack;
};

// Linux: NT family 6.2, build 0, no service pack; false only when the kernel cannot be asked.
bool QueryOsVersion(OsVersionInfo& info);

// Drive types, numbered as the program has always stored and compared them.
enum DriveType : int {
    DRIVE_UNKNOWN = 0,     // a pseudo file system (proc, sysfs, cgroup...) or no mount found
    DRIVE_NO_ROOT_DIR = 1, // the path does not exist
    DRIVE_REMOVABLE = 2,   // a block device the kernel marks removable (memory cards, sticks)
    DRIVE_FIXED = 3,       // any other local file system with storage
    DRIVE_REMOTE = 4,      // a network file system (nfs, cifs/smb, sshfs, ...)
    DRIVE_CDROM = 5,       // iso9660 or udf
    DRIVE_RAMDISK = 6,     // tmpfs or ramfs
};

struct MountEntry {
    QString source; // the device or remote share, e.g. "/dev/sdb1" or "//server/share"
    QString mountPoint;
    QString fsType; // e.g. "ext4", "vfat", "nfs4"
};

// The entries of a mount table in its text form, escapes such as "\040" decoded.
QList<MountEntry> ParseMountTable(const QByteArray& text);
// The entry whose mount point holds the absolute, link-free path: the longest one, and of equal
// ones the last (it hides those mounted before it); -1 when none does.
qsizetype FindMountFor(const QList<MountEntry>& mounts, const QString& path);
// The drive type of a mounted file system from its type, whether its device is removable and
// its size in blocks (pseudo file systems have none).
int ClassifyDriveType(const QString& fsType, bool removableDevice, quint64 totalBlocks);

struct DriveFacts {
    int type = DRIVE_UNKNOWN;
    QString fileSystem; // empty when no mount was found
};
// The drive type and file-system name of the file system that holds the path.
DriveFacts QueryDrive(const QString& path);

struct VolumeFacts {
    QString label;      // the file system's label, "" when it has none or it cannot be read
    quint32 serial = 0; // the low 32 bits of the file-system id statvfs reports
    quint64 totalBytes = 0;
    quint64 freeBytes = 0; // what this user may still write
};
// False when statvfs fails for the path.
bool QueryVolume(const QString& path, VolumeFacts& facts);
