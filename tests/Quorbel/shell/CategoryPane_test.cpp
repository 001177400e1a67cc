// The main frame's Organize pane: its tree takes the pane's focus, the frame selects paths in it,
// and Delete and F2 pressed in it act on its selected node.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/MainFrame.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"

namespace {

// Runs on a real, shown frame, because key presses and the pane that has the focus mean something
// only in an active window.
class CategoryPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        ASSERT_NE(frame->CreateTab(1, nullptr, nullptr, "Pictures"), nullptr);
        frame->resize(1600, 900);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // The cast gives null if pane 138 is missing or of another type, and SetUp then stops
        // before the tree is used.
        pane = dynamic_cast<CCategoryBar*>(frame->PaneById(138));
        ASSERT_NE(pane, nullptr);
        tree = pane->GetTreeCtrl();
        // Answers each message box with No and keeps its text, so the test does not wait for a
        // user and can count the questions.
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            asked << box.text;
            return IDNO;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it is taken out first, before the fixture
        // goes away.
        SetMessageBoxHook({});
        delete frame;
    }

    CMainFrame* frame = nullptr;
    CCategoryBar* pane = nullptr;
    CCategoryTreeCtrl* tree = nullptr;
    QStringList asked;
};

TEST_F(CategoryPaneTest, ThePaneHoldsTheTreeAndTheFrameSelectsPathsInIt) {
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(GetDlgCtrlID(tree), 2);
    EXPECT_EQ(pane->focusProxy(), tree);
    frame->SelectCategoryTreePath("Rating:\\4");
    EXPECT_EQ(tree->GetItemPath(tree->currentItem()), QString("Rating:\\4"));
}

TEST_F(CategoryPaneTest, DeleteAndF2InThePaneActOnItsSelectedNode) {
    HTREEITEM trips =
        CCategoryTreeCtrl::InsertNode(tree, tree->Root(kCategoryNode), kCategoryNode, 7, "trips", QIcon());
    // Qt opens an editor only on an item with this flag; without it F2 would have nothing to show.
    trips->setFlags(trips->flags() | Qt::ItemIsEditable);
    tree->Root(kCategoryNode)->setExpanded(true);
    pane->show();
    pane->raise();
    QApplication::setActiveWindow(frame);
    tree->setFocus();
    tree->SelectPath("Category:\\trips");
    // Lets the pending focus and selection events run. The check below then makes sure that the
    // keys reach this pane.
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->GetFocusPane(), pane);

    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(asked.size(), 1) << "the delete question of the node, answered No";
    EXPECT_EQ(tree->currentItem(), trips);
    // The node is still there because the question was answered No. The line edit looked for next
    // is the tree's inline editor.
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_NE(tree->findChild<QLineEdit*>(), nullptr);
}

} // namespace
