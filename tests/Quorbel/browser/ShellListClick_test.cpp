// Left presses on the file list's cells: each stored part rectangle answers with its action (stack
// pages, pickers, task pane, marks, rotation), a Shift press selects the range from the anchor,
// and everything else is the view's own click. The cells are drawn by a drawer that stores
// nothing, so the part rectangles are the ones the test put in the items.
#include <QTest>

#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListCellDrawer.h"
#include "Quorbel/taskpane/CDBSetWnd.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "ShellListSelectionFixture.h"
#include "platform/MessageBox.h"
#include "platform/Rect.h"

namespace {

// A repaint may come between placing the parts and pressing on them; with empty drawing methods it
// cannot move the rectangles.
class BlankDrawer : public ListCellDrawer {
public:
    void DrawThumbnailCell(QPainter&, int, bool, const QRect&) override {}
    void DrawIconCell(QPainter&, int, bool, const QRect&) override {}
    void DrawTile(QPainter&, int, bool, const QRect&, bool) override {}
    void DrawListRow(QPainter&, int, bool, const QRect&) override {}
    void DrawDetailsRow(QPainter&, int, bool, const QRect&) override {}
    void DrawThumbnailRow(QPainter&, int, bool, const QRect&) override {}
};

// The selection's marks and the rotation are recorded instead of reaching the catalogue and the
// work view.
class ClickList : public TestList {
protected:
    // The log is the one the browsing fakes write to, so a test can compare calls of both kinds in
    // order. The items stay unchanged here: a mark set on the selection shows in the log, one set
    // on a single entry in the item.
    bool ToggleTagSelected() override {
        g_listCalls << "tag selection";
        return true;
    }
    bool SetRatingSelected(int rating) override {
        g_listCalls << QStringLiteral("rate selection %1").arg(rating);
        return true;
    }
    bool SetColorLabelSelected(int colour) override {
        g_listCalls << QStringLiteral("colour selection %1").arg(colour);
        return true;
    }
    // A null item stands for the whole selection, a given one for that entry alone.
    void ApplyExifRotation(CItemFile* item) override {
        g_listCalls << (item ? "rotate " + item->GetFileName() : QStringLiteral("rotate selection"));
    }
    void SwitchTaskPanel(int panelId) override { g_listCalls << QStringLiteral("panel %1").arg(panelId); }
};

// Part indexes (code - 1) and where the test puts them in a cell.
constexpr int kCellPart = 0, kPicture = 1, kLabel = 2, kSwitcher = 3, kBadge = 6, kTagged = 7, kRating = 8,
              kColor = 9, kTags = 11, kOrientation = 13, kGps = 14;

class ShellListClickTest : public FakeEntryListTest {
public:
    void SetUp() override {
        // The base runs first, then its list is replaced by one that records. The drawer is set
        // before the list is shown, so that no paint goes through another one.
        FakeEntryListTest::SetUp();
        list.reset(new ClickList);
        list->resize(1000, 700);
        list->SetCellDrawer(&drawer);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        // The hook answers in place of a dialog, which would wait for a user. It logs the first
        // line of the text and adds a word when the box mentions excluded files. The reply is read
        // from answer when the box comes up, so a test can change it midway.
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            g_listCalls << "box " + box.text.section(u'\n', 0, 0) +
                               (box.text.contains("excluded") ? " excluded" : "");
            return answer;
        });
        ClearShownMessageBoxes();
    }
    void TearDown() override {
        // The hook holds this, so it is taken out before the fixture goes; the list is destroyed
        // ahead of the base's own teardown.
        SetMessageBoxHook({});
        list.reset();
        FakeEntryListTest::TearDown();
    }
    // The order matters: the entries and the mode decide the cells, the cells decide where the
    // parts go, and the log is emptied last so that a test starts without the calls made here.
    void ShowThumbnails(const QList<FakeEntry>& entries) {
        Show(entries);
        list->SetViewMode(CShellListCtrl::kThumbnails);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            CItemFile* item = list->GetItemAt(i);
            PlaceParts(item, Cell(i));
            // A stack's members as a fan of three pictures whose marks are stored too.
            for (int k = 0; k < item->GetMemberCount() && item->IsStack(); ++k)
                PlaceParts(item->GetMember(k), Cell(i), true);
        }
        g_listCalls.clear();
    }
    // In viewport coordinates, the same ones Press sends its clicks in.
    QRect Cell(int index) const {
        return list->GridView()->visualRect(list->GridView()->model()->index(index, 0));
    }
    // The marks are 16-pixel boxes with 4 pixels between them, the first at (12, 24) from the
    // cell's corner, inside the picture that starts at (10, 20). A press on a mark therefore also
    // hits the picture and the cell, and has to be answered by the mark. A stack member gets just
    // the marks.
    static void PlaceParts(CItemFile* item, const QRect& cell, bool member = false) {
        auto put = [item](int part, const QRect& rect) { item->SetPartRect(part, QBRect::FromQRect(rect)); };
        const QPoint at = cell.topLeft();
        if (!member) {
            put(kCellPart, cell);
            put(kPicture, QRect(at + QPoint(10, 20), QSize(cell.width() - 20, cell.height() - 60)));
            put(kLabel, QRect(at + QPoint(10, cell.height() - 30), QSize(cell.width() - 20, 20)));
            put(kSwitcher, QRect(at + QPoint(cell.width() - 50, cell.height() - 60), QSize(32, 16)));
        }
        put(kBadge, QRect(at + QPoint(12, 24), QSize(16, 16)));
        put(kTagged, QRect(at + QPoint(32, 24), QSize(16, 16)));
        put(kRating, QRect(at + QPoint(52, 24), QSize(16, 16)));
        put(kColor, QRect(at + QPoint(72, 24), QSize(16, 16)));
        put(kTags, QRect(at + QPoint(12, 44), QSize(16, 16)));
        put(kOrientation, QRect(at + QPoint(32, 44), QSize(16, 16)));
        put(kGps, QRect(at + QPoint(52, 44), QSize(16, 16)));
    }
    QPoint At(int index, int part) const {
        QBRect rect;
        list->GetItemAt(index)->GetPartRect(part, rect);
        return rect.ToQRect().center();
    }
    void Press(const QPoint& point, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list->GridView()->viewport(), Qt::LeftButton, modifiers, point);
    }
    QList<int> Selected() const { return list->GetSelectedPositions(); }
    static FakeEntry Picture(const QString& name) { return Entry({name}); }
    static FakeEntry Entry(const QStringList& names, bool readOnly = false, int metadata = 0) {
        FakeEntry entry;
        entry.names = names;
        entry.readOnly = readOnly;
        entry.metadata = metadata;
        return entry;
    }

    BlankDrawer drawer;
    int answer = IDOK;
};

TEST_F(ShellListClickTest, TheSwitcherPagesThroughTheStackWrappingAtBothEndsAndKeepsTheSelection) {
    ShowThumbnails({Picture("a.jpg"), Entry({"s1.jpg", "s2.jpg", "s3.jpg"})});
    CItemFile* stack = list->GetItemAt(1);
    // Three members make pages 0 to 2, so this is the last one.
    stack->SetStackIndex(2);
    SelectPositions({0});
    QBRect switcher;
    stack->GetPartRect(kSwitcher, switcher);
    const int middle = (switcher.left + switcher.right) / 2;
    // The right half pages forwards and the left half back: 2 goes to 0 here, and 0 goes back to 2
    // below.
    Press(QPoint(switcher.right - 2, switcher.top + 4));
    EXPECT_EQ(stack->GetStackIndex(), 0) << "past the last page: the first";
    EXPECT_TRUE(g_listCalls.contains("Pass " + folder)) << "a new thumbnail pass";
    Press(QPoint(switcher.left + 2, switcher.top + 4));
    EXPECT_EQ(stack->GetStackIndex(), 2) << "before the first page: the last";
    EXPECT_EQ(Selected(), QList<int>{0});
    // Exactly on the middle no half answers: the view's own click.
    Press(QPoint(middle, switcher.top + 4));
    EXPECT_EQ(stack->GetStackIndex(), 2);
    EXPECT_EQ(Selected(), QList<int>{1});
}

TEST_F(ShellListClickTest, TheStarsOpenThePickerOverThemAndRateTheEntryOrTheSelection) {
    ShowThumbnails({Picture("a.jpg"), Picture("b.jpg"), Picture("c.jpg")});
    list->SetHotItem(1);
    Press(At(1, kRating));
    CDBSetWnd* popup = list->GetDBSetWnd();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->RatingPicker()->isVisible());
    EXPECT_FALSE(popup->ColorPicker()->isVisible());
    QBRect stars;
    list->GetItemAt(1)->GetPartRect(kRating, stars);
    // The popup is placed in the list's coordinates, so the stars' corner is mapped from the
    // viewport. Its size is six cells of 16 pixels plus 2 each way: 6 * 16 + 2 = 98 and 16 + 2 =
    // 18.
    EXPECT_EQ(
        popup->geometry(),
        QRect(list->GridView()->viewport()->mapTo(list.get(), stars.ToQRect().topLeft()), QSize(98, 18)));
    EXPECT_TRUE(Selected().isEmpty()) << "the stars do not select";
    // x = 2 * 16 + 8 = 40 is the middle of cell 2, which gives rating 3. Nothing is selected, so
    // it goes straight to the pressed entry.
    QTest::mouseClick(popup->RatingPicker(), Qt::LeftButton, {}, QPoint(2 * 16 + 8, 8));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(list->GetItemAt(0)->GetRating(), 0);
    EXPECT_EQ(list->GetItemAt(1)->GetRating(), 3);
    EXPECT_EQ(list->GetItemAt(2)->GetRating(), 0);

    SelectPositions({0, 2});
    g_listCalls.clear();
    Press(At(2, kRating));
    QTest::mouseClick(popup->RatingPicker(), Qt::LeftButton, {}, QPoint(2 * 16 + 8, 8));
    // c.jpg belongs to the selection, so the rating goes to the selection as one call, which
    // ClickList just records; the 3 of b.jpg below is still the one from before.
    EXPECT_EQ(g_listCalls, QStringList{"rate selection 3"});
    EXPECT_EQ(list->GetItemAt(1)->GetRating(), 3);
    Press(At(0, kColor));
    EXPECT_TRUE(popup->ColorPicker()->isVisible());
    EXPECT_FALSE(popup->RatingPicker()->isVisible());
    QTest::mouseClick(popup->ColorPicker(), Qt::LeftButton, {}, QPoint(5 * 16 + 8, 8));
    EXPECT_EQ(g_listCalls.last(), "colour selection 0");
    EXPECT_EQ(Selected(), (QList<int>{0, 2}));
}

TEST_F(ShellListClickTest, TheTaggedBoxTogglesTheEntryOrTheSelection) {
    ShowThumbnails({Picture("a.jpg"), Picture("b.jpg")});
    Press(At(1, kTagged));
    EXPECT_EQ(list->GetItemAt(1)->GetTagged(), 1);
    EXPECT_TRUE(Selected().isEmpty());
    Press(At(1, kTagged));
    EXPECT_EQ(list->GetItemAt(1)->GetTagged(), 0);
    // Once the entry is selected, its box goes through ToggleTagSelected, so the result is read
    // from the log and not from the item.
    SelectPositions({1});
    Press(At(1, kTagged));
    EXPECT_EQ(g_listCalls, QStringList{"tag selection"});
}

TEST_F(ShellListClickTest, TheBadgesOfASelectedEntryOpenTheirPanelsAndOfAnyOtherAreAPlainClick) {
    ShowThumbnails({Picture("a.jpg"), Picture("b.jpg"), Picture("c.jpg")});
    // A plain click on the picture sets selection and anchor, so the next press can show the
    // anchor staying put.
    Press(At(0, kPicture));
    ASSERT_EQ(list->GetSelectionAnchor(), 0);
    // Unselected: the view's own click, the anchor stays.
    Press(At(2, kTags));
    EXPECT_EQ(Selected(), QList<int>{2});
    EXPECT_EQ(list->GetSelectionAnchor(), 0);
    EXPECT_FALSE(g_listCalls.contains("panel 2"));
    // Selected: the panel, the selection as it was.
    SelectPositions({1, 2});
    g_listCalls.clear();
    Press(At(2, kTags));
    Press(At(1, kBadge));
    EXPECT_EQ(g_listCalls, (QStringList{QStringLiteral("panel %1").arg(TASK_PANEL_ORGANIZE),
                                        QStringLiteral("panel %1").arg(TASK_PANEL_PROPERTIES)}));
    EXPECT_EQ(Selected(), (QList<int>{1, 2}));
    // The GPS badge only for the one selected entry.
    g_listCalls.clear();
    // With 1 and 2 selected this press is a plain click that leaves 2 as the one selected entry;
    // that is why the same press opens the panel the second time.
    Press(At(2, kGps));
    EXPECT_EQ(Selected(), QList<int>{2}) << "one of two selected: a plain click";
    EXPECT_TRUE(g_listCalls.isEmpty());
    Press(At(2, kGps));
    EXPECT_EQ(g_listCalls, QStringList{QStringLiteral("panel %1").arg(TASK_PANEL_PROPERTIES)});
}

TEST_F(ShellListClickTest, ShiftSelectsExactlyTheRangeFromASelectedAnchor) {
    QList<FakeEntry> entries;
    for (int i = 0; i < 8; ++i)
        entries << Picture(QStringLiteral("p%1.jpg").arg(i));
    ShowThumbnails(entries);
    // Ctrl clicks build a selection with gaps, and the last one, on 3, leaves the anchor there.
    Press(At(0, kPicture), Qt::ControlModifier);
    Press(At(7, kPicture), Qt::ControlModifier);
    Press(At(3, kPicture), Qt::ControlModifier);
    ASSERT_EQ(Selected(), (QList<int>{0, 3, 7}));
    ASSERT_EQ(list->GetSelectionAnchor(), 3);
    // The range 3 to 5 replaces the selection, so 0 and 7 drop out. The press is on the label, so
    // the range does not depend on hitting the picture.
    Press(At(5, kLabel), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{3, 4, 5}));
    EXPECT_EQ(list->GetSelectionAnchor(), 3);
    // Shift with Ctrl is the view's own click; it moves the anchor.
    Press(At(1, kPicture), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectionAnchor(), 1);
    EXPECT_TRUE(list->IsPositionSelected(1));
    // An unselected anchor: the view's own Shift click.
    SelectPositions({6});
    Press(At(2, kPicture), Qt::ShiftModifier);
    EXPECT_EQ(list->GetSelectionAnchor(), 2);
}

class ShellListClickModes : public ShellListClickTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShellListClickModes, NoPartReactsOutsideTheThumbnailModes) {
    ShowThumbnails({Picture("a.jpg"), Picture("b.jpg")});
    // The points come from the thumbnail cells and are pressed unchanged in the other view, so
    // both presses land where a mark would have answered before the mode changed.
    const QPoint tagged = At(0, kTagged);
    const QPoint stars = At(0, kRating);
    list->SetViewMode(GetParam());
    QWidget* viewport = static_cast<QAbstractScrollArea*>(list->ActiveView())->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, tagged);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, stars);
    EXPECT_EQ(list->GetItemAt(0)->GetTagged(), 0);
    EXPECT_FALSE(list->GetDBSetWnd()->isVisible());
    EXPECT_EQ(list->GetSelectionAnchor(), -1);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShellListClickModes,
                         ::testing::Values(int(CShellListCtrl::kIcons), int(CShellListCtrl::kList),
                                           int(CShellListCtrl::kDetails)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest builds the test's name from this and accepts letters,
                             // digits and underscores, so the mode is spelled as a word.
                             return info.param == CShellListCtrl::kIcons  ? std::string("Icons")
                                    : info.param == CShellListCtrl::kList ? std::string("List")
                                                                          : std::string("Details");
                         });

// --- Rotation by the EXIF orientation ---

TEST_F(ShellListClickTest, TheOrientationBadgeAsksThenRotatesTheSelectionOrTheEntry) {
    // The badge acts on the selection if the pressed entry belongs to it, else on that entry
    // alone. One read-only file of three adds the excluded note to the question; three of three
    // give a refusal and no question. In the last two cases the pressed entry is not selected, so
    // its own flag counts and not that of the selected one.
    struct {
        const char* title;
        QList<bool> readOnly; // of entries 0..2
        QList<int> selected;
        int clicked;
        QStringList calls;
    } cases[] = {
        {"OneOfThreeReadOnly",
         {false, true, false},
         {0, 1, 2},
         0,
         {"box Rotate image file permanently? excluded", "rotate selection"}},
        {"AllReadOnly", {true, true, true}, {0, 1, 2}, 1, {"box Read-only images can not be rotated."}},
        {"UnselectedReadOnly", {false, true, false}, {0}, 1, {"box Read-only images can not be rotated."}},
        {"UnselectedWritable",
         {false, true, false},
         {1},
         2,
         {"box Rotate image file permanently?", "rotate c.jpg"}},
    };
    for (const auto& c : cases) {
        // A new list per case, so that no selection or anchor carries over; it needs the size and
        // the drawer that SetUp gave the first one.
        list.reset(new ClickList);
        list->resize(1000, 700);
        list->SetCellDrawer(&drawer);
        list->show();
        // Pictures whose orientation is not normal.
        ShowThumbnails({Entry({"a.jpg"}, c.readOnly[0], 64), Entry({"b.jpg"}, c.readOnly[1], 64),
                        Entry({"c.jpg"}, c.readOnly[2], 64)});
        SelectPositions(c.selected);
        Press(At(c.clicked, kOrientation));
        EXPECT_EQ(g_listCalls, c.calls) << c.title;
        EXPECT_EQ(Selected(), c.selected) << c.title;
    }
    // Cancel rotates nothing.
    answer = IDCANCEL;
    // The list of the last case is still up, with b.jpg selected and c.jpg writable. The log is
    // cleared so that the box has to stand alone in it: after Cancel no rotate call follows.
    g_listCalls.clear();
    Press(At(2, kOrientation));
    EXPECT_EQ(g_listCalls, QStringList{"box Rotate image file permanently?"});
}

} // namespace
