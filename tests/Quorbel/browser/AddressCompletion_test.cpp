// Completing a typed folder path in the address field from the disk.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "Quorbel/browser/AddressFieldFixture.h"
#include "Quorbel/browser/CACListWnd.h"

namespace {

// Starts each test with the bar in edit mode and an empty field over one folder. Of its six
// entries, two begin with a dot and must stay out of the completions.
class AddressCompletionTest : public AddressFieldFixture {
protected:
    void SetUp() override {
        AddressFieldFixture::SetUp();
        for (const char* folder : {"pics/Alpha", "pics/Alps", "pics/.cache"})
            MakeDir(folder);
        for (const char* file : {"pics/alpine.jpg", "pics/beta.png", "pics/.hidden"})
            MakeFile(file);
        // Recording the ids lets a test check that Enter sent a command, and that it sent it only
        // once.
        bar->SetCommandSink([this](UINT id) {
            commands << id;
            return true;
        });
        bar->show();
        bar->SetEditMode(true);
        // Edit mode shows the bar's current path in the field, so the field is emptied before a
        // test types into it.
        Combo()->Edit()->clear();
    }
    void Type(const QString& text) const { QTest::keyClicks(Combo(), text); }
    CACListWnd* List() const { return Combo()->Edit()->CompletionList(); }
    // A hidden list counts as empty, so rows left from an earlier text are not mistaken for shown
    // ones.
    QStringList Shown() const { return List()->isVisible() ? List()->Display() : QStringList(); }

    QList<UINT> commands;
};

TEST_F(AddressCompletionTest, AFolderAndASlashListItsEntriesWithoutDotEntries) {
    Type(Path("pics/"));
    // Folders end in a slash and files do not. The order ignores case: alpine.jpg stands between
    // Alpha and Alps, where a plain comparison of character codes would put it last of the three.
    EXPECT_EQ(Shown(), QStringList({Path("pics/Alpha/"), Path("pics/alpine.jpg"), Path("pics/Alps/"),
                                    Path("pics/beta.png")}));
}

TEST_F(AddressCompletionTest, TwoMoreLettersNarrowTheList) {
    Type(Path("pics/al"));
    EXPECT_EQ(Shown(), QStringList({Path("pics/Alpha/"), Path("pics/alpine.jpg"), Path("pics/Alps/")}));
    // Typing continues from "pics/al", so the field now ends in "pics/alps", which matches Alps
    // although the case differs.
    Type("ps");
    EXPECT_EQ(Shown(), QStringList({Path("pics/Alps/")}));
}

TEST_F(AddressCompletionTest, ShortTextsAndACaretInsideHideTheList) {
    Type(Path("pics/"));
    ASSERT_TRUE(List()->isVisible());
    // The caret moves in front of the last slash, so the next letter gives "picsx/" with text
    // still to the right of the caret.
    QTest::keyClick(Combo(), Qt::Key_Left);
    Type("x");
    EXPECT_FALSE(List()->isVisible());

    Combo()->Edit()->clear();
    Type("/t");
    EXPECT_FALSE(List()->isVisible());
}

TEST_F(AddressCompletionTest, DownPutsTheEntryInWithoutItsSlash) {
    Type(Path("pics/Al"));
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(Combo()->GetEditText(), Path("pics/Alpha"));
    EXPECT_TRUE(List()->isVisible());
    // The first Down changed the field to "pics/Alpha", yet the list still belongs to the typed
    // "pics/Al". That is why the second Down reaches the next row.
    QTest::keyClick(Combo(), Qt::Key_Down);
    EXPECT_EQ(Combo()->GetEditText(), Path("pics/alpine.jpg"));
}

TEST_F(AddressCompletionTest, EnterWithTheListOpenClosesItAndGoesOnce) {
    Type(Path("pics/Al"));
    QTest::keyClick(Combo(), Qt::Key_Down);
    QTest::keyClick(Combo(), Qt::Key_Return);
    EXPECT_FALSE(List()->isVisible());
    // Exactly one command: Enter closes the list and navigates in the same key press, without a
    // second command for the closing.
    EXPECT_EQ(commands, QList<UINT>({CBreadcrumbBar::kComboCommand}));
    EXPECT_EQ(bar->GetPath(), Path("pics/Alpha"));
}

TEST_F(AddressCompletionTest, EnterGivesTheFocusToTheWindowAndTheBarItsCrumbsBack) {
    // The bar needs a parent here, because the test checks that the focus goes back to the window
    // around it.
    QWidget window;
    auto* tabBar = new CBreadcrumbBar(&window);
    tabBar->SetCommandSink([this](UINT id) {
        commands << id;
        return true;
    });
    window.show();
    window.activateWindow();
    // A widget has the focus only while its window is active, so the focus checks below depend on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tabBar->SetEditMode(true);
    ASSERT_TRUE(tabBar->GetAddressCombo()->hasFocus());
    QTest::keyClicks(tabBar->GetAddressCombo(), Path("pics/Alps"));
    QTest::keyClick(tabBar->GetAddressCombo(), Qt::Key_Return);
    EXPECT_EQ(commands, QList<UINT>({CBreadcrumbBar::kComboCommand}));
    EXPECT_TRUE(window.hasFocus());
    EXPECT_FALSE(tabBar->IsEditMode());
    // Escape gives the typing up the same way.
    tabBar->SetEditMode(true);
    QTest::keyClick(tabBar->GetAddressCombo(), Qt::Key_Escape);
    EXPECT_TRUE(window.hasFocus());
    EXPECT_FALSE(tabBar->IsEditMode());
    // Still the one command from Enter; Escape adds none.
    EXPECT_EQ(commands.size(), 1);
}

TEST_F(AddressCompletionTest, AClickedRowGoesIntoTheField) {
    Type(Path("pics/b"));
    ASSERT_EQ(Shown(), QStringList({Path("pics/beta.png")}));
    // The point lies in the middle of the first row: with a row height of 20 it would be at y =
    // 11.
    QTest::mouseClick(List(), Qt::LeftButton, {}, QPoint(10, List()->RowHeight() / 2 + 1));
    EXPECT_EQ(Combo()->GetEditText(), Path("pics/beta.png"));
}

TEST_F(AddressCompletionTest, ControlVPastesIntoTheFieldNotTheWindowsShortcut) {
    // The action has the same key as the field's own paste. Qt offers a key to the focused widget
    // before it triggers a shortcut, so the field can claim Ctrl+V and the counter stays at 0.
    QAction paste(bar.get());
    paste.setShortcut(QKeySequence::Paste);
    int pasted = 0;
    QObject::connect(&paste, &QAction::triggered, [&pasted] { ++pasted; });
    bar->addAction(&paste);
    bar->activateWindow();
    // Shortcuts fire only in an active window, so without this wait a count of 0 would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.get()));
    Combo()->setFocus();
    QGuiApplication::clipboard()->setText(Path("pics/"));
    QTest::keyClick(Combo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasted, 0);
    EXPECT_EQ(Combo()->GetEditText(), Path("pics/"));
    // Pasted text opens the list as typed text does, again without the two dot entries.
    EXPECT_EQ(Shown().size(), 4);
}

} // namespace
