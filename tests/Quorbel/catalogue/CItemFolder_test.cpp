// The list model's object: construction, positions, counts and the reader rule.
#include "ListModelFixture.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/ShellFolder.h"

namespace {

TEST(CItemFolder, PositionsAreDenseAndOutsideIsNull) {
    CItemFolder folder(nullptr);
    CItemFile* items[] = {NamedItem("a"), NamedItem("b"), NamedItem("c")};
    for (CItemFile* item : items)
        folder.AddItem(item);
    // A null item is ignored: it takes no position, and the count stays 3.
    folder.AddItem(nullptr);
    ASSERT_EQ(folder.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(folder.GetItemAt(i), items[i]);
        EXPECT_EQ(items[i]->GetPosition(), i);
    }
    // One step outside either end gives null, so callers can probe a position without checking the
    // count first.
    EXPECT_EQ(folder.GetItemAt(-1), nullptr);
    EXPECT_EQ(folder.GetItemAt(3), nullptr);
}

// An item can stand in two lists at once because each has its own number: "b" keeps position 1
// from AddItem in tab and gets strip position 0 from AppendItem.
TEST(CItemFolder, AppendItemKeepsTheDisplayPosition) {
    CItemFolder tab(nullptr);
    tab.AddItem(NamedItem("a"));
    tab.AddItem(NamedItem("b"));
    CItemFolder strip(nullptr);
    strip.AppendItem(tab.GetItemAt(1));
    EXPECT_EQ(tab.GetItemAt(1)->GetPosition(), 1);
    EXPECT_EQ(tab.GetItemAt(1)->GetStripPosition(), 0);
    // tab still lists the item, so strip lets go of it before the end of the test, where strip is
    // destroyed first.
    strip.DetachAllItems();
    EXPECT_EQ(strip.GetCount(), 0);
}

// The members of a stack count as files, and the stack itself only as a stack: three members and
// one folder give 3, 1 and 1. The counters start at -1 so that one left unset shows up.
TEST(CItemFolder, CountsStacksFoldersAndFiles) {
    CItemFolder folder(nullptr);
    folder.AddItem(new TestStackItem({NamedItem("m0"), NamedItem("m1"), NamedItem("m2")}));
    folder.AddItem(NamedItem("dir", true));
    int files = -1, folders = -1, stacks = -1;
    folder.CountFoldersAndFiles(&files, &folders, &stacks);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(stacks, 1);
}

TEST(CItemFolder, TotalSizeSkipsUnknownSizes) {
    CItemFolder folder(nullptr);
    EXPECT_EQ(folder.GetTotalSize(), 0u);
    const quint64 sizes[] = {10, CItemFile::kUnknownSize, 5};
    for (quint64 size : sizes) {
        CItemFile* item = NamedItem("x");
        item->SetFileSize(size);
        folder.AddItem(item);
    }
    // Only 10 and 5 are added; the item of unknown size counts as nothing.
    EXPECT_EQ(folder.GetTotalSize(), 15u);
}

// The search goes into stacks and returns the member itself, not the stack around it. Upper and
// lower case make no difference.
TEST(CItemFolder, FindsAMemberInsideAStack) {
    CItemFolder folder(nullptr);
    folder.AddItem(NamedItem("a.jpg"));
    CItemFile* member = NamedItem("m.jpg");
    folder.AddItem(new TestStackItem({NamedItem("t.jpg"), member}));
    EXPECT_EQ(folder.FindItemByName("m.jpg"), member);
    EXPECT_EQ(folder.FindItemByName("M.JPG"), member);
    // Without a shell folder nothing new can be made.
    EXPECT_EQ(folder.FindItemByName("other.jpg"), nullptr);
}

// A folder made from a virtual path answers without a catalogue: operations that would need one
// return false or null, and the folder id is -1.
TEST(CItemFolder, BaseAnswersOfTheVirtualInterface) {
    CItemFolder folder(QStringLiteral("Category:\\People"), nullptr);
    EXPECT_EQ(folder.GetKind(), CItemFolder::kShellFolder);
    EXPECT_FALSE(folder.IsCatalogueFolder());
    EXPECT_TRUE(folder.IsContainer());
    EXPECT_EQ(folder.GetCatalogue(), nullptr);
    EXPECT_FALSE(folder.Reload(0x20, nullptr));
    EXPECT_FALSE(folder.SaveOrderRange(0, 1));
    EXPECT_EQ(folder.StackItems({}, -1), nullptr);
    EXPECT_TRUE(folder.GetKindIcon().isNull());
    EXPECT_EQ(folder.GetTitle(), "Category:\\People");
    EXPECT_EQ(folder.GetFolderId(), -1);
    EXPECT_EQ(folder.SetExtraValue(42), 42);
    EXPECT_EQ(folder.GetExtraValue(), 42);
    EXPECT_FALSE(folder.SaveOrder(false)); // no order record
    // The shell cannot describe a virtual path.
    EXPECT_EQ(folder.GetDisplayName(), "???");
    EXPECT_EQ(folder.GetShellAttributes(), 0u);
}

TEST(CItemFolder, BindsTheDesktopTheRootAndAFolder) {
    LPITEMIDLIST desktop = g_oShellHelper.CreateITEMID(2);
    CItemFolder top(desktop, nullptr);
    EXPECT_TRUE(top.IsDesktop());
    EXPECT_NE(top.GetShellFolder(), nullptr);
    // The test frees each list that it made, here while top still exists.
    g_oShellHelper.FreeITEMID(desktop);

    LPITEMIDLIST root = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath("/", root)));
    CItemFolder drives(root, nullptr);
    EXPECT_FALSE(drives.IsDesktop());
    // The root of the file system takes the part of the drives folder and is not the desktop.
    EXPECT_TRUE(drives.IsDrivesFolder());
    EXPECT_EQ(drives.GetFolderPath(), "/");
    g_oShellHelper.FreeITEMID(root);

    QTemporaryDir dir;
    LPITEMIDLIST list = nullptr;
    ASSERT_TRUE(SUCCEEDED(g_oShellHelper.GetIDListFromPath(dir.path(), list)));
    CItemFolder folder(list, nullptr);
    EXPECT_FALSE(folder.IsDrivesFolder());
    EXPECT_EQ(folder.GetFolderPath(), dir.path());
    EXPECT_EQ(folder.GetDisplayName(), QFileInfo(dir.path()).fileName());
    // The attributes are a set of bits, so only the folder bit is tested and others may be set
    // beside it.
    EXPECT_TRUE(folder.GetShellAttributes() & SFGAO_FOLDER);

    // A folder item's location binds the same folder.
    ShellLocation* location = MakeShellLocation(list);
    CItemFolder fromItem(location, nullptr);
    EXPECT_FALSE(fromItem.IsDesktop());
    EXPECT_EQ(fromItem.GetFolderPath(), dir.path());
    // A result of 0 means that both lists name the same folder, even though one came through the
    // location.
    EXPECT_EQ(g_oShellHelper.ComparePidls(fromItem.GetFolderList(), list), 0);
    ReleaseShellLocation(location);
    g_oShellHelper.FreeITEMID(list);

    // Construction from a path that does not exist succeeds; the missing shell folder is what
    // tells the caller.
    CItemFolder missing(QStringLiteral("/no/such/folder"), nullptr);
    EXPECT_EQ(missing.GetShellFolder(), nullptr);
}

// The scope counts itself in when it is made and out when it ends. Reading is allowed meanwhile,
// and the list may change again once the count is back at 0.
TEST(CItemFolder, ReadersAreCounted) {
    CItemFolder folder(nullptr);
    {
        CItemFolder::ListReadScope pass(folder);
        EXPECT_EQ(folder.GetReaderCount(), 1);
        EXPECT_EQ(folder.GetItemAt(0), nullptr);
    }
    EXPECT_EQ(folder.GetReaderCount(), 0);
    folder.AddItem(NamedItem("a"));
}

#ifndef QT_NO_DEBUG
// Built only without QT_NO_DEBUG, the macro that turns Qt's assertions off. The threadsafe style
// runs the test program anew for the dying part instead of going on in a bare fork, and the text
// must appear in what that process writes to standard error.
TEST(CItemFolderDeathTest, AChangeWhileAPassReadsIsCaught) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CItemFolder folder(nullptr);
            CItemFolder::ListReadScope pass(folder);
            folder.AddItem(NamedItem("a"));
        },
        "thumbnail pass");
}
#endif

} // namespace
