// The work view's save, edit history and catalogue mark commands: what each hands to the save and
// processing workers, the confirmations, the keys of the marks and the update rules.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "QBCommon/Backups.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CDlgOption.h"
#include "Quorbel/shell/CDlgSaveCtl.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/ModalDialog.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "TabFixture.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

// A list that counts the view's undo and redo requests.
class CountingList : public CShellListCtrl {
public:
    // The request is counted and then passed on, so a test can check both how often the view asked
    // and what the undo did to the items.
    void UndoSelected() override {
        ++undos;
        CShellListCtrl::UndoSelected();
    }
    void RedoSelected() override {
        ++redos;
        CShellListCtrl::RedoSelected();
    }
    int undos = 0;
    int redos = 0;
};

// What one post handed over: "manager" or "window", the message, and the file names.
struct SaveJob {
    QString way;
    UINT code;
    QStringList names;
};

// Copies the names out, so a job can still be checked after the list of items has been freed.
QStringList NamesOf(const QList<CItemFile*>& items) {
    QStringList names;
    for (CItemFile* item : items)
        names << item->GetFileName();
    return names;
}

// A view whose save and processing workers are recorders.
class SaveRecordingView : public CWorkView {
public:
    // The view is built around a CountingList, which is what makes the static_cast in List()
    // valid.
    SaveRecordingView() : CWorkView(1, new CountingList) {}
    CountingList* List() const { return static_cast<CountingList*>(GetFileList()); }

    std::vector<SaveJob> saves;
    std::vector<std::pair<qint32, QStringList>> processJobs;
    // Set to false, SaveWorkerWindow() gives null and PostToSaveWindow() goes to the base class
    // instead of the recorder.
    bool hasWorker = true;

protected:
    QObject* SaveWorkerWindow() override { return hasWorker ? &m_window : nullptr; }
    // As in a real post, the list changes hands: Record() takes it over and frees it, while the
    // items in it stay untouched.
    bool PostToSaveManager(UINT code, QList<CItemFile*>* items) override {
        return Record("manager", code, items);
    }
    bool PostToSaveWindow(UINT code, QList<CItemFile*>* items) override {
        if (!SaveWorkerWindow()) {
            // The view's own rule, with the recorder's window.
            return CWorkView::PostToSaveWindow(code, items);
        }
        return Record("window", code, items);
    }
    QObject* ProcessWorkerWindow() override { return &m_window; }
    // Both the target list and the command are handed over by the caller, so the two unique_ptr
    // free them here. The code and the names are copied out before that happens.
    bool PostToProcessWorker(UINT, QList<CItemFile*>* targets, ImageCmd* command) override {
        std::unique_ptr<QList<CItemFile*>> owned(targets);
        std::unique_ptr<ImageCmd> ownedCommand(command);
        processJobs.emplace_back(command->code, NamesOf(*owned));
        return true;
    }

private:
    bool Record(const char* way, UINT code, QList<CItemFile*>* items) {
        std::unique_ptr<QList<CItemFile*>> owned(items);
        saves.push_back({QString::fromLatin1(way), code, NamesOf(*owned)});
        return true;
    }
    // An empty object that serves just as a non-null worker window; posts are recorded, so no
    // message has to reach it.
    QObject m_window;
};

void WritePicture(const QString& path, const char* format) {
    // The size is relied on further down: the Save As test expects the copy to be 40 by 20.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, format));
}

// One edit as the processing worker leaves it: the state before in the history.
void Edit(CItemFile* item) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    CxImage picture(image);
    // Each call moves the history on by one: two edits leave an item at position 2, and one undo
    // brings it to 1.
    item->PushEditState(&picture, 0);
}

// Keeps the event loop running while it waits, since work done on other threads often reports back
// through posted events. After ten seconds it gives up; the condition is asked once more at the
// end, so one met at the last moment still counts.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The view stands alone, without a frame, on a folder with three pictures and a subfolder.
// Commands are routed straight into it, and what it posts is read back with TakeSaves() or from
// processJobs.
class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WritePicture(dir.filePath("a.jpg"), "JPEG");
        WritePicture(dir.filePath("b.png"), "PNG");
        WritePicture(dir.filePath("c.jpg"), "JPEG");
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        view.resize(400, 300);
        ASSERT_TRUE(view.GetFileList()->BrowsePath(dir.path()));
    }
    void TearDown() override {
        // The hook captures this fixture and must not outlive it. OnDestroy() is called by hand,
        // as there is no frame to close the view.
        SetMessageBoxHook({});
        view.OnDestroy();
    }
    // Rows are selected in list order, whatever the order of the names given. A name the list does
    // not hold is skipped silently.
    void Select(const QStringList& names) {
        CShellListCtrl* list = view.GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (names.contains(list->GetItemAt(i)->GetFileName()))
                selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    }
    CItemFile* Item(const QString& name) const { return view.GetFileList()->FindItemByName(name); }
    // Opening returns before the picture need be loaded, so the helper waits until the window
    // holds a valid image; tests can then use the current item at once.
    void View(const QString& name) {
        ASSERT_TRUE(view.OnOpenView(2, dir.filePath(name)));
        ASSERT_TRUE(WaitFor([this] {
            return view.GetImageWnd()->GetShownImage() && view.GetImageWnd()->GetShownImage()->IsValid();
        }));
    }
    bool Enabled(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled;
    }
    // Requests pile up in boxes over several calls, so a test that answers twice expects a count
    // of 2.
    void AnswerBoxes(int button) {
        SetMessageBoxHook([this, button](const MessageBoxRequest& request) {
            boxes.append(request);
            return button;
        });
    }
    // Empties the record while reading it, so each check sees only the jobs posted since the one
    // before.
    std::vector<SaveJob> TakeSaves() { return std::exchange(view.saves, {}); }

    // Declared ahead of the view and so destroyed after it: the folder still exists while the view
    // goes.
    QTemporaryDir dir;
    SaveRecordingView view;
    QList<MessageBoxRequest> boxes;
};

void ExpectJobs(const std::vector<SaveJob>& jobs, const std::vector<SaveJob>& expected, const char* name) {
    // A wrong number of jobs stops here, which keeps the loop from reading past the end of
    // expected.
    ASSERT_EQ(jobs.size(), expected.size()) << name;
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].way, expected[i].way) << name;
        EXPECT_EQ(jobs[i].code, expected[i].code) << name;
        EXPECT_EQ(jobs[i].names, expected[i].names) << name;
    }
}

TEST_F(SaveCommandsTest, SaveInBrowseModeTakesTheEditedPicturesElseAllSelected) {
    // The subfolder is selected along with the pictures and must never turn up in a job.
    Select({"a.jpg", "b.png", "sub"});
    Edit(Item("b.png"));
    ASSERT_TRUE(view.RouteCommand(57603));
    // With an edited picture in the selection, 57603 posts just that one, as UM_SAVE_ITEMS. Once
    // its history is cleared the same selection goes out whole as UM_SAVE_IMAGE. 57604 ignores the
    // history and takes both pictures even though b.png is edited again.
    ExpectJobs(TakeSaves(), {{"manager", UM_SAVE_ITEMS, {"b.png"}}}, "one edited");
    Item("b.png")->ClearEditHistory();
    ASSERT_TRUE(view.RouteCommand(57603));
    ExpectJobs(TakeSaves(), {{"manager", UM_SAVE_IMAGE, {"a.jpg", "b.png"}}}, "none edited");
    Edit(Item("b.png"));
    ASSERT_TRUE(view.RouteCommand(57604));
    ExpectJobs(TakeSaves(), {{"manager", UM_SAVE_IMAGE, {"a.jpg", "b.png"}}}, "save as");
    Select({"sub"});
    EXPECT_FALSE(Enabled(57603));
    EXPECT_FALSE(Enabled(57604));
    // Routing does not stop at a disabled command, so the handlers must cope with having no
    // target: they report the command handled and post nothing.
    ASSERT_TRUE(view.RouteCommand(57603));
    ASSERT_TRUE(view.RouteCommand(57604));
    EXPECT_TRUE(TakeSaves().empty()) << "an empty target list posts nothing";
}

TEST_F(SaveCommandsTest, SaveAllTakesEveryEditedPictureOfTheListInBrowseModeOnly) {
    EXPECT_FALSE(Enabled(33410)) << "nothing edited";
    // Edited in the order c, a, but expected as a, c: the job follows the list. The selected b.png
    // has no edits and stays out.
    Edit(Item("c.jpg"));
    Edit(Item("a.jpg"));
    Select({"b.png"});
    EXPECT_TRUE(Enabled(33410));
    ASSERT_TRUE(view.RouteCommand(33410));
    ExpectJobs(TakeSaves(), {{"manager", UM_SAVE_ITEMS, {"a.jpg", "c.jpg"}}}, "save all");
    View("b.png");
    EXPECT_FALSE(Enabled(33410)) << "image mode";
    // Routed although disabled: the handler itself must refuse in image mode while two edited
    // pictures are still in the list.
    ASSERT_TRUE(view.RouteCommand(33410));
    EXPECT_TRUE(TakeSaves().empty());
}

TEST_F(SaveCommandsTest, SaveInImageModeAsksForANameUnlessThePictureHasEdits) {
    View("a.jpg");
    EXPECT_TRUE(Enabled(57603));
    ASSERT_TRUE(view.RouteCommand(57603));
    ExpectJobs(TakeSaves(), {{"manager", UM_SAVE_IMAGE, {"a.jpg"}}}, "no edits");
    CImageWnd* window = view.GetImageWnd();
    // Only the history changes here, and that alone moves 57603 from UM_SAVE_IMAGE to
    // UM_SAVE_ITEMS.
    Edit(window->GetCurrentItem());
    ASSERT_TRUE(window->CanUndo());
    ASSERT_TRUE(view.RouteCommand(57603));
    ExpectJobs(TakeSaves(), {{"manager", UM_SAVE_ITEMS, {"a.jpg"}}}, "edited");
    ASSERT_TRUE(view.RouteCommand(57604));
    // Save As for the shown picture takes the other way, through PostToSaveWindow(), while 57603
    // goes to the manager in both states.
    ExpectJobs(TakeSaves(), {{"window", UM_SAVE_IMAGE, {"a.jpg"}}}, "save as");
    // From here the base class handles the post and finds no worker window. The command still
    // counts as handled, and nothing is recorded.
    view.hasWorker = false;
    ASSERT_TRUE(view.RouteCommand(57604));
    EXPECT_TRUE(TakeSaves().empty()) << "without a worker the list is freed";
}

TEST_F(SaveCommandsTest, TheSaveWorkerIsMadeOnFirstUseAndStoppedOnClose) {
    // A plain view is needed, because the recording one diverts its posts before a real worker is
    // involved.
    CWorkView plain(1);
    // GetSaveManagerIfMade() only looks, while GetSaveManager() makes the worker when there is
    // none. The order matters: asked the other way round, the first check could not see that a new
    // view has no worker.
    EXPECT_EQ(plain.GetSaveManagerIfMade(), nullptr);
    ASSERT_NE(plain.GetSaveManager()->GetMainWnd(), nullptr);
    EXPECT_EQ(plain.GetSaveManager(), plain.GetSaveManagerIfMade());
    plain.OnDestroy();
    EXPECT_EQ(plain.GetSaveManagerIfMade(), nullptr);
}

struct ConfirmCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ between the cases.
    const char* name;
    int button;
    bool posted;
};

class RestoreTest : public SaveCommandsTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(RestoreTest, OnlyOkPostsTheRestoreOfTheMarkedPictures) {
    const ConfirmCase& c = GetParam();
    // Just a.jpg carries the mark, though b.png is selected too, so the posted job must name a.jpg
    // alone.
    Item("a.jpg")->SetImageEdited(1);
    Select({"a.jpg", "b.png"});
    EXPECT_TRUE(Enabled(33706));
    AnswerBoxes(c.button);
    ASSERT_TRUE(view.RouteCommand(33706));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().caption, "Quorbel");
    EXPECT_EQ(boxes.first().type, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.first().text, "Are you sure you want to restore the file(s) to the original state?\n\n"
                                  "This action cannot be undone.");
    if (c.posted) {
        ASSERT_EQ(view.processJobs.size(), 1u);
        EXPECT_EQ(view.processJobs.front().first, IMAGE_CMD_RESTORE_IMAGE);
        EXPECT_EQ(view.processJobs.front().second, QStringList{"a.jpg"});
    } else {
        EXPECT_TRUE(view.processJobs.empty());
    }
    // The mark stays even after OK: the command merely posts the restore, and the recorder does
    // not carry it out.
    EXPECT_EQ(Item("a.jpg")->GetImageEdited(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, RestoreTest,
                         ::testing::Values(ConfirmCase{"Ok", IDOK, true},
                                           ConfirmCase{"Cancel", IDCANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveCommandsTest, CommitAsksOnceAndClearsTheMarksOnlyOnOk) {
    const QString picture = dir.filePath("a.jpg");
    // Commit needs something to remove, so a real backup is made next to the mark set by hand.
    // Cancel must leave both in place, and OK must take away both.
    ASSERT_TRUE(BackupFile(picture));
    Item("a.jpg")->SetImageEdited(1);
    Select({"a.jpg"});
    EXPECT_TRUE(Enabled(33707));
    AnswerBoxes(IDCANCEL);
    ASSERT_TRUE(view.RouteCommand(33707));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(QFile::exists(GetBackupFile(picture)));
    EXPECT_EQ(Item("a.jpg")->GetImageEdited(), 1);
    AnswerBoxes(IDOK);
    ASSERT_TRUE(view.RouteCommand(33707));
    // The second box is added to the first one, so 2 here means one question for each command.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(QFile::exists(GetBackupFile(picture)));
    EXPECT_EQ(Item("a.jpg")->GetImageEdited(), 0);
    EXPECT_FALSE(Enabled(33707));
    // Unlike restore, commit is finished by the view itself when the command returns; no job goes
    // to the processing worker.
    EXPECT_TRUE(view.processJobs.empty());
}

TEST_F(SaveCommandsTest, InImageModeRestoreAndCommitFollowTheEditedMarkNotTheHistory) {
    View("a.jpg");
    CItemFile* item = view.GetImageWnd()->GetCurrentItem();
    // Edit() fills the history without touching the edited mark, so the two can be told apart:
    // restore and commit stay off until SetImageEdited(1).
    Edit(item);
    EXPECT_FALSE(Enabled(33706));
    EXPECT_FALSE(Enabled(33707));
    item->SetImageEdited(1);
    EXPECT_TRUE(Enabled(33706));
    EXPECT_TRUE(Enabled(33707));
}

TEST_F(SaveCommandsTest, UndoAsksTheListOnceForTheWholeSelection) {
    // The histories differ in length: a.jpg stands at 2, c.jpg at 1 and b.png has none. One undo
    // takes a.jpg to 1 and c.jpg to 0 with a single request to the list, and the redo brings c.jpg
    // back to 1.
    Edit(Item("a.jpg"));
    Edit(Item("a.jpg"));
    Edit(Item("c.jpg"));
    Select({"a.jpg", "b.png", "c.jpg"});
    EXPECT_TRUE(Enabled(57643));
    // Nothing has been undone yet, so there is no later state to go forward to.
    EXPECT_FALSE(Enabled(57644));
    ASSERT_TRUE(view.RouteCommand(57643));
    EXPECT_EQ(view.List()->undos, 1);
    EXPECT_EQ(Item("a.jpg")->GetHistoryPosition(), 1);
    EXPECT_EQ(Item("c.jpg")->GetHistoryPosition(), 0);
    EXPECT_TRUE(Enabled(57644));
    ASSERT_TRUE(view.RouteCommand(57644));
    EXPECT_EQ(view.List()->redos, 1);
    EXPECT_EQ(Item("c.jpg")->GetHistoryPosition(), 1);
    Select({"b.png"});
    EXPECT_FALSE(Enabled(57643));
    EXPECT_FALSE(Enabled(57644));
}

TEST_F(SaveCommandsTest, UndoInImageModeStepsTheShownPicture) {
    View("a.jpg");
    CImageWnd* window = view.GetImageWnd();
    EXPECT_FALSE(Enabled(57643));
    Edit(window->GetCurrentItem());
    EXPECT_TRUE(Enabled(57643));
    // The step goes through the picture window, so the counter in the list must stay at zero. With
    // one edit, position 0 is the start of the history: undo goes off and redo comes on.
    ASSERT_TRUE(view.RouteCommand(57643));
    EXPECT_EQ(window->GetCurrentItem()->GetHistoryPosition(), 0);
    EXPECT_EQ(view.List()->undos, 0) << "the list is not asked in image mode";
    EXPECT_FALSE(Enabled(57643));
    EXPECT_TRUE(Enabled(57644));
}

// Save As through the tab's own save worker, on files: the Save As dialog is answered with a name
// and the prompt before leaving an edited picture is counted.
class SaveAsOnDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WritePicture(dir.filePath("a.jpg"), "JPEG");
        WritePicture(dir.filePath("b.jpg"), "JPEG");
        theApp.WriteLastFolder(true, dir.path());
        theApp.SetDocType(0);
        theApp.WriteSaveShow(true);
        // Two kinds of dialog are told apart by type. The Save As dialog gets the new name and is
        // accepted; anything else counts as a prompt, has its button 1029 clicked and returns the
        // result that click produced.
        SetDialogAnswerer([this](QDialog* dialog) {
            if (auto* saveAs = qobject_cast<CDlgOption*>(dialog)) {
                // The name is read when the dialog opens, so a test may change newName until then.
                saveAs->selectFile(dir.filePath(newName));
                return int(QDialog::Accepted);
            }
            ++prompts;
            if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, 1029)))
                button->click();
            return dialog->result();
        });
        view.resize(400, 300);
        ASSERT_TRUE(view.GetFileList()->BrowsePath(dir.path()));
    }
    void TearDown() override {
        SetDialogAnswerer({});
        view.OnDestroy();
        // The document type is kept in theApp, which the next test shares.
        theApp.SetDocType(0);
    }
    CItemFile* Item(const QString& name) const { return view.GetFileList()->FindItemByName(name); }
    // The save worker has written the new file and the list shows it (a name looked up in the list
    // would bring the file in by itself).
    bool Saved() {
        return WaitFor([this] {
            // Three entries are the two pictures from SetUp() and the new file. The file's
            // existence alone would not show that the list has taken it in.
            return QFile::exists(dir.filePath(newName)) && view.GetFileList()->GetItemCount() == 3;
        });
    }

    QTemporaryDir dir;
    // A plain view, so the save runs through its real worker and writes a real file, unlike in the
    // recording tests above.
    CWorkView view{1};
    QString newName = "copy.jpg";
    int prompts = 0;
};

TEST_F(SaveAsOnDiskTest, InTheBrowserTheSelectedPictureGoesToTheChosenNameAndIsSelected) {
    CShellListCtrl* list = view.GetFileList();
    list->SelectItem(Item("a.jpg")->GetPosition(), true);
    ASSERT_TRUE(view.RouteCommand(57604));
    ASSERT_TRUE(Saved());
    EXPECT_EQ(QImage(dir.filePath(newName)).size(), QSize(40, 20));
    // Waited for separately, since the selection may follow the new list entry a little later.
    // Item() cannot be null here because Saved() has already seen the entry.
    EXPECT_TRUE(WaitFor([&] {
        return list->GetSelectedPositions() == QList<int>{Item(newName)->GetPosition()};
    })) << "the new file ends selected";
    EXPECT_EQ(prompts, 0);
}

TEST_F(SaveAsOnDiskTest, InThePictureWindowTheNewFileJoinsTheListAndLeavingAsksNothing) {
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("a.jpg")));
    CImageWnd* window = view.GetImageWnd();
    ASSERT_TRUE(WaitFor([window] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
    Edit(window->GetCurrentItem());
    ASSERT_TRUE(view.RouteCommand(57604));
    ASSERT_TRUE(Saved());
    // The copy starts with an empty history, while a.jpg keeps its edit, as checked further down.
    EXPECT_FALSE(Item(newName)->CanUndo()) << "the new file is written with the edit";
    // The shown item still stands for its own file, whose edit is unsaved: the list asks when
    // the tab closes, once; going back to the browser asks nothing.
    ASSERT_TRUE(window->ReturnToBrowser());
    EXPECT_EQ(view.GetMode(), 1);
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(Item("a.jpg")->CanUndo());
    EXPECT_TRUE(view.CanCloseTab());
    EXPECT_EQ(prompts, 1);
}

TEST_F(SaveAsOnDiskTest, AnEditedPictureTheListDoesNotHoldAsksBeforeItsEditGoesAndIsShownInItsFolder) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    WritePicture(dir.filePath("elsewhere/x.jpg"), "JPEG");
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("elsewhere/x.jpg")));
    CImageWnd* window = view.GetImageWnd();
    ASSERT_TRUE(WaitFor([window] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
    Edit(window->GetCurrentItem());
    // The list shows another folder and has no item that could keep the edit, so the question
    // comes on leaving the picture. In the test before, the list held a.jpg and the question
    // waited until the tab closed.
    ASSERT_TRUE(window->ReturnToBrowser());
    EXPECT_EQ(prompts, 1) << "the edit lives only in the view's copy";
    // The list follows the picture to its own folder and selects it there.
    EXPECT_EQ(view.GetFileList()->GetCurrentPath(), dir.filePath("elsewhere"));
    EXPECT_EQ(view.GetFileList()->SelectedName(), "x.jpg");
}

// The mark commands on a tab of a real frame, with a catalogue, driven by their keys.
class MarkKeysTest : public TabFixture {
protected:
    void SetUp() override {
        // A catalogue of the test's own: an earlier test may have left one made on first use in
        // its folder, which is gone.
        ASSERT_TRUE(m_dir.isValid());
        // The old catalogue is dropped, the paths are moved and the new one is opened, all before
        // the base SetUp() makes the frame, so that the frame starts on this catalogue.
        CDBManager2::DeleteInstance();
        theApp.SetUpPaths(Path("user"), Path("data"), "Halvenor", "Quorbel", "1.0");
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        TabFixture::SetUp();
        MakeDir("p/sub");
        MakePicture("p/a.jpg");
        MakePicture("p/b.jpg");
        ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
        frame->show();
        // Shortcuts respond only in the active window, so the keys below would go nowhere if the
        // frame were merely shown.
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        // The reverse of SetUp(): the frame goes while its catalogue is still there.
        TabFixture::TearDown();
        CDBManager2::DeleteInstance();
    }
    CShellListCtrl* List() const { return ActiveView()->GetFileList(); }
    CItemFile* Item(const QString& name) const { return List()->FindItemByName(name); }
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = List()->GetSelectionModel();
        selection->clearSelection();
        for (int i = 0; i < List()->GetItemCount(); ++i)
            if (names.contains(List()->GetItemAt(i)->GetFileName()))
                selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    }
    // Keys go to the widget with the focus, or to the frame when none has it. They pass through
    // the application's real shortcuts, so these tests cover the key assignment as well as the
    // command.
    void Press(const QKeySequence& keys) {
        // As after a click on the list, or on the picture in image mode.
        if (ActiveView()->GetMode() == 1)
            List()->ActiveView()->setFocus();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
        QTest::keySequence(target, keys);
        QCoreApplication::processEvents();
    }
    bool Enabled(UINT id) {
        CommandUI ui(id);
        ActiveView()->RouteUpdate(ui);
        return ui.enabled;
    }
};

TEST_F(MarkKeysTest, RatingKeysRateEverySelectedPicture) {
    Select({"a.jpg", "b.jpg"});
    Press(QKeySequence("Ctrl+3"));
    EXPECT_EQ(Item("a.jpg")->GetRating(), 3);
    EXPECT_EQ(Item("b.jpg")->GetRating(), 3);
    // Zero takes the rating away again. The colour set next by the Alt key is a separate value.
    Press(QKeySequence("Ctrl+0"));
    EXPECT_EQ(Item("a.jpg")->GetRating(), 0);
    EXPECT_EQ(Item("b.jpg")->GetRating(), 0);
    Press(QKeySequence("Alt+4"));
    EXPECT_EQ(Item("a.jpg")->GetColor(), 4);
    EXPECT_EQ(Item("b.jpg")->GetColor(), 4);
}

TEST_F(MarkKeysTest, AKeyFollowsTheSelectionMadeSinceItsMenuLastShowedIt) {
    // The Edit menu opened with nothing selected left the rating disabled.
    QAction* rating = nullptr;
    for (QAction* action : frame->findChildren<QAction*>())
        if (CommandActions::CommandIdOf(action) == 33462)
            rating = action;
    ASSERT_NE(rating, nullptr);
    // Sets up the stale state by hand: a disabled QAction does not answer its shortcut in Qt, so
    // the key can work only if the state is refreshed from the new selection first.
    rating->setEnabled(false);
    Select({"a.jpg"});
    Press(QKeySequence("Ctrl+3"));
    EXPECT_EQ(Item("a.jpg")->GetRating(), 3);
}

TEST_F(MarkKeysTest, TagTagsBothThenUntagsBoth) {
    // The selection starts mixed. Flipping each item by itself would give 0 and 1 after the first
    // press; instead one untagged picture makes the key tag both, and only when both are tagged
    // does it untag them.
    Item("a.jpg")->SetTagged(1);
    Select({"a.jpg", "b.jpg"});
    Press(QKeySequence(Qt::Key_Backslash));
    EXPECT_EQ(Item("a.jpg")->GetTagged(), 1);
    EXPECT_EQ(Item("b.jpg")->GetTagged(), 1);
    Press(QKeySequence(Qt::Key_Backslash));
    EXPECT_EQ(Item("a.jpg")->GetTagged(), 0);
    EXPECT_EQ(Item("b.jpg")->GetTagged(), 0);
}

TEST_F(MarkKeysTest, OnlyFoldersSelectedDisablesEveryMarkCommand) {
    Select({"sub"});
    for (UINT id : {33458u, 33460u, 33461u, 33462u, 33463u, 33464u, 33465u, 33478u, 33479u, 33480u, 33481u,
                    33482u, 33483u})
        EXPECT_FALSE(Enabled(id)) << id;
    // A single picture among the selected entries is enough to enable the command again.
    Select({"a.jpg", "sub"});
    EXPECT_TRUE(Enabled(33462));
}

TEST_F(MarkKeysTest, InImageModeTheKeysMarkTheShownPicture) {
    ASSERT_TRUE(ActiveView()->OnOpenView(2, Path("p/b.jpg")));
    CImageWnd* window = ActiveView()->GetImageWnd();
    ASSERT_TRUE(WaitFor([window] { return window->GetCurrentItem() != nullptr; }));
    CItemFile* shown = window->GetCurrentItem();
    // Selected on purpose while b.jpg is shown: the list and the window now disagree about the
    // target, and the shown picture must win.
    Select({"a.jpg"});
    Press(QKeySequence("Ctrl+2"));
    EXPECT_EQ(shown->GetRating(), 2);
    EXPECT_EQ(Item("a.jpg")->GetRating(), 0) << "the list's selection is not the target";
    Press(QKeySequence("Alt+1"));
    EXPECT_EQ(shown->GetColor(), 1);
    ASSERT_TRUE(ActiveView()->RouteCommand(33715));
    EXPECT_EQ(shown->GetTagged(), 1) << "the information popup's Tagged";
}

TEST_F(MarkKeysTest, ThePopupEntriesNeedAShownPicture) {
    const UINT entries[] = {33715, 33716, 33717, 33718, 33719, 33720, 33722};
    Select({"a.jpg"});
    for (UINT id : entries)
        EXPECT_FALSE(Enabled(id)) << "browse mode " << id;
    EXPECT_FALSE(Enabled(33721));
    ASSERT_TRUE(ActiveView()->OnOpenView(2, Path("p/a.jpg")));
    for (UINT id : entries)
        EXPECT_TRUE(Enabled(id)) << "image mode " << id;
    EXPECT_FALSE(Enabled(33721)) << "Edited is a label";
    auto* pane = static_cast<CTaskPane*>(frame->PaneById(137));
    ASSERT_NE(pane, nullptr);
    // The pane starts hidden, and the three commands below depend on this order: 33719 opens it on
    // one panel, 33722 switches the visible pane to the other, and 33722 again hides it.
    pane->hide();
    ASSERT_TRUE(ActiveView()->RouteCommand(33719));
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_ORGANIZE) << "the catalogue's tab";
    ASSERT_TRUE(ActiveView()->RouteCommand(33722));
    EXPECT_FALSE(pane->isHidden()) << "the other tab switches";
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_PROPERTIES) << "the file's tab";
    ASSERT_TRUE(ActiveView()->RouteCommand(33722));
    EXPECT_TRUE(pane->isHidden()) << "the same tab again hides the pane";
}

} // namespace
