/*
 * Runs CItemFile::Rename against real files in a temporary directory that the fixture makes anew
 * for each test and deletes afterwards. Items come from two factories: CItemFileFromFolderAndName,
 * which also accepts a name with nothing behind it on disk, and CreateItemFromPath, whose items
 * are here also asked for their item id lists. A rename answers 1 when it was done and 0 when it
 * was not. Each test then looks at the directory itself, since a refused rename has to leave the
 * disk and the item as they were.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

class CItemFileRename : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test works on an invalid
    // directory.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The file is closed when the local QFile goes out of scope, so the bytes are written before
    // the caller goes on. EXPECT is used because ASSERT macros cannot stand in a function that
    // returns a value.
    QString Make(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A file that cannot be opened gives a marker text instead of an empty array, so it cannot be
    // taken for an empty file.
    QByteArray Read(const QString& name) {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Subfolders are left out and the order is fixed by name, so the result can be compared with a
    // literal list.
    QStringList Names() { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CItemFileRename, ChangesTheCaseOfAName) {
    Make("a.jpg", "A");
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "a.jpg"));
    // Read before the rename, so that a display name kept from this call would fail the last
    // check.
    EXPECT_EQ(item->GetDisplayName(), "a.jpg");
    EXPECT_EQ(item->Rename("A.jpg"), 1);
    EXPECT_EQ(Names(), QStringList{"A.jpg"});
    EXPECT_EQ(item->GetFileName(), "A.jpg");
    EXPECT_EQ(item->GetPath(), m_dir.filePath("A.jpg"));
    EXPECT_EQ(item->GetDisplayName(), "A.jpg");
}

TEST_F(CItemFileRename, NeverReplacesAnExistingEntry) {
    Make("a.jpg", "first");
    Make("b.jpg", "second");
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "a.jpg"));
    EXPECT_EQ(item->Rename("b.jpg"), 0);
    EXPECT_EQ(Read("a.jpg"), "first");
    EXPECT_EQ(Read("b.jpg"), "second");
    EXPECT_EQ(item->GetPath(), m_dir.filePath("a.jpg"));
}

// A second name of the same file looks like a case-folding volume's other spelling; the rename
// must still leave both names as they were.
TEST_F(CItemFileRename, NeverReplacesAHardLinkOfItself) {
    Make("a.jpg", "same");
    ASSERT_EQ(::link(QFile::encodeName(m_dir.filePath("a.jpg")).constData(),
                     QFile::encodeName(m_dir.filePath("b.jpg")).constData()),
              0);
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "a.jpg"));
    EXPECT_EQ(item->Rename("b.jpg"), 0);
    EXPECT_EQ(Names(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(Read("a.jpg"), "same");
}

TEST_F(CItemFileRename, RefusesNamesThatLeaveTheFolder) {
    Make("a.jpg", "A");
    QDir(m_dir.path()).mkdir("sub");
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "a.jpg"));
    // The last name holds a NUL character, at which a C string path would end: "x\0y" would turn
    // into "x".
    for (const QString& name : {QString("sub/a.jpg"), QString(".."), QString("."), QString(""),
                                QString("../x.jpg"), QString("x") + QChar(u'\0') + "y"}) {
        EXPECT_EQ(item->Rename(name), 0) << name.toStdString();
    }
    EXPECT_EQ(Names(), QStringList{"a.jpg"});
    // Names() does not look into subfolders, so a file moved to sub/a.jpg needs this separate
    // check.
    EXPECT_TRUE(QDir(m_dir.filePath("sub")).isEmpty());
    EXPECT_EQ(item->GetFileName(), "a.jpg");
}

TEST_F(CItemFileRename, MissingFileChangesNothing) {
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "gone.jpg"));
    EXPECT_EQ(item->Rename("new.jpg"), 0);
    EXPECT_EQ(item->GetFileName(), "gone.jpg");
    EXPECT_TRUE(Names().isEmpty());
}

TEST_F(CItemFileRename, ShellRenameToTheSameNameKeepsTheLists) {
    Make("a.jpg", "A");
    std::unique_ptr<CItemFile> item(CreateItemFromPath(m_dir.filePath("a.jpg")));
    ASSERT_TRUE(item);
    LPCITEMIDLIST absolute = item->GetAbsolutePidl();
    LPCITEMIDLIST relative = item->GetRelativePidl();
    EXPECT_EQ(item->Rename("a.jpg"), 0);
    // Compares the pointers, not the contents: a rename to the same name must not rebuild the
    // lists.
    EXPECT_EQ(item->GetAbsolutePidl(), absolute);
    EXPECT_EQ(item->GetRelativePidl(), relative);
    EXPECT_EQ(Names(), QStringList{"a.jpg"});
}

TEST_F(CItemFileRename, ShellRenameMovesTheEntryAndItsLists) {
    Make("a.jpg", "A");
    std::unique_ptr<CItemFile> item(CreateItemFromPath(m_dir.filePath("a.jpg")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetPath(), m_dir.filePath("a.jpg"));
    EXPECT_EQ(item->Rename("A.jpg"), 1);
    EXPECT_EQ(Names(), QStringList{"A.jpg"});
    EXPECT_EQ(item->GetPath(), m_dir.filePath("A.jpg"));
    EXPECT_EQ(item->GetDisplayName(), "A.jpg");
    EXPECT_EQ(item->GetFileName(), "A.jpg");
    EXPECT_EQ(item->GetFolder(), m_dir.path());
    QString name;
    // Reads the name out of the list itself, so updating just the item's own strings would not be
    // enough.
    EXPECT_TRUE(g_oShellHelper.GetName(item->GetAbsolutePidl(), name));
    EXPECT_EQ(name, "A.jpg");
    EXPECT_EQ(item->CanRename(), 1);
}

TEST_F(CItemFileRename, ShellRenameOntoAnExistingEntryFails) {
    Make("a.jpg", "first");
    Make("b.jpg", "second");
    std::unique_ptr<CItemFile> item(CreateItemFromPath(m_dir.filePath("a.jpg")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Rename("b.jpg"), 0);
    EXPECT_EQ(Read("a.jpg"), "first");
    EXPECT_EQ(Read("b.jpg"), "second");
    EXPECT_EQ(item->GetPath(), m_dir.filePath("a.jpg"));
}

TEST_F(CItemFileRename, RenamesAFolder) {
    QDir(m_dir.path()).mkdir("old");
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(m_dir.path(), "old"));
    EXPECT_EQ(item->Rename("new"), 1);
    // QDir::exists() is true just for a directory, so the new name must still be a folder.
    EXPECT_TRUE(QDir(m_dir.filePath("new")).exists());
    EXPECT_FALSE(QDir(m_dir.filePath("old")).exists());
}
