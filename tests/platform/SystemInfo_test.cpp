/*
 * Checks the system queries in two ways. Functions that work on their arguments alone get a
 * hand-written mount table, paths and file system names with an exact answer for each, while the
 * version, drive and volume queries run on the real machine. ParseMountTable returns entries in
 * table order and FindMountFor answers with an index into such a list, so the order of entries
 * carries meaning. The real-path tests need a writable temporary folder and a mounted /proc.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/SystemInfo.h"

TEST(SystemInfo, LinuxAnswersAsACurrentSystem) {
    OsVersionInfo info;
    ASSERT_TRUE(QueryOsVersion(info));
    EXPECT_EQ(info.platformId, OS_PLATFORM_NT);
    EXPECT_EQ(info.major, 6);
    EXPECT_EQ(info.minor, 2);
}

TEST(SystemInfo, ParseMountTableDecodesEscapedNames) {
    const QByteArray table = "/dev/sda2 / ext4 rw,relatime 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "/dev/sdb1 /media/anna/My\\040Card vfat rw,nosuid 0 0\n"
                             "//nas/photos /mnt/back\\134slash cifs rw 0 0\n"
                             "\n"
                             "broken-line\n";
    const QList<MountEntry> mounts = ParseMountTable(table);
    // Six lines go in and four entries come out: the empty line and the one without fields are
    // dropped. The C++ literal doubles its backslashes, so the parser sees \040 and \134, octal
    // for a space and a backslash.
    ASSERT_EQ(mounts.size(), 4);
    EXPECT_EQ(mounts[0].source, "/dev/sda2");
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[2].mountPoint, "/media/anna/My Card");
    EXPECT_EQ(mounts[2].fsType, "vfat");
    EXPECT_EQ(mounts[3].source, "//nas/photos");
    EXPECT_EQ(mounts[3].mountPoint, "/mnt/back\\slash");
}

TEST(SystemInfo, FindMountForTakesTheLongestAndLatestMountPoint) {
    const QList<MountEntry> mounts = {
        {"/dev/sda2", "/", "ext4"},
        {"/dev/sdb1", "/mnt/a", "vfat"},
        {"//nas/x", "/mnt/ab", "cifs"},
        {"/dev/sdc1", "/mnt/a", "exfat"}, // mounted over sdb1
        {"/dev/sdd1", "/mnt/a/inner", "ext4"},
    };
    // Mount points match by whole path components: /mnt/abc falls back to / although it starts
    // with /mnt/ab. /mnt/a gives 3 and not 1, because the later of two equal mount points hides
    // the earlier.
    const struct {
        const char* path;
        qsizetype index;
    } cases[] = {
        {"/", 0},         {"/home/anna", 0}, {"/mnt/a", 3},         {"/mnt/a/x.jpg", 3},
        {"/mnt/ab/x", 2}, {"/mnt/abc", 0},   {"/mnt/a/inner/x", 4}, {"relative", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMountFor(mounts, c.path), c.index) << c.path;
    EXPECT_EQ(FindMountFor({}, "/"), -1);
}

TEST(SystemInfo, ClassifyDriveType) {
    // The file system name outranks the other inputs: cifs and ramfs keep their type with 0
    // blocks, and iso9660 stays a CD-ROM although removable.
    const struct {
        const char* fsType;
        bool removable;
        quint64 blocks;
        int type;
    } cases[] = {
        {"ext4", false, 1000, DRIVE_FIXED},     {"btrfs", false, 1000, DRIVE_FIXED},
        {"vfat", true, 1000, DRIVE_REMOVABLE},  {"exfat", false, 1000, DRIVE_FIXED},
        {"nfs4", false, 1000, DRIVE_REMOTE},    {"cifs", false, 0, DRIVE_REMOTE},
        {"fuse.sshfs", false, 1, DRIVE_REMOTE}, {"iso9660", true, 1000, DRIVE_CDROM},
        {"udf", false, 1000, DRIVE_CDROM},      {"tmpfs", false, 1000, DRIVE_RAMDISK},
        {"ramfs", false, 0, DRIVE_RAMDISK},     {"proc", false, 0, DRIVE_UNKNOWN},
        {"cgroup2", false, 0, DRIVE_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDriveType(c.fsType, c.removable, c.blocks), c.type) << c.fsType;
}

TEST(SystemInfo, QueryDriveOfRealPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DriveFacts home = QueryDrive(dir.path());
    EXPECT_NE(home.type, DRIVE_UNKNOWN);
    EXPECT_NE(home.type, DRIVE_NO_ROOT_DIR);
    EXPECT_FALSE(home.fileSystem.isEmpty());

    EXPECT_EQ(QueryDrive(dir.filePath("missing")).type, DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(QueryDrive("").type, DRIVE_NO_ROOT_DIR);
    const DriveFacts proc = QueryDrive("/proc");
    EXPECT_EQ(proc.type, DRIVE_UNKNOWN);
    EXPECT_EQ(proc.fileSystem, "proc");
}

TEST(SystemInfo, QueryVolumeOfRealPaths) {
    VolumeFacts root;
    ASSERT_TRUE(QueryVolume("/", root));
    EXPECT_GT(root.totalBytes, 0u);
    EXPECT_LE(root.freeBytes, root.totalBytes);
    VolumeFacts missing;
    EXPECT_FALSE(QueryVolume("/no/such/folder/here", missing));
}
