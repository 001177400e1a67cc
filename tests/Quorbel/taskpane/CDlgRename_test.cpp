// The batch rename panel over a real folder in a tab: the derived pattern, the preview's three
// columns and its conflict pass, the names OK refuses before anything moves, the Insert menu, a
// row's double click, OK renaming the files, and the pattern history kept across panels.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CDlgRename.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "support/ScopedLanguage.h"

namespace {

// Holds what the tests share: the folder "shown", the frame as application services, a hook that
// answers message boxes, and the panel under test. Files and selection have to be in place before
// the panel is made, because MakePanel ends with UpdateFromSelection.
class RenamePanelTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // The settings folder the rename journal goes in.
        theApp.SetUpPaths(m_dir.path(), m_dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        SetAppServices(frame.get());
        // Each box is answered with OK at once, so OnOK does not wait for a user. The requests can
        // be read back through Messages.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ClearShownMessageBoxes();
        folder = MakeDir("shown");
    }
    void TearDown() override {
        // The panel goes first, while the frame and the services still stand, as its destruction
        // writes the pattern history. The hook, the services and the paths are global and are
        // reset before the base class takes the frame down.
        panel.reset();
        SetMessageBoxHook({});
        SetAppServices(nullptr);
        theApp.SetUpPaths(QString(), QString(), "Halvenor", "Quorbel", "1.0");
        TabFixture::TearDown();
    }
    void Files(const QStringList& names) {
        for (const QString& name : names)
            MakeFile("shown/" + name);
    }
    // The folder shown in a tab, all of it selected, and a new panel over it.
    void ShowAndSelectAll() {
        // The list exists once the folder is open in a tab. A failed ASSERT in this helper leaves
        // just the helper, not the test that called it.
        ASSERT_TRUE(frame->OpenFolderPath(folder, true, 0, 0));
        list = ActiveView()->GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        for (int position = 0; position < list->GetItemCount(); ++position)
            selection->select(selection->model()->index(position, 0), QItemSelectionModel::Select);
        MakePanel();
    }
    // Assigning the new panel destroys the one before it, if there is one. The profile file is set
    // before Create so that the history comes from the test's own file.
    void MakePanel() {
        panel = std::make_unique<CDlgRename>();
        panel->SetProfileFile(Path("profile.ini"));
        ASSERT_TRUE(panel->Create(352, nullptr));
        panel->UpdateFromSelection();
    }
    // Gives null both for an unknown id and for a control of another class. Type relies on that to
    // tell a combo box from a line edit.
    template <typename Control> Control* Find(int id) {
        return qobject_cast<Control*>(GetDlgItem(panel.get(), id));
    }
    QComboBox* Pattern() { return Find<QComboBox>(1048); }
    // The id must belong to a combo box or a line edit. setEditText changes a combo's text without
    // choosing a history entry.
    void Type(int id, const QString& text) {
        if (auto* combo = Find<QComboBox>(id))
            combo->setEditText(text);
        else
            Find<QLineEdit>(id)->setText(text);
    }
    // The preview's texts from top to bottom: column 0 is the present name, 1 the new name, and 2
    // the final name, which stays blank unless the conflict pass had to change the new one.
    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < panel->Preview()->rowCount(); ++row)
            texts << panel->Preview()->Text(row, column);
        return texts;
    }
    // Reads the disk and not the view, folders included, sorted by name so that it can be compared
    // with a fixed list.
    QStringList OnDisk() {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    QStringList Messages() {
        QStringList texts;
        for (const MessageBoxRequest& request : ShownMessageBoxes())
            texts << request.text;
        return texts;
    }

    QString folder;
    // Borrowed from the active view, so it is fetched again whenever a folder is opened. It stays
    // null in tests that open none.
    CShellListCtrl* list = nullptr;
    std::unique_ptr<CDlgRename> panel;
};

TEST_F(RenamePanelTest, TheFirstNameGivesTheCounterPatternAndTheNamesStand) {
    Files({"IMG_0001.jpg", "IMG_0002.jpg"});
    ShowAndSelectAll();
    // The digits that end the first name become <C>: 0001 gives start 1 and width 4, and the step
    // is 1. The rows then count 0001, 0002, which are the names they already have.
    EXPECT_EQ(Pattern()->currentText(), "IMG_<C>");
    EXPECT_EQ(Find<QSpinBox>(1026)->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(1027)->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(1032)->value(), 4);
    EXPECT_EQ(Column(0), (QStringList{"IMG_0001.jpg", "IMG_0002.jpg"}));
    EXPECT_EQ(Column(1), (QStringList{"IMG_0001.jpg", "IMG_0002.jpg"}));
    // A file's own present name does not count as taken, so no final name is needed.
    EXPECT_EQ(Column(2), (QStringList{"", ""}));
    EXPECT_EQ(Find<QLabel>(1040)->text(), "2 item(s) selected");
}

// The first row to claim a name keeps it and later rows give way. With a suffix, "name_old" is
// tried before a number is added, so three rows end as name, name_old and name_old (1). A name
// that another selected file is giving up is free, but one held by an unselected file is taken.
TEST_F(RenamePanelTest, TheConflictPass) {
    const struct {
        const char* title;
        QStringList files;
        QStringList selected; // empty: all of them
        QString pattern;
        QString suffix;
        QStringList finals;
    } cases[] = {
        {"a swap is no conflict", {"1.jpg", "2.jpg"}, {}, "<C>", "", {"", ""}},
        {"a shared new name", {"x1.jpg", "x2.jpg"}, {}, "name", "", {"", "name (1).jpg"}},
        {"a shared new name with a suffix",
         {"x1.jpg", "x2.jpg", "x3.jpg"},
         {},
         "name",
         "_old",
         {"", "name_old.jpg", "name_old (1).jpg"}},
        {"a name held outside the batch", {"a.jpg", "held.jpg"}, {"a.jpg"}, "held", "", {"held (1).jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts with an empty folder, as files left from the case before would count as
        // names already held.
        QDir(folder).removeRecursively();
        folder = MakeDir("shown");
        Files(c.files);
        ASSERT_TRUE(frame->OpenFolderPath(folder, true, 0, 0));
        list = ActiveView()->GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        for (int position = 0; position < list->GetItemCount(); ++position)
            if (c.selected.isEmpty() || c.selected.contains(list->GetItemAt(position)->GetFileName()))
                selection->select(selection->model()->index(position, 0), QItemSelectionModel::Select);
        MakePanel();
        // The swap: 1 gets 2 and 2 gets 1.
        Find<QSpinBox>(1026)->setValue(2);
        // Row 0 gets 2 and row 1 gets 2 - 1 = 1. The other patterns hold no <C>, so start and step
        // do not matter to them.
        Find<QSpinBox>(1027)->setValue(-1);
        Type(1068, c.suffix);
        Type(1048, c.pattern);
        EXPECT_EQ(Column(2), c.finals);
    }
}

TEST_F(RenamePanelTest, NamesOkRefusesBeforeAnythingIsAskedOrRenamed) {
    Files({"a.jpg"});
    // Files the refused names would reach, were they ever probed.
    MakeFile("a.jpg");
    // With this folder, "a/b.jpg" is the path of a real file, just as "../a.jpg" is through the
    // file made above.
    MakeDir("shown/a");
    MakeFile("shown/a/b.jpg");
    ShowAndSelectAll();
    const struct {
        QString pattern;
        QString newName;
        QString message;
    } cases[] = {
        {"", ".jpg", "EMPTY"},
        {"<x>", "<x>.jpg", "CHAR"},
        {"../a", "../a.jpg", "EMPTY"},
        {"a/b", "a/b.jpg", "CHAR"},
        {QString("a") + QChar(0) + "b", QString("a") + QChar(0) + "b.jpg", "CHAR"},
    };
    // Short texts tell the two messages apart without their real wording. The keys must be spelled
    // as the panel asks for them, EMTPYNAME included.
    ScopedLanguage language("[ERR]\nID_RENAME_EMTPYNAME=EMPTY\nID_RENAME_CHAR=CHAR\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName.toStdString());
        // The row of the folder "a" is no file to rename here.
        Type(1048, c.pattern);
        // Looked up by name instead of taken as row 0, because the folder "a" is selected as well.
        // indexOf gives -1 when the file has no row.
        const int row = Column(0).indexOf("a.jpg");
        ASSERT_GE(row, 0);
        EXPECT_EQ(Column(1).value(row), c.newName);
        // A probe of the disk would find "a/b.jpg" and "../a.jpg" taken and offer a numbered name
        // here. The blank shows that refused names skip the conflict pass.
        EXPECT_EQ(Column(2).value(row), "");
        ClearShownMessageBoxes();
        panel->OnOK();
        // One box per attempt. "../a.jpg" gets the empty-name message although it also holds a
        // slash, while "a/b.jpg" gets the one about characters.
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(OnDisk(), (QStringList{"a", "a.jpg"}));
    }
}

// Rule 0 changes nothing; 1 to 3 lower the base name, the extension or both; 4 to 6 raise them in
// the same order. The last dot splits the name, so in "a.b.C" just "C" is the extension. A
// trailing dot is lost under the rules that change the base name (1, 3, 4, 6) and kept under the
// others.
TEST(RenameNames, CaseRules) {
    const struct {
        QString name;
        int rule;
        QString result;
    } cases[] = {
        {"Mixed.JpG", 0, "Mixed.JpG"}, {"Mixed.JpG", 1, "mixed.JpG"}, {"Mixed.JpG", 2, "Mixed.jpg"},
        {"Mixed.JpG", 3, "mixed.jpg"}, {"Mixed.JpG", 4, "MIXED.JpG"}, {"Mixed.JpG", 5, "Mixed.JPG"},
        {"Mixed.JpG", 6, "MIXED.JPG"}, {"Trail.", 0, "Trail."},       {"Trail.", 1, "trail"},
        {"Trail.", 2, "Trail."},       {"Trail.", 3, "trail"},        {"Trail.", 4, "TRAIL"},
        {"Trail.", 5, "Trail."},       {"Trail.", 6, "TRAIL"},        {"NoDot", 2, "NoDot"},
        {"NoDot", 4, "NODOT"},         {"a.b.C", 5, "a.b.C"},         {"Ünï.x", 4, "ÜNÏ.x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameNames::ApplyCaseRule(c.name, c.rule), c.result)
            << c.name.toStdString() << " " << c.rule;
}

// In "aaa" the match "aa" becomes "a" and the scan goes on at the third letter, giving "aa";
// scanning the replacement again would shrink it to "a". An empty search text leaves the name as
// it is, since it would match everywhere.
TEST(RenameNames, ReplaceNoCaseScansOnBehindEachMatch) {
    const struct {
        QString text, find, with, result;
    } cases[] = {
        {"aAaA", "aa", "b", "bb"}, {"IMG_img_Img", "img", "pic", "pic_pic_pic"},
        {"aaa", "aa", "a", "aa"},  {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameNames::ReplaceNoCase(c.text, c.find, c.with), c.result);
}

TEST_F(RenamePanelTest, SearchReplaceExtensionAndCaseMakeTheNewName) {
    Files({"Holiday 01.JPG"});
    ShowAndSelectAll();
    Type(1048, "<N>");
    Type(1064, "HOLIDAY");
    Type(1065, "Trip");
    EXPECT_EQ(Column(1), QStringList{"Trip 01.JPG"});
    // This box makes the search heed case, so "HOLIDAY" no longer matches "Holiday" and the name
    // from <N> comes back.
    Find<QCheckBox>(1069)->click();
    EXPECT_EQ(Column(1), QStringList{"Holiday 01.JPG"});
    // The extension field can be edited once this box is ticked; until then the file's own
    // extension is kept.
    Find<QCheckBox>(1059)->click();
    EXPECT_TRUE(Find<QLineEdit>(1055)->isEnabled());
    Type(1055, "<C>x");
    // The extension takes the counter too, with the start 1 and width 2 derived from "01".
    EXPECT_EQ(Column(1), QStringList{"Holiday 01.01x"});
    Find<QComboBox>(1057)->setCurrentIndex(6);
    // The case rule runs after the search: had it run first, "HOLIDAY" would have matched and
    // become "Trip".
    EXPECT_EQ(Column(1), QStringList{"HOLIDAY 01.01X"});
}

TEST_F(RenamePanelTest, TypingInsertingAndADoubleClickThenOkRenamesAndRemembers) {
    Files({"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg"});
    ShowAndSelectAll();
    // The panel must be shown with some room, or the rows have no rectangle to click on.
    panel->resize(300, 700);
    panel->show();
    QLineEdit* edit = Pattern()->lineEdit();
    // Selected so that the typing replaces the derived pattern instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, "trip_");
    QAction* counter = nullptr;
    // The entry is found by its command id, which does not depend on the menu's language.
    for (QAction* action : panel->InsertMenu()->actions())
        if (action->property("commandId").toUInt() == 33151)
            counter = action;
    ASSERT_NE(counter, nullptr);
    counter->trigger();
    EXPECT_EQ(Pattern()->currentText(), "trip_<C>");
    // The insertion goes in at the cursor and leaves it behind the new text: 5 letters of "trip_"
    // plus 3 of "<C>" make 8.
    EXPECT_EQ(edit->cursorPosition(), 8);
    Find<QSpinBox>(1032)->setValue(2);
    EXPECT_EQ(Column(1), (QStringList{"trip_01.jpg", "trip_02.jpg", "trip_03.jpg"}));

    // A double click on a row takes its name's counter pattern.
    auto* preview = Find<QTreeView>(1028);
    const QRect second = preview->visualRect(panel->Preview()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    // Item views take mouse events on their viewport, and visualRect is given in its coordinates.
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(preview->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(Pattern()->currentText(), "IMG_<C>");
    // The second row's name, IMG_0002.jpg, sets the start to 2 and brings the width back from 2 to
    // 4.
    EXPECT_EQ(Find<QSpinBox>(1026)->value(), 2);
    EXPECT_EQ(Find<QSpinBox>(1032)->value(), 4);

    Type(1048, "trip_<C>");
    // The width of 4 stays, so the three files get 0007 to 0009.
    Find<QSpinBox>(1026)->setValue(7);
    // Pressed as a button, so its link to OnOK is tested as well.
    QTest::mouseClick(Find<QPushButton>(1), Qt::LeftButton);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(" | ").toStdString();
    EXPECT_EQ(OnDisk(), (QStringList{"trip_0007.jpg", "trip_0008.jpg", "trip_0009.jpg"}));
    // The panel shows the items under their new names.
    EXPECT_EQ(Column(0), OnDisk());

    // Destroying the panel writes the history that the next one reads from the same profile file.
    panel.reset();
    MakePanel();
    ASSERT_GE(Pattern()->count(), 1);
    EXPECT_EQ(Pattern()->itemText(0), "trip_<C>");
    // A history entry chosen is the pattern at once.
    Pattern()->setCurrentIndex(0);
    // The new panel derived start 7 and width 4 from trip_0007.jpg, so the chosen pattern gives
    // that name again.
    EXPECT_EQ(Column(1).value(0), "trip_0007.jpg");
}

TEST_F(RenamePanelTest, TheHistoryKeepsOneMoreThanItReadsAndDeletesTheRest) {
    const QString profile = Path("profile.ini");
    for (int index = 0; index < 6; ++index)
        WritePrivateProfileString("Batch Rename", QString("HistoryItem%1").arg(index),
                                  QString("p%1").arg(index), profile);
    // The limit applies both when the panel reads the history and when it writes it, so the old
    // value is put back after the panel is gone.
    const int kept = std::exchange(theSettings.m_nMaxRenamePattern, 3);
    MakePanel();
    EXPECT_EQ(Pattern()->count(), 3);
    // The list is now new, p0, p1, p2: one more than the limit of 3.
    Pattern()->insertItem(0, "new");
    panel.reset();
    theSettings.m_nMaxRenamePattern = kept;
    // Four entries are written as items 0 to 3, and the old items 4 and 5 are removed from the
    // file.
    EXPECT_EQ(GetPrivateProfileKeys("Batch Rename", profile),
              (QStringList{"HistoryItem0", "HistoryItem1", "HistoryItem2", "HistoryItem3"}));
    EXPECT_EQ(GetPrivateProfileString("Batch Rename", "HistoryItem0", "", profile), "new");
    EXPECT_EQ(GetPrivateProfileString("Batch Rename", "HistoryItem3", "", profile), "p2");
}

TEST_F(RenamePanelTest, NothingRenamableDisablesTheControls) {
    // No folder is open, so the panel finds no selection to work on.
    MakePanel();
    EXPECT_FALSE(Pattern()->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(1)->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(1055)->isEnabled());
    EXPECT_EQ(panel->Preview()->rowCount(), 0);
    // Called directly, past the disabled button: with no rows it must return without a message.
    panel->OnOK();
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(RenamePanelTest, ThePreviewHasItsThreeColumns) {
    Files({"a.jpg"});
    ShowAndSelectAll();
    auto* preview = Find<QTreeView>(1028);
    // Null if the control is missing or is no tree view; the lines below would use it unchecked.
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->header()->sectionSize(0), 90);
    EXPECT_EQ(preview->header()->sectionSize(1), 100);
    EXPECT_EQ(preview->header()->sectionSize(2), 100);
    EXPECT_EQ(preview->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(panel->Preview()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Final Name");
}

} // namespace
