// The keys of the file commands reach the frame's actions: F2, F6, Del and Shift+Del.
#include <QAction>
#include <QKeySequence>
#include <gtest/gtest.h>

#include "Quorbel/shell/MainFrame.h"
#include "platform/Commands.h"

namespace {

TEST(WorkViewFileCommandKeys, EachCommandHasItsKeyOnAnActionOfTheFrame) {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    // Pairs of command id and key; a command moved to another key has to be changed here too.
    const QList<std::pair<UINT, QKeySequence>> keys = {{32808, QKeySequence(Qt::Key_F2)},
                                                       {32907, QKeySequence(Qt::Key_F6)},
                                                       {32807, QKeySequence(Qt::Key_Delete)},
                                                       {33056, QKeySequence(Qt::SHIFT | Qt::Key_Delete)}};
    for (const auto& [id, key] : keys) {
        // Searches all actions below the frame by command id; if several carry the same id, the
        // last one found is checked.
        QAction* found = nullptr;
        for (QAction* action : frame.findChildren<QAction*>())
            if (CommandActions::CommandIdOf(action) == id)
                found = action;
        // Fatal, because the checks below use the pointer.
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->shortcut(), key) << id;
        // A shortcut works only when its action has been added to a widget, so the right key alone
        // is not enough.
        EXPECT_FALSE(found->associatedObjects().isEmpty()) << id;
    }
}

} // namespace
