/*
 * Runs picture edits and file commands through a CProcessManager's worker and checks what they
 * leave on the items, on disk and at the owners. A job is a message code, a list of targets and a
 * command. Both fixtures post it, wait for one more 101 in the frame's progress list, let the
 * worker go idle and then deliver posted messages, so the checks see settled state. The first
 * fixture edits patterned pictures in memory and looks mostly at undo states; the second works on
 * real files in a temporary folder. A few tests hold the worker behind a gate to see what WaitIdle
 * drops and what it lets through.
 */
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/image/ImageEffects.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/workers/CProcessManager.h"
#include "WorkerFixtures.h"
#include "platform/image/CxImage.h"
#include "platform/shell/SafeFile.h"
#include "support/ImageFixtures.h"

using namespace workertest;

namespace {

using ItemPtr = std::unique_ptr<CItemFile>;

// A browse-mode item of a recorded full size holding a thumbnail.
ItemPtr ListedItem(int width, int height, int seed) {
    // The seed goes into the file name, the recorded file size and the pattern, so two items with
    // different seeds differ in all three.
    ItemPtr item(
        CItemFileFromFolderAndName(QStringLiteral("/pictures"), QStringLiteral("p%1.png").arg(seed)));
    item->SetWidth(quint32(width));
    item->SetHeight(quint32(height));
    item->SetFileSize(quint64(seed));
    // The thumbnail is cut off at 64 x 48 without keeping the proportions: 640 x 480 and 300 x 100
    // both give 64 x 48, while 50 x 50 gives 50 x 48.
    item->SetThumbnail(Pattern(qMin(width, 64), qMin(height, 48), seed), true);
    return item;
}

// The list goes to the job together with its command, and no test frees it afterwards. The
// pointers in it are only borrowed from the unique_ptrs, so the items have to outlive the job.
ItemPtrArray* TargetsOf(const std::vector<ItemPtr>& items) {
    auto* targets = new ItemPtrArray;
    for (const ItemPtr& item : items)
        targets->append(item.get());
    return targets;
}

// What a command gives when fitted and applied once to a copy of the picture.
std::unique_ptr<CxImage> Applied(const ImageCmd& command, const CxImage* picture) {
    // Works on a copy because the effect changes the picture in place and callers compare several
    // results with the same starting picture.
    auto result = std::make_unique<CxImage>(*picture);
    // Fitting takes a command it may modify, while the caller's is const, so a clone is fitted and
    // the caller's command can be used again.
    std::unique_ptr<ImageCmd> copy = command.Clone();
    EXPECT_TRUE(ScaleImageCmdToImage(copy.get(), nullptr, result.get()));
    EXPECT_TRUE(ApplyImageEffect(copy.get(), result.get()));
    return result;
}

// Fixture for jobs on items held in memory. The items are locals of each test and are destroyed
// before the manager, so a test must not end while a job still uses them; Run waits for that
// reason.
class ProcessWorker : public ::testing::Test {
protected:
    // Posts one job and returns when its results can be checked. The ASSERT lines leave only this
    // helper, not the calling test, which then goes on with its own checks.
    void Run(UINT code, const std::vector<ItemPtr>& items, ImageCmd* command) {
        // Counted before posting, so that a test with several runs waits for the end of this job
        // and not for one that ended earlier.
        const int ended = int(frame.progress.count(101));
        ASSERT_TRUE(manager.PostJob(code, TargetsOf(items), command));
        ASSERT_TRUE(frame.WaitForJobEnds(ended + 1));
        // Idle once the job has queued its last notices; a sync after the job cancels nothing.
        manager.WaitIdle();
        // Messages the job queued for objects on this thread are handled here; without this,
        // checks on owners and window-held pictures could come too early.
        DeliverPosted();
    }

    // Members are built in this order and destroyed in reverse: the manager comes last, so the
    // services and the frame exist before its worker starts and still exist while it shuts down.
    SizedPictureServices pictures;
    RecordingAppServices frame;
    CProcessManager manager;
};

// One job over many targets: each picture gets the effect and its own undo state, but start, end
// and the notice to the task pane come once for the whole job.
TEST_F(ProcessWorker, AnEffectOnTwentyPicturesChangesAllAndEachIsUndoneAlone) {
    RecordingOwner taskPane;
    frame.taskPane = &taskPane;
    std::vector<ItemPtr> items;
    std::vector<std::unique_ptr<CxImage>> before;
    for (int i = 0; i < 20; ++i) {
        items.push_back(ListedItem(640, 480, i + 1));
        // A copy, not the pointer: the item's current picture is replaced by the job, and the old
        // pixels are needed for the comparisons below.
        before.push_back(std::make_unique<CxImage>(*items.back()->GetCurrentImage()));
    }
    const std::unique_ptr<ImageCmd> negative = BuildPlainCmd(3);
    // The job gets a clone because the test still needs the command to work out the expected
    // pictures.
    Run(UM_PROCESS_EFFECT, items, negative->Clone().release());

    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // The expected picture is computed here from the earlier copy with the same effect
        // functions, so the check covers what the job did to the item, not the look of the effect.
        EXPECT_TRUE(SamePixels(items[i]->GetCurrentImage(), Applied(*negative, before[i].get()).get()));
        EXPECT_EQ(items[i]->GetHistoryPosition(), 1);
        ASSERT_NE(items[i]->GetCommand(), nullptr);
        EXPECT_EQ(items[i]->GetCommand()->code, 3);
    }
    // Undoing item 7 must bring back its own old picture and leave its neighbour, item 8, changed.
    ASSERT_TRUE(items[7]->Undo());
    EXPECT_TRUE(SamePixels(items[7]->GetCurrentImage(), before[7].get()));
    EXPECT_FALSE(SamePixels(items[8]->GetCurrentImage(), before[8].get()));
    // Twenty items still give a single 1 and a single 101, since progress marks the job and not
    // each picture.
    EXPECT_EQ(frame.progress, (QList<long>{1, 101}));
    EXPECT_EQ(taskPane.Count(UM_ITEMS_CHANGED), 1);
}

TEST_F(ProcessWorker, ACentredCropSkipsSmallerPicturesAndTakesBackTheirUndoStates) {
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(400, 300, 1));
    items.push_back(ListedItem(100, 80, 2));
    items.push_back(ListedItem(300, 200, 3));
    // The rectangle holds a size of 200 x 150 with -1 in the other two places, which asks for a
    // centred crop. The 100 x 80 picture is too small for it.
    Run(UM_PROCESS_RESHAPE, items, BuildCropCmd(QBRect{200, 150, -1, -1}, 0).release());

    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        ASSERT_NE(items[i]->GetWorkImage(), nullptr);
        EXPECT_EQ(items[i]->GetWorkImage()->GetWidth(), 200);
        EXPECT_EQ(items[i]->GetWorkImage()->GetHeight(), 150);
        // The recorded size must follow the crop, since it is what the item reports as its full
        // size.
        EXPECT_EQ(items[i]->GetWidth(), 200u);
        EXPECT_TRUE(items[i]->CanUndo());
        EXPECT_EQ(items[i]->IsFullSizeEdit(), 1);
    }
    // The crop is centred in each picture: the 400 x 300 one keeps its middle.
    std::unique_ptr<CxImage> full(Pattern(400, 300, 1));
    // The expected corners come from halving what is left over: (400 - 200) / 2 = 100 and (300 -
    // 150) / 2 = 75, so the crop runs from 100, 75 to 300, 225.
    std::unique_ptr<CxImage> middle = std::make_unique<CxImage>();
    ASSERT_TRUE(full->Crop(QBRect{100, 75, 300, 225}, middle.get()));
    EXPECT_TRUE(SamePixels(items[0]->GetWorkImage(), middle.get()));
    // The skipped picture shows no trace of the job: no undo state, no work picture and its old
    // recorded width, although the other targets in the same list were cropped.
    EXPECT_FALSE(items[1]->CanUndo());
    EXPECT_EQ(items[1]->GetHistoryPosition(), 0);
    EXPECT_EQ(items[1]->GetWorkImage(), nullptr);
    EXPECT_EQ(items[1]->GetWidth(), 100u);
}

// A command that does not fit its target leaves the target as it was, with no undo state.
TEST_F(ProcessWorker, ATargetTheCommandDoesNotFitKeepsNoUndoState) {
    // One case for each of four job codes. The commands come from functions because a job consumes
    // its command, so each run needs a new one.
    const struct {
        UINT job;
        std::function<ImageCmd*()> command;
    } cases[] = {
        {UM_PROCESS_EFFECT, [] { return BuildPlainCmd(3).release(); }},
        {UM_PROCESS_ADJUST, [] { return new CmdBC(10, 0); }},
        {UM_PROCESS_RESHAPE,
         [] {
             return BuildCropCmd(QBRect{50, 40, -1, -1}, 0).release();
         }},
        {UM_PROCESS_ROTATE, [] { return BuildRotateCmd(90, -1).release(); }},
    };
    // This switch alone causes the refusal: the crop of 50 x 40, for example, would fit into the
    // 200 x 100 picture.
    pictures.refuseFit = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        std::vector<ItemPtr> items;
        items.push_back(ListedItem(200, 100, 6));
        const std::unique_ptr<CxImage> before = std::make_unique<CxImage>(*items[0]->GetCurrentImage());
        Run(c.job, items, c.command());
        EXPECT_FALSE(items[0]->CanUndo());
        EXPECT_EQ(items[0]->GetHistoryPosition(), 0);
        EXPECT_TRUE(SamePixels(items[0]->GetCurrentImage(), before.get()));
        // The refused command must not stay on the item either, or it would look like the one last
        // applied.
        EXPECT_EQ(items[0]->GetCommand(), nullptr);
    }
}

// Moves of one slider form a series: each value is applied to the picture from before the series
// and replaces the previous result. After 10, 25 and 40 the picture shows 40 applied once, not 75
// in steps, and a single undo returns to the original.
TEST_F(ProcessWorker, ThreeBrightnessMovesLeaveOneUndoStateEqualToTheLastValueOnce) {
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(200, 100, 9));
    const std::unique_ptr<CxImage> original = std::make_unique<CxImage>(*items[0]->GetCurrentImage());
    for (int value : {10, 25, 40})
        Run(UM_PROCESS_ADJUST, items, new CmdBC(value, 0));

    EXPECT_EQ(items[0]->GetHistoryPosition(), 1);
    EXPECT_TRUE(SamePixels(items[0]->GetCurrentImage(), Applied(CmdBC(40, 0), original.get()).get()));
    // Makes sure the comparison can tell values apart; if 10 and 40 gave the same pixels, the
    // check above would prove nothing.
    EXPECT_FALSE(SamePixels(items[0]->GetCurrentImage(), Applied(CmdBC(10, 0), original.get()).get()));
    ASSERT_TRUE(items[0]->Undo());
    EXPECT_TRUE(SamePixels(items[0]->GetCurrentImage(), original.get()));
}

// The two brightness commands share one undo state, and the colour command, being of another kind,
// opens the second. That makes 2 and not 3.
TEST_F(ProcessWorker, AnotherAdjustmentAfterASeriesStartsANewUndoState) {
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(200, 100, 4));
    Run(UM_PROCESS_ADJUST, items, new CmdBC(10, 0));
    Run(UM_PROCESS_ADJUST, items, new CmdBC(20, 0));
    Run(UM_PROCESS_ADJUST, items, new CmdRGB(10, 0, 0));
    EXPECT_EQ(items[0]->GetHistoryPosition(), 2);
}

// Rotations form a series as well, with the angle counted from the picture before the first one.
// 300 x 100 becomes 100 x 300 at 90 degrees and 300 x 100 again at 180; adding the two turns would
// give 270 degrees and a width of 100.
TEST_F(ProcessWorker, ARotationSeriesStartsFromThePictureBeforeIt) {
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(300, 100, 5));
    Run(UM_PROCESS_ROTATE, items, BuildRotateCmd(90, -1).release());
    Run(UM_PROCESS_ROTATE, items, BuildRotateCmd(180, -1).release());
    EXPECT_EQ(items[0]->GetHistoryPosition(), 1);
    ASSERT_NE(items[0]->GetWorkImage(), nullptr);
    // 180 degrees of the original, not 270 of it.
    EXPECT_EQ(items[0]->GetWorkImage()->GetWidth(), 300);
    EXPECT_EQ(items[0]->GetWidth(), 300u);
}

// A decode of the file between two reshapes (the list's thumbnail, a display picture) records the
// file's size on the item again; the second reshape still starts from the edited picture.
TEST_F(ProcessWorker, ASecondReshapeAfterTheFileSizeWasRecordedAgainStartsFromTheEditedPicture) {
    // Each case gives a first edit of a 320 x 200 picture and the size it must leave: half of both
    // sides, the cropped size, or the sides swapped.
    const struct {
        const char* name;
        UINT job;
        std::function<ImageCmd*()> first;
        QSize afterFirst;
    } cases[] = {
        {"resize", UM_PROCESS_RESHAPE,
         [] { return BuildResampleCmd(CmdResample::SIZE_PERCENT, 50, 50, 0, true, 19).release(); },
         QSize(160, 100)},
        {"crop", UM_PROCESS_RESHAPE,
         [] {
             return BuildCropCmd(QBRect{200, 150, -1, -1}, 0).release();
         },
         QSize(200, 150)},
        {"rotation", UM_PROCESS_ROTATE, [] { return BuildRotateCmd(90, -1).release(); }, QSize(200, 320)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOwner window;
        std::vector<ItemPtr> items;
        items.push_back(ListedItem(320, 200, 6));
        CItemFile* item = items[0].get();
        item->SetOwner(&window);
        item->SetImageMode(1);
        item->SetWorkImage(Pattern(320, 200, 6), true);
        Run(c.job, items, c.first());
        ASSERT_NE(item->GetWorkImage(), nullptr);
        ASSERT_EQ(item->GetWorkImage()->GetWidth(), c.afterFirst.width());
        // Puts the file's size back as such a decode would, so the recorded 320 x 200 now
        // disagrees with the work picture. In the resize case, 50 percent of the recorded width
        // would give 160, while the edited picture must give 80.
        item->SetWidth(320);
        item->SetHeight(200);

        Run(UM_PROCESS_RESHAPE, items,
            BuildResampleCmd(CmdResample::SIZE_PERCENT, 50, 50, 0, true, 19).release());
        ASSERT_NE(item->GetWorkImage(), nullptr);
        EXPECT_EQ(item->GetWorkImage()->GetWidth(), c.afterFirst.width() / 2);
        EXPECT_EQ(item->GetWorkImage()->GetHeight(), c.afterFirst.height() / 2);
        EXPECT_EQ(item->GetWidth(), quint32(c.afterFirst.width() / 2));
        // A reshape after another one adds its own undo state, even in the resize case where both
        // commands are alike. Only adjustments and rotations are seen to merge here.
        EXPECT_EQ(item->GetHistoryPosition(), 2);
        // Each step is undone on its own: the first edit, then the picture as it came.
        ASSERT_TRUE(item->Undo());
        ASSERT_NE(item->GetCurrentImage(), nullptr);
        EXPECT_EQ(item->GetCurrentImage()->GetWidth(), c.afterFirst.width());
        ASSERT_TRUE(item->Undo());
        EXPECT_EQ(item->GetCurrentImage()->GetWidth(), 320);
        EXPECT_FALSE(item->CanUndo());
        // Detached while the window still exists; both are locals of this loop pass.
        item->SetOwner(nullptr);
    }
}

// PostJob refuses an empty list, a missing list and a manager whose worker did not start. The list
// and the command were handed over in the call, so the caller does not free them after a refusal
// either.
TEST_F(ProcessWorker, JobsWithoutTargetsOrWorkerAreFreedUnposted) {
    EXPECT_FALSE(manager.PostJob(UM_PROCESS_EFFECT, new ItemPtrArray, BuildPlainCmd(3).release()));
    EXPECT_FALSE(manager.PostJob(UM_PROCESS_EFFECT, nullptr, BuildPlainCmd(3).release()));
    // The failure is switched on only while this one manager is built. The fixture's own manager
    // already has its worker, and later ones must start normally.
    JobThread::SetStartFailsForTest(true);
    CProcessManager broken;
    JobThread::SetStartFailsForTest(false);
    EXPECT_EQ(broken.GetMainWnd(), nullptr);
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(50, 50, 1));
    EXPECT_FALSE(broken.PostJob(UM_PROCESS_EFFECT, TargetsOf(items), BuildPlainCmd(3).release()));
    // Must return at once even though there is no worker to wait for.
    broken.WaitIdle();
    EXPECT_FALSE(items[0]->CanUndo());
}

// The owner list of file commands: counts its folder-watch restarts.
class WatchedList : public RecordingOwner {
public:
    WatchedList() : RecordingOwner(true) {}
};

// Covers two ways a job can meet a waiting WaitIdle: already queued at the worker, or posted from
// the user-interface thread during the wait. Neither may run, yet a file command must still tell
// its list to restart the folder watch.
TEST_F(ProcessWorker, JobsPostedWhileWaitIdleWaitsAreDroppedAndFileCommandsRestartTheWatch) {
    WatchedList list;
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(120, 80, 3));
    {
        // Holds the worker, so the messages below stay queued until the gate opens and WaitIdle
        // really has something to wait for.
        WorkerGate gate(manager.GetMainWnd());
        // Queued behind the gate: taken while the cancel flag is up.
        ASSERT_TRUE(PostMessage(manager.GetMainWnd(), UM_PROCESS_EFFECT, WPARAM(TargetsOf(items)),
                                LPARAM(BuildPlainCmd(3).release())));
        ASSERT_TRUE(PostMessage(manager.GetMainWnd(), UM_PROCESS_FILES, WPARAM(TargetsOf(items)),
                                LPARAM(BuildRestoreImageCmd(&list).release())));
        // Starts as true so that the check below also fails if the timer never fires.
        bool postedInside = true;
        // A zero timer fires when events are next processed, which here happens inside WaitIdle,
        // so this PostJob call comes in the middle of the wait.
        QTimer::singleShot(0, [&] {
            postedInside = manager.PostJob(UM_PROCESS_FILES, TargetsOf(items),
                                           BuildQuickRotateCmd(true, &list).release());
        });
        // Has to be arranged before WaitIdle is called, because this thread is then busy waiting
        // and could not open the gate itself.
        gate.OpenLater(50);
        manager.WaitIdle();
        EXPECT_FALSE(postedInside);
    }
    DeliverPosted();
    EXPECT_FALSE(items[0]->CanUndo());
    // One restart comes from the queued restore and one from the quick rotation refused during the
    // wait; the effect command names no list and adds none.
    EXPECT_EQ(list.Count(UM_RESTART_FOLDER_WATCH), 2);
    EXPECT_TRUE(frame.progress.isEmpty());
    // The flag is down again: the next job runs.
    Run(UM_PROCESS_EFFECT, items, BuildPlainCmd(3).release());
    EXPECT_TRUE(items[0]->CanUndo());
}

// Records the type of every event it gets.
class EventLog : public RecordingOwner {
public:
    // The type is noted before the base class handles the event, so key and mouse events show up
    // here, while posted message codes are found in received.
    bool event(QEvent* event) override {
        types.append(event->type());
        return RecordingOwner::event(event);
    }
    QList<QEvent::Type> types;
};

// WaitIdle handles events while it waits, and a key press or menu command handled at that moment
// could start work on items the caller is about to change. Those are thrown away; notices such as
// UM_ITEMS_CHANGED still get through.
TEST_F(ProcessWorker, WaitIdleDropsInputCommandsAndRedrawsButRunsOtherEvents) {
    EventLog window;
    {
        // Without the held worker there would be nothing to wait for, and the events might not be
        // handled inside the wait at all.
        WorkerGate gate(manager.GetMainWnd());
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
        QCoreApplication::postEvent(&window,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        PostMessage(&window, WM_COMMAND, 32833);
        PostMessage(&window, UM_ITEM_UPDATED, 0);
        PostMessage(&window, UM_ITEMS_CHANGED);
        gate.OpenLater(50);
        manager.WaitIdle();
    }
    // Of the three messages posted, the menu command and the item redraw are dropped and only the
    // change notice arrives.
    EXPECT_EQ(window.received, QList<UINT>{UM_ITEMS_CHANGED});
    EXPECT_FALSE(window.types.contains(QEvent::KeyPress));
    EXPECT_FALSE(window.types.contains(QEvent::MouseButtonPress));
    // Outside the wait the same input arrives.
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier));
    DeliverPosted();
    EXPECT_TRUE(window.types.contains(QEvent::KeyPress));
}

TEST_F(ProcessWorker, AnEditInAPictureWindowReachesItThroughItsWindow) {
    RecordingOwner window;
    std::vector<ItemPtr> items;
    items.push_back(ListedItem(320, 200, 6));
    items[0]->SetOwner(&window);
    items[0]->SetImageMode(1);
    items[0]->SetWorkImage(Pattern(320, 200, 6), true);
    // Kept to compare addresses after the job and not read through again then, since the item may
    // have let go of this picture. Its pixels are saved in the copy below.
    const CxImage* shown = items[0]->GetWorkImage();
    const std::unique_ptr<CxImage> original = std::make_unique<CxImage>(*shown);
    Run(UM_PROCESS_EFFECT, items, BuildPlainCmd(3).release());

    // The shown picture is never changed in place; the window stores the new one.
    EXPECT_GE(window.Count(UM_SET_ITEM_THUMB_PTR) + window.Count(UM_SET_ITEM_WORK_IMAGE), 1);
    // A different address shows that a new picture took the place of the old one, which a window
    // may have been painting during the job.
    EXPECT_NE(items[0]->GetWorkImage(), shown);
    EXPECT_TRUE(SamePixels(items[0]->GetWorkImage(), Applied(*BuildPlainCmd(3), original.get()).get()));
    EXPECT_EQ(items[0]->GetHistoryPosition(), 1);
    items[0]->SetOwner(nullptr);
}

// --- File commands on real files ---

class FileCommands : public ::testing::Test {
protected:
    // Writes a 40 x 20 picture, with unequal sides so that a quarter turn shows in its size. The
    // file's bytes are kept because backups and restores must match it byte for byte.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("a.png");
        ASSERT_TRUE(fixtures::Gradient(40, 20).save(path, "PNG"));
        original = fixtures::ReadFile(path);
        item.reset(CItemFileFromFolderAndName(dir.path(), "a.png"));
    }
    // The write hook outlives a single test, so it is removed here even when a test stops early at
    // a failed ASSERT.
    void TearDown() override { SafeFile::SetWriteHook({}); }

    // The counterpart of Run for file commands, with the fixture's single item as the target.
    void RunFiles(ImageCmd* command) {
        const int ended = int(frame.progress.count(101));
        ASSERT_TRUE(manager.PostJob(UM_PROCESS_FILES, new ItemPtrArray{item.get()}, command));
        ASSERT_TRUE(frame.WaitForJobEnds(ended + 1));
        // Idle once the job has queued its last notices; a sync after the job cancels nothing.
        manager.WaitIdle();
        DeliverPosted();
    }
    // Decodes the file anew each time, so it tells what was written and not what the item holds in
    // memory.
    QSize SizeOnDisk() const { return QImage(path).size(); }

    QTemporaryDir dir;
    QString path;
    QByteArray original;
    ItemPtr item;
    RecordingAppServices frame;
    CProcessManager manager;
};

// The first turn makes 20 x 40 and saves the original as the backup. The second returns to 40 x 20
// and must leave that backup alone, or the once-turned picture would replace the original.
TEST_F(FileCommands, QuickRotateOfAPngBacksUpOnceAndWritesTheTurnedPicture) {
    RunFiles(BuildQuickRotateCmd(true, nullptr).release());
    EXPECT_EQ(SizeOnDisk(), QSize(20, 40));
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(path)), original);
    EXPECT_EQ(item->GetImageEdited(), 1);
    RunFiles(BuildQuickRotateCmd(true, nullptr).release());
    EXPECT_EQ(SizeOnDisk(), QSize(40, 20));
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(path)), original);
}

// A JPEG takes a path without a backup. The sides of 48 and 32 are multiples of 16, so the picture
// consists of whole JPEG blocks that can be turned without encoding them again.
TEST_F(FileCommands, QuickRotateOfAJpegIsLosslessAndRestartsTheListsWatch) {
    WatchedList list;
    const QString jpeg = dir.filePath("j.jpg");
    ASSERT_TRUE(fixtures::WriteFile(jpeg, fixtures::EncodeJpeg(fixtures::Gradient(48, 32))));
    item.reset(CItemFileFromFolderAndName(dir.path(), "j.jpg"));
    RunFiles(BuildQuickRotateCmd(false, &list).release());
    DeliverPosted();
    EXPECT_EQ(QImage(jpeg).size(), QSize(32, 48));
    EXPECT_FALSE(QFile::exists(GetBackupFile(jpeg)));
    EXPECT_EQ(list.Count(UM_RESTART_FOLDER_WATCH), 1);
}

TEST_F(FileCommands, QuickRotateWithoutABackupLeavesFileAndMark) {
    // Refuses each write, so the backup cannot be made. The turn must then not touch the file, as
    // the original could not be brought back.
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    RunFiles(BuildQuickRotateCmd(true, nullptr).release());
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_EQ(item->GetImageEdited(), 0);
}

// A restore that cannot write must leave things so that it can be tried again: the edited mark
// stays on and the backup stays in place. The second attempt, with writing allowed, proves that
// both were still usable.
TEST_F(FileCommands, AFailedRestoreKeepsMarkAndBackup) {
    RunFiles(BuildQuickRotateCmd(false, nullptr).release());
    ASSERT_EQ(item->GetImageEdited(), 1);
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    RunFiles(BuildRestoreImageCmd(nullptr).release());
    EXPECT_EQ(item->GetImageEdited(), 1);
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(path)), original);
    SafeFile::SetWriteHook({});
    RunFiles(BuildRestoreImageCmd(nullptr).release());
    EXPECT_EQ(item->GetImageEdited(), 0);
    EXPECT_EQ(fixtures::ReadFile(path), original);
    EXPECT_FALSE(QFile::exists(GetBackupFile(path)));
    // The emptied backup folder and the hidden list that named it go with the last backup.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(GetBackupDir())));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".hidden")));
}

// With no backup to return to, the mark has nothing to stand for and is cleared; the file itself
// is not touched.
TEST_F(FileCommands, ARestoreWithoutBackupClearsTheMark) {
    item->SetImageEdited(1);
    RunFiles(BuildRestoreImageCmd(nullptr).release());
    EXPECT_EQ(item->GetImageEdited(), 0);
    EXPECT_EQ(fixtures::ReadFile(path), original);
}

// The backup here is valid and differs from the file, so only the missing edited mark keeps the
// restore from copying it back.
TEST_F(FileCommands, RestoreOfAnItemNotMarkedEditedDoesNothing) {
    ASSERT_TRUE(BackupFile(path));
    ASSERT_TRUE(fixtures::Gradient(10, 10).save(path, "PNG"));
    const QByteArray edited = fixtures::ReadFile(path);
    RunFiles(BuildRestoreImageCmd(nullptr).release());
    EXPECT_EQ(fixtures::ReadFile(path), edited);
}

} // namespace
