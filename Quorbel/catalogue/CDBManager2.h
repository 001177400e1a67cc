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
class CItemFile;
class CItemFolderSQL;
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

    // Folder records (CDBManager2Folders.cpp). An absolute path is its root row "/" and one
    // qb_folder row per component ("/" alone is one row named "/"); "//server/share" has the
    // root "//server", and "::name\rest" the root "::name" with "\" between its components.
    // Look-ups take no lock; each find-or-insert of a row holds CDBMonitor, the insert's new id
    // read inside it, so first visits from several threads at once make one chain. Names match
    // exactly, case included. Look-ups give 0 or "" for none and on an SQL error.
    qint64 GetFolderId(const QString& path, int* pSort = nullptr, bool bCreate = false);
    qint64 GetRootId(const QString& path, bool bCreate);
    qint64 GetFolderRow(const QString& name, qint64 rootId, qint64 parentId, bool bCreate);
    qint64 GetFileId(qint64 folderId, const QString& name);
    // The path the rows of the folder were made from; "" for 0, a missing row or a damaged chain.
    QString GetFolderPath(qint64 folderId);
    QString ReadFolderRow(qint64 folderId, qint64& rootId, qint64& parentId);
    QString ReadRootName(qint64 rootId);
    bool RenameFileById(const QString& name, qint64 fileId);
    bool RenameFolderById(const QString& name, qint64 folderId);

    // Sort keys and list clauses (CDBManager2Clauses.cpp). The builders touch no database.
    static bool BuildOrderClause(int column, QString& clause, bool bAscending);
    static bool BuildFilterClause(quint32 filter, QString& clause);
    bool StoreFolderSortKey(int column, qint64 folderId, bool bAscending);
    bool StoreCategorySortKey(int column, qint64 categoryId, bool bAscending);
    bool StoreTagSortKey(int column, qint64 tagId, bool bAscending);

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
