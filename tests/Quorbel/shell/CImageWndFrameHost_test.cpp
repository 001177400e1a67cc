// The picture window in a tab's work view, with the frame's own host.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "Quorbel/ui/ResourceManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "support/ImageFixtures.h"

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"

namespace {

TEST(ImageWndFrameHost, TheZoomToolsCommandsReachTheWorkViewAfterTheClick) {
    ASSERT_NE(GetImageWndHost(), nullptr);
    // The view's own zoom commands step the picture along the ladder.
    CWorkView view(2);
    view.resize(400, 300);
    CImageWnd* wnd = view.GetImageWnd();
    wnd->resize(400, 300);
    CItemFile item;
    item.SetWidth(200);
    item.SetHeight(100);
    QImage pixels(200, 100, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    item.SetWorkImage(new CxImage(pixels), true);
    ASSERT_TRUE(wnd->ShowItem(&item));
    wnd->SetInteractionMode(CImageWnd::kModeZoom);
    const double before = wnd->GetZoom();
    QTest::mouseClick(wnd, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(wnd->GetZoom(), before) << "posted, not run inside the click";
    QTest::qWait(20);
    EXPECT_EQ(wnd->GetZoom(), CImageWnd::LadderStep(before, true));
    // The right click comes back from the gesture tracker first, then posts its command.
    QTest::mouseClick(wnd, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
    QTest::qWait(20);
    EXPECT_EQ(wnd->GetZoom(), before);
    EXPECT_EQ(wnd->objectName(), "ImageWnd");
    ASSERT_TRUE(wnd->CloseImage(false));
    EXPECT_EQ(item.GetImageMode(), 0);
}

// A 6000 x 4000 JPEG in a tab's view: first its thumbnail under the "Loading..." badge, then the
// display picture without it. Both grabs are kept as PNG files.
TEST(ImageWndFrameHost, ALargeJpegShowsFromItsThumbnailUnderTheBadgeThenAtDisplaySize) {
    QTemporaryDir dir;
    QImage plate(120, 40, QImage::Format_RGB32);
    plate.fill(qRgb(250, 250, 250));
    ASSERT_TRUE(plate.save(dir.filePath("badge.png")));
    g_oResourceManager.SetLoadingImageFile(dir.filePath("badge.png"));
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(qRgb(30, 160, 60));
    ASSERT_TRUE(fixtures::WriteFile(dir.filePath("big.jpg"), fixtures::EncodeJpeg(picture)));

    const auto savedMode = theSettings.m_nViewerSizeMode;
    theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    CWorkView view(2);
    view.resize(800, 600);
    CImageWnd* wnd = view.GetImageWnd();
    ASSERT_NE(wnd, nullptr);
    wnd->resize(800, 600);
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "big.jpg"));
    item->SetWidth(6000);
    item->SetHeight(4000);
    QImage thumbnail(160, 107, QImage::Format_RGB32);
    thumbnail.fill(qRgb(200, 0, 0));
    item->SetThumbnail(new CxImage(thumbnail), true);

    ASSERT_TRUE(wnd->ShowItem(item.get()));
    ASSERT_TRUE(wnd->IsLoading());
    EXPECT_EQ(wnd->GetShownImage(), item->GetThumbnailImage());
    const QImage first = wnd->grab().toImage();
    const QPoint badge(400, 600 - 16 - 20);
    EXPECT_EQ(first.pixel(400, 300), qRgb(200, 0, 0)) << "the thumbnail, enlarged to the layout";
    EXPECT_GT(qGreen(first.pixel(badge)), 150) << "the badge over it";

    QElapsedTimer clock;
    clock.start();
    while (wnd->IsLoading() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(wnd->IsLoading());
    const QImage second = wnd->grab().toImage();
    const QRgb centre = second.pixel(400, 300);
    EXPECT_NEAR(qGreen(centre), 160, 8) << "the display picture";
    EXPECT_EQ(second.pixel(badge), centre) << "and no badge";
    EXPECT_GE(wnd->GetShownImage()->GetWidth(), 800);
    EXPECT_LT(wnd->GetShownImage()->GetWidth(), 6000) << "a reduced decode";
    const QString grabs = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(first.save(grabs + "/ImageWndLoading.png"));
    EXPECT_TRUE(second.save(grabs + "/ImageWndShown.png"));

    view.OnDestroy();
    EXPECT_EQ(item->GetImageMode(), 0);
    theSettings.m_nViewerSizeMode = savedMode;
    g_oResourceManager.SetLoadingImageFile(QString());
}

// A new size asks for a display picture of that size only once the resize is over: asking stops
// the worker and waits for it while events are delivered, and a resize comes in the middle of the
// frame's layout pass, which must not run again underneath itself.
TEST(ImageWndFrameHost, TheDisplayPictureOfANewSizeIsAskedForAfterTheResize) {
    QTemporaryDir dir;
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(qRgb(30, 160, 60));
    ASSERT_TRUE(fixtures::WriteFile(dir.filePath("big.jpg"), fixtures::EncodeJpeg(picture)));
    const auto savedMode = theSettings.m_nViewerSizeMode;
    theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    CWorkView view(2);
    view.resize(200, 150);
    view.show();
    CImageWnd* wnd = view.GetImageWnd();
    ASSERT_NE(wnd, nullptr);
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "big.jpg"));
    item->SetWidth(6000);
    item->SetHeight(4000);
    ASSERT_TRUE(wnd->ShowItem(item.get()));
    ASSERT_TRUE(QTest::qWaitFor([wnd] { return !wnd->IsLoading(); }, 60000));
    ASSERT_NE(wnd->GetThumbManager(), nullptr);
    EXPECT_LT(wnd->GetShownImage()->GetWidth(), 800);

    const quint64 jobs = wnd->GetThumbManager()->GetThread()->Generation();
    view.resize(800, 600);
    ASSERT_EQ(wnd->size(), QSize(800, 600));
    EXPECT_EQ(wnd->GetThumbManager()->GetThread()->Generation(), jobs) << "nothing asked inside the resize";
    EXPECT_TRUE(QTest::qWaitFor(
        [wnd] { return !wnd->IsLoading() && wnd->GetShownImage()->GetWidth() >= 800; }, 60000));

    view.OnDestroy();
    theSettings.m_nViewerSizeMode = savedMode;
}

} // namespace
