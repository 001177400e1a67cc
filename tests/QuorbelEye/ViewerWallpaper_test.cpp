/*
 * Sets the desktop wallpaper from pictures shown in a viewer application, then checks the bitmap
 * copy in the data folder and the command lines meant for the desktop. SetUp installs a command
 * runner that collects those lines in calls and runs nothing. A test writes a picture, makes it
 * the document's current item through Shown, and passes that item to SetDesktopWallpaper.
 */
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include "Quorbel/image/DesktopWallpaper.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "platform/image/CxImage.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"
#include "tests/QuorbelEye/ViewerFixture.h"

using namespace viewerfixtures;

namespace {

class ViewerWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment.Set("XDG_CURRENT_DESKTOP", "GNOME");
        SetWallpaperCommandRunner(
            [this](const QString& program, const QStringList& arguments, QString* output) {
                calls << program + " " + arguments.join(' ');
                if (output)
                    output->clear();
                return true;
            });
        app = install.Start({});
    }
    void TearDown() override {
        // The runner holds this fixture's address, so it must be gone before the fixture is.
        SetWallpaperCommandRunner(nullptr);
        app->ExitInstance();
    }
    QuorbelEye::PhotoItem* Shown(const QString& name) {
        app->GetDocument()->UpdateFolder(install.Path(name));
        return app->GetDocument()->GetCurrentItem();
    }

    ScopedEnvironment environment;
    // Declared before app, so it outlives app: members are destroyed in reverse order.
    ViewerInstallation install;
    std::unique_ptr<TestViewerApp> app;
    QStringList calls;
};

TEST_F(ViewerWallpaperTest, RestoringWithNothingRecordedDoesNothing) {
    EXPECT_FALSE(SetDesktopWallpaper(nullptr, 3));
    EXPECT_EQ(calls, QStringList());
}

TEST_F(ViewerWallpaperTest, TheCopyGoesToTheDataFolderAsABitmap) {
    const QString copy = app->DataFolder() + "quorbel_wallpaper.bmp";
    EXPECT_EQ(DesktopWallpaperPath(), copy);
    install.Picture("pics/a.bmp", 12, 8);
    const QByteArray bmp = fixtures::ReadFile(install.Path("pics/a.bmp"));
    ASSERT_TRUE(SetDesktopWallpaper(Shown("pics/a.bmp"), 0));
    EXPECT_EQ(fixtures::ReadFile(copy), bmp) << "byte for byte";
    EXPECT_TRUE(calls.join('\n').contains(QUrl::fromLocalFile(copy).toString()))
        << qPrintable(calls.join('\n'));

    // A PNG has to be converted, and 30 by 20 differs from the first picture's 12 by 8, so a copy
    // left from before would fail the size check.
    install.Picture("pics/b.png", 30, 20);
    ASSERT_TRUE(SetDesktopWallpaper(Shown("pics/b.png"), 1));
    CxImage saved;
    ASSERT_TRUE(saved.Load(copy, CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(QSize(saved.GetWidth(), saved.GetHeight()), QSize(30, 20));
}

} // namespace
