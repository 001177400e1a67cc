// The real main window, started the way the program starts from an empty home folder, on a folder
// of six 5120 x 2880 pictures (PNGs and progressive JPEGs): a picture opened with a double click
// while the thumbnails are still being made, back to the browser, another one opened, the window
// closed. Opening a picture lays the frame out anew while the picture window's worker is busy.
#include <QDir>
#include <QItemSelectionModel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "NewUserHome.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/HostileFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/SingleInstance.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "TestInstallation.h"
#include "support/ImageFixtures.h"
#include "tests/platform/codecs/CodecFixture.h"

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

// The program as a new user starts it: an empty home folder and empty XDG folders, the runtime
// folder where the single-instance lock and socket go.
class FreshHome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_user.Make());
        m_folder = m_user.Pictures();
        m_runtime = m_user.Runtime();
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

    bool StartBrowsing() const { return m_user.StartBrowsing(); }

    QString m_folder;
    QString m_runtime;

private:
    NewUserHome m_user;
};

// Six 5120 x 2880 pictures, PNGs and progressive JPEGs, in the folder.
class MainWindowRun : public FreshHome {
protected:
    void SetUp() override {
        FreshHome::SetUp();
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
};

TEST_F(MainWindowRun, OpensPicturesWhileTheThumbnailsAreMadeGoesBackAndCloses) {
    ASSERT_TRUE(StartBrowsing());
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

// The position in the list of the item named name; -1 when the list has none.
int ListPosition(CShellListCtrl* list, const QString& name) {
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (CItemFile* item = list->GetItemAt(i); item && item->GetFileName() == name)
            return i;
    return -1;
}

// Files that block or hold no picture among real ones, a metafile whose decoder once took the
// program down, and a sub-folder whose collage meets a FIFO held open by its writer: the list
// settles, F5 reads the folder again, the window still answers its keys at once, and the files
// without a picture show the broken-file cell (a white box with the type's icon) while the
// metafile shows its picture.
TEST_F(MainWindowRun, AFolderOfFilesThatBlockOrHoldNoPictureLeavesTheWindowAnswering) {
    hostile::HostileFiles files(m_folder);
    ASSERT_TRUE(QDir(m_folder).mkdir("inner"));
    hostile::HostileFiles inner(m_folder + "/inner");
    ASSERT_TRUE(files.Made() && inner.Made());
    ASSERT_TRUE(fixtures::WriteFile(m_folder + "/shapes.wmf", FilledShapesWmf()));
    const int count =
        int(QDir(m_folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());

    const bool answered = files.Promptly([&] {
        ASSERT_TRUE(StartBrowsing());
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

        const int shapes = ListPosition(List(), "shapes.wmf");
        ASSERT_GE(shapes, 0);
        EXPECT_NE(List()->GetItemAt(shapes)->GetListImage(), nullptr) << "the metafile shows its picture";
        for (const char* name : {"page.jpg", "zeros.jpg"}) {
            const int position = ListPosition(List(), name);
            ASSERT_GE(position, 0) << name;
            CItemFile* item = List()->GetItemAt(position);
            EXPECT_EQ(item->GetListImage(), nullptr) << name << " has no picture to show";
            // Painted, the cell stores where its picture area lies.
            List()->EnsureVisible(position);
            const QImage shown = List()->GridView()->viewport()->grab().toImage();
            QBRect box;
            item->GetPartRect(kPartPicture, box);
            const QRect area = box.ToQRect();
            ASSERT_FALSE(area.isEmpty()) << name;
            ASSERT_TRUE(shown.rect().contains(area)) << name;
            EXPECT_EQ(shown.pixelColor(area.left() + 2, area.top() + 2), QColor(Qt::white)) << name;
        }
        EXPECT_TRUE(g_pMainFrame->close());
    });
    EXPECT_TRUE(answered) << "a reader blocked on a FIFO";
}

// The resident size of this process.
qint64 ResidentBytes() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// A second start hands the running program a picture to edit, as "/e path" does, and waits for
// its answer while the program's event loop runs; true once answered.
bool HandOverEdit(const QString& socketPath, const QString& path) {
    auto answer = std::async(std::launch::async, [&] {
        return SendHandOver(socketPath, {COPYDATA_EDIT, path, {}});
    });
    const bool ended =
        QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        kHandOverTimeoutMs + 1000);
    return ended && answer.get() == HandOverResult::Answered;
}

// A small JPEG handed over to be edited, its tab left open (no undo copy while it is unedited); then a JPEG
// 2000 of a few hundred bytes whose header says 11000 x 11000, handed over to be edited ten times, each tab
// closed once its picture window has settled: the whole picture is more than the decode limit allows, so the
// window tells it cannot show it and why, and the program's memory goes back.
TEST_F(FreshHome, EditHandOversOfAHugePictureGiveTheirMemoryBack) {
    constexpr qint64 kAllowed = 300 << 20;
    const QString huge = m_folder + "/huge.j2k";
    const QString small = m_folder + "/small.jpg";
    ASSERT_TRUE(fixtures::WriteFile(huge, fixtures::BlankJpeg2000(11000, 3, 6)));
    ASSERT_TRUE(fixtures::WriteFile(small, fixtures::EncodeJpeg(BigPicture(1).scaled(400, 225), 0, 80)));
    ASSERT_TRUE(StartBrowsing());
    ASSERT_TRUE(List() && List()->GetItemCount() == 2);
    ASSERT_TRUE(QTest::qWaitFor(ThumbnailPassDone, kWaitMs));
    ASSERT_TRUE(HandOverEdit(m_runtime + "/QuorbelMainWnd3", small));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return View()->GetImageWnd()->GetImagePath() == small && PictureShown(); }, kWaitMs));
    // Shown, not yet edited: no undo copy is held beside its pixels.
    CItemFile* shown = View()->GetImageWnd()->GetCurrentItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->HasEditHistory());
    EXPECT_EQ(shown->GetBackupImageIfLoaded(), nullptr);
    EXPECT_EQ(shown->GetSecondImage(), nullptr);
    const int tabs = int(g_pMainFrame->TabArea()->Tabs().size());
    const qint64 start = ResidentBytes();
    ASSERT_GT(start, 0);

    qint64 highest = start;
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(HandOverEdit(m_runtime + "/QuorbelMainWnd3", huge)) << "round " << round;
        ASSERT_EQ(int(g_pMainFrame->TabArea()->Tabs().size()), tabs + 1) << "round " << round;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                CImageWnd* wnd = View() ? View()->GetImageWnd() : nullptr;
                return wnd && View()->GetMode() == 2 && wnd->GetImagePath() == huge && wnd->HasLoadFailed();
            },
            kWaitMs))
            << "round " << round;
        EXPECT_EQ(g_pMainFrame->CurrentLayoutMode(), kEditMode);
        EXPECT_TRUE(View()->GetImageWnd()->LoadFailureText().contains(QLatin1String("MB allowed")))
            << "the window names the decoder's reason: "
            << qPrintable(View()->GetImageWnd()->LoadFailureText());
        highest = std::max(highest, ResidentBytes());
        ASSERT_TRUE(g_pMainFrame->CloseTab(g_pMainFrame->GetActiveChildFrame())) << "round " << round;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return int(g_pMainFrame->TabArea()->Tabs().size()) == tabs; }, kWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const qint64 end = ResidentBytes();
    EXPECT_LE(end - start, kAllowed) << "from " << (start >> 20) << " MB to " << (end >> 20) << " MB, "
                                     << (highest >> 20) << " MB at most";
}

int TabCount() {
    int count = 0;
    for (QTabWidget* group : g_pMainFrame->TabArea()->Groups())
        count += group->count();
    return count;
}

bool ViewHasFocus() {
    QWidget* focus = QApplication::focusWidget();
    CWorkView* view = g_pMainFrame->GetActiveWorkView();
    return focus && view && (focus == view || view->isAncestorOf(focus));
}

// Right after the start, before any click into the window, the active tab's view has the focus
// and the window's keys work: F4 opens the address field with its history. A new tab's view takes
// the focus, and so does the view of a tab activated again.
TEST_F(FreshHome, TheWindowsKeysWorkRightAfterTheStart) {
    ASSERT_TRUE(StartBrowsing());
    QWidget* window = g_pMainFrame->FrameWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(ViewHasFocus()) << QApplication::focusWidget()->metaObject()->className();

    CBreadcrumbBar* bar = g_pMainFrame->GetActiveChildFrame()->AddressBar();
    ASSERT_TRUE(bar);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_TRUE(bar->IsEditMode());
    EXPECT_TRUE(bar->GetAddressCombo()->view()->isVisible());
    bar->GetAddressCombo()->hidePopup();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    const int tabs = TabCount();
    CChildFrame* first = g_pMainFrame->GetActiveChildFrame();
    ASSERT_TRUE(g_pMainFrame->OnCommand(32976));
    ASSERT_EQ(TabCount(), tabs + 1);
    EXPECT_NE(g_pMainFrame->GetActiveChildFrame(), first);
    EXPECT_TRUE(ViewHasFocus());
    g_pMainFrame->GetShellTreeCtrl()->setFocus();
    QTabWidget* group = g_pMainFrame->TabArea()->ActiveGroup();
    group->setCurrentWidget(first);
    EXPECT_EQ(g_pMainFrame->GetActiveChildFrame(), first);
    EXPECT_TRUE(ViewHasFocus());
    EXPECT_TRUE(g_pMainFrame->close());
}

// File > Exit closes the window as its close button does.
TEST_F(FreshHome, ExitIsEnabledAndClosesTheWindow) {
    constexpr UINT kExit = 57665;
    ASSERT_TRUE(StartBrowsing());
    QWidget* window = g_pMainFrame->FrameWindow();
    ASSERT_TRUE(window->isVisible());
    CommandUI exit(kExit);
    EXPECT_TRUE(g_pMainFrame->Actions()->RouteUpdate(exit));
    EXPECT_TRUE(exit.enabled);
    EXPECT_TRUE(g_pMainFrame->Actions()->Route(kExit));
    EXPECT_FALSE(window->isVisible());
}

// Where the close button sends the window to the tray, File > Exit still closes it (and takes the
// icon away, which a window sent to the tray keeps).
TEST_F(FreshHome, ExitClosesAlsoWhenTheCloseButtonGoesToTheTray) {
    ASSERT_TRUE(StartBrowsing());
    theSettings.m_nShowTray = 1;
    theSettings.m_nCloseTray = 1;
    g_pMainFrame->AddTrayIcon();
    QWidget* window = g_pMainFrame->FrameWindow();
    EXPECT_TRUE(g_pMainFrame->Actions()->Route(57665));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(g_pMainFrame->HasTrayIcon());
}

} // namespace
