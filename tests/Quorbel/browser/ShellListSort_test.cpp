// Sorting the file list by header clicks and keys, the header's mark, re-reading the count after
// the source changed, and the tab and folder tree that follow the folder.
#include <QFile>
#include <QHeaderView>
#include <QTest>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/shell/ChildFrame.h"
#include "ShellListFixture.h"

namespace {

// Walks the positions from 0 up, so comparing the result with a literal list checks the order as
// well as the names.
QStringList NamesInOrder(const CShellListCtrl& list) {
    QStringList names;
    for (int i = 0; i < list.GetItemCount(); ++i)
        names << list.GetItemAt(i)->GetFileName();
    return names;
}

// Matches on the prefix alone, so whatever an entry holds after "Pass " doesn't matter. The count
// covers what was logged since g_listCalls was last cleared, which is why the tests clear it just
// before the call they measure.
int PassCount() {
    int passes = 0;
    for (const QString& call : g_listCalls)
        passes += call.startsWith(QLatin1String("Pass ")) ? 1 : 0;
    return passes;
}

// A null item gives an empty string, so a lost focus shows up as a failed comparison and not as a
// null dereference.
QString FocusedName(const CShellListCtrl& list) {
    CItemFile* item = list.GetItemAt(list.GetFocusedPosition());
    return item ? item->GetFileName() : QString();
}

// The header's state of a column: 0 unsorted, 1 ascending, -1 descending.
int HeaderState(CShellListCtrl& list, int column) {
    const QHeaderView* header = list.ReportView()->header();
    // A hidden indicator still has a section and an order in Qt, so visibility is tested first. A
    // column of -1 gives 0 as long as the indicator is hidden.
    if (!header->isSortIndicatorShown() || header->sortIndicatorSection() != column)
        return 0;
    return header->sortIndicatorOrder() == Qt::AscendingOrder ? 1 : -1;
}

class ShellListSortTest : public ShellListTest {
protected:
    // Clears the log after browsing, so that later counts leave out the pass that opening the
    // folder started. A failed ASSERT leaves only this helper, and the test goes on after the
    // call.
    void BrowseNames(const QStringList& names) {
        ASSERT_TRUE(Browse(Folder("f", names)));
        g_listCalls.clear();
    }
};

TEST_F(ShellListSortTest, HeaderClicksSortDescendingThenFlipKeepingSelectionAndFocus) {
    BrowseNames({"b.jpg", "d.jpg", "a.jpg", "c.jpg"});
    Select({"a.jpg", "d.jpg"});
    // The focus goes to an item outside the selection, so the checks below can tell a kept focus
    // from a kept selection.
    list->SetFocusedPosition(list->FindItemByName("c.jpg")->GetPosition());

    list->OnColumnClick(0);
    EXPECT_EQ(NamesInOrder(*list), QStringList({"d.jpg", "c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(HeaderState(*list, 0), -1);
    // The same two items as before, now named in their new list order: d.jpg comes before a.jpg
    // while the sort is descending, and after it once the second click flips the sort.
    EXPECT_EQ(SelectedNames(), QStringList({"d.jpg", "a.jpg"}));
    EXPECT_EQ(FocusedName(*list), "c.jpg");
    EXPECT_EQ(list->GetSortColumn(), 0);
    EXPECT_FALSE(list->IsSortAscending());

    list->OnColumnClick(0);
    EXPECT_EQ(NamesInOrder(*list), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    EXPECT_EQ(HeaderState(*list, 0), 1);
    EXPECT_EQ(SelectedNames(), QStringList({"a.jpg", "d.jpg"}));
    EXPECT_EQ(FocusedName(*list), "c.jpg");
    // The list answers with the header column, 0, while the source answers with the sort key, 1.
    // The two numberings differ, so one can't stand in for the other.
    EXPECT_EQ(list->GetItemSource()->GetSortColumn(), 1);
    EXPECT_TRUE(list->GetItemSource()->IsAscending());
    // The pass read the old order: it was stopped before the sort and started again after.
    EXPECT_EQ(g_listCalls.count("StopJob"), 2);
    // One pass for each of the two clicks, matching the two StopJob entries.
    EXPECT_EQ(PassCount(), 2);
}

TEST_F(ShellListSortTest, AClickOnTheDetailsHeaderSortsByThatColumn) {
    BrowseNames({"b.jpg", "a.jpg", "c.jpg"});
    list->SetViewMode(CShellListCtrl::kDetails);
    list->show();
    QHeaderView* header = list->ReportView()->header();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    // The viewport position of a section takes horizontal scrolling into account, as the click
    // needs. The middle keeps clear of the section's edges, where a press would start a resize
    // instead of a sort.
    const QPoint middle(header->sectionViewportPosition(0) + header->sectionSize(0) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(NamesInOrder(*list), QStringList({"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(HeaderState(*list, 0), -1);
    // The header flips its own mark before it reports the click: the second click is ascending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle, 500);
    EXPECT_EQ(NamesInOrder(*list), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(HeaderState(*list, 0), 1);
    // Another column starts descending again.
    const QPoint size(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
    // The last argument makes QTest wait 500 ms before the press, which sets this click apart in
    // time from the one before it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, size, 500);
    EXPECT_EQ(HeaderState(*list, 1), -1);
    // A QHeaderView shows its indicator on one section at a time, so marking column 1 has to take
    // the mark off column 0.
    EXPECT_EQ(HeaderState(*list, 0), 0);
}

TEST_F(ShellListSortTest, SortByColumnWithAHiddenKeySortsAndLeavesNoMark) {
    BrowseNames({"b.png", "a.tif", "c.jpg"});
    // Puts a mark on the name column first, so that the sort by a hidden key has one to remove.
    list->SetHeaderSortMark(1, true);
    ASSERT_EQ(HeaderState(*list, 0), 1);
    // Extension (10) is not among the shown columns.
    list->SortByColumn(10, false);
    // By extension, descending, the order is tif, png, jpg. The file names were browsed as b, a,
    // c, so the items have to move.
    EXPECT_EQ(NamesInOrder(*list), QStringList({"a.tif", "b.png", "c.jpg"}));
    EXPECT_EQ(list->GetItemSource()->GetSortColumn(), 10);
    EXPECT_FALSE(list->ReportView()->header()->isSortIndicatorShown());
    // With no shown column for the key, the column reads -1, yet the descending direction is still
    // remembered.
    EXPECT_EQ(list->GetSortColumn(), -1);
    EXPECT_FALSE(list->IsSortAscending());
}

TEST_F(ShellListSortTest, TheHeaderMarkFollowsTheKeyOfAShownColumnOnly) {
    const struct {
        const char* name;
        int key;
        bool ascending;
        // The header section expected to carry the mark, or -1 for none. Key 2005, for example,
        // belongs to section 8.
        int column;
        // Kept apart from the direction passed in, because the two differ for keys 0 and -4: both
        // are passed as descending and read back as ascending. Key 3014, positive but not shown,
        // keeps its descending direction.
        bool storedAscending;
    } cases[] = {
        {"name ascending", 1, true, 0, true},  {"size descending", 2, false, 1, false},
        {"rating", 2005, true, 8, true},       {"key 0", 0, false, -1, true},
        {"negative key", -4, false, -1, true}, {"key not shown", 3014, false, -1, false},
    };
    // All rows run on the same list without a reset, so each call has to replace what the last one
    // left. The row for key 0 follows a marked rating column and therefore also checks that an old
    // mark is taken away.
    for (const auto& c : cases) {
        list->SetHeaderSortMark(c.key, c.ascending);
        EXPECT_EQ(list->GetSortColumn(), c.column) << c.name;
        EXPECT_EQ(list->IsSortAscending(), c.storedAscending) << c.name;
        EXPECT_EQ(HeaderState(*list, c.column), c.column < 0 ? 0 : (c.ascending ? 1 : -1)) << c.name;
        EXPECT_EQ(list->ReportView()->header()->isSortIndicatorShown(), c.column >= 0) << c.name;
    }
}

TEST_F(ShellListSortTest, ResetItemCountAndSelect) {
    const struct {
        const char* name;
        QStringList chosen; // "-" an item outside the source
        // The noRestart flag outweighs select: the last row passes both with a.jpg and expects no
        // selection and no pass.
        bool select, noRestart;
        QStringList selected;
        int passes;
    } cases[] = {
        {"new items selected", {"a.jpg", "new.jpg"}, true, false, {"a.jpg", "new.jpg"}, 1},
        {"empty list", {}, true, false, {}, 1},
        {"item outside skipped", {"-", "b.jpg"}, true, false, {"b.jpg"}, 1},
        {"no select flag", {"a.jpg"}, false, false, {}, 1},
        {"no restart", {"a.jpg"}, true, true, {}, 0},
    };
    for (const auto& c : cases) {
        BrowseNames({"a.jpg", "b.jpg"});
        // Starts with b.jpg selected, so the rows that don't expect it also show that the old
        // selection is dropped.
        Select({"b.jpg"});
        // A file appears: the caller stops the pass before the source changes.
        list->StopThumbnails();
        g_catalogue.folders[list->GetCurrentPath()] << "new.jpg";
        // The added name reaches the source through this rescan. The log is cleared afterwards, so
        // only entries from ResetItemCountAndSelect onwards are counted.
        list->GetItemSource()->Rescan(0, nullptr);
        g_listCalls.clear();
        CItemFile outside;
        QList<CItemFile*> items;
        for (const QString& name : c.chosen)
            items << (name == "-" ? &outside : list->FindItemByName(name));
        list->ResetItemCountAndSelect(items, c.select, c.noRestart);
        EXPECT_EQ(list->GetItemCount(), 3) << c.name;
        EXPECT_EQ(SelectedNames(), c.selected) << c.name;
        EXPECT_EQ(PassCount(), c.passes) << c.name;
        // Ends the pass this row may have started before the next row browses and changes the
        // source again.
        list->StopThumbnails();
    }
}

TEST_F(ShellListSortTest, ResetItemCountAndSelectItemShowsTheItemWhole) {
    QStringList names;
    // Pads the numbers to three digits, giving p000.jpg to p299.jpg, so that name order and number
    // order agree.
    for (int i = 0; i < 300; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    BrowseNames(names);
    list->SetViewMode(CShellListCtrl::kThumbnails);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    Select({"p001.jpg"});
    CItemFile* item = list->FindItemByName("p250.jpg");
    g_listCalls.clear();
    list->ResetItemCountAndSelectItem(item);
    EXPECT_EQ(SelectedNames(), QStringList({"p250.jpg"}));
    // Subtracting the grid's origin turns the item's rectangle into viewport coordinates.
    // QRect::contains then needs the whole cell inside, so a cell cut off at the top or bottom
    // edge fails.
    const QRect cell = list->ItemRect(item->GetPosition()).translated(-list->GridView()->Origin());
    EXPECT_TRUE(list->GridView()->viewport()->rect().contains(cell)) << cell.top() << " " << cell.bottom();
    EXPECT_EQ(PassCount(), 1);

    // Without an item the count is read and the pass restarts all the same.
    g_listCalls.clear();
    list->ResetItemCountAndSelectItem(nullptr);
    EXPECT_TRUE(SelectedNames().isEmpty());
    EXPECT_EQ(PassCount(), 1);
}

TEST_F(ShellListSortTest, RestartThumbnailsReadsTheCountAndKeepsTheSelection) {
    BrowseNames({"a.jpg", "b.jpg"});
    Select({"a.jpg"});
    list->StopThumbnails();
    g_catalogue.folders[list->GetCurrentPath()] << "c.jpg";
    list->GetItemSource()->Rescan(0, nullptr);
    g_listCalls.clear();
    // This one call takes the count from 2 to 3 and starts a single pass. Before it, the pass is
    // stopped, the catalogue changed and the source rescanned, in that order.
    list->RestartThumbnails();
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(PassCount(), 1);
}

// Hands out an icon chosen by the test, so that a tab showing the default icon can be recognised
// by its cache key.
class TabServices : public RecordingServices {
public:
    QIcon GetDefaultTabIcon() override { return defaultIcon; }
    QIcon defaultIcon;
};

class ShellListTabTest : public ShellListSortTest {
protected:
    void SetUp() override {
        ShellListSortTest::SetUp();
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::red);
        tabServices.defaultIcon = QIcon(pixmap);
        SetAppServices(&tabServices);
        list->setParent(&tab);
    }
    void TearDown() override {
        // The list is owned by a unique_ptr, but a QWidget also deletes its children. Without
        // detaching it here, the list could be deleted a second time when the tab goes.
        list->setParent(nullptr);
        // Puts the base fixture's services back before tabServices is destroyed with this fixture,
        // so the application isn't left with a dangling pointer.
        SetAppServices(&services);
        ShellListSortTest::TearDown();
    }

    TabServices tabServices;
    CChildFrame tab;
};

TEST_F(ShellListTabTest, WithoutAFolderTheTabShowsTheNoFolderTextAndTheDefaultIcon) {
    const CLangHelper saved = g_oLangHelper;
    QFile language(dir.filePath("language.ini"));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[LIST]\nID_NO_FOLDER=Nowhere\n");
    language.close();
    ASSERT_TRUE(g_oLangHelper.InitLanguage(language.fileName(), "QUORBEL", "IDSTR"));
    list->UpdateTabTitle();
    // The language helper is global, so the saved copy goes back for the tests that follow. The
    // tab took its text during UpdateTabTitle and still reads "Nowhere" afterwards.
    g_oLangHelper = saved;
    EXPECT_EQ(tab.TabText().trimmed(), "Nowhere");
    // QIcon has no equality operator. Copies of an icon share its cache key, so equal keys mean
    // that it's the same icon.
    EXPECT_EQ(tab.windowIcon().cacheKey(), tabServices.defaultIcon.cacheKey());
}

TEST_F(ShellListTabTest, BrowsingIntoASubFolderGivesTheTabItsNameAndIcon) {
    ASSERT_TRUE(Browse(Folder("top", {"sub"})));
    // Sets a known icon between the two browses, so that the second one has to replace it for the
    // last check to hold.
    tab.SetTabIcon(tabServices.defaultIcon);
    ASSERT_TRUE(Browse(Folder("top/sub", {"a.jpg"})));
    EXPECT_EQ(tab.TabText().trimmed(), "sub");
    // A folder's icon is the system image list's.
    EXPECT_EQ(tab.IconIndex(), list->GetItemSource()->GetIconIndex());
    EXPECT_NE(tab.windowIcon().cacheKey(), tabServices.defaultIcon.cacheKey());
}

TEST_F(ShellListTabTest, AVirtualFolderShowsItsKindIcon) {
    g_catalogue.folders.insert("Rating:\\3", {"a.jpg"});
    ASSERT_TRUE(list->BrowsePath("Rating:\\3"));
    // An index of -1 means that the icon doesn't come from the system image list, unlike that of a
    // folder on disk.
    EXPECT_EQ(tab.IconIndex(), -1);
}

TEST_F(ShellListTabTest, ADeferredTabShowsItsFolderBeforeItIsRead) {
    LPITEMIDLIST pidl = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(Folder("later", {"a.jpg"}), pidl)));
    list->SetPidlDeferred(pidl);
    // The test frees the ID list it was given as soon as the call returns, and reads the title
    // only after that.
    g_oShellHelper.FreeITEMID(pidl);
    EXPECT_EQ(tab.TabText().trimmed(), "later");
    EXPECT_FALSE(g_listCalls.contains("Load " + dir.filePath("later")));
}

TEST_F(ShellListSortTest, SyncFolderTreeSelectsTheFolderOnlyWithoutTheSuppressionFlag) {
    const QString path = Folder("f", {"a.jpg"});
    ASSERT_TRUE(Browse(path));
    for (const bool suppressed : {false, true}) {
        // Drops the entries of the browse and of the round before. Otherwise the tree selection
        // logged in the first round would still be found in the suppressed one.
        g_listCalls.clear();
        list->SetNoTreeSync(suppressed);
        list->SyncFolderTree();
        EXPECT_EQ(g_listCalls.contains("SelectFolderTreePidl " + path), !suppressed) << suppressed;
    }
}

} // namespace
