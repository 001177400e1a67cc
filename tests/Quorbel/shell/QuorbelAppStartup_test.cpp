/*
 * Runs the program's start-up and exit against fake services that write each call into a log, and
 * checks the calls, their order and what is left out. Install() prepares an installation with the
 * given settings, Start() runs start-up with optional switches, and ExitInstance() ends it. The
 * prepareFrame callback shapes the fake main frame before start-up uses it. Tests that start more
 * than once exit in between, and clear the log or remember its length, so that calls from an
 * earlier run do not count.
 */
#include <QFileInfo>
#include <QTemporaryDir>

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/workers/CThumbManager.h"
#include "StartupFixture.h"
#include "TestInstallation.h"
#include "platform/image/PictureFile.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"

namespace {

const QString kTabLayoutPath = QStringLiteral("Software\\Halvenor\\Quorbel\\MDIState\\");

using Startup = StartupFixture;

TEST_F(Startup, RunsItsStepsInOrderAndStartsTheUpdater) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(theApp.IsStartupFinished());
    EXPECT_TRUE(theApp.IsLayoutApplied());
    EXPECT_TRUE(theApp.HoldsInstanceLock());
    // The fake frame has no saved layouts here, so layout 2 is loaded and both layouts are saved
    // before one is applied. The window is shown before the layouts, and the updater comes last,
    // when the program is already usable.
    EXPECT_TRUE(InOrder({"SetUpSkin 17 Skin", "SetImageCacheLimits 10 200", "InitResourceManager",
                         "RegisterDocTemplate", "CreateMainFrame", "LoadFrame", "AddTrayIcon",
                         "OpenHomeFolder", "RefreshPendingBrowseList", "RestoreWindowPlacement", "ShowWindow",
                         "LoadLayout 2", "SaveLayout 2", "SaveLayout 1", "ApplyLayout 2",
                         "UpdateActiveViewStatus", "StartProgram QuorbelUpdate /silent"}))
        << services.log.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(theApp.DatabaseFolder() + "/qb_main.db").isFile());
}

TEST_F(Startup, TheUpdaterStaysOffWhenAutocheckIsOff) {
    Install("[Update]\nAutocheck=0\n");
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Logged("StartProgram QuorbelUpdate /silent"));
}

TEST_F(Startup, StartModeChoosesTheFirstTab) {
    // Two questions are covered: whether the saved tabs are restored and whether the home folder
    // opens. With StartMode=2 the home folder is the fallback for a restore that gives no tabs,
    // and without a home folder start-up goes on with no tab at all.
    const struct {
        const char* name;
        const char* settings;
        int restoredTabs;
        bool homeSet;
        bool restores, opensHome;
    } cases[] = {
        {"no tab", "[General]\nStartMode=0\n", 0, true, false, false},
        {"home", "[General]\nStartMode=1\n", 0, true, false, true},
        {"saved tabs", "[General]\nStartMode=2\n", 3, true, true, false},
        {"empty saved state opens home", "[General]\nStartMode=2\n", 0, true, true, true},
        {"empty saved state and no home", "[General]\nStartMode=2\n", 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.log.clear();
        Install(c.settings);
        services.prepareFrame = [&c](FakeFrame& frame) {
            frame.restoredTabs = c.restoredTabs;
            // Changes the home folder from within the restore call, just before start-up decides
            // on the fallback. Rows that restore nothing never run it.
            frame.onRestoreTabs = [&c] {
                if (!c.homeSet) {
                    // Cleared after freeing, so that nothing later uses or frees the old list
                    // again.
                    CShellHelper::Free(theSettings.m_pidlHome);
                    theSettings.m_pidlHome = nullptr;
                } else if (!theSettings.m_pidlHome) {
                    g_oShellHelper.GetIDListFromPath(QDir::tempPath(), theSettings.m_pidlHome);
                }
            };
        };
        ASSERT_TRUE(Start());
        EXPECT_EQ(Logged("RestoreTabs " + kTabLayoutPath), c.restores);
        EXPECT_EQ(Logged("OpenHomeFolder"), c.opensHome);
        EXPECT_TRUE(Logged("ShowWindow"));
        // Ends this run before the next row installs its own settings, so that each row makes a
        // full start.
        theApp.ExitInstance();
    }
}

TEST_F(Startup, SwitchesOpenTheFirstTabAndChooseTheLayout) {
    ASSERT_TRUE(Start({"/b", "/pictures/holiday"}));
    EXPECT_TRUE(InOrder({"OpenPath /pictures/holiday", "ApplyLayout 2"}));
    EXPECT_FALSE(Logged("OpenHomeFolder"));
    theApp.ExitInstance();

    // Without this the "ApplyLayout 2" from the first start would still be in the log and the last
    // check would fail.
    services.log.clear();
    ASSERT_TRUE(Start({"/e", "/pictures/cat.jpg"}));
    EXPECT_TRUE(InOrder({"EditPictureAtStartup /pictures/cat.jpg", "ApplyLayout 4"}));
    EXPECT_FALSE(Logged("ApplyLayout 2"));
}

TEST_F(Startup, SilentStartShowsATrayIconAndNoWindow) {
    Install("[General]\nShowTray=0\n");
    ASSERT_TRUE(Start({"/silent"}));
    // The setting says no tray icon, but without a window the icon is the user's only way in, so
    // the switch wins. A count of one also shows that it is not added twice.
    EXPECT_EQ(services.log.count("AddTrayIcon"), 1);
    EXPECT_TRUE(InOrder({"AddTrayIcon", "StartInTray"}));
    EXPECT_FALSE(Logged("ShowWindow"));
    EXPECT_FALSE(Logged("RestoreWindowPlacement"));
}

TEST_F(Startup, SavedLayoutsAreKeptAndTheMenuBarFollowsTheProfile) {
    // With both layouts saved, start-up must not build and save them anew, which would overwrite
    // the user's arrangement.
    services.prepareFrame = [](FakeFrame& frame) { frame.savedLayouts = {1, 2}; };
    Install("[General]\n");
    // The profile exists only once the paths are set; write it where start-up will look.
    QDir().mkpath(m_install->SettingsFolder());
    TestInstallation::Write(m_install->SettingsFolder() + "profile.ini", "[BrowserMenuBar]\nIsVisible=0\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Logged("SetMenuBarVisible 0"));
    EXPECT_FALSE(Logged("LoadLayout 2"));
    EXPECT_FALSE(Logged("SaveLayout 1"));
    EXPECT_TRUE(Logged("ApplyLayout 2"));
}

// Each failing step ends start-up before the next one, and exit still releases in its order.
TEST_F(Startup, AFailureAtAnEndingStepEndsStartUp) {
    // The values follow the order in which start-up reaches the steps; the check near the end of
    // the loop compares them with <, so a new step must go in at its place.
    enum Step {
        kPaths,
        kInstanceLock,
        kLanguage,
        kResources,
        kTemplate,
        kCatalogues,
        kFrameMade,
        kFrameLoaded
    };
    // Opening the catalogues logs nothing, so that row ends with the same call as the template
    // row. In the last row the frame already exists when loading fails, and start-up destroys it
    // itself.
    const struct {
        const char* name;
        Step step;
        const char* lastCall; // the last call start-up made, or null for none
    } cases[] = {
        {"own file name", kPaths, nullptr},
        {"instance lock", kInstanceLock, nullptr},
        {"language", kLanguage, nullptr},
        {"resource manager", kResources, "InitResourceManager"},
        {"document template", kTemplate, "RegisterDocTemplate"},
        {"catalogues", kCatalogues, "RegisterDocTemplate"},
        {"frame made", kFrameMade, "CreateMainFrame"},
        {"frame loaded", kFrameLoaded, "frame destroyed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back the default services and an empty log; the lines below then let just the
        // row's own step fail.
        services = {};
        services.frameMade = c.step != kFrameMade;
        services.resourcesSucceed = c.step != kResources;
        services.templateSucceeds = c.step != kTemplate;
        services.prepareFrame = [&c](FakeFrame& frame) { frame.loadSucceeds = c.step != kFrameLoaded; };
        Install("[General]\n");
        QString program = m_install->Program();
        QString localData = m_install->LocalData();
        if (c.step == kPaths)
            program.clear();
        // A folder at the lock file's path keeps the lock from being created there.
        if (c.step == kInstanceLock)
            QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Quorbel3.lock");
        if (c.step == kLanguage)
            QDir(m_install->Program() + "Language").removeRecursively();
        if (c.step == kCatalogues) {
            localData = m_install->Root() + "/blocked"; // a file where the data folder should be
            TestInstallation::Write(localData, "x");
        }
        // Called directly and not through Start(), because some rows pass an empty program folder
        // or a blocked data folder.
        EXPECT_FALSE(theApp.InitInstance({"Quorbel"}, program, localData));
        EXPECT_EQ(theApp.FailedStartExitCode(), 1);
        const QStringList started = services.log;
        if (c.lastCall)
            EXPECT_EQ(started.last(), c.lastCall) << started.join(", ").toStdString();
        else
            EXPECT_TRUE(started.isEmpty()) << started.join(", ").toStdString();
        EXPECT_EQ(theApp.ExitInstance(), 0);
        // Skips what start-up logged and looks at exit alone. The three releases come in the same
        // order however early start-up ended, so each must cope with a step that never ran.
        EXPECT_EQ(services.log.mid(started.size()),
                  QStringList({"DeleteSkin", "FreeResourceManager", "DestroyImageCache"}));
        // Exit writes no catalogue that start-up did not open.
        EXPECT_FALSE(QFileInfo::exists(m_install->SettingsFolder() + "quorbel.db") && c.step < kCatalogues);
        // Removes the blocking folder so that the next row can take the lock. In the other rows
        // there is no such folder and the call does nothing.
        QDir().rmdir(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/Quorbel3.lock");
    }
}

TEST_F(Startup, TheLanguageFallsBackToTheInstalledDefault) {
    Install("[Language]\nLanguage=English\n");
    QDir().mkpath(m_install->SettingsFolder());
    // The user's file asks for a language that is not installed, while the installed settings say
    // English. The fallback has to come from the second file.
    TestInstallation::Write(m_install->SettingsFolder() + "settings.ini", "[Language]\nLanguage=Klingon\n");
    QDir().mkpath(m_install->Program() + "Language/Klingon"); // a folder without its file
    ASSERT_TRUE(Start());
    EXPECT_EQ(g_oLangHelper.LanguageFile(), m_install->Program() + "Language/English/language.ini");
    theApp.ExitInstance();

    // The installed default is missing too: start-up ends.
    TestInstallation::Write(m_install->Program() + "Config/settings.ini", "[Language]\nLanguage=Elvish\n");
    // Klingon has no file and Elvish is not installed, so no language is left to try and start-up
    // fails.
    EXPECT_FALSE(Start());
}

TEST_F(Startup, RecentFilesKeepTheNewestFourAcrossARestart) {
    ASSERT_TRUE(Start());
    // After the fifth path the list is d, c, Trips, b and a has dropped out. The second b is not a
    // new entry: it moves to the front, giving b, d, c, Trips. A category path counts like a file.
    for (const char* path : {"/p/a.jpg", "/p/b.jpg", "Category:\\Trips", "/p/c.jpg", "/p/d.jpg", "/p/b.jpg"})
        theApp.AddToRecentFileList(path);
    EXPECT_EQ(theApp.RecentFiles(), (QStringList{"/p/b.jpg", "/p/d.jpg", "/p/c.jpg", "Category:\\Trips"}));
    theApp.ExitInstance();
    // Exit has already stored the list, so this path must not turn up after the restart.
    theApp.AddToRecentFileList("/p/after-exit.jpg");

    ASSERT_TRUE(Start());
    EXPECT_EQ(theApp.RecentFiles(), (QStringList{"/p/b.jpg", "/p/d.jpg", "/p/c.jpg", "Category:\\Trips"}));
}

} // namespace

// A thumbnail worker left to finish on its own and still held at exit keeps what it uses: exit
// then frees neither the catalogues, the resources nor the image cache (the program ends without
// them being freed); an exit after the worker has ended frees them.
TEST_F(Startup, ExitFreesNothingALeftThumbnailWorkerStillUses) {
    ASSERT_TRUE(Start());
    QTemporaryDir dir;
    ASSERT_TRUE(
        fixtures::WriteFile(dir.filePath("held.jpg"), fixtures::EncodeJpeg(fixtures::Gradient(64, 48))));
    const std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "held.jpg"));
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, let = false;
    // Holds the worker inside the opening of the picture until let is true. The hook refers to the
    // mutex, the condition and both flags of this test, so the worker must have ended before they
    // go away.
    SetPictureOpenHookForTest([&](const QString&) {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return let; });
    });
    // A small limit makes StopJob() give up on the held worker soon; it then stays behind as a
    // retired worker while the manager is destroyed.
    CThumbManager::SetStopAnswerLimitForTest(100);
    {
        CThumbManager manager;
        manager.ResampleToRect(item.get(), QSize(32, 24), 1, true);
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits until the worker is really inside the hook. Otherwise StopJob() could end it
            // before it opened the picture, and nothing would be left behind.
            changed.wait(lock, [&] { return entered; });
        }
        manager.StopJob();
    }
    const qsizetype before = services.log.size();
    theApp.ExitInstance();
    // The frame is still destroyed, as the worker does not use it, but the three releases that
    // normally follow are held back.
    EXPECT_EQ(services.log.mid(before), QStringList({"frame destroyed"}))
        << "freed what the left worker uses";
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex, so the worker cannot miss it between testing the flag and going
        // to sleep.
        let = true;
        changed.notify_all();
    }
    const qsizetype after = services.log.size();
    // A second exit makes up for the releases the first one left out, now that the worker can
    // finish.
    theApp.ExitInstance();
    EXPECT_EQ(services.log.mid(after),
              QStringList({"DeleteSkin", "FreeResourceManager", "DestroyImageCache"}));
    EXPECT_EQ(CThumbManager::RetiredWorkerCount(), 0);
    // Cleared only after the count above has shown that no worker is left which could still be
    // inside the hook.
    SetPictureOpenHookForTest({});
    CThumbManager::SetStopAnswerLimitForTest(0);
}
