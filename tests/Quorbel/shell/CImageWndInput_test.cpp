// The picture window's mouse, wheel, keys, cursors, gestures and context menus.
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include "QBUtils/Gesture.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "Quorbel/ui/CursorTable.h"
#include "platform/Commands.h"
#include "tests/Quorbel/picture/ImageWndFixture.h"

using namespace imagewnd;

namespace {

// Sends hand-made input events to a single CImageWnd and checks its zoom, scroll position, cursor
// and selection. Whatever the window asks of its surroundings (commands, strip moves, menus, view
// messages) is recorded by the fixture's host, whose lists grow through a test unless it clears
// them. The small helpers send events synchronously, so the result can be read on the next line.
// Most tests take PlainWindow, which switches the gesture tracker off so that right clicks arrive
// directly. The gesture test turns it on and routes commands through a real main frame.
void Wheel(QWidget* window, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF centre(window->width() / 2.0, window->height() / 2.0);
    // The delta goes in as the angle, where 120 is one notch of a common wheel; the pixel delta
    // stays empty.
    QWheelEvent event(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window, &event);
    // An event that is not accepted would go on to the parent widget.
    EXPECT_TRUE(event.isAccepted());
}

void Mouse(QWidget* window, QEvent::Type type, QPoint point, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(point), QPointF(window->mapToGlobal(point)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

void Press(QWidget* window, QPoint point) {
    // The picture kept under the pointer is the one under the real pointer.
    QCursor::setPos(window->mapToGlobal(point));
    Mouse(window, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
}
void Drag(QWidget* window, QPoint point) {
    QCursor::setPos(window->mapToGlobal(point));
    // In Qt a move is caused by no button; the one held down appears only in the second, the state
    // of the buttons.
    Mouse(window, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}
void Release(QWidget* window, QPoint point) {
    // By the time of a release its button is no longer among those held, so the state is empty.
    Mouse(window, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}
void Click(QWidget* window, QPoint point) {
    Press(window, point);
    Release(window, point);
}
void Hover(QWidget* window, QPoint point) {
    // With no button held the window sees a plain move, which sets the cursor without panning or
    // drawing.
    Mouse(window, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
}

void ContextMenu(QWidget* window, QPoint point) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, window->mapToGlobal(point));
    QApplication::sendEvent(window, &event);
}

// The cursor id of the table that the window shows; 1 for the arrow, 0 for another cursor.
int CursorIdOf(const QWidget* window) {
    const QCursor cursor = window->cursor();
    // Asked first because a standard shape has no pixmap to compare with the table.
    if (cursor.shape() == Qt::ArrowCursor)
        return kCursorArrow;
    const QImage shown = cursor.pixmap().toImage();
    // Table cursors are told apart by picture and hot spot together. A blank cursor matches none
    // of them and gives 0.
    for (int id = kCursorHandOpen; id <= CursorTable::kCount; ++id)
        if (const auto& candidate = CursorTable::Instance()->CursorOf(id);
            candidate && candidate->pixmap().toImage() == shown && candidate->hotSpot() == cursor.hotSpot())
            return id;
    return 0;
}

// The command ids of a menu in order, those of its submenus in place.
QList<UINT> CommandIds(const QMenu* menu) {
    QList<UINT> ids;
    for (const QAction* action : menu->actions()) {
        // An entry that opens a submenu is replaced by that submenu's ids, so the list reads as
        // the user sees the menu from top to bottom.
        if (action->menu())
            ids += CommandIds(action->menu());
        else if (!action->isSeparator())
            ids.append(action->property("commandId").toUInt());
    }
    return ids;
}

class ImageWndInputTest : public ImageWndTest {
protected:
    void SetUp() override {
        ImageWndTest::SetUp();
        // The table must exist before a test asks for a cursor, since CursorIdOf reads it through
        // Instance().
        CursorTable::Create();
    }
    // A window whose right button makes plain clicks (a gesture holds the press back).
    CImageWnd* PlainWindow(int width, int height, int zoomMode) {
        CImageWnd* wnd = Window(width, height, zoomMode);
        wnd->GetMouseGesture()->SetEnabled(false);
        return wnd;
    }
};

TEST_F(ImageWndInputTest, TheWheelStepsOncePerNotchAndControlZooms) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    // One short of a notch in each direction: neither steps, and they leave no remainder for the
    // next event.
    Wheel(wnd, 119);
    Wheel(wnd, -119);
    EXPECT_TRUE(host.stripMoves.isEmpty()) << "small deltas are not added up";
    Wheel(wnd, 120);
    EXPECT_EQ(host.stripMoves, QList<int>{CFilmstripListCtrl::kMovePrevious});
    // Two notches in a single event, towards the user.
    Wheel(wnd, -240);
    EXPECT_EQ(host.stripMoves, (QList<int>{CFilmstripListCtrl::kMovePrevious, CFilmstripListCtrl::kMoveNext}))
        << "one event, one step";
    // With Control a quarter of a notch is enough. The picture fits at 100 %, and one step takes
    // it to 150 %.
    Wheel(wnd, 30, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.5);
    EXPECT_EQ(host.stripMoves.size(), 2);
}

TEST_F(ImageWndInputTest, KeysStepThroughThePicturesOfAPictureThatFits) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    // Fitted at 0.5 it fills the window exactly, 800 x 600, so there is nothing to scroll and the
    // arrows are free to step.
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    ASSERT_FALSE(wnd->IsScrollable());
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                        Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_A})
        QTest::keyClick(wnd, key);
    // Nine keys give eight commands, as A has none. Left, Page Up and Up send 32937, Right, Page
    // Down and Down send 32936, Home sends 32938 and End 32939.
    EXPECT_EQ(host.commands, (QList<UINT>{32937, 32936, 32937, 32936, 32938, 32939, 32937, 32936}));
}

TEST_F(ImageWndInputTest, TheKeypadsPlusAndMinusZoomAndTheMainKeyboardsDoNot) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_Plus, Qt::KeypadModifier},
                {Qt::Key_Minus, Qt::KeypadModifier},
                {Qt::Key_Plus, Qt::NoModifier},
                {Qt::Key_Minus, Qt::NoModifier},
                {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier}};
    for (const auto& k : keys)
        QTest::keyClick(wnd, k.key, k.modifiers);
    // Only the first two of the five keys count; Control together with the keypad's plus sends
    // nothing either.
    EXPECT_EQ(host.commands, (QList<UINT>{32921, 32922}));
}

TEST_F(ImageWndInputTest, ArrowKeysScrollALargerPictureByTwentyPixelsClampedAndNeverStep) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomActual);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 700)));
    // A picture starts centred: (1600 - 800) / 2 = 400 and (700 - 600) / 2 = 50.
    ASSERT_EQ(wnd->GetScrollPosition(), QPoint(400, 50));
    QTest::keyClick(wnd, Qt::Key_Right);
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(420, 50));
    // Three steps would lead from 50 to 110, but the range ends at 700 - 600 = 100.
    QTest::keyClick(wnd, Qt::Key_Down);
    QTest::keyClick(wnd, Qt::Key_Down);
    QTest::keyClick(wnd, Qt::Key_Down);
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(420, 100)) << "clamped at the bottom";
    QTest::keyClick(wnd, Qt::Key_Up);
    QTest::keyClick(wnd, Qt::Key_Left);
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(400, 80));
    // 25 steps are 500 pixels, more than the 400 that are left, so the position must stop at 0.
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(wnd, Qt::Key_Left);
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(0, 80));
    EXPECT_TRUE(host.commands.isEmpty());

    // Only the axis that is larger scrolls; the other arrows are taken all the same.
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 300)));
    const QPoint scroll = wnd->GetScrollPosition();
    QTest::keyClick(wnd, Qt::Key_Up);
    QTest::keyClick(wnd, Qt::Key_Down);
    EXPECT_EQ(wnd->GetScrollPosition(), scroll);
    EXPECT_TRUE(host.commands.isEmpty());
    // Page Down is no arrow key and still steps to another picture, though this one can scroll
    // sideways.
    QTest::keyClick(wnd, Qt::Key_PageDown);
    EXPECT_EQ(host.commands, QList<UINT>{32936});
}

TEST_F(ImageWndInputTest, TheHandsClickShowsActualSizeWithTheClickedPixelUnderThePointerAndBack) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    ASSERT_DOUBLE_EQ(wnd->GetZoom(), 0.5);
    const QPoint point(200, 150);
    // At zoom 0.5 the point (200, 150) lies over picture pixel (400, 300). At 100 % the scroll
    // position must become (200, 150) to keep it there.
    Press(wnd, point);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    EXPECT_EQ(wnd->GetScrollPosition() + point, QPoint(400, 300)) << "picture pixel (400, 300) stays put";
    EXPECT_EQ(QWidget::mouseGrabber(), wnd) << "now scrollable: the press pans";
    EXPECT_EQ(CursorIdOf(wnd), kCursorHandClosed);
    // The pointer moves by (-50, -30) and the picture follows it, so the scroll position grows by
    // (50, 30) from (200, 150).
    Drag(wnd, QPoint(150, 120));
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(250, 180));
    Release(wnd, QPoint(150, 120));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0) << "the release of that press does not toggle back";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // A click without drag on the scrollable picture fits it again, and the next zooms in again.
    Click(wnd, QPoint(400, 300));
    // Here the toggle comes with the release, once it is clear that the press was no drag.
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 0.5);
    EXPECT_EQ(wnd->GetZoomMode(), CImageWnd::kZoomFit);
    Click(wnd, QPoint(400, 300));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
}

TEST_F(ImageWndInputTest, AClickOnAFittedScrollablePictureShowsActualSize) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFitWidth);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1000, 3000)));
    // The width decides: 800 / 1000 = 0.8. The height is then 2400, so the picture is scrollable
    // although it is fitted.
    ASSERT_DOUBLE_EQ(wnd->GetZoom(), 0.8);
    ASSERT_TRUE(wnd->IsScrollable());
    Click(wnd, QPoint(400, 300));
    // Being scrollable is not enough to zoom out: away from 100 % the click goes to actual size
    // first.
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    EXPECT_EQ(wnd->GetContentSize(), QSize(1000, 3000));
}

TEST_F(ImageWndInputTest, ADragPansWithinTheRange) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomActual);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    ASSERT_EQ(wnd->GetScrollPosition(), QPoint(400, 300));
    Hover(wnd, QPoint(400, 300));
    EXPECT_EQ(CursorIdOf(wnd), kCursorHandOpen);
    Press(wnd, QPoint(400, 300));
    Drag(wnd, QPoint(300, 250));
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(500, 350));
    EXPECT_EQ(CursorIdOf(wnd), kCursorHandClosed);
    // Far outside the window, as the grabbed mouse can be. The position stops at 1600 - 800 and
    // 1200 - 600.
    Drag(wnd, QPoint(-2000, -2000));
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(800, 600));
    Release(wnd, QPoint(-2000, -2000));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0) << "a drag is no click";
    EXPECT_EQ(wnd->GetScrollPosition(), QPoint(800, 600));
}

TEST_F(ImageWndInputTest, AtActualSizeWithoutScrollingTheHandDrawsASelection) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    ASSERT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
    // Negative for a picture smaller than the window: its corner stands at window point (200,
    // 150).
    ASSERT_EQ(wnd->GetScrollPosition(), QPoint(-200, -150));
    Press(wnd, QPoint(250, 200));
    Drag(wnd, QPoint(300, 230));
    Drag(wnd, QPoint(350, 260));
    Release(wnd, QPoint(350, 260));
    const QBRect selection = wnd->SelectionRect().NormalizedRect();
    // Window points less (200, 150) give picture points: (250, 200) becomes (50, 50) and (350,
    // 260) becomes (150, 110). The far edge is exclusive, so the last pixel is (149, 109).
    EXPECT_EQ(selection.ToQRect(), QRect(QPoint(50, 50), QPoint(149, 109)));
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), 1.0);
}

TEST_F(ImageWndInputTest, CursorsFollowTheModeAndTheZoom) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(1600, 1200)));
    const QPoint onPicture(400, 300);
    Hover(wnd, onPicture);
    EXPECT_EQ(CursorIdOf(wnd), kCursorZoomIn) << "below 100 %";
    ASSERT_TRUE(wnd->ShowItem(FullItem(200, 100)));
    wnd->SetZoom(2.0);
    Hover(wnd, onPicture);
    EXPECT_EQ(CursorIdOf(wnd), kCursorZoomOut) << "above 100 %";
    wnd->SetZoom(1.0);
    Hover(wnd, onPicture);
    EXPECT_EQ(CursorIdOf(wnd), kCursorSelect) << "at 100 %";
    Hover(wnd, QPoint(10, 10));
    EXPECT_EQ(CursorIdOf(wnd), kCursorArrow) << "beside the picture";
    // The left button held over the picture, no tool drawing: the small cross.
    Press(wnd, QPoint(10, 10));
    Drag(wnd, onPicture);
    EXPECT_EQ(CursorIdOf(wnd), kCursorCross);
    Release(wnd, onPicture);

    wnd->SetInteractionMode(CImageWnd::kModeSelect);
    Hover(wnd, onPicture);
    EXPECT_EQ(CursorIdOf(wnd), kCursorSelect);
    wnd->SetInteractionMode(CImageWnd::kModeZoom);
    Hover(wnd, onPicture);
    EXPECT_EQ(CursorIdOf(wnd), kCursorZoom);
    Hover(wnd, QPoint(10, 10));
    EXPECT_EQ(CursorIdOf(wnd), kCursorArrow);
}

TEST_F(ImageWndInputTest, ADoubleClickReturnsToTheBrowser) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    // Sent on its own without the first click, which would already act on the picture.
    Mouse(wnd, QEvent::MouseButtonDblClick, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    ASSERT_FALSE(host.viewMessages.isEmpty());
    EXPECT_EQ(host.viewMessages.last().code, UINT(UM_BACK_TO_BROWSER));
    EXPECT_FALSE(wnd->HasImage());
}

TEST_F(ImageWndInputTest, TheContextMenuIsTheSelectionsInsideItAndThePicturesElsewhere) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    wnd->SetInteractionMode(CImageWnd::kModeSelect);
    const QSize size(100, 100);
    wnd->SetSelectionSize(&size, true, false);
    // The first point is the middle of the window, inside the selection. The second is 20 pixels
    // inside the picture's corner at (200, 150) but outside the selection.
    for (QPoint point : {QPoint(400, 300), QPoint(220, 170)}) {
        QTest::mousePress(wnd, Qt::RightButton, Qt::NoModifier, point);
        QTest::mouseRelease(wnd, Qt::RightButton, Qt::NoModifier, point);
        // The test's mouse events do not bring up a menu request by themselves, so it is sent
        // after the release.
        ContextMenu(wnd, point);
    }
    EXPECT_EQ(host.menus, (QList<bool>{true, false}));

    // The caller owns the menu that is returned.
    std::unique_ptr<QMenu> select(wnd->CreateContextMenu(true));
    EXPECT_EQ(CommandIds(select.get()), (QList<UINT>{33627, 33628, 33629, 33630}));
    EXPECT_EQ(select->actions().first()->text(), "&Zoom To");
    std::unique_ptr<QMenu> picture(wnd->CreateContextMenu(false));
    EXPECT_EQ(CommandIds(picture.get()),
              (QList<UINT>{32936, 32937, 32938, 32939, 32982, 33706, 33707, 33705, 33458, 33460, 33461, 33462,
                           33463, 33464, 33465, 33478, 33479, 33480, 33481, 33482, 33483, 57635, 57634, 32807,
                           32808, 32809, 32810, 57607, 32871, 32872, 32873, 32874, 32869, 32870, 33615, 33616,
                           33617, 33618, 33619, 33620, 33299, 32876, 33099, 33100, 33101, 33102, 33450, 33314,
                           33312, 33449, 33448, 33313, 33447, 33119, 33137, 32806}));
    QStringList popups;
    // Only the top level is read here, in contrast to CommandIds above.
    for (const QAction* action : picture->actions())
        if (action->menu())
            popups.append(action->text());
    EXPECT_EQ(popups, (QStringList{"Set Rati&ng", "Set &Color Label", "&Rotate", "&Flip",
                                   "JPEG Lossless &Transformations", "Set as Wallpaper", "View &Plugin"}));
    const QList<QAction*> actions = picture->actions();
    const auto tag = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->property("commandId").toUInt() == 33458;
    });
    ASSERT_NE(tag, actions.end());
    // Qt shows the text behind the tab as the shortcut, here a single backslash.
    EXPECT_EQ((*tag)->text(), "Ta&g\t\\");

    // An entry posts its command to the work view.
    host.commands.clear();
    picture->actions().first()->trigger();
    EXPECT_EQ(host.commands, QList<UINT>{32936});
}

// Every entry of both context menus shows its command's picture, never a letter badge.
TEST_F(ImageWndInputTest, TheContextMenusShowEachCommandsPicture) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    for (bool onSelection : {true, false}) {
        std::unique_ptr<QMenu> menu(wnd->CreateContextMenu(onSelection));
        QList<QAction*> actions = menu->actions();
        // findChildren goes down through all levels, so popups inside popups are checked too.
        for (const QMenu* popup : menu->findChildren<QMenu*>())
            actions += popup->actions();
        for (const QAction* action : std::as_const(actions)) {
            const UINT id = action->property("commandId").toUInt();
            // Separators and entries that only open a popup carry no command id, and a missing
            // property reads as 0.
            if (id == 0)
                continue;
            EXPECT_FALSE(action->icon().isNull()) << id;
            EXPECT_NE(CommandIconSourceOf(id), CommandIconSource::Badge) << id;
            EXPECT_NE(CommandIconSourceOf(id), CommandIconSource::None) << id;
        }
    }
}

TEST_F(ImageWndInputTest, TheZoomToolsRightClickZoomsOutWithoutAMenu) {
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    wnd->SetInteractionMode(CImageWnd::kModeZoom);
    QTest::mousePress(wnd, Qt::RightButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseRelease(wnd, Qt::RightButton, Qt::NoModifier, QPoint(400, 300));
    // Even when the menu request follows, the zoom tool must not open a menu, as the right click
    // is its own command.
    ContextMenu(wnd, QPoint(400, 300));
    EXPECT_EQ(host.commands, QList<UINT>{CImageWnd::ID_ZOOM_OUT});
    EXPECT_TRUE(host.menus.isEmpty());
}

// The main frame's command route ends in the application's target, which records.
class RecordingTarget : public CommandTarget {
public:
    RecordingTarget() {
        // Covers 45002, the command of the gesture test; an id outside the range would not be
        // recorded.
        MapCommandRange(45000, 45100, [this](UINT id) { commands << id; });
    }
    QList<UINT> commands;
};

TEST_F(ImageWndInputTest, AGesturePostsItsCommandAndShowsNoMenu) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    RecordingTarget target;
    frame.SetAppCommandTarget(&target);
    // From here on the application's services are those of this local frame, so they must be taken
    // back before it is destroyed.
    SetAppServices(frame.FrameServices());
    CGestureList& gestures = theSettings.m_gestureList[CSettings::GESTURE_VIEWER];
    // A single stroke to the right, stored in the global settings and therefore removed again at
    // the end.
    gestures.AddGesture(new CGesture("R", 45002));
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    wnd->GetMouseGesture()->SetEnabled(true);
    wnd->show();
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    QTest::mousePress(wnd, Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
    // The menu request arrives while the button is still down, as some platforms send it, and must
    // not interrupt the stroke.
    ContextMenu(wnd, QPoint(300, 300));
    // Two moves of 30 pixels at the same height, which make one stroke to the right.
    QTest::mouseMove(wnd, QPoint(330, 300));
    QTest::mouseMove(wnd, QPoint(360, 300));
    QTest::mouseRelease(wnd, Qt::RightButton, Qt::NoModifier, QPoint(360, 300));
    // The command is posted, so it reaches the target only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(target.commands, QList<UINT>{45002});
    EXPECT_TRUE(host.menus.isEmpty());
    // The window goes first, while the frame and its services still exist; wnd must not be used
    // after this.
    window.reset();
    gestures.Clean();
    SetAppServices(nullptr);
}

} // namespace

TEST_F(ImageWndInputTest, InFullScreenThePointerGoesWhenItRestsAndComesBackWithAMove) {
    // Puts the global setting back on every way out, including a failed ASSERT, which returns from
    // the test at once.
    struct SettingScope {
        int saved = theSettings.m_nHideCursor;
        ~SettingScope() { theSettings.m_nHideCursor = saved; }
    } scope;
    theSettings.m_nHideCursor = 1;
    CImageWnd* wnd = PlainWindow(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(FullItem(400, 300)));
    wnd->show();
    Hover(wnd, QPoint(10, 10));
    EXPECT_FALSE(wnd->IsPointerWaiting()) << "no full screen";

    host.fullScreen = true;
    // Changing the host's flag alone has no effect; the window looks at it when it is told of the
    // change.
    wnd->OnFullScreenChanged();
    EXPECT_TRUE(wnd->IsPointerWaiting());
    // Called directly in place of the end of the wait, so the test does not depend on time.
    wnd->OnPointerIdle();
    EXPECT_TRUE(wnd->IsPointerHidden());
    EXPECT_EQ(wnd->cursor().shape(), Qt::BlankCursor);
    // A move to the same place is none.
    Hover(wnd, QPoint(10, 10));
    EXPECT_EQ(wnd->cursor().shape(), Qt::BlankCursor);
    // A real move brings the pointer back with the cursor for its place: over a picture at 100 %
    // that is the selection cross.
    Hover(wnd, QPoint(400, 300));
    EXPECT_FALSE(wnd->IsPointerHidden());
    EXPECT_EQ(CursorIdOf(wnd), kCursorSelect);
    EXPECT_TRUE(wnd->IsPointerWaiting()) << "the wait starts again";

    // A press shows it too.
    wnd->OnPointerIdle();
    Press(wnd, QPoint(400, 300));
    Release(wnd, QPoint(400, 300));
    EXPECT_NE(wnd->cursor().shape(), Qt::BlankCursor);

    // Leaving full screen shows it and ends the wait.
    wnd->OnPointerIdle();
    host.fullScreen = false;
    wnd->OnFullScreenChanged();
    EXPECT_FALSE(wnd->IsPointerHidden());
    EXPECT_NE(wnd->cursor().shape(), Qt::BlankCursor);
    EXPECT_FALSE(wnd->IsPointerWaiting());

    // Without the setting the pointer stays in full screen.
    theSettings.m_nHideCursor = 0;
    host.fullScreen = true;
    wnd->OnFullScreenChanged();
    EXPECT_FALSE(wnd->IsPointerWaiting());
    // Even a wait that ends now must not hide the pointer, because the setting is off.
    wnd->OnPointerIdle();
    EXPECT_FALSE(wnd->IsPointerHidden());

    // A hidden window gives the pointer back.
    theSettings.m_nHideCursor = 1;
    // Full screen is still on, so this call only makes the window take up the changed setting.
    wnd->OnFullScreenChanged();
    wnd->OnPointerIdle();
    ASSERT_TRUE(wnd->IsPointerHidden());
    // Hiding must both show the pointer and end the wait, or it could vanish over another window.
    wnd->hide();
    EXPECT_FALSE(wnd->IsPointerHidden());
    EXPECT_FALSE(wnd->IsPointerWaiting());
}
