// What the work view does with its browsing list's signals: a selection change rewrites the
// browser's status panes, an item for the strip goes to the browser container.
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CShellWnd.h"
#include "Quorbel/browser/CStripWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "TabFixture.h"

namespace {

class WorkViewListSignalsTest : public TabFixture {
protected:
    CDiskRibbonStatusBarPane* DiskPane() const {
        return qobject_cast<CDiskRibbonStatusBarPane*>(
            frame->BrowserStatusBar()->FindByID(CShellWnd::kDiskPaneId));
    }
    CShellWnd* ShellOf(CWorkView* view) const { return view->findChild<CShellWnd*>(); }
    QLabel* BarPane(unsigned id) const {
        return qobject_cast<QLabel*>(frame->BrowserStatusBar()->FindByID(id));
    }
    // Opens a browse tab on a new folder "photos" holding the named files: its list, else null.
    CShellListCtrl* OpenPhotos(const QStringList& names) {
        const QString photos = MakeDir("photos");
        for (const QString& name : names)
            MakeFile("photos/" + name);
        return frame->OpenFolderPath(photos, true, 0, 0) ? ActiveView()->GetFileList() : nullptr;
    }
    // Opens a browse tab on a new folder "one" holding "a.txt", then a second tab on an empty
    // "two": the first tab's view, now behind the second; null when either does not open.
    CWorkView* OpenBehindASecondTab() {
        const QString one = MakeDir("one");
        MakeFile("one/a.txt");
        if (!frame->OpenFolderPath(one, true, 0, 0))
            return nullptr;
        CWorkView* first = ActiveView();
        const bool second = frame->OpenFolderPath(MakeDir("two"), true, 0, 0);
        return second && ActiveView() != first ? first : nullptr;
    }
    // What the bar names: the file pane's text while it shows, else nothing.
    QString NamedFile() const {
        QLabel* file = BarPane(CShellWnd::kFilePaneId);
        return file && !file->isHidden() ? file->text() : QString();
    }
};

TEST_F(WorkViewListSignalsTest, TheBrowserBarHasTheDiskPaneAndASelectionChangeWritesIt) {
    CShellListCtrl* list = OpenPhotos({"a.txt"});
    ASSERT_TRUE(list);
    CDiskRibbonStatusBarPane* pane = DiskPane();
    ASSERT_NE(pane, nullptr);
    pane->SetText(QString());
    pane->hide();
    ASSERT_TRUE(list->SelectItem(0, false));
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(pane->GetText().endsWith(u'%')) << pane->GetText().toStdString();
}

TEST_F(WorkViewListSignalsTest, OnlyTheActiveBrowsingTabWritesTheSharedBar) {
    CWorkView* first = OpenBehindASecondTab();
    ASSERT_TRUE(first);
    CDiskRibbonStatusBarPane* pane = DiskPane();
    pane->SetText(QString());
    ASSERT_TRUE(first->GetFileList()->SelectItem(0, false));
    EXPECT_TRUE(pane->GetText().isEmpty());
}

TEST_F(WorkViewListSignalsTest, AFileMovedAwayLeavesTheBarWithTheNewCountOnce) {
    CShellListCtrl* list = OpenPhotos({"a.txt", "b.txt"});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetItemCount(), 2);
    const int moved = list->GetItemAt(0)->GetFileName() == "a.txt" ? 0 : 1;
    ASSERT_TRUE(list->SelectItem(moved, false));
    ASSERT_EQ(NamedFile(), "a.txt");
    ASSERT_TRUE(BarPane(CShellWnd::kFolderPaneId)->text().startsWith("Total 2 items"));
    ASSERT_TRUE(QFile::rename(Path("photos/a.txt"), MakeDir("elsewhere") + "/a.txt"));
    QSignalSpy entries(list, &CShellListCtrl::entriesChanged);
    ASSERT_TRUE(list->RefreshFolder());
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_NE(NamedFile(), "a.txt");
    EXPECT_TRUE(BarPane(CShellWnd::kFolderPaneId)->text().startsWith("Total 1 items"))
        << BarPane(CShellWnd::kFolderPaneId)->text().toStdString();
}

// A rename in place and a batch rename name the focused file by its new name at once.
TEST_F(WorkViewListSignalsTest, ARenamedFocusedFileIsNamedByItsNewName) {
    CShellListCtrl* list = OpenPhotos({"a.txt"});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetItemCount(), 1);
    ASSERT_TRUE(list->SelectItem(0, false));
    ASSERT_EQ(NamedFile(), "a.txt");
    ASSERT_TRUE(list->RenameItem(0, "b.txt"));
    EXPECT_EQ(NamedFile(), "b.txt");
    ASSERT_TRUE(list->RenameItems({list->GetItemAt(0)}, {"c.txt"}));
    EXPECT_EQ(NamedFile(), "c.txt");
}

TEST_F(WorkViewListSignalsTest, AChangeOfAnotherTabsEntriesLeavesTheSharedBar) {
    CWorkView* first = OpenBehindASecondTab();
    ASSERT_TRUE(first);
    QLabel* folder = BarPane(CShellWnd::kFolderPaneId);
    folder->setText("unchanged");
    ASSERT_TRUE(QFile::remove(Path("one/a.txt")));
    ASSERT_TRUE(first->GetFileList()->RefreshFolder());
    EXPECT_EQ(first->GetFileList()->GetItemCount(), 0);
    EXPECT_EQ(folder->text(), "unchanged");
}

TEST_F(WorkViewListSignalsTest, AnItemForTheStripReachesTheBrowserContainer) {
    CShellListCtrl* list = OpenPhotos({"a.txt", "b.txt"});
    ASSERT_TRUE(list);
    CWorkView* view = ActiveView();
    ASSERT_EQ(list->GetItemCount(), 2);
    list->SetViewMode(CShellListCtrl::kFilestrip);
    CStripWnd* strip = ShellOf(view)->GetStripWnd();
    ASSERT_NE(strip, nullptr);
    emit list->stripShowItem(list->GetItemAt(1));
    ASSERT_NE(strip->GetShownItem(), nullptr);
    EXPECT_NE(strip->GetShownItem(), list->GetItemAt(1));
    EXPECT_EQ(strip->GetShownItem()->GetPath(), list->GetItemAt(1)->GetPath());
    // None asked: nothing shown.
    emit list->stripShowItem(nullptr);
    EXPECT_EQ(strip->GetShownItem(), nullptr);
}

TEST_F(WorkViewListSignalsTest, TheStripHidesThePreviewPaneAndBringsBackOnlyWhatItHid) {
    CShellListCtrl* list = OpenPhotos({"a.txt"});
    ASSERT_TRUE(list);
    auto* preview = frame->findChild<CPreviewBar*>();
    ASSERT_NE(preview, nullptr);
    // Only a pane that shows is suspended.
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    for (bool shownBefore : {true, false}) {
        frame->ShowPreviewPane(shownBefore);
        list->SetViewMode(CShellListCtrl::kFilestrip);
        EXPECT_FALSE(preview->isVisible()) << shownBefore;
        list->SetViewMode(CShellListCtrl::kThumbnails);
        EXPECT_EQ(preview->isVisible(), shownBefore);
    }
}

} // namespace
