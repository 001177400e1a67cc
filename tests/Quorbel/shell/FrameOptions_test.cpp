// Confirmed mouse options reach the gesture trackers of every open tab, and a gesture drawn over
// a tab's real file list runs its command through the frame.
#include <QCoreApplication>
#include <QTest>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "TabFixture.h"
#include "platform/Commands.h"

namespace {

// Sends mouse events to a tab's thumbnail view and collects what comes out: command ids in the
// recording target, context menus in the popup hook. The fixture binds the stroke RDR to 45001 and
// R to 45002 and opens two tabs, so a test has only to draw and compare the two lists. Changed
// switches are carried to the existing trackers by ApplyViewColors, which is why the options test
// calls it after each change and before drawing.
class OptionsRecordingTarget : public CommandTarget {
public:
    OptionsRecordingTarget() {
        MapCommandRange(45001, 45010, [this](UINT id) { commands << id; });
    }
    QList<UINT> commands;
};

class FrameOptionsTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // A right click that draws no gesture gets the list's menu: recorded, never shown.
        CShellListCtrl::SetPopupHook([this](int menuId, int popup, QMenu*) {
            menus << qMakePair(menuId, popup);
            return nullptr;
        });
        frame->SetAppCommandTarget(&target);
        SetAppServices(frame.get());
        frame->show();
        CGestureList& gestures = theSettings.m_gestureList[CSettings::GESTURE_BROWSER];
        // Emptied first, so that the two strokes below are the only ones that can match.
        gestures.Clean();
        gestures.AddGesture(new CGesture("RDR", 45001));
        gestures.AddGesture(new CGesture("R", 45002));
        ASSERT_TRUE(frame->OpenFolderPath(MakeDir("one"), true, 0, 0));
        ASSERT_TRUE(frame->OpenFolderPath(MakeDir("two"), true, 0, 0));
        ASSERT_EQ(Tabs().size(), 2);
    }
    void TearDown() override {
        // The hook is static and captures this fixture, so it must be gone before the fixture is.
        CShellListCtrl::SetPopupHook(nullptr);
        theSettings.m_gestureList[CSettings::GESTURE_BROWSER].Clean();
        for (int context : {CSettings::GESTURE_BROWSER, CSettings::GESTURE_VIEWER}) {
            theSettings.m_nRMouseGesture[context] = 1;
            theSettings.m_nShowTrail[context] = 1;
        }
        TabFixture::TearDown();
    }

    // A right-button drag over the active tab's thumbnails, released at the last point.
    void Draw(const QList<QPoint>& path) {
        // A scroll area receives its mouse events on the viewport, not on the view itself.
        QWidget* viewport = ActiveView()->GetFileList()->GridView()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, path.first());
        // The press has used the first point. The last one gets both a move and the release, so
        // the final stretch is part of the stroke.
        for (const QPoint& point : path.mid(1))
            QTest::mouseMove(viewport, point);
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, path.last());
        QCoreApplication::processEvents();
    }

    struct Switches {
        bool enabled;
        bool trail;
        // Lets the tests compare whole lists of switches at once.
        bool operator==(const Switches&) const = default;
    };
    QList<Switches> ListSwitches() const {
        QList<Switches> switches;
        // One entry for each tracker, in tab order: two tabs with two trackers each give four.
        for (CChildFrame* tab : Tabs())
            for (CMouseGesture* tracker : ViewOf(tab)->GetFileList()->GestureTrackers())
                switches.append({tracker->IsEnabled(), tracker->IsShowTrail()});
        return switches;
    }
    QList<Switches> PictureSwitches() const {
        QList<Switches> switches;
        // A picture window without a tracker adds nothing, so the size check in the test is what
        // proves that both tabs have one.
        for (CChildFrame* tab : Tabs())
            if (CMouseGesture* tracker = ViewOf(tab)->GetImageWnd()->GetMouseGesture())
                switches.append({tracker->IsEnabled(), tracker->IsShowTrail()});
        return switches;
    }

    OptionsRecordingTarget target;
    QList<QPair<int, int>> menus;
};

TEST_F(FrameOptionsTest, GesturesOverTheFileListRunTheirCommands) {
    // Right 20, down 20, right 20: the stroke RDR, since y grows downwards.
    Draw({{60, 60}, {80, 60}, {80, 80}, {100, 80}});
    // Two moves in the same direction count as one R, not RR, and so run 45002.
    Draw({{60, 60}, {80, 60}, {100, 60}});
    // Eight pixels are too short to make a stroke, while the 20 used in the others are enough.
    Draw({{60, 60}, {68, 60}});
    Draw({{60, 60}, {60, 80}});
    EXPECT_EQ(target.commands, (QList<UINT>{45001, 45002}));
    // The short move is a right click and gets the list's menu; a stroke with no command gets none.
    EXPECT_EQ(menus, (QList<QPair<int, int>>{{314, 0}}));
}

TEST_F(FrameOptionsTest, ConfirmedMouseOptionsReachEveryTabsTrackers) {
    ASSERT_EQ(ListSwitches().size(), 4) << "two tabs, two views each";
    ASSERT_EQ(PictureSwitches().size(), 2);
    // The two contexts get opposite pairs, so neither the contexts nor the two switches can be
    // swapped unnoticed.
    theSettings.m_nRMouseGesture[CSettings::GESTURE_BROWSER] = 0;
    theSettings.m_nShowTrail[CSettings::GESTURE_BROWSER] = 1;
    theSettings.m_nRMouseGesture[CSettings::GESTURE_VIEWER] = 1;
    theSettings.m_nShowTrail[CSettings::GESTURE_VIEWER] = 0;
    frame->ApplyViewColors();
    EXPECT_EQ(ListSwitches(), QList<Switches>(4, {false, true}));
    EXPECT_EQ(PictureSwitches(), QList<Switches>(2, {true, false}));

    // The same drag ran 45002 in the test above, so an empty list here comes from the switch.
    Draw({{60, 60}, {80, 60}, {100, 60}});
    EXPECT_TRUE(target.commands.isEmpty()) << "gestures switched off over the lists";

    theSettings.m_nRMouseGesture[CSettings::GESTURE_BROWSER] = 1;
    frame->ApplyViewColors();
    Draw({{60, 60}, {80, 60}, {100, 60}});
    // Exactly one entry: it comes from the last drag, as the one drawn while gestures were off
    // left nothing behind.
    EXPECT_EQ(target.commands, QList<UINT>{45002});
}

} // namespace
