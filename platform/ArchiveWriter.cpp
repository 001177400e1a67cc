/*
 * Appends values to a growing byte array in little-endian order, with escape values that switch
 * counts, lengths and tags to wider forms. WriteObjectTag numbers classes and objects from one
 * shared counter, so tags must be written in the order in which they will be read.
 */
#include "platform/ArchiveWriter.h"

#include <QtEndian>

namespace {

constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000;

} // namespace

void ArchiveWriter::WriteByte(quint8 value) {
    m_data.append(char(value));
}

void ArchiveWriter::WriteWord(quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 2);
}

void ArchiveWriter::WriteDWord(quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 4);
}

void ArchiveWriter::WriteInt64(qint64 value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, 8);
}

void ArchiveWriter::WriteCount(quint32 count) {
    if (count < 0xFFFF) {
        WriteWord(quint16(count));
        return;
    }
    WriteWord(0xFFFF);
    WriteDWord(count);
}

void ArchiveWriter::WriteString(const QString& text) {
    const quint32 length = quint32(text.size());
    WriteByte(0xFF);
    WriteWord(0xFFFE);
    // A length of 2 gives FF FE FF 02; 300 no longer fits the byte and gives FF FE FF FF 2C 01.
    if (length < 0xFF) {
        WriteByte(quint8(length));
    } else {
        WriteByte(0xFF);
        if (length < 0xFFFE) {
            WriteWord(quint16(length));
        } else {
            WriteWord(0xFFFF);
            WriteDWord(length);
        }
    }
    for (QChar c : text)
        WriteWord(c.unicode());
}

void ArchiveWriter::WriteObjectTag(const char* className, quint16 schema) {
    const QByteArray name(className);
    const auto found = m_classIndexes.constFind(name);
    if (found != m_classIndexes.constEnd()) {
        // Index 0x7FFF cannot use the short form: with the class bit set it would become 0xFFFF,
        // the new-class tag.
        if (*found < kBigObjectTag) {
            WriteWord(quint16(kClassTag | *found));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | *found);
        }
    } else {
        WriteWord(kNewClassTag);
        WriteWord(schema);
        WriteWord(quint16(name.size()));
        m_data.append(name);
        // The first class takes index 1 and its object 2; a second object of that class is tagged
        // 0x8001 and takes 3.
        m_classIndexes.insert(name, m_nMapCount++);
    }
    ++m_nMapCount; // the object itself takes the next index
}
