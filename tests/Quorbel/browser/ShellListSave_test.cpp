// The file list's own saving: the question before a folder is left, saving in place with its
// backups, Save As (one TIFF of several pictures, or a name per picture), the files written ending
// selected, and the save worker's report of written files.
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cerrno>
#include <cstring>

#include "FileOperationsFixture.h"
#include "QBCommon/Backups.h"
#include "Quorbel/shell/CDlgOption.h"
#include "Quorbel/shell/CDlgSaveCtl.h"
#include "Quorbel/ui/ModalDialog.h"
#include "Quorbel/workers/CSaveManager.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"
#include "platform/image/ImageFormats.h"
#include "platform/image/SafeFileWrite.h"
#include "platform/shell/SafeFile.h"
#include "support/ImageFixtures.h"

#include <QAbstractButton>

namespace {

// Each test scripts the dialogs through promptAnswer and saveAsPaths, runs one saving call of the
// list, and then compares the dialog counters, the bytes on disk, the items' undo state and the
// selection. Settings go through theApp and failures through global hooks, both of which outlive a
// single test, so SetUp and TearDown put them back to known values.
class ShellListSaveTest : public FileOperationsTest {
public:
    void SetUp() override {
        FileOperationsTest::SetUp();
        // A Save As moves this entry to the folder it wrote into, so it starts at the test folder;
        // SavedElsewhereNothingIsSelected reads it back.
        theApp.WriteLastFolder(true, folder);
        theApp.SetDocType(0);
        theApp.WriteSaveMultiple(false);
        list->realPrompt = true;
        SetDialogAnswerer([this](QDialog* dialog) { return Answer(dialog); });
    }
    void TearDown() override {
        // The answerer captures this fixture, so it has to go before the fixture is destroyed.
        SetDialogAnswerer({});
        SetWriteFailureForTests(WriteFailure::None);
        // A rename hook set by a test is not cleared there; it stays until this line and may also
        // hold the fixture's address.
        SafeFile::SetRenameHook({});
        theApp.SetDocType(0);
        FileOperationsTest::TearDown();
    }

    // The prompt clicks the button of promptAnswer; the Save As dialog takes the next of
    // saveAsPaths (none left cancels).
    int Answer(QDialog* dialog) {
        if (auto* saveAs = qobject_cast<CDlgOption*>(dialog)) {
            ++saveAsDialogs;
            // An empty queue counts as a cancelled dialog, so a test that expects fewer dialogs
            // than the code opens sees both the refusal and the higher counter.
            if (saveAsPaths.isEmpty())
                return int(QDialog::Rejected);
            saveAs->selectFile(saveAsPaths.takeFirst());
            return int(QDialog::Accepted);
        }
        // Any dialog that is not a CDlgOption ends up here and counts as a prompt.
        ++prompts;
        // The table maps the CDlgSaveCtl answers to the control ids of the buttons. promptAnswer
        // is used as a plain index, so it must stay within 0 to 3 and the order here must match
        // the values of those constants.
        static const int buttons[] = {1, 1036, 1029, 2};
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, buttons[promptAnswer])))
            button->click();
        // The result is read only after the click, so it comes from the dialog's own button
        // handling, as do the settings written on the way.
        return dialog->result();
    }
    // Hides the prompt and stores the answer it would have given, so PromptSaveChanges acts on
    // that answer without opening the prompt.
    static void Remember(int answer) {
        theApp.WriteSaveShow(false);
        theApp.WriteSaveOpt(answer);
    }
    QString Path(const QString& name) const { return QDir(folder).filePath(name); }
    // JPEG files of a gradient, listed by the list.
    void Pictures(const QStringList& names) {
        // The files must exist before Browse reads the folder. An ASSERT in this helper ends the
        // helper alone, not the test that called it.
        for (const QString& name : names)
            ASSERT_TRUE(fixtures::WriteFile(Path(name), fixtures::EncodeJpeg(fixtures::Gradient(64, 48))));
        ASSERT_TRUE(ShellListTest::Browse(folder));
        for (const QString& name : names) {
            ASSERT_NE(Item(name), nullptr) << name.toStdString();
            // These bytes are what Unchanged and the backup checks compare against, so they are
            // read before anything is edited or saved.
            originals.insert(name, fixtures::ReadFile(Path(name)));
        }
    }
    // An edit as the processing worker leaves it: a work picture of the item's full size.
    static void Edit(CItemFile* item, QRgb colour = qRgb(200, 30, 30)) {
        // 64 by 48 repeats the size of the gradient that Pictures writes, because the edit is
        // marked as a full size one below.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        auto* picture = new CxImage(image);
        item->SetWidth(64);
        item->SetHeight(48);
        // The pushed state is what makes CanUndo answer true; the tests read CanUndo to tell
        // whether the edits are still waiting to be saved.
        item->PushEditState(picture, 1);
        item->SetFullSizeEdit(1);
        item->SetWorkImage(picture, true);
    }
    // Compares bytes, not pixels, so even a new encoding of the same picture counts as a change. A
    // name that Pictures never took is compared with an empty array.
    bool Unchanged(const QString& name) const {
        return fixtures::ReadFile(Path(name)) == originals.value(name);
    }
    static QRgb Centre(const QString& path) {
        const QImage image(path);
        // An unreadable file answers 0, whose green part is 0, so it fails a check for a minimum
        // of green. For a 64 by 48 picture the pixel read is (32, 24).
        return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
    }
    QList<CItemFile*> Items(const QStringList& names) {
        QList<CItemFile*> items;
        for (const QString& name : names)
            items << Item(name);
        return items;
    }

    // Sorted by name, so the expected lists are alphabetical and do not depend on where the list
    // puts a newly written file.
    QStringList Selected() const {
        QStringList names = SelectedNames();
        names.sort();
        return names;
    }

    QHash<QString, QByteArray> originals;
    int promptAnswer = CDlgSaveCtl::kCancel;
    int prompts = 0;
    int saveAsDialogs = 0;
    QStringList saveAsPaths;
};

TEST_F(ShellListSaveTest, WithoutEditsNothingIsAsked) {
    Pictures({"a.jpg"});
    // The prompt is switched on, so its absence below is due to the missing edits and not to the
    // setting.
    theApp.WriteSaveShow(true);
    // The answers of PromptSaveChanges seen in these tests are 2 when there is nothing to save or
    // the edits are discarded, 0 after a successful save, and 3 when the folder must not be left:
    // after a cancel, a failed write or a cancelled Save As.
    EXPECT_EQ(list->PromptSaveChanges(), 2);
    EXPECT_EQ(prompts, 0);
}

TEST_F(ShellListSaveTest, TheRememberedDiscardDropsNothingAndAsksNothing) {
    Pictures({"a.jpg"});
    Edit(Item("a.jpg"));
    Remember(CDlgSaveCtl::kDiscard);
    EXPECT_EQ(list->PromptSaveChanges(), 2);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(saveAsDialogs, 0);
    EXPECT_TRUE(Unchanged("a.jpg"));
    EXPECT_FALSE(QFile::exists(GetBackupFile(Path("a.jpg"))));
}

TEST_F(ShellListSaveTest, CancelStaysAndLeavesTheSavingSettingsAlone) {
    Pictures({"a.jpg"});
    Edit(Item("a.jpg"));
    theApp.WriteSaveShow(true);
    // The stored option differs from the answer given below, so a cancel that wrote itself into
    // the settings would change the file.
    theApp.WriteSaveOpt(CDlgSaveCtl::kSaveAs);
    const QByteArray before = fixtures::ReadFile(theApp.SavingFile());
    // Without this check two failed reads would compare as equal and the test would pass on
    // nothing.
    ASSERT_FALSE(before.isEmpty());
    promptAnswer = CDlgSaveCtl::kCancel;
    EXPECT_EQ(list->PromptSaveChanges(), 3);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(fixtures::ReadFile(theApp.SavingFile()), before);
    EXPECT_TRUE(Item("a.jpg")->CanUndo());
    list->refuseLeave = false;
    EXPECT_FALSE(list->PrepareToLeaveFolder()) << "the folder is not left";
}

TEST_F(ShellListSaveTest, SaveInThePromptWritesTheEditedFiles) {
    Pictures({"a.jpg", "b.jpg", "c.jpg"});
    Edit(Item("a.jpg"));
    // A colour of its own lets the centre pixel prove that c.jpg received its own edit. JPEG is
    // lossy, so the check below asks for more than 150 instead of the exact 200.
    Edit(Item("c.jpg"), qRgb(20, 200, 20));
    theApp.WriteSaveShow(true);
    promptAnswer = CDlgSaveCtl::kSave;
    EXPECT_EQ(list->PromptSaveChanges(), 0);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(saveAsDialogs, 0);
    EXPECT_FALSE(Unchanged("a.jpg"));
    EXPECT_TRUE(Unchanged("b.jpg"));
    EXPECT_FALSE(Unchanged("c.jpg"));
    EXPECT_GT(qGreen(Centre(Path("c.jpg"))), 150);
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(Path("a.jpg"))), originals["a.jpg"]);
    // A save in place uses up the edits: the file now holds them, so there is nothing left to
    // undo.
    EXPECT_FALSE(Item("a.jpg")->CanUndo());
    // Unlike a cancel, a button that saves becomes the stored option.
    EXPECT_EQ(theApp.GetSaveOpt(), CDlgSaveCtl::kSave);
    EXPECT_EQ(Selected(), (QStringList{"a.jpg", "c.jpg"})) << "the files written";
}

TEST_F(ShellListSaveTest, TheBackupIsMadeOnlyOnTheFirstSave) {
    Pictures({"a.jpg"});
    CItemFile* item = Item("a.jpg");
    Edit(item);
    ASSERT_TRUE(list->SaveItemsInPlace({item}));
    EXPECT_EQ(item->GetImageEdited(), 1);
    const QByteArray first = fixtures::ReadFile(Path("a.jpg"));
    // The new colour makes the second file differ from the first. By now the file on disk holds
    // the red edit, so copying it again would replace the only copy of the original.
    Edit(item, qRgb(10, 10, 220));
    ASSERT_TRUE(list->SaveItemsInPlace({item}));
    EXPECT_NE(fixtures::ReadFile(Path("a.jpg")), first);
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(Path("a.jpg"))), originals["a.jpg"])
        << "the backup keeps the file as it was before the first save";
    EXPECT_EQ(saveAsDialogs, 0);
}

TEST_F(ShellListSaveTest, AFailedWriteStopsTheSaveAndRemovesItsFreshBackup) {
    Pictures({"a.jpg", "b.jpg", "c.jpg"});
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Edit(Item(name));
    // Refuses the rename onto b.jpg alone. The pictures are saved in order, so a.jpg is written,
    // b.jpg fails at its last step and c.jpg is never reached, which gives one picture for each
    // outcome.
    SafeFile::SetRenameHook(
        [this](const QString&, const QString& target) { return target != Path("b.jpg"); });
    Remember(CDlgSaveCtl::kSave);
    // One failure is enough for 3, although a.jpg is already written; the folder stays because
    // b.jpg and c.jpg still carry edits.
    EXPECT_EQ(list->PromptSaveChanges(), 3);
    EXPECT_FALSE(Unchanged("a.jpg"));
    EXPECT_TRUE(QFile::exists(GetBackupFile(Path("a.jpg"))));
    EXPECT_EQ(Item("a.jpg")->GetImageEdited(), 1);
    EXPECT_TRUE(Unchanged("b.jpg"));
    // The backup was made for a save that did not happen. Left behind, it would claim an original
    // for a file that was never changed, so the backup and the edited mark are both absent.
    EXPECT_FALSE(QFile::exists(GetBackupFile(Path("b.jpg"))));
    EXPECT_EQ(Item("b.jpg")->GetImageEdited(), 0);
    EXPECT_TRUE(Item("b.jpg")->CanUndo());
    EXPECT_TRUE(Unchanged("c.jpg")) << "later pictures stay unsaved";
    EXPECT_TRUE(Item("c.jpg")->CanUndo());
    ASSERT_EQ(Messages().size(), 1);
    // A refused rename is reported as EIO. The reason is built with strerror, so the comparison
    // follows the wording of the platform, and only the start of the message is fixed.
    EXPECT_TRUE(
        Messages().first().startsWith(QStringLiteral("Cannot save \"%1\": %2.")
                                          .arg(Path("b.jpg"), QString::fromLocal8Bit(std::strerror(EIO)))));
}

TEST_F(ShellListSaveTest, AFullDiskSaysWhyAndLeavesNoBackupFolder) {
    Pictures({"a.jpg"});
    CItemFile* item = Item("a.jpg");
    Edit(item);
    // Every write fails from here, which the list reports as ENOSPC.
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    EXPECT_FALSE(list->SaveItemsInPlace({item}));
    // TearDown of this class does not clear the write hook, so it is cleared here, right after the
    // save it was meant for.
    SafeFile::SetWriteHook({});
    EXPECT_TRUE(Unchanged("a.jpg"));
    // The folder had no backups before, so the failed save must remove the backup folder as well
    // as the file in it.
    EXPECT_FALSE(QFileInfo::exists(Path(GetBackupDir())));
    EXPECT_TRUE(item->CanUndo());
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(
        QStringLiteral("Cannot save \"%1\": %2.")
            .arg(Path("a.jpg"), QString::fromLocal8Bit(std::strerror(ENOSPC)))));
}

TEST_F(ShellListSaveTest, AnOriginalThatCannotBeBackedUpIsNotWrittenOver) {
    Pictures({"a.jpg"});
    CItemFile* item = Item("a.jpg");
    Edit(item);
    // A file where the backup folder would go: no backup can be made.
    ASSERT_TRUE(fixtures::WriteFile(Path(GetBackupDir()), "not a folder"));
    // Without a backup the save gives up before touching the file, because writing over it would
    // destroy the only original.
    EXPECT_FALSE(list->SaveItemsInPlace({item}));
    EXPECT_TRUE(Unchanged("a.jpg"));
    EXPECT_EQ(item->GetImageEdited(), 0);
    EXPECT_TRUE(item->CanUndo()) << "the edits are kept to be saved later";
}

TEST_F(ShellListSaveTest, AFileThatCannotBeOverwrittenIsSavedAs) {
    Pictures({"locked.jpg"});
    CItemFile* item = Item("locked.jpg");
    Edit(item);
    QFile::setPermissions(Path("locked.jpg"), QFile::ReadOwner | QFile::ReadUser);
    // The item keeps the attributes it had when the folder was read, so the changed permissions
    // count only after a refresh.
    item->RefreshFileStatus();
    ASSERT_TRUE(item->IsReadOnly());
    saveAsPaths = {Path("copy.jpg")};
    // The save in place turns into a Save As for this picture and still answers true, since the
    // picture was written, only under another name.
    EXPECT_TRUE(list->SaveItemsInPlace({item}));
    EXPECT_EQ(saveAsDialogs, 1);
    EXPECT_TRUE(QFile::exists(Path("copy.jpg")));
    EXPECT_TRUE(Unchanged("locked.jpg"));
    // The original was not written over, so it needs no backup.
    EXPECT_FALSE(QFile::exists(GetBackupFile(Path("locked.jpg"))));
    EXPECT_TRUE(item->CanUndo()) << "the item still stands for its own file";
    EXPECT_EQ(Selected(), QStringList{"copy.jpg"});
}

TEST_F(ShellListSaveTest, SeveralPicturesAsTiffWithMultiplePagesMakeOneFile) {
    Pictures({"a.jpg", "b.jpg", "c.jpg"});
    theApp.SetDocType(CXIMAGE_FORMAT_TIF);
    theApp.WriteSaveMultiple(true);
    // One path for three pictures: a second dialog would find the queue empty, cancel and raise
    // the counter to 2.
    saveAsPaths = {Path("all.tif")};
    EXPECT_TRUE(list->SaveItemsAs(Items({"a.jpg", "b.jpg", "c.jpg"})));
    EXPECT_EQ(saveAsDialogs, 1);
    ASSERT_TRUE(QFile::exists(Path("all.tif")));
    EXPECT_EQ(Selected(), QStringList{"all.tif"});
}

TEST_F(ShellListSaveTest, SeveralPicturesInAnotherFormatAskForEachFurtherName) {
    Pictures({"a.jpg", "b.jpg", "c.jpg"});
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Edit(Item(name));
    theApp.SetDocType(CXIMAGE_FORMAT_PNG);
    // One path for each picture, since only TIFF with multiple pages gathers several pictures in
    // one file.
    saveAsPaths = {Path("one.png"), Path("two.png"), Path("three.png")};
    EXPECT_TRUE(list->SaveItemsAs(Items({"a.jpg", "b.jpg", "c.jpg"})));
    EXPECT_EQ(saveAsDialogs, 3);
    for (const char* name : {"one.png", "two.png", "three.png"})
        EXPECT_EQ(QImage(Path(name)).size(), QSize(64, 48)) << name;
    // In alphabetical order, which puts three before two.
    EXPECT_EQ(Selected(), (QStringList{"one.png", "three.png", "two.png"}));
    EXPECT_FALSE(Item("a.jpg")->CanUndo()) << "the first is saved as the list's own";
    EXPECT_TRUE(Item("b.jpg")->CanUndo()) << "the others keep their edits";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        EXPECT_TRUE(Unchanged(name)) << name;
}

TEST_F(ShellListSaveTest, SavedElsewhereNothingIsSelected) {
    Pictures({"a.jpg"});
    Edit(Item("a.jpg"));
    // The picture is selected beforehand, so the empty selection below shows that the save dropped
    // it. The new file lies outside the shown folder and has no item that could be selected
    // instead.
    Select({"a.jpg"});
    QDir().mkpath(dir.filePath("elsewhere"));
    saveAsPaths = {dir.filePath("elsewhere/a.png")};
    EXPECT_TRUE(list->SaveItemsAs({Item("a.jpg")}));
    EXPECT_TRUE(QFile::exists(dir.filePath("elsewhere/a.png")));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_EQ(theApp.GetLastFolder(true), dir.filePath("elsewhere"));
}

TEST_F(ShellListSaveTest, AFailedSaveAsOverAnExistingFileLeavesThatFile) {
    Pictures({"a.jpg", "old.jpg"});
    Edit(Item("a.jpg"));
    SetWriteFailureForTests(WriteFailure::Write);
    saveAsPaths = {Path("old.jpg")};
    EXPECT_FALSE(list->SaveItemsAs({Item("a.jpg")}));
    // The target held a picture of its own, and a write that fails must leave it whole instead of
    // cut short or deleted.
    EXPECT_TRUE(Unchanged("old.jpg"));
    EXPECT_TRUE(Item("a.jpg")->CanUndo());
}

TEST_F(ShellListSaveTest, CancelledSaveAsAnswersCancelInThePrompt) {
    Pictures({"a.jpg"});
    Edit(Item("a.jpg"));
    Remember(CDlgSaveCtl::kSaveAs);
    // saveAsPaths is empty, so the dialog opens once and is rejected, and the prompt passes that
    // on as a cancel.
    EXPECT_EQ(list->PromptSaveChanges(), 3);
    EXPECT_EQ(saveAsDialogs, 1);
}

TEST_F(ShellListSaveTest, TheSaveWorkersFilesInTheFolderEndSelected) {
    Pictures({"a.jpg", "b.jpg"});
    Select({"a.jpg"});
    // Written after Browse, so the list has no item for it until the report arrives.
    ASSERT_TRUE(fixtures::WriteFile(Path("new.jpg"), fixtures::EncodeJpeg(fixtures::Gradient(8, 8))));
    // Three kinds of path: a file new to the list, one it already shows and one outside its
    // folder. The first two end up selected, the third is passed over, and the earlier selection
    // of a.jpg is dropped. The list goes to the receiver as a raw pointer and is not used here
    // after the send.
    auto* paths = new QStringList{Path("new.jpg"), Path("b.jpg"), dir.filePath("elsewhere.jpg")};
    EXPECT_EQ(SendMessage(list.get(), UM_SAVE_DONE, WPARAM(paths)), 1);
    EXPECT_EQ(Selected(), (QStringList{"b.jpg", "new.jpg"}));
    EXPECT_EQ(SendMessage(list.get(), UM_SAVE_DONE, WPARAM(new QStringList)), 1);
    // A null report is accepted like an empty one: both answer 1 and leave the selection alone.
    EXPECT_EQ(SendMessage(list.get(), UM_SAVE_DONE, 0), 1);
    EXPECT_EQ(Selected(), (QStringList{"b.jpg", "new.jpg"})) << "an empty report changes nothing";
}

TEST_F(ShellListSaveTest, TheWatchPathsAreTheListsFolderForAFolder) {
    Pictures({"a.jpg", "b.jpg"});
    QStringList paths;
    // Without items there is nothing to watch, so the answer is false.
    EXPECT_FALSE(list->CollectWatchPaths({}, paths));
    EXPECT_TRUE(list->CollectWatchPaths(Items({"a.jpg", "b.jpg"}), paths));
    // Two files of one folder give that folder once, not a path for each file.
    EXPECT_EQ(paths, QStringList{folder});
}

} // namespace
