/*
 * Checks the menu a docking pane builds for itself and the commands behind its entries. Each test
 * starts with a fresh window that is already on screen. CreatePaneMenu derives the entries from
 * the pane's features and its present state, and the caller deletes the menu. OnPaneCommand
 * carries out an entry by its id: 33441 floats the pane, 33442 docks it and 33445 hides it.
 */
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "Quorbel/shell/DockingPanes.h"
#include "platform/Commands.h"
#include "tests/support/ScopedLanguage.h"

namespace {

// A window with one pane docked at the left.
class PaneMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(900, 600);
        pane = new CQBDockablePane(33125, QStringLiteral("Folders"), &window);
        window.addDockWidget(Qt::LeftDockWidgetArea, pane);
        window.show();
        // Sizes and places are settled only once the window is on screen. A failure here keeps the
        // test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Enabled and checked of each entry, in the menu's order.
    static QString States(QMenu* menu) {
        // Two characters for each entry, with a dash for a state that is off. "E- EC" means that
        // the first entry can be chosen but has no check mark, and the second can be chosen and
        // has one.
        QString states;
        for (QAction* entry : menu->actions())
            states += QStringLiteral("%1%2 ")
                          .arg(entry->isEnabled() ? QLatin1Char('E') : QLatin1Char('-'))
                          .arg(entry->isChecked() ? QLatin1Char('C') : QLatin1Char('-'));
        return states.trimmed();
    }

    QMainWindow window;
    // The window is its parent and deletes it.
    CQBDockablePane* pane = nullptr;
};

} // namespace

TEST_F(PaneMenuTest, EntriesFollowWhatThePaneAllows) {
    // Against the first case, taking away Closable changes only the last entry and taking away
    // Floatable only the first. The third and fourth entries stay disabled in each case.
    const struct {
        const char* name;
        QDockWidget::DockWidgetFeatures features;
        bool floating;
        const char* states; // Floating, Docking, Tabbed Document, Auto Hide, Hide
    } cases[] = {
        {"docked",
         QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable,
         false, "E- EC -- -- E-"},
        {"floating",
         QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable,
         true, "EC E- -- -- E-"},
        {"not closable", QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable, false,
         "E- EC -- -- --"},
        {"cannot float", QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable, false,
         "-- EC -- -- E-"},
    };
    for (const auto& c : cases) {
        pane->setFeatures(c.features);
        // The cases share one pane, so both properties are set each time; otherwise the case after
        // "floating" would start with a floating pane.
        pane->setFloating(c.floating);
        const std::unique_ptr<QMenu> menu(pane->CreatePaneMenu(nullptr));
        ASSERT_NE(menu, nullptr) << c.name;
        // Must be fatal, since the next line reads the first entry.
        ASSERT_EQ(menu->actions().size(), 5);
        EXPECT_EQ(CommandActions::CommandIdOf(menu->actions()[0]), 33441u);
        EXPECT_EQ(States(menu.get()), QLatin1String(c.states)) << c.name;
    }
    pane->setFloating(false);
    pane->setAllowedAreas(Qt::NoDockWidgetArea);
    pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable);
    const std::unique_ptr<QMenu> noSide(pane->CreatePaneMenu(nullptr));
    // With no side allowed and Movable gone, Docking can't be chosen but keeps its check mark: the
    // mark shows where the pane is now, not what it may do.
    EXPECT_EQ(States(noSide.get()), QStringLiteral("E- -C -- -- E-"));
    // Neither floating nor docking: no menu at all.
    pane->setFeatures(QDockWidget::DockWidgetClosable);
    EXPECT_EQ(pane->CreatePaneMenu(nullptr), nullptr);
}

TEST_F(PaneMenuTest, EntriesSpeakTheChosenLanguage) {
    // The file holds a backslash and an n, which part a description from the entry's name; only
    // "Schwebend" becomes the text. 33445 has no such mark and is used whole. 33442 is not listed
    // and keeps its built-in text.
    ScopedLanguage language("[IDSTR]\n33441=Lets the pane float\\nSchwebend\n33445=Ausblenden\n");
    ASSERT_TRUE(language.Ok());
    const std::unique_ptr<QMenu> menu(pane->CreatePaneMenu(nullptr));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Schwebend"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&Docking"));
    EXPECT_EQ(menu->actions()[4]->text(), QStringLiteral("Ausblenden"));
}

TEST_F(PaneMenuTest, FloatingThenDockingPutsThePaneBackAndHideHidesIt) {
    const QRect docked = pane->geometry();
    pane->OnPaneCommand(33441);
    EXPECT_TRUE(pane->isFloating());
    const QRect floated(200, 150, 260, 300);
    pane->setGeometry(floated);
    // Lets the move and resize events arrive before the pane is docked again.
    QCoreApplication::processEvents();
    pane->OnPaneCommand(33442);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->isFloating());
    EXPECT_EQ(window.dockWidgetArea(pane), Qt::LeftDockWidgetArea);
    // Only the corner is compared, so the pane may come back with another size.
    EXPECT_EQ(pane->geometry().topLeft(), docked.topLeft());
    // Floating again comes back where it floated last.
    pane->OnPaneCommand(33441);
    QCoreApplication::processEvents();
    EXPECT_EQ(pane->geometry(), floated);
    pane->OnPaneCommand(33442);
    pane->OnPaneCommand(33445);
    EXPECT_TRUE(pane->isHidden());
}
