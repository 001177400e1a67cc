// The Organize tab over a real catalogue in a temporary folder: what it shows of the selected
// files' marks, what its clicks and fields write to every one of them, what a failed write leaves
// (the catalogue as it was, and the panel showing it), and its own scrolling.
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include "Quorbel/browser/CCatPropTreeCtrl.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/CppSQLite3DB.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CDlgDB.h"
#include "Quorbel/taskpane/CStaticMarks.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "platform/MessageBox.h"

namespace {

// Routed to the active view to turn the selected files into one stack; the stack test is its only
// user.
constexpr UINT kStackCommand = 33466;

// Tests arrange marks through CDBManager2 or through the panel, then compare up to three places
// that must agree: the row in qb_file, the CItemFile in the list and the panel's control. A mark
// set through the manager is followed by Select or ShowPanel, which has the panel read the
// selection afresh.
class DlgDBTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // Has to come before Initialize, which opens the catalogue under these paths.
        theApp.SetUpPaths(m_dir.filePath("app"), m_dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        SetAppServices(frame.get());
        // The catalogue in the test's own folder, not the one the frame found on loading.
        CDBManager2::DeleteInstance();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        ASSERT_TRUE(DB().IsOpen());
        // Answers each box at once, so a refused write cannot leave a test waiting in a modal
        // dialog. The boxes are still recorded, and the tests count them.
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ClearShownMessageBoxes();
        MakeDir("p");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            MakePicture(QStringLiteral("p/") + name);
        // A folder beside the pictures, so that a selection can hold no file at all.
        MakeDir("p/sub");
        // Opened only once the new catalogue is in place, since the files must get their rows in
        // it; the first test checks that they did.
        ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
        QCoreApplication::processEvents();
        pane = frame->GetTaskPane();
        pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
        // The cast is unchecked, so the id has to stay the one of the page that CDlgDB implements.
        // The pane is asked to show the page first, and HasWindow confirms that this created its
        // window.
        panel = static_cast<CDlgDB*>(pane->GetPanel(TASK_PANEL_ORGANIZE));
        ASSERT_TRUE(panel->HasWindow());
    }
    void TearDown() override {
        SetMessageBoxHook({});
        // The services point at the frame, so they are detached before the base teardown. The
        // catalogue is dropped after it, and the paths are emptied last because theApp outlives
        // the test and would otherwise carry this temporary folder into the next one.
        SetAppServices(nullptr);
        TabFixture::TearDown();
        CDBManager2::DeleteInstance();
        theApp.SetUpPaths(QString(), QString(), "Halvenor", "Quorbel", "1.0");
    }
    CShellListCtrl* List() const { return ActiveView()->GetFileList(); }
    // Looked up anew on each call, so the answer is the item the list holds now. The callers use
    // the result unchecked, so the name must be one that the list shows.
    CItemFile* Item(const QString& name) const { return List()->FindItemByName(name); }
    QList<CItemFile*> Items(const QStringList& names) const {
        QList<CItemFile*> items;
        for (const QString& name : names)
            items << Item(name);
        return items;
    }
    // Selects the names in the list and has the pane refresh the tab.
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = List()->GetSelectionModel();
        // Clearing first makes the selection exactly the names given. An item's position serves as
        // its row in the model.
        selection->clearSelection();
        for (const QString& name : names)
            selection->select(selection->model()->index(Item(name)->GetPosition(), 0),
                              QItemSelectionModel::Select);
        pane->ShowPanel(TASK_PANEL_ORGANIZE, true);
    }
    CppSQLite3DB& DB() { return CDBManager2::GetInstance()->GetDB(); }
    // A column of the file's row, "NULL" for none.
    QString Stored(const QString& name, const char* column) {
        // The column name is pasted into the statement, because SQL parameters cannot stand for
        // identifiers; pass literal column names only. A file without a row also reads as "NULL",
        // so that answer alone does not prove that the row exists.
        CppSQLite3Query row = DB().ExecQuery(QStringLiteral("SELECT %1 FROM qb_file WHERE file_id=%2;")
                                                 .arg(QLatin1String(column))
                                                 .arg(Item(name)->GetFileId()));
        return row.Eof() || row.FieldIsNull(0) ? QStringLiteral("NULL") : row.GetFieldText(0);
    }
    QStringList StoredAll(const QStringList& names, const char* column) {
        QStringList values;
        for (const QString& name : names)
            values << Stored(name, column);
        return values;
    }
    QStringList TagsOf(const QString& name) {
        // Sorted by name, so the order in which tags were added does not matter. A tag mapped
        // twice to the file would appear twice, which lets a comparison catch duplicates.
        CppSQLite3Query rows = DB().ExecQuery(QStringLiteral("SELECT tag_name FROM qb_tag JOIN qb_maptag ON "
                                                             "maptag_tag_id=tag_id WHERE maptag_file_id=%1 "
                                                             "ORDER BY tag_name;")
                                                  .arg(Item(name)->GetFileId()));
        QStringList names;
        for (; !rows.Eof(); rows.NextRow())
            names << rows.GetFieldText(0);
        return names;
    }
    // The panel on screen with the focus in the frame, for clicks and typing.
    void ShowPanel() {
        frame->show();
        pane->show();
        // Focus changes and typed keys reach the fields only in an active window, hence the wait
        // before anything is clicked or typed.
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        pane->ShowPanel(TASK_PANEL_ORGANIZE, true);
    }
    void Type(CDlgDB::Field field, const QString& text) {
        QLineEdit* edit = panel->TextField(field);
        // Taking the focus first matters: a field showing "Multiple Values" empties itself then,
        // so the keys do not land inside that text. Return commits what was typed.
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void ClickCell(QWidget* mark, int cell) {
        // Cells count from 1 and are kCell wide, so the click falls 8 pixels left of the cell's
        // right edge: cell 3 is hit at 3 * kCell - 8.
        QTest::mouseClick(mark, Qt::LeftButton, {}, QPoint(cell * CStaticMark::kCell - 8, 8));
    }

    // Both pointers are borrowed: the frame hands out the pane, and the pane hands out the panel.
    CTaskPane* pane = nullptr;
    CDlgDB* panel = nullptr;
};

} // namespace

TEST_F(DlgDBTest, EveryFileIsACatalogueRow) {
    // Id 0 stands for a file without a row. Stored and TagsOf select by this id, so the other
    // tests rest on this one.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        EXPECT_NE(Item(name)->GetFileId(), 0) << name;
}

TEST_F(DlgDBTest, RatingsThatAgreeLightTheirCellAndOthersTheNoneCell) {
    struct Case {
        QList<int> ratings;
        int lit;
    };
    // Cell 6 is lit both when ratings differ, as in {2, 3}, and when they agree on 0, which is no
    // rating. Only a shared rating from 1 to 5 lights its own cell.
    const Case cases[] = {{{2, 2, 2}, 2}, {{2, 3}, 6}, {{0, 0}, 6}, {{5}, 5}};
    const QStringList names{"a.jpg", "b.jpg", "c.jpg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lit);
        QStringList selected;
        for (int i = 0; i < c.ratings.size(); ++i) {
            // Ratings stay from one case to the next, but each case rewrites every file it
            // selects. After {2, 2, 2}, the case {2, 3} leaves c.jpg at 2 without selecting it.
            ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsRating(c.ratings[i], {Item(names[i])}));
            selected << names[i];
        }
        Select(selected);
        EXPECT_EQ(panel->RatingMark()->LitCell(), c.lit);
        EXPECT_TRUE(panel->RatingMark()->isEnabled());
    }
}

TEST_F(DlgDBTest, AuthorsThatDifferInCaseShowMultipleValuesInBoldItalic) {
    // The two names differ only in case, so a comparison that ignored case would wrongly show one
    // author.
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsAuthor("Ann", {Item("a.jpg")}));
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsAuthor("ann", {Item("b.jpg")}));
    // The shared caption is the counterpart: the bold italic mark must stay with the field whose
    // values differ.
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsCaption("same", Items({"a.jpg", "b.jpg"})));
    Select({"a.jpg", "b.jpg"});
    QLineEdit* author = panel->TextField(CDlgDB::kAuthor);
    EXPECT_EQ(author->text(), "Multiple Values");
    EXPECT_TRUE(author->font().bold());
    EXPECT_TRUE(author->font().italic());
    QLineEdit* caption = panel->TextField(CDlgDB::kCaption);
    EXPECT_EQ(caption->text(), "same");
    EXPECT_FALSE(caption->font().bold());
    EXPECT_FALSE(caption->font().italic());
}

TEST_F(DlgDBTest, AStackOfThreeAndOnePictureShowTheStackHeader) {
    Select({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_TRUE(ActiveView()->RouteCommand(kStackCommand));
    QItemSelectionModel* selection = List()->GetSelectionModel();
    // Adds d.jpg to the selection without clearing it. Select would drop the stack that the
    // command has just left selected.
    selection->select(selection->model()->index(Item("d.jpg")->GetPosition(), 0),
                      QItemSelectionModel::Select);
    pane->ShowPanel(TASK_PANEL_ORGANIZE, true);
    // The header counts the files inside the stack, 3 + 1 = 4, while the record holds two items:
    // the stack and the single picture.
    EXPECT_EQ(panel->Header()->text(), "4 files (stacks: 1)");
    EXPECT_EQ(panel->Record().items.size(), 2);
}

TEST_F(DlgDBTest, FoldersAloneDisableEveryEditingControl) {
    Select({"sub"});
    EXPECT_EQ(panel->Header()->text(), "0 item(s) selected");
    EXPECT_FALSE(panel->TaggedMark()->isEnabled());
    EXPECT_FALSE(panel->RatingMark()->isEnabled());
    EXPECT_FALSE(panel->ColorMark()->isEnabled());
    EXPECT_FALSE(panel->CategoryTree()->isEnabled());
    for (int field = 0; field < CDlgDB::kFields; ++field) {
        EXPECT_FALSE(panel->TextField(CDlgDB::Field(field))->isEnabled());
        EXPECT_TRUE(panel->TextField(CDlgDB::Field(field))->text().isEmpty());
    }
    // Disabled marks also fall back to their neutral state, so nothing from an earlier selection
    // stays visible.
    EXPECT_EQ(panel->RatingMark()->LitCell(), 6);
    EXPECT_EQ(panel->TaggedMark()->Value(), 0);
}

TEST_F(DlgDBTest, AClickOnAMixedTaggedBoxTagsAllAndTheNextUntagsAll) {
    // One tagged file out of three gives the box its mixed value, 2.
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsTagged({Item("a.jpg")}, 1));
    ShowPanel();
    Select({"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(panel->TaggedMark()->Value(), 2);
    QTest::mouseClick(panel->TaggedMark(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg", "c.jpg"}, "file_tagged"), QStringList({"1", "1", "1"}));
    // The item in memory has to follow the row, because the list and later refreshes read the
    // item.
    EXPECT_EQ(Item("b.jpg")->GetTagged(), 1);
    QTest::mouseClick(panel->TaggedMark(), Qt::LeftButton, {}, QPoint(8, 8));
    // Untagging stores NULL and not 0, so a file that lost its tag looks the same in the table as
    // one never tagged.
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg", "c.jpg"}, "file_tagged"), QStringList({"NULL", "NULL", "NULL"}));
    Select({"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(panel->TaggedMark()->Value(), 0);
}

TEST_F(DlgDBTest, TheThirdStarRatesAllAndTheSixthCellRemovesEveryRating) {
    // Only one of the two files is rated, so the click starts from a mixed selection.
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsRating(1, {Item("a.jpg")}));
    ShowPanel();
    Select({"a.jpg", "b.jpg"});
    ClickCell(panel->RatingMark(), 3);
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_rating"), QStringList({"3", "3"}));
    ClickCell(panel->ColorMark(), 4);
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_color"), QStringList({"4", "4"}));
    Select({"a.jpg", "b.jpg"});
    EXPECT_EQ(panel->RatingMark()->LitCell(), 3);
    ClickCell(panel->RatingMark(), 6);
    // Removing a rating leaves NULL in the row, while the item reports it as 0.
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_rating"), QStringList({"NULL", "NULL"}));
    EXPECT_EQ(Item("a.jpg")->GetRating(), 0);
    // No Select comes before this check: the panel has to light the none cell by itself after the
    // click.
    EXPECT_EQ(panel->RatingMark()->LitCell(), 6);
}

TEST_F(DlgDBTest, MultipleValuesEmptyOnFocusWriteNothingUntouchedAndATypedNameToAll) {
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsAuthor("Ann", {Item("a.jpg")}));
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsAuthor("ann", {Item("b.jpg")}));
    ShowPanel();
    Select({"a.jpg", "b.jpg"});
    QLineEdit* author = panel->TextField(CDlgDB::kAuthor);
    // Focus replaces the placeholder with an empty field in the plain font, so "Multiple Values"
    // can never be edited and stored as a name.
    author->setFocus();
    EXPECT_TRUE(author->text().isEmpty());
    EXPECT_FALSE(author->font().italic());
    // Leaving the emptied field untouched must not count as an edit, or the empty text would erase
    // both authors.
    panel->TextField(CDlgDB::kCaption)->setFocus();
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_author"), QStringList({"Ann", "ann"}));
    Type(CDlgDB::kAuthor, "Bo");
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_author"), QStringList({"Bo", "Bo"}));
    EXPECT_EQ(Item("b.jpg")->GetAuthor(), "Bo");
    // Both files now hold "Bo", so focus keeps the text where it emptied the differing values
    // before.
    author->setFocus();
    EXPECT_EQ(author->text(), "Bo") << "the files agree now";
    Type(CDlgDB::kNotes, "seen");
    panel->TextField(CDlgDB::kCaption)->setFocus();
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_notes"), QStringList({"seen", "seen"}));
    EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(DlgDBTest, TagsAreSplitOnceAndAnEmptyFieldRemovesThemAll) {
    CCategoryTreeCtrl* tree = qobject_cast<CCategoryTreeCtrl*>(frame->GetCategoryTreeWindow());
    ASSERT_NE(tree, nullptr);
    // The branch is open before any tag is typed, so the check below covers new tags arriving in a
    // tree that is already showing them.
    tree->Root(kTagNode)->setExpanded(true);
    ShowPanel();
    Select({"a.jpg", "b.jpg"});
    // Four parts give two tags: the empty part between the commas is dropped, and the second "a"
    // is not mapped again.
    Type(CDlgDB::kTags, "a,b,,a");
    EXPECT_EQ(TagsOf("a.jpg"), QStringList({"a", "b"}));
    EXPECT_EQ(TagsOf("b.jpg"), QStringList({"a", "b"}));
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_has_tags"), QStringList({"1", "1"}));
    QStringList shown;
    for (int i = 0; i < tree->Root(kTagNode)->childCount(); ++i)
        shown << tree->Root(kTagNode)->child(i)->text(0);
    EXPECT_TRUE(shown.contains("a") && shown.contains("b")) << shown.join(',').toStdString();
    Select({"a.jpg", "b.jpg"});
    EXPECT_EQ(panel->TextField(CDlgDB::kTags)->text(), "a, b");

    QLineEdit* tags = panel->TextField(CDlgDB::kTags);
    tags->setFocus();
    tags->selectAll();
    // Deleting the text is an edit, unlike the emptying on focus, so Return here writes the empty
    // field and removes the tags.
    QTest::keyClick(tags, Qt::Key_Delete);
    QTest::keyClick(tags, Qt::Key_Return);
    EXPECT_TRUE(TagsOf("a.jpg").isEmpty());
    EXPECT_TRUE(TagsOf("b.jpg").isEmpty());
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_has_tags"), QStringList({"NULL", "NULL"}));
    Select({"a.jpg", "b.jpg"});
    EXPECT_TRUE(panel->TextField(CDlgDB::kTags)->text().isEmpty());
}

TEST_F(DlgDBTest, ACatalogueLockedByAnotherProgramIsToldOnceAndTheStoredValuesShow) {
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsRating(2, Items({"a.jpg", "b.jpg"})));
    ShowPanel();
    Select({"a.jpg", "b.jpg"});
    // Twenty milliseconds of waiting for the lock is enough for the click to fail quickly instead
    // of stalling the test.
    DB().SetBusyTimeout(20);
    CppSQLite3DB other(20);
    other.Open(DB().FileName());
    // The second connection holds the file exclusively, so the panel's write cannot get its lock.
    ASSERT_EQ(other.ExecUpdate("BEGIN EXCLUSIVE TRANSACTION;"), 0);
    ClearShownMessageBoxes();
    ClickCell(panel->RatingMark(), 5);
    // Released before the checks, because Stored reads through the panel's connection and could be
    // held up by the same lock.
    ASSERT_EQ(other.ExecUpdate("COMMIT TRANSACTION;"), 0);
    // Two files were to be written, yet the user is told once.
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(ShownMessageBoxes()[0].text, "The catalogue could not be changed.");
    EXPECT_EQ(StoredAll({"a.jpg", "b.jpg"}, "file_rating"), QStringList({"2", "2"}));
    EXPECT_EQ(Item("a.jpg")->GetRating(), 2);
    EXPECT_EQ(panel->RatingMark()->LitCell(), 2);
}

TEST_F(DlgDBTest, AnErrorAtTheSecondOfThreeRowsLeavesEveryRowAndItemAsItWas) {
    const QStringList names{"a.jpg", "b.jpg", "c.jpg"};
    ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsAuthor("old", Items(names)));
    ShowPanel();
    Select(names);
    // The trigger refuses only b.jpg, and only when its author changes. RAISE(ABORT) undoes just
    // the statement that it stops, so rows updated one by one before it return to "old" only if
    // the whole change is rolled back.
    DB().ExecUpdate(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF file_author ON qb_file WHEN "
                                   "OLD.file_id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                        .arg(Item("b.jpg")->GetFileId()));
    ClearShownMessageBoxes();
    Type(CDlgDB::kAuthor, "X");
    EXPECT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(StoredAll(names, "file_author"), QStringList({"old", "old", "old"}));
    for (const QString& name : names)
        EXPECT_EQ(Item(name)->GetAuthor(), "old") << name.toStdString();
    // The typed "X" must give way to the stored author, so the panel does not show a value that no
    // file has.
    EXPECT_EQ(panel->TextField(CDlgDB::kAuthor)->text(), "old");
}

TEST_F(DlgDBTest, ANotchScrollsTwentyPixelsAPageTheHeightLess49WithinTheContent) {
    ShowPanel();
    Select({"a.jpg"});
    // The height of 200 is what the expectations below count with: the scroll range is whatever
    // the content has beyond it.
    panel->resize(240, 200);
    ASSERT_GT(panel->ScrollMax(), 0);
    EXPECT_EQ(panel->ScrollMax(), panel->ContentHeight() - 200);
    // An angle delta of -120 is one notch of a usual wheel, turned towards the user.
    QWheelEvent notch(QPointF(50, 50), panel->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel, &notch);
    EXPECT_EQ(panel->ScrollPos(), 20);
    QTest::keyClick(panel, Qt::Key_PageDown);
    // From 20, a page of 200 - 49 = 151 leads to 171, or to the end of the content if that comes
    // first.
    EXPECT_EQ(panel->ScrollPos(), qMin(20 + 200 - 49, panel->ScrollMax()));
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(panel, Qt::Key_PageDown);
    EXPECT_EQ(panel->ScrollPos(), panel->ScrollMax());
    // Far beyond the top, to show that ScrollBy itself keeps the position in range and not just
    // the keys.
    panel->ScrollBy(-10000);
    EXPECT_EQ(panel->ScrollPos(), 0);
    // With 50 pixels more than the content needs, the range drops to zero or below, and the
    // position must still be 0.
    panel->resize(240, panel->ContentHeight() + 50);
    EXPECT_EQ(panel->ScrollPos(), 0);
    EXPECT_LE(panel->ScrollMax(), 0);
}

TEST_F(DlgDBTest, ImageModeWritesToTheShownPictureAndFollowsThePopupsChoice) {
    ASSERT_TRUE(ActiveView()->OnOpenView(2, Path("p/b.jpg")));
    ShowPanel();
    pane->ShowPanel(TASK_PANEL_ORGANIZE, true);
    CImageWnd* window = ActiveView()->GetImageWnd();
    ASSERT_NE(window->GetCurrentItem(), nullptr);
    EXPECT_EQ(panel->Header()->text(), "1 item(s) selected");
    ClickCell(panel->ColorMark(), 2);
    EXPECT_EQ(window->GetCurrentItem()->GetColor(), 2);
    EXPECT_EQ(Stored("b.jpg", "file_color"), "2");
    // Only the picture on view is written; its neighbours in the same folder keep their rows.
    EXPECT_EQ(Stored("a.jpg", "file_color"), "NULL");
    // Set through the image window and not the panel, with no refresh in between, so the panel has
    // to learn of the change itself.
    window->SetRating(4);
    EXPECT_EQ(panel->RatingMark()->LitCell(), 4);
}
