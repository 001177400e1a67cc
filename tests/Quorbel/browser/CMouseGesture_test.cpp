/*
 * Drives the mouse gesture tracker through real Qt mouse events and checks the strokes it names,
 * the commands that reach the application, the status bar text and the trail it paints. The
 * fixture builds a loaded main frame, points the application services and command target at it,
 * and shows a bare widget that owns a tracker. A test draws with the right button held, reads the
 * strokes while the drag is still open, then releases and lets the event loop run before it looks
 * at commands or menus. The last test puts the event filter on a list view in place of that
 * widget.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Gesture.h"
#include "QBUtils/Settings.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "support/ScopedLanguage.h"

namespace {

// A window that forwards its right button and moves to its tracker, as the list and the
// picture window do, and records its own handling: selections and context menus.
class GestureOwner : public QWidget {
public:
    explicit GestureOwner(const CGestureList* gestures) {
        resize(400, 300);
        m_pGesture = std::make_unique<CMouseGesture>(true, gestures, this);
    }
    CMouseGesture& Gesture() { return *m_pGesture; }
    int selections = 0;
    int menus = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    // A right press that the tracker takes ends here. Any other press counts as a selection,
    // including a right press for which OnRButtonDown returns false, and that is how the tests
    // notice a click being handed back.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton && m_pGesture->OnRButtonDown(event->position().toPoint()))
            return;
        ++selections;
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_pGesture->OnMouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton)
            m_pGesture->OnRButtonUp(event->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        // Accepted whether or not the menu is counted, so Qt does not pass the event on to a
        // parent. TakeContextMenu alone decides if this one counts.
        event->accept();
        if (m_pGesture->TakeContextMenu())
            ++menus;
    }

private:
    std::unique_ptr<CMouseGesture> m_pGesture;
};

class RecordingTarget : public CommandTarget {
public:
    RecordingTarget() {
        // The range is far wider than the four gesture commands, so a wrong command sent to this
        // target is recorded as well and makes the list comparison fail.
        MapCommandRange(1, 60000, [this](UINT id) { commands << id; });
    }
    QList<UINT> commands;
};

class MouseGesture : public ::testing::Test {
protected:
    void SetUp() override {
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_frame->LoadFrame());
        m_frame->SetAppCommandTarget(&m_target);
        // The services come from the frame, so the frame has to exist and be loaded first, and
        // TearDown must clear them before it destroys the frame.
        SetAppServices(m_frame->FrameServices());
        // D and DR are missing from these names, and the tests of strokes without a command rely
        // on that.
        for (const auto& [name, command] : std::initializer_list<std::pair<const char*, int>>{
                 {"RDR", 45001}, {"R", 45002}, {"DLUR", 45003}, {"U", 45004}})
            m_gestures.AddGesture(new CGesture(name, command));
        m_owner = std::make_unique<GestureOwner>(&m_gestures);
        m_owner->show();
    }
    // The order matters: the owner goes first because its tracker was built on the fixture's
    // gesture list and works with the services, then the services are cleared, and only then does
    // the frame that supplied them go. The setting is put back because one test changes it and it
    // is global.
    void TearDown() override {
        m_owner.reset();
        SetAppServices(nullptr);
        m_frame.reset();
        theSettings.m_nRButtonDown = 0;
    }

    // A right-button drag through the points, released at the last one.
    void Draw(const QList<QPoint>& path) {
        // The button stays down when this returns, so a test can read strokes, status and trail
        // before it calls Release. The path needs at least one point, the one pressed.
        QTest::mousePress(m_owner.get(), Qt::RightButton, Qt::NoModifier, path.first());
        for (const QPoint& point : path.mid(1))
            QTest::mouseMove(m_owner.get(), point);
    }
    void Release(const QPoint& point) {
        QTest::mouseRelease(m_owner.get(), Qt::RightButton, Qt::NoModifier, point);
        // Runs what the release left in the event queue, so that commands and context menus have
        // arrived before the test compares them.
        QCoreApplication::processEvents();
    }
    QString StatusInformation() const { return m_frame->GetVisibleStatusBar()->Information(); }

    RecordingTarget m_target;
    std::unique_ptr<CMainFrame> m_frame;
    CGestureList m_gestures;
    std::unique_ptr<GestureOwner> m_owner;
};

// The first point is the press and the last also the release. An empty command list means that
// nothing may reach the target.
struct PathCase {
    const char* name;
    QList<QPoint> path;
    QString strokes;
    QList<UINT> commands;
};

class GesturePaths : public MouseGesture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(GesturePaths, RecogniseTheirStrokesAndPostTheCommand) {
    const PathCase& c = GetParam();
    Draw(c.path);
    // Read before the release, while the drag is still open.
    EXPECT_EQ(m_owner->Gesture().StrokeName(), c.strokes);
    Release(c.path.last());
    EXPECT_EQ(m_target.commands, c.commands);
    EXPECT_EQ(StatusInformation(), QString());
}

// A move needs more than 8 pixels to count: 50 to 58 gives nothing, 50 to 41 gives U. Moves in the
// same direction merge into one stroke. The five-stroke path runs R, D, L, U, R and keeps only the
// last four, DLUR, which is the name that posts 45003.
INSTANTIATE_TEST_SUITE_P(
    Strokes, GesturePaths,
    ::testing::Values(PathCase{"RightDownRight", {{50, 50}, {70, 50}, {70, 70}, {90, 70}}, "RDR", {45001}},
                      PathCase{"RightTwiceIsOneStroke", {{50, 50}, {70, 50}, {90, 50}}, "R", {45002}},
                      PathCase{"FiveStrokesKeepTheLastFour",
                               {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}, {120, 100}},
                               "DLUR",
                               {45003}},
                      PathCase{"EightPixelsAreNoStroke", {{50, 50}, {58, 50}}, "", {}},
                      PathCase{"NinePixelsAreAStroke", {{50, 50}, {50, 41}}, "U", {45004}},
                      PathCase{"AnExactDiagonalIsNoStroke", {{50, 50}, {70, 70}}, "", {}},
                      PathCase{"AnUnknownNamePostsNothing", {{50, 50}, {50, 70}}, "D", {}}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(MouseGesture, StatusShowsTheStrokesAndTheCommandWhileDrawing) {
    Draw({{50, 50}, {70, 50}, {70, 70}, {90, 70}});
    EXPECT_EQ(StatusInformation(), QString("Gesture: RightDownRight => ") + GetLangText(45001));
    Release({90, 70});
    Draw({{50, 50}, {50, 70}});
    // D belongs to no gesture, so the text stops after the arrow.
    EXPECT_EQ(StatusInformation(), "Gesture: Down => ");
    Release({50, 70});
}

TEST_F(MouseGesture, AStrokeTextHoldingAStrokeLetterIsTranslatedOnce) {
    const ScopedLanguage language("[QUORBEL]\n[GESTURE]\nID_GESTURE=Geste\nID_DOWN=Runter\nID_RIGHT=Rechts\n"
                                  "ID_LEFT=Links\nID_UP=Hoch\n");
    ASSERT_TRUE(language.Ok());
    // Replacing letter by letter over the whole text would go wrong here: D becomes Runter, whose
    // R would then turn into Rechts. Command 0 leaves the part after the arrow empty.
    EXPECT_EQ(CMouseGesture::StatusText("DRUL", 0), "Geste: RunterRechtsHochLinks => ");
}

TEST_F(MouseGesture, AnotherButtonOrAModifierWithTheRightOneIsNoGesture) {
    QTest::mousePress(m_owner.get(), Qt::RightButton, Qt::NoModifier, {50, 50});
    for (const auto& [buttons, modifiers] :
         {std::pair{Qt::MouseButtons(Qt::RightButton | Qt::LeftButton),
                    Qt::KeyboardModifiers(Qt::NoModifier)},
          std::pair{Qt::MouseButtons(Qt::RightButton), Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        // Built by hand because QTest::mouseMove takes neither buttons nor modifiers. The move
        // covers 40 pixels, enough for a stroke R, so only the extra button or the Shift key can
        // keep the name empty.
        QMouseEvent move(QEvent::MouseMove, QPointF(90, 50), m_owner->mapToGlobal(QPointF(90, 50)),
                         Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(m_owner.get(), &move);
    }
    EXPECT_EQ(m_owner->Gesture().StrokeName(), "");
    Release({90, 50});
    EXPECT_TRUE(m_target.commands.isEmpty());
}

TEST_F(MouseGesture, AClickWithoutAStrokeIsHandedBackAndTheNextPressStartsAGesture) {
    QTest::mouseClick(m_owner.get(), Qt::RightButton, Qt::NoModifier, {60, 60});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_owner->selections, 1);
    EXPECT_EQ(m_owner->menus, 1);
    EXPECT_FALSE(m_owner->Gesture().m_bActive);

    // The counters must stay at 1 from the click before: a recognised gesture causes neither a
    // selection nor a menu.
    Draw({{50, 50}, {70, 50}});
    Release({70, 50});
    EXPECT_EQ(m_target.commands, QList<UINT>{45002});
    EXPECT_EQ(m_owner->selections, 1);
    EXPECT_EQ(m_owner->menus, 1);
}

TEST_F(MouseGesture, WithRecognitionOffTheClickIsStillHandedBack) {
    // With the value 1 the same kind of drag that otherwise names R and posts 45002 yields no
    // stroke, and the press and menu go to the owner.
    theSettings.m_nRButtonDown = 1;
    Draw({{50, 50}, {90, 50}});
    EXPECT_EQ(m_owner->Gesture().StrokeName(), "");
    Release({90, 50});
    EXPECT_TRUE(m_target.commands.isEmpty());
    EXPECT_EQ(m_owner->selections, 1);
    EXPECT_EQ(m_owner->menus, 1);
}

// The owner paints itself white, which fails the red and the blue limit, so the background cannot
// match. QRect's right and bottom are the last column and row inside it, hence the inclusive
// loops.
bool HasTrailColour(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 200 && c.blue() < 100)
                return true;
        }
    return false;
}

TEST_F(MouseGesture, TheTrailIsDrawnWhileDrawingAndGoneAfterTheRelease) {
    Draw({{40, 40}, {80, 40}, {160, 40}, {160, 120}, {160, 200}});
    QCoreApplication::processEvents();
    const QImage drawn = m_owner->grab().toImage();
    // The area lies around the stretch from (80, 40) to (160, 40), away from its ends.
    EXPECT_TRUE(HasTrailColour(drawn, QRect(90, 36, 60, 8)));
    EXPECT_TRUE(drawn.save(qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath()) + "/GestureTrail.png"));
    Release({160, 200});
    // The points span 40 to 160 across and 40 to 200 down, and the bounds reach 3 pixels further
    // on each side. They can still be read after the release, when the trail itself is gone from
    // the widget.
    EXPECT_EQ(m_owner->Gesture().TrailBounds(), QRect(QPoint(37, 37), QPoint(163, 203)));
    EXPECT_FALSE(HasTrailColour(m_owner->grab().toImage(), m_owner->rect()));
}

TEST_F(MouseGesture, AViewWithoutHandlersOfItsOwnGetsItsGesturesThroughTheFilter) {
    QListWidget view;
    view.resize(300, 200);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        view.addItem(name);
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    int menus = 0;
    // Under the custom policy Qt emits this signal for a context menu request, so the counter
    // shows how many requests got past the filter.
    QObject::connect(&view, &QWidget::customContextMenuRequested, [&menus] { ++menus; });
    auto* filter = new CMouseGestureFilter(true, &m_gestures, &view);
    view.show();
    QWidget* viewport = view.viewport();

    // The events go to the viewport because that is the widget of an item view that receives the
    // mouse. Down 20 and right 40 pixels give DR. Even though it posts nothing, a drawn stroke
    // must neither select a row nor open a menu.
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, {40, 60});
    QTest::mouseMove(viewport, {40, 80});
    QTest::mouseMove(viewport, {80, 80});
    EXPECT_EQ(filter->Gesture().StrokeName(), "DR");
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, {80, 80});
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_target.commands.isEmpty()) << "DR names no gesture";
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(view.selectedItems().size(), 0);

    // A plain right click reaches the view: it selects the row under the pointer and asks once for
    // its menu.
    const QPoint onSecond = view.visualItemRect(view.item(1)).center();
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, onSecond);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.selectedItems().size(), 1);
    EXPECT_EQ(view.selectedItems().first()->text(), "b.jpg");
    EXPECT_EQ(menus, 1);
}

} // namespace
