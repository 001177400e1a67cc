// The Preview pane's picture window: fit and zoom, a file without a readable size, the GIF
// animation with each frame's own delay (not the one before it), the request of a new decode on resizing, the
// wallpaper states and drag scrolling.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

namespace {

// Application services under the test's control: the window asks the global services whether a
// layout is being restored, and the restoring flag is the answer it gets.
class LayoutServices : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QString(); }
    bool IsRestoringLayout() override { return restoring; }
    bool restoring = false;
};

// Replaces the global settings and services for one test and holds a 400 x 300 window, which the
// numbers in the tests build on. The window stays hidden unless a test calls show().
class PrevImageWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        theSettings.Load();
        // The old services are kept for TearDown, since the global pointer would otherwise outlive
        // the services member. They are swapped before the window is made, so that it meets the
        // test's own from its first call.
        m_saved = GetAppServices();
        SetAppServices(&services);
        wnd = std::make_unique<CPrevImageWnd>();
        wnd->resize(400, 300);
    }
    void TearDown() override {
        // The window goes first because it was given bare pointers to the items; the old services
        // return once the window can no longer call the test's own.
        wnd.reset();
        items.clear();
        SetAppServices(m_saved);
        theSettings.SetSettings(QString(), QString());
    }
    // The fixture owns the item. The bare pointer stays good while the vector grows, because
    // growth moves the unique_ptrs and not the items.
    CItemFile* Item(const QString& name) {
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        return items.back().get();
    }
    CItemFile* Picture(const QString& name, int width, int height) {
        fixtures::Gradient(width, height).save(dir.filePath(name));
        return Item(name);
    }
    // Shows the item and waits for the worker's picture.
    bool ShowAndWait(CItemFile* item) {
        wnd->ShowItem(item);
        // Runs the event loop while it polls, so the worker's result can arrive; after the default
        // 5 seconds it gives up and returns false.
        return QTest::qWaitFor([this] { return wnd->GetShownImage() && wnd->GetShownImage()->IsValid(); });
    }
    // Asks for the state the way a menu does before it opens: RouteUpdate fills in the CommandUI
    // and no command is sent.
    bool Checked(UINT id) const {
        CommandUI ui(id);
        wnd->RouteUpdate(ui);
        return ui.checked;
    }
    bool Enabled(UINT id) const {
        CommandUI ui(id);
        wnd->RouteUpdate(ui);
        return ui.enabled;
    }
    // buttons is the state after the event, so a press and a move pass the left button and a
    // release passes none. sendEvent runs the handler before it returns, so the result can be read
    // at once.
    void Mouse(QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(point), wnd->mapToGlobal(QPointF(point)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(wnd.get(), &event);
    }
    QPoint Drag(QPoint from, QPoint to) {
        const QPoint before = wnd->GetScrollPosition();
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        return wnd->GetScrollPosition() - before;
    }

    QTemporaryDir dir;
    LayoutServices services;
    std::unique_ptr<CPrevImageWnd> wnd;
    std::vector<std::unique_ptr<CItemFile>> items;

private:
    AppServices* m_saved = nullptr;
};

TEST_F(PrevImageWndTest, ASmallPictureInFitModeIsShownAtActualSizeInTheCentre) {
    // Fitting could enlarge the picture four times (400 / 100), but the zoom stops at 1.0.
    ASSERT_TRUE(ShowAndWait(Picture("small.png", 100, 50)));
    EXPECT_TRUE(wnd->IsFitMode());
    EXPECT_EQ(wnd->GetZoom(), 1.0);
    EXPECT_EQ(wnd->GetContentSize(), QSize(100, 50));
    // Content smaller than the window gets a negative position, half the difference: (100 - 400) /
    // 2 = -150 and (50 - 300) / 2 = -125.
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(-150, -125));
    EXPECT_TRUE(Checked(32918));
    EXPECT_FALSE(Checked(32917)) << "no Actual Size mark while fitting";
    EXPECT_TRUE(Checked(33001)) << "the zoom items compare the fitted zoom";

    const QImage shot = wnd->grab().toImage();
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(shot.save(folder + "/CPrevImageWnd.png"));
    const QColor background = CShellListCtrl::ColorOf(theSettings.m_crBackground);
    // The picture covers x 150 to 249 and y 125 to 174, so the first point lies in the margin and
    // the second within the picture.
    EXPECT_EQ(shot.pixelColor(10, 10), background);
    EXPECT_NE(shot.pixelColor(200, 150), background);
}

TEST_F(PrevImageWndTest, AResizeKeepsASmallPictureCentredAtOnce) {
    wnd->show();
    ASSERT_TRUE(ShowAndWait(Picture("small.png", 100, 50)));
    ASSERT_EQ(wnd->GetScrollPosition(), QPoint(-150, -125));
    // No event is processed between the resize and the check, so the new position must come from
    // the resize itself: (100 - 500) / 2 = -200 and (50 - 400) / 2 = -175.
    wnd->resize(500, 400);
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(-200, -175)) << "laid out again before the display picture";
}

TEST_F(PrevImageWndTest, ALargePictureShowsItsStartAfterEachLayout) {
    ASSERT_TRUE(ShowAndWait(Picture("large.png", 800, 600)));
    wnd->SetZoom(1.0);
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(0, 0)) << "only small content is centred";
}

TEST_F(PrevImageWndTest, ALargePictureFitsAndZoomCommandsSetTheZoom) {
    ASSERT_TRUE(ShowAndWait(Picture("large.png", 800, 600)));
    EXPECT_EQ(wnd->GetZoom(), 0.5);
    EXPECT_EQ(wnd->GetContentSize(), QSize(400, 300));
    EXPECT_TRUE(Checked(33003));

    // A zoom command leaves fit mode, here for 2.0 times 800 x 600. 32917 sets 1.0 without
    // fitting, and 32918 goes back to the fitted 0.5.
    EXPECT_TRUE(wnd->RouteCommand(33008));
    EXPECT_FALSE(wnd->IsFitMode());
    EXPECT_EQ(wnd->GetContentSize(), QSize(1600, 1200));
    EXPECT_TRUE(Checked(33008));
    EXPECT_FALSE(Checked(32918));
    EXPECT_TRUE(wnd->RouteCommand(32917));
    EXPECT_TRUE(Checked(32917));
    EXPECT_EQ(wnd->GetContentSize(), QSize(800, 600));
    EXPECT_TRUE(wnd->RouteCommand(32918));
    EXPECT_EQ(wnd->GetContentSize(), QSize(400, 300));
}

TEST_F(PrevImageWndTest, AFileWithoutAReadableSizeLaysOutAndDrawsNothing) {
    ASSERT_TRUE(fixtures::WriteFile(dir.filePath("broken.png"), QByteArray("not a picture")));
    CItemFile* item = Item("broken.png");
    // A thumbnail set by hand gives the window something to draw even though the file yields no
    // size; red would stand out against the background.
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    item->SetThumbnail(new CxImage(red), true);
    // The size has to come from the file and not from the 20 pixels of the thumbnail, or the test
    // would prove nothing.
    ASSERT_EQ(item->GetWidth(), 0u);
    wnd->ShowItem(item);
    ASSERT_NE(wnd->GetShownImage(), nullptr);
    EXPECT_TRUE(wnd->GetContentSize().isEmpty());
    const QImage shot = wnd->grab().toImage();
    const QColor background = CShellListCtrl::ColorOf(theSettings.m_crBackground);
    EXPECT_EQ(shot.pixelColor(200, 150), background);
    EXPECT_EQ(shot.pixelColor(0, 0), background);
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    // Returning false passes the event on, so the widget still paints.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

TEST_F(PrevImageWndTest, AFileThatCannotBeDecodedAfterAPictureRepaintsWithoutIt) {
    wnd->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.get()));
    ASSERT_TRUE(ShowAndWait(Picture("shown.png", 100, 50)));
    // Paints still due for the first picture are done before counting starts, or they would count
    // as the repaint looked for.
    QCoreApplication::processEvents();
    ASSERT_TRUE(
        fixtures::WriteFile(dir.filePath("page.jpg"), QByteArray("<html><body>no picture</body></html>")));
    PaintCounter counter;
    wnd->installEventFilter(&counter);
    wnd->ShowItem(Item("page.jpg"));
    // The window must not go on showing the other file's picture on screen.
    EXPECT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; }, 5000));
    EXPECT_TRUE(!wnd->GetShownImage() || !wnd->GetShownImage()->IsValid());
    wnd->removeEventFilter(&counter);
}

TEST_F(PrevImageWndTest, AnAnimatedGifShowsEachFrameForItsOwnDelay) {
    const QList<int> pixels = {0, 1, 1, 0};
    // Delays are in hundredths of a second: 5, 0 and 12 become 50, 100 and 120 ms.
    ASSERT_TRUE(fixtures::WriteFile(dir.filePath("moving.gif"),
                                    fixtures::AnimatedGif(2, 2, {pixels, pixels, pixels}, qRgb(255, 0, 0),
                                                          qRgb(0, 0, 255), QList<int>{5, 0, 12})));
    ASSERT_TRUE(ShowAndWait(Item("moving.gif")));
    EXPECT_EQ(wnd->AnimationInterval(), 200) << "the first step waits 200 ms";
    // Starting on the last frame makes the first step wrap round to frame 0.
    EXPECT_EQ(wnd->AnimationFrame(), 2);
    // The GIF reader keeps a delay below 2 hundredths as 100 ms, as browsers show it.
    const int expected[][2] = {{0, 50}, {1, 100}, {2, 120}, {0, 50}};
    for (const auto& [frame, delay] : expected) {
        wnd->OnAnimationTimer();
        EXPECT_EQ(wnd->AnimationFrame(), frame);
        EXPECT_EQ(wnd->AnimationInterval(), delay) << "frame " << frame;
    }
    wnd->ShowItem(nullptr);
    EXPECT_EQ(wnd->AnimationInterval(), -1);
}

TEST_F(PrevImageWndTest, FramesAreReadAsTheyAreShownAndADamagedOneEndsTheAnimation) {
    // The second frame's data ends after two of its four pixels.
    const QRect screen(0, 0, 2, 2);
    // Index 0 is red and 1 is blue, so a red pixel later proves that neither the damaged frame nor
    // the one after it was drawn.
    const QList<fixtures::GifFrameSpec> frames = {
        {screen, {0, 0, 0, 0}, 5}, {screen, {1, 1}, 5}, {screen, {1, 1, 1, 1}, 5}};
    ASSERT_TRUE(fixtures::WriteFile(
        dir.filePath("damaged.gif"),
        fixtures::GifAnimation(screen.size(), {qRgb(255, 0, 0), qRgb(0, 0, 255)}, 0, frames)));
    ASSERT_TRUE(ShowAndWait(Item("damaged.gif")));
    ASSERT_EQ(wnd->AnimationInterval(), 200) << "the later frames are not read before the first is shown";
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->AnimationFrame(), 0);
    // Setting the alpha bits leaves the comparison to the colour, as qRgb gives full alpha.
    EXPECT_EQ(wnd->GetShownImage()->ToQImage().pixel(1, 1) | 0xFF000000, qRgb(255, 0, 0));
    // The frame shown still tells how many there are, so that news of the item starts again.
    EXPECT_EQ(wnd->GetShownImage()->GetNumFrames(), 3);
    // News of the item starts the animation afresh: the wait is 200 ms again, the next step shows
    // frame 0, and the one after reaches the damaged frame, where the timer stops and the interval
    // reads -1.
    SendMessage(wnd.get(), UM_ITEM_UPDATED);
    EXPECT_EQ(wnd->AnimationInterval(), 200);
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->AnimationFrame(), 0);
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->AnimationInterval(), -1);
    ASSERT_TRUE(wnd->GetShownImage()->IsValid());
    EXPECT_EQ(wnd->GetShownImage()->ToQImage().pixel(1, 1) | 0xFF000000, qRgb(255, 0, 0))
        << "the last frame stays";
    wnd->OnAnimationTimer();
    EXPECT_EQ(wnd->AnimationInterval(), -1);
}

TEST_F(PrevImageWndTest, AOneFrameGifIsNotAnimated) {
    // The frame has a delay of its own, but with no other frame to change to no timer is started.
    ASSERT_TRUE(fixtures::WriteFile(
        dir.filePath("still.gif"),
        fixtures::AnimatedGif(2, 2, {{0, 1, 1, 0}}, qRgb(255, 0, 0), qRgb(0, 0, 255), 5)));
    ASSERT_TRUE(ShowAndWait(Item("still.gif")));
    EXPECT_EQ(wnd->AnimationInterval(), -1);
}

struct ResizeCase {
    const char* name;
    bool restoring;
    bool requested;
};

class PrevImageResizeTest : public PrevImageWndTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(PrevImageResizeTest, ResizingInFitModeAsksForTheNewSize) {
    // A hidden widget is told of its new size only when shown.
    wnd->resize(200, 150);
    wnd->show();
    ASSERT_TRUE(ShowAndWait(Picture("large.png", 800, 600)));
    // 800 x 600 fits into 200 x 150 at 0.25, so the decoded picture is 200 wide.
    ASSERT_EQ(wnd->GetShownImage()->GetWidth(), 200);
    // Set after the first picture has come, so that it affects the resize alone.
    services.restoring = GetParam().restoring;
    // The generation rises with a new request, so comparing it with this value tells whether one
    // was made.
    const quint64 jobs = wnd->GetThumbManager()->GetThread()->Generation();
    wnd->resize(400, 300);
    // Asked for once the resize is over, never inside it.
    EXPECT_EQ(wnd->GetThumbManager()->GetThread()->Generation(), jobs);
    // Runs what the resize left queued; while a layout is restored, nothing may be asked for even
    // now.
    QCoreApplication::processEvents();
    EXPECT_EQ(wnd->GetThumbManager()->GetThread()->Generation() > jobs, GetParam().requested);
    if (GetParam().requested) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return wnd->GetShownImage()->GetWidth() == 400; }));
    }
}

const ResizeCase kResizeCases[] = {{"AfterTheLayoutIsInPlace", false, true},
                                   {"NotWhileALayoutIsRestored", true, false}};

INSTANTIATE_TEST_SUITE_P(Layouts, PrevImageResizeTest, ::testing::ValuesIn(kResizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrevImageWndTest, RestoreNeedsNoPictureWhileTheOtherWallpaperItemsDo) {
    EXPECT_TRUE(Enabled(33102));
    // These need a picture to work on; 33102 restores and so is enabled without one.
    for (UINT id : {33099u, 33100u, 33101u})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(32806));
    ASSERT_TRUE(ShowAndWait(Picture("a.png", 100, 50)));
    for (UINT id : {33099u, 33100u, 33101u, 33102u})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(PrevImageWndTest, ADragScrollsOnlyAPictureLargerThanTheWindow) {
    wnd->show();
    ASSERT_TRUE(ShowAndWait(Picture("small.png", 100, 50)));
    EXPECT_EQ(Drag(QPoint(200, 150), QPoint(150, 100)), QPoint(0, 0));

    ASSERT_TRUE(ShowAndWait(Picture("large.png", 800, 600)));
    wnd->SetZoom(1.0);
    ASSERT_TRUE(wnd->IsScrollable());
    // The picture follows the pointer: moving it 50 left and 50 up raises the position by 50 each
    // way.
    EXPECT_EQ(Drag(QPoint(200, 150), QPoint(150, 100)), QPoint(50, 50));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

} // namespace
