// Offscreen grabs of the picture window: the picture, the crop overlay, the loading badge and the
// file name in full screen.
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "ImageWndFixture.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "Quorbel/workers/WorkerFixtures.h"

using namespace imagewnd;

namespace {

// Grabs the picture window offscreen and compares single pixels with places worked out from the
// layout. Window and picture sizes are chosen so that the zoom, the centring and the scroll
// position give whole numbers, and the plain colours show at once which layer was painted. The
// tests that need the worker held still or a program-wide setting changed arrange that before the
// grab. Pixels that result from blending are compared with a small tolerance.
constexpr QRgb kPicture = qRgb(210, 210, 210);
// The red channel of the window's background, to be compared with what Red() returns.
constexpr int kBackground = 0x40;

class ImageWndPaintTest : public ImageWndTest {
protected:
    // A 200 x 100 picture centred in a 400 x 300 window: client (100, 100) to (300, 200), with a
    // selection of picture pixels (50, 25) to (150, 75), client (150, 125) to (250, 175).
    CImageWnd* CroppedWindow(bool elliptic) {
        CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
        EXPECT_TRUE(wnd->ShowItem(FullItem(200, 100, kPicture)));
        // The two shapes use different switches: the rectangle relies on the crop overlay, the
        // ellipse on the elliptic selection with the overlay off. Either must darken the
        // surroundings.
        wnd->SetCropOverlay(!elliptic);
        wnd->SetEllipticSelection(elliptic);
        wnd->SelectionRect().m_rcImage = QBRect(50, 25, 150, 75);
        wnd->SelectionRect().m_nShape = elliptic ? CDrawRect::kEllipse : CDrawRect::kRectangle;
        // The selection was written straight into the rectangle's picture coordinates, so the
        // layout is computed again to bring its client coordinates in line.
        wnd->RecalcLayout(false, true, false);
        return wnd;
    }
    // Picture, shade and background are greys here, so one channel is enough.
    static int Red(const QImage& shot, int x, int y) { return qRed(shot.pixel(x, y)); }
};

TEST_F(ImageWndPaintTest, CropOverlayDarkensOnlyThePictureOutsideTheSelection) {
    const QImage shot = CroppedWindow(false)->grab().toImage();
    EXPECT_EQ(Red(shot, 200, 150), qRed(kPicture)) << "inside the selection";
    // The shade lets 85 of 255 parts through: 210 * 85 / 255 = 70.
    EXPECT_NEAR(Red(shot, 110, 110), qRed(kPicture) * 85 / 255, 2) << "outside it, on the picture";
    EXPECT_NEAR(Red(shot, 290, 190), qRed(kPicture) * 85 / 255, 2);
    EXPECT_NEAR(Red(shot, 152, 127), qRed(kPicture), 0) << "the rectangle's corner is inside";
    EXPECT_EQ(Red(shot, 50, 50), kBackground) << "the background round the picture stays";
    EXPECT_EQ(Red(shot, 350, 250), kBackground);
    // (150, 150) lies on the selection's left edge, halfway down, where the black outline runs.
    EXPECT_EQ(Red(shot, 150, 150), 0) << "the selection's outline";
}

TEST_F(ImageWndPaintTest, EllipticCropOverlayKeepsOnlyTheEllipse) {
    const QImage shot = CroppedWindow(true)->grab().toImage();
    EXPECT_EQ(Red(shot, 200, 150), qRed(kPicture));
    // Measured from the centre (200, 150) with half axes 50 and 25, the point gives (47 / 50)² +
    // (22 / 25)² = 1.66. That is more than 1, so it is outside the ellipse although inside its
    // bounding rectangle.
    EXPECT_NEAR(Red(shot, 153, 128), qRed(kPicture) * 85 / 255, 2) << "the corner lies outside the ellipse";
    EXPECT_NEAR(Red(shot, 110, 110), qRed(kPicture) * 85 / 255, 2);
    EXPECT_EQ(Red(shot, 50, 50), kBackground);
}

TEST_F(ImageWndPaintTest, AReducedPictureIsDrawnInPlace) {
    QImage halves(2000, 1000, QImage::Format_RGB32);
    halves.fill(qRgb(255, 0, 0));
    // The temporary painter is destroyed at the end of the statement, so the image is complete
    // before a CxImage is made from it.
    QPainter(&halves).fillRect(1000, 0, 1000, 1000, qRgb(0, 0, 255));
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(Item(2000, 1000, new CxImage(halves))));
    // The smaller of 400 / 2000 and 300 / 1000.
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.2);
    QImage shot = wnd->grab().toImage();
    EXPECT_EQ(shot.pixel(100, 150), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(300, 150), qRgb(0, 0, 255));
    EXPECT_EQ(qRed(shot.pixel(200, 40)), kBackground) << "the content is 400 x 200, centred";
    // Scrolled at a reduced zoom, the kept copy is made again for the new place.
    wnd->SetZoom(0.3);
    shot = wnd->grab().toImage();
    EXPECT_EQ(shot.pixel(10, 150), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(390, 150), qRgb(0, 0, 255));
    // At zoom 0.3 the content is 600 x 300 and scrolled to 100, so the colour change at 300 falls
    // on client x 200, and 220 is blue. After scrolling back to 50 it falls on 250, and the same
    // pixel turns red.
    EXPECT_EQ(shot.pixel(220, 150), qRgb(0, 0, 255));
    // Not back to the start: the grab lays the hidden window out again, and a view at the start
    // of the content would then show its middle.
    ASSERT_TRUE(wnd->ScrollBy(QPoint(-50, 0)));
    shot = wnd->grab().toImage();
    EXPECT_EQ(wnd->GetScrollPosition().x(), 50);
    EXPECT_EQ(shot.pixel(220, 150), qRgb(255, 0, 0));
}

// Collects the regions a window paints.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the window still paints as usual.
        return false;
    }
    QRegion painted;
};

TEST_F(ImageWndPaintTest, ADragStepRepaintsTheWholeWindowAndLeavesItsChildWindowsInPlace) {
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomActual);
    wnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd));
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    // Content of 1600 x 1200 in an 800 x 600 window starts out centred, with half of the excess on
    // each side.
    ASSERT_EQ(wnd->GetScrollPosition(), QPoint(400, 300));
    // The gesture trail lies over the window all the time, hidden while there is no gesture.
    const QList<QWidget*> children = wnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(children.isEmpty());
    QList<QRect> places;
    for (const QWidget* child : children)
        places << child->geometry();
    // Handles paints still pending from showing the item, so that the recorder sees only those of
    // the drag.
    QCoreApplication::processEvents();
    PaintRecorder recorder(wnd);
    QTest::mousePress(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseMove(wnd, QPoint(395, 300));
    // Dragging 5 pixels to the left moves the view 5 pixels to the right over the picture.
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(405, 300));
    // The badge and the file name sit at fixed places of the client area.
    EXPECT_EQ(recorder.painted, QRegion(wnd->rect()));
    QTest::mouseRelease(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(395, 300));
    // A scroll that shifted the window's pixels could carry the child windows along, so their
    // places are compared with those from before the drag.
    for (int i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->geometry(), places[i]) << children[i]->metaObject()->className();
}

TEST_F(ImageWndPaintTest, TheLoadingBadgeSitsCentred16PixelsAboveTheBottom) {
    QTemporaryDir dir;
    QImage plate(120, 40, QImage::Format_RGB32);
    plate.fill(qRgb(250, 250, 250));
    ASSERT_TRUE(plate.save(dir.filePath("badge.png")));
    g_oResourceManager.SetLoadingImageFile(dir.filePath("badge.png"));
    const CxImage* badge = g_oResourceManager.GetLoadingImage();
    ASSERT_NE(badge, nullptr);
    // The size is taken from the picture the resource manager returns, so the places below hold
    // even if it differs from the file's 120 x 40.
    const QImage& pixels = badge->GetQImage();

    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    CItemFile* item = Item(4000, 3000);
    // The black picture adds nothing to the half-transparent badge, which keeps the expected blend
    // simple.
    item->SetThumbnail(Plain(160, 120, qRgb(0, 0, 0)), true);
    // The item has no file, so its decode would fail at once and end the loading: the worker is
    // held until the job is stopped unrun.
    ASSERT_TRUE(wnd->ShowItem(item));
    // Showing and closing the item once brings the worker into being. The gate needs its thread's
    // window before the second ShowItem hands over a job.
    ASSERT_TRUE(wnd->CloseImage(false));
    {
        workertest::WorkerGate gate(wnd->GetThumbManager()->GetThread()->GetWindow());
        ASSERT_TRUE(wnd->ShowItem(item));
        gate.OpenLater(0);
        wnd->GetThumbManager()->StopJob();
    }
    // The stopped job sent no answer, so the window goes on loading and keeps the badge for the
    // grab.
    ASSERT_TRUE(wnd->IsLoading());
    const QImage shot = wnd->grab().toImage();
    // For a badge of 120 x 40 this gives left 140 and top 244.
    const int left = (400 - pixels.width()) / 2, top = 300 - pixels.height() - 16;
    // The badge is blended at 0xC0 of 255 over black: a value of 250 comes out as 188.
    const int expected = qRed(pixels.pixel(0, 0)) * 0xC0 / 255;
    EXPECT_NEAR(qRed(shot.pixel(left, top)), expected, 2);
    EXPECT_NEAR(qRed(shot.pixel(left + pixels.width() - 1, top + pixels.height() - 1)), expected, 2);
    EXPECT_EQ(qRed(shot.pixel(left - 1, top)), 0) << "left of the badge: the picture";
    EXPECT_EQ(qRed(shot.pixel(left, top + pixels.height())), 0) << "below it";
}

TEST_F(ImageWndPaintTest, FullScreenShowsTheFileNameAtTenTen) {
    QTemporaryDir dir;
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "WWWW.jpg"));
    item->SetWidth(400);
    item->SetHeight(300);
    // The file is never written. The item needs only its name for the text and this black picture,
    // on which the green letters stand out.
    item->SetWorkImage(Plain(400, 300, qRgb(0, 0, 0)), true);
    // The settings are shared by the whole program, so the old values are kept and put back after
    // the grab.
    const int savedShow = theSettings.m_nShowFileName;
    const COLORREF savedText = theSettings.m_crFullScreenText;
    theSettings.m_nShowFileName = 1;
    theSettings.m_crFullScreenText = RGB(0, 255, 0);
    host.fullScreen = true;
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(item.get()));
    const QImage shot = wnd->grab().toImage();
    // The fixture's window would outlive the local item, so it is destroyed here, before the
    // settings change back.
    window.reset();
    theSettings.m_nShowFileName = savedShow;
    theSettings.m_crFullScreenText = savedText;
    // Gathers the bounds of the clearly green pixels. Faint ones at the smoothed edges of the
    // letters are left out.
    QRect text;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGreen(shot.pixel(x, y)) > 128 && qRed(shot.pixel(x, y)) < 64)
                text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.left(), 10);
    // The upper limits leave room for the space a font puts beside and above its letters.
    EXPECT_LE(text.left(), 13);
    EXPECT_GE(text.top(), 10);
    EXPECT_LE(text.top(), 18);
    EXPECT_LT(text.bottom(), 40) << "one line";
}

} // namespace
