#pragma once
// Writes the class library's serialisation format, for the subset our files use: little-endian
// integers, counts, texts (always as UTF-16) and objects tagged with their class name.
//
// Objects are written whole each time (no object is referenced twice); a class is named the
// first time it occurs and referred to by its index afterwards. The bytes collect in memory and
// the caller writes them out in one step.
#include <QByteArray>
#include <QHash>
#include <QString>

class ArchiveWriter {
public:
    void WriteByte(quint8 value);
    void WriteWord(quint16 value);
    void WriteDWord(quint32 value);
    void WriteInt32(qint32 value) { WriteDWord(quint32(value)); }
    void WriteInt64(qint64 value);
    // 2 bytes, or 0xFFFF and 4 bytes from 0xFFFF on.
    void WriteCount(quint32 count);
    // 0xFF, the UTF-16 marker 0xFFFE, the length in 1, 3 or 7 bytes, then the UTF-16 units.
    void WriteString(const QString& text);
    // The tag that precedes an object's own fields: the class's schema and name the first time,
    // a class reference afterwards.
    void WriteObjectTag(const char* className, quint16 schema);

    const QByteArray& Data() const { return m_data; }

private:
    QByteArray m_data;
    QHash<QByteArray, quint32> m_classIndexes;
    quint32 m_nMapCount = 1; // index 0 stands for a null object
};
