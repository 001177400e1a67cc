// The folder tree's nodes: reading a level, the hidden rule, refreshing and the look-ups.
#include <QDir>
#include <QTest>

#include "tests/Quorbel/browser/ShellTreeFixture.h"

namespace {

using ShellTreeNodes = ShellTreeTest;

// A node starts unread, with no children but with its indicator set, and reads its level when
// first expanded. Names are ordered by character code: "." comes before capitals and capitals
// before small letters, so Mixed stands before alpha and mixed after deep. The new children are
// themselves unread.
TEST_F(ShellTreeNodes, FirstExpansionListsOnlyFoldersInExactNameOrder) {
    CShellTreeCtrl tree;
    CShellTreeItem* root = UnreadRoot(tree);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->IsExpandedOnce());
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_TRUE(root->HasChildrenFlag());

    root->setExpanded(true); // as the user opens it

    EXPECT_TRUE(root->IsExpandedOnce());
    EXPECT_EQ(Texts(root),
              QStringList({".hidden", "Mixed", "alpha", "beta", "deep", "mixed", "onlyfile", "onlyhidden"}));
    EXPECT_TRUE(Child(root, "alpha")->HasChildrenFlag());
    EXPECT_FALSE(Child(root, "alpha")->IsExpandedOnce());
    EXPECT_EQ(Child(root, "alpha")->childCount(), 0);
    EXPECT_FALSE(Child(root, "onlyfile")->HasChildrenFlag());
    EXPECT_FALSE(Child(root, "beta")->HasChildrenFlag());
}

// Finding out whether a folder has sub-folders costs a disk access for each child, so it is put
// off until the node is drawn or HasChildrenFlag is called.
TEST_F(ShellTreeNodes, AChildAsksTheDiskForSubFoldersOnlyWhenDrawnOrAsked) {
    CShellTreeCtrl tree;
    tree.resize(300, 200);
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    CShellTreeItem* beta = Child(root, "beta");
    CShellTreeItem* deep = Child(root, "deep");
    // Must come before any call to HasChildrenFlag on beta, which would settle the question. The
    // folder "late", made after this, then counts because the disk is asked only at drawing.
    EXPECT_TRUE(beta->IsChildrenFlagPending());
    // A sub-folder made before the node is first looked at counts.
    ASSERT_TRUE(QDir(Path("beta")).mkdir("late"));

    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.scrollToItem(beta, QAbstractItemView::PositionAtTop);
    tree.viewport()->repaint();

    EXPECT_FALSE(beta->IsChildrenFlagPending());
    EXPECT_EQ(beta->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_FALSE(Child(root, "onlyfile")->IsChildrenFlagPending());
    EXPECT_EQ(Child(root, "onlyfile")->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The order matters here: this call itself asks the disk, and the next line sees that the
    // answer is no longer pending.
    EXPECT_TRUE(deep->HasChildrenFlag());
    EXPECT_FALSE(deep->IsChildrenFlagPending());
}

// The first look at the disk counts the hidden sub-folder too, so the node has an indicator at
// first. Expanding applies the hidden rule, finds nothing to list and has to take the indicator
// away.
TEST_F(ShellTreeNodes, FolderWhoseOnlySubFolderIsLeftOutLosesItsIndicator) {
    theSettings.m_nFilterHidden = 0;
    theSettings.m_nFilterSysHidden = 0;
    CShellTreeCtrl tree;
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    CShellTreeItem* onlyHidden = Child(root, "onlyhidden");
    ASSERT_NE(onlyHidden, nullptr);
    EXPECT_TRUE(onlyHidden->HasChildrenFlag()); // the disk says it holds a folder

    onlyHidden->setExpanded(true);

    EXPECT_EQ(onlyHidden->childCount(), 0);
    EXPECT_FALSE(onlyHidden->HasChildrenFlag());
}

struct HiddenCase {
    const char* name;
    int hidden;
    int sysHidden;
    bool shown;
};

class ShellTreeHiddenRule : public ShellTreeTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(ShellTreeHiddenRule, HiddenFoldersShowAsTheSettingsSay) {
    theSettings.m_nFilterHidden = GetParam().hidden;
    theSettings.m_nFilterSysHidden = GetParam().sysHidden;
    CShellTreeCtrl tree;
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    // .hidden is there only if the settings allow it. The check for alpha below proves that the
    // level was read, so a missing .hidden is the rule's work and not an empty tree.
    EXPECT_EQ(Child(root, ".hidden") != nullptr, GetParam().shown);
    EXPECT_NE(Child(root, "alpha"), nullptr);
}

// No folder here carries the system attribute: Hidden alone shows every hidden folder, SysHidden
// alone none.
INSTANTIATE_TEST_SUITE_P(Settings, ShellTreeHiddenRule,
                         ::testing::Values(HiddenCase{"HiddenOnly", 1, 0, true},
                                           HiddenCase{"Neither", 0, 0, false}, HiddenCase{"Both", 1, 1, true},
                                           HiddenCase{"SysHiddenOnly", 0, 1, false}),
                         [](const ::testing::TestParamInfo<HiddenCase>& info) { return info.param.name; });

// Refreshing a node that was never opened updates its indicator only, without adding children or
// marking it as read. Here the hidden rule counts from the start: .secret gives no indicator, and
// the visible folder "new" does.
TEST_F(ShellTreeNodes, RefreshOfANeverExpandedLeafOnlyProbesForASubFolder) {
    theSettings.m_nFilterHidden = 0;
    theSettings.m_nFilterSysHidden = 0;
    CShellTreeCtrl tree;
    CShellTreeItem* leaf = Child(Node(tree, QString()), "onlyfile");
    ASSERT_NE(leaf, nullptr);
    ASSERT_FALSE(leaf->HasChildrenFlag());

    EXPECT_TRUE(tree.RefreshNode(leaf));
    EXPECT_FALSE(leaf->HasChildrenFlag());

    // A hidden sub-folder that the settings leave out gives it none either.
    ASSERT_TRUE(QDir(Path("onlyfile")).mkdir(".secret"));
    EXPECT_TRUE(tree.RefreshNode(leaf));
    EXPECT_FALSE(leaf->HasChildrenFlag());

    ASSERT_TRUE(QDir(Path("onlyfile")).mkdir("new"));
    EXPECT_TRUE(tree.RefreshNode(leaf));
    EXPECT_TRUE(leaf->HasChildrenFlag());
    EXPECT_EQ(leaf->childCount(), 0);
    EXPECT_FALSE(leaf->IsExpandedOnce());
}

// Refreshing compares the node's children with the disk. beta goes, and the renamed alpha counts
// as one folder gone and another, eagle, added in its place in the order. deep is untouched on the
// disk, so it must stay the very same object with its opened levels below it; otherwise the user's
// open branches would collapse.
TEST_F(ShellTreeNodes, RefreshOfAnExpandedNodeFollowsTheDiskAndKeepsUnchangedNodes) {
    CShellTreeCtrl tree;
    CShellTreeItem* deepD1 = Node(tree, "deep/d1");
    ASSERT_NE(deepD1, nullptr);
    CShellTreeItem* root = Node(tree, QString());
    CShellTreeItem* deep = Child(root, "deep");
    ASSERT_EQ(deep->child(0), deepD1);
    ASSERT_TRUE(QDir(Path("beta")).removeRecursively());
    ASSERT_TRUE(QDir(m_root).rename("alpha", "eagle"));

    EXPECT_TRUE(tree.RefreshNode(root));

    EXPECT_EQ(Texts(root),
              QStringList({".hidden", "Mixed", "deep", "eagle", "mixed", "onlyfile", "onlyhidden"}));
    EXPECT_EQ(Child(root, "deep"), deep);
    EXPECT_EQ(deep->child(0), deepD1);
    EXPECT_TRUE(deepD1->IsExpandedOnce());
    EXPECT_EQ(Texts(deepD1), QStringList({"d2"}));
    EXPECT_TRUE(Child(root, "eagle")->HasChildrenFlag());
}

// The context node d2 and the drop target d1 both lie below deep, which the refresh of the root
// removes. Neither is a direct child of the root, so the tree must clear its pointers for the
// whole branch and not just for the node it takes out.
TEST_F(ShellTreeNodes, ANodeTakenAwayWithItsParentIsHeldNoMore) {
    CShellTreeCtrl tree;
    CShellTreeItem* d2 = Node(tree, "deep/d1/d2");
    ASSERT_NE(d2, nullptr);
    tree.SetContextItem(d2);
    tree.SelectDropTarget(static_cast<CShellTreeItem*>(d2->parent()));
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_TRUE(QDir(Path("deep")).removeRecursively());

    EXPECT_TRUE(tree.RefreshNode(root));

    EXPECT_EQ(Child(root, "deep"), nullptr);
    EXPECT_EQ(tree.ContextItem(), nullptr);
    EXPECT_EQ(tree.DropHighlight(), nullptr);
}

// A folder that cannot be read is a failure and not an empty folder: the call gives false and d1
// stays listed. A null node gives false as well.
TEST_F(ShellTreeNodes, RefreshOfAFolderThatVanishedFailsAndKeepsItsNodes) {
    CShellTreeCtrl tree;
    CShellTreeItem* deep = Node(tree, "deep");
    ASSERT_NE(deep, nullptr);
    ASSERT_TRUE(QDir(Path("deep")).removeRecursively());

    EXPECT_FALSE(tree.RefreshNode(deep));
    EXPECT_EQ(Texts(deep), QStringList({"d1"}));
    EXPECT_FALSE(tree.RefreshNode(nullptr));
}

TEST_F(ShellTreeNodes, SelectPidlExpandsDownAndSelectsWithoutOpening) {
    // The frame is in place from the start, so an opening caused by SelectPidl would be recorded.
    InstallFrame(true);
    CShellTreeCtrl tree;
    const OwnedPidl d3(Pidl("deep/d1/d2/d3"));

    EXPECT_TRUE(tree.SelectPidl(d3.get()));

    auto* selected = static_cast<CShellTreeItem*>(tree.currentItem());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->Name(), "d3");
    EXPECT_EQ(selected, tree.FindPidlItem(d3.get()));
    EXPECT_TRUE(selected->parent()->isExpanded());
    EXPECT_TRUE(m_frame.calls.isEmpty());
}

// Each level must match in exact case, unlike FindItemByPath, which falls back to ignoring case. A
// failed selection leaves the current node as it was.
TEST_F(ShellTreeNodes, ALevelThatDiffersOnlyInCaseIsNotFound) {
    CShellTreeCtrl tree;
    ASSERT_NE(Node(tree, "deep"), nullptr);
    QTreeWidgetItem* before = tree.currentItem();
    const OwnedPidl other(Pidl("DEEP/d1"));

    EXPECT_FALSE(tree.SelectPidl(other.get()));
    EXPECT_EQ(tree.FindPidlItem(other.get()), nullptr);
    EXPECT_EQ(tree.currentItem(), before);
}

TEST_F(ShellTreeNodes, FindPidlItemExpandsNothing) {
    CShellTreeCtrl tree;
    const OwnedPidl deep(Pidl("deep"));
    const OwnedPidl d1(Pidl("deep/d1"));
    const OwnedPidl d2(Pidl("deep/d1/d2"));
    CShellTreeItem* fileSystemRoot = static_cast<CShellTreeItem*>(tree.RootItem()->child(0));
    ASSERT_NE(fileSystemRoot, nullptr);

    // Nothing below the file system root has been read, so the search finds nothing, and it must
    // not read a level to get further.
    EXPECT_EQ(tree.FindPidlItem(deep.get()), nullptr);
    EXPECT_FALSE(fileSystemRoot->IsExpandedOnce());

    // Selecting deep reads its level, which gives d1 a node but not d2, one level further down.
    // The search for d2 must leave d1 unread.
    ASSERT_TRUE(tree.SelectPidl(deep.get())); // the selected node is opened too
    CShellTreeItem* d1Node = tree.FindPidlItem(d1.get());
    ASSERT_NE(d1Node, nullptr);
    EXPECT_EQ(tree.FindPidlItem(d2.get()), nullptr);
    EXPECT_FALSE(d1Node->IsExpandedOnce());
}

TEST_F(ShellTreeNodes, TheDesktopIsTheRootOfEverything) {
    CShellTreeCtrl tree;
    // An item list that consists of its terminator alone, two zero bytes, stands for the desktop.
    const char empty[2] = {0, 0};
    QString desktopName;
    ASSERT_TRUE(g_oShellHelper.GetName(reinterpret_cast<LPCITEMIDLIST>(empty), desktopName));

    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.RootItem()->text(0), desktopName);
    EXPECT_EQ(tree.currentItem(), tree.RootItem());
    EXPECT_TRUE(tree.RootItem()->isExpanded());
    EXPECT_EQ(Texts(tree.RootItem()), QStringList({"/"}));
    EXPECT_EQ(tree.FindPidlItem(reinterpret_cast<LPCITEMIDLIST>(empty)), tree.RootItem());
    EXPECT_EQ(tree.FindItemByPath(desktopName), tree.RootItem());
    // An empty path finds nothing, whereas the empty item list above finds the root; the two must
    // not be treated alike.
    EXPECT_EQ(tree.FindItemByPath(QString()), nullptr);
}

struct PathCase {
    const char* name;
    // Relative to the temporary root, like found.
    const char* asked;
    const char* found; // relative to the temporary root; null for none
};

class ShellTreeFindByPath : public ShellTreeTest, public ::testing::WithParamInterface<PathCase> {};

// Searches only nodes already read, exact case first and then ignoring case. "mixed" therefore
// finds mixed although Mixed stands before it, while "MIXED" has no exact match and takes Mixed,
// the first in order. d3 exists on the disk but was never read, so it is not found.
TEST_P(ShellTreeFindByPath, FindsLoadedNodesExactlyFirst) {
    CShellTreeCtrl tree;
    ASSERT_NE(Node(tree, "deep/d1"), nullptr);

    CShellTreeItem* node = tree.FindItemByPath(Path(QString::fromLatin1(GetParam().asked)));

    if (!GetParam().found) {
        EXPECT_EQ(node, nullptr);
        return;
    }
    ASSERT_NE(node, nullptr);
    QString path;
    // Compares the path behind the node and not its label, as the label alone would not tell in
    // which folder it lies.
    ASSERT_TRUE(g_oShellHelper.GetPath(node->Record()->absolute, path));
    EXPECT_EQ(path, Path(QString::fromLatin1(GetParam().found)));
}

INSTANTIATE_TEST_SUITE_P(Paths, ShellTreeFindByPath,
                         ::testing::Values(PathCase{"Plain", "deep/d1", "deep/d1"},
                                           PathCase{"TrailingSlash", "deep/d1/", "deep/d1"},
                                           PathCase{"OtherCase", "DEEP/D1", "deep/d1"},
                                           PathCase{"ExactBeforeOtherCase", "mixed", "mixed"},
                                           PathCase{"OtherCaseTakesTheFirst", "MIXED", "Mixed"},
                                           PathCase{"NeverLoaded", "deep/d1/d2/d3", nullptr}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// With false the path is that of the current node, which Node has set to deep/d1. With true it is
// that of the context node, and the call fails as long as none is set. Setting alpha as the
// context node then gives alpha's path.
TEST_F(ShellTreeNodes, GetItemPathGivesTheSelectedOrTheContextNodesPath) {
    CShellTreeCtrl tree;
    ASSERT_NE(Node(tree, "deep/d1"), nullptr);
    QString path;

    EXPECT_TRUE(tree.GetItemPath(false, path));
    EXPECT_EQ(path, Path("deep/d1"));
    EXPECT_FALSE(tree.GetItemPath(true, path));

    tree.SetContextItem(tree.FindItemByPath(Path("alpha")));
    EXPECT_TRUE(tree.GetItemPath(true, path));
    EXPECT_EQ(path, Path("alpha"));
}

// Asks the disk anew at each call, so the indicator can come and go without a refresh of the node.
TEST_F(ShellTreeNodes, UpdateHasChildrenAsksTheDisk) {
    CShellTreeCtrl tree;
    CShellTreeItem* beta = Child(Node(tree, QString()), "beta");
    ASSERT_NE(beta, nullptr);
    ASSERT_TRUE(QDir(Path("beta")).mkdir("inner"));

    tree.UpdateHasChildren(beta);
    EXPECT_TRUE(beta->HasChildrenFlag());
    ASSERT_TRUE(QDir(Path("beta")).rmdir("inner"));
    tree.UpdateHasChildren(beta);
    EXPECT_FALSE(beta->HasChildrenFlag());
}

} // namespace
