// The file list's in-place rename over a real folder: where the box goes in each view mode, the
// alignment it keeps from its first use, the selected name part, an empty text, the folder tree
// told of a renamed folder once, and the click on a selected label that opens the box unless it is
// half of a double click.
#include <QTest>
#include <QTextBlock>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CPvEdit.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "platform/Controls.h"
#include "platform/Messages.h"

namespace {

struct EditRectCase {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* title;
    int mode;
    QRect expected;
};

class LabelEditRect : public ::testing::TestWithParam<EditRectCase> {};

TEST_P(LabelEditRect, FollowsTheModesRule) {
    // Label and cell differ in position and in size, so an expected number shows which of the two
    // a mode starts from. The last two arguments are the label offset, 6, and the width of the
    // text, 50.
    const QRect label(100, 200, 80, 20);
    const QRect bounds(90, 100, 120, 140);
    EXPECT_EQ(CShellListCtrl::LabelEditRect(GetParam().mode, label, bounds, 6, 50), GetParam().expected);
}

// In Thumbnails the box lies 8 inside the cell on both sides (90 + 8 = 98, 120 - 16 = 104) and
// reaches 4 beyond the label above and below (200 - 4 = 196, 20 + 8 = 28). Filestrip and Icons
// keep the label's top and height but lie 4 inside the cell: 94 and 112. List ignores the label's
// width of 80 and takes the text's, 50 + 4 = 54. Tiles stays within the label: 100 + 2 = 102 and
// 80 - 4 = 76.
INSTANTIATE_TEST_SUITE_P(
    Modes, LabelEditRect,
    ::testing::Values(
        EditRectCase{"Thumbnails", CShellListCtrl::kThumbnails, QRect(98, 196, 104, 28)},
        EditRectCase{"ThumbnailsTiles", CShellListCtrl::kThumbnailsTiles, QRect(104, 206, 67, 14)},
        EditRectCase{"Tiles", CShellListCtrl::kTiles, QRect(102, 206, 76, 14)},
        EditRectCase{"List", CShellListCtrl::kList, QRect(102, 202, 54, 16)},
        EditRectCase{"Details", CShellListCtrl::kDetails, QRect(108, 202, 64, 16)},
        EditRectCase{"ThumbnailsDetails", CShellListCtrl::kThumbnailsDetails, QRect(108, 202, 64, 16)},
        EditRectCase{"Filestrip", CShellListCtrl::kFilestrip, QRect(94, 200, 112, 20)},
        EditRectCase{"Icons", CShellListCtrl::kIcons, QRect(94, 200, 112, 20)}),
    [](const ::testing::TestParamInfo<EditRectCase>& info) { return std::string(info.param.title); });

class TreeServices : public RecordingServices {
public:
    QObject* GetFolderTreeWindow() override { return tree; }
    QObject* tree = nullptr;
};

class TreeReceiver : public QObject, public MessageReceiver {
public:
    // A message event ends in OnMessage; whatever the dispatcher does not take goes on to QObject.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    LRESULT OnMessage(UINT code, WPARAM, LPARAM) override {
        if (code == UM_TREE_REFRESH_FOLDER)
            ++refreshes;
        return 0;
    }
    int refreshes = 0;
};

class ShellListLabelEdit : public FileOperationsTest {
public:
    void SetUp() override {
        FileOperationsTest::SetUp();
        for (const char* name : {"photo.2024.jpg", "b.jpg"})
            Touch(name);
        // The folder and both files exist before the list browses, so all three are entries from
        // the start.
        ASSERT_TRUE(QDir(folder).mkdir("album"));
        ASSERT_TRUE(list->BrowsePath(folder));
        list->show();
        list->activateWindow();
        // Qt gives keyboard focus to a widget in an active window, and the box needs it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }
    int PositionOf(const QString& name) { return Item(name)->GetPosition(); }
    // Selects the entry and asks for the box directly, without the click and its wait. A missing
    // box and a hidden one both come back as null, so one check in the test covers the two.
    CPvEdit* Open(const QString& name) {
        list->SelectItem(PositionOf(name), true);
        list->EditLabel(PositionOf(name));
        CPvEdit* edit = list->GetLabelEdit();
        return edit && edit->isVisible() ? edit : nullptr;
    }
    // The box over the label the layout cache gives, in the list's coordinates.
    QRect ExpectedPlace(const QString& name) {
        // Part 2 is the label and part 0 the whole cell, both in the viewport's coordinates.
        // LabelEditRect works in those too, and the last step adds the viewport's offset within
        // the list.
        QRect label;
        QRect bounds;
        list->GetItemRectFast(PositionOf(name), 2, label);
        list->GetItemRectFast(PositionOf(name), 0, bounds);
        const QString display = Item(name)->GetDisplayName();
        const QRect rect =
            CShellListCtrl::LabelEditRect(list->GetViewMode(), label, bounds, list->GetLabelOffset(),
                                          QFontMetrics(list->NormalFont()).horizontalAdvance(display));
        const QWidget* viewport = static_cast<QAbstractScrollArea*>(list->ActiveView())->viewport();
        return rect.translated(viewport->mapTo(list.get(), QPoint(0, 0)));
    }
    static bool Centred(CPvEdit* edit) {
        // Reads the alignment from the text itself, so it checks what is shown and not what the
        // box reports about itself.
        return edit->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter;
    }
};

TEST_F(ShellListLabelEdit, TheFirstUseInDetailsMakesALeftAlignedBoxThatStaysSo) {
    list->SetViewMode(CShellListCtrl::kDetails);
    CPvEdit* edit = Open("b.jpg");
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->IsCentred());
    EXPECT_EQ(edit->GetEditRect().topLeft(), ExpectedPlace("b.jpg").topLeft());
    EXPECT_EQ(edit->width(), ExpectedPlace("b.jpg").width());
    EXPECT_TRUE(list->IsEditingLabel());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(list->IsEditingLabel());
    EXPECT_EQ(list->GetEditedIndex(), -1);
    list->SetViewMode(CShellListCtrl::kThumbnails);
    // Painting the grid right away brings it up to date after the change of mode, before the box
    // is placed over a cell.
    list->GridView()->viewport()->grab();
    edit = Open("b.jpg");
    ASSERT_NE(edit, nullptr);
    // The box was first made in Details, so it is left-aligned here too, although a first use in
    // Thumbnails would centre it. Its place does follow the new mode.
    EXPECT_FALSE(Centred(edit));
    EXPECT_EQ(edit->GetEditRect().topLeft(), ExpectedPlace("b.jpg").topLeft());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(OnDisk(), (QStringList{"album", "b.jpg", "photo.2024.jpg"}));
}

TEST_F(ShellListLabelEdit, TheFirstUseInThumbnailsMakesACentredBoxWithTheNameBeforeTheExtensionSelected) {
    list->SetViewMode(CShellListCtrl::kThumbnails);
    CPvEdit* edit = Open("photo.2024.jpg");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetDlgCtrlID(edit), CPvEdit::kControlId);
    EXPECT_TRUE(Centred(edit));
    // The selection ends at the last dot, not the first, so the typing below replaces "photo.2024"
    // and keeps ".jpg".
    EXPECT_EQ(edit->textCursor().selectedText(), "photo.2024");
    QTest::keyClicks(edit, "summer");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(OnDisk(), (QStringList{"album", "b.jpg", "summer.jpg"}));
}

TEST_F(ShellListLabelEdit, AnEmptyTextRenamesNothingAndSaysNothing) {
    list->SetViewMode(CShellListCtrl::kThumbnails);
    CPvEdit* edit = Open("b.jpg");
    ASSERT_NE(edit, nullptr);
    // The box opens with the extension left out of the selection; Delete alone would leave ".jpg"
    // and the text would not be empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(OnDisk(), (QStringList{"album", "b.jpg", "photo.2024.jpg"}));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ShellListLabelEdit, ARenamedFolderIsToldToTheFolderTreeOnce) {
    TreeServices treeServices;
    TreeReceiver tree;
    treeServices.tree = &tree;
    SetAppServices(&treeServices);
    list->SetViewMode(CShellListCtrl::kThumbnails);
    CPvEdit* edit = Open("album");
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "trips");
    QTest::keyClick(edit, Qt::Key_Return);
    // Delivers messages still waiting in the queue; without it the count could be read before the
    // tree has received its refresh.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(OnDisk(), (QStringList{"b.jpg", "photo.2024.jpg", "trips"}));
    EXPECT_EQ(tree.refreshes, 1);
    // The local services end with this test while the list lives on until TearDown, so the
    // fixture's own are put back.
    SetAppServices(&services);
}

// Clicks on the views, with the cells painted as the user sees them.
class ShellListLabelClick : public ShellListLabelEdit {
public:
    void SetUp() override {
        ShellListLabelEdit::SetUp();
        list->SetViewMode(CShellListCtrl::kThumbnails);
        Viewport()->grab();
    }
    QWidget* Viewport() const { return list->GridView()->viewport(); }
    // Part 1 the picture, 2 the label.
    QPoint PointOn(const QString& name, int part) {
        QRect rect;
        list->GetItemRectFast(PositionOf(name), part, rect);
        return rect.center();
    }
    void Click(const QString& name, int part, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, PointOn(name, part));
    }
    // As the system delivers one: press, release, press, double click, release.
    void DoubleClick(const QString& name) {
        const QPoint at = PointOn(name, 2);
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, at);
    }
    // Longer than the wait before a click opens the box.
    static void WaitPastInterval() { QTest::qWait(QApplication::doubleClickInterval() + 200); }
};

TEST_F(ShellListLabelClick, AClickOnTheSelectedLabelOpensTheBoxOnceNoSecondClickCame) {
    list->SelectItem(PositionOf("photo.2024.jpg"), true);
    Click("photo.2024.jpg", 2);
    EXPECT_TRUE(list->IsLabelClickPending());
    EXPECT_FALSE(list->IsEditingLabel()) << "a second click may still come";
    // Runs the event loop until the box is open or the wait times out, so the test takes no longer
    // than the interval needs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->IsEditingLabel(); }));
    CPvEdit* edit = list->GetLabelEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(list->GetEditedIndex(), PositionOf("photo.2024.jpg"));
    EXPECT_EQ(edit->textCursor().selectedText(), "photo.2024");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(OnDisk(), (QStringList{"album", "b.jpg", "photo.2024.jpg"}));
}

TEST_F(ShellListLabelClick, AClickOnAnUnselectedEntryOnlySelectsIt) {
    list->SelectItem(PositionOf("photo.2024.jpg"), true);
    Click("b.jpg", 2);
    // The entry was not selected when the button went down, so this click is spent on selecting it
    // and starts no wait.
    EXPECT_EQ(list->GetSelectedPositions(), QList<int>{PositionOf("b.jpg")});
    EXPECT_FALSE(list->IsLabelClickPending());
}

TEST_F(ShellListLabelClick, NoBoxForThePictureAModifierASecondSelectedEntryOrADrag) {
    list->SelectItem(PositionOf("b.jpg"), true);
    Click("b.jpg", 1);
    EXPECT_FALSE(list->IsLabelClickPending()) << "picture";
    Click("b.jpg", 2, Qt::ShiftModifier);
    EXPECT_FALSE(list->IsLabelClickPending()) << "Shift";
    // Each case starts again from b.jpg as the one selected entry, as the clicks before it may
    // have changed the selection.
    list->SelectItem(PositionOf("b.jpg"), true);
    // Select without a clear keeps b.jpg and adds album, which makes two.
    list->GetSelectionModel()->select(list->GridView()->model()->index(PositionOf("album"), 0),
                                      QItemSelectionModel::Select);
    Click("b.jpg", 2);
    EXPECT_FALSE(list->IsLabelClickPending()) << "two selected";
    list->SelectItem(PositionOf("b.jpg"), true);
    const QPoint at = PointOn("b.jpg", 2);
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, at);
    // One pixel more than the drag distance: with a distance of 10 the pointer moves 11, so the
    // release does not count as a click.
    QTest::mouseMove(Viewport(), at + QPoint(QApplication::startDragDistance() + 1, 0));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {},
                        at + QPoint(QApplication::startDragDistance() + 1, 0));
    EXPECT_FALSE(list->IsLabelClickPending()) << "drag";
    // One wait serves all four cases: a timer started by any of them would have opened the box by
    // now.
    WaitPastInterval();
    EXPECT_FALSE(list->IsEditingLabel());
}

TEST_F(ShellListLabelClick, AClickWaitingForTheIntervalEndsWithAChangeOfTheSelection) {
    list->SelectItem(PositionOf("b.jpg"), true);
    Click("b.jpg", 2);
    ASSERT_TRUE(list->IsLabelClickPending());
    // The selection changes through a call, not a click, so it is the change itself that ends the
    // wait.
    list->SelectItem(PositionOf("album"), true);
    EXPECT_FALSE(list->IsLabelClickPending());
    WaitPastInterval();
    EXPECT_FALSE(list->IsEditingLabel());
}

// Selected or not before the first click, a double click on the label opens the item.
class ShellListLabelDoubleClick : public ShellListLabelClick, public ::testing::WithParamInterface<bool> {};

TEST_P(ShellListLabelDoubleClick, OpensTheItemAndNoBox) {
    // Selected beforehand, the first click starts the wait and the double click must cancel it;
    // unselected, the first click merely selects.
    if (GetParam())
        list->SelectItem(PositionOf("album"), true);
    DoubleClick("album");
    EXPECT_FALSE(list->IsLabelClickPending());
    // Opening a folder means browsing into it, so the list's own path shows that the double click
    // arrived.
    EXPECT_EQ(QDir(list->GetFolderPath()).dirName(), "album");
    WaitPastInterval();
    EXPECT_FALSE(list->IsEditingLabel());
}

INSTANTIATE_TEST_SUITE_P(Selection, ShellListLabelDoubleClick, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Selected" : "Unselected");
                         });

} // namespace
