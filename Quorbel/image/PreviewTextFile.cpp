#include "Quorbel/image/PreviewTextFile.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/image/PictureFile.h"

namespace {

QString FromUtf16(const QByteArray& bytes, bool bigEndian) {
    QString text((bytes.size() - 2) / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < text.size(); ++i, in += 2)
        out[i] = bigEndian ? char16_t(in[0] << 8 | in[1]) : char16_t(in[1] << 8 | in[0]);
    return text;
}

// The bytes without a UTF-8 sequence that the end cuts short.
QByteArray WithoutCutSequence(const QByteArray& bytes) {
    qsizetype start = bytes.size();
    for (int back = 1; back <= 3 && start > 0; ++back) {
        const uchar byte = uchar(bytes[--start]);
        if ((byte & 0xC0) != 0x80) {
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? bytes.left(start) : bytes;
        }
    }
    return bytes;
}

} // namespace

PreviewReadResult ReadPreviewBytes(const QString& path, qint64 limit, PreviewBytes& out) {
    out = PreviewBytes();
    // Opening a FIFO for reading would wait for a writer; a device or a file of /proc may never
    // end. The guard also opens a name by its own bytes.
    QFile file;
    QString error;
    if (!OpenPictureFile(path, file, error))
        return PreviewReadResult::kCannotOpen;
    const qint64 size = file.size();
    out.bytes = file.read(qMin(size, limit));
    if (file.error() != QFileDevice::NoError) {
        out = PreviewBytes();
        return PreviewReadResult::kReadError;
    }
    const qint64 done = out.bytes.size(); // less when the file shrank while it was read
    out.notShown = size > done ? size - done : 0;
    return PreviewReadResult::kRead;
}

QString DecodePreviewText(const QByteArray& bytes, bool cut) {
    if (bytes.startsWith("\xFF\xFE"))
        return FromUtf16(bytes, false);
    if (bytes.startsWith("\xFE\xFF"))
        return FromUtf16(bytes, true);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QByteArray whole = cut ? WithoutCutSequence(bytes) : bytes;
    QString text = utf8.decode(whole);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}
