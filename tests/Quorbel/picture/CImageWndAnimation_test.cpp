// The picture window's GIF animation and the pages of multi-page pictures.
#include <QTemporaryDir>

#include "ImageWndFileFixture.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "platform/Messages.h"
#include "support/ImageFixtures.h"

using namespace imagewnd;

namespace {

// Drives the picture window through animated GIFs and a multi-page TIFF that are written to a
// temporary folder. Each picture is loaded into an item, the item is shown, and the tests then
// call the timer handler or the page command directly, so no real clock is involved. The window's
// shown picture is compared with the item's own: a running animation shows a separate picture,
// while a page step changes the item's picture itself.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

class ImageWndAnimationTest : public ImageWndTest {
protected:
    void SetUp() override {
        ImageWndTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        SetAppServices(&services);
    }
    void TearDown() override {
        // The services stay registered while the base fixture tears down, and the pointer is
        // cleared before the member it points to is destroyed.
        ImageWndTest::TearDown();
        SetAppServices(nullptr);
    }
    // A file item of the folder holding the picture decoded from data, as a list keeps it.
    CItemFile* FileItem(const QString& name, const QByteArray& data) {
        EXPECT_TRUE(fixtures::WriteFile(dir.filePath(name), data));
        auto* picture = new CxImage;
        EXPECT_TRUE(picture->Load(dir.filePath(name)));
        CItemFile* item = CItemFileFromFolderAndName(dir.path(), name);
        item->SetWidth(picture->GetWidth());
        item->SetHeight(picture->GetHeight());
        item->SetWorkImage(picture, true);
        // The fixture's list owns the item from here on, so the raw pointer returned stays usable
        // for the rest of the test.
        items.emplace_back(item);
        return item;
    }
    // Three frames of 2 x 2, all red, all blue, red over blue, shown 10, 10 and 20 hundredths: the
    // last frame's delay differs from its predecessor's.
    CItemFile* Gif() {
        // The four numbers of a frame index the two colours row by row, so {0, 0, 1, 1} is red
        // over blue. The middle delay is written as 0, and the animation test expects 100 ms for
        // that frame: a zero delay counts as ten hundredths.
        return FileItem("moving.gif", fixtures::AnimatedGif(2, 2, {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}},
                                                            kRed, kBlue, {10, 0, 20}));
    }
    static QRgb Pixel(const CxImage* picture, int x, int y) {
        // Alpha is forced to opaque so that a picture format without a set alpha byte still
        // compares equal to a qRgb value.
        return picture->ToQImage().pixel(x, y) | 0xFF000000;
    }

    QTemporaryDir dir;
    RecordingServices services;
};

TEST_F(ImageWndAnimationTest, EachFrameShowsForItsOwnDelayAndTheItemsPictureStaysAsItWas) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    CItemFile* item = Gif();
    ASSERT_TRUE(wnd->ShowItem(item));
    CxImage* itemPicture = item->GetCurrentImage();
    ASSERT_EQ(wnd->GetShownImage(), itemPicture);
    // A deep copy, so that it cannot change along with the item's picture during the ticks.
    const QImage before = itemPicture->ToQImage().copy();
    ASSERT_TRUE(wnd->IsAnimating());
    // 200 ms is the delay of the last frame, not the 100 ms of frame 0, which applies only once
    // the first tick has shown that frame.
    EXPECT_EQ(wnd->GetAnimationInterval(), 200) << "before the first frame";

    struct Tick {
        int frame;
        int interval;
        QRgb top;
        QRgb bottom;
    };
    // Each tick advances one frame and then reports that frame's own delay. The fourth wraps from
    // frame 2 to frame 0. Pixels (0, 0) and (1, 1) lie in different rows, which tells frame 2 from
    // the two plain ones.
    for (const Tick& tick : {Tick{0, 100, kRed, kRed}, Tick{1, 100, kBlue, kBlue}, Tick{2, 200, kRed, kBlue},
                             Tick{0, 100, kRed, kRed}}) {
        wnd->OnAnimationTimer();
        EXPECT_EQ(wnd->GetAnimationFrame(), tick.frame);
        EXPECT_EQ(wnd->GetAnimationInterval(), tick.interval) << "frame " << tick.frame;
        EXPECT_EQ(Pixel(wnd->GetShownImage(), 0, 0), tick.top);
        EXPECT_EQ(Pixel(wnd->GetShownImage(), 1, 1), tick.bottom);
    }
    EXPECT_EQ(item->GetCurrentImage(), itemPicture);
    EXPECT_EQ(itemPicture->ToQImage(), before);
    EXPECT_NE(wnd->GetShownImage(), itemPicture);

    ASSERT_TRUE(wnd->CloseImage(false));
    EXPECT_FALSE(wnd->IsAnimating());
    // A tick that arrives after the close must not bring a picture back.
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->GetShownImage(), nullptr);
}

TEST_F(ImageWndAnimationTest, FramesAreReadAsTheyAreShownAndADamagedOneEndsTheAnimation) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    // The second frame's data ends after two of its four pixels.
    const QRect screen(0, 0, 2, 2);
    const QList<fixtures::GifFrameSpec> frames = {
        {screen, {0, 0, 0, 0}, 10}, {screen, {1, 1}, 10}, {screen, {1, 1, 1, 1}, 10}};
    CItemFile* item =
        FileItem("damaged.gif", fixtures::GifAnimation(screen.size(), {kRed, kBlue}, 0, frames));
    ASSERT_TRUE(wnd->ShowItem(item));
    ASSERT_TRUE(wnd->IsAnimating()) << "the later frames are not read before the first is shown";
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->GetAnimationFrame(), 0);
    EXPECT_EQ(Pixel(wnd->GetShownImage(), 1, 1), kRed);
    EXPECT_NE(wnd->GetShownImage(), item->GetCurrentImage());
    // This tick reaches the damaged frame: the animation ends, the frame number becomes -1 and the
    // window falls back to the item's picture. The intact third frame is not tried.
    wnd->OnAnimationTimer();
    EXPECT_FALSE(wnd->IsAnimating());
    EXPECT_EQ(wnd->GetAnimationFrame(), -1);
    EXPECT_EQ(wnd->GetShownImage(), item->GetCurrentImage()) << "the item's picture again";
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->GetShownImage(), item->GetCurrentImage());
}

TEST_F(ImageWndAnimationTest, AnEditedGifStaysStill) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    CItemFile* item = Gif();
    ASSERT_TRUE(wnd->ShowItem(item));
    wnd->OnAnimationTimer();
    ASSERT_NE(wnd->GetShownImage(), item->GetCurrentImage());
    // An edit as the processing worker leaves it: the state before in the history, the edited
    // picture (still a GIF of three frames) current, and the owner told.
    CxImage* current = item->GetCurrentImage();
    item->PushEditState(current, 0);
    current->Negative();
    // The checks follow with no event loop in between, so the window must have handled the message
    // by the time the call returns.
    SendMessage(wnd, UM_ITEM_UPDATED);
    EXPECT_FALSE(wnd->IsAnimating());
    EXPECT_EQ(wnd->GetShownImage(), current);
    EXPECT_EQ(wnd->GetAnimationFrame(), -1);
}

TEST_F(ImageWndAnimationTest, ASinglePictureOrAPictureWithoutAFileDoesNotAnimate) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    // The file is a GIF but has one frame, so there is nothing to step to.
    ASSERT_TRUE(
        wnd->ShowItem(FileItem("still.gif", fixtures::AnimatedGif(2, 2, {{0, 1, 1, 0}}, kRed, kBlue, 10))));
    EXPECT_FALSE(wnd->IsAnimating());
    ASSERT_TRUE(wnd->ShowItem(FullItem(40, 30)));
    EXPECT_FALSE(wnd->IsAnimating());
}

TEST_F(ImageWndAnimationTest, PagesStepThroughAMultiPagePicture) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    QList<QImage> pages;
    // Each page has its own colour, so one pixel is enough to tell which page is shown.
    for (QRgb colour : {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)}) {
        QImage page(64, 48, QImage::Format_RGB32);
        page.fill(colour);
        pages.append(page);
    }
    CItemFile* item = FileItem("pages.tif", fixtures::MultiPageTiff(pages));
    ASSERT_TRUE(wnd->ShowItem(item));
    ASSERT_EQ(wnd->GetShownImage()->GetNumFrames(), 3);
    struct Step {
        int code;
        bool shown;
        int page;
    };
    // Starting at page 0, code 2 goes forward, 1 back, 4 to the last page and 3 to the first. A
    // step past either end and the unknown code 9 return false and leave the page as it was.
    for (const Step& step : {Step{2, true, 1}, Step{1, true, 0}, Step{1, false, 0}, Step{4, true, 2},
                             Step{2, false, 2}, Step{3, true, 0}, Step{9, false, 0}}) {
        EXPECT_EQ(wnd->ShowFrame(step.code), step.shown) << "code " << step.code;
        EXPECT_EQ(wnd->GetShownImage()->GetFrame(), step.page);
        EXPECT_EQ(Pixel(wnd->GetShownImage(), 10, 10), pages[step.page].pixel(10, 10));
        EXPECT_EQ(item->GetCurrentImage(), wnd->GetShownImage());
        // The host's text counts from one: page index 1 of three reads "2 / 3".
        EXPECT_EQ(host.Text(112), QString("%1 / 3").arg(step.page + 1));
    }
    // The notices to the task pane arrive through the event loop, so it has to run before they are
    // counted.
    QCoreApplication::processEvents();
    // Four of the seven steps changed the page, and each of them sent one notice. The three
    // refused steps sent none.
    EXPECT_EQ(services.taskPane.codes, QList<UINT>(4, UM_ITEMS_CHANGED));

    ASSERT_TRUE(wnd->ShowItem(FullItem(40, 30)));
    EXPECT_FALSE(wnd->ShowFrame(2)) << "nothing to page through";
}

} // namespace
