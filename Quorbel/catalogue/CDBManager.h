#pragma once
// The older archive catalogue "quorbel.db" in the per-user settings folder: loaded at start-up,
// written back with a backup copy "quorbel.db.bak" at exit. Nothing in between changes its
// records, so a run writes back what it read.
//
// File layout (little-endian, the class library's archive encoding):
//   version            2 bytes
//   creation time      8 bytes, signed seconds since 1970-01-01 UTC
//   record count       2 bytes, or 0xFFFF and 4 bytes
//   per record         key text, then the CDBPath object: its tag (class "CDBPath", schema 0,
//                      named the first time, referred to afterwards) and its fields
// A text is 0xFF, 0xFFFE, its length (1 byte, or 0xFF and 2 bytes, or 0xFFFF and 4 bytes more)
// and its UTF-16 units; 8-bit texts of older files are read too.
//
// Used on the user-interface thread only.
#include <QMap>
#include <QString>

#include "Quorbel/catalogue/CDBPath.h"

class ArchiveReader;
class ArchiveWriter;

class CDBManager {
public:
    explicit CDBManager(const QString& path);
    virtual ~CDBManager() = default;

    // The process-wide object on the application's older-catalogue path, made on first use.
    static CDBManager* GetInstance();
    static void DeleteInstance();

    // 1 when the catalogue was read, created, or replaced by its backup or an empty one; 0 when
    // start-up must stop: the file cannot be created, or it is damaged and its backup cannot be
    // read. A damaged file (or backup) is kept beside it as "<name>.damaged".
    int Load();
    // Writes the file through a temporary file and a rename; with backup set, copies it to the
    // backup and clears the records. 1 when the file was written.
    int Save(bool backup);
    void Backup();
    void ClearRecords();
    void Reset();

    void Serialize(ArchiveWriter& archive) const;
    // FALSE for a damaged or truncated archive; the object is then unchanged.
    bool Serialize(ArchiveReader& archive);

    const QString& GetPath() const { return m_strPath; }
    quint16 GetVersion() const { return m_nVersion; }
    qint64 GetCreationTime() const { return m_timeCreated; }
    const QMap<QString, CDBPath>& GetRecords() const { return m_mapRecords; }

private:
    bool ReadFile(const QString& path);

    quint16 m_nVersion = 0;
    qint64 m_timeCreated;
    QString m_strPath;
    QMap<QString, CDBPath> m_mapRecords;
};
