/*
 * Runs a long random sequence of tag and category operations on one catalogue and, after each
 * step, compares the two flag columns with the map tables. The fixture first builds plain files, a
 * stack, two tags and two categories. Each operation then draws its files, ids or map rows from
 * that state through one seeded generator, and an SQL query looks for rows whose flag is wrong.
 * Steps build on each other, since nothing is reset between them.
 */
#include <QRandomGenerator>

#include "AssignmentFixture.h"

// The file rows' file_has_tags and file_is_categoried flags say whether a file has tag and
// category rows. The special folders "No tags" and "Uncategorized" list by the flags alone, so a
// flag left behind by any operation hides or shows the wrong files.
class AssignmentFlags : public AssignmentFixture {
protected:
    void SetUp() override {
        AssignmentFixture::SetUp();
        for (int i = 0; i < 6; ++i)
            m_files.append(AddFile(QStringLiteral("f%1.jpg").arg(i)));
        // The stack holds s0.jpg, s1.jpg and s2.jpg with s1.jpg on top, so the seven items in
        // m_files stand for nine file rows.
        m_files.append(AddStack(QStringLiteral("s"), 3, 1));
        m_tags = {Tag("red"), Tag("blue")};
        m_categories = {Category("trips"), Category("family")};
    }

    // The files whose flag disagrees with their rows, by name, "" when all agree.
    QString Disagreeing(const char* flag, const char* table, const char* fileColumn) {
        // A NULL flag counts as 0. group_concat gives one row even when no file matches, and its
        // value is then NULL, which is why the result is tested with FieldIsNull and not Eof.
        CppSQLite3Query q = DB().ExecQuery(
            QStringLiteral("SELECT group_concat(file_name) FROM qb_file WHERE ifnull(%1, 0) != "
                           "EXISTS (SELECT 1 FROM %2 WHERE %3 = file_id);")
                .arg(QLatin1String(flag), QLatin1String(table), QLatin1String(fileColumn)));
        return q.FieldIsNull(0) ? QString() : q.GetFieldText(0);
    }

    // Takes each item with a chance of one in three. With seven items, about 6% of the draws would
    // be empty, and the fallback then picks a single item, so the result is never empty.
    QList<CItemFile*> Pick(QRandomGenerator& random) {
        QList<CItemFile*> picked;
        for (CItemFile* item : std::as_const(m_files))
            if (random.bounded(3) == 0)
                picked.append(item);
        if (picked.isEmpty())
            picked.append(m_files[random.bounded(int(m_files.size()))]);
        return picked;
    }
    // Replaces a stack by the row ids of its members, because the operations that take ids are
    // given file rows and not items.
    QList<qint64> FileIds(const QList<CItemFile*>& items) {
        QList<qint64> ids;
        for (CItemFile* item : items) {
            if (!item->IsStack()) {
                ids.append(item->GetFileId());
                continue;
            }
            for (int i = 0; i < item->GetMemberCount(); ++i)
                ids.append(item->GetMember(i)->GetFileId());
        }
        return ids;
    }
    // Takes about half of the map rows. The list may be empty, so the delete operations have to
    // cope with that too.
    QList<qint64> MapRows(const char* table, const char* idColumn, QRandomGenerator& random) {
        QList<qint64> ids;
        for (qint64 id :
             Ids(QStringLiteral("SELECT %1 FROM %2;").arg(QLatin1String(idColumn), QLatin1String(table))))
            if (random.bounded(2) == 0)
                ids.append(id);
        return ids;
    }

    QList<CItemFile*> m_files;
    QList<qint64> m_tags;
    QList<qint64> m_categories;
};

TEST_F(AssignmentFlags, AgreeWithTheRowsAfterEveryOperation) {
    QRandomGenerator random(1717); // fixed, so a failure can be repeated
    CDBManager2& catalogue = Manager();
    // The lambdas draw their arguments when they are called, not when the table is built, so each
    // step gets a new choice.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"AddItemsToTag", [&] { catalogue.AddItemsToTag(Pick(random), m_tags[random.bounded(2)]); }},
        {"RemoveItemsFromTag",
         [&] { catalogue.RemoveItemsFromTag(Pick(random), m_tags[random.bounded(2)]); }},
        {"RemoveItemsFromAllTags", [&] { catalogue.RemoveItemsFromAllTags(Pick(random)); }},
        {"SetItemsTags",
         [&] {
             static const QStringList choices[] = {{}, {"red"}, {"blue"}, {"red", "blue"}};
             catalogue.SetItemsTags(choices[random.bounded(4)], Pick(random));
         }},
        {"RemoveFilesFromTag",
         [&] { catalogue.RemoveFilesFromTag(FileIds(Pick(random)), m_tags[random.bounded(2)]); }},
        {"DeleteTagMapRows", [&] { catalogue.DeleteTagMapRows(MapRows("qb_maptag", "maptag_id", random)); }},
        {"AddItemsToCategory",
         [&] { catalogue.AddItemsToCategory(Pick(random), m_categories[random.bounded(2)]); }},
        {"RemoveItemsFromCategory",
         [&] { catalogue.RemoveItemsFromCategory(Pick(random), m_categories[random.bounded(2)]); }},
        {"RemoveItemsFromAllCategories", [&] { catalogue.RemoveItemsFromAllCategories(Pick(random)); }},
        {"RemoveFilesFromCategory",
         [&] { catalogue.RemoveFilesFromCategory(FileIds(Pick(random)), m_categories[random.bounded(2)]); }},
        {"DeleteCategoryMapRows",
         [&] { catalogue.DeleteCategoryMapRows(MapRows("qb_mapcategory", "mapcategory_id", random)); }},
    };
    for (int step = 0; step < 300; ++step) {
        const auto& [name, operation] = operations[random.bounded(int(operations.size()))];
        operation();
        // Both flags are checked after either kind of operation, so a tag operation that upsets
        // the category flag is caught at the step that did it.
        ASSERT_EQ(Disagreeing("file_has_tags", "qb_maptag", "maptag_file_id"), QString())
            << "step " << step << ": " << name;
        ASSERT_EQ(Disagreeing("file_is_categoried", "qb_mapcategory", "mapcategory_file_id"), QString())
            << "step " << step << ": " << name;
    }
    // The sequence did give and take rows.
    EXPECT_GT(Count("qb_maptag") + Count("qb_mapcategory"), 0);
}
