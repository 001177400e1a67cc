// The Folders pane's tree opens folders in the frame's tabs, and the file commands of the frame's
// keys act on it while it has the focus.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/shell/DockingPanes.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "tests/Quorbel/shell/TabFixture.h"

namespace {

class FolderTreePane : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // The frame serves as the application services, so this can follow only once the base
        // class has made it; TearDown takes it away again before the base class's tear-down.
        SetAppServices(frame.get());
    }
    void TearDown() override {
        SetMessageBoxHook({});
        // The clipboard belongs to the whole application, and a cut path left on it would be seen
        // by the next test.
        QApplication::clipboard()->clear();
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // A shown frame with one tab on photos (a.txt selected in its list when asked) and the tree's
    // focus on photos/albums.
    CShellTreeCtrl* FocusedTreeOnAlbums(bool listSelection) {
        MakeDir("photos/albums");
        MakeFile("photos/a.txt");
        const OwnedList photos = ListOf(Path("photos"));
        EXPECT_TRUE(frame->OpenFolderInNewTab(photos.get(), 1, 0, 0));
        frame->show();
        // Keyboard focus needs an active, exposed window; without these two steps setFocus on the
        // tree might not take effect and the keys would test nothing.
        QApplication::setActiveWindow(frame.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        if (listSelection) {
            EXPECT_TRUE(List()->SelectItemByName("a.txt"));
        }
        CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
        // This call is more than a check: NodeOf selects the node, which makes photos/albums the
        // tree's current item for the keys that follow.
        EXPECT_NE(NodeOf("photos/albums"), nullptr);
        tree->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->GetFocusPane(), frame->PaneById(133));
        // Questions are answered with yes from here on, so a confirmation of the delete cannot
        // hold up the test.
        SetMessageBoxHook([](const MessageBoxRequest&) { return int(IDYES); });
        return tree;
    }
    // Cut, Rename and Delete for good by their keys, with the focus in the tree.
    void KeysActOnTheNode(bool listSelection) {
        CShellTreeCtrl* tree = FocusedTreeOnAlbums(listSelection);
        auto* albums = static_cast<CShellTreeItem*>(tree->currentItem());

        QTest::keyClick(tree, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(tree->CutItem(), albums);
        EXPECT_EQ(ClipboardFiles(), QStringList({Path("photos/albums")}));

        QTest::keyClick(tree, Qt::Key_F2);
        EXPECT_TRUE(tree->IsEditingLabel());
        // While a label is edited the focus is in its editor, so Escape goes to the focus widget
        // and not to the tree. Processing the events afterwards lets the editor close before the
        // state is read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tree->IsEditingLabel());
        EXPECT_TRUE(QFileInfo::exists(Path("photos/albums")));

        QTest::keyClick(tree, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_FALSE(QFileInfo::exists(Path("photos/albums")));
        // The file selected in the list must survive: had the key gone to the list, a.txt would be
        // deleted instead of the folder.
        EXPECT_TRUE(QFileInfo::exists(Path("photos/a.txt")));
    }
    FakeShellList* List() const { return ViewOf(Tabs().first())->List(); }
    static QStringList ClipboardFiles() { return ReadClipboardFiles(QApplication::clipboard()->mimeData()); }
    // Looks a node up by selecting it, which moves the tree's current item. The result is null
    // when the selection fails. An empty path stands for the fixture's root folder.
    CShellTreeItem* NodeOf(const QString& relative) {
        const OwnedList list = ListOf(Path(relative));
        CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
        return tree->SelectPidl(list.get()) ? tree->FindPidlItem(list.get()) : nullptr;
    }
};

TEST_F(FolderTreePane, TheFoldersPaneHoldsTheTree) {
    CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->parentWidget(), frame->PaneById(133));
    EXPECT_EQ(tree->currentItem(), tree->RootItem());
}

TEST_F(FolderTreePane, ThePaneHandsItsFocusToTheTreeWithItsControlId) {
    CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
    EXPECT_EQ(GetDlgCtrlID(tree), 1);
    EXPECT_EQ(frame->PaneById(133)->focusProxy(), tree);
}

TEST_F(FolderTreePane, KeysInTheTreeActOnItsNode) {
    KeysActOnTheNode(false);
}

TEST_F(FolderTreePane, KeysInTheTreeActOnItsNodeAlsoWithAListSelection) {
    // With a.txt selected in the list there is a second possible target, and the focus alone must
    // decide for the tree.
    KeysActOnTheNode(true);
}

TEST_F(FolderTreePane, KeysInTheListActOnTheList) {
    CShellTreeCtrl* tree = FocusedTreeOnAlbums(true);
    List()->setFocus();
    QCoreApplication::processEvents();
    // With the list focused no docking pane has the focus, which is the state in which the keys
    // must go to the list.
    ASSERT_EQ(frame->GetFocusPane(), nullptr);
    QTest::keyClick(List(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(tree->CutItem(), nullptr);
    EXPECT_EQ(ClipboardFiles(), QStringList({Path("photos/a.txt")}));
}

TEST_F(FolderTreePane, ANodeChosenInTheTreeOpensInTheActiveTab) {
    MakeDir("photos/2024");
    const OwnedList photos = ListOf(Path("photos"));
    ASSERT_TRUE(frame->OpenFolderInNewTab(photos.get(), 1, 0, 0));
    // Selected as the tab's list selects its folder: that opens nothing.
    CShellTreeItem* node = NodeOf("photos");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childCount(), 1);
    // The calls made while the tab was opened are dropped, so that the exact comparison below sees
    // only what choosing the node causes.
    g_tabCalls.clear();

    frame->GetShellTreeCtrl()->setCurrentItem(node->child(0));

    EXPECT_EQ(g_tabCalls, QStringList({"EnterBrowseLayout", "SetMode 1", "BrowsePidl photos/2024"}));
    // The folder opens in the tab that was there; no second one is added.
    EXPECT_EQ(Tabs().size(), 1);
}

TEST_F(FolderTreePane, WithoutATabAVisibleTreeOpensOne) {
    MakeDir("photos");
    frame->show();
    // Selects the root folder's node as a starting point. This must not open a tab yet, as the
    // assertion on Tabs() checks, so that the tab counted later comes from choosing the child.
    CShellTreeItem* node = NodeOf(QString());
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(Tabs().isEmpty());

    frame->GetShellTreeCtrl()->setCurrentItem(node->child(0));

    ASSERT_EQ(Tabs().size(), 1);
    EXPECT_EQ(ViewOf(Tabs().first())->GetFileList()->GetCurrentPath(), Path("photos"));
}

TEST_F(FolderTreePane, TheTreeFollowsTheFolderTheTabBrowsesWithoutBrowsingAgain) {
    MakeDir("photos/2024");
    const OwnedList deep = ListOf(Path("photos/2024"));
    ASSERT_TRUE(frame->OpenFolderInNewTab(deep.get(), 1, 0, 0));
    CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
    // FindPidlItem is used and not NodeOf, because NodeOf would select the node itself and the
    // check of the current item would always pass.
    CShellTreeItem* node = tree->FindPidlItem(deep.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree->currentItem(), node);
    EXPECT_EQ(ViewOf(Tabs().first())->GetFileList()->GetCurrentPath(), Path("photos/2024"));
}

TEST_F(FolderTreePane, ARestoredTabSelectsItsFolderInTheTreeWhenItComesToTheFront) {
    MakeDir("photos/2024");
    MakeDir("notes");
    const OwnedList deep = ListOf(Path("photos/2024"));
    const OwnedList notes = ListOf(Path("notes"));
    ASSERT_NE(frame->RestoreFolderTab(deep.get(), 1, true, 0, 0), nullptr);
    ASSERT_NE(frame->RestoreFolderTab(notes.get(), 1, true, 0, 0), nullptr);
    // The end of start-up loads the active tab.
    frame->RefreshPendingBrowseList();
    CShellTreeCtrl* tree = frame->GetShellTreeCtrl();
    // The tab restored last is the active one, so the tree is expected on notes and not on
    // photos/2024.
    CShellTreeItem* node = tree->FindPidlItem(notes.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree->currentItem(), node);
    g_tabCalls.clear();

    frame->TabArea()->Groups().first()->setCurrentIndex(0);

    node = tree->FindPidlItem(deep.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree->currentItem(), node);
    // The text "Browse" matches both "BrowsePidl" and "EnterBrowseLayout", so neither a new browse
    // nor a change to the browse layout may be recorded when the tab comes to the front.
    EXPECT_FALSE(g_tabCalls.join(',').contains("Browse")) << g_tabCalls.join(',').toStdString();
}

TEST_F(FolderTreePane, AFolderMadeByAnotherProgramInTheShownFolderAppearsInTheTree) {
    MakeDir("photos/2024");
    const OwnedList photos = ListOf(Path("photos"));
    ASSERT_TRUE(frame->OpenFolderInNewTab(photos.get(), 1, 0, 0));
    CShellTreeItem* node = frame->GetShellTreeCtrl()->FindPidlItem(photos.get());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->childCount(), 1);

    MakeDir("photos/2025");
    // What the list's folder watch posts once the change has settled.
    SendMessage(ViewOf(Tabs().first())->GetFileList(), UM_FOLDER_CHANGED, 0, 0);

    // The node is looked up again, because the pointer from before the change need not be valid
    // once the tree has read the folder anew.
    node = frame->GetShellTreeCtrl()->FindPidlItem(photos.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->childCount(), 2);
}

} // namespace
