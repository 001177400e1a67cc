/*
 * Tests the folder functions on real trees in a temporary folder: existence and write checks,
 * creating paths, cutting off the last level, deleting trees and listing them. The deletion tests
 * plant symbolic links that lead out of the tree and afterwards read the files behind them, so
 * following a link shows up as lost data. Some tests change the current directory or permissions
 * and put them back before the fixture removes its folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <unistd.h>

#include "QBCommon/Folders.h"

namespace {

void WriteFile(const QString& path, const QByteArray& content = "data") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A missing file and an empty one both give an empty array, so callers compare with known content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// symlink does not look at the target, so this can also make a link that leads nowhere.
void MakeLink(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

// QFileInfo::exists follows links and calls a dangling one missing; the second test counts the
// link itself.
bool Exists(const QString& path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// For listings whose order is not fixed. A set hides duplicates, so the callers that care check
// the size as well.
QSet<QString> AsSet(const QStringList& list) {
    return QSet<QString>(list.begin(), list.end());
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }
    void Mkdir(const QString& relative) { ASSERT_TRUE(QDir().mkpath(Path(relative))); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Folders, ExistenceTests) {
    Mkdir("folder");
    WriteFile(Path("file.jpg"));
    MakeLink(Path("folder"), Path("link"));

    EXPECT_TRUE(IsFolder(Path("folder")));
    EXPECT_TRUE(IsFolder(Path("link")));
    EXPECT_FALSE(IsFolder(Path("file.jpg")));
    EXPECT_FALSE(IsFolder(Path("missing")));
    EXPECT_TRUE(_IsDirectory(Path("folder/")));
    EXPECT_FALSE(_IsDirectory(Path("file.jpg")));

    EXPECT_TRUE(_IsFileExist(Path("file.jpg")));
    // The second argument also asks whether the file can be written; ReadOnlyPlacesAreNotWritable
    // shows the refusal.
    EXPECT_TRUE(_IsFileExist(Path("file.jpg"), true));
    EXPECT_FALSE(_IsFileExist(Path("missing.jpg")));

    EXPECT_TRUE(_IsPathExist(Path("folder")));
    EXPECT_TRUE(_IsPathExist(Path("folder/"), true));
    EXPECT_TRUE(_IsPathExist(Path("file.jpg")));
    EXPECT_FALSE(_IsPathExist(Path("file.jpg"), true)); // nothing can be created inside a file
    EXPECT_FALSE(_IsPathExist(Path("missing"), true));
}

// The folder already holds a file of an odd name. Probing for write access must neither overwrite
// nor remove it, nor leave a file of its own behind.
TEST_F(Folders, WriteProbeLeavesTheFolderAsItWas) {
    Mkdir("folder");
    WriteFile(Path("folder/~~~~~~~~.~~~"), "the user's own file");
    EXPECT_TRUE(_IsPathExist(Path("folder"), true));
    EXPECT_EQ(ReadFile(Path("folder/~~~~~~~~.~~~")), "the user's own file");
    EXPECT_EQ(QDir(Path("folder")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"~~~~~~~~.~~~"});
}

TEST_F(Folders, ReadOnlyPlacesAreNotWritable) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user may write anywhere";
    Mkdir("locked");
    WriteFile(Path("locked.jpg"));
    // Read and search rights stay, so the folder can still be found while nothing can be created
    // in it.
    ASSERT_TRUE(QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(Path("locked.jpg"), QFile::ReadOwner));
    EXPECT_FALSE(_IsPathExist(Path("locked"), true));
    EXPECT_TRUE(_IsPathExist(Path("locked")));
    EXPECT_FALSE(_IsFileExist(Path("locked.jpg"), true));
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Folders, CreateFullPathMakesEveryLevel) {
    EXPECT_TRUE(CreateFullPath(Path("a/b/c")));
    EXPECT_TRUE(IsFolder(Path("a/b/c")));
    EXPECT_TRUE(CreateFullPath(Path("a/b/c/"))); // already there
    EXPECT_TRUE(CreateFullPath("/"));
    EXPECT_FALSE(CreateFullPath("relative/path"));
    EXPECT_FALSE(CreateFullPath(""));
    EXPECT_TRUE(MakeFullDirPath(Path("m/n")));
    EXPECT_TRUE(IsFolder(Path("m/n")));

    // The network form gets its last folder only: the levels above a share cannot be made.
    EXPECT_FALSE(CreateFullPath("/" + Path("net/share/x")));
    EXPECT_FALSE(Exists(Path("net")));
    EXPECT_TRUE(CreateFullPath("/" + Path("net")));
    EXPECT_TRUE(IsFolder(Path("net")));

    WriteFile(Path("file"));
    EXPECT_FALSE(CreateFullPath(Path("file/x")));
    // An existing file is no folder, so this fails, whereas CreatePath accepts a path that merely
    // exists.
    EXPECT_FALSE(CreateFullPath(Path("file")));

    // Deep paths of Linux length work; only what the system itself refuses is refused.
    QString deep = Path("deep");
    // Each round adds 41 characters, and no single name comes near the 255 bytes a Linux file name
    // may have.
    while (deep.size() < 600)
        deep += "/" + QString(40, u'd');
    EXPECT_TRUE(CreateFullPath(deep));
    EXPECT_TRUE(IsFolder(deep));
    // With the temporary folder in front, this path is longer than PATH_MAX, so the system refuses
    // it.
    EXPECT_FALSE(CreateFullPath(Path(QString(PATH_MAX, u'x'))));
}

TEST_F(Folders, CreatePathMakesMissingParentsFirst) {
    EXPECT_TRUE(CreatePath(Path("p/q/r")));
    EXPECT_TRUE(IsFolder(Path("p/q/r")));
    EXPECT_TRUE(CreatePath(Path("p/q/r/")));
    EXPECT_TRUE(CreatePath(Path("p/q/s/")));
    EXPECT_TRUE(IsFolder(Path("p/q/s")));

    // A path under a file can be made at no depth.
    WriteFile(Path("plain"));
    EXPECT_TRUE(CreatePath(Path("plain"))); // it exists
    for (const char* below : {"plain/a", "plain/a/b", "plain/a/b/c/"})
        EXPECT_FALSE(CreatePath(Path(below))) << below;
    EXPECT_FALSE(CreatePath(""));
}

// The parent keeps its trailing slash, and a slash at the end of the input does not count as a
// level: "/a/b/" gives "/a/" just as "/a/b" does. The output is replaced on failure too, which the
// "stale" start value proves. A bare name succeeds with an empty parent.
TEST(FolderParents, GetParentPath) {
    const struct {
        const char* path;
        bool ok;
        const char* parent;
    } cases[] = {
        {"", false, ""},       {"/", false, "/"},      {"/a", true, "/"},  {"/a/", true, "/"},
        {"/a/b", true, "/a/"}, {"/a/b/", true, "/a/"}, {"name", true, ""},
    };
    for (const auto& c : cases) {
        QString out = "stale";
        EXPECT_EQ(GetParentPath(c.path, out), c.ok) << c.path;
        EXPECT_EQ(out, c.parent) << c.path;
    }
}

namespace {

// A tree to delete, with links that lead out of it to things that must survive.
class DeleteTree : public Folders {
protected:
    void SetUp() override {
        Folders::SetUp();
        Mkdir("outside/keep");
        WriteFile(Path("outside/keep/precious.jpg"), "precious");
        WriteFile(Path("outside/single.jpg"), "single");

        Mkdir("tree/sub/deeper");
        Mkdir("tree/.hidden");
        WriteFile(Path("tree/a.jpg"));
        WriteFile(Path("tree/.dotfile"));
        WriteFile(Path("tree/sub/b.jpg"));
        WriteFile(Path("tree/sub/deeper/c.jpg"));
        WriteFile(Path("tree/.hidden/d.jpg"));
        // Deleting a file needs write permission on its folder, not on the file, so this one must
        // not stop a deletion.
        ASSERT_TRUE(QFile::setPermissions(Path("tree/sub/b.jpg"), QFile::ReadOwner)); // read-only
        MakeLink(Path("outside/keep"), Path("tree/sub/to-folder"));
        MakeLink(Path("outside/single.jpg"), Path("tree/to-file.jpg"));
        // The target does not exist. A deletion that relied on a check following links would
        // overlook this entry and then fail on a folder that is not empty.
        MakeLink(Path("nowhere"), Path("tree/dangling"));
    }

    // Reads the content, not just the names, so a target that was emptied is noticed too.
    void ExpectOutsideIntact() {
        EXPECT_EQ(ReadFile(Path("outside/keep/precious.jpg")), "precious");
        EXPECT_EQ(ReadFile(Path("outside/single.jpg")), "single");
    }
};

} // namespace

TEST_F(DeleteTree, DelWholeDirDeletesLinksNotTheirTargets) {
    EXPECT_TRUE(DelWholeDir(Path("tree"), false));
    EXPECT_FALSE(Exists(Path("tree")));
    ExpectOutsideIntact();
}

TEST_F(DeleteTree, DelWholeDirWithKeepRootLeavesTheEmptyFolder) {
    EXPECT_TRUE(DelWholeDir(Path("tree/"), true));
    EXPECT_TRUE(IsFolder(Path("tree")));
    // Hidden and system entries are counted, so a remaining dot file or dangling link makes this
    // fail.
    EXPECT_TRUE(
        QDir(Path("tree")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    ExpectOutsideIntact();
}

TEST_F(DeleteTree, DelWholeDirOfALinkDeletesOnlyTheLink) {
    MakeLink(Path("outside/keep"), Path("folder-link"));
    EXPECT_FALSE(DelWholeDir(Path("folder-link"), true)); // emptying it would reach the target
    EXPECT_TRUE(Exists(Path("folder-link")));
    // A trailing slash normally makes the system resolve a link to its folder; here too the link
    // alone must go.
    EXPECT_TRUE(DelWholeDir(Path("folder-link/"), false));
    EXPECT_FALSE(Exists(Path("folder-link")));
    ExpectOutsideIntact();
}

TEST_F(DeleteTree, DeletesRefuseRootEmptyAndRelativePaths) {
    const QString cwd = QDir::currentPath();
    // From inside the tree "sub" and "./sub" name a real folder, so a deletion that accepted
    // relative paths would really remove files.
    ASSERT_TRUE(QDir::setCurrent(Path("tree")));
    // Absolute paths with "." or ".." parts are refused as well, as is the form with two leading
    // slashes, even where they lead to an existing folder.
    const QString refused[] = {"",
                               "/",
                               "//",
                               "sub",
                               "./sub",
                               Path("tree/sub/.."),
                               Path("tree/./sub"),
                               "/..",
                               "/" + Path("tree/sub")};
    for (const QString& folder : refused) {
        EXPECT_FALSE(DelWholeDir(folder, false)) << folder.toStdString();
        EXPECT_FALSE(DelWholeDir(folder, true)) << folder.toStdString();
        EXPECT_FALSE(DelEmptyDir(folder)) << folder.toStdString();
    }
    // Comes before the checks and before the fixture removes the folder that was current.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QFileInfo::exists(Path("tree/sub/b.jpg")));
    EXPECT_TRUE(QFileInfo::exists(Path("tree/a.jpg")));
}

// Linux allows the removal of a process's current directory. The old one is set again afterwards,
// as the process would otherwise stay in a folder that is gone.
TEST_F(DeleteTree, DelWholeDirRemovesTheCurrentDirectory) {
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("tree/sub")));
    EXPECT_TRUE(DelWholeDir(Path("tree"), false));
    QDir::setCurrent(cwd);
    EXPECT_FALSE(Exists(Path("tree")));
}

TEST_F(Folders, DelWholeDirDeletesPathsLongerThanTheOldLimits) {
    QString deep = Path("long");
    // Adds 61 characters a round until the folder path has at least 700; the file then adds a name
    // of 204.
    while (deep.size() < 700)
        deep += "/" + QString(60, u'L');
    ASSERT_TRUE(QDir().mkpath(deep));
    WriteFile(deep + "/" + QString(200, u'f') + ".jpg");
    EXPECT_TRUE(DelWholeDir(Path("long"), false));
    EXPECT_FALSE(Exists(Path("long")));
    EXPECT_FALSE(DelWholeDir(Path("long"), false)); // nothing left to remove
}

TEST_F(DeleteTree, DelEmptyDirRemovesOnlyTreesWithoutFiles) {
    Mkdir("tree/empty/inner");
    Mkdir("tree/only-hidden/x");
    WriteFile(Path("tree/only-hidden/.thumbs"));
    WriteFile(Path("tree/only-hidden/x/.y"));
    Mkdir("tree/linked");
    MakeLink(Path("outside/keep"), Path("tree/linked/to-folder"));

    EXPECT_TRUE(DelEmptyDir(Path("tree")));
    EXPECT_FALSE(Exists(Path("tree/empty")));
    EXPECT_FALSE(Exists(Path("tree/only-hidden")));
    EXPECT_TRUE(Exists(Path("tree/linked/to-folder"))); // a link counts as something kept
    EXPECT_TRUE(Exists(Path("tree/a.jpg")));
    EXPECT_TRUE(Exists(Path("tree/.dotfile"))); // the tree holds files: its hidden ones stay too
    EXPECT_TRUE(Exists(Path("tree/sub/deeper/c.jpg")));
    EXPECT_TRUE(Exists(Path("tree/.hidden/d.jpg")));
    ExpectOutsideIntact();
}

TEST_F(Folders, DelEmptyDirRemovesAWhollyEmptyTree) {
    Mkdir("gone/a/b");
    WriteFile(Path("gone/a/.hidden"));
    // The one file in the tree is hidden, so the root goes too; a second call finds no folder and
    // fails.
    EXPECT_TRUE(DelEmptyDir(Path("gone")));
    EXPECT_FALSE(Exists(Path("gone")));
    EXPECT_FALSE(DelEmptyDir(Path("gone"))); // vanished
}

TEST_F(DeleteTree, MakeAllSubFolderToListGoesDepthFirst) {
    Mkdir("tree/sub/other");
    // Results are appended: an entry already in the list must stay in front.
    QStringList folders = {"earlier entry"};
    MakeAllSubFolderToList(Path("tree/"), folders);
    ASSERT_EQ(folders.takeFirst(), "earlier entry");
    EXPECT_EQ(AsSet(folders), AsSet({Path("tree/sub"), Path("tree/sub/deeper"), Path("tree/sub/other"),
                                     Path("tree/.hidden")}));
    EXPECT_EQ(folders.size(), 4);
    const qsizetype sub = folders.indexOf(Path("tree/sub"));
    // Depth first puts the two subfolders of "sub" right behind it, at positions sub + 1 and sub +
    // 2, in either order. The link "to-folder" is not listed as a folder.
    EXPECT_TRUE(folders.indexOf(Path("tree/sub/deeper")) > sub &&
                folders.indexOf(Path("tree/sub/deeper")) <= sub + 2);
    EXPECT_TRUE(folders.indexOf(Path("tree/sub/other")) > sub &&
                folders.indexOf(Path("tree/sub/other")) <= sub + 2);

    QStringList none;
    MakeAllSubFolderToList("", none);
    EXPECT_TRUE(none.isEmpty());
}

// Dot files are left out, and so is d.jpg, whose folder is hidden. Links are listed as entries,
// even a dangling one.
TEST_F(DeleteTree, MakeAllFileToListSkipsHiddenEntries) {
    QStringList top;
    MakeAllFileToList(Path("tree"), top, false);
    EXPECT_EQ(AsSet(top), AsSet({Path("tree/a.jpg"), Path("tree/to-file.jpg"), Path("tree/dangling")}));

    QStringList names;
    // The last argument false gives bare names instead of full paths. "to-folder" itself appears,
    // but "precious.jpg" behind it does not.
    MakeAllFileToList(Path("tree/"), names, true, 0, false);
    EXPECT_EQ(AsSet(names), AsSet({"a.jpg", "to-file.jpg", "dangling", "b.jpg", "c.jpg", "to-folder"}));
    EXPECT_EQ(names.size(), 6); // nothing through the link to a folder
}

TEST_F(Folders, MakeAllFileToListListsLongPaths) {
    Mkdir("f");
    // If the path up to "f/" has 25 characters, the name gets 231 letters and ".jpg", so the full
    // path has 25 + 231 + 4 = 260. It is 260 for other lengths of the temporary path too.
    const QString name = QString(255 - Path("f/").size() + 1, u'n') + ".jpg"; // full path above 256
    WriteFile(Path("f/" + name));
    QStringList files;
    MakeAllFileToList(Path("f"), files, false);
    EXPECT_EQ(files, QStringList{Path("f/" + name)});
}
