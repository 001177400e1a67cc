/*
 * Drives the frame's list of closed tabs and compares it with the history file that mirrors it,
 * where section "Tabs" holds the count and "Tab0", "Tab1" and so on hold the paths, newest first.
 * Tests fill the list by pushing items, by closing real tabs or by writing the file and loading
 * it. Reopening, clearing and closing go through command ids, as menus would send them. The list
 * in memory and the one on disk can differ in length, because an entry without a path is kept only
 * in memory.
 */
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <cstring>

#include "TabFixture.h"
#include "platform/ProfileFile.h"
#include "platform/shell/ItemIdList.h"

namespace {

class ClosedTabsTest : public TabFixture {
protected:
    QString Stored(int n) const {
        return GetPrivateProfileString(QStringLiteral("Tab%1").arg(n), "Path", "", History());
    }
    // The default of -1 tells a missing count from a stored 0.
    int StoredCount() const { return GetPrivateProfileInt("Tabs", "Count", -1, History()); }
    // The list in memory as short names, to set against the paths that Stored reads from the file.
    QStringList Listed() const {
        QStringList paths;
        for (LPITEMIDLIST pidl : frame->ClosedTabs())
            paths << ShownList(pidl);
        return paths;
    }
};

// A list that is not one of ours: a folder item named "..", which names no path.
OwnedList UnresolvableList() {
    // The bytes are copied into an allocation of their own, because the returned holder outlives
    // this local array.
    const unsigned char bytes[] = {3, 0, ShellItemRoot, 5, 0, ShellItemFolder, '.', '.', 0, 0};
    auto* list = static_cast<ITEMIDLIST*>(ShellAlloc(sizeof bytes));
    std::memcpy(list, bytes, sizeof bytes);
    return OwnedList(list);
}

} // namespace

// The folders d0 to d10 are closed in turn. The eleventh pushes out d0, so d10 is first and d1
// last, and the file ends at Tab9.
TEST_F(ClosedTabsTest, ElevenClosesKeepTheTenNewest) {
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(frame->PushClosedTab(ListOf(MakeDir(QStringLiteral("d%1").arg(i))).get()));
    ASSERT_EQ(frame->ClosedTabs().size(), 10);
    EXPECT_EQ(Listed().first(), "d10");
    EXPECT_EQ(Listed().last(), "d1");
    EXPECT_EQ(StoredCount(), 10);
    EXPECT_EQ(Stored(0), Path("d10"));
    EXPECT_EQ(Stored(9), Path("d1"));
    EXPECT_TRUE(GetPrivateProfileKeys("Tab10", History()).isEmpty());
    // A null list is refused.
    EXPECT_FALSE(frame->PushClosedTab(nullptr));
}

TEST_F(ClosedTabsTest, LoadingSkipsMissingAndEmptySectionsAndKeepsALongerHandWrittenList) {
    WritePrivateProfileString("Tabs", "Count", "3", History());
    WritePrivateProfileString("Tab0", "Path", MakeDir("a"), History());
    WritePrivateProfileString("Tab2", "Path", MakeDir("c"), History());
    ASSERT_TRUE(frame->LoadClosedTabs());
    // The count of 3 covers Tab1, which does not exist; it is passed over and the reading goes on
    // to Tab2.
    EXPECT_EQ(Listed(), QStringList({"a", "c"}));

    WritePrivateProfileString("Tabs", "Count", "2", History());
    WritePrivateProfileString("Tab0", "Path", "", History());
    WritePrivateProfileString("Tab1", "Path", Path("a"), History());
    ASSERT_TRUE(frame->LoadClosedTabs());
    // Tab2 still holds "c" from before, but the count of 2 keeps it out, and the empty Tab0 is
    // skipped.
    EXPECT_EQ(Listed(), QStringList({"a"}));

    WritePrivateProfileString("Tabs", "Count", "15", History());
    for (int n = 0; n < 15; ++n)
        WritePrivateProfileString(QStringLiteral("Tab%1").arg(n), "Path",
                                  MakeDir(QStringLiteral("h%1").arg(n)), History());
    ASSERT_TRUE(frame->LoadClosedTabs());
    EXPECT_EQ(frame->ClosedTabs().size(), 15);
    ASSERT_TRUE(frame->PushClosedTab(ListOf(MakeDir("new")).get()));
    // A list loaded with 15 entries is not cut to ten by the next push. It stays at 15 and only
    // the oldest, h14, drops out.
    EXPECT_EQ(frame->ClosedTabs().size(), 15);
    EXPECT_EQ(Listed().first(), "new");
    EXPECT_EQ(Listed().last(), "h13");
    EXPECT_EQ(StoredCount(), 15);

    WritePrivateProfileString("Tabs", "Count", "0", History());
    // A count of 0 makes the load fail without touching the list in memory.
    EXPECT_FALSE(frame->LoadClosedTabs());
    EXPECT_EQ(frame->ClosedTabs().size(), 15); // left as it was
}

TEST_F(ClosedTabsTest, ASaveWithAnUnresolvableEntryLoadsBackExactlyWhatWasWritten) {
    // Stale sections of an earlier, longer list.
    for (int n = 0; n < 6; ++n)
        WritePrivateProfileString(QStringLiteral("Tab%1").arg(n), "Path",
                                  MakeDir(QStringLiteral("old%1").arg(n)), History());
    // The count says 4 although six sections exist, so a save that cleared only as many as the old
    // count would leave Tab4 and Tab5 behind.
    WritePrivateProfileString("Tabs", "Count", "4", History());
    ASSERT_TRUE(frame->PushClosedTab(ListOf(MakeDir("a")).get()));
    ASSERT_TRUE(frame->PushClosedTab(UnresolvableList().get()));
    ASSERT_TRUE(frame->PushClosedTab(ListOf(MakeDir("b")).get()));
    EXPECT_EQ(frame->ClosedTabs().size(), 3);
    // Three entries in memory, two in the file: the one without a path is left out and the others
    // are numbered without a gap, b as Tab0 and a as Tab1. A gap or a count of 3 would not match
    // what is loaded back.
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(Stored(0), Path("b"));
    EXPECT_EQ(Stored(1), Path("a"));
    for (int n = 2; n < 6; ++n)
        EXPECT_TRUE(GetPrivateProfileKeys(QStringLiteral("Tab%1").arg(n), History()).isEmpty()) << n;
    ASSERT_TRUE(frame->LoadClosedTabs());
    EXPECT_EQ(Listed(), QStringList({"b", "a"}));

    // Clearing leaves no section behind either.
    ASSERT_TRUE(frame->OnCommand(33048));
    EXPECT_TRUE(frame->ClosedTabs().isEmpty());
    EXPECT_EQ(StoredCount(), 0);
    EXPECT_TRUE(GetPrivateProfileKeys("Tab0", History()).isEmpty());
}

// Command 35701 plus n reopens entry n. With y, x and the picture listed, 35702 takes x; the
// picture then moves up to place 1, so the same id takes it next. Command 32977 takes place 0,
// which is y.
TEST_F(ClosedTabsTest, ReopeningTakesExactlyThatEntryAndFallsBackToAPicture) {
    MakeDir("p");
    const QString picture = MakePicture("p/a.jpg");
    ASSERT_TRUE(frame->PushClosedTab(ListOf(picture).get()));
    ASSERT_TRUE(frame->PushClosedTab(ListOf(MakeDir("x")).get()));
    ASSERT_TRUE(frame->PushClosedTab(ListOf(MakeDir("y")).get()));
    // Past the range: the frame does not take it (it is a stacking command of the view).
    EXPECT_FALSE(frame->OnCommand(35701 + 150));
    EXPECT_EQ(frame->ClosedTabs().size(), 3);
    EXPECT_TRUE(Tabs().isEmpty());

    EXPECT_TRUE(frame->OnCommand(35702)); // x
    EXPECT_EQ(Listed(), QStringList({"y", "p/a.jpg"}));
    EXPECT_EQ(ActiveView()->GetFileList()->GetCurrentPath(), Path("x"));
    EXPECT_TRUE(frame->OnCommand(35702)); // the picture
    // The path names a file and not a folder, so the tab comes up in mode 2 with the picture,
    // where x gave a folder's list.
    EXPECT_EQ(ActiveView()->GetMode(), 2);
    EXPECT_EQ(ActiveView()->GetCurrentPath(), picture);
    EXPECT_TRUE(frame->OnCommand(32977)); // the newest
    EXPECT_TRUE(frame->ClosedTabs().isEmpty());
    CommandUI ui(32977);
    frame->Actions()->RouteUpdate(ui);
    // With the list empty there is nothing to reopen, and the command reports itself disabled.
    EXPECT_FALSE(ui.enabled);
}

TEST_F(ClosedTabsTest, TheHistoryPopupListsTheClosedTabsNewestFirst) {
    QMenu* popup = frame->CreateFramePopup(342, 0, frame.get());
    ASSERT_NE(popup, nullptr);
    auto commands = [popup] {
        QStringList items;
        for (QAction* action : popup->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    };
    // The entries are made when the menu is about to show. The signal is sent by hand, so the menu
    // need not appear on screen.
    emit popup->aboutToShow();
    EXPECT_EQ(commands(), QStringList({"&Clear List"}));
    for (const char* name : {"a", "b", "c"})
        frame->PushClosedTab(ListOf(MakeDir(name)).get());
    emit popup->aboutToShow();
    EXPECT_EQ(commands(), QStringList({Path("c"), Path("b"), Path("a"), "-", "&Clear List"}));
    // The second entry, b, carries the id of place 1, so choosing it reopens what it names.
    EXPECT_EQ(CommandActions::CommandIdOf(popup->actions()[1]), 35702u);
    EXPECT_FALSE(popup->actions()[0]->icon().isNull());
    emit popup->aboutToShow(); // made again, not added twice
    // Three paths, a separator and the clear command. A second showing that only added would give
    // more than five.
    EXPECT_EQ(popup->actions().size(), 5);
}

TEST_F(ClosedTabsTest, ClosingATabThatKeepsItsEditsLeavesItOpenAndUnlisted) {
    for (const char* name : {"a", "b", "c", "d"})
        ASSERT_TRUE(frame->OpenFolderPath(MakeDir(name), true, 0, 0));
    QList<CChildFrame*> tabs = Tabs();
    // Makes the view of b answer a close with no, as one with unsaved edits would.
    ViewOf(tabs[1])->refuseClose = true;
    ASSERT_EQ(frame->GetActiveChildFrame(), tabs[3]);
    EXPECT_TRUE(frame->OnCommand(32800));
    // Runs the deferred deletions now, so that the tabs compared below are the ones really left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // c went, b refused and the command stopped there: a and the active d stay.
    EXPECT_EQ(Tabs(), QList<CChildFrame*>({tabs[0], tabs[1], tabs[3]}));
    EXPECT_EQ(Listed(), QStringList({"c"}));
    EXPECT_NE(tabs[1]->GetActiveView(), nullptr);

    ViewOf(tabs[1])->refuseClose = false;
    EXPECT_TRUE(frame->OnCommand(32800));
    EXPECT_TRUE(Tabs().isEmpty());
    // The first run listed c. The second closes b, then a, and the active d last, so the newest is
    // d and c has moved to the end.
    EXPECT_EQ(Listed(), QStringList({"d", "a", "b", "c"}));
}

TEST_F(ClosedTabsTest, TabCommandsAreEnabledByTheActiveTabsPlace) {
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(frame->OpenFolderPath(MakeDir(name), true, 0, 0));
    QTabWidget* group = frame->TabArea()->Groups().first();
    // Asks for the state of a command without running it.
    auto enabled = [this](UINT id) {
        CommandUI ui(id);
        frame->Actions()->RouteUpdate(ui);
        return ui.enabled;
    };
    const struct {
        int active;
        bool all, allButCurrent, right, left;
    } cases[] = {{0, true, true, true, false}, {1, true, true, true, true}, {2, true, true, false, true}};
    // With three tabs, the first has none to its left and the last none to its right; closing all
    // or all others is possible from each.
    for (const auto& c : cases) {
        group->setCurrentIndex(c.active);
        EXPECT_EQ(enabled(32800), c.all) << c.active;
        EXPECT_EQ(enabled(32801), c.allButCurrent) << c.active;
        EXPECT_EQ(enabled(32802), c.right) << c.active;
        EXPECT_EQ(enabled(32803), c.left) << c.active;
    }
    group->setCurrentIndex(1);
    // From the middle tab, closing to the left removes a and moves b to index 0; closing to the
    // right then removes c. With b alone there are no others to close, but closing all still
    // works.
    EXPECT_TRUE(frame->OnCommand(32803));
    EXPECT_EQ(group->count(), 2);
    EXPECT_EQ(group->currentIndex(), 0);
    EXPECT_TRUE(frame->OnCommand(32802));
    EXPECT_EQ(group->count(), 1);
    EXPECT_FALSE(enabled(32801));
    EXPECT_TRUE(enabled(32800));
}
