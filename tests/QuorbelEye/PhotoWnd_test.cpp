#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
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
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
};

// Takes what the window posts to the view, the strip and the command bar.
class Recorder : public QObject, public MessageReceiver {
public:
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        posted.append({code, wParam, lParam});
        if (code == UM_IMAGE_MODE_CHANGED && cache)
            ImageMemoryCache::GetInstance()->OnImageModeChanged(wParam, lParam);
        return 0;
    }
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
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
    QuorbelEye::CPhotoViewerDoc* Document() override { return nullptr; }
    QWidget* Frame() override { return &frame; }
    bool IsFullScreen() override { return fullScreen; }
    bool IsFilmStripVisible() override { return stripVisible; }
    bool IsCommandBarVisible() override { return barVisible; }
    void EnterFullScreen() override { ++fullScreenEntered; }
    void ShowFitButton(bool fitForm) override { fitButtonFitForm = fitForm; }
    void ShowPopup(Popup popup, bool show) override {
        (popup == Popup::FilmStrip    ? stripVisible
         : popup == Popup::CommandBar ? barVisible
                                      : closeShown) = show;
    }
    int GetPopupAlpha(Popup popup) override { return alpha[int(popup)]; }
    void SetPopupAlpha(Popup popup, int value) override { alpha[int(popup)] = value; }

    Recorder view, strip, bar;
    QMainWindow frame;
    bool fullScreen = false;
    bool stripVisible = false;
    bool barVisible = true;
    int fullScreenEntered = 0;
    bool fitButtonFitForm = false;
    bool closeShown = false;
    int alpha[3] = {0, 120, 127}; // strip, command bar, close button
};

// A dark plate as "zoom_bg.png" and "hit_bg.png" are, written into the folder.
QString WritePlate(const QString& path, QSize size) {
    QImage plate(size, QImage::Format_ARGB32);
    plate.fill(QColor(20, 20, 20, 230));
    EXPECT_TRUE(plate.save(path));
    return path;
}

class PhotoWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new CPhotoWnd(host);
        host.frame.setCentralWidget(window);
        host.frame.resize(800, 600);
        host.frame.show();
        window->resize(800, 600);
        QCoreApplication::sendPostedEvents();
    }
    void TearDown() override {
        theSettings.m_nPhotoViewMouseWheelOpt = 0;
        ImageMemoryCache::GetInstance()->SetLimits(10, 200);
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    PhotoItem* Picture(const QString& name, int width, int height, const char* format = nullptr) {
        QImage image = fixtures::Gradient(width, height);
        EXPECT_TRUE(image.save(Path(name), format));
        if (!folder)
            folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
        return folder->FindOrAdd(name);
    }
    void Deliver() { QCoreApplication::sendPostedEvents(); }
    // Paints until the zoom has run out; the number of paints that stepped.
    int PaintZoom() {
        int steps = 0;
        while (window->GetZoomStepsLeft() > 0 && steps < 1000) {
            window->grab();
            ++steps;
        }
        window->grab();
        return steps;
    }

    QTemporaryDir dir;
    FakeHost host;
    CPhotoWnd* window = nullptr; // the frame's
    std::unique_ptr<PhotoFolder> folder;
};

TEST_F(PhotoWndTest, ZoomStepsOnePerPaint) {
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
        window->SetZoomFactor(c.start);
        window->ZoomBy(c.notches, false, QPoint());
        EXPECT_EQ(PaintZoom(), c.paints) << c.start << " by " << c.notches;
        EXPECT_NEAR(window->GetZoom(), c.end, 1e-9) << c.start << " by " << c.notches;
        EXPECT_FALSE(window->IsZoomTimerActive()) << c.start << " by " << c.notches;
        EXPECT_EQ(window->GetMode(), CPhotoWnd::kFreeZoom);
    }
    EXPECT_TRUE(host.fitButtonFitForm);
}

TEST_F(PhotoWndTest, AnAnchoredZoomKeepsThePixelUnderThePointer) {
    window->ShowItem(Picture("wide.png", 400, 300));
    window->SetZoomFactor(1.0);
    const QPoint pointer(450, 300);
    const QPointF before = QPointF(pointer + window->GetScrollPosition()) / window->GetZoom();
    window->ZoomBy(2, true, pointer);
    PaintZoom();
    const QPointF after = QPointF(pointer + window->GetScrollPosition()) / window->GetZoom();
    EXPECT_NEAR(after.x() * window->GetZoom(), before.x() * window->GetZoom(), 1.0);
    EXPECT_NEAR(after.y() * window->GetZoom(), before.y() * window->GetZoom(), 1.0);
    EXPECT_GT(window->GetZoom(), 1.5);
}

TEST_F(PhotoWndTest, ZoomingIntoAReducedJpegDecodesItWholeFirst) {
    PhotoItem* item = Picture("big.jpg", 3000, 1500, "JPG");
    window->ShowItem(item);
    ASSERT_EQ(window->GetPicture()->GetWidth(), 1500) << "fitted: a decode at half the scale";
    EXPECT_EQ(item->GetWidth(), 3000u);
    window->ZoomBy(1, false, QPoint());
    EXPECT_EQ(window->GetPicture()->GetWidth(), 3000);
    EXPECT_EQ(item->GetWorkImage(), window->GetPicture());
}

TEST_F(PhotoWndTest, ASmallPictureIsCentredAtItsSizeAndALargeOneFitsTheAreaLess80) {
    window->ShowItem(Picture("small.png", 200, 100));
    EXPECT_EQ(window->GetZoom(), 1.0);
    EXPECT_EQ(window->GetContentSize(), QSize(200, 100));
    EXPECT_EQ(window->GetBottomMargin(), 40);
    EXPECT_EQ(-window->GetScrollPosition(), QPoint(300, 230)) << "centred in the window less the bar";

    window->ShowItem(Picture("large.jpg", 4000, 3000, "JPG"));
    EXPECT_NEAR(window->GetZoom(), 520.0 / 3000, 1e-9);
    EXPECT_EQ(window->GetContentSize(), QSize(693, 520));
    const QImage grab = window->grab().toImage();
    EXPECT_TRUE(grab.save(QDir::temp().filePath("photo-window-fitted.png")));
    const QPoint origin = -window->GetScrollPosition();
    const QColor background = grab.pixelColor(5, 5);
    const QColor shadow = grab.pixelColor(origin.x() + 693 + 1, origin.y() + 260);
    EXPECT_LT(shadow.red(), background.red()) << "a shadow right of the picture";
    EXPECT_EQ(grab.pixelColor(origin.x() + 693 + 7, origin.y() + 260), background) << "six pixels wide";

    host.fullScreen = true;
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
    Picture("opaque.png", 200, 100);
    for (const auto& c : cases) {
        window->ShowItem(folder->FindOrAdd(c.name));
        const QImage grab = window->grab().toImage();
        const QPoint middle = -window->GetScrollPosition() + QPoint(100, 50);
        EXPECT_EQ(grab.pixelColor(middle) == grab.pixelColor(5, 5), c.showsBackground) << c.name;
    }
}

TEST_F(PhotoWndTest, ClicksNavigateAndDragsDoNot) {
    window->ShowItem(Picture("small.png", 200, 100));
    Deliver();
    host.view.posted.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(700, 300));
    Deliver();
    EXPECT_EQ(host.view.Commands(), (QList<UINT>{QuorbelEye::ID_VIEW_PREVIOUS, QuorbelEye::ID_VIEW_NEXT}));

    // A drag of the picture by one pixel is no click.
    host.view.posted.clear();
    window->SetZoomFactor(3.0);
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
    host.view.posted.clear();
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
    EXPECT_TRUE(host.view.Commands().contains(QuorbelEye::ID_FILE_OPEN)) << "no item: Open";
    EXPECT_EQ(host.fullScreenEntered, 0);
    window->ShowItem(Picture("small.png", 200, 100));
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(host.fullScreenEntered, 1);
}

TEST_F(PhotoWndTest, TheWheelNavigatesWhenSetToAndNeverZoomsThen) {
    window->ShowItem(Picture("small.png", 200, 100));
    Deliver();
    host.view.posted.clear();
    theSettings.m_nPhotoViewMouseWheelOpt = 1;
    for (int delta : {120, -120}) {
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
    host.view.cache = true;
    ImageMemoryCache::GetInstance()->SetLimits(2, 200);
    PhotoItem* a = Picture("a.png", 64, 48);
    PhotoItem* b = Picture("b.png", 64, 48);
    PhotoItem* c = Picture("c.png", 64, 48);
    for (PhotoItem* item : {a, b, c, a}) {
        window->ShowItem(item);
        Deliver();
    }
    EXPECT_TRUE(a->GetWorkImage());
    EXPECT_EQ(window->GetPicture(), a->GetWorkImage());
    EXPECT_FALSE(a->IsCached());
    EXPECT_EQ(ImageMemoryCache::GetInstance()->GetItems(), (QList<CItemFile*>{b, c}));
    window->grab();
    window->DropItem();
    folder.reset();
}

TEST_F(PhotoWndTest, TheCommandBarsRotationsFollowTheFile) {
    window->ShowItem(nullptr);
    window->ShowItem(Picture("a.png", 20, 10));
    ASSERT_TRUE(fixtures::WriteFile(Path("layers.psd"), "8BPS not really"));
    window->ShowItem(folder->FindOrAdd("layers.psd"));
    Deliver();
    EXPECT_EQ(host.bar.Values(QuorbelEye::UM_PHOTOCMD_ENABLE), (QList<LPARAM>{1, 1, 0}));
    EXPECT_FALSE(window->GetPicture()) << "an undecodable file shows no picture";
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    PhotoItem* locked = Picture("locked.png", 20, 10);
    QFile::setPermissions(Path("locked.png"), QFileDevice::ReadOwner);
    window->ShowItem(locked);
    Deliver();
    EXPECT_EQ(host.bar.Values(QuorbelEye::UM_PHOTOCMD_ENABLE).last(), 0);
}

TEST_F(PhotoWndTest, OpeningADamagedFileChangesNothing) {
    window->ShowItem(Picture("a.png", 20, 10));
    CxImage* shown = window->GetPicture();
    ASSERT_TRUE(fixtures::WriteFile(Path("broken.png"), "\x89PNG not a picture"));
    EXPECT_FALSE(window->OpenPath(Path("broken.png"), true));
    EXPECT_EQ(window->GetPicture(), shown);
    EXPECT_EQ(window->GetItem()->GetFileName(), "a.png");
}

TEST_F(PhotoWndTest, TheContextMenuPostsItsCommandsToTheView) {
    std::unique_ptr<QMenu> menu(window->CreateContextMenu());
    QList<UINT> ids;
    QStringList popups;
    for (QAction* action : menu->actions()) {
        if (action->menu())
            popups << action->text();
        else if (!action->isSeparator())
            ids << action->property("commandId").toUInt();
    }
    EXPECT_EQ(ids,
              (QList<UINT>{32794, 32813, 57604, 57634, 57637, 32789, 57607, 32771, 32815, 32805, 32806}));
    EXPECT_EQ(popups, (QStringList{"Viewer &Options", "&Wallpaper"}));
    EXPECT_EQ(menu->actions().value(3)->text(), "Save &As...\tCtrl+S");
    menu->actions().value(3)->trigger();
    Deliver();
    EXPECT_EQ(host.view.Commands(), QList<UINT>{57604});
}

TEST_F(PhotoWndTest, TheZoomPlateFadesOverTwentyPaintsThenItsTimerStops) {
    window->SetZoomPlatePath(WritePlate(Path("zoom_bg.png"), QSize(120, 40)));
    window->ShowItem(Picture("tiny.png", 20, 10)); // the plate reaches past it
    window->grab();
    window->ToggleActualSize();
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kZoomIndicatorTimer));
    QList<int> alphas;
    QImage first;
    for (int paint = 0; paint < 20; ++paint) {
        alphas << window->GetZoomIndicatorAlpha();
        const QImage grab = window->grab().toImage();
        if (paint == 0)
            first = grab;
    }
    EXPECT_EQ(alphas.first(), 127);
    EXPECT_EQ(alphas.value(10), 63);
    EXPECT_EQ(alphas.last(), 6);
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_EQ(window->GetZoomIndicatorAlpha(), 0);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kZoomIndicatorTimer));
    const QImage after = window->grab().toImage();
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
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kZoomIndicatorTimer));
}

// Whether the band holds white pixels: the caption's letters.
bool HasWhite(const QImage& grab, const QRect& band) {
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
    EXPECT_FALSE(HasWhite(window->grab().toImage(), window->CaptionBand())) << "no bar, no caption";
    EXPECT_EQ(window->GetCaptionCountdown(), 50) << "it waits for the bar";

    host.barVisible = true;
    EXPECT_TRUE(HasWhite(window->grab().toImage(), window->CaptionBand()));
    for (int paint = 1; paint < 50; ++paint)
        window->grab();
    EXPECT_EQ(window->GetCaptionCountdown(), 0);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));
    EXPECT_FALSE(HasWhite(window->grab().toImage(), window->CaptionBand())) << "gone after 50 paints";

    window->ShowItem(nullptr);
    EXPECT_EQ(window->GetCaptionCountdown(), 0) << "no item, no caption";
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));
}

// The viewer's Next and Previous at the ends of the folder: the notice first, the wrap on the
// press after it.
void Navigate(CPhotoWnd* window, PhotoFolder& folder, int step) {
    const int position = window->GetItem()->GetPosition();
    const int last = folder.GetCount() - 1;
    const int target = position + step;
    if (target >= 0 && target <= last) {
        window->StopEndNotice();
        window->ShowItem(folder.GetItemAt(target));
    } else if (window->IsEndNoticeShown()) {
        window->StopEndNotice();
        window->ShowItem(folder.GetItemAt(step > 0 ? 0 : last));
    } else {
        window->ShowEndNotice(step > 0);
    }
}

TEST_F(PhotoWndTest, TheEndNoticeHoldsThenFadesOverFiftyPaints) {
    window->SetNoticePlatePath(WritePlate(Path("hit_bg.png"), QSize(220, 56)));
    window->ShowItem(Picture("tiny.png", 20, 10));
    const QColor background = window->grab().toImage().pixelColor(5, 5);
    const QPoint plate(400 - 100, 300);
    window->ShowEndNotice(true);
    EXPECT_EQ(window->GetEndNotice(), 1);
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kEndNoticeHoldTimer));
    for (int paint = 0; paint < 5; ++paint)
        EXPECT_NE(window->grab().toImage().pixelColor(plate), background) << "held";
    EXPECT_EQ(window->GetEndNoticeAlpha(), 255) << "the hold counts no paint";

    window->OnTimer(CPhotoWnd::kEndNoticeHoldTimer);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kEndNoticeHoldTimer));
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kEndNoticeFadeTimer));
    QList<int> alphas;
    for (int paint = 0; paint < 50; ++paint) {
        alphas << window->GetEndNoticeAlpha();
        window->grab();
    }
    EXPECT_EQ(alphas.first(), 255);
    EXPECT_EQ(alphas.value(25), 127);
    EXPECT_EQ(alphas.last(), 5);
    EXPECT_EQ(window->GetEndNoticeAlpha(), 0);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kEndNoticeFadeTimer));
    EXPECT_EQ(window->grab().toImage().pixelColor(plate), background) << "gone after the fade";
    EXPECT_TRUE(window->IsEndNoticeShown()) << "the flag outlives the fade";
    window->StopEndNotice();
    EXPECT_FALSE(window->IsEndNoticeShown());
}

TEST_F(PhotoWndTest, TheFirstAndLastNoticesCarryTheirOwnTexts) {
    window->SetNoticePlatePath(WritePlate(Path("hit_bg.png"), QSize(220, 56)));
    window->ShowItem(Picture("tiny.png", 20, 10));
    const QRect plate(400 - 110, 300 - 28, 220, 56);
    QImage grabs[2];
    for (int which : {0, 1}) {
        window->ShowEndNotice(which == 1);
        grabs[which] = window->grab().toImage().copy(plate);
        EXPECT_NE(grabs[which].pixelColor(110, 28), grabs[which].pixelColor(2, 2)) << "letters in the middle";
    }
    EXPECT_NE(grabs[0], grabs[1]);
}

TEST_F(PhotoWndTest, NextOnTheLastPictureShowsTheNoticeAndThePressAfterItWraps) {
    window->SetNoticePlatePath(WritePlate(Path("hit_bg.png"), QSize(220, 56)));
    PhotoItem* a = Picture("a.png", 30, 20);
    Picture("b.png", 30, 20);
    PhotoItem* c = Picture("c.png", 30, 20);
    window->ShowItem(c);
    Navigate(window, *folder, +1);
    EXPECT_EQ(window->GetItem(), c);
    EXPECT_TRUE(window->IsEndNoticeShown());
    EXPECT_EQ(window->GetEndNotice(), 1) << "Last Image";
    Navigate(window, *folder, +1);
    EXPECT_EQ(window->GetItem(), a) << "the second press wraps";
    EXPECT_FALSE(window->IsEndNoticeShown());
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kEndNoticeHoldTimer));

    Navigate(window, *folder, -1);
    EXPECT_EQ(window->GetEndNotice(), 0) << "First Image";
    // The notice fades out whole; the next press still wraps.
    window->OnTimer(CPhotoWnd::kEndNoticeHoldTimer);
    for (int paint = 0; paint < 60; ++paint)
        window->grab();
    EXPECT_EQ(window->GetEndNoticeAlpha(), 0);
    Navigate(window, *folder, -1);
    EXPECT_EQ(window->GetItem(), c);
}

TEST_F(PhotoWndTest, WithoutTheNoticePlateNextOnTheLastPictureDoesNothing) {
    window->SetNoticePlatePath(Path("missing.png"));
    Picture("a.png", 30, 20);
    PhotoItem* b = Picture("b.png", 30, 20);
    window->ShowItem(b);
    for (int press = 0; press < 2; ++press) {
        Navigate(window, *folder, +1);
        EXPECT_EQ(window->GetItem(), b) << press;
        EXPECT_FALSE(window->IsEndNoticeShown()) << press;
        EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kEndNoticeHoldTimer)) << press;
    }
}

TEST_F(PhotoWndTest, ANewPictureEndsTheNoticesFadeButKeepsItsFlag) {
    window->SetNoticePlatePath(WritePlate(Path("hit_bg.png"), QSize(220, 56)));
    PhotoItem* a = Picture("a.png", 30, 20);
    window->ShowItem(a);
    window->ShowEndNotice(false);
    window->ShowItem(Picture("b.png", 30, 20));
    EXPECT_EQ(window->GetEndNoticeAlpha(), 0);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kEndNoticeHoldTimer));
    EXPECT_TRUE(window->IsEndNoticeShown());
}

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

QRgb Pixel(const CxImage* picture, int x, int y) {
    return picture->GetQImage().pixel(x, y) | 0xFF000000;
}

TEST_F(PhotoWndTest, AGifPlaysEachFrameForItsOwnDelayAndTheItemsPictureStaysAsItWas) {
    // 2 x 2 frames: all red, all blue, red over blue; shown 0, 50 and 100 ms. A delay below 20 ms
    // shows for a tenth of a second, as browsers and the main program's window play it.
    ASSERT_TRUE(fixtures::WriteFile(
        Path("moving.gif"),
        fixtures::AnimatedGif(2, 2, {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}}, kRed, kBlue, {0, 5, 10})));
    folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
    PhotoItem* item = folder->FindOrAdd("moving.gif");
    window->ShowItem(item);
    CxImage* itemPicture = item->GetWorkImage();
    ASSERT_TRUE(itemPicture);
    const QImage before = itemPicture->GetQImage().copy();
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kAnimationTimer));
    EXPECT_EQ(window->GetTimerInterval(CPhotoWnd::kAnimationTimer), 200) << "before the first frame";
    EXPECT_EQ(window->GetAnimationFrame(), 2) << "the last frame selected";

    const struct {
        int frame;
        int interval;
        QRgb top, bottom;
    } ticks[] = {{0, 100, kRed, kRed}, {1, 50, kBlue, kBlue}, {2, 100, kRed, kBlue}, {0, 100, kRed, kRed}};
    for (const auto& tick : ticks) {
        window->OnTimer(CPhotoWnd::kAnimationTimer);
        EXPECT_EQ(window->GetAnimationFrame(), tick.frame);
        EXPECT_EQ(window->GetTimerInterval(CPhotoWnd::kAnimationTimer), tick.interval) << tick.frame;
        EXPECT_EQ(Pixel(window->GetPicture(), 0, 0), tick.top) << tick.frame;
        EXPECT_EQ(Pixel(window->GetPicture(), 1, 1), tick.bottom) << tick.frame;
        window->grab();
    }
    EXPECT_NE(window->GetPicture(), itemPicture);
    EXPECT_EQ(item->GetWorkImage(), itemPicture);
    EXPECT_EQ(itemPicture->GetQImage(), before) << "the item's picture is never written";

    window->ToggleActualSize();
    EXPECT_EQ(window->GetAnimationFrame(), 0) << "a zoom keeps the frame on show";
    EXPECT_NE(window->GetPicture(), itemPicture);

    window->ShowItem(Picture("still.png", 20, 10));
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kAnimationTimer));
    EXPECT_EQ(window->GetAnimationFrame(), -1);
    EXPECT_EQ(window->GetPicture(), folder->FindOrAdd("still.png")->GetWorkImage());
}

TEST_F(PhotoWndTest, AOneFrameGifStartsNoAnimation) {
    ASSERT_TRUE(fixtures::WriteFile(Path("still.gif"),
                                    fixtures::AnimatedGif(2, 2, {{0, 1, 1, 0}}, kRed, kBlue, {5})));
    folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
    window->ShowItem(folder->FindOrAdd("still.gif"));
    ASSERT_TRUE(window->GetPicture());
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kAnimationTimer));
    EXPECT_EQ(window->GetAnimationFrame(), -1);
}

TEST_F(PhotoWndTest, AGifOpenedByPathPlaysAndADamagedFrameEndsItOnTheDecodedPicture) {
    // The second frame's data ends after two of its four pixels.
    const QRect screen(0, 0, 2, 2);
    ASSERT_TRUE(fixtures::WriteFile(
        Path("damaged.gif"),
        fixtures::GifAnimation(
            screen.size(), {kRed, kBlue}, 0,
            {{screen, {0, 0, 0, 0}, 10}, {screen, {1, 1}, 10}, {screen, {1, 1, 1, 1}, 10}})));
    ASSERT_TRUE(window->OpenPath(Path("damaged.gif"), true));
    CxImage* decoded = window->GetPicture();
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kAnimationTimer));
    window->OnTimer(CPhotoWnd::kAnimationTimer);
    EXPECT_EQ(window->GetAnimationFrame(), 0);
    EXPECT_NE(window->GetPicture(), decoded);
    window->OnTimer(CPhotoWnd::kAnimationTimer);
    EXPECT_EQ(window->GetAnimationFrame(), -1);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kAnimationTimer));
    EXPECT_EQ(window->GetPicture(), decoded);
    window->grab();
}

// A move of the pointer with no button down.
void MovePointer(QWidget* window, QPoint point) {
    QMouseEvent move(QEvent::MouseMove, QPointF(point), window->mapToGlobal(QPointF(point)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
}

// Three pictures of one colour each in the folder: red, green, blue.
QList<PhotoItem*> ColourPictures(const QTemporaryDir& dir, std::unique_ptr<PhotoFolder>& folder,
                                 int count = 3) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    QList<PhotoItem*> items;
    folder = std::make_unique<PhotoFolder>(dir.path(), nullptr);
    for (int i = 0; i < count; ++i) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(colours[i]);
        const QString name = QString::asprintf("slide%d.png", i);
        EXPECT_TRUE(image.save(dir.filePath(name)));
        items << folder->FindOrAdd(name);
    }
    return items;
}

using Popup = QuorbelEye::PhotoWndHost::Popup;

TEST_F(PhotoWndTest, AFadeInRaisesTheStripsAlphaBy120AndLeavesNoTimer) {
    const struct {
        const char* where;
        bool fullScreen;
        int barAlphaAfter;
    } cases[] = {{"window: the strip alone", false, 120}, {"full screen: the command bar too", true, 150}};
    for (const auto& c : cases) {
        host.fullScreen = c.fullScreen;
        host.stripVisible = false;
        host.barVisible = !c.fullScreen;
        host.alpha[int(Popup::FilmStrip)] = 30;
        host.alpha[int(Popup::CommandBar)] = 120;
        window->FadeBars();
        EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kFadeTimer)) << c.where;
        EXPECT_EQ(window->GetTimerInterval(CPhotoWnd::kFadeTimer), 10) << c.where;
        window->OnTimer(CPhotoWnd::kFadeTimer);
        EXPECT_TRUE(host.stripVisible) << c.where << ": shown at the first tick";
        EXPECT_TRUE(host.barVisible) << c.where;
        for (int tick = 1; tick < 20; ++tick)
            window->OnTimer(CPhotoWnd::kFadeTimer);
        EXPECT_EQ(host.alpha[int(Popup::FilmStrip)], 150) << c.where;
        EXPECT_EQ(host.alpha[int(Popup::CommandBar)], c.barAlphaAfter) << c.where;
        EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kFadeTimer)) << c.where;
        EXPECT_FALSE(window->IsFading()) << c.where;
    }
}

TEST_F(PhotoWndTest, AFadeInStopsShortOfFullAlpha) {
    host.alpha[int(Popup::FilmStrip)] = 250;
    window->FadeBars();
    for (int tick = 0; tick < 20; ++tick)
        window->OnTimer(CPhotoWnd::kFadeTimer);
    EXPECT_EQ(host.alpha[int(Popup::FilmStrip)], 250) << "256 would be past opaque";
}

TEST_F(PhotoWndTest, AFadeOutHidesTheBarsAfterThirtyTicks) {
    host.fullScreen = true;
    host.stripVisible = host.barVisible = true;
    host.alpha[int(Popup::FilmStrip)] = host.alpha[int(Popup::CommandBar)] = 120;
    window->FadeBars();
    EXPECT_EQ(window->GetTimerInterval(CPhotoWnd::kFadeTimer), 20);
    for (int tick = 0; tick < 29; ++tick)
        window->OnTimer(CPhotoWnd::kFadeTimer);
    EXPECT_TRUE(host.stripVisible);
    EXPECT_EQ(host.alpha[int(Popup::FilmStrip)], 120 - 29 * 3);
    window->OnTimer(CPhotoWnd::kFadeTimer);
    EXPECT_FALSE(host.stripVisible);
    EXPECT_FALSE(host.barVisible);
    EXPECT_EQ(host.alpha[int(Popup::CommandBar)], 30);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kFadeTimer));
    EXPECT_FALSE(window->IsFading());
}

TEST_F(PhotoWndTest, FinishingAFadeShowsTheBarsAt120OrHidesThemAt0) {
    const struct {
        bool stripVisible;
        bool shownAfter;
        int alphaAfter;
    } cases[] = {{false, true, 120}, {true, false, 0}};
    host.fullScreen = true;
    for (const auto& c : cases) {
        host.stripVisible = host.barVisible = c.stripVisible;
        host.alpha[int(Popup::FilmStrip)] = host.alpha[int(Popup::CommandBar)] = 60;
        window->FadeBars();
        for (int tick = 0; tick < 3; ++tick)
            window->OnTimer(CPhotoWnd::kFadeTimer);
        window->FinishFade();
        EXPECT_EQ(host.stripVisible, c.shownAfter);
        EXPECT_EQ(host.barVisible, c.shownAfter);
        EXPECT_EQ(host.alpha[int(Popup::FilmStrip)], c.alphaAfter);
        EXPECT_EQ(host.alpha[int(Popup::CommandBar)], c.alphaAfter);
        EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kFadeTimer));
        EXPECT_FALSE(window->IsFading());
    }
    host.alpha[int(Popup::FilmStrip)] = 77;
    window->FinishFade();
    EXPECT_EQ(host.alpha[int(Popup::FilmStrip)], 77) << "no fade, nothing to finish";
}

TEST_F(PhotoWndTest, ThePointerNearingTheBottomFadesTheBarsInAndLeavingItFadesThemOut) {
    const struct {
        const char* what;
        bool item, stripVisible, slideShow;
        int y;
        bool fades;
    } cases[] = {
        {"hidden strip, pointer low", true, false, false, 590, true},
        {"hidden strip, pointer high", true, false, false, 300, false},
        {"no picture", false, false, false, 590, false},
        {"visible strip, pointer high", true, true, false, 300, true},
        {"visible strip, pointer low", true, true, false, 590, false},
        {"slide show", true, false, true, 590, false},
    };
    const QList<PhotoItem*> items = ColourPictures(dir, folder, 1);
    int x = 100;
    for (const auto& c : cases) {
        window->ShowItem(c.item ? items[0] : nullptr);
        if (c.slideShow)
            window->StartSlideShow();
        host.stripVisible = c.stripVisible;
        MovePointer(window, QPoint(x += 10, c.y));
        EXPECT_EQ(window->IsFading(), c.fades) << c.what;
        window->FinishFade();
        window->StopSlideShow();
    }
}

TEST_F(PhotoWndTest, EachSlideStandsAloneThenCrossFadesIntoTheNextAndTheShowLoops) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder);
    window->ShowItem(items[0]);
    window->StartSlideShow();
    EXPECT_TRUE(window->IsSlideShow());
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kSlideShowTimer));
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kPointerTimer));
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));
    EXPECT_EQ(window->GetContentSize(), window->size());
    EXPECT_EQ(window->GetNextSlideItem(), items[1]);
    for (PhotoItem* item : items.mid(0, 2))
        EXPECT_FALSE(item->GetWorkImage()) << "drawn into its slide, the picture is freed";
    EXPECT_FALSE(window->GetPicture()) << "the window let go of it too";

    const QPoint middle(400, 300);
    const QColor red(Qt::red), green(Qt::green), blue(Qt::blue);
    // Paint by paint: the current picture alone while 50 or more paints are left, then the next
    // blended over it more and more; the next picture comes with the paint after the hundredth.
    int alone = 0, blended = 0;
    for (int paint = 0; paint < 100; ++paint) {
        const int left = window->GetSlideCountdown();
        const QImage grab = window->grab().toImage();
        const QColor c = grab.pixelColor(middle);
        if (c == red)
            ++alone;
        else if (c.green() > 0 && c.blue() == 0)
            ++blended;
        if (left == 25) {
            EXPECT_NEAR(c.red(), 128, 3);
            EXPECT_NEAR(c.green(), 127, 3);
            EXPECT_TRUE(grab.save(QDir::temp().filePath("photo-window-slide-fade.png")));
        }
        EXPECT_EQ(window->GetItem(), items[0]) << paint;
    }
    EXPECT_EQ(alone, 51) << "the paint with 50 left blends at alpha 0";
    EXPECT_EQ(blended, 49);
    EXPECT_EQ(window->grab().toImage().pixelColor(middle), green);
    EXPECT_EQ(window->GetItem(), items[1]);
    EXPECT_EQ(window->GetSlideCountdown(), 99);
    EXPECT_EQ(window->GetNextSlideItem(), items[2]);
    for (int paint = 0; paint < 100; ++paint)
        window->grab();
    EXPECT_EQ(window->grab().toImage().pixelColor(middle), blue);
    EXPECT_EQ(window->GetNextSlideItem(), items[0]) << "after the last comes the first";
    for (int paint = 0; paint < 100; ++paint)
        window->grab();
    EXPECT_EQ(window->grab().toImage().pixelColor(middle), red);
    EXPECT_EQ(window->GetItem(), items[0]);
    EXPECT_EQ(window->grab().toImage().pixelColor(5, 5), window->grab().toImage().pixelColor(795, 595))
        << "the background around the picture";
    window->StopSlideShow();
}

TEST_F(PhotoWndTest, ASlideShowOfOnePictureFadesIntoItself) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder, 1);
    window->ShowItem(items[0]);
    window->StartSlideShow();
    EXPECT_EQ(window->GetNextSlideItem(), items[0]);
    for (int paint = 0; paint < 250; ++paint) {
        EXPECT_EQ(window->grab().toImage().pixelColor(400, 300), QColor(Qt::red)) << paint;
        EXPECT_EQ(window->GetItem(), items[0]);
    }
    EXPECT_LT(window->GetSlideCountdown(), 100);
    window->StopSlideShow();
    EXPECT_EQ(window->GetItem(), items[0]);
    ASSERT_TRUE(window->GetPicture());
    EXPECT_EQ(window->GetPicture(), items[0]->GetWorkImage()) << "decoded again";
}

TEST_F(PhotoWndTest, StoppingTheSlideShowShowsTheNextPictureAndLeavesOnlyTheCaptionsTimer) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder);
    window->ShowItem(items[2]);
    window->StartSlideShow();
    EXPECT_EQ(window->GetNextSlideItem(), items[0]);
    window->grab();
    window->StopSlideShow();
    EXPECT_FALSE(window->IsSlideShow());
    EXPECT_EQ(window->GetItem(), items[0]);
    ASSERT_TRUE(window->GetPicture());
    EXPECT_EQ(window->GetPicture()->GetWidth(), 200);
    EXPECT_EQ(window->GetContentSize(), QSize(200, 100)) << "laid out as any picture";
    for (int id : {2, 3, 4, 5, 8, 9, 10, 11})
        EXPECT_FALSE(window->IsTimerActive(id)) << id;
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kCaptionTimer));
    EXPECT_EQ(window->grab().toImage().pixelColor(400, 280), QColor(Qt::red));
}

TEST_F(PhotoWndTest, TheSlideShowHidesAStillPointerAndAMoveShowsItAgain) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder);
    window->ShowItem(items[0]);
    window->StartSlideShow();
    EXPECT_NE(window->cursor().shape(), Qt::BlankCursor);
    window->OnTimer(CPhotoWnd::kPointerTimer);
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
    EXPECT_FALSE(host.closeShown);
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kPointerTimer));

    MovePointer(window, QPoint(300, 200));
    EXPECT_NE(window->cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(host.closeShown);
    EXPECT_TRUE(window->IsTimerActive(CPhotoWnd::kPointerTimer)) << "still again, it hides again";
    window->OnTimer(CPhotoWnd::kPointerTimer);
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);

    window->StopSlideShow();
    EXPECT_NE(window->cursor().shape(), Qt::BlankCursor) << "the pointer comes back with the show's end";
}

TEST_F(PhotoWndTest, DuringTheSlideShowClicksTheWheelAndZoom100TouchNothing) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder);
    window->ShowItem(items[0]);
    Deliver();
    window->StartSlideShow();
    host.view.posted.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(700, 300));
    QWheelEvent wheel(QPointF(400, 300), window->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    Deliver();
    EXPECT_EQ(host.view.Commands(), QList<UINT>());
    EXPECT_EQ(window->GetZoomStepsLeft(), 0);
    // Zoom 100 % ("/") while the slides hold the pictures: the freed picture is never read.
    window->ToggleActualSize();
    for (int paint = 0; paint < 3; ++paint)
        window->grab();
    EXPECT_FALSE(window->GetPicture());
    EXPECT_EQ(window->GetMode(), CPhotoWnd::kFreeZoom);
    window->StopSlideShow();
    ASSERT_TRUE(window->GetPicture());
    EXPECT_EQ(window->GetZoom(), 1.0) << "the picture after the show takes the mode";
}

TEST_F(PhotoWndTest, ASlideShowEndsWithTheListItRunsOver) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder);
    window->ShowItem(items[0]);
    window->StartSlideShow();
    window->DropItem();
    folder.reset();
    EXPECT_FALSE(window->IsSlideShow());
    EXPECT_FALSE(window->GetNextSlideItem());
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kSlideShowTimer));
    EXPECT_FALSE(window->IsTimerActive(CPhotoWnd::kPointerTimer));
    window->grab();
    window->StopSlideShow();
    EXPECT_FALSE(window->GetItem());
}

// Drags the files onto the window and drops them there, as the file manager does.
void DropFiles(CPhotoWnd* window, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF point(400, 300);
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::ControlModifier);
    QCoreApplication::sendEvent(window, &enter);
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

TEST_F(PhotoWndTest, ASlideShowTakesNoDrop) {
    const QList<PhotoItem*> items = ColourPictures(dir, folder);
    window->ShowItem(items[0]);
    window->StartSlideShow();
    ASSERT_TRUE(fixtures::Gradient(40, 30).save(Path("dropped.png")));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("dropped.png"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(window->GetItem(), items[0]);
    window->StopSlideShow();
}

TEST_F(PhotoWndTest, ADropOpensItsFirstPictureOnly) {
    ASSERT_TRUE(fixtures::WriteFile(Path("notes.txt"), "no picture"));
    ASSERT_TRUE(fixtures::Gradient(120, 80).save(Path("first.jpg"), "JPG"));
    ASSERT_TRUE(fixtures::Gradient(40, 30).save(Path("second.png")));
    DropFiles(window, {Path("notes.txt"), Path("first.jpg"), Path("second.png")});
    ASSERT_TRUE(window->GetPicture());
    EXPECT_EQ(window->GetPicture()->GetWidth(), 120) << "the JPEG, not the text file or the PNG";
    EXPECT_TRUE(window->GetDropTarget()->IsAccepted());
    EXPECT_EQ(window->GetDropTarget()->KeyState(), UINT(MK_LBUTTON | MK_CONTROL)) << "the keys of the enter";
    EXPECT_EQ(host.frame.focusWidget(), window) << "the window takes the focus";
}

TEST_F(PhotoWndTest, ADropWithoutAPictureFileChangesNothing) {
    window->ShowItem(Picture("shown.png", 20, 10));
    CxImage* shown = window->GetPicture();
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
        DropFiles(window, c.paths);
        EXPECT_EQ(window->GetPicture(), shown) << c.what;
        EXPECT_EQ(window->GetItem()->GetFileName(), "shown.png") << c.what;
    }
    EXPECT_EQ(QuorbelEye::IPhotoWndDropTarget::FirstPicture({Path("folder.jpg"), Path("shown.png")}),
              Path("shown.png"));
}

} // namespace
