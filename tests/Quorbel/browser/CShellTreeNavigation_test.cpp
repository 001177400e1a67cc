// The folder tree opens folders in the tab, takes refresh requests from lists, draws its labels
// and keeps its label editor's keys.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include "tests/Quorbel/browser/ShellTreeFixture.h"

namespace {

using ShellTreeNavigation = ShellTreeTest;

// The middle of a node's label, in the viewport.
QPoint LabelCentre(CShellTreeCtrl& tree, CShellTreeItem* node) {
    return tree.LabelRectOf(node).center();
}

TEST_F(ShellTreeNavigation, SelectingANodeOpensItOnceInTheTabWithTheListsSyncOff) {
    CShellTreeCtrl tree;
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    // Installed only now because Node selects the node it looks up; with a frame already there,
    // that selection could be recorded as well.
    InstallFrame(true);

    tree.setCurrentItem(Child(root, "alpha"));

    EXPECT_EQ(m_frame.calls, QStringList({"open /alpha in the tab with the list's sync off"}));
    // The list's sync is held off only while the folder opens and must be on again afterwards.
    EXPECT_FALSE(m_list.treeSyncSuppressed);
}

TEST_F(ShellTreeNavigation, ClickingTheSelectedNodeOpensItAgain) {
    CShellTreeCtrl tree;
    tree.resize(400, 600);
    tree.show();
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    CShellTreeItem* alpha = Child(root, "alpha");
    // A click at a point outside the viewport would miss the node, so alpha is brought into view
    // first.
    tree.scrollToItem(alpha);
    InstallFrame(true);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, LabelCentre(tree, alpha));
    EXPECT_EQ(tree.currentItem(), alpha);
    EXPECT_EQ(m_frame.calls.size(), 1);
    // This click changes no selection, as alpha is already current, so the opening must come from
    // the click itself. The first click selects the node and must open it once, not twice.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, LabelCentre(tree, alpha));

    EXPECT_EQ(m_frame.calls, QStringList({"open /alpha in the tab with the list's sync off",
                                          "open /alpha in the tab with the list's sync off"}));
}

// With no list to browse, a hidden tree does nothing and a visible one opens a new tab. The second
// half selects beta because alpha is already current and selecting it again would change nothing.
TEST_F(ShellTreeNavigation, WithoutAListOnlyAVisibleTreeOpensANewTab) {
    CShellTreeCtrl tree;
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    InstallFrame(false);

    tree.setCurrentItem(Child(root, "alpha"));
    EXPECT_TRUE(m_frame.calls.isEmpty());

    tree.show();
    tree.setCurrentItem(Child(root, "beta"));
    EXPECT_EQ(m_frame.calls, QStringList({"open /beta in a new tab"}));
}

// Selecting a node with no frame installed must pass quietly; the fake frame was never installed
// and so records nothing.
TEST_F(ShellTreeNavigation, WithoutAFrameNothingOpens) {
    CShellTreeCtrl tree;
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    tree.setCurrentItem(Child(root, "alpha"));
    EXPECT_TRUE(m_frame.calls.isEmpty());
}

// A list that tells the tree of its folder's new sub-folder and then browses elsewhere, freeing
// the list it sent.
class RefreshingList : public QObject {
public:
    // Takes ownership of the item list and frees it when browsing on or when destroyed.
    explicit RefreshingList(LPITEMIDLIST folder) : m_folder(folder) {}
    ~RefreshingList() override { ShellFree(m_folder); }
    // Sends its own pointer and not a copy. It is good only until the next Browse, so the tree
    // must not keep it beyond that.
    LRESULT RefreshTreeNode(QObject* tree) {
        return SendMessage(tree, UM_TREE_REFRESH_FOLDER, reinterpret_cast<WPARAM>(m_folder));
    }
    void Browse(LPITEMIDLIST folder) {
        ShellFree(m_folder);
        m_folder = folder;
    }

private:
    LPITEMIDLIST m_folder;
};

TEST_F(ShellTreeNavigation, RefreshMessageSentByAListThatThenBrowsesElsewhere) {
    CShellTreeCtrl tree;
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QDir(m_root).mkdir("made"));
    ASSERT_TRUE(QDir(Path("deep")).mkdir("alsomade"));
    RefreshingList list(Pidl(QString()));

    EXPECT_EQ(list.RefreshTreeNode(&tree), 1);
    // Frees the list that was sent, and then lets queued events run: a refresh put off until now
    // with the old pointer would read freed memory, or refresh deep, where a new folder is waiting
    // as well.
    list.Browse(Pidl("deep"));
    QCoreApplication::processEvents();

    EXPECT_NE(Child(root, "made"), nullptr);
    // The other folder's node was not touched: it was never opened.
    EXPECT_EQ(Child(root, "deep")->childCount(), 0);
    // A message without a folder is answered with 1 too and leaves the loaded nodes in place.
    EXPECT_EQ(SendMessage(&tree, UM_TREE_REFRESH_FOLDER, 0), 1);
    EXPECT_NE(Child(root, "made"), nullptr);
}

// The levels above d1 have not been read, so no node exists for it at first. The message opens
// them on the way down but leaves d1 itself unread: it only learns that it has sub-folders.
TEST_F(ShellTreeNavigation, RefreshMessageOpensTheWayToANodeNotLoadedYet) {
    CShellTreeCtrl tree;
    const OwnedPidl d1(Pidl("deep/d1"));
    ASSERT_EQ(tree.FindPidlItem(d1.get()), nullptr);

    EXPECT_EQ(SendMessage(&tree, UM_TREE_REFRESH_FOLDER, reinterpret_cast<WPARAM>(d1.get())), 1);

    CShellTreeItem* node = tree.FindPidlItem(d1.get());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->HasChildrenFlag());
    EXPECT_FALSE(node->IsExpandedOnce());
}

// Puts three nodes in different states at once, deep selected, beta the drop target and alpha
// under the mouse, and reads the colours from a picture of the viewport. The colours are set
// before ApplyColors so that the tree draws with known values.
TEST_F(ShellTreeNavigation, GrabOfAnExpandedTreeIsKept) {
    theSettings.LoadColors();
    theSettings.m_crHiliBackground = RGB(0x33, 0x66, 0xCC);
    theSettings.m_crHiliText = RGB(0xFF, 0xFF, 0xFF);
    CShellTreeCtrl tree;
    tree.ApplyColors();
    tree.resize(320, 300);
    tree.show();
    tree.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
    CShellTreeItem* root = Node(tree, QString());
    ASSERT_NE(root, nullptr);
    CShellTreeItem* deep = Node(tree, "deep/d1");
    ASSERT_NE(deep, nullptr);
    deep = static_cast<CShellTreeItem*>(deep->parent());
    tree.setCurrentItem(deep);
    CShellTreeItem* alpha = Child(root, "alpha");
    CShellTreeItem* beta = Child(root, "beta");
    tree.scrollToItem(root->parent(), QAbstractItemView::PositionAtTop);
    tree.SelectDropTarget(beta);
    QTest::mouseMove(tree.viewport(), LabelCentre(tree, alpha));
    ASSERT_EQ(tree.HotItem(), alpha);

    const QImage shot = tree.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture of the tree is also saved for a person to look at, in the folder named by
    // QB_GRAB_DIR or else in the current one.
    const QString folder = qEnvironmentVariable("QB_GRAB_DIR", QDir::currentPath());
    EXPECT_TRUE(tree.grab().save(folder + "/CShellTreeCtrl.png"));

    const QColor hili(0x33, 0x66, 0xCC);
    // Reads the pixel one step inside the label's top left corner, where the fill and not the text
    // is expected. The point is multiplied by the device pixel ratio because a grab is stored in
    // device pixels.
    auto fillOf = [&](CShellTreeItem* node) {
        const QRect label = tree.LabelRectOf(node);
        const qreal ratio = shot.devicePixelRatio();
        return shot.pixelColor(QPoint(label.left() + 1, label.top() + 1) * ratio);
    };
    EXPECT_EQ(fillOf(deep), hili);                                                      // selected
    EXPECT_EQ(fillOf(beta), hili);                                                      // the drop target
    EXPECT_EQ(fillOf(alpha), QColor(QRgb(tree.palette().color(QPalette::Base).rgb()))); // hot only
    // The hot label's text is drawn in the highlight colour.
    bool hotTextInHighlight = false;
    const QRect alphaRow = tree.visualItemRect(alpha);
    // Looks for one pixel of exactly the highlight colour anywhere in the row. The fill was found
    // to be the base colour, so such a pixel belongs to the text. Both loops stop at the first
    // match.
    for (int x = alphaRow.left(); x < alphaRow.right() && !hotTextInHighlight; ++x)
        for (int y = alphaRow.top(); y < alphaRow.bottom() && !hotTextInHighlight; ++y)
            hotTextInHighlight = shot.pixelColor(x, y) == hili;
    EXPECT_TRUE(hotTextInHighlight);
}

struct EditKey {
    const char* name;
    Qt::Key key;
};

class TreeLabelEditor : public ShellTreeTest, public ::testing::WithParamInterface<EditKey> {};

// Gives the window a shortcut on the same key that the label editor needs. Qt first offers such a
// key to the focused widget as a shortcut override; unless that is accepted, the action fires and
// the editor never sees the key.
TEST_P(TreeLabelEditor, KeyGoesToTheEditorNotToTheShortcut) {
    QMainWindow window;
    auto* tree = new CShellTreeCtrl;
    window.setCentralWidget(tree);
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(GetParam().key));
    action->setShortcutContext(Qt::ApplicationShortcut);
    window.addAction(action);
    int fired = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CShellTreeItem* root = Node(*tree, QString());
    ASSERT_NE(root, nullptr);
    CShellTreeItem* alpha = Child(root, "alpha");
    // Qt opens an editor only on an item with this flag.
    alpha->setFlags(alpha->flags() | Qt::ItemIsEditable);

    tree->editItem(alpha);
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // With the cursor in front, Delete takes the first letter: "alpha" becomes "lpha".
    editor->setCursorPosition(0);
    QTest::keyClick(editor, GetParam().key);

    EXPECT_EQ(fired, 0);
    // Enter and Escape end the edit, so only Delete leaves a text to check.
    if (GetParam().key == Qt::Key_Delete) {
        EXPECT_EQ(editor->text(), "lpha");
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, TreeLabelEditor,
                         ::testing::Values(EditKey{"Enter", Qt::Key_Return},
                                           EditKey{"Escape", Qt::Key_Escape},
                                           EditKey{"Delete", Qt::Key_Delete}),
                         [](const ::testing::TestParamInfo<EditKey>& info) { return info.param.name; });

// The counterpart to the tests above: a plain line edit does not claim Return, so the same kind of
// shortcut fires once. This shows that a count of 0 there is the tree editor's doing and not a
// shortcut that cannot fire in a test.
TEST(TreeLabelEditorControl, APlainEditLeavesEnterToTheShortcut) {
    QMainWindow window;
    auto* edit = new QLineEdit;
    window.setCentralWidget(edit);
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::Key_Return));
    action->setShortcutContext(Qt::ApplicationShortcut);
    window.addAction(action);
    int fired = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(fired, 1);
}

} // namespace
