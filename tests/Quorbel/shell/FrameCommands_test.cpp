/*
 * Drives a main frame through its command ids and window messages and checks the effect on tabs,
 * panes, menus and the address bar. Nearly every test shares one fixture, whose helpers find the
 * popup holding a command, collect the ids generated into it and ask whether a command is enabled.
 * Tests usually open a folder first, because the commands they send act on the active tab. Popups
 * are read only after aboutToShow has been emitted, as that is the moment the frame fills them for
 * the current folder. The navigation tests compare the global log g_tabCalls, so they clear it
 * right before the step they measure.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "TabFixture.h"
#include "platform/StringTable.h"
#include "platform/shell/ShellContextMenu.h"

namespace {

class FrameCommandsTest : public TabFixture {
protected:
    // The popup of the menu bar that holds the command (submenus included).
    QMenu* PopupWith(UINT id) const {
        // findChildren searches recursively, which is how submenus are reached. The first menu
        // holding the id wins if several do.
        for (QMenu* menu : frame->MenuBar()->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (CommandActions::CommandIdOf(action) == id)
                    return menu;
        // Callers assert on this null before they open or read the popup.
        return nullptr;
    }
    // Both ends of the range are included, and ids come back in menu order. Hidden actions are
    // left out, so an entry kept in the popup from an earlier opening does not count.
    static QList<UINT> Generated(QMenu* menu, UINT first, UINT last) {
        QList<UINT> ids;
        for (QAction* action : menu->actions()) {
            const UINT id = CommandActions::CommandIdOf(action);
            if (id >= first && id <= last && action->isVisible())
                ids << id;
        }
        return ids;
    }
    // The answer is whatever the routed update left in ui, so it holds for this moment only and
    // has to be asked again after each change of tab, mode or focus.
    bool Enabled(UINT id) const {
        CommandUI ui(id);
        frame->Actions()->RouteUpdate(ui);
        return ui.enabled;
    }
};

} // namespace

TEST_F(FrameCommandsTest, ClipboardPathsOpenFoldersAndPicturesOnly) {
    const QString folder = MakeDir("photos");
    const QString picture = MakePicture("photos/a.jpg");
    const QString text = MakeFile("photos/notes.txt");
    // Four paths with mixed line ends and blank lines between them. Two may open: the text file
    // exists but is no picture, and the last path was never made.
    QGuiApplication::clipboard()->setText(folder + "\n\r\n" + picture + "\r\n\n" + text + "\n" +
                                          Path("nothing"));
    ASSERT_TRUE(Enabled(33334));
    EXPECT_TRUE(frame->OnCommand(33334));
    const QList<CChildFrame*> tabs = Tabs();
    ASSERT_EQ(tabs.size(), 2);
    // The folder comes up in mode 1 and the picture in mode 2, and the tabs follow the order of
    // the clipboard's lines.
    EXPECT_EQ(ViewOf(tabs[0])->GetMode(), 1);
    EXPECT_EQ(ViewOf(tabs[0])->GetCurrentPath(), folder);
    EXPECT_EQ(ViewOf(tabs[1])->GetMode(), 2);
    EXPECT_EQ(ViewOf(tabs[1])->GetCurrentPath(), picture);
    EXPECT_EQ(frame->OnGetTabToolTip(tabs[1]), picture);
    // The clipboard belongs to the application, not to the fixture, so the paths would otherwise
    // still be there for the next test.
    QGuiApplication::clipboard()->clear();
}

TEST_F(FrameCommandsTest, TypeEntriesStopAtTheirRanges) {
    MakeDir("photos");
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    QStringList extensions;
    // One more than the widest range can take: 35000 to 35100 holds 101 ids, the other two ranges
    // 100 each, so all three have to cut the list off.
    for (int i = 0; i < 102; ++i)
        extensions << QStringLiteral("x%1").arg(i);
    // Set on the list directly, so the folder needs no files of 102 types.
    ActiveView()->List()->extensions = extensions;

    // marker is a command by which the popup is found, first and last are the inclusive ends of
    // its generated ids, and next is the id right after them.
    const struct {
        UINT marker, first, last, next;
    } cases[] = {{33063, 35000, 35100, 35101}, {33086, 35101, 35200, 35201}, {33474, 35801, 35900, 35901}};
    for (const auto& c : cases) {
        QMenu* popup = PopupWith(c.marker);
        ASSERT_NE(popup, nullptr) << c.marker;
        emit popup->aboutToShow();
        // The search goes 200 ids past next, so an entry numbered beyond the range is collected
        // too and makes the count wrong.
        const QList<UINT> ids = Generated(popup, c.first, c.next + 200);
        ASSERT_EQ(ids.size(), int(c.last - c.first + 1)) << c.marker;
        EXPECT_EQ(ids.first(), c.first);
        EXPECT_EQ(ids.last(), c.last);
    }
    // The entries name the type and the extension.
    QMenu* select = PopupWith(33063);
    // The first type, x0, has to be the popup's very first action, ahead of whatever else the menu
    // holds.
    const QList<QAction*> actions = select->actions();
    EXPECT_TRUE(actions.first()->text().endsWith(" (*.x0)")) << actions.first()->text().toStdString();
}

TEST_F(FrameCommandsTest, AutoSelectListsTheFolderTypesWithTheirIcons) {
    MakeDir("photos");
    MakePicture("photos/a.jpg");
    // Same type as a.jpg but in capitals: the three files must give two entries, not three.
    MakePicture("photos/b.JPG");
    MakeFile("photos/c.png");
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    QMenu* popup = PopupWith(33063);
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    QStringList texts;
    for (QAction* action : popup->actions())
        if (action->isVisible()) {
            // Only generated entries may be visible. The command 33063, by which the popup was
            // found, would raise the count to three if it still showed.
            texts << action->text();
            EXPECT_FALSE(action->icon().isNull());
        }
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].endsWith(" (*.jpg)"));
    EXPECT_TRUE(texts[1].endsWith(" (*.png)"));

    MakeDir("empty");
    ASSERT_TRUE(frame->OpenFolderPath(Path("empty"), true, 0, 0));
    // The same popup is opened again for a folder without files, so the jpg and png entries of the
    // first opening must be gone or hidden.
    emit popup->aboutToShow();
    EXPECT_TRUE(Generated(popup, 35000, 35100).isEmpty());
}

TEST_F(FrameCommandsTest, NewTabCommandsOpenTheWellKnownFoldersAndTheCurrentOnes) {
    MakeDir("photos");
    // Opened in mode 8 so that the check after the next command can tell that the new tab took the
    // mode along with the folder.
    ASSERT_TRUE(frame->OpenFolderInNewTab(ListOf(Path("photos")).get(), 8, 0, 0));
    EXPECT_TRUE(frame->OnCommand(32795));
    ASSERT_EQ(Tabs().size(), 2);
    EXPECT_EQ(ActiveView()->GetCurrentPath(), Path("photos"));
    EXPECT_EQ(frame->GetActiveViewMode(), 8);
    EXPECT_TRUE(frame->OnCommand(32796));
    ASSERT_EQ(Tabs().size(), 3);
    // The root of the volume holding the folder depends on where the test directory is mounted, so
    // it is asked of the system instead of written out.
    EXPECT_EQ(ActiveView()->GetCurrentPath(), QStorageInfo(Path("photos")).rootPath());
    // Control Panel has no counterpart and no command.
    EXPECT_FALSE(frame->OnCommand(32794));
    // Tested only where the shell helper has such a folder; without one there is nothing for the
    // command to open.
    if (g_oShellHelper.m_specialFolders[CShellHelper::SF_MY_COMPUTER]) {
        EXPECT_TRUE(frame->OnCommand(32976));
        EXPECT_EQ(Tabs().size(), 4);
    }
}

TEST_F(FrameCommandsTest, TreeShowsAllThreeOrHidesAllThree) {
    QDockWidget* panes[] = {frame->PaneById(134), frame->PaneById(138), frame->PaneById(133)};
    for (QDockWidget* pane : panes)
        pane->hide();
    // One of the three is shown, the mixed state that matters: the command has to hide them all,
    // not flip each one. With none shown, the second call brings back all three.
    panes[1]->show();
    EXPECT_TRUE(frame->OnCommand(32984));
    for (QDockWidget* pane : panes)
        EXPECT_TRUE(pane->isHidden());
    EXPECT_TRUE(frame->OnCommand(32984));
    // isHidden tells the pane's own state, whereas isVisible would also be false while the frame
    // itself is not on screen.
    for (QDockWidget* pane : panes)
        EXPECT_FALSE(pane->isHidden());
}

TEST_F(FrameCommandsTest, DualLayoutsNeedTwoTabsAndOneDirection) {
    MakeDir("a");
    ASSERT_TRUE(frame->OpenFolderPath(Path("a"), true, 0, 0));
    // A single tab cannot be split off, so the command is disabled until there are more.
    EXPECT_FALSE(Enabled(32986));
    // The same folder is opened again on purpose: each call adds a tab, which makes three.
    ASSERT_TRUE(frame->OpenFolderPath(Path("a"), true, 0, 0));
    ASSERT_TRUE(frame->OpenFolderPath(Path("a"), true, 0, 0));
    EXPECT_TRUE(Enabled(32985));
    EXPECT_TRUE(Enabled(32986));
    EXPECT_TRUE(frame->OnCommand(32986)); // side by side
    // Of the three tabs one moves to the new group and two stay behind.
    ASSERT_EQ(frame->TabArea()->Groups().size(), 2);
    EXPECT_EQ(frame->TabArea()->Groups()[1]->count(), 1);
    // The new group holds one tab; the first one again has two and may split the same way only.
    frame->TabArea()->SetActiveGroup(frame->TabArea()->Groups()[0]);
    frame->TabArea()->Groups()[0]->setFocus();
    // The direction not chosen is refused while the split lasts, although this group has the two
    // tabs a split needs.
    EXPECT_FALSE(Enabled(32985));
    EXPECT_TRUE(Enabled(32986));
    // Closing the second group's tab ends the split.
    ASSERT_TRUE(frame->CloseTab(static_cast<CChildFrame*>(frame->TabArea()->Groups()[1]->widget(0))));
    EXPECT_EQ(frame->TabArea()->Groups().size(), 1);
}

TEST_F(FrameCommandsTest, PanelCommandsBringUpTheirPanelOrHideThePane) {
    auto* pane = frame->GetTaskPane();
    pane->hide();
    // The spy stands before the first command, so its count may already be above zero when the
    // capture panel is reached; hence the comparison with before.
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    EXPECT_TRUE(frame->OnCommand(32809)); // copy
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_COPY_TO_FOLDER);
    EXPECT_TRUE(frame->OnCommand(32810)); // the same panel, now to move: stays
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_MOVE_TO_FOLDER);
    EXPECT_TRUE(frame->OnCommand(32810)); // the panel on show: the pane goes
    EXPECT_TRUE(pane->isHidden());
    const int before = int(refreshed.size());
    EXPECT_TRUE(frame->OnCommand(32868));
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_SCREEN_CAPTURE);
    // At least one more signal, as bringing up a panel may refresh it more than once; the last one
    // must name the panel.
    EXPECT_GE(refreshed.size(), before + 1);
    EXPECT_EQ(refreshed.last().at(0).toInt(), TASK_PANEL_SCREEN_CAPTURE);
    // The history outlives the hiding of the pane: it was closed on the move panel, and that is
    // still the page before the capture panel.
    ASSERT_TRUE(pane->GoBack());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_MOVE_TO_FOLDER) << "the page before";
    ASSERT_TRUE(pane->GoForward());

    // Works as a toggle for the rename panel: with another panel on show it switches to it, and
    // with rename already there it hides the pane.
    frame->ShowTaskPane();
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_RENAME);
    EXPECT_FALSE(pane->isHidden());
    frame->ShowTaskPane();
    EXPECT_TRUE(pane->isHidden());
}

TEST_F(FrameCommandsTest, ACellBadgeShowsItsPropertiesTabAndLeavesAPaneOnItAlone) {
    MakeDir("p");
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    CShellListCtrl* list = ActiveView()->GetFileList();
    auto* pane = frame->GetTaskPane();
    pane->hide();
    // The organize and properties panels share one tab control, where organize is index 1 and
    // properties index 0.
    list->SwitchTaskPanel(TASK_PANEL_ORGANIZE);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), TASK_PANEL_ORGANIZE);
    ASSERT_NE(pane->PropertiesTabs(), nullptr);
    EXPECT_EQ(pane->PropertiesTabs()->currentIndex(), 1);
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    // Unlike the panel commands sent to the frame, asking the list for the panel on show must not
    // hide the pane, nor refresh it.
    list->SwitchTaskPanel(TASK_PANEL_ORGANIZE);
    EXPECT_FALSE(pane->isHidden()) << "the panel on show: nothing, not hidden";
    EXPECT_TRUE(refreshed.isEmpty());
    list->SwitchTaskPanel(TASK_PANEL_PROPERTIES);
    EXPECT_EQ(pane->PropertiesTabs()->currentIndex(), 0);
    // Exactly one signal since the spy was set: the repeated request gave none and the change of
    // tab gave one.
    ASSERT_EQ(refreshed.size(), 1);
    EXPECT_EQ(refreshed.first().at(0).toInt(), TASK_PANEL_PROPERTIES);
}

TEST_F(FrameCommandsTest, ImageModeChangesTheToolbarAndFullScreenItems) {
    MakeDir("p");
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    EXPECT_TRUE(Enabled(33309));
    EXPECT_FALSE(Enabled(32915));
    // The active tab now shows a picture, which swaps the two answers: 33309 is for folders here,
    // 32915 for pictures.
    ASSERT_TRUE(frame->ViewPictureFile(MakePicture("p/a.jpg"), true));
    EXPECT_FALSE(Enabled(33309));
    EXPECT_TRUE(Enabled(32915));
    const bool editShown = !frame->EditToolBar()->isHidden();
    EXPECT_TRUE(frame->OnCommand(33310));
    // Compares with the state found, not an assumed one: if the toolbar was shown, editShown is
    // true and it must now be hidden, and the reverse.
    EXPECT_EQ(frame->EditToolBar()->isHidden(), editShown);
}

TEST(FramePrompts, ThePromptIsTheTextBeforeTheLineFeedOrTheWholeText) {
    // Three cases: a text with a line feed, cut before it, one without, taken whole, and 46003,
    // which is not added and gives an empty prompt.
    AddStringResources({{46001, "Opens a new tab\nNew Tab"}, {46002, "Closes the tab"}});
    EXPECT_EQ(CMainFrame::GetMessageString(46001), "Opens a new tab");
    EXPECT_EQ(CMainFrame::GetMessageString(46002), "Closes the tab");
    EXPECT_EQ(CMainFrame::GetMessageString(46003), "");
}

TEST_F(FrameCommandsTest, TheAddressBarNavigatesItsTab) {
    MakeDir("a");
    MakeDir("b");
    ASSERT_TRUE(frame->OpenFolderPath(Path("a"), true, 0, 0));
    CChildFrame* tab = frame->GetActiveChildFrame();
    // The message carries only the raw pointer; the list stays the test's own and lives to the end
    // of the test.
    const OwnedList b = ListOf(Path("b"));
    g_tabCalls.clear();
    EXPECT_EQ(SendMessage(tab, UM_BREADCRUMB_NAVIGATE, 0, LPARAM(b.get())), 0);
    // The order counts: the browse layout and mode 1 are in place before the folder is opened in
    // the view.
    EXPECT_EQ(g_tabCalls, QStringList({"EnterBrowseLayout", "SetMode 1", "BrowsePidl b"}));
    EXPECT_EQ(tab->TabText().trimmed(), "b");
    // A message without a list goes by the address typed, the view's Go that Enter sends too.
    tab->ShowAddressBar(true);
    tab->AddressBar()->SetEditMode(true);
    tab->AddressBar()->GetAddressCombo()->setEditText(Path("b"));
    g_tabCalls.clear();
    // With neither parameter set the typed address is used. The log then starts with OpenPath and
    // ends with BrowsePath, where a list gives BrowsePidl.
    SendMessage(tab, UM_BREADCRUMB_NAVIGATE, 0, 0);
    EXPECT_EQ(g_tabCalls, QStringList({"OpenPath b", "EnterBrowseLayout", "SetMode 1", "BrowsePath b"}));
    g_tabCalls.clear();
    // Edit mode is set again before typing, as a navigation may have turned the bar back to
    // crumbs.
    tab->AddressBar()->SetEditMode(true);
    tab->AddressBar()->GetAddressCombo()->setEditText(Path("a"));
    QTest::keyClick(tab->AddressBar()->GetAddressCombo(), Qt::Key_Return);
    EXPECT_EQ(g_tabCalls, QStringList({"OpenPath a", "EnterBrowseLayout", "SetMode 1", "BrowsePath a"}));
    EXPECT_EQ(ActiveView()->GetCurrentPath(), Path("a"));
}

TEST_F(FrameCommandsTest, EnterInTheAddressFieldHandsTheKeysToTheList) {
    MakeDir("a");
    MakeDir("b");
    ASSERT_TRUE(frame->OpenFolderPath(Path("a"), true, 0, 0));
    frame->show();
    frame->activateWindow();
    // Qt reports no focus widget until a window of the program is active, so the focus check at
    // the end depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    CBreadcrumbBar* bar = frame->GetActiveChildFrame()->AddressBar();
    bar->SetEditMode(true);
    bar->GetAddressCombo()->setEditText(Path("b"));
    QTest::keyClick(bar->GetAddressCombo(), Qt::Key_Return);
    EXPECT_EQ(ActiveView()->GetCurrentPath(), Path("b"));
    EXPECT_FALSE(bar->IsEditMode());
    // The focus goes to the view inside the list control, the widget that takes the keys, not to
    // the control around it.
    EXPECT_EQ(QApplication::focusWidget(), ActiveView()->GetFileList()->ActiveView());
}

TEST_F(FrameCommandsTest, CrumbsAndTheirDropDownEntriesOpenTheirLocations) {
    MakeDir("a/b");
    MakeDir("a/c");
    ASSERT_TRUE(frame->OpenFolderPath(Path("a/b"), true, 0, 0));
    CChildFrame* tab = frame->GetActiveChildFrame();
    tab->ShowAddressBar(true);
    CBreadcrumbBar* bar = tab->AddressBar();
    ASSERT_GE(bar->CrumbsInUse(), 2);
    // Counted from the end, because the crumbs before these depend on how deep the test directory
    // lies. The last crumb is b, so the one before it is a.
    CBreadcrumbMenuButton* crumb = bar->GetCrumbButton(bar->CrumbsInUse() - 2);
    ASSERT_EQ(crumb->text(), "a");
    g_tabCalls.clear();
    crumb->click();
    // Only the first three calls are compared; what the view does after opening the folder is not
    // the point here.
    EXPECT_EQ(g_tabCalls.mid(0, 3), QStringList({"EnterBrowseLayout", "SetMode 1", "OpenPidl a"}));
    EXPECT_EQ(ActiveView()->GetCurrentPath(), Path("a"));
    EXPECT_EQ(bar->GetPath(), Path("a"));

    // The frame fills the last crumb's popup with its sub-folders, each with its folder icon.
    QMenu* popup = bar->GetCrumbButton(bar->CrumbsInUse() - 1)->DropDown();
    ASSERT_TRUE(popup);
    emit popup->aboutToShow();
    QStringList texts;
    QAction* entryC = nullptr;
    for (QAction* action : popup->actions()) {
        if (!action->isVisible())
            continue;
        texts << action->text();
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        if (action->text() == "c")
            entryC = action;
    }
    EXPECT_EQ(texts, QStringList({"b", "c"}));
    ASSERT_TRUE(entryC);
    // The entries are numbered in the order shown, so c, the second, has 41002.
    EXPECT_EQ(CommandActions::CommandIdOf(entryC), 41002u);
    g_tabCalls.clear();
    entryC->trigger();
    EXPECT_EQ(g_tabCalls.mid(0, 3), QStringList({"EnterBrowseLayout", "SetMode 1", "OpenPidl a/c"}));
    EXPECT_EQ(ActiveView()->GetCurrentPath(), Path("a/c"));
    // The popup is the crumb's, now "a" above "c": opened again it holds only what this opening made.
    EXPECT_EQ(bar->GetCrumbButton(bar->CrumbsInUse() - 2)->DropDown(), popup);
    emit popup->aboutToShow();
    int visible = 0;
    for (QAction* action : popup->actions())
        visible += action->isVisible() ? 1 : 0;
    // Two again, b and c. Entries left visible from the first opening would make four.
    EXPECT_EQ(visible, 2);
    EXPECT_FALSE(bar->GetCrumbButton(bar->CrumbsInUse() - 1)->IsArrowShown()) << "c has no sub-folders";

    // F4 turns the bar to its address field.
    EXPECT_TRUE(frame->OnCommand(33330));
    EXPECT_TRUE(bar->IsEditMode());
    // Closes the field's list in case the command dropped it down, so that no popup stays open
    // after the test.
    bar->GetAddressCombo()->hidePopup();
}

TEST_F(FrameCommandsTest, ACatalogueCrumbOpensItsNodesPathAndAQuickSearchCrumbNothing) {
    MakeDir("a");
    ASSERT_TRUE(frame->OpenFolderPath(Path("a"), true, 0, 0));
    CChildFrame* tab = frame->GetActiveChildFrame();
    tab->ShowAddressBar(true);
    CBreadcrumbBar* bar = tab->AddressBar();
    CCategoryTreeCtrl tree;
    // A tree of two levels, Trips with Paris below it, gives the path its crumbs.
    HTREEITEM trips =
        CCategoryTreeCtrl::InsertNode(&tree, tree.Root(kCategoryNode), kCategoryNode, 1, "Trips", QIcon());
    CCategoryTreeCtrl::InsertNode(&tree, trips, kCategoryNode, 2, "Paris", QIcon());
    CBreadcrumbBar::SetCategoryTreeProvider([&tree] { return &tree; });
    // The provider goes with the tree, whatever the test's outcome.
    struct ProviderReset {
        // reset is declared after tree and so is destroyed before it; the provider, which refers
        // to the local tree, is gone before the tree is.
        ~ProviderReset() { CBreadcrumbBar::SetCategoryTreeProvider({}); }
    } reset;
    bar->SetPath("Category:\\Trips\\Paris");
    // One crumb each for the category root, Trips and Paris, so index 1 below is Trips.
    ASSERT_EQ(bar->CrumbsInUse(), 3);
    g_tabCalls.clear();
    bar->GetCrumbButton(1)->click();
    EXPECT_EQ(g_tabCalls.mid(0, 3),
              QStringList({"EnterBrowseLayout", "SetMode 1", "OpenPath Category:\\Trips"}));

    bar->SetPath("QS:\\word");
    g_tabCalls.clear();
    bar->GetCrumbButton(0)->click();
    // The click leaves no call at all in the log, not even a change of layout or mode.
    EXPECT_TRUE(g_tabCalls.isEmpty());
}

TEST_F(FrameCommandsTest, ARightClickOnACrumbShowsItsPromptWhileItsMenuIsOpen) {
    MakeDir("a/b");
    // The frame serves as the program's services for this test and is taken out again below,
    // before the fixture destroys it.
    SetAppServices(frame.get());
    // Wide enough for every crumb of the test's folder.
    frame->resize(2400, 800);
    frame->show();
    ASSERT_TRUE(frame->OpenFolderPath(Path("a/b"), true, 0, 0));
    CChildFrame* tab = frame->GetActiveChildFrame();
    tab->ShowAddressBar(true);
    CBreadcrumbBar* bar = tab->AddressBar();
    CBreadcrumbMenuButton* crumb = bar->GetCrumbButton(bar->CrumbsInUse() - 1);
    ASSERT_TRUE(crumb && crumb->isVisible());
    AddStringResources({{crumb->Command(), "Opens this folder\nFolder"}});
    CQBRibbonStatusBar* status = frame->GetVisibleStatusBar();
    ASSERT_NE(status, nullptr);
    QString shownWhileOpen;
    // Called while the menu is being tracked, the only time the prompt is on show, so the text is
    // copied here and compared later. The hook captures locals by reference and is therefore
    // cleared before the test ends.
    ShellContextMenu::SetTrackHook([&](QMenu*) {
        shownWhileOpen = status->Information();
        return 0;
    });
    const QPoint inside(4, crumb->height() / 2);
    QTest::mousePress(crumb, Qt::RightButton, {}, inside);
    QTest::mouseRelease(crumb, Qt::RightButton, {}, inside);
    ShellContextMenu::SetTrackHook({});
    SetAppServices(nullptr);
    // The resource text is cut at its line feed, so "Folder" does not appear.
    EXPECT_EQ(shownWhileOpen, "Opens this folder");
    EXPECT_EQ(status->Information(), "") << "the prompt goes with the menu";
}
