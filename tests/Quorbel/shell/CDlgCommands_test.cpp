/*
 * Checks how the command dialog turns a menu tree into categories, rows and a choice. CommandMenu
 * builds real menus whose actions carry their id in the "commandId" property, and the dialog gets
 * those actions with a function that returns the prompt for an id. SelectCategory() moves the
 * dialog's category list, and Rows() reads the command list that results.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "Quorbel/shell/CCommandsListBox.h"
#include "Quorbel/shell/CDlgCommands.h"

namespace {

// A menu tree: "File" (Open with its shortcut, Copy), "View" (Full Screen, "Sort" (By Name,
// By Date)), "Edit" (Copy again), an empty "Help" and a top-level command.
class CommandMenu {
public:
    CommandMenu() {
        QMenu* file = bar.addMenu("&File");
        Add(file, 1, "&Open\tCtrl+O");
        file->addSeparator();
        Add(file, 2, "&Copy");
        QMenu* view = bar.addMenu("&View");
        Add(view, 3, "F&ull Screen");
        QMenu* sort = view->addMenu("&Sort");
        // Name stands before Date and has the higher id, so menu order can be told from sorting by
        // text or by id.
        Add(sort, 5, "By &Name");
        Add(sort, 4, "By &Date");
        QMenu* edit = bar.addMenu("&Edit");
        Add(edit, 2, "&Copy");
        bar.addMenu("&Help");
        // Placed on the bar itself, so it belongs to no category and is listed under All Commands
        // without a path.
        QAction* top = bar.addAction("&Refresh");
        top->setProperty("commandId", 6u);
    }
    QMenuBar bar;

private:
    void Add(QMenu* menu, UINT id, const char* text) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setProperty("commandId", id);
    }
};

QStringList Rows(const CDlgCommands& dialog) {
    QStringList rows;
    for (int i = 0; i < dialog.CommandList()->count(); ++i)
        rows << dialog.CommandList()->item(i)->text();
    return rows;
}

void SelectCategory(CDlgCommands& dialog, const QString& name) {
    const QList<QListWidgetItem*> found = dialog.CategoryList()->findItems(name, Qt::MatchExactly);
    // Stops before first() would be called on an empty list.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    dialog.CategoryList()->setCurrentItem(found.first());
}

} // namespace

TEST(CDlgCommands, SubMenusBecomeCategoriesInMenuOrderWithTheAllCategoryLast) {
    CommandMenu menu;
    CDlgCommands dialog(menu.bar.actions(), [](UINT id) { return QString("prompt %1").arg(id); });
    // The empty Help menu makes no category.
    EXPECT_EQ(dialog.Categories(), (QStringList{"File", "View", "Sort", "Edit"}));
    ASSERT_EQ(dialog.CategoryList()->count(), 5);
    // All Commands is a row of the list but is not in Categories(), which is why there are five
    // rows for four names.
    EXPECT_EQ(dialog.CategoryList()->item(4)->text(), "All Commands");
    EXPECT_EQ(dialog.CategoryList()->currentRow(), 0);
    // The shortcut after the tab goes; paths go in other categories than all.
    EXPECT_EQ(Rows(dialog), (QStringList{"Open", "Copy"}));
    SelectCategory(dialog, "Sort");
    EXPECT_EQ(Rows(dialog), (QStringList{"Sort \\ By Name", "Sort \\ By Date"}));
    SelectCategory(dialog, "Edit");
    EXPECT_EQ(Rows(dialog), (QStringList{"Copy"}));
}

TEST(CDlgCommands, AllCommandsAreSortedByPathAndACommandInTwoMenusIsInBoth) {
    CommandMenu menu;
    CDlgCommands dialog(menu.bar.actions(), {});
    SelectCategory(dialog, "All Commands");
    EXPECT_EQ(Rows(dialog),
              (QStringList{"Edit \\ Copy", "File \\ Copy", "File \\ Open", "Refresh", "View \\ Full Screen",
                           "View \\ Sort \\ By Date", "View \\ Sort \\ By Name"}));
    int copies = 0;
    // Categories() leaves out All Commands, so Copy is counted once under File and once under
    // Edit.
    for (const QString& category : dialog.Categories())
        for (const CommandEntry& entry : dialog.Entries(category))
            copies += entry.id == 2;
    EXPECT_EQ(copies, 2);
}

TEST(CDlgCommands, ChoosingACommandShowsItsPromptAndEmptyMenusLeaveNoChoice) {
    CommandMenu menu;
    CDlgCommands dialog(menu.bar.actions(), [](UINT id) { return QString("prompt %1").arg(id); });
    EXPECT_EQ(dialog.Chosen(), nullptr);
    // Row 1 of File is Copy with id 2. Going to another category afterwards drops the choice and
    // empties the description.
    dialog.CommandList()->setCurrentRow(1);
    ASSERT_NE(dialog.Chosen(), nullptr);
    EXPECT_EQ(dialog.Chosen()->id, 2u);
    EXPECT_EQ(dialog.Description()->text(), "prompt 2");
    SelectCategory(dialog, "View");
    EXPECT_EQ(dialog.Chosen(), nullptr);
    EXPECT_EQ(dialog.Description()->text(), "");

    QMenuBar empty;
    empty.addMenu("&File");
    CDlgCommands none(empty.actions(), {});
    EXPECT_TRUE(none.Categories().isEmpty());
    EXPECT_EQ(none.CommandList()->count(), 0);
    // Accepting without a choice has to work and leave Chosen() null.
    none.accept();
    EXPECT_EQ(none.Chosen(), nullptr);
}

TEST(CDlgCommands, RowsAreAsHighAsAMenuItem) {
    CCommandsListBox list;
    list.AddRow(QIcon(), "Open");
    EXPECT_EQ(list.sizeHintForRow(0), 22);
}
