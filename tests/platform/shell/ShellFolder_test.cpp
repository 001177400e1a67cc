/*
 * Tests folder walks, name parsing and icon lookups against real entries. The folder tests fill a
 * sandbox folder, bind it with ShellFolder and compare what EnumObjects returns with fixed names,
 * with a direct statx call or with a second walk under other flags. A child found by a walk is
 * turned into an item list by ChildList, and PathOf or BindToObject leads from that list back to a
 * path or on to a subfolder. The icon tests work from names alone and need no sandbox.
 */
#include <QFile>
#include <QIcon>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <omp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ShellFixture.h"
#include "platform/shell/PathEncoding.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

// Lets a unique_ptr release item lists through ShellFree. A failed ASSERT returns from the test at
// once, so a manual release at the end would be skipped.
struct ListDeleter {
    void operator()(ITEMIDLIST* list) const { ShellFree(list); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

class ShellFolderTest : public ShellSandbox {};

QStringList Names(const QList<ShellChild>& children) {
    QStringList names;
    for (const ShellChild& child : children)
        names << child.name;
    return names;
}

// Returns a pointer into the given list, which must outlive it unchanged, or null when no child
// has that name. Callers that use the result without a check rely on an earlier comparison of the
// names or on entries the test itself made.
const ShellChild* Find(const QList<ShellChild>& children, const QString& name) {
    for (const ShellChild& child : children) {
        if (child.name == name)
            return &child;
    }
    return nullptr;
}

// Each child of one walk as the same child of another, of the same names: its attributes (less
// the ignored ones), mode, size and times.
void ExpectSameStatus(const QList<ShellChild>& got, const QList<ShellChild>& want, quint32 ignored = 0) {
    // Both lists are read at the same index, so callers first assert that the names, and with them
    // the sizes, are equal. Access times are left out of the comparison.
    for (int i = 0; i < got.size(); ++i) {
        const std::string name = got[i].name.toStdString();
        // The ignored bits are cleared in the wanted value alone. A child that still carries one
        // of them in the first list therefore fails, which proves that the walk really left the
        // attribute out.
        EXPECT_EQ(got[i].attributes, want[i].attributes & ~ignored) << name;
        EXPECT_EQ(got[i].mode, want[i].mode) << name;
        EXPECT_EQ(got[i].size, want[i].size) << name;
        EXPECT_EQ(got[i].modified, want[i].modified) << name;
        EXPECT_EQ(got[i].created, want[i].created) << name;
    }
}

} // namespace

TEST_F(ShellFolderTest, EnumerationIsStableAndMarksFoldersHiddenAndLinks) {
    MakeFolder("tree/b-folder/inner");
    Write("tree/a.jpg", "a");
    Write("tree/C.png", "c");
    Write("tree/.secret", "s");
    Write("tree/listed.txt", "l");
    // The .hidden file names entries to hide, one on each line. That makes listed.txt hidden
    // without a leading dot, while .secret and .hidden itself are hidden by their dots.
    Write("tree/.hidden", "listed.txt\n");
    MakeLink("a.jpg", "tree/link");
    MakeLink("b-folder", "tree/folder-link");
    auto folder = ShellFolder::BindToPath(Path("tree"));
    ASSERT_TRUE(folder);

    const quint32 all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
    const QList<ShellChild> children = folder->EnumObjects(all);
    // The order goes by character code, not by language rules: the dot comes before capitals and
    // capitals before small letters, so "C.png" stands ahead of "a.jpg".
    EXPECT_EQ(Names(children), (QStringList{".hidden", ".secret", "C.png", "a.jpg", "b-folder", "folder-link",
                                            "link", "listed.txt"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Names(folder->EnumObjects(all)), Names(children));

    EXPECT_EQ(Names(folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS)),
              (QStringList{"C.png", "a.jpg", "b-folder", "folder-link", "link"}));
    // A link to a folder counts as a folder here, since the kind is taken from what the link
    // points at.
    EXPECT_EQ(Names(folder->EnumObjects(SHCONTF_FOLDERS)), (QStringList{"b-folder", "folder-link"}));

    struct Expect {
        QString name;
        quint32 set;
        quint32 clear;
    };
    for (const Expect& e : {
             Expect{"a.jpg", SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_CANRENAME,
                    SFGAO_FOLDER | SFGAO_HIDDEN | SFGAO_LINK},
             Expect{"b-folder", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANRENAME, SFGAO_HIDDEN | SFGAO_LINK},
             Expect{".secret", SFGAO_HIDDEN, SFGAO_FOLDER},
             Expect{"listed.txt", SFGAO_HIDDEN, SFGAO_FOLDER},
             Expect{"link", SFGAO_LINK, SFGAO_FOLDER},
             Expect{"folder-link", SFGAO_LINK | SFGAO_FOLDER, SFGAO_HIDDEN},
         }) {
        const ShellChild* child = Find(children, e.name);
        ASSERT_TRUE(child) << e.name.toStdString();
        EXPECT_EQ(child->attributes & e.set, e.set) << e.name.toStdString();
        EXPECT_EQ(child->attributes & e.clear, 0u) << e.name.toStdString();
        List relative(folder->ChildList(*child));
        EXPECT_EQ(folder->PathOf(relative.get()), Path("tree/" + e.name));
        // Asking for the wanted and the unwanted bits together must return exactly the wanted
        // ones. For "link" the question is LINK and FOLDER, and the answer must be LINK alone.
        EXPECT_EQ(folder->GetAttributesOf(relative.get(), e.set | e.clear), e.set) << e.name.toStdString();
    }
    List inner(folder->ChildList(*Find(children, "b-folder")));
    EXPECT_TRUE(folder->GetAttributesOf(inner.get(), SFGAO_HASSUBFOLDER));
    EXPECT_EQ(Find(children, "a.jpg")->size, 1);
}

TEST_F(ShellFolderTest, ParsePathParseRoundTripForAwkwardNames) {
    MakeFolder("round");
    // Colons and backslashes are ordinary characters in these file names, and blanks at either end
    // or in a row belong to the name. Parsing must neither trim them nor take them for separators.
    const QStringList names{"two  blanks .jpg",   "time 12:30.png", "back\\slash",
                            "Ærø ñandú 写真.jpg", " lead",          "trail "};
    for (const QString& name : names)
        Write("round/" + name, "x");
    MakeFolder("round/sub: dir\\x");
    const auto desktop = ShellFolder::Desktop();
    const auto folder = ShellFolder::BindToPath(Path("round"));
    ASSERT_TRUE(desktop && folder);
    const QStringList all = QStringList(names) << "sub: dir\\x";
    for (const QString& name : all) {
        const QString path = Path("round/" + name);
        LPITEMIDLIST raw = nullptr;
        ASSERT_EQ(desktop->ParseDisplayName(path, raw), S_OK) << path.toStdString();
        List absolute(raw);
        QString parsing;
        ASSERT_TRUE(desktop->GetDisplayNameOf(absolute.get(), SHGDN_FORPARSING, parsing));
        EXPECT_EQ(parsing, path);
        ASSERT_EQ(desktop->ParseDisplayName(parsing, raw), S_OK);
        List again(raw);
        // The path is parsed, turned back into text and parsed again. Equal lists show that
        // nothing was lost on the way in either direction.
        EXPECT_EQ(CompareIDLists(absolute.get(), again.get()), 0);

        // The same entry is now parsed relative to its folder. SHGDN_NORMAL then gives the bare
        // name, while SHGDN_FORPARSING still gives the full path.
        ASSERT_EQ(folder->ParseDisplayName(name, raw), S_OK);
        List relative(raw);
        QString inFolder;
        ASSERT_TRUE(folder->GetDisplayNameOf(relative.get(), SHGDN_NORMAL, inFolder));
        EXPECT_EQ(inFolder, name);
        ASSERT_TRUE(folder->GetDisplayNameOf(relative.get(), SHGDN_FORPARSING, parsing));
        EXPECT_EQ(parsing, path);
    }
}

TEST_F(ShellFolderTest, ParsingRefusesNamesThatLeaveTheFolderOrDoNotExist) {
    Write("outside.jpg", "x");
    MakeFolder("in");
    const auto folder = ShellFolder::BindToPath(Path("in"));
    LPITEMIDLIST raw = nullptr;
    // The file outside exists, so the refusal is about leaving the folder and not about a missing
    // file. A name that stays inside but matches nothing gives E_FAIL instead.
    EXPECT_EQ(folder->ParseDisplayName("../outside.jpg", raw), E_INVALIDARG);
    EXPECT_EQ(folder->ParseDisplayName(Path("outside.jpg"), raw), E_INVALIDARG);
    EXPECT_EQ(folder->ParseDisplayName("none.jpg", raw), E_FAIL);
    EXPECT_EQ(ShellFolder::Desktop()->ParseDisplayName("relative/x", raw), E_INVALIDARG);
    // None of the failed calls may have stored a list, or the caller would have something to free
    // after an error.
    EXPECT_EQ(raw, nullptr);
    EXPECT_FALSE(ShellFolder::BindToPath(Path("outside.jpg")));
}

TEST_F(ShellFolderTest, DesktopHoldsTheRootAndBindsFoldersByList) {
    const auto desktop = ShellFolder::Desktop();
    const QList<ShellChild> top = desktop->EnumObjects(SHCONTF_FOLDERS);
    ASSERT_EQ(top.size(), 1);
    List root(desktop->ChildList(top.first()));
    EXPECT_EQ(desktop->PathOf(root.get()), "/");
    QString name;
    EXPECT_TRUE(desktop->GetDisplayNameOf(root.get(), SHGDN_NORMAL, name));
    EXPECT_EQ(name, "/");

    MakeFolder("deep/er");
    const auto folder = ShellFolder::BindToPath(Path("deep"));
    List absolute(folder->AbsoluteList());
    // Goes from a folder to its absolute list and back to a folder, then one level down through a
    // child's list. Both ways of binding must end at the path that was made on disk.
    const auto again = ShellFolder::BindToList(absolute.get());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Path(), Path("deep"));
    const QList<ShellChild> children = again->EnumObjects(SHCONTF_FOLDERS);
    ASSERT_EQ(children.size(), 1);
    List child(again->ChildList(children.first()));
    const auto sub = again->BindToObject(child.get());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->Path(), Path("deep/er"));
}

TEST(ShellIcons, TypeNamesComeFromTheMimeDatabaseAndIconsAreSharedPerType) {
    EXPECT_EQ(ShellMimeType("a.jpg", false), "image/jpeg");
    EXPECT_EQ(ShellMimeType("x", true), "inode/directory");
    EXPECT_FALSE(ShellTypeName("a.jpg", false).isEmpty());
    EXPECT_NE(ShellTypeName("a.jpg", false), ShellTypeName("a.png", false));
    const int jpeg = ShellIconIndex("a.jpg", false);
    EXPECT_GE(jpeg, 0);
    // Another base name, spelling and letter case of the extension, but the same MIME type, so the
    // index must be shared.
    EXPECT_EQ(ShellIconIndex("b.JPEG", false), jpeg);
    EXPECT_NE(ShellIconIndex("a.png", false), jpeg);
    EXPECT_NE(ShellIconIndex("folder", true), jpeg);
    for (ShellImageListSize size : {SHIL_SMALL, SHIL_LARGE, SHIL_EXTRALARGE}) {
        ShellImageList* list = ShellImageList::Get(size);
        // One index serves the image lists of all three sizes, so it must lie inside each of them.
        // The pixmap may be narrower than the list's icon size but not wider, and a negative index
        // gives a null pixmap.
        EXPECT_GT(list->Count(), jpeg);
        const QPixmap pixmap = list->Pixmap(jpeg);
        EXPECT_FALSE(pixmap.isNull());
        EXPECT_LE(pixmap.width(), list->IconSize().width());
        EXPECT_TRUE(list->Pixmap(-1).isNull());
    }
    EXPECT_EQ(ShellImageList::Get(SHIL_SMALL)->IconSize(), QSize(16, 16));
    EXPECT_EQ(ShellImageList::Get(SHIL_EXTRALARGE)->IconSize(), QSize(48, 48));
}

TEST(ShellIcons, APictureShowsTheIconOfAPictureNotABlankPage) {
    // The style and the menus read themed icons before the first listing does.
    EXPECT_TRUE(QIcon::fromTheme("no-such-icon-anywhere").isNull());
    for (const char* name : {"a.jpg", "a.png", "a.tif"}) {
        const QIcon icon = ShellImageList::Get(SHIL_LARGE)->Icon(ShellIconIndex(name, false));
        EXPECT_TRUE(icon.name().startsWith("image-")) << name << " " << icon.name().toStdString();
    }
}

// The walk keeps what a stat of each child's path (links followed) reads, so that a listing needs
// no second look; a path that names nothing has no mode.
TEST_F(ShellFolderTest, TheWalkReadsWhatAStatOfEachChildsPathReads) {
    MakeFolder("walk/folder");
    Write("walk/a.jpg", "abc");
    Write("walk/locked.png", "l");
    QFile::setPermissions(Path("walk/locked.png"), QFileDevice::ReadOwner);
    MakeLink("a.jpg", "walk/file-link");
    MakeLink("folder", "walk/folder-link");
    MakeLink("gone", "walk/dangling");
    auto folder = ShellFolder::BindToPath(Path("walk"));
    ASSERT_TRUE(folder);
    const QList<ShellChild> children =
        folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
    ASSERT_EQ(children.size(), 6);
    for (const ShellChild& child : children) {
        const std::string name = child.name.toStdString();
        List relative(folder->ChildList(child));
        const QString path = folder->ChildPath(child);
        EXPECT_EQ(path, folder->PathOf(relative.get())) << name;
        struct statx status {};
        // Flags of 0 make statx follow links, as the walk does. It therefore fails for the
        // dangling link, the one child that must have mode 0.
        if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BASIC_STATS | STATX_BTIME,
                    &status) != 0) {
            EXPECT_EQ(child.name, "dangling");
            EXPECT_EQ(child.mode, 0u);
            continue;
        }
        EXPECT_EQ(child.mode, status.stx_mode) << name;
        EXPECT_EQ(child.modified, status.stx_mtime.tv_sec) << name;
        EXPECT_EQ(child.accessed, status.stx_atime.tv_sec) << name;
        // Not every file system records a creation time. Where statx doesn't report one, the child
        // must hold 0 and not a leftover value.
        EXPECT_EQ(child.created, (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : 0) << name;
        // Folders are given size 0, whatever size the file system reports for them.
        EXPECT_EQ(child.size, S_ISDIR(status.stx_mode) ? 0 : qint64(status.stx_size)) << name;
    }
    // The size is that of the target's content "abc", 3 bytes. The link's own size would be 5, the
    // length of "a.jpg".
    EXPECT_EQ(Find(children, "file-link")->size, 3);
    // The root's name is already its path, so joining it to a parent must not produce a second
    // slash.
    EXPECT_EQ(ShellFolder::Desktop()->ChildPath(ShellChild{QStringLiteral("/")}), "/");
}

// Without the read-only attribute the walk gives the same children with every other attribute and
// every status value unchanged.
TEST_F(ShellFolderTest, AWalkWithoutTheReadOnlyAttributeChangesNothingElse) {
    MakeFolder("plain/folder");
    Write("plain/a.jpg", "abc");
    Write("plain/locked.png", "l");
    QFile::setPermissions(Path("plain/locked.png"), QFileDevice::ReadOwner);
    Write("plain/.dot", "d");
    MakeLink("a.jpg", "plain/file-link");
    MakeLink("gone", "plain/dangling");
    auto folder = ShellFolder::BindToPath(Path("plain"));
    ASSERT_TRUE(folder);
    const quint32 all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
    const QList<ShellChild> full = folder->EnumObjects(all);
    const QList<ShellChild> quick = folder->EnumObjects(all | SHCONTF_WITHOUTREADONLY);
    ASSERT_EQ(Names(quick), Names(full));
    ExpectSameStatus(quick, full, SFGAO_READONLY);
}

// A folder large enough to be walked on several threads gives what a walk on one thread gives.
TEST_F(ShellFolderTest, ALargeFolderGivesTheChildrenOneThreadReads) {
    MakeFolder("large");
    for (int i = 0; i < 5000; ++i) {
        // Mixes a few folders and links into the files. For example, 10 is no multiple of 3 and is
        // even, so it makes IMG_00010.png with 10 bytes, while 12 makes the hidden .dsc_00012.png.
        // Sizes run from 0 to 16 bytes, so a status attached to the wrong child is likely to show.
        if (i % 1000 == 7)
            MakeFolder(QStringLiteral("large/Folder %1").arg(i));
        else if (i % 1000 == 9)
            MakeLink(QStringLiteral("IMG_%1.JPG").arg(i - 2, 5, 10, QLatin1Char('0')),
                     QStringLiteral("large/link %1").arg(i));
        else
            Write(QStringLiteral("large/%1_%2%3")
                      .arg(i % 3 ? "IMG" : ".dsc")
                      .arg(i, 5, 10, QLatin1Char('0'))
                      .arg(i % 2 ? ".JPG" : ".png"),
                  QByteArray(i % 17, 'x'));
    }
    auto folder = ShellFolder::BindToPath(Path("large"));
    ASSERT_TRUE(folder);
    const int threads = omp_get_max_threads();
    for (quint32 flags :
         {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, quint32(SHCONTF_NONFOLDERS),
          SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_WITHOUTSTATUS}) {
        omp_set_num_threads(1);
        const QList<ShellChild> one = folder->EnumObjects(flags);
        // Asks for at least four threads, so the comparison also means something on a machine with
        // fewer processors.
        omp_set_num_threads(std::max(threads, 4));
        const QList<ShellChild> all = folder->EnumObjects(flags);
        // Restored before the checks, because a failed ASSERT leaves the test and would carry the
        // changed thread count into later tests.
        omp_set_num_threads(threads);
        ASSERT_EQ(Names(all), Names(one));
        // Holds without the hidden entries too: 1664 of the 4990 files start with a dot, which
        // leaves 3326.
        EXPECT_GT(all.size(), 3000);
        ExpectSameStatus(all, one);
    }
}

// The children come in the order of their names as text, also where that is not the order of
// their bytes: characters above U+FFFF against those just below, names that are no valid text.
TEST_F(ShellFolderTest, ChildrenComeInTheOrderOfTheirNamesAsText) {
    MakeFolder("order");
    const QByteArray folderPath = QFile::encodeName(Path("order"));
    // As UTF-16 the second characters are 007A, D83D (the first half of a pair), FF21 and DCFF for
    // the raw byte, which sorts them 007A, D83D, DCFF, FF21. By bytes, EF would come before F0 and
    // FF, so a sort of the raw names would put the last expected name second among those starting
    // with "b".
    for (const char* name : {"bz", "b\xF0\x9F\x98\x80", "b\xEF\xBC\xA1", "b\xFF", "a"}) {
        const int fd = ::open((folderPath + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        ::close(fd);
    }
    auto folder = ShellFolder::BindToPath(Path("order"));
    ASSERT_TRUE(folder);
    const QStringList names = Names(folder->EnumObjects(SHCONTF_NONFOLDERS));
    EXPECT_EQ(names, (QStringList{"a", "bz", QString::fromUtf8("b\xF0\x9F\x98\x80"), DecodePath("b\xFF"),
                                  QString::fromUtf8("b\xEF\xBC\xA1")}));
}

// A walk that asks no status gives the same children with the same attributes. An entry whose
// record tells its type has that type alone for its mode and no size or times; a link, whose
// record tells only that it is one, is read as the full walk reads it.
TEST_F(ShellFolderTest, AWalkWithoutTheStatusKeepsTheNamesAndAttributes) {
    MakeFolder("types/folder");
    Write("types/a.jpg", "abc");
    Write("types/locked.png", "l");
    QFile::setPermissions(Path("types/locked.png"), QFileDevice::ReadOwner);
    Write("types/.dot", "d");
    MakeLink("a.jpg", "types/file-link");
    MakeLink("folder", "types/folder-link");
    MakeLink("gone", "types/dangling");
    // A pipe is neither a folder nor a regular file, so its type must come through as it is and
    // not be taken for one of the two.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("types/pipe")).constData(), 0600), 0);
    auto folder = ShellFolder::BindToPath(Path("types"));
    ASSERT_TRUE(folder);
    const quint32 all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
    for (quint32 flags : {all, all | SHCONTF_WITHOUTREADONLY, quint32(SHCONTF_NONFOLDERS)}) {
        const QList<ShellChild> full = folder->EnumObjects(flags);
        const QList<ShellChild> quick = folder->EnumObjects(flags | SHCONTF_WITHOUTSTATUS);
        ASSERT_EQ(Names(quick), Names(full)) << flags;
        for (int i = 0; i < quick.size(); ++i) {
            const std::string name = quick[i].name.toStdString();
            EXPECT_EQ(quick[i].attributes, full[i].attributes) << name;
            if (full[i].attributes & SFGAO_LINK) {
                // A link's record doesn't say what it points at, so the quick walk has to read the
                // target and must match the full walk here.
                ExpectSameStatus({quick[i]}, {full[i]});
                continue;
            }
            // S_IFMT keeps the type and drops the permissions: locked.png has mode 0100400 in the
            // full walk and 0100000 in the quick one.
            EXPECT_EQ(quick[i].mode, full[i].mode & S_IFMT) << name;
            EXPECT_EQ(quick[i].size, 0) << name;
            EXPECT_EQ(quick[i].modified, 0) << name;
            EXPECT_EQ(quick[i].accessed, 0) << name;
            EXPECT_EQ(quick[i].created, 0) << name;
        }
    }
    const QList<ShellChild> quick = folder->EnumObjects(all | SHCONTF_WITHOUTSTATUS);
    // Even without the status, links are followed: the size is the target's 3 bytes, the link to a
    // folder is marked as a folder, and the dangling one keeps mode 0.
    EXPECT_EQ(Find(quick, "file-link")->size, 3);
    EXPECT_TRUE(Find(quick, "folder-link")->attributes & SFGAO_FOLDER);
    EXPECT_EQ(Find(quick, "dangling")->mode, 0u);
}
