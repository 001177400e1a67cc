/*
 * Tests the search for a free file name, the private temporary folder and the creation of files in
 * it. QBTempFile combines the other two: it puts a file into the folder QBTempPath gives, under a
 * numbered name if the wanted one is taken. The tests move TMPDIR into a folder of their own, so
 * the real temporary folder is left alone.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QBCommon/TempFiles.h"

namespace {

void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Points the system's temporary folder at a folder of the test for the life of the object.
class TempFolderOverride {
public:
    explicit TempFolderOverride(const QString& folder) : m_old(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TempFolderOverride() { qputenv("TMPDIR", m_old); }

private:
    QByteArray m_old;
};

} // namespace

// The folder text must end in a separator because the name is simply joined to it. A five-digit
// counter goes before the extension and rises until a name is free: with "a.jpg" and "a_00001.jpg"
// taken, 2 is next. No file is created by the search.
TEST(GetNewName, CountsPastTakenNames) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    EXPECT_EQ(_GetNewName(folder, "a.jpg"), folder + "a.jpg");
    Touch(folder + "a.jpg");
    Touch(folder + "a_00001.jpg");
    EXPECT_EQ(_GetNewName(folder, "a.jpg"), folder + "a_00002.jpg");
}

TEST(GetNewName, NameWithoutExtensionInDottedFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/my.dir/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The dot in "my.dir" must not be taken for the start of an extension, or the counter would
    // land inside the folder name.
    Touch(folder + "name");
    EXPECT_EQ(_GetNewName(folder, "name"), folder + "name_00001");
}

TEST(GetNewName, DanglingLinkAndFolderCountAsTaken) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // A check that follows links would report this name as free, although the directory entry
    // exists.
    ASSERT_EQ(::symlink("/nonexistent/target", QFile::encodeName(folder + "a.jpg").constData()), 0);
    ASSERT_TRUE(QDir().mkdir(folder + "a_00001.jpg"));
    EXPECT_EQ(_GetNewName(folder, "a.jpg"), folder + "a_00002.jpg");
}

// "status" is a file, so nothing can be looked up beneath it. The empty result tells this failure
// apart from a free name.
TEST(GetNewName, UnsearchableFolderGivesEmpty) {
    EXPECT_EQ(_GetNewName("/proc/self/status/", "a"), QString());
}

TEST(TempFiles, TemporaryFolderIsPrivate) {
    QTemporaryDir dir;
    // Declared after the folder, so it is destroyed first and TMPDIR is put back before the folder
    // disappears.
    TempFolderOverride over(dir.path());
    const QString folder = QBTempPath();
    ASSERT_TRUE(folder.endsWith("/"));
    EXPECT_TRUE(folder.startsWith(dir.path() + "/Quorbel-"));
    struct stat info {};
    // The trailing separator is cut off because with it lstat would follow a link instead of
    // describing it.
    ASSERT_EQ(::lstat(QFile::encodeName(folder.chopped(1)).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

// The usual folder name is occupied first by a link, then by a folder with mode 0777. Either way
// another folder must be chosen, and the link case also checks that the answer is not empty.
TEST(TempFiles, AFolderOpenToOthersOrALinkIsNotUsed) {
    QTemporaryDir dir;
    TempFolderOverride over(dir.path());
    const QString usual = dir.path() + "/Quorbel-" + QString::number(::getuid());
    const QString elsewhere = dir.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(usual).constData()), 0);
    const QString viaLink = QBTempPath();
    EXPECT_FALSE(viaLink.startsWith(usual + "/"));
    EXPECT_FALSE(viaLink.isEmpty());

    ASSERT_EQ(::unlink(QFile::encodeName(usual).constData()), 0);
    ASSERT_TRUE(QDir().mkdir(usual));
    ASSERT_EQ(::chmod(QFile::encodeName(usual).constData(), 0777), 0);
    EXPECT_FALSE(QBTempPath().startsWith(usual + "/"));
}

TEST(TempFiles, TempFileIsCreatedExclusivelyUnderAFreeName) {
    QTemporaryDir dir;
    TempFolderOverride over(dir.path());
    const QString first = QBTempFile("print.jpg");
    const QString second = QBTempFile("print.jpg");
    EXPECT_EQ(first, QBTempPath() + "print.jpg");
    EXPECT_EQ(second, QBTempPath() + "print_00001.jpg");
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(QFileInfo(second).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    // Only the last component of the wanted name is used, so the file stays inside the temporary
    // folder.
    EXPECT_EQ(QBTempFile("../../escape.jpg"), QBTempPath() + "escape.jpg");
}
