// The picture window's display pictures: when the held picture serves, and how a prepared one
// arrives from the worker.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ImageWndFixture.h"
#include "Quorbel/workers/CThumbManager.h"
#include "support/ImageFixtures.h"

using namespace imagewnd;

namespace {

struct SufficientCase {
    const char* name;
    int zoomMode;
    double zoom; // 0: the window's own
    QSize item;
    QSize held; // empty: no current picture
    bool expected;
};

class SufficientTest : public ImageWndTest, public ::testing::WithParamInterface<SufficientCase> {};

TEST_P(SufficientTest, AnswersByTheDetailTheDisplayNeeds) {
    const SufficientCase& c = GetParam();
    CImageWnd* wnd = Window(800, 600, c.zoomMode);
    if (c.zoom > 0) {
        ASSERT_TRUE(wnd->ShowItem(FullItem(100, 100)));
        wnd->SetZoom(c.zoom);
    }
    CItemFile* probe = Item(c.item.width(), c.item.height(),
                            c.held.isEmpty() ? nullptr : Plain(c.held.width(), c.held.height()));
    probe->SetImageMode(1);
    EXPECT_EQ(wnd->IsDisplayImageSufficient(probe), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SufficientTest,
    ::testing::Values(
        SufficientCase{"NoCurrentPicture", 0, 0, {2000, 1600}, {}, false},
        SufficientCase{"FullSize", 0, 0, {2000, 1600}, {2000, 1600}, true},
        SufficientCase{"ZoomOneNeedsTheFullPicture", 0, 0, {2000, 1600}, {1999, 1600}, false},
        SufficientCase{"ZoomAboveOneNeedsTheFullPicture", 0, 2, {2000, 1600}, {1999, 1600}, false},
        SufficientCase{"ReducedEnoughForTheZoom", 0, 0.25, {2000, 1600}, {500, 400}, true},
        SufficientCase{"ReducedTooFarForTheZoom", 0, 0.3, {2000, 1600}, {500, 400}, false},
        SufficientCase{"FitReachesTheClientWidth", 1, 0, {2000, 1600}, {800, 640}, true},
        SufficientCase{"FitFallsShortOfTheClient", 1, 0, {2000, 1600}, {400, 320}, false},
        SufficientCase{"StretchNeedsItsLargerLinearScale", 4, 0, {2000, 1000}, {500, 250}, false},
        SufficientCase{"StretchHeldAtTheLinearScale", 4, 0, {2000, 1000}, {1200, 600}, true}),
    [](const auto& info) { return std::string(info.param.name); });

class ImageWndDisplayTest : public ImageWndTest {};

TEST_F(ImageWndDisplayTest, NoItemNeedsNothing) {
    EXPECT_TRUE(Window(800, 600, 1)->IsDisplayImageSufficient(nullptr));
}

// Until the worker answers, the window shows what it has with the "Loading..." badge.
void WaitWhileLoading(CImageWnd* wnd) {
    QElapsedTimer clock;
    clock.start();
    while (wnd->IsLoading() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(ImageWndDisplayTest, AFailedDecodeKeepsTheThumbnailAndAnArrivingPictureIsPainted) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    CItemFile* item = Item(4000, 3000);
    item->SetThumbnail(Plain(160, 120, qRgb(255, 0, 0)), true);
    ASSERT_TRUE(wnd->ShowItem(item));
    ASSERT_NE(wnd->GetThumbManager(), nullptr);
    // The item has no file: the worker's decode fails, which ends the loading.
    WaitWhileLoading(wnd);
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_EQ(wnd->GetShownImage(), item->GetThumbnailImage());
    EXPECT_EQ(wnd->grab().toImage().pixel(200, 150), qRgb(255, 0, 0)) << "the thumbnail, no failure text";

    CxImage* display = Plain(400, 300, qRgb(0, 0, 255));
    SendMessage(wnd, UM_SET_ITEM_THUMB_PTR, WPARAM(item), LPARAM(display));
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_EQ(item->GetCurrentImage(), display);
    EXPECT_EQ(wnd->GetShownImage(), display);
    EXPECT_EQ(wnd->grab().toImage().pixel(200, 150), qRgb(0, 0, 255));
}

// Files that hold no picture the decoder can read: the window stops loading and says so.
TEST_F(ImageWndDisplayTest, AFileThatGivesNoPictureShowsTheFailureText) {
    QTemporaryDir dir;
    const QByteArray jpeg = fixtures::EncodeJpeg(fixtures::Gradient(640, 480));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"zero.jpg", {}}, {"text.png", "hello, no picture\n"}, {"cut.jpg", jpeg.left(20)}};
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    const QImage empty = wnd->grab().toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixtures::WriteFile(dir.filePath(c.name), c.bytes));
        std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), c.name));
        ASSERT_TRUE(wnd->ShowItem(item.get()));
        EXPECT_TRUE(wnd->IsLoading());
        WaitWhileLoading(wnd);
        EXPECT_FALSE(wnd->IsLoading());
        EXPECT_EQ(wnd->GetShownImage(), nullptr);
        EXPECT_NE(wnd->grab().toImage(), empty) << "the failure text";
        ASSERT_TRUE(wnd->CloseImage(false));
        EXPECT_EQ(wnd->grab().toImage(), empty) << "gone with the item";
    }
}

TEST_F(ImageWndDisplayTest, AFailedPreparationKeepsThePictureShown) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    CxImage* reduced = Plain(100, 75, qRgb(0, 200, 0));
    CItemFile* item = Item(4000, 3000, reduced);
    ASSERT_TRUE(wnd->ShowItem(item));
    wnd->GetThumbManager()->StopJob();
    EXPECT_EQ(wnd->GetShownImage(), reduced);
    SendMessage(wnd, UM_SET_ITEM_THUMB_PTR, WPARAM(item), LPARAM(0));
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_EQ(wnd->GetShownImage(), reduced);
    EXPECT_EQ(item->GetCurrentImage(), reduced);
}

TEST_F(ImageWndDisplayTest, ALargeFileIsShownFromItsThumbnailUntilTheWorkerDelivers) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        fixtures::WriteFile(dir.filePath("big.jpg"), fixtures::EncodeJpeg(fixtures::Gradient(2400, 1800))));
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "big.jpg"));
    item->SetWidth(2400);
    item->SetHeight(1800);
    item->SetThumbnail(Plain(160, 120), true);
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(item.get()));
    EXPECT_EQ(wnd->GetShownImage(), item->GetThumbnailImage());
    EXPECT_EQ(wnd->GetContentSize(), QSize(800, 600)) << "laid out by the file's size at once";
    QElapsedTimer clock;
    clock.start();
    while (wnd->IsLoading() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(wnd->IsLoading());
    ASSERT_NE(wnd->GetShownImage(), nullptr);
    EXPECT_EQ(wnd->GetShownImage(), item->GetCurrentImage());
    // The smallest reduced decode that still fills the window.
    EXPECT_GE(wnd->GetShownImage()->GetWidth(), 800);
    EXPECT_LT(wnd->GetShownImage()->GetWidth(), 2400);
    EXPECT_EQ(wnd->GetContentSize(), QSize(800, 600));
    window.reset();
    EXPECT_EQ(item->GetOwner(), nullptr) << "the item goes back to the owner it had";
    EXPECT_EQ(item->GetImageMode(), 0);
}

} // namespace
