/*
 * Builds item lists for real directories, turns them into location records and checks the absolute
 * list, relative list and shared parent folder in each record. A record has its own copy of the
 * list, so every test frees its input lists apart from releasing its records. The parent folder is
 * reference-counted, and the counts show when a record gives up its share.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "platform/shell/ShellFolder.h"

namespace {

QString PathOf(LPCITEMIDLIST list) {
    QString path;
    g_oShellHelper.GetPath(list, path);
    return path;
}

} // namespace

TEST(ShellLocation, SplitsAnAbsoluteListIntoParentAndLastItem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(dir.path(), list), S_OK);
    ShellLocation* location = MakeShellLocation(list);
    ASSERT_NE(location, nullptr);
    // Different pointers show that the record copied the list, which is why the test still frees
    // list at the end.
    EXPECT_NE(location->absolute, list);
    EXPECT_EQ(PathOf(location->absolute), dir.path());
    ASSERT_TRUE(location->parentFolder);
    // Cuts at the last slash: /tmp/x has the parent /tmp.
    EXPECT_EQ(location->parentFolder->Path(), dir.path().left(dir.path().lastIndexOf('/')));
    EXPECT_EQ(g_oShellHelper.GetITEMCount(location->relative), 1u);

    ShellLocation* copy = CopyShellLocation(location);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->absolute, location->absolute);
    EXPECT_EQ(g_oShellHelper.ComparePidls(copy->absolute, location->absolute), 0);
    EXPECT_EQ(copy->parentFolder, location->parentFolder);
    // The two records are the only holders of the folder; releasing the first brings the count to
    // 1.
    EXPECT_EQ(copy->parentFolder.use_count(), 2);
    ReleaseShellLocation(location);
    // Read after the original is released, so a copy that borrowed its list would fail here.
    EXPECT_EQ(PathOf(copy->absolute), dir.path());
    EXPECT_EQ(copy->parentFolder.use_count(), 1);
    ReleaseShellLocation(copy);
    g_oShellHelper.FreeITEMID(list);
}

TEST(ShellLocation, DesktopHasNoParentAndRootsParentIsTheDesktop) {
    LPITEMIDLIST desktop = g_oShellHelper.CreateITEMID(2);
    ShellLocation* top = MakeShellLocation(desktop);
    // The desktop still gives a record, with an empty parentFolder, so users of a record must test
    // that pointer first.
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->parentFolder);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(top->relative), 0u);
    ReleaseShellLocation(top);
    g_oShellHelper.FreeITEMID(desktop);

    LPITEMIDLIST root = nullptr;
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath("/", root), S_OK);
    ShellLocation* location = MakeShellLocation(root);
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(location->parentFolder);
    EXPECT_TRUE(location->parentFolder->IsDesktop());
    EXPECT_EQ(PathOf(location->absolute), "/");
    ReleaseShellLocation(location);
    g_oShellHelper.FreeITEMID(root);

    // A file cannot be bound as the parent folder.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath("f")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("g")).open(QIODevice::WriteOnly);
    LPITEMIDLIST file = nullptr, other = nullptr;
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(dir.filePath("f"), file), S_OK);
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(dir.filePath("g"), other), S_OK);
    LPITEMIDLIST item = g_oShellHelper.GetRelativeITEM(other);
    // Joining g's item to f's full list names g below f, which makes the file f the parent part.
    LPITEMIDLIST below = g_oShellHelper.ConcatPidls(file, item);
    EXPECT_EQ(MakeShellLocation(below), nullptr);
    for (LPITEMIDLIST list : {file, other, item, below})
        g_oShellHelper.FreeITEMID(list);
    EXPECT_EQ(MakeShellLocation(nullptr), nullptr);
    EXPECT_EQ(CopyShellLocation(nullptr), nullptr);
    ReleaseShellLocation(nullptr);
}

// A listing binds its folder once: every child's record shares it and equals one made alone.
TEST(ShellLocation, ChildrenOfABoundFolderShareItAsTheirParent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LPITEMIDLIST folderList = nullptr;
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(dir.path(), folderList), S_OK);
    const std::shared_ptr<const ShellFolder> parent = ShellFolder::BindToList(folderList);
    ASSERT_TRUE(parent);
    const ShellChild child{QStringLiteral("a.jpg")};
    // No a.jpg is written to the directory: the child's list comes from the ShellChild alone, and
    // both records are made without the file.
    LPITEMIDLIST relative = parent->ChildList(child);
    LPITEMIDLIST absolute = g_oShellHelper.ConcatPidls(folderList, relative);
    ShellLocation* shared = MakeShellLocation(absolute, parent);
    ShellLocation* alone = MakeShellLocation(absolute);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(alone, nullptr);
    // The shared record holds the very same folder object, while the one made alone binds its own,
    // so only their paths can be compared.
    EXPECT_EQ(shared->parentFolder, parent);
    EXPECT_EQ(shared->parentFolder->Path(), alone->parentFolder->Path());
    EXPECT_EQ(g_oShellHelper.ComparePidls(shared->absolute, alone->absolute), 0);
    EXPECT_EQ(g_oShellHelper.ComparePidls(shared->relative, alone->relative), 0);
    EXPECT_EQ(PathOf(shared->absolute), dir.path() + "/a.jpg");
    // With a null parent the two-argument form gives null; it does not bind the folder itself.
    EXPECT_EQ(MakeShellLocation(absolute, nullptr), nullptr);
    EXPECT_EQ(MakeShellLocation(nullptr, parent), nullptr);
    ReleaseShellLocation(shared);
    ReleaseShellLocation(alone);
    EXPECT_EQ(parent.use_count(), 1);
    ShellFree(absolute);
    ShellFree(relative);
    g_oShellHelper.FreeITEMID(folderList);
}
