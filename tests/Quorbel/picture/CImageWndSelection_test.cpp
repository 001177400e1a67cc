// The picture window's selection: sizing, aspect, geometry across the zoom, zoom to it, and the
// copy, crop and new-tab commands on the selected part.
#include <QClipboard>

#include "SelectionFixture.h"

using namespace imagewnd;

namespace {

// One row of the sizing table: the test moves the selection to the start rectangle, asks for the
// size and compares the result. Here and in the tests below a selection has two rectangles,
// m_rcImage in picture pixels and m_position in window pixels, with the zoom between them. The
// rows run at 100 % on a 400 x 400 picture, where both are equal.
struct SizingCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char* name;
    QBRect start; // the selection's place before, in picture pixels
    QSize size;
    // When true, the place before does not matter and the new size goes to the middle of the
    // picture.
    bool centre;
    QBRect expected;
};

// SelectionTest is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second test base.
class SelectionSizingTest : public SelectionTest, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(SelectionSizingTest, SizeIsKeptInsideThePicture) {
    const SizingCase& c = GetParam();
    CImageWnd* wnd = SelectingWindow();
    // MoveTo takes window pixels; the start can be given in picture pixels only because the zoom
    // is 1.
    wnd->SelectionRect().MoveTo(c.start, wnd);
    wnd->SetSelectionSize(&c.size, c.centre, false);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, c.expected);
    EXPECT_EQ(wnd->SelectionRect().m_position, c.expected) << "at 100 % the window rectangle is the same";
    EXPECT_TRUE(wnd->IsSelected(&wnd->SelectionRect()));
}

// 800 x 600 is halved to 400 x 300, and 200 x 800 to 100 x 400, which then fits only from top 0. A
// 100 x 100 part at (350, 360) would end at (450, 460), so it moves back by 50 and 60. Centred,
// 100 x 50 starts at (400 - 100) / 2 = 150 and (400 - 50) / 2 = 175.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectionSizingTest,
    ::testing::Values(
        SizingCase{"TooBigKeepsItsAspectAtTheCorner", {0, 0, 0, 0}, {800, 600}, false, {0, 0, 400, 300}},
        SizingCase{"TooTallKeepsItsAspect", {50, 50, 60, 60}, {200, 800}, false, {50, 0, 150, 400}},
        SizingCase{"AFittingSizeKeepsItsPlace", {50, 60, 70, 80}, {120, 80}, false, {50, 60, 170, 140}},
        SizingCase{"PushedBackFromTheEdges", {350, 360, 360, 370}, {100, 100}, false, {300, 300, 400, 400}},
        SizingCase{"Centred", {10, 10, 20, 20}, {100, 50}, true, {150, 175, 250, 225}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionTest, AnAspectRatioWidensTheSelectionWithinThePicture) {
    CImageWnd* wnd = SelectingWindow();
    wnd->SelectionRect().MoveTo(QBRect(0, 0, 100, 100), wnd);
    // The height stays and the width follows: 100 x 1.5 = 150.
    wnd->SetSelectionAspect(1.5, true);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(0, 0, 150, 100));
    // From 300 the widened part would reach 450, so it moves left by 50 and keeps its full width.
    wnd->SelectionRect().MoveTo(QBRect(300, 0, 400, 100), wnd);
    wnd->SetSelectionAspect(1.5, true);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(250, 0, 400, 100)) << "clamped to the picture";
    // -1 stands for a free ratio.
    wnd->SetSelectionAspect(-1.0, true);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(250, 0, 400, 100)) << "freeing it changes nothing";
    EXPECT_DOUBLE_EQ(wnd->SelectionRect().m_dAspect, -1.0);
}

TEST_F(SelectionTest, SelectAllOnlyInSelectionModeAndClearEmpties) {
    CImageWnd* wnd = SelectingWindow();
    // In hand mode SelectAll must do nothing.
    wnd->SetInteractionMode(CImageWnd::kModeHand);
    wnd->SelectAll();
    EXPECT_TRUE(wnd->SelectionRect().IsEmpty());
    wnd->SetInteractionMode(CImageWnd::kModeSelect);
    // A smaller selection is there already, and SelectAll must replace it, not add to it.
    wnd->SelectionRect().MoveTo(QBRect(30, 40, 50, 60), wnd);
    wnd->SelectAll();
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(0, 0, 400, 400));
    wnd->ClearSelection();
    EXPECT_TRUE(wnd->SelectionRect().IsEmpty());
    EXPECT_TRUE(wnd->SelectionRect().m_rcImage.IsRectEmpty());
}

TEST_F(SelectionTest, TheSelectionCoversTheSamePicturePixelsAtEveryZoom) {
    CImageWnd* wnd = SelectingWindow(1000, 800);
    // Uneven figures, so that most products are not whole: 333 x 0.3 = 99.9 and 147 x 0.75 =
    // 110.25.
    const QBRect picture(333, 147, 533, 297);
    wnd->SelectionRect().MoveTo(picture, wnd);
    // The zooms go down and up on one selection. If the picture rectangle were worked out again
    // from the window's, 333 would become 33 at zoom 0.1 and come back as 330. So the picture
    // rectangle must stay exact, and only the window rectangle may be rounded.
    for (double zoom : {0.1, 0.3, 0.75, 1.5, 3.0, 7.0, 0.5}) {
        wnd->SetZoom(zoom);
        const QBRect& at = wnd->SelectionRect().m_position;
        EXPECT_EQ(wnd->SelectionRect().m_rcImage, picture) << zoom;
        EXPECT_NEAR(at.left, picture.left * zoom, 1.0) << zoom;
        EXPECT_NEAR(at.top, picture.top * zoom, 1.0) << zoom;
        EXPECT_NEAR(at.right, picture.right * zoom, 1.0) << zoom;
        EXPECT_NEAR(at.bottom, picture.bottom * zoom, 1.0) << zoom;
    }
}

TEST_F(SelectionTest, ZoomToSelectionFillsTheWindowCentredAndEmptiesTheSelection) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFixed);
    ASSERT_TRUE(wnd->ShowItem(FullItem(2000, 1500)));
    ASSERT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    wnd->SelectionRect().MoveTo(QBRect(1000, 700, 1100, 750), wnd);
    wnd->ZoomToSelection();
    // min(800 / 100, 600 / 50) = 8; the part is (8000, 5600) to (8800, 6000) at the new zoom.
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 8.0);
    EXPECT_EQ(wnd->GetContentSize(), QSize(16000, 12000));
    // The part is 800 wide and fills the window, so the scroll starts at 8000. It is 400 high in a
    // window of 600, which leaves 100 above it: 5600 - 100 = 5500.
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(8000, 5500));
    EXPECT_TRUE(wnd->SelectionRect().IsEmpty());
    EXPECT_FALSE(wnd->IsFitActive());
    // An empty selection zooms nothing.
    wnd->ZoomToSelection();
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 8.0);
}

// A display picture whose pixels tell where they came from: red x / 6, green y / 4.
CxImage* Gradient(int width, int height) {
    // The divisors keep the values within a byte for the 1500 x 1000 pictures used here: 1499 / 6
    // and 999 / 4 are both 249.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x / 6, y / 4, 0));
    return new CxImage(image);
}

TEST_F(SelectionTest, CopyTakesTheSelectedPartOfAReducedDisplayPicture) {
    CImageWnd* wnd = Window(600, 400, CImageWnd::kZoomFit);
    // The item counts as 6000 x 4000 but holds a display picture of a quarter of that, so the
    // commands must scale the selection down before cutting.
    ASSERT_TRUE(wnd->ShowItem(Item(6000, 4000, Gradient(1500, 1000))));
    ASSERT_EQ(wnd->GetShownImage()->GetWidth(), 1500);
    // A known text on the clipboard shows whether a copy without a selection overwrites it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    wnd->CopySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")) << "nothing without a selection";

    // Picture pixels (2000, 1000) to (2400, 1400) of the 6000 x 4000 item, a quarter in the display.
    wnd->SelectionRect().m_rcImage = QBRect(2000, 1000, 2400, 1400);
    // The picture rectangle was set directly, past MoveTo, so the layout has to work out the
    // window rectangle from it before the command runs.
    wnd->RecalcLayout(false, true, false);
    ASSERT_FALSE(wnd->SelectionRect().IsEmpty());
    wnd->CopySelection();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(100, 100));
    // The full picture's pixel (X, Y) is the display's (X / 4, Y / 4).
    for (QPoint full : {QPoint(2000, 1000), QPoint(2399, 1399), QPoint(2200, 1100)}) {
        const QPoint shown(full.x() / 4, full.y() / 4);
        // Takes off the corner of the copied part, (2000 / 4, 1000 / 4). The full pixel (2399,
        // 1399) is (599, 349) in the display and (99, 99) in the copy, its last pixel.
        const QRgb pixel = copied.pixel(shown - QPoint(500, 250));
        EXPECT_EQ(qRed(pixel), shown.x() / 6) << full.x();
        EXPECT_EQ(qGreen(pixel), shown.y() / 4) << full.y();
    }
}

TEST_F(SelectionTest, OpenInNewTabHandsTheSelectedPartToTheFrame) {
    CImageWnd* wnd = Window(600, 400, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(Item(6000, 4000, Gradient(1500, 1000))));
    wnd->OpenSelectionInNewTab();
    // With nothing selected no tab is opened, not even for the whole picture.
    EXPECT_TRUE(selectionHost.newTabs.empty());
    wnd->SelectionRect().m_rcImage = QBRect(4000, 2000, 4800, 2400);
    wnd->RecalcLayout(false, true, false);
    wnd->OpenSelectionInNewTab();
    ASSERT_EQ(selectionHost.newTabs.size(), 1u);
    const QImage part = selectionHost.newTabs.front()->GetQImage();
    // 800 x 400 picture pixels are a quarter of that in the display. The corner (4000, 2000)
    // becomes (1000, 500), which gives the two colour values below.
    ASSERT_EQ(part.size(), QSize(200, 100));
    EXPECT_EQ(qRed(part.pixel(0, 0)), 1000 / 6);
    EXPECT_EQ(qGreen(part.pixel(0, 0)), 500 / 4);
}

TEST_F(SelectionTest, CropPostsTheSelectionAndClearsIt) {
    CImageWnd* wnd = SelectingWindow();
    // An empty selection posts no crop.
    wnd->CropToSelection();
    EXPECT_TRUE(selectionHost.crops.isEmpty());
    wnd->SelectionRect().MoveTo(QBRect(10, 20, 110, 70), wnd);
    wnd->CropToSelection();
    EXPECT_EQ(selectionHost.crops, QList<QBRect>{QBRect(10, 20, 110, 70)});
    EXPECT_TRUE(wnd->SelectionRect().IsEmpty());
}

TEST_F(SelectionTest, TheCropPanelGetsTheNormalisedRectangleAndTheSizeIsRemembered) {
    CImageWnd* wnd = SelectingWindow();
    wnd->SetZoom(2.0);
    // Crossed corners, as a drag up and to the left leaves them.
    wnd->SelectionRect().MoveTo(QBRect(600, 400, 200, 100), wnd);
    ASSERT_FALSE(selectionHost.cropPanel.isEmpty());
    // At zoom 2 the window's 200, 100, 600, 400 are halved, after left and right, and top and
    // bottom, have been put in order.
    EXPECT_EQ(selectionHost.cropPanel.last().first, QBRect(100, 50, 300, 200));
    // Halves are rounded up here: 199.5 gives 200 and 200.5 gives 201.
    EXPECT_EQ(selectionHost.cropPanel.last().second, QBRect(200, 150, 201, 151))
        << "399/2, 299/2, 401/2, 301/2";
    // Remembered in picture pixels, 400 / 2 by 300 / 2, so it does not depend on the zoom.
    EXPECT_EQ(wnd->GetLastSelectionSize(), QSize(200, 150));
}

TEST_F(SelectionTest, ClosingThePictureEmptiesTheSelectionAndKeepsTheAspect) {
    CImageWnd* wnd = SelectingWindow();
    wnd->SetSelectionAspect(2.0, false);
    wnd->SelectionRect().MoveTo(QBRect(10, 20, 110, 70), wnd);
    ASSERT_TRUE(wnd->CloseImage(false));
    EXPECT_TRUE(wnd->SelectionRect().IsEmpty());
    EXPECT_TRUE(wnd->GetSelectionList().isEmpty());
    // Only the rectangle is emptied. The ratio and the owner have to outlast the picture, as the
    // same selection object serves the next one.
    EXPECT_DOUBLE_EQ(wnd->SelectionRect().m_dAspect, 2.0);
    EXPECT_EQ(wnd->SelectionRect().m_pOwner, wnd);
}

TEST_F(SelectionTest, TheTextFontFollowsTheZoom) {
    selectionHost.hasTextPanel = true;
    selectionHost.text.font.setPixelSize(20);
    CImageWnd* wnd = SelectingWindow();
    wnd->SetTextOverlay(true);
    wnd->SetZoom(1.5);
    wnd->SelectionRect().MoveTo(QBRect(0, 0, 150, 150), wnd);
    // The size is worked out from the panel's font: 20 x 0.75 = 15. Scaling the font last used at
    // 1.5, which is 30, would give about 22.
    wnd->SetZoom(0.75);
    EXPECT_EQ(wnd->GetTextFont().pixelSize(), 15);
    EXPECT_EQ(selectionHost.text.font.pixelSize(), 20) << "the panel's font stays";
}

} // namespace

namespace {

TEST_F(SelectionTest, AnUpdatedItemGetsTheTextOverlaysSelectionCentred) {
    CImageWnd* wnd = SelectingWindow();
    wnd->SetTextOverlay(true);
    // 300 x 100 in the middle of 400 x 400 starts at (400 - 300) / 2 = 50 and (400 - 100) / 2 =
    // 150.
    SendMessage(wnd, UM_ITEM_UPDATED, 0, 0);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(50, 150, 350, 250)) << "300 x 100 without a last size";
    // Moving the selection also sets the last size. The next update takes 120 x 40 from it and
    // centres that at (140, 180).
    wnd->SelectionRect().MoveTo(QBRect(0, 0, 120, 40), wnd);
    // The overlay needs a rectangle, so the update must undo the elliptic shape.
    wnd->SetEllipticSelection(true);
    SendMessage(wnd, UM_ITEM_UPDATED, 0, 0);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(140, 180, 260, 220));
    EXPECT_EQ(wnd->SelectionRect().m_nShape, CDrawRect::kRectangle);
    wnd->SetTextOverlay(false);
    wnd->SelectionRect().MoveTo(QBRect(0, 0, 10, 10), wnd);
    SendMessage(wnd, UM_ITEM_UPDATED, 0, 0);
    EXPECT_EQ(wnd->SelectionRect().m_rcImage, QBRect(0, 0, 10, 10)) << "without the overlay it stays";
}

} // namespace
