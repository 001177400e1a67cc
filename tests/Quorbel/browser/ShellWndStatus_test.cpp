// The browser container's Disk pane: the free and total space of the folder's file system with
// its usage pie, hidden where there is no file system to ask.
#include <QRegularExpression>

#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CShellWnd.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "ShellListFixture.h"
#include "support/ScopedLanguage.h"

namespace {

class ShellWndStatusTest : public ShellListTest {
protected:
    void SetUp() override {
        ShellListTest::SetUp();
        pane = new CDiskRibbonStatusBarPane;
        bar.AddElement(CShellWnd::kDiskPaneId, pane, QStringLiteral("Disk Information"));
        shell = std::make_unique<CShellWnd>(list.release());
    }
    void TearDown() override {
        shell.reset();
        ShellListTest::TearDown();
    }
    CShellListCtrl* List() const { return shell->GetListCtrl(); }
    bool BrowseShell(const QString& path) {
        LPITEMIDLIST pidl = nullptr;
        if (FAILED(g_oShellHelper.GetIDListFromPath(path, pidl)))
            return false;
        const bool opened = List()->BrowsePidl(pidl);
        g_oShellHelper.FreeITEMID(pidl);
        return opened;
    }

    CQBRibbonStatusBar bar;
    CDiskRibbonStatusBarPane* pane = nullptr;
    std::unique_ptr<CShellWnd> shell;
};

TEST_F(ShellWndStatusTest, AFolderShowsItsFileSystemsFreeAndTotalSpaceAndUsage) {
    const QString folder = Folder("f", {"a.jpg"});
    ASSERT_TRUE(BrowseShell(folder));
    pane->hide();
    shell->UpdateStatusBar(&bar);

    QString label;
    quint64 total = 0;
    quint64 free = 0;
    ASSERT_TRUE(GetDriveVolumeInfo(folder, label, nullptr, &total, &free));
    ASSERT_GT(total, 0u) << "the test folder's file system reports no blocks";
    EXPECT_FALSE(pane->isHidden());
    // The text gives the free share, the pie the used one. Other programs write to that file
    // system meanwhile, so the free space may have moved by a little.
    const QRegularExpressionMatch text =
        QRegularExpression(QStringLiteral("^(.+)/(.+), (\\d+)%$")).match(pane->GetText());
    ASSERT_TRUE(text.hasMatch()) << pane->GetText().toStdString();
    EXPECT_EQ(text.captured(2), FormatFileSizeEx(total));
    const int freePercent = text.captured(3).toInt();
    EXPECT_NEAR(freePercent, int(free * 100 / total), 1);
    EXPECT_NEAR(pane->GetUsedPercent(), ThumbCellDrawer::UsedPercent(total, free), 1);
    EXPECT_NEAR(pane->GetUsedPercent() + freePercent, 100, 1);
}

TEST_F(ShellWndStatusTest, ALocationOutsideTheFileSystemHidesThePane) {
    g_catalogue.folders.insert(QStringLiteral("Category:\\Trips"), {QStringLiteral("notes.txt")});
    ASSERT_TRUE(List()->BrowsePath(QStringLiteral("Category:\\Trips")));
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->isHidden());
    // One selected entry that is no fixed drive gives no root either.
    ASSERT_TRUE(List()->SelectItem(0, false));
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->isHidden());
}

TEST_F(ShellWndStatusTest, TheTranslatedFormatIsTextNotAPrintfFormat) {
    ScopedLanguage language("[QUORBEL]\nID_STATUSBAR_DISK_FORMAT=%d%% free of %s (%s %s %n %x)\n");
    ASSERT_TRUE(language.Ok());
    ASSERT_TRUE(BrowseShell(Folder("f", {})));
    shell->UpdateStatusBar(&bar);
    // Places beyond the two texts and other conversions stay as they are written.
    EXPECT_TRUE(pane->GetText().contains(QStringLiteral("% free of ")));
    EXPECT_TRUE(pane->GetText().endsWith(QStringLiteral(" %s %n %x)"))) << pane->GetText().toStdString();
}

TEST_F(ShellWndStatusTest, WithoutTheDiskPaneOrASourceNothingIsWritten) {
    CQBRibbonStatusBar empty;
    shell->UpdateStatusBar(&empty);
    shell->UpdateStatusBar(nullptr);
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->GetText().isEmpty());
}

} // namespace
