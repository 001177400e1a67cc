/*
 * Checks where the program looks for its files and which branding values it ends up with. The
 * tests build a throwaway installation, pass its program folder and a user data folder to
 * InitPaths, and then compare the paths and texts the app object reports. InitPaths also creates
 * the user's folders, copies the settings on a first start and loads them into the global
 * theSettings. The tests that call it therefore reset the settings at their end, so that the next
 * test starts from the defaults.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "QBCommon/TempFiles.h"
#include "QBUtils/Settings.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "TestInstallation.h"
#include "support/ScopedEnvironment.h"

namespace {

TEST(QuorbelAppPaths, NoFolderGivenNamesNoFilesAndMakesNoneAtTheRoot) {
    CQuorbelApp app;
    // The machine may already have such a folder, so the test compares before and after instead of
    // expecting none. Joining an empty base folder with "/Database" would point at the root of the
    // disk.
    const bool databaseAtRoot = QFileInfo::exists("/Database");
    app.SetUpPaths(QString(), QString(), "Halvenor", "Quorbel", "1.0");
    EXPECT_EQ(app.SettingsFolder(), QString());
    EXPECT_EQ(app.DatabaseFolder(), QString());
    EXPECT_EQ(app.ProfileFile(), QString());
    EXPECT_EQ(QFileInfo::exists("/Database"), databaseAtRoot);
}

TEST(QuorbelAppPaths, AFreshUserGetsTheFoldersAndOneCopyOfTheSettings) {
    TestInstallation install("[General]\nStartMode=0\n");
    ScopedEnvironment env;
    // Has to be set before writableLocation() is called below, since Qt reads the variable to find
    // the user's data folder. Without it the test would write into the real home folder.
    env.Set("XDG_DATA_HOME", QFile::encodeName(install.LocalData()));
    CQuorbelApp app;
    // The program's own form: the user's data folder from the desktop's variables.
    ASSERT_TRUE(app.InitPaths(install.Program(),
                              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    const QString settings = install.SettingsFolder();
    EXPECT_EQ(app.SettingsFolder(), settings);
    EXPECT_TRUE(QFileInfo(settings + "Database").isDir());
    EXPECT_TRUE(QFileInfo(app.RoamingFolder()).isDir());
    EXPECT_EQ(app.RoamingFolder(), install.LocalData() + "/Halvenor/Quorbel/1.0/");
    EXPECT_EQ(app.TempFolder(), QBTempPath());
    // Only the beginning is compared, which leaves room for text added after the copied part.
    EXPECT_TRUE(TestInstallation::Read(settings + "settings.ini").startsWith("[General]\nStartMode=0\n"));
    EXPECT_EQ(theSettings.m_nStartMode, 0);
    EXPECT_TRUE(QFileInfo(settings + "settings.ini").isWritable());

    // The user's edited copy survives the next start.
    TestInstallation::Write(settings + "settings.ini", "[General]\nStartMode=2\n");
    ASSERT_TRUE(app.InitPaths(install.Program(), install.LocalData()));
    EXPECT_EQ(theSettings.m_nStartMode, 2);
    EXPECT_EQ(app.SavingFile(), settings + "saving.ini");
    EXPECT_EQ(app.HistoryFile(), settings + "history.ini");
    EXPECT_EQ(app.ProfileFile(), settings + "profile.ini");
    EXPECT_EQ(app.UpdaterProgram(), install.Program() + "QuorbelUpdate");
    EXPECT_EQ(app.ViewerProgram(), install.Program() + "QuorbelEye");
    EXPECT_EQ(app.TabLayoutRegistryPath(), "Software\\Halvenor\\Quorbel\\MDIState\\");
    // The section is the last part of the path: the closing backslash is ignored and what stands
    // before "MDIState" is dropped.
    EXPECT_EQ(app.ProfileSection(app.TabLayoutRegistryPath()), "MDIState");
    TestInstallation::ResetSettings();
}

TEST(QuorbelAppPaths, TheViewerThatViewAndSlideShowStartIsBuiltBesideTheProgram) {
    TestInstallation install("[General]\nStartMode=0\n");
    CQuorbelApp app;
    // The programs are built into "Quorbel/" beside this test's "tests/".
    ASSERT_TRUE(app.InitPaths(QCoreApplication::applicationDirPath() + "/../Quorbel", install.LocalData()));
    const QFileInfo viewer(app.ViewerProgram());
    // This looks at the real build folder, not at a made-up installation, so the viewer must have
    // been built before the test runs.
    EXPECT_TRUE(viewer.isFile() && viewer.isExecutable()) << qPrintable(app.ViewerProgram());
    EXPECT_EQ(viewer.fileName(), "QuorbelEye");
    TestInstallation::ResetSettings();
}

TEST(QuorbelAppPaths, BrandingAddressesMustBeWellFormed) {
    // Each row gives the branding file and the four results. Website, e-mail and forum are judged
    // one by one and fall back to the built-in value when empty or malformed. The support page is
    // derived from the accepted website, so "own addresses" gets its own support page, joined with
    // one slash. In "no host" the scheme is right but nothing follows it, and a@b has no dot in
    // its domain; both give the defaults.
    const struct {
        const char* name;
        const char* config;
        const char* website;
        const char* support;
        const char* email;
        const char* forum;
    } cases[] = {
        {"all empty", "[General]\n", "https://www.quorbel.com/", "https://www.quorbel.com/support.html",
         "support@quorbel.com", "https://www.quorbel.com/forum/"},
        {"own addresses",
         "[General]\nWebsite=http://pics.example.org\nEmail=me@example.org\nForum=https://f.example.org/x\n",
         "http://pics.example.org", "http://pics.example.org/support.html", "me@example.org",
         "https://f.example.org/x"},
        {"tampered",
         "[General]\nWebsite=file:///etc/passwd\nEmail=not an address\nForum=javascript:alert(1)\n",
         "https://www.quorbel.com/", "https://www.quorbel.com/support.html", "support@quorbel.com",
         "https://www.quorbel.com/forum/"},
        {"no host", "[General]\nWebsite=https://\nEmail=a@b\n", "https://www.quorbel.com/",
         "https://www.quorbel.com/support.html", "support@quorbel.com", "https://www.quorbel.com/forum/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new installation for each row keeps the files of the previous one from supplying a
        // value.
        TestInstallation install("[General]\n", c.config);
        CQuorbelApp app;
        ASSERT_TRUE(app.InitPaths(install.Program(), install.LocalData()));
        EXPECT_EQ(app.Website(), c.website);
        EXPECT_EQ(app.SupportPage(), c.support);
        EXPECT_EQ(app.Email(), c.email);
        EXPECT_EQ(app.Forum(), c.forum);
    }
    TestInstallation::ResetSettings();
}

TEST(QuorbelAppPaths, TheOtherBrandingValuesHaveTheirDefaults) {
    TestInstallation install("[General]\n", "[General]\nOwnerLabel=Maker Ltd\n");
    CQuorbelApp app;
    ASSERT_TRUE(app.InitPaths(install.Program(), install.LocalData()));
    // The one value present in the file is taken as written; the checks after it cover keys the
    // file lacks.
    EXPECT_EQ(app.OwnerLabel(), "Maker Ltd");
    EXPECT_EQ(app.OriVersion(), "1.0.0.1");
    EXPECT_EQ(app.Description(), "A powerful multi-tabbed picture manager");
    EXPECT_EQ(app.LoadingPicture(), install.Program() + "Resources/Images/hit_bg2.png");
    EXPECT_EQ(app.HelpFile(), install.Program() + "Quorbel.chm");
    EXPECT_EQ(app.GetDefaultLanguageName(), "English");
    TestInstallation::ResetSettings();
}

} // namespace
