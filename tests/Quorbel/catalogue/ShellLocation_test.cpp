#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/ShellLocation.h"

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
    EXPECT_NE(location->absolute, list);
    EXPECT_EQ(PathOf(location->absolute), dir.path());
    EXPECT_EQ(PathOf(location->parentFolder), dir.path().left(dir.path().lastIndexOf('/')));
    EXPECT_EQ(g_oShellHelper.GetITEMCount(location->relative), 1u);

    ShellLocation* copy = CopyShellLocation(location);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->absolute, location->absolute);
    EXPECT_EQ(g_oShellHelper.ComparePidls(copy->absolute, location->absolute), 0);
    EXPECT_EQ(g_oShellHelper.ComparePidls(copy->parentFolder, location->parentFolder), 0);
    ReleaseShellLocation(location);
    EXPECT_EQ(PathOf(copy->absolute), dir.path());
    ReleaseShellLocation(copy);
    g_oShellHelper.FreeITEMID(list);
}

TEST(ShellLocation, DesktopHasNoParentAndRootsParentIsTheDesktop) {
    LPITEMIDLIST desktop = g_oShellHelper.CreateITEMID(2);
    ShellLocation* top = MakeShellLocation(desktop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parentFolder, nullptr);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(top->relative), 0u);
    ReleaseShellLocation(top);
    g_oShellHelper.FreeITEMID(desktop);

    LPITEMIDLIST root = nullptr;
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath("/", root), S_OK);
    ShellLocation* location = MakeShellLocation(root);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(location->parentFolder), 0u);
    EXPECT_EQ(PathOf(location->absolute), "/");
    ReleaseShellLocation(location);
    g_oShellHelper.FreeITEMID(root);

    EXPECT_EQ(MakeShellLocation(nullptr), nullptr);
    EXPECT_EQ(CopyShellLocation(nullptr), nullptr);
    ReleaseShellLocation(nullptr);
}
