/*
 * Checks how command names are read out of a menu tree, for one id and as a list in a combo box,
 * and how text reaches the clipboard. The fixture builds a fresh menu for each menu test, with ids
 * kept in a property of the actions. Both lookups clean the text the same way: marks, shortcut and
 * tab go.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <gtest/gtest.h>

#include "QBCommon/Clipboard.h"
#include "QBCommon/MenuStrings.h"
#include "platform/WinTypes.h"

namespace {

// The id travels as the dynamic property "commandId"; an action without it is no command for the
// lookups. The menu owns the returned action.
QAction* AddCommand(QMenu* menu, const QString& text, UINT id) {
    QAction* action = menu->addAction(text);
    action->setProperty("commandId", id);
    return action;
}

// File > &Open, Save && Close; Edit > &Copy\tCtrl+C, Transform\tx > Rotate, (deeper levels).
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QMenu* file = m_root.addMenu("&File");
        AddCommand(file, "&Open...", 100);
        file->addSeparator();
        AddCommand(file, "Save && Close", 101);
        file->addAction("No command here");
        QMenu* edit = m_root.addMenu("&Edit");
        AddCommand(edit, "&Copy\tCtrl+C", 200);
        QMenu* transform = edit->addMenu("&Transform\\tShift+T");
        AddCommand(transform, "&Rotate", 210);
        // Each level goes inside the one before, so Edit is the first, Transform the second and
        // "Level 6" the sixth. The combo box test expects nothing from the sixth: id 306 is
        // missing from its list.
        QMenu* level = transform;
        for (int depth = 3; depth <= 6; ++depth) {
            level = level->addMenu(QString("Level %1").arg(depth));
            AddCommand(level, QString("Deep %1").arg(depth), 300 + depth);
        }
        AddCommand(&m_root, "&About", 900);
    }

    QMenu m_root;
};

} // namespace

// Id 0 gives "None" even without a menu. A doubled mark disappears completely here, leaving two
// blanks in "Save  Close", whereas RemoveAnd would keep one mark.
TEST_F(MenuFixture, GetMenuItemString) {
    const struct {
        int id;
        const char* text;
    } cases[] = {{0, "None"},   {100, "Open..."}, {101, "Save  Close"},
                 {200, "Copy"}, {210, "Rotate"},  {900, "About"}};
    for (const auto& c : cases) {
        QString out = "stale";
        GetMenuItemString(out, &m_root, c.id);
        EXPECT_EQ(out, c.text) << c.id;
    }
    QString kept = "Prev&ious\tF1";
    GetMenuItemString(kept, &m_root, 4242); // not in the menu: the old text, cleaned
    EXPECT_EQ(kept, "Previous");
    QString none = "x";
    GetMenuItemString(none, nullptr, 0);
    EXPECT_EQ(none, "None");
}

TEST_F(MenuFixture, LoadMenuString2ComboBoxListsCommandsWithTheirMenus) {
    QComboBox combo;
    // Added first but expected last: the commands are placed in front of what the box already
    // holds.
    combo.addItem("existing", 1);
    LoadMenuString2ComboBox(&m_root, &combo);

    const struct {
        const char* text;
        UINT id;
    } expected[] = {
        {"File \\ Open...", 100},
        {"File \\ Save  Close", 101},
        {"Edit \\ Copy", 200},
        {"Edit \\ Transform \\ Rotate", 210},
        {"Edit \\ Transform \\ Level 3 \\ Deep 3", 303},
        {"Edit \\ Transform \\ Level 3 \\ Level 4 \\ Deep 4", 304},
        {"Edit \\ Transform \\ Level 3 \\ Level 4 \\ Level 5 \\ Deep 5", 305},
        {"About", 900},
        {"existing", 1},
    };
    ASSERT_EQ(combo.count(), int(std::size(expected)));
    for (int i = 0; i < combo.count(); ++i) {
        EXPECT_EQ(combo.itemText(i), expected[i].text) << i;
        EXPECT_EQ(combo.itemData(i).toUInt(), expected[i].id) << i;
    }
}

TEST(Clipboard, SetClipStringPutsTheText) {
    EXPECT_TRUE(SetClipString("/home/anna/Pictures/a.jpg"));
    EXPECT_EQ(QApplication::clipboard()->text(), "/home/anna/Pictures/a.jpg");
    // Empty text is refused and the earlier clipboard content survives.
    EXPECT_FALSE(SetClipString(""));
    EXPECT_EQ(QApplication::clipboard()->text(), "/home/anna/Pictures/a.jpg");
}
