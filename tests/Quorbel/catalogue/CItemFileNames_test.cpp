/*
 * Checks how an item derives its path, name, extension, title and unique key from what it was
 * created with, and which values survive a setter, a copy or a derived item. Cases that just join
 * and split strings use made-up paths, while those that need a real file or folder make it in a
 * QTemporaryDir. The tests own the items they create, and hold them in a unique_ptr or as locals.
 * Two things are shared beyond a single test: the application services, which a test must take out
 * again after installing its own, and the global shell helper.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"

namespace {

// The first two fields go into the item and the rest are what it must answer. The name is also the
// expected display name.
struct NameCase {
    const char* folder;
    const char* name;
    const char* path;
    const char* fileName;
    const char* ext;
    const char* dotExt;
    const char* title;
};

const NameCase kNameCases[] = {
    {"/home/ann", "a.jpg", "/home/ann/a.jpg", "a.jpg", "jpg", ".jpg", "a"},
    {"/home/ann/", "a.jpg", "/home/ann/a.jpg", "a.jpg", "jpg", ".jpg", "a"},
    {"/", "b.tar.gz", "/b.tar.gz", "b.tar.gz", "gz", ".gz", "b.tar"},
    // A dot in the folder's name is no extension of the file below it.
    {"/photos/my.dir", "README", "/photos/my.dir/README", "README", "", "", "README"},
    // Without a folder there is no path, and the stored name stays.
    {"", "c.png", "", "c.png", "png", ".png", "c"},
};

class FakeServices : public AppServices {
public:
    // Each call uses up a number, which lets a test see how often a title was asked for.
    QString GetNewDocTitle() override { return QStringLiteral("Untitled %1").arg(m_next++); }
    int m_next = 1;
};

} // namespace

TEST(CItemFileNames, FolderAndNameGiveThePathAndItsParts) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(c.folder, c.name));
        EXPECT_EQ(item->GetPath(), c.path);
        EXPECT_EQ(item->GetFileName(), c.fileName);
        EXPECT_EQ(item->GetExt(), c.ext);
        EXPECT_EQ(item->GetDotExt(), c.dotExt);
        EXPECT_EQ(item->GetTitle(), c.title);
        EXPECT_EQ(item->GetDisplayName(), c.name);
    }
}

TEST(CItemFileNames, FromPathSplitsFolderAndName) {
    std::unique_ptr<CItemFile> item(CItemFileFromPath("/data/pics/x.JPG", nullptr));
    EXPECT_EQ(item->GetFolder(), "/data/pics");
    EXPECT_EQ(item->GetFileName(), "x.JPG");
    EXPECT_EQ(item->GetPath(), "/data/pics/x.JPG");
}

TEST(CItemFileNames, UniqueKeyCountsPastTakenKeysAndKeepsIt) {
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName("/p", "a.jpg"));
    // Only the keys of the map matter. The key starts as the file name in capitals, A.JPG; that is
    // taken, and so is A.JPG_1, so the count stops at A.JPG_2.
    ItemKeyMap taken{{"A.JPG", nullptr}, {"A.JPG_1", nullptr}};
    EXPECT_EQ(item->GetUniqueKey(&taken), "A.JPG_2");
    const ItemKeyMap empty;
    // The plain name would be free in an empty map, but a key once given stays with the item
    // whatever map comes later.
    EXPECT_EQ(item->GetUniqueKey(&empty), "A.JPG_2");
    EXPECT_EQ(item->GetUniqueKey(nullptr), "A.JPG_2");

    std::unique_ptr<CItemFile> other(CItemFileFromFolderAndName("/p", "b.jpg"));
    EXPECT_EQ(other->GetUniqueKey(nullptr), "B.JPG");
}

TEST(CItemFileNames, LabelIsTheDisplayNameOrANewTitle) {
    FakeServices services;
    SetAppServices(&services);
    std::unique_ptr<CItemFile> named(CItemFileFromFolderAndName("/p", "a.jpg"));
    named->SetDisplayName("Holiday");
    EXPECT_EQ(named->GetLabel(), "Holiday");
    std::unique_ptr<CItemFile> unsaved(new CItemFile);
    EXPECT_EQ(unsaved->GetLabel(), "Untitled 1");
    // An item without a name asks for a new title on every call and does not keep the first one,
    // so the number goes up.
    EXPECT_EQ(unsaved->GetLabel(), "Untitled 2");
    // The fake is a local object, so it is taken out before it is destroyed; later tests would
    // otherwise reach a dead object.
    SetAppServices(nullptr);
}

TEST(CItemFileNames, SettersReplaceOnlyTheirField) {
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName("/p", "a.jpg"));
    // The path is read before the rename, so the check after SetFileName shows that a path already
    // in use is not rebuilt from the new name.
    EXPECT_EQ(item->GetPath(), "/p/a.jpg");
    item->SetFileName("b.jpg");
    EXPECT_EQ(item->GetFileName(), "b.jpg");
    EXPECT_EQ(item->GetPath(), "/p/a.jpg");
    // No display name has been set or read so far, so it comes from the new file name. One set
    // explicitly then takes its place.
    EXPECT_EQ(item->GetDisplayName(), "b.jpg");
    item->SetDisplayName("Shown");
    EXPECT_EQ(item->GetDisplayName(), "Shown");
}

TEST(CItemFileNames, PathChangeIsExact) {
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName("/p", "a.jpg"));
    // With no previous path the item counts as changed. After that the comparison heeds case, so
    // /p/A.jpg differs from /p/a.jpg.
    EXPECT_EQ(item->IsPathChanged(), 1);
    item->SetPreviousPath("/p/a.jpg");
    EXPECT_EQ(item->IsPathChanged(), 0);
    item->SetPreviousPath("/p/A.jpg");
    EXPECT_EQ(item->IsPathChanged(), 1);
    item->ClearPreviousPath();
    EXPECT_EQ(item->GetPreviousPath(), "");
}

TEST(CItemFileNames, TextFilesByTheExtensionList) {
    const struct {
        const char* name;
        bool text;
    } cases[] = {{"a.txt", true}, {"b.INI", true}, {"c.in", true}, {"d.jpg", false}, {"noext", false}};
    // Case does not matter, as b.INI shows, and a name without an extension is not text.
    for (const auto& c : cases) {
        std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName("/p", c.name));
        EXPECT_EQ(item->IsTextFile(), c.text) << c.name;
    }
}

TEST(CItemFileNames, SingleItemAnswersOfTheStackInterface) {
    // A plain item answers as a stack of one for the count, the top and the removal of itself. It
    // still has no member list: GetMember(0) and the map are null, and adding is refused with 0.
    CItemFile item;
    EXPECT_EQ(item.GetMemberCount(), 1);
    EXPECT_EQ(item.GetTopMember(), &item);
    EXPECT_EQ(item.RemoveMember(&item), &item);
    EXPECT_EQ(item.GetMember(0), nullptr);
    EXPECT_EQ(item.GetFirstMemberPosition(), 0);
    EXPECT_FALSE(item.IsStack());
    EXPECT_EQ(item.GetMemberMap(), nullptr);
    EXPECT_EQ(item.AddMember(&item), 0);
    EXPECT_EQ(item.IsStackItemType(), 0);
    // Types 2 and 3 both count as stack types although the object is a single item, so
    // IsStackItemType and IsStack are not interchangeable.
    item.SetItemType(2);
    EXPECT_EQ(item.IsStackItemType(), 1);
    item.SetItemType(3);
    EXPECT_EQ(item.IsStackItemType(), 1);
    EXPECT_TRUE(item.IsDisplayable());
    EXPECT_TRUE(item.CanUseThumbnailCache());
}

TEST(CItemFileNames, CountIntoCountsFilesAndFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<CItemFile> folder(CItemFileFromPath(dir.path(), nullptr));
    // The item learns that its path is a folder from the disk, so the status is read before
    // counting. The file x.jpg does not exist and is counted as a file all the same.
    ASSERT_EQ(folder->RefreshFileStatus(), 1);
    std::unique_ptr<CItemFile> file(CItemFileFromFolderAndName(dir.path(), "x.jpg"));
    int files = 0, folders = 0, stacks = 0;
    EXPECT_EQ(folder->CountInto(files, folders, stacks), 1);
    EXPECT_EQ(file->CountInto(files, folders, stacks), 1);
    // The result is the new total of the item's own kind, so the second count of the same file
    // gives 2. The counters are added to, never reset, and must start at 0.
    EXPECT_EQ(file->CountInto(files, folders, stacks), 2);
    EXPECT_EQ(files, 2);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(stacks, 0);
}

TEST(CItemFileNames, PositionsAndOwner) {
    CItemFile item;
    EXPECT_EQ(item.GetPosition(), -1);
    EXPECT_EQ(item.GetStripPosition(), -1);
    item.SetPosition(4);
    item.SetStripPosition(7);
    EXPECT_EQ(item.GetPosition(), 4);
    EXPECT_EQ(item.GetStripPosition(), 7);
    QObject first, second;
    EXPECT_EQ(item.SetOwner(&first), nullptr);
    // SetOwner hands back the owner it replaces, which is null the first time.
    EXPECT_EQ(item.SetOwner(&second), &first);
    EXPECT_EQ(item.GetOwner(), &second);
}

TEST(CItemFileNames, ShellItemTakesItsNamesFromTheLists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file has to exist, even if empty, because a missing path gives no item, as checked at
    // the end.
    QFile(dir.filePath("p.jpg")).open(QIODevice::WriteOnly);
    std::unique_ptr<CItemFile> item(CreateItemFromPath(dir.filePath("p.jpg")));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetPath(), dir.filePath("p.jpg"));
    EXPECT_EQ(item->GetDisplayName(), "p.jpg");
    EXPECT_EQ(item->GetFileName(), "p.jpg");
    EXPECT_EQ(item->GetFolder(), dir.path());
    EXPECT_EQ(item->GetShellName(), dir.filePath("p.jpg"));
    // One element, since the list is relative to the parent folder; the parent's own list is
    // fetched separately below.
    EXPECT_EQ(g_oShellHelper.GetITEMCount(item->GetRelativePidl()), 1u);
    LPITEMIDLIST parent = item->GetParentPidl();
    QString parentPath;
    EXPECT_TRUE(g_oShellHelper.GetPath(parent, parentPath));
    EXPECT_EQ(parentPath, dir.path());
    // The list from GetParentPidl belongs to the caller, unlike the relative one above, which is
    // not freed here.
    g_oShellHelper.FreeITEMID(parent);
    EXPECT_EQ(CreateItemFromPath(""), nullptr);
    EXPECT_EQ(CreateItemFromPath(dir.filePath("missing.jpg")), nullptr);
    EXPECT_EQ(CreateItemFromPidl(nullptr), nullptr);
}

TEST(CItemFileNames, CreatePidlFromPathBuildsTheLocation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath("q.jpg")).open(QIODevice::WriteOnly);
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "q.jpg"));
    EXPECT_EQ(item->GetAbsolutePidl(), nullptr);
    EXPECT_EQ(item->CanRename(), 1);
    // The location is built on request and is null until then. The item keeps it and gives it out
    // through GetAbsolutePidl, so the test does not free it.
    ASSERT_NE(item->CreatePidl(), nullptr);
    QString path;
    EXPECT_TRUE(g_oShellHelper.GetPath(item->GetAbsolutePidl(), path));
    EXPECT_EQ(path, dir.filePath("q.jpg"));
    EXPECT_EQ(item->CanRename(), 1);
}

TEST(CItemFileNames, CopyKeepsIdentityButNoDisplayNameOrCatalogueIds) {
    CItemFile source;
    source.SetFileName("a.jpg");
    source.SetDisplayName("Shown");
    source.SetFileId(12);
    source.SetParentId(3);
    source.SetFolderRecordId(4);
    source.SetRating(5);
    source.SetFileSize(100);
    source.SetModifiedTime(1000);
    source.SetCreatedTime(2000);
    source.SetWidth(640);
    source.SetPosition(9);
    source.SetPreviousPath("/old");
    // Every value was set to something other than its default, so a 0 or an empty text in the copy
    // means it was not taken over. File size, modified time, width and position are; the ids,
    // rating, created time and previous path are not.
    std::unique_ptr<CItemFile> copy(CItemFileCopy(source));
    EXPECT_EQ(copy->GetDisplayName(), "a.jpg"); // filled again from the name, not copied
    EXPECT_EQ(copy->GetFileId(), 0);
    EXPECT_EQ(copy->GetParentId(), 0);
    EXPECT_EQ(copy->GetFolderRecordId(), 0);
    EXPECT_EQ(copy->GetRating(), 0);
    EXPECT_EQ(copy->GetFileSize(), 100u);
    EXPECT_EQ(copy->GetModifiedTime(), 1000);
    EXPECT_EQ(copy->GetCreatedTime(), 0);
    EXPECT_EQ(copy->GetWidth(), 640u);
    EXPECT_EQ(copy->GetPosition(), 9);
    EXPECT_EQ(copy->GetPreviousPath(), "");
}

TEST(CItemFileNames, DerivedItemKeepsIdentityAndPictureSize) {
    std::unique_ptr<CItemFile> source(CItemFileFromFolderAndName("/p", "a.jpg"));
    source->SetDisplayName("Shown");
    source->SetWidth(40);
    source->SetHeight(30);
    source->SetBpp(24);
    source->SetFileId(8);
    // Unlike a plain copy, the derived item keeps the display name that was set. The catalogue id
    // is dropped in both.
    std::unique_ptr<CItemFile> derived(source->CreateDerivedItem(false, false));
    EXPECT_EQ(derived->GetPath(), "/p/a.jpg");
    EXPECT_EQ(derived->GetDisplayName(), "Shown");
    EXPECT_EQ(derived->GetWidth(), 40u);
    EXPECT_EQ(derived->GetHeight(), 30u);
    EXPECT_EQ(derived->GetBpp(), 24);
    EXPECT_EQ(derived->GetFileId(), 0);
}

TEST(CItemFileNames, LastPathComponentOfVirtualPaths) {
    // The part after the last backslash counts. Without one the whole text is returned, and with
    // nothing after it the result is empty.
    EXPECT_EQ(GetLastPathComponent("Category:\\People\\Anna"), "Anna");
    EXPECT_EQ(GetLastPathComponent("plain"), "plain");
    EXPECT_EQ(GetLastPathComponent("Tag:\\"), "");
}
