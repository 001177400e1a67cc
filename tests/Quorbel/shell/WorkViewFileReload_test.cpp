// A file command (quick rotate) rewrites the picture's file on the processing worker: afterwards the
// list item carries the new picture's facts and the picture window shows the new picture.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxImage.h"

namespace {

// Sends a file command to a real JPEG and waits, with the event loop turning, until the result
// shows in the list item or the picture window. The fixture writes wide.jpg at 64 by 32 and
// browses to its folder; each test then runs command 33712 and uses FileTurned to see when the
// file on disk has changed. WaitFor polls for up to 20 seconds and handles events between checks,
// because notices posted to this thread are delivered only then. It asks the condition once more
// at the end, so a result from the last pass still counts.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class FileReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(dir.filePath("wide.jpg"), "JPEG"));
        view.resize(400, 300);
        ASSERT_TRUE(view.GetFileList()->BrowsePath(dir.path()));
    }
    void TearDown() override { view.OnDestroy(); }
    // The size is read from the file anew on each call, so this turns true only once the disk
    // holds the rotated picture: 64 by 32 has become 32 by 64.
    bool FileTurned() const { return QImageReader(dir.filePath("wide.jpg")).size() == QSize(32, 64); }
    // The worker has ended its job and the notices it posted have been handled.
    void WaitForTurn(CItemFile* item) {
        ASSERT_TRUE(WaitFor([&] { return FileTurned() && item->GetWidth() != 0; }))
            << "width " << item->GetWidth();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Declared before the view and so destroyed after it: the folder outlives the list that
    // browses it.
    QTemporaryDir dir;
    CWorkView view{1};
};

TEST_F(FileReloadTest, AQuickRotatedFileGivesItsItemTheNewSizeAndDepth) {
    CShellListCtrl* list = view.GetFileList();
    CItemFile* item = list->FindItemByName("wide.jpg");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(list->SelectItemByName("wide.jpg"));
    ASSERT_TRUE(view.RouteCommand(33712));
    ASSERT_TRUE(WaitFor([&] { return FileTurned(); }));
    // The file can turn before the item learns of it, so the item gets a wait of its own.
    ASSERT_TRUE(WaitFor([&] { return item->GetWidth() == 32; }))
        << "the cell's information line reads " << item->GetWidth() << "x" << item->GetHeight() << "x"
        << item->GetBpp();
    EXPECT_EQ(item->GetHeight(), 64u);
    // The picture was made with 32 bits a pixel, but a colour JPEG holds three channels of 8 bits.
    EXPECT_EQ(item->GetBpp(), 24);
}

TEST_F(FileReloadTest, ThePictureWindowShowsTheRotatedFile) {
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("wide.jpg")));
    CImageWnd* window = view.GetImageWnd();
    // The image pointer can be null while the picture loads, so it is tested before IsValid.
    auto shown = [window] { return window->GetShownImage() && window->GetShownImage()->IsValid(); };
    ASSERT_TRUE(WaitFor(shown));
    CItemFile* item = window->GetCurrentItem();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(view.RouteCommand(33712));
    ASSERT_TRUE(WaitFor([&] { return FileTurned(); }));
    EXPECT_TRUE(WaitFor([&] {
        return shown() && window->GetShownImage()->GetHeight() > window->GetShownImage()->GetWidth();
    })) << "shown "
        << (shown() ? window->GetShownImage()->GetWidth() : -1) << "x"
        << (shown() ? window->GetShownImage()->GetHeight() : -1);
    // The reload must keep the same item object, not put a new one with the same path in its
    // place.
    EXPECT_EQ(window->GetCurrentItem(), item);
}

} // namespace
