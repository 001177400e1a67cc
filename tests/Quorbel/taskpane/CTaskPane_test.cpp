/*
 * Checks the task pane of a tab frame: which page holds which panel, when a panel is made and
 * refreshed, and how navigation, titles and colours follow the page on show. Tests mostly drive it
 * through ShowPanel and then compare GetActivePanelId with the panelUpdated signals a spy has
 * gathered, whose argument is the refreshed panel's id. Panels get their windows when first shown,
 * so a test shows a panel before looking inside it. The creation failure switch, the application
 * services and the colours in theSettings are shared by the whole process and are put back after
 * use.
 */
#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "QBUtils/Settings.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CSendToFolderDlg.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"
#include "platform/Controls.h"
#include "support/ScopedLanguage.h"

namespace {

// Works on the pane that the frame already has. The frame is set as application services before
// the tests use the pane.
class TaskPaneTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        SetAppServices(frame.get());
        pane = frame->GetTaskPane();
        // If this fails, the test body is not run, so the tests can use the pane unchecked.
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override {
        // The switch is static, so it is cleared here too, in case a test stops before it does so
        // itself.
        CTaskPanelDlg::SetCreateFailureForTest(0);
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // The panels in the page's area.
    QList<CTaskPanelDlg*> PanelsOnPage(int id) const {
        // findChildren searches all levels, so panels inside the Properties tabs are found as
        // well. The id must have a page, because PageOfPanel gives -1 for one that has none.
        return pane->GetPageArea(pane->PageOfPanel(id))->findChildren<CTaskPanelDlg*>();
    }
    // A spy is a list of calls, each with its arguments; the first argument is the panel id.
    static QList<int> Ids(const QSignalSpy& spy) {
        QList<int> ids;
        for (const QList<QVariant>& call : spy)
            ids << call.at(0).toInt();
        return ids;
    }

    // Borrowed from the frame and valid as long as the frame is.
    CTaskPane* pane = nullptr;
};

TEST_F(TaskPaneTest, ThePagesComeInTheirOrderWithoutOneForPanelThree) {
    // The panel ids in page order. A page number is a position in this list and not an id: panel 4
    // is on page 2 and panel 19 on page 4. The 19 pages hold 21 panels, because 2 shares the page
    // of 1 and 6 that of 5.
    const int ids[] = {0, 1, 4, 5, 19, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21};
    ASSERT_EQ(pane->GetPageCount(), int(std::size(ids)));
    for (int page = 0; page < pane->GetPageCount(); ++page)
        EXPECT_EQ(pane->PageOfPanel(ids[page]), page) << ids[page];
    EXPECT_EQ(pane->PageOfPanel(2), pane->PageOfPanel(1));
    EXPECT_EQ(pane->PageOfPanel(6), pane->PageOfPanel(5));
    // The gap in the ids and the values just outside both ends give -1 instead of some other page.
    for (int id : {3, 22, -1})
        EXPECT_EQ(pane->PageOfPanel(id), -1) << id;
    EXPECT_EQ(pane->GetActivePage(), 0);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_START);
    EXPECT_EQ(GetDlgCtrlID(pane), 137);
}

// A switch to another panel refreshes it even without the flag, also when both share a page, as 5
// and 6 do. Showing the panel already on show does nothing unless the flag is set, and an id
// without a page changes nothing.
TEST_F(TaskPaneTest, ShowPanelSwitchesAndRefreshesByTheRules) {
    const struct {
        int from; // the panel on show first
        int id;   // ShowPanel's id and flag
        bool refresh;
        int shown; // GetActivePanelId afterwards
        int refreshes;
    } cases[] = {
        {6, 5, false, 5, 1},                         // move mode to copy, refreshed
        {5, 6, false, 6, 1},                         // and back
        {14, 14, false, 14, 0},                      // the page on show: nothing
        {14, 14, true, 14, 1},                       // unless asked to refresh
        {0, 3, false, 0, 0},                         // no page: nothing
        {0, 22, false, 0, 0},   {6, 3, false, 6, 0}, // not even on the copy/move page
        {0, 2, false, 2, 1},    {2, 1, false, 1, 1}, {1, 2, false, 2, 1}, {14, 15, false, 15, 1},
    };
    for (const auto& c : cases) {
        pane->ShowPanel(c.from, true);
        ASSERT_EQ(pane->GetActivePanelId(), c.from);
        // Made after the starting panel is shown, so that panel's own refresh is not counted.
        QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
        pane->ShowPanel(c.id, c.refresh);
        EXPECT_EQ(pane->GetActivePanelId(), c.shown) << c.from << " -> " << c.id;
        EXPECT_EQ(refreshed.size(), c.refreshes) << c.from << " -> " << c.id;
        if (c.refreshes)
            EXPECT_EQ(Ids(refreshed).last(), c.shown);
    }
    // The last case on the copy/move page, {6, 3}, showed panel 6 and then an id without a page,
    // so the dialog is still in move mode.
    EXPECT_FALSE(static_cast<CSendToFolderDlg*>(pane->GetPanel(5))->IsCopyMode()) << "left in move mode";
}

TEST_F(TaskPaneTest, AMessageShowsAPanelAndItemChangesRefreshOnlyThePanelOnShow) {
    // A hidden pane does not refresh, so it has to be on screen before the messages below can have
    // an effect.
    frame->show();
    pane->show();
    pane->raise();
    // SendMessage returns after the message is handled, so the panel can be checked at once. The
    // posted message below waits in the queue until processEvents.
    SendMessage(pane, UM_TASKPANE_SHOWPANEL, TASK_PANEL_BRIGHTNESS_CONTRAST, 0);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_BRIGHTNESS_CONTRAST);
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    ASSERT_TRUE(PostMessage(pane, UM_ITEMS_CHANGED));
    QCoreApplication::processEvents();
    EXPECT_EQ(Ids(refreshed), QList<int>{TASK_PANEL_BRIGHTNESS_CONTRAST});
    EXPECT_TRUE(pane->GetPanel(TASK_PANEL_BRIGHTNESS_CONTRAST)->HasWindow());
    // GetPanel gives an object for a panel not shown yet; just its window is missing.
    EXPECT_FALSE(pane->GetPanel(TASK_PANEL_RGB)->HasWindow()) << "no other panel is made";

    MakeDir("p");
    MakePicture("p/a.jpg");
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    QCoreApplication::processEvents();
    // Opening the folder may have caused refreshes of its own, so the count starts again here.
    refreshed.clear();
    pane->hide();
    ActiveView()->GetFileList()->SelectItemByName("a.jpg");
    QCoreApplication::processEvents();
    EXPECT_TRUE(refreshed.isEmpty()) << "a hidden pane is told nothing";
    pane->show();
    // The refresh comes within show itself, before events are processed, and just once for the
    // change missed while hidden.
    ASSERT_EQ(Ids(refreshed), QList<int>{TASK_PANEL_BRIGHTNESS_CONTRAST}) << "shown: it refreshes";
    ActiveView()->GetFileList()->GetSelectionModel()->clearSelection();
    QCoreApplication::processEvents();
    // The one from showing the pane plus one for the cleared selection.
    EXPECT_EQ(refreshed.size(), 2) << "a visible pane follows the selection";
}

TEST_F(TaskPaneTest, AFailedPanelLeavesItsPageEmptyAndTheNextShowMakesIt) {
    // 360 is the template of the brightness and contrast panel, so its Create fails while the
    // others still work.
    CTaskPanelDlg::SetCreateFailureForTest(360);
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    pane->ShowPanel(TASK_PANEL_BRIGHTNESS_CONTRAST, true);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_BRIGHTNESS_CONTRAST) << "the page is on show";
    EXPECT_FALSE(pane->GetPanel(TASK_PANEL_BRIGHTNESS_CONTRAST)->HasWindow());
    EXPECT_TRUE(PanelsOnPage(TASK_PANEL_BRIGHTNESS_CONTRAST).isEmpty());
    // A panel without a window is not reported as refreshed.
    EXPECT_TRUE(refreshed.isEmpty());

    CTaskPanelDlg::SetCreateFailureForTest(0);
    // The first round makes the window and the next two must find and reuse it.
    for (int show = 0; show < 3; ++show)
        pane->ShowPanel(TASK_PANEL_BRIGHTNESS_CONTRAST, true);
    CTaskPanelDlg* panel = pane->GetPanel(TASK_PANEL_BRIGHTNESS_CONTRAST);
    EXPECT_TRUE(panel->HasWindow());
    EXPECT_TRUE(panel->IsInitialized());
    EXPECT_EQ(PanelsOnPage(TASK_PANEL_BRIGHTNESS_CONTRAST), QList<CTaskPanelDlg*>{panel}) << "made once";
    EXPECT_FALSE(panel->Create(360, pane)) << "a panel has one window";
    // The spy has run since before the failed show, so 3 also means that the failed one added
    // nothing.
    EXPECT_EQ(refreshed.size(), 3);
}

TEST_F(TaskPaneTest, ThePhotoEffectsCaptionStripIsThirtyPixelsHigh) {
    // Even without the refresh flag the panel gets its window, which the height below depends on.
    pane->ShowPanel(TASK_PANEL_PHOTO_EFFECTS, false);
    CTaskPanelDlg* strip = pane->GetPanel(TASK_PANEL_PHOTO_EFFECTS);
    ASSERT_TRUE(strip->HasWindow());
    EXPECT_EQ(strip->TemplateId(), 441u);
    EXPECT_EQ(strip->height(), 30);
}

TEST_F(TaskPaneTest, ThePropertiesPageHasItsTabsBelowAndTitlesEachTab) {
    pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
    QTabWidget* tabs = pane->PropertiesTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_EQ(GetDlgCtrlID(tabs), 1);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "File");
    EXPECT_EQ(tabs->tabText(1), "Organize");
    // The panel itself is the tab's widget, with no container between them.
    EXPECT_EQ(tabs->widget(1), pane->GetPanel(TASK_PANEL_ORGANIZE));
    EXPECT_EQ(pane->GetPanel(TASK_PANEL_ORGANIZE)->TemplateId(), 446u);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_ORGANIZE);
    const int page = pane->PageOfPanel(TASK_PANEL_PROPERTIES);
    EXPECT_EQ(pane->GetPageTitle(page), "Properties - Organize");

    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    // The pane has to follow a tab change it did not start: the active panel, the page title and
    // the caption label change, and the new panel is refreshed once.
    tabs->setCurrentIndex(0); // as a click on the tab
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_PROPERTIES);
    EXPECT_EQ(pane->GetPageTitle(page), "Properties - File");
    EXPECT_EQ(Ids(refreshed), QList<int>{TASK_PANEL_PROPERTIES});
    EXPECT_EQ(pane->findChild<QLabel*>("TaskPaneTitle")->text(), "Properties - File");
}

TEST_F(TaskPaneTest, BackForwardHomeAndThePageListShowTheirPage) {
    pane->ShowPanel(TASK_PANEL_RENAME, false);
    pane->ShowPanel(TASK_PANEL_GAMMA, false);
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    ASSERT_TRUE(pane->GoBack());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_RENAME);
    ASSERT_TRUE(pane->GoForward());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_GAMMA);
    // Gamma is the newest entry, so there is nothing ahead. The call returns false and adds no
    // refresh to the list checked at the end.
    EXPECT_FALSE(pane->GoForward());
    pane->GoHome();
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_START);
    // Going home is a step in the history like any other, so back leads to Gamma again.
    ASSERT_TRUE(pane->GoBack());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_GAMMA);
    auto* pages = pane->NavigationBar()->findChild<QToolButton*>("TaskPanePages");
    ASSERT_NE(pages, nullptr);
    const QList<QAction*> entries = pages->menu()->actions();
    // The menu has one entry per page in page order, so a page number can be used as an index into
    // it.
    ASSERT_EQ(entries.size(), pane->GetPageCount());
    EXPECT_TRUE(entries[pane->PageOfPanel(TASK_PANEL_GAMMA)]->isChecked());
    entries[pane->PageOfPanel(TASK_PANEL_EXPORT)]->trigger();
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_EXPORT);
    // Five moves give five refreshes. The two ShowPanel calls at the top came before the spy.
    EXPECT_EQ(Ids(refreshed), (QList<int>{TASK_PANEL_RENAME, TASK_PANEL_GAMMA, TASK_PANEL_START,
                                          TASK_PANEL_GAMMA, TASK_PANEL_EXPORT}));
}

TEST_F(TaskPaneTest, TheSizePanelsAreTheResizeCanvasAndCropPages) {
    for (int id = 0; id <= 21; ++id) {
        pane->ShowPanel(id, false);
        // Compared by the panel really on show, since id 3 has no page and leaves panel 2 in
        // place.
        const int shown = pane->GetActivePanelId();
        const bool size = shown == 11 || shown == 12 || shown == 13;
        EXPECT_EQ(pane->IsSizePanelActive(), size) << id;
        EXPECT_EQ(frame->IsSizePanelActive(), size) << id;
    }
}

TEST_F(TaskPaneTest, TheTabTitlesKeepTheApplicationsColoursInTheDarkScheme) {
    // Kept so that the last lines can put them back; later tests in this process read the same
    // settings.
    const COLORREF background = theSettings.m_crBackground, text = theSettings.m_crText;
    theSettings.m_crBackground = RGB(0, 0, 0);
    theSettings.m_crText = RGB(0xFF, 0xFF, 0xFF);
    // New colours in the settings reach the pane through this call.
    pane->ApplyColors();
    pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
    QWidget* page = pane->GetPageArea(pane->GetActivePage())->widget();
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(page->palette().color(QPalette::WindowText), QColor(Qt::white));
    QTabBar* row = pane->PropertiesTabs()->tabBar();
    // A child widget inherits its parent's palette in Qt, so without a palette of its own the tab
    // row would take the page's white on black.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Window})
        EXPECT_EQ(row->palette().color(role), QApplication::palette().color(role)) << int(role);
    theSettings.m_crBackground = background;
    theSettings.m_crText = text;
}

// Uses a pane of its own instead of the fixture's, because the language must be in place before
// OnCreate sets the titles.
TEST(TaskPaneTitles, TheTitlesComeFromTheLanguageFile) {
    ScopedLanguage language("[TASKPANE]\nID_START=Anfang\nID_RENAME=Umbenennen\nID_PROPERTIES=Eigenschaften\n"
                            "ID_ORGANIZE=Ordnen\n");
    ASSERT_TRUE(language.Ok());
    CTaskPane pane(137, "Tasks");
    ASSERT_EQ(pane.OnCreate(), 0);
    EXPECT_EQ(pane.GetPageTitle(0), "Anfang");
    EXPECT_EQ(pane.GetPageTitle(pane.PageOfPanel(TASK_PANEL_RENAME)), "Umbenennen");
    // The language text has no ID_EXPORT, so this title falls back to the one in the program.
    EXPECT_EQ(pane.GetPageTitle(pane.PageOfPanel(TASK_PANEL_EXPORT)), "Export") << "the built-in title";
    EXPECT_EQ(pane.findChild<QLabel*>("TaskPaneTitle")->text(), "Anfang");
    pane.ShowPanel(TASK_PANEL_ORGANIZE, false);
    // Both halves of the joined title are translated, and the tab uses the second one alone.
    EXPECT_EQ(pane.GetPageTitle(pane.PageOfPanel(TASK_PANEL_PROPERTIES)), "Eigenschaften - Ordnen");
    EXPECT_EQ(pane.PropertiesTabs()->tabText(1), "Ordnen");
}

// What the pane looks like with its navigation bar, page list and the Properties tabs.
TEST_F(TaskPaneTest, AGrabOfThePaneIsKept) {
    const COLORREF background = theSettings.m_crBackground, text = theSettings.m_crText;
    // Fixed colours make the picture independent of the settings the test starts with.
    theSettings.m_crBackground = RGB(0xFF, 0xFF, 0xFF);
    theSettings.m_crText = RGB(0, 0, 0);
    pane->ApplyColors();
    frame->show();
    pane->show();
    pane->raise();
    pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
    // Lets pending show and layout events run, so the grab has the final sizes.
    QCoreApplication::processEvents();
    const QImage grab = pane->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    EXPECT_GT(grab.width(), 100);
    // Written to the current directory, where it stays after the test for someone to look at.
    const QString file = QDir::current().filePath("TaskPane.png");
    EXPECT_TRUE(grab.save(file)) << file.toStdString();
    QTabWidget* tabs = pane->PropertiesTabs();
    const QRect page = pane->GetPageArea(pane->GetActivePage())->viewport()->rect();
    // The tabs' rectangle is moved into the viewport's coordinates before comparing; all of it
    // must lie inside, so the page needs no scrolling.
    EXPECT_TRUE(page.contains(
        QRect(tabs->mapTo(pane->GetPageArea(pane->GetActivePage())->viewport(), QPoint()), tabs->size())))
        << "the tabs fit their page";
    theSettings.m_crBackground = background;
    theSettings.m_crText = text;
}

} // namespace
