/*
 * Checks that the catalogue's rows follow files that were copied or moved on disk. A test
 * catalogues folders by loading them once, writes marks straight into the tables, changes the disk
 * itself and then reports the change through AddItems or MoveItems with matching lists of source
 * and destination paths. Results are read back by SQL or through a list opened afresh. A copy gets
 * a row of its own with most marks carried over, while a completed move keeps the row and its id.
 * A row whose file was replaced stays in the table with file_index -1, so tests count live rows
 * separately.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>

#include "AssignmentFixture.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"

// Helpers shared by the copy and move tests. Paths given to them are relative to the temporary
// folder, except where a folder id is asked for.
class AddItems : public AssignmentFixture {
protected:
    // A folder on disk with the files, catalogued by a first load; its folder id.
    qint64 Catalogued(const QString& folder, const QStringList& names) {
        const QString path = MakeDir(folder);
        for (const QString& name : names)
            Write(path + "/" + name, "x");
        // Opened only for its effect: the load gives the folder and the files written above their
        // rows. The source itself is dropped on return, so no list keeps showing the folder.
        std::unique_ptr<CItemFolderSQL> source(Manager().OpenFolderSource(path, true, false));
        EXPECT_TRUE(source) << folder.toStdString();
        return Manager().GetFolderId(path);
    }
    // Gives 0 when the folder has no row for the name, which tests use as the sign that a file is
    // not catalogued.
    qint64 RowOf(qint64 folderId, const QString& name) { return Manager().GetFileId(folderId, name); }
    void Set(qint64 fileId, const QString& columns) {
        // The columns go in as raw SQL, so text values need their own quotes. They must not
        // contain a percent sign followed by a digit, as the second arg would fill that place.
        DB().ExecUpdate(QStringLiteral("UPDATE qb_file SET %1 WHERE file_id=%2;").arg(columns).arg(fileId));
    }
    void CopyOnDisk(const QString& from, const QString& to) {
        // QFile::copy does not overwrite, so a file already at the destination has to be removed
        // first.
        ASSERT_TRUE(QFile::copy(m_dir.filePath(from), m_dir.filePath(to))) << from.toStdString();
    }
    QString Marks(qint64 fileId) {
        // Joining with NULL would make the whole text NULL, so each column that may be unset turns
        // into N. Rating 4, colour 2 and tagged 1 with no edit mark read as "421|Cap|Note|Ann|N".
        return Value(QStringLiteral("SELECT ifnull(file_rating,'N') || ifnull(file_color,'N') || "
                                    "ifnull(file_tagged,'N') || '|' || ifnull(file_caption,'N') || '|' || "
                                    "ifnull(file_notes,'N') || '|' || ifnull(file_author,'N') || '|' || "
                                    "ifnull(file_img_edited,'N') FROM qb_file WHERE file_id=%1;")
                         .arg(fileId));
    }
    QString StackLinks(qint64 fileId) {
        // Reads as place in the stack, item type and parent row: "0/2/17" is the first member
        // under row 17, and "-1/0/NULL" is a file in no stack.
        return Value(QStringLiteral("SELECT file_stack_index || '/' || file_item_type || '/' || "
                                    "ifnull(file_parent_id,'NULL') FROM qb_file WHERE file_id=%1;")
                         .arg(fileId));
    }
};

TEST_F(AddItems, CopiesKeepTheirMarksTagsCategoriesAndStack) {
    const QStringList names{"pic.jpg", "s0.jpg", "s1.jpg", "s2.jpg"};
    const qint64 from = Catalogued("From", names);
    const qint64 to = Catalogued("To", {"other.jpg"});
    const qint64 pic = RowOf(from, "pic.jpg");
    Set(pic, "file_rating=4, file_color=2, file_tagged=1, file_caption='Cap', file_notes='Note', "
             "file_author='Ann', file_img_edited=1, file_has_tags=1, file_is_categoried=1");
    const qint64 sea = Tag("sea"), sky = Tag("sky");
    const qint64 trips = Category("Trips"), family = Category("Family");
    // Both listings get other.jpg first and the original second, so they take places 0 and 1 and a
    // copy added at the end must have place 2.
    CItemFile* other = MakeItem("other.jpg", RowOf(to, "other.jpg"));
    Own(other);
    CItemFile* original = Own(MakeItem("pic.jpg", pic));
    for (qint64 tag : {sea, sky})
        ASSERT_TRUE(Manager().AddItemsToTag({other, original}, tag));
    for (qint64 category : {trips, family})
        ASSERT_TRUE(Manager().AddItemsToCategory({other, original}, category));
    // The stack: s1 on top of s0 and s2, all at place 1.
    const qint64 s[3] = {RowOf(from, "s0.jpg"), RowOf(from, "s1.jpg"), RowOf(from, "s2.jpg")};
    // Only s1 has type 3 and no parent; s0 and s2 have type 2 and point to s1's row. All share
    // file_index 1 and differ in file_stack_index.
    for (int i = 0; i < 3; ++i)
        Set(s[i], QStringLiteral("file_index=1, file_stack_index=%1, file_item_type=%2, file_parent_id=%3")
                      .arg(i)
                      .arg(i == 1 ? 3 : 2)
                      .arg(i == 1 ? QStringLiteral("NULL") : QString::number(s[1])));
    Set(pic, "file_index=0");

    QStringList sources, destinations;
    for (const QString& name : names) {
        // The files must be at the destination before AddItems is called, which only records what
        // has already happened on disk.
        CopyOnDisk("From/" + name, "To/" + name);
        sources << m_dir.filePath("From/" + name);
        destinations << m_dir.filePath("To/" + name);
    }
    EXPECT_EQ(Manager().AddItems(sources, destinations, nullptr), 0);

    const qint64 copy = RowOf(to, "pic.jpg");
    ASSERT_NE(copy, 0);
    // The edit mark was 1 on the original but is unset on the copy; the rating, colour, tag and
    // texts are carried over.
    EXPECT_EQ(Marks(copy), "421|Cap|Note|Ann|N");
    // At the end of each listing, after other.jpg and the original.
    EXPECT_EQ(MapRow("maptag", sea, copy), "2/-1/0/NULL");
    EXPECT_EQ(MapRow("maptag", sky, copy), "2/-1/0/NULL");
    EXPECT_EQ(MapRow("mapcategory", trips, copy), "2/-1/0/NULL");
    EXPECT_EQ(MapRow("mapcategory", family, copy), "2/-1/0/NULL");
    EXPECT_EQ(FileValue("file_has_tags", copy), "1");

    const qint64 c[3] = {RowOf(to, "s0.jpg"), RowOf(to, "s1.jpg"), RowOf(to, "s2.jpg")};
    // The copies form a stack of their own: s0 and s2 must name the new row of s1 as their parent,
    // not the row in From.
    EXPECT_EQ(StackLinks(c[1]), "1/3/NULL");
    EXPECT_EQ(StackLinks(c[0]), "0/2/" + QString::number(c[1]));
    EXPECT_EQ(StackLinks(c[2]), "2/2/" + QString::number(c[1]));
    // Compared with each other rather than with a number, because what matters is that the three
    // share one place in the new folder.
    EXPECT_EQ(FileValue("file_index", c[0]), FileValue("file_index", c[1]));
    EXPECT_EQ(FileValue("file_index", c[2]), FileValue("file_index", c[1]));
}

TEST_F(AddItems, TheViewedTargetIsUsedAndKept) {
    const qint64 from = Catalogued("From", {"pic.jpg"});
    Catalogued("To", {});
    Set(RowOf(from, "pic.jpg"), "file_rating=5");
    // Opened while To is still empty, so the item found later can only have come from AddItems
    // working on this list.
    std::unique_ptr<CItemFolderSQL> target(Manager().OpenFolderSource(m_dir.filePath("To"), true, false));
    ASSERT_TRUE(target);
    CopyOnDisk("From/pic.jpg", "To/pic.jpg");
    Manager().AddItems({m_dir.filePath("From/pic.jpg")}, {m_dir.filePath("To/pic.jpg")}, target.get());
    CItemFile* copy = target->FindItemByName("pic.jpg");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetRating(), 5);
    // The rating is checked on the item in the list and, through the item's id, in its row, so the
    // two cannot drift apart unnoticed.
    EXPECT_EQ(FileValue("file_rating", copy->GetFileId()), "5");
}

TEST_F(AddItems, FoldersThatDifferOnlyInCaseStayApart) {
    // Needs a file system that tells upper from lower case; elsewhere both names would be one
    // folder.
    const qint64 upper = Catalogued("Photos", {"x.jpg"});
    const qint64 lower = Catalogued("photos", {});
    Set(RowOf(upper, "x.jpg"), "file_rating=3");
    // The viewed list shows Photos while the copy goes to photos. If the paths were compared
    // without regard to case, the copy would be taken for the file already in this list.
    std::unique_ptr<CItemFolderSQL> target(Manager().OpenFolderSource(m_dir.filePath("Photos"), false, true));
    CopyOnDisk("Photos/x.jpg", "photos/x.jpg");
    Manager().AddItems({m_dir.filePath("Photos/x.jpg")}, {m_dir.filePath("photos/x.jpg")}, target.get());
    const qint64 copy = RowOf(lower, "x.jpg");
    ASSERT_NE(copy, 0);
    EXPECT_EQ(FileValue("file_rating", copy), "3");
    EXPECT_NE(copy, RowOf(upper, "x.jpg"));
}

TEST_F(AddItems, NothingHappensForListsOfUnequalLengthOrUnknownSources) {
    const qint64 from = Catalogued("From", {"a.jpg", "b.jpg"});
    Set(RowOf(from, "a.jpg"), "file_rating=2");
    MakeDir("To");
    // Made on disk but never opened through the catalogue, so neither the folder nor its file has
    // a row.
    MakeDir("Never");
    Write(m_dir.filePath("Never/n.jpg"), "x");
    CopyOnDisk("From/a.jpg", "To/a.jpg");
    // Counted after the preparation, so any later difference comes from the calls under test.
    const int files = Count("qb_file");
    const int folders = Count("qb_folder");
    // The first pair would be valid alone, with a.jpg present on both sides. The unequal lengths
    // must stop the whole call, as sources and destinations are matched by position.
    Manager().AddItems({m_dir.filePath("From/a.jpg"), m_dir.filePath("From/b.jpg")},
                       {m_dir.filePath("To/a.jpg")}, nullptr);
    Manager().AddItems({}, {}, nullptr);
    // A folder is skipped, and a source folder never browsed carries nothing over.
    Manager().AddItems({m_dir.filePath("From"), m_dir.filePath("Never/n.jpg")},
                       {m_dir.filePath("To/From"), m_dir.filePath("To/n.jpg")}, nullptr);
    // The copied a.jpg must gain no row either, and To must not become a catalogued folder.
    EXPECT_EQ(Count("qb_file"), files);
    EXPECT_EQ(Count("qb_folder"), folders);
}

// --- Moves: the row goes with the file ---

class MoveItems : public AddItems {
protected:
    // A file of From with its marks, one tag and one category; its row id.
    qint64 MarkedFile(const QString& name) {
        const qint64 from = Catalogued("From", {name});
        const qint64 id = RowOf(from, name);
        Set(id, "file_rating=4, file_color=2, file_caption='Cap', file_notes='Note', file_has_tags=1, "
                "file_is_categoried=1");
        CItemFile* item = Own(MakeItem(name, id));
        // The item is only a carrier for the row id here; the assignments are written for that id
        // and are later read back from the database.
        EXPECT_TRUE(Manager().AddItemsToTag({item}, Tag("sea")));
        EXPECT_TRUE(Manager().AddItemsToCategory({item}, Category("Trips")));
        return id;
    }
    void MoveOnDisk(const QString& from, const QString& to) {
        // QFile::rename does not replace an existing file either, so tests that replace one delete
        // it before calling this.
        ASSERT_TRUE(QFile::rename(m_dir.filePath(from), m_dir.filePath(to))) << from.toStdString();
    }
    int LiveRows(qint64 folderId, const QString& name) {
        // A replaced row keeps its folder and name with file_index -1, so a plain count by name
        // could find two rows where one file exists.
        return Value(QStringLiteral("SELECT count(*) FROM qb_file WHERE file_folder_id=%1 AND file_name='%2' "
                                    "AND file_index!=-1;")
                         .arg(folderId)
                         .arg(name))
            .toInt();
    }
    qint64 LiveRowOf(qint64 folderId, const QString& name) {
        // Skips replaced rows, which a lookup by folder and name alone could return. No live row
        // makes an empty value, which converts to 0.
        return Value(QStringLiteral(
                         "SELECT file_id FROM qb_file WHERE file_folder_id=%1 AND file_name='%2' AND "
                         "file_index!=-1;")
                         .arg(folderId)
                         .arg(name))
            .toLongLong();
    }
    QString Assignments(qint64 fileId) {
        // Lists each tag and category with its place, such as "3@0|5@0". If either side is empty
        // the whole text is NULL, so it suits files that have both, as MarkedFile makes them.
        return Value(QStringLiteral("SELECT (SELECT group_concat(maptag_tag_id || '@' || maptag_index) FROM "
                                    "qb_maptag WHERE maptag_file_id=%1) || '|' || (SELECT "
                                    "group_concat(mapcategory_category_id || '@' || mapcategory_index) FROM "
                                    "qb_mapcategory WHERE mapcategory_file_id=%1);")
                         .arg(fileId));
    }
    // The rating a list reading the folder afresh shows for the file; -1 without the item.
    int FreshRating(const QString& folder, const QString& name) {
        // A second source is built from the database and the disk, so the answer does not depend
        // on what lists already open hold in memory.
        std::unique_ptr<CItemFolderSQL> fresh(
            Manager().OpenFolderSource(m_dir.filePath(folder), false, false));
        CItemFile* item = fresh ? fresh->FindItemByName(name) : nullptr;
        // An item found under a name spelled differently counts as missing. That keeps -1 for an
        // absent item apart from 0 for one without a rating.
        return item && item->GetFileName() == name ? item->GetRating() : -1;
    }
    bool Move(const QString& from, const QString& to, CItemFolderSQL* viewed = nullptr) {
        // Only reports the move to the catalogue; the file itself has to be moved before this
        // call.
        Manager().MoveItems({m_dir.filePath(from)}, {m_dir.filePath(to)}, viewed);
        return true;
    }
};

TEST_F(MoveItems, TheMovedFileKeepsItsRowWithEverythingOnIt) {
    const qint64 id = MarkedFile("pic.jpg");
    const qint64 from = Manager().GetFolderId(m_dir.filePath("From"));
    const qint64 to = Catalogued("To", {"other.jpg"});
    // Marks, assignments and the number of rows are noted before the move, so the checks compare
    // the same row with its own earlier state.
    const QString marks = Marks(id);
    const QString assignments = Assignments(id);
    const int rows = Count("qb_file");
    MoveOnDisk("From/pic.jpg", "To/pic.jpg");
    Move("From/pic.jpg", "To/pic.jpg");

    // The same id in the new folder, none in the old one and an unchanged count together show that
    // the row was moved rather than copied and removed.
    EXPECT_EQ(RowOf(to, "pic.jpg"), id);
    EXPECT_EQ(RowOf(from, "pic.jpg"), 0);
    EXPECT_EQ(Count("qb_file"), rows);
    EXPECT_EQ(Marks(id), marks);
    EXPECT_EQ(Assignments(id), assignments);
    // After the row already there, a single.
    EXPECT_EQ(FileValue("file_index", id), "1");
    EXPECT_EQ(StackLinks(id), "-1/0/NULL");
    EXPECT_EQ(FreshRating("To", "pic.jpg"), 4);
    EXPECT_EQ(LiveRows(to, "pic.jpg"), 1);
}

// Each way a move can end, and what the catalogue makes of it.
struct MoveCase {
    // Becomes the last part of the test's name, where only letters, digits and underscores are
    // allowed, and must differ from case to case.
    const char* what;
    // Whether From/pic.jpg was catalogued with marks before the move; if not, there is no row that
    // could travel.
    bool sourceHasRow;
    bool replacesAFile;
    // The source file is still on disk afterwards, either because it was only copied or because
    // the move failed.
    bool sourceStays;
    bool arrives;
    // The expected outcome, not an input: true only where the source had a row, the file arrived
    // and the source is gone.
    bool rowMoves;
};

class MoveCases : public MoveItems, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCases, TheRowMovesOnlyForACompletedMoveOfACataloguedFile) {
    const MoveCase& c = GetParam();
    const qint64 id = c.sourceHasRow ? MarkedFile("pic.jpg") : 0;
    if (!c.sourceHasRow) {
        // From is catalogued while empty and the file written afterwards, so the folder has a row
        // but the file has none.
        Catalogued("From", {});
        Write(m_dir.filePath("From/pic.jpg"), "x");
    }
    const qint64 from = Manager().GetFolderId(m_dir.filePath("From"));
    const qint64 to = Catalogued("To", c.replacesAFile ? QStringList{"pic.jpg"} : QStringList{});
    // Is 0 unless the case puts a file at the destination, so it also serves as the switch for the
    // checks on the replaced row.
    const qint64 replaced = RowOf(to, "pic.jpg");
    if (replaced)
        Set(replaced, "file_rating=1");
    if (c.arrives) {
        // Clears the way, since neither the copy nor the rename overwrites. Where nothing is
        // there, the remove just fails without harm.
        QFile::remove(m_dir.filePath("To/pic.jpg"));
        if (c.sourceStays)
            CopyOnDisk("From/pic.jpg", "To/pic.jpg");
        else
            MoveOnDisk("From/pic.jpg", "To/pic.jpg");
    }
    const int rows = Count("qb_file");
    const QString marks = id ? Marks(id) : QString();
    Move("From/pic.jpg", "To/pic.jpg");

    if (id) {
        EXPECT_EQ(Marks(id), marks);
        // In the cases where the row does not move it must stay in From, even when the file also
        // arrived in To.
        EXPECT_EQ(FileValue("file_folder_id", id).toLongLong(), c.rowMoves ? to : from);
    }
    // The test for id is needed because a missing row also reads as 0: without it, a file that
    // never had a row would look like one whose row moved.
    EXPECT_EQ(LiveRowOf(to, "pic.jpg") == id && id != 0, c.rowMoves);
    EXPECT_EQ(LiveRows(from, "pic.jpg"), c.sourceStays && id ? 1 : 0);
    // A file that arrives from a source without a row has none yet at this point; it gets one only
    // when the folder is next loaded.
    EXPECT_EQ(LiveRows(to, "pic.jpg"), (c.arrives && id) || c.replacesAFile ? 1 : 0);
    if (replaced && c.rowMoves) {
        // The old row is retired, not deleted, and keeps its own rating of 1 instead of taking the
        // newcomer's 4.
        EXPECT_EQ(FileValue("file_index", replaced), "-1");
        EXPECT_EQ(FileValue("file_rating", replaced), "1");
    }
    if (!c.arrives)
        EXPECT_EQ(Count("qb_file"), rows);
    // The file at the destination shows the marks it brought, whether its row moved or was copied.
    const int expected = !c.arrives ? -1 : id ? 4 : 0;
    EXPECT_EQ(FreshRating("To", "pic.jpg"), expected);
}

// The values follow the order of the fields. In "onlyCopied" the file is in both places, so the
// original keeps its row and the copy gets another; in "failed" nothing arrives and the catalogue
// stays as it was.
INSTANTIATE_TEST_SUITE_P(Moves, MoveCases,
                         ::testing::Values(MoveCase{"plain", true, false, false, true, true},
                                           MoveCase{"replacing", true, true, false, true, true},
                                           MoveCase{"sourceWithoutRow", false, false, false, true, false},
                                           MoveCase{"onlyCopied", true, false, true, true, false},
                                           MoveCase{"failed", true, false, true, false, false}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(MoveItems, AMovedFolderTakesTheRowsOfEveryFileInside) {
    Catalogued("From/Trip", {"a.jpg"});
    Catalogued("From/Trip/Day", {"b.jpg"});
    // The ids are taken before the move, as the rows are to be found by them in the new folders.
    const qint64 a = RowOf(Manager().GetFolderId(m_dir.filePath("From/Trip")), "a.jpg");
    const qint64 b = RowOf(Manager().GetFolderId(m_dir.filePath("From/Trip/Day")), "b.jpg");
    Set(a, "file_rating=2");
    Set(b, "file_rating=3");
    // As the file operations move a folder: its tree made at the destination, the files moved one
    // by one and registered, then the emptied folders removed.
    MakeDir("To/Trip/Day");
    MoveOnDisk("From/Trip/a.jpg", "To/Trip/a.jpg");
    MoveOnDisk("From/Trip/Day/b.jpg", "To/Trip/Day/b.jpg");
    // Only the files are listed, not the folders. Neither destination folder was catalogued
    // before, so the call has to give both a row to hold the files.
    Manager().MoveItems({m_dir.filePath("From/Trip/a.jpg"), m_dir.filePath("From/Trip/Day/b.jpg")},
                        {m_dir.filePath("To/Trip/a.jpg"), m_dir.filePath("To/Trip/Day/b.jpg")}, nullptr);
    // Removed only after the rows have moved, which shows that they no longer depend on the old
    // tree.
    ASSERT_TRUE(QDir(m_dir.filePath("From")).removeRecursively());
    EXPECT_EQ(RowOf(Manager().GetFolderId(m_dir.filePath("To/Trip")), "a.jpg"), a);
    EXPECT_EQ(RowOf(Manager().GetFolderId(m_dir.filePath("To/Trip/Day")), "b.jpg"), b);
    EXPECT_EQ(FreshRating("To/Trip/Day", "b.jpg"), 3);
}

TEST_F(MoveItems, AStackMovedWholeIsTheSameStackOfTheSameRows) {
    const qint64 from = Catalogued("From", {"s0.jpg", "s1.jpg", "s2.jpg"});
    const qint64 to = Catalogued("To", {});
    const qint64 s[3] = {RowOf(from, "s0.jpg"), RowOf(from, "s1.jpg"), RowOf(from, "s2.jpg")};
    // The same links as in the copy test: s1 on top with type 3, the other two pointing to its
    // row.
    for (int i = 0; i < 3; ++i)
        Set(s[i], QStringLiteral("file_index=0, file_stack_index=%1, file_item_type=%2, file_parent_id=%3")
                      .arg(i)
                      .arg(i == 1 ? 3 : 2)
                      .arg(i == 1 ? QStringLiteral("NULL") : QString::number(s[1])));
    QStringList sources, destinations;
    for (const char* name : {"s0.jpg", "s1.jpg", "s2.jpg"}) {
        MoveOnDisk(QStringLiteral("From/") + name, QStringLiteral("To/") + name);
        sources << m_dir.filePath(QStringLiteral("From/") + name);
        destinations << m_dir.filePath(QStringLiteral("To/") + name);
    }
    // The whole stack goes in one call, so the links can be kept; the member rows are not handled
    // as three separate moves.
    Manager().MoveItems(sources, destinations, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FileValue("file_folder_id", s[i]).toLongLong(), to) << i;
    // Since the rows keep their ids, the parent stored in s0 and s2 is still right without being
    // rewritten, unlike for copies.
    EXPECT_EQ(StackLinks(s[1]), "1/3/NULL");
    EXPECT_EQ(StackLinks(s[0]), "0/2/" + QString::number(s[1]));
    EXPECT_EQ(StackLinks(s[2]), "2/2/" + QString::number(s[1]));
    EXPECT_EQ(Count("qb_file"), 3);
}

TEST_F(MoveItems, TheViewedListsHoldTheMovedRowAndItsRemovalLeavesIt) {
    const qint64 id = MarkedFile("pic.jpg");
    const qint64 to = Catalogued("To", {"pic.jpg"});
    const qint64 replaced = RowOf(to, "pic.jpg");
    // The list shows the destination, whose item of the replaced file takes the moved row.
    std::unique_ptr<CItemFolderSQL> target(Manager().OpenFolderSource(m_dir.filePath("To"), false, false));
    std::unique_ptr<CItemFolderSQL> source(Manager().OpenFolderSource(m_dir.filePath("From"), false, false));
    ASSERT_TRUE(target && source);
    // Taken before the move and still held by the source list afterwards; it is the item removed
    // at the end.
    CItemFile* moving = source->FindItemByName("pic.jpg");
    ASSERT_TRUE(moving);
    QFile::remove(m_dir.filePath("To/pic.jpg"));
    MoveOnDisk("From/pic.jpg", "To/pic.jpg");
    Move("From/pic.jpg", "To/pic.jpg", target.get());
    CItemFile* landed = target->FindItemByName("pic.jpg");
    ASSERT_TRUE(landed);
    // The item at the destination must now stand for the moved row. Had it kept the id of the
    // replaced file, later changes would go to a retired row.
    EXPECT_EQ(landed->GetFileId(), id);
    EXPECT_EQ(landed->GetRating(), 4);
    EXPECT_EQ(FileValue("file_index", replaced), "-1");
    // The source's list lets go of its item: the row, now in To, stays live.
    ASSERT_TRUE(source->RemoveItems({moving}));
    // A value of -1 would mean that the old list retired the row along with its item, losing a
    // file that now lives in To.
    EXPECT_NE(FileValue("file_index", id), "-1");
    EXPECT_EQ(LiveRows(to, "pic.jpg"), 1);
}

TEST_F(MoveItems, ATagListMovingItsFileAwayKeepsTheRowAndTheTag) {
    const qint64 id = MarkedFile("pic.jpg");
    const qint64 to = Catalogued("To", {});
    CItemFolder* opened = nullptr;
    // The answer 1 stands for success, and the opened list passes to the caller, hence the
    // unique_ptr on the next line.
    ASSERT_EQ(Manager().OpenVirtualFolder(QStringLiteral("TagId:\\%1").arg(Tag("sea")), opened, nullptr), 1);
    std::unique_ptr<CItemFolder> list(opened);
    // Opening a tag list does not fill it here; the item is read only after this Load.
    ASSERT_TRUE(list->Load(CItemFolder::kFilterAllFiles, nullptr));
    ASSERT_EQ(list->GetCount(), 1);
    CItemFile* shown = list->GetItemAt(0);
    const QString assignments = Assignments(id);
    MoveOnDisk("From/pic.jpg", "To/pic.jpg");
    // MoveItems takes the SQL kind of list, so the general pointer is cast. A failed cast would
    // give null, the same as viewing nothing.
    Move("From/pic.jpg", "To/pic.jpg", dynamic_cast<CItemFolderSQL*>(list.get()));
    // The list lets go of the item it showed at the old place, as after any move.
    ASSERT_TRUE(list->RemoveItems({shown}));
    EXPECT_EQ(LiveRowOf(to, "pic.jpg"), id);
    // Letting go of the item must not be taken as removing the tag: the tag, the category and
    // their places stay as noted before the move.
    EXPECT_EQ(Assignments(id), assignments);
    EXPECT_EQ(FileValue("file_has_tags", id), "1");
}

TEST_F(MoveItems, AViewedDestinationNotListingTheFileMakesNoSecondRow) {
    const qint64 id = MarkedFile("pic.jpg");
    const qint64 to = Catalogued("To", {});
    // Opened before the file arrives, so the list has no item for it and the move must add one for
    // the existing row.
    std::unique_ptr<CItemFolderSQL> target(Manager().OpenFolderSource(m_dir.filePath("To"), false, false));
    ASSERT_TRUE(target);
    const int rows = Count("qb_file");
    MoveOnDisk("From/pic.jpg", "To/pic.jpg");
    Move("From/pic.jpg", "To/pic.jpg", target.get());
    // Two parts of the call could each register the file, one for the list and one for the move;
    // the unchanged count shows that only the moved row is used.
    EXPECT_EQ(Count("qb_file"), rows);
    CItemFile* landed = target->FindItemByName("pic.jpg");
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->GetFileId(), id);
    EXPECT_EQ(LiveRows(to, "pic.jpg"), 1);
}

TEST_F(MoveItems, AMoveAcrossFileSystemsTakesTheRowAlong) {
    // A folder in shared memory, which on Linux is usually another file system than the temporary
    // folder. The X characters are replaced to make the name unique.
    QTemporaryDir other(QStringLiteral("/dev/shm/qb-move-XXXXXX"));
    struct stat here {
    }, there{};
    // The checks run from left to right, so the device numbers are compared only after both stat
    // calls have filled them in. Equal numbers mean one file system, and the test is skipped.
    if (!other.isValid() || ::stat(QFile::encodeName(m_dir.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    const qint64 id = MarkedFile("pic.jpg");
    // Copied, checked, then the source deleted: what a move to another file system does.
    ASSERT_TRUE(QFile::copy(m_dir.filePath("From/pic.jpg"), other.filePath("pic.jpg")));
    ASSERT_TRUE(QFile::remove(m_dir.filePath("From/pic.jpg")));
    Manager().MoveItems({m_dir.filePath("From/pic.jpg")}, {other.filePath("pic.jpg")}, nullptr);
    // The destination lies outside the test's own folder tree and was never catalogued, yet the
    // file must be found there under its old id.
    EXPECT_EQ(RowOf(Manager().GetFolderId(other.path()), "pic.jpg"), id);
    EXPECT_EQ(FileValue("file_rating", id), "4");
}

TEST_F(MoveItems, ARowThatCannotMoveLeavesACopyAndNoRowIsLost) {
    const qint64 id = MarkedFile("pic.jpg");
    Catalogued("To", {});
    MoveOnDisk("From/pic.jpg", "To/pic.jpg");
    // Another program moved the row meanwhile: the move of rows fails whole and the file is
    // registered as a copy, as before.
    std::unique_ptr<CItemFolderSQL> source(Manager().OpenFolderSource(m_dir.filePath("From"), false, true));
    ASSERT_TRUE(source);
    // Changed after the list was opened, so its item still takes the row to be in From while the
    // database says otherwise.
    Set(id, "file_folder_id=999");
    const int rows = Count("qb_file");
    Manager().MoveItems({m_dir.filePath("From/pic.jpg")}, {m_dir.filePath("To/pic.jpg")}, source.get());
    // The change made by the other side is left alone; the move must not pull the row back.
    EXPECT_EQ(FileValue("file_folder_id", id), "999");
    // Exactly one row is added, the copy for the file in To, and the marks still reach it.
    EXPECT_EQ(Count("qb_file"), rows + 1);
    EXPECT_EQ(FreshRating("To", "pic.jpg"), 4);
}
