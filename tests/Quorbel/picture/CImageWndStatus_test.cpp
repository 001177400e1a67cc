// The picture window's status texts, caption and tab.
#include <QTemporaryDir>

#include "ImageWndFixture.h"
#include "support/ImageFixtures.h"
#include "support/ScopedLanguage.h"

using namespace imagewnd;

namespace {

class ImageWndStatusTest : public ImageWndTest {
protected:
    // A file item of the folder showing the picture decoded from data.
    CItemFile* FileItem(const QString& name, const QByteArray& data) {
        // The picture is written to disk and loaded back, so the item names a file that exists
        // while its work image is decoded from the same bytes. Width and height are recorded as
        // well, because the window's layout goes by the item's size, not by the picture's.
        EXPECT_TRUE(fixtures::WriteFile(dir.filePath(name), data));
        auto* picture = new CxImage;
        EXPECT_TRUE(picture->Load(dir.filePath(name)));
        CItemFile* item = CItemFileFromFolderAndName(dir.path(), name);
        item->SetWidth(picture->GetWidth());
        item->SetHeight(picture->GetHeight());
        item->SetWorkImage(picture, true);
        items.emplace_back(item);
        return item;
    }
    QTemporaryDir dir;
};

TEST_F(ImageWndStatusTest, TheStatusBarDescribesTheShownItem) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    // Fitting 800x600 into 400x300 gives a zoom of 0.5. The text shows it as 50% and the slider
    // stands at half the percentage, 25.
    CItemFile* item = FileItem("sunset.jpg", fixtures::EncodeJpeg(fixtures::Gradient(800, 600)));
    ASSERT_TRUE(wnd->ShowItem(item));
    EXPECT_EQ(host.Text(32989), item->GetDisplayName());
    EXPECT_FALSE(host.Text(32989).isEmpty());
    EXPECT_EQ(host.Text(32990), item->GetSizeText());
    EXPECT_EQ(host.Text(32991), item->GetDimensionText());
    EXPECT_EQ(host.Text(32996), "50%");
    EXPECT_EQ(host.Slider(), 25);
    EXPECT_FALSE(host.Shown(112)) << "a single picture has no pages";
    EXPECT_FALSE(host.Shown(32994)) << "no camera text";

    wnd->CloseImage(false);
    // The status bar is refreshed explicitly after closing, and with no item its texts must become
    // empty rather than keep those of sunset.jpg.
    wnd->UpdateStatusBar();
    EXPECT_TRUE(host.Text(32989).isEmpty());
    EXPECT_TRUE(host.Text(32991).isEmpty());
    EXPECT_FALSE(host.Shown(158));
}

TEST_F(ImageWndStatusTest, ThePageIndicatorShowsOnlyForAMultiPagePictureThatIsNoGif) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    QImage page(64, 48, QImage::Format_RGB32);
    page.fill(Qt::darkGreen);
    ASSERT_TRUE(wnd->ShowItem(FileItem("pages.tif", fixtures::MultiPageTiff({page, page, page}))));
    EXPECT_TRUE(host.Shown(112));
    EXPECT_EQ(host.Text(112), "1 / 3");

    ASSERT_TRUE(
        wnd->ShowItem(FileItem("moving.gif", fixtures::AnimatedGif(2, 2, {{0, 1, 1, 0}, {1, 1, 0, 0}},
                                                                   qRgb(255, 0, 0), qRgb(0, 0, 255), 10))));
    // Makes sure that the GIF really loaded with several frames. With a single frame the page
    // indicator would be hidden anyway and the next check would prove nothing.
    ASSERT_GT(wnd->GetShownImage()->GetNumFrames(), 1);
    EXPECT_FALSE(host.Shown(112));
}

TEST_F(ImageWndStatusTest, CaptionAndTabNameTheItemOrSayThereIsNone) {
    ScopedLanguage language("[IMAGE]\nID_NO_IMAGES=No pictures\n");
    ASSERT_TRUE(language.Ok());
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    // No item has been shown yet, so both titles are requested by hand. Further down ShowItem
    // alone has to bring caption, tab and address up to date.
    wnd->UpdateFrameTitle();
    wnd->UpdateTabTitle();
    EXPECT_EQ(host.caption, "Quorbel - [ No pictures ]");
    EXPECT_EQ(host.tabTitle, "No pictures");
    EXPECT_TRUE(host.tabIcon.isNull()) << "the frame's default tab icon";

    CItemFile* item = FileItem("harbour.jpg", fixtures::EncodeJpeg(fixtures::Gradient(64, 32)));
    ASSERT_TRUE(wnd->ShowItem(item));
    EXPECT_EQ(host.caption, "Quorbel - [ " + item->GetDisplayName() + " ]");
    EXPECT_EQ(host.tabTitle, item->GetLabel());
    EXPECT_EQ(host.address, item->GetFolder());
    ASSERT_FALSE(host.tabIcon.isNull());
    // A 64x32 picture scaled into 16x16 becomes 16x8 and leaves four white rows above and below.
    // Pixel (0, 0) therefore lies in the margin and (8, 8) in the picture.
    const QImage icon = host.tabIcon.pixmap(16, 16).toImage();
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixel(0, 0), qRgb(255, 255, 255)) << "a wide picture sits centred on white";
    EXPECT_NE(icon.pixel(8, 8), qRgb(255, 255, 255));
}

TEST_F(ImageWndStatusTest, WithoutALanguageTextTheCaptionIsTheApplicationName) {
    // The section exists but lacks ID_NO_IMAGES, and then the caption drops the brackets too
    // instead of showing an empty pair.
    ScopedLanguage language("[IMAGE]\n");
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    wnd->UpdateFrameTitle();
    EXPECT_EQ(host.caption, "Quorbel");
}

} // namespace
