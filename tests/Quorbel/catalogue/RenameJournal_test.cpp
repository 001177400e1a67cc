// Batch renames over real files and a real catalogue: names that swap or go round, failures at
// every step of both phases undone whole, and batches stopped as by a crash finished or undone
// by the next start, each file found by its inode.
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "CatalogueRowsFixture.h"
#include "Quorbel/catalogue/RenameJournal.h"
#include "platform/image/SafeFileWrite.h"
#include "platform/shell/SafeFile.h"

namespace {

// Works on three real files, a.jpg, b.jpg and c.jpg, each told apart by its contents, by a rating
// and by a tag. Tests run a batch through Apply and compare Carried with the names they expect, so
// a file that moved without its row, or a row that moved without its file, shows up. Interrupted
// batches leave their journal in the settings folder, where a second RenameJournal object finds
// it.
class RenameJournalTest : public CatalogueRowsFixture {
protected:
    void SetUp() override {
        CatalogueRowsFixture::SetUp();
        settings = MakeDir("settings");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            Add(QLatin1String(name));
        // The rows have to exist before the loop below, which addresses them by file id and takes
        // an id of 0 to mean that no row was made.
        ASSERT_TRUE(Manager().InsertFolderFileRows(Source(), 0, int(items.size())));
        int mark = 1;
        // The marks follow the order of adding: a.jpg gets rating 1 and tag 11, b.jpg 2 and 12,
        // c.jpg 3 and 13. Carried computes the same numbers from a file's contents, so both places
        // must change together.
        for (CItemFile* item : items) {
            ASSERT_NE(item->GetFileId(), 0);
            DB().ExecUpdate(QStringLiteral("UPDATE qb_file SET file_rating = %1 WHERE file_id = %2;")
                                .arg(mark)
                                .arg(item->GetFileId()));
            DB().ExecUpdate(
                QStringLiteral("INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id) VALUES (%1, %2);")
                    .arg(10 + mark)
                    .arg(item->GetFileId()));
            ++mark;
        }
    }
    void TearDown() override {
        // Several hooks capture locals of the test body by reference, and those are gone by now.
        // The hook is therefore removed before the base class tears down, and the other two
        // settings go back to neutral so that the next test starts without them.
        SafeFile::SetRenameHook({});
        SetWriteFailureForTests(WriteFailure::None);
        RenameJournal::SetCrashForTests(0, 0);
        CatalogueRowsFixture::TearDown();
    }

    void Add(const QString& name) {
        QFile file(Source()->GetFolderPath() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Contents of some size, told apart by their hashes.
        file.write(QByteArray(4096, name.at(0).toLatin1()) + name.toUtf8());
        // Closing flushes the buffered bytes; Hash on the next line opens the file anew and would
        // otherwise read it short.
        file.close();
        hashes[name] = Hash(name);
        items << AddItem(name);
    }
    QString PathOf(const QString& name) { return Source()->GetFolderPath() + "/" + name; }
    QByteArray Hash(const QString& name) {
        QFile file(PathOf(name));
        // The text returned here cannot equal a hex digest, so a missing file does not match a
        // recorded hash by chance.
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }
    QStringList OnDisk() { return QDir(Source()->GetFolderPath()).entryList(QDir::Files, QDir::Name); }
    // Each file named now, with the original name whose contents, rating and tag it carries:
    // "b.jpg<-a.jpg" for a's file, row and marks under b's name.
    QStringList Carried() {
        QStringList carried;
        for (const QString& name : OnDisk()) {
            // The search runs backwards, from contents to the name the file had in SetUp. Contents
            // that belong to none of the three give "?", and the index below then becomes -1 + 1 =
            // 0, which matches no mark.
            const QString from = hashes.key(Hash(name), "?");
            const int original = QStringList{"a.jpg", "b.jpg", "c.jpg"}.indexOf(from) + 1;
            // The row is looked up by the name now on disk, so it is found only if the catalogue
            // was renamed along with the file. For "b.jpg<-a.jpg" the row named b.jpg must hold
            // rating 1 and tag 11.
            CppSQLite3Query row = DB().ExecQuery(
                QStringLiteral(
                    "SELECT file_rating, (SELECT maptag_tag_id FROM qb_maptag WHERE maptag_file_id = "
                    "file_id) FROM qb_file WHERE file_name = '%1';")
                    .arg(name));
            const bool marksFollow = !row.Eof() && row.GetFieldText(0).toInt() == original &&
                                     row.GetFieldText(1).toInt() == 10 + original;
            carried << name + "<-" + from + (marksFollow ? "" : " (row lost)");
        }
        return carried;
    }
    // Names are matched to items by position, and a file that keeps its name is passed with that
    // name. The journal object lives only for this call, so whatever a later one knows about the
    // batch it has read from disk.
    bool Apply(const QStringList& names) {
        RenameJournal journal(settings);
        QList<CItemFile*> changed;
        return journal.Apply(items, names, &Manager(), changed, failure);
    }
    bool JournalLeft() { return QFileInfo::exists(settings + "/rename-journal"); }

    QString settings;
    QList<CItemFile*> items;
    QHash<QString, QByteArray> hashes;
    RenameFailure failure;
};

// The journal's own writes end in a rename onto it.
bool IsJournal(const QString& target) {
    // Hooks use this to leave the journal's writes out of their count of file renames.
    return QFileInfo(target).fileName() == "rename-journal";
}

const QStringList kUntouched{"a.jpg<-a.jpg", "b.jpg<-b.jpg", "c.jpg<-c.jpg"};
const QStringList kRotated{"a.jpg<-c.jpg", "b.jpg<-a.jpg", "c.jpg<-b.jpg"};
// a takes b's name, b takes c's and c takes a's. Seen from the names on disk this reads the other
// way round, as in kRotated: the name a.jpg then carries c's file.
const QStringList kRotation{"b.jpg", "c.jpg", "a.jpg"};

TEST_F(RenameJournalTest, ASwapEndsSwappedWithRowsAndMarksFollowing) {
    // Neither file can go straight to its new name while the other still holds it, and c.jpg is
    // given its own name as a target.
    EXPECT_TRUE(Apply({"b.jpg", "a.jpg", "c.jpg"}));
    EXPECT_EQ(Carried(), (QStringList{"a.jpg<-b.jpg", "b.jpg<-a.jpg", "c.jpg<-c.jpg"}));
    EXPECT_FALSE(JournalLeft());
    // The item in memory has to take the new name too, not just the file and the row.
    EXPECT_EQ(items[0]->GetFileName(), "b.jpg");
}

TEST_F(RenameJournalTest, AThreeCycleEndsRotatedWithNoTemporaryLeft) {
    QStringList targets;
    // The hook is asked before a rename takes place; returning true lets it go ahead, so here it
    // merely records the order.
    SafeFile::SetRenameHook([&](const QString&, const QString& target) {
        targets << QFileInfo(target).fileName();
        return true;
    });
    EXPECT_TRUE(Apply(kRotation));
    EXPECT_EQ(Carried(), kRotated);
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_FALSE(JournalLeft());
    // The plan is written before anything moves, the phase mark between the two phases.
    EXPECT_EQ(targets, (QStringList{"rename-journal", "a_temp_1.jpg", "b_temp_1.jpg", "c_temp_1.jpg",
                                    "rename-journal", "b.jpg", "c.jpg", "a.jpg"}));
}

TEST_F(RenameJournalTest, ATemporaryNameTakenOnDiskOrByTheBatchIsPassedOver) {
    // The two temporary names are blocked in different ways: a_temp_1.jpg is a stray file on disk,
    // while b_temp_1.jpg is free on disk but is the final name the batch wants for a.jpg. The
    // stray file must still be there at the end.
    QFile(PathOf("a_temp_1.jpg")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(Apply({"b_temp_1.jpg", "x.jpg", "c.jpg"}));
    EXPECT_EQ(OnDisk(), (QStringList{"a_temp_1.jpg", "b_temp_1.jpg", "c.jpg", "x.jpg"}));
    EXPECT_EQ(Hash("b_temp_1.jpg"), hashes["a.jpg"]);
    EXPECT_EQ(Hash("x.jpg"), hashes["b.jpg"]);
}

// Every rename of the batch refused in turn: three to the temporaries, three to the final names.
class FailingRename : public RenameJournalTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailingRename, LeavesEveryOldNameAndRow) {
    int renames = 0;
    SafeFile::SetRenameHook([&](const QString&, const QString& target) {
        if (IsJournal(target))
            return true;
        // Exactly one rename is refused, and the count goes on afterwards so that the renames of
        // the undo pass. With parameter 4, numbers 0 to 2 reach the temporaries, 3 gives a's file
        // the name b.jpg, 4 is refused, and the way back starts at 5.
        return renames++ != GetParam();
    });
    EXPECT_FALSE(Apply(kRotation));
    EXPECT_EQ(Carried(), kUntouched);
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_FALSE(JournalLeft());
    EXPECT_FALSE(failure.path.isEmpty());
    // A rename refused by the hook is reported as an input/output error.
    EXPECT_EQ(failure.reason, QString::fromLocal8Bit(strerror(EIO)));
    EXPECT_EQ(items[0]->GetFileName(), "a.jpg");
}

// The end of the range is excluded, so the parameters are 0 to 5, one for each of the six renames.
INSTANTIATE_TEST_SUITE_P(EachStep, FailingRename, ::testing::Range(0, 6));

TEST_F(RenameJournalTest, AJournalThatCannotBeWrittenRenamesNothing) {
    // The plan is the first thing written, so a failure here must stop the batch while the files
    // still have their old names.
    SetWriteFailureForTests(WriteFailure::Write);
    EXPECT_FALSE(Apply(kRotation));
    EXPECT_EQ(Carried(), kUntouched);
    EXPECT_EQ(failure.path, settings + "/rename-journal");
    EXPECT_FALSE(JournalLeft());
}

TEST_F(RenameJournalTest, APhaseMarkThatCannotBeWrittenTakesTheTemporariesBack) {
    int renames = 0;
    SafeFile::SetRenameHook([&](const QString&, const QString& target) {
        // The failure is armed during the third rename to a temporary. By then the plan has been
        // written, so the next journal write, the phase mark, is the one that fails. Renames of
        // the undo count from 4 on and do not arm it again.
        if (!IsJournal(target) && ++renames == 3)
            SetWriteFailureForTests(WriteFailure::Sync);
        return true;
    });
    EXPECT_FALSE(Apply(kRotation));
    SetWriteFailureForTests(WriteFailure::None);
    EXPECT_EQ(Carried(), kUntouched);
    EXPECT_EQ(failure.path, settings + "/rename-journal");
    EXPECT_FALSE(JournalLeft());
}

TEST_F(RenameJournalTest, AFileTakingAFinalNameMeanwhileUndoesTheBatch) {
    SafeFile::SetRenameHook([&](const QString&, const QString& target) {
        // The file appears at the last moment, when b's file is about to move to y.jpg, so a check
        // of the names before the batch cannot see it. By then a's file is already x.jpg and has
        // to come back as well.
        if (QFileInfo(target).fileName() == "y.jpg" && !QFileInfo::exists(target)) {
            QFile taken(target);
            taken.open(QIODevice::WriteOnly);
            taken.write("taken");
        }
        return true;
    });
    EXPECT_FALSE(Apply({"x.jpg", "y.jpg", "z.jpg"}));
    SafeFile::SetRenameHook({});
    QFile taken(PathOf("y.jpg"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "taken");
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "y.jpg"}));
    // Hashes are compared directly, because Carried would add an entry for y.jpg, which has
    // neither known contents nor a row.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        EXPECT_EQ(Hash(name), hashes[name]);
    EXPECT_EQ(failure.path, PathOf("y.jpg"));
    // The rename must fail on an existing target instead of replacing it, or the contents "taken"
    // would be lost.
    EXPECT_EQ(failure.reason, QString::fromLocal8Bit(strerror(EEXIST)));
    EXPECT_FALSE(JournalLeft());
}

TEST_F(RenameJournalTest, AReadOnlyFolderRenamesNothing) {
    QFile::setPermissions(Source()->GetFolderPath(), QFile::ReadOwner | QFile::ExeOwner);
    // Root, for one, writes regardless of the permission bits, and the test would then prove
    // nothing. The probe finds this out and the folder gets its write permission back before the
    // skip.
    if (QFile(PathOf("probe")).open(QIODevice::WriteOnly)) {
        QFile::remove(PathOf("probe"));
        QFile::setPermissions(Source()->GetFolderPath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    EXPECT_FALSE(Apply(kRotation));
    // Write permission returns before the checks, so that the folder can be emptied afterwards
    // even if one of them fails.
    QFile::setPermissions(Source()->GetFolderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Carried(), kUntouched);
    EXPECT_EQ(failure.reason, QString::fromLocal8Bit(strerror(EACCES)));
}

TEST_F(RenameJournalTest, RowsTheCatalogueRefusesTakeTheFilesBack) {
    // The trigger aborts any change of file_name, so the files can be renamed but their rows
    // cannot. Being temporary, it exists just on this database connection.
    DB().ExecUpdate("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF file_name ON qb_file BEGIN SELECT "
                    "RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(Apply(kRotation));
    DB().ExecUpdate("DROP TRIGGER refuse;");
    EXPECT_EQ(Carried(), kUntouched);
    // No single file is to blame when the catalogue refuses, so the failure carries a reason but
    // no path.
    EXPECT_TRUE(failure.path.isEmpty());
    EXPECT_FALSE(failure.reason.isEmpty());
    EXPECT_FALSE(JournalLeft());
}

// --- Batches stopped as by a crash ---

struct StopCase {
    const char* title;
    int phase;
    // Counted within the phase. Phase 1 after 2 leaves a and b at their temporaries and c at its
    // old name; phase 2 after 1 leaves a's file already at b.jpg and the other two at their
    // temporaries.
    int afterRenames;
    RenameJournal::Direction direction;
    QStringList result;
};

class StoppedBatch : public RenameJournalTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedBatch, IsTakenToOneEndAtTheNextStart) {
    const StopCase& c = GetParam();
    RenameJournal::SetCrashForTests(c.phase, c.afterRenames);
    EXPECT_FALSE(Apply(kRotation));
    // Cleared at once, so that the recovery below is not stopped at the same point.
    RenameJournal::SetCrashForTests(0, 0);
    ASSERT_TRUE(JournalLeft());
    // A stop differs from a refused rename: Apply returns false, but gives no reason and leaves
    // the journal behind.
    EXPECT_TRUE(failure.reason.isEmpty());

    // A new object plays the next start. Inspect comes first and reads the journal, and the plan
    // lists all three files however far the batch had got.
    RenameJournal next(settings);
    ASSERT_EQ(next.Inspect(), RenameJournal::Found::Pending);
    EXPECT_EQ(next.Entries().size(), 3);
    const RenameJournal::Report report = next.Recover(c.direction, &Manager());
    EXPECT_TRUE(report.missing.isEmpty());
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_TRUE(report.rowsWritten);
    EXPECT_EQ(Carried(), c.result);
    EXPECT_FALSE(JournalLeft());
}

// Each of the three stops is taken in both directions. The title becomes part of the test's name,
// so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedBatch,
    ::testing::Values(StopCase{"MidPhaseOneFinished", 1, 2, RenameJournal::Direction::Finish, kRotated},
                      StopCase{"MidPhaseOneUndone", 1, 2, RenameJournal::Direction::Undo, kUntouched},
                      StopCase{"AfterPhaseOneFinished", 2, 0, RenameJournal::Direction::Finish, kRotated},
                      StopCase{"AfterPhaseOneUndone", 2, 0, RenameJournal::Direction::Undo, kUntouched},
                      StopCase{"MidPhaseTwoFinished", 2, 1, RenameJournal::Direction::Finish, kRotated},
                      StopCase{"MidPhaseTwoUndone", 2, 1, RenameJournal::Direction::Undo, kUntouched}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.title); });

TEST_F(RenameJournalTest, AFileGoneSinceTheStopIsReportedAndTheRestDone) {
    RenameJournal::SetCrashForTests(2, 1);
    EXPECT_FALSE(Apply(kRotation));
    RenameJournal::SetCrashForTests(0, 0);
    // b's file waits at its temporary name.
    ASSERT_TRUE(QFile::remove(PathOf("b_temp_1.jpg")));
    RenameJournal next(settings);
    ASSERT_EQ(next.Inspect(), RenameJournal::Found::Pending);
    const RenameJournal::Report report = next.Recover(RenameJournal::Direction::Finish, &Manager());
    // The lost file is reported under its original name. That path exists again by now, but holds
    // a's file, as the hash below shows.
    EXPECT_EQ(report.missing, QStringList{PathOf("b.jpg")});
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(Hash("b.jpg"), hashes["a.jpg"]);
    EXPECT_EQ(Hash("a.jpg"), hashes["c.jpg"]);
}

TEST_F(RenameJournalTest, AJournalAnotherProcessHoldsIsLeftAlone) {
    RenameJournal::SetCrashForTests(1, 1);
    EXPECT_FALSE(Apply(kRotation));
    RenameJournal::SetCrashForTests(0, 0);
    // A lock of its own open file, as another process would hold it.
    const int fd = ::open(QFile::encodeName(settings + "/rename-journal.lock").constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // This lock succeeds without waiting, so the stopped batch no longer holds its own. Locks
    // taken with flock belong to the open file, so this one blocks the journal although both are
    // in one process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    RenameJournal next(settings);
    EXPECT_EQ(next.Inspect(), RenameJournal::Found::Busy);
    EXPECT_TRUE(JournalLeft());
    EXPECT_EQ(OnDisk(), (QStringList{"a_temp_1.jpg", "b.jpg", "c.jpg"}));
    // Nor does a batch start while it is held.
    EXPECT_FALSE(Apply({"x.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(failure.reason, QString::fromLocal8Bit(strerror(EBUSY)));
    ::close(fd);
}

TEST_F(RenameJournalTest, AStoppedBatchKeepsItsJournalFromTheNextBatch) {
    RenameJournal::SetCrashForTests(2, 1);
    EXPECT_FALSE(Apply(kRotation));
    RenameJournal::SetCrashForTests(0, 0);
    QFile journal(settings + "/rename-journal");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    // Kept byte for byte: this record is what can still bring the half-renamed files to one end,
    // so the refused second batch must not overwrite it.
    const QByteArray stopped = journal.readAll();
    journal.close();
    EXPECT_FALSE(Apply({"x.jpg", "y.jpg", "z.jpg"}));
    EXPECT_EQ(failure.path, settings + "/rename-journal");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll(), stopped);
    EXPECT_FALSE(QFileInfo::exists(PathOf("x.jpg")));
}

TEST_F(RenameJournalTest, AnUnreadableJournalIsKeptAsBadAndNothingRenamed) {
    // The first text does not parse at all. The second is valid JSON, but its original name leads
    // out of the folder.
    for (const QByteArray& contents :
         {QByteArray("{ not json"),
          QByteArray(R"({"phase":1,"entries":[{"folder":"/x","original":"../a",)"
                     R"("temporary":"t","final":"f","device":"1","inode":"2","id":"0"}]})")}) {
        QFile journal(settings + "/rename-journal");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(contents);
        journal.close();
        RenameJournal next(settings);
        EXPECT_EQ(next.Inspect(), RenameJournal::Found::Unreadable);
        EXPECT_FALSE(JournalLeft());
        // The contents are kept under another name. In the second round the .bad file of the first
        // is already there and has to give way to the new one.
        QFile bad(settings + "/rename-journal.bad");
        ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
        EXPECT_EQ(bad.readAll(), contents);
        EXPECT_EQ(Carried(), kUntouched);
    }
}

TEST_F(RenameJournalTest, NoJournalNoQuestion) {
    RenameJournal next(settings);
    EXPECT_EQ(next.Inspect(), RenameJournal::Found::None);
    // Without a settings folder there is no path and nothing to find. The braces matter: with
    // parentheses this line would declare a function.
    RenameJournal without{QString()};
    EXPECT_EQ(without.Inspect(), RenameJournal::Found::None);
    EXPECT_TRUE(without.Path().isEmpty());
}

} // namespace
