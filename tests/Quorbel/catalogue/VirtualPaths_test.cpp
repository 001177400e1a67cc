/*
 * Checks how virtual folder paths such as Category:\Albums are read, first as plain text and then
 * as a way to open a source on the fixture's database. The parser test needs no fixture, because
 * the parsers take just the path and, for some, a variable to fill. The fixture tests open a path
 * or a real directory over an old rating source and look at what replaces it: its kind, its id and
 * its sort key. A sort key can come from the new folder's row or from the old source, so the tests
 * give the two different values to tell them apart.
 */
#include <memory>

#include "AssignmentFixture.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CItemFolderCategory.h"
#include "Quorbel/catalogue/CItemFolderColor.h"
#include "Quorbel/catalogue/CItemFolderQuickSearch.h"
#include "Quorbel/catalogue/CItemFolderRating.h"
#include "Quorbel/catalogue/CItemFolderSpecial.h"
#include "Quorbel/catalogue/CItemFolderTag.h"
#include "Quorbel/catalogue/ShellLocation.h"

TEST(VirtualPathParsers, ReadTheirPathsOnly) {
    struct Case {
        const char* path;
        int category;
        qint64 categoryId;
        int tag;
        qint64 tagId;
        int rating;
        int color;
        int special;
        int specialCode;
    };
    // Letter case counts in the prefix and in the special names, and a prefix in the middle of a
    // path does not match. Numbers are read from the front: in " -12x" the space is skipped, -12
    // is read and the x ends it. With "abc" the path still counts as a category path, but the id
    // is 0. The code 10 is expected wherever no special name matches.
    const Case cases[] = {
        {"Category:\\Albums\\Family", 1, 0, 0, 0, 0, 0, 0, 10},
        {"category:\\x", 0, 0, 0, 0, 0, 0, 0, 10},
        {"CategoryId:\\6", 1, 6, 0, 0, 0, 0, 0, 10},
        {"CategoryId:\\ -12x", 1, -12, 0, 0, 0, 0, 0, 10},
        {"CategoryId:\\abc", 1, 0, 0, 0, 0, 0, 0, 10},
        {"Tag:\\a\\b", 0, 0, 1, 0, 0, 0, 0, 10},
        {"TagId:\\+7", 0, 0, 1, 7, 0, 0, 0, 10},
        {"Rating:\\ 4 ", 0, 0, 0, 0, 4, 0, 0, 10},
        {"Rating:\\x", 0, 0, 0, 0, 0, 0, 0, 10},
        {"Color:\\3", 0, 0, 0, 0, 0, 3, 0, 10},
        {"Special:\\tagged", 0, 0, 0, 0, 0, 0, 1, 11},
        {"Special:\\ notags ", 0, 0, 0, 0, 0, 0, 1, 14},
        {"Special:\\Tagged", 0, 0, 0, 0, 0, 0, 0, 10},
        {"/home/ann/Category:\\x", 0, 0, 0, 0, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starting at -1 proves that the parser writes the id even for a path it rejects, since
        // the expected 0 could not appear otherwise. The tag parser gets the same variable, so for
        // CategoryId:\6 it has to turn the 6 back into 0.
        qint64 id = -1;
        EXPECT_EQ(CDBManager2::ParseCategoryPath(c.path, id), c.category);
        EXPECT_EQ(id, c.categoryId);
        EXPECT_EQ(CDBManager2::ParseTagPath(c.path, id), c.tag);
        EXPECT_EQ(id, c.tagId);
        EXPECT_EQ(CDBManager2::ParseRatingPath(c.path), c.rating);
        EXPECT_EQ(CDBManager2::ParseColorPath(c.path), c.color);
        int code = -1;
        EXPECT_EQ(CDBManager2::ParseSpecialPath(c.path, code), c.special);
        EXPECT_EQ(code, c.specialCode);
    }
    QString text;
    EXPECT_EQ(CDBManager2::ParseQuickSearchPath("QS:\\ 50% ", text), 1);
    EXPECT_EQ(text, "50%");
    EXPECT_EQ(CDBManager2::ParseQuickSearchPath("qs:\\x", text), 0);
    // Twenty nines do not fit in 64 bits either, so the value has to stop at the int maximum
    // instead of wrapping.
    EXPECT_EQ(CDBManager2::ParseRatingPath("Rating:\\99999999999999999999"), std::numeric_limits<int>::max());
    // The prefix alone is enough here; no number has to follow it.
    EXPECT_TRUE(CDBManager2::IsColorPath("Color:\\"));
    EXPECT_FALSE(CDBManager2::IsColorPath("color:\\1"));
}

class FolderFactories : public AssignmentFixture {
protected:
    // A tab's current source with that sort key.
    CItemFolder* OldSource(int key) {
        auto* old = new CItemFolderRating("Rating:\\1", &Manager(), nullptr);
        old->SetSortKey(key, false);
        return old;
    }
    struct Opened {
        int result = 0;
        std::unique_ptr<CItemFolder> source;
    };
    // The call rewrites the pointer, so ownership is taken afterwards, of whatever it then holds.
    // A unique_ptr set up before the call would still point at the replaced source. Afterwards the
    // pointer is null if a path could not be opened, and unchanged if the path was empty.
    Opened Open(const QString& path, int oldKey) {
        CItemFolder* source = OldSource(oldKey);
        Opened opened;
        opened.result = Manager().OpenVirtualFolder(path, source, nullptr);
        opened.source.reset(source);
        return opened;
    }
};

// The old key is 7 in each case while the rows hold -2, 5 and 3, so the key found tells where it
// came from. In Tag:\a\b the tag is the last part, b. CategoryId:\abc holds no number, so the
// category is found by its name and brings its row's 5.
TEST_F(FolderFactories, EachPathBuildsItsKindWithTheSortKeyOfItsRow) {
    const qint64 albums = Category("Albums");
    const qint64 family = Category("Family", albums);
    DB().ExecUpdate(
        QStringLiteral("UPDATE qb_category SET category_sort=-2 WHERE category_id=%1;").arg(family));
    const qint64 abc = Category("abc");
    DB().ExecUpdate(QStringLiteral("UPDATE qb_category SET category_sort=5 WHERE category_id=%1;").arg(abc));
    const qint64 b = Tag("b");
    DB().ExecUpdate(QStringLiteral("UPDATE qb_tag SET tag_sort=3 WHERE tag_id=%1;").arg(b));
    const QString photos = MakeDir("Photos");
    const int categories = Count("qb_category");

    // A kind of -1 marks the empty path. An id of -2 means that the id is not compared, because
    // the directory gets its row during the open and the table cannot know the id beforehand. An
    // id of -1 is a real expected value, reported by the rating, color, special and search
    // sources.
    struct Case {
        QString path;
        int result;
        int kind;
        qint64 id;
        int sortKey;
    };
    const Case cases[] = {
        {"Category:\\Albums\\Family", 1, CItemFolder::kCategory, family, -2},
        {"Category:\\Albums\\Missing", 0, 0, 0, 0},
        {"category:\\Albums", 0, 0, 0, 0},
        // The Id form needs no row and keeps the old key.
        {"CategoryId:\\6", 1, CItemFolder::kCategory, 6, 7},
        {"CategoryId:\\abc", 1, CItemFolder::kCategory, abc, 5},
        {"Tag:\\a\\b", 1, CItemFolder::kTag, b, 3},
        {"TagId:\\99", 1, CItemFolder::kTag, 99, 7},
        {"Tag:\\none", 0, 0, 0, 0},
        {"Rating:\\ 4 ", 1, CItemFolder::kRating, -1, 7},
        {"Color:\\2", 1, CItemFolder::kColorLabel, -1, 7},
        {"Special:\\edited", 1, CItemFolder::kSpecialSet, -1, 7},
        {"Special:\\Tagged", 0, 0, 0, 0},
        {"QS:\\sea", 1, CItemFolder::kQuickSearch, -1, 7},
        // A first visit applies the new row's key.
        {photos, 1, CItemFolder::kCatalogueFolder, -2, 0},
        {"", 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Opened opened = Open(c.path, 7);
        EXPECT_EQ(opened.result, c.result);
        if (c.kind == -1) {
            // An empty path leaves the old source alone.
            ASSERT_TRUE(opened.source);
            EXPECT_EQ(opened.source->GetKind(), CItemFolder::kRating);
            continue;
        }
        if (c.result == 0) {
            EXPECT_FALSE(opened.source);
            continue;
        }
        ASSERT_TRUE(opened.source);
        EXPECT_EQ(opened.source->GetKind(), c.kind);
        EXPECT_EQ(opened.source->GetSortKey(), c.sortKey);
        EXPECT_EQ(opened.source->GetFolderPath(), c.path);
        if (c.id != -2) {
            EXPECT_EQ(opened.source->GetFolderId(), c.id);
        }
    }
    // An unchanged count shows that Category:\Albums\Missing was turned down without being created
    // on the way.
    EXPECT_EQ(Count("qb_category"), categories);
    EXPECT_EQ(Value(QStringLiteral("SELECT folder_sort FROM qb_folder WHERE folder_id=%1;")
                        .arg(Manager().GetFolderId(photos))),
              "0");
    // The Id form stored the old key in the row it names.
    EXPECT_EQ(Value("SELECT category_sort FROM qb_category WHERE category_id=6;"), "7");
}

// The casts are unchecked, so they rely on each path opening its own kind, which the table test
// above checks. A value that is no number does not stop the open: Color:\x gives color 0. For a
// search the text is the trimmed last part, so trips is dropped and 50% remains.
TEST_F(FolderFactories, TheValuesOfTheAttributeListsComeFromThePath) {
    Opened rating = Open("Rating:\\ 4 ", 0);
    EXPECT_EQ(static_cast<CItemFolderRating*>(rating.source.get())->GetRating(), 4);
    Opened color = Open("Color:\\x", 0);
    EXPECT_EQ(static_cast<CItemFolderColor*>(color.source.get())->GetColor(), 0);
    Opened special = Open("Special:\\uncategorized", 0);
    EXPECT_EQ(static_cast<CItemFolderSpecial*>(special.source.get())->GetSpecialKind(), 13);
    Opened search = Open("QS:\\trips\\ 50% ", 0);
    EXPECT_EQ(static_cast<CItemFolderQuickSearch*>(search.source.get())->GetSearchText(), "50%");
}

// The result tells whether the path has a category or tag form, and the id tells what was found. A
// missing name therefore gives 1 with id 0, and the earlier id must be overwritten. TagId:\12
// gives 12 straight from the text, while a rating path gives 0.
TEST_F(FolderFactories, VirtualFolderIdsAreLookedUpWithoutCreating) {
    const qint64 albums = Category("Albums");
    qint64 id = -1;
    EXPECT_EQ(Manager().GetVirtualFolderId("Category:\\Albums", id), 1);
    EXPECT_EQ(id, albums);
    EXPECT_EQ(Manager().GetVirtualFolderId("Category:\\Albums\\New", id), 1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Manager().GetVirtualFolderId("TagId:\\12", id), 1);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(Manager().GetVirtualFolderId("Tag:\\new", id), 1);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(Manager().GetVirtualFolderId("Rating:\\1", id), 0);
    EXPECT_FALSE(Manager().ChildCategoryExists("New", albums));
    EXPECT_FALSE(Manager().TagNameExists("new"));
    // With true the missing levels are created, New under Albums and then Deeper under New, and
    // the id of the last one is returned. The same call with false must then find that id.
    const qint64 deeper = Manager().GetCategoryIdFromPath("Category:\\Albums\\New\\Deeper", true);
    ASSERT_NE(deeper, 0);
    EXPECT_EQ(Manager().GetCategoryIdFromPath("Category:\\Albums\\New\\Deeper", false), deeper);
    EXPECT_TRUE(Manager().ChildCategoryExists("New", albums));
}

TEST_F(FolderFactories, AFolderByLocationOrListTakesItsRowsKey) {
    const QString photos = MakeDir("Photos");
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(photos, list)));
    EXPECT_EQ(CDBManager2::GetPidlPath(list), photos);
    EXPECT_EQ(CDBManager2::GetPidlPath(nullptr), "");
    EXPECT_EQ(CDBManager2::GetLocationPath(nullptr), "");

    CItemFolder* source = OldSource(4);
    ASSERT_EQ(Manager().OpenFolderByPidl(list, source, nullptr), 1);
    std::unique_ptr<CItemFolder> first(source);
    const qint64 id = Manager().GetFolderId(photos);
    EXPECT_EQ(source->GetKind(), CItemFolder::kCatalogueFolder);
    EXPECT_EQ(source->GetFolderId(), id);
    // A first visit: the new row's key 0, not the old source's.
    EXPECT_EQ(source->GetSortKey(), 0);

    // The open source had key 0, so the -1 expected from the next open can come only from the row.
    DB().ExecUpdate(QStringLiteral("UPDATE qb_folder SET folder_sort=-1 WHERE folder_id=%1;").arg(id));
    ShellLocation* location = MakeShellLocation(list);
    // The first owner lets go because OpenFolder may replace the object behind the pointer. If it
    // kept its hold, it would delete the old source again or share the new one with the second
    // owner.
    CItemFolder* next = first.release();
    ASSERT_EQ(Manager().OpenFolder(location, next, nullptr), 1);
    std::unique_ptr<CItemFolder> second(next);
    EXPECT_EQ(next->GetFolderId(), id);
    EXPECT_EQ(next->GetSortKey(), -1);
    CItemFolder* none = nullptr;
    EXPECT_EQ(Manager().OpenFolder(nullptr, none, nullptr), 0);
    ReleaseShellLocation(location);
    g_oShellHelper.FreeITEMID(list);
}
