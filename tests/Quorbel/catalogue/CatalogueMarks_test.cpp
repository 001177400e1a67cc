/*
 * Checks how ratings, colours, texts and flags given to lists of items reach two places: the item
 * objects in memory and their rows in qb_file. Items come from the fixture, values go in through
 * Manager(), and FileValue then reads the row back as text, with "NULL" for an empty column.
 * Object and row can differ, after a failed write or for a folder, so the tests look at both.
 * Triggers that raise ABORT either make a chosen row fail or prove that a row was not written. The
 * last test writes from several threads at once.
 */
#include <QThread>
#include <vector>

#include "AssignmentFixture.h"
#include "Quorbel/catalogue/CItemFileStack.h"

class CatalogueMarks : public AssignmentFixture {
protected:
    // A stack of new files with these colour labels, member 0 on top; the fixture owns it.
    CItemFile* StackOf(const QList<int>& colors) {
        // The list must not be empty, as the stack is built from its first member. The labels are
        // set on the objects here; a test that needs them in the rows stores them with
        // SetItemsColor afterwards.
        QList<CItemFile*> members;
        for (int i = 0; i < colors.size(); ++i) {
            CItemFile* member = MakeItem(QStringLiteral("m%1.jpg").arg(i), AddFileRow("m.jpg"));
            member->SetColor(colors[i]);
            members.append(member);
        }
        auto* stack = new CItemFileStack(members.first());
        // The loop starts at member 0 although the constructor was given it. The tests count on
        // GetMember(i) being the file that got colors[i].
        for (CItemFile* member : members)
            stack->AddMember(member);
        stack->SetStackIndex(0);
        return Own(stack);
    }
};

TEST_F(CatalogueMarks, AFolderIsToldTheRatingButOnlyTheFileIsWritten) {
    // A folder has a qb_file row of its own, so FileValue can show that its rating column stayed
    // NULL while the object reports 4.
    CItemFile* folder = AddFolder("sub");
    CItemFile* file = AddFile("a.jpg");
    ASSERT_TRUE(Manager().SetItemsRating(4, {folder, file}));
    EXPECT_EQ(folder->GetRating(), 4);
    EXPECT_EQ(file->GetRating(), 4);
    EXPECT_EQ(FileValue("file_rating", folder->GetFileId()), "NULL");
    EXPECT_EQ(FileValue("file_rating", file->GetFileId()), "4");
}

TEST_F(CatalogueMarks, NoMarkIsStoredAsNullAndValuesAreNotClipped) {
    struct Case {
        int value;
        int told;
        const char* stored;
    };
    // Rating and colour follow the same rule, so they share the table. Zero and below mean no
    // mark: -2 is told as 0 and stored as NULL. There is no upper limit here: 7 is told and stored
    // as 7.
    const Case cases[] = {{0, 0, "NULL"}, {-2, 0, "NULL"}, {3, 3, "3"}, {7, 7, "7"}};
    CItemFile* file = AddFile("a.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(Manager().SetItemsRating(c.value, {file}));
        EXPECT_EQ(file->GetRating(), c.told);
        EXPECT_EQ(FileValue("file_rating", file->GetFileId()), c.stored);
        ASSERT_TRUE(Manager().SetItemsColor(c.value, {file}));
        EXPECT_EQ(file->GetColor(), c.told);
        EXPECT_EQ(FileValue("file_color", file->GetFileId()), c.stored);
    }
    // The tagged mark is a flag, not a number: 5 is stored as 1, and 0 goes back to NULL.
    ASSERT_TRUE(Manager().SetItemsTagged({file}, 5));
    EXPECT_EQ(FileValue("file_tagged", file->GetFileId()), "1");
    ASSERT_TRUE(Manager().SetItemsTagged({file}, 0));
    EXPECT_EQ(FileValue("file_tagged", file->GetFileId()), "NULL");
}

TEST_F(CatalogueMarks, AColourIsClearedByValueOnlyOnTheMembersThatCarryIt) {
    // The top member carries the value 3 in two of the lists and 1 in the other, so a clear that
    // looked only at the top of the stack would fail.
    for (const QList<int>& colors : {QList<int>{3, 3, 1}, QList<int>{1, 3, 3}, QList<int>{3, 1, 3}}) {
        CItemFile* stack = StackOf(colors);
        // The labels go into the rows first; otherwise a NULL after the clear would not show that
        // anything had been removed.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Manager().SetItemsColor(colors[i], {stack->GetMember(i)}));
        ASSERT_TRUE(Manager().ClearItemsColorValue({stack}, 3));
        for (int i = 0; i < 3; ++i) {
            CItemFile* member = stack->GetMember(i);
            // With {3, 1, 3} the members end as 0, 1, 0 and their rows as NULL, 1, NULL.
            EXPECT_EQ(member->GetColor(), colors[i] == 3 ? 0 : 1);
            EXPECT_EQ(FileValue("file_color", member->GetFileId()), colors[i] == 3 ? "NULL" : "1");
        }
    }
}

TEST_F(CatalogueMarks, TextsAreStoredAsGivenAndFoldersAreLeftAlone) {
    CItemFile* folder = AddFolder("sub");
    CItemFile* file = AddFile("a.jpg");
    folder->SetAuthor("kept");
    // An empty text is stored as an empty text, not as NULL, unlike a rating of 0. The folder is
    // skipped in both places: its object keeps "kept" and its row stays NULL, whereas a rating
    // does reach the folder object.
    ASSERT_TRUE(Manager().SetItemsAuthor("", {folder, file}));
    EXPECT_EQ(FileValue("file_author", file->GetFileId()), "");
    EXPECT_EQ(FileValue("file_author", folder->GetFileId()), "NULL");
    EXPECT_EQ(folder->GetAuthor(), "kept");
    ASSERT_TRUE(Manager().SetItemsCaption("It's \"ours\"", {file}));
    EXPECT_EQ(FileValue("file_caption", file->GetFileId()), "It's \"ours\"");
    ASSERT_TRUE(Manager().SetItemsNotes("n", {folder, file}));
    EXPECT_EQ(file->GetNotes(), "n");
    EXPECT_EQ(FileValue("file_notes", folder->GetFileId()), "NULL");
}

TEST_F(CatalogueMarks, HasTagsZeroRecomputesFromTheTagRows) {
    const qint64 tag = Tag("sea");
    CItemFile* still = AddFile("still.jpg");
    CItemFile* none = AddFile("none.jpg");
    ASSERT_TRUE(Manager().AddItemsToTag({still}, tag));
    // Both files are marked, though only one has a tag row, so the recomputation has one mark to
    // keep and one to remove. The trigger is made after this call because it would refuse this
    // write too.
    ASSERT_TRUE(Manager().SetItemsHasTags({still, none}, 1));
    DB().ExecUpdate("CREATE TRIGGER watch BEFORE UPDATE OF file_has_tags ON qb_file WHEN OLD.file_id = " +
                    QString::number(still->GetFileId()) + " BEGIN SELECT RAISE(ABORT, 'written'); END;");
    // The file that keeps a tag row is neither told nor written (the trigger would refuse it).
    ASSERT_TRUE(Manager().SetItemsHasTags({still, none}, 0));
    EXPECT_EQ(still->GetHasTags(), 1);
    EXPECT_EQ(none->GetHasTags(), 0);
    EXPECT_EQ(FileValue("file_has_tags", none->GetFileId()), "NULL");
}

TEST_F(CatalogueMarks, AnSqlErrorOnTheThirdOfFiveRowsKeepsTheFirstTwo) {
    QList<CItemFile*> files;
    for (int i = 0; i < 5; ++i)
        files.append(AddFile(QStringLiteral("f%1.jpg").arg(i)));
    // ABORT undoes only the statement that failed, so what happens to the rows before it is up to
    // the manager.
    DB().ExecUpdate("CREATE TRIGGER refuse BEFORE UPDATE OF file_rating ON qb_file WHEN OLD.file_id = " +
                    QString::number(files[2]->GetFileId()) + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(Manager().SetItemsRating(2, files));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FileValue("file_rating", files[i]->GetFileId()), i < 2 ? "2" : "NULL");
        // An item is told before its row is written. Item 2 therefore holds 2 while its row is
        // still NULL, and items 3 and 4 are never reached.
        EXPECT_EQ(files[i]->GetRating(), i < 3 ? 2 : 0);
    }
    EXPECT_FALSE(DB().InTransaction());
}

// A write undone whole: the items told before the failing row take back what every row holds.
TEST_F(CatalogueMarks, AnUndoneWriteIsReadBackIntoEveryItem) {
    QList<CItemFile*> files;
    for (int i = 0; i < 3; ++i)
        files.append(AddFile(QStringLiteral("f%1.jpg").arg(i)));
    const qint64 tag = Tag("sea");
    ASSERT_TRUE(Manager().AddItemsToTag({files[0]}, tag));
    ASSERT_TRUE(Manager().SetItemsHasTags({files[0]}, 1));
    ASSERT_TRUE(Manager().SetItemsRating(1, files));
    ASSERT_TRUE(Manager().SetItemsAuthor("old", files));
    CItemFile* stack = StackOf({2, 0});
    // Only member 0 gets its colour stored. Member 1 has none in its row, so it must read back as
    // 0.
    ASSERT_TRUE(Manager().SetItemsColor(2, {stack->GetMember(0)}));
    CItemFile* folder = AddFolder("sub");
    folder->SetRating(4);
    EXPECT_EQ(files[0]->GetTagText(), "sea");
    DB().ExecUpdate("CREATE TRIGGER refuse BEFORE UPDATE OF file_rating ON qb_file WHEN OLD.file_id = " +
                    QString::number(files[1]->GetFileId()) + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Row 0 already held 5 when row 1 was refused, and the undo puts it back to 1. The objects are
    // not part of that undo, so a caller has to follow it with ReadItemsMarks.
    EXPECT_FALSE(Manager().WriteAllOrNothing([&] { return Manager().SetItemsRating(5, files); }));
    EXPECT_EQ(files[0]->GetRating(), 5) << "told before its row was undone";
    for (CItemFile* file : files)
        file->SetAuthor("typed");
    // These changes touch only the objects, so that the read has wrong authors, colour and tags to
    // put right besides the rating.
    stack->SetColor(5);
    files[0]->ClearTags();
    files[0]->SetHasTags(0);

    // Reading a stack reaches its members, and a folder in the list is passed over without making
    // the call fail.
    EXPECT_TRUE(Manager().ReadItemsMarks(files + QList<CItemFile*>{stack, folder}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FileValue("file_rating", files[i]->GetFileId()), "1");
        EXPECT_EQ(files[i]->GetRating(), 1);
        EXPECT_EQ(files[i]->GetAuthor(), "old");
    }
    EXPECT_EQ(files[0]->GetHasTags(), 1);
    EXPECT_EQ(files[0]->GetTagText(), "sea");
    EXPECT_EQ(stack->GetMember(0)->GetColor(), 2);
    EXPECT_EQ(stack->GetMember(1)->GetColor(), 0);
    EXPECT_EQ(folder->GetRating(), 4) << "a folder has no marks to read";
}

TEST_F(CatalogueMarks, EmptyListsAndNullItemsDoNothing) {
    // An SQL error also gives false, as the five-row test shows, so the result alone does not tell
    // "nothing to do" from "failed".
    EXPECT_FALSE(Manager().SetItemsRating(1, {}));
    EXPECT_FALSE(Manager().SetItemsColor(1, {}));
    EXPECT_FALSE(Manager().SetItemsTagged({}, 1));
    EXPECT_FALSE(Manager().ClearItemsRatingValue({}, 1));
    EXPECT_FALSE(Manager().SetItemsHasTags({}, 1));
    EXPECT_FALSE(Manager().SetItemsNotes("x", {}));
    EXPECT_FALSE(Manager().SaveItemTagged(nullptr));
    EXPECT_FALSE(Manager().SetItemImageEdited(1, nullptr));
    EXPECT_FALSE(Manager().SetItemsImageEdited({}));
    EXPECT_TRUE(ReturnsWithoutTheLock([&] { Manager().SetItemsRating(1, {}); }));
}

TEST_F(CatalogueMarks, TheEditedMarkIsWrittenOnlyWhereItChanges) {
    CItemFile* file = AddFile("a.jpg");
    ASSERT_TRUE(Manager().SetItemImageEdited(1, file));
    EXPECT_EQ(FileValue("file_img_edited", file->GetFileId()), "1");
    // This trigger refuses an update of any row, so the repeated call can succeed only if it
    // updates none. It is dropped before the mark is cleared, since that is a real change.
    DB().ExecUpdate(
        "CREATE TRIGGER refuse BEFORE UPDATE ON qb_file BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_TRUE(Manager().SetItemImageEdited(1, file));
    DB().ExecUpdate("DROP TRIGGER refuse;");
    ASSERT_TRUE(Manager().SetItemsImageEdited({file}));
    EXPECT_EQ(file->GetImageEdited(), 0);
    EXPECT_EQ(FileValue("file_img_edited", file->GetFileId()), "NULL");
}

// The processing and saving workers mark pictures from parallel loops while the user rates
// others. Every row must be written; ThreadSanitizer cannot run beside the AddressSanitizer of
// the test build, so this runs under ASan there and is clean under a TSan build of the same test.
TEST_F(CatalogueMarks, EditedMarksFromEightThreadsWhileTheUserRatesOthers) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 100;
    std::vector<CItemFile*> edited;
    QList<CItemFile*> rated;
    for (int i = 0; i < kThreads * kPerThread; ++i)
        edited.push_back(AddFile(QStringLiteral("e%1.jpg").arg(i)));
    for (int i = 0; i < 50; ++i)
        rated.append(AddFile(QStringLiteral("r%1.jpg").arg(i)));

    std::atomic<int> failures{0};
    std::vector<QThread*> workers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it. Each thread
        // has its own slice, thread 2 taking items 200 to 299, so no two threads mark the same
        // item and the vector is not changed while they run.
        workers.push_back(QThread::create([&, t] {
            for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i)
                if (!Manager().SetItemImageEdited(1, edited[size_t(i)]))
                    failures.fetch_add(1);
        }));
    }
    for (QThread* worker : workers)
        worker->start();
    // Round 1 rates with 2 and round 20 with 20 % 5 + 1 = 1, which is why all 50 rows must end
    // with a rating of 1.
    for (int round = 1; round <= 20; ++round)
        EXPECT_TRUE(Manager().SetItemsRating(round % 5 + 1, rated));
    for (QThread* worker : workers) {
        // The threads use this function's variables by reference, and a QThread must not be
        // deleted while it runs, so each is waited for before anything is checked.
        worker->wait();
        delete worker;
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM qb_file WHERE file_img_edited=1;"),
              QString::number(kThreads * kPerThread));
    for (CItemFile* item : edited)
        EXPECT_EQ(item->GetImageEdited(), 1);
    EXPECT_EQ(Value("SELECT count(*) FROM qb_file WHERE file_rating=1;"), "50");
}
