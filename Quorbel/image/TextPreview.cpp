/*
 * Reads the file block by block, decodes each block and filters its characters into the preview.
 * The first block fixes the encoding for the rest; bytes that end a block in mid-character go into
 * a carry that is put before the next read. A NUL, the character limit, the line limit or a
 * cancelled job ends the loop, and only then are errors, cancellation and the replacement texts
 * dealt with, in that order.
 */
#include "Quorbel/image/TextPreview.h"

#include <QFile>

#include <utility>

#include "Quorbel/image/WorkerRequests.h"
#include "platform/image/PictureFile.h"

namespace {

constexpr int kBlockBytes = 512;
constexpr qsizetype kCharacterLimit = 8191;

enum class Encoding { Bytes, Utf16Le, Utf16Be };

Encoding TakeByteOrderMark(QByteArray& block) {
    const auto byte = [&](int i) { return quint8(block.at(i)); };
    if (block.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        block.remove(0, 2);
        return Encoding::Utf16Le;
    }
    if (block.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        block.remove(0, 2);
        return Encoding::Utf16Be;
    }
    if (block.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        block.remove(0, 3);
    return Encoding::Bytes;
}

// The bytes at the block's end that start a multi-byte sequence the block does not complete.
qsizetype IncompleteSequenceLength(const QByteArray& block) {
    // Walks back over continuation bytes to the lead byte, at most three steps since no sequence
    // is longer than four. A block ending in E2 82 gives 2, as E2 announces three bytes; C3 A9 is
    // complete and gives 0.
    for (qsizetype back = 1; back <= qMin<qsizetype>(3, block.size()); ++back) {
        const quint8 byte = quint8(block.at(block.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue;
        if ((byte & 0xC0) != 0xC0)
            return 0;
        const int length = (byte & 0xF0) == 0xF0 ? 4 : (byte & 0xE0) == 0xE0 ? 3 : 2;
        return length > back ? back : 0;
    }
    return 0;
}

QString DecodeUtf16(QByteArray& block, QByteArray& carry, bool bigEndian) {
    if (block.size() % 2 != 0) {
        carry = block.right(1);
        block.chop(1);
    }
    QString units;
    units.reserve(block.size() / 2);
    for (qsizetype i = 0; i + 1 < block.size(); i += 2) {
        const quint8 first = quint8(block.at(i)), second = quint8(block.at(i + 1));
        units.append(QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first)));
    }
    // A high surrogate must wait for its partner. Its two bytes go before an odd byte already in
    // the carry, which keeps the file's order, and the carry holds at most 3 bytes.
    if (!units.isEmpty() && units.back().isHighSurrogate()) {
        carry.prepend(block.mid(block.size() - 2, 2));
        units.chop(1);
    }
    return units;
}

} // namespace

bool ReadTextPreview(QString& text, const QString& path, const StopTest* worker, int lineLimit) {
    text.clear();
    // Only regular files: a FIFO, a device or a file of /proc would block the worker.
    QFile file;
    QString error;
    if (!OpenPictureFile(path, file, error))
        return false;
    const auto cancelled = [&] { return worker && worker->Cancelled(); };
    Encoding encoding = Encoding::Bytes;
    bool first = true, notText = false, truncated = false;
    int lines = 0;
    QByteArray carry;
    while (!file.atEnd()) {
        // Carried bytes count towards the 512, so the joined block never exceeds that size.
        const QByteArray read = file.read(kBlockBytes - carry.size());
        if (read.isEmpty())
            break;
        QByteArray block = carry + read;
        carry.clear();
        if (first) {
            first = false;
            encoding = TakeByteOrderMark(block);
        }
        QString characters;
        if (encoding == Encoding::Bytes) {
            const qsizetype incomplete = IncompleteSequenceLength(block);
            carry = block.right(incomplete);
            block.chop(incomplete);
            characters = QString::fromUtf8(block);
        } else {
            characters = DecodeUtf16(block, carry, encoding == Encoding::Utf16Be);
        }
        for (const QChar c : std::as_const(characters)) {
            // Tested before appending, so a file that ends at exactly 8191 characters is not
            // marked as cut.
            if (text.size() >= kCharacterLimit) {
                truncated = true;
                break;
            }
            if (c == u'\r')
                continue;
            if (c == u'\0') {
                notText = true;
                break;
            }
            text.append(c);
            if (c == u'\n')
                ++lines;
        }
        // The line limit is looked at between blocks, so the text can hold more lines than asked.
        if (notText || truncated || (lineLimit > 0 && lines >= lineLimit) || cancelled())
            break;
    }
    if (file.error() != QFileDevice::NoError) {
        text.clear();
        return false;
    }
    // A cancelled job still returns true and leaves whatever was read so far.
    if (cancelled())
        return true;
    if (notText) {
        text = QStringLiteral("???");
    } else if (truncated && text.size() > 10) {
        // Overwrites the last four characters, so the length stays at 8191.
        text[text.size() - 4] = u'\n';
        text.replace(text.size() - 3, 3, QStringLiteral("..."));
    }
    return true;
}
