/*
 * Decodes little-endian integers, counts, texts and object tags from a byte array held in memory.
 * The reads go through Take, which checks the length, moves the position and sets the failure flag
 * that later reads meet. ReadObjectTag also grows m_indexes, which has to follow the numbering
 * used when the data was written, so tags must be read in stream order with none skipped.
 */
#include "platform/ArchiveReader.h"

#include <QtEndian>

namespace {

constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000;
constexpr quint16 kMaxClassName = 64;

} // namespace

bool ArchiveReader::Take(qsizetype bytes, const char** start) {
    // Comparing with Remaining() rather than adding to m_nPos keeps a huge length from
    // overflowing. On failure neither the position nor *start changes.
    if (m_bFailed || bytes < 0 || bytes > Remaining()) {
        Fail();
        return false;
    }
    *start = m_data.constData() + m_nPos;
    m_nPos += bytes;
    return true;
}

quint8 ArchiveReader::ReadByte() {
    const char* p = nullptr;
    return Take(1, &p) ? quint8(*p) : 0;
}

quint16 ArchiveReader::ReadWord() {
    const char* p = nullptr;
    return Take(2, &p) ? qFromLittleEndian<quint16>(p) : 0;
}

quint32 ArchiveReader::ReadDWord() {
    const char* p = nullptr;
    return Take(4, &p) ? qFromLittleEndian<quint32>(p) : 0;
}

qint64 ArchiveReader::ReadInt64() {
    const char* p = nullptr;
    return Take(8, &p) ? qFromLittleEndian<qint64>(p) : 0;
}

quint32 ArchiveReader::ReadCount() {
    const quint16 word = ReadWord();
    // 0xFFFF is an escape, so a count of 65535 arrives as FF FF followed by FF FF 00 00.
    if (word != 0xFFFF)
        return word;
    const quint32 dword = ReadDWord();
    if (dword == 0xFFFFFFFF)
        Fail(); // a count beyond 32 bits cannot belong to a file of ours
    return m_bFailed ? 0 : dword;
}

QString ArchiveReader::ReadString() {
    bool unicode = false;
    quint64 length = ReadByte();
    if (length == 0xFF) {
        length = ReadWord();
        // After the UTF-16 marker the length starts again at one byte: FF FE FF 02 introduces two
        // UTF-16 units, a plain 02 two 8-bit characters.
        if (length == 0xFFFE) {
            unicode = true;
            length = ReadByte();
            if (length == 0xFF)
                length = ReadWord();
        }
        if (length == 0xFFFF) {
            length = ReadDWord();
            if (length == 0xFFFFFFFF)
                Fail();
        }
    }
    const char* p = nullptr;
    if (!Take(qsizetype(length * (unicode ? 2 : 1)), &p))
        return QString();
    if (!unicode)
        return QString::fromLatin1(p, qsizetype(length));
    QString text(qsizetype(length), Qt::Uninitialized);
    for (quint64 i = 0; i < length; ++i)
        text[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
    return text;
}

ArchiveReader::ObjectTag ArchiveReader::ReadObjectTag(const char* expectedClass, quint16 schema,
                                                      quint32* objectIndex) {
    ObjectTag tag;
    const quint16 word = ReadWord();
    if (m_bFailed)
        return tag;
    if (word == kNewClassTag) {
        const quint16 classSchema = ReadWord();
        const quint16 nameLength = ReadWord();
        const char* p = nullptr;
        if (nameLength >= kMaxClassName || !Take(nameLength, &p))
            return Fail(), tag;
        tag.className = QByteArray(p, nameLength);
        if (classSchema != schema || tag.className != expectedClass)
            return Fail(), tag;
        m_indexes.push_back(tag.className);
    } else {
        // The short form's top bit moves up to bit 31, so one test serves both forms: 0x8001
        // becomes 0x80000001, class index 1.
        const quint32 value = word == kBigObjectTag
                                  ? ReadDWord()
                                  : (quint32(word & kClassTag) << 16) | quint32(word & ~kClassTag);
        if (m_bFailed)
            return tag;
        const quint32 index = value & ~kBigClassTag;
        if (index >= m_indexes.size())
            return Fail(), tag;
        if (!(value & kBigClassTag)) {
            // A reference to an object read before, or 0 for none.
            if (index != 0 && !m_indexes[index].isEmpty())
                return Fail(), tag;
            tag.kind = index == 0 ? TagKind::Null : TagKind::Reference;
            tag.index = index;
            return tag;
        }
        // Object slots hold an empty name, so a class tag pointing at one fails against a
        // non-empty expectedClass.
        tag.className = m_indexes[index];
        if (tag.className != expectedClass)
            return Fail(), tag;
    }
    tag.kind = TagKind::NewObject;
    // Before the push, the size is the object's own index: 2 after the first new class, as null
    // holds 0 and the class 1.
    if (objectIndex)
        *objectIndex = quint32(m_indexes.size());
    m_indexes.push_back(QByteArray());
    return tag;
}
