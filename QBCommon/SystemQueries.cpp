/*
 * Turns the facts that QueryOsVersion, QueryDrive and QueryVolume deliver into the program's codes
 * and out-arguments. VersionCodeOf picks the 9x or NT rules by platform and works on the facts it
 * is given, so it does not depend on the running system; GetWindowsVersion feeds it the live ones.
 * A failed query leaves the out-arguments as they were.
 */
#include "QBCommon/SystemQueries.h"

#include <QRegularExpression>

#include "QBCommon/Formatting.h"
#include <limits>

namespace {

// Service-pack texts read "Service Pack 6", "Service Pack 6a"...
int ServicePackNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^Service Pack (\\d+)"));
    // Only the digits are captured, so "Service Pack 6a" gives 6; a text that does not match gives
    // 0, which CodeOfNt takes as below 6.
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int CodeOf9x(const OsVersionInfo& info) {
    if (info.major != 4)
        return WINVER_UNKNOWN;
    switch (info.minor) {
    case 0:
        return WINVER_95;
    case 10:
        // The letter tested is the second character, as in " A "; the size test guards the index,
        // so an empty text gives plain 98.
        return info.servicePack.size() > 1 && info.servicePack[1] == u'A' ? WINVER_98SE : WINVER_98;
    case 90:
        return WINVER_ME;
    default:
        return WINVER_UNKNOWN;
    }
}

int CodeOfNt(const OsVersionInfo& info) {
    // WINVER_NT4_SP6 is 8 and WINVER_XP is 7, so comparing codes with < does not order the systems
    // by release.
    if (info.major <= 4)
        return ServicePackNumber(info.servicePack) >= 6 ? WINVER_NT4_SP6 : WINVER_NT4;
    if (info.major == 5) {
        if (info.minor == 0)
            return WINVER_2000;
        return info.minor <= 2 ? WINVER_XP : WINVER_UNKNOWN;
    }
    if (info.major == 6) {
        if (info.minor == 0)
            return WINVER_VISTA;
        return info.minor == 1 ? WINVER_7 : WINVER_LATER;
    }
    return WINVER_UNKNOWN;
}

} // namespace

int VersionCodeOf(const OsVersionInfo& info) {
    switch (info.platformId) {
    case OS_PLATFORM_9X:
        return CodeOf9x(info);
    case OS_PLATFORM_NT:
        return CodeOfNt(info);
    default:
        return WINVER_UNKNOWN;
    }
}

int GetWindowsVersion() {
    OsVersionInfo info;
    return QueryOsVersion(info) ? VersionCodeOf(info) : WINVER_UNKNOWN;
}

bool IsOSR2(int* osr2) {
    OsVersionInfo info;
    if (!QueryOsVersion(info))
        return false;
    // The mask drops the high 16 bits: 0x04000457 leaves 0x457, which is 1111 and so gives 1 on a
    // 9x system.
    if (osr2)
        *osr2 = info.platformId == OS_PLATFORM_9X && (info.build & 0xFFFF) > 1000 ? 1 : 0;
    return true;
}

bool GetDriveTypeInfo(const QString& root, QString& fileSystem, int* type) {
    const DriveFacts drive = QueryDrive(root);
    if (drive.type == DRIVE_UNKNOWN || drive.type == DRIVE_NO_ROOT_DIR)
        return false;
    // Written before the file system's name is checked, so *type can be set although the result is
    // false.
    if (type)
        *type = drive.type;
    if (drive.fileSystem.isEmpty())
        return false;
    fileSystem = drive.fileSystem;
    return true;
}

bool GetDriveVolumeInfo(const QString& root, QString& label, quint32* serial, quint64* total, quint64* free) {
    VolumeFacts volume;
    if (!QueryVolume(root, volume))
        return false;
    label = volume.label;
    if (serial)
        *serial = volume.serial;
    if (total)
        *total = volume.totalBytes;
    if (free)
        *free = volume.freeBytes;
    return true;
}

bool ParseVersion(const QString& text, int& major, int& minor) {
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) {
        major = LeadingNumber(text);
        minor = 0;
    } else {
        major = LeadingNumber(QStringView(text).left(dot));
        // "2.10.3" gives 2 and 10: the text after the first dot is "10.3", whose leading digits
        // end at the second dot.
        minor = LeadingNumber(QStringView(text).mid(dot + 1));
    }
    return true;
}
