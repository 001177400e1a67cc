// The autostart entry: where it lives, how its command line is quoted and read back.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/shell/StartupEntry.h"
#include "support/ScopedEnvironment.h"

namespace {

// The command line as a desktop-entry reader splits it: the string escapes, then the quoting
// rules of "Exec" (a backslash inside quotes takes the next character as it is), then "%%".
QStringList SplitExec(const QString& command) {
    QStringList arguments;
    QString current;
    // started tells an empty quoted argument from no argument: "" sets it and yields an empty
    // string, while a run of spaces yields nothing.
    bool quoted = false, started = false;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quoted) {
            // Undoes one level of backslashes, so \$ gives $. A command still carrying the doubled
            // backslashes of the string escapes would split wrongly.
            if (c == u'\\' && i + 1 < command.size())
                current += command[++i];
            else if (c == u'"')
                quoted = false;
            else
                current += c;
        } else if (c == u' ') {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            started = true;
            if (c == u'"')
                quoted = true;
            else
                current += c;
        }
    }
    // The last argument has no space after it to end it.
    if (started)
        arguments << current;
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return arguments;
}

class StartupEntry : public ::testing::Test {
protected:
    // The autostart folder is not made here, so a write has to create it.
    QString File() const { return m_dir.path() + "/autostart/Quorbel.desktop"; }
    QTemporaryDir m_dir;
};

TEST_F(StartupEntry, LivesInTheUsersAutostartFolder) {
    ScopedEnvironment env;
    env.Set("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(StartupEntryFile("Quorbel"), "/tmp/cfg/autostart/Quorbel.desktop");
    // A relative value is ignored and the default under the home folder is used.
    env.Set("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(StartupEntryFile("Quorbel"), QDir::homePath() + "/.config/autostart/Quorbel.desktop");
}

TEST_F(StartupEntry, AHostilePathRoundTripsAsOneArgument) {
    const QString paths[] = {
        "/opt/my apps/Quorbel",
        "/opt/\"q\"/$HOME/100%/Quorbel",
        "/opt/back\\slash/`tick`/Quorbel",
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(WriteStartupEntry(File(), "Quorbel", path, {"/silent"}));
        // Exactly two arguments must come back, so a space or quote in the path may not split it.
        EXPECT_EQ(SplitExec(ReadStartupCommand(File())), (QStringList{path, "/silent"}));
    }
}

TEST_F(StartupEntry, TheQuotingFollowsTheDesktopEntryRules) {
    // An argument without special characters stays bare, as /silent shows.
    EXPECT_EQ(ExecLine("/a b/Q", {"/silent"}), "\"/a b/Q\" /silent");
    // The quote and the dollar each get a backslash from the quoting, which the string escapes
    // then double; the percent sign is just doubled.
    EXPECT_EQ(ExecLine("/a\"$%/Q", {}), "\"/a\\\\\"\\\\$%%/Q\"");
    // One backslash becomes two by quoting and four by the string escapes.
    EXPECT_EQ(ExecLine("/a\\b", {"x y"}), "\"/a\\\\\\\\b\" \"x y\"");
}

TEST_F(StartupEntry, WritingMakesTheFolderAndRemovingDeletesTheFile) {
    ASSERT_TRUE(WriteStartupEntry(File(), "Quorbel", "/opt/Quorbel", {}));
    EXPECT_TRUE(QFile::exists(File()));
    EXPECT_TRUE(RemoveStartupEntry(File()));
    EXPECT_FALSE(QFile::exists(File()));
    // Removing an entry that is already gone counts as success.
    EXPECT_TRUE(RemoveStartupEntry(File()));
}

} // namespace
