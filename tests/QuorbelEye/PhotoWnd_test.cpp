/*
 * Drives a photo window inside a real 800 by 600 main window and checks its zoom, layout, mouse,
 * cache, menu, drop and overlay behaviour. A fake host answers the window's questions from plain
 * fields and gives it three recorders as targets for its messages. Posted messages stay queued, so
 * a test has to call Deliver() before it reads what a recorder got. Painting with grab() is what
 * moves zooms, fades and the caption along, so tests count paints instead of waiting on a clock.
 * Pictures are generated into a temporary directory, while the settings and the image cache are
 * shared by the whole process and put back after each test.
 */
#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>

#include "QBUtils/Settings.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "QuorbelEye/IPhotoWndDropTarget.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/PhotoWnd.h"
#include "QuorbelEye/PhotoWndHost.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"

using QuorbelEye::CPhotoWnd;
using QuorbelEye::PhotoFolder;
using QuorbelEye::PhotoItem;

namespace {

struct Posted {
    // The parameters are kept raw because the place of the value depends on the code: commands and
    // UM_PHOTOCMD_ENABLE have theirs in wParam, and Values() reads lParam for other codes.
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
};

// Takes what the window posts to the view, the strip and the command bar.
class Recorder : public QObject, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        posted.append({code, wParam, lParam});
        // Mode changes reach the image cache only when a test sets the flag, so in other tests the
        // recorder merely notes them.
        if (code == UM_IMAGE_MODE_CHANGED && cache)
            ImageMemoryCache::GetInstance()->OnImageModeChanged(wParam, lParam);
        return 0;
    }
    // Message events go to OnMessage first; whatever is not one falls through to QObject, which
    // keeps the object's normal event handling.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    // Keeps the order of arrival, so a test can compare the whole list and thereby also catch a
    // missing, extra or swapped command.
    QList<UINT> Commands() const {
        QList<UINT> commands;
        for (const Posted& p : posted)
            if (p.code == WM_COMMAND)
                commands << UINT(p.wParam);
        return commands;
    }
    QList<LPARAM> Values(UINT code) const {
        QList<LPARAM> values;
        for (const Posted& p : posted)
            if (p.code == code)
                values << (code == QuorbelEye::UM_PHOTOCMD_ENABLE ? LPARAM(p.wParam) : p.lParam);
        return values;
    }
    QList<Posted> posted;
    bool cache = false;
};

class FakeHost : public QuorbelEye::PhotoWndHost {
public:
    QObject* View() override { return &view; }
    QObject* FilmStrip() override { return &strip; }
    QObject* CommandBar() override { return &bar; }
    // The tests run without a document, so a code path exercised here has to cope with null.
    QuorbelEye::CPhotoViewerDoc* Document() override { return nullptr; }
    QWidget* Frame() override { return &frame; }
    bool IsFullScreen() override { return fullScreen; }
    bool IsFilmStripVisible() override { return stripVisible; }
    bool IsCommandBarVisible() override { return barVisible; }
    void EnterFullScreen() override { ++fullScreenEntered; }
    // Keeps just the latest form asked for, not how often it was asked.
    void ShowFitButton(bool fitForm) override { fitButtonFitForm = fitForm; }
    void ShowPopup(Popup, bool) override {}
    int GetPopupAlpha(Popup) override { return 255; }
    void SetPopupAlpha(Popup, int) override {}

    Recorder view, strip, bar;
    // Declared after the recorders, so it is destroyed before them, and its central widget, the
    // photo window, goes while its message targets still exist.
    QMainWindow frame;
    bool fullScreen = false;
    bool stripVisible = false;
    bool barVisible = true;
    int fullScreenEntered = 0;
    bool fitButtonFitForm = false;
};

class PhotoWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new CPhotoWnd(host);
        // The frame takes ownership here, which is why the fixture holds a plain pointer and
        // deletes nothing.
        host.frame.setCentralWidget(window);
        host.frame.resize(800, 600);
        host.frame.show();
        // Sets the window's own size as well instead of relying on the frame's layout having run;
        // the coordinates in the tests assume exactly 800 by 600.
        window->resize(800, 600);
        QCoreApplication::sendPostedEvents();
    }
    // Both objects outlive the fixture, so a wheel option or cache limit changed by one test would
    // otherwise carry over into the next.
    void TearDown() override {
        theSettings.m_nPhotoViewMouseWheelOpt = 0;
        ImageMemoryCache::GetInstance()->SetLimits(10, 200);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Writes a gradient of the given size and returns its item. A null format lets Qt choose one
    // from the file's suffix. The first call also creates the folder, so tests that use the folder
    // directly call this before.
    PhotoItem* Picture(const QString& name, int width, int height, const char* format = nullptr) {
        QImage image = fixtures::Gradient(width, height);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(image.save(Path(name), format));
        if (!folder)
            folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
        return folder->FindOrAdd(name);
    }
    // Delivers queued events at once but runs no timers, so it cannot advance a zoom or fade by a
    // tick.
    void Deliver() { QCoreApplication::sendPostedEvents(); }
    // Paints until the zoom has run out; the number of paints that stepped.
    int PaintZoom() {
        int steps = 0;
        // The limit ends the loop if paints stop lowering the count; the caller then sees 1000
        // instead of a hang.
        while (window->GetZoomStepsLeft() > 0 && steps < 1000) {
            window->grab();
            ++steps;
        }
        // One further paint, left out of the count, with no steps left, so callers look at the
        // state after the zoom has come to rest. With nothing to step, this is the only paint and
        // the result is 0.
        window->grab();
        return steps;
    }

    // Declared first and so destroyed last: the files stay until the folder and the window are
    // gone.
    QTemporaryDir dir;
    FakeHost host;
    CPhotoWnd* window = nullptr; // the frame's
    std::unique_ptr<PhotoFolder> folder;
};

TEST_F(PhotoWndTest, ZoomStepsOnePerPaint) {
    // One notch moves 0.01 a paint: 1.0 to 1.2 takes 20 paints and 0.5 to 0.42 takes 8. From 0.9
    // or 1.1 the zoom halts at exactly 1.0 after 10 paints instead of passing it. Five notches
    // still take 20 paints, 0.25 each on average. The last rows stay where they are: at 0.01 after
    // one paint, for a quarter notch and from 101 with none.
    const struct {
        double start;
        double notches;
        int paints;
        double end;
    } cases[] = {
        {1.0, 1, 20, 1.2},  {1.2, -1, 20, 1.0},  {0.9, 1, 10, 1.0},   {1.1, -1, 10, 1.0},   {1.0, 5, 20, 6.0},
        {0.5, -1, 8, 0.42}, {0.01, -1, 1, 0.01}, {1.0, 0.25, 0, 1.0}, {101.0, 1, 0, 101.0},
    };
    window->ShowItem(Picture("wide.png", 400, 300));
    for (const auto& c : cases) {
        // Sets the start anew, so no row depends on where the previous one ended.
        window->SetZoomFactor(c.start);
        window->ZoomBy(c.notches, false, QPoint());
        EXPECT_EQ(PaintZoom(), c.paints) << c.start << " by " << c.notches;
        EXPECT_NEAR(window->GetZoom(), c.end, 1e-9) << c.start << " by " << c.notches;
        EXPECT_FALSE(window->IsZoomTimerActive()) << c.start << " by " << c.notches;
        // Holds as well for the rows in which no paint stepped.
        EXPECT_EQ(window->GetMode(), CPhotoWnd::kFreeZoom);
    }
    EXPECT_TRUE(host.fitButtonFitForm);
}

TEST_F(PhotoWndTest, AnAnchoredZoomKeepsThePixelUnderThePointer) {
    window->ShowItem(Picture("wide.png", 400, 300));
    window->SetZoomFactor(1.0);
    const QPoint pointer(450, 300);
    // Window position plus scroll position is a point in the zoomed content; dividing by the zoom
    // gives the pixel of the picture. The scroll position is negative where the picture begins
    // inside the window.
    const QPointF before = QPointF(pointer + window->GetScrollPosition()) / window->GetZoom();
    window->ZoomBy(2, true, pointer);
    PaintZoom();
    const QPointF after = QPointF(pointer + window->GetScrollPosition()) / window->GetZoom();
    // Multiplying by the zoom turns the difference back into screen pixels, so the tolerance is
    // one pixel on screen, which leaves room for a scroll position in whole pixels.
    EXPECT_NEAR(after.x() * window->GetZoom(), before.x() * window->GetZoom(), 1.0);
    EXPECT_NEAR(after.y() * window->GetZoom(), before.y() * window->GetZoom(), 1.0);
    EXPECT_GT(window->GetZoom(), 1.5);
}

TEST_F(PhotoWndTest, ZoomingIntoAReducedJpegDecodesItWholeFirst) {
    PhotoItem* item = Picture("big.jpg", 3000, 1500, "JPG");
    window->ShowItem(item);
    // Stops the test here if the decode was not reduced, since the zoom below would then prove
    // nothing.
    ASSERT_EQ(window->GetPicture()->GetWidth(), 1500) << "fitted: a decode at half the scale";
    // The item reports the size of the file, not that of the reduced decode.
    EXPECT_EQ(item->GetWidth(), 3000u);
    // No paint follows before the checks, so the full decode has to happen within ZoomBy itself.
    window->ZoomBy(1, false, QPoint());
    EXPECT_EQ(window->GetPicture()->GetWidth(), 3000);
    // Item and window must share one image; a window still holding the reduced one would fail
    // here.
    EXPECT_EQ(item->GetWorkImage(), window->GetPicture());
}

TEST_F(PhotoWndTest, ASmallPictureIsCentredAtItsSizeAndALargeOneFitsTheAreaLess80) {
    window->ShowItem(Picture("small.png", 200, 100));
    EXPECT_EQ(window->GetZoom(), 1.0);
    EXPECT_EQ(window->GetContentSize(), QSize(200, 100));
    EXPECT_EQ(window->GetBottomMargin(), 40);
    // Across, (800 - 200) / 2 = 300; down, the bar's 40 come off first: (600 - 40 - 100) / 2 =
    // 230.
    EXPECT_EQ(-window->GetScrollPosition(), QPoint(300, 230)) << "centred in the window less the bar";

    window->ShowItem(Picture("large.jpg", 4000, 3000, "JPG"));
    // The 80 come off the whole window: 720 / 4000 = 0.18 across and 520 / 3000 = 0.1733 down. The
    // smaller one wins, and 4000 times it gives the 693 below.
    EXPECT_NEAR(window->GetZoom(), 520.0 / 3000, 1e-9);
    EXPECT_EQ(window->GetContentSize(), QSize(693, 520));
    const QImage grab = window->grab().toImage();
    // Goes to the system's temporary directory, so it can still be looked at once the fixture's
    // own directory has been removed.
    EXPECT_TRUE(grab.save(QDir::temp().filePath("photo-window-fitted.png")));
    const QPoint origin = -window->GetScrollPosition();
    const QColor background = grab.pixelColor(5, 5);
    // The picture's last column is origin + 692, so + 693 + 1 lies in the second column beyond it
    // and + 693 + 7 in the eighth, past a shadow of six.
    const QColor shadow = grab.pixelColor(origin.x() + 693 + 1, origin.y() + 260);
    EXPECT_LT(shadow.red(), background.red()) << "a shadow right of the picture";
    EXPECT_EQ(grab.pixelColor(origin.x() + 693 + 7, origin.y() + 260), background) << "six pixels wide";

    host.fullScreen = true;
    // Changing the host's field notifies nobody; this call makes the window take it into account.
    window->UpdateLayout(true);
    EXPECT_EQ(window->GetBottomMargin(), 0) << "no bar in full screen";
}

TEST_F(PhotoWndTest, ATransparentPictureShowsTheBackgroundAndAnOpaqueOneCoversIt) {
    QImage clear(200, 100, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(Path("clear.png")));
    const struct {
        const char* name;
        bool showsBackground;
    } cases[] = {{"clear.png", true}, {"opaque.png", false}};
    // Called for its side effects: it writes the opaque file and creates the folder that the loop
    // looks both names up in.
    Picture("opaque.png", 200, 100);
    for (const auto& c : cases) {
        window->ShowItem(folder->FindOrAdd(c.name));
        const QImage grab = window->grab().toImage();
        // The middle of a 200 by 100 picture shown at its own size.
        const QPoint middle = -window->GetScrollPosition() + QPoint(100, 50);
        EXPECT_EQ(grab.pixelColor(middle) == grab.pixelColor(5, 5), c.showsBackground) << c.name;
    }
}

TEST_F(PhotoWndTest, ClicksNavigateAndDragsDoNot) {
    window->ShowItem(Picture("small.png", 200, 100));
    Deliver();
    // Whatever showing the picture posted is delivered and dropped first, so the list holds the
    // clicks' commands alone.
    host.view.posted.clear();
    // A click in the left part means previous, one in the right part next.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(700, 300));
    Deliver();
    EXPECT_EQ(host.view.Commands(), (QList<UINT>{QuorbelEye::ID_VIEW_PREVIOUS, QuorbelEye::ID_VIEW_NEXT}));

    // A drag of the picture by one pixel is no click.
    host.view.posted.clear();
    window->SetZoomFactor(3.0);
    // Press, move and release are sent one by one because mouseClick would put no move between
    // them.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(400, 280));
    QTest::mouseMove(window, QPoint(401, 280));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(401, 280));
    Deliver();
    EXPECT_EQ(host.view.Commands(), QList<UINT>());
}

TEST_F(PhotoWndTest, AMaximisedFramesBackgroundIsNoHandleButItsClickNavigates) {
    window->ShowItem(Picture("small.png", 200, 100));
    host.frame.showMaximized();
    QTest::qWait(100); // the layout once the resizes have settled
    const QPoint framePos = host.frame.pos();
    // The wait above has already delivered what showing and resizing posted, so clearing here is
    // enough.
    host.view.posted.clear();
    // Far outside the centred picture. Unlike the drag of a picture, this move of 40 pixels each
    // way still counts as a click, and its place on the left makes it previous.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(window, QPoint(60, 60));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(60, 60));
    Deliver();
    EXPECT_TRUE(host.frame.isMaximized());
    EXPECT_EQ(host.frame.pos(), framePos);
    EXPECT_EQ(host.view.Commands(), QList<UINT>{QuorbelEye::ID_VIEW_PREVIOUS});
}

TEST_F(PhotoWndTest, ADoubleClickGoesFullScreenOrOpens) {
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(400, 300));
    Deliver();
    // Asks for contains rather than equality, as a double click also brings single presses and
    // releases that may post commands of their own.
    EXPECT_TRUE(host.view.Commands().contains(QuorbelEye::ID_FILE_OPEN)) << "no item: Open";
    EXPECT_EQ(host.fullScreenEntered, 0);
    window->ShowItem(Picture("small.png", 200, 100));
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(400, 300));
    // Needs no Deliver(): the window calls the host directly instead of posting.
    EXPECT_EQ(host.fullScreenEntered, 1);
}

TEST_F(PhotoWndTest, TheWheelNavigatesWhenSetToAndNeverZoomsThen) {
    window->ShowItem(Picture("small.png", 200, 100));
    Deliver();
    host.view.posted.clear();
    theSettings.m_nPhotoViewMouseWheelOpt = 1;
    for (int delta : {120, -120}) {
        // An angle delta of 120 is one notch of an ordinary wheel. The positive one, away from the
        // user, means previous.
        QWheelEvent wheel(QPointF(400, 300), window->mapToGlobal(QPointF(400, 300)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
    }
    Deliver();
    EXPECT_EQ(host.view.Commands(), (QList<UINT>{QuorbelEye::ID_VIEW_PREVIOUS, QuorbelEye::ID_VIEW_NEXT}));
    EXPECT_EQ(window->GetZoomStepsLeft(), 0);
    EXPECT_EQ(window->GetMode(), CPhotoWnd::kFit);
}

TEST_F(PhotoWndTest, ShowingTheFullCachesOldestItemEvictsItNot) {
    // From here on the view recorder passes each mode change on to the cache, as this test needs.
    host.view.cache = true;
    ImageMemoryCache::GetInstance()->SetLimits(2, 200);
    PhotoItem* a = Picture("a.png", 64, 48);
    PhotoItem* b = Picture("b.png", 64, 48);
    PhotoItem* c = Picture("c.png", 64, 48);
    // With two places, showing a, b and c leaves a and b cached, a being the oldest. Going back to
    // a brings c in while a comes out. Were c added first, the full cache would evict a, the very
    // picture being shown.
    for (PhotoItem* item : {a, b, c, a}) {
        window->ShowItem(item);
        // Delivered in every round, so the cache handles each change before the next one happens.
        Deliver();
    }
    EXPECT_TRUE(a->GetWorkImage());
    EXPECT_EQ(window->GetPicture(), a->GetWorkImage());
    EXPECT_FALSE(a->IsCached());
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetItems(), (QList<CItemFile*>{b, c}));
    // Paints from the image, which would not work had the eviction freed it.
    window->grab();
    // The window lets go of its item before the folder is destroyed.
    window->DropItem();
    folder.reset();
}

TEST_F(PhotoWndTest, TheCommandBarsRotationsFollowTheFile) {
    window->ShowItem(nullptr);
    window->ShowItem(Picture("a.png", 20, 10));
    // The name and the first four bytes are those of a Photoshop file, but the rest cannot be
    // decoded.
    ASSERT_TRUE(fixtures::WriteFile(Path("layers.psd"), "8BPS not really"));
    window->ShowItem(folder->FindOrAdd("layers.psd"));
    Deliver();
    // One value for each ShowItem, in order: 1 for no item, 1 for the PNG, 0 for the file that
    // cannot be decoded.
    EXPECT_EQ(host.bar.Values(QuorbelEye::UM_PHOTOCMD_ENABLE), (QList<LPARAM>{1, 1, 0}));
    EXPECT_FALSE(window->GetPicture()) << "an undecodable file shows no picture";
    // Root may write whatever the permission bits say, so the read-only case below could not
    // arise.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    PhotoItem* locked = Picture("locked.png", 20, 10);
    // Has to come before ShowItem, which is when the rotations' state is posted.
    QFile::setPermissions(Path("locked.png"), QFileDevice::ReadOwner);
    window->ShowItem(locked);
    Deliver();
    EXPECT_EQ(host.bar.Values(QuorbelEye::UM_PHOTOCMD_ENABLE).last(), 0);
}

TEST_F(PhotoWndTest, OpeningADamagedFileChangesNothing) {
    window->ShowItem(Picture("a.png", 20, 10));
    CxImage* shown = window->GetPicture();
    // The escape ends before P, which is no hex digit, so the file starts like a PNG and then
    // breaks off into text.
    ASSERT_TRUE(fixtures::WriteFile(Path("broken.png"), "\x89PNG not a picture"));
    EXPECT_FALSE(window->OpenPath(Path("broken.png"), true));
    // Comparing pointers shows that the old image was kept, not merely loaded again.
    EXPECT_EQ(window->GetPicture(), shown);
    EXPECT_EQ(window->GetItem()->GetFileName(), "a.png");
}

TEST_F(PhotoWndTest, TheContextMenuPostsItsCommandsToTheView) {
    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(window->CreateContextMenu());
    QList<UINT> ids;
    QStringList popups;
    for (QAction* action : menu->actions()) {
        // Submenus are told apart by their text and separators are skipped; the remaining actions
        // carry their command in a property.
        if (action->menu())
            popups << action->text();
        else if (!action->isSeparator())
            ids << action->property("commandId").toUInt();
    }
    EXPECT_EQ(ids,
              (QList<UINT>{32794, 32813, 57604, 57634, 57637, 32789, 57607, 32771, 32815, 32805, 32806}));
    EXPECT_EQ(popups, (QStringList{"Viewer &Options", "&Wallpaper"}));
    // This index counts separators and submenus too, so Save As is action 3 although its id is
    // third in the list above, at index 2.
    EXPECT_EQ(menu->actions().value(3)->text(), "Save &As...\tCtrl+S");
    menu->actions().value(3)->trigger();
    Deliver();
    EXPECT_EQ(host.view.Commands(), QList<UINT>{57604});
}

TEST_F(PhotoWndTest, TheZoomPlateFadesOverTwentyPaintsThenItsTimerStops) {
    QImage plate(120, 40, QImage::Format_ARGB32);
    plate.fill(QColor(20, 20, 20, 230));
    ASSERT_TRUE(plate.save(Path("zoom_bg.png")));
    window->SetZoomPlatePath(Path("zoom_bg.png"));
    window->ShowItem(Picture("tiny.png", 20, 10)); // the plate reaches past it
    window->grab();
    window->ToggleActualSize();
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kZoomIndicatorTimer));
    QList<int> alphas;
    QImage first;
    for (int paint = 0; paint < 20; ++paint) {
        // Read before the paint that lowers it, so the list starts at the full 127 and the 0 after
        // the last paint is checked separately.
        alphas << window->GetZoomIndicatorAlpha();
        const QImage grab = window->grab().toImage();
        if (paint == 0)
            first = grab;
    }
    EXPECT_EQ(alphas.first(), 127);
    // The fade is linear and rounds down: 127 * 10 / 20 = 63.5 gives 63, and with one paint left
    // 127 / 20 = 6.35 gives 6.
    EXPECT_EQ(alphas.value(10), 63);
    EXPECT_EQ(alphas.last(), 6);
    // Sorted when read backwards, so the alpha does not rise at any paint.
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_EQ(window->GetZoomIndicatorAlpha(), 0);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kZoomIndicatorTimer));
    const QImage after = window->grab().toImage();
    // The plate is 120 wide, so centred on 400 it starts at 340. The point at 345 is inside it and
    // well clear of the 20 pixel picture.
    EXPECT_NE(first.pixelColor(400 - 55, 300), after.pixelColor(400 - 55, 300)) << "the plate in the middle";
    EXPECT_EQ(after.pixelColor(400 - 55, 300), after.pixelColor(5, 5)) << "gone after the fade";
    window->OnTimer(CPhotoWnd::kZoomIndicatorTimer);
    EXPECT_EQ(window->GetZoomIndicatorAlpha(), 0) << "a late tick only repaints";
}

TEST_F(PhotoWndTest, WithoutAZoomPlateTheZoomShowsNoIndicator) {
    window->SetZoomPlatePath(Path("missing.png"));
    window->ShowItem(Picture("small.png", 200, 100));
    window->ZoomBy(1, false, QPoint());
    PaintZoom();
    EXPECT_NEAR(window->GetZoom(), 1.2, 1e-9) << "the zoom itself runs";
    EXPECT_EQ(window->GetZoomIndicatorAlpha(), 0);
    // With no plate to fade, the timer must not be left running.
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kZoomIndicatorTimer));
}

// Whether the band holds white pixels: the caption's letters.
bool HasWhite(const QImage& grab, const QRect& band) {
    // QRect's bottom() and right() are the last row and column inside it, hence <=. An empty band
    // has bottom() above top(), so the loop does not run and the result is false. Only pure white
    // counts, so smoothed edges of letters alone would not do.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (grab.pixelColor(x, y) == Qt::white)
                return true;
    return false;
}

TEST_F(PhotoWndTest, TheCaptionSitsAboveTheBarsAndTheStrip) {
    window->ShowItem(Picture("small.png", 200, 100));
    const struct {
        const char* where;
        bool fullScreen, strip, bar;
        int top;
    } cases[] = {
        {"window", false, false, true, 600 - 40 - 20},
        {"window over the strip", false, true, true, 600 - 40 - 70},
        {"full screen with the bar", true, false, true, 600 - 60},
        {"full screen with the bar and the strip", true, true, true, 600 - 110},
        {"full screen, bars hidden", true, false, false, 600 - 20},
    };
    for (const auto& c : cases) {
        host.fullScreen = c.fullScreen;
        host.stripVisible = c.strip;
        host.barVisible = c.bar;
        window->UpdateLayout(false);
        EXPECT_EQ(window->CaptionBand(), QRect(0, c.top, 800, 20)) << c.where;
    }
}

TEST_F(PhotoWndTest, TheCaptionShowsFiftyPaintsWhileTheCommandBarShows) {
    Picture("first.png", 30, 20);
    window->ShowItem(Picture("second.png", 200, 100));
    EXPECT_EQ(window->GetCaptionCountdown(), 50);
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));

    host.barVisible = false;
    // This paint must not use up any of the fifty.
    EXPECT_FALSE(HasWhite(window->grab().toImage(), window->CaptionBand())) << "no bar, no caption";
    EXPECT_EQ(window->GetCaptionCountdown(), 50) << "it waits for the bar";

    host.barVisible = true;
    EXPECT_TRUE(HasWhite(window->grab().toImage(), window->CaptionBand()));
    // Starts at 1 because the paint just above was the first counted one; 49 more make 50.
    for (int paint = 1; paint < 50; ++paint)
        window->grab();
    EXPECT_EQ(window->GetCaptionCountdown(), 0);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));
    EXPECT_FALSE(HasWhite(window->grab().toImage(), window->CaptionBand())) << "gone after 50 paints";

    window->ShowItem(nullptr);
    EXPECT_EQ(window->GetCaptionCountdown(), 0) << "no item, no caption";
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));
}

// Drags the files onto the window and drops them there, as the file manager does.
void DropFiles(CPhotoWnd* window, const QStringList& paths) {
    // The events keep only a pointer to the data, so it has to outlive all three of them.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF point(400, 300);
    // Copy and move are both offered, and the window has to settle on copy. Control is held for
    // the enter alone, which lets a caller check that the later events leave the recorded keys as
    // they were.
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::ControlModifier);
    QCoreApplication::sendEvent(window, &enter);
    // Expected for every list, even an empty one; a drop with no picture shows itself only by
    // changing nothing.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
}

TEST_F(PhotoWndTest, ADropOpensItsFirstPictureOnly) {
    ASSERT_TRUE(fixtures::WriteFile(Path("notes.txt"), "no picture"));
    // Saved directly rather than through Picture(), so the fixture has no folder and the window
    // must open the file from its path.
    ASSERT_TRUE(fixtures::Gradient(120, 80).save(Path("first.jpg"), "JPG"));
    ASSERT_TRUE(fixtures::Gradient(40, 30).save(Path("second.png")));
    DropFiles(window, {Path("notes.txt"), Path("first.jpg"), Path("second.png")});
    ASSERT_TRUE(window->GetPicture());
    // The widths differ, 120 against 40, so the width alone tells which file was opened.
    EXPECT_EQ(window->GetPicture()->GetWidth(), 120) << "the JPEG, not the text file or the PNG";
    EXPECT_TRUE(window->GetDropTarget()->IsAccepted());
    EXPECT_EQ(window->GetDropTarget()->KeyState(), UINT(MK_LBUTTON | MK_CONTROL)) << "the keys of the enter";
    EXPECT_EQ(host.frame.focusWidget(), window) << "the window takes the focus";
}

TEST_F(PhotoWndTest, ADropWithoutAPictureFileChangesNothing) {
    window->ShowItem(Picture("shown.png", 20, 10));
    CxImage* shown = window->GetPicture();
    // A suffix check alone would take this directory for a JPEG.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    ASSERT_TRUE(fixtures::WriteFile(Path("readme.txt"), "text"));
    const struct {
        const char* what;
        QStringList paths;
    } cases[] = {
        {"a folder named like a picture", {Path("folder.jpg")}},
        {"the root", {"/"}},
        {"a text file", {Path("readme.txt")}},
        {"a vanished picture", {Path("gone.jpg")}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        // The shown picture stays up through all the rows, so each is compared with the same image
        // and item.
        DropFiles(window, c.paths);
        EXPECT_EQ(window->GetPicture(), shown) << c.what;
        EXPECT_EQ(window->GetItem()->GetFileName(), "shown.png") << c.what;
    }
    // An unsuitable entry is passed over, not taken as the end of the search.
    EXPECT_EQ(QuorbelEye::IPhotoWndDropTarget::FirstPicture({Path("folder.jpg"), Path("shown.png")}),
              Path("shown.png"));
}

} // namespace
