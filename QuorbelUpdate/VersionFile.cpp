/*
 * Turns the bytes of a version file into a VersionFileInfo and compares versions by major and
 * minor number. Each value read passes through one length cap, and the digest also through a
 * strict check of its digits.
 */
#include "QuorbelUpdate/VersionFile.h"

#include "QBCommon/SystemQueries.h"
#include "platform/ProfileFile.h"

namespace {

// The values are read into buffers of this many characters, as every other profile value.
constexpr int kValueBufferSize = 520;
constexpr int kSha256HexDigits = 64;

QByteArray DigestFromHex(const QString& text) {
    if (text.size() != kSha256HexDigits)
        return QByteArray();
    // QByteArray::fromHex skips characters that are not hexadecimal, so without this check a
    // damaged value would give a shorter digest instead of none.
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return QByteArray();
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

VersionFileInfo ParseVersionFile(const QByteArray& bytes, const QString& language) {
    const ProfileText text(bytes);
    const auto value = [&text](const QString& section, const char* key, const QString& defaultValue) {
        return text.GetString(section, QString::fromLatin1(key), defaultValue).left(kValueBufferSize - 1);
    };
    VersionFileInfo info;
    info.isVersionFile = text.HasSection(QStringLiteral("General"));
    info.version = value(QStringLiteral("General"), "Version", QStringLiteral("1.0"));
    info.information = value(language, "Information", QString());
    info.url = value(language, "Url", QString());
    info.sha256 = DigestFromHex(value(language, "Sha256", QString()));
    return info;
}

bool IsNewerVersion(const QString& newVersion, const QString& installed) {
    int newMajor = 0;
    int newMinor = 0;
    int major = 0;
    int minor = 0;
    ParseVersion(newVersion, newMajor, newMinor);
    ParseVersion(installed, major, minor);
    // The minor numbers count only between equal majors: 3.0 is above 2.9, while 2.9 is not above
    // 3.1.
    return newMajor > major || (newMajor == major && newMinor > minor);
}
