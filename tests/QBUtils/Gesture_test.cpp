/*
 * Exercises CGestureList against a settings file in a temporary directory. A list is given its
 * file first and then its section; the second argument of SetSection decides whether the stored
 * gestures are loaded (false) or the list starts empty (true). Saving is mostly checked by loading
 * the result into a second list, so writer and reader must agree on where a list ends.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/Gesture.h"
#include "platform/ProfileFile.h"

namespace {

class GestureListTest : public ::testing::Test {
protected:
    // Replaces the same file on every call. The local QFile closes on return, so the contents are
    // on disk before a list reads them.
    QString Make(const QByteArray& contents) {
        const QString file = m_dir.filePath("settings.ini");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(contents);
        return file;
    }

    // Renders each gesture as "name:command", so order, count and both fields are compared at
    // once.
    static QStringList Names(const CGestureList& list) {
        QStringList names;
        for (int i = 0; i < list.GetCount(); ++i)
            names.append(QString("%1:%2").arg(list.GetAt(i)->m_strName).arg(list.GetAt(i)->m_nCmd));
        return names;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(GestureListTest, LoadStopsAtTheFirstMissingOrEmptyName) {
    // Entries are numbered from 0, Nx holding the name and Cx the command. A gap at N1 hides N2,
    // and a command that is missing or not a number reads as 0.
    struct Case {
        const char* name;
        QByteArray contents;
        QStringList expected;
    } cases[] = {
        {"gap", "[MouseGestureB]\nN0=L\nC0=32771\nN2=R\nC2=32772\n", {"L:32771"}},
        {"empty end mark", "[MouseGestureB]\nN0=L\nC0=1\nN1=\nN2=R\nC2=2\n", {"L:1"}},
        {"commands missing or not numbers", "[MouseGestureB]\nN0=U\nN1=D\nC1=down\n", {"U:0", "D:0"}},
        {"no section", "[MouseGestureV]\nN0=L\nC0=1\n", {}},
    };
    for (const Case& c : cases) {
        CGestureList list;
        list.SetSettingsFile(Make(c.contents));
        EXPECT_TRUE(list.SetSection("mousegestureb", false)) << c.name;
        EXPECT_EQ(Names(list), c.expected) << c.name;
    }
}

TEST_F(GestureListTest, SavingTwoOverThreeLeavesTwo) {
    const QString file = Make("[MouseGestureB]\nN0=L\nC0=1\nN1=R\nC1=2\nN2=U\nC2=3\nN3=\n");
    CGestureList list;
    list.SetSettingsFile(file);
    // True skips loading, so the three stored gestures do not appear.
    list.SetSection("MouseGestureB", true);
    EXPECT_EQ(list.GetCount(), 0);
    list.AddGesture(new CGesture("DR", 10));
    list.AddGesture(new CGesture("UL", 11));
    list.AddGesture(nullptr);
    EXPECT_TRUE(list.SaveGestureList());
    // The default "missing" tells an absent key from an empty one. N2 must be emptied as the end
    // mark, or the old U would come back as a third gesture.
    EXPECT_EQ(GetPrivateProfileString("MouseGestureB", "N2", "missing", file), "");

    CGestureList reloaded;
    reloaded.SetSettingsFile(file);
    reloaded.SetSection("MouseGestureB", false);
    EXPECT_EQ(Names(reloaded), QStringList({"DR:10", "UL:11"}));
}

TEST_F(GestureListTest, GestureWithoutTextIsNotSavedSoLaterOnesSurvive) {
    const QString file = Make("");
    CGestureList list;
    list.SetSettingsFile(file);
    list.SetSection("MouseGestureV", true);
    list.AddGesture(new CGesture("L", 1));
    // Written out, an empty name would act as the end mark and hide R. It is left out instead, and
    // R takes the number 1.
    list.AddGesture(new CGesture("", 2));
    list.AddGesture(new CGesture("R", 3));
    EXPECT_TRUE(list.SaveGestureList());

    CGestureList reloaded;
    reloaded.SetSettingsFile(file);
    reloaded.SetSection("MouseGestureV", false);
    EXPECT_EQ(Names(reloaded), QStringList({"L:1", "R:3"}));
}

TEST_F(GestureListTest, LookupIsExactAndTheFirstGestureWins) {
    CGestureList list;
    list.AddGesture(new CGesture("LR", 5));
    list.AddGesture(new CGesture("LR", 6));
    list.AddGesture(new CGesture("lr", 7));
    EXPECT_EQ(list.GetCmdFromName("LR"), 5);
    EXPECT_EQ(list.GetCmdFromName("lr"), 7);
    // An unknown name gives 0, the same answer as a gesture whose command is 0.
    EXPECT_EQ(list.GetCmdFromName("L"), 0);
    EXPECT_TRUE(list.LoadDefaultGestureList());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(GestureListTest, LoadAppendsWithoutEmptyingTheList) {
    CGestureList list;
    list.SetSettingsFile(Make("[G]\nN0=D\nC0=4\n"));
    list.SetSection("G", false);
    // SetSection has already loaded D once; a direct load adds it again, whereas the next
    // SetSection starts afresh.
    list.LoadGestureList();
    EXPECT_EQ(Names(list), QStringList({"D:4", "D:4"}));
    list.SetSection("G", false);
    EXPECT_EQ(Names(list), QStringList({"D:4"}));
}

TEST_F(GestureListTest, FailedSaveIsReported) {
    const QByteArray original = "[G]\nN0=D\nC0=4\n";
    const QString file = Make(original);
    CGestureList list;
    list.SetSettingsFile(file);
    list.SetSection("G", true);
    list.AddGesture(new CGesture("U", 1));
    SetProfileWriteHook([](const QString&) { return false; });
    EXPECT_FALSE(list.SaveGestureList());
    // The hook is not tied to the list and would make later saves fail too, so it is removed
    // before any assertion that could leave the test.
    SetProfileWriteHook({});
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), original);
}
