// The file list's edit state and catalogue marks of its selection: the collections of edited
// pictures, undo and redo, the commit of edited files and the tagged, rating and colour marks.
#include <QFile>
#include <QImage>

#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "ShellListFixture.h"
#include "platform/MessageBox.h"
#include "platform/image/CxImage.h"

namespace {

// Counts the rebuilds instead of doing them, so a test can show that one command asks for one
// rebuild however many items it changes.
class PanelServices : public RecordingServices {
public:
    void ShowActiveTaskPanel() override { ++panelRebuilds; }
    int panelRebuilds = 0;
};

class ShellListEditsTest : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        SetAppServices(&panelServices);
        ListSourceFactory::Install(&stacks);
        theApp.SetUpPaths(dir.path(), dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        folder = dir.filePath("shown");
        // Only the two folders are made on disk. The entries below are names, so a test that needs
        // a real picture writes it itself.
        QDir().mkpath(folder + "/sub");
        // The positions the tests select by: 0 is a.jpg, 1 the folder, 2 a stack of three, 3 b.png
        // and 4 c.jpg. Changing the order breaks Stack() and the SelectPositions calls.
        g_namedEntries = {{"a.jpg"}, {"sub"}, {"s1.jpg", "s2.jpg", "s3.jpg"}, {"b.png"}, {"c.jpg"}};
        ASSERT_TRUE(Browse(folder));
        ASSERT_EQ(list->GetItemCount(), 5);
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it is cleared before the fixture goes.
        SetMessageBoxHook({});
        ShellListTest::TearDown();
        CDBManager2::DeleteInstance();
    }
    static QStringList Names(const QList<CItemFile*>& items) {
        QStringList names;
        for (CItemFile* item : items)
            names << item->GetFileName();
        return names;
    }
    CItemFile* Stack() const { return list->GetItemAt(2); }
    CItemFile* Member(int index) const { return Stack()->GetMember(index); }
    CItemFile* Named(const QString& name) const { return list->FindItemByName(name); }
    void SelectPositions(const QList<int>& positions) {
        // Cleared first, so that the positions given are the whole selection and do not add to the
        // last one.
        list->GetSelectionModel()->clearSelection();
        for (int position : positions)
            list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(position, 0),
                                              QItemSelectionModel::Select);
    }
    // One edit as the processing worker leaves it: the state before in the history.
    static void Edit(CItemFile* item) {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        CxImage picture(image);
        // Each call adds one step, so the item's history position goes up by one.
        item->PushEditState(&picture, 0);
    }
    // Answers every box with the button and keeps what was asked.
    void AnswerBoxes(int button) {
        SetMessageBoxHook([this, button](const MessageBoxRequest& request) {
            boxes.append(request);
            return button;
        });
    }

    NamedFactory stacks;
    PanelServices panelServices;
    QString folder;
    QList<MessageBoxRequest> boxes;
};

TEST_F(ShellListEditsTest, TheCollectionsOfEditedPicturesTakeStackMembers) {
    Edit(Named("a.jpg"));
    Edit(Member(1));
    // The list starts with an item that was never edited, to show that the call replaces the
    // content and does not add to it.
    QList<CItemFile*> items{Named("c.jpg")};
    EXPECT_TRUE(list->GetModifiedImages(items));
    EXPECT_EQ(Names(items), (QStringList{"a.jpg", "s2.jpg"}));
    // The stack and b.png. a.jpg is edited too but not selected, so only the stack's edited member
    // comes back.
    SelectPositions({2, 3});
    EXPECT_TRUE(list->GetSelectedModifiedImages(items));
    EXPECT_EQ(Names(items), QStringList{"s2.jpg"});
    SelectPositions({1, 3, 4});
    // With nothing edited in the selection the result is false, and the s2.jpg left from the call
    // before is cleared out.
    EXPECT_FALSE(list->GetSelectedModifiedImages(items));
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(ShellListEditsTest, UndoAndRedoStepEverySelectedItemThatCan) {
    CItemFile* a = Named("a.jpg");
    CItemFile* c = Named("c.jpg");
    Edit(a);
    Edit(a);
    Edit(c);
    SelectPositions({0, 3, 4}); // a (two edits), b (none), c (one)
    // One item that can step is enough, so b.png without a history does not stand in the way.
    EXPECT_TRUE(list->CanUndoSelected());
    EXPECT_FALSE(list->CanRedoSelected());
    // Positions of a, b and c go from 2, 0, 1 to 1, 0, 0. The second undo moves only a, to 0, and
    // the redo then brings a and c to 1.
    list->UndoSelected();
    EXPECT_EQ(a->GetHistoryPosition(), 1);
    EXPECT_EQ(c->GetHistoryPosition(), 0);
    EXPECT_EQ(Named("b.png")->GetHistoryPosition(), 0);
    EXPECT_TRUE(list->CanRedoSelected());
    list->UndoSelected();
    EXPECT_EQ(a->GetHistoryPosition(), 0);
    EXPECT_FALSE(list->CanUndoSelected());
    list->RedoSelected();
    EXPECT_EQ(a->GetHistoryPosition(), 1);
    EXPECT_EQ(c->GetHistoryPosition(), 1);
    SelectPositions({3});
    EXPECT_FALSE(list->CanUndoSelected());
    EXPECT_FALSE(list->CanRedoSelected());
}

TEST_F(ShellListEditsTest, TagTagsOnlyTheUntaggedThenUntagsAll) {
    Named("a.jpg")->SetTagged(1);
    Named("b.png")->SetTagged(1);
    SelectPositions({0, 1, 3, 4});
    // One untagged picture is enough to make the command tag. c.jpg gets its tag and the other two
    // keep theirs; only when all are tagged does the next call untag them.
    EXPECT_TRUE(list->ToggleTagSelected());
    for (const char* name : {"a.jpg", "b.png", "c.jpg"})
        EXPECT_EQ(Named(name)->GetTagged(), 1) << name;
    // One rebuild for the command, not one for each picture.
    EXPECT_EQ(panelServices.panelRebuilds, 1);
    EXPECT_TRUE(list->ToggleTagSelected());
    for (const char* name : {"a.jpg", "b.png", "c.jpg"})
        EXPECT_EQ(Named(name)->GetTagged(), 0) << name;
    EXPECT_EQ(Named("sub")->GetTagged(), 0) << "folders are not files";
}

TEST_F(ShellListEditsTest, OnlyFoldersSelectedChangesNoMark) {
    // The folder alone: with no file to mark, each command reports false.
    SelectPositions({1});
    EXPECT_FALSE(list->ToggleTagSelected());
    EXPECT_FALSE(list->SetRatingSelected(3));
    EXPECT_FALSE(list->SetColorLabelSelected(2));
    EXPECT_EQ(Named("sub")->GetTagged(), 0);
    EXPECT_EQ(Named("sub")->GetRating(), 0);
    EXPECT_EQ(Named("sub")->GetColor(), 0);
}

TEST_F(ShellListEditsTest, RatingAndColourReachEveryMemberOfASelectedStack) {
    SelectPositions({0, 2});
    EXPECT_TRUE(list->SetRatingSelected(3));
    EXPECT_TRUE(list->SetColorLabelSelected(5));
    for (CItemFile* item : {Named("a.jpg"), Member(0), Member(1), Member(2)}) {
        EXPECT_EQ(item->GetRating(), 3) << item->GetFileName().toStdString();
        EXPECT_EQ(item->GetColor(), 5) << item->GetFileName().toStdString();
    }
    // Zero takes a mark off again, and it too must reach every member.
    EXPECT_TRUE(list->SetRatingSelected(0));
    EXPECT_TRUE(list->SetColorLabelSelected(0));
    for (CItemFile* item : {Named("a.jpg"), Member(0), Member(1), Member(2)}) {
        EXPECT_EQ(item->GetRating(), 0) << item->GetFileName().toStdString();
        EXPECT_EQ(item->GetColor(), 0) << item->GetFileName().toStdString();
    }
    // Two marks set and two taken off make four rebuilds, though each call touched four pictures.
    EXPECT_EQ(panelServices.panelRebuilds, 4);
}

// The button pressed in the box, and whether the commit is expected to go through.
struct CommitCase {
    const char* name;
    int button;
    bool committed;
};

class ShellListCommitTest : public ShellListEditsTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(ShellListCommitTest, TheAnswerDecidesWhetherTheBackupsGo) {
    const CommitCase& c = GetParam();
    const QString picture = folder + "/a.jpg";
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "JPEG"));
    ASSERT_TRUE(BackupFile(picture));
    const QString backup = GetBackupFile(picture);
    ASSERT_TRUE(QFile::exists(backup));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept to compare at the end, as a commit drops the backup but must leave the picture itself
    // alone.
    const QByteArray bytes = file.readAll();
    file.close();
    CItemFile* a = Named("a.jpg");
    // Two separate states: this flag is the one a commit clears, while Edit below only adds to the
    // history in memory.
    a->SetImageEdited(1);
    Edit(a);
    SelectPositions({0, 3});
    AnswerBoxes(c.button);
    EXPECT_EQ(list->CommitSelectedChanges(), c.committed);
    // One question for the whole selection, although two pictures are selected.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().caption, "Quorbel");
    EXPECT_EQ(boxes.first().type, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    EXPECT_TRUE(boxes.first().text.startsWith("Committing changes will remove original files"));
    EXPECT_EQ(QFile::exists(backup), !c.committed);
    EXPECT_EQ(a->GetImageEdited(), c.committed ? 0 : 1);
    EXPECT_EQ(a->GetHistoryPosition(), 1) << "the edits in memory stay";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes) << "the picture on disk is not touched";
}

INSTANTIATE_TEST_SUITE_P(Answers, ShellListCommitTest,
                         ::testing::Values(CommitCase{"Ok", IDOK, true},
                                           CommitCase{"Cancel", IDCANCEL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellListEditsTest, CommitWithoutAnEditedPictureDoesNothingAfterAsking) {
    // An edit in memory only, without the edited flag. The box still appears and is answered with
    // OK, but there is nothing to commit, so the call returns false and the history stays at 1.
    Edit(Named("a.jpg"));
    SelectPositions({0, 1});
    AnswerBoxes(IDOK);
    EXPECT_FALSE(list->CommitSelectedChanges());
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(Named("a.jpg")->GetHistoryPosition(), 1);
}

} // namespace
