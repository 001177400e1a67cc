// The catalogue panel's category check tree: the boxes of the selected files' categories and what
// a click on one gives them.
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include "Quorbel/browser/CCatPropTreeCtrl.h"
#include "Quorbel/catalogue/SelectionInfo.h"
#include "tests/Quorbel/browser/CategoryTreeFixture.h"

namespace {

// The trees are given the address of selection, so a test can change its items in place and call
// LoadCheckStates again. As a member of the fixture it outlives the trees, which are locals of the
// tests.
class CatPropTree : public CategoryTreeFixture {
protected:
    // The node's box, in the viewport.
    static QPoint BoxOf(CCatPropTreeCtrl& tree, QTreeWidgetItem* node) {
        // Scrolling has to come first: the item's rectangle is in viewport coordinates and would
        // be stale after a scroll.
        tree.scrollToItem(node);
        QStyleOptionViewItem option;
        option.initFrom(tree.viewport());
        option.rect = tree.visualItemRect(node);
        // The style places box, icon and text together, so all three must be announced, with the
        // icon size, for the computed box to match the painted one.
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                          QStyleOptionViewItem::HasDecoration;
        option.decorationSize = tree.iconSize();
        return tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree).center();
    }
    // Searches depth first and returns the first node with that text, or null. The parent itself
    // is not compared, and equal names on different levels are not told apart.
    static QTreeWidgetItem* Find(QTreeWidgetItem* parent, const QString& text) {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i)->text(0) == text)
                return parent->child(i);
            if (QTreeWidgetItem* below = Find(parent->child(i), text))
                return below;
        }
        return nullptr;
    }
    SelectionCatalogInfo selection;
};

// A holds one of the two files and B holds both, which gives the partial and the full box. A click
// on a partial box adds the missing file, so A ends with 2 rows; a click on a full box takes the
// category from both files, so B ends with 0.
TEST_F(CatPropTree, ACategoryOfSomeFilesIsPartlyCheckedAndAClickGivesItToAll) {
    const qint64 a = Category("A");
    const qint64 b = Category("B");
    CItemFile* one = AddFile("one.jpg");
    CItemFile* two = AddFile("two.jpg");
    ASSERT_TRUE(Manager().AddItemsToCategory({one}, a));
    ASSERT_TRUE(Manager().AddItemsToCategory({one, two}, b));
    selection.items = {one, two};
    CCatPropTreeCtrl tree;
    tree.InitTree(&selection, nullptr);
    tree.resize(300, 600);
    tree.show();
    // The boxes are worked out from the selection here; InitTree only received its address.
    tree.LoadCheckStates();
    QTreeWidgetItem* nodeA = Find(tree.RootItem(), "A");
    QTreeWidgetItem* nodeB = Find(tree.RootItem(), "B");
    EXPECT_EQ(nodeA->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(nodeB->checkState(0), Qt::Checked);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, BoxOf(tree, nodeA));
    EXPECT_EQ(nodeA->checkState(0), Qt::Checked);
    EXPECT_EQ(DB().ExecScalar(QStringLiteral("SELECT COUNT(*) FROM qb_mapcategory WHERE "
                                             "mapcategory_category_id=%1;")
                                  .arg(a)),
              2);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, BoxOf(tree, nodeB));
    EXPECT_EQ(nodeB->checkState(0), Qt::Unchecked);
    EXPECT_EQ(DB().ExecScalar(QStringLiteral("SELECT COUNT(*) FROM qb_mapcategory WHERE "
                                             "mapcategory_category_id=%1;")
                                  .arg(b)),
              0);
}

TEST_F(CatPropTree, ACategoryUnderACollapsedParentIsRevealed) {
    // The innermost call runs first: A is made at the top level, B under A and C under B.
    const qint64 deep = Category("C", Category("B", Category("A")));
    CItemFile* one = AddFile("one.jpg");
    ASSERT_TRUE(Manager().AddItemsToCategory({one}, deep));
    selection.items = {one};
    CCatPropTreeCtrl tree;
    tree.InitTree(&selection, nullptr);
    QTreeWidgetItem* nodeA = Find(tree.RootItem(), "A");
    ASSERT_NE(nodeA, nullptr);
    EXPECT_FALSE(nodeA->isExpanded());
    // Loading the states must open each ancestor of a checked node, A and B here, or the check
    // would stay out of sight.
    tree.LoadCheckStates();
    QTreeWidgetItem* nodeC = Find(tree.RootItem(), "C");
    ASSERT_NE(nodeC, nullptr);
    EXPECT_EQ(nodeC->checkState(0), Qt::Checked);
    EXPECT_TRUE(nodeA->isExpanded());
    EXPECT_TRUE(nodeC->parent()->isExpanded());
    // A parent is opened but not marked: B stays unchecked, since the file belongs to C alone.
    EXPECT_EQ(Find(tree.RootItem(), "B")->checkState(0), Qt::Unchecked);
}

TEST_F(CatPropTree, NothingSelectedLeavesEveryBoxUnchecked) {
    const qint64 a = Category("A");
    CItemFile* one = AddFile("one.jpg");
    ASSERT_TRUE(Manager().AddItemsToCategory({one}, a));
    selection.items = {one};
    CCatPropTreeCtrl tree;
    tree.InitTree(&selection, nullptr);
    tree.LoadCheckStates();
    ASSERT_EQ(Find(tree.RootItem(), "A")->checkState(0), Qt::Checked);
    // The first load set a check, so the second one has to clear it; an empty selection must not
    // simply return early.
    selection.items.clear();
    tree.LoadCheckStates();
    EXPECT_EQ(Find(tree.RootItem(), "A")->checkState(0), Qt::Unchecked);
}

// Both trees show the same categories. Edits go through the pane only, and the check tree has to
// follow without a call from the test.
TEST_F(CatPropTree, ARenameInThePaneShowsAfterTheRefreshWithoutFoldingTheTree) {
    const qint64 a = Category("A");
    Category("inner", a);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* pane = new CCategoryTreeCtrl(&window);
    auto* checks = new CCatPropTreeCtrl(&window);
    layout->addWidget(pane);
    layout->addWidget(checks);
    checks->InitTree(&selection, nullptr);
    QTreeWidgetItem* checkA = Find(checks->RootItem(), "A");
    checkA->setExpanded(true);
    pane->Root(kCategoryNode)->setExpanded(true);
    HTREEITEM paneA = Child(pane->Root(kCategoryNode), "A");
    paneA->setExpanded(true);

    ASSERT_TRUE(pane->RenameNode(Child(paneA, "inner"), "outer"));
    // checkA was looked up before the rename and is still used here, so the refresh has to keep
    // the node of A and its expansion while it updates the children.
    EXPECT_EQ(Texts(checkA), QStringList({"outer"}));
    EXPECT_TRUE(checkA->isExpanded());
    // A category made in the pane comes too, one deleted goes.
    pane->SetContextItem(paneA);
    ASSERT_NE(pane->NewCategory(), nullptr);
    EXPECT_EQ(checkA->childCount(), 2);
    boxAnswer = IDYES;
    ASSERT_TRUE(pane->DeleteNode(Child(paneA, "outer")));
    EXPECT_EQ(Texts(checkA), QStringList({"New Category"}));
}

} // namespace
