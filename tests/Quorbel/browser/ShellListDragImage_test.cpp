// The picture a drag of the file list carries, built from fake items in a shown list: its size,
// where the pointer holds it, what stays transparent, and that a selection of a whole large folder
// gives a picture no larger than the viewport. The pictures are kept as PNG files (QB_GRAB_DIR or
// the working folder).
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QItemSelection>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include "Quorbel/browser/CShellListViews.h"
#include "ShellListFixture.h"

namespace {

// Each test fills a shown list with fake pictures, selects some, and compares the picture and hot
// spot from FillDragImage with the rectangles the list reports. SetUp shows the window first, and
// ShowPictures must run before SelectPositions or Cell, because it loads the items and lays them
// out. Cells are in viewport coordinates. The tests translate them by minus the top left of the
// first selected cell to reach picture coordinates. Transparent and SomethingDrawn then read the
// alpha of those areas.
class ShellListDragImage : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        theSettings.m_crBackground = RGB(255, 255, 255);
        list->ApplyColorScheme();
        list->show();
        // A fatal failure in SetUp keeps the test body from running, so no test measures a window
        // that was not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // A folder of count pictures, shown in Thumbnails.
    void ShowPictures(int count) {
        QStringList names;
        // Padding to five digits makes text order match number order: p00002.jpg comes before
        // p00010.jpg, and 10000 pictures end at p09999.jpg.
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("p%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        ASSERT_TRUE(Browse(Folder("pictures", names)));
        list->SetViewMode(CShellListCtrl::kThumbnails);
        ASSERT_EQ(list->GetItemCount(), count);
        list->CalcItemLayout();
    }
    void SelectPositions(const QList<int>& positions) {
        list->GetSelectionModel()->clearSelection();
        for (int position : positions)
            list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(position, 0),
                                              QItemSelectionModel::Select);
    }
    QRect Cell(int index) const {
        QRect bounds;
        // ASSERT_ macros need a function returning void, so a failed lookup is only recorded here
        // and the test goes on.
        EXPECT_TRUE(list->GetItemRectFast(index, 0, bounds));
        return bounds;
    }
    // No pixel of the rectangle (picture coordinates) has any alpha.
    static bool Transparent(const QImage& image, const QRect& rect) {
        // QRect's right and bottom are the last pixels inside it, hence the inclusive loops. An
        // empty rectangle has no pixels to visit and counts as transparent. The rectangle must lie
        // within the image.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    }
    static bool SomethingDrawn(const QImage& image, const QRect& rect) { return !Transparent(image, rect); }
    static void Keep(const QPixmap& picture, const QString& name) {
        const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
        // The file type follows from the name's suffix. The folder must already exist, as save
        // does not create it.
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name))) << name.toStdString();
    }
};

TEST_F(ShellListDragImage, OneEntryGivesExactlyItsCellHeldWhereTheDragBegan) {
    ShowPictures(6);
    SelectPositions({1});
    const QRect cell = Cell(1);
    const QPoint press = cell.topLeft() + QPoint(40, 30);
    QPixmap picture;
    QPoint hotSpot;
    ASSERT_TRUE(list->FillDragImage(press, picture, hotSpot));
    EXPECT_EQ(picture.size(), cell.size());
    // The hot spot is the press point less the cell's corner, so the offset (40, 30) added to the
    // press must come back unchanged.
    EXPECT_EQ(hotSpot, QPoint(40, 30));
    const QImage image = picture.toImage();
    EXPECT_TRUE(SomethingDrawn(image, image.rect()));
    Keep(picture, "DragPictureOne.png");
}

TEST_F(ShellListDragImage, TwoEntriesOfARowWithOneBetweenSpanThreeCellsTheMiddleOneTransparent) {
    ShowPictures(6);
    // Items 0, 1 and 2 must share a row, or the cell of item 1 would not lie between the other
    // two.
    ASSERT_GE(list->GetItemsPerRow(), 3);
    SelectPositions({0, 2});
    const QRect first = Cell(0);
    const QRect third = Cell(2);
    QPixmap picture;
    QPoint hotSpot;
    ASSERT_TRUE(list->FillDragImage(third.center(), picture, hotSpot));
    // The union also takes in the gaps. With cells 100 wide and 4 apart, three of them span 308
    // pixels. The gap checked below then starts at x 100 and is 4 wide.
    EXPECT_EQ(picture.size(), (first | third).size());
    EXPECT_EQ(hotSpot, third.center() - first.topLeft());
    const QImage image = picture.toImage();
    const QPoint origin = first.topLeft();
    EXPECT_TRUE(Transparent(image, Cell(1).translated(-origin))) << "the entry between is not dragged";
    EXPECT_TRUE(SomethingDrawn(image, first.translated(-origin)));
    EXPECT_TRUE(SomethingDrawn(image, third.translated(-origin)));
    // The gap between two cells shows nothing either.
    EXPECT_TRUE(Transparent(
        image, QRect(first.right() + 1 - origin.x(), 0, Cell(1).left() - first.right() - 1, image.height())));
    Keep(picture, "DragPictureComposite.png");
}

TEST_F(ShellListDragImage, TheEntriesAreDrawnAsOnTheScreen) {
    ShowPictures(3);
    SelectPositions({0, 1});
    QPixmap picture;
    QPoint hotSpot;
    ASSERT_TRUE(list->FillDragImage(Cell(0).center(), picture, hotSpot));
    const QImage screen = list->GridView()->viewport()->grab(Cell(0)).toImage();
    // Item 0 is the first selected cell and so begins at the picture's corner. Copying one cell's
    // size from (0, 0) lines its pixels up with the screen grab.
    const QImage dragged = picture.toImage().copy(QRect(QPoint(0, 0), Cell(0).size()));
    // Where the drag picture is opaque it is the screen's pixel.
    int compared = 0;
    for (int y = 0; y < dragged.height(); ++y)
        for (int x = 0; x < dragged.width(); ++x)
            if (qAlpha(dragged.pixel(x, y)) == 255) {
                ASSERT_EQ(dragged.pixel(x, y), screen.pixel(x, y)) << x << "," << y;
                ++compared;
            }
    // Without a lower bound a fully transparent picture would pass, since the comparison in the
    // loop would never run.
    EXPECT_GT(compared, 100);
}

TEST_F(ShellListDragImage, ARightToLeftListHoldsThePictureOverTheCellsAsTheyAreShown) {
    ShowPictures(6);
    // The direction changes before any cell is read, so the press and the expected corner both
    // come from the layout after the change.
    list->setLayoutDirection(Qt::RightToLeft);
    SelectPositions({0, 2});
    const QRect first = Cell(0);
    // The press is in cell 2 while the picture starts at cell 0, so the hot spot must hold the
    // distance between the two cells as well as (5, 7).
    const QPoint press = Cell(2).topLeft() + QPoint(5, 7);
    QPixmap picture;
    QPoint hotSpot;
    ASSERT_TRUE(list->FillDragImage(press, picture, hotSpot));
    // Qt puts the picture's corner at the pointer less the hot spot: on the first cell.
    EXPECT_EQ(press - hotSpot, first.topLeft());
    EXPECT_TRUE(Transparent(picture.toImage(), Cell(1).translated(-first.topLeft())));
}

TEST_F(ShellListDragImage, NothingSelectedGivesNoPicture) {
    ShowPictures(4);
    QPixmap picture;
    // A start value that no picture would give shows that a refused call leaves the hot spot
    // untouched.
    QPoint hotSpot(-1, -1);
    EXPECT_FALSE(list->FillDragImage(Cell(0).center(), picture, hotSpot));
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(hotSpot, QPoint(-1, -1));
}

TEST_F(ShellListDragImage, TenThousandSelectedGiveAPictureNoLargerThanTheViewport) {
    ShowPictures(10000);
    // One range covers positions 0 to 9999, which avoids ten thousand separate selection changes.
    list->GetSelectionModel()->select(QItemSelection(list->GetSelectionModel()->model()->index(0, 0),
                                                     list->GetSelectionModel()->model()->index(9999, 0)),
                                      QItemSelectionModel::Select);
    // Scrolled into the middle: entries above and below the viewport are selected too.
    list->GridView()->verticalScrollBar()->setValue(list->GridView()->verticalScrollBar()->maximum() / 2);
    QPixmap picture;
    QPoint hotSpot;
    const QRect viewport = list->GridView()->viewport()->rect();
    ASSERT_TRUE(list->FillDragImage(viewport.center(), picture, hotSpot));
    EXPECT_LE(picture.width(), viewport.width());
    EXPECT_LE(picture.height(), viewport.height());
    // The pointer less the hot spot is the picture's top left in the viewport: a centre of (400,
    // 300) and a hot spot of (390, 290) put it at (10, 10).
    EXPECT_TRUE(viewport.contains(viewport.center() - hotSpot)) << "the picture starts inside the viewport";
}

TEST_F(ShellListDragImage, ThumbnailsAndDetailsHoldTheRowFromTheColumnsBeforeTheFirst) {
    ShowPictures(3);
    list->SetViewMode(CShellListCtrl::kThumbnailsDetails);
    QHeaderView* header = list->ReportView()->header();
    ASSERT_GE(header->count(), 3);
    // The name column shown third.
    header->moveSection(header->visualIndex(0), 2);
    // Read after the move, visual places 0 and 1 are the columns now standing before the name
    // column. If they are 80 and 60 wide, before is 140, the press is 152 from the row's left, and
    // the hot spot's x must still be 12.
    const int before =
        header->sectionSize(header->logicalIndex(0)) + header->sectionSize(header->logicalIndex(1));
    SelectPositions({1});
    const QRect row = list->PaintedBounds(1);
    const QPoint press = row.topLeft() + QPoint(before + 12, 9);
    QPixmap picture;
    QPoint hotSpot;
    ASSERT_TRUE(list->FillDragImage(press, picture, hotSpot));
    EXPECT_EQ(picture.size(), row.size());
    EXPECT_EQ(hotSpot, QPoint(12, 9));
}

} // namespace
