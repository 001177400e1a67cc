// The film strip pane on screen: cell metrics from the pane's height, the horizontal scroll bar,
// clicks, the cells drawn and the redraw of one cell when its thumbnail arrives.
#include <QDir>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

#include "Quorbel/picture/FilmstripFixture.h"
#include "Quorbel/shell/CFilmstripBar.h"

namespace {

// Measures and paints the film strip inside its real pane, at client sizes set to the pixel.
// ShowPane floats the pane and SizeClient corrects for its frame, so the expected cell sizes can
// be worked out from the height alone. SetItems then fills the strip from a folder. Clicks and
// keys are checked through the pictures that the fixture's frame records, and repaints through the
// rectangles that PaintRecorder collects. The order matters: pending events must be processed
// before a recorder is attached or a geometry is read.
QColor FromColorRef(COLORREF color) {
    // A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is pure red, the
    // reverse of a QRgb.
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

// Keeps the rectangles of the paint events of a widget.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent*>(event)->rect();
        // False passes the event on, so the widget still paints itself.
        return false;
    }
};

class FilmstripPane : public FilmstripFixture {
protected:
    // A floating pane whose client area (the list) is width x height.
    void ShowPane(int width, int height) {
        // A floating dock widget is a window of its own, so it can be resized without a main
        // window around it.
        bar.setFloating(true);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        SizeClient(width, height);
    }
    void SizeClient(int width, int height) {
        // What the pane adds around its list, such as the title bar. Adding it to the wanted size
        // makes the list itself exactly width x height.
        const QSize frame = bar.size() - list()->size();
        bar.resize(width + frame.width(), height + frame.height());
        QCoreApplication::processEvents();
        ASSERT_EQ(list()->size(), QSize(width, height));
    }
    CFilmstripListCtrl* list() { return bar.GetList(); }
    QPoint CellCentre(int index) { return list()->GetCellRect(index).ToQRect().center(); }

    CFilmstripBar bar{33623, QStringLiteral("Filmstrip")};
};

TEST_F(FilmstripPane, IsControlOneOverTheWholeClientArea) {
    EXPECT_EQ(bar.widget(), list());
    EXPECT_EQ(list()->property("controlId").toInt(), 1);
    EXPECT_EQ(bar.FilmStripWindow(), list());
    // The size before the pane has been shown or filled.
    EXPECT_EQ(list()->GetCellSize(), QSize(120, 120));
}

TEST_F(FilmstripPane, ATwoHundredPixelPaneGivesCellsOfOneHundredAndForty) {
    auto folder = PictureFolder();
    ShowPane(900, 200);
    bar.SetItems(folder.get(), nullptr);

    // A cell of 140 gives an image height of 140 - 6 = 134 and an extra height of 140 / 5 = 28.
    EXPECT_EQ(list()->GetCellSize(), QSize(140, 140));
    EXPECT_EQ(list()->GetImageSize(), QSize(140, 134));
    EXPECT_EQ(list()->GetExtraHeight(), 28);
    EXPECT_EQ(list()->GetMeasuredBounds().Height(), 134 + 28);
    // The distance from one cell to the next is 146 pixels, the number that the visible range test
    // below counts with.
    EXPECT_EQ(list()->GetMeasuredBounds().Width() + list()->GetHorizontalGap(), 140 + 6);
    // The width would hold 900 / 146 = 6 cells. The five is the number of cells in the strip,
    // which all stand in one row.
    EXPECT_EQ(list()->GetItemsPerRow(), 5);
    EXPECT_EQ(list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

struct MetricsCase {
    int cellHeight;
    int imageHeight;
    int extraHeight;
};

class CellMetrics : public FilmstripFixture, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(CellMetrics, ImageAndExtraHeightFollowTheCellHeight) {
    // A list without a pane, so no resize replaces the cell size set by hand. The width stays at
    // 100, as only the height varies.
    CFilmstripListCtrl list;
    list.SetCellSize(100, GetParam().cellHeight);
    list.UpdateMetrics();
    EXPECT_EQ(list.GetImageSize().height(), GetParam().imageHeight);
    EXPECT_EQ(list.GetExtraHeight(), GetParam().extraHeight);
}

// The pairs 65 and 64, 25 and 24, 13 and 12 stand on both sides of a limit. From 65 up the image
// loses 6 pixels and the extra height is a fifth: 65 gives 59 and 13. From 25 to 64 it loses 12
// and the extra is a tenth: 64 gives 52 and 6. From 13 to 24 it loses 6 with no extra, and at 12
// the image takes the whole cell.
INSTANTIATE_TEST_SUITE_P(Heights, CellMetrics,
                         ::testing::Values(MetricsCase{140, 134, 28}, MetricsCase{65, 59, 13},
                                           MetricsCase{64, 52, 6}, MetricsCase{25, 13, 2},
                                           MetricsCase{24, 18, 0}, MetricsCase{13, 7, 0},
                                           MetricsCase{12, 12, 0}),
                         [](const ::testing::TestParamInfo<MetricsCase>& info) {
                             // Test names may hold only letters and digits and must be unique, so
                             // each height appears once in the table.
                             return "Height" + std::to_string(info.param.cellHeight);
                         });

TEST_F(FilmstripPane, TheScrollBarShowsExactlyWhenTheLastCellAndTwentyEightPixelsDoNotFit) {
    auto folder = PictureFolder();
    // Five cells of 146 pixels and the slack take less than 760, so at 1200 there is no bar at
    // first.
    ShowPane(1200, 200);
    bar.SetItems(folder.get(), nullptr);
    // Cell 4 is the last one. Its right edge plus the slack is the smallest width that needs no
    // bar, so one pixel less must bring it up.
    const int needed = list()->GetCellRect(4).right + CFilmstripListCtrl::kScrollBarSlack;
    EXPECT_EQ(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    SizeClient(needed - 1, 200);
    EXPECT_EQ(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(list()->horizontalScrollBar()->isVisible());
    SizeClient(needed, 200);
    EXPECT_EQ(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(list()->horizontalScrollBar()->isVisible());

    bar.ClearItems();
    EXPECT_EQ(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(FilmstripPane, AClickShowsThePictureOnceAndAClickOnTheSameCellNothing) {
    auto folder = PictureFolder();
    ShowPane(900, 200);
    bar.SetItems(folder.get(), folder->GetItemAt(0));

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, CellCentre(3));
    ASSERT_EQ(frame.reapplied.size(), 1);
    // The cell index is one more than the member's number: cell 3 shows member 2.
    EXPECT_EQ(frame.reapplied.front(), Member(*folder, 2));
    EXPECT_EQ(list()->GetSelectedIndex(), 3);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, CellCentre(3));
    EXPECT_EQ(frame.reapplied.size(), 1);

    // A fill by the tab selects without showing anything.
    bar.SetItems(folder.get(), folder->GetItemAt(3));
    // Strip positions are not folder indexes: item 3 of the folder stands in cell 4, while item 0
    // stands in cell 0.
    EXPECT_EQ(list()->GetSelectedIndex(), 4);
    EXPECT_EQ(frame.reapplied.size(), 1);
}

TEST_F(FilmstripPane, TheArrowKeysChooseLikeAClick) {
    auto folder = PictureFolder();
    ShowPane(900, 200);
    bar.SetItems(folder.get(), folder->GetItemAt(0));
    list()->setFocus();
    // From cell 0 the key leads to cell 1, which shows member 0.
    QTest::keyClick(list(), Qt::Key_Right);
    ASSERT_EQ(frame.reapplied.size(), 1);
    EXPECT_EQ(frame.reapplied.front(), Member(*folder, 0));
}

// The worker hands a thumbnail to the item, which tells the strip of its strip position.
TEST_F(FilmstripPane, AThumbnailArrivingThroughTheItemRepaintsThatCellOnly) {
    auto folder = PictureFolder();
    // Makes this pane the strip that the fixture's frame knows, which is how the item's message
    // finds it.
    frame.filmStrip = bar.FilmStripWindow();
    ShowPane(900, 200);
    bar.SetItems(folder.get(), folder->GetItemAt(0));
    // Flushes the paints caused by showing and filling the pane; otherwise the recorder would
    // count them with the one under test.
    QCoreApplication::processEvents();
    PaintRecorder painted(list()->viewport());

    Member(*folder, 1)->PutThumbnail(Thumbnail(160, 120), true);
    QCoreApplication::processEvents();
    ASSERT_EQ(painted.rects.size(), 1);
    EXPECT_EQ(painted.rects.front(), list()->GetCellRect(2).ToQRect());

    // Without a position of its own the pane repaints its selected cell.
    painted.rects.clear();
    SendMessage(&bar, UM_ITEM_UPDATED, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(painted.rects.size(), 1);
    EXPECT_EQ(painted.rects.front(), list()->GetCellRect(0).ToQRect());

    painted.rects.clear();
    // The cells run from 0 to 4, so 5 is one past the end and must repaint nothing.
    SendMessage(list(), UM_ITEM_UPDATED, 5);
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.rects.isEmpty());
}

TEST_F(FilmstripPane, APaintStoresTheVisibleRangeInTheStripSource) {
    auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
    // Forty cells of 146 pixels are 5840 pixels wide, which leaves plenty to scroll in a pane of
    // 600.
    for (int i = 0; i < 40; ++i)
        folder->AddItem(FileItem(QString("p%1.jpg").arg(i)));
    ShowPane(600, 200);
    bar.SetItems(folder.get(), nullptr);
    // The range is stored while painting, and grab() paints at once instead of waiting for the
    // event loop.
    list()->grab();
    // Both ends are included: 600 / 146 = 4, and cell 4 starts at pixel 584, so it is partly in
    // view.
    EXPECT_EQ(list()->GetStripSource()->GetVisibleRange(), std::make_pair(0, 600 / 146));

    // Scrolled to 2930, the first cell is 2930 / 146 = 20 and the last is 3530 / 146 = 24. The
    // extra 10 pixels show that a cell cut off on the left still counts.
    list()->horizontalScrollBar()->setValue(146 * 20 + 10);
    list()->grab();
    EXPECT_EQ(list()->GetStripSource()->GetVisibleRange(), std::make_pair(20, (146 * 20 + 10 + 600) / 146));
}

// The picture kept for a person: a selected cell with a thumbnail, a cell with a thumbnail and
// cells that show their file's icon.
TEST_F(FilmstripPane, TheCellsAreDrawnWithFrameMatShadowAndIcon) {
    // Created without a Qt parent, so the unique_ptr is its only owner.
    auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
    folder->AddItem(FileItem(QStringLiteral("wide.jpg")));
    folder->AddItem(FileItem(QStringLiteral("tall.png")));
    folder->AddItem(FileItem(QStringLiteral("waiting.jpg")));
    folder->GetItemAt(0)->SetThumbnail(Thumbnail(160, 120), true);
    folder->GetItemAt(1)->SetThumbnail(Thumbnail(90, 120, qRgb(220, 160, 40)), true);
    ShowPane(600, 200);
    bar.SetItems(folder.get(), folder->GetItemAt(0));
    const QImage grab = list()->grab().toImage();
    // Lies in the working directory and stays there after the run.
    const QString file = QDir::current().filePath("FilmstripCells.png");
    EXPECT_TRUE(grab.save(file));
    std::cout << "the film strip's cells: " << file.toStdString() << '\n';

    const QBRect cell = list()->GetCellRect(0);
    QBRect framePart, picturePart;
    ASSERT_TRUE(folder->GetItemAt(0)->GetPartRect(0, framePart));
    EXPECT_EQ(framePart, QBRect(cell.left + 7, cell.top + 7, cell.right - 7, cell.bottom - 7));
    // 160 x 120 fitted into the 110 x 104 box: 110 x 82, centred, on its mat.
    ASSERT_TRUE(folder->GetItemAt(0)->GetPartRect(1, picturePart));
    // The box is the 140 x 134 image area less 15 pixels on each side, hence 110 x 104. The scale
    // is 110 / 160, which makes the height 82.5, cut to 82, and leaves (104 - 82) / 2 = 11 pixels
    // above it.
    const int boxLeft = cell.left + 15, boxTop = cell.top + 15;
    const QBRect fitted(boxLeft, boxTop + (104 - 82) / 2, boxLeft + 110, boxTop + (104 - 82) / 2 + 82);
    // The part is larger than the picture by its mat: 6 pixels at the left and top, 4 at the right
    // and bottom.
    EXPECT_EQ(picturePart, QBRect(fitted.left - 6, fitted.top - 6, fitted.right + 4, fitted.bottom + 4));

    const QColor hiliFill = FromColorRef(theSettings.m_crHiliBackground);
    const QColor hiliFrame = FromColorRef(theSettings.m_crHiliOuterBound);
    const QColor background = FromColorRef(theSettings.m_crBackground);
    EXPECT_EQ(grab.pixelColor(framePart.left + 3, framePart.top + 3), hiliFill);
    // Taken 20 pixels below the corner, on the left border line itself.
    EXPECT_EQ(grab.pixelColor(framePart.left, framePart.top + 20), hiliFrame);
    // The mat is white inside its frame; the shadow darkens below it.
    EXPECT_EQ(grab.pixelColor(fitted.left - 2, fitted.top + 10), QColor(Qt::white));
    const QColor shadow = grab.pixelColor(fitted.left + 20, fitted.bottom + 4);
    // Compared with the highlight colour, because the selected cell is filled with it and the
    // shadow falls on that fill.
    EXPECT_LT(shadow.value(), hiliFill.value());

    // The unselected cells stand on the background; the waiting one shows a placeholder.
    const QBRect second = list()->GetCellRect(1);
    EXPECT_EQ(grab.pixelColor(second.left + 3, second.top + 3), background);
    const QBRect third = list()->GetCellRect(2);
    QBRect placeholder;
    ASSERT_TRUE(folder->GetItemAt(2)->GetPartRect(1, placeholder));
    // The placeholder is the same 110 x 104 box drawn in by 12 pixels at the sides and 4 at the
    // top and bottom, so 86 x 96.
    EXPECT_EQ(placeholder, QBRect(third.left + 15 + 12, third.top + 15 + 4, third.right - 15 - 12,
                                  third.top + 134 - 15 - 4));
    EXPECT_EQ(grab.pixelColor(placeholder.left + 2, placeholder.top + 2), QColor(Qt::white));
}

} // namespace
