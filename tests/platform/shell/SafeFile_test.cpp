/*
 * Runs SafeFile's rename, copy and remove calls on real files in the sandbox. The tests prepare
 * files and links, make the calls, then compare contents and entry names. Listing the whole
 * sandbox also shows a leftover temporary file; "data" in these lists is the folder made by the
 * fixture's set-up.
 */
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "platform/shell/SafeFile.h"

namespace {
class SafeFileTest : public ShellSandbox {};
} // namespace

TEST_F(SafeFileTest, NoReplaceNeverTouchesAnExistingTarget) {
    Write("a", "a");
    Write("b", "b");
    // A link to nothing still occupies its name. A check that follows links would report the place
    // as free.
    MakeLink("nowhere", "dangling");
    for (const QString& target : {Path("b"), Path("dangling")}) {
        // Cleared so that EEXIST must come from this rename and not from the round before.
        errno = 0;
        EXPECT_FALSE(SafeFile::Rename(Path("a"), target, SafeFile::Place::NoReplace));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_FALSE(SafeFile::CopyFile(Path("a"), target, SafeFile::Place::NoReplace));
        EXPECT_FALSE(SafeFile::CopyLink(Path("dangling"), target, SafeFile::Place::NoReplace));
    }
    EXPECT_EQ(Read(Path("a")), "a");
    EXPECT_EQ(Read(Path("b")), "b");
    EXPECT_EQ(Tree(m_dir.path()), (QStringList{"a", "b", "dangling", "data"}));
}

TEST_F(SafeFileTest, ReplaceSwapsWholeFilesAndCopiesKeepModeAndTime) {
    Write("a", "new content");
    Write("b", "old");
    ASSERT_TRUE(QFile::setPermissions(Path("a"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(SafeFile::CopyFile(Path("a"), Path("b"), SafeFile::Place::Replace));
    EXPECT_EQ(Read(Path("b")), "new content");
    EXPECT_EQ(QFileInfo(Path("b")).permissions(), QFileInfo(Path("a")).permissions());
    EXPECT_EQ(QFileInfo(Path("b")).lastModified(), QFileInfo(Path("a")).lastModified());
    // The source is a regular file, not a link, so the copy is refused and "c" is missing from the
    // list below.
    EXPECT_FALSE(SafeFile::CopyLink(Path("a"), Path("c"), SafeFile::Place::NoReplace));
    MakeLink("a", "link");
    ASSERT_TRUE(SafeFile::CopyLink(Path("link"), Path("b"), SafeFile::Place::Replace));
    EXPECT_TRUE(QFileInfo(Path("b")).isSymLink());
    EXPECT_EQ(Tree(m_dir.path()), (QStringList{"a", "b", "data", "link"}));
}

TEST_F(SafeFileTest, RemoveTreeTakesLinksNotWhatTheyPointAt) {
    Write("keep/x", "x");
    Write("tree/a/b", "b");
    MakeLink(Path("keep"), "tree/a/to-keep");
    ASSERT_TRUE(SafeFile::RemoveTree(Path("tree")));
    EXPECT_FALSE(QFileInfo::exists(Path("tree")));
    EXPECT_EQ(Read(Path("keep/x")), "x");
    EXPECT_FALSE(SafeFile::RemoveTree(Path("tree")));
}
