/*
 * Saves pictures through a CSaveManager into a temporary folder and checks the files, the backups,
 * the items and the messages to their owner. RunJob starts either a save over the items' own files
 * or one that asks for names, then waits for the job's 101 and delivers what was posted. When the
 * worker needs a file name it sends a request to the owner, which answers from a prepared list,
 * and the written paths come back to the same owner. Write failures are produced through
 * process-wide switches that the fixture resets after each test.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/workers/CSaveManager.h"
#include "WorkerFixtures.h"
#include "platform/MessageBox.h"
#include "platform/image/CxImage.h"
#include "platform/image/SafeFileWrite.h"
#include "platform/shell/SafeFile.h"
#include "support/ImageFixtures.h"

using namespace workertest;

namespace {

// An owner that answers the Save As request from its list of names (an empty one cancels) and
// keeps the lists of written paths it receives.
class SaveAsOwner : public RecordingOwner {
public:
    explicit SaveAsOwner(bool list = true) : RecordingOwner(list) {}

    // The request passes a string both ways: it arrives with the proposed name and leaves with the
    // chosen one. Returning 1 accepts the name and 0 cancels, which also happens once the prepared
    // answers run out.
    LRESULT OnOtherMessage(UINT code, WPARAM wParam, LPARAM) override {
        if (code == UM_SAVE_ASK_FILENAME) {
            auto* text = reinterpret_cast<QString*>(wParam);
            proposals.append(*text);
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            if (answer.isEmpty())
                return 0;
            *text = answer;
            return 1;
        }
        if (code == UM_SAVE_DONE) {
            // The receiver owns this list, so it is taken into a unique_ptr and freed after
            // copying.
            std::unique_ptr<QStringList> paths(reinterpret_cast<QStringList*>(wParam));
            done.append(*paths);
        }
        return 0;
    }

    QStringList answers;
    QStringList proposals;
    QList<QStringList> done;
};

class SaveWorker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Makes the temporary folder the last one used, so that proposed names point into it.
        frame.WriteLastFolder(true, dir.path() + "/");
        frame.saveMultiple = false;
        // Answers message boxes at once; a real one would wait for a user and block the run.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ClearShownMessageBoxes();
    }
    // Undoes what outlives a test: the message box and write hooks and the forced write failure.
    void TearDown() override {
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
        SafeFile::SetWriteHook({});
        SetWriteFailureForTests(WriteFailure::None);
        // Items are members of this class, while a derived fixture may own the window they point
        // to. Derived members are destroyed first, so the items must let go of their owner here.
        for (const auto& item : items)
            item->SetOwner(nullptr);
    }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // A file item of a picture written as name.
    CItemFile* FileItem(const QString& name, const QImage& image, const char* format = "PNG") {
        // A null format writes nothing. It serves for files the test has already made itself and
        // for files that are meant to be missing.
        if (format)
            EXPECT_TRUE(image.save(Path(name), format));
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        // As a folder listing gives it: the file's attributes are known.
        items.back()->RefreshFileStatus();
        items.back()->SetOwner(&owner);
        return items.back().get();
    }
    // Gives the item an edit: its work picture, of its full size, carries it.
    static void Edit(CItemFile* item, CxImage* picture) {
        item->SetWidth(quint32(picture->GetWidth()));
        item->SetHeight(quint32(picture->GetHeight()));
        // This state is what makes CanUndo true, by which the tests tell whether a save gave up
        // the edit or kept it.
        item->PushEditState(picture, 1);
        item->SetFullSizeEdit(1);
        item->SetWorkImage(picture, true);
    }
    // Makes a new list for each job, which takes it over; the items stay with the fixture.
    ItemPtrArray* All() const {
        auto* list = new ItemPtrArray;
        for (const auto& item : items)
            list->append(item.get());
        return list;
    }
    // Saves over the items' own files when inPlace is true and asks for names otherwise. The ends
    // are counted first, so the wait is for this job and not an earlier one.
    void RunJob(bool inPlace) {
        const int ended = int(frame.progress.count(101));
        ASSERT_TRUE(inPlace ? manager.SaveItems(All()) : manager.SaveImage(All()));
        ASSERT_TRUE(frame.WaitForJobEnds(ended + 1));
        manager.WaitIdle();
        DeliverPosted();
    }

    QTemporaryDir dir;
    RecordingAppServices frame;
    SaveAsOwner owner;
    std::vector<std::unique_ptr<CItemFile>> items;
    // Declared last and so destroyed first, while the items, the owner and the frame its worker
    // uses still exist.
    CSaveManager manager;
};

// One job for three files gives one list of written paths, and each file has its old bytes in a
// backup. After a successful save the edited mark is set and there is nothing left to undo.
TEST_F(SaveWorker, ThreeEditedJpegsSaveInParallelWithOneDoneListAndABackupEach) {
    QList<QByteArray> originals;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        ASSERT_TRUE(fixtures::WriteFile(Path(name), fixtures::EncodeJpeg(fixtures::Gradient(64, 48))));
        originals.append(fixtures::ReadFile(Path(name)));
        Edit(FileItem(name, QImage(), nullptr), Pattern(64, 48, i * 40));
    }
    RunJob(true);

    ASSERT_EQ(owner.done.size(), 1);
    // Compared as sets because the files are written in parallel and may finish in any order.
    EXPECT_EQ(QSet<QString>(owner.done[0].begin(), owner.done[0].end()),
              (QSet<QString>{Path("p0.jpg"), Path("p1.jpg"), Path("p2.jpg")}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString path = Path(QStringLiteral("p%1.jpg").arg(i));
        EXPECT_EQ(fixtures::ReadFile(GetBackupFile(path)), originals[i]);
        EXPECT_NE(fixtures::ReadFile(path), originals[i]);
        EXPECT_EQ(QImage(path).size(), QSize(64, 48));
        EXPECT_EQ(items[i]->GetImageEdited(), 1);
        EXPECT_FALSE(items[i]->CanUndo());
    }
    EXPECT_TRUE(owner.proposals.isEmpty());
    // The three files share a folder, so it is paused once and then resumed, not once per file.
    EXPECT_EQ(frame.paused, (QList<QStringList>{{dir.path()}}));
    EXPECT_EQ(frame.resumed, frame.paused);
    // Although the saving is done by workers, the pause has to happen on the application's own
    // thread.
    EXPECT_EQ(frame.pauseThreads, (QList<QThread*>{QCoreApplication::instance()->thread()}));
}

struct FullDiskCase {
    const char* name;
    bool backupFails;   // the backup copy finds no room
    WriteFailure write; // the picture's own write
    // The errno value whose system text the message to the user must contain.
    int cause;
};

class SaveOnFullDisk : public SaveWorker, public ::testing::WithParamInterface<FullDiskCase> {};

// A failed save must change nothing: the file keeps its bytes, the item keeps its edit and stays
// unmarked, and no list of written paths is sent. The user is told once, with the path and the
// reason.
TEST_P(SaveOnFullDisk, SaysWhyKeepsTheOriginalAndTheEditAndLeavesNoBackupFolder) {
    const FullDiskCase& test = GetParam();
    CItemFile* item = FileItem("a.png", fixtures::Gradient(40, 30));
    const QByteArray original = fixtures::ReadFile(Path("a.png"));
    Edit(item, Pattern(40, 30, 5));
    // This hook stops the backup copy, while the failure set below hits the writing of the picture
    // itself, so the two can fail separately.
    if (test.backupFails)
        SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    SetWriteFailureForTests(test.write);
    RunJob(true);
    EXPECT_EQ(fixtures::ReadFile(Path("a.png")), original);
    // Hidden entries are listed as well. Even where the backup could be written, its folder must
    // be gone after the failed save, along with temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a.png"});
    EXPECT_EQ(item->GetImageEdited(), 0);
    EXPECT_TRUE(item->CanUndo());
    EXPECT_TRUE(owner.done.isEmpty());
    ASSERT_EQ(frame.toldSaveProblems.size(), 1);
    const QString told = frame.toldSaveProblems.front().text;
    // Only the start of the message is fixed; further text may follow the reason.
    EXPECT_TRUE(told.startsWith(QStringLiteral("Cannot save \"%1\": %2.")
                                    .arg(Path("a.png"), QString::fromLocal8Bit(std::strerror(test.cause)))))
        << told.toStdString();
}

// The last argument gives each case its own name in the results. Such names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Failures, SaveOnFullDisk,
                         ::testing::Values(FullDiskCase{"BackupAndPicture", true, WriteFailure::Write,
                                                        ENOSPC},
                                           FullDiskCase{"PictureOnly", false, WriteFailure::Write, ENOSPC},
                                           FullDiskCase{"Rename", false, WriteFailure::Rename, EIO}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SaveAsCase {
    const char* name;
    const char* file;
    bool readOnly;
};

class SaveAsInstead : public SaveWorker, public ::testing::WithParamInterface<SaveAsCase> {};

// When a file cannot be written over, the save turns into a Save As: the picture goes to the
// chosen name and the old file keeps its content. The reason is either missing write permission or
// a raw camera format.
TEST_P(SaveAsInstead, APictureThatCannotBeWrittenOverItsFileIsOfferedUnderItsName) {
    const SaveAsCase& test = GetParam();
    ASSERT_TRUE(fixtures::WriteFile(Path(test.file), QByteArray("not written over")));
    if (test.readOnly)
        ASSERT_TRUE(QFile::setPermissions(Path(test.file), QFile::ReadOwner | QFile::ReadGroup));
    // Comes after the permission change because FileItem reads the file's attributes, and the item
    // has to know that the file is read-only.
    CItemFile* item = FileItem(test.file, QImage(), nullptr);
    Edit(item, Pattern(30, 20, 1));
    owner.answers = {Path("chosen.png")};
    RunJob(true);
    // The proposal drops the extension, so locked.png is offered as locked in the same folder.
    EXPECT_EQ(owner.proposals, QStringList{Path(StripExtension(test.file))});
    EXPECT_EQ(QImage(Path("chosen.png")).size(), QSize(30, 20));
    EXPECT_EQ(fixtures::ReadFile(Path(test.file)), QByteArray("not written over"));
    EXPECT_EQ(owner.done, (QList<QStringList>{{Path("chosen.png")}}));
}

INSTANTIATE_TEST_SUITE_P(Files, SaveAsInstead,
                         ::testing::Values(SaveAsCase{"ReadOnlyFile", "locked.png", true},
                                           SaveAsCase{"RawPicture", "camera.nef", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With TIFF chosen and multiple saving on, five pictures become pages of one file. One name is
// asked for, proposed from the first item, and one path is reported.
TEST_F(SaveWorker, FivePicturesWithTiffAndMultipleGiveOneFivePageTiff) {
    for (int i = 0; i < 5; ++i)
        FileItem(QStringLiteral("m%1.png").arg(i), fixtures::Gradient(20 + i, 10));
    frame.SetDocType(CXIMAGE_FORMAT_TIF);
    frame.saveMultiple = true;
    owner.answers = {Path("all.tif")};
    RunJob(false);
    EXPECT_EQ(owner.proposals, QStringList{Path("m0")});
    EXPECT_EQ(owner.done, (QList<QStringList>{{Path("all.tif")}}));
    CxImage pages(Path("all.tif"), CXIMAGE_FORMAT_TIF);
    EXPECT_EQ(pages.GetNumFrames(), 5);
}

TEST_F(SaveWorker, CancellingTheThirdDialogWritesTheFirstTwo) {
    for (int i = 0; i < 5; ++i)
        FileItem(QStringLiteral("s%1.png").arg(i), fixtures::Gradient(16, 16));
    frame.SetDocType(CXIMAGE_FORMAT_PNG);
    // The empty third answer cancels. Three proposals in all show that the fourth and fifth
    // pictures are not asked about, while the two names already given are still used.
    owner.answers = {Path("one.png"), Path("two.png"), QString()};
    RunJob(false);
    EXPECT_EQ(owner.proposals.size(), 3);
    EXPECT_EQ(owner.done, (QList<QStringList>{{Path("one.png"), Path("two.png")}}));
    EXPECT_FALSE(QFile::exists(Path("s2.png.png")));
}

TEST_F(SaveWorker, AFailedWriteOverAChosenExistingFileLeavesItIntact) {
    FileItem("b.png", fixtures::Gradient(16, 16));
    ASSERT_TRUE(fixtures::WriteFile(Path("existing.png"), QByteArray("the user's file")));
    owner.answers = {Path("existing.png")};
    // The failure comes at the rename, when the new content is already written elsewhere, so the
    // chosen file must still have its old bytes.
    SetWriteFailureForTests(WriteFailure::Rename);
    RunJob(false);
    EXPECT_EQ(fixtures::ReadFile(Path("existing.png")), QByteArray("the user's file"));
    EXPECT_TRUE(owner.done.isEmpty());
}

// The item has no file to decode, only a 20 x 10 thumbnail for a recorded size of 200 x 100.
// Saving that would pass off a small preview as the picture, so nothing is written and the
// recorded size stays.
TEST_F(SaveWorker, WithoutEditsOrADecodableFileOnlyAFullSizePictureIsWritten) {
    CItemFile* item = FileItem("gone.png", QImage(), nullptr);
    item->SetWidth(200);
    item->SetHeight(100);
    item->SetThumbnail(Pattern(20, 10), true);
    owner.answers = {Path("thumb.png")};
    RunJob(false);
    EXPECT_FALSE(QFile::exists(Path("thumb.png")));
    EXPECT_EQ(item->GetWidth(), 200u);
}

class GifOverItself : public SaveWorker {
protected:
    // An edited 24-bit picture in a picture window, its file a GIF.
    CItemFile* ShownItem() {
        // Reduced before saving because a GIF holds at most 256 colours.
        CxImage gif(fixtures::Gradient(32, 32));
        EXPECT_TRUE(ReduceColorsForFormat(CXIMAGE_FORMAT_GIF, &gif));
        EXPECT_TRUE(gif.Save(Path("c.gif"), CXIMAGE_FORMAT_GIF));
        CItemFile* item = FileItem("c.gif", QImage(), nullptr);
        // Replaces the list set by FileItem with a picture window, so the name request, the
        // written paths and new work pictures go to this owner.
        item->SetOwner(&window);
        item->SetImageMode(1);
        Edit(item, Pattern(32, 32, 3));
        // The checks on 8 or 24 bits after saving mean something only if the picture starts at 24.
        EXPECT_EQ(item->GetWorkImage()->GetBpp(), 24);
        return item;
    }
    SaveAsOwner window{false};
};

// The GIF now holds 8-bit colours, so the item's picture is brought in line with its file. The
// reduced picture reaches the item through a message to its window.
TEST_F(GifOverItself, SavedOverItsOwnGifTheItemsPictureTakesTheReducedColours) {
    CItemFile* item = ShownItem();
    RunJob(true);
    ASSERT_NE(item->GetWorkImage(), nullptr);
    EXPECT_EQ(item->GetWorkImage()->GetBpp(), 8);
    EXPECT_GE(window.Count(UM_SET_ITEM_WORK_IMAGE), 1);
    EXPECT_EQ(window.done, (QList<QStringList>{{Path("c.gif")}}));
}

// The item still belongs to c.gif, so its 24-bit picture must stay as it is; only the new file
// gets the 8-bit version.
TEST_F(GifOverItself, SavedToAnotherGifOnlyACopyIsReduced) {
    CItemFile* item = ShownItem();
    window.answers = {Path("copy.gif")};
    RunJob(false);
    EXPECT_EQ(item->GetWorkImage()->GetBpp(), 24);
    EXPECT_EQ(CxImage(Path("copy.gif"), CXIMAGE_FORMAT_GIF).GetBpp(), 8);
}

// The worker waits for a file name from this thread while this thread waits for the worker.
// WaitIdle has to answer the request during its wait, or neither side could go on.
TEST_F(SaveWorker, WaitIdleServesTheFileNameRequestOfTheRunningJob) {
    FileItem("q.png", fixtures::Gradient(16, 16));
    owner.answers = {Path("asked.png")};
    // The user-interface thread is inside WaitIdle when the worker asks for the name.
    frame.onProgress = [&](long value) {
        if (value == 1)
            manager.WaitIdle();
    };
    ASSERT_TRUE(manager.SaveImage(All()));
    ASSERT_TRUE(frame.WaitForJobEnds(1));
    // Removed once the job has ended, so that later progress does not call WaitIdle from inside
    // the callback again.
    frame.onProgress = nullptr;
    EXPECT_EQ(owner.proposals, QStringList{Path("q")});
    EXPECT_TRUE(QFile::exists(Path("asked.png")));
}

TEST_F(SaveWorker, AJobHandedOverWhileWaitIdleWaitsIsDropped) {
    FileItem("w.png", fixtures::Gradient(16, 16));
    const QByteArray original = fixtures::ReadFile(Path("w.png"));
    // Gives the job something to write: had it run, the file would no longer match the bytes read
    // above.
    Edit(items[0].get(), Pattern(16, 16, 9));
    {
        WorkerGate gate(manager.GetMainWnd());
        // Sent straight to the worker's window and held there by the gate, so this job is already
        // queued when the wait begins.
        ASSERT_TRUE(PostMessage(manager.GetMainWnd(), UM_SAVE_ITEMS, WPARAM(All())));
        bool postedInside = true;
        // Fires while WaitIdle is processing events and tries to hand over a second job, which
        // must be refused.
        QTimer::singleShot(0, [&] { postedInside = manager.SaveItems(All()); });
        gate.OpenLater(50);
        manager.WaitIdle();
        EXPECT_FALSE(postedInside);
    }
    DeliverPosted();
    EXPECT_EQ(fixtures::ReadFile(Path("w.png")), original);
    EXPECT_TRUE(frame.progress.isEmpty());
}

} // namespace

TEST_F(SaveWorker, AnEditedFullPictureIsACopyWithItsEditsAndTheItemKeepsItsOwn) {
    CItemFile* edited = FileItem("e.png", fixtures::Gradient(16, 12));
    CxImage* work = Pattern(16, 12, 2);
    Edit(edited, work);
    CxImage* shown = nullptr;
    // The second argument receives the item's own work picture when the result was copied from it.
    // The result is a separate picture, so the caller can change it without touching the item.
    std::unique_ptr<CxImage> copy = LoadEditedFullImage(edited, &shown);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shown, work);
    EXPECT_NE(copy.get(), work);
    EXPECT_EQ(copy->GetQImage(), work->GetQImage());
    EXPECT_EQ(edited->GetWorkImage(), work);

    CItemFile* plain = FileItem("p.png", fixtures::Gradient(20, 10));
    // The pointer still holds the first item's picture, so the null check below shows that the
    // call clears it when the picture comes from the file.
    copy = LoadEditedFullImage(plain, &shown);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(shown, nullptr);
    // Both sides are converted to one pixel format, since the decoded file may use another one for
    // the same colours.
    EXPECT_EQ(copy->GetQImage().convertToFormat(QImage::Format_RGB32),
              fixtures::Gradient(20, 10).convertToFormat(QImage::Format_RGB32));
    // Reading the full picture must not leave it on the item.
    EXPECT_EQ(plain->GetCurrentImage(), nullptr);

    // With neither an edit nor a file there is nothing to load, and the result is null. The second
    // argument may be left out.
    EXPECT_EQ(LoadEditedFullImage(FileItem("gone.png", QImage(), nullptr)), nullptr);
}
