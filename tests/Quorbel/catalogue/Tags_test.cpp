/*
 * Assigns tags to files and stacks and checks the tag names, the map rows and the flag for having
 * tags. Items are added through the fixture, changed through Manager() and read back by SQL, so
 * the tests see the stored state and not a cached one. SetItemsTags gets most attention: it makes
 * missing tags, keeps the rows of tags that stay and deletes the others. Triggers and lock checks
 * cover failing and waiting writes.
 */
#include <QSet>

#include "AssignmentFixture.h"

class Tags : public AssignmentFixture {
protected:
    void SetUp() override {
        AssignmentFixture::SetUp();
        // Only the tags a test makes.
        DB().ExecUpdate("DELETE FROM qb_tag;");
    }
    // The text reads index/stack index/item type/parent, and is empty when the file does not have
    // the tag.
    QString Row(qint64 tag, CItemFile* item) { return MapRow("maptag", tag, item->GetFileId()); }
    QSet<QString> TagNames() {
        QSet<QString> names;
        for (CppSQLite3Query q = DB().ExecQuery("SELECT tag_name FROM qb_tag;"); !q.Eof(); q.NextRow())
            names.insert(q.GetStringField("tag_name"));
        return names;
    }
};

TEST_F(Tags, TheNamesBecomeTheFilesTagsExactly) {
    const qint64 sea = Tag("sea");
    const qint64 dog = Tag("dog");
    CItemFile* other = AddFile("other.jpg");
    CItemFile* file = AddFile("file.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({other}, sea));
    ASSERT_TRUE(Manager().AddItemsToTag({file}, sea));
    ASSERT_TRUE(Manager().AddItemsToTag({file}, dog));
    // The file came second to the tag, after other.jpg at 0, so it has index 1.
    ASSERT_EQ(Row(sea, file), "1/-1/0/NULL");

    // Names are trimmed but keep their case: "  sea " is the existing sea, whose row stays as it
    // was, while "Sea" becomes a tag of its own. The file loses dog because it is not named, but
    // the tag dog remains.
    ASSERT_TRUE(Manager().SetItemsTags({"  sea ", "Sea", "sky"}, {file}));
    EXPECT_EQ(TagNames(), (QSet<QString>{"sea", "dog", "Sea", "sky"}));
    EXPECT_EQ(Row(sea, file), "1/-1/0/NULL");
    EXPECT_EQ(Row(Manager().GetOrCreateTag("Sea", false), file), "0/-1/0/NULL");
    EXPECT_EQ(Row(Manager().GetOrCreateTag("sky", false), file), "0/-1/0/NULL");
    EXPECT_EQ(Row(dog, file), "");
    EXPECT_EQ(Row(sea, other), "0/-1/0/NULL");
}

TEST_F(Tags, FilesNewlyGivenATagFollowOneAnotherAndFoldersGetNone) {
    const qint64 sea = Tag("sea");
    CItemFile* first = AddFile("first.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({first}, sea));
    CItemFile* a = AddFile("a.jpg");
    CItemFile* folder = AddFolder("sub");
    CItemFile* b = AddFile("b.jpg");
    ASSERT_TRUE(Manager().SetItemsTags({"sea"}, {a, folder, b}));
    // Index 0 belongs to first.jpg, so the new files get 1 and 2; the folder between them uses up
    // no number.
    EXPECT_EQ(Row(sea, a), "1/-1/0/NULL");
    EXPECT_EQ(Row(sea, b), "2/-1/0/NULL");
    EXPECT_EQ(Row(sea, folder), "");
}

TEST_F(Tags, AStackMemberNewlyGivenATagTakesTheCounterUnchanged) {
    const qint64 seven = Tag("seven");
    CItemFile* elsewhere = AddFile("elsewhere.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({elsewhere}, seven));
    // Raises the highest index to 4, so that the next file gets 5.
    DB().ExecUpdate("UPDATE qb_maptag SET maptag_index=4;");
    CItemFile* stack = AddStack("s", 2, 0);
    ASSERT_TRUE(Manager().AddItemsToTag({stack->GetMember(0)}, seven));
    ASSERT_EQ(Row(seven, stack->GetMember(0)), "5/-1/0/NULL");

    ASSERT_TRUE(Manager().SetItemsTags({"seven", "new"}, {stack}));
    const qint64 fresh = Manager().GetOrCreateTag("new", false);
    const QString top = QString::number(stack->GetMember(0)->GetFileId());
    // The first member already had seven: its row stays; the second takes seven's counter as
    // read, without advancing it, and "new" at the place the first member took.
    EXPECT_EQ(Row(seven, stack->GetMember(0)), "5/-1/0/NULL");
    EXPECT_EQ(Row(seven, stack->GetMember(1)), "5/1/2/" + top);
    // The new tag has no rows yet, so its places start at 0. Both members share that place, with
    // the first as the top (type 3) and as the parent of the second.
    EXPECT_EQ(Row(fresh, stack->GetMember(0)), "0/0/3/NULL");
    EXPECT_EQ(Row(fresh, stack->GetMember(1)), "0/1/2/" + top);
}

TEST_F(Tags, BlankNamesTakeEveryTagAway) {
    const qint64 sea = Tag("sea");
    const qint64 dog = Tag("dog");
    CItemFile* a = AddFile("a.jpg");
    CItemFile* b = AddFile("b.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({a, b}, sea));
    ASSERT_TRUE(Manager().AddItemsToTag({a}, dog));
    // Each name is blank once trimmed, which leaves no names: the files lose all their tags, but
    // the tags themselves remain.
    ASSERT_TRUE(Manager().SetItemsTags({"", "   ", "\t"}, {a, b}));
    EXPECT_EQ(Count("qb_maptag"), 0);
    EXPECT_EQ(TagNames(), (QSet<QString>{"sea", "dog"}));
}

TEST_F(Tags, AnEmptyItemListStillMakesTheTags) {
    // The result is false because there are no items, yet both tags are made. Of a path only the
    // part after the last backslash becomes the name, here city.
    EXPECT_FALSE(Manager().SetItemsTags({"beach", "Tag:\\trips\\city"}, {}));
    EXPECT_EQ(TagNames(), (QSet<QString>{"beach", "city"}));
    EXPECT_TRUE(Manager().TagNameExists("city"));
    EXPECT_FALSE(Manager().TagNameExists("City"));
}

TEST_F(Tags, TheTagTextIsSortedWithoutCaseAndTheIdsKeepTheRowOrder) {
    CItemFile* a = AddFile("a.jpg");
    const qint64 beach = Tag("beach");
    const qint64 anna = Tag("Anna");
    const qint64 city = Tag("city");
    for (qint64 id : {beach, anna, city})
        ASSERT_TRUE(Manager().AddItemsToTag({a}, id));
    QList<qint64> ids;
    QString text;
    ASSERT_TRUE(Manager().GetFileTags(ids, a->GetFileId(), text));
    EXPECT_EQ(text, "Anna, beach, city");
    QList<qint64> rowOrder;
    ASSERT_TRUE(Manager().GetFileTagIds(rowOrder, a->GetFileId()));
    EXPECT_EQ(QSet<qint64>(rowOrder.begin(), rowOrder.end()), (QSet<qint64>{beach, anna, city}));
    // The ids do not follow the sorted text, so the first id need not belong to the first name.
    EXPECT_EQ(ids, rowOrder);
}

TEST_F(Tags, AfterDeleteTagTheNoTagsListHoldsTheFilesThatLostTheirLastTag) {
    const qint64 sea = Tag("sea");
    const qint64 dog = Tag("dog");
    CItemFile* lonely = AddFile("lonely.jpg");
    CItemFile* both = AddFile("both.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({lonely, both}, sea));
    ASSERT_TRUE(Manager().AddItemsToTag({both}, dog));
    // Sets the flag on both files, so that a NULL found later must come from DeleteTag. The file
    // both.jpg keeps its flag through dog.
    ASSERT_TRUE(Manager().SetItemsHasTags({lonely, both}, 1));

    ASSERT_TRUE(Manager().DeleteTag(sea));
    EXPECT_EQ(TagNames(), QSet<QString>{"dog"});
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM qb_maptag WHERE maptag_tag_id=%1;").arg(sea)), "0");
    // What the no-tags list selects.
    EXPECT_EQ(Ids("SELECT file_id FROM qb_file WHERE file_has_tags IS NULL AND file_index!=-1;"),
              QList<qint64>{lonely->GetFileId()});
}

TEST_F(Tags, TheOtherDeletePathsRecomputeTheFlag) {
    const qint64 sea = Tag("sea");
    CItemFile* a = AddFile("a.jpg");
    CItemFile* b = AddFile("b.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({a, b}, sea));
    ASSERT_TRUE(Manager().SetItemsHasTags({a, b}, 1));
    // Only a loses its last tag here; b keeps its row and its flag until the map rows are deleted
    // by id below.
    ASSERT_TRUE(Manager().RemoveFilesFromTag({a->GetFileId()}, sea));
    EXPECT_EQ(FileValue("file_has_tags", a->GetFileId()), "NULL");
    EXPECT_EQ(FileValue("file_has_tags", b->GetFileId()), "1");
    ASSERT_TRUE(Manager().DeleteTagMapRows(Ids("SELECT maptag_id FROM qb_maptag;")));
    EXPECT_EQ(FileValue("file_has_tags", b->GetFileId()), "NULL");
}

TEST_F(Tags, ADeleteTagThatFailsHalfWayLeavesTheTagAndItsRows) {
    const qint64 sea = Tag("sea");
    CItemFile* a = AddFile("a.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({a}, sea));
    DB().ExecUpdate(
        "CREATE TRIGGER refuse BEFORE DELETE ON qb_maptag BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The trigger refuses the map rows' deletion, and the tag must then survive too: either both
    // go or neither does.
    EXPECT_FALSE(Manager().DeleteTag(sea));
    EXPECT_EQ(TagNames(), QSet<QString>{"sea"});
    EXPECT_EQ(Count("qb_maptag"), 1);
}

TEST_F(Tags, NamesAfterTheLastBackslashAndTheirSortKeys) {
    const qint64 b = Tag("Tag:\\a\\b");
    EXPECT_EQ(TagNames(), QSet<QString>{"b"});
    DB().ExecUpdate(QStringLiteral("UPDATE qb_tag SET tag_sort=-3 WHERE tag_id=%1;").arg(b));
    int sort = 99;
    // The path differs from the one the tag was made with; only the last part, b, counts.
    EXPECT_EQ(Manager().FindTagIdAndSort("Tag:\\x\\b", sort), b);
    EXPECT_EQ(sort, -3);
    sort = 99;
    // A missing tag gives 0 and leaves sort as it was, so the id has to be checked before sort is
    // used.
    EXPECT_EQ(Manager().FindTagIdAndSort("Tag:\\missing", sort), 0);
    EXPECT_EQ(sort, 99);
    EXPECT_EQ(Manager().GetOrCreateTag("Tag:\\  ", true), 0);
    EXPECT_EQ(TagNames(), QSet<QString>{"b"});
}

TEST_F(Tags, WritersTakeTheCatalogueLock) {
    const qint64 id = Tag("sea");
    CItemFile* a = AddFile("a.jpg");
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().RenameTag("lake", id); }));
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().GetOrCreateTag("new", true); }));
    // Even without items this call has tags to make, so it must wait for the lock.
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().SetItemsTags({"other"}, {}); }));
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().AddItemsToTag({a}, id); }));
    // Comes last because the calls above still use this tag.
    EXPECT_TRUE(WaitsForTheLock([&] { Manager().DeleteTag(id); }));
}
