// Types by name: the extension's entry stands for the database only where nothing else of the name
// can count.
#include <QMimeDatabase>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "platform/shell/ShellIcons.h"
#include "platform/shell/ShellIconsGlobs.h"

// Plain names fill the extensions' entries first; the names after them share an extension but
// may be typed by more of the name (literal names, prefixes, double extensions, case).
TEST(ShellIcons, EveryNameGetsTheDatabasesTypeWhateverItsExtensionsEntry) {
    const QStringList names = {
        "IMG_0001.jpg", "IMG_0002.JPG", "photo.Jpg",   "a.txt",       "README.txt",  "CMakeLists.txt",
        "a.gz",         "a.tar.gz",     "x.build",     "meson.build", "Meson.build", "a.c",
        "a.C",          "x.xml",        "pom.xml",     "a.1",         "libx.so.1",   "x.vdr",
        "001.vdr",      "x.jpg~",       "a.am",        "makefile.am", "Makefile",    "core",
        ".hidden.jpg",  "trailing.",    "noextension", "Été.jpg",     "été.JPG",     "_MG_0001.CR2"};
    const QMimeDatabase database;
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : names)
            EXPECT_EQ(ShellMimeType(name, false),
                      database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name())
                << name.toStdString() << " in round " << round;
    }
}

TEST(ShellIcons, OnlyNamesOfOneDotThatNoOtherPatternCanMatchGoByTheirExtension) {
    if (QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2")).isEmpty())
        GTEST_SKIP() << "no shared MIME database";
    struct Case {
        const char* name;
        const char* extension; // null: the name is matched whole
    };
    for (const Case& c :
         {Case{"IMG_0001.JPG", "JPG"}, Case{"dsc.jpg~", "jpg~"}, Case{"a.tar.gz", nullptr},
          Case{"README.txt", nullptr}, Case{"meson.build", nullptr}, Case{"MESON.BUILD", nullptr},
          Case{".jpg", nullptr}, Case{"x.", nullptr}, Case{"Makefile", nullptr}, Case{"Été.jpg", nullptr}}) {
        // The extension is a view into the name, which must outlive it.
        const QString name = QString::fromUtf8(c.name);
        const QStringView extension = DecidingExtension(name);
        if (c.extension)
            EXPECT_EQ(extension, QString::fromLatin1(c.extension)) << c.name;
        else
            EXPECT_TRUE(extension.isNull()) << c.name;
    }
}
