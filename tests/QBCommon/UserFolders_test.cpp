/*
 * Checks how the per-user folder paths are composed and how they are created on disk. The first
 * two tests only compare strings; the last two work under a temporary directory of their own.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBCommon/UserFolders.h"

TEST(UserFolders, FollowOwnerNameAndVersionUnderTheDataRoot) {
    const QBUserFolders folders =
        QBGetUserFolders("/opt/qb", "/home/u/.local/share/", "Halvenor", "Quorbel", "1.0");
    EXPECT_EQ(folders.dataFolder, "/home/u/.local/share/Halvenor/Quorbel/1.0/");
    EXPECT_EQ(folders.settingsFolder, "/home/u/.local/share/Halvenor/Quorbel/1.0/Setting/");
}

TEST(UserFolders, AreTheProgramFolderWithoutADataRoot) {
    // With an empty data root both folders are the program folder itself, and either spelling must
    // end in exactly one slash.
    for (const QString& program : {QStringLiteral("/opt/qb"), QStringLiteral("/opt/qb/")}) {
        const QBUserFolders folders = QBGetUserFolders(program, "", "Halvenor", "Quorbel", "1.0");
        EXPECT_EQ(folders.dataFolder, "/opt/qb/") << program.toStdString();
        EXPECT_EQ(folders.settingsFolder, "/opt/qb/") << program.toStdString();
    }
}

TEST(UserFolders, CreatesBothFoldersWithTheirParents) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QBUserFolders folders = QBGetUserFolders("/opt/qb", root.path(), "Owner", "Name", "2.5");
    ASSERT_TRUE(QBCreateUserFolders(folders));
    EXPECT_TRUE(QFileInfo(folders.dataFolder).isDir());
    EXPECT_TRUE(QFileInfo(folders.settingsFolder).isDir());
}

TEST(UserFolders, ReportsAFolderThatCannotBeMade) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // A plain file takes the place of the first directory level, so nothing can be made beneath
    // it, whatever rights the test runs with.
    QFile blocker(root.filePath("Owner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(QBCreateUserFolders(QBGetUserFolders("/opt/qb", root.path(), "Owner", "Name", "1.0")));
}
