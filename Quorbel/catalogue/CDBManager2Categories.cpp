// Categories: assigning files, the is-categorised flag, names and the category tree.
#include <QSet>

#include "Quorbel/catalogue/AssignmentRows.h"
#include "Quorbel/catalogue/CDBManager2.h"

// A false result covers both a refused call and a write that did not go through. Id 0 is refused
// because it names no category, and an empty list returns before the database is touched.
bool CDBManager2::AddItemsToCategory(const QList<CItemFile*>& items, qint64 categoryId) {
    if (categoryId == 0 || items.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] {
        InsertAssignments(m_db, CategoryAssignments(), items, categoryId, &CItemFile::ClearCategories);
    });
}

bool CDBManager2::RemoveItemsFromCategory(const QList<CItemFile*>& items, qint64 categoryId) {
    if (categoryId == 0 || items.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] {
        DeleteItemAssignments(m_db, CategoryAssignments(), items, categoryId, &CItemFile::ClearCategories);
    });
}

// Id 0 in the owner position takes the place of a single category here. RemoveItemsFromCategory
// would make this very call if it let a categoryId of 0 through, which is why it turns 0 away
// first.
bool CDBManager2::RemoveItemsFromAllCategories(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] {
        DeleteItemAssignments(m_db, CategoryAssignments(), items, 0, &CItemFile::ClearCategories);
    });
}

// Works from bare file ids, so no CItemFile is handed on and there is no ClearCategories step as
// in the item-based removals.
bool CDBManager2::RemoveFilesFromCategory(const QList<qint64>& fileIds, qint64 categoryId) {
    if (categoryId == 0 || fileIds.isEmpty())
        return false;
    return WriteGuarded(m_db,
                        [&] { DeleteFileAssignments(m_db, CategoryAssignments(), fileIds, categoryId); });
}

bool CDBManager2::DeleteCategoryMapRows(const QList<qint64>& mapIds) {
    if (mapIds.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] { DeleteAssignmentRows(m_db, CategoryAssignments(), mapIds); });
}

// With categorised false the flag is recomputed, not simply cleared, so the assignment rows must
// be deleted before this call. A file in categories 3 and 7 that has just lost its row for 3 still
// has the one for 7: the target is 1 and nothing is written. categoryId serves only to refuse
// marking files for category 0.
bool CDBManager2::SetItemsCategorised(const QList<CItemFile*>& items, qint64 categoryId, bool categorised) {
    if (items.isEmpty() || (categorised && categoryId == 0))
        return false;
    return WriteGuarded(m_db, [&] {
        CppSQLite3Statement update = m_db.CompileStatement(
            QStringLiteral("UPDATE qb_file SET file_is_categoried=?1 WHERE file_id=?2;"));
        auto store = [&](CItemFile* file) {
            if (file->IsFolder())
                return;
            // FileHasCategories is asked only when categorised is false; marking needs no lookup.
            const int target = categorised || FileHasCategories(file->GetFileId()) ? 1 : 0;
            if (file->GetIsCategorised() == target)
                return;
            file->SetIsCategorised(target);
            // An uncategorised file is stored as NULL, not 0, because the filter condition for
            // such files tests file_is_categoried IS NULL and would miss a 0.
            if (target)
                update.BindInt(1, 1);
            else
                update.BindNull(1);
            update.BindInt64(2, file->GetFileId());
            update.ExecUpdate();
        };
        for (CItemFile* item : items)
            ForEachRowItem(item, store);
    });
}

bool CDBManager2::FileHasCategories(qint64 fileId) {
    return FileHasAssignments(m_db, CategoryAssignments(), fileId);
}

// Looks only at direct children of parentId, so the same name elsewhere in the tree does not
// count. A failed query also gives false and cannot be told from a free name.
bool CDBManager2::ChildCategoryExists(const QString& name, qint64 parentId) {
    try {
        CppSQLite3Statement select = m_db.CompileStatement(QStringLiteral(
            "SELECT category_id FROM qb_category WHERE category_parent_id=?1 AND category_name=?2;"));
        select.BindInt64(1, parentId);
        select.BindText(2, name);
        return !select.ExecQuery().Eof();
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Under the guard like every other writer, so that it never lands inside another thread's
// transaction on the shared connection.
bool CDBManager2::RenameCategory(const QString& name, qint64 categoryId) {
    return WriteGuarded(m_db, [&] {
        CppSQLite3Statement update = m_db.CompileStatement(
            QStringLiteral("UPDATE qb_category SET category_name=?1 WHERE category_id=?2;"));
        update.BindText(1, name);
        update.BindInt64(2, categoryId);
        update.ExecUpdate();
    });
}

// On false the list may still hold the children read before the error. The query has no ORDER BY,
// so callers must not rely on the order of the ids.
bool CDBManager2::GetChildCategories(QList<qint64>& ids, qint64 parentId) {
    ids.clear();
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT category_id FROM qb_category WHERE category_parent_id = ?1;"));
        select.BindInt64(1, parentId);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            ids.append(row.GetInt64Field(QStringLiteral("category_id")));
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    return true;
}

bool CDBManager2::GetChildCategoryRows(QList<NamedRow>& rows, qint64 parentId) {
    rows.clear();
    try {
        CppSQLite3Statement select = m_db.CompileStatement(QStringLiteral(
            "SELECT category_id, category_name FROM qb_category WHERE category_parent_id = ?1;"));
        select.BindInt64(1, parentId);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            rows.append({row.GetInt64FieldAt(0), row.GetStringFieldAt(1)});
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    return true;
}

// Ids are appended to what the list already holds, so callers wanting only the subtree pass an
// empty one. If 1 has children 2 and 3, 2 has child 4 and 3 has child 6, the result is 2, 3, 4, 6,
// with 1 in front when includeSelf is set.
bool CDBManager2::CollectCategorySubtree(qint64 categoryId, QList<qint64>& ids, bool includeSelf) {
    // A category's children first, then the subtree of each child in that order. A damaged
    // catalogue may hold a cycle of parent ids; the visited set stops at a category already
    // collected.
    QSet<qint64> visited{categoryId};
    bool ok = true;
    auto collect = [&](auto&& self, qint64 parent) -> void {
        QList<qint64> children;
        // The call stands left of && so that it still runs after an earlier failure; ok stays
        // false from the first failure on, while the rest of the tree is collected.
        ok = GetChildCategories(children, parent) && ok;
        QList<qint64> fresh;
        for (qint64 child : std::as_const(children)) {
            if (!visited.contains(child)) {
                visited.insert(child);
                fresh.append(child);
            }
        }
        ids.append(fresh);
        for (qint64 child : std::as_const(fresh))
            self(self, child);
    };
    collect(collect, categoryId);
    if (includeSelf)
        ids.prepend(categoryId);
    return ok;
}

// Lists the path from the topmost ancestor down to the category itself. For 9 under 4 under 1, the
// loop prepends 4 and then 1, and the final append gives 1, 4, 9. Seeding visited with categoryId
// keeps a cycle of parents from listing it twice.
void CDBManager2::GetCategoryAncestry(QList<qint64>& ids, qint64 categoryId) {
    ids.clear();
    QSet<qint64> visited{categoryId};
    for (qint64 parent = GetCategoryParentId(categoryId); parent > 0 && !visited.contains(parent);
         parent = GetCategoryParentId(parent)) {
        visited.insert(parent);
        ids.prepend(parent);
    }
    ids.append(categoryId);
}

// All or nothing: a delete that stopped half-way would leave children whose parent is gone,
// which no tree shows and nothing can delete any more.
bool CDBManager2::DeleteCategory(qint64 categoryId) {
    QList<qint64> ids;
    // An incompletely read subtree stops the delete here, since the categories that were not read
    // would lose their parent.
    if (!CollectCategorySubtree(categoryId, ids, true))
        return false;
    return WriteGuarded(
        m_db,
        [&] {
            CppSQLite3Statement remove =
                m_db.CompileStatement(QStringLiteral("DELETE FROM qb_category WHERE category_id=?1;"));
            for (qint64 id : std::as_const(ids)) {
                remove.BindInt64(1, id);
                remove.ExecUpdate();
                DeleteOwnerAssignments(m_db, CategoryAssignments(), id);
            }
        },
        true);
}

// StoreCopiedItems adds 1 to this value to put a copy at the end of the category's listing: after
// a highest index of 6 the copy gets 7.
int CDBManager2::GetMaxCategoryIndex(qint64 categoryId) {
    return MaxAssignmentIndex(m_db, CategoryAssignments(), categoryId);
}
