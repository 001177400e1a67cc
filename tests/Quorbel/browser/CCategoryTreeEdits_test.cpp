// The category tree's menu, what it gives to items and takes from them, and its new, renamed and
// deleted categories and tags.
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/shell/DockingPanes.h"
#include "tests/Quorbel/browser/CategoryTreeFixture.h"
#include "tests/support/ScopedLanguage.h"

namespace {

// The three entries of items stand for five file rows, since the stack counts with its members.
// Expected counts are therefore kFiles and not items.size().
class CategoryTreeEdits : public CategoryTreeFixture {
protected:
    void SetUp() override {
        CategoryTreeFixture::SetUp();
        items = {AddFile("a.jpg"), AddFile("b.jpg"), AddStack("s", 3, 1)};
    }
    // The condition is pasted into the query as it stands, so it has to be complete SQL.
    int Count(const QString& where) {
        return DB().ExecScalar("SELECT COUNT(*) FROM qb_file WHERE " + where + ";");
    }
    int Rows(const char* table) {
        return DB().ExecScalar(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table));
    }

    QList<CItemFile*> items;
};

// Five files: two single ones and a stack of three, whose members are written.
constexpr int kFiles = 5;

// Each case assigns, checks, removes and checks again, so it leaves the database as it found it
// and the cases do not depend on their order.
TEST_F(CategoryTreeEdits, AssigningAndRemovingWriteTheNodesPropertyToEveryFile) {
    const qint64 a = Category("A");
    Category("B", a);
    const qint64 tag = Tag("holiday");
    auto tree = MakeTree();
    Child(tree->Root(kCategoryNode), "A")->setExpanded(true);
    HTREEITEM b = Child(Child(tree->Root(kCategoryNode), "A"), "B");
    // The children of the special root follow the order of their kinds from kTaggedNode on, so the
    // difference of two kinds is the child index: kTaggedNode itself is child 0.
    auto special = [&](int kind) { return tree->Root(kSpecialRoot)->child(kind - kTaggedNode); };
    // Ratings and colours are stored as child index plus one: child 2 is rating 3 and child 4 is
    // colour 5. They live in the file row alone, while a tag or category also adds one mapping row
    // per file, hence 0 against 5 rows.
    const struct {
        const char* name;
        HTREEITEM node;
        const char* assigned; // what every file shows afterwards
        int assignedRows;     // rows of qb_mapcategory + qb_maptag afterwards
    } cases[] = {
        {"tagged", special(kTaggedNode), "file_tagged=1", 0},
        {"rating 3", tree->Root(kRatingsRoot)->child(2), "file_rating=3", 0},
        {"purple", tree->Root(kColorsRoot)->child(4), "file_color=5", 0},
        {"tag", Child(tree->Root(kTagNode), "holiday"), "file_has_tags=1", kFiles},
        {"category", b, "file_is_categoried=1", kFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int shown = Frame().panelShown;
        EXPECT_TRUE(tree->AssignItems(c.node, items, nullptr));
        EXPECT_EQ(Count(c.assigned), kFiles);
        EXPECT_EQ(Rows("qb_mapcategory") + Rows("qb_maptag"), c.assignedRows);
        // One more showing for the whole assignment, not one for each file.
        EXPECT_EQ(Frame().panelShown, shown + 1);
        EXPECT_TRUE(tree->RemoveItems(c.node, items, nullptr));
        EXPECT_EQ(Count(c.assigned), 0);
        EXPECT_EQ(Rows("qb_mapcategory") + Rows("qb_maptag"), 0);
    }
    Q_UNUSED(tag);
    // The edited list and the roots change nothing.
    EXPECT_FALSE(tree->AssignItems(special(kEditedNode), items, nullptr));
    EXPECT_FALSE(tree->AssignItems(tree->Root(kCategoryNode), items, nullptr));
    EXPECT_FALSE(tree->AssignItems(b, {}, nullptr));
}

TEST_F(CategoryTreeEdits, TheUncategorizedAndNoTagsNodesTakeEveryCategoryOrTagAway) {
    const qint64 trips = Category("trips");
    const qint64 red = Tag("red");
    // The mapping rows and the marks in the file rows are written by separate calls. Both are set
    // up here, because the nodes must clear both; with one of them left out, half of the checks
    // would pass without proving anything.
    ASSERT_TRUE(Manager().AddItemsToCategory(items, trips));
    ASSERT_TRUE(Manager().AddItemsToTag(items, red));
    ASSERT_TRUE(Manager().SetItemsCategorised(items, trips, true));
    ASSERT_TRUE(Manager().SetItemsHasTags(items, 1));
    auto tree = MakeTree();
    HTREEITEM specials = tree->Root(kSpecialRoot);
    // Assigning to this node is really a removal: it deletes the rows of every category and resets
    // the mark.
    EXPECT_TRUE(tree->AssignItems(specials->child(kUncategorizedNode - kTaggedNode), items, nullptr));
    EXPECT_EQ(Rows("qb_mapcategory"), 0);
    EXPECT_EQ(Count("file_is_categoried=1"), 0);
    EXPECT_TRUE(tree->AssignItems(specials->child(kNoTagsNode - kTaggedNode), items, nullptr));
    EXPECT_EQ(Rows("qb_maptag"), 0);
    EXPECT_EQ(Count("file_has_tags=1"), 0);
}

// The mark is shared by all tags of a file, so it may go only with the last one. After red is
// taken away blue remains, and all five files keep the mark.
TEST_F(CategoryTreeEdits, RemovingOneOfTwoTagsKeepsTheHasTagsMark) {
    Tag("red");
    Tag("blue");
    auto tree = MakeTree();
    HTREEITEM red = Child(tree->Root(kTagNode), "red");
    HTREEITEM blue = Child(tree->Root(kTagNode), "blue");
    ASSERT_TRUE(tree->AssignItems(red, items, nullptr));
    ASSERT_TRUE(tree->AssignItems(blue, items, nullptr));
    EXPECT_TRUE(tree->RemoveItems(red, items, nullptr));
    EXPECT_EQ(Count("file_has_tags=1"), kFiles);
}

// The bare name and number 2 are taken, so the new node gets 3. The second argument 0 of
// ChildCategoryExists asks at the top level.
TEST_F(CategoryTreeEdits, ANewCategoryTakesTheFirstFreeNumberAndIsEditedInPlace) {
    Category("New Category");
    Category("New Category (2)");
    auto tree = MakeTree();
    tree->show();
    // NewCategory and NewTag take no parent; the node set as context decides where the new one
    // goes.
    tree->SetContextItem(tree->Root(kCategoryNode));
    HTREEITEM made = tree->NewCategory();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->text(0), QString("New Category (3)"));
    EXPECT_TRUE(Manager().ChildCategoryExists("New Category (3)", 0));
    EXPECT_EQ(Texts(tree->Root(kCategoryNode)),
              QStringList({"New Category", "New Category (2)", "New Category (3)"}));
    EXPECT_TRUE(tree->findChild<QLineEdit*>()) << "its name is being edited";

    tree->SetContextItem(tree->Root(kTagNode));
    HTREEITEM tag = tree->NewTag();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->text(0), QString("New Tag"));
    // The highest known tag id has to follow the new tag at once, without the tree being rebuilt.
    EXPECT_EQ(tree->HighestTagId(), CCategoryTreeCtrl::NodeData(tag).id);
}

// The bare name counts as the first, and numbers start at 2. With 97 taken the answer is "n (98)";
// with 98 taken there is none left and the result is empty, which callers must check for.
TEST_F(CategoryTreeEdits, UniqueNamesRunFromTheBareNameToNinetyEight) {
    const struct {
        int taken; // "n", "n (2)" ... taken up to this count
        const char* expected;
    } cases[] = {{0, "n"}, {1, "n (2)"}, {2, "n (3)"}, {97, "n (98)"}, {98, ""}};
    for (const auto& c : cases) {
        auto taken = [&](const QString& name) {
            if (name == "n")
                return c.taken >= 1;
            // Cuts the number out of the brackets: "n (12)" has 6 characters, so 2 are taken from
            // position 3, giving 12.
            const int number = name.mid(3, name.size() - 4).toInt();
            return number <= c.taken;
        };
        EXPECT_EQ(CCategoryTreeCtrl::MakeUniqueName("n", taken), QString(c.expected)) << c.taken;
    }
}

TEST_F(CategoryTreeEdits, RefusedRenamesSayWhyAndKeepTheName) {
    // Replaces the messages with one distinct word each, so a box shows exactly which rule refused
    // the name.
    ScopedLanguage language("[ERR]\nID_RENAME_EMTPYNAME=empty\nID_RENAME_CHAR=char\nID_RENAME_TAG=tagchar\n"
                            "ID_RENAME_CATEGORY_EXIST=category exists\nID_RENAME_TAG_EXIST=tag exists\n");
    ASSERT_TRUE(language.Ok());
    Category("trips");
    Category("family");
    Tag("red");
    Tag("blue");
    auto tree = MakeTree();
    HTREEITEM trips = Child(tree->Root(kCategoryNode), "trips");
    HTREEITEM red = Child(tree->Root(kTagNode), "red");
    // The slash is tried on a category, the semicolon and the comma on a tag. The last two rows
    // take the name of a sibling, which has its own message for each kind.
    const struct {
        HTREEITEM node;
        const char* name;
        const char* told;
    } cases[] = {
        {trips, "", "empty"},
        {trips, "a/b", "char"},
        {red, "x;y", "tagchar"},
        {red, "x,y", "tagchar"},
        {trips, "family", "category exists"},
        {red, "blue", "tag exists"},
    };
    for (const auto& c : cases) {
        // Emptied for every case, so the comparison also proves that a refusal shows exactly one
        // box.
        boxes.clear();
        const QString before = c.node->text(0);
        EXPECT_FALSE(tree->RenameNode(c.node, c.name)) << c.name;
        EXPECT_EQ(boxes, QStringList({c.told})) << c.name;
        EXPECT_EQ(c.node->text(0), before);
    }
    EXPECT_EQ(Value("SELECT category_name FROM qb_category WHERE category_name='trips';"), QString("trips"));
    // A good name is stored and shown, the level sorted again.
    EXPECT_TRUE(tree->RenameNode(trips, "america"));
    // "trips" stood after "family"; as "america" it must move to the front.
    EXPECT_EQ(Texts(tree->Root(kCategoryNode)), QStringList({"america", "family"}));
    EXPECT_TRUE(Manager().ChildCategoryExists("america", 0));
}

TEST_F(CategoryTreeEdits, DeletingACategoryAboveTheSelectionSelectsItsParentAndTheBarLetsGo) {
    const qint64 a = Category("A");
    Category("C", Category("B", a));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tree = new CCategoryTreeCtrl(&window);
    auto* bar = new CBreadcrumbBar(&window);
    layout->addWidget(bar);
    layout->addWidget(tree);
    CBreadcrumbBar::SetCategoryTreeProvider([tree] { return tree; });
    // The provider is static and would outlive this test with a pointer to a deleted tree. As
    // reset is declared after window, it is destroyed first, while the tree still exists.
    struct ProviderReset {
        ~ProviderReset() { CBreadcrumbBar::SetCategoryTreeProvider({}); }
    } reset;
    tree->Root(kCategoryNode)->setExpanded(true);
    HTREEITEM nodeA = Child(tree->Root(kCategoryNode), "A");
    nodeA->setExpanded(true);
    HTREEITEM nodeB = Child(nodeA, "B");
    nodeB->setExpanded(true);
    // The selection is C, below the node to be deleted, so the tree has to notice that a deletion
    // higher up takes its current item along.
    tree->SelectPath("Category:\\A\\B\\C");
    ASSERT_EQ(tree->currentItem(), Child(nodeB, "C"));
    bar->SetPath("Category:\\A\\B\\C");
    // The root, A, B and C.
    ASSERT_EQ(bar->CrumbsInUse(), 4);

    // With the answer No one question is asked and nothing is deleted, so the same node can be
    // used for the second try.
    boxAnswer = IDNO;
    EXPECT_FALSE(tree->DeleteNode(nodeB));
    EXPECT_EQ(boxes.size(), 1u);
    boxAnswer = IDYES;
    EXPECT_TRUE(tree->DeleteNode(nodeB));
    EXPECT_EQ(tree->currentItem(), nodeA);
    EXPECT_EQ(nodeA->childCount(), 0);
    // C went with its parent B in the database too, not only in the tree.
    EXPECT_EQ(
        Value("SELECT group_concat(category_name) FROM qb_category WHERE category_name IN ('A','B','C');"),
        QString("A"));
    // Crumbs keep pointers to tree nodes. A keeps its own, while those of B and C must become
    // null, since their nodes are deleted and the crumbs are still there.
    EXPECT_EQ(bar->GetCrumbButton(1)->GetCrumb()->treeNode, nodeA);
    EXPECT_EQ(bar->GetCrumbButton(2)->GetCrumb()->treeNode, nullptr);
    EXPECT_EQ(bar->GetCrumbButton(3)->GetCrumb()->treeNode, nullptr);
    EXPECT_TRUE(Frame().opened.isEmpty()) << "the parent is selected, not opened";
}

// The menu's entries as "text:enabled".
QStringList Entries(QMenu* menu) {
    QStringList entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text() + (action->isEnabled() ? ":on" : ":off");
    return entries;
}

TEST_F(CategoryTreeEdits, TheMenuOfEachKindOfNodeEnablesWhatItCanDo) {
    Category("trips");
    Tag("red");
    auto tree = MakeTree();
    tree->resize(300, 900);
    tree->show();
    QStringList shown;
    // The hook receives each menu in place of a user. It copies title and entries at once, so the
    // menu need not live longer than the call.
    CCategoryTreeCtrl::SetPopupHook([&](QMenu* menu) { shown = QStringList{menu->title()} + Entries(menu); });
    // The hook is static and refers to a local of this test, so it has to be taken out before that
    // local goes.
    struct HookReset {
        ~HookReset() { CCategoryTreeCtrl::SetPopupHook({}); }
    } reset;
    // Sends a real context menu event to the label, so finding the node under the pointer is
    // tested too; the node must then be the context item.
    auto menuOf = [&](HTREEITEM node) {
        tree->scrollToItem(node);
        const QPoint at = tree->LabelRectOf(node).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &event);
        EXPECT_EQ(tree->ContextItem(), node);
        return shown;
    };
    // The root can only take a new category. Opening, deleting and renaming need a category of
    // one's own choosing below it.
    EXPECT_EQ(menuOf(tree->Root(kCategoryNode)),
              QStringList({"Category", "Open in &New Tab:off", "&Assign Items:off", "&Remove Items:off",
                           "New &Category:on", "&Delete:off", "Rena&me:off"}));
    EXPECT_EQ(menuOf(Child(tree->Root(kCategoryNode), "trips")),
              QStringList({"Category", "Open in &New Tab:on", "&Assign Items:off", "&Remove Items:off",
                           "New &Category:on", "&Delete:on", "Rena&me:on"}));
    EXPECT_EQ(menuOf(Child(tree->Root(kTagNode), "red")),
              QStringList({"Tags", "Open in &New Tab:on", "&Assign Items:off", "&Remove Items:off",
                           "New &Tag:on", "&Delete:on", "Rena&me:on"}));
    // Ratings are fixed, so their menu has no entries at all for making, deleting or renaming.
    EXPECT_EQ(menuOf(tree->Root(kRatingsRoot)->child(0)),
              QStringList({"Organize", "Open in &New Tab:on", "Assign items:off", "Remove items:off"}));

    // OnCommand works on the context item, not on the selected node, so setting it is enough here.
    tree->SetContextItem(Child(tree->Root(kTagNode), "red"));
    tree->OnCommand(CCategoryTreeCtrl::kOpenInNewTab);
    EXPECT_EQ(Frame().opened, QStringList({"Tag:\\red in a new tab"}));
}

TEST_F(CategoryTreeEdits, ThePaneSendsDeleteAndRenameToItsSelectedNode) {
    Category("trips");
    CCategoryBar pane(138, "Organize");
    CCategoryTreeCtrl* tree = pane.GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    tree->Root(kCategoryNode)->setExpanded(true);
    pane.show();
    HTREEITEM trips = Child(tree->Root(kCategoryNode), "trips");
    for (UINT id : {UINT(CCategoryTreeCtrl::kDelete), UINT(CCategoryTreeCtrl::kRename)}) {
        // Two separate answers: true says that the pane takes charge of the command, while enabled
        // says whether it can run now. Without a selection the pane still claims both commands but
        // greys them.
        CommandUI ui(id);
        EXPECT_TRUE(pane.RouteUpdate(ui));
        EXPECT_FALSE(ui.enabled) << "nothing selected";
    }
    tree->setCurrentItem(trips);
    CommandUI ui(CCategoryTreeCtrl::kDelete);
    EXPECT_TRUE(pane.RouteUpdate(ui));
    EXPECT_TRUE(ui.enabled);
    // Another command that the pane claims but keeps disabled, even with a node selected.
    CommandUI paste(57637);
    EXPECT_TRUE(pane.RouteUpdate(paste));
    EXPECT_FALSE(paste.enabled);

    EXPECT_TRUE(pane.RouteCommand(CCategoryTreeCtrl::kRename));
    EXPECT_TRUE(tree->findChild<QLineEdit*>());
    // The editor opened by the rename is closed before the delete, which removes the very node it
    // belongs to.
    tree->closePersistentEditor(trips);
    EXPECT_TRUE(pane.RouteCommand(CCategoryTreeCtrl::kDelete));
    EXPECT_FALSE(Manager().ChildCategoryExists("trips", 0));
    EXPECT_EQ(tree->Root(kCategoryNode)->childCount(), 0);
}

} // namespace
