/*
 * Tests the viewer's film strip and the worker that fills it with thumbnails. A pass of the worker
 * reads a folder's list and hands each finished thumbnail as a message to the folder's owner,
 * which stores it in the item; nothing arrives until the test's thread runs its events, so the
 * tests wait by running them. Small recorders stand in for the owner and the view or note what is
 * painted. The fixtures write real pictures to a temporary folder, and a strip or manager has to
 * let go of a list before that list is destroyed.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/ui/SchemeColor.h"
#include "Quorbel/workers/JobThread.h"
#include "QuorbelEye/MainFrame.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoWnd.h"
#include "QuorbelEye/SimpleThumbManager.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"
#include "tests/QuorbelEye/ViewerFixture.h"

using namespace QuorbelEye;
using namespace fixtures;

namespace {

// An item owner that records the positions whose thumbnails arrive, in order, and stores them in
// the items; onArrival runs after each.
class RecordingOwner : public QObject, public ItemOwner {
public:
    // Messages posted by the worker come as Qt events; what is not such a message goes on to
    // QObject.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    // wParam is the item's position and lParam the picture, which is passed on to the item. The
    // arrival is noted before onArrival runs, so the callback's count includes it. The folder must
    // be set before a pass starts.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_SET_ITEM_THUMB) {
            folder->GetItemAt(int(wParam))->SetThumbnail(reinterpret_cast<CxImage*>(lParam), true);
            arrivals.push_back(int(wParam));
            if (onArrival)
                onArrival();
            return 1;
        }
        return 0;
    }
    bool IsItemFocused(int) override { return false; }
    bool IsListControl() const override { return false; }

    // Not owned; Recorded sets it, and the list must live as long as messages can arrive.
    PhotoFolder* folder = nullptr;
    std::vector<int> arrivals;
    std::function<void()> onArrival;
};

// Records what the strip posts to its view.
class RecordingView : public QObject, public MessageReceiver {
public:
    // As in the owner above: posted messages first, then the ordinary events.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    LRESULT OnMessage(UINT code, WPARAM, LPARAM lParam) override {
        if (code == UM_STRIP_SHOW_ITEM)
            shown.push_back(reinterpret_cast<PhotoItem*>(lParam));
        return 1;
    }
    std::vector<PhotoItem*> shown;
};

// A strip that records the region of every paint.
class RecordingStrip : public CPhotoListWnd {
public:
    using CPhotoListWnd::CPhotoListWnd;
    // Grows with each paint until a test clears it.
    QRegion painted;

protected:
    // Notes the region, then lets the real strip paint, so the picture on screen is unchanged.
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        CPhotoListWnd::paintEvent(event);
    }
};

class FilmStripTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A failed open ends this helper with a recorded failure, but the calling test goes on.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // count small JPEGs named p000.jpg on.
    void Photos(int count) {
        // Encoded once, since the files are all alike. The three-digit numbers keep the order of
        // names equal to that of numbers: p002 before p010.
        const QByteArray jpeg = EncodeJpeg(Solid(64, 48, qRgb(0, 160, 0)));
        for (int i = 0; i < count; ++i)
            Write(QString("p%1.jpg").arg(i, 3, 10, QChar('0')), jpeg);
    }
    // The owner is the receiver of the thumbnails; without a Scan the list would not yet hold the
    // files.
    std::unique_ptr<PhotoFolder> Scanned(QObject* owner) {
        auto folder = std::make_unique<PhotoFolder>(dir.path(), owner);
        folder->Scan();
        return folder;
    }
    // The folder's list, its thumbnails recorded by owner.
    std::unique_ptr<PhotoFolder> Recorded(RecordingOwner& owner) {
        auto folder = Scanned(&owner);
        owner.folder = folder.get();
        return folder;
    }
    // Runs events while it waits, because thumbnails are delivered on this very thread. There is
    // no time limit: a condition that never comes true holds the test here.
    static void WaitFor(const std::function<bool()>& done) {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir dir;
};

// Red marks the thumbnail embedded in the EXIF data and blue the main picture, so the colour of
// the result tells which source was used.
TEST_F(FilmStripTest, EachThumbnailComesFromTheCheapestSourceThatFits) {
    const QByteArray large = EncodeJpeg(Solid(160, 120, qRgb(255, 0, 0)));
    const QByteArray small = EncodeJpeg(Solid(40, 30, qRgb(255, 0, 0)));
    QByteArray damaged =
        WithExif(EncodeJpeg(Solid(800, 600, qRgb(0, 0, 255))), ExifSegment(1, {800, 600}, large));
    // Half of the file is cut off, which spoils the main picture but leaves the EXIF data at its
    // start. A red result can thus come from the embedded thumbnail alone.
    damaged.chop(damaged.size() / 2);
    // Orientation 6 means a quarter turn: the embedded 160 by 120 becomes 120 by 160, so the
    // result is 37 by 50 instead of 50 by 37.
    QByteArray turned =
        WithExif(EncodeJpeg(Solid(800, 600, qRgb(0, 0, 255))), ExifSegment(6, {800, 600}, large));
    turned.chop(turned.size() / 2);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Solid(200, 100, qRgb(0, 0, 255)).save(&buffer, "PNG");
    }
    // The longer side comes out at 50: 160 by 120 gives 50 by 37 (37.5 cut off), 200 by 100 gives
    // 50 by 25. An embedded 40 by 30 is too small for that, so small.jpg falls back on its blue
    // main picture. The last case holds a good PNG under an unknown extension and yields nothing.
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size; // empty: none
        QRgb colour;
    } cases[] = {
        {"exif.jpg", damaged, {50, 37}, qRgb(255, 0, 0)},
        {"turned.jpg", turned, {37, 50}, qRgb(255, 0, 0)},
        {"small.jpg",
         WithExif(EncodeJpeg(Solid(400, 300, qRgb(0, 0, 255))), ExifSegment(1, {400, 300}, small)),
         {50, 37},
         qRgb(0, 0, 255)},
        {"whole.png", png, {50, 25}, qRgb(0, 0, 255)},
        {"broken.jpg", QByteArray("not a picture"), {}, 0},
        {"picture.qzx", png, {}, 0},
    };
    PhotoFolder folder(dir.path(), nullptr);
    CSimpleThumbManager manager;
    ASSERT_NE(manager.GetWindow(), nullptr);
    for (const auto& [name, bytes, size, colour] : cases) {
        SCOPED_TRACE(name);
        Write(name, bytes);
        PhotoItem item(&folder, name, nullptr);
        // Called directly on this thread, without a pass; the caller owns the result, which is
        // null when no thumbnail can be made.
        std::unique_ptr<CxImage> thumbnail(manager.GetWindow()->MakeThumbnail(&item));
        if (size.isEmpty()) {
            EXPECT_EQ(thumbnail, nullptr);
            continue;
        }
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(QSize(thumbnail->GetWidth(), thumbnail->GetHeight()), size);
        // JPEG changes colours slightly, so the middle pixel is compared with a tolerance.
        EXPECT_TRUE(Near(thumbnail->GetQImage().pixel(size.width() / 2, size.height() / 2), colour));
    }
}

TEST_F(FilmStripTest, APassGoesOnPastAPictureThatCannotBeRead) {
    Photos(3);
    // Overwrites the middle one of the three, so that a picture has to follow the unreadable one.
    Write("p001.jpg", "damaged");
    RecordingOwner owner;
    auto folder = Recorded(owner);
    CSimpleThumbManager manager;
    manager.SetSource(folder.get());
    ASSERT_TRUE(manager.StartPass());
    WaitFor([&] { return owner.arrivals.size() == 2; });
    manager.Stop();
    // Position 1 sends no message at all, and 2 still arrives.
    EXPECT_EQ(owner.arrivals, (std::vector<int>{0, 2}));
}

// The worker picks its next picture by the range visible at that moment, so a range moved during a
// pass takes effect at once. The order within a range is left open: the checks compare sets.
TEST_F(FilmStripTest, TheVisibleCellsComeFirstAndAgainWhenTheRangeMoves) {
    Photos(200);
    RecordingOwner owner;
    auto folder = Recorded(owner);
    ASSERT_EQ(folder->GetCount(), 200);
    // Both ends belong to the range: 80 to 90 are 11 cells.
    folder->SetVisibleRange(80, 90);
    owner.onArrival = [&] {
        // By the 20th arrival the 11 visible cells and 9 others are done. The range moves inside
        // the hand-over, before the worker chooses the 21st.
        if (owner.arrivals.size() == 20)
            folder->SetVisibleRange(150, 160);
    };
    CSimpleThumbManager manager;
    manager.SetSource(folder.get());
    ASSERT_TRUE(manager.StartPass());
    WaitFor([&] { return owner.arrivals.size() == 200; });
    manager.Stop();
    // The positions that arrived from index from up to, but not including, index to.
    const auto span = [&](size_t from, size_t to) {
        return std::set<int>(owner.arrivals.begin() + from, owner.arrivals.begin() + to);
    };
    std::set<int> first, moved;
    for (int p = 80; p <= 90; ++p)
        first.insert(p);
    for (int p = 150; p <= 160; ++p)
        moved.insert(p);
    EXPECT_EQ(span(0, 11), first);
    // Arrivals 20 to 30 are the 11 cells of the new range.
    EXPECT_EQ(span(20, 31), moved);
    // 200 arrivals with 200 different positions: moving the range neither repeats nor loses a
    // picture.
    EXPECT_EQ(std::set<int>(owner.arrivals.begin(), owner.arrivals.end()).size(), 200u) << "each once";
}

TEST_F(FilmStripTest, AStopRightAfterThePostLetsNothingArriveAndTheNextPassRuns) {
    Photos(30);
    RecordingOwner owner;
    auto folder = Recorded(owner);
    CSimpleThumbManager manager;
    manager.SetSource(folder.get());
    ASSERT_TRUE(manager.StartPass());
    // No events have run since the start, so no thumbnail can have been delivered yet.
    manager.Stop();
    // Gives a message left in the queue the chance to arrive; there must be none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.arrivals.empty());
    // The pass counts as a reader of the list while it runs; zero means the list may be changed or
    // destroyed.
    EXPECT_EQ(folder->GetReaderCount(), 0);
    // A stop ends the pass, not the worker: the same manager takes another one and delivers all
    // 30.
    ASSERT_TRUE(manager.StartPass());
    WaitFor([&] { return owner.arrivals.size() == 30; });
}

TEST_F(FilmStripTest, AFolderChangeStopsThePassBeforeTheOldListGoes) {
    Photos(60);
    CPhotoListWnd strip(nullptr);
    strip.resize(400, 50);
    auto old = Scanned(&strip);
    strip.SetFolder(old.get(), 0);
    // One stored thumbnail proves that the pass over the old list got going before the folder
    // changes.
    WaitFor([&] { return old->GetItemAt(0)->GetThumbnailImage() != nullptr; });
    auto next = Scanned(&strip);
    strip.SetFolder(next.get(), 3);
    // Checked without running events: SetFolder itself must have waited for the pass to let go, or
    // destroying the old list next would pull it from under the worker.
    EXPECT_EQ(old->GetReaderCount(), 0);
    old.reset();
    WaitFor([&] { return next->GetItemAt(59)->GetThumbnailImage() != nullptr; });
    // The list is declared after the strip and so is destroyed first; the strip has to drop it
    // before that.
    strip.SetFolder(nullptr, -1);
}

// A shown strip, 400 wide with cells of 50. The current cell is centred, so its scroll position is
// position * 50 + (50 - 400) / 2, which is negative near the start of the list.
class FilmStripWindow : public FilmStripTest {
protected:
    // The files must exist before the scan, and the strip needs its size before SetFolder, which
    // centres the current cell by the width.
    void Show(int pictures, int current) {
        Photos(pictures);
        folder = Scanned(&strip);
        strip.resize(400, 50);
        strip.show();
        strip.SetFolder(folder.get(), current);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    }
    // The folder member is destroyed before the strip, so the strip lets go of it here, also after
    // a failed test.
    void TearDown() override { strip.SetFolder(nullptr, -1); }

    // Until every item has its thumbnail and the strip has painted them.
    void WaitForAllThumbnails() {
        WaitFor([&] {
            for (int position = 0; position < folder->GetCount(); ++position) {
                if (!folder->GetItemAt(position)->GetThumbnailImage())
                    return false;
            }
            return true;
        });
        // Handles the repaints that the last arrivals asked for, then paints once more, so that
        // none is left to disturb a later check.
        QCoreApplication::processEvents();
        strip.repaint();
    }

    RecordingView view;
    // Declared after the view, whose address it keeps, and so destroyed before it.
    RecordingStrip strip{&view};
    std::unique_ptr<PhotoFolder> folder;
};

TEST_F(FilmStripWindow, OnePictureShowsOneFramedCellCentred) {
    Show(1, 0);
    // -175: the scroll goes below zero to put the lone cell in the middle.
    EXPECT_EQ(strip.GetScrollPosition().x(), (50 - 400) / 2);
    WaitFor([&] { return folder->GetItemAt(0)->GetThumbnailImage() != nullptr; });
    strip.repaint();
    const QImage shot = strip.grab().toImage();
    // With a scroll of -175 the cell covers 175 to 225: its left edge shows the frame, 25 further
    // in lies the thumbnail, and 100 is outside.
    const int left = 175;
    EXPECT_TRUE(Near(shot.pixel(left, 25), SchemeColor(theSettings.m_crHiliBackground).rgb(), 10))
        << "framed";
    EXPECT_TRUE(Near(shot.pixel(left + 25, 25), qRgb(0, 160, 0))) << "the thumbnail in the cell";
    EXPECT_FALSE(Near(shot.pixel(100, 25), qRgb(0, 160, 0))) << "nothing beside it";
    // Kept beside the test program, to be looked at.
    EXPECT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath("FilmStrip-one-cell.png")));
}

TEST_F(FilmStripWindow, ClickingTheCurrentCellShowsItWithoutScrolling) {
    Show(10, 0);
    const QPoint before = strip.GetScrollPosition();
    // Cell 0 covers 175 to 225, so 200 is its middle.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(200, 25));
    // The strip posts its message to the view, so it arrives only when events run.
    QCoreApplication::processEvents();
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0], folder->GetItemAt(0));
    EXPECT_EQ(strip.GetScrollPosition(), before);
}

TEST_F(FilmStripWindow, ClickingAnotherCellShowsAndCentresIt) {
    Show(10, 0);
    // Cell 1 covers 225 to 275.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(260, 25));
    QCoreApplication::processEvents();
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0], folder->GetItemAt(1));
    EXPECT_EQ(strip.GetCurrentPosition(), 1);
    // 50 - 175 = -125: the clicked cell has moved to the middle.
    EXPECT_EQ(strip.GetScrollPosition().x(), 50 + (50 - 400) / 2);
}

// A press becomes a click or a drag depending on what follows; once the mouse has moved this far,
// the release must not pick the cell under it.
TEST_F(FilmStripWindow, ADragScrollsAndItsReleaseSelectsNothing) {
    Show(20, 0);
    const int before = strip.GetScrollPosition().x();
    QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(300, 25));
    QTest::mouseMove(&strip, QPoint(250, 25));
    QTest::mouseMove(&strip, QPoint(200, 25));
    QTest::mouseRelease(&strip, Qt::LeftButton, {}, QPoint(200, 25));
    QCoreApplication::processEvents();
    // The mouse went 100 to the left in two steps, so the scroll grows by 100, from -175 to -75.
    EXPECT_EQ(strip.GetScrollPosition().x(), before + 100);
    EXPECT_TRUE(view.shown.empty());
    EXPECT_EQ(strip.GetCurrentPosition(), 0);
}

TEST_F(FilmStripWindow, SelectPositionCentresTheCell) {
    Show(20, 4);
    // 200 - 175 = 25, and for position 5 below 250 - 175 = 75.
    EXPECT_EQ(strip.GetScrollPosition().x(), 4 * 50 + (50 - 400) / 2);
    strip.SelectPosition(5);
    EXPECT_EQ(strip.GetCurrentPosition(), 5);
    EXPECT_EQ(strip.GetScrollPosition().x(), 5 * 50 + (50 - 400) / 2);
    // With 20 pictures the positions end at 19, so -1 and 20 are outside and change nothing;
    // selecting the current position again keeps it too.
    for (int outside : {-1, 20, 5}) {
        strip.SelectPosition(outside);
        EXPECT_EQ(strip.GetCurrentPosition(), 5);
    }
}

TEST_F(FilmStripWindow, SelectPositionPaintsOnlyTheTwoCellsAndWhatTheScrollUncovers) {
    Show(20, 4);
    // A thumbnail arriving later would repaint its cell and add to the region measured.
    WaitForAllThumbnails();
    strip.painted = QRegion();
    // The scroll goes from 25 to 75. Cell 4 then starts at 200 - 75 = 125 and cell 5 at 250 - 75 =
    // 175; the two areas of 52 overlap and together reach from 125 to 227, 102 wide.
    strip.SelectPosition(5);
    QCoreApplication::processEvents();
    // Scrolled by 50 to the left: the right 50 pixels are new; cell 4 now starts at 125, cell 5
    // (centred) at 175, each invalidated 52 wide.
    EXPECT_EQ(strip.painted, QRegion(125, 0, 102, 50) + QRegion(350, 0, 50, 50));
    const QImage shot = strip.grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(175, 25), SchemeColor(theSettings.m_crHiliBackground).rgb(), 10))
        << "cell 5 framed";
    // One pixel inside the left edge of cell 4, where its frame would show if it had not been
    // repainted.
    EXPECT_FALSE(Near(shot.pixel(126, 25), SchemeColor(theSettings.m_crHiliBackground).rgb(), 10))
        << "cell 4 no longer";
}

TEST_F(FilmStripWindow, AnAlphaBelowOneIsAnOpacityEffectAndOneIsNone) {
    Show(3, 0);
    // 1.0 comes last, so the effect set by the values before it has to be taken away again.
    for (double alpha : {0.25, 0.0, 0.7, 1.0}) {
        SCOPED_TRACE(alpha);
        strip.SetAlpha(alpha);
        EXPECT_EQ(strip.GetAlpha(), alpha);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(strip.graphicsEffect());
        if (alpha >= 1.0) {
            EXPECT_EQ(effect, nullptr) << "an opaque strip scrolls its pixels";
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->opacity(), alpha);
    }
}

TEST_F(FilmStripWindow, TheStripShowsItsThumbnails) {
    Show(12, 6);
    WaitForAllThumbnails();
    const QImage shot = strip.grab().toImage();
    EXPECT_TRUE(shot.save(QDir(QCoreApplication::applicationDirPath()).filePath("FilmStrip-thumbnails.png")));
    // The scroll is 6 * 50 - 175 = 125, so cell 3 starts at 25, cell 5 at 125, and so on: each x
    // lies 5 inside a cell.
    for (int x : {30, 130, 230, 330})
        EXPECT_TRUE(Near(shot.pixel(x, 25), qRgb(0, 160, 0))) << x;
    const auto [first, last] = folder->GetVisibleRange();
    // 125 / 50 = 2: cell 2 is partly visible at the left.
    EXPECT_EQ(first, 6 * 50 - 175 > 0 ? (6 * 50 - 175) / 50 : 0);
    // 8 + 2 + 1 = 11. The right edge at 125 + 400 = 525 falls in cell 10, so the range takes in
    // one cell more.
    EXPECT_EQ(last, 400 / 50 + first + 1);
}

// A press beyond the last cell drags the frame unless it is maximised or full screen; a drag
// of the frame neither scrolls the strip nor selects.
TEST_F(FilmStripTest, APressBeyondTheLastCellDragsANormalFrame) {
    Photos(2);
    const struct {
        const char* name;
        Qt::WindowState state;
        bool moves;
    } cases[] = {
        {"normal", Qt::WindowNoState, true},
        {"maximised", Qt::WindowMaximized, false},
        {"full screen", Qt::WindowFullScreen, false},
    };
    for (const auto& [name, state, moves] : cases) {
        SCOPED_TRACE(name);
        QWidget frame;
        RecordingView view;
        // The frame is the parent and deletes the strip; the view just receives its messages.
        auto* strip = new CPhotoListWnd(&view, &frame);
        strip->setGeometry(0, 100, 400, 50);
        frame.resize(400, 150);
        frame.setWindowState(state);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        strip->resize(400, 50);
        auto folder = Scanned(strip);
        strip->SetFolder(folder.get(), 0);
        // Taken after the window is shown and the folder set, since both can change these
        // positions.
        const QPoint framePos = frame.pos(), scroll = strip->GetScrollPosition();
        // The two cells are at 175 to 275.
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(350, 25));
        QTest::mouseMove(strip, QPoint(380, 45));
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(380, 45));
        QCoreApplication::processEvents();
        // From (350, 25) to (380, 45) is a move by (30, 20), which the frame follows in its normal
        // state.
        EXPECT_EQ(frame.pos(), moves ? framePos + QPoint(30, 20) : framePos);
        EXPECT_EQ(strip->GetScrollPosition(), scroll);
        EXPECT_TRUE(view.shown.empty());
        EXPECT_EQ(strip->GetCurrentPosition(), 0);
        // The release must end the drag completely, or later mouse events would still go to this
        // strip.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        // The folder ends with this round, before the frame and its strip do.
        strip->SetFolder(nullptr, -1);
    }
}

class StartFailureTest : public FilmStripTest {
protected:
    // The switch is static and outlives the test; left on, it would keep the workers of later
    // tests from starting.
    void TearDown() override { JobThread::SetStartFailsForTest(false); }
};

TEST_F(StartFailureTest, AWorkerThatCannotStartTakesNoJobs) {
    Photos(5);
    // Set before a manager or a strip is made, so that their workers fail to start.
    JobThread::SetStartFailsForTest(true);
    RecordingOwner owner;
    auto folder = Recorded(owner);
    CSimpleThumbManager manager;
    EXPECT_EQ(manager.GetWindow(), nullptr);
    EXPECT_FALSE(manager.IsRunning());
    manager.SetSource(folder.get());
    EXPECT_FALSE(manager.StartPass());
    // Stop must also return when no worker runs, instead of waiting for one.
    manager.Stop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.arrivals.empty());

    // The strip shows its cells without thumbnails.
    CPhotoListWnd strip(nullptr);
    strip.resize(400, 50);
    auto shown = Scanned(&strip);
    strip.SetFolder(shown.get(), 2);
    // The strip still has its manager, which just does not run, so callers need to ask IsRunning
    // and not test for null.
    ASSERT_NE(strip.GetManager(), nullptr);
    EXPECT_FALSE(strip.GetManager()->IsRunning());
    QCoreApplication::processEvents();
    for (int position = 0; position < shown->GetCount(); ++position)
        EXPECT_EQ(shown->GetItemAt(position)->GetThumbnailImage(), nullptr) << position;
    EXPECT_EQ(strip.GetCurrentPosition(), 2);
    strip.SetFolder(nullptr, -1);
}

// The document's removal of an item while the strip's pass reads the list.
class RemoveDuringPassTest : public FilmStripTest {
protected:
    viewerfixtures::ViewerInstallation install;
};

// Removing an item changes a list that the worker may be reading, so the document has to stop the
// pass, take the item out and start a new pass for the rest.
TEST_F(RemoveDuringPassTest, TheItemGoesBetweenAStopAndANewPass) {
    // The third case removes an item before the current one: p03.jpg stays current, but its
    // position drops from 3 to 2.
    const struct {
        int count;
        int current;
        int removed;
        const char* nowCurrent; // nullptr: none
    } cases[] = {
        {30, 2, 2, "p03.jpg"},   // the next one takes the place
        {30, 29, 29, "p28.jpg"}, // the last: the one before
        {30, 3, 1, "p03.jpg"},   // another one: the current stays
        {1, 0, 0, nullptr},      // the only one: none
    };
    for (const auto& [count, current, removed, nowCurrent] : cases) {
        SCOPED_TRACE(testing::Message() << count << " " << removed);
        // The cases share one installation, so each gets its own folder (f30-2, f30-29 and so on)
        // and its count is not mixed with another's.
        const QString folderName = QString("f%1-%2").arg(count).arg(removed);
        for (int i = 0; i < count; ++i)
            install.Picture(QString("%1/p%2.jpg").arg(folderName).arg(i, 2, 10, QChar('0')), 64, 48);
        auto app = install.Start(
            {install.Path(QString("%1/p%2.jpg").arg(folderName).arg(current, 2, 10, QChar('0')))});
        ASSERT_TRUE(install.started);
        CPhotoViewerDoc* doc = app->GetDocument();
        PhotoFolder* folder = doc->GetFolder();
        ASSERT_TRUE(folder && folder->GetCount() == count);
        const auto allThumbnails = [&] {
            for (int position = 0; position < folder->GetCount(); ++position) {
                if (!folder->GetItemAt(position)->GetThumbnailImage())
                    return false;
            }
            return true;
        };
        // The pass holds the list from its start, and waits in its first hand-over while this
        // thread runs no events.
        while (folder->GetReaderCount() == 0 && !allThumbnails())
            QThread::yieldCurrentThread();
        PhotoItem* item = folder->GetItemAt(removed);
        // The photo window must let go of the current item before it is taken out of the list.
        if (item == doc->GetCurrentItem())
            app->GetMainFrame()->GetPhotoWnd()->DropItem();
        ASSERT_TRUE(doc->RemoveItem(item));
        EXPECT_EQ(folder->GetCount(), count - 1);
        // The items behind the gap move up: each stored position must again match the place in the
        // list.
        for (int position = 0; position < folder->GetCount(); ++position)
            EXPECT_EQ(folder->GetItemAt(position)->GetPosition(), position);
        PhotoItem* now = doc->GetCurrentItem();
        EXPECT_EQ(now ? now->GetFileName() : QString(), nowCurrent ? QString(nowCurrent) : QString());
        // The strip follows the document, with -1 when the list has become empty.
        EXPECT_EQ(app->GetMainFrame()->GetFilmStrip()->GetCurrentPosition(), now ? now->GetPosition() : -1);
        // A new pass fills the list left.
        WaitFor(allThumbnails);
        // Null is refused, with no change to the list.
        EXPECT_FALSE(doc->RemoveItem(nullptr));
        app->ExitInstance();
    }
}

// The stranger has the same name and folder as the document's own item but belongs to another
// list. Membership of the list decides, not the file name, and both lists keep their item.
TEST_F(RemoveDuringPassTest, AnItemOfNoListIsRefused) {
    install.Picture("pics/a.jpg", 16, 16);
    auto app = install.Start({install.Path("pics/a.jpg")});
    ASSERT_TRUE(install.started);
    CPhotoViewerDoc* doc = app->GetDocument();
    PhotoFolder other(install.Path("pics"), nullptr);
    PhotoItem* stranger = other.FindOrAdd("a.jpg");
    EXPECT_FALSE(doc->RemoveItem(stranger));
    EXPECT_EQ(doc->GetFolder()->GetCount(), 1);
    EXPECT_EQ(other.GetCount(), 1);
    app->ExitInstance();
}

} // namespace
