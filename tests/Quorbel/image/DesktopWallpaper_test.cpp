/*
 * Checks how a picture becomes the desktop's background: SetDesktopWallpaper writes a BMP to
 * DesktopWallpaperPath() and then tells the desktop through a command runner. The fixture puts in
 * a runner that records each command and answers the queries, so no real desktop is changed, and
 * keeps the settings file and user folder in a temporary directory. The tests pick a desktop
 * through XDG_CURRENT_DESKTOP and compare the written file and the recorded commands. Styles 0 to
 * 2 set a picture; a null item with style 3 brings back the wallpaper recorded before the first
 * change.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/DesktopWallpaper.h"
#include "platform/image/CxImage.h"
#include "platform/image/SafeFileWrite.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"
#include "tests/Quorbel/catalogue/FactServices.h"

using namespace fixtures;

namespace {

// One command as the runner got it. The arguments stay a list, so a path with spaces or quotes can
// be seen to arrive whole.
struct Call {
    QString program;
    QStringList arguments;
};

class DesktopWallpaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // theSettings is shared by the whole test program, so its file name is kept here and put
        // back in TearDown.
        savedSettingsFile = theSettings.m_strSettingFile;
        theSettings.m_strSettingFile = dir.filePath("Setting.ini");
        // A user folder that a shell would split or expand.
        root = dir.filePath("my 'pics' $(x)");
        ASSERT_TRUE(QDir().mkpath(root));
        facts = std::make_unique<FactServices>(root);
        environment.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        SetWallpaperCommandRunner(
            [this](const QString& program, const QStringList& arguments, QString* output) {
                calls.append({program, arguments});
                // Queries have the form get, schema, key, so the key is argument 2. The answer is
                // in single quotes, the way gsettings prints a string. value() gives an empty
                // string for a missing argument, so short commands do no harm.
                if (output && arguments.value(0) == "get")
                    *output = arguments.value(2) == "picture-options" ? "'zoom'" : "'" + oldUri + "'";
                return true;
            });
        ASSERT_TRUE(WriteFile(dir.filePath("old.png"), QByteArray("old")));
        // Set after the runner is installed, which works because the runner reads the member when
        // it is called, not when it is made.
        oldUri = QUrl::fromLocalFile(dir.filePath("old.png")).toString();
    }
    void TearDown() override {
        // The recording runner holds a pointer to this fixture, so it must be taken out before the
        // fixture is destroyed. The write failure switch is reset too, in case a test stopped
        // while it was on.
        SetWallpaperCommandRunner(nullptr);
        SetWriteFailureForTests(false);
        theSettings.m_strSettingFile = savedSettingsFile;
        facts.reset();
    }
    CItemFile* Item(const QString& name, const QByteArray& data) {
        EXPECT_TRUE(WriteFile(dir.filePath(name), data));
        items.emplace_back(CItemFileFromFolderAndName(dir.path(), name));
        // The fixture keeps ownership. The pointer stays good when more items are added, because
        // the vector moves just the owning pointers.
        return items.back().get();
    }
    // Leaves out the queries, so a test can compare the changes alone whether or not the old
    // wallpaper was read first.
    QList<QStringList> SetCalls() const {
        QList<QStringList> sets;
        for (const Call& call : calls) {
            if (call.arguments.value(0) == "set")
                sets.append(call.arguments);
        }
        return sets;
    }

    QTemporaryDir dir;
    QString root;
    QString oldUri;
    QString savedSettingsFile;
    std::unique_ptr<FactServices> facts;
    ScopedEnvironment environment;
    QList<Call> calls;
    std::vector<std::unique_ptr<CItemFile>> items;
};

QByteArray Bmp(const QImage& image) {
    CxImage picture(image);
    QByteArray out;
    picture.Encode(out, CXIMAGE_FORMAT_BMP);
    return out;
}

TEST_F(DesktopWallpaperTest, EachStyleSetsThePictureAsOneArgument) {
    CItemFile* item = Item("a.bmp", Bmp(Gradient(8, 8)));
    // Indexed by style: 0 centres, 1 tiles and 2 stretches.
    const char* const options[] = {"centered", "wallpaper", "stretched"};
    const QString path = DesktopWallpaperPath();
    ASSERT_TRUE(path.startsWith(root + "/Quorbel1/1.0/"));
    // The value is a quoted string, and the folder name contains apostrophes that would end it
    // early. Each one is therefore escaped: 'pics' becomes \'pics\' inside the outer quotes.
    const QString uri = "'" + QUrl::fromLocalFile(path).toString().replace("'", "\\'") + "'";
    for (int style = 0; style < 3; ++style) {
        calls.clear();
        ASSERT_TRUE(SetDesktopWallpaper(item, style));
        const QString schema = "org.gnome.desktop.background";
        // The light and the dark variant each get the address, since a desktop in dark mode reads
        // the second key.
        EXPECT_EQ(SetCalls(), (QList<QStringList>{{"set", schema, "picture-uri", uri},
                                                  {"set", schema, "picture-uri-dark", uri},
                                                  {"set", schema, "picture-options", options[style]}}))
            << style;
        for (const Call& call : calls)
            EXPECT_EQ(call.program, "gsettings");
    }
}

TEST_F(DesktopWallpaperTest, BmpIsCopiedAndOtherPicturesAreSavedAsBmp) {
    const QByteArray bmp = Bmp(Gradient(9, 7));
    ASSERT_TRUE(SetDesktopWallpaper(Item("b.bmp", bmp), 0));
    // The bytes are the same, so a BMP is copied and not decoded and encoded again.
    EXPECT_EQ(ReadFile(DesktopWallpaperPath()), bmp);
    QImage png = Gradient(12, 10);
    ASSERT_TRUE(png.save(dir.filePath("c.png"), "PNG"));
    items.emplace_back(CItemFileFromFolderAndName(dir.path(), "c.png"));
    ASSERT_TRUE(SetDesktopWallpaper(items.back().get(), 2));
    const QByteArray written = ReadFile(DesktopWallpaperPath());
    EXPECT_TRUE(written.startsWith("BM"));
    CxImage back;
    ASSERT_TRUE(back.Load(DesktopWallpaperPath(), CXIMAGE_FORMAT_BMP));
    EXPECT_EQ(back.GetWidth(), 12);
    // A file that is no picture is refused. A null item asks for a restore with style 3 only, so
    // style 1 fails as well.
    EXPECT_FALSE(SetDesktopWallpaper(Item("d.txt", "text"), 0));
    EXPECT_FALSE(SetDesktopWallpaper(nullptr, 1));
}

TEST_F(DesktopWallpaperTest, AFailedWriteLeavesTheOldWallpaperAndTellsNoDesktop) {
    const QByteArray bmp = Bmp(Gradient(9, 7));
    ASSERT_TRUE(SetDesktopWallpaper(Item("b.bmp", bmp), 0));
    QImage png = Gradient(12, 10);
    ASSERT_TRUE(png.save(dir.filePath("c.png"), "PNG"));
    items.emplace_back(CItemFileFromFolderAndName(dir.path(), "c.png"));
    // The front item is the BMP, which is copied, and the back item the PNG, which is converted,
    // so both ways of writing meet the failure.
    for (CItemFile* item : {items.front().get(), items.back().get()}) {
        calls.clear();
        SetWriteFailureForTests(true);
        EXPECT_FALSE(SetDesktopWallpaper(item, 1));
        SetWriteFailureForTests(false);
        EXPECT_EQ(ReadFile(DesktopWallpaperPath()), bmp);
        // The commands come after the write, so a failed write leaves the desktop unaware and the
        // earlier file in use.
        EXPECT_TRUE(calls.isEmpty());
    }
}

TEST_F(DesktopWallpaperTest, TheDesktopsOwnWallpaperIsRecordedOnceAndRestored) {
    EXPECT_FALSE(SetDesktopWallpaper(nullptr, 3));
    EXPECT_TRUE(calls.isEmpty()) << "nothing recorded, nothing run";
    CItemFile* item = Item("a.bmp", Bmp(Gradient(8, 8)));
    ASSERT_TRUE(SetDesktopWallpaper(item, 0));
    // Six commands in all, less the three that set a key, leave three queries: the old values are
    // read once, ahead of the change.
    const qsizetype reads = calls.size() - SetCalls().size();
    EXPECT_EQ(reads, 3);
    calls.clear();
    ASSERT_TRUE(SetDesktopWallpaper(item, 1));
    EXPECT_EQ(calls.size(), SetCalls().size()) << "recorded before the first change only";
    calls.clear();
    ASSERT_TRUE(SetDesktopWallpaper(nullptr, 3));
    const QString schema = "org.gnome.desktop.background";
    // The recorded answers go back as they were read, quotes included, so zoom returns although no
    // style of the program produces it.
    EXPECT_EQ(SetCalls(), (QList<QStringList>{{"set", schema, "picture-uri", "'" + oldUri + "'"},
                                              {"set", schema, "picture-uri-dark", "'" + oldUri + "'"},
                                              {"set", schema, "picture-options", "'zoom'"}}));
    // The recorded picture has gone: nothing is restored.
    QFile::remove(dir.filePath("old.png"));
    calls.clear();
    // The old picture's file is looked for before a command is run; otherwise the desktop would be
    // pointed at a file that is gone.
    EXPECT_FALSE(SetDesktopWallpaper(nullptr, 3));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DesktopWallpaperTest, OtherDesktopsGetTheirOwnCommands) {
    CItemFile* item = Item("a.bmp", Bmp(Gradient(8, 8)));
    environment.Set("XDG_CURRENT_DESKTOP", "KDE");
    ASSERT_TRUE(SetDesktopWallpaper(item, 2));
    ASSERT_FALSE(calls.isEmpty());
    // The last command is the one that sets the wallpaper. Its fourth argument is a script, in
    // which the address is a double-quoted literal and style 2 becomes FillMode 0.
    const Call& plasma = calls.back();
    EXPECT_EQ(plasma.program, "qdbus");
    ASSERT_EQ(plasma.arguments.size(), 4);
    const QString literal = "\"" + QUrl::fromLocalFile(DesktopWallpaperPath()).toString() + "\"";
    EXPECT_TRUE(plasma.arguments[3].contains("d.writeConfig(\"Image\", " + literal + ")"));
    EXPECT_TRUE(plasma.arguments[3].contains("d.writeConfig(\"FillMode\", 0)"));

    environment.Set("XDG_CURRENT_DESKTOP", "Unknown");
    calls.clear();
    // A desktop without known commands gives a plain failure, with nothing run.
    EXPECT_FALSE(SetDesktopWallpaper(item, 0));
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
