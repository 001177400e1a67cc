// A tab's view shows its pictures in the picture window, through items of its own that it frees
// once another picture is shown (ASan catches an item freed while the window still holds it).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "ImageWndFixture.h"
#include "Quorbel/image/CThumbManager.h"
#include "Quorbel/shell/WorkView.h"
#include "support/ImageFixtures.h"

using namespace imagewnd;

namespace {

// Puts generated JPEG files in a temporary directory, so that the view opens real files. Loading
// ends some time after the open call returns, so a test calls Delivered before it looks at the
// shown picture.
class WorkViewPictureTest : public ImageWndTest {
protected:
    QString Picture(const char* name, int width, int height) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(fixtures::WriteFile(path, fixtures::EncodeJpeg(fixtures::Gradient(width, height))));
        return path;
    }
    // Waits for the window's worker to deliver the display picture.
    static bool Delivered(CImageWnd* wnd) {
        // The picture arrives while this thread handles events, so the wait pumps the event loop
        // instead of blocking. After 10 seconds it gives up, and the false result fails the
        // caller's ASSERT.
        QElapsedTimer timer;
        timer.start();
        while (wnd->IsLoading() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !wnd->IsLoading();
    }
    QTemporaryDir dir;
};

TEST_F(WorkViewPictureTest, APictureFileShowsAndTheNextOneReplacesIt) {
    theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    CWorkView view(1);
    view.resize(400, 300);
    const QString first = Picture("first.jpg", 64, 48);
    const QString second = Picture("second.jpg", 32, 24);

    ASSERT_TRUE(view.OpenImageFile(first));
    CImageWnd* wnd = view.GetImageWnd();
    EXPECT_EQ(view.GetMode(), 2);
    EXPECT_EQ(view.GetCurrentPath(), first);
    EXPECT_EQ(wnd->GetImagePath(), first);
    ASSERT_TRUE(Delivered(wnd));
    ASSERT_NE(wnd->GetShownImage(), nullptr);
    EXPECT_EQ(wnd->GetShownImage()->GetWidth(), 64u);

    // wnd was fetched before this call, so the checks below also require the second picture to
    // land in the same window. The widths, 64 and then 32, tell the two pictures apart.
    ASSERT_TRUE(view.OnOpenEdit(2, second));
    EXPECT_TRUE(view.IsEditing());
    EXPECT_EQ(wnd->GetImagePath(), second);
    ASSERT_TRUE(Delivered(wnd));
    ASSERT_NE(wnd->GetShownImage(), nullptr);
    EXPECT_EQ(wnd->GetShownImage()->GetWidth(), 32u);
}

TEST_F(WorkViewPictureTest, AMissingFileOpensNothing) {
    CWorkView view(1);
    // filePath only composes a name, so no such file exists in the directory.
    EXPECT_FALSE(view.OpenImageFile(dir.filePath("gone.jpg")));
    EXPECT_EQ(view.GetImageWnd()->GetCurrentItem(), nullptr);
}

TEST_F(WorkViewPictureTest, APictureInMemoryShowsWithoutAFile) {
    CWorkView view(1);
    view.resize(400, 300);
    ASSERT_TRUE(view.ShowImageObject(std::unique_ptr<CxImage>(Plain(50, 40, qRgb(0, 0, 255)))));
    EXPECT_EQ(view.GetMode(), 2);
    // No wait for delivery here: a picture handed over in memory must be on show as soon as the
    // call returns.
    ASSERT_NE(view.GetImageWnd()->GetShownImage(), nullptr);
    EXPECT_EQ(view.GetImageWnd()->GetShownImage()->GetWidth(), 50u);
    EXPECT_FALSE(view.ShowImageObject(nullptr));
}

} // namespace
