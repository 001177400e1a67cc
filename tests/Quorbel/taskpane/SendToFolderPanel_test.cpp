// The copy or move to folder panel over a browse tab: its mode from the commands, OK's hand-over to
// the work view (recorded) and to the real copy engine, the checks of the destination, the main
// tree's refresh, the history of destinations and the tree's label editor inside the panel.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CSendShellTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/taskpane/CSendToFolderDlg.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "support/ScopedLanguage.h"

namespace {

// One call of CopyOrMoveToFolder, with the arguments the panel passed.
struct Handed {
    QString destination;
    bool move;
    int preset;
};

// A work view that records what the panel hands it and answers as told; without an answer it
// copies or moves for real.
class RecordingView : public FakeWorkView {
public:
    using FakeWorkView::FakeWorkView;
    // The call is recorded before it is answered, so failed ones count too. Without a set answer
    // it goes to CWorkView's own code, past FakeWorkView.
    bool CopyOrMoveToFolder(const QString& destination, bool move, int preset) override {
        handed.push_back({destination, move, preset});
        return answer ? *answer : CWorkView::CopyOrMoveToFolder(destination, move, preset);
    }
    std::vector<Handed> handed;
    std::optional<bool> answer;
};

// Tests set the panel's fields, call OnOK directly and then look at what the view recorded, at the
// files on disk, at the trees and at the history. Message boxes and replace questions are answered
// by hooks, which note them in boxes and asked, so nothing waits for a user. The panel keeps its
// history in a profile file inside the test's folder.
class SendToFolderPanel : public PanelPageFixture {
protected:
    void SetUp() override {
        PanelPageFixture::SetUp();
        // Views made from here on are RecordingViews, which the cast in View relies on.
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new RecordingView(mode, parent); });
        SetAppServices(frame.get());
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return int(IDOK);
        });
        SetFileReplaceHook([this](const QString& source, const QString&, QString&) {
            asked << source.section('/', -1);
            // Answers are used up in order; once the list is empty, each further question is
            // answered with Skip.
            const int answer = answers.isEmpty() ? int(kChoiceSkip) : answers.takeFirst();
            return answer;
        });
    }
    void TearDown() override {
        // The panel goes first, while its host window, the services and the hooks are still there;
        // its destruction also writes the history. The hooks capture the test object and so must
        // not outlive it.
        panel.reset();
        SetFileReplaceHook({});
        SetMessageBoxHook({});
        SetAppServices(nullptr);
        PanelPageFixture::TearDown();
    }
    // Three pictures in "shown", all selected, and a panel over them.
    void ThreeSelected() {
        MakeDir("shown");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            MakePicture(QString("shown/") + name);
        BrowseAllSelected("shown", 3);
        MakePanel();
    }
    void MakePanel() {
        panel = std::make_unique<CSendToFolderDlg>();
        // Set before the panel is opened, so that it reads its history from the test's own file.
        panel->SetProfileFile(Path("profile.ini"));
        Open(*panel);
    }
    RecordingView* View() const { return static_cast<RecordingView*>(frame->GetActiveWorkView()); }
    // Gives null when there is no such control or it has another type, so the type asked for must
    // match the id.
    template <typename Control> Control* Find(int id) const {
        return qobject_cast<Control*>(GetDlgItem(panel.get(), id));
    }
    // Changes only the text of the box; the tree's current folder stays as it was.
    void Type(const QString& destination) { panel->Destination()->setEditText(destination); }
    QStringList History() const {
        QStringList entries;
        for (int index = 0; index < panel->Destination()->count(); ++index)
            entries << panel->Destination()->itemText(index);
        return entries;
    }
    QLineEdit* TreeEditor() const {
        // A closed editor may still be waiting for its deferred deletion. Carrying that out first
        // keeps findChild from returning it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->Tree()->viewport()->findChild<QLineEdit*>();
    }
    // The main tree's node of the folder, its level read now.
    CShellTreeItem* MainTreeNode(const QString& relative) {
        // list owns the id list until the function returns; the tree calls are only lent the
        // pointer.
        const OwnedList list = ListOf(Path(relative));
        CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
        return tree->SelectPidl(list.get()) ? tree->FindPidlItem(list.get()) : nullptr;
    }
    // The panel tree's node of the path, its levels read on the way down from the root.
    CSendShellTreeItem* PanelTreeNode(const QString& path) const {
        CSendShellTreeCtrl* tree = panel->Tree();
        QString walked;
        // The walk starts at the root item and takes one path part at a time: for "/a/b" it looks
        // for "/a", then for "/a/b".
        auto* level = static_cast<CSendShellTreeItem*>(tree->topLevelItem(0));
        for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
            walked += "/" + part;
            // A node's children are read only on request, so each level is filled before it is
            // searched.
            tree->FillNode(level);
            if (!(level = tree->FindNodeByPath(level, walked)))
                return nullptr;
        }
        return level;
    }
    QStringList Names(const QString& relative) const {
        return QDir(Path(relative)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QByteArray Content(const QString& relative) const {
        QFile file(Path(relative));
        // A file that cannot be opened gives the same empty result as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<CSendToFolderDlg> panel;
    QStringList boxes;
    QStringList asked;
    QList<int> answers;
};

// --- Mode ---

TEST_F(SendToFolderPanel, TheCopyCommandOpensThePageInCopyMode) {
    frame->show();
    ASSERT_TRUE(frame->OnCommand(32809));
    auto* page = static_cast<CSendToFolderDlg*>(frame->GetTaskPane()->GetPanel(TASK_PANEL_COPY_TO_FOLDER));
    ASSERT_TRUE(page->HasWindow());
    // 1042 is the copy button and 1043 the move button in the panel.
    EXPECT_TRUE(qobject_cast<CQBRadioButton*>(GetDlgItem(page, 1042))->isChecked());
    EXPECT_FALSE(qobject_cast<CQBRadioButton*>(GetDlgItem(page, 1043))->isChecked());
    EXPECT_EQ(frame->GetTaskPane()->GetActivePanelId(), TASK_PANEL_COPY_TO_FOLDER);
}

TEST_F(SendToFolderPanel, TheMoveCommandOpensThePageInMoveModeAlsoBeforeItsWindowExisted) {
    frame->show();
    auto* page = static_cast<CSendToFolderDlg*>(frame->GetTaskPane()->GetPanel(TASK_PANEL_MOVE_TO_FOLDER));
    // The page object exists before its window does, so the move mode has to be kept until the
    // window is made.
    ASSERT_FALSE(page->HasWindow());
    ASSERT_TRUE(frame->OnCommand(32810));
    ASSERT_TRUE(page->HasWindow());
    EXPECT_TRUE(qobject_cast<CQBRadioButton*>(GetDlgItem(page, 1043))->isChecked());
    EXPECT_FALSE(qobject_cast<CQBRadioButton*>(GetDlgItem(page, 1042))->isChecked());
    EXPECT_EQ(frame->GetTaskPane()->GetActivePanelId(), TASK_PANEL_MOVE_TO_FOLDER);
    // The same page serves both panel ids, and showing it under the copy id switches its mode
    // back.
    frame->GetTaskPane()->ShowPanel(TASK_PANEL_COPY_TO_FOLDER, false);
    EXPECT_TRUE(qobject_cast<CQBRadioButton*>(GetDlgItem(page, 1042))->isChecked());
}

// --- OK with a recording view ---

TEST_F(SendToFolderPanel, EachConflictRuleHandsItsPresetAndTheTypedDestination) {
    ThreeSelected();
    const QString target = MakeDir("target");
    // The preset expected for each position of the conflict box: the first hands over -1, the
    // second 5, and so on.
    const int presets[] = {-1, 5, 7, 2, 9};
    for (int mode = 0; mode < 5; ++mode) {
        View()->answer = true;
        Find<QComboBox>(1046)->setCurrentIndex(mode);
        Type(target);
        panel->OnOK();
        ASSERT_EQ(View()->handed.size(), size_t(mode + 1));
        EXPECT_EQ(View()->handed.back().preset, presets[mode]) << mode;
        EXPECT_EQ(View()->handed.back().destination, target);
        EXPECT_FALSE(View()->handed.back().move);
    }
    // Five runs to the same folder leave a single entry.
    EXPECT_EQ(History(), QStringList({target}));
}

TEST_F(SendToFolderPanel, AFailedOperationLeavesHistoryAndTreeAlone) {
    MakeDir("target");
    ThreeSelected();
    CShellTreeItem* node = MainTreeNode("target");
    ASSERT_NE(node, nullptr);
    // Made after the main tree has read the folder as empty, so the node gets a child only if the
    // panel refreshes it.
    MakeDir("target/new");
    View()->answer = false;
    Type(Path("target"));
    panel->OnOK();
    EXPECT_EQ(View()->handed.size(), 1u);
    EXPECT_TRUE(History().isEmpty());
    EXPECT_EQ(node->childCount(), 0) << "the main tree was not refreshed";
}

TEST_F(SendToFolderPanel, ASucceededOperationRefreshesTheFolderWrittenToAndPutsItFirst) {
    MakeDir("chosen");
    MakeDir("typed");
    ThreeSelected();
    CShellTreeItem* chosenNode = MainTreeNode("chosen");
    CShellTreeItem* typedNode = MainTreeNode("typed");
    ASSERT_TRUE(chosenNode && typedNode);
    MakeDir("chosen/new");
    MakeDir("typed/new");
    // The panel's tree chose one folder, then another was typed: the files go to the typed one.
    CSendShellTreeCtrl* tree = panel->Tree();
    CSendShellTreeItem* chosen = PanelTreeNode(Path("chosen"));
    ASSERT_NE(chosen, nullptr);
    // Making a node current also writes its path into the destination box.
    tree->setCurrentItem(chosen);
    EXPECT_EQ(panel->Destination()->currentText(), Path("chosen"));
    Type(Path("typed"));
    View()->answer = true;
    panel->OnOK();
    // Both folders gained a subfolder, so the counts of 1 and 0 tell which of the two was
    // refreshed.
    EXPECT_EQ(typedNode->childCount(), 1);
    EXPECT_EQ(chosenNode->childCount(), 0);
    EXPECT_EQ(History(), QStringList({Path("typed")}));

    // Now the tree's own choice, picked again.
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->setCurrentItem(chosen);
    panel->OnOK();
    EXPECT_EQ(chosenNode->childCount(), 1);
    // The latest destination comes first and the earlier one moves down.
    EXPECT_EQ(History(), QStringList({Path("chosen"), Path("typed")}));
}

TEST_F(SendToFolderPanel, TheSameFolderWithATrailingSlashReplacesItsEntry) {
    ThreeSelected();
    const QString target = MakeDir("target");
    MakeDir("other");
    View()->answer = true;
    Type(target);
    panel->OnOK();
    Type(Path("other"));
    panel->OnOK();
    Type(target + "/");
    panel->OnOK();
    // With and without the slash it counts as one folder. The entry moves to the front and takes
    // the latest spelling.
    EXPECT_EQ(History(), QStringList({target + "/", Path("other")}));
}

// --- OK with the real engine ---

TEST_F(SendToFolderPanel, ReplaceReplacesWithoutAskingAndAskAsksUntilAnAllAnswer) {
    ThreeSelected();
    MakeDir("target");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile old(Path(QString("target/") + name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    Type(Path("target"));
    // Position 3 hands over preset 2, which replaces without a question. No answer is set on the
    // view, so the files are really copied.
    Find<QComboBox>(1046)->setCurrentIndex(3);
    panel->OnOK();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Content("target/a.jpg"), Content("shown/a.jpg"));
    EXPECT_EQ(Content("target/c.jpg"), Content("shown/c.jpg"));

    QFile old(Path("target/b.jpg"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    // This object stays in scope, unlike the ones in the loop above, so it is closed by hand to
    // get the text onto the disk before the copy.
    old.close();
    Find<QComboBox>(1046)->setCurrentIndex(0);
    // The skip is for a.jpg and the replace-all for b.jpg, which leaves nothing to ask about
    // c.jpg.
    answers = {kChoiceSkip, kChoiceReplaceAll};
    panel->OnOK();
    EXPECT_EQ(asked, QStringList({"a.jpg", "b.jpg"})) << "nothing asked after the All answer";
    EXPECT_EQ(Content("target/b.jpg"), Content("shown/b.jpg"));
}

TEST_F(SendToFolderPanel, AMoveTakesTheFilesOutOfTheListAndACopyKeepsThem) {
    ThreeSelected();
    MakeDir("copies");
    MakeDir("moved");
    Type(Path("copies"));
    panel->OnOK();
    EXPECT_EQ(Names("copies"), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Find<QLabel>(1040)->text(), QString("3 item(s) selected"));

    Select({0, 1});
    // The panel is told of the new selection directly, as Select changes only the list.
    panel->UpdateFromSelection();
    panel->SetMoveMode(true);
    Type(Path("moved"));
    panel->OnOK();
    EXPECT_EQ(Names("moved").size(), 2);
    // Two of three files were moved, so one is left in the list. It is not selected, which brings
    // the count to 0 and disables OK.
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(Find<QLabel>(1040)->text(), QString("0 item(s) selected"));
    EXPECT_FALSE(Find<QPushButton>(1)->isEnabled());
}

TEST_F(SendToFolderPanel, MovingIntoTheTabsOwnFolderChangesNothing) {
    ThreeSelected();
    panel->SetMoveMode(true);
    Type(Path("shown"));
    panel->OnOK();
    EXPECT_EQ(Names("shown"), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(list->GetItemCount(), 3);
    // A move that has nothing to do does not count as a use of the folder, so it leaves no history
    // entry.
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(SendToFolderPanel, AMissingOrUnwritableDestinationIsNamedAndNothingIsCopied) {
    ThreeSelected();
    // The kernel's own folder takes no new file, whoever asks.
    for (const QString& destination :
         {Path("missing"), QString(), QString("relative/path"), QString("/proc")}) {
        boxes.clear();
        Type(destination);
        panel->OnOK();
        // Each bad destination brings up exactly one message. The wording about writing is kept
        // for a folder that exists, as the check below shows.
        ASSERT_EQ(boxes.size(), 1) << destination.toStdString();
        EXPECT_TRUE(boxes.first().contains(destination));
        EXPECT_EQ(boxes.first().contains("cannot be written"), destination == "/proc");
    }
    // The destination is checked before the hand-over, so the view is never called.
    EXPECT_TRUE(View()->handed.empty());
    EXPECT_TRUE(History().isEmpty());
}

// --- History ---

TEST_F(SendToFolderPanel, TheHistoryKeepsOneEntryMoreThanItReadsAndDeletesTheRestUpToAGap) {
    const QString profile = Path("profile.ini");
    // Planted by hand well past the entries that the panel will write, with unused numbers in
    // between.
    WritePrivateProfileString("Send to Folder", "HistoryItem61", "/beyond/the/gap", profile);
    MakePanel();
    for (int index = 0; index < 60; ++index)
        panel->Destination()->addItem(QString("/folder/%1").arg(index));
    // Destroying the panel is what writes the history to the profile.
    panel.reset();
    QStringList keys = GetPrivateProfileKeys("Send to Folder", profile);
    // 51 entries, numbered 0 to 50, plus the planted 61. The clean-up after the last written entry
    // stops at the first missing number, so it never reaches 61.
    EXPECT_EQ(keys.size(), 52);
    EXPECT_TRUE(keys.contains("HistoryItem50"));
    EXPECT_FALSE(keys.contains("HistoryItem51"));
    EXPECT_TRUE(keys.contains("HistoryItem61"));

    MakePanel();
    // 51 entries were written but at most 50 are read back.
    EXPECT_EQ(panel->Destination()->count(), 50);
    EXPECT_EQ(panel->Destination()->itemText(0), QString("/folder/0"));
}

// --- The tree's editor ---

TEST_F(SendToFolderPanel, EnterInTheTreesEditorNamesTheNewFolderWithoutOK) {
    // Fixes the name proposed for a new folder, which the last check compares.
    const ScopedLanguage language("[QUORBEL]\nID_NEW_FOLDERNAME=New Folder\n");
    ASSERT_TRUE(language.Ok());
    ThreeSelected();
    const QString target = MakeDir("target");
    panel->show();
    CSendShellTreeItem* node = PanelTreeNode(target);
    ASSERT_NE(node, nullptr);
    panel->Tree()->setCurrentItem(node);
    // If OK did run by mistake, the view would record it without copying anything.
    View()->answer = true;
    Find<QPushButton>(1036)->click();
    QLineEdit* editor = TreeEditor();
    ASSERT_NE(editor, nullptr);
    // The editor opens with the proposed name; selecting it all makes the typed name replace it.
    editor->selectAll();
    QTest::keyClicks(editor, "Summer");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(View()->handed.empty()) << "OK did not run";
    EXPECT_EQ(Names("target"), QStringList({"Summer"}));
    // The destination follows the new folder under its final name.
    EXPECT_EQ(panel->Destination()->currentText().toStdString(), Path("target/Summer").toStdString());

    // Summer is now the current node, so the second new folder is made inside it.
    Find<QPushButton>(1036)->click();
    editor = TreeEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(View()->handed.empty());
    EXPECT_EQ(TreeEditor(), nullptr);
    // The folder is already on disk when the editor opens, so Escape gives up the renaming but not
    // the folder.
    EXPECT_EQ(Names("target/Summer"), QStringList({"New Folder"})) << "the proposed name is kept";
}

} // namespace
