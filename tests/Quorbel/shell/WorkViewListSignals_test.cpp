// What the work view does with its browsing list's signals: a selection change rewrites the
// browser's status panes, an item for the strip goes to the browser container.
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
};

TEST_F(WorkViewListSignalsTest, TheBrowserBarHasTheDiskPaneAndASelectionChangeWritesIt) {
    const QString photos = MakeDir("photos");
    MakeFile("photos/a.txt");
    ASSERT_TRUE(frame->OpenFolderPath(photos, true, 0, 0));
    CDiskRibbonStatusBarPane* pane = DiskPane();
    ASSERT_NE(pane, nullptr);
    pane->SetText(QString());
    pane->hide();
    CShellListCtrl* list = ActiveView()->GetFileList();
    ASSERT_TRUE(list->SelectItem(0, false));
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(pane->GetText().endsWith(u'%')) << pane->GetText().toStdString();
}

TEST_F(WorkViewListSignalsTest, OnlyTheActiveBrowsingTabWritesTheSharedBar) {
    const QString one = MakeDir("one");
    MakeFile("one/a.txt");
    ASSERT_TRUE(frame->OpenFolderPath(one, true, 0, 0));
    CWorkView* first = ActiveView();
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("two"), true, 0, 0));
    ASSERT_NE(ActiveView(), first);
    CDiskRibbonStatusBarPane* pane = DiskPane();
    pane->SetText(QString());
    ASSERT_TRUE(first->GetFileList()->SelectItem(0, false));
    EXPECT_TRUE(pane->GetText().isEmpty());
}

TEST_F(WorkViewListSignalsTest, AnItemForTheStripReachesTheBrowserContainer) {
    const QString photos = MakeDir("photos");
    MakeFile("photos/a.txt");
    MakeFile("photos/b.txt");
    ASSERT_TRUE(frame->OpenFolderPath(photos, true, 0, 0));
    CWorkView* view = ActiveView();
    CShellListCtrl* list = view->GetFileList();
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
    const QString photos = MakeDir("photos");
    MakeFile("photos/a.txt");
    ASSERT_TRUE(frame->OpenFolderPath(photos, true, 0, 0));
    CShellListCtrl* list = ActiveView()->GetFileList();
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
