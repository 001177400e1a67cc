// The feedback of a drag over the file list: the scroll near the view's edges in each mode, the
// insertion index and the mark beside the items, the drop highlight over an item, and what the
// view shows before, during and after the feedback.
#include <QDir>
#include <QScrollBar>
#include <QTest>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListViews.h"
#include "ShellListFixture.h"

namespace {

// The tests show a list in a given mode, pass pointer positions to UpdateDropFeedback as a drag
// would, and read back the scroll offset, insertion index, mark and highlighted item. Show must
// come first, since it fills the list and picks the mode, and the mode decides which view View,
// Viewport and Cell work on. Positions are in that view's viewport, so a cell read before a scroll
// or another Show is out of date. EraseDropFeedback ends the feedback and must leave no mark or
// highlight.
class ShellListDropFeedback : public ShellListTest {
public:
    void Show(int mode, int count, const QSize& size) {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        list->resize(size);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        // The counter gives each call its own folder name, f1 then f2, so a test can call Show
        // more than once.
        ASSERT_TRUE(Browse(Folder(QStringLiteral("f%1").arg(++m_folders), names)));
        list->SetViewMode(mode);
        // Pending events are handled here, before the caller starts to measure cells.
        QCoreApplication::processEvents();
    }
    QAbstractItemView* View() const {
        // The cast gives both arms of the conditional one common pointer type.
        return list->ActiveView() == list->ReportView() ? static_cast<QAbstractItemView*>(list->ReportView())
                                                        : list->GridView();
    }
    QWidget* Viewport() const { return View()->viewport(); }
    // The item's rectangle in the active view's viewport.
    QRect Cell(int index) const {
        if (View() == list->ReportView())
            return list->ReportView()->RowBounds(index);
        QRect cell;
        list->GetItemRectFast(index, 0, cell);
        return cell;
    }
    QImage Grab() {
        QCoreApplication::processEvents();
        return Viewport()->grab().toImage();
    }

private:
    int m_folders = 0;
};

// --- Auto-scroll ---

enum class Edge { Right, Bottom };

struct ScrollCase {
    const char* name;
    int mode;
    int count;
    Edge edge;
    // The zone and the step as parts of the first item's width (Right) or height (Bottom).
    int divisor;
};

// GoogleTest finds this overload through the namespace of ScrollCase, so it must stay beside the
// type. Failure messages then show the case's name in place of its raw bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoScroll : public ShellListDropFeedback, public ::testing::WithParamInterface<ScrollCase> {};

// With a first item 120 wide and a divisor of 2 the zone is 60. In a client 900 wide, x 839 does
// nothing, x 840 scrolls 60, x 899 scrolls another 60, and x 0 at the far edge scrolls 60 back.
// The item's left edge thus goes from start to start - 60, start - 120 and start - 60.
TEST_P(AutoScroll, APointInsideTheEdgeZoneScrollsOneStepAndOneOutsideItDoesNot) {
    const ScrollCase& c = GetParam();
    Show(c.mode, c.count, QSize(900, 600));
    const QRect first = Cell(0);
    const bool right = c.edge == Edge::Right;
    const int size = right ? first.width() : first.height();
    const int zone = size / c.divisor;
    // A zone of zero would let the offset checks pass without any scrolling.
    ASSERT_GT(zone, 0);
    const QRect client = Viewport()->rect();
    // The distance is counted from the width or height, so at(1) is the last pixel inside the
    // client area.
    auto at = [&](int inward) {
        return right ? QPoint(client.width() - inward, client.height() / 2)
                     : QPoint(client.width() / 2, client.height() - inward);
    };
    // The first item moves against the scroll, so scrolling forward lowers this value, below zero
    // once the item has left the view.
    auto offset = [&] { return right ? Cell(0).left() : Cell(0).top(); };
    const int start = offset();

    list->UpdateDropFeedback(at(zone + 1));
    EXPECT_EQ(offset(), start) << "outside the zone";
    list->UpdateDropFeedback(at(zone));
    EXPECT_EQ(offset(), start - zone) << "one step inside the zone";
    list->UpdateDropFeedback(at(1));
    EXPECT_EQ(offset(), start - 2 * zone) << "one step a drag-over event";
    // Back at the other edge.
    list->UpdateDropFeedback(right ? QPoint(0, client.height() / 2) : QPoint(client.width() / 2, 0));
    EXPECT_EQ(offset(), start - zone);
    list->EraseDropFeedback();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AutoScroll,
    ::testing::Values(ScrollCase{"FilestripHalfAWidth", CShellListCtrl::kFilestrip, 60, Edge::Right, 2},
                      ScrollCase{"ListAThird", CShellListCtrl::kList, 600, Edge::Right, 3},
                      ScrollCase{"DetailsARow", CShellListCtrl::kDetails, 200, Edge::Bottom, 1},
                      ScrollCase{"ThumbnailsAndDetailsARow", CShellListCtrl::kThumbnailsDetails, 200,
                                 Edge::Bottom, 1},
                      ScrollCase{"ThumbnailsHalfAHeight", CShellListCtrl::kThumbnails, 60, Edge::Bottom, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The mark ---

TEST_F(ShellListDropFeedback, InAGridTheMarkStandsAtTheColumnBoundaryNearestThePointer) {
    Show(CShellListCtrl::kThumbnails, 40, QSize(1000, 700));
    const int perRow = list->GetItemsPerRow();
    ASSERT_GE(perRow, 3);
    // The last row holds a single item and leaves room to its right. With 5 in a row there are 11
    // items: item 5 starts the second row and item 10 stands alone in the third.
    const int count = 2 * perRow + 1;
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("q%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    ASSERT_TRUE(Browse(Folder("grid", names)));
    ASSERT_EQ(list->GetItemCount(), count);
    // Left plus width is one pixel past QRect::right(): a cell at 10 that is 100 wide gives 110,
    // not 109.
    auto rightOf = [&](int index) { return Cell(index).left() + Cell(index).width(); };
    struct Expected {
        const char* what;
        QPoint at;
        int index;
        bool leftOfItem;
        int x;
        int top;
    };
    // The boundary between items 1 and 2 belongs to the right side of item 1, though the insertion
    // index is 2. Only at the start of a row, with no item before it there, does the mark go to
    // the left side, 4 pixels out. The positions are worked out once, so they hold only while no
    // case scrolls the view.
    const Expected cases[] = {
        {"inside a row", QPoint(Cell(2).left() - 2, Cell(2).center().y()), 2, false, rightOf(1),
         Cell(1).top()},
        {"nearer the right of item 1", QPoint(rightOf(1) + 2, Cell(1).center().y()), 2, false, rightOf(1),
         Cell(1).top()},
        {"left of the first column", QPoint(1, Cell(perRow).center().y()), perRow, true,
         Cell(perRow).left() - 4, Cell(perRow).top()},
        {"past the last item", QPoint(rightOf(count - 1) + Cell(0).width(), Cell(count - 1).center().y()),
         count, false, rightOf(count - 1), Cell(count - 1).top()},
        {"below the last row", QPoint(rightOf(count - 1) + 3, Viewport()->height() - 1), count, false,
         rightOf(count - 1), Cell(count - 1).top()},
    };
    for (const Expected& c : cases) {
        list->UpdateDropFeedback(c.at);
        EXPECT_EQ(list->GetInsertionIndex(), c.index) << c.what;
        EXPECT_EQ(list->GetDropHighlight(), -1) << c.what;
        EXPECT_TRUE(list->IsMarkVertical()) << c.what;
        EXPECT_EQ(list->GetMarkFlag(), c.leftOfItem) << c.what;
        EXPECT_EQ(list->GetMarkPosition(), QPoint(c.x, c.top)) << c.what;
        // The mark is as long as the distance from one row's top to the next, which includes any
        // space between rows.
        EXPECT_EQ(list->GetMarkLength(), Cell(perRow).top() - Cell(0).top()) << c.what;
    }
    list->EraseDropFeedback();
    // The position (-1, -1) stands for no mark in these tests.
    EXPECT_EQ(list->GetMarkPosition(), QPoint(-1, -1));
}

TEST_F(ShellListDropFeedback, InTheRowModesTheMarkRunsAlongTheLastItem) {
    Show(CShellListCtrl::kDetails, 3, QSize(900, 600));
    const QRect last = Cell(2);
    list->UpdateDropFeedback(QPoint(100, last.bottom() + 20));
    EXPECT_EQ(list->GetInsertionIndex(), 3);
    EXPECT_FALSE(list->IsMarkVertical());
    // For a horizontal mark the flag tells top from bottom, where for a vertical one it tells left
    // from right.
    EXPECT_FALSE(list->GetMarkFlag()) << "along the bottom";
    EXPECT_EQ(list->GetMarkPosition().y(), last.top() + last.height());
    // The row starts at the client's left edge: the end bars stay inside it.
    EXPECT_EQ(list->GetMarkPosition().x(), 3);

    Show(CShellListCtrl::kList, 3, QSize(900, 600));
    const QRect item = Cell(2);
    // Both calls use the same x beside the item, so only the height decides. Near the top the
    // insertion is before item 2, and near the bottom it is after it, at index 3.
    list->UpdateDropFeedback(QPoint(item.left() + item.width() + 40, item.top() + 2));
    EXPECT_EQ(list->GetInsertionIndex(), 2);
    EXPECT_TRUE(list->GetMarkFlag()) << "along the top";
    // The mark keeps at least 3 pixels from the client's left edge, even where the item starts
    // closer.
    EXPECT_EQ(list->GetMarkPosition(), QPoint(qMax(item.left(), 3), item.top()));
    list->UpdateDropFeedback(QPoint(item.left() + item.width() + 40, item.bottom() - 1));
    EXPECT_EQ(list->GetInsertionIndex(), 3);
    EXPECT_FALSE(list->GetMarkFlag());
}

TEST_F(ShellListDropFeedback, AMarkBesideAnItemCutByTheLeftEdgeStaysInsideTheClientArea) {
    Show(CShellListCtrl::kFilestrip, 30, QSize(900, 400));
    QScrollBar* bar = list->GridView()->horizontalScrollBar();
    // Item 5 starts one pixel inside the view; the one before it is cut by the edge.
    bar->setValue(bar->value() + Cell(5).left() - 1);
    // Raising the bar by n moves the items n pixels left: an item at 605 needs 604 more to stand
    // at 1. The assertion also catches a bar that stopped at its maximum.
    ASSERT_EQ(Cell(5).left(), 1);
    const int before = bar->value();
    // Half a cell plus one keeps the pointer just clear of the half-width scroll zone: for cells
    // 120 wide it is at x 61. A scroll here would move item 5 and spoil the setup.
    list->UpdateDropFeedback(QPoint(Cell(0).width() / 2 + 1, Cell(5).top() + 2));
    ASSERT_EQ(bar->value(), before) << "outside the scroll zone";
    ASSERT_EQ(list->GetDropHighlight(), -1);
    EXPECT_EQ(list->GetInsertionIndex(), 5);
    EXPECT_GE(list->GetMarkPosition().x(), 3);
}

TEST_F(ShellListDropFeedback, OverAnItemItIsTheDropTargetAndNoMarkStands) {
    Show(CShellListCtrl::kThumbnails, 12, QSize(1000, 700));
    list->UpdateDropFeedback(QPoint(Cell(2).left() - 2, Cell(2).center().y()));
    // A mark has to stand first, or its absence over the item would prove nothing.
    ASSERT_NE(list->GetMarkPosition(), QPoint(-1, -1));
    QRect icon;
    ASSERT_TRUE(list->GetItemRectFast(3, 1, icon));
    list->UpdateDropFeedback(icon.center());
    EXPECT_EQ(list->GetDropHighlight(), 3);
    EXPECT_EQ(list->GetInsertionIndex(), 3);
    EXPECT_EQ(list->GetMarkPosition(), QPoint(-1, -1));
    EXPECT_EQ(list->GetHotItem(), -1) << "the hover's own index is left alone";
    list->EraseDropFeedback();
    EXPECT_EQ(list->GetDropHighlight(), -1);
}

TEST_F(ShellListDropFeedback, TheMarkAndTheHighlightAreDrawnAndTheirEraseLeavesTheViewAsBefore) {
    // A scheme whose marks and selection stand out of the background, the old one put back after.
    struct Scheme {
        // These initialisers copy the settings when saved is constructed, so it must be declared
        // before the assignments that follow it.
        COLORREF background = theSettings.m_crBackground, mark = theSettings.m_crMark,
                 outer = theSettings.m_crHiliOuterBound, fill = theSettings.m_crHiliBackground;
        // The destructor runs on every way out of the test, including the early return of a failed
        // ASSERT_.
        ~Scheme() {
            theSettings.m_crBackground = background;
            theSettings.m_crMark = mark;
            theSettings.m_crHiliOuterBound = outer;
            theSettings.m_crHiliBackground = fill;
        }
    } saved;
    theSettings.m_crBackground = RGB(255, 255, 255);
    theSettings.m_crMark = RGB(255, 0, 0);
    theSettings.m_crHiliOuterBound = RGB(0, 0, 255);
    theSettings.m_crHiliBackground = RGB(200, 220, 255);
    // The scheme is applied before the first grab, so the images compared later differ by the
    // feedback alone.
    list->ApplyColorScheme();
    Show(CShellListCtrl::kThumbnails, 12, QSize(1000, 700));
    const QImage before = Grab();

    list->UpdateDropFeedback(QPoint(Cell(2).left() - 2, Cell(2).center().y()));
    const QImage marked = Grab();
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(marked.save(folder + "/DropInsertionMark.png"));
    const QPoint mark = list->GetMarkPosition();
    const QColor colour = list->GetDrawObjects().mark;
    const int middle = mark.y() + list->GetMarkLength() / 2;
    // Either of the two pixel columns beside the mark's position may carry the line, so both are
    // accepted.
    EXPECT_TRUE(marked.pixelColor(mark.x(), middle) == colour ||
                marked.pixelColor(mark.x() - 1, middle) == colour);
    // The end bar reaches sideways and above the top of the mark, so it is sampled 3 pixels right
    // and 2 up, clear of the line itself.
    EXPECT_EQ(marked.pixelColor(mark.x() + 3, mark.y() - 2), colour) << "the end bar";
    EXPECT_NE(marked, before);

    list->EraseDropFeedback();
    // Whole images are compared, so a single pixel left over from the mark would fail.
    EXPECT_EQ(Grab(), before);

    QRect icon;
    ASSERT_TRUE(list->GetItemRectFast(4, 1, icon));
    list->UpdateDropFeedback(icon.center());
    const QImage lit = Grab();
    // Only the cells are compared: the target must change and item 0, which is not under the
    // pointer, must not.
    EXPECT_NE(lit.copy(Cell(4)), before.copy(Cell(4))) << "drawn as selected";
    EXPECT_EQ(lit.copy(Cell(0)), before.copy(Cell(0)));
    list->EraseDropFeedback();
    EXPECT_EQ(Grab(), before);
}

TEST_F(ShellListDropFeedback, AnEmptyListShowsNoFeedback) {
    Show(CShellListCtrl::kThumbnails, 0, QSize(600, 400));
    list->UpdateDropFeedback(QPoint(5, 5));
    EXPECT_EQ(list->GetMarkPosition(), QPoint(-1, -1));
    // With no items there is no place to insert, not even index 0, so the index stays at -1.
    EXPECT_EQ(list->GetInsertionIndex(), -1);
}

} // namespace
