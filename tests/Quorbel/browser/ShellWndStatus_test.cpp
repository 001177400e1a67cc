// The browser container's Disk pane: the free and total space of the folder's file system with
// its usage pie, hidden where there is no file system to ask.
#include <QLabel>
#include <QRegularExpression>

#include "QBCommon/Formatting.h"
#include "QBCommon/SystemQueries.h"
#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CShellWnd.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/FileFindData.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "ShellListFixture.h"
#include "support/ImageFixtures.h"
#include "support/ScopedLanguage.h"

namespace {

using namespace fixtures;

// Checks what the browser container writes into the status bar, and which panes it hides, for a
// folder, a selection or a place without a file system. The base fixture has a bar with only the
// Disk pane, and the derived one adds the item panes and a folder holding a picture, a stack and a
// text file. A test browses or selects first, then calls UpdateStatusBar, or UpdateStatusPanes
// with a number for a narrower refresh, and reads the panes back. Nothing is read from the panes
// before such a call, as the container writes them only when asked.
class ShellWndStatusTest : public ShellListTest {
protected:
    void SetUp() override {
        ShellListTest::SetUp();
        pane = new CDiskRibbonStatusBarPane;
        bar.AddElement(CShellWnd::kDiskPaneId, pane, QStringLiteral("Disk Information"));
        // The list changes owner here, so the base fixture's pointer is empty from now on and
        // List() is the way to it.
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
        // The opened state is stored first because the ID list must be freed before returning.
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
    // Hidden beforehand, so that finding it shown later proves the update did it.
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
    // The total can be compared exactly because it does not move while the test runs. The free
    // text, the first capture, is left unchecked for the opposite reason.
    EXPECT_EQ(text.captured(2), FormatFileSizeEx(total));
    const int freePercent = text.captured(3).toInt();
    EXPECT_NEAR(freePercent, int(free * 100 / total), 1);
    EXPECT_NEAR(pane->GetUsedPercent(), ThumbCellDrawer::UsedPercent(total, free), 1);
    // Rounding may cost one point: 25.5 percent free and 74.5 percent used, both cut to whole
    // numbers, add up to 99.
    EXPECT_NEAR(pane->GetUsedPercent() + freePercent, 100, 1);
}

TEST_F(ShellWndStatusTest, ALocationOutsideTheFileSystemHidesThePane) {
    g_catalogue.folders.insert(QStringLiteral("Category:\\Trips"), {QStringLiteral("notes.txt")});
    // This location has no path on disk to build an ID list from, so it is opened by its text
    // instead of through BrowseShell.
    ASSERT_TRUE(List()->BrowsePath(QStringLiteral("Category:\\Trips")));
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->isHidden());
    // One selected entry that is no fixed drive gives no root either.
    ASSERT_TRUE(List()->SelectItem(0, false));
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->isHidden());
}

TEST_F(ShellWndStatusTest, TheTranslatedFormatIsTextNotAPrintfFormat) {
    // There are values for one number and two texts. The third %s, the %n and the %x have none,
    // and a real printf call would read missing arguments for them and even write through the one
    // for %n.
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
    // A null bar has to be accepted without a crash.
    shell->UpdateStatusBar(nullptr);
    // This bar does have the Disk pane, but no folder has been opened, so its text stays empty as
    // it was made.
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->GetText().isEmpty());
}

// The Folder, File, Size, Properties and Index panes over real files, a stack among them.
class ShellWndItemPanesTest : public ShellWndStatusTest {
protected:
    void SetUp() override {
        ShellWndStatusTest::SetUp();
        for (UINT id : {CShellWnd::kFolderPaneId, CShellWnd::kSizePaneId, CShellWnd::kPropertiesPaneId,
                        CShellWnd::kIndexPaneId}) {
            // Plain labels are enough here, since the tests read only their text and whether they
            // are hidden.
            labels[id] = new QLabel;
            bar.AddElement(id, labels[id], QString::number(id));
        }
        file = new CQBMFCRibbonStatusBarPane;
        bar.AddElement(CShellWnd::kFilePaneId, file, QStringLiteral("File"));
        bar.show();
        // The factory has to be installed before the folder is opened below, because that is when
        // the list takes its entries from it.
        ListSourceFactory::Install(&named);
        folder = dir.filePath("shown");
        QDir().mkpath(folder);
        ASSERT_TRUE(WriteFile(folder + "/a.jpg", EncodeJpeg(Gradient(64, 48))));
        ASSERT_TRUE(WriteFile(folder + "/s1.jpg", EncodeJpeg(Gradient(32, 32))));
        ASSERT_TRUE(WriteFile(folder + "/s2.jpg", EncodeJpeg(Gradient(32, 32))));
        ASSERT_TRUE(WriteFile(folder + "/notes.txt", "twelve bytes"));
        // Each inner list is one entry of the list view. The second holds two files and becomes a
        // stack, so four files give three items.
        g_namedEntries = {{"a.jpg"}, {"s1.jpg", "s2.jpg"}, {"notes.txt"}};
        ASSERT_TRUE(BrowseShell(folder));
        ASSERT_EQ(List()->GetItemCount(), 3);
        // The fake source lists names only: the files' dates and sizes are read here.
        for (int position : {0, 2}) {
            FileFindData record;
            CItemFile* item = List()->GetItemAt(position);
            ASSERT_TRUE(ReadFileFindData(item->GetPath(), record));
            item->SetFromFindData(&record);
        }
        // As the thumbnail pass tells a picture's size.
        List()->GetItemAt(0)->SetSizeOriented(64, 48);
    }
    // Asks for the pane's own hidden flag, which does not depend on whether the bar around it is
    // on screen.
    bool Shown(UINT id) const { return !bar.FindByID(id)->isHidden(); }
    // The cast is not checked, so the id must belong to an element that is in the bar and is a
    // QLabel.
    QString Text(UINT id) const { return qobject_cast<QLabel*>(bar.FindByID(id))->text(); }

    NamedFactory named;
    QString folder;
    QHash<UINT, QLabel*> labels;
    CQBMFCRibbonStatusBarPane* file = nullptr;
};

TEST_F(ShellWndItemPanesTest, APictureGivesItsNameIconDateSizeAndDimensions) {
    ASSERT_TRUE(List()->SelectItem(0, false));
    shell->UpdateStatusBar(&bar);
    CItemFile* item = List()->GetItemAt(0);
    EXPECT_EQ(Text(CShellWnd::kFilePaneId), QStringLiteral("a.jpg"));
    EXPECT_TRUE(Shown(CShellWnd::kFilePaneId));
    // Drawing the pane with its icon has to give an image. Its content is not compared.
    EXPECT_FALSE(file->grab().isNull());
    EXPECT_EQ(Text(CShellWnd::kSizePaneId),
              QStringLiteral("%1 (%2)").arg(item->GetModifiedText(), item->GetSizeText()));
    // Without this check the comparison above would also pass if the date were missing on both
    // sides.
    EXPECT_FALSE(item->GetModifiedText().isEmpty());
    EXPECT_FALSE(Text(CShellWnd::kPropertiesPaneId).isEmpty());
    EXPECT_EQ(Text(CShellWnd::kPropertiesPaneId), item->GetDimensionText());
    EXPECT_TRUE(Shown(CShellWnd::kPropertiesPaneId));
    // No camera in the file: no Index pane.
    EXPECT_FALSE(Shown(CShellWnd::kIndexPaneId));
    // "Total 3 items " is 14 characters long. The size that follows is left out of the comparison.
    EXPECT_EQ(Text(CShellWnd::kFolderPaneId).left(14), QStringLiteral("Total 3 items "));
    // A text file has no Properties.
    ASSERT_TRUE(List()->SelectItem(2, false));
    shell->UpdateStatusBar(&bar);
    EXPECT_EQ(Text(CShellWnd::kFilePaneId), QStringLiteral("notes.txt"));
    EXPECT_FALSE(Shown(CShellWnd::kPropertiesPaneId));
}

TEST_F(ShellWndItemPanesTest, AStackAndAFileCountAsTwoWithTheirSizesSummed) {
    ASSERT_TRUE(List()->SelectItem(0, false));
    // One item is shown first, so that the panes that must be hidden at the end really had
    // something to lose.
    shell->UpdateStatusBar(&bar);
    QItemSelectionModel* selection = List()->GetSelectionModel();
    selection->clearSelection();
    for (int row : {1, 2})
        selection->select(selection->model()->index(row, 0), QItemSelectionModel::Select);
    // The stack counts as one position although it holds two files, so the text below says 2 and
    // not 3.
    ASSERT_EQ(List()->GetSelectedPositions().size(), 2);
    shell->UpdateStatusBar(&bar);
    // notes.txt alone is 12 bytes, so a smaller sum would mean that the sizes were not read.
    ASSERT_GE(List()->GetSelectedSize(), 12u);
    EXPECT_EQ(Text(CShellWnd::kFilePaneId),
              QStringLiteral("Selected 2 files (%1)").arg(FormatFileSizeEx(List()->GetSelectedSize())));
    for (UINT id : {CShellWnd::kSizePaneId, CShellWnd::kPropertiesPaneId, CShellWnd::kIndexPaneId})
        EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(ShellWndItemPanesTest, FocusElsewhereAndNothingSelectedHidesTheItemPanes) {
    ASSERT_TRUE(List()->SelectItem(0, false));
    shell->UpdateStatusBar(&bar);
    ASSERT_TRUE(Shown(CShellWnd::kFilePaneId));
    List()->GetSelectionModel()->clearSelection();
    // The focus is set after the selection is cleared. The item panes follow the selection, so a
    // focused but unselected item must not bring them back.
    List()->SetFocusedPosition(0);
    shell->UpdateStatusBar(&bar);
    for (UINT id : {CShellWnd::kFilePaneId, CShellWnd::kSizePaneId, CShellWnd::kPropertiesPaneId,
                    CShellWnd::kIndexPaneId})
        EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(ShellWndStatusTest, AnEmptyFolderCountsNothingAndAMissingPaneIsSkipped) {
    auto* folderPane = new QLabel;
    bar.AddElement(CShellWnd::kFolderPaneId, folderPane, QStringLiteral("Folder"));
    ASSERT_TRUE(BrowseShell(Folder("empty", {})));
    // The bar has only the Disk and Folder panes here, so the update has to pass over the ids it
    // does not find.
    shell->UpdateStatusBar(&bar);
    EXPECT_EQ(folderPane->text(), QStringLiteral("Total 0 items ()"));
    shell->UpdateStatusPanes(&bar, 0x40);
    // The narrower refresh writes its own wording into the same pane and spells out a size of
    // zero, where the full update leaves the brackets empty.
    EXPECT_EQ(folderPane->text(), QStringLiteral("0 objects (%1)").arg(FormatFileSizeEx(0)));
}

TEST_F(ShellWndStatusTest, TheCellSizeFollowsTheViewMode) {
    ASSERT_TRUE(BrowseShell(Folder("f", {"a.jpg"})));
    // Three modes have a fixed cell size, while the thumbnail size is asked from the list because
    // it can differ.
    const struct {
        int mode;
        QString text;
    } cases[] = {
        {CShellListCtrl::kIcons, "24 x 24"},
        {CShellListCtrl::kTiles, "36 x 36"},
        {CShellListCtrl::kDetails, "16 x 16"},
        {CShellListCtrl::kThumbnails,
         QStringLiteral("%1 x %2").arg(List()->GetThumbnailWidth()).arg(List()->GetThumbnailHeight())}};
    for (const auto& c : cases) {
        List()->SetViewMode(c.mode);
        // Cleared after the mode switch, so that calls recorded by the switch itself do not count
        // and exactly one is left.
        g_listCalls.clear();
        shell->UpdateStatusPanes(&bar, 0x400);
        ASSERT_EQ(g_listCalls.size(), 1);
        // The leading space makes the whole number match: "124 x 24" would otherwise pass for "24
        // x 24".
        EXPECT_TRUE(g_listCalls[0].endsWith(" " + c.text)) << g_listCalls[0].toStdString();
    }
}

// Pseudo file systems report no size: no share to show, rather than "0/0, 0%".
TEST_F(ShellWndStatusTest, AVolumeWithoutASizeHidesTheDiskPaneAndKeepsItsText) {
    QString label;
    // Starts at 1, so that the 0 checked below must have been written by the call.
    quint64 total = 1;
    quint64 free = 0;
    ASSERT_TRUE(GetDriveVolumeInfo(QStringLiteral("/proc"), label, nullptr, &total, &free));
    ASSERT_EQ(total, 0u) << "/proc reports a size here";
    // The entry lets the folder open with an empty list of items.
    g_catalogue.folders.insert(QStringLiteral("/proc"), {});
    ASSERT_TRUE(BrowseShell(QStringLiteral("/proc")));
    // The pane starts out visible and with a known text, so both the hiding and the untouched text
    // can be told apart from its first state.
    pane->SetText(QStringLiteral("before"));
    pane->show();
    shell->UpdateStatusBar(&bar);
    EXPECT_TRUE(pane->isHidden());
    shell->UpdateStatusPanes(&bar, 0x20);
    EXPECT_EQ(pane->GetText(), QStringLiteral("before"));
}

} // namespace
