/*
 * Builds a main frame under a small German language file and checks that menus, actions, tool bar
 * drop-downs and the customize dialog show the translated texts. The fixture holds the language as
 * a member, so it is in force before SetUp makes the frame and stays until after TearDown has
 * deleted it. Texts reach the widgets at two moments: actions and buttons have theirs once the
 * frame is made, while popups get theirs on aboutToShow, which the tests emit themselves instead
 * of opening the menu.
 */
#include <QAction>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Quorbel/shell/CQBCustomizeDialog.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CQBMenuButton.h"
#include "Quorbel/ui/CQBPopupMenu.h"
#include "Quorbel/ui/CQBToolBar.h"
#include "platform/Commands.h"
#include "tests/support/ScopedLanguage.h"

namespace {

// The doubled backslash puts a literal \n into the file text. It parts a command's long
// description from its short label: 32792 gives an action the text "Dokumente", the part after it.
// 33125 has no such mark, and its whole text is the label.
const QByteArray kGerman = "[IDSTR]\n"
                           "57635=Schneidet die Auswahl aus\\nAusschneiden (Strg+X)\n"
                           "32792=Öffnet den Ordner Dokumente in einem neuen Tab\\nDokumente\n"
                           "32808=Benennt die Datei um\\nUmbenennen\n"
                           "33125=Ordnerbereich\n"
                           "[MENU]\n"
                           "ID_FILE=&Datei\n"
                           "ID_EDIT=&Bearbeiten\n"
                           "ID_NEW_TAB=Neuer Tab\n"
                           "ID_VIEW_MODE=Ansichtsmodus\n";

// A frame made with a German language file, with one browse tab.
class LocalizedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(language.Ok());
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame());
        tab = frame->CreateTab(1, nullptr, nullptr, "Pictures");
        ASSERT_NE(tab, nullptr);
        frame->resize(1200, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override { delete frame; }

    ScopedLanguage language{kGerman};
    CMainFrame* frame = nullptr;
    CChildFrame* tab = nullptr;
};

// Titles are compared with their ampersand, so "&Bearbeiten" matches and "Bearbeiten" does not.
// Without a match the result is null, which callers must check.
QMenu* MenuTitled(QMenuBar* bar, const QString& title) {
    for (QAction* popup : bar->actions())
        if (popup->text() == title)
            return popup->menu();
    return nullptr;
}

} // namespace

TEST_F(LocalizedFrameTest, BarsMenusAndDropDownsSpeakTheLanguage) {
    QMenu* edit =
        MenuTitled(frame->findChild<QMenuBar*>(QStringLiteral("MenuBar")), QStringLiteral("&Bearbeiten"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(frame->Action(57635)));
    EXPECT_EQ(frame->Action(57635)->text(), QStringLiteral("Ausschneiden (Strg+X)"));
    // The icon text stops before the bracketed shortcut and keeps the space in front of it, hence
    // the trailing blank.
    EXPECT_EQ(frame->Action(57635)->iconText(), QStringLiteral("Ausschneiden "));
    // The tool tip adds the action's real shortcut after the label, so the translated "(Strg+X)"
    // and "(Ctrl+X)" both appear.
    EXPECT_EQ(frame->Action(57635)->toolTip(), QStringLiteral("Ausschneiden (Strg+X) (Ctrl+X)"));
    EXPECT_EQ(frame->Action(32808)->iconText(), QStringLiteral("Umbenennen"));

    // The New Tab drop-down: its label from "MENU", its entries with their whole texts.
    auto* newTab = frame->StandardToolBar()->findChild<CQBMenuButton*>(QStringLiteral("DropDown32976"));
    ASSERT_NE(newTab, nullptr);
    EXPECT_EQ(newTab->text(), QStringLiteral("Neuer Tab"));
    emit newTab->Popup()->aboutToShow();
    EXPECT_EQ(newTab->Popup()->actions().value(0)->text(),
              QStringLiteral("Öffnet den Ordner Dokumente in einem neuen Tab\nDokumente"));
    // The same command keeps its short label as an action; the drop-down entry above shows the
    // description and label together.
    EXPECT_EQ(frame->Action(32792)->text(), QStringLiteral("Dokumente"));

    // The bar menu translates itself as it opens.
    QMenu* bars = frame->CreateFramePopup(343, 0, frame);
    emit bars->aboutToShow();
    EXPECT_EQ(bars->actions().value(0)->text(), QStringLiteral("Ordnerbereich"));
    // The popup was made for this call, and the test deletes it when done.
    delete bars;

    // The tab's toolbar: the drop-downs, then the quick rotations at the far end.
    QToolBar* list = tab->FileListToolBar();
    ASSERT_NE(qobject_cast<CQBInnerToolBar*>(list), nullptr);
    auto* viewMode = list->findChild<CQBMenuButton*>(QStringLiteral("DropDown32978"));
    ASSERT_NE(viewMode, nullptr);
    EXPECT_EQ(viewMode->text(), QStringLiteral("Ansichtsmodus"));
    QWidget* rotateRight = list->widgetForAction(frame->Action(33712));
    ASSERT_NE(rotateRight, nullptr);
    // right() is the last column inside the button, so the button ends 10 pixels before the bar
    // does. On a bar 800 wide its last column is 789.
    EXPECT_EQ(rotateRight->geometry().right() + 1, list->width() - 10);

    // A picture of the window in that language, for a look by eye.
    QTemporaryDir dir;
    const QString shot = QDir(dir.path()).filePath(QStringLiteral("german-frame.png"));
    EXPECT_TRUE(frame->grab().save(shot));
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(LocalizedFrameTest, CustomizeListsTheTranslatedCommandsByMenu) {
    CQBCustomizeDialog dialog(
        {frame->StandardToolBar()}, [](QToolBar*) { return QList<UINT>(); },
        [this](UINT id) { return frame->Action(id); }, [](QToolBar*) {}, frame);
    // An unknown menu id is refused and adds no category, as the count on the next line shows.
    EXPECT_FALSE(dialog.AddLocalizedMenu(999));
    EXPECT_EQ(dialog.CategoryList()->count(), 1); // "All Commands"
    ASSERT_TRUE(dialog.AddLocalizedMenu(128));
    const int browseCategories = dialog.CategoryList()->count();
    ASSERT_TRUE(dialog.AddLocalizedMenu(130));
    // The picture menu adds no category of its own: its popups carry the same titles.
    EXPECT_EQ(dialog.CategoryList()->count(), browseCategories);
    EXPECT_EQ(dialog.CategoryList()->item(0)->text(), QStringLiteral("Datei"));
    EXPECT_EQ(dialog.CategoryList()->item(browseCategories - 1)->text(), QStringLiteral("All Commands"));

    // Selecting a category refills the command list, so the texts are collected right after the
    // row is set and before another row is chosen.
    auto commandsOf = [&](int row) {
        dialog.CategoryList()->setCurrentRow(row);
        QStringList texts;
        for (int i = 0; i < dialog.CommandList()->count(); ++i)
            texts << dialog.CommandList()->item(i)->text();
        return texts;
    };
    // Row 0 is the File menu, so row 1 is the Edit menu that follows it.
    const QStringList edit = commandsOf(1);
    EXPECT_TRUE(edit.contains(QStringLiteral("Ausschneiden (Strg+X)")));
    EXPECT_TRUE(edit.contains(QStringLiteral("Umbenennen")));
    EXPECT_FALSE(edit.contains(QStringLiteral("Dokumente")));
    const QStringList all = commandsOf(browseCategories - 1);
    // The command is listed once even though two menus have been added; a command found again must
    // not be repeated.
    EXPECT_EQ(all.count(QStringLiteral("Ausschneiden (Strg+X)")), 1);
    EXPECT_TRUE(all.contains(QStringLiteral("Dokumente")));
    // The frame's own actions keep their texts.
    EXPECT_EQ(frame->Action(32808)->text(), QStringLiteral("Umbenennen"));
}
