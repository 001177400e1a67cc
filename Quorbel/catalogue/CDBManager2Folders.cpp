// Folder records: a folder path as its chain of qb_folder_root and qb_folder rows, and back.
#include <QSet>
#include <QStringList>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CatalogueWrites.h"
#include "Quorbel/catalogue/CppSQLite3Exception.h"

namespace {

// Shell parsing names have no directory to check; a folder whose name merely holds "::" does.
bool IsShellPath(const QString& path) {
    return path.startsWith(u"::");
}

// Shell parsing names keep their own separator; file-system paths use "/".
QChar SeparatorOf(const QString& root) {
    // Components splits with this separator and GetFolderPath joins with it, each going by the
    // root text, so a path comes back in the form it was stored in.
    return root.startsWith(u"::") ? u'\\' : u'/';
}

// The root text of a path: the network or shell root, or "/" for an ordinary absolute path.
QString RootText(const QString& path) {
    const QString root = _GetRootPathEx(path);
    // A relative path keeps an empty root here, which GetRootId answers with 0.
    if (root.isEmpty() && path.startsWith(u'/'))
        return QStringLiteral("/");
    return root;
}

// The components below the root, or an empty list when the path cannot name one folder: a
// trailing "/" or a doubled "/" would otherwise make a second record of the same folder, and
// "." or ".." parts a record of a folder that is not the one listed.
QStringList Components(const QString& path) {
    const QString root = RootText(path);
    const QChar separator = SeparatorOf(root);
    // The "/" root stays on the text, while other roots are cut off: "//host/share/a" with the
    // root "//host/share" leaves "/a". Cutting it from "/" too would leave nothing to name the top
    // folder by.
    QString rest = root == u"/" ? path : path.mid(root.size());
    // The root folder itself gets one component, the bare separator, and so a qb_folder row of its
    // own; GetFolderPath turns that name back into the root.
    if (rest == QString(separator))
        return {rest};
    if (rest.endsWith(separator))
        rest.chop(1);
    QStringList parts;
    while (!rest.isEmpty()) {
        QString first;
        rest = _GetSubPath(rest, first, separator);
        // One bad component discards those already collected. GetFolderId splits the path before
        // it touches any table, so such a path leaves no partial chain of rows behind.
        if (first.isEmpty() || first == u"." || first == u".." || first.endsWith(separator))
            return {};
        parts << first;
    }
    return parts;
}

} // namespace

// Walks the path from the root down, finding or inserting one row per component, and returns the
// id of the last. 0 means no folder. *pSort is written only when the sort key was read, so a
// caller can preset it with a fallback.
qint64 CDBManager2::GetFolderId(const QString& path, int* pSort, bool bCreate) {
    if (path.isEmpty())
        return 0;
    // The disk is asked even for a plain lookup: a file-system folder that is gone gives 0
    // although its rows may still exist.
    if (!IsShellPath(path) && (!path.startsWith(u'/') || !_IsDirectory(path)))
        return 0;
    const QStringList parts = Components(path);
    if (parts.isEmpty())
        return 0;
    const qint64 rootId = GetRootId(path, bCreate);
    if (rootId == 0)
        return 0;
    // Parent 0 marks a component directly below the root. For the parts "a" and "b", "a" is sought
    // under parent 0; if its id is 5, "b" is then sought under parent 5.
    qint64 id = 0;
    for (const QString& part : parts) {
        id = GetFolderRow(part, rootId, id, bCreate);
        if (id == 0)
            return 0;
    }
    // A row inserted just now has folder_sort 0, so for a new folder the caller's preset is
    // replaced by 0.
    if (pSort) {
        try {
            CppSQLite3Statement select = m_db.CompileStatement(
                QStringLiteral("SELECT folder_sort FROM qb_folder WHERE folder_id = ?1;"));
            select.BindInt64(1, id);
            CppSQLite3Query row = select.ExecQuery();
            if (!row.Eof())
                *pSort = row.GetIntField(QStringLiteral("folder_sort"));
        } catch (const CppSQLite3Exception&) {
            // The folder's id is known here, yet a failed read of the key is reported like a
            // missing folder.
            return 0;
        }
    }
    return id;
}

namespace {

qint64 FindRoot(CppSQLite3DB& db, const QString& root) {
    CppSQLite3Statement select = db.CompileStatement(
        QStringLiteral("SELECT folder_root_id FROM qb_folder_root WHERE folder_root_path = ?1;"));
    select.BindText(1, root);
    CppSQLite3Query row = select.ExecQuery();
    return row.Eof() ? 0 : row.GetInt64Field(QStringLiteral("folder_root_id"));
}

// Root, parent and name together identify a folder, so equal names under different parents are
// separate rows.
qint64 FindFolder(CppSQLite3DB& db, const QString& name, qint64 rootId, qint64 parentId) {
    CppSQLite3Statement select = db.CompileStatement(
        QStringLiteral("SELECT folder_id FROM qb_folder WHERE folder_root_id = ?1 AND folder_parent_id = ?2 "
                       "AND folder_name = ?3;"));
    select.BindInt64(1, rootId);
    select.BindInt64(2, parentId);
    select.BindText(3, name);
    CppSQLite3Query row = select.ExecQuery();
    return row.Eof() ? 0 : row.GetInt64Field(QStringLiteral("folder_id"));
}

} // namespace

qint64 CDBManager2::GetRootId(const QString& path, bool bCreate) {
    const QString root = RootText(path);
    if (root.isEmpty())
        return 0;
    return FindOrInsertRow(
        m_db, bCreate, [&] { return FindRoot(m_db, root); },
        [&] {
            CppSQLite3Statement insert = m_db.CompileStatement(QStringLiteral(
                "INSERT INTO qb_folder_root (folder_root_id, folder_root_name, folder_root_disc, "
                "folder_root_type, folder_root_path, folder_root_vol, folder_root_fs) "
                "VALUES (NULL, ?1, '', '', ?2, '', '');"));
            // Name and path get the same text, and both are needed: FindRoot matches on the path,
            // while ReadRootName gives GetFolderPath the name.
            insert.BindText(1, root);
            insert.BindText(2, root);
            insert.ExecUpdate();
        });
}

qint64 CDBManager2::GetFolderRow(const QString& name, qint64 rootId, qint64 parentId, bool bCreate) {
    return FindOrInsertRow(
        m_db, bCreate, [&] { return FindFolder(m_db, name, rootId, parentId); },
        [&] {
            CppSQLite3Statement insert = m_db.CompileStatement(QStringLiteral(
                "INSERT INTO qb_folder (folder_id, folder_name, folder_root_id, folder_parent_id, "
                "folder_type, folder_attr, folder_sort, folder_exclude) "
                "VALUES (NULL, ?1, ?2, ?3, 0, 0, 0, 0);"));
            insert.BindText(1, name);
            insert.BindInt64(2, rootId);
            insert.BindInt64(3, parentId);
            insert.ExecUpdate();
        });
}

// Matches on folder and name alone, so a row marked removed (file_index -1) counts too. A missing
// row and a database error both give 0.
qint64 CDBManager2::GetFileId(qint64 folderId, const QString& name) {
    if (folderId == 0 || name.isEmpty())
        return 0;
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT file_id FROM qb_file WHERE file_folder_id = ?1 AND file_name = ?2;"));
        select.BindInt64(1, folderId);
        select.BindText(2, name);
        CppSQLite3Query row = select.ExecQuery();
        return row.Eof() ? 0 : row.GetInt64Field(QStringLiteral("file_id"));
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
}

// An empty name tells the caller that the row is missing or could not be read. The ids are zeroed
// first, so a missing row never leaves values from an earlier call in them.
QString CDBManager2::ReadFolderRow(qint64 folderId, qint64& rootId, qint64& parentId) {
    rootId = 0;
    parentId = 0;
    try {
        CppSQLite3Statement select = m_db.CompileStatement(QStringLiteral(
            "SELECT folder_name, folder_root_id, folder_parent_id FROM qb_folder WHERE folder_id = ?1;"));
        select.BindInt64(1, folderId);
        CppSQLite3Query row = select.ExecQuery();
        if (row.Eof())
            return QString();
        rootId = row.GetInt64Field(QStringLiteral("folder_root_id"));
        parentId = row.GetInt64Field(QStringLiteral("folder_parent_id"));
        return row.GetStringField(QStringLiteral("folder_name"));
    } catch (const CppSQLite3Exception&) {
        return QString();
    }
}

QString CDBManager2::ReadRootName(qint64 rootId) {
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT folder_root_name FROM qb_folder_root WHERE folder_root_id = ?1;"));
        select.BindInt64(1, rootId);
        CppSQLite3Query row = select.ExecQuery();
        return row.Eof() ? QString() : row.GetStringField(QStringLiteral("folder_root_name"));
    } catch (const CppSQLite3Exception&) {
        return QString();
    }
}

// The reverse of GetFolderId: follows the parent ids up to 0, putting each name in front. If row 9
// is "b" with parent 5 and row 5 is "a" with parent 0, the names become "a", "b" and, under the
// root "/", the path is "/a/b".
QString CDBManager2::GetFolderPath(qint64 folderId) {
    if (folderId == 0)
        return QString();
    // A damaged catalogue can hold a cycle of parents or a missing row; either gives no path
    // rather than a wrong one.
    QStringList names;
    QSet<qint64> seen;
    qint64 rootId = 0;
    for (qint64 id = folderId; id != 0;) {
        if (seen.contains(id))
            return QString();
        seen.insert(id);
        qint64 parentId = 0;
        const QString name = ReadFolderRow(id, rootId, parentId);
        if (name.isEmpty())
            return QString();
        names.prepend(name);
        id = parentId;
    }
    // Each step overwrote rootId, so the topmost row decides the root; GetFolderId gives all rows
    // of one chain the same root.
    const QString root = ReadRootName(rootId);
    if (root.isEmpty())
        return QString();
    const QChar separator = SeparatorOf(root);
    // The root folder's own row. Joined like other names it would double the separator, giving
    // "//" for "/".
    if (names == QStringList{QString(separator)})
        return root == u"/" ? root : root + separator;
    // "/" already ends with the separator and gets no second one; "//host/share" needs it before
    // the first name.
    return root + (root.endsWith(separator) ? QString() : QString(separator)) + names.join(separator);
}

namespace {

// Both statements take the name as ?1 and the id as ?2, which lets RenameById run either.
const QString kRenameFile = QStringLiteral("UPDATE qb_file SET file_name = ?1 WHERE file_id = ?2;");
const QString kRenameFolder = QStringLiteral("UPDATE qb_folder SET folder_name = ?1 WHERE folder_id = ?2;");

bool RenameById(CppSQLite3DB& db, const QString& sql, const QString& name, qint64 id) {
    // Id 0 stands for no record, and a folder row with an empty name would look missing to
    // GetFolderPath, for itself and for the folders below it.
    if (id == 0 || name.isEmpty())
        return false;
    return WriteRows(db, sql, [&](CppSQLite3Statement& update) {
        update.BindText(1, name);
        update.BindInt64(2, id);
        update.ExecUpdate();
    });
}

} // namespace

bool CDBManager2::RenameFileById(const QString& name, qint64 fileId) {
    return RenameById(m_db, kRenameFile, name, fileId);
}

// Only this one row changes. Folders below refer to it by id, so their paths follow the new name
// without being rewritten.
bool CDBManager2::RenameFolderById(const QString& name, qint64 folderId) {
    return RenameById(m_db, kRenameFolder, name, folderId);
}

namespace {

// Writes the name the item reports now, so the item must carry its new name before the call.
void StoreFileName(CppSQLite3Statement& update, CItemFile* item) {
    ForEachRowItem(item, [&](CItemFile* row) {
        update.BindText(1, row->GetFileName());
        update.BindInt64(2, row->GetFileId());
        update.ExecUpdate();
    });
}

void StoreFolderName(CppSQLite3Statement& update, CItemFile* item) {
    ForEachRowItem(item, [&](CItemFile* row) {
        // Files, and folders without a record id, have no qb_folder row to rename. A listed folder
        // can also have a qb_file row, under a different id, which RenameFileItem writes.
        if (!row->IsFolder() || row->GetFolderRecordId() == 0)
            return;
        update.BindText(1, row->GetFileName());
        update.BindInt64(2, row->GetFolderRecordId());
        update.ExecUpdate();
    });
}

} // namespace

bool CDBManager2::RenameFileItem(CItemFile* item) {
    if (!item)
        return false;
    return WriteRows(m_db, kRenameFile, [&](CppSQLite3Statement& update) { StoreFileName(update, item); });
}

// One compiled statement serves the whole list, rebound for each row.
bool CDBManager2::RenameFileItems(const QList<CItemFile*>& items) {
    return WriteRows(m_db, kRenameFile, [&](CppSQLite3Statement& update) {
        for (CItemFile* item : items)
            StoreFileName(update, item);
    });
}

bool CDBManager2::RenameFolderItem(CItemFile* item) {
    if (!item)
        return false;
    return WriteRows(m_db, kRenameFolder,
                     [&](CppSQLite3Statement& update) { StoreFolderName(update, item); });
}

bool CDBManager2::RenameFolderItems(const QList<CItemFile*>& items) {
    return WriteRows(m_db, kRenameFolder, [&](CppSQLite3Statement& update) {
        for (CItemFile* item : items)
            StoreFolderName(update, item);
    });
}

// Gives each folder among the item's rows the record id that StoreFolderName needs. GetFolderId
// checks the disk, so the item's path must name an existing directory at this moment; otherwise 0
// is stored and a later folder rename skips the row. The result is true even then.
bool CDBManager2::AssignFolderIds(CItemFile* item) {
    if (!item)
        return false;
    ForEachRowItem(item, [&](CItemFile* row) {
        if (row->IsFolder())
            row->SetFolderRecordId(GetFolderId(row->GetPath()));
    });
    return true;
}
