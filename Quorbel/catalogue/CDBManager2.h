#pragma once
// The catalogue database object: the one connection to "qb_main.db" that every catalogue
// operation uses, the thumbnail databases and their connection locks.
//
// One instance per process, made at start-up and deleted at exit. The connection is shared by
// the user-interface thread and the workers: readers use it freely, every writer holds a
// CDBMonitor for its whole run. The thumbnail definitions are loaded once at start-up and only
// read afterwards; the connection-lock map is guarded for concurrent callers.
#include <QList>
#include <QMutex>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CppSQLite3DB.h"

class CDBThumb;
class CMutexWrapper;

class CDBManager2 {
public:
    // The folder defaults to the application's database folder.
    explicit CDBManager2(const QString& databaseFolder = QString());
    virtual ~CDBManager2();
    CDBManager2(const CDBManager2&) = delete;
    CDBManager2& operator=(const CDBManager2&) = delete;

    // The process-wide object, made on first use.
    static CDBManager2* GetInstance();
    // Deletes the process-wide object (closing every database) and clears the pointer.
    static void DeleteInstance();
    // The start-up step: open, copy or create the catalogue, upgrade it and load the thumbnail
    // definitions. 1 whenever the object exists; a catalogue that cannot be opened leaves later
    // operations to fail by their results.
    static int Initialize();

    void BuildPaths();
    const QString& GetDatabaseFolder() const { return m_strDatabaseFolder; }
    const QString& GetMainPath() const { return m_strMainPath; }
    CppSQLite3DB& GetDB() { return m_db; }

    // Opens the catalogue at path on db: an absent one is copied from the previous major
    // version or created with its default rows, a damaged one is moved aside and replaced by its
    // backup copy or a new catalogue. Missing tables are created. 1, or 0 when db is not usable.
    int OpenDatabase(CppSQLite3DB& db, const QString& path);

    // Creates every missing table (with its default rows) and index in one transaction; on the
    // object's own connection only (any other: 1, nothing done). 1, or 0 when nothing changed
    // because a step failed.
    int CreateSchema(CppSQLite3DB& db);
    int InsertDefaultThumbDefs();
    int InsertDefaultCategories();
    int InsertDefaultTags();
    // Adds the qb_file columns of later versions, with their back-fill, in one transaction.
    // 1 when the table has the full column set; an SQL exception passes to the caller.
    int UpgradeSchema(CppSQLite3DB& db);

    // Thumbnail databases, one per qb_thumbdef row in row order. Loaded at start-up, before any
    // thumbnail connection is taken: loading again deletes the pools. 1, or 0 after an SQL error.
    int LoadThumbDBs();
    CDBThumb* FindThumbDB(int width, int height) const;
    CppSQLite3DB* AcquireThumbConnection(const QSize& size);
    void ReleaseThumbConnection(const QSize& size, CppSQLite3DB* connection);
    // The lock object of a pooled connection, made on first use; null for none.
    CMutexWrapper* GetThumbLock(CppSQLite3DB* connection);

    // Categories and tags of one file, read on the catalogue connection without the lock
    // (CDBManager2Marks.cpp). Both outputs are emptied first; true when the file has at least one.
    // The category ids ascending, their decimal texts joined by ", ".
    bool GetFileCategories(QList<qint64>& ids, qint64 fileId, QString& text);
    // The tag ids in the order of the file's rows; the tag names sorted without case, joined by ", ".
    bool GetFileTags(QList<qint64>& ids, qint64 fileId, QString& text);

private:
    bool CopyPreviousVersion();
    int RecoverDatabase(CppSQLite3DB& db, const QString& path);
    bool CreateMissingTables();
    bool CreateMissingIndexes();

    QString m_strDatabaseFolder;
    QString m_strMainPath;
    CppSQLite3DB m_db{60000};
    std::vector<std::unique_ptr<CDBThumb>> m_thumbDBs;
    std::map<CppSQLite3DB*, std::unique_ptr<CMutexWrapper>> m_thumbLocks;
    QMutex m_thumbLocksGuard;
};
