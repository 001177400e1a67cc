#pragma once
// Reads the class library's serialisation format written by ArchiveWriter, and the older forms
// of it that files from earlier versions hold: 8-bit texts, and references to objects read
// before.
//
// Reading never runs past the data: the first read that cannot be satisfied marks the archive
// failed, and every read after it gives 0 or an empty text. Callers check Failed() at the end
// (and inside loops over counts, so a damaged count cannot keep them busy).
#include <QByteArray>
#include <QString>
#include <vector>

class ArchiveReader {
public:
    explicit ArchiveReader(QByteArray data) : m_data(std::move(data)) {}

    quint8 ReadByte();
    quint16 ReadWord();
    quint32 ReadDWord();
    qint32 ReadInt32() { return qint32(ReadDWord()); }
    qint64 ReadInt64();
    quint32 ReadCount();
    QString ReadString();

    enum class TagKind { Null, NewObject, Reference };
    struct ObjectTag {
        TagKind kind = TagKind::Null;
        QByteArray className; // NewObject: the object's class
        quint32 index = 0;    // Reference: the index of the object read before
    };
    // The tag before an object. A NewObject of a class other than expectedClass, or of another
    // schema, fails the archive. The index that a NewObject takes is returned in objectIndex.
    ObjectTag ReadObjectTag(const char* expectedClass, quint16 schema, quint32* objectIndex);

    bool Failed() const { return m_bFailed; }
    qsizetype Remaining() const { return m_data.size() - m_nPos; }

private:
    bool Take(qsizetype bytes, const char** start);
    void Fail() { m_bFailed = true; }

    QByteArray m_data;
    qsizetype m_nPos = 0;
    bool m_bFailed = false;
    std::vector<QByteArray> m_indexes{QByteArray()}; // class name per index; empty for an object
};
