/*
 * Loads generated pictures from a temporary folder through a catalogue folder source and checks
 * both the resulting list and the rows left in qb_file. A typical test loads once to create rows,
 * changes the files on disk or the rows by SQL, then loads again and compares names, columns or a
 * dump of the tables. The fixture's Load() and Open() destroy the source made before, so its items
 * must not be used after the next call; Rescan and Reload work on the source they are called on. A
 * live row's file_index gives its place in the list, and -1 marks a row whose file is gone.
 * RowFilter, in the middle, tests the row filter alone, without files.
 */
#include <QDir>
#include <algorithm>
#include <memory>
#include <omp.h>
#include <string>

#include "FolderSourceFixture.h"
#include "QBCommon/Backups.h"
#include "platform/shell/ShellIcons.h"

class FolderSourceLoad : public FolderSourceFixture {};

// An empty catalogue makes every file new, so the load inserts three rows with file_index 0, 1 and
// 2, matching the list positions.
TEST_F(FolderSourceLoad, FirstLoadWritesARowPerFileInDisplayOrder) {
    Picture("a.jpg");
    Picture("b.jpg");
    Picture("c.jpg");
    CItemFolderSQL* folder = Load();
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(Value("SELECT group_concat(file_name || ':' || file_index) FROM qb_file ORDER BY file_id;"),
              "a.jpg:0,b.jpg:1,c.jpg:2");
    EXPECT_EQ(folder->CountCatalogueRows(), 3);
    // The listed item must hold the id of its own row, because later writes for that item go by
    // this id.
    EXPECT_EQ(folder->GetItemAt(1)->GetFileId(), RowValue("b.jpg", "file_id").toLongLong());
}

// A file missing from disk keeps its row with file_index -1, and a file without a row goes to the
// end of the stored order. Here the order c, a, b loses a.jpg and gains d.jpg, which gives c, b,
// d.
TEST_F(FolderSourceLoad, DeletedFilesAreMarkedAndNewFilesAppendedWithNewRows) {
    Picture("a.jpg");
    Picture("b.jpg");
    Picture("c.jpg");
    Load();
    // A stored manual order: c, a, b.
    Sql("UPDATE qb_file SET file_index=CASE file_name WHEN 'c.jpg' THEN 0 WHEN 'a.jpg' THEN 1 ELSE 2 END;");
    // The rating is set on the row that is about to lose its file, to show that marking a row as
    // gone does not clear what the user stored in it.
    Sql("UPDATE qb_file SET file_rating=4 WHERE file_name='a.jpg';");
    ASSERT_TRUE(QFile::remove(PathOf("a.jpg")));
    Picture("d.jpg");
    CItemFolderSQL* folder = Load();
    EXPECT_EQ(Names(folder), QStringList({"c.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(RowValue("a.jpg", "file_index"), "-1");
    EXPECT_EQ(RowValue("a.jpg", "file_rating"), "4");
    // d.jpg is third in the new list, so its index is 2. Its id is 4 because a, b and c took 1 to
    // 3 and the row of the gone a.jpg is still in the table, which therefore holds four rows.
    EXPECT_EQ(RowValue("d.jpg", "file_index"), "2");
    EXPECT_EQ(RowValue("d.jpg", "file_id"), "4");
    EXPECT_EQ(Count("qb_file"), 4);
}

TEST_F(FolderSourceLoad, ChangedFilesAndNullTimesAreUpdatedWithTheirMarksKept) {
    Picture("a.jpg");
    Picture("b.jpg");
    Load();
    Sql("UPDATE qb_file SET file_caption='harbour', file_rating=2;");
    // b.jpg does not change on disk; the NULL alone must make the load fill in the time from the
    // file, 1600000000.
    Sql("UPDATE qb_file SET file_dt_modified=NULL WHERE file_name='b.jpg';");
    // Both the content and the time of a.jpg change. The expected size is read from the disk
    // afterwards, since the length of the JPEG depends on the encoder.
    Picture("a.jpg", 1700000000, 200);
    const QString size = QString::number(QFileInfo(PathOf("a.jpg")).size());
    CItemFolderSQL* folder = Load();
    EXPECT_EQ(RowValue("a.jpg", "file_dt_modified"), "1700000000");
    EXPECT_EQ(RowValue("a.jpg", "file_size"), size);
    EXPECT_EQ(RowValue("b.jpg", "file_dt_modified"), "1600000000");
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
        EXPECT_EQ(RowValue(name, "file_caption"), "harbour");
        EXPECT_EQ(RowValue(name, "file_index"), name == "a.jpg" ? "0" : "1");
    }
    // The items must carry the new time from the disk together with the old caption and rating
    // from the row, so a change of file may not replace the row's marks with defaults.
    EXPECT_EQ(folder->GetItemAt(0)->GetCaption(), "harbour");
    EXPECT_EQ(folder->GetItemAt(0)->GetRating(), 2);
    EXPECT_EQ(folder->GetItemAt(0)->GetModifiedTime(), 1700000000);
    EXPECT_EQ(Count("qb_file"), 2);
}

// chmod leaves the modified time alone: the next load still takes the file's read-only mark from
// the disk, not the row's, and stores it.
TEST_F(FolderSourceLoad, AReadOnlyMarkChangedOnDiskIsTakenAtTheNextLoad) {
    Picture("a.jpg");
    const QString path = PathOf("a.jpg");
    const QFile::Permissions writable = QFile::permissions(path);
    // Qt reports owner and user rights as separate flags, so the write flag is cleared from both,
    // as well as from group and other.
    const QFile::Permissions readOnly =
        writable & ~(QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther | QFile::WriteUser);
    // The file is first made read-only and then writable again, so the load has to both set and
    // clear the mark. The folder is loaded for the first time inside the loop, which means the
    // second pass is the one that meets an existing row with an outdated mark.
    for (bool markedReadOnly : {true, false}) {
        SCOPED_TRACE(markedReadOnly);
        ASSERT_TRUE(QFile::setPermissions(path, markedReadOnly ? readOnly : writable));
        CItemFolderSQL* folder = Load();
        ASSERT_EQ(folder->GetCount(), 1);
        EXPECT_EQ(folder->GetItemAt(0)->IsReadOnly(), markedReadOnly);
        EXPECT_EQ(RowValue("a.jpg", "file_is_readonly"), markedReadOnly ? "1" : "0");
    }
}

TEST_F(FolderSourceLoad, AnUnchangedFolderLoadedInAnotherTimeZoneWritesNothing) {
    Picture("a.jpg");
    Picture("b.jpg");
    Load();
    const QString before = Dump();
    // The zone changes only after the first load has stored its times. If times were compared or
    // stored as local time, every file would look modified here and its row would be rewritten,
    // which the comparison of the dumps would show.
    TimeZoneScope zone("America/New_York");
    CItemFolderSQL* folder = Load();
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_EQ(Dump(), before);
}

// Names that differ only in case are two files here; each keeps its own row and marks.
TEST_F(FolderSourceLoad, NamesDifferingInCaseKeepTheirOwnRows) {
    Picture("a.jpg");
    Picture("A.JPG");
    Load();
    Sql("UPDATE qb_file SET file_rating=1 WHERE file_name='a.jpg';");
    Sql("UPDATE qb_file SET file_rating=5 WHERE file_name='A.JPG';");
    // Several loads in a row are needed because a wrong match may show only later, once one twin
    // has taken the other's row. Two rows in total and none at -1 prove that no row was abandoned
    // and replaced.
    for (int run = 0; run < 3; ++run) {
        CItemFolderSQL* folder = Load();
        ASSERT_EQ(folder->GetCount(), 2);
        for (int position = 0; position < 2; ++position) {
            CItemFile* item = folder->GetItemAt(position);
            EXPECT_EQ(item->GetRating(), item->GetFileName() == "a.jpg" ? 1 : 5) << run;
        }
    }
    EXPECT_EQ(Count("qb_file"), 2);
    EXPECT_EQ(Value("SELECT count(*) FROM qb_file WHERE file_index=-1;"), "0");
}

// A file renamed in case outside the program, with no twin: its row follows it.
TEST_F(FolderSourceLoad, ARowFindsItsFileRenamedInCase) {
    Picture("sea.jpg");
    Load();
    Sql("UPDATE qb_file SET file_rating=3;");
    // Only the case of the name changes, so an exact comparison finds no file for the row. The row
    // must then be matched without regard to case; a count of one shows that it was reused instead
    // of being marked as gone beside a new one.
    ASSERT_TRUE(QFile::rename(PathOf("sea.jpg"), PathOf("SEA.jpg")));
    CItemFolderSQL* folder = Load();
    ASSERT_EQ(Names(folder), QStringList({"SEA.jpg"}));
    EXPECT_EQ(folder->GetItemAt(0)->GetRating(), 3);
    EXPECT_EQ(Count("qb_file"), 1);
}

TEST_F(FolderSourceLoad, FilesTheViewDoesNotListKeepTheirRowsAndMarks) {
    Picture("a.jpg");
    Picture(".hidden.jpg");
    File("clip.mp4");
    ASSERT_TRUE(QDir(m_folder).mkdir("sub"));
    theSettings.m_nFilterFolders = 1;
    // The first load shows everything, so the two pictures, the clip and the subfolder each get a
    // row to which a rating can be given.
    EXPECT_EQ(Load()->GetCount(), 4);
    Sql("UPDATE qb_file SET file_rating=2;");

    // Hidden items are not enumerated at all, folders are off, and only pictures are wanted.
    theSettings.m_nFilterHidden = 0;
    theSettings.m_nFilterFolders = 0;
    EXPECT_EQ(Names(Load(0x40)), QStringList({"a.jpg"}));
    // Three of the four entries are missing from the narrowed list, but all still exist on disk.
    // Being left out by the view must not be taken for being deleted, so no row may be at -1.
    EXPECT_EQ(Value("SELECT count(*) FROM qb_file WHERE file_index=-1;"), "0");

    // With the wide view restored, the rating of 2 on all four items shows that their old rows
    // were found again and not replaced by new ones.
    theSettings.m_nFilterHidden = 1;
    theSettings.m_nFilterFolders = 1;
    CItemFolderSQL* folder = Load(0x20 | 0x40);
    ASSERT_EQ(folder->GetCount(), 4);
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(folder->GetItemAt(position)->GetRating(), 2) << position;
    EXPECT_EQ(Count("qb_file"), 4);
}

TEST_F(FolderSourceLoad, HiddenFilesAreListedWithHiddenOn) {
    Picture("a.jpg");
    Picture(".b.jpg");
    EXPECT_EQ(Names(Load()), QStringList({".b.jpg", "a.jpg"}));
    theSettings.m_nFilterHidden = 0;
    theSettings.m_nFilterSysHidden = 1;
    CItemFolderSQL* folder = Load();
    EXPECT_EQ(Names(folder), QStringList({"a.jpg"}));
    // The source remembers the names it left out in upper case, so .b.jpg has to be looked up as
    // .B.JPG.
    EXPECT_TRUE(folder->GetFilteredNames().contains(".B.JPG"));
}

// Under a rating filter the list comes from the rows, not from the disk. b.jpg lacks the rating,
// c.jpg has it but no longer exists, and new.jpg has no row to match, so a.jpg alone remains.
TEST_F(FolderSourceLoad, RatedFilterListsFromRowsAndMarksGoneFiles) {
    Picture("a.jpg");
    Picture("b.jpg");
    Picture("c.jpg");
    Load();
    Sql("UPDATE qb_file SET file_rating=3 WHERE file_name!='b.jpg';");
    ASSERT_TRUE(QFile::remove(PathOf("c.jpg")));
    Picture("new.jpg");
    CItemFolderSQL* folder = Load((3 << 16) | 0x400);
    EXPECT_EQ(Names(folder), QStringList({"a.jpg"}));
    EXPECT_EQ(RowValue("c.jpg", "file_index"), "-1");
    // An empty string means that no row exists, since RowValue gives "NULL" for a row whose column
    // is NULL. A filtered load marks gone files but does not insert new ones.
    EXPECT_EQ(RowValue("new.jpg", "file_id"), "");
}

TEST_F(FolderSourceLoad, ReloadListsRowsOfDeletedFilesAndMarksNothing) {
    Picture("a.jpg");
    Picture("b.jpg");
    Load();
    ASSERT_TRUE(QFile::remove(PathOf("a.jpg")));
    const QString before = Dump();
    CItemFolderSQL* folder = Open();
    EXPECT_TRUE(folder->Reload(0x20 | 0x40, nullptr));
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_EQ(Dump(), before);
}

// The name column has an SQL form: the rows come sorted, new files follow them unsorted.
TEST_F(FolderSourceLoad, NewFilesComeAfterRowsSortedBySql) {
    Picture("b.jpg");
    Picture("d.jpg");
    Load();
    Picture("a.jpg");
    Picture("c.jpg");
    CItemFolderSQL* folder = Open();
    // This sorts by name in descending order, so the rows come as d, b. The new a.jpg and c.jpg
    // follow in the order of the disk listing, and c.jpg, fourth in the list, is stored with index
    // 3.
    folder->SetSortKey(-1, false);
    ASSERT_TRUE(folder->Load(0x20 | 0x40, nullptr));
    EXPECT_EQ(Names(folder), QStringList({"d.jpg", "b.jpg", "a.jpg", "c.jpg"}));
    EXPECT_EQ(RowValue("c.jpg", "file_index"), "3");
}

TEST_F(FolderSourceLoad, RescanOfAnUnchangedFolderKeepsEveryItemAndWritesNothing) {
    Picture("a.jpg");
    Picture("b.jpg");
    Picture("c.jpg");
    CItemFolderSQL* folder = Load();
    // The pointers are kept to show that Rescan leaves the very same item objects in place when
    // nothing has changed, where a new Load would create others.
    const QList<CItemFile*> items = {folder->GetItemAt(0), folder->GetItemAt(1), folder->GetItemAt(2)};
    const QString before = Dump();
    ASSERT_TRUE(folder->Rescan(0x20 | 0x40, nullptr));
    ASSERT_EQ(folder->GetCount(), 3);
    for (int position = 0; position < 3; ++position)
        EXPECT_EQ(folder->GetItemAt(position), items[position]);
    EXPECT_EQ(Dump(), before);
}

TEST_F(FolderSourceLoad, RescanRemovesGoneFilesAddsNewOnesAndSparesDroppedOnes) {
    Picture("a.jpg");
    Picture("b.jpg");
    File("clip.mp4");
    CItemFolderSQL* folder = Load();
    ASSERT_EQ(folder->GetCount(), 3);
    Sql("UPDATE qb_file SET file_rating=2;");
    ASSERT_TRUE(QFile::remove(PathOf("a.jpg")));
    Picture("z.jpg");
    // The rescan uses a narrower filter than the load, so two items leave the list for different
    // reasons. a.jpg is gone from the disk and its row goes to -1; clip.mp4 is only filtered out
    // and keeps a live index and its rating.
    ASSERT_TRUE(folder->Rescan(0x40, nullptr));
    EXPECT_EQ(Names(folder), QStringList({"b.jpg", "z.jpg"}));
    EXPECT_EQ(RowValue("a.jpg", "file_index"), "-1");
    EXPECT_EQ(RowValue("clip.mp4", "file_rating"), "2");
    EXPECT_NE(RowValue("clip.mp4", "file_index"), "-1");
    // With a.jpg gone, b.jpg moves up from index 1 to 0 and the new z.jpg takes 1, so the stored
    // order has no gap.
    EXPECT_EQ(RowValue("b.jpg", "file_index"), "0");
    EXPECT_EQ(RowValue("z.jpg", "file_index"), "1");
}

TEST_F(FolderSourceLoad, WithoutAFolderRecordTheDiskIsListedAndNothingStored) {
    Picture("a.jpg");
    Picture("b.jpg");
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_folder, list)));
    // A folder id of 0 stands for a folder without a catalogue record. Load can still list from
    // the disk and succeeds without writing rows, while Reload depends on rows and returns false.
    CItemFolderSQL folder(list, qint64(0));
    g_oShellHelper.FreeITEMID(list);
    ASSERT_TRUE(folder.Load(0x20 | 0x40, nullptr));
    EXPECT_EQ(Names(&folder), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_EQ(Count("qb_file"), 0);
    EXPECT_FALSE(folder.Reload(0x20 | 0x40, nullptr));
}

// One stored row, the view settings and filter it is judged under, and the expected answer. The
// attributes go into file_attr, and the three fields after them go into the global settings that
// SetUp has already saved for restoring.
struct RowFilterCase {
    int attributes;
    int hidden;
    int sysHidden;
    int folders;
    quint32 filter;
    const char* name;
    bool passes;
};

class RowFilter : public FolderSourceFixture, public ::testing::WithParamInterface<RowFilterCase> {};

TEST_P(RowFilter, RowsPassTheViewsRules) {
    const RowFilterCase& c = GetParam();
    // The row has no file behind it, so the result can depend only on its stored name and
    // attributes, the settings and the filter.
    Sql(QStringLiteral("INSERT INTO qb_file (file_name, file_attr) VALUES ('%1', %2);")
            .arg(c.name)
            .arg(c.attributes));
    theSettings.m_nFilterHidden = c.hidden;
    theSettings.m_nFilterSysHidden = c.sysHidden;
    theSettings.m_nFilterFolders = c.folders;
    CItemFolderSQL* folder = Open();
    // The settings must be in place before this call, and the same filter is passed here and to
    // RowPassesFilter, so that the view and the row are judged by one set of rules.
    folder->ApplyViewFilter(c.filter);
    CppSQLite3Query row = DB().ExecQuery("SELECT * FROM qb_file;");
    EXPECT_EQ(folder->RowPassesFilter(row, c.filter, nullptr), c.passes);
}

// The cases differ in few values so that each rule can be seen alone. The folder row passes or
// fails with the folders setting even though 0x40 asks for pictures; h.jpg fails with hidden off
// whichever value sysHidden has; clip.mp4 fails under 0x40 but passes once 0x20 or 0x400 is added.
INSTANTIATE_TEST_SUITE_P(Cases, RowFilter,
                         ::testing::Values(RowFilterCase{0x12, 1, 0, 1, 0x40, "dir", true},
                                           RowFilterCase{0x12, 1, 0, 0, 0x40, "dir", false},
                                           RowFilterCase{0x02, 0, 0, 1, 0x40, "h.jpg", false},
                                           RowFilterCase{0x02, 0, 1, 1, 0x40, "h.jpg", false},
                                           RowFilterCase{0x00, 1, 0, 0, 0x40, "clip.mp4", false},
                                           RowFilterCase{0x00, 1, 0, 0, 0x60, "clip.mp4", true},
                                           RowFilterCase{0x00, 1, 0, 0, 0x40 | 0x400, "clip.mp4", true},
                                           RowFilterCase{0x00, 1, 0, 0, 0x40, "p.png", true}));

// A backup folder and its marker are hidden names: a name in the folder's ".hidden" and a dot
// name are listed only while hidden files are shown (Filters/Hidden, off by default).
TEST_F(FolderSourceLoad, HiddenNamesAreListedOnlyWhileHiddenFilesAreShown) {
    Picture("a.jpg");
    Picture("listed.jpg");
    Picture(".dot.jpg");
    ASSERT_TRUE(BackupFile(PathOf("a.jpg")));
    // Neither of these two names begins with a dot, so they can be recognised as hidden only
    // through this list. The list file itself is hidden by its own leading dot.
    File(".hidden", "listed.jpg\n[QuorbelBackups]\n");
    theSettings.m_nFilterFolders = 1;
    for (const auto& [hidden, expected] :
         {std::pair{0, QStringList{"a.jpg"}},
          std::pair{1, QStringList{"[QuorbelBackups]", ".dot.jpg", ".hidden", "a.jpg", "listed.jpg"}}}) {
        SCOPED_TRACE(hidden);
        theSettings.m_nFilterHidden = hidden;
        QStringList names = Names(Load(0x20));
        // Both lists are sorted before the comparison, so the test is about which names appear and
        // not about where folders or dot names are placed.
        names.sort();
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(names, sorted);
    }
}

TEST_F(FolderSourceLoad, AnExtensionFilterListsOnlyThatExtension) {
    Picture("a.jpg");
    QImage(4, 4, QImage::Format_RGB32).save(PathOf("b.png"), "PNG");
    CItemFolderSQL* folder = Open();
    // The upper-case filter has to match b.png, so extensions are compared without regard to case.
    const QString extension = QStringLiteral("PNG");
    ASSERT_TRUE(folder->Load(0x20 | 0x40, &extension));
    EXPECT_EQ(Names(folder), QStringList({"b.png"}));
    EXPECT_TRUE(folder->IsExtensionFilterActive());
    // The map of extensions covers the whole folder and not just the filtered list: jpg is counted
    // although a.jpg is not shown.
    EXPECT_EQ(folder->GetExtensionTypes().size(), 2);

    // A refresh keeps b.png and still knows every extension of the folder.
    QImage(4, 4, QImage::Format_RGB32).save(PathOf("c.bmp"), "BMP");
    ASSERT_TRUE(folder->Rescan(0x20 | 0x40, &extension));
    EXPECT_EQ(Names(folder), QStringList({"b.png"}));
    QStringList known = folder->GetExtensionTypes().keys();
    known.sort();
    EXPECT_EQ(known, QStringList({"bmp", "jpg", "png"}));
}

// Without a folder record no row meets a catalogue condition: the folders are listed, the files
// are not, and the location still opens.
TEST_F(FolderSourceLoad, ACatalogueConditionWithoutAFolderRecordListsTheFoldersOnly) {
    Picture("a.jpg");
    ASSERT_TRUE(QDir(m_folder).mkpath("sub"));
    theSettings.m_nFilterFolders = 1;
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(m_folder, list)));
    CItemFolderSQL folder(list, qint64(0));
    g_oShellHelper.FreeITEMID(list);
    // The folder passes this condition without a row, but a file needs a row that meets it. The
    // same must hold for Rescan, which would otherwise add a.jpg as a new file.
    const quint32 tagged = (1u << 16) | 0x400;
    ASSERT_TRUE(folder.Load(tagged, nullptr));
    EXPECT_EQ(Names(&folder), QStringList({"sub"}));
    ASSERT_TRUE(folder.Rescan(tagged, nullptr));
    EXPECT_EQ(Names(&folder), QStringList({"sub"}));
}

// A listing query that fails ends the load with false; the files are still listed.
TEST_F(FolderSourceLoad, AnSqlErrorEndsTheLoadWithTheDiskListed) {
    Picture("a.jpg");
    Picture("b.jpg");
    Load();
    Sql("ALTER TABLE qb_file ADD COLUMN spare INTEGER;");
    // The table is rebuilt with just three columns, so it still exists and holds the rows, but a
    // query that needs file_name or any other dropped column fails.
    Sql("CREATE TABLE qb_file_copy AS SELECT file_id, file_folder_id, file_index FROM qb_file;");
    Sql("DROP TABLE qb_file;");
    Sql("CREATE TABLE qb_file AS SELECT * FROM qb_file_copy;");
    CItemFolderSQL* folder = Open();
    EXPECT_FALSE(folder->Load(0x20 | 0x40, nullptr));
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "b.jpg"}));
    EXPECT_FALSE(folder->Reload(0x20 | 0x40, nullptr));
}

TEST_F(FolderSourceLoad, AGoneFileIsMarkedBesideAFilteredTwin) {
    Picture("A.JPG");
    Picture("a.jpg");
    QImage(4, 4, QImage::Format_RGB32).save(PathOf("b.png"), "PNG");
    Load();
    ASSERT_TRUE(QFile::remove(PathOf("A.JPG")));
    // The extension filter drops a.jpg, whose upper-case name is that of the gone A.JPG.
    CItemFolderSQL* folder = Open();
    const QString extension = QStringLiteral("png");
    ASSERT_TRUE(folder->Load(0x20 | 0x40, &extension));
    EXPECT_EQ(Names(folder), QStringList({"b.png"}));
    // A.JPG and a.jpg are the same name in upper case. If the filtered names were checked in that
    // form alone, the gone A.JPG would pass for the filtered a.jpg and stay live, so the two rows
    // must be told apart by exact name.
    EXPECT_EQ(RowValue("A.JPG", "file_index"), "-1");
    EXPECT_NE(RowValue("a.jpg", "file_index"), "-1");
}

TEST_F(FolderSourceLoad, RescanUnderAnAttributeFilterListsTheRowsAgain) {
    Picture("a.jpg");
    Picture("b.jpg");
    Load();
    Sql("UPDATE qb_file SET file_rating=3 WHERE file_name='b.jpg';");
    CItemFolderSQL* folder = Load((3 << 16) | 0x400);
    ASSERT_EQ(Names(folder), QStringList({"b.jpg"}));
    // a.jpg now meets the condition through a change in its row alone, with nothing changed on
    // disk. Rescan must therefore query the rows again, since a comparison of the listing with the
    // disk would not find it.
    Sql("UPDATE qb_file SET file_rating=3;");
    ASSERT_TRUE(folder->Rescan((3 << 16) | 0x400, nullptr));
    EXPECT_EQ(Names(folder), QStringList({"a.jpg", "b.jpg"}));
}

// A catalogue that cannot be read fails the load; the error is not passed on to end the program.
TEST_F(FolderSourceLoad, ACatalogueThatCannotBeReadFailsTheLoad) {
    Picture("a.jpg");
    CItemFolderSQL* folder = Open();
    // The table is dropped after Open(), because opening the source needs the catalogue to look up
    // the folder's id.
    Sql("DROP TABLE qb_file;");
    EXPECT_FALSE(folder->Load(0x20 | 0x40, nullptr));
}

// The reconcile of a load is one step: when one of its writes fails, the new names are not left
// inserted beside the vanished ones still live.
TEST_F(FolderSourceLoad, AFailedWriteLeavesTheWholeReconcileUndone) {
    Picture("a.jpg");
    Picture("b.jpg");
    Load();
    const QString before = Dump();
    ASSERT_TRUE(QFile::remove(PathOf("a.jpg")));
    Picture("c.jpg");
    // The trigger refuses exactly the update that marks a.jpg as gone, while the insert of c.jpg
    // is allowed. An unchanged dump therefore shows that the insert was rolled back as well.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE OF file_index ON qb_file WHEN NEW.file_index = -1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    CItemFolderSQL* folder = Load();
    EXPECT_EQ(Names(folder), QStringList({"b.jpg", "c.jpg"}));
    EXPECT_EQ(Dump(), before);

    Sql("DROP TRIGGER refuse;");
    // Once the trigger is gone, the next load completes the same work from the start: a.jpg goes
    // to -1, c.jpg gets its row, and the table holds three rows.
    Load();
    EXPECT_EQ(Value("SELECT group_concat(file_name) FROM qb_file WHERE file_index != -1 ORDER BY file_id;"),
              "b.jpg,c.jpg");
    EXPECT_EQ(Count("qb_file"), 3);
}

// Another program listed the folder between this one's look at the rows and its insert: the rows
// it wrote are taken, not doubled.
TEST_F(FolderSourceLoad, InsertingRowsThatExistAlreadyTakesThem) {
    Picture("a.jpg");
    Picture("b.jpg");
    CItemFolderSQL* folder = Load();
    const QString before = Dump();
    const qint64 id = folder->GetItemAt(1)->GetFileId();
    // An id of 0 makes the item look as if it had no row, although b.jpg has one. The insert must
    // leave the table unchanged and give the item the id of the existing row.
    folder->GetItemAt(1)->SetFileId(0);
    EXPECT_TRUE(Manager().InsertFolderFileRows(folder, 0, folder->GetCount()));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(folder->GetItemAt(1)->GetFileId(), id);
}

// The walk's status stands for a read of each file: on the first visit, which stores it, and on
// the unchanged second one, which compares it with the rows.
TEST_F(FolderSourceLoad, ListedItemsCarryWhatTheirFilesRead) {
    Picture("a.jpg");
    File("locked.txt");
    ASSERT_TRUE(QFile::setPermissions(PathOf("locked.txt"), QFileDevice::ReadOwner));
    // A link has a status of its own beside that of its target, so it shows whether the folder
    // walk picks the same one as a direct read of the path. locked.txt does the same for the
    // read-only attribute.
    ASSERT_TRUE(QFile::link("a.jpg", PathOf("link.jpg")));
    for (int visit = 0; visit < 2; ++visit) {
        CItemFolderSQL* folder = Load(0x20);
        ASSERT_EQ(folder->GetCount(), 3);
        for (int i = 0; i < folder->GetCount(); ++i) {
            CItemFile* item = folder->GetItemAt(i);
            const QString name = item->GetFileName();
            const std::string label = name.toStdString() + " on visit " + std::to_string(visit);
            // This item is made from the path alone and reads its file directly, which gives
            // values independent of both the folder walk and the catalogue.
            std::unique_ptr<CItemFile> read(CItemFileFromPath(item->GetPath(), nullptr));
            ASSERT_EQ(read->RefreshFileStatus(), 1) << label;
            EXPECT_EQ(item->GetFileSize(), read->GetFileSize()) << label;
            EXPECT_EQ(item->GetModifiedTime(), read->GetModifiedTime()) << label;
            EXPECT_EQ(item->GetCreatedTime(), read->GetCreatedTime()) << label;
            EXPECT_EQ(item->GetAccessedTime(), read->GetAccessedTime()) << label;
            EXPECT_EQ(item->GetAttributes(), read->GetAttributes()) << label;
            EXPECT_FALSE(item->IsFolder()) << label;
            EXPECT_EQ(item->GetDisplayName(), name) << label;
            EXPECT_EQ(item->GetTypeName(), ShellTypeName(name, false)) << label;
            EXPECT_EQ(item->GetIconIndex(), ShellIconIndex(name, false)) << label;
        }
    }
    EXPECT_EQ(Value("SELECT count(*) FROM qb_file;"), "3");
}

// A stored order that leaves the listing's order now and then: every row still finds its own
// file, with its marks, and nothing is written.
TEST_F(FolderSourceLoad, RowsInAnOrderOfTheirOwnFindTheirFiles) {
    const QStringList names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
    for (const QString& name : names)
        Picture(name);
    Load();
    // The order d, e, a, f, b, c follows the listing for a step, then jumps back or ahead. A
    // matcher that walks rows and files side by side has to find its place again after each jump.
    Sql("UPDATE qb_file SET file_index=CASE file_name WHEN 'd.jpg' THEN 0 WHEN 'e.jpg' THEN 1 WHEN 'a.jpg' "
        "THEN 2 WHEN 'f.jpg' THEN 3 WHEN 'b.jpg' THEN 4 ELSE 5 END;");
    // Ids 1 to 6 give the ratings 1, 2, 3, 4, 0 and 1. a.jpg and f.jpg share a rating, so the
    // caption, which repeats the file name, is what tells those two apart.
    Sql("UPDATE qb_file SET file_rating=file_id % 5, file_caption=file_name;");
    const QString before = Dump();
    for (int run = 0; run < 2; ++run) {
        CItemFolderSQL* folder = Load();
        EXPECT_EQ(Names(folder), QStringList({"d.jpg", "e.jpg", "a.jpg", "f.jpg", "b.jpg", "c.jpg"})) << run;
        for (int position = 0; position < folder->GetCount(); ++position) {
            CItemFile* item = folder->GetItemAt(position);
            const QString name = item->GetFileName();
            EXPECT_EQ(item->GetFileId(), RowValue(name, "file_id").toLongLong()) << name.toStdString();
            EXPECT_EQ(item->GetRating(), RowValue(name, "file_rating").toInt()) << name.toStdString();
            EXPECT_EQ(item->GetCaption(), name);
        }
        EXPECT_EQ(Dump(), before) << run;
    }
}

// A folder large enough to have its items made on several threads: every item carries what its
// file reads, on the first visit (rows inserted in listing order) and on the second (rows
// matched, nothing written).
TEST_F(FolderSourceLoad, ALargeFolderListsWhatEachFileReadsOnEveryVisit) {
    constexpr int kFiles = 5000;
    // The padded numbers make name order equal to number order, so item i must be file i. Sizes
    // run from 0 to 6 bytes: file 4 is IMG_00004.JPG with 4 bytes, and file 7 is IMG_00007.JPG and
    // empty. The bytes are no real images, so type and icon can come only from the name.
    for (int i = 0; i < kFiles; ++i)
        Write(PathOf(QStringLiteral("IMG_%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 3 ? ".JPG" : ".png")),
              QByteArray(i % 7, 'x'));
    const int threads = omp_get_max_threads();
    // At least four threads are requested so that the work is also divided on a machine with fewer
    // processors. The earlier number is set again at the end.
    omp_set_num_threads(std::max(threads, 4));
    QString stored;
    for (int visit = 0; visit < 2; ++visit) {
        CItemFolderSQL* folder = Load(0x20 | 0x40);
        ASSERT_EQ(folder->GetCount(), kFiles);
        // Each file's row id and index by its name.
        QHash<QString, std::pair<qint64, int>> rows;
        for (CppSQLite3Query q = DB().ExecQuery("SELECT file_name, file_id, file_index FROM qb_file;");
             !q.Eof(); q.NextRow())
            rows.insert(q.GetFieldText(0), {q.GetInt64FieldAt(1), q.GetIntFieldAt(2)});
        ASSERT_EQ(rows.size(), kFiles);
        for (int i = 0; i < kFiles; ++i) {
            CItemFile* item = folder->GetItemAt(i);
            const QString name = item->GetFileName();
            const std::string label = name.toStdString() + " on visit " + std::to_string(visit);
            ASSERT_EQ(
                name,
                QStringLiteral("IMG_%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 3 ? ".JPG" : ".png"));
            EXPECT_EQ(item->GetPath(), PathOf(name)) << label;
            EXPECT_EQ(item->GetDisplayName(), name) << label;
            EXPECT_EQ(item->GetFileSize(), quint64(i % 7)) << label;
            EXPECT_EQ(item->GetTypeName(), ShellTypeName(name, false)) << label;
            EXPECT_EQ(item->GetIconIndex(), ShellIconIndex(name, false)) << label;
            EXPECT_EQ(item->GetFileId(), rows.value(name).first) << label;
            EXPECT_EQ(rows.value(name).second, i) << label;
        }
        // The state after the first visit is the reference; the second visit must match all 5000
        // rows and leave the tables as they were.
        if (visit == 0)
            stored = Dump();
    }
    omp_set_num_threads(threads);
    EXPECT_EQ(Dump(), stored);
}

// New rows go in many to a statement, each with the id the catalogue would have given it alone:
// one more than the largest the table ever had, a removed row's id included, in listing order.
TEST_F(FolderSourceLoad, NewRowsTakeTheIdsTheCatalogueWouldGiveThemOneByOne) {
    Picture("a.jpg");
    Picture("b.jpg");
    Picture("c.jpg");
    Load();
    // Both the row and the file are removed, so c.jpg does not return as a new file. Its id 3
    // remains the largest ever given, and the next one must be 4 although the largest id in the
    // table is now 2.
    Sql("DELETE FROM qb_file WHERE file_name='c.jpg';");
    ASSERT_TRUE(QFile::remove(PathOf("c.jpg")));
    // 103 new files: two full statements and three rows on their own.
    for (int i = 0; i < 103; ++i)
        File(QStringLiteral("new%1.txt").arg(i, 3, 10, QLatin1Char('0')));
    CItemFolderSQL* folder = Load(0x20 | 0x40);
    ASSERT_EQ(folder->GetCount(), 105);
    for (int i = 0; i < 103; ++i) {
        // a.jpg and b.jpg hold positions 0 and 1, so new file i is at 2 + i with id 4 + i. The
        // last one, new102.txt, has index 104 and id 106.
        CItemFile* item = folder->GetItemAt(2 + i);
        const QString name = QStringLiteral("new%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(item->GetFileName(), name);
        EXPECT_EQ(item->GetFileId(), 4 + i) << name.toStdString();
        EXPECT_EQ(RowValue(name, "file_id"), QString::number(4 + i)) << name.toStdString();
        EXPECT_EQ(RowValue(name, "file_index"), QString::number(2 + i)) << name.toStdString();
        EXPECT_EQ(RowValue(name, "file_size"), "4") << name.toStdString();
    }
    // Three earlier ids and 103 new ones make 106. The sequence must have moved along with the
    // rows inserted many at a time, or a later single insert could be given an id already in use.
    EXPECT_EQ(Value("SELECT seq FROM sqlite_sequence WHERE name='qb_file';"), "106");
    // The next row, inserted alone, follows them.
    File("later.txt");
    Load(0x20 | 0x40);
    EXPECT_EQ(RowValue("later.txt", "file_id"), "107");
}

// An insert refused on its own keeps the rows written before it, and their items their ids; a
// reconcile that is undone whole takes back the ids its inserts gave the new items, which the
// next rows inserted would take again.
TEST_F(FolderSourceLoad, NewItemsKeepTheIdsOfTheirRowsAndNoMore) {
    for (int i = 0; i < 60; ++i)
        File(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    // f59.txt is the last of the 60 files and falls among the ten rows that follow a full
    // statement of fifty. All 59 rows before it are already written when it is refused.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON qb_file WHEN NEW.file_name = 'f59.txt' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    CItemFolderSQL* folder = Load(0x20 | 0x40);
    ASSERT_EQ(folder->GetCount(), 60);
    EXPECT_EQ(Count("qb_file"), 59);
    for (int i = 0; i < 59; ++i)
        EXPECT_EQ(folder->GetItemAt(i)->GetFileId(),
                  RowValue(folder->GetItemAt(i)->GetFileName(), "file_id").toLongLong());
    // An id of 0 says that the item has no row. The file is listed all the same, because it exists
    // on disk.
    EXPECT_EQ(folder->GetItemAt(59)->GetFileId(), 0);
    Sql("DROP TRIGGER refuse;");

    // With the trigger gone this load gives f59.txt its row, so the next step starts with a row
    // for every file.
    Load(0x20 | 0x40);
    ASSERT_TRUE(QFile::remove(PathOf("f00.txt")));
    File("new.txt");
    Sql("CREATE TRIGGER refuse BEFORE UPDATE OF file_index ON qb_file WHEN NEW.file_index = -1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    folder = Load(0x20 | 0x40);
    // New files are appended after those with rows, so new.txt is the last item. Its insert was
    // undone together with the refused mark on f00.txt, and a leftover id would make the item
    // point to whichever row receives that id next.
    CItemFile* added = folder->GetItemAt(folder->GetCount() - 1);
    ASSERT_EQ(added->GetFileName(), "new.txt");
    EXPECT_EQ(added->GetFileId(), 0);
    EXPECT_EQ(RowValues("new.txt", "file_id"), QStringList());
}
