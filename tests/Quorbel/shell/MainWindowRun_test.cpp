// The real main window, started the way the program starts from an empty home folder, on a folder
// of six 5120 x 2880 pictures (PNGs and progressive JPEGs): a picture opened with a double click
// while the thumbnails are still being made, back to the browser, another one opened, the window
// closed. Opening a picture lays the frame out anew while the picture window's worker is busy.
#include <QDir>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/image/CImageWnd.h"
#include "Quorbel/image/CThumbManager.h"
#include "Quorbel/image/CThumbThread.h"
#include "Quorbel/image/HostileFiles.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/WorkView.h"
#include "TestInstallation.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"

namespace {

constexpr int kWidth = 5120, kHeight = 2880;
constexpr int kWaitMs = 20000;

QImage BigPicture(int seed) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kWidth, kHeight);
    gradient.setColorAt(0, QColor::fromHsv(seed * 50 % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 50 + 180) % 360, 255, 90));
    painter.fillRect(image.rect(), gradient);
    return image;
}

class MainWindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        const QString home = m_home.filePath("home");
        const QString runtime = home + "/run";
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.Set("HOME", QFile::encodeName(home));
        m_env.Set("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        m_env.Set("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
        m_env.Set("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
        m_env.Set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        m_install = std::make_unique<TestInstallation>(
            "[General]\nShowTray=0\nConfirmExit=0\n[Update]\nAutocheck=0\n");
        m_folder = m_home.filePath("pictures");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        for (int i = 0; i < 6; ++i) {
            const QImage picture = BigPicture(i);
            const QString name = QStringLiteral("%1/p%2").arg(m_folder).arg(i);
            if (i % 2 == 0)
                ASSERT_TRUE(picture.save(name + ".png", "PNG", 80));
            else
                ASSERT_TRUE(fixtures::WriteFile(name + ".jpg",
                                                fixtures::EncodeJpeg(picture, ENCODE_PROGRESSIVE, 85)));
        }
    }
    void TearDown() override {
        theApp.ExitInstance();
        TestInstallation::ResetSettings();
    }

    static CWorkView* View() { return g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr; }
    static CShellListCtrl* List() { return View() ? View()->GetFileList() : nullptr; }
    // The picture is in the picture window at its display size.
    static bool PictureShown() {
        CImageWnd* wnd = View() ? View()->GetImageWnd() : nullptr;
        return View()->GetMode() == 2 && wnd && !wnd->IsLoading() && wnd->GetShownImage() &&
               wnd->GetShownImage()->GetWidth() > 160;
    }
    // As the window system reports one: press, release, double click, release.
    static void DoubleClickItem(int index) {
        CShellListCtrl* list = List();
        QWidget* viewport = list->GridView()->viewport();
        const QPoint at =
            list->GridView()->visualRect(list->GetSelectionModel()->model()->index(index, 0)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    static bool ThumbnailPassRunning() {
        CThumbManager* manager = List()->GetThumbManager();
        return manager && !manager->GetThread()->Done().WaitFor(0);
    }
    static bool ThumbnailPassDone() {
        CThumbManager* manager = List()->GetThumbManager();
        return manager && manager->GetThread()->Done().WaitFor(0);
    }

    QString m_folder;
    std::unique_ptr<TestInstallation> m_install;

private:
    QTemporaryDir m_home;
    ScopedEnvironment m_env;
};

TEST_F(MainWindowRun, OpensPicturesWhileTheThumbnailsAreMadeGoesBackAndCloses) {
    ASSERT_TRUE(
        theApp.InitInstance({"Quorbel", "/b", m_folder}, m_install->Program(), m_install->LocalData()));
    ASSERT_NE(g_pMainFrame, nullptr);
    ASSERT_TRUE(List() && List()->GetItemCount() == 6);
    ASSERT_TRUE(QTest::qWaitFor(ThumbnailPassRunning, kWaitMs)) << "the thumbnails are being made";

    DoubleClickItem(0);
    ASSERT_TRUE(QTest::qWaitFor(PictureShown, kWaitMs));
    EXPECT_EQ(g_pMainFrame->CurrentLayoutMode(), kViewer);
    EXPECT_TRUE(View()->GetImageWnd()->GetImagePath().endsWith("p0.png"));

    QTest::keyClick(View()->GetImageWnd(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return View()->GetMode() == 1; }, kWaitMs));
    EXPECT_EQ(g_pMainFrame->CurrentLayoutMode(), kBrowser);

    DoubleClickItem(1);
    ASSERT_TRUE(QTest::qWaitFor(PictureShown, kWaitMs));
    EXPECT_TRUE(View()->GetImageWnd()->GetImagePath().endsWith("p1.jpg"));

    EXPECT_TRUE(g_pMainFrame->close());
}

// Files that block or hold no picture among real ones, and a sub-folder whose collage meets a FIFO
// held open by its writer: the list settles, F5 reads the folder again and the window still
// answers its keys at once.
TEST_F(MainWindowRun, AFolderOfFilesThatBlockOrHoldNoPictureLeavesTheWindowAnswering) {
    hostile::HostileFiles files(m_folder);
    ASSERT_TRUE(QDir(m_folder).mkdir("inner"));
    hostile::HostileFiles inner(m_folder + "/inner");
    ASSERT_TRUE(files.Made() && inner.Made());
    const int count =
        int(QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());

    const bool answered = files.Promptly([&] {
        ASSERT_TRUE(
            theApp.InitInstance({"Quorbel", "/b", m_folder}, m_install->Program(), m_install->LocalData()));
        ASSERT_TRUE(List() && List()->GetItemCount() == count);
        ASSERT_TRUE(QTest::qWaitFor(ThumbnailPassDone, kWaitMs)) << "the first pass settles";

        ASSERT_TRUE(g_pMainFrame->OnCommand(32833)); // Refresh, F5
        ASSERT_TRUE(QTest::qWaitFor(ThumbnailPassDone, kWaitMs)) << "the pass after F5 settles";
        ASSERT_EQ(List()->GetItemCount(), count);

        QWidget* grid = List()->GridView();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return List()->GetSelectionModel()->selectedIndexes().size() == count; }, 1000))
            << "Ctrl+A answers within a second";
        EXPECT_TRUE(g_pMainFrame->close());
    });
    EXPECT_TRUE(answered) << "a reader blocked on a FIFO";
}

} // namespace
