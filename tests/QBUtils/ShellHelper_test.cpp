/*
 * Pins down the byte layout of item lists and the functions of g_oShellHelper that measure, split,
 * join, compare, convert and store them. A list is a row of items that each start with their own
 * size, closed by a zero size, so the tests compare raw bytes through Bytes. FolderList builds
 * lists from path text alone, while GetIDListFromPath needs the path to exist. Other tests change
 * HOME and the XDG variables to see which folders the special folder numbers lead to.
 */
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "platform/shell/SpecialFolders.h"
#include "support/ScopedEnvironment.h"

namespace {

struct ListDeleter {
    void operator()(ITEMIDLIST* list) const { g_oShellHelper.FreeITEMID(list); }
};
using List = std::unique_ptr<ITEMIDLIST, ListDeleter>;

// The copy covers the items and the two zero bytes at the end, so an empty list gives two bytes.
// Null gives a text of its own, so a comparison fails with a readable message and does not crash.
QByteArray Bytes(LPCITEMIDLIST list) {
    if (!list)
        return "NULL";
    return QByteArray(reinterpret_cast<const char*>(list), int(g_oShellHelper.GetITEMIDSize(list)));
}

// Paths such as "/ab/c" are not created by the tests, so the list has to come from the text
// without a look at the disk.
List FolderList(const QString& path) {
    return List(FolderIDListFromPath(path));
}

QString PathOf(LPCITEMIDLIST list) {
    QString path;
    EXPECT_TRUE(g_oShellHelper.GetPath(list, path));
    return path;
}

} // namespace

TEST(ShellHelper, ItemLayoutIsOneItemPerComponentFromTheRoot) {
    const List list = FolderList(QStringLiteral("/ab/c"));
    // An item is a two-byte size that counts itself, a kind byte and the name. The root has 3
    // bytes and no name, "ab" takes 2 + 1 + 2 = 5, "c" takes 4, and with the terminator that makes
    // 14. The literal is split because "\x02" followed by "ab" would be read as one hex number,
    // and the length is given because of the zero bytes.
    EXPECT_EQ(Bytes(list.get()), QByteArray("\x03\x00\x01"
                                            "\x05\x00\x02"
                                            "ab"
                                            "\x04\x00\x02"
                                            "c"
                                            "\x00\x00",
                                            14));
    EXPECT_EQ(g_oShellHelper.GetITEMCount(list.get()), 3u);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(nullptr), 0u);
}

TEST(ShellHelper, ParentOfEmptyOneAndManyItemLists) {
    const List desktop(g_oShellHelper.GetSpecialFolderLocation(CSIDL_DESKTOP));
    ASSERT_TRUE(desktop);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(desktop.get()), 0u);
    // The desktop is the empty list, which is just the two-byte terminator.
    EXPECT_EQ(g_oShellHelper.GetITEMIDSize(desktop.get()), 2u);

    // The pointer starts with a value that is not null, its own address, so the check below proves
    // that a failing call clears it.
    LPITEMIDLIST parent = reinterpret_cast<LPITEMIDLIST>(&parent);
    EXPECT_EQ(g_oShellHelper.GetParentITEM(desktop.get(), parent), -1);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(g_oShellHelper.GetParentITEM(nullptr, parent), -1);
    EXPECT_EQ(parent, nullptr);

    const List root = FolderList(QStringLiteral("/"));
    // The result is the place of the last item, which is also the number of items left in the
    // parent. The root is item 0, so its parent is the empty list; "/a/bb/ccc" has four items and
    // gives 3.
    EXPECT_EQ(g_oShellHelper.GetParentITEM(root.get(), parent), 0);
    List owned(parent);
    EXPECT_EQ(Bytes(owned.get()), Bytes(desktop.get()));

    const List deep = FolderList(QStringLiteral("/a/bb/ccc"));
    EXPECT_EQ(g_oShellHelper.GetParentITEM(deep.get(), parent), 3);
    owned.reset(parent);
    EXPECT_EQ(Bytes(owned.get()), Bytes(FolderList(QStringLiteral("/a/bb")).get()));
}

TEST(ShellHelper, RelativeNextAndConcatRebuildTheList) {
    const List list = FolderList(QStringLiteral("/a/bb/ccc"));
    const List relative(g_oShellHelper.GetRelativeITEM(list.get()));
    // This is a copy of the last item with its own terminator: 2 + 1 + 3 = 6 bytes for "ccc" and 2
    // more make 8.
    EXPECT_EQ(Bytes(relative.get()), QByteArray("\x06\x00\x02"
                                                "ccc\x00\x00",
                                                8));
    EXPECT_EQ(g_oShellHelper.GetRelativeITEM(nullptr), nullptr);
    // The helper owns the lists in m_specialFolders, so a copy is wrapped here; List would
    // otherwise free the helper's own.
    const List desktop(g_oShellHelper.CopyITEMID(g_oShellHelper.m_specialFolders[CShellHelper::SF_DESKTOP]));
    EXPECT_EQ(g_oShellHelper.GetRelativeITEM(desktop.get()), nullptr);

    LPITEMIDLIST parent = nullptr;
    g_oShellHelper.GetParentITEM(list.get(), parent);
    const List owned(parent);
    // Parent and last item together give the original again, so splitting loses nothing.
    const List joined(g_oShellHelper.ConcatPidls(parent, relative.get()));
    EXPECT_EQ(Bytes(joined.get()), Bytes(list.get()));

    // A temporary List lives until the end of the whole expression, so Bytes can still read it.
    EXPECT_EQ(Bytes(List(g_oShellHelper.ConcatPidls(nullptr, list.get())).get()), Bytes(list.get()));
    EXPECT_EQ(Bytes(List(g_oShellHelper.ConcatPidls(list.get(), nullptr)).get()), Bytes(list.get()));
    // Null counts as an empty list when joining, so two nulls give the empty list and not null.
    // CopyITEMID differs: null stays null.
    EXPECT_EQ(Bytes(List(g_oShellHelper.ConcatPidls(nullptr, nullptr)).get()), Bytes(desktop.get()));
    EXPECT_EQ(Bytes(List(g_oShellHelper.CopyITEMID(list.get())).get()), Bytes(list.get()));
    EXPECT_EQ(g_oShellHelper.CopyITEMID(nullptr), nullptr);

    // The item after the root is "a".
    const QByteArray rest = Bytes(g_oShellHelper.GetNextITEMID(list.get()));
    // The bytes go on with "bb" and "ccc", so just the first item is compared: 2 + 1 + 1 = 4
    // bytes.
    EXPECT_TRUE(rest.startsWith(QByteArray("\x04\x00\x02"
                                           "a",
                                           4)));
}

TEST(ShellHelper, CompareOrdersWithoutCaseButKeepsCaseApart) {
    // "/a" comes before "/B" although B has the lower code, so case is ignored at first. "/A" and
    // "/a" still differ, with the capital first. The first different item decides before the
    // length, which puts "/a/x" before "/b", and a parent comes before its children.
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"/a/b", "/a/b", 0}, {"/a", "/a/b", -1}, {"/a/b", "/a", 1},  {"/a", "/B", -1},
        {"/B", "/a", 1},     {"/A", "/a", -1},   {"/a/x", "/b", -1}, {"/", "/a", -1},
    };
    for (const auto& c : cases) {
        const List a = FolderList(QString::fromUtf8(c.a));
        const List b = FolderList(QString::fromUtf8(c.b));
        EXPECT_EQ(g_oShellHelper.ComparePidls(a.get(), b.get()), c.order) << c.a << " " << c.b;
    }
    // A null list gives 0 as well, so 0 alone does not prove that two lists are equal.
    EXPECT_EQ(g_oShellHelper.ComparePidls(nullptr, FolderList(QStringLiteral("/a")).get()), 0);
}

TEST(ShellHelper, PathToListToPathRoundTrips) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString names[] = {
        QStringLiteral("with blank"),    QStringLiteral("co:lon"),           QStringLiteral("back\\slash"),
        QStringLiteral("Ümlaut 日本 ☃"), QStringLiteral(" lead and trail "), QStringLiteral(".hidden"),
    };
    for (const QString& name : names) {
        const QString folder = dir.path() + u'/' + name;
        ASSERT_TRUE(QDir().mkdir(folder)) << name.toStdString();
        QFile file(folder + QStringLiteral("/") + name + QStringLiteral(".jpg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // The folder and the file inside it both go through, since the last item is marked
        // differently for the two.
        for (const QString& path : {folder, file.fileName()}) {
            LPITEMIDLIST raw = nullptr;
            ASSERT_EQ(g_oShellHelper.GetIDListFromPath(path, raw), S_OK) << path.toStdString();
            const List list(raw);
            EXPECT_EQ(PathOf(list.get()), path);
            QString display;
            EXPECT_TRUE(g_oShellHelper.GetName(list.get(), display));
            EXPECT_EQ(display, path.section(u'/', -1));
            // The last item says what is on disk.
            const QByteArray bytes = Bytes(list.get());
            const List last(g_oShellHelper.GetRelativeITEM(list.get()));
            // Byte 2 is the kind, right after the two size bytes.
            EXPECT_EQ(quint8(Bytes(last.get())[2]), path == folder ? ShellItemFolder : ShellItemFile);
        }
    }
}

TEST(ShellHelper, PathParsingCleansAndRefuses) {
    LPITEMIDLIST raw = nullptr;
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(QStringLiteral("/"), raw), S_OK);
    List root(raw);
    EXPECT_EQ(g_oShellHelper.GetITEMCount(root.get()), 1u);
    EXPECT_EQ(PathOf(root.get()), QStringLiteral("/"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x")));
    // Doubled slashes, dots and the slash at the end are cleaned away: "//x/./../x/" goes into x,
    // up and into x again, which leaves "/x".
    ASSERT_EQ(g_oShellHelper.GetIDListFromPath(dir.path() + QStringLiteral("//x/./../x/"), raw), S_OK);
    EXPECT_EQ(PathOf(List(raw).get()), dir.path() + QStringLiteral("/x"));

    // raw still holds the address of the list freed above, so the null check shows that the call
    // itself clears it. A relative path counts as a bad argument, a missing one as a failure.
    EXPECT_EQ(g_oShellHelper.GetIDListFromPath(QStringLiteral("relative/path"), raw), E_INVALIDARG);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(g_oShellHelper.GetIDListFromPath(dir.path() + QStringLiteral("/missing"), raw), E_FAIL);
    EXPECT_EQ(raw, nullptr);
}

TEST(ShellHelper, SpecialFoldersFollowTheXdgFolders) {
    QTemporaryDir home;
    ScopedEnvironment env;
    // The helper exists before these variables are set, so the folders must be looked up at each
    // call and not taken from its start.
    env.Set("HOME", home.path().toUtf8());
    env.Set("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    env.Set("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("config")));
    QFile dirs(home.path() + QStringLiteral("/config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
               "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    dirs.close();
    // Only the pictures folder is created. The documents and desktop folders are missing on disk
    // and still have to give their configured paths.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Bilder")));

    const struct {
        int number;
        QString path;
    } folders[] = {
        {CSIDL_MYPICTURES, home.path() + QStringLiteral("/Bilder")},
        {CSIDL_PERSONAL, home.path() + QStringLiteral("/Dokumente")},
        {CSIDL_BITBUCKET, home.path() + QStringLiteral("/data/Trash/files")},
        {CSIDL_DRIVES, QStringLiteral("/")},
        {CSIDL_DESKTOP, home.path() + QStringLiteral("/Schreibtisch")},
    };
    for (const auto& f : folders) {
        const List list(g_oShellHelper.GetSpecialFolderLocation(f.number));
        ASSERT_TRUE(list) << f.number;
        EXPECT_EQ(PathOf(list.get()), f.path) << f.number;
    }
    const List desktop(g_oShellHelper.GetSpecialFolderLocation(CSIDL_DESKTOP));
    // The desktop list has no items, yet it gives a path and a name above and below. Both come
    // from the configured folder and not from the list.
    EXPECT_EQ(g_oShellHelper.GetITEMCount(desktop.get()), 0u);
    QString name;
    EXPECT_TRUE(g_oShellHelper.GetName(desktop.get(), name));
    EXPECT_EQ(name, QStringLiteral("Schreibtisch"));

    // These folders have no counterpart here, so callers have to be ready for null.
    for (int none : {CSIDL_CONTROLS, CSIDL_PRINTERS, CSIDL_FONTS, CSIDL_INTERNET, CSIDL_NETWORK})
        EXPECT_EQ(g_oShellHelper.GetSpecialFolderLocation(none), nullptr) << none;
}

TEST(ShellHelper, PicturesAreTheHomeFolderWithoutAPicturesFolder) {
    QTemporaryDir home;
    ScopedEnvironment env;
    env.Set("HOME", home.path().toUtf8());
    // The config folder is never created, so there is no user-dirs.dirs to name a pictures folder.
    env.Set("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    const List pictures(g_oShellHelper.GetSpecialFolderLocation(CSIDL_MYPICTURES));
    ASSERT_TRUE(pictures);
    // Neither a configured nor a default pictures folder exists, so the home folder takes its
    // place.
    EXPECT_EQ(PathOf(pictures.get()), home.path());

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    // The same call now finds the new folder, so the earlier answer was not kept.
    const List made(g_oShellHelper.GetSpecialFolderLocation(CSIDL_MYPICTURES));
    EXPECT_EQ(PathOf(made.get()), home.path() + QStringLiteral("/Pictures"));
}

TEST(ShellHelper, HelperHoldsTheTenWellKnownFolders) {
    // These lists belong to the helper and are read without List, which would free them.
    EXPECT_EQ(g_oShellHelper.GetITEMCount(g_oShellHelper.m_specialFolders[CShellHelper::SF_DESKTOP]), 0u);
    EXPECT_EQ(PathOf(g_oShellHelper.m_specialFolders[CShellHelper::SF_MY_COMPUTER]), QStringLiteral("/"));
    // The path depends on the machine, so only its presence is checked.
    EXPECT_NE(g_oShellHelper.m_specialFolders[CShellHelper::SF_MY_PICTURES], nullptr);
    EXPECT_EQ(g_oShellHelper.m_specialFolders[CShellHelper::SF_CONTROL_PANEL], nullptr);
    EXPECT_EQ(g_oShellHelper.m_specialFolders[CShellHelper::SF_NETWORK], nullptr);
}

TEST(ShellHelper, ForeignItemsGiveNoPath) {
    // The sizes in these lists add up, but the contents cannot become a path. "zero in a name",
    // for example, is 3 bytes for the root, 6 for the item and 2 for the end, which makes 11. A
    // name of two dots or with a slash would make the joined path mean another place.
    const struct {
        const char* what;
        QByteArray bytes;
    } foreign[] = {
        {"no root item", QByteArray("\x04\x00\x02x\x00\x00", 6)},
        {"dot dot", QByteArray("\x03\x00\x01\x05\x00\x02..\x00\x00", 10)},
        {"slash in a name", QByteArray("\x03\x00\x01\x06\x00\x02x/y\x00\x00", 11)},
        {"zero in a name", QByteArray("\x03\x00\x01\x06\x00\x02x\x00y\x00\x00", 11)},
        {"empty name", QByteArray("\x03\x00\x01\x03\x00\x02\x00\x00", 8)},
        {"unknown kind", QByteArray("\x03\x00\x01\x04\x00\x09x\x00\x00", 9)},
    };
    for (const auto& f : foreign) {
        // This shows that the refusal below comes from the contents and not from broken sizes.
        ASSERT_TRUE(IsWellFormedIDList(f.bytes.constData(), f.bytes.size())) << f.what;
        const auto* list = reinterpret_cast<LPCITEMIDLIST>(f.bytes.constData());
        // The old text must be gone after a failure, so that a caller who ignores the result does
        // not use it.
        QString text = QStringLiteral("old");
        EXPECT_FALSE(g_oShellHelper.GetPath(list, text)) << f.what;
        EXPECT_TRUE(text.isEmpty()) << f.what;
        EXPECT_FALSE(g_oShellHelper.GetPathOrName(list, text)) << f.what;
    }
}

TEST(ShellHelper, SerializeRoundTripsAndRefusesDamage) {
    QByteArray archive;
    const List list = FolderList(QStringLiteral("/photos/2024"));
    {
        QDataStream out(&archive, QIODevice::WriteOnly);
        // QDataStream writes big endian by default, so the order has to be set on the writing and
        // the reading side alike.
        out.setByteOrder(QDataStream::LittleEndian);
        LPITEMIDLIST stored = list.get();
        g_oShellHelper.Serialize(out, true, stored);
        LPITEMIDLIST none = nullptr;
        g_oShellHelper.Serialize(out, true, none);
    }
    // The byte count comes first: 3 for the root, 9 for "photos", 7 for "2024" and 2 for the end
    // make 21, or 0x15.
    EXPECT_EQ(archive.left(4), QByteArray("\x15\x00\x00\x00", 4));
    // A null list is stored as a count of 0 with nothing after it, which adds the last 4 bytes.
    EXPECT_EQ(archive.size(), 4 + 21 + 4);
    {
        QDataStream in(archive);
        in.setByteOrder(QDataStream::LittleEndian);
        LPITEMIDLIST loaded = reinterpret_cast<LPITEMIDLIST>(&loaded);
        g_oShellHelper.Serialize(in, false, loaded);
        EXPECT_EQ(Bytes(List(loaded).get()), Bytes(list.get()));
        g_oShellHelper.Serialize(in, false, loaded);
        // A stored null and a damaged list both load as null. Only the stream status tells them
        // apart: Ok here, something else for the damaged ones below.
        EXPECT_EQ(loaded, nullptr);
        EXPECT_EQ(in.status(), QDataStream::Ok);
    }

    // Each entry breaks one rule. The first announces 21 bytes and has 16, the second has an item
    // of 5 bytes in a block of 4, and the third fills its 3 bytes and leaves none for the end. An
    // item size of 1 would not even cover the size field, and the last count, 0x7fffffff, is
    // followed by 2 bytes.
    const QByteArray damaged[] = {
        archive.left(20),                                  // cut short
        QByteArray("\x04\x00\x00\x00\x05\x00\x01\x00", 8), // the item runs past the block
        QByteArray("\x03\x00\x00\x00\x03\x00\x01", 7),     // no room for the terminator
        QByteArray("\x04\x00\x00\x00\x01\x00\x00\x00", 8), // an item count below 2
        QByteArray("\xff\xff\xff\x7f\x00\x00", 6),         // an absurd count
    };
    for (const QByteArray& bytes : damaged) {
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        // The start value is not null, so a refusal that left the pointer alone would be noticed.
        LPITEMIDLIST loaded = reinterpret_cast<LPITEMIDLIST>(&loaded);
        g_oShellHelper.Serialize(in, false, loaded);
        EXPECT_EQ(loaded, nullptr) << bytes.toHex().toStdString();
        EXPECT_NE(in.status(), QDataStream::Ok) << bytes.toHex().toStdString();
    }
}
