/*
 * Checks the texts that toolbars, tool tips, menus and drop-downs take from a small language text
 * installed for the length of each test. Actions are made with a built-in caption, bound to a
 * command id and handed to a bar or menu; the id selects the language line, and each kind of
 * widget shows its own part of it. Toolbars take the text when an action is added or inserted,
 * popup menus when they are about to show. The last test looks at button positions only.
 */
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/LangHelper.h"
#include "Quorbel/ui/CQBMenuButton.h"
#include "Quorbel/ui/CQBPopupMenu.h"
#include "Quorbel/ui/CQBToolBar.h"
#include "platform/Commands.h"
#include "tests/support/ScopedLanguage.h"

namespace {

// A few commands with the shapes language texts come in.
const QByteArray kLanguage = "[IDSTR]\n"
                             "33711=Turns the picture to the left\\nRotate &Left (Ctrl+L)\n"
                             "33600=Shows the map\\nMap\n"
                             "32976=Opens a new tab\\nNew Tab\n"
                             "33700=Plain text without a description\n"
                             "[MENU]\n"
                             "ID_VIEW=Ansicht\n"
                             "ID_SORT_BY=Sortieren nach\n";

class LocalizedBarsTest : public ::testing::Test {
protected:
    // The action has to be bound to its id before it goes to a bar or menu, since the language
    // text is looked up by that id. The parent owns the action.
    QAction* Command(UINT id, const QString& builtIn, QObject* parent) {
        auto* action = new QAction(builtIn, parent);
        actions.Bind(action, id);
        return action;
    }

    // Declared ahead of the actions, so the language text is in place before they are made and is
    // taken back only after they are gone.
    ScopedLanguage language{kLanguage};
    CommandActions actions{[]() -> CommandTarget* { return nullptr; }};
};

} // namespace

TEST_F(LocalizedBarsTest, ToolbarLabelsComeFromTheCommandRule) {
    ASSERT_TRUE(language.Ok());
    // 33711 goes through the whole rule: the line feed drops the description and leaves "Rotate
    // &Left (Ctrl+L)", and the cut at the bracket leaves "Rotate &Left ", ampersand included.
    // 33700 has no line feed, so the entire line is the label.
    const struct {
        UINT id;
        const char* builtIn;
        const char* label;
    } cases[] = {
        {33711, "Rotate Left", "Rotate &Left "}, // cut before the bracket, the blank kept
        {33600, "Built-in map", "Map"},          // the part after the line feed
        {33700, "Built-in", "Plain text without a description"},
        {33701, "Built-in label", "Built-in label"}, // no language text: the built-in label
    };
    CQBToolBar bar;
    for (const auto& c : cases) {
        QAction* action = Command(c.id, QLatin1String(c.builtIn), &bar);
        bar.addAction(action);
        // The label goes into the icon text, so the action's own text stays as built in and a menu
        // that shares the action does not change with the bar.
        EXPECT_EQ(action->iconText(), QLatin1String(c.label)) << c.id;
        EXPECT_EQ(action->text(), QLatin1String(c.builtIn)) << c.id;
    }
    EXPECT_EQ(CommandLangText(0), QString());
    EXPECT_EQ(CommandLangText(UINT(-1)), QString());
    // A popup is looked up by its caption instead of an id: "Sort &By" has to reach ID_SORT_BY,
    // without the ampersand, in capitals and with an underscore for the blank.
    EXPECT_EQ(PopupLangText(QStringLiteral("&View")), QStringLiteral("Ansicht"));
    EXPECT_EQ(PopupLangText(QStringLiteral("Sort &By")), QStringLiteral("Sortieren nach"));
}

TEST_F(LocalizedBarsTest, ToolTipNamesTheKeyAndTheMenuEntryKeepsItsText) {
    QMenu menu;
    CQBToolBar bar;
    QAction* newTab = Command(32976, QStringLiteral("&New Tab"), &bar);
    newTab->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    menu.addAction(newTab);
    // Translating the menu first turns "&New Tab" into "New Tab"; adding the action to the bar
    // afterwards must leave that text alone.
    LoadLangText(&menu, QString());
    bar.addAction(newTab);
    EXPECT_EQ(newTab->toolTip(), QStringLiteral("New Tab (Ctrl+N)"));
    EXPECT_EQ(newTab->text(), QStringLiteral("New Tab"));
    // Inserted as well as added.
    QAction* map = Command(33600, QStringLiteral("Map"), &bar);
    bar.insertAction(newTab, map);
    EXPECT_EQ(map->toolTip(), QStringLiteral("Map"));
}

TEST_F(LocalizedBarsTest, MenuBarSplitsTheTextWhileTheDropDownShowsItWhole) {
    CQBMenuBar bar;
    // The callback builds the menus with built-in captions, and they are expected translated once
    // CreateFromMenu returns, submenus included. 33701 has no language line, so "By &Name" keeps
    // its ampersand.
    bar.CreateFromMenu([this](QMenuBar* menus) {
        QMenu* view = menus->addMenu(QStringLiteral("&View"));
        view->addAction(Command(33600, QStringLiteral("&Map"), view));
        QMenu* sort = view->addMenu(QStringLiteral("Sort &By"));
        sort->addAction(Command(33701, QStringLiteral("By &Name"), sort));
    });
    QMenu* view = bar.actions().value(0)->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(bar.actions()[0]->text(), QStringLiteral("Ansicht"));
    EXPECT_EQ(view->actions()[0]->text(), QStringLiteral("Map"));
    EXPECT_EQ(view->actions()[1]->text(), QStringLiteral("Sortieren nach"));
    EXPECT_EQ(view->actions()[1]->menu()->actions()[0]->text(), QStringLiteral("By &Name"));

    // A drop-down made from the same menu: its own entries, whole texts, the states kept.
    view->actions()[0]->setEnabled(false);
    // The disabled state and the default action are set before the button is made, so finding them
    // in its popup shows that they were carried over.
    view->setDefaultAction(view->actions()[0]);
    CQBToolBar toolBar;
    auto* dropDown = new CQBMenuButton(32978, view, QIcon(), QStringLiteral("View Mode"), &actions, &toolBar);
    toolBar.addAction(dropDown);
    CQBPopupMenu* popup = dropDown->Popup();
    ASSERT_EQ(popup->actions().size(), 2);
    emit popup->aboutToShow();
    QAction* map = popup->actions()[0];
    // A separate action lets the same command read "Map" in the menu bar and the whole line here;
    // one shared action could hold only one of the two texts.
    EXPECT_NE(map, view->actions()[0]);
    EXPECT_EQ(CommandActions::CommandIdOf(map), 33600u);
    EXPECT_EQ(map->text(), QStringLiteral("Shows the map\nMap"));
    EXPECT_FALSE(map->isEnabled());
    EXPECT_EQ(popup->defaultAction(), map);
    EXPECT_EQ(popup->actions()[1]->text(), QStringLiteral("Sortieren nach"));
    EXPECT_EQ(view->actions()[0]->text(), QStringLiteral("Map"));
    // The button keeps its own label and opens the drop-down beside its arrow.
    auto* button = qobject_cast<QToolButton*>(toolBar.widgetForAction(dropDown));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("View Mode"));
    EXPECT_EQ(button->menu(), popup);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    toolBar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(LocalizedBarsTest, PopupMenuTranslatesItselfBeforeItOpens) {
    CQBPopupMenu menu;
    QAction* map = Command(33600, QStringLiteral("&Map"), &menu);
    menu.addAction(map);
    // Still the built-in text: nothing is translated until the menu is about to show. Unlike the
    // drop-down above, this menu then shows only the part after the line feed.
    EXPECT_EQ(map->text(), QStringLiteral("&Map"));
    emit menu.aboutToShow();
    EXPECT_EQ(map->text(), QStringLiteral("Map"));
}

TEST_F(LocalizedBarsTest, InnerToolBarKeepsTheQuickRotationsAtTheFarEnd) {
    const struct {
        Qt::Orientation orientation;
        QSize sizes[2];
    } cases[] = {{Qt::Horizontal, {QSize(700, 40), QSize(1200, 40)}},
                 {Qt::Vertical, {QSize(40, 500), QSize(40, 900)}}};
    for (const auto& c : cases) {
        CQBInnerToolBar bar;
        bar.setOrientation(c.orientation);
        QList<QAction*> dropDowns;
        for (UINT id : {32978u, 32822u, 32828u, 32826u, 33476u}) {
            dropDowns.append(Command(id, QStringLiteral("Drop %1").arg(id), &bar));
            bar.addAction(dropDowns.last());
        }
        QAction* left = Command(33711, QStringLiteral("L"), &bar);
        QAction* right = Command(33712, QStringLiteral("R"), &bar);
        bar.addActions({left, right});
        // The second size reuses the bar already laid out at the first, so the space before the
        // rotations has to grow with the bar.
        for (const QSize& size : c.sizes) {
            bar.resize(size);
            bar.show();
            QCoreApplication::processEvents();
            const QRect first = bar.widgetForAction(dropDowns[0])->geometry();
            const QRect fifth = bar.widgetForAction(dropDowns[4])->geometry();
            const QRect l = bar.widgetForAction(left)->geometry();
            const QRect r = bar.widgetForAction(right)->geometry();
            if (c.orientation == Qt::Horizontal) {
                // QRect::right() is the last pixel inside, hence the + 1: at a width of 700 the
                // last button ends at 690, leaving 10 pixels free.
                EXPECT_EQ(r.right() + 1, size.width() - 10) << size.width();
                EXPECT_LE(l.right(), r.left());
                EXPECT_GE(l.left(), r.left() - l.width() - 8);
                EXPECT_LT(first.left(), 20);
                EXPECT_LT(fifth.right(), l.left() - 50);
            } else {
                EXPECT_EQ(r.bottom() + 1, size.height() - 10) << size.height();
                EXPECT_LE(l.bottom(), r.top());
                EXPECT_LT(first.top(), 20);
                EXPECT_LT(fifth.bottom(), l.top() - 50);
            }
        }
    }
}
