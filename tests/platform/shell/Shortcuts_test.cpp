/*
 * Checks reading and making symbolic links as shortcuts, and picking a folder without a dialog.
 * The link tests first lay out files in the sandbox, then compare the returned names with full
 * paths built by Path. The picker test goes through a hook that outlives the test body, so it has
 * to be taken out again at the end.
 */
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/shell/FolderPicker.h"
#include "platform/shell/Shortcuts.h"

namespace {
class ShortcutsTest : public ShellSandbox {};
} // namespace

TEST_F(ShortcutsTest, OnlyALinkResolvesAndRelativeTextIsTakenFromItsFolder) {
    Write("pics/a.jpg", "a");
    MakeLink("pics/a.jpg", "rel");
    MakeLink(Path("gone.jpg"), "dangling");
    QString target;
    QString description = "old";
    EXPECT_TRUE(ResolveSymbolicLink(Path("rel"), &target, &description));
    EXPECT_EQ(target, Path("pics/a.jpg"));
    EXPECT_EQ(description, "");
    EXPECT_TRUE(ResolveSymbolicLink(Path("dangling"), &target, nullptr));
    EXPECT_EQ(target, Path("gone.jpg"));
    EXPECT_FALSE(ResolveSymbolicLink(Path("pics/a.jpg"), &target, nullptr));
    // The call before left gone.jpg here, so a path that is no link still overwrites target, with
    // the path itself.
    EXPECT_EQ(target, Path("pics/a.jpg"));
}

TEST_F(ShortcutsTest, NewLinkTakesTheFirstFreeNameAndNeverReplaces) {
    Write("a.jpg", "a");
    MakeFolder("links");
    QString link;
    QString name;
    ASSERT_TRUE(CreateSymbolicShortcut(Path("a.jpg"), Path("links"), "a.jpg", "Link to %s", "Link (%d) to %s",
                                       &link, &name));
    EXPECT_EQ(name, "Link to a.jpg");
    EXPECT_EQ(link, Path("links/Link to a.jpg"));
    // The first format's name is taken now, so the numbered format is used, counting from 1. The
    // trailing slash must not matter.
    ASSERT_TRUE(CreateSymbolicShortcut(Path("a.jpg"), Path("links/"), "a.jpg", "Link to %s",
                                       "Link (%d) to %s", &link, &name));
    EXPECT_EQ(name, "Link (1) to a.jpg");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), Path("a.jpg"));
}

TEST_F(ShortcutsTest, FormatsWithoutANumberStillEnd) {
    Write("a.jpg", "a");
    MakeFolder("links");
    ASSERT_TRUE(
        CreateSymbolicShortcut(Path("a.jpg"), Path("links"), "a.jpg", "same", "same", nullptr, nullptr));
    // Without %d each try gives the same taken name, so this must fail instead of looping.
    EXPECT_FALSE(
        CreateSymbolicShortcut(Path("a.jpg"), Path("links"), "a.jpg", "same", "same", nullptr, nullptr));
    // The second format would lead out of links, to ../a.jpg.
    EXPECT_FALSE(
        CreateSymbolicShortcut(Path("a.jpg"), Path("links"), "a.jpg", "", "../%s", nullptr, nullptr));
    EXPECT_EQ(Tree(Path("links")), QStringList{"same"});
}

TEST(FolderPicker, HookAnswersAndCancelGivesEmpty) {
    FolderPickerRequest seen;
    SetFolderPickerHook([&](const FolderPickerRequest& request) {
        seen = request;
        return QStringLiteral("/tmp/../tmp/");
    });
    EXPECT_EQ(PickFolder(nullptr, "Pick", "/home"), "/tmp");
    EXPECT_EQ(seen.title, "Pick");
    EXPECT_EQ(seen.initialFolder, "/home");
    // A null string from the hook stands for a cancelled dialog.
    SetFolderPickerHook([](const FolderPickerRequest&) { return QString(); });
    EXPECT_EQ(PickFolder(nullptr, "Pick", QString()), QString());
    SetFolderPickerHook({});
}
