/*
 * Runs a table of argument lists through ParseCommandLineSwitches and compares the four flags and
 * the path that come back. The program name is put in front of each list before parsing, so the
 * rows hold just what the user types after it.
 */
#include <gtest/gtest.h>

#include "Quorbel/shell/CommandLineSwitches.h"

namespace {

TEST(CommandLineSwitches, OnlyTheFirstExactSwitchIsTaken) {
    const struct {
        const char* name;
        QStringList arguments; // after the program name
        bool silent, browse, edit, open;
        const char* path;
    } cases[] = {
        {"silent first ignores the rest", {"/silent", "/b", "x"}, true, false, false, false, ""},
        {"browse after a plain argument", {"x", "/b", "y"}, false, true, false, false, "y"},
        {"browse last has an empty path", {"/b"}, false, true, false, false, ""},
        {"edit takes its picture", {"/e", "/p/cat.jpg", "/b", "z"}, false, false, true, false, "/p/cat.jpg"},
        {"open is recorded", {"/o", "f"}, false, false, false, true, "f"},
        {"case and dashes are no switches",
         {"/B", "x", "-b", "y", "/Silent"},
         false,
         false,
         false,
         false,
         ""},
        {"nothing", {}, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineSwitches s = ParseCommandLineSwitches(QStringList{"Quorbel"} + c.arguments);
        EXPECT_EQ(s.silent, c.silent);
        EXPECT_EQ(s.browse, c.browse);
        EXPECT_EQ(s.edit, c.edit);
        EXPECT_EQ(s.open, c.open);
        // The three paths are compared as one joined string, so a path filled by mistake fails
        // too: after "/e /p/cat.jpg /b z", a "z" taken as browsePath would give "z/p/cat.jpg".
        EXPECT_EQ(s.browsePath + s.editPath + s.openPath, QString(c.path));
    }
}

} // namespace
