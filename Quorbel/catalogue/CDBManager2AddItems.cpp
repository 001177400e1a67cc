// Copies and moves that keep their catalogue data: after a file operation the copies take over
// the marks, texts, tags, categories and stacks of the files they came from, and moved files
// take their rows along.
#include <QDir>
#include <QHash>
#include <functional>
#include <memory>
#include <vector>

#include "QBCommon/Folders.h"
#include "QBCommon/Paths.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/AssignmentRows.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/PendingCopy.h"
#include "platform/shell/SafeFile.h"

namespace {

// The sources one call opens, by their exact folder path: Linux keeps "/Photos" and "/photos"
// apart, so must we. The caller's target is used but never deleted.
class SourceMap {
public:
    SourceMap(CDBManager2& catalogue, CItemFolderSQL* target) : m_catalogue(catalogue) {
        if (target)
            m_sources.insert(target->GetFolderPath(), target);
    }
    ~SourceMap() {
        for (CItemFolderSQL* opened : m_opened)
            delete opened;
    }
    SourceMap(const SourceMap&) = delete;
    SourceMap& operator=(const SourceMap&) = delete;

    // The source of the folder, opened on first use; null when it cannot be (asked once).
    CItemFolderSQL* Get(const QString& folder, bool create, bool reload) {
        auto it = m_sources.find(folder);
        if (it != m_sources.end())
            return *it;
        CItemFolderSQL* source = m_catalogue.OpenFolderSource(folder, create, reload);
        if (source)
            m_opened.push_back(source);
        m_sources.insert(folder, source);
        return source;
    }

private:
    CDBManager2& m_catalogue;
    QHash<QString, CItemFolderSQL*> m_sources;
    std::vector<CItemFolderSQL*> m_opened;
};

void BindOptional(CppSQLite3Statement& statement, int index, qint64 value) {
    if (value == 0)
        statement.BindNull(index);
    else
        statement.BindInt64(index, value);
}

void BindOptionalText(CppSQLite3Statement& statement, int index, const QString& text) {
    if (text.isEmpty())
        statement.BindNull(index);
    else
        statement.BindText(index, text);
}

// Rows for the copy at the end of each listing; a row the copy has already stays as it is.
void InsertCopiedAssignments(CppSQLite3Statement& insert, const QList<qint64>& owners, qint64 fileId,
                             const std::function<int(qint64)>& maxIndex) {
    for (qint64 owner : owners) {
        insert.BindNull(1);
        insert.BindInt64(2, owner);
        insert.BindInt64(3, fileId);
        insert.BindInt(4, maxIndex(owner) + 1);
        insert.BindInt(5, -1);
        insert.BindInt(6, 0);
        try {
            insert.ExecUpdate();
        } catch (const CppSQLite3Exception& error) {
            if (!IsConstraintError(error))
                throw;
        }
    }
}

} // namespace

// A file the program moved: its row, the folder the row stands in, and the folder and name the
// file went to.
struct CDBManager2::RowMove {
    qint64 fileId = 0;
    qint64 fromFolderId = 0;
    QString folder;
    QString name;
};

namespace {

// One file of the operation: its item in the source folder, where it went, and its row when the
// row moves with it (0 for a copy).
struct Carried {
    CItemFile* item = nullptr;
    QString folder;
    QString name;
    qint64 movedRow = 0;
};

// The file left its old path and stands at the new one. A move across file systems that copied
// the file but could not delete the source leaves a copy.
bool MovedOnDisk(const QString& source, const QString& destination) {
    return SafeFile::IsFree(source) && !SafeFile::IsFree(destination);
}

// The item of the moved file in its destination folder holds the moved row, also where the folder
// listed a file of that name before (the file the move replaced).
void LandMovedRow(CItemFolderSQL* to, const Carried& entry) {
    CItemFile* landed = to->FindItemByName(entry.name);
    if (landed && landed->GetFileName() == entry.name)
        landed->SetFileId(entry.movedRow);
}

// The viewed list's items of the moved files at their old paths let go of the rows, which belong
// to the new paths now: the list removes those items without marking a row removed or taking its
// tags and categories with it.
void DetachMovedItems(CItemFolder* list, const QHash<qint64, QString>& oldPaths) {
    for (int position = 0; position < list->GetCount(); ++position)
        ForEachRowItem(list->GetItemAt(position), [&](CItemFile* item) {
            const auto old = oldPaths.constFind(item->GetFileId());
            if (old != oldPaths.cend() && QDir::cleanPath(item->GetPath()) == *old)
                item->SetFileId(0);
        });
}

} // namespace

int CDBManager2::AddItems(const QStringList& sources, const QStringList& destinations,
                          CItemFolderSQL* target) {
    return TransferItems(sources, destinations, target, false);
}

int CDBManager2::MoveItems(const QStringList& sources, const QStringList& destinations,
                           CItemFolderSQL* target) {
    return TransferItems(sources, destinations, target, true);
}

int CDBManager2::TransferItems(const QStringList& sources, const QStringList& destinations,
                               CItemFolderSQL* target, bool move) {
    SourceMap folders(*this, target);
    if (destinations.isEmpty() || sources.size() != destinations.size())
        return 0;
    std::vector<Carried> carried;
    std::vector<RowMove> moves;
    QHash<qint64, QString> oldPaths;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString& source = sources[i];
        const QString& destination = destinations[i];
        if (_IsDirectory(source))
            continue;
        // After a move the files are gone from the source folder: its rows alone are read.
        CItemFolderSQL* from = folders.Get(_GetPathName(source), false, true);
        CItemFile* item = from ? from->FindItemByName(_GetNoPathName(source)) : nullptr;
        if (!item)
            continue;
        Carried entry{item, _GetPathName(destination), _GetNoPathName(destination), 0};
        if (move && item->GetFileId() != 0 && item->GetFileName() == _GetNoPathName(source) &&
            MovedOnDisk(source, destination)) {
            entry.movedRow = item->GetFileId();
            moves.push_back(RowMove{entry.movedRow, from->GetFolderId(), entry.folder, entry.name});
            oldPaths.insert(entry.movedRow, QDir::cleanPath(source));
        }
        carried.push_back(entry);
    }
    // Rows that could not move leave copies, as before.
    if (!moves.empty() && !MoveFileRows(moves)) {
        oldPaths.clear();
        for (Carried& entry : carried)
            entry.movedRow = 0;
    }

    QList<CItemFolderSQL*> order;
    QHash<CItemFolderSQL*, QList<PendingCopy*>> pending;
    for (const Carried& entry : carried) {
        CItemFolderSQL* to = folders.Get(entry.folder, true, false);
        if (!to)
            continue;
        if (entry.movedRow != 0)
            LandMovedRow(to, entry);
        if (!pending.contains(to))
            order.append(to);
        pending[to].append(new PendingCopy{entry.item, entry.name});
    }
    for (CItemFolderSQL* to : std::as_const(order)) {
        const QList<PendingCopy*> copies = pending.value(to);
        QList<CItemFile*> created;
        to->RebuildStacks(copies, created);
        StoreCopiedItems(created);
        qDeleteAll(copies);
    }
    if (target && !oldPaths.isEmpty())
        DetachMovedItems(target, oldPaths);
    return 0;
}

bool CDBManager2::MoveFileRows(const std::vector<RowMove>& moves) {
    return WriteAllOrNothing([&] {
        CppSQLite3Statement last = m_db.CompileStatement(
            QStringLiteral("SELECT ifnull(max(file_index), -1) FROM qb_file WHERE file_folder_id=?1;"));
        CppSQLite3Statement replaced = m_db.CompileStatement(
            QStringLiteral("UPDATE qb_file SET file_index=-1 WHERE file_folder_id=?1 AND file_name=?2 AND "
                           "file_index!=-1 AND file_id!=?3;"));
        CppSQLite3Statement place = m_db.CompileStatement(QStringLiteral(
            "UPDATE qb_file SET file_folder_id=?1, file_name=?2, file_index=?3, file_parent_id=NULL, "
            "file_stack_index=-1, file_item_type=0 WHERE file_id=?4 AND file_folder_id=?5 AND "
            "file_index!=-1;"));
        QHash<qint64, int> next;
        for (const RowMove& move : moves) {
            const qint64 folderId = GetFolderId(move.folder, nullptr, true);
            if (folderId == 0)
                return false;
            if (!next.contains(folderId)) {
                last.BindInt64(1, folderId);
                CppSQLite3Query row = last.ExecQuery();
                next.insert(folderId, row.GetIntFieldAt(0) + 1);
                last.Reset();
            }
            replaced.BindInt64(1, folderId);
            replaced.BindText(2, move.name);
            replaced.BindInt64(3, move.fileId);
            replaced.ExecUpdate();
            place.BindInt64(1, folderId);
            place.BindText(2, move.name);
            place.BindInt(3, next[folderId]++);
            place.BindInt64(4, move.fileId);
            place.BindInt64(5, move.fromFolderId);
            // A row that is no longer where the source listing found it fails the whole move.
            if (place.ExecUpdate() != 1)
                return false;
        }
        return true;
    });
}

CItemFolderSQL* CDBManager2::OpenFolderSource(const QString& path, bool create, bool reload) {
    if (path.isEmpty())
        return nullptr;
    int sort = 0;
    std::unique_ptr<CItemFolderSQL> source;
    if (_IsDirectory(path)) {
        LPITEMIDLIST list = nullptr;
        if (FAILED(g_oShellHelper.GetIDListFromPath(path, list)) || !list)
            return nullptr;
        const qint64 id = GetFolderId(GetPidlPath(list), &sort, create);
        if (id != 0)
            source = std::make_unique<CItemFolderSQL>(list, id);
        g_oShellHelper.FreeITEMID(list);
    } else {
        const qint64 id = GetFolderId(path, &sort, create);
        if (id != 0)
            source = std::make_unique<CItemFolderSQL>(path, this, id, nullptr);
    }
    if (!source)
        return nullptr;
    const bool loaded = reload ? source->Reload(CItemFolder::kFilterAllFiles, nullptr)
                               : source->Load(CItemFolder::kFilterAllFiles, nullptr);
    return loaded ? source.release() : nullptr;
}

bool CDBManager2::StoreCopiedItems(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] {
        CppSQLite3Statement update = m_db.CompileStatement(QStringLiteral(
            "UPDATE qb_file SET file_dt_database=?1, file_dt_exif=?2, file_index=?3, file_stack_index=?4, "
            "file_item_type=?5, file_caption=?6, file_notes=?7, file_author=?8, file_rating=?9, "
            "file_color=?10, "
            "file_tagged=?11, file_has_tags=?12, file_is_categoried=?13 WHERE file_id=?14;"));
        CppSQLite3Statement toCategory = m_db.CompileStatement(QStringLiteral(
            "INSERT INTO qb_mapcategory (mapcategory_id, mapcategory_category_id, mapcategory_file_id, "
            "mapcategory_index, mapcategory_stack_index, mapcategory_item_type) VALUES (?1, ?2, ?3, "
            "?4, ?5, ?6);"));
        CppSQLite3Statement toTag = m_db.CompileStatement(
            QStringLiteral("INSERT INTO qb_maptag (maptag_id, maptag_tag_id, maptag_file_id, maptag_index, "
                           "maptag_stack_index, maptag_item_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6);"));
        for (CItemFile* item : items) {
            if (!item)
                continue;
            BindOptional(update, 1, item->GetCatalogueTime());
            BindOptional(update, 2, item->GetExifTime());
            update.BindInt(3, item->GetPosition());
            update.BindInt(4, item->GetStackIndex());
            update.BindInt(5, item->GetItemType());
            BindOptionalText(update, 6, item->GetCaption());
            BindOptionalText(update, 7, item->GetNotes());
            BindOptionalText(update, 8, item->GetAuthor());
            BindOptional(update, 9, item->GetRating());
            BindOptional(update, 10, item->GetColor());
            BindOptional(update, 11, item->GetTagged() ? 1 : 0);
            BindOptional(update, 12, item->GetHasTags() ? 1 : 0);
            BindOptional(update, 13, item->GetIsCategorised() ? 1 : 0);
            update.BindInt64(14, item->GetFileId());
            update.ExecUpdate();
            InsertCopiedAssignments(toCategory, item->GetCategoryIds(), item->GetFileId(),
                                    [this](qint64 id) { return GetMaxCategoryIndex(id); });
            InsertCopiedAssignments(toTag, item->GetTagIds(), item->GetFileId(),
                                    [this](qint64 id) { return GetMaxTagIndex(id); });
        }
    });
}
