/*
 * Writes and reads one record field by field; both directions must keep the same order, or later
 * fields are misread.
 */
#include "Quorbel/catalogue/CDBPath.h"

#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

void CDBPath::Serialize(ArchiveWriter& archive) const {
    archive.WriteString(m_strText);
    archive.WriteInt32(m_nFirst);
    archive.WriteInt32(m_nSecond);
    archive.WriteCount(quint32(m_listTexts.size()));
    for (const QString& text : m_listTexts)
        archive.WriteString(text);
}

void CDBPath::Serialize(ArchiveReader& archive) {
    m_strText = archive.ReadString();
    m_nFirst = archive.ReadInt32();
    m_nSecond = archive.ReadInt32();
    m_listTexts.clear();
    const quint32 count = archive.ReadCount();
    // A failure ends the loop whatever the count says; the texts read so far stay in the list.
    for (quint32 i = 0; i < count && !archive.Failed(); ++i)
        m_listTexts << archive.ReadString();
}
