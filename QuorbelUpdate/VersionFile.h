#pragma once
// The version file on the product's web site: an INI text naming the newest version and, per
// language, its news, the installer's address and the installer's SHA-256. It comes from outside,
// so every value is only ever shown as plain text or checked before use. Free functions; any
// thread.
#include <QByteArray>
#include <QString>

// The largest version file read; a longer answer is not a version file.
constexpr qint64 kMaxVersionFileSize = 64 * 1024;

struct VersionFileInfo {
    bool isVersionFile = false; // the text has a [General] section; anything else is no answer
    QString version;            // General/Version, "1.0" when missing
    QString information;        // the news; "\n" (two characters) stands for a line break
    QString url;                // the installer's address, absolute or relative to the web site
    QByteArray sha256;          // the installer's 32-byte digest; empty when the file gives none we can use
};

// Reads the version file's text for the language's section. A Sha256 value that is not 64
// hexadecimal digits counts as none. Bytes without a [General] section (an error page, a
// compressed or damaged file) are not a version file: their default "1.0" would claim that
// nothing newer exists.
VersionFileInfo ParseVersionFile(const QByteArray& bytes, const QString& language);

// True when newVersion is above installed: a greater major number, or the same major and a greater
// minor ("2.10" is above "2.9", "2.1.5" reads as 2.1).
bool IsNewerVersion(const QString& newVersion, const QString& installed);
