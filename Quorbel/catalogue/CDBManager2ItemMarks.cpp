// Catalogue marks: each operation tells the items the new value and writes it to their rows, all
// rows of one call in one transaction. Each item is told just before its rows are written, so an
// error leaves told exactly the items whose rows were reached.
#include "Quorbel/catalogue/AssignmentRows.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/CppSQLite3Statement.h"

namespace {

// One UPDATE of a mark column, rebound for every file.
class MarkWriter {
public:
    MarkWriter(CppSQLite3DB& db, const char* column)
        : m_update(db.CompileStatement(
              QStringLiteral("UPDATE qb_file SET %1=?1 WHERE file_id=?2;").arg(QLatin1String(column)))) {}

    // A value below 1 is no mark: NULL.
    void WriteNumber(CItemFile* file, int value) {
        if (value >= 1)
            m_update.BindInt(1, value);
        else
            m_update.BindNull(1);
        Run(file);
    }
    // 1 for any non-zero value, else NULL.
    void WriteFlag(CItemFile* file, int value) { WriteNumber(file, value ? 1 : 0); }
    void WriteText(CItemFile* file, const QString& text) {
        m_update.BindText(1, text);
        Run(file);
    }

private:
    void Run(CItemFile* file) {
        m_update.BindInt64(2, file->GetFileId());
        m_update.ExecUpdate();
    }

    CppSQLite3Statement m_update;
};

// The rating, colour and tagged operations: every listed item is told, a stack passing the value
// to its members; the rows of every file but a folder are written.
template <typename Tell>
bool TellAndWrite(CppSQLite3DB& db, const QList<CItemFile*>& items, const char* column, int stored,
                  Tell tell) {
    if (items.isEmpty())
        return false;
    return WriteGuarded(db, [&] {
        MarkWriter writer(db, column);
        for (CItemFile* item : items) {
            if (!item)
                continue;
            tell(item);
            ForEachRowItem(item, [&](CItemFile* file) {
                if (!file->IsFolder())
                    writer.WriteNumber(file, stored);
            });
        }
    });
}

// The clear-by-value and edited operations: the files (stack members one by one) that pass
// the test are changed and written; there is no folder test.
template <typename Test, typename Change>
bool ChangeMatching(CppSQLite3DB& db, const QList<CItemFile*>& items, const char* column, Test test,
                    Change change) {
    if (items.isEmpty())
        return false;
    return WriteGuarded(db, [&] {
        MarkWriter writer(db, column);
        for (CItemFile* item : items) {
            ForEachRowItem(item, [&](CItemFile* file) {
                if (test(file))
                    change(file, writer);
            });
        }
    });
}

// The text operations: each file that is no folder is told and written; a stack itself is not told.
template <typename Tell>
bool WriteTexts(CppSQLite3DB& db, const QList<CItemFile*>& items, const char* column, const QString& text,
                Tell tell) {
    return ChangeMatching(
        db, items, column, [](CItemFile* file) { return !file->IsFolder(); },
        [&](CItemFile* file, MarkWriter& writer) {
            tell(file);
            writer.WriteText(file, text);
        });
}

} // namespace

bool CDBManager2::SetItemsRating(int rating, const QList<CItemFile*>& items) {
    const int value = rating >= 1 ? rating : 0;
    return TellAndWrite(m_db, items, "file_rating", value,
                        [value](CItemFile* item) { item->SetRating(value); });
}

bool CDBManager2::SetItemsColor(int color, const QList<CItemFile*>& items) {
    const int value = color >= 1 ? color : 0;
    return TellAndWrite(m_db, items, "file_color", value,
                        [value](CItemFile* item) { item->SetColor(value); });
}

bool CDBManager2::SetItemsTagged(const QList<CItemFile*>& items, int tagged) {
    return TellAndWrite(m_db, items, "file_tagged", tagged ? 1 : 0,
                        [tagged](CItemFile* item) { item->SetTagged(tagged); });
}

bool CDBManager2::ClearItemsRatingValue(const QList<CItemFile*>& items, int rating) {
    return ChangeMatching(
        m_db, items, "file_rating", [rating](CItemFile* file) { return file->GetRating() == rating; },
        [](CItemFile* file, MarkWriter& writer) {
            file->SetRating(0);
            writer.WriteNumber(file, 0);
        });
}

bool CDBManager2::ClearItemsColorValue(const QList<CItemFile*>& items, int color) {
    return ChangeMatching(
        m_db, items, "file_color", [color](CItemFile* file) { return file->GetColor() == color; },
        [](CItemFile* file, MarkWriter& writer) {
            file->SetColor(0);
            writer.WriteNumber(file, 0);
        });
}

bool CDBManager2::SetItemsHasTags(const QList<CItemFile*>& items, int hasTags) {
    int target = 0;
    return ChangeMatching(
        m_db, items, "file_has_tags",
        [&](CItemFile* file) {
            if (file->IsFolder())
                return false;
            target = hasTags ? hasTags : (FileHasTags(file->GetFileId()) ? 1 : 0);
            return file->GetHasTags() != target;
        },
        [&](CItemFile* file, MarkWriter& writer) {
            file->SetHasTags(target);
            writer.WriteFlag(file, target);
        });
}

bool CDBManager2::SetItemsAuthor(const QString& text, const QList<CItemFile*>& items) {
    return WriteTexts(m_db, items, "file_author", text, [&](CItemFile* file) { file->SetAuthor(text); });
}

bool CDBManager2::SetItemsCaption(const QString& text, const QList<CItemFile*>& items) {
    return WriteTexts(m_db, items, "file_caption", text, [&](CItemFile* file) { file->SetCaption(text); });
}

bool CDBManager2::SetItemsNotes(const QString& text, const QList<CItemFile*>& items) {
    return WriteTexts(m_db, items, "file_notes", text, [&](CItemFile* file) { file->SetNotes(text); });
}

bool CDBManager2::SaveItemTagged(CItemFile* item) {
    if (!item)
        return false;
    return ChangeMatching(
        m_db, {item}, "file_tagged", [](CItemFile*) { return true; },
        [](CItemFile* file, MarkWriter& writer) { writer.WriteFlag(file, file->GetTagged()); });
}

// Called by the processing and saving workers from their parallel loops: the comparison and the
// write both run under the catalogue lock, and the item's mark is an atomic field.
bool CDBManager2::SetItemImageEdited(int edited, CItemFile* item) {
    if (!item)
        return false;
    return ChangeMatching(
        m_db, {item}, "file_img_edited",
        [edited](CItemFile* file) { return file->GetImageEdited() != edited; },
        [edited](CItemFile* file, MarkWriter& writer) {
            file->SetImageEdited(edited);
            writer.WriteFlag(file, edited);
        });
}

bool CDBManager2::SetItemsImageEdited(const QList<CItemFile*>& items) {
    return ChangeMatching(
        m_db, items, "file_img_edited", [](CItemFile* file) { return file->GetImageEdited() != 0; },
        [](CItemFile* file, MarkWriter& writer) {
            file->SetImageEdited(0);
            writer.WriteFlag(file, 0);
        });
}

bool CDBManager2::ReadItemsMarks(const QList<CItemFile*>& items) {
    bool read = true;
    try {
        CppSQLite3Statement select = m_db.CompileStatement(
            QStringLiteral("SELECT file_tagged, file_rating, file_color, file_has_tags, file_author, "
                           "file_caption, file_notes FROM qb_file WHERE file_id=?1;"));
        for (CItemFile* item : items) {
            ForEachRowItem(item, [&](CItemFile* file) {
                if (file->IsFolder() || file->GetFileId() == 0)
                    return;
                select.Reset();
                select.BindInt64(1, file->GetFileId());
                CppSQLite3Query row = select.ExecQuery();
                if (row.Eof()) {
                    read = false;
                    return;
                }
                file->SetTagged(row.GetIntFieldAt(0));
                file->SetRating(row.GetIntFieldAt(1));
                file->SetColor(row.GetIntFieldAt(2));
                file->SetHasTags(row.GetIntFieldAt(3));
                file->SetAuthor(row.GetStringFieldAt(4));
                file->SetCaption(row.GetStringFieldAt(5));
                file->SetNotes(row.GetStringFieldAt(6));
                file->ClearTags();
            });
        }
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    return read;
}
