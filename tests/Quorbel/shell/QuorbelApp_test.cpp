/*
 * Checks the paths, untitled names, media formats and catalogue handling of CQuorbelApp, using
 * real temporary folders where files matter. Paths come either straight from SetUpPaths or through
 * InitPaths, which reads the branding values from Config/config.ini below the program folder. The
 * catalogue test works on the global theApp: its paths must be set before OpenCatalogues, and
 * CloseCatalogues must run before the backup is compared.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/catalogue/CDBManager.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/shell/QuorbelApp.h"

TEST(QuorbelApp, PerUserPathsFollowTheBrandingValues) {
    QTemporaryDir dir;
    CQuorbelApp app;
    app.SetUpPaths(dir.path() + "/prog", dir.path() + "/local", "Owner", "Product", "4.2");
    const QString settings = dir.path() + "/local/Owner/Product/4.2/Setting/";
    EXPECT_EQ(app.SettingsFolder(), settings);
    EXPECT_EQ(app.OlderCataloguePath(), settings + "quorbel.db");
    EXPECT_EQ(app.DatabaseFolder(), settings + "Database");
    // Nothing else in this test makes the folder, so SetUpPaths must have created it.
    EXPECT_TRUE(QFileInfo(app.DatabaseFolder()).isDir());
    // Asking for version 2.0 keeps the owner but puts Quorbel2 in place of the current product
    // name.
    EXPECT_EQ(app.GetDatabaseFolder("2.0"), dir.path() + "/local/Owner/Quorbel2/2.0/Setting/Database");
    EXPECT_EQ(app.Version(), "4.2");

    // Without a local data folder everything lives in the program folder.
    app.SetUpPaths(dir.path() + "/prog", QString(), "Owner", "Product", "4.2");
    // Owner, product and version drop out of the path here, and the closing slash is added
    // although the argument had none.
    EXPECT_EQ(app.SettingsFolder(), dir.path() + "/prog/");
    EXPECT_EQ(app.DatabaseFolder(), dir.path() + "/prog/Database");
}

TEST(QuorbelApp, InitPathsTakesTheBrandingValuesFromTheConfiguration) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/prog/Config");
    QFile config(dir.path() + "/prog/Config/config.ini");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[General]\nOwner=Maker\nName=Viewer\nVersion=3.0\n");
    config.close();
    CQuorbelApp app;
    ASSERT_TRUE(app.InitPaths(dir.path() + "/prog/", dir.path() + "/local"));
    EXPECT_EQ(app.Version(), "3.0");
    EXPECT_EQ(app.GetConfigString("Name"), "Viewer");
    EXPECT_EQ(app.GetConfigString("Missing"), "");
    EXPECT_EQ(app.DatabaseFolder(), dir.path() + "/local/Maker/Viewer/3.0/Setting/Database");
    EXPECT_TRUE(QFileInfo(app.DatabaseFolder()).isDir());

    // Opening with WriteOnly empties the file, so the three keys are gone. The second InitPaths on
    // the same object must then fall back to the defaults and not keep Maker, Viewer and 3.0.
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[General]\n");
    config.close();
    ASSERT_TRUE(app.InitPaths(dir.path() + "/prog", dir.path() + "/local"));
    EXPECT_EQ(app.SettingsFolder(), dir.path() + "/local/Halvenor/Quorbel/1.0/Setting/");
    EXPECT_FALSE(app.InitPaths(QString(), dir.path()));
}

TEST(QuorbelApp, UntitledTitlesCountUp) {
    CQuorbelApp app;
    EXPECT_EQ(app.GetNewDocTitle(), "Untitled 1");
    EXPECT_EQ(app.GetNewDocTitle(), "Untitled 2");
}

TEST(QuorbelApp, MediaFilesAreFoundByTheirUpperCaseExtension) {
    CQuorbelApp app;
    app.SetFormatLists("MP3;WAV;", "AVI;MP4;MKV;");
    // The upper-cased extension is looked for as text inside the list, so MP from x.mp matches
    // both MP3 and MP4. The empty extension of noext and dot. must be refused separately, since an
    // empty text is found in any string.
    const struct {
        const char* path;
        bool audio, video;
    } cases[] = {
        {"/m/song.mp3", true, false}, {"/m/clip.MKV", false, true}, {"/m/x.mp", true, true},
        {"/m/noext", false, false},   {"/m/dot.", false, false},    {"/m/pic.jpg", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app.IsAudioFile(c.path), c.audio) << c.path;
        EXPECT_EQ(app.IsVideoFile(c.path), c.video) << c.path;
    }
}

TEST(QuorbelApp, CataloguesOpenAtStartAndTheOlderOneIsBackedUpAtExit) {
    QTemporaryDir dir;
    theApp.SetUpPaths(dir.path(), dir.path(), "Halvenor", "Quorbel", "1.0");
    // An object an earlier test's windows made on first use holds that test's paths.
    CDBManager2::DeleteInstance();
    ASSERT_TRUE(theApp.OpenCatalogues());
    EXPECT_TRUE(CDBManager2::GetInstance()->GetDB().TableExists("qb_file"));
    theApp.CloseCatalogues();
    QFile file(theApp.OlderCataloguePath()), backup(theApp.OlderCataloguePath() + ".bak");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly) && backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), backup.readAll());

    QFile blocker(dir.path() + "/cannot");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // No folder can be made below a regular file; the test expects that failure to surface when
    // the catalogues are opened.
    theApp.SetUpPaths(dir.path(), dir.path() + "/cannot", "Halvenor", "Quorbel", "1.0");
    EXPECT_FALSE(theApp.OpenCatalogues());
}
