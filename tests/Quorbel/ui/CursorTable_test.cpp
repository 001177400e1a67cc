/*
 * Pins which cursor each identifier selects: a Qt system shape, or a 32x32 picture with its hot
 * spot. The parameterised cases give a local CursorTable the loader ResourceManager::LoadPicture
 * and read back Current() after Select(). Further tests swap in a loader that fails for one
 * picture and go through SetAppCursor, which works on the shared table behind
 * CursorTable::Instance().
 */
#include <QBitmap>
#include <QWidget>

#include <gtest/gtest.h>

#include "Quorbel/ui/CursorTable.h"
#include "Quorbel/ui/ResourceManager.h"

namespace {

struct CursorCase {
    int id;
    int resource; // 0: a system cursor
    Qt::CursorShape shape;
    QPoint hotSpot;
};

class CursorIdTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorIdTest, SelectsItsCursor) {
    const CursorCase& c = GetParam();
    CursorTable table(&ResourceManager::LoadPicture);
    table.Select(c.id);
    const QCursor cursor = table.Current();
    EXPECT_EQ(cursor.shape(), c.shape);
    if (c.resource) {
        EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        EXPECT_EQ(cursor.pixmap().toImage(), ResourceManager::LoadPicture(c.resource).toImage());
    }
}

// Ids 14 and -1 lie on either side of the range 0 to 13 and must give the arrow. Test names allow
// no minus sign, so -1 becomes Id99, and 99 cannot be added as a case of its own.
INSTANTIATE_TEST_SUITE_P(
    Ids, CursorIdTest,
    ::testing::Values(
        CursorCase{0, 0, Qt::ArrowCursor, {}}, CursorCase{1, 0, Qt::ArrowCursor, {}},
        CursorCase{2, 0, Qt::SizeAllCursor, {}}, CursorCase{3, 486, Qt::BitmapCursor, {7, 7}},
        CursorCase{4, 487, Qt::BitmapCursor, {8, 9}}, CursorCase{5, 489, Qt::BitmapCursor, {16, 16}},
        CursorCase{6, 490, Qt::BitmapCursor, {16, 16}}, CursorCase{7, 491, Qt::BitmapCursor, {16, 16}},
        CursorCase{8, 492, Qt::BitmapCursor, {16, 16}}, CursorCase{9, 495, Qt::BitmapCursor, {15, 15}},
        CursorCase{10, 498, Qt::BitmapCursor, {16, 16}}, CursorCase{11, 496, Qt::BitmapCursor, {16, 16}},
        CursorCase{12, 499, Qt::BitmapCursor, {16, 16}}, CursorCase{13, 500, Qt::BitmapCursor, {16, 16}},
        CursorCase{14, 0, Qt::ArrowCursor, {}}, CursorCase{-1, 0, Qt::ArrowCursor, {}}),
    [](const auto& info) { return "Id" + std::to_string(info.param.id < 0 ? 99 : info.param.id); });

TEST(CursorTable, AMissingPictureShowsTheArrow) {
    CursorTable table(
        [](int resource) { return resource == 495 ? QPixmap() : ResourceManager::LoadPicture(resource); });
    EXPECT_FALSE(table.CursorOf(kCursorZoom).has_value());
    // A picture cursor is selected first, so the arrow afterwards shows that a failed load
    // replaces the old cursor instead of leaving it in place.
    table.Select(kCursorHandOpen);
    EXPECT_EQ(table.Current().shape(), Qt::BitmapCursor);
    table.Select(kCursorZoom);
    EXPECT_EQ(table.Current().shape(), Qt::ArrowCursor);
}

TEST(CursorTable, SetAppCursorMakesTheTableAndSetsTheWindowsCursor) {
    QWidget window;
    SetAppCursor(&window, kCursorZoomIn);
    ASSERT_NE(CursorTable::Instance(), nullptr);
    EXPECT_FALSE(CursorTable::Create()) << "one table for the process";
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(window.cursor().pixmap().toImage(), ResourceManager::LoadPicture(498).toImage());
    SetAppCursor(&window, 0);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
