#pragma once
// The system's version code, drive and volume facts, and version texts. Callable from any thread.
//
// On Linux the version code is 11 (a current system) and drives are the file systems mounted
// where a path lies; see platform/SystemInfo.h for what each fact is here.
#include <QString>

#include "platform/SystemInfo.h"

// The version codes, kept as the program has always compared them.
enum WindowsVersionCode : int {
    WINVER_UNKNOWN = 0,
    WINVER_95 = 1,
    WINVER_98 = 2,
    WINVER_98SE = 3,
    WINVER_ME = 4,
    WINVER_NT4 = 5,
    WINVER_2000 = 6,
    WINVER_XP = 7,
    WINVER_NT4_SP6 = 8,
    WINVER_VISTA = 9,
    WINVER_7 = 10,
    WINVER_LATER = 11,
};

// The code of a set of version facts.
int VersionCodeOf(const OsVersionInfo& info);
// The code of the running system; 0 when it cannot be asked. Linux gives WINVER_LATER.
int GetWindowsVersion();
// False when the version cannot be asked; otherwise *osr2 is 1 on a 9x system with a build
// number (low 16 bits) above 1000, else 0.
bool IsOSR2(int* osr2);

// False when the path does not exist or lies on a file system of unknown type (a pseudo file
// system); otherwise *type = a DriveType code, and fileSystem = the file system's type name, or
// false when that cannot be read (after *type was written).
bool GetDriveTypeInfo(const QString& root, QString& fileSystem, int* type);
// Label, serial number, total and free bytes of the file system holding the path; false when
// it cannot be asked. Out-arguments may be null.
bool GetDriveVolumeInfo(const QString& root, QString& label, quint32* serial, quint64* total, quint64* free);

// major = the number before the first dot, minor = the number after it (each the value of its
// leading digits, 0 when there are none); without a dot minor is 0. Always true.
bool ParseVersion(const QString& text, int& major, int& minor);
