/*
 * Checks how the global g_oShellHelper turns paths into item lists and back, and the icons,
 * shortcuts and folder picker built on those lists. ListOf makes a list for something that exists
 * on disk, and List frees it through the helper that made it. The tests create their files in
 * temporary folders first, then compare paths, names or icon indexes that come back. The icon
 * cache, the language texts and the picker hook are global state, so what a test changes there
 * outlives it unless it is put back.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellHelper.h"
#include "platform/shell/FolderPicker.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Item lists go back through the helper's own FreeITEMID and not through delete. unique_ptr skips
// the deleter for null, so a failed call can be wrapped too.
struct ListDeleter {
    void operator()(ITEMIDLIST* list) const { g_oShellHelper.FreeITEMID(list); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// The list belongs to the caller. On failure the test is marked as failed but goes on, and the
// result may be empty.
List ListOf(const QString& path) {
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(g_oShellHelper.GetIDListFromPath(path, list), S_OK) << path.toStdString();
    return List(list);
}

void Touch(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ShellHelperNames, ParsingPathRoundTripsAwkwardNames) {
    QTemporaryDir dir;
    // Colon and backslash separate parts of a Windows path but are plain characters in a Linux
    // name, so they must come back unchanged. The double blank and the letters beyond ASCII must
    // survive as well.
    for (const QString& name :
         {QString("a  b.jpg"), QString("12:30.png"), QString("back\\slash"), QString("Øre 写真.jpg")}) {
        const QString path = dir.path() + "/" + name;
        Touch(path);
        List list = ListOf(path);
        QString parsing;
        ASSERT_TRUE(g_oShellHelper.GetParsingPath(list.get(), parsing));
        EXPECT_EQ(parsing, path);
        ASSERT_TRUE(g_oShellHelper.GetParsingPathEx(list.get(), parsing));
        EXPECT_EQ(parsing, path);
        // A list made from the parsing path must name the same folder as the first, so the text
        // loses nothing.
        List again = ListOf(parsing);
        EXPECT_TRUE(g_oShellHelper.IsSameFolder(list.get(), again.get()));
        QString display;
        EXPECT_TRUE(g_oShellHelper.GetFolderName(nullptr, list.get(), SHGDN_NORMAL, display));
        EXPECT_EQ(display, name);
    }
}

TEST(ShellHelperNames, ParentAndOneItemListsAndNamesInAFolder) {
    QTemporaryDir dir;
    Touch(dir.path() + "/sub/x.jpg");
    List root = ListOf("/");
    QString parsing;
    ASSERT_TRUE(g_oShellHelper.GetParsingPath(root.get(), parsing));
    EXPECT_EQ(parsing, "/");

    auto folder = ShellFolder::BindToPath(dir.path());
    LPITEMIDLIST raw = nullptr;
    // The name is resolved against the bound folder, so the list holds only "sub/x.jpg" and needs
    // GetFullyQualPidl to become absolute. This overload returns S_OK, which is zero, while the
    // one with attributes below returns true.
    EXPECT_EQ(g_oShellHelper.GetIDListFromName("sub/x.jpg", raw, folder.get()), S_OK);
    List relative(raw);
    List absolute(g_oShellHelper.GetFullyQualPidl(folder.get(), relative.get()));
    ASSERT_TRUE(absolute);
    EXPECT_TRUE(g_oShellHelper.GetPath(absolute.get(), parsing));
    EXPECT_EQ(parsing, dir.path() + "/sub/x.jpg");

    // The bits go in as a question and come back as the answer. sub is a folder on disk, so both
    // stay set.
    quint32 attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    ASSERT_TRUE(g_oShellHelper.GetIDListFromName(dir.path() + "/sub", raw, attributes));
    g_oShellHelper.FreeITEMID(raw);
    EXPECT_EQ(attributes, quint32(SFGAO_FOLDER | SFGAO_FILESYSTEM));
    EXPECT_FALSE(g_oShellHelper.GetIDListFromName(QString(), raw, attributes));
    EXPECT_FALSE(g_oShellHelper.IsSameFolder(root.get(), absolute.get()));
}

TEST(ShellHelperIcons, CacheKeepsTheFirstIndexAndListsHaveTheirSizes) {
    // The extension is made up so that nothing else has filled its place. The cache belongs to the
    // global helper, and the entry stays after this test.
    EXPECT_EQ(g_oShellHelper.GetFileIcon(".qbtest"), -1);
    g_oShellHelper.AddFileIcon(".qbtest", 4);
    // The second call for the same extension is ignored: the index stays 4. The lookup minds case,
    // so ".QBTEST" is still unknown.
    g_oShellHelper.AddFileIcon(".qbtest", 9);
    EXPECT_EQ(g_oShellHelper.GetFileIcon(".qbtest"), 4);
    EXPECT_EQ(g_oShellHelper.GetFileIcon(".QBTEST"), -1);

    EXPECT_EQ(g_oShellHelper.GetSysImageSize(true), QSize(32, 32));
    EXPECT_EQ(g_oShellHelper.GetSysImageSize(false), QSize(16, 16));
    EXPECT_EQ(g_oShellHelper.GetTileImageList()->IconSize(), QSize(48, 48));

    QTemporaryDir dir;
    Touch(dir.path() + "/a.jpg");
    List file = ListOf(dir.path() + "/a.jpg");
    EXPECT_EQ(g_oShellHelper.GetFolderIcon(file.get(), 0), ShellIconIndex("a.jpg", false));
    List folder = ListOf(dir.path());
    // The folder's own name is not "x", so equal indexes mean that its name does not change the
    // icon.
    EXPECT_EQ(g_oShellHelper.GetFolderIcon(folder.get(), 0), ShellIconIndex("x", true));
    EXPECT_GE(g_oShellHelper.GetSpecialFolderIcon(CShellHelper::SF_DESKTOP), 0);
    EXPECT_EQ(g_oShellHelper.GetSpecialFolderIcon(CShellHelper::SF_MY_COMPUTER),
              g_oShellHelper.GetFolderIcon(g_oShellHelper.m_specialFolders[CShellHelper::SF_MY_COMPUTER], 0));
    // The comparison above would also hold if both sides were -1, so this makes sure that there is
    // an icon.
    EXPECT_GE(g_oShellHelper.GetSpecialFolderIcon(CShellHelper::SF_MY_COMPUTER), 0);
    // There is no list for the control panel, and a null list gives -1.
    EXPECT_EQ(g_oShellHelper.GetSpecialFolderIcon(CShellHelper::SF_CONTROL_PANEL), -1);
    EXPECT_EQ(g_oShellHelper.GetFolderIcon(nullptr, 0), -1);
}

TEST(ShellHelperShortcuts, LinksNamedByTheLanguageTexts) {
    QTemporaryDir dir;
    const QString language = dir.path() + "/language.ini";
    {
        // The block closes the file, so the text is on disk before InitLanguage reads it.
        QFile file(language);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[LIST]\nID_SHORTCUT_NAME=Shortcut to %s\nID_SHORTCUT_NAME2=Shortcut (%d) to %s\n");
    }
    // The language helper is global, so its file and sections are kept here and set again at the
    // end for later tests.
    const QString oldFile = g_oLangHelper.LanguageFile();
    const QString oldMain = g_oLangHelper.MainSection();
    const QString oldIds = g_oLangHelper.IdSection();
    ASSERT_TRUE(g_oLangHelper.InitLanguage(language, "QUORBEL", "IDSTR"));

    Touch(dir.path() + "/pics/a.jpg");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/links"));
    QString link;
    QString name;
    ASSERT_TRUE(
        CShellHelper::CreateShortcut(dir.path() + "/pics/a.jpg", dir.path() + "/links", &link, &name));
    EXPECT_EQ(name, "Shortcut to a.jpg");
    // A link given as the target is resolved first, so the second link points at the picture.
    ASSERT_TRUE(CShellHelper::CreateShortcut(link, dir.path() + "/links", &link, &name));
    // "Shortcut to a.jpg" is already taken in links, so the second text is used with the number 1
    // for %d.
    EXPECT_EQ(name, "Shortcut (1) to a.jpg");
    QString target;
    EXPECT_TRUE(CShellHelper::ResolveShortcut(link, &target, nullptr));
    EXPECT_EQ(target, dir.path() + "/pics/a.jpg");
    // The picture is no shortcut, so resolving it fails.
    EXPECT_FALSE(CShellHelper::ResolveShortcut(target, &target, nullptr));

    g_oLangHelper.InitLanguage(oldFile, oldMain, oldIds);
}

TEST(ShellHelperPicker, BrowseForFolderOpensAtTheInitialFolderAndGivesAList) {
    QTemporaryDir dir;
    List initial = ListOf(dir.path());
    QString opened;
    // The hook replaces the dialog: it notes the folder the picker would open at and returns the
    // chosen path.
    SetFolderPickerHook([&](const FolderPickerRequest& request) {
        opened = request.initialFolder;
        return QStringLiteral("/");
    });
    List chosen(g_oShellHelper.BrowseForFolder(nullptr, initial.get(), "Folder", 0, nullptr));
    EXPECT_EQ(opened, dir.path());
    QString path;
    ASSERT_TRUE(g_oShellHelper.GetPath(chosen.get(), path));
    EXPECT_EQ(path, "/");
    // An empty path means that the user cancelled, and the caller gets null and not an empty list.
    // Setting this hook also drops the first one, which refers to a local variable.
    SetFolderPickerHook([](const FolderPickerRequest&) { return QString(); });
    EXPECT_EQ(g_oShellHelper.BrowseForFolder(nullptr, nullptr, "Folder", 0, nullptr), nullptr);
    SetFolderPickerHook({});
}
