// Tags: assigning files, making a selection's tags equal a typed list, names and deletion.
#include <QHash>

#include "Quorbel/catalogue/AssignmentRows.h"
#include "Quorbel/catalogue/CDBManager2.h"

// Keeps the tags of files as rows of qb_maptag and the tags themselves as rows of qb_tag. The
// writing members run their statements inside WriteGuarded, and those for plain assigning and
// removing hand the table description from TagAssignments to shared helpers. SetItemsTags does
// more: it turns names into tag ids, compares them with what each file has and writes only the
// difference. Members that get an empty list, or tag id 0 where one tag is needed, return false
// before writing.
bool CDBManager2::AddItemsToTag(const QList<CItemFile*>& items, qint64 tagId) {
    if (tagId == 0 || items.isEmpty())
        return false;
    return WriteGuarded(
        m_db, [&] { InsertAssignments(m_db, TagAssignments(), items, tagId, &CItemFile::ClearTags); });
}

bool CDBManager2::RemoveItemsFromTag(const QList<CItemFile*>& items, qint64 tagId) {
    if (tagId == 0 || items.isEmpty())
        return false;
    return WriteGuarded(
        m_db, [&] { DeleteItemAssignments(m_db, TagAssignments(), items, tagId, &CItemFile::ClearTags); });
}

bool CDBManager2::RemoveItemsFromAllTags(const QList<CItemFile*>& items) {
    if (items.isEmpty())
        return false;
    // Tag id 0 stands for every tag in this call. That is why RemoveItemsFromTag refuses 0: passed
    // on, it would strip all tags from the items.
    return WriteGuarded(
        m_db, [&] { DeleteItemAssignments(m_db, TagAssignments(), items, 0, &CItemFile::ClearTags); });
}

bool CDBManager2::RemoveFilesFromTag(const QList<qint64>& fileIds, qint64 tagId) {
    if (tagId == 0 || fileIds.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] { DeleteFileAssignments(m_db, TagAssignments(), fileIds, tagId); });
}

bool CDBManager2::DeleteTagMapRows(const QList<qint64>& mapIds) {
    if (mapIds.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] { DeleteAssignmentRows(m_db, TagAssignments(), mapIds); });
}

bool CDBManager2::FileHasTags(qint64 fileId) {
    return FileHasAssignments(m_db, TagAssignments(), fileId);
}

bool CDBManager2::RenameTag(const QString& name, qint64 tagId) {
    return WriteGuarded(m_db, [&] {
        CppSQLite3Statement update =
            m_db.CompileStatement(QStringLiteral("UPDATE qb_tag SET tag_name=?1 WHERE tag_id=?2;"));
        update.BindText(1, name);
        update.BindInt64(2, tagId);
        update.ExecUpdate();
    });
}

namespace {

// The position counters of the wanted tags, each read from the catalogue once per call.
class TagCounters {
public:
    explicit TagCounters(CppSQLite3DB& db) : m_db(db) {}
    // The counter of the tag; advanced first when advance is set.
    int Take(qint64 tagId, bool advance) {
        // The first request for a tag reads its highest index from the catalogue, and later ones
        // count in memory. With a highest index of 7, a call with advance gives 8, a call without
        // it gives 8 again, and the next with advance gives 9.
        auto it = m_counters.find(tagId);
        if (it == m_counters.end())
            it = m_counters.insert(tagId, MaxAssignmentIndex(m_db, TagAssignments(), tagId));
        if (advance)
            ++*it;
        return *it;
    }

private:
    CppSQLite3DB& m_db;
    QHash<qint64, int> m_counters;
};

} // namespace

// Makes the tags of every file equal to names, so an empty list of names removes all their tags.
// The names are resolved before the items are checked and before the guarded write starts; new
// tags may therefore be created even when items is empty and the result is false.
bool CDBManager2::SetItemsTags(const QStringList& names, const QList<CItemFile*>& items) {
    QList<qint64> wanted;
    for (const QString& name : names) {
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            continue;
        // A name typed twice would take a second place in the tag's listing for nothing.
        const qint64 id = GetOrCreateTag(trimmed, true);
        if (id != 0 && !wanted.contains(id))
            wanted.append(id);
    }
    if (items.isEmpty())
        return false;
    return WriteGuarded(m_db, [&] {
        CppSQLite3Statement insert = m_db.CompileStatement(
            QStringLiteral("INSERT INTO qb_maptag (maptag_id, maptag_tag_id, maptag_file_id, "
                           "maptag_parent_id, maptag_index, "
                           "maptag_stack_index, maptag_item_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);"));
        CppSQLite3Statement remove = m_db.CompileStatement(
            QStringLiteral("DELETE FROM qb_maptag WHERE maptag_tag_id=?1 AND maptag_file_id=?2;"));
        CppSQLite3Statement flag = CompileFlagUpdate(m_db, TagAssignments());
        // Shared by all items of the call, so files that newly get the same tag take consecutive
        // places in its listing.
        TagCounters counters(m_db);

        // advance: whether a new row takes the next place (a plain file, a stack's first member)
        // or the place the stack already has (the later members).
        auto store = [&](CItemFile* file, bool advance, qint64 parentId, int stackIndex, int itemType) {
            QList<qint64> current;
            GetFileTagIds(current, file->GetFileId());
            for (qint64 tagId : std::as_const(wanted)) {
                // removeAll both tests and subtracts: a tag the file already has keeps its row and
                // its place, and leaves current. With wanted 2 and 5 and current 5 and 9, tag 2 is
                // inserted, 5 stays as it is, and the 9 left in current is deleted below.
                if (current.removeAll(tagId) > 0)
                    continue;
                InsertAssignmentRow(insert, tagId, file->GetFileId(), parentId, counters.Take(tagId, advance),
                                    stackIndex, itemType);
            }
            for (qint64 tagId : std::as_const(current)) {
                remove.BindInt64(1, tagId);
                remove.BindInt64(2, file->GetFileId());
                remove.ExecUpdate();
            }
            // Comes last, when the file's tag rows are final.
            UpdateFlag(flag, file->GetFileId());
        };

        for (CItemFile* item : items) {
            if (!item)
                continue;
            item->ClearTags();
            if (!item->IsStack()) {
                // A file outside a stack is stored with parent 0, stack index -1 and item type 0.
                // Folders get no tags.
                if (!item->IsFolder())
                    store(item, true, 0, -1, 0);
                continue;
            }
            const qint64 parentId = item->GetParentId();
            // The stack item's own stack index tells which member is on top; the loop compares
            // each member with it.
            const int top = item->GetStackIndex();
            bool first = true;
            // GetNextMember moves position on, so skipping a member with continue cannot stall the
            // loop.
            for (MemberPosition position = item->GetFirstMemberPosition(); position;) {
                CItemFile* member = item->GetNextMember(position);
                if (!member || member->IsFolder())
                    continue;
                const bool isTop = member->GetStackIndex() == top;
                // The top member is stored with parent 0 and type 3, the others with the stack's
                // parent id and type 2. For a tag that no member has and whose highest index is 7,
                // all the new rows get index 8, so the stack fills one place.
                store(member, first, isTop ? 0 : parentId, member->GetStackIndex(), isTop ? 3 : 2);
                // Cleared only after a member was stored, so a skipped null or folder does not use
                // up the step to the next place.
                first = false;
            }
        }
    });
}

bool CDBManager2::TagNameExists(const QString& name) {
    try {
        CppSQLite3Statement select =
            m_db.CompileStatement(QStringLiteral("SELECT tag_id FROM qb_tag WHERE tag_name=?1;"));
        select.BindText(1, name);
        // The comparison is SQLite's default one and respects case: "beach" does not find "Beach".
        // A failed query also answers false.
        return !select.ExecQuery().Eof();
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// The bound is exclusive and the ids ascend, so passing the last id already known yields just the
// later tags. True with no rows means there are none; on false, rows may hold a partial list.
bool CDBManager2::GetTagRowsAbove(QList<NamedRow>& rows, qint64 afterId) {
    rows.clear();
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT tag_id, tag_name FROM qb_tag WHERE tag_id > ?1 ORDER BY tag_id;"));
        select.BindInt64(1, afterId);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            rows.append({row.GetInt64FieldAt(0), row.GetStringFieldAt(1)});
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    return true;
}

// One transaction for both deletes: a tag row gone while its assignment rows stay would leave
// files that carry a tag nobody can see or remove.
bool CDBManager2::DeleteTag(qint64 tagId) {
    return WriteGuarded(
        m_db,
        [&] {
            CppSQLite3Statement remove =
                m_db.CompileStatement(QStringLiteral("DELETE FROM qb_tag WHERE tag_id=?1;"));
            remove.BindInt64(1, tagId);
            remove.ExecUpdate();
            DeleteOwnerAssignments(m_db, TagAssignments(), tagId);
        },
        true);
}

// Reads the map table alone, without the join to qb_tag that GetFileTags makes, so an assignment
// whose tag row is gone is listed as well. SetItemsTags relies on these ids to find the rows it
// has to delete.
bool CDBManager2::GetFileTagIds(QList<qint64>& ids, qint64 fileId) {
    ids.clear();
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("Select maptag_tag_id FROM qb_maptag WHERE maptag_file_id=?1;"));
        select.BindInt64(1, fileId);
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            ids.append(row.GetInt64Field(QStringLiteral("maptag_tag_id")));
    } catch (const CppSQLite3Exception&) {
        // What was read before the error stays.
    }
    return !ids.isEmpty();
}

int CDBManager2::GetMaxTagIndex(qint64 tagId) {
    return MaxAssignmentIndex(m_db, TagAssignments(), tagId);
}
