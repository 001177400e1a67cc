/*
 * Starts the picture viewer inside a prepared installation folder and checks what the start leaves
 * behind: the chosen document, the window state, the folders and the settings files. The tests
 * write configuration and pictures into a ViewerInstallation before calling Start, because the
 * start is what reads them. Results then come from install.started and from the returned app,
 * which is ended with ExitInstance. The last test calls LoadAppConfig on an app object directly
 * and needs no window.
 */
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "platform/ProfileFile.h"
#include "support/ScopedEnvironment.h"
#include "tests/QuorbelEye/ViewerFixture.h"

using namespace viewerfixtures;
using QuorbelEye::ID_FILE_PRINT_DIRECT;
using QuorbelEye::ID_VIEW_SLIDESHOW;

namespace {

TEST(PhotoViewerStartup, TheCommandLineChoosesTheStart) {
    // A row pairs a command line with the state expected after the start. Switches work before or
    // after the path but are matched by case, so "/SS" becomes the document's path, just like an
    // absolute path that begins with a slash. The print switches issue their command without
    // showing a window, and the printer name after "/pt" does not end up in the path.
    const struct {
        QStringList arguments;
        bool slideShow;
        QString path;
        QList<UINT> commands;
        bool started;
        bool shownFullScreen;
    } cases[] = {
        {{"/ss", "x.jpg"}, true, "x.jpg", {ID_VIEW_SLIDESHOW}, true, true},
        {{"x.jpg", "/ss"}, true, "x.jpg", {ID_VIEW_SLIDESHOW}, true, true},
        {{"/SS", "x.jpg"}, false, "/SS", {}, true, false},
        {{"/home/u/x.jpg"}, false, "/home/u/x.jpg", {}, true, false},
        {{"/p", "x.jpg"}, false, "x.jpg", {ID_FILE_PRINT_DIRECT}, false, false},
        {{"/pt", "x.jpg", "printer"}, false, "x.jpg", {ID_FILE_PRINT_DIRECT}, false, false},
        {{}, false, "", {}, true, false},
    };
    for (const auto& c : cases) {
        const QString label = c.arguments.join(' ');
        // A new installation for each row keeps settings left by one start from deciding the next.
        ViewerInstallation install;
        auto app = install.Start(c.arguments);
        EXPECT_EQ(install.started, c.started) << qPrintable(label);
        EXPECT_EQ(app->IsSlideShow(), c.slideShow) << qPrintable(label);
        EXPECT_EQ(app->GetDocument()->GetPathName(), c.path) << qPrintable(label);
        EXPECT_EQ(app->Frame()->commands, c.commands) << qPrintable(label);
        EXPECT_EQ(app->Frame()->isVisible(), c.started) << qPrintable(label);
        if (c.started)
            EXPECT_EQ(app->Frame()->firstShownFullScreen, c.shownFullScreen) << qPrintable(label);
        else
            EXPECT_FALSE(app->Frame()->firstShownFullScreen) << qPrintable(label) << ": never shown";
        app->ExitInstance();
    }
}

TEST(PhotoViewerStartup, FullScreenInTheSettingsStartsFullScreenAndIsWritten) {
    ViewerInstallation install;
    WriteText(install.SettingsFolder() + "settings.ini", "[PhotoView]\nFullScreen=1\n");
    install.Picture("pics/a.png", 20, 10);
    auto app = install.Start({install.Path("pics/a.png")});
    ASSERT_TRUE(install.started);
    EXPECT_EQ(app->Frame()->firstShownFullScreen, true) << "no window shows first";
    EXPECT_TRUE(app->Frame()->isFullScreen());
    // The default of -1 tells a key that is missing from one that holds 0.
    EXPECT_EQ(GetPrivateProfileInt("PhotoView", "FullScreen", -1, app->UserSettingsFile()), 1);
    app->ExitInstance();
}

TEST(PhotoViewerStartup, TheFoldersAndTitleFollowTheConfiguration) {
    ViewerInstallation install;
    install.Picture("pics/a.png", 20, 10);
    auto app = install.Start({install.Path("pics/a.png")});
    ASSERT_TRUE(install.started);
    EXPECT_EQ(app->Owner(), "Halvenor") << "the main program's owner";
    EXPECT_EQ(app->SettingsFolder(), install.SettingsFolder());
    EXPECT_EQ(GetAppServices()->SettingsFolder(), install.SettingsFolder());
    EXPECT_EQ(app->SavingFile(), install.SettingsFolder() + "saving.ini");
    EXPECT_EQ(app->DataFolder(), install.DataRoot() + "/Halvenor/Quorbel/1.0/");
    EXPECT_EQ(app->MainProgram(), install.Program() + "Quorbel");
    EXPECT_EQ(app->ZoomImage(), install.Program() + "Resources/Images/zoom_bg.png");
    EXPECT_EQ(app->HitImage(), install.Program() + "Resources/Images/hit_bg.png");
    EXPECT_TRUE(app->TempFolder().contains("Quorbel-")) << "the private temporary folder";
    EXPECT_EQ(app->Frame()->windowTitle(), "a.png - Quorbel Picture Viewer");
    QuorbelEye::PhotoItem* item = app->GetDocument()->GetCurrentItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(app->GetDocument()->GetFolder()->GetFolderPath(), install.Path("pics"));
    EXPECT_TRUE(item->GetWorkImage());
    app->ExitInstance();

    // A second start in the same installation shows where the three values go: Owner and Version
    // replace "Halvenor" and "1.0" in the settings path, while Viewer changes the name at the end
    // of the window title.
    WriteText(install.Program() + "Config/config.ini", "[General]\nOwner=Maker\nViewer=Eye\nVersion=2.5\n");
    auto branded = install.Start({});
    EXPECT_EQ(branded->SettingsFolder(), install.DataRoot() + "/Maker/Quorbel/2.5/Setting/");
    EXPECT_TRUE(branded->Frame()->windowTitle().endsWith(" - Eye"))
        << qPrintable(branded->Frame()->windowTitle());
    branded->ExitInstance();
}

TEST(PhotoViewerStartup, ADefaultLanguageWithoutItsFileStillStarts) {
    ViewerInstallation install;
    WriteText(install.Program() + "Config/settings.ini", "[Language]\nLanguage=Nowhere\n");
    WriteText(install.Program() + "Language/English/language.ini", "[QUORBEL]\nID_UNTITLED=Unnamed\n");
    auto app = install.Start({});
    EXPECT_TRUE(install.started);
    EXPECT_TRUE(app->Frame()->isVisible());
    // The helper still names the file of the configured language although nothing exists there;
    // the start has to get by without its texts.
    EXPECT_EQ(g_oLangHelper.LanguageFile(), install.Program() + "Language/Nowhere/language.ini");
    app->ExitInstance();

    // The user's own choice, when its file exists.
    WriteText(install.SettingsFolder() + "settings.ini", "[Language]\nLanguage=English\n");
    auto english = install.Start({});
    EXPECT_EQ(g_oLangHelper.LanguageFile(), install.Program() + "Language/English/language.ini");
    EXPECT_TRUE(english->GetNewDocTitle().startsWith("Unnamed ")) << qPrintable(english->GetNewDocTitle());
    english->ExitInstance();
}

TEST(PhotoViewerStartup, AFreshDataFolderGetsTheDefaultSettingsOnce) {
    ViewerInstallation install;
    ScopedEnvironment environment;
    // On Linux, Qt takes GenericDataLocation from XDG_DATA_HOME, so the writableLocation call
    // below yields the empty "fresh" folder, where no user settings exist yet.
    environment.Set("XDG_DATA_HOME", install.Path("fresh").toUtf8());
    WriteText(install.Program() + "Config/settings.ini", "[General]\nStartMode=2\n");
    QuorbelEye::CPhotoViewerApp* app = nullptr;
    {
        QuorbelEye::CPhotoViewerApp viewer;
        app = &viewer;
        ASSERT_TRUE(
            viewer.LoadAppConfig(install.Program() + "QuorbelEye",
                                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
        const QString user = install.Path("fresh") + "/Halvenor/Quorbel/1.0/Setting/settings.ini";
        EXPECT_EQ(viewer.UserSettingsFile(), user);
        EXPECT_EQ(GetPrivateProfileInt("General", "StartMode", -1, user), 2);
        // Installed defaults may be read-only and a plain file copy can carry that over, yet the
        // user's file must accept changes.
        EXPECT_TRUE(QFileInfo(user).isWritable());
        // The user's value now differs from the default of 2, so copying the defaults again on the
        // second load would show up as 2 instead of 0.
        WriteText(user, "[General]\nStartMode=0\n");
        ASSERT_TRUE(viewer.LoadAppConfig(install.Program() + "QuorbelEye", install.Path("fresh")));
        EXPECT_EQ(GetPrivateProfileInt("General", "StartMode", -1, user), 0) << "the user's copy stays";
    }
    EXPECT_TRUE(app);
}

} // namespace
