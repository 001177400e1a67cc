/*
 * Checks the CShellHelper functions that cut a path string inside the caller's buffer, then its
 * existence checks and folder creation on a real temporary folder. The first test runs a table
 * through one function pointer type and compares both the changed buffer and the returned number.
 * The second test builds up a single folder step by step, so its later expectations depend on what
 * was created before them.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "QBUtils/ShellHelper.h"

TEST(ShellPathBuffers, SplittersChangeTheBufferInPlace) {
    using Splitter = qsizetype (*)(QString&);
    // A lambda without captures converts to a plain function pointer, so this call through the
    // global helper fits the same table column as the functions named directly.
    const Splitter getPathName = [](QString& b) { return g_oShellHelper.GetPathName(b); };
    const struct {
        const char* what;
        Splitter split;
        const char* in;
        const char* out;
        // Where a separator is found this is mostly its index: the last dot of "/a/b.tar.gz" is at
        // 8. "/b.jpg" gives 1 because the root slash stays in the buffer. Without a separator it
        // is 0; GetPathName then empties the buffer, the others leave it alone. The dot is looked
        // for in the whole string, so "/my.dir/file" is cut at 3.
        qsizetype result;
    } cases[] = {
        {"GetPathName", getPathName, "/a/b.jpg", "/a", 2},
        {"GetPathName", getPathName, "/b.jpg", "/", 1},
        {"GetPathName", getPathName, "b.jpg", "", 0},
        {"GetNoPathName", CShellHelper::GetNoPathName, "/a/b.jpg", "b.jpg", 2},
        {"GetNoPathName", CShellHelper::GetNoPathName, "b.jpg", "b.jpg", 0},
        {"GetNoExtName", CShellHelper::GetNoExtName, "/my.dir/file", "/my", 3},
        {"GetNoExtName", CShellHelper::GetNoExtName, "file", "file", 0},
        {"GetExtName", CShellHelper::GetExtName, "/a/b.tar.gz", "gz", 8},
        {"GetExtName", CShellHelper::GetExtName, "/a/b", "/a/b", 0},
    };
    for (const auto& c : cases) {
        QString buffer = QString::fromUtf8(c.in);
        EXPECT_EQ(c.split(buffer), c.result) << c.what << " " << c.in;
        EXPECT_EQ(buffer, QString::fromUtf8(c.out)) << c.what << " " << c.in;
    }
    EXPECT_EQ(CShellHelper::TCharReverseFind(QStringLiteral("a.b.c"), u'.'), 3);
    // Here a miss is -1, unlike the 0 of the splitters above.
    EXPECT_EQ(CShellHelper::TCharReverseFind(QStringLiteral("abc"), u'.'), -1);
}

TEST(ShellPathBuffers, ExistenceWriteProbeAndFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + QStringLiteral("/a.jpg");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(CShellHelper::IsFileExist(file, false));
    EXPECT_TRUE(CShellHelper::IsFileExist(file, true));
    EXPECT_FALSE(CShellHelper::IsFileExist(dir.path() + QStringLiteral("/none"), false));

    // The probe must not touch a file of the user that has the probe's old fixed name.
    const QString keep = dir.path() + QStringLiteral("/~~~~~~~~.~~~");
    QFile k(keep);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write("keep");
    k.close();
    EXPECT_TRUE(CShellHelper::IsPathExist(dir.path() + u'/', true));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("keep"));
    // The two files are a.jpg and the kept one. Hidden files are counted too, so a probe file left
    // behind under a dot name would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_FALSE(CShellHelper::IsPathExist(file, true));
    EXPECT_FALSE(CShellHelper::IsPathExist(dir.path() + QStringLiteral("/none"), false));

    // This has to run before the folder below is created, since even a dot folder counts as a
    // subfolder.
    EXPECT_FALSE(g_oShellHelper.HasSubFolder(dir.path()));
    const QString sub = dir.path() + QStringLiteral("/.sub");
    EXPECT_TRUE(g_oShellHelper.CreatePath(sub));
    // Creating a folder that is already there still reports success.
    EXPECT_TRUE(g_oShellHelper.CreatePath(sub));
    EXPECT_TRUE(g_oShellHelper.HasSubFolder(dir.path()));
    // Only the last level is created: "x" does not exist, so "x/y" fails.
    EXPECT_FALSE(g_oShellHelper.CreatePath(dir.path() + QStringLiteral("/x/y")));

    QString module;
    g_oShellHelper.GetModulePath(module);
    EXPECT_TRUE(module.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(module).isDir());
}
