// The send-to-folder panel's tree: new folders made and named in place, and nothing else renamed.
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Quorbel/browser/CSendShellTreeCtrl.h"
#include "platform/MessageBox.h"
#include "support/ScopedLanguage.h"

namespace {

// Runs the send-to tree over a real temporary folder holding alpha and beta/inner, and checks both
// the nodes and the disk after each step. NewFolder makes a folder under the current node at once
// and opens an editor on its label; the tests then type a name through that editor or call
// OnEndLabelEdit directly. NewNode gives the one node that may still be named and is null once
// naming has ended. Message boxes are caught by a hook and their texts collected in boxes.
class SendShellTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Resolves symbolic links in the temporary path, as the tests compare paths as plain
        // strings.
        m_root = QDir(m_dir.path()).canonicalPath();
        for (const char* folder : {"alpha", "beta/inner"})
            ASSERT_TRUE(QDir(m_root).mkpath(QString::fromLatin1(folder)));
        language = std::make_unique<ScopedLanguage>(
            "[QUORBEL]\nID_NEW_FOLDERNAME=New Folder\n[ERR]\nID_INVALID_NEWFOLDER=Cannot make %s.\n");
        ASSERT_TRUE(language->Ok());
        // Answers each box with OK at once; a real one would wait for a user and hang the test.
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return IDOK;
        });
        tree = std::make_unique<CSendShellTreeCtrl>(nullptr, m_root);
        tree->resize(300, 400);
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    }
    // The tree goes first, while the hook and the language it uses are still there. The hook
    // captures this fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override {
        tree.reset();
        SetMessageBoxHook({});
        language.reset();
    }
    QTreeWidgetItem* Top() const { return tree->topLevelItem(0); }
    QStringList Names(QTreeWidgetItem* node) const {
        QStringList names;
        for (int i = 0; i < node->childCount(); ++i)
            names << node->child(i)->text(0);
        return names;
    }
    // The open editor; one closed is deleted later, so those still pending go first.
    QLineEdit* Editor() const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tree->viewport()->findChild<QLineEdit*>();
    }
    // Types the name into the open editor and ends the edit with key.
    void Name(const QString& text, Qt::Key key) {
        QLineEdit* editor = Editor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, key);
        // Lets the events left over from closing the editor run, so the caller sees the finished
        // rename.
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    QString m_root;
    QStringList boxes;
    std::unique_ptr<ScopedLanguage> language;
    std::unique_ptr<CSendShellTreeCtrl> tree;
};

TEST_F(SendShellTreeTest, NewFolderTwiceGivesTheBaseNameAndThenTwo) {
    ASSERT_EQ(Names(Top()), (QStringList{"alpha", "beta"}));
    ASSERT_TRUE(tree->NewFolder());
    EXPECT_EQ(tree->NewNode()->text(0), QStringLiteral("New Folder"));
    Name(QString(), Qt::Key_Escape);
    // NewFolder works under the current node, so the root is selected again to put the second
    // folder beside the first. There "New Folder" is taken, and the number starts at 2.
    tree->setCurrentItem(Top());
    ASSERT_TRUE(tree->NewFolder());
    EXPECT_EQ(tree->NewNode()->text(0), QStringLiteral("New Folder (2)"));
    EXPECT_TRUE(QDir(m_root + "/New Folder (2)").exists());
    EXPECT_EQ(Names(Top()), (QStringList{"New Folder", "New Folder (2)", "alpha", "beta"}));
}

// An ordinary node such as alpha opens no editor. The node just made does, but only until it has a
// name: after Return, NewNode is null and Trip can be edited no more than alpha.
TEST_F(SendShellTreeTest, OnlyTheNewNodeCanBeRenamed) {
    QTreeWidgetItem* alpha = Top()->child(0);
    tree->setCurrentItem(alpha);
    tree->editItem(alpha);
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_TRUE(tree->NewFolder());
    EXPECT_NE(Editor(), nullptr);
    Name(QStringLiteral("Trip"), Qt::Key_Return);
    EXPECT_TRUE(QDir(m_root + "/alpha/Trip").exists());
    EXPECT_EQ(tree->NewNode(), nullptr);
    QTreeWidgetItem* trip = alpha->child(0);
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->text(0), QStringLiteral("Trip"));
    tree->editItem(trip);
    EXPECT_EQ(Editor(), nullptr) << "named once, it is an ordinary node";
}

// The folder is on the disk before the editor opens, so Escape drops only the typed text: "New
// Folder" stays and "Other" is never made.
TEST_F(SendShellTreeTest, EscapeKeepsTheProposedName) {
    ASSERT_TRUE(tree->NewFolder());
    Name(QStringLiteral("Other"), Qt::Key_Escape);
    EXPECT_TRUE(QDir(m_root + "/New Folder").exists());
    EXPECT_FALSE(QDir(m_root + "/Other").exists());
    EXPECT_EQ(tree->NewNode(), nullptr);
}

TEST_F(SendShellTreeTest, ANameTakenOrInvalidKeepsTheOldOne) {
    ASSERT_TRUE(tree->NewFolder());
    CSendShellTreeItem* node = tree->NewNode();
    // One name that a sibling already has and one with a path separator. Both are refused with
    // false, and the node stays the new one, so it can still be named.
    for (const char* name : {"alpha", "a/b"}) {
        EXPECT_FALSE(tree->OnEndLabelEdit(node, QString::fromLatin1(name))) << name;
        EXPECT_EQ(node->text(0), QStringLiteral("New Folder")) << name;
        EXPECT_TRUE(QDir(m_root + "/New Folder").exists()) << name;
        EXPECT_EQ(tree->NewNode(), node) << name;
    }
    EXPECT_TRUE(QDir(m_root + "/alpha").exists());
    EXPECT_FALSE(QDir(m_root + "/a").exists());
}

TEST_F(SendShellTreeTest, AFolderThatCannotBeMadeIsReported) {
    // The selected folder went away since it was listed.
    tree->setCurrentItem(Top()->child(1));
    ASSERT_TRUE(QDir(m_root + "/beta").removeRecursively());
    EXPECT_FALSE(tree->NewFolder());
    // The box names the full path of the folder that could not be made, put in place of %s in the
    // language text.
    EXPECT_EQ(boxes, QStringList{"Cannot make " + m_root + "/beta/New Folder."});
    EXPECT_EQ(tree->NewNode(), nullptr);
}

TEST_F(SendShellTreeTest, RefreshAddsAndRemovesAndFindIgnoresCase) {
    QTreeWidgetItem* top = Top();
    ASSERT_TRUE(QDir(m_root).mkdir("gamma"));
    ASSERT_TRUE(QDir(m_root + "/alpha").removeRecursively());
    tree->RefreshNode(static_cast<CSendShellTreeItem*>(top));
    EXPECT_EQ(Names(top), (QStringList{"beta", "gamma"}));
    // Opens beta so that inner has a node to be found. The search path is then all in capitals and
    // ends in a slash, and neither may keep it from matching.
    top->child(0)->setExpanded(true);
    EXPECT_EQ(tree->FindNodeByPath(top, (m_root + "/BETA/Inner/").toUpper()), top->child(0)->child(0));
    EXPECT_EQ(tree->FindNodeByPath(top, m_root + "/nothing"), nullptr);
}

} // namespace
