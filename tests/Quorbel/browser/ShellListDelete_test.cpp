// New Folder and the deletes of the file list: free folder names and the editor on the new one, a
// virtual folder refusing it, the trash (restorable by the desktop), stacks, a declined question, a
// delete failing part way in a tag list of two folders, and image mode moving on to the next
// picture.
#include <QDir>
#include <QFileInfo>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CPvEdit.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "platform/shell/SafeFile.h"
#include "platform/shell/Trash.h"

namespace {

// The list of an image-mode tab: the picture window is faked, the frame's film strip is real.
class ViewerList : public TestList {
public:
    // Null until View() sets it. ReleaseViewedImage() reads the file name through it, so the list
    // may only call that while a picture is being viewed.
    CItemFile* viewed = nullptr;
    // Both overrides append here, so a test can check the order as well as the fact of the calls.
    QStringList calls;

protected:
    CItemFile* GetViewedImage() const override { return viewed; }
    void ReleaseViewedImage() override {
        // The name is read from the item itself, so the release has to come while the deleted item
        // still exists.
        calls << "release " + viewed->GetFileName();
        viewed = nullptr;
    }
    void ShowViewedImage(CItemFile* next) override {
        // A null item is logged as "show none".
        calls << "show " + (next ? next->GetFileName() : QStringLiteral("none"));
        viewed = next;
    }
};

class StripServices : public RecordingServices {
public:
    QObject* GetFilmStripWindow() override { return &strip; }
    CFilmstripListCtrl strip;
};

class ShellListDelete : public FileOperationsTest {
public:
    // The desktop trash lives under XDG_DATA_HOME. Pointing it into the test directory keeps the
    // user's own trash untouched and lets Trashed() read the result. The path sets are global, so
    // those of an earlier test are cleared.
    void SetUp() override {
        FileOperationsTest::SetUp();
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("xdg")));
        g_pathSets.clear();
    }
    // The rename hook is static and would go on failing renames in later tests, so an empty
    // function takes it out again.
    void TearDown() override {
        SafeFile::SetRenameHook({});
        FileOperationsTest::TearDown();
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    QString PathOf(const QString& name) const { return QDir(folder).filePath(name); }
    QStringList Listed() const {
        QStringList names;
        for (int i = 0; i < list->GetItemCount(); ++i)
            names << list->GetItemAt(i)->GetFileName();
        return names;
    }
    // Gives an empty list as well when the trash folder was never created, so a test can check for
    // "nothing trashed" without setting one up.
    QStringList Trashed() const {
        return QDir(dir.filePath("xdg/Trash/files")).entryList(QDir::Files, QDir::Name);
    }
    // Each inner list becomes one item of the browsed path, and one with several paths becomes a
    // stack. The set and the factory have to be in place before BrowsePath() asks for them.
    bool ShowSet(const QString& path, const QList<QStringList>& entries) {
        g_pathSets.insert(path, entries);
        ListSourceFactory::Install(&pathFactory);
        return list->BrowsePath(path);
    }
    PathFactory pathFactory;

private:
    QByteArray m_oldData;
};

// The plain name counts as number 1, so with "New Folder" and (2) to (5) taken the first free one
// is (6).
TEST_F(ShellListDelete, NewFolderTakesTheFirstFreeNumberAndOpensItsEditor) {
    QDir(folder).mkdir("New Folder");
    for (int number = 2; number <= 5; ++number)
        QDir(folder).mkdir(QString("New Folder (%1)").arg(number));
    ASSERT_TRUE(list->BrowsePath(folder));
    // A child widget counts as visible only when its parents are shown, and the check on the
    // editor below depends on that.
    list->show();
    EXPECT_TRUE(list->NewFolder());
    EXPECT_TRUE(QFileInfo(PathOf("New Folder (6)")).isDir());
    EXPECT_EQ(list->SelectedName(), "New Folder (6)");
    ASSERT_NE(list->GetLabelEdit(), nullptr);
    EXPECT_TRUE(list->GetLabelEdit()->isVisible());
    EXPECT_EQ(list->GetLabelEdit()->toPlainText(), "New Folder (6)");
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ShellListDelete, NoFreeNumberLeftGivesNoName) {
    QString path;
    // Takes every name the search tries: the plain one for 1, then (2) to (98). The search must
    // then fail and leave the path empty.
    for (int number = 1; number <= 98; ++number)
        QDir(folder).mkdir(number == 1 ? QString("New Folder") : QString("New Folder (%1)").arg(number));
    EXPECT_FALSE(list->MakeNewFolderName(folder, path));
    EXPECT_TRUE(path.isEmpty());
    // With the highest number free again the search has to reach it, which pins the upper limit at
    // 98. The trailing slash passed next must not show up doubled in the result.
    QDir(folder).rmdir("New Folder (98)");
    EXPECT_TRUE(list->MakeNewFolderName(folder + "/", path));
    EXPECT_EQ(path, PathOf("New Folder (98)"));
}

// A tag list is no directory, so there is nowhere to create the folder: the call reports the path,
// returns false and leaves the one item alone.
TEST_F(ShellListDelete, NewFolderInATagListShowsTheMessage) {
    ASSERT_TRUE(ShowSet("TagId:\\3", {{PathOf("a.jpg")}}));
    EXPECT_FALSE(list->NewFolder());
    EXPECT_EQ(Messages(), QStringList{"NOFOLDER TagId:\\3"});
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(ShellListDelete, DeleteMovesTheFilesToTheTrashWhereTheyCanBeRestored) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Touch(name);
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({"a.jpg", "c.jpg"});
    answer = IDYES;
    EXPECT_TRUE(list->DeleteSelected(true));
    EXPECT_EQ(OnDisk(), QStringList{"b.jpg"});
    EXPECT_EQ(Listed(), QStringList{"b.jpg"});
    EXPECT_EQ(Trashed(), (QStringList{"a.jpg", "c.jpg"}));
    // The desktop restores from this info file, which stands beside the trashed file and records
    // where it came from.
    EXPECT_TRUE(QFileInfo(dir.filePath("xdg/Trash/info/a.jpg.trashinfo")).isFile());
    // Entries are looked up by the original path, not by the name inside the trash.
    const QList<TrashEntry> entries = Trash::EntriesFor(PathOf("a.jpg"));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(Trash::Restore(entries.first()));
    EXPECT_EQ(Contents("a.jpg"), "a.jpg");
    EXPECT_EQ(Messages().size(), 1); // the confirmation
}

TEST_F(ShellListDelete, ADeclinedConfirmationRemovesNothing) {
    Touch("a.jpg");
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({"a.jpg"});
    answer = IDNO;
    EXPECT_FALSE(list->DeleteSelected(true));
    EXPECT_EQ(OnDisk(), QStringList{"a.jpg"});
    EXPECT_EQ(Listed(), QStringList{"a.jpg"});
    EXPECT_TRUE(Trashed().isEmpty());
}

TEST_F(ShellListDelete, AStackDeletesEveryMemberAndLeavesTheList) {
    for (const char* name : {"s1.jpg", "s2.jpg", "s3.jpg", "single.jpg"})
        Touch(name);
    ASSERT_TRUE(
        ShowSet("Stacks", {{PathOf("s1.jpg"), PathOf("s2.jpg"), PathOf("s3.jpg")}, {PathOf("single.jpg")}}));
    // Selects the single row of the stack. One selected item must therefore remove three files
    // from the disk.
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(0, 0),
                                      QItemSelectionModel::Select);
    answer = IDYES;
    // False deletes for good, so the trash must stay empty.
    EXPECT_TRUE(list->DeleteSelected(false));
    EXPECT_EQ(OnDisk(), QStringList{"single.jpg"});
    EXPECT_EQ(Listed(), QStringList{"single.jpg"});
    EXPECT_TRUE(Trashed().isEmpty());
}

// One answer to the failure box, with the files expected to stay in the list and those expected in
// the trash.
struct PartWayCase {
    const char* name;
    int answer; // to the box of the file that failed
    QStringList listed;
    QStringList trashed;
};

class DeletePartWay : public ShellListDelete, public ::testing::WithParamInterface<PartWayCase> {};

// One file of a batch that cannot go to the trash asks whether to go on; what is in the trash
// leaves the list, what is not stays.
TEST_P(DeletePartWay, AFailedFileAsksAndOnlyTheTrashedFilesLeaveATagList) {
    const PartWayCase& test = GetParam();
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    Touch("a.jpg");
    Touch("b.jpg", other);
    Touch("c.jpg");
    // The failing file stands in the middle: a.jpg is already in the trash when the question
    // comes, and the answer decides what happens to c.jpg.
    ASSERT_TRUE(ShowSet("TagId:\\7", {{PathOf("a.jpg")}, {other + "/b.jpg"}, {PathOf("c.jpg")}}));
    list->GetSelectionModel()->select(QItemSelection(list->GetSelectionModel()->model()->index(0, 0),
                                                     list->GetSelectionModel()->model()->index(2, 0)),
                                      QItemSelectionModel::Select);
    // Returning false makes the rename of b.jpg fail, while the other files are moved as usual.
    SafeFile::SetRenameHook([](const QString& source, const QString&) { return !source.endsWith("/b.jpg"); });
    // The two answers go to different boxes: this one to the confirmation, batchAnswer to the box
    // about the failed file.
    answer = IDYES;
    batchAnswer = test.answer;
    // The result is false for every answer, even when the other two files went to the trash.
    EXPECT_FALSE(list->DeleteSelected(true));
    EXPECT_EQ(Listed(), test.listed);
    EXPECT_EQ(Trashed(), test.trashed);
    EXPECT_TRUE(QFileInfo(other + "/b.jpg").isFile());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString(); // the confirmation, then the failure
    EXPECT_TRUE(shown[1].startsWith("Cannot delete \"b.jpg\": ")) << shown[1].toStdString();
    // The low four bits of a message box type hold the button set; icon and default button flags
    // lie above them.
    EXPECT_EQ(ShownMessageBoxes().back().type & 0x0F, UINT(MB_SKIPSKIPALLCANCEL));
}

// Both skips go on to c.jpg, so only b.jpg stays listed. Cancel stops at b.jpg, so c.jpg is never
// tried and stays too.
INSTANTIATE_TEST_SUITE_P(Answers, DeletePartWay,
                         ::testing::Values(PartWayCase{"Skip", IDSKIP, {"b.jpg"}, {"a.jpg", "c.jpg"}},
                                           PartWayCase{"SkipAll", IDSKIPALL, {"b.jpg"}, {"a.jpg", "c.jpg"}},
                                           PartWayCase{"Cancel", IDCANCEL, {"b.jpg", "c.jpg"}, {"a.jpg"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellListDelete, ANameOfTheLongestLengthGoesToTheTrashAndComesBackWhole) {
    const QString name = QString(251, 'x') + ".jpg"; // 255 bytes
    Touch(name);
    Touch("b.jpg");
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({name, "b.jpg"});
    answer = IDYES;
    EXPECT_TRUE(list->DeleteSelected(true));
    EXPECT_TRUE(OnDisk().isEmpty());
    EXPECT_TRUE(Listed().isEmpty());
    // The info file needs the trashed name plus the 10 characters of ".trashinfo" within 255
    // bytes. That leaves 245: 239 of the name, 2 for "~1" and 4 for ".jpg".
    EXPECT_EQ(Trashed(), (QStringList{"b.jpg", QString(239, 'x') + "~1.jpg"}));
    EXPECT_EQ(Messages().size(), 1); // the confirmation
    const QList<TrashEntry> entries = Trash::EntriesFor(PathOf(name));
    ASSERT_EQ(entries.size(), 1);
    // The full name comes back although the trashed file bears a shortened one.
    EXPECT_TRUE(Trash::Restore(entries.first()));
    EXPECT_EQ(OnDisk(), QStringList{name});
    EXPECT_EQ(Contents(name), name);
}

class ViewedImageDelete : public ShellListDelete {
public:
    void SetUp() override {
        ShellListDelete::SetUp();
        SetAppServices(&stripServices);
        // The plain list made by the base fixture is destroyed before its replacement is created.
        // The new one is owned by list; viewer is only a typed pointer to the same object.
        list.reset();
        viewer = new ViewerList;
        list.reset(viewer);
        viewer->workViewMode = 2;
        for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"})
            Touch(name);
        ASSERT_TRUE(list->BrowsePath(folder));
        answer = IDYES;
    }
    void TearDown() override {
        // The strip shows items of the list's source, so it is emptied before the base fixture
        // tears down.
        stripServices.strip.ClearItems();
        ShellListDelete::TearDown();
    }
    // Call it after browsing, as the item is looked up in the list. The strip gets the same
    // source, as in a real image-mode tab.
    void View(const QString& name) {
        viewer->viewed = Item(name);
        stripServices.strip.SetItems(list->GetItemSource(), viewer->viewed);
    }
    StripServices stripServices;
    ViewerList* viewer = nullptr;
};

TEST_F(ViewedImageDelete, ShiftDelDeletesForGoodAndShowsTheNextPicture) {
    View("p2.jpg");
    EXPECT_TRUE(list->DeleteViewedImage(false));
    EXPECT_EQ(OnDisk(), (QStringList{"p1.jpg", "p3.jpg"}));
    EXPECT_TRUE(Trashed().isEmpty());
    EXPECT_EQ(Listed(), (QStringList{"p1.jpg", "p3.jpg"}));
    // The picture is let go before the next one is shown; p3.jpg moves into the place of p2.jpg.
    EXPECT_EQ(viewer->calls, (QStringList{"release p2.jpg", "show p3.jpg"}));
    EXPECT_EQ(stripServices.strip.GetShownSource(), list->GetItemSource());
}

// Nothing follows p3.jpg, so the choice falls back to the picture before it.
TEST_F(ViewedImageDelete, TheLastPictureGivesWayToTheOneBefore) {
    View("p3.jpg");
    EXPECT_TRUE(list->DeleteViewedImage(false));
    EXPECT_EQ(viewer->calls, (QStringList{"release p3.jpg", "show p2.jpg"}));
    EXPECT_EQ(Listed(), (QStringList{"p1.jpg", "p2.jpg"}));
}

TEST_F(ViewedImageDelete, ADeclinedQuestionKeepsThePicture) {
    View("p1.jpg");
    answer = IDNO;
    EXPECT_FALSE(list->DeleteViewedImage(true));
    // The question must come before the release, or a "No" would leave the window without its
    // picture.
    EXPECT_TRUE(viewer->calls.isEmpty());
    EXPECT_EQ(OnDisk(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg"}));
}

} // namespace
