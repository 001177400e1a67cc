/*
 * Reads the older catalogue from one archive file into a map of records and writes it back,
 * turning to a backup copy when the main file does not parse. Load goes through ReadFile to the
 * reading Serialize, which takes the fields in the order the writing one puts them. Save writes
 * whatever the object holds at that moment, so Load has to come first. A save with backup also
 * empties the map and therefore belongs at the end of a run.
 */
#include "Quorbel/catalogue/CDBManager.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/DatabaseFiles.h"
#include "platform/ArchiveReader.h"
#include "platform/ArchiveWriter.h"

namespace {

CDBManager* g_pDBManager = nullptr;

// Part of the file format: writing and reading pass the same text for a record's tag.
const char* const kRecordClass = "CDBPath";

} // namespace

CDBManager::CDBManager(const QString& path)
    : m_timeCreated(QDateTime::currentSecsSinceEpoch()), m_strPath(path) {}

CDBManager* CDBManager::GetInstance() {
    if (!g_pDBManager)
        g_pDBManager = new CDBManager(GetAppServices()->OlderCataloguePath());
    return g_pDBManager;
}

void CDBManager::DeleteInstance() {
    delete g_pDBManager;
    g_pDBManager = nullptr;
}

// An unreadable file gives 0 before anything is moved, so missing permission is not taken for
// damage.
int CDBManager::Load() {
    if (m_strPath.isEmpty())
        return 0;
    if (!QFileInfo::exists(m_strPath)) {
        ClearRecords();
        return Save(false);
    }
    if (!QFileInfo(m_strPath).isReadable())
        return 0;
    if (ReadFile(m_strPath))
        return 1;
    // Damaged or truncated: the file is kept aside and the backup read in its place; the main
    // file is written again at exit from what was read.
    MoveDamagedFileAside(m_strPath);
    // A failed read leaves the object as it was, so records of an earlier load have to be dropped
    // here.
    Reset();
    const QString backup = m_strPath + QStringLiteral(".bak");
    if (!QFileInfo::exists(backup))
        return 1;
    if (!QFileInfo(backup).isReadable())
        return 0;
    if (!ReadFile(backup)) {
        MoveDamagedFileAside(backup);
        Reset();
    }
    return 1;
}

bool CDBManager::ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ArchiveReader archive(file.readAll());
    return Serialize(archive);
}

int CDBManager::Save(bool backup) {
    if (m_strPath.isEmpty())
        return 0;
    ArchiveWriter archive;
    Serialize(archive);
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        ClearRecords();
        return 0;
    }
    // QSaveFile remembers a failed write and lets commit fail, so the result is not checked here.
    file.write(archive.Data());
    if (!file.commit())
        return 0; // the earlier file stays as it was
    if (backup) {
        Backup();
        ClearRecords();
    }
    return 1;
}

void CDBManager::Backup() {
    if (QFileInfo::exists(m_strPath))
        ReplaceWithCopy(m_strPath, m_strPath + QStringLiteral(".bak"));
}

void CDBManager::ClearRecords() {
    m_mapRecords.clear();
}

void CDBManager::Reset() {
    m_nVersion = 0;
    m_timeCreated = QDateTime::currentSecsSinceEpoch();
    ClearRecords();
}

void CDBManager::Serialize(ArchiveWriter& archive) const {
    archive.WriteWord(m_nVersion);
    archive.WriteInt64(m_timeCreated);
    archive.WriteCount(quint32(m_mapRecords.size()));
    for (auto it = m_mapRecords.cbegin(); it != m_mapRecords.cend(); ++it) {
        archive.WriteString(it.key());
        archive.WriteObjectTag(kRecordClass, 0);
        it.value().Serialize(archive);
    }
}

// Collects everything in locals and takes it over only after the whole archive was read without
// failure.
bool CDBManager::Serialize(ArchiveReader& archive) {
    const quint16 version = archive.ReadWord();
    const qint64 created = archive.ReadInt64();
    const quint32 count = archive.ReadCount();
    QMap<QString, CDBPath> records;
    QMap<quint32, CDBPath> byIndex; // objects by archive index, for references to them
    // Testing Failed in each round keeps a damaged count, say 4000000000, from running on after
    // the data has ended.
    for (quint32 i = 0; i < count && !archive.Failed(); ++i) {
        const QString key = archive.ReadString();
        quint32 index = 0;
        const ArchiveReader::ObjectTag tag = archive.ReadObjectTag(kRecordClass, 0, &index);
        CDBPath record;
        if (tag.kind == ArchiveReader::TagKind::NewObject) {
            record.Serialize(archive);
            // A later Reference tag carries only an index; it gets a copy of the record stored
            // here.
            byIndex.insert(index, record);
        } else if (tag.kind == ArchiveReader::TagKind::Reference) {
            record = byIndex.value(tag.index);
        } else {
            continue; // a key without a record holds nothing to keep
        }
        // A key that occurs twice keeps its last record.
        records.insert(key, record);
    }
    if (archive.Failed())
        return false;
    m_nVersion = version;
    m_timeCreated = created;
    m_mapRecords = std::move(records);
    return true;
}
