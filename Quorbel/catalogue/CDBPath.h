#pragma once
// One record of the older archive catalogue; also the list model's order record.
#include <QString>
#include <QStringList>

class ArchiveReader;
class ArchiveWriter;

class CDBPath {
public:
    // In the file: the text, the two numbers (4 bytes each), then the count and the texts.
    void Serialize(ArchiveWriter& archive) const;
    void Serialize(ArchiveReader& archive);

    bool operator==(const CDBPath& other) const = default;

    QString m_strText;
    qint32 m_nFirst = -1;
    qint32 m_nSecond = 1;
    QStringList m_listTexts;
};
