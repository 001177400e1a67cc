/*
 * Exercises symbolic links used as shortcuts: reading a link's target and creating a link under a
 * name that may be taken. Creation takes the wanted path by reference and writes back the path
 * really used, so the tests check both the result code and that variable. Everything happens in a
 * temporary folder that is removed with its object.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "QBCommon/ShortcutFiles.h"

namespace {

// A failed ASSERT leaves only this helper; the calling test records the failure and carries on.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void Link(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
}

} // namespace

// The output is emptied when the target is missing, but the link itself stays. Once the target
// exists, the same link resolves to its canonical path. A plain file is no link and gives false.
TEST(ShortcutFiles, LinkWithMissingTargetIsKeptAndGivesFalse) {
    QTemporaryDir dir;
    const QString link = dir.path() + "/link";
    Link(dir.path() + "/gone.jpg", link);
    QString target = "old";
    EXPECT_FALSE(_GetFileNameFromShortCut(nullptr, link, target));
    EXPECT_EQ(target, "");
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    Touch(dir.path() + "/gone.jpg");
    EXPECT_TRUE(_GetFileNameFromShortCut(nullptr, link, target));
    EXPECT_EQ(target, QFileInfo(dir.path() + "/gone.jpg").canonicalFilePath());
    EXPECT_FALSE(_GetFileNameFromShortCut(nullptr, dir.path() + "/gone.jpg", target));
}

TEST(ShortcutFiles, CreateReusesAMatchingLinkAndNumbersAroundOthers) {
    QTemporaryDir dir;
    Touch(dir.path() + "/a.jpg");
    Touch(dir.path() + "/b.jpg");
    QString path = dir.path() + "/pic.lnk";
    ASSERT_EQ(_CreateFileShortCut(dir.path() + "/a.jpg", path, "A"), S_OK);
    EXPECT_EQ(path, dir.path() + "/pic.lnk");
    EXPECT_EQ(_CreateFileShortCut(dir.path() + "/a.jpg", path, "A"), S_OK);
    EXPECT_EQ(path, dir.path() + "/pic.lnk");

    // "pic.lnk" leads to a.jpg, so b.jpg gets "pic(2).lnk". Asking again from "pic.lnk" finds that
    // numbered link and reuses it instead of making "pic(3).lnk".
    ASSERT_EQ(_CreateFileShortCut(dir.path() + "/b.jpg", path, "B"), S_OK);
    EXPECT_EQ(path, dir.path() + "/pic(2).lnk");
    QString again = dir.path() + "/pic.lnk";
    ASSERT_EQ(_CreateFileShortCut(dir.path() + "/b.jpg", again, "B"), S_OK);
    EXPECT_EQ(again, dir.path() + "/pic(2).lnk");
    // With its target gone, "pic.lnk" still occupies the name, so c.jpg moves on to number 3.
    QFile::remove(dir.path() + "/a.jpg");
    QString third = dir.path() + "/pic.lnk";
    Touch(dir.path() + "/c.jpg");
    ASSERT_EQ(_CreateFileShortCut(dir.path() + "/c.jpg", third, "C"), S_OK);
    EXPECT_EQ(third, dir.path() + "/pic(3).lnk");
    EXPECT_TRUE(QFileInfo(dir.path() + "/pic.lnk").isSymLink());
}

TEST(ShortcutFiles, OverlongNamesAreRefused) {
    QTemporaryDir dir;
    QString path = dir.path() + "/" + QString(300, 'n');
    EXPECT_EQ(_CreateFileShortCut(dir.path(), path, ""), E_INVALIDARG);
    // A full-length name taken by another link: its numbered form no longer fits, and nothing is made.
    QString full = dir.path() + "/" + QString(253, 'n') + ".x";
    Link("elsewhere", full);
    Touch(dir.path() + "/t");
    // The taken name has 253 + 2 = 255 characters, the longest a file name can be, and "(2)" would
    // make it 258. The path variable must stay unchanged on failure.
    EXPECT_EQ(_CreateFileShortCut(dir.path() + "/t", full, ""), E_INVALIDARG);
    EXPECT_EQ(full, dir.path() + "/" + QString(253, 'n') + ".x");
    // Counts the link and "t". The System flag is needed because Qt lists a link without a target
    // only with it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}
