/*
 * Opens the catalogue's virtual folders by path and checks the files, titles, icons and stacks
 * they show. Each test writes files and their rows, opens a path such as Rating:\3 through Open,
 * which also loads it, and compares the items with the rows and the disk. Loading can write as
 * well: category and tag lists drop the rows of deleted files and repair stacks. The last tests
 * compare reads on one thread and on several, so they change the OpenMP thread count and must
 * restore it.
 */
#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <memory>
#include <omp.h>
#include <thread>

#include "AssignmentFixture.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"

namespace {

// Records the kind icons asked for.
class FakeServices : public AppServices {
public:
    QString GetNewDocTitle() override { return QString(); }
    QIcon GetKindIcon(int resourceId) override {
        // The icon itself is empty; tests look at the recorded ids, in the order they were asked
        // for.
        asked.append(resourceId);
        return QIcon();
    }
    QList<int> asked;
};

} // namespace

class VirtualFolders : public AssignmentFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the language file and the folder below need its
        // directory and catalogue.
        AssignmentFixture::SetUp();
        const QString language = m_dir.filePath("lang.ini");
        // Several texts differ from the English defaults, for example Colours where the default is
        // Color Labels, so a title shows whether it came from this file.
        Write(language, "[QUORBEL]\nID_CAT_RATINGS=Ratings\nID_RATING_3=Three\nID_RATING_UNRATED=Not rated\n"
                        "ID_CAT_CATEGORIES=Categories\nID_CAT_TAGS=Tags\nID_SPECIAL_EDITED=Edited\n"
                        "ID_SEARCH_RESULTS=Found\nID_CAT_COLOR=Colours\nID_COLOR_BLUE=Blue\n");
        ASSERT_TRUE(g_oLangHelper.InitLanguage(language, "QUORBEL", "IDSTR"));
        m_folder = MakeDir("Photos");
        m_folderId = Manager().GetFolderId(m_folder, nullptr, true);
        ASSERT_NE(m_folderId, 0);
        SetAppServices(&m_services);
    }
    void TearDown() override {
        // Clears the registered pointer before the fixture object, which holds m_services, is
        // destroyed.
        SetAppServices(nullptr);
        AssignmentFixture::TearDown();
    }

    // A file on disk in folder with its row; its id.
    qint64 AddDiskFile(const QString& name, const QString& columns = QString(), qint64 folderId = 0,
                       const QString& folder = QString()) {
        // Pass folder and folderId together: the first decides where the file is written, the
        // second which folder its row names. Left out, both mean m_folder.
        Write((folder.isEmpty() ? m_folder : folder) + "/" + name, "x");
        CppSQLite3Statement insert = DB().CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_index, file_attr) VALUES (?1, ?2, 0, 0);");
        insert.BindText(1, name);
        insert.BindInt64(2, folderId ? folderId : m_folderId);
        insert.ExecUpdate();
        const qint64 id = DB().LastRowId();
        // The argument columns is the text of an SQL SET list, such as "file_rating=3,
        // file_index=-1", and is put into the statement as it stands.
        if (!columns.isEmpty())
            DB().ExecUpdate(QStringLiteral("UPDATE qb_file SET %1 WHERE file_id=%2;").arg(columns).arg(id));
        return id;
    }
    void Assign(const QString& table, qint64 owner, qint64 file, int index) {
        const QString prefix =
            table == u"category" ? QStringLiteral("mapcategory") : QStringLiteral("maptag");
        // For "category" this fills qb_mapcategory, with the owner in mapcategory_category_id. The
        // first arg call replaces %1 and %2 together and leaves %3 to %5 for the calls after it.
        // Stack index -1 and item type 0 make the file a plain one outside any stack.
        DB().ExecUpdate(QStringLiteral("INSERT INTO qb_%1 (%1_%2_id, %1_file_id, %1_index, %1_stack_index, "
                                       "%1_item_type) VALUES (%3, %4, %5, -1, 0);")
                            .arg(prefix, table)
                            .arg(owner)
                            .arg(file)
                            .arg(index));
    }

    // files on disk with rows whose ids run 50 apart, so that the table is worth reading in
    // spans, two in three rated 3, all tagged with positions against their ids' order; every
    // eleventh file is gone and every seventeenth row removed. The tag's id.
    qint64 AddFilesFarApart(int files) {
        const qint64 tag = Tag("Shoot");
        // One transaction around the whole loop spares a commit for each of the many small
        // statements.
        CDBMonitor transaction(&DB());
        for (int i = 0; i < files; ++i) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
            const qint64 id = AddDiskFile(
                name, QStringLiteral("file_rating=%1, file_caption='c%2'").arg(i % 3 ? 3 : 1).arg(i));
            // Since 7919 is prime, each file gets a place of its own as long as files is not a
            // multiple of it. With 400 files the first three get the places 0, 319 and 238.
            Assign("tag", tag, id, (i * 7919) % files);
            if (i % 11 == 4)
                QFile::remove(m_folder + "/" + name);
            // Index -1 marks a row as removed, and the lists leave it out even though the file is
            // still on disk.
            if (i % 17 == 6)
                DB().ExecUpdate(QStringLiteral("UPDATE qb_file SET file_index=-1 WHERE file_id=%1;").arg(id));
            // SQLite gives the next automatic id as one more than seq. After id 1 this sets seq to
            // 50, so the next row gets 51.
            DB().ExecUpdate("UPDATE sqlite_sequence SET seq=seq+49 WHERE name='qb_file';");
        }
        // EXPECT is needed here because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(transaction.Commit());
        return tag;
    }

    // Opens and loads a list and hands its ownership to the caller. The result of Load is not
    // checked, because a list without items gives false. If the open fails, the returned pointer
    // may be empty.
    std::unique_ptr<CItemFolder> Open(const QString& path) {
        CItemFolder* source = nullptr;
        EXPECT_EQ(Manager().OpenVirtualFolder(path, source, nullptr), 1) << path.toStdString();
        if (source)
            source->Load(CItemFolder::kFilterAllFiles, nullptr);
        return std::unique_ptr<CItemFolder>(source);
    }
    static QStringList Names(CItemFolder* folder) {
        QStringList names;
        for (int i = 0; i < folder->GetCount(); ++i)
            names << folder->GetItemAt(i)->GetFileName();
        return names;
    }

    FakeServices m_services;
    QString m_folder;
    qint64 m_folderId = 0;
};

TEST_F(VirtualFolders, ARatingListShowsTheExistingFilesOfThatRating) {
    AddDiskFile("a.jpg", "file_rating=3");
    AddDiskFile("removed.jpg", "file_rating=3, file_index=-1");
    AddDiskFile("four.jpg", "file_rating=4");
    AddDiskFile("gone.jpg", "file_rating=3");
    QFile::remove(m_folder + "/gone.jpg");
    AddDiskFile("e.jpg", "file_rating=3");

    auto list = Open("Rating:\\3");
    // The other three drop out for different reasons: removed.jpg by its index of -1, four.jpg by
    // its rating and gone.jpg because it is no longer on disk.
    EXPECT_EQ(Names(list.get()), (QStringList{"a.jpg", "e.jpg"}));
    EXPECT_EQ(list->GetDisplayName(), "[Ratings: Three]");
    EXPECT_EQ(list->GetTitle(), "Ratings: Three");
    EXPECT_FALSE(list->IsContainer());
    list->GetKindIcon();
    EXPECT_EQ(m_services.asked, QList<int>{449});
    EXPECT_EQ(list->GetItemAt(0)->GetPath(), m_folder + "/a.jpg");
    EXPECT_EQ(list->GetItemAt(1)->GetRating(), 3);
}

TEST_F(VirtualFolders, WithoutLanguageTextsTheTitlesAreEnglish) {
    const QString language = m_dir.filePath("bare.ini");
    Write(language, "[QUORBEL]\nID_OTHER=x\n");
    // Replaces the texts loaded in SetUp with a file that has none of the keys the titles need.
    ASSERT_TRUE(g_oLangHelper.InitLanguage(language, "QUORBEL", "IDSTR"));
    const std::pair<const char*, const char*> cases[] = {
        {"Rating:\\3", "[Ratings: Rating 3]"}, {"Rating:\\0", "[Unrated]"},
        {"Color:\\1", "[Color Labels: Red]"},  {"Special:\\edited", "[Edited]"},
        {"QS:\\sea", "[Search Results: sea]"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(Open(path)->GetDisplayName(), title) << path;
}

TEST_F(VirtualFolders, RatingZeroMeansNullAndSevenListsNothing) {
    AddDiskFile("none.jpg");
    AddDiskFile("zero.jpg", "file_rating=0");
    AddDiskFile("one.jpg", "file_rating=1");
    auto unrated = Open("Rating:\\0");
    // Only a rating of NULL counts as unrated; zero.jpg, with a stored 0, is not listed.
    EXPECT_EQ(Names(unrated.get()), QStringList{"none.jpg"});
    EXPECT_EQ(unrated->GetDisplayName(), "[Not rated]");
    // A rating out of range still opens as a list. It merely has no items, and its Load gives
    // false.
    auto seven = Open("Rating:\\7");
    EXPECT_EQ(seven->GetCount(), 0);
    EXPECT_FALSE(seven->Load(CItemFolder::kFilterAllFiles, nullptr));
}

TEST_F(VirtualFolders, TheEditedSetAndAColourList) {
    AddDiskFile("plain.jpg");
    AddDiskFile("edited.jpg", "file_img_edited=1, file_color=3");
    auto edited = Open("Special:\\edited");
    // The same file is in the colour list below too: the lists select by separate columns and do
    // not exclude one another.
    EXPECT_EQ(Names(edited.get()), QStringList{"edited.jpg"});
    EXPECT_EQ(edited->GetDisplayName(), "[Edited]");
    edited->GetKindIcon();
    auto blue = Open("Color:\\3");
    EXPECT_EQ(Names(blue.get()), QStringList{"edited.jpg"});
    EXPECT_EQ(blue->GetTitle(), "Colours: Blue");
    blue->GetKindIcon();
    EXPECT_EQ(m_services.asked, (QList<int>{515, 468}));
}

TEST_F(VirtualFolders, AQuickSearchTakesItsTextLiterally) {
    for (const char* name : {"a50%b.jpg", "x50y.jpg", "it's.jpg", "A_50%.JPG", "plain.jpg"})
        AddDiskFile(name);
    struct Case {
        const char* path;
        QStringList names;
    };
    // In an SQL LIKE pattern % and _ are wildcards: unescaped, 50% would also find x50y.jpg and _
    // would find all five files. The quote in it's must not end the SQL text. Case is ignored, so
    // the last search finds a50%b.jpg by A50, and only the part after the last backslash is
    // searched for.
    const Case cases[] = {
        {"QS:\\50%", {"a50%b.jpg", "A_50%.JPG"}},
        {"QS:\\it's", {"it's.jpg"}},
        {"QS:\\_", {"A_50%.JPG"}},
        {"QS:\\older\\A50", {"a50%b.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto list = Open(c.path);
        EXPECT_EQ(Names(list.get()), c.names);
    }
    EXPECT_EQ(Open("QS:\\50%")->GetDisplayName(), "[Found: 50%]");
}

TEST_F(VirtualFolders, ACategoryListDropsTheRowsOfDeletedFilesButNotOfMissingFolders) {
    const qint64 category = Category("Trips");
    const qint64 kept = AddDiskFile("kept.jpg");
    const qint64 deleted = AddDiskFile("deleted.jpg");
    const QString offline = MakeDir("Offline");
    const qint64 offlineId = Manager().GetFolderId(offline, nullptr, true);
    const qint64 unmounted = AddDiskFile("far.jpg", QString(), offlineId, offline);
    Assign("category", category, kept, 0);
    Assign("category", category, deleted, 1);
    Assign("category", category, unmounted, 2);
    // A recognisable index, to show later that dropping the assignment leaves the file's own row
    // alone.
    DB().ExecUpdate(QStringLiteral("UPDATE qb_file SET file_index=5 WHERE file_id=%1;").arg(deleted));
    QFile::remove(m_folder + "/deleted.jpg");
    // Now far.jpg is missing together with its whole folder, as on a drive that is not mounted,
    // whereas deleted.jpg is missing from a folder that exists.
    ASSERT_TRUE(QDir(offline).removeRecursively());

    // Loading the list is what deletes the assignment of deleted.jpg.
    auto list = Open("Category:\\Trips");
    EXPECT_EQ(Names(list.get()), QStringList{"kept.jpg"});
    EXPECT_EQ(MapRow("mapcategory", category, deleted), "");
    EXPECT_EQ(FileValue("file_index", deleted), "5");
    // The assignment is kept so that the file can come back with its folder. Its place stays 2
    // although the row at 1 is gone.
    EXPECT_EQ(MapRow("mapcategory", category, unmounted), "2/-1/0/NULL");
    EXPECT_EQ(list->GetDisplayName(), "[Categories: Trips]");
}

TEST_F(VirtualFolders, ACategoryListShowsItsOwnStacksAndTitle) {
    const qint64 family = Category("Family");
    const qint64 kids = Category("Kids", family);
    const qint64 top = AddDiskFile("top.jpg");
    const qint64 member = AddDiskFile("member.jpg");
    const qint64 alone = AddDiskFile("alone.jpg");
    Assign("category", kids, alone, 0);
    Assign("category", kids, top, 1);
    // The member has the same place as its top file; a stack takes up one position.
    Assign("category", kids, member, 1);
    DB().ExecUpdate(
        QStringLiteral("UPDATE qb_mapcategory SET mapcategory_stack_index=0, mapcategory_item_type=3 "
                       "WHERE mapcategory_file_id=%1;")
            .arg(top));
    // The parent is the file id of the top, not the id of its map row.
    DB().ExecUpdate(
        QStringLiteral("UPDATE qb_mapcategory SET mapcategory_stack_index=1, mapcategory_item_type=2, "
                       "mapcategory_parent_id=%1 WHERE mapcategory_file_id=%2;")
            .arg(top)
            .arg(member));
    auto list = Open("Category:\\Family\\Kids");
    // Three rows give two items, since the two stacked files show as one.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItemAt(0)->GetFileName(), "alone.jpg");
    CItemFile* stack = list->GetItemAt(1);
    ASSERT_TRUE(stack->IsStack());
    EXPECT_EQ(stack->GetMemberCount(), 2);
    EXPECT_EQ(stack->GetTopMember()->GetFileName(), "top.jpg");
    // The title has the full category path, the display name only its last part.
    EXPECT_EQ(list->GetTitle(), "Categories:\\Family\\Kids");
    EXPECT_EQ(list->GetDisplayName(), "[Categories: Kids]");
    list->GetKindIcon();
    EXPECT_EQ(m_services.asked, QList<int>{454});
}

// A list whose stack lost its top file deletes that file's assignment and stores the stack its
// members form, both in one transaction.
TEST_F(VirtualFolders, AListStoresItsRepairedStackAndItsDeletionsInOneTransaction) {
    for (const QString kind : {"category", "tag"}) {
        SCOPED_TRACE(kind.toStdString());
        const QString prefix = "map" + kind;
        const qint64 owner = kind == u"category" ? Category("Trips") : Tag("Trips");
        QList<qint64> files;
        for (const QString name : {"top", "first", "second"})
            files << AddDiskFile(kind + "-" + name + ".jpg");
        for (int i = 0; i < 3; ++i) {
            Assign(kind, owner, files[i], 0);
            // The first file becomes the top, with type 3 and no parent; the other two get type 2
            // and the first file's id as parent.
            DB().ExecUpdate(
                QStringLiteral("UPDATE qb_%1 SET %1_stack_index=%2, %1_item_type=%3, %1_parent_id=%4 "
                               "WHERE %1_file_id=%5;")
                    .arg(prefix)
                    .arg(i)
                    .arg(i == 0 ? 3 : 2)
                    .arg(i == 0 ? QStringLiteral("NULL") : QString::number(files[0]))
                    .arg(files[i]));
        }
        ASSERT_TRUE(QFile::remove(m_folder + "/" + kind + "-top.jpg"));
        // Opened by hand and not through Open, which would also load the list before the trace is
        // set.
        CItemFolder* source = nullptr;
        ASSERT_EQ(Manager().OpenVirtualFolder(
                      QStringLiteral("%1Id:\\%2").arg(kind == u"category" ? "Category" : "Tag").arg(owner),
                      source, nullptr),
                  1);
        std::unique_ptr<CItemFolder> list(source);
        int transactions = 0;
        // Counts the transactions begun during the load. Deletion and repair in separate
        // transactions would give 2.
        DB().SetStatementTrace([&](const QString& sql) { transactions += sql.startsWith("BEGIN") ? 1 : 0; });
        list->Load(CItemFolder::kFilterAllFiles, nullptr);
        // The trace refers to a local variable, so it must be taken off before that variable goes.
        DB().SetStatementTrace({});
        EXPECT_EQ(transactions, 1);
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_TRUE(list->GetItemAt(0)->IsStack());
        EXPECT_EQ(MapRow(prefix, owner, files[0]), "");
        // The fourth field is the parent: with the top gone, the first member has taken its place
        // and the second now points to it.
        EXPECT_EQ(MapRow(prefix, owner, files[2]).section('/', 3), QString::number(files[1]));
    }
}

TEST_F(VirtualFolders, StackingInAListSortedByNameStoresEveryPlaceAndSortKeyZero) {
    for (const QString kind : {"category", "tag"}) {
        SCOPED_TRACE(kind.toStdString());
        const bool isCategory = kind == u"category";
        const qint64 owner = isCategory ? Category("Sorted") : Tag("sorted");
        const QString prefix = isCategory ? QStringLiteral("mapcategory") : QStringLiteral("maptag");
        const QStringList names{"d.jpg", "b.jpg", "c.jpg", "a.jpg"};
        QList<qint64> ids;
        // The places 0 to 3 go to d, b, c and a, so the stored order differs from the order by
        // name.
        for (int i = 0; i < names.size(); ++i) {
            ids.append(AddDiskFile(kind + names[i]));
            Assign(kind, owner, ids.last(), i);
        }
        const QString ownerTable = isCategory ? QStringLiteral("qb_category") : QStringLiteral("qb_tag");
        // With sort key 1 the list is shown by name, whatever places are stored.
        DB().ExecUpdate(
            QStringLiteral("UPDATE %1 SET %2_sort=1 WHERE %2_id=%3;").arg(ownerTable, kind).arg(owner));

        auto list = Open(isCategory ? QStringLiteral("Category:\\Sorted") : QStringLiteral("Tag:\\sorted"));
        ASSERT_EQ(Names(list.get()),
                  (QStringList{kind + "a.jpg", kind + "b.jpg", kind + "c.jpg", kind + "d.jpg"}));
        ASSERT_TRUE(list->StackItems({list->GetItemAt(1), list->GetItemAt(2)}, 0));
        // A stack needs the stored places, so the list goes over to sort key 0, both in memory and
        // in the owner's row.
        EXPECT_EQ(list->GetSortKey(), 0);
        EXPECT_EQ(
            Value(QStringLiteral("SELECT %2_sort FROM %1 WHERE %2_id=%3;").arg(ownerTable, kind).arg(owner)),
            "0");
        // The list is now a, the stack of b and c, then d. So a moves from 3 to 0, b and c share
        // 1, and d moves from 0 to 2. If only the stack's rows were written, the old places of a
        // and d would upset the order at the next load.
        for (int position = 0; position < list->GetCount(); ++position) {
            CItemFile* item = list->GetItemAt(position);
            for (int m = 0; m < item->GetMemberCount(); ++m) {
                const qint64 file = item->IsStack() ? item->GetMember(m)->GetFileId() : item->GetFileId();
                EXPECT_EQ(MapRow(prefix, owner, file).section(u'/', 0, 0), QString::number(position));
            }
        }
    }
}

TEST_F(VirtualFolders, RemovingAFileFromACategoryListClosesTheGap) {
    const qint64 category = Category("Trips");
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        ids.append(AddDiskFile(QStringLiteral("f%1.jpg").arg(i)));
        Assign("category", category, ids.last(), i);
    }
    auto list = Open("Category:\\Trips");
    ASSERT_EQ(list->GetCount(), 3);
    // Removing an item here marks the file's own row with -1 and deletes its assignment; the files
    // behind it move up from 1 and 2 to 0 and 1.
    ASSERT_TRUE(list->RemoveItem(list->GetItemAt(0)));
    EXPECT_EQ(FileValue("file_index", ids[0]), "-1");
    EXPECT_EQ(MapRow("mapcategory", category, ids[0]), "");
    EXPECT_EQ(MapRow("mapcategory", category, ids[1]), "0/-1/0/NULL");
    EXPECT_EQ(MapRow("mapcategory", category, ids[2]), "1/-1/0/NULL");
}

TEST_F(VirtualFolders, AttributeListsWriteNoPlacesAndNoStacks) {
    const qint64 a = AddDiskFile("a.jpg", "file_rating=2, file_index=7");
    const qint64 b = AddDiskFile("b.jpg", "file_rating=2, file_index=3");
    auto list = Open("Rating:\\2");
    ASSERT_EQ(list->GetCount(), 2);
    // A rating list has no places of its own. Writing its positions would overwrite file_index,
    // which holds the order in the file's real folder, so saving and stacking are both refused.
    EXPECT_FALSE(list->SaveOrderRange(0, 2));
    EXPECT_FALSE(list->SaveOrder(false));
    EXPECT_EQ(list->StackItems({list->GetItemAt(0), list->GetItemAt(1)}, 0), nullptr);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(FileValue("file_index", a), "7");
    EXPECT_EQ(FileValue("file_index", b), "3");
    // Removing still works, as it concerns the file and not its place. The first item is a.jpg
    // although its index 7 is the higher one, so this list does not follow file_index.
    ASSERT_TRUE(list->RemoveItem(list->GetItemAt(0)));
    EXPECT_EQ(FileValue("file_index", a), "-1");
    EXPECT_EQ(FileValue("file_index", b), "3");
}

TEST_F(VirtualFolders, TheUncategorizedAndNoTagsListsAfterDeletes) {
    const qint64 top = Category("Top");
    const qint64 child = Category("Child", top);
    Category("Leaf", child);
    const qint64 other = Category("Other");
    const qint64 lonely = AddDiskFile("lonely.jpg");
    const qint64 kept = AddDiskFile("kept.jpg");
    CItemFile* a = Own(MakeItem("lonely.jpg", lonely));
    CItemFile* b = Own(MakeItem("kept.jpg", kept));
    ASSERT_TRUE(Manager().AddItemsToCategory({a, b}, child));
    ASSERT_TRUE(Manager().AddItemsToCategory({b}, other));
    // The flags are set in separate calls after the assignments; with both set, neither file is in
    // the two lists opened below.
    ASSERT_TRUE(Manager().SetItemsCategorised({a, b}, child, true));
    const qint64 sea = Tag("sea");
    ASSERT_TRUE(Manager().AddItemsToTag({a, b}, sea));
    ASSERT_TRUE(Manager().SetItemsHasTags({a, b}, 1));
    EXPECT_EQ(Open("Special:\\uncategorized")->GetCount(), 0);
    EXPECT_EQ(Open("Special:\\notags")->GetCount(), 0);

    // Deleting Top takes Child with it, which was the only category of lonely.jpg. The other file
    // is still in Other, so it does not become uncategorized.
    ASSERT_TRUE(Manager().DeleteCategory(top));
    // The tag is taken from the other file, so that each list ends up with a different one.
    ASSERT_TRUE(Manager().RemoveFilesFromTag({kept}, sea));
    EXPECT_EQ(Names(Open("Special:\\uncategorized").get()), QStringList{"lonely.jpg"});
    EXPECT_EQ(Names(Open("Special:\\notags").get()), QStringList{"kept.jpg"});
}

// Lists of many files of one folder ask the folder's entries rather than each file: the same
// files must be listed, a dangling link and the deleted files left out and their rows dropped.
TEST_F(VirtualFolders, ListsOfManyFilesOfAFolderDropTheGoneOnesAsSmallListsDo) {
    const qint64 category = Category("Shoot");
    QStringList expected;
    QList<qint64> deleted;
    for (int i = 0; i < 24; ++i) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 2, 10, QLatin1Char('0'));
        const qint64 id = AddDiskFile(name, "file_rating=3");
        Assign("category", category, id, i);
        // This removes the files 3, 10 and 17, leaving 21 to be listed.
        if (i % 7 == 3) {
            QFile::remove(m_folder + "/" + name);
            deleted << id;
        } else {
            expected << name;
        }
    }
    const qint64 link = AddDiskFile("dangling.jpg", "file_rating=3");
    Assign("category", category, link, 30);
    // The real file gives way to a link whose target does not exist. Its name is still among the
    // folder's entries, so finding the name there is not enough to list the file.
    QFile::remove(m_folder + "/dangling.jpg");
    ASSERT_TRUE(QFile::link(m_folder + "/none.jpg", m_folder + "/dangling.jpg"));

    auto rating = Open("Rating:\\3");
    EXPECT_EQ(Names(rating.get()), expected);
    auto list = Open("Category:\\Shoot");
    EXPECT_EQ(Names(list.get()), expected);
    for (const qint64 id : deleted)
        EXPECT_EQ(MapRow("mapcategory", category, id), "");
    EXPECT_EQ(MapRow("mapcategory", category, link), "");
}

// A list of enough rows to have its items made on several threads: each listed item carries its
// own row's values, in the catalogue's order, and the gone files are left out.
TEST_F(VirtualFolders, ARatingListOfManyRowsListsEachExistingFileWithItsRow) {
    constexpr int kRows = 5000;
    QStringList expected;
    {
        // The inner block ends the transaction before the list is opened, and one transaction
        // keeps 5000 inserts quick.
        CDBMonitor transaction(&DB());
        for (int i = 0; i < kRows; ++i) {
            // The number has five digits so that the check at the end can read it back from the
            // name: IMG_00012.JPG must carry the caption "caption 12".
            const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
            AddDiskFile(name,
                        QStringLiteral("file_rating=3, file_caption='caption %1', file_index=%1").arg(i));
            if (i % 13 == 5)
                QFile::remove(m_folder + "/" + name);
            else
                expected << name;
        }
        ASSERT_TRUE(transaction.Commit());
    }
    const int threads = omp_get_max_threads();
    // Asks for at least four threads, also on a machine with fewer cores.
    omp_set_num_threads(std::max(threads, 4));
    auto list = Open("Rating:\\3");
    // Restored before the first ASSERT, which would otherwise leave the changed count to later
    // tests.
    omp_set_num_threads(threads);
    ASSERT_EQ(Names(list.get()), expected);
    for (int i = 0; i < list->GetCount(); ++i) {
        CItemFile* item = list->GetItemAt(i);
        const QString name = item->GetFileName();
        EXPECT_EQ(item->GetPath(), m_folder + "/" + name);
        // The expected caption is worked out from the item's own name, so an item given another
        // row's values is found even when the names are in order.
        EXPECT_EQ(item->GetCaption(), QStringLiteral("caption %1").arg(name.mid(4, 5).toInt()));
        EXPECT_EQ(item->GetRating(), 3);
    }
}

// Lists of a catalogue of many file ids read their rows on several connections at once, span by
// span of the ids: the same items, with the same values, in the same order as one read on the
// catalogue's own connection. The tag's positions run against its files' ids.
TEST_F(VirtualFolders, ListsReadInSpansListWhatOneReadLists) {
    constexpr int kFiles = 400;
    const qint64 tag = AddFilesFarApart(kFiles);
    struct Listing {
        QStringList items;
        bool readOnOwnConnection = false;
    };
    // Loads a path with the given number of threads and returns its items as text, together with
    // the way its rows were read.
    const auto list = [&](const QString& path, int threads) {
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        Listing listing;
        // The trace is set on the catalogue's own connection. A list query seen here means one
        // plain read; span reads go through other connections and do not appear.
        DB().SetStatementTrace([&](const QString& sql) {
            if (sql.startsWith("SELECT * FROM qb_file") || sql.startsWith("SELECT f.*"))
                listing.readOnOwnConnection = true;
        });
        auto folder = Open(path);
        // Taken off before listing is returned, since the trace refers to it.
        DB().SetStatementTrace({});
        omp_set_num_threads(before);
        for (int i = 0; i < folder->GetCount(); ++i) {
            CItemFile* item = folder->GetItemAt(i);
            listing.items << QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(item->GetFileName())
                                 .arg(item->GetFileId())
                                 .arg(item->GetPosition())
                                 .arg(item->GetCaption())
                                 .arg(item->GetRating());
        }
        return listing;
    };
    // The rating list selects by a column of the file table; the tag list is joined to the map
    // rows, whose places run against the file ids.
    for (const QString& path : {QStringLiteral("Rating:\\3"), QStringLiteral("TagId:\\%1").arg(tag)}) {
        const Listing one = list(path, 1);
        const Listing spans = list(path, 4);
        EXPECT_TRUE(one.readOnOwnConnection) << path.toStdString();
        // Without this check the comparison could pass with both loads using the plain read.
        EXPECT_FALSE(spans.readOnOwnConnection) << path.toStdString();
        // Keeps two empty or nearly empty lists from passing as equal.
        EXPECT_GT(one.items.size(), kFiles / 3) << path.toStdString();
        EXPECT_EQ(spans.items, one.items) << path.toStdString();
    }
}

// Lists read while another thread keeps turning the rating of every seventh file, one
// transaction at a time through the shared connection: every load lists one state of the
// catalogue, before or after a turn, whether its rows are read in spans or in one read.
TEST_F(VirtualFolders, ListsReadOneStateWhileRatingsChange) {
    constexpr int kFiles = 400;
    AddFilesFarApart(kFiles);
    const auto rated = [&] { return Open("Rating:\\3")->GetCount(); };
    // Swaps the ratings 3 and 1 of the chosen files, so a second turn undoes the first and the
    // catalogue has just two states. Ids 50 apart raise the remainder by 7 by one each time, so
    // one file in seven is chosen.
    const auto turn = [&] {
        CDBMonitor transaction(&DB());
        DB().ExecUpdate("UPDATE qb_file SET file_rating=CASE file_rating WHEN 3 THEN 1 ELSE 3 END "
                        "WHERE file_id % 7 = 1;");
        return transaction.Commit();
    };
    const int before = rated();
    ASSERT_TRUE(turn());
    const int after = rated();
    // If both states had the same count, the loads below could not tell a mixed read from a whole
    // one.
    ASSERT_NE(before, after);
    const int threads = omp_get_max_threads();
    // One thread gives the single read, four give the reads in spans. The second round may start
    // from either state, as both counts are accepted.
    for (const int team : {1, 4}) {
        omp_set_num_threads(team);
        std::atomic<bool> stop{false};
        std::atomic<int> turns{0};
        std::thread writer([&] {
            while (!stop) {
                if (turn())
                    ++turns;
            }
        });
        for (int load = 0; load < 30; ++load) {
            const int count = rated();
            // EXPECT lets the loop go on to the join; leaving the test while the thread is still
            // joinable would end the program.
            EXPECT_TRUE(count == before || count == after) << count << " at load " << load << " on " << team;
        }
        stop = true;
        writer.join();
        // Shows that the writer committed at least one turn, so the loads did not simply run
        // against an unchanging catalogue.
        EXPECT_GT(turns.load(), 0);
    }
    omp_set_num_threads(threads);
}
