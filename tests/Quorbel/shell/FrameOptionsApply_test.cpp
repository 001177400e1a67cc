// A confirmed options page reaches every tab of every tab group, the tab bar, the trees, the task
// pane and the tray.
#include <QCoreApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "TabFixture.h"

namespace {

// Each test writes new values straight into the global theSettings, calls one of the frame's apply
// or refresh methods and reads the outcome from the widgets. The fixture saves four settings
// before a test and puts them back after it; the tests that change the tab position or the gesture
// switches restore those themselves in their last lines. Every test but the colour one starts with
// OpenTwoGroups, so that a pass over a single group would miss a tab.
class FrameOptionsApplyTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // TearDown restores by index, so this order must match it. The colours go through int to
        // share one list with the counts and are cast back to COLORREF there.
        saved = {theSettings.m_nPathLimit, theSettings.m_nThumbSpacing, int(theSettings.m_crBackground),
                 int(theSettings.m_crText)};
        frame->show();
    }
    void TearDown() override {
        theSettings.m_nPathLimit = saved[0];
        theSettings.m_nThumbSpacing = saved[1];
        theSettings.m_crBackground = COLORREF(saved[2]);
        theSettings.m_crText = COLORREF(saved[3]);
        TabFixture::TearDown();
    }
    // Three tabs, the last moved into a group of its own.
    void OpenTwoGroups() {
        for (const char* name : {"one", "two", "three"})
            ASSERT_TRUE(frame->OpenFolderPath(MakeDir(name), true, 0, 0));
        ASSERT_TRUE(frame->TabArea()->MoveActiveTabToNewGroup(Qt::Horizontal));
        ASSERT_EQ(frame->TabArea()->Groups().size(), 2);
        ASSERT_EQ(Tabs().size(), 3);
    }
    static CBreadcrumbComboBoxButton* Addresses(CChildFrame* tab) {
        // Null for a tab without an address bar, which is why the caller asserts the result before
        // using it.
        return tab->AddressBar() ? tab->AddressBar()->GetAddressCombo() : nullptr;
    }

    QList<int> saved;
};

TEST_F(FrameOptionsApplyTest, ThePathLimitShortensTheHistoryOfEveryTabInBothGroups) {
    OpenTwoGroups();
    for (CChildFrame* tab : Tabs()) {
        ASSERT_TRUE(Addresses(tab));
        for (const char* text : {"/a", "/b", "/c", "/d", "/e"})
            Addresses(tab)->AddItem(text, nullptr);
        // At least five, as the box may hold other entries besides those added here. Five is above
        // the limit of 2 set next, so the apply call has something to cut in each tab.
        ASSERT_GE(Addresses(tab)->count(), 5);
    }
    theSettings.m_nPathLimit = 2;
    frame->ApplyAddressBarSetting();
    for (CChildFrame* tab : Tabs())
        EXPECT_EQ(Addresses(tab)->count(), 2);
}

TEST_F(FrameOptionsApplyTest, TheSpacingReachesEveryListInBothGroups) {
    OpenTwoGroups();
    theSettings.m_nThumbSpacing = 21;
    frame->ApplyBrowserSettings();
    for (CChildFrame* tab : Tabs()) {
        CShellListCtrl* list = ViewOf(tab)->GetFileList();
        // The spacing checked below is the one for the view modes from kThumbnails to kFilestrip,
        // so a list in another mode ends the test here.
        ASSERT_GE(list->GetViewMode(), CShellListCtrl::kThumbnails);
        ASSERT_LE(list->GetViewMode(), CShellListCtrl::kFilestrip);
        const QSize cell = list->GetCellSize();
        // Each direction is the cell size plus 43 plus the setting: a cell of 100 by 80 would give
        // 164 by 144.
        EXPECT_EQ(list->GetIconSpacing(), QSize(cell.width() + 43 + 21, cell.height() + 43 + 21));
    }
}

TEST_F(FrameOptionsApplyTest, RefreshAllTabsReloadsEveryListOnceThePageHasReturned) {
    OpenTwoGroups();
    QList<std::shared_ptr<QSignalSpy>> spies;
    // The spies must be listening before the refresh is asked for. They are held by shared pointer
    // because a QSignalSpy cannot be copied into a list.
    for (CChildFrame* tab : Tabs())
        spies << std::make_shared<QSignalSpy>(ViewOf(tab)->GetFileList(), &CShellListCtrl::locationLoaded);
    frame->RefreshAllTabs();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << "nothing runs before the page returns";
    // One pass of the event loop delivers the posted reloads. A count of exactly 1 also rules out
    // a tab being loaded twice.
    QCoreApplication::processEvents();
    for (const auto& spy : spies)
        EXPECT_EQ(spy->count(), 1);
}

TEST_F(FrameOptionsApplyTest, WithNoTabTheTreesAndTheTaskPaneTakeTheSchemeButNotTheCategoryTree) {
    ASSERT_TRUE(Tabs().isEmpty());
    CShellTreeCtrl* folders = frame->GetShellTreeCtrl();
    ASSERT_TRUE(folders);
    auto* categoryPane = qobject_cast<CCategoryBar*>(frame->PaneById(138));
    ASSERT_TRUE(categoryPane);
    // Taken before the scheme is applied, as the baseline the category tree must still match
    // afterwards.
    const QPalette categoryColors = categoryPane->GetTreeCtrl()->palette();
    theSettings.m_crBackground = 0x00102030; // COLORREF: red 0x30, green 0x20, blue 0x10
    // Read the same way from the low byte up: red 0xFF, green 0xF0, blue 0xE0.
    theSettings.m_crText = 0x00E0F0FF;
    frame->ApplyTreeColors();
    const QColor background(0x30, 0x20, 0x10);
    EXPECT_EQ(folders->palette().color(QPalette::Base), background);
    EXPECT_EQ(folders->palette().color(QPalette::Text), QColor(0xFF, 0xF0, 0xE0));
    EXPECT_EQ(categoryPane->GetTreeCtrl()->palette(), categoryColors);
    CTaskPane* taskPane = frame->GetTaskPane();
    ASSERT_TRUE(taskPane && taskPane->GetPageCount() > 0);
    // The task pane page carries the background in its Window role, while the folder tree carries
    // it in Base.
    EXPECT_EQ(taskPane->GetPageArea(0)->widget()->palette().color(QPalette::Window), background);
}

TEST_F(FrameOptionsApplyTest, TheTabBarTakesTheTabsBarSettingsAgain) {
    OpenTwoGroups();
    const int onTop = theSettings.m_nTabOnTop;
    // Flipped instead of set to a fixed value, so that RedrawAll has a change to carry whatever
    // the setting was: 0 becomes 1, anything else becomes 0.
    theSettings.m_nTabOnTop = onTop ? 0 : 1;
    frame->RedrawAll();
    EXPECT_EQ(frame->TabArea()->TabInfo().onTop, !onTop);
    // With a starting value of 0 the setting is now 1 and the tabs belong at the North; otherwise
    // they belong at the South.
    for (QTabWidget* group : frame->TabArea()->Groups())
        EXPECT_EQ(group->tabPosition(), onTop ? QTabWidget::South : QTabWidget::North);
    theSettings.m_nTabOnTop = onTop;
}

TEST_F(FrameOptionsApplyTest, TheGestureSwitchesReachEveryListAndPictureWindow) {
    OpenTwoGroups();
    // This array hides the fixture's list of the same name, which does not cover the gesture
    // switches. The order is gesture then trail for index 0, then the same for index 1.
    const int saved[] = {theSettings.m_nRMouseGesture[0], theSettings.m_nShowTrail[0],
                         theSettings.m_nRMouseGesture[1], theSettings.m_nShowTrail[1]};
    // Index 0 serves the lists and index 1 the pictures. They get opposite values, and so do the
    // two switches within each, so that a mixed-up index or switch shows as a failure.
    theSettings.m_nRMouseGesture[0] = 0;
    theSettings.m_nShowTrail[0] = 1;
    theSettings.m_nRMouseGesture[1] = 1;
    theSettings.m_nShowTrail[1] = 0;
    frame->ApplyViewColors();
    int lists = 0;
    for (CChildFrame* tab : Tabs()) {
        for (CMouseGesture* tracker : ViewOf(tab)->GetFileList()->GestureTrackers()) {
            EXPECT_FALSE(tracker->IsEnabled());
            EXPECT_TRUE(tracker->IsShowTrail());
            ++lists;
        }
        if (CImageWnd* picture = ViewOf(tab)->GetImageWnd()) {
            EXPECT_TRUE(picture->GetMouseGesture()->IsEnabled());
            EXPECT_FALSE(picture->GetMouseGesture()->IsShowTrail());
        }
    }
    // Without this the checks above would pass if no list had a tracker. Three tabs must give at
    // least three.
    EXPECT_GE(lists, 3);
    theSettings.m_nRMouseGesture[0] = saved[0];
    theSettings.m_nShowTrail[0] = saved[1];
    theSettings.m_nRMouseGesture[1] = saved[2];
    theSettings.m_nShowTrail[1] = saved[3];
}

} // namespace
