// The file list's layout cache: entry 0's rectangles, the entries per row and the two gaps, from
// which every entry's rectangle is computed without asking the views, and the hot entry found
// from it under the mouse.
#include <QScrollBar>
#include <QTest>

#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "ShellListFixture.h"

namespace {

class ShellListLayout : public ShellListTest {
public:
    void ShowGrid(int mode, int count, const QSize& size) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1.jpg").arg(i);
        list->resize(size);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ASSERT_TRUE(Browse(Folder("f", names)));
        list->SetViewMode(mode);
    }
    // The grid view's own cell of an index (one past the last included), in its viewport.
    QRect ViewRect(int index) const { return list->ItemRect(index).translated(-list->GridView()->Origin()); }
    QScrollBar* VerticalBar() const { return list->GridView()->verticalScrollBar(); }
};

TEST_F(ShellListLayout, EveryEntryOfAThreeRowGridAndThePlaceAfterTheLastComeFromTheCache) {
    ShowGrid(CShellListCtrl::kThumbnails, 40, QSize(1000, 400));
    const int row = list->GetItemsPerRow();
    ASSERT_GE(row, 3);
    // Two full rows and one entry on the third.
    const int count = 2 * row + 1;
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("q%1.jpg").arg(i);
    ASSERT_TRUE(Browse(Folder("h", names)));
    ASSERT_EQ(list->GetItemCount(), count);
    ASSERT_GT(VerticalBar()->maximum(), 0) << "three rows do not fit";
    for (int scrolled : {0, VerticalBar()->maximum() / 2, VerticalBar()->maximum()}) {
        VerticalBar()->setValue(scrolled);
        for (int i = 0; i <= count; ++i) {
            QRect fast;
            ASSERT_TRUE(list->GetItemRectFast(i, 0, fast));
            EXPECT_EQ(fast, ViewRect(i)) << i << " scrolled by " << scrolled;
            if (i < count) {
                EXPECT_EQ(fast, list->GridView()->visualRect(list->GridView()->model()->index(i, 0))) << i;
            }
        }
    }
    QRect rect;
    EXPECT_FALSE(list->GetItemRectFast(-1, 0, rect));
    EXPECT_FALSE(list->GetItemRectFast(count + 1, 0, rect));
    // The gaps were measured between the views' cells.
    EXPECT_EQ(list->GetHorizontalPitch(), ViewRect(1).left() - (ViewRect(0).left() + ViewRect(0).width()));
    EXPECT_EQ(list->GetVerticalPitch(), ViewRect(row).top() - (ViewRect(0).top() + ViewRect(0).height()));
}

// A list narrower than two cells has no entry right of entry 0: the gap measured to the entry
// below was minus a cell, and no click found any entry.
TEST_F(ShellListLayout, AListOneColumnWideFindsEveryEntryUnderThePointer) {
    ShowGrid(CShellListCtrl::kThumbnails, 4, QSize(260, 900));
    ASSERT_EQ(list->GetItemsPerRow(), 1);
    EXPECT_EQ(list->GetHorizontalPitch(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GridView()->indexAt(ViewRect(i).center()).row(), i) << i;
}

// A single row has no gap below it to measure: the lower part of its cells, where the labels are,
// was taken for a second row and no click found an entry there.
TEST_F(ShellListLayout, ASingleRowFindsItsEntriesDownToTheBottomOfTheirCells) {
    for (int mode :
         {int(CShellListCtrl::kThumbnails), int(CShellListCtrl::kIcons), int(CShellListCtrl::kTiles)}) {
        ShowGrid(mode, 3, QSize(1000, 700));
        ASSERT_EQ(list->GetItemsPerRow(), 3) << mode;
        for (int i = 0; i < 3; ++i) {
            const QRect cell = ViewRect(i);
            for (const QPoint& at : {cell.topLeft(), cell.center(), cell.bottomRight()})
                EXPECT_EQ(list->GridView()->indexAt(at).row(), i) << mode << " " << i;
        }
    }
}

TEST_F(ShellListLayout, IconAndLabelKeepTheirPlacesInEveryCell) {
    for (int mode : {int(CShellListCtrl::kThumbnails), int(CShellListCtrl::kTiles),
                     int(CShellListCtrl::kIcons), int(CShellListCtrl::kThumbnailsTiles)}) {
        ShowGrid(mode, 30, QSize(1000, 700));
        const CellParts parts = ThumbCellDrawer(list.get()).MeasureFirstItem();
        for (int i : {0, 1, 7, 29}) {
            QRect icon;
            QRect label;
            ASSERT_TRUE(list->GetItemRectFast(i, 1, icon));
            ASSERT_TRUE(list->GetItemRectFast(i, 2, label));
            EXPECT_EQ(icon, parts.icon.translated(ViewRect(i).topLeft())) << mode << " " << i;
            EXPECT_EQ(label, parts.label.translated(ViewRect(i).topLeft())) << mode << " " << i;
        }
    }
}

TEST_F(ShellListLayout, TheFirstVisibleEntryStartsTheRowAtTheTopAfterAScrollOfTwoAndAHalfRows) {
    ShowGrid(CShellListCtrl::kThumbnails, 200, QSize(1000, 700));
    const int perRow = list->GetItemsPerRow();
    const int pitch = list->GetFirstItemBounds().height() + list->GetVerticalPitch();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 0);
    VerticalBar()->setValue(pitch * 5 / 2);
    EXPECT_EQ(list->GetFirstVisibleIndex(), 2 * perRow);
    // An emptied cache is measured again first.
    list->ResetItemLayout();
    EXPECT_EQ(list->GetFirstVisibleIndex(), 2 * perRow);
    EXPECT_TRUE(list->IsItemLayoutValid());
}

TEST_F(ShellListLayout, TheHotEntryIsTheOneWhoseIconOrLabelIsUnderTheMouse) {
    ShowGrid(CShellListCtrl::kTiles, 30, QSize(1000, 700));
    QWidget* viewport = list->GridView()->viewport();
    QRect icon;
    QRect label;
    QRect bounds;
    list->GetItemRectFast(4, 1, icon);
    list->GetItemRectFast(4, 2, label);
    list->GetItemRectFast(4, 0, bounds);
    QTest::mouseMove(viewport, icon.center());
    EXPECT_EQ(list->GetHotItem(), 4);
    QTest::mouseMove(viewport, label.center());
    EXPECT_EQ(list->GetHotItem(), 4);
    // Between two cells.
    QTest::mouseMove(viewport,
                     QPoint(bounds.right() + list->GetHorizontalPitch() / 2 + 1, bounds.center().y()));
    EXPECT_EQ(list->GetHotItem(), -1);
    QTest::mouseMove(viewport, label.center());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewport, &leave);
    EXPECT_EQ(list->GetHotItem(), -1);
}

// The thumbnail views' bars are the host's to set; List takes them back as needed.
TEST_F(ShellListLayout, ListModeScrollsAsNeededWhateverTheHostSetBefore) {
    ShowGrid(CShellListCtrl::kThumbnails, 30, QSize(800, 120));
    list->SetGridScrollBars(false, false);
    EXPECT_EQ(list->GridView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    list->SetViewMode(CShellListCtrl::kList);
    EXPECT_EQ(list->GridView()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(list->GridView()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

} // namespace
