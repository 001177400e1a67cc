/*
 * Checks how visible windows are listed from a table, how child lists are ordered, and which
 * rectangle a point is resolved to. The desktop tests build their table with DesktopSource, pass
 * it to ListWindows and then query the helper, which answers from the latest listing. The
 * SortChildList tests need no table: they hand in lists built with Entry and read the order back
 * through Ids. The order matters to the lookup, because where siblings overlap, the one nearer the
 * head of the sorted list is found.
 */
#include "KestrinHelper/CWindowHelper.h"

#include <gtest/gtest.h>

#include "TableWindowSource.h"

namespace {

// A dialog with controls, a hidden window with a visible child, and two overlapping top-level
// windows of which the lower holds two overlapping controls.
enum : WindowId {
    // Numbering starts at 1 because a 0 in the parent column of the table marks a top-level
    // window.
    Dialog = 1,
    Button,
    Group,
    Edit,
    HiddenInEdit,
    Hidden,
    ChildOfHidden,
    Upper,
    Lower,
    FirstSibling,
    SecondSibling,
};

// Corners are left, top, right and bottom, so this one spans x 100 to 500. The right edge itself
// is outside, which the point (500, 200) relies on.
const QBRect dialogRect(100, 100, 500, 400);
const QBRect buttonRect(120, 350, 200, 380);
const QBRect groupRect(110, 110, 490, 310);
const QBRect editRect(120, 120, 480, 300);
const QBRect upperRect(600, 100, 800, 300);
const QBRect lowerRect(700, 200, 900, 400);
const QBRect firstSiblingRect(710, 310, 800, 390);
const QBRect secondSiblingRect(750, 320, 850, 395);

// Each row gives id, parent, rectangle and, where false, visibility. Row order is part of the test
// data: it stands for the enumeration order, so moving a row can change which of two overlapping
// windows is expected.
TableWindowSource DesktopSource() {
    return TableWindowSource({
        {Dialog, 0, dialogRect},
        {Button, Dialog, buttonRect},
        // The group box is listed before the edit that lies strictly inside it.
        {Group, Dialog, groupRect},
        {Edit, Dialog, editRect},
        {HiddenInEdit, Edit, {130, 130, 200, 200}, false},
        {Hidden, 0, {0, 0, 90, 90}, false},
        {ChildOfHidden, Hidden, {10, 10, 50, 50}},
        {Upper, 0, upperRect},
        {Lower, 0, lowerRect},
        {FirstSibling, Lower, firstSiblingRect},
        {SecondSibling, Lower, secondSiblingRect},
    });
}

struct PointCase {
    const char* name;
    QPoint point;
    QBRect expected;
};

class WindowRectFromPointTest : public testing::TestWithParam<PointCase> {};

TEST_P(WindowRectFromPointTest, GivesTheInnermostVisibleWindow) {
    TableWindowSource source = DesktopSource();
    CWindowHelper helper;
    helper.ListWindows(source);
    EXPECT_EQ(helper.WindowRectFromPoint(GetParam().point), GetParam().expected);
}

// Overlaps are settled differently per level. (750, 250) lies in both top-level windows and gives
// the one listed first, while (760, 330) lies in both siblings and gives the one listed last.
// (300, 200) is inside dialog, group and edit, and the innermost wins. (20, 20) hits a child that
// is visible itself, but its hidden parent keeps it out.
INSTANTIATE_TEST_SUITE_P(
    Desktop, WindowRectFromPointTest,
    testing::Values(PointCase{"ChildControl", {150, 360}, buttonRect},
                    PointCase{"UncoveredPartOfDialog", {105, 390}, dialogRect},
                    PointCase{"ControlInsideGroup", {300, 200}, editRect},
                    PointCase{"GroupOutsideControl", {115, 305}, groupRect},
                    PointCase{"HiddenChild", {150, 150}, editRect},
                    PointCase{"VisibleChildOfHiddenWindow", {20, 20}, QBRect()},
                    PointCase{"NoWindow", {550, 50}, QBRect()},
                    PointCase{"RightEdgeIsOutside", {500, 200}, QBRect()},
                    PointCase{"OverlapOfTopLevelWindows", {750, 250}, upperRect},
                    PointCase{"OverlapOfSiblingsGivesTheLaterListed", {760, 330}, secondSiblingRect},
                    PointCase{"FirstSiblingAlone", {720, 320}, firstSiblingRect}),
    [](const testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// Reads one level only; children have to be passed in separately.
std::vector<WindowId> Ids(const CWindowHelper::WindowList& list) {
    std::vector<WindowId> ids;
    for (const CWindowHelper::stWINDOW_INFO& entry : list)
        ids.push_back(entry.hWnd);
    return ids;
}

TEST(CWindowHelperTest, ListsVisibleWindowsInEnumerationOrderAndDirectChildrenOnly) {
    TableWindowSource source = DesktopSource();
    CWindowHelper helper;
    helper.ListWindows(source);
    const CWindowHelper::WindowList& windows = helper.Windows();
    // An assertion that ends the test, since the indexes 0 and 2 used below need three entries.
    ASSERT_EQ(Ids(windows), (std::vector<WindowId>{Dialog, Upper, Lower}));
    EXPECT_EQ(windows[0].rect, dialogRect);
    // The edit comes before the group that holds it; the hidden grandchild is not listed at all.
    EXPECT_EQ(Ids(windows[0].children), (std::vector<WindowId>{Edit, Group, Button}));
    EXPECT_TRUE(windows[0].children[0].children.empty());
    EXPECT_EQ(Ids(windows[2].children), (std::vector<WindowId>{SecondSibling, FirstSibling}));
}

TEST(CWindowHelperTest, ListingAgainReplacesTheSnapshot) {
    TableWindowSource source = DesktopSource();
    CWindowHelper helper;
    helper.ListWindows(source);
    TableWindowSource empty({});
    helper.ListWindows(empty);
    EXPECT_TRUE(helper.Windows().empty());
    // The same point gives the button in the desktop table, so an entry left over from the first
    // listing would show here.
    EXPECT_EQ(helper.WindowRectFromPoint({150, 360}), QBRect());
}

// Sets only the id and the rectangle; the entry gets no children.
CWindowHelper::stWINDOW_INFO Entry(WindowId id, QBRect rect) {
    CWindowHelper::stWINDOW_INFO entry;
    entry.hWnd = id;
    entry.rect = rect;
    return entry;
}

TEST(SortChildListTest, EqualRectanglesKeepTheirOrder) {
    const QBRect same(10, 10, 50, 50);
    CWindowHelper::WindowList list{Entry(1, same), Entry(2, same), Entry(3, same)};
    CWindowHelper::SortChildList(list);
    EXPECT_EQ(Ids(list), (std::vector<WindowId>{1, 2, 3}));
}

// The result matches placing the entries one at a time, each moving towards the head until it
// meets one strictly inside it: 3, then 2 3, then 2 1 3, then 4 2 1 3.
TEST(SortChildListTest, WindowsComeAfterThoseStrictlyInsideThem) {
    // 1 holds 2 strictly; 3 lies in 1 too but shares its left edge, so 1 moves ahead of it;
    // 4 lies apart and moves to the head.
    CWindowHelper::WindowList list{Entry(3, {0, 40, 30, 60}), Entry(2, {10, 10, 20, 20}),
                                   Entry(1, {0, 0, 100, 100}), Entry(4, {200, 0, 300, 100})};
    CWindowHelper::SortChildList(list);
    EXPECT_EQ(Ids(list), (std::vector<WindowId>{4, 2, 1, 3}));
}

TEST(SortChildListTest, AnEqualSiblingStopsTheMove) {
    // 2 moves to the head; 3 stops behind 1, which it equals, so 1 (listed first) is found.
    const QBRect same(0, 0, 50, 50);
    CWindowHelper::WindowList list{Entry(1, same), Entry(2, {100, 0, 150, 50}), Entry(3, same)};
    CWindowHelper::SortChildList(list);
    EXPECT_EQ(Ids(list), (std::vector<WindowId>{2, 1, 3}));
}

} // namespace
