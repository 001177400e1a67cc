/*
 * Exercises backing up, restoring and removing backups on real files in temporary folders. A
 * backup is a copy of the same name in a "[QuorbelBackups]" folder beside the file, and that
 * folder's name goes into the parent's hidden list. Failed writes are simulated with SafeFile's
 * write hook, while the tests' own helpers write through QFile and are not touched by it. Exact
 * folder listings then reveal leftover temporary files, folders or hidden lists.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "QBCommon/Backups.h"
#include "platform/shell/HiddenNames.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/SafeFile.h"
#include "support/RawNames.h"

namespace {

// Replaces earlier content. A failed ASSERT leaves this helper but not the calling test.
void Write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker tells a file that cannot be opened from an empty one.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Includes hidden and system entries, so a leftover with a dot name or a broken link shows up.
// QDir sorts by name, which lets callers compare with an ordered list.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class Backups : public ::testing::Test {
protected:
    // The hook is shared state that outlives the test object; left set, it would make writes fail
    // in the tests that follow.
    void TearDown() override { SafeFile::SetWriteHook({}); }
    QTemporaryDir dir;
    QString File(const QString& name) const { return dir.path() + "/" + name; }
};

} // namespace

TEST(BackupPaths, BackupLivesInTheBackupFolderBesideTheFile) {
    EXPECT_EQ(GetBackupDir(), "[QuorbelBackups]");
    EXPECT_EQ(GetBackupFile("/pics/a b/x.jpg"), "/pics/a b/[QuorbelBackups]/x.jpg");
    // A file in the root must not get a doubled slash.
    EXPECT_EQ(GetBackupFile("/x.jpg"), "/[QuorbelBackups]/x.jpg");
}

TEST_F(Backups, SecondBackupReplacesTheFirstAndFolderIsHidden) {
    const QString file = File("p.jpg");
    Write(file, "first");
    ASSERT_TRUE(BackupFile(file));
    Write(file, "second");
    ASSERT_TRUE(BackupFile(file));
    EXPECT_EQ(Read(GetBackupFile(file)), "second");
    EXPECT_EQ(Read(file), "second");
    EXPECT_TRUE(ReadHiddenNames(dir.path()).contains("[QuorbelBackups]"));
    // The one entry shows that the second backup took the first one's place and left nothing
    // beside it.
    EXPECT_EQ(Entries(File("[QuorbelBackups]")), QStringList{"p.jpg"});
}

TEST_F(Backups, RestoreCopiesBackBackAndKeepsTheBackup) {
    const QString file = File("p.jpg");
    Write(file, "original");
    ASSERT_TRUE(BackupFile(file));
    Write(file, "edited");
    ASSERT_TRUE(RestoreFile(file));
    EXPECT_EQ(Read(file), "original");
    EXPECT_EQ(Read(GetBackupFile(file)), "original");
}

TEST_F(Backups, RestoreWithoutBackupFailsAndLeavesFile) {
    const QString file = File("p.jpg");
    Write(file, "edited");
    EXPECT_FALSE(RestoreFile(file));
    EXPECT_EQ(Read(file), "edited");
}

// The hook goes in after the first backup, so there is an old copy to lose. The failing write must
// not have touched that copy.
TEST_F(Backups, FailedBackupKeepsTheOldBackupAndLeavesNoTemporaryFile) {
    const QString file = File("p.jpg");
    Write(file, "first");
    ASSERT_TRUE(BackupFile(file));
    Write(file, "second");
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    EXPECT_FALSE(BackupFile(file));
    EXPECT_EQ(Read(GetBackupFile(file)), "first");
    EXPECT_EQ(Entries(File("[QuorbelBackups]")), QStringList{"p.jpg"});
}

TEST_F(Backups, FailedRestoreLeavesTheFileWhole) {
    const QString file = File("p.jpg");
    Write(file, "original");
    ASSERT_TRUE(BackupFile(file));
    Write(file, "edited");
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    EXPECT_FALSE(RestoreFile(file));
    EXPECT_EQ(Read(file), "edited");
    // The .hidden file comes from hiding the backup folder during the successful backup; anything
    // beyond these three would be a leftover of the failed restore.
    EXPECT_EQ(Entries(dir.path()), (QStringList{".hidden", "[QuorbelBackups]", "p.jpg"}));
}

TEST_F(Backups, MissingFileGivesFalse) {
    EXPECT_FALSE(BackupFile(File("none.jpg")));
}

// The folder goes with the last backup in it, and its name leaves the folder's hidden list; a list
// that names other files keeps them.
TEST_F(Backups, RemovingTheLastBackupRemovesItsFolderAndItsHiddenName) {
    // In the first case the list exists just for the backup folder, so the file itself must go:
    // "<missing>" is what Read gives then. In the second the user's line must survive unchanged.
    const struct {
        QByteArray hiddenBefore; // the user's own list before the first backup
        QStringList left;        // the folder's entries once both backups are gone
        QByteArray hiddenAfter;
    } cases[] = {{"", {"p.jpg", "q.jpg"}, "<missing>"},
                 {"notes.txt\n", {".hidden", "p.jpg", "q.jpg"}, "notes.txt\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hiddenBefore.toStdString());
        QTemporaryDir folder;
        const QString p = folder.path() + "/p.jpg", q = folder.path() + "/q.jpg";
        Write(p, "p");
        Write(q, "q");
        // The first case starts with no list at all, not with an empty one.
        if (!c.hiddenBefore.isEmpty())
            Write(folder.path() + "/.hidden", c.hiddenBefore);
        ASSERT_TRUE(BackupFile(p));
        ASSERT_TRUE(BackupFile(q));

        // Taking p's backup away leaves q's, so the folder and its hidden name must both stay
        // until the second removal.
        EXPECT_TRUE(RemoveBackup(p));
        EXPECT_EQ(Entries(folder.path() + "/[QuorbelBackups]"), QStringList{"q.jpg"})
            << "q's backup keeps it";
        EXPECT_TRUE(ReadHiddenNames(folder.path()).contains("[QuorbelBackups]"));

        EXPECT_TRUE(RemoveBackup(q));
        EXPECT_EQ(Entries(folder.path()), c.left);
        EXPECT_EQ(Read(folder.path() + "/.hidden"), c.hiddenAfter);
        EXPECT_TRUE(RemoveBackup(q)) << "no backup left counts as removed";
    }
}

// A hook that returns false is reported as a full disk, hence the ENOSPC text. As this is the
// first backup, neither the backup folder nor a .hidden file may remain.
TEST_F(Backups, AFirstBackupOnAFullDiskSaysWhyAndLeavesNoFolder) {
    const QString file = File("p.jpg");
    Write(file, "original");
    SafeFile::SetWriteHook([](const QString&, qint64) { return false; });
    QString error;
    EXPECT_FALSE(BackupFile(file, &error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(Read(file), "original");
    EXPECT_EQ(Entries(dir.path()), QStringList{"p.jpg"});
}

// "bad\xff.jpg" beside "bad\xef\xbf\xbd.jpg", which reads alike as text: each has its own backup,
// restored and removed without touching the other's, and the backup folder is hidden by its bytes.
TEST_F(Backups, ANameOfRawBytesHasItsOwnBackup) {
    using namespace rawnames;
    const rawnames::TreeRemover remover{dir.path()};
    // The byte 0xfe cannot occur in UTF-8, so the folder's own name tests the decoding too.
    // DecodePath must give text that EncodePath turns back into the same bytes.
    const QString folder = DecodePath(QFile::encodeName(dir.path()) + "/in\xfe");
    const QByteArray native = EncodePath(folder) + '/';
    // Made with the system call on the bytes, independent of the functions under test.
    ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
    ASSERT_TRUE(rawnames::Write(native + kRawName, "raw") && rawnames::Write(native + kTextName, "text"));
    const QString raw = DecodePath(native + kRawName);
    const QString text = DecodePath(native + kTextName);
    ASSERT_TRUE(BackupFile(raw));
    ASSERT_TRUE(BackupFile(text));
    const QByteArray backups = native + "[QuorbelBackups]/";
    EXPECT_EQ(rawnames::Read(backups + kRawName), "raw");
    EXPECT_EQ(rawnames::Read(backups + kTextName), "text");
    EXPECT_TRUE(ReadHiddenNames(folder).contains("[QuorbelBackups]"));

    // With the original gone, the restore has to create the name again from its bytes; a mix-up
    // with the name that reads alike would overwrite "text".
    ASSERT_TRUE(SafeFile::RemoveTree(raw));
    EXPECT_TRUE(RestoreFile(raw));
    EXPECT_EQ(rawnames::Read(native + kRawName), "raw");
    EXPECT_EQ(rawnames::Read(native + kTextName), "text");

    EXPECT_TRUE(RemoveBackup(raw));
    EXPECT_EQ(rawnames::Read(backups + kRawName), "<missing>");
    EXPECT_EQ(rawnames::Read(backups + kTextName), "text");
    EXPECT_TRUE(RemoveBackup(text));
    // Both originals stay and the backup folder is gone with its last backup.
    EXPECT_EQ(rawnames::NamesIn(folder), (QList<QByteArray>{kTextName, kRawName}));
    EXPECT_TRUE(ReadHiddenNames(folder).isEmpty());
}
