/*
 * Checks how folder paths become rows and come back: a path is split into one qb_folder row per
 * component, each pointing at its parent, under a row in qb_folder_root. GetFolderId finds or
 * creates that chain and GetFolderPath rebuilds the text from it, so tests can go both ways and
 * compare. Other tests cover file ids, renames of files, stacks and folders, damaged rows, and
 * threads that read and create at once. An id of 0 stands for no record.
 */
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "CatalogueRowsFixture.h"

namespace {

// Gives the number of qb_folder rows expected for a path: empty parts are skipped, so /a/b/ counts
// 2. For / alone it gives 0, although that path gets a row of its own.
int ComponentCount(const QString& path) {
    return int(path.split(u'/', Qt::SkipEmptyParts).size());
}

} // namespace

class FolderRecords : public CatalogueRowsFixture {};

TEST_F(FolderRecords, FirstVisitWritesTheChainAndASecondFindsIt) {
    const QString path = MakeDir("Photos/2009");
    const qint64 id = Manager().GetFolderId(path, nullptr, true);
    ASSERT_NE(id, 0);
    EXPECT_EQ(Count("qb_folder_root"), 1);
    // Joining the last four columns also shows that none is NULL, because || with a NULL operand
    // gives NULL instead of the text ending in the second bar.
    EXPECT_EQ(Value("SELECT folder_root_name || '|' || folder_root_path || '|' || folder_root_disc || "
                    "folder_root_type || folder_root_vol || folder_root_fs FROM qb_folder_root;"),
              "/|/|");
    EXPECT_EQ(Count("qb_folder"), ComponentCount(path));
    // Each row points at the one above it; the first at 0.
    qint64 expectedParent = 0;
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
        // The lookup is by name alone and takes the first match, which needs every component of
        // the path to have a different name.
        CppSQLite3Statement s = DB().CompileStatement("SELECT folder_id, folder_parent_id, folder_sort, "
                                                      "folder_type FROM qb_folder WHERE folder_name = ?1;");
        s.BindText(1, name);
        CppSQLite3Query q = s.ExecQuery();
        ASSERT_FALSE(q.Eof()) << name.toStdString();
        EXPECT_EQ(q.GetInt64Field("folder_parent_id"), expectedParent);
        EXPECT_EQ(q.GetIntField("folder_sort", -1), 0);
        EXPECT_EQ(q.GetIntField("folder_type", -1), 0);
        expectedParent = q.GetInt64Field("folder_id");
    }
    EXPECT_EQ(expectedParent, id);

    const int folders = Count("qb_folder");
    EXPECT_EQ(Manager().GetFolderId(path, nullptr, true), id);
    EXPECT_EQ(Manager().GetFolderId(path + "/", nullptr, false), id);
    EXPECT_EQ(Count("qb_folder"), folders);
    EXPECT_EQ(Count("qb_folder_root"), 1);
    EXPECT_EQ(Manager().GetFolderPath(id), path);
}

TEST_F(FolderRecords, NothingIsWrittenWithoutCreateOrForAPathNotOnDisk) {
    const QString path = MakeDir("Photos");
    struct Case {
        QString path;
        bool create;
    };
    // The first case is a real folder without the create flag, and the second is not on disk. The
    // .. and // spellings lead to a folder that exists, yet they are refused: a path must already
    // be in its plain form. Both tables stay empty, so the refusal comes before even the root row
    // is written.
    const Case cases[] = {
        {path, false},           {path + "/missing", true},   {"", true},
        {"relative/path", true}, {path + "/../Photos", true}, {m_dir.path() + "//Photos", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Manager().GetFolderId(c.path, nullptr, c.create), 0) << c.path.toStdString();
        EXPECT_EQ(Count("qb_folder_root"), 0);
        EXPECT_EQ(Count("qb_folder"), 0);
    }
}

TEST_F(FolderRecords, PathsComeBackExactlyAsTheyWentIn) {
    // Quotes and non-ASCII letters must survive unchanged, and Photos and photos are two folders
    // here, which needs a file system that tells case apart.
    const QStringList paths = {
        MakeDir("Photos 2009"),  MakeDir("Ann's pictures/it's 'quoted'"),
        MakeDir("Ünïcode/日本"), MakeDir("Photos"),
        MakeDir("photos"),
    };
    QList<qint64> ids;
    for (const QString& path : paths) {
        const qint64 id = Manager().GetFolderId(path, nullptr, true);
        ASSERT_NE(id, 0) << path.toStdString();
        EXPECT_EQ(Manager().GetFolderPath(id), path);
        EXPECT_EQ(Manager().GetFolderId(path), id);
        EXPECT_FALSE(ids.contains(id)) << path.toStdString();
        ids << id;
    }
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_folder WHERE folder_name IN ('Photos', 'photos');"),
              2);
    EXPECT_EQ(Manager().GetFolderPath(0), QString());
}

TEST_F(FolderRecords, TheRootIsOneRowNamedSlash) {
    // The root has no components, so its row carries / as the name. Other paths do not include
    // such a row: their first component has parent 0.
    const qint64 id = Manager().GetFolderId("/", nullptr, true);
    ASSERT_NE(id, 0);
    EXPECT_EQ(Value("SELECT folder_name FROM qb_folder;"), "/");
    EXPECT_EQ(Manager().GetFolderPath(id), "/");
    EXPECT_EQ(Manager().GetFolderId("/"), id);
}

TEST_F(FolderRecords, SortKeyIsReadWithTheId) {
    const QString path = MakeDir("sorted");
    const qint64 id = Manager().GetFolderId(path, nullptr, true);
    // Direction is stored as the sign: column 5 with ascending false becomes -5.
    ASSERT_TRUE(Manager().StoreFolderSortKey(5, id, false));
    int sort = 99;
    EXPECT_EQ(Manager().GetFolderId(path, &sort), id);
    EXPECT_EQ(sort, -5);
    // A NULL key is handed back as 0, while a failed lookup leaves the caller's variable as it
    // was, here 7.
    DB().ExecUpdate("UPDATE qb_folder SET folder_sort = NULL;");
    EXPECT_EQ(Manager().GetFolderId(path, &sort), id);
    EXPECT_EQ(sort, 0);
    sort = 7;
    EXPECT_EQ(Manager().GetFolderId(path + "/none", &sort), 0);
    EXPECT_EQ(sort, 7);
}

TEST_F(FolderRecords, ADamagedChainGivesNoPath) {
    const qint64 id = Manager().GetFolderId(MakeDir("a/b"), nullptr, true);
    qint64 root = 0, parent = 0;
    Manager().ReadFolderRow(id, root, parent);
    // The parent of b's parent made b itself: a cycle.
    CppSQLite3Statement cycle =
        DB().CompileStatement("UPDATE qb_folder SET folder_parent_id = ?1 WHERE folder_id = ?2;");
    cycle.BindInt64(1, id);
    cycle.BindInt64(2, parent);
    ASSERT_EQ(cycle.ExecUpdate(), 1);
    // Following parents now goes b, a, b and on without reaching 0, so the walk has to be ended
    // some other way than by a parent of 0.
    EXPECT_EQ(Manager().GetFolderPath(id), QString());
    EXPECT_EQ(Manager().GetFolderPath(id + 1000), QString());
}

TEST_F(FolderRecords, FileIdsAreFoundByFolderAndExactName) {
    const qint64 folder = Manager().GetFolderId(MakeDir("f"), nullptr, true);
    CppSQLite3Statement insert =
        DB().CompileStatement("INSERT INTO qb_file (file_name, file_folder_id) VALUES (?1, ?2);");
    for (const char* name : {"a.jpg", "A.JPG", "it's.jpg"}) {
        insert.BindText(1, name);
        insert.BindInt64(2, folder);
        insert.ExecUpdate();
    }
    EXPECT_EQ(Manager().GetFileId(folder, "a.jpg"), 1);
    EXPECT_EQ(Manager().GetFileId(folder, "A.JPG"), 2);
    EXPECT_EQ(Manager().GetFileId(folder, "it's.jpg"), 3);
    // A.jpg differs from both stored spellings, so there is no fall-back to a match that ignores
    // case.
    EXPECT_EQ(Manager().GetFileId(folder, "A.jpg"), 0);
    EXPECT_EQ(Manager().GetFileId(folder + 1, "a.jpg"), 0);
    EXPECT_EQ(Manager().GetFileId(0, "a.jpg"), 0);
    EXPECT_EQ(Manager().GetFileId(folder, ""), 0);
}

TEST_F(FolderRecords, RenamesByIdStoreTheNewName) {
    const QString path = MakeDir("old");
    const qint64 folder = Manager().GetFolderId(path, nullptr, true);
    DB().ExecUpdate("INSERT INTO qb_file (file_name) VALUES ('x.jpg');");
    EXPECT_TRUE(Manager().RenameFileById("Y'.jpg", 1));
    EXPECT_EQ(Value("SELECT file_name FROM qb_file WHERE file_id = 1;"), "Y'.jpg");
    // Only the row changes: the directory on disk is still called old, and GetFolderPath builds
    // its answer from the rows.
    EXPECT_TRUE(Manager().RenameFolderById("new", folder));
    EXPECT_EQ(Manager().GetFolderPath(folder), m_dir.filePath("new"));
    EXPECT_FALSE(Manager().RenameFileById("z.jpg", 0));
    EXPECT_FALSE(Manager().RenameFileById("", 1));
    EXPECT_FALSE(Manager().RenameFolderById("", folder));
    EXPECT_EQ(Value("SELECT file_name FROM qb_file WHERE file_id = 1;"), "Y'.jpg");
}

TEST_F(FolderRecords, EightThreadsMakingOneDeepPathLeaveOneChain) {
    const QString path = MakeDir("t/u/v/w/x/y/z/deep");
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<qint64> ids(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread fills
        // its own element of a vector that is sized beforehand, so the writes need no lock, and
        // the results are read after the joins.
        threads.emplace_back([&, i] {
            // Each thread counts itself in and waits for the other seven, so that the eight calls
            // start close together and compete to create the same rows.
            ++ready;
            while (ready < kThreads)
                std::this_thread::yield();
            ids[size_t(i)] = Manager().GetFolderId(path, nullptr, true);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (qint64 id : ids)
        EXPECT_EQ(id, ids[0]);
    ASSERT_NE(ids[0], 0);
    EXPECT_EQ(Count("qb_folder_root"), 1);
    EXPECT_EQ(Count("qb_folder"), ComponentCount(path));
    // Every parent id names an existing row of the same root, and the chain gives the path.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_folder f WHERE f.folder_parent_id <> 0 AND NOT EXISTS "
                              "(SELECT 1 FROM qb_folder p WHERE p.folder_id = f.folder_parent_id AND "
                              "p.folder_root_id = f.folder_root_id);"),
              0);
    // Just one row may start the chain; a second one would mean two threads had each created the
    // first component.
    EXPECT_EQ(DB().ExecScalar("SELECT COUNT(*) FROM qb_folder WHERE folder_parent_id = 0;"), 1);
    EXPECT_EQ(Manager().GetFolderPath(ids[0]), path);
}

TEST_F(FolderRecords, RenamingAStackStoresEachMembersNameUnderItsOwnId) {
    CItemFile* plain = AddItem("plain.jpg");
    CItemFileStack* stack = AddStack({0, 0, 0});
    // Two positions give four rows, since a stack is written member by member. The members share
    // the name m0.jpg, so only the id can tell which row gets which new name.
    ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, 2));
    ASSERT_EQ(Column("file_name"), QStringList({"plain.jpg", "m0.jpg", "m0.jpg", "m0.jpg"}));
    for (int i = 0; i < 3; ++i)
        stack->GetMember(i)->SetFileName(QString("renamed %1.jpg").arg(i));
    ASSERT_TRUE(Manager().RenameFileItem(stack));
    EXPECT_EQ(Column("file_name"),
              QStringList({"plain.jpg", "renamed 0.jpg", "renamed 1.jpg", "renamed 2.jpg"}));
    plain->SetFileName("Plain.JPG");
    stack->GetMember(1)->SetFileName("again.jpg");
    ASSERT_TRUE(Manager().RenameFileItems({plain, stack}));
    EXPECT_EQ(Column("file_name"), QStringList({"Plain.JPG", "renamed 0.jpg", "again.jpg", "renamed 2.jpg"}));
    // An empty list counts as done, unlike a null item.
    EXPECT_TRUE(Manager().RenameFileItems({}));
    EXPECT_FALSE(Manager().RenameFileItem(nullptr));
}

TEST_F(FolderRecords, FolderItemsAreRenamedThroughTheirFolderRecords) {
    const QString parent = MakeDir("parent");
    const QString before = MakeDir("parent/before");
    const qint64 id = Manager().GetFolderId(before, nullptr, true);
    std::unique_ptr<CItemFile> folder(CItemFileFromFolderAndName(parent, "before"));
    folder->SetAttributes(CItemFile::kAttrDirectory);
    std::unique_ptr<CItemFile> unrecorded(CItemFileFromFolderAndName(parent, "elsewhere"));
    unrecorded->SetAttributes(CItemFile::kAttrDirectory);
    std::unique_ptr<CItemFile> file(CItemFileFromFolderAndName(parent, "before"));
    file->SetFolderRecordId(id); // a file never renames a folder row
    // The id is found from the item's folder and name. A folder without a record is still a
    // success and keeps 0; the count further down shows that no row is made for it.
    ASSERT_TRUE(Manager().AssignFolderIds(folder.get()));
    ASSERT_TRUE(Manager().AssignFolderIds(unrecorded.get()));
    EXPECT_FALSE(Manager().AssignFolderIds(nullptr));
    EXPECT_EQ(folder->GetFolderRecordId(), id);
    EXPECT_EQ(unrecorded->GetFolderRecordId(), 0);
    const int folders = Count("qb_folder");

    ASSERT_TRUE(QDir().rename(before, parent + "/after"));
    folder->SetFileName("after");
    ASSERT_TRUE(Manager().RenameFolderItems({folder.get(), unrecorded.get(), file.get()}));
    EXPECT_EQ(Manager().GetFolderPath(id), parent + "/after");
    EXPECT_EQ(Manager().GetFolderId(parent + "/after"), id);
    EXPECT_EQ(Count("qb_folder"), folders);
    // This time the disk is left alone; the record follows the item's name even though no such
    // directory exists.
    folder->SetFileName("after all");
    ASSERT_TRUE(Manager().RenameFolderItem(folder.get()));
    EXPECT_EQ(Manager().GetFolderPath(id), parent + "/after all");
    EXPECT_FALSE(Manager().RenameFolderItem(nullptr));
}

TEST_F(FolderRecords, ShellNamesKeepTheirRootAndBackslashes) {
    const QString path = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\Drive\\Photos";
    // The part up to the first backslash becomes the root row and gets no folder row of its own.
    // No directory is made for this path, so such names are accepted without being found on disk.
    const qint64 id = Manager().GetFolderId(path, nullptr, true);
    ASSERT_NE(id, 0);
    EXPECT_EQ(Value("SELECT folder_root_path FROM qb_folder_root;"),
              "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    EXPECT_EQ(Column("folder_name", "qb_folder", "folder_id"), QStringList({"Drive", "Photos"}));
    EXPECT_EQ(Manager().GetFolderPath(id), path);
    // A real folder whose name holds "::" is checked on disk like any other.
    EXPECT_EQ(Manager().GetFolderId(m_dir.filePath("a::b"), nullptr, true), 0);
    const QString colons = MakeDir("a::b");
    const qint64 colonsId = Manager().GetFolderId(colons, nullptr, true);
    ASSERT_NE(colonsId, 0);
    EXPECT_EQ(Manager().GetFolderPath(colonsId), colons);
}

TEST_F(FolderRecords, LookUpsOfKnownRowsTakeNoLock) {
    const QString path = MakeDir("known/deep");
    const qint64 id = Manager().GetFolderId(path, nullptr, true);
    DB().ExecUpdate(QString("INSERT INTO qb_file (file_name, file_folder_id) VALUES ('a.jpg', %1);").arg(id));
    qint64 found = 0, created = 0, file = 0;
    QString back;
    // A worker holds the catalogue lock: none of these may wait for it.
    EXPECT_TRUE(ReturnsWithoutTheLock([&] {
        found = Manager().GetFolderId(path);
        // The create flag alone must not lead to the lock: the chain is complete, so there is
        // nothing to write.
        created = Manager().GetFolderId(path, nullptr, true);
        back = Manager().GetFolderPath(id);
        file = Manager().GetFileId(id, "a.jpg");
    }));
    EXPECT_EQ(found, id);
    EXPECT_EQ(created, id);
    EXPECT_EQ(back, path);
    EXPECT_EQ(file, 1);
}

TEST_F(FolderRecords, ReadersOnWorkersShareTheConnectionWithAWriter) {
    const QString path = MakeDir("shared/folder");
    const qint64 id = Manager().GetFolderId(path, nullptr, true);
    for (int i = 0; i < 20; ++i)
        AddItem(QString("f%1.jpg").arg(i));
    ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, 20));
    std::atomic<bool> stop{false};
    std::atomic<int> wrongAnswers{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                // f7.jpg sits at position 7 and ids start at 1, hence 8. The writer changes sort
                // keys, positions and sibling folders, none of which may alter these three
                // answers. Mismatches are counted and checked once the readers have been joined.
                if (Manager().GetFolderPath(id) != path || Manager().GetFolderId(path) != id ||
                    Manager().GetFileId(Source()->GetFolderId(), "f7.jpg") != 8)
                    ++wrongAnswers;
            }
        });
    }
    // The writer makes new folders and renumbers the listed rows meanwhile.
    for (int round = 0; round < 20; ++round) {
        ASSERT_NE(Manager().GetFolderId(MakeDir(QString("shared/new %1").arg(round)), nullptr, true), 0);
        ASSERT_TRUE(Manager().SaveIndexRange(Source(), 0, 20));
        ASSERT_TRUE(Manager().StoreFolderSortKey(round, id, true));
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrongAnswers, 0);
    // The last round stores 19 with ascending true, so the sign stays positive.
    EXPECT_EQ(Value(QString("SELECT folder_sort FROM qb_folder WHERE folder_id = %1;").arg(id)), "19");
}
