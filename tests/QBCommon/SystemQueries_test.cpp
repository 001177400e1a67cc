/*
 * Covers the questions asked about the system: its version code, version numbers read from text,
 * and the type, file system and space of the drive behind a folder. The version rules are tested
 * through VersionCodeOf with made-up facts, so they do not depend on the machine. The drive tests
 * use a real folder and therefore check only bounds.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBCommon/SystemQueries.h"

// The platform decides first, then major and minor number, and a combination without a rule is
// unknown, as 5.3 and 10.0 show. On 4.10 the second edition needs " A " with its blanks; a bare
// "A" is not enough. On NT 4 the service pack is compared as a number: 10 counts as at least 6,
// though as text it would sort before it, and the letter in "6a" is ignored.
TEST(SystemQueries, VersionCodesOfTheVersionFacts) {
    const struct {
        int platform, major, minor;
        const char* servicePack;
        int code;
    } cases[] = {
        {OS_PLATFORM_WIN32S, 3, 10, "", WINVER_UNKNOWN},
        {OS_PLATFORM_9X, 4, 0, "", WINVER_95},
        {OS_PLATFORM_9X, 4, 10, "", WINVER_98},
        {OS_PLATFORM_9X, 4, 10, " A ", WINVER_98SE},
        {OS_PLATFORM_9X, 4, 10, "A", WINVER_98},
        {OS_PLATFORM_9X, 4, 90, "", WINVER_ME},
        {OS_PLATFORM_9X, 4, 20, "", WINVER_UNKNOWN},
        {OS_PLATFORM_NT, 3, 51, "", WINVER_NT4},
        {OS_PLATFORM_NT, 4, 0, "Service Pack 5", WINVER_NT4},
        {OS_PLATFORM_NT, 4, 0, "Service Pack 6", WINVER_NT4_SP6},
        {OS_PLATFORM_NT, 4, 0, "Service Pack 6a", WINVER_NT4_SP6},
        {OS_PLATFORM_NT, 4, 0, "Service Pack 10", WINVER_NT4_SP6},
        {OS_PLATFORM_NT, 5, 0, "", WINVER_2000},
        {OS_PLATFORM_NT, 5, 1, "", WINVER_XP},
        {OS_PLATFORM_NT, 5, 2, "", WINVER_XP},
        {OS_PLATFORM_NT, 5, 3, "", WINVER_UNKNOWN},
        {OS_PLATFORM_NT, 6, 0, "", WINVER_VISTA},
        {OS_PLATFORM_NT, 6, 1, "", WINVER_7},
        {OS_PLATFORM_NT, 6, 2, "", WINVER_LATER},
        {OS_PLATFORM_NT, 6, 3, "", WINVER_LATER},
        {OS_PLATFORM_NT, 10, 0, "", WINVER_UNKNOWN},
    };
    for (const auto& c : cases) {
        const OsVersionInfo info{c.platform, c.major, c.minor, 0, QString(c.servicePack)};
        EXPECT_EQ(VersionCodeOf(info), c.code)
            << c.platform << " " << c.major << "." << c.minor << " " << c.servicePack;
    }
}

TEST(SystemQueries, LinuxIsACurrentSystem) {
    EXPECT_EQ(GetWindowsVersion(), WINVER_LATER);
    // Callers compare codes by size, so the constants must keep rising with newer systems.
    EXPECT_GE(GetWindowsVersion(), WINVER_XP); // what the image lists and tiles ask for
    int osr2 = -1;
    EXPECT_TRUE(IsOSR2(&osr2));
    EXPECT_EQ(osr2, 0);
}

// Each number is read up to its first non-digit, after any leading blank, and is 0 if there is
// none: "v3.1" gives 0 and 1. The call succeeds even for empty text. Starting at -1 shows that
// both outputs are written.
TEST(SystemQueries, ParseVersion) {
    const struct {
        const char* text;
        int major, minor;
    } cases[] = {
        {"3.0.1", 3, 0}, {"2.10", 2, 10}, {"7", 7, 0},  {"", 0, 0},        {"v3.1", 0, 1},
        {"3.x", 3, 0},   {" 4.5b", 4, 5}, {".9", 0, 9}, {"12beta", 12, 0},
    };
    for (const auto& c : cases) {
        int major = -1, minor = -1;
        EXPECT_TRUE(ParseVersion(c.text, major, minor));
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
}

TEST(SystemQueries, DriveFactsOfAFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString fileSystem;
    int type = -1;
    ASSERT_TRUE(GetDriveTypeInfo(dir.path(), fileSystem, &type));
    // The kind of drive depends on the machine, so the code is only bounded from below.
    EXPECT_GE(type, DRIVE_REMOVABLE);
    EXPECT_FALSE(fileSystem.isEmpty());

    QString label = "stale";
    quint32 serial = 0;
    quint64 total = 0, free = 0;
    ASSERT_TRUE(GetDriveVolumeInfo(dir.path(), label, &serial, &total, &free));
    EXPECT_GT(total, 0u);
    EXPECT_LE(free, total);
}

// On failure the outputs keep their earlier values, so a caller can set defaults beforehand.
// Serial and free space are passed as null here because they are not wanted.
TEST(SystemQueries, DriveQueriesFailWithoutTouchingTheirOutputs) {
    QString fileSystem = "kept";
    int type = -1;
    EXPECT_FALSE(GetDriveTypeInfo("/no/such/place", fileSystem, &type));
    EXPECT_FALSE(GetDriveTypeInfo("/proc", fileSystem, &type)); // no storage behind it
    EXPECT_EQ(type, -1);
    EXPECT_EQ(fileSystem, "kept");

    QString label = "kept";
    quint64 total = 7;
    EXPECT_FALSE(GetDriveVolumeInfo("/no/such/place", label, nullptr, &total, nullptr));
    EXPECT_EQ(label, "kept");
    EXPECT_EQ(total, 7u);
}
