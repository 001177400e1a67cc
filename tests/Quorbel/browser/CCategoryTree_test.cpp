// The category pane's tree over a real catalogue: its nodes, paths, lazy levels and opening.
#include <QDir>

#include "tests/Quorbel/browser/CategoryTreeFixture.h"

namespace {

using CategoryTree = CategoryTreeFixture;

TEST_F(CategoryTree, TheRootsComeInOrderWithTheFixedNodesBelowThem) {
    auto tree = MakeTree();
    QList<int> kinds;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        kinds << CCategoryTreeCtrl::NodeData(tree->topLevelItem(i)).kind;
    EXPECT_EQ(kinds, QList<int>({kSpecialRoot, kRatingsRoot, kColorsRoot, kCategoryNode, kTagNode}));
    EXPECT_EQ(tree->Root(kSpecialRoot)->childCount(), 4);
    EXPECT_EQ(tree->Root(kRatingsRoot)->childCount(), 6);
    EXPECT_EQ(tree->Root(kColorsRoot)->childCount(), 6);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_FALSE(tree->topLevelItem(i)->flags() & Qt::ItemIsSelectable) << "roots are never selected";
}

TEST_F(CategoryTree, OnlyCategoriesWithSubCategoriesShowAPlusAndTagsAreListed) {
    const qint64 a = Category("A");
    Category("A1", a);
    Category("B");
    Tag("zeta");
    Tag("alpha");
    auto tree = MakeTree();
    HTREEITEM categories = tree->Root(kCategoryNode);
    EXPECT_EQ(Texts(categories), QStringList({"A", "B"}));
    EXPECT_EQ(Child(categories, "A")->childCount(), 1) << "read one level ahead";
    EXPECT_EQ(Child(categories, "B")->childCount(), 0);
    EXPECT_EQ(Texts(tree->Root(kTagNode)), QStringList({"alpha", "zeta"}));
    // Expanding a category without sub-categories takes its "+" away.
    HTREEITEM b = Child(categories, "B");
    b->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    b->setExpanded(true);
    EXPECT_EQ(b->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

TEST_F(CategoryTree, EachNodeHasItsPathAndThePathFindsTheNodeWithItsCaseOnly) {
    Category("B", Category("A"));
    Tag("holiday");
    auto tree = MakeTree();
    HTREEITEM a = Child(tree->Root(kCategoryNode), "A");
    ASSERT_NE(a, nullptr);
    a->setExpanded(true);
    const struct {
        HTREEITEM node;
        const char* path;
    } cases[] = {
        {tree->Root(kRatingsRoot)->child(5), "Rating:\\0"},
        {tree->Root(kRatingsRoot)->child(2), "Rating:\\3"},
        {tree->Root(kColorsRoot)->child(4), "Color:\\5"},
        {tree->Root(kColorsRoot)->child(5), "Color:\\0"},
        {tree->Root(kSpecialRoot)->child(0), "Special:\\tagged"},
        {tree->Root(kSpecialRoot)->child(3), "Special:\\notags"},
        {Child(a, "B"), "Category:\\A\\B"},
        {Child(tree->Root(kTagNode), "holiday"), "Tag:\\holiday"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tree->GetItemPath(c.node), QString(c.path));
        EXPECT_EQ(tree->FindItemByPath(c.path), c.node) << c.path;
    }
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        EXPECT_EQ(tree->GetItemPath(tree->topLevelItem(i)), QString());
    EXPECT_EQ(tree->FindItemByPath("Category:\\A\\b"), nullptr);
    EXPECT_EQ(tree->FindItemByPath("Tag:\\Holiday"), nullptr);
    EXPECT_EQ(tree->FindItemByPath("/home"), nullptr);
}

TEST_F(CategoryTree, ANameReadByAnEmptyCatalogueRowIsNotShown) {
    DB().ExecUpdate("INSERT INTO qb_category (category_name, category_parent_id) VALUES ('', 0);");
    DB().ExecUpdate("INSERT INTO qb_tag (tag_name) VALUES ('');");
    Tag("kept");
    auto tree = MakeTree();
    EXPECT_EQ(tree->Root(kCategoryNode)->childCount(), 0);
    EXPECT_EQ(Texts(tree->Root(kTagNode)), QStringList({"kept"}));
    EXPECT_EQ(tree->HighestTagId(), Tag("kept")) << "the largest id read, also past an empty name";
}

TEST_F(CategoryTree, TheRefreshMessageAddsOnlyTheNewerTags) {
    Tag("old");
    auto tree = MakeTree();
    Tag("new");
    EXPECT_EQ(SendMessage(tree.get(), UM_CATTREE_REFRESH), 0);
    EXPECT_EQ(Texts(tree->Root(kTagNode)), QStringList({"new", "old"}));
}

TEST_F(CategoryTree, SelectingANodeOpensItInTheActiveListAndSelectPathDoesNot) {
    Tag("holiday");
    auto tree = MakeTree();
    QObject list;
    Frame().activeList = &list;
    tree->SelectPath("Tag:\\holiday");
    EXPECT_EQ(tree->currentItem(), Child(tree->Root(kTagNode), "holiday"));
    EXPECT_TRUE(Frame().opened.isEmpty());
    tree->setCurrentItem(tree->Root(kRatingsRoot)->child(0));
    EXPECT_EQ(Frame().opened, QStringList({"Rating:\\1 with the list's sync off"}));
    EXPECT_FALSE(Frame().syncSuppressed);
}

TEST_F(CategoryTree, AClickOnATagOpensItAndASecondClickOpensItAgain) {
    Tag("holiday");
    auto tree = MakeTree();
    QObject list;
    Frame().activeList = &list;
    tree->resize(300, 900);
    tree->show();
    HTREEITEM tag = Child(tree->Root(kTagNode), "holiday");
    tree->scrollToItem(tag);
    const QPoint label = tree->LabelRectOf(tag).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, label);
    EXPECT_EQ(Frame().opened, QStringList({"Tag:\\holiday with the list's sync off",
                                           "Tag:\\holiday with the list's sync off"}));
    // A click on a root folds it and selects nothing.
    HTREEITEM ratings = tree->Root(kRatingsRoot);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->LabelRectOf(ratings).center());
    EXPECT_FALSE(ratings->isExpanded());
    EXPECT_EQ(tree->currentItem(), tag);
    const QString shot = QDir(m_dir.path()).filePath("pane.png");
    EXPECT_TRUE(tree->grab().save(shot));
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(CategoryTree, WithoutAnActiveListANodeOpensInANewTabOnlyWhileTheTreeIsShown) {
    auto tree = MakeTree();
    tree->setCurrentItem(tree->Root(kColorsRoot)->child(0));
    EXPECT_TRUE(Frame().opened.isEmpty());
    tree->show();
    tree->setCurrentItem(tree->Root(kColorsRoot)->child(1));
    EXPECT_EQ(Frame().opened, QStringList({"Color:\\2 in a new tab"}));
}

} // namespace
