#pragma once
// The catalogue database object: the one connection to "qb_main.db" that every catalogue
// operation uses, the thumbnail databases and their connection locks.
//
// One instance per process, made at start-up and deleted at exit. The connection is shared by
// the user-interface thread and the workers: readers use it freely, every writer holds a
// CDBMonitor for its whole run. The thumbnail definitions are loaded once at start-up and only
// read afterwards; the connection-lock map is guarded for concurrent callers.
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "platform/shell/ItemIdList.h"

class CDBThumb;
class CItemFile;
class CItemFolder;
class CItemFolderSQL;
class CMutexWrapper;
class QObject;
struct ShellLocation;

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
    // operations to fail by their results, and GetOpenNotice says why. Once open, the catalogue
    // watches its errors: the first that says the file is damaged tells the user and has the
    // next start recover the file (as a damaged header is recovered), the first write that fails
    // tells the user why; each once per run.
    static int Initialize();

    // What start-up has to tell the user of the catalogue, for the application to show: which
    // file could not be opened and why, or that it can only be read; for a damaged one, where
    // the damaged file was kept and how many of its rows came back. backup names the newest
    // sound backup copy when the text offers to restore it. An empty text: nothing to tell.
    struct OpenNotice {
        QString text;
        QString backup;
    };
    static OpenNotice GetOpenNotice();
    // Takes the backup copy in the place of the catalogue and opens it as at start-up, before
    // any thumbnail connection is taken. "" when done, else what to tell the user; the
    // catalogue then stays as it was.
    static QString RestoreBackup(const QString& backup);
    // At exit: a backup copy of the catalogue beside it, at most one a day, the newest kept
    // (CatalogueBackups.h). None of a catalogue met damaged in this run. True when one was made.
    bool BackUpCatalogue(const QDateTime& now);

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
    // Store the items' file names (a stack's through its members) under their file ids; the
    // folder forms store the names of folder items under their folder record ids. One guard per
    // call; true also for an empty list.
    bool RenameFileItem(CItemFile* item);
    bool RenameFileItems(const QList<CItemFile*>& items);
    bool RenameFolderItem(CItemFile* item);
    bool RenameFolderItems(const QList<CItemFile*>& items);
    // Gives each folder item (or folder member of a stack) the id of its folder record, 0 when
    // the catalogue has none; called before the folders are renamed on disk.
    bool AssignFolderIds(CItemFile* item);

    // File rows (CDBManager2Files.cpp). Every writer holds CDBMonitor for its whole run and
    // gives false at once, without a transaction, where nothing is to be done; an SQL error ends
    // it with false, the rows written before it staying committed. A stack is written through
    // its members. Items and lists stay the caller's; inserts give each item its new file id.
    bool InsertFileRow(CItemFile* item);
    // The items at positions first to end - 1; false for no source or one without a folder id.
    bool InsertFolderFileRows(CItemFolderSQL* source, int first, int end);
    bool UpdateChangedFiles(const QList<CItemFile*>& items);
    bool SaveItemAttributes(CItemFile* item);
    bool SaveItemsAttributes(const QList<CItemFile*>& items);
    // A folderId other than 0 marks only the rows still in that folder: a row the program moved
    // elsewhere is not its old folder's to mark.
    bool MarkFilesRemoved(const QList<qint64>& fileIds, qint64 folderId = 0);

    // Runs the steps of one operation (writers of this object, each true when it wrote, and what
    // they change in memory) in one transaction: all the writes reach the file or, when steps
    // returns false, throws or the transaction cannot begin, none. The steps always run. Nested
    // inside another guard they join its transaction, and a failure fails that one too.
    bool WriteAllOrNothing(const std::function<bool()>& steps);

    // Stored order and stack links (CDBManager2Order.cpp), of file rows and of tag and category
    // map rows (the items of those listings are CMapRowItems). The frame is that of the file
    // rows; the one-item forms give false for no item and SaveItemsStackLinks for an empty list,
    // the others write nothing and give true. Range positions without an item are passed over.
    bool SaveItemsIndex(const QList<CItemFile*>& items);
    bool SaveTagItemsIndex(const QList<CItemFile*>& items);
    bool SaveCategoryItemsIndex(const QList<CItemFile*>& items);
    bool SaveIndexRange(CItemFolder* source, int first, int end);
    bool SaveTagIndexRange(CItemFolder* source, int first, int end);
    bool SaveCategoryIndexRange(CItemFolder* source, int first, int end);
    bool SaveItemStackLinks(CItemFile* item);
    bool SaveTagItemStackLinks(CItemFile* item);
    bool SaveCategoryItemStackLinks(CItemFile* item);
    bool SaveItemsStackLinks(const QList<CItemFile*>& items);
    bool SaveTagItemsStackLinks(const QList<CItemFile*>& items);
    bool SaveCategoryItemsStackLinks(const QList<CItemFile*>& items);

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

    // --- Categories, tags, marks, virtual paths and copies ---
    // The writers hold CDBMonitor for their whole run and give false at once, without a
    // transaction, for an empty list or a zero id; an SQL error ends them with false, the rows
    // written before it staying committed. A stack is written through its members; folder items
    // get no assignment rows and no marks but those they are told. A row refused by the
    // uniqueness of (category or tag, file) is skipped. Every find-or-insert of a category or tag
    // and every rename holds the guard too, so two first uses of one name make one row. The delete
    // paths recompute file_is_categoried or file_has_tags of the files they concern in the same
    // transaction. Readers run on the connection without the lock and give 0, false or an empty
    // list on an SQL error. Items and lists stay the caller's.

    // An id and a name as a reader gives them (a NULL id reads 0, a NULL name "").
    struct NamedRow {
        qint64 id = 0;
        QString name;
    };

    // Categories (CDBManager2Categories.cpp).
    bool AddItemsToCategory(const QList<CItemFile*>& items, qint64 categoryId);
    bool RemoveItemsFromCategory(const QList<CItemFile*>& items, qint64 categoryId);
    bool RemoveItemsFromAllCategories(const QList<CItemFile*>& items);
    bool RemoveFilesFromCategory(const QList<qint64>& fileIds, qint64 categoryId);
    bool DeleteCategoryMapRows(const QList<qint64>& mapIds);
    // True marks every file categorised; false recomputes each file from its assignment rows.
    bool SetItemsCategorised(const QList<CItemFile*>& items, qint64 categoryId, bool categorised);
    bool FileHasCategories(qint64 fileId);
    bool ChildCategoryExists(const QString& name, qint64 parentId);
    bool RenameCategory(const QString& name, qint64 categoryId);
    bool GetChildCategories(QList<qint64>& ids, qint64 parentId);
    // The (id, name) rows of the parent's child categories; false on an SQL error, the rows read
    // before it kept.
    bool GetChildCategoryRows(QList<NamedRow>& rows, qint64 parentId);
    // Appends every descendant (the category itself first with includeSelf). A damaged catalogue
    // whose parent ids form a cycle still ends: every category is visited once.
    bool CollectCategorySubtree(qint64 categoryId, QList<qint64>& ids, bool includeSelf);
    // From the topmost ancestor down to the category itself; a cycle of parents ends the walk.
    void GetCategoryAncestry(QList<qint64>& ids, qint64 categoryId);
    // The category, its descendants and all their assignment rows.
    bool DeleteCategory(qint64 categoryId);
    // The highest mapcategory_index of the category; -1 for none or id 0.
    int GetMaxCategoryIndex(qint64 categoryId);

    // Tags (CDBManager2Tags.cpp).
    bool AddItemsToTag(const QList<CItemFile*>& items, qint64 tagId);
    bool RemoveItemsFromTag(const QList<CItemFile*>& items, qint64 tagId);
    bool RemoveItemsFromAllTags(const QList<CItemFile*>& items);
    bool RemoveFilesFromTag(const QList<qint64>& fileIds, qint64 tagId);
    bool DeleteTagMapRows(const QList<qint64>& mapIds);
    bool FileHasTags(qint64 fileId);
    bool RenameTag(const QString& name, qint64 tagId);
    // Makes the tags of every file and stack member equal the named tags (trimmed, blank ones
    // left out), creating the missing tags first, also for an empty item list (false then).
    bool SetItemsTags(const QStringList& names, const QList<CItemFile*>& items);
    bool TagNameExists(const QString& name);
    // The (id, name) rows of the tags whose id is above afterId, by ascending id; false on an SQL
    // error, the rows read before it kept.
    bool GetTagRowsAbove(QList<NamedRow>& rows, qint64 afterId);
    // The tag and its assignment rows, all or nothing.
    bool DeleteTag(qint64 tagId);
    bool GetFileTagIds(QList<qint64>& ids, qint64 fileId);
    int GetMaxTagIndex(qint64 tagId);

    // Marks of file rows (CDBManager2ItemMarks.cpp). No mark is stored as NULL, never 0; texts
    // are stored as given, "" included. SetItemImageEdited is also called by the processing and
    // saving workers, several at once, each for its own item.
    bool SetItemsRating(int rating, const QList<CItemFile*>& items);
    bool SetItemsColor(int color, const QList<CItemFile*>& items);
    bool SetItemsTagged(const QList<CItemFile*>& items, int tagged);
    bool ClearItemsRatingValue(const QList<CItemFile*>& items, int rating);
    bool ClearItemsColorValue(const QList<CItemFile*>& items, int color);
    // A non-zero value marks every file; 0 recomputes each file from its tag rows.
    bool SetItemsHasTags(const QList<CItemFile*>& items, int hasTags);
    bool SetItemsAuthor(const QString& text, const QList<CItemFile*>& items);
    bool SetItemsCaption(const QString& text, const QList<CItemFile*>& items);
    bool SetItemsNotes(const QString& text, const QList<CItemFile*>& items);
    bool SaveItemTagged(CItemFile* item);
    bool SetItemImageEdited(int edited, CItemFile* item);
    // Clears the edited mark of every listed file that holds it.
    bool SetItemsImageEdited(const QList<CItemFile*>& items);
    // Puts the marks of every listed file (stack members one by one, folders and files without a
    // row left alone) back as their rows hold them: tagged, rating, colour, has-tags, author,
    // caption and notes, the tag names read again on their next use. For the items of a write
    // that failed; false when a row cannot be read (that item keeps what it holds).
    bool ReadItemsMarks(const QList<CItemFile*>& items);

    // Virtual folder paths (CDBManager2VirtualPaths.cpp). The parsers read the text only: the
    // prefix matches case-sensitively, the rest is trimmed and split at "\", numbers are an
    // optional sign and the leading digits (0 for none).
    static int ParseCategoryPath(const QString& path, qint64& id);
    static int ParseTagPath(const QString& path, qint64& id);
    static int ParseRatingPath(const QString& path);
    static int ParseColorPath(const QString& path);
    static bool IsColorPath(const QString& path);
    // 11 "tagged", 12 "edited", 13 "uncategorized", 14 "notags"; code 10 and 0 for anything else.
    static int ParseSpecialPath(const QString& path, int& code);
    static int ParseQuickSearchPath(const QString& path, QString& text);
    qint64 GetCategoryIdFromPath(const QString& path, bool create);
    qint64 GetCategoryIdAndSort(const QString& path, int& sort);
    qint64 GetOrCreateCategory(const QString& name, qint64 parentId, bool create);
    qint64 GetCategoryParentId(qint64 categoryId);
    // The tag named by the text after the last "\" (the whole text without one).
    qint64 GetOrCreateTag(const QString& pathOrName, bool create);
    qint64 FindTagIdAndSort(const QString& pathOrName, int& sort);
    // 1 for a category or tag path (its id, never created, in id), else 0.
    int GetVirtualFolderId(const QString& path, qint64& id);

    // Folder-source factories (CDBManager2Factories.cpp): each deletes the tab's old source (its
    // sort key carried over as the rules say), stores the new one in source (null on failure)
    // and returns 1 when it stored one. The new source belongs to the caller.
    int OpenFolder(const ShellLocation* location, CItemFolder*& source, QObject* owner);
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner);
    int OpenFolderByPidl(LPCITEMIDLIST list, CItemFolder*& source, QObject* owner);
    static QString GetLocationPath(const ShellLocation* location);
    static QString GetPidlPath(LPCITEMIDLIST list);

    // Copies and moves that keep their catalogue data (CDBManager2AddItems.cpp). The two lists
    // pair the source and destination of every file of one completed copy or move; target is the
    // source the user views (used, never deleted) or null. A copy gets a row of its own with the
    // source's marks. A moved file takes its row along (id, marks, texts, tags and categories),
    // all the rows of one call in one transaction; a file whose source path still exists (a move
    // that only copied) is taken as a copy, and a live row of the new name in the destination (a
    // replaced file) is marked removed. Always 0.
    int AddItems(const QStringList& sources, const QStringList& destinations, CItemFolderSQL* target);
    int MoveItems(const QStringList& sources, const QStringList& destinations, CItemFolderSQL* target);
    // A loaded catalogue source for a folder path; null when it has no record or cannot load.
    CItemFolderSQL* OpenFolderSource(const QString& path, bool create, bool reload);
    bool StoreCopiedItems(const QList<CItemFile*>& items);

private:
    struct RowMove;
    int TransferItems(const QStringList& sources, const QStringList& destinations, CItemFolderSQL* target,
                      bool move);
    // Moves each row into its destination folder under its new name, at the folder's end as a
    // single; all of them or none.
    bool MoveFileRows(const std::vector<RowMove>& moves);

    bool CopyPreviousVersion();
    int RecoverDatabase(CppSQLite3DB& db, const QString& path);
    bool CreateMissingTables();
    bool CreateMissingIndexes();

    // Why the catalogue could not be opened or can only be read, or what came of a damaged one;
    // empty when there is nothing to tell.
    QString OpenProblem(bool opened, bool upgraded) const;
    QString DamageNotice() const;
    // The steps of Initialize after the file is open: upgrade and thumbnail definitions.
    bool PrepareOpenedCatalogue();

    QString m_strDatabaseFolder;
    QString m_strMainPath;
    QString m_strOpenError;
    QString m_strOpenProblem;
    // Of a damaged catalogue moved aside at this start: where it went and the rows read back.
    QString m_strDamagedCopy;
    int m_nSalvagedRows = 0;
    QString m_strOfferedBackup;
    CppSQLite3DB m_db{60000};
    std::vector<std::unique_ptr<CDBThumb>> m_thumbDBs;
    std::map<CppSQLite3DB*, std::unique_ptr<CMutexWrapper>> m_thumbLocks;
    QMutex m_thumbLocksGuard;
};
