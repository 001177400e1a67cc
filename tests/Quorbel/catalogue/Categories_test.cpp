/*
 * Exercises how CDBManager2 files items under categories, takes them out, and edits and walks the
 * category tree. Membership is held in qb_mapcategory rows, while file_is_categoried on the file
 * row is a second record of it that has to be kept in step. The tests therefore follow adding or
 * removing items with SetItemsCategorised when they look at the flag, whereas deleting by file id,
 * by map row or by whole category updates it without that call. Expected values are mostly read
 * straight from the tables, so that the stored rows are checked and not just the return values.
 */
#include "AssignmentFixture.h"

class Categories : public AssignmentFixture {
protected:
    // The text holds index, stack index, item type and parent file id, in that order. A single
    // file at index 5 reads "5/-1/0/NULL", and a file without a row in the category reads as
    // empty.
    QString Row(qint64 category, CItemFile* item) {
        return MapRow("mapcategory", category, item->GetFileId());
    }
};

// The next index is the highest one in that category plus one, and each category counts for
// itself.
TEST_F(Categories, NewRowsComeAfterTheCurrentLastIndex) {
    const qint64 filled = Category("Filled");
    const qint64 empty = Category("Empty");
    CItemFile* old = AddFile("old.jpg");
    // The row is written by hand with index 4, so the two files added next must get 5 and 6.
    // Numbering by the count of rows would give 1 and 2.
    DB().ExecUpdate(QStringLiteral("INSERT INTO qb_mapcategory VALUES (NULL, %1, %2, NULL, 4, -1, 0);")
                        .arg(filled)
                        .arg(old->GetFileId()));
    CItemFile* a = AddFile("a.jpg");
    CItemFile* b = AddFile("b.jpg");

    ASSERT_TRUE(Manager().AddItemsToCategory({a, b}, filled));
    EXPECT_EQ(Row(filled, a), "5/-1/0/NULL");
    EXPECT_EQ(Row(filled, b), "6/-1/0/NULL");
    // The list is given in reverse to show that its order sets the indexes, not the file ids. An
    // empty category has a highest index of -1, so the first file gets 0.
    ASSERT_TRUE(Manager().AddItemsToCategory({b, a}, empty));
    EXPECT_EQ(Row(empty, b), "0/-1/0/NULL");
    EXPECT_EQ(Row(empty, a), "1/-1/0/NULL");
    EXPECT_EQ(Manager().GetMaxCategoryIndex(empty), 1);
    EXPECT_EQ(Manager().GetMaxCategoryIndex(Category("None")), -1);
    // Id 0 gives the same -1 as a category without rows.
    EXPECT_EQ(Manager().GetMaxCategoryIndex(0), -1);
}

// The members of a stack share one index and are told apart by their stack index, so the file
// after a stack of three gets index 2 and not 4.
TEST_F(Categories, AStackTakesOneIndexWithItsOwnLinks) {
    const qint64 category = Category("Stacks");
    CItemFile* before = AddFile("before.jpg");
    CItemFile* stack = AddStack("s", 3, 1);
    CItemFile* after = AddFile("after.jpg");
    ASSERT_TRUE(Manager().AddItemsToCategory({before, stack, after}, category));
    // Member 1 is the top of this stack: its row has type 3 and no parent, while the other two
    // have type 2 and name its file id as their parent.
    const QString top = QString::number(stack->GetMember(1)->GetFileId());
    EXPECT_EQ(Row(category, before), "0/-1/0/NULL");
    EXPECT_EQ(Row(category, stack->GetMember(0)), "1/0/2/" + top);
    EXPECT_EQ(Row(category, stack->GetMember(1)), "1/1/3/NULL");
    EXPECT_EQ(Row(category, stack->GetMember(2)), "1/2/2/" + top);
    EXPECT_EQ(Row(category, after), "2/-1/0/NULL");

    // Only the stack itself is passed, yet the flag is set on its members' rows, as the last
    // member shows.
    ASSERT_TRUE(Manager().SetItemsCategorised({stack}, category, true));
    EXPECT_EQ(FileValue("file_is_categoried", stack->GetMember(2)->GetFileId()), "1");
    ASSERT_TRUE(Manager().RemoveItemsFromCategory({stack}, category));
    // Five rows were added, one for each single file and three for the stack. Removing the stack
    // takes its three and leaves two.
    EXPECT_EQ(Count("qb_mapcategory"), 2);
}

TEST_F(Categories, AFolderAndAFileAlreadyInTheCategoryAreSkipped) {
    const qint64 category = Category("Trips");
    CItemFile* folder = AddFolder("sub");
    CItemFile* known = AddFile("known.jpg");
    CItemFile* fresh = AddFile("fresh.jpg");
    ASSERT_TRUE(Manager().AddItemsToCategory({known}, category));
    // Index 9 differs from what adding would give, so a row that was rewritten instead of skipped
    // would show.
    DB().ExecUpdate(QStringLiteral("UPDATE qb_mapcategory SET mapcategory_index=9;"));

    // Numbering starts at 10 here. The folder takes no place, the known file takes 10 but keeps
    // its old row with 9, and the new file gets 11.
    ASSERT_TRUE(Manager().AddItemsToCategory({folder, known, fresh}, category));
    EXPECT_EQ(Count("qb_mapcategory"), 2);
    EXPECT_EQ(Row(category, known), "9/-1/0/NULL");
    // The skipped file used up its place, as every listed file takes the next one.
    EXPECT_EQ(Row(category, fresh), "11/-1/0/NULL");
    EXPECT_EQ(Row(category, folder), "");
}

// An empty list or a zero id makes each of these calls return false, and the two checks at the end
// show that neither the flag nor the map table was touched.
TEST_F(Categories, NothingIsDoneForAnEmptyListOrIdZero) {
    CItemFile* a = AddFile("a.jpg");
    const qint64 category = Category("Trips");
    EXPECT_FALSE(Manager().AddItemsToCategory({}, category));
    EXPECT_FALSE(Manager().AddItemsToCategory({a}, 0));
    EXPECT_FALSE(Manager().RemoveItemsFromCategory({a}, 0));
    EXPECT_FALSE(Manager().RemoveItemsFromAllCategories({}));
    EXPECT_FALSE(Manager().RemoveFilesFromCategory({a->GetFileId()}, 0));
    EXPECT_FALSE(Manager().DeleteCategoryMapRows({}));
    EXPECT_FALSE(Manager().SetItemsCategorised({a}, 0, true));
    EXPECT_EQ(FileValue("file_is_categoried", a->GetFileId()), "NULL");
    EXPECT_EQ(Count("qb_mapcategory"), 0);
}

// One file is in two categories and the other in one. Taking both out of the first must clear the
// flag only for the file that has no category left.
TEST_F(Categories, TheFlagIsRecomputedFromTheRowsLeft) {
    const qint64 first = Category("First");
    const qint64 second = Category("Second");
    CItemFile* both = AddFile("both.jpg");
    CItemFile* one = AddFile("one.jpg");
    ASSERT_TRUE(Manager().AddItemsToCategory({both, one}, first));
    ASSERT_TRUE(Manager().AddItemsToCategory({both}, second));
    ASSERT_TRUE(Manager().SetItemsCategorised({both, one}, first, true));
    EXPECT_EQ(both->GetIsCategorised(), 1);
    EXPECT_EQ(FileValue("file_is_categoried", one->GetFileId()), "1");

    // The rows have to go first. The flag is worked out from the rows still there, so in the
    // opposite order the row about to be removed would keep it set.
    ASSERT_TRUE(Manager().RemoveItemsFromCategory({both, one}, first));
    ASSERT_TRUE(Manager().SetItemsCategorised({both, one}, first, false));
    EXPECT_EQ(both->GetIsCategorised(), 1);
    EXPECT_EQ(FileValue("file_is_categoried", both->GetFileId()), "1");
    // A cleared flag is 0 in the item but NULL in the database, so the two must be tested
    // differently.
    EXPECT_EQ(one->GetIsCategorised(), 0);
    EXPECT_EQ(FileValue("file_is_categoried", one->GetFileId()), "NULL");
}

// Runs the same check over three ways of deleting, none of which is followed by a call to
// SetItemsCategorised.
TEST_F(Categories, TheDeletePathsClearTheFlagOfFilesThatLostTheirLastCategory) {
    struct Case {
        const char* name;
        std::function<bool(CDBManager2&, qint64 category, qint64 file)> remove;
    };
    const Case cases[] = {
        {"by file id", [](CDBManager2& m, qint64 c, qint64 f) { return m.RemoveFilesFromCategory({f}, c); }},
        {"by row id",
         [this](CDBManager2& m, qint64 c, qint64 f) {
             // This path wants ids of map rows, so the row is looked up from the category and file
             // first.
             return m.DeleteCategoryMapRows(
                 Ids(QStringLiteral("SELECT mapcategory_id FROM qb_mapcategory WHERE "
                                    "mapcategory_category_id=%1 AND mapcategory_file_id=%2;")
                         .arg(c)
                         .arg(f)));
         }},
        {"whole category", [](CDBManager2& m, qint64 c, qint64) { return m.DeleteCategory(c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets categories of its own, so that rows left by an earlier case cannot affect
        // the flags checked here.
        const qint64 gone = Category(QStringLiteral("Gone %1").arg(QLatin1String(c.name)));
        const qint64 kept = Category(QStringLiteral("Kept %1").arg(QLatin1String(c.name)));
        CItemFile* lonely = AddFile("lonely.jpg");
        CItemFile* elsewhere = AddFile("elsewhere.jpg");
        ASSERT_TRUE(Manager().AddItemsToCategory({lonely, elsewhere}, gone));
        ASSERT_TRUE(Manager().AddItemsToCategory({elsewhere}, kept));
        ASSERT_TRUE(Manager().SetItemsCategorised({lonely, elsewhere}, gone, true));

        // When the whole category is deleted, the first call already removes the rows of both
        // files. The second then meets a category that is gone and must still return true.
        ASSERT_TRUE(c.remove(Manager(), gone, lonely->GetFileId()));
        ASSERT_TRUE(c.remove(Manager(), gone, elsewhere->GetFileId()));
        EXPECT_EQ(FileValue("file_is_categoried", lonely->GetFileId()), "NULL");
        EXPECT_EQ(FileValue("file_is_categoried", elsewhere->GetFileId()), "1");
    }
}

// The tree is Top with Left and Right below it, and Leaf below Left, so the deletion has to reach
// two levels down.
TEST_F(Categories, DeletingACategoryTakesItsSubtreeAndTheirRows) {
    const qint64 top = Category("Top");
    const qint64 left = Category("Left", top);
    const qint64 right = Category("Right", top);
    const qint64 leaf = Category("Leaf", left);
    const qint64 other = Category("Other");
    CItemFile* a = AddFile("a.jpg");
    CItemFile* b = AddFile("b.jpg");
    for (qint64 id : {top, left, right, leaf})
        ASSERT_TRUE(Manager().AddItemsToCategory({a}, id));
    ASSERT_TRUE(Manager().AddItemsToCategory({b}, leaf));
    ASSERT_TRUE(Manager().AddItemsToCategory({b}, other));
    ASSERT_TRUE(Manager().SetItemsCategorised({a, b}, top, true));
    // Compared by difference, so the categories the catalogue starts with do not matter.
    const int categories = Count("qb_category");

    ASSERT_TRUE(Manager().DeleteCategory(top));
    EXPECT_EQ(Count("qb_category"), categories - 4);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM qb_category WHERE category_id IN (%1, %2, %3, %4);")
                        .arg(top)
                        .arg(left)
                        .arg(right)
                        .arg(leaf)),
              "0");
    // Six rows existed: four for the first file and two for the second. Only the second file's row
    // in Other lies outside the deleted tree.
    EXPECT_EQ(Count("qb_mapcategory"), 1);
    // What the uncategorized list selects.
    EXPECT_EQ(Ids("SELECT file_id FROM qb_file WHERE file_is_categoried IS NULL AND file_index!=-1;"),
              QList<qint64>{a->GetFileId()});
}

// Ancestry runs from the top category down to the given one. Both walks are checked first on a
// sound tree and then on a ring, where following parents or children without noting visited ids
// would not end.
TEST_F(Categories, TheSubtreeAndTheAncestryEndOnACycle) {
    const qint64 top = Category("Top");
    const qint64 child = Category("Child", top);
    const qint64 grandchild = Category("Grandchild", child);
    QList<qint64> ids;
    Manager().GetCategoryAncestry(ids, grandchild);
    EXPECT_EQ(ids, (QList<qint64>{top, child, grandchild}));
    ids.clear();
    // The last argument decides whether the starting category is in the list itself; with false
    // below, only the categories under it are returned.
    ASSERT_TRUE(Manager().CollectCategorySubtree(top, ids, true));
    EXPECT_EQ(ids, (QList<qint64>{top, child, grandchild}));

    // A damaged catalogue: the top category made a child of its own grandchild.
    DB().ExecUpdate(QStringLiteral("UPDATE qb_category SET category_parent_id=%1 WHERE category_id=%2;")
                        .arg(grandchild)
                        .arg(top));
    // The list still holds the three ids from before and is not cleared here, yet the result must
    // again be these three with no repeats.
    Manager().GetCategoryAncestry(ids, grandchild);
    EXPECT_EQ(ids, (QList<qint64>{top, child, grandchild}));
    ids.clear();
    ASSERT_TRUE(Manager().CollectCategorySubtree(top, ids, false));
    EXPECT_EQ(ids, (QList<qint64>{child, grandchild}));
    // In the ring the top category counts as a child of the grandchild, so deleting the middle one
    // takes all three.
    ASSERT_TRUE(Manager().DeleteCategory(child));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM qb_category WHERE category_id IN (%1, %2, %3);")
                        .arg(top)
                        .arg(child)
                        .arg(grandchild)),
              "0");
}

// The comparison heeds letter case and looks only among the children of the given parent, so the
// same name under parent 0 is not found.
TEST_F(Categories, NamesAreComparedExactlyAndStoredAsTyped) {
    const qint64 top = Category("Holidays");
    const qint64 family = Category("Family", top);
    EXPECT_TRUE(Manager().ChildCategoryExists("Family", top));
    EXPECT_FALSE(Manager().ChildCategoryExists("family", top));
    EXPECT_FALSE(Manager().ChildCategoryExists("Family", 0));
    // The name has both kinds of quotes, which would break a statement that pasted it in as it
    // stands.
    ASSERT_TRUE(Manager().RenameCategory("Ann's \"best\"", family));
    EXPECT_TRUE(Manager().ChildCategoryExists("Ann's \"best\"", top));
    QList<qint64> children;
    ASSERT_TRUE(Manager().GetChildCategories(children, top));
    // The same id under the same parent shows that renaming changes the row in place.
    EXPECT_EQ(children, QList<qint64>{family});
}

TEST_F(Categories, CategoriesOfAFileComeAscending) {
    CItemFile* a = AddFile("a.jpg");
    const qint64 seven = Category("Seven");
    const qint64 three = Category("Three");
    ASSERT_TRUE(Manager().AddItemsToCategory({a}, seven));
    ASSERT_TRUE(Manager().AddItemsToCategory({a}, three));
    QList<qint64> ids;
    QString text;
    ASSERT_TRUE(Manager().GetFileCategories(ids, a->GetFileId(), text));
    // The order is worked out from the ids, so the test does not depend on how they are handed
    // out. The text lists the same ids, joined by a comma and a space.
    const qint64 low = std::min(seven, three), high = std::max(seven, three);
    EXPECT_EQ(ids, (QList<qint64>{low, high}));
    EXPECT_EQ(text, QStringLiteral("%1, %2").arg(low).arg(high));
    EXPECT_TRUE(Manager().FileHasCategories(a->GetFileId()));
    ASSERT_TRUE(Manager().RemoveItemsFromAllCategories({a}));
    EXPECT_FALSE(Manager().FileHasCategories(a->GetFileId()));
}

// Deletion comes last of the calls that use this id. The lookup that is not allowed to create
// returns while another thread holds the lock, unlike the one that may.
TEST_F(Categories, WritersTakeTheCatalogueLock) {
    const qint64 id = Category("Locked");
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().RenameCategory("Renamed", id); }));
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().GetOrCreateCategory("New", 0, true); }));
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().DeleteCategory(id); }));
    EXPECT_TRUE(ReturnsWithoutTheLock([&] { Manager().GetOrCreateCategory("Missing", 0, false); }));
}

TEST_F(Categories, TheChildRowsOfAParentComeWithTheirNamesAndTheTagsAboveAnId) {
    const qint64 parent = Category("it's");
    const qint64 child = Category("o'clock", parent);
    // A category without a name cannot be made through the helper in an obvious way, so the row is
    // inserted directly with NULL.
    DB().ExecUpdate(
        QStringLiteral("INSERT INTO qb_category (category_name, category_parent_id) VALUES (NULL, %1);")
            .arg(parent));
    QList<CDBManager2::NamedRow> rows;
    ASSERT_TRUE(Manager().GetChildCategoryRows(rows, parent));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, child);
    EXPECT_EQ(rows[0].name, "o'clock");
    EXPECT_EQ(rows[1].name, "") << "a NULL name reads empty";

    const qint64 first = Tag("first");
    const qint64 second = Tag("second");
    // The bound is exclusive, so the tag with the given id is left out. The list still held two
    // categories, and a size of 1 shows that old contents are replaced.
    ASSERT_TRUE(Manager().GetTagRowsAbove(rows, first));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, second);
    EXPECT_EQ(rows[0].name, "second");

    // Without the table the query fails. The call answers false and empties the list, so a caller
    // does not go on with rows from an earlier call.
    DB().ExecUpdate("DROP TABLE qb_tag;");
    EXPECT_FALSE(Manager().GetTagRowsAbove(rows, -1));
    EXPECT_TRUE(rows.isEmpty());
}
