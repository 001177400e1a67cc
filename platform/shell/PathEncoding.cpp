#include "platform/shell/PathEncoding.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char16_t kFirstRawByte = 0xDC80; // stands for the byte 0x80
constexpr char16_t kLastRawByte = 0xDCFF;  // stands for the byte 0xFF

bool IsContinuation(quint8 byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 when none starts there: overlong
// forms, surrogates and code points above U+10FFFF are no valid UTF-8.
qsizetype SequenceAt(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return quint8(bytes[at + i]); };
    const quint8 lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    quint8 low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (!IsContinuation(byte(i)))
            return 0;
    return length;
}

// A raw byte is a low surrogate of the range alone: one after a high surrogate is half of a pair.
bool IsRawByteAt(QStringView text, qsizetype i) {
    const char16_t c = text[i].unicode();
    return c >= kFirstRawByte && c <= kLastRawByte && (i == 0 || !text[i - 1].isHighSurrogate());
}

// UTF-8 of the text with each raw byte written as itself; false for a surrogate that is neither
// half of a pair nor a raw byte.
bool EncodeRaw(QStringView text, QByteArray& out) {
    out.reserve(text.size() * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (IsRawByteAt(text, i)) {
            out += char(c - 0xDC00);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text.sliced(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return false;
        } else {
            out += text.sliced(i, 1).toUtf8();
        }
    }
    return true;
}

} // namespace

QString DecodePath(QByteArrayView bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = SequenceAt(bytes, at);
        if (length == 0)
            break;
        at += length;
    }
    if (at == bytes.size())
        return QString::fromUtf8(bytes);
    QString text = QString::fromUtf8(bytes.first(at));
    while (at < bytes.size()) {
        const qsizetype length = SequenceAt(bytes, at);
        if (length == 0) {
            text += QChar(char16_t(0xDC00 + quint8(bytes[at])));
            ++at;
        } else {
            text += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
    }
    return text;
}

QByteArray EncodePath(QStringView path) {
    if (!HasRawBytes(path) && std::none_of(path.begin(), path.end(), [](QChar c) { return c.isSurrogate(); }))
        return path.toUtf8();
    QByteArray bytes;
    // Raw bytes that happen to form valid UTF-8 ("\xC3\xA9") would read back as that text ("é"):
    // no file is named by such a text.
    if (!EncodeRaw(path, bytes) || DecodePath(bytes) != path)
        return QByteArray();
    return bytes;
}

bool HasRawBytes(QStringView path) {
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsRawByteAt(path, i))
            return true;
    return false;
}

QString DisplayPath(const QString& path) {
    if (!HasRawBytes(path))
        return path;
    QString shown = path;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsRawByteAt(path, i))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

QString PathToUpper(const QString& path) {
    if (!HasRawBytes(path))
        return path.toUpper();
    QString upper;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (IsRawByteAt(path, i)) {
            upper += QStringView(path).sliced(start, i - start).toString().toUpper() + path[i];
            start = i + 1;
        }
    return upper + QStringView(path).sliced(start).toString().toUpper();
}

QUrl FileUrl(const QString& path) {
    if (!HasRawBytes(path))
        return QUrl::fromLocalFile(path);
    return QUrl::fromEncoded("file://" + EncodePath(path).toPercentEncoding("/"));
}

QString PathOfFileUrl(const QUrl& url) {
    return DecodePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

bool ReadFolderNames(const QString& folder, QStringList& names) {
    DIR* dir = ::opendir(EncodePath(folder).constData());
    if (!dir)
        return false;
    std::vector<QByteArray> read;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
            read.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(read.begin(), read.end());
    for (const QByteArray& name : read)
        names << DecodePath(name);
    return true;
}

QString CanonicalPath(const QString& path) {
    char resolved[PATH_MAX];
    const QByteArray native = EncodePath(path);
    if (native.isEmpty() || !::realpath(native.constData(), resolved))
        return QString();
    return DecodePath(resolved);
}

bool OpenForReading(QFile& file, const QString& path) {
    const int fd = ::open(EncodePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}
