/*
 * Pins down how paths are cut into folder, name, extension, root and components, mostly as plain
 * text work without touching the disk. Many expected values are edge cases that callers may depend
 * on, such as a lone separator, a trailing one or an empty text. The later tests decide which
 * names are acceptable and, with real files, whether two paths lead to the same entry. The
 * splitters fit together: the root is taken off first, then the rest is consumed one component at
 * a time.
 */
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "QBCommon/Paths.h"

namespace {

struct TextCase {
    const char* in;
    const char* out;
};

// Takes a plain function pointer, whose parameter type also selects the right overload. Text goes
// through UTF-8 both ways, and a failing row prints its input without stopping the others.
void ExpectTable(QString (*function)(const QString&), std::initializer_list<TextCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(function(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << "in: '" << c.in << "'";
}

} // namespace

// A variable is shortened in place, while a temporary yields a shortened copy. One call takes one
// separator, so "/a/b//" still ends in one, and the root becomes empty.
TEST(Paths, DelLastBackslashRemovesOneSeparator) {
    QString text = "/a/b//";
    EXPECT_EQ(DelLastBackslash(text), 1);
    EXPECT_EQ(text, "/a/b/");
    QString root = "/";
    DelLastBackslash(root);
    EXPECT_EQ(root, "");
    EXPECT_EQ(DelLastBackslash(QStringLiteral("/a/")), "/a");
    EXPECT_EQ(DelLastBackslash(QStringLiteral("/a")), "/a");
}

// The text is cut before the last separator when that stands at index 2 or later: "ab/c" gives
// "ab". At index 0 the separator itself is the answer, and at index 1 the text stays whole, which
// keeps "//server" together. No separator gives an empty result.
TEST(Paths, GetPathName) {
    ExpectTable(_GetPathName, {
                                  {"x.jpg", ""},
                                  {"/", "/"},
                                  {"/x.jpg", "/"},
                                  {"/a/b", "/a"},
                                  {"/a/b/", "/a/b"},
                                  {"//server", "//server"},
                                  {"a/b", "a/b"}, // last separator at index 1 keeps the whole text
                                  {"ab/c", "ab"},
                                  {"", ""},
                              });
}

// A trailing separator is ignored, so "/a/b/" and "/a/b" both give "/a", where _GetPathName would
// answer "/a/b" for the first. The root is its own parent.
TEST(Paths, GetParentPath) {
    ExpectTable(_GetParentPath, {
                                    {"/", "/"},
                                    {"", ""},
                                    {"/a", "/"},
                                    {"/a/", "/"},
                                    {"/a/b/", "/a"},
                                    {"/a/b", "/a"},
                                    {"name", ""},
                                });
}

TEST(Paths, NameAndExtensionSplitters) {
    ExpectTable(_GetNoPathName, {{"/a/b.jpg", "b.jpg"}, {"b.jpg", "b.jpg"}, {"/a/", ""}, {"", ""}});
    // The last dot of the whole text counts, also inside a folder name.
    ExpectTable(_GetNoExtName, {{"/my.dir/file", "/my"}, {"/a/b.tar.gz", "/a/b.tar"}, {"noext", "noext"}});
    ExpectTable(_GetExtName, {{"/a/b.JPG", "JPG"}, {"noext", ""}, {"a.", ""}, {".hidden", "hidden"}});
    ExpectTable(_GetDotExtName, {{"/a/b.JPG", ".JPG"}, {"noext", ""}, {"a.", "."}});
}

// Folder part and name without extension may have 255 characters each; one more in either gives an
// empty result. The folder counts its separators: 1 + 254 + 1 = 256 is too long, and dropping the
// first character makes it fit. The extension is not counted, so a name of 255 + 4 characters
// still works.
TEST(Paths, GetFileExtNameLooksAtTheLastComponentOnly) {
    const QString longName(256, u'n');
    const QString longFolder = "/" + QString(254, u'f') + "/"; // 256 characters
    ExpectTable(_GetFileExtName, {
                                     {"/a/b.jpg", ".jpg"},
                                     {"/my.dir/file", ""},
                                     {"/a/.profile", ".profile"},
                                     {"", ""},
                                 });
    EXPECT_EQ(_GetFileExtName("/a/" + longName + ".jpg"), "");
    EXPECT_EQ(_GetFileExtName("/a/" + longName.chopped(1) + ".jpg"), ".jpg");
    EXPECT_EQ(_GetFileExtName(longFolder + "b.jpg"), "");
    EXPECT_EQ(_GetFileExtName(longFolder.mid(1) + "b.jpg"), ".jpg");
}

TEST(Paths, LinuxPathsHaveNoDrivePart) {
    EXPECT_EQ(_GetRootPath("/home/a.jpg"), "");
    EXPECT_EQ(_GetNoRootPath("/home/a.jpg"), "/home/a.jpg");
}

TEST(Paths, GetRootPathEx) {
    ExpectTable(_GetRootPathEx, {
                                    {"/Photos/2009", ""},
                                    {"Tag:\\x", "Tag:"},
                                    {"Category:\\People\\Anna", "Category:"},
                                    {"/mnt/a:b/c", ""}, // a colon inside a file path is no root
                                    {"//server/share/x", "//server"},
                                    {"//server", "//server"},
                                    {"::{20D04FE0}\\x", "::{20D04FE0}"},
                                    {"::{20D04FE0}", "::{20D04FE0}"},
                                    {"", ""},
                                });
    // Returns what _GetRootPathEx leaves over, beginning with the separator, so the two results
    // joined give the input again.
    ExpectTable(_GetNoRootPathEx, {
                                      {"/Photos/2009", "/Photos/2009"},
                                      {"Category:\\People", "\\People"},
                                      {"//server/share", "/share"},
                                  });
}

// Meant for text that begins with a separator: it is skipped, the component ends at the next one,
// and the rest keeps that one ready for the next call. Without a leading separator the split
// differs: "a/b/c" gives "a/" with its separator, and "abc" gives nothing at all.
TEST(Paths, GetSubPath) {
    const struct {
        const char* path;
        const char* first;
        const char* rest;
    } cases[] = {
        {"", "", ""},    {"abc", "", ""}, {"a/b/c", "a/", "b/c"}, {"/a/b", "a", "/b"},
        {"/a", "a", ""}, {"/", "/", ""},  {"/a/", "a", "/"},      {"//x", "", "/x"},
    };
    for (const auto& c : cases) {
        QString first = "stale";
        EXPECT_EQ(_GetSubPath(c.path, first), c.rest) << c.path;
        EXPECT_EQ(first, c.first) << c.path;
    }
}

TEST(Paths, SplittingAFolderPathComponentByComponent) {
    QString rest = _GetNoRootPathEx("/Photos/2009/May");
    QStringList parts;
    // The rest shrinks from "/Photos/2009/May" to "/2009/May", "/May" and then nothing, which ends
    // the loop. By the table above, a trailing separator would add "/" as a last part.
    while (!rest.isEmpty()) {
        QString first;
        rest = _GetSubPath(rest, first);
        parts << first;
    }
    EXPECT_EQ(parts, QStringList({"Photos", "2009", "May"}));

    QString virtualRest = _GetNoRootPathEx("Category:\\People\\Anna");
    QString first;
    // Virtual folders are separated by backslashes, so the separator has to be passed explicitly.
    virtualRest = _GetSubPath(virtualRest, first, u'\\');
    EXPECT_EQ(first, "People");
    EXPECT_EQ(virtualRest, "\\Anna");
}

TEST(Paths, IsFileInServer) {
    EXPECT_TRUE(IsFileInServer("//server/share"));
    EXPECT_FALSE(IsFileInServer("/home/a"));
    EXPECT_FALSE(IsFileInServer(""));
}

// Only characters and a leading blank are judged, so an empty name passes. _IsEmptyFileName looks
// at the part before the dot, which makes ".hidden" empty.
TEST(Paths, FileNameTests) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"", true},      {"a b.jpg", true}, {" a.jpg", false}, {"a?.jpg", false}, {"a/b", false},
        {"a\\b", false}, {"c:d", false},    {"a*", false},     {"\"q\"", false},  {"<a>", false},
        {"a|b", false},  {"ä.jpg", true},   {"a.", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(_IsValidFileName(QString::fromUtf8(c.name)), c.valid) << c.name;

    EXPECT_TRUE(_IsEmptyFileName(""));
    EXPECT_TRUE(_IsEmptyFileName(".hidden"));
    EXPECT_FALSE(_IsEmptyFileName("a.jpg"));
}

TEST(Paths, RenameTargetIsOneEntryOfItsFolder) {
    // A path handed to the system ends at the null character, so this name would reach the disk as
    // "a". The table holds QString instead of C strings because those would lose the tail as well.
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b.jpg");
    // The limit is 255 bytes as stored on disk, not characters: 127 x 2 + 1 = 255 fits, 128 x 2 =
    // 256 does not.
    const struct {
        QString name;
        bool valid;
    } cases[] = {
        {"a.jpg", true},
        {QString(255, u'x'), true},
        // Two bytes in UTF-8 each: 127 of them and one more byte fill 255.
        {QString(127, QChar(0xE4)) + u'x', true},
        {QString(128, QChar(0xE4)), false},
        // A raw byte of a name that is no UTF-8 is one byte on the disk.
        {QString(255, QChar(0xDCFF)), true},
        // A lone surrogate standing for no byte names no file.
        {QString(QChar(0xD800)) + u'a', false},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {" a", false},
        {"a/b", false},
        {"a:b", false},
        {nul, false},
        {QString(256, u'x'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidRenameTarget(c.name), c.valid)
            << c.name.toStdString() << " (" << c.name.size() << ")";
}

TEST(Paths, SameEntryIsOneFileUnderEitherName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.jpg", "A.jpg"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString a = dir.filePath("a.jpg");
    // A hard link gives one file a second name, so comparing path text could not find the match.
    // "A.jpg" is a separate file, since case counts here.
    ASSERT_EQ(
        ::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath("link.jpg")).constData()), 0);
    EXPECT_TRUE(IsSameEntry(a, a));
    EXPECT_TRUE(IsSameEntry(a, dir.filePath("link.jpg")));
    EXPECT_TRUE(IsSameEntry(a, dir.path() + "/./a.jpg"));
    EXPECT_FALSE(IsSameEntry(a, dir.filePath("A.jpg")));
    EXPECT_FALSE(IsSameEntry(a, dir.filePath("missing.jpg")));
    // A path with nothing behind it matches nothing, not even itself.
    EXPECT_FALSE(IsSameEntry(dir.filePath("missing.jpg"), dir.filePath("missing.jpg")));
}
