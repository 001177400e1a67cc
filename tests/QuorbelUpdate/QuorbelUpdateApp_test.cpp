/*
 * Tests how CQuorbelUpdateApp derives its names, folders, update address and language from a
 * program folder and a data root, and when starting it opens a dialog. The AppConfig tests write
 * ini files into a temporary program folder, call LoadAppConfig and compare the getters. The
 * Switches tests hand command lines to InitInstance on a subclass that records the dialog, while
 * SilentStart uses the real class and looks for windows. A FakeChecker takes the server's place,
 * and its counters show which path the start took.
 */
#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "QBCommon/WebAddresses.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "UpdateFixture.h"
#include "platform/ProfileFile.h"

using updatetest::FakeChecker;
using updatetest::WriteFile;

namespace {

class AppConfig : public updatetest::UpdateFolders {};

TEST_F(AppConfig, ReadsTheConfigurationAndMakesTheUsersFolders) {
    // Url is relative and in mixed case, so the address expected below shows both that Website is
    // put in front and that the path keeps its case.
    WriteFile(ProgramFolder() + "Config/config.ini", "[General]\nOwner=Owner\nName=Name\nVersion=2.5\n"
                                                     "Description=Pictures\nWebsite=https://w.example/\n"
                                                     "[Update]\nUrl=QB/Update.INI\n");
    // Autocheck is 0 here while the reads below pass 1 as their default, so a 0 can only have come
    // from a file.
    WriteFile(ProgramFolder() + "Config/settings.ini", "[Update]\nAutocheck=0\n");
    CQuorbelUpdateApp app;
    ASSERT_TRUE(app.LoadAppConfig(ProgramFile(), DataRoot()));
    EXPECT_EQ(app.ProgramFolder(), ProgramFolder());
    EXPECT_EQ(app.DataFolder(), DataRoot() + "/Owner/Name/2.5/");
    EXPECT_EQ(app.SettingsFolder(), DataRoot() + "/Owner/Name/2.5/Setting/");
    EXPECT_TRUE(QFileInfo(app.SettingsFolder()).isDir());
    EXPECT_EQ(app.UserSettingsFile(), app.SettingsFolder() + "settings.ini");
    EXPECT_EQ(app.SavingFile(), app.SettingsFolder() + "saving.ini");
    EXPECT_EQ(app.LanguageFolder(), ProgramFolder() + "Language/");
    EXPECT_EQ(app.Description(), "Pictures");
    EXPECT_EQ(app.UpdateUrl(), "https://w.example/QB/Update.INI");
    // The defaults were copied, and theSettings reads the user's copy.
    EXPECT_EQ(GetPrivateProfileInt("Update", "Autocheck", 1, app.UserSettingsFile()), 0);
    EXPECT_EQ(theSettings.GetSetting("Update", "Autocheck", 1), 0u);
}

TEST_F(AppConfig, KeepsTheUsersSettingsOnceCopied) {
    WriteFile(ProgramFolder() + "Config/settings.ini", "[Update]\nAutocheck=1\n");
    CQuorbelUpdateApp app;
    ASSERT_TRUE(app.LoadAppConfig(ProgramFile(), DataRoot()));
    WritePrivateProfileString("Update", "Autocheck", "0", app.UserSettingsFile());
    // The second load finds a user's file that already holds 0; copying the program's file over it
    // again would bring back 1.
    ASSERT_TRUE(app.LoadAppConfig(ProgramFile(), DataRoot()));
    EXPECT_EQ(GetPrivateProfileInt("Update", "Autocheck", 1, app.UserSettingsFile()), 0);
}

TEST_F(AppConfig, UsesTheDefaultsWithoutAConfiguration) {
    // No ini file is written, and loading must still succeed: a missing configuration is no error,
    // unlike the missing program path tested further down.
    CQuorbelUpdateApp app;
    ASSERT_TRUE(app.LoadAppConfig(ProgramFile(), DataRoot()));
    EXPECT_EQ(app.Owner(), "Halvenor");
    EXPECT_EQ(app.Name(), "Quorbel");
    EXPECT_EQ(app.Version(), "1.0");
    EXPECT_EQ(app.Description(), "A powerful multi-tabbed picture manager");
    // The main program's own site, from the one constant both read.
    EXPECT_EQ(app.Website(), "https://www.quorbel.com/");
    EXPECT_EQ(app.Website(), kQBWebsite);
    EXPECT_EQ(app.UpdateUrl(), app.Website() + "qb/update.ini");
    EXPECT_EQ(app.SettingsFolder(), DataRoot() + "/Halvenor/Quorbel/1.0/Setting/");
}

TEST_F(AppConfig, CutsLongValuesToTheBuffer) {
    // 600 characters are written and 519 must remain, which is what a buffer of 520 holds beside
    // its terminating null.
    WriteFile(ProgramFolder() + "Config/config.ini", "[General]\nDescription=" + QByteArray(600, 'd') + "\n");
    CQuorbelUpdateApp app;
    ASSERT_TRUE(app.LoadAppConfig(ProgramFile(), DataRoot()));
    EXPECT_EQ(app.Description().size(), 519);
}

TEST_F(AppConfig, FailsWithoutTheProgramFile) {
    CQuorbelUpdateApp app;
    EXPECT_FALSE(app.LoadAppConfig("", DataRoot()));
}

TEST_F(AppConfig, FallsBackToTheDefaultLanguageWhenTheUsersIsMissing) {
    WriteFile(ProgramFolder() + "Config/settings.ini", "[Language]\nLanguage=Deutsch\n");
    WriteFile(ProgramFolder() + "Language/Deutsch/language.ini", "[QUORBEL]\n");
    CQuorbelUpdateApp app;
    ASSERT_TRUE(app.LoadAppConfig(ProgramFile(), DataRoot()));
    // Klingon has no folder under Language, while Deutsch has one and is named by the program's
    // own settings. The change comes after LoadAppConfig, because loading is what creates the
    // user's file.
    WritePrivateProfileString("Language", "Language", "Klingon", app.UserSettingsFile());
    app.InitAppLanguage();
    EXPECT_EQ(app.Language(), "Deutsch");
    EXPECT_EQ(g_oLangHelper.LanguageFile(), ProgramFolder() + "Language/Deutsch/language.ini");
}

// Records the dialogs it would open instead of opening them.
class RecordingApp : public CQuorbelUpdateApp {
public:
    int dialogs = 0;
    bool silent = false;
    QString version;

protected:
    void RunDialog(bool silentMode, const QString& newVersion, CUpdateChecker&) override {
        ++dialogs;
        silent = silentMode;
        version = newVersion;
    }
};

// One command line, with element 0 taken as the program name, and whether it must start the silent
// mode.
struct SwitchCase {
    const char* label;
    QStringList arguments;
    bool silent;
};

class Switches : public updatetest::UpdateFolders, public testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, SilentOnlyForTheExactArgumentAfterTheProgramName) {
    FakeChecker checker;
    checker.result = CUpdateChecker::NewVersion;
    RecordingApp app;
    // The result is false in both modes, so the counters tell them apart. A silent start checks
    // first and opens the dialog because the fake reports a new version; a normal start opens it
    // at once and has checked nothing yet.
    EXPECT_FALSE(app.InitInstance(GetParam().arguments, checker));
    EXPECT_EQ(checker.checks, GetParam().silent ? 1 : 0);
    EXPECT_EQ(app.dialogs, 1);
    EXPECT_EQ(app.silent, GetParam().silent);
    // 2.0 is the fake's preset version; a normal start hands over an empty one.
    EXPECT_EQ(app.version, GetParam().silent ? "2.0" : "");
}

INSTANTIATE_TEST_SUITE_P(Table, Switches,
                         testing::Values(SwitchCase{"First", {"QuorbelUpdate", "/silent"}, true},
                                         SwitchCase{"AfterOthers", {"QuorbelUpdate", "x", "/silent"}, true},
                                         SwitchCase{"UpperCase", {"QuorbelUpdate", "/SILENT"}, false},
                                         SwitchCase{"Dash", {"QuorbelUpdate", "-silent"}, false},
                                         SwitchCase{"ProgramNameOnly", {"/silent"}, false},
                                         SwitchCase{"None", {"QuorbelUpdate"}, false}),
                         [](const testing::TestParamInfo<SwitchCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the labels must be unique and without blanks or dashes.
                             return std::string(info.param.label);
                         });

class SilentStart : public updatetest::UpdateFolders {};

TEST_F(SilentStart, OpensNoWindowWithoutANewerVersion) {
    // A failed check has to stay as quiet as one that finds nothing newer, since nobody asked for
    // this start to show anything.
    for (const int result : {int(CUpdateChecker::NoNewVersion), int(CUpdateChecker::CheckFailed)}) {
        FakeChecker checker;
        checker.result = result;
        CQuorbelUpdateApp app;
        EXPECT_FALSE(app.InitInstance({"QuorbelUpdate", "/silent"}, checker));
        EXPECT_EQ(checker.checks, 1);
        // StartCheck is the dialog's way of checking, so a count here would mean that a dialog had
        // been built.
        EXPECT_EQ(checker.startedChecks, 0);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
}

} // namespace
