// Listing a folder of a temporary tree: the filter settings, the extension loaders, saved and
// sorted order, and refreshing a filled list.
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "ListModelFixture.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBPath.h"
#include "platform/shell/ShellIcons.h"
#include "tests/Quorbel/catalogue/FactServices.h"

namespace {

// Builds a folder from the shell's id list for the path. The list is freed as soon as the
// constructor returns, so the folder must not go on using it. The folder comes back empty: a test
// still sets an order record and loads it.
std::unique_ptr<CItemFolder> OpenFolder(const QString& path) {
    LPITEMIDLIST list = nullptr;
    g_oShellHelper.GetIDListFromPath(path, list);
    auto folder = std::make_unique<CItemFolder>(list, nullptr);
    g_oShellHelper.FreeITEMID(list);
    return folder;
}

// A trailing slash marks a folder. The names cover the awkward cases: a folder with a dot, one
// extension in two cases, jpeg beside jpg, and a hidden picture.
const QStringList kTree = {"sub/",  "dot.dir/",  "a.jpg",    "b.JPG", "c.jpeg",
                           "d.txt", "movie.mp4", "song.mp3", ".h.jpg"};

class LoadFixture : public ListModelFixture {
protected:
    // The extension lists are in upper case while the files are in lower case, so the sound and
    // video cases below also show that case does not matter.
    void SetUp() override {
        ListModelFixture::SetUp();
        m_facts.audioExtensions = {"MP3", "WAV"};
        m_facts.videoExtensions = {"MP4", "AVI"};
        Make(kTree);
    }
    // Declared before m_facts, whose initialiser takes its path; members are built in the order of
    // their declaration.
    QTemporaryDir m_appDir;
    FactServices m_facts{m_appDir.path()};
    // A record of the saved order: no sort column, no saved keys.
    CDBPath m_record;
};

// One row of settings with the names it must list. The three switches are 0 or 1; the filter is a
// code whose bits can be joined.
struct FilterCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* label;
    int filter;
    int folders;
    int hidden;
    int sysHidden;
    QStringList expected; // in the folder's enumeration order
};

class FilterTest : public LoadFixture, public ::testing::WithParamInterface<FilterCase> {};

// The same settings go through three routes, a load, a refresh of an empty list and a load with a
// record, and each must give the same names in the same order.
TEST_P(FilterTest, LoadAndRescanListTheSameChildren) {
    const FilterCase& c = GetParam();
    // The filter goes into the settings as well as into Load and Rescan, because LoadWithView
    // takes no code and can only get it from there.
    SetFilters(c.filter, c.folders, c.hidden, c.sysHidden);
    auto loaded = OpenFolder(Root());
    loaded->SetOrderRecord(&m_record);
    ASSERT_TRUE(loaded->Load(quint32(c.filter), nullptr));
    EXPECT_EQ(Names(*loaded), c.expected);
    EXPECT_TRUE(PositionsDense(*loaded));

    // A refresh of an empty list adds exactly what a load lists.
    auto rescanned = OpenFolder(Root());
    rescanned->SetOrderRecord(&m_record);
    ASSERT_TRUE(rescanned->Rescan(quint32(c.filter), nullptr));
    EXPECT_EQ(Names(*rescanned), c.expected);

    // So does a load for an order record, hidden files included.
    auto viewed = OpenFolder(Root());
    // No record is set beforehand on this folder: the call itself binds the one it is given, which
    // the next check confirms.
    ASSERT_TRUE(viewed->LoadWithView(&m_record));
    EXPECT_EQ(viewed->GetOrderRecord(), &m_record);
    EXPECT_EQ(Names(*viewed), c.expected);
}

// The expected names stand in name order with folders among the files. The type filter applies to
// files only: with the folder switch on, dot.dir and sub appear even under Archive, which matches
// no file. Codes combine by bits, so 0x140 is 0x40 with 0x100 and lists pictures and sounds
// together.
INSTANTIATE_TEST_SUITE_P(
    Settings, FilterTest,
    ::testing::Values(
        FilterCase{"NoFolders",
                   0x20,
                   0,
                   1,
                   0,
                   {".h.jpg", "a.jpg", "b.JPG", "c.jpeg", "d.txt", "movie.mp4", "song.mp3"}},
        FilterCase{"NoHidden",
                   0x20,
                   1,
                   0,
                   0,
                   {"a.jpg", "b.JPG", "c.jpeg", "d.txt", "dot.dir", "movie.mp4", "song.mp3", "sub"}},
        FilterCase{
            "Hidden",
            0x20,
            1,
            1,
            0,
            {".h.jpg", "a.jpg", "b.JPG", "c.jpeg", "d.txt", "dot.dir", "movie.mp4", "song.mp3", "sub"}},
        // No file is a system file here, so the system-hidden switch alone shows no hidden file.
        FilterCase{"SysHiddenOnly",
                   0x20,
                   1,
                   0,
                   1,
                   {"a.jpg", "b.JPG", "c.jpeg", "d.txt", "dot.dir", "movie.mp4", "song.mp3", "sub"}},
        FilterCase{
            "BothHidden",
            0x20,
            1,
            1,
            1,
            {".h.jpg", "a.jpg", "b.JPG", "c.jpeg", "d.txt", "dot.dir", "movie.mp4", "song.mp3", "sub"}},
        FilterCase{"Pictures", 0x40, 1, 0, 0, {"a.jpg", "b.JPG", "c.jpeg", "dot.dir", "sub"}},
        FilterCase{"Videos", 0x80, 1, 0, 0, {"dot.dir", "movie.mp4", "sub"}},
        FilterCase{"Sounds", 0x100, 1, 0, 0, {"dot.dir", "song.mp3", "sub"}},
        // Nothing carries the archive bit here.
        FilterCase{"Archive", 0x200, 1, 0, 0, {"dot.dir", "sub"}},
        FilterCase{"PicturesAndSoundsNoFolders", 0x140, 0, 0, 0, {"a.jpg", "b.JPG", "c.jpeg", "song.mp3"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Pictures are what the picture format table reads: camera raws and layered files count, the
// formats only a toolkit reader takes do not.
TEST_F(LoadFixture, PicturesAreTheFormatsOfThePictureTable) {
    // The xpm, xbm and svg files must stay out while pcx, PSD, nef and png are listed. The
    // upper-case PSD shows that the table is matched without regard to case.
    Make({"formats/", "formats/a.xpm", "formats/b.xbm", "formats/c.pcx", "formats/d.PSD", "formats/e.nef",
          "formats/f.png", "formats/g.svg"});
    SetFilters(0x40, 0, 0, 0);
    auto loaded = OpenFolder(m_dir.filePath("formats"));
    loaded->SetOrderRecord(&m_record);
    ASSERT_TRUE(loaded->Load(0x40, nullptr));
    EXPECT_EQ(Names(*loaded), QStringList({"c.pcx", "d.PSD", "e.nef", "f.png"}));
    auto rescanned = OpenFolder(m_dir.filePath("formats"));
    rescanned->SetOrderRecord(&m_record);
    ASSERT_TRUE(rescanned->Rescan(0x40, nullptr));
    EXPECT_EQ(Names(*rescanned), QStringList({"c.pcx", "d.PSD", "e.nef", "f.png"}));
}

// The extension is compared whole and without case: "JPG" takes a.jpg and b.JPG but not c.jpeg.
// Folders are not filtered by it.
TEST_F(LoadFixture, LoadByExtensionKeepsOneExtensionAndMapsTheOthers) {
    SetFilters(0x20, 1, 0, 0);
    auto folder = OpenFolder(Root());
    folder->SetOrderRecord(&m_record);
    const QString extension = QStringLiteral("JPG");
    ASSERT_TRUE(folder->LoadByExtension(&extension));
    EXPECT_EQ(Names(*folder), QStringList({"a.jpg", "b.JPG", "dot.dir", "sub"}));
    EXPECT_TRUE(folder->IsExtensionFilterActive());
    // The keys are sorted so that the check does not depend on the map's own order. They are in
    // lower case, with one entry for both jpg files. Neither the folder dot.dir nor the files left
    // out of the list are treated alike: the folder adds no key, the files do.
    QStringList keys = folder->GetExtensionTypes().keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"jpeg", "jpg", "mp3", "mp4", "txt"}));
    EXPECT_FALSE(folder->GetExtensionTypes().value("jpg").isEmpty());

    // The refresh by extension keeps the same files and adds a new one of that extension only.
    Make({"e.Jpg", "f.png"});
    // The new e.Jpg goes to the end, after sub, because a refresh appends and does not sort. f.png
    // is not listed, yet its extension enters the map.
    ASSERT_TRUE(folder->RescanByExtension(&extension));
    EXPECT_EQ(Names(*folder), QStringList({"a.jpg", "b.JPG", "dot.dir", "sub", "e.Jpg"}));
    EXPECT_TRUE(folder->GetExtensionTypes().contains("png"));
    // The kept items' own extension too.
    EXPECT_TRUE(folder->GetExtensionTypes().contains("jpg"));
}

// The extension has to come from the file name and not from the whole path: the last dot of
// "dot.dir/noext" belongs to the folder. A file without an extension is entered under the empty
// key.
TEST_F(LoadFixture, AFileWithoutADotInADottedFolderHasNoExtension) {
    Make({"dot.dir/noext", "dot.dir/x.png"});
    SetFilters(0x20, 1, 0, 0);
    auto folder = OpenFolder(m_dir.filePath("dot.dir"));
    folder->SetOrderRecord(&m_record);
    const QString extension = QStringLiteral("png");
    ASSERT_TRUE(folder->LoadByExtension(&extension));
    EXPECT_EQ(Names(*folder), QStringList({"x.png"}));
    QStringList keys = folder->GetExtensionTypes().keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"", "png"}));
}

TEST_F(LoadFixture, SavedKeysComeFirstThenEnumerationOrder) {
    Make({"order/", "order/a.jpg", "order/b.jpg", "order/c.jpg"});
    SetFilters(0x20, 1, 0, 0);
    // The saved keys are upper-case names. B and A lead in that order, MISSING has no file and
    // leaves no gap, and the second B adds nothing. c.jpg has no key and follows at the end.
    m_record.m_listTexts = QStringList({"B.JPG", "A.JPG", "MISSING.JPG", "B.JPG"});
    auto folder = OpenFolder(m_dir.filePath("order"));
    folder->SetOrderRecord(&m_record);
    ASSERT_TRUE(folder->Load(0x20, nullptr));
    EXPECT_EQ(Names(*folder), QStringList({"b.jpg", "a.jpg", "c.jpg"}));
    EXPECT_TRUE(PositionsDense(*folder));

    // Saving the order writes the keys in display order; with release the list is emptied.
    folder->MoveItem(folder->GetItemAt(2), 0, false);
    // Saving replaces the old keys, so MISSING and the repeated B are gone from the record.
    ASSERT_TRUE(folder->SaveOrder(false));
    EXPECT_EQ(m_record.m_listTexts, QStringList({"C.JPG", "B.JPG", "A.JPG"}));
    EXPECT_EQ(folder->GetCount(), 3);
    // Releasing the items must not cost the record its keys, which the load below reads back to
    // restore the order.
    ASSERT_TRUE(folder->SaveOrder(true));
    EXPECT_EQ(folder->GetCount(), 0);
    EXPECT_EQ(m_record.m_listTexts, QStringList({"C.JPG", "B.JPG", "A.JPG"}));
    ASSERT_TRUE(folder->LoadWithView(&m_record));
    EXPECT_EQ(Names(*folder), QStringList({"c.jpg", "b.jpg", "a.jpg"}));
}

TEST_F(LoadFixture, ASortColumnLoadsSortedWithFoldersFirst) {
    SetFilters(0x20, 1, 0, 0);
    // A nonzero m_nFirst chooses a sort column, and m_nSecond gives the direction: 1 ascending, 0
    // descending.
    m_record.m_nFirst = 1;
    m_record.m_nSecond = 1;
    auto up = OpenFolder(Root());
    up->SetOrderRecord(&m_record);
    ASSERT_TRUE(up->Load(0x20, nullptr));
    EXPECT_EQ(Names(*up),
              QStringList({"dot.dir", "sub", "a.jpg", "b.JPG", "c.jpeg", "d.txt", "movie.mp4", "song.mp3"}));

    m_record.m_nSecond = 0;
    auto down = OpenFolder(Root());
    down->SetOrderRecord(&m_record);
    ASSERT_TRUE(down->Load(0x20, nullptr));
    // The descending order turns the names round within the folders and within the files, but the
    // folders still come before the files.
    EXPECT_EQ(Names(*down),
              QStringList({"sub", "dot.dir", "song.mp3", "movie.mp4", "d.txt", "c.jpeg", "b.JPG", "a.jpg"}));
    EXPECT_TRUE(PositionsDense(*down));
}

TEST_F(LoadFixture, RescanKeepsItemsRemovesTheGoneAndAppendsTheNew) {
    SetFilters(0x20, 0, 0, 0);
    auto folder = OpenFolder(Root());
    folder->SetOrderRecord(&m_record);
    ASSERT_TRUE(folder->Load(0x20, nullptr));
    // Holds the pointers so that the refresh can be shown to keep the same objects, not new ones
    // of the same name.
    QList<CItemFile*> before;
    for (int i = 0; i < folder->GetCount(); ++i)
        before << folder->GetItemAt(i);
    ASSERT_EQ(Names(*folder).indexOf("b.JPG"), 1);

    ASSERT_TRUE(QFile::remove(m_dir.filePath("b.JPG")));
    // In name order 0new.png would come first; it is expected last because the kept items stay
    // where they are.
    Make({"0new.png"});
    ASSERT_TRUE(folder->Rescan(0x20, nullptr));
    EXPECT_EQ(Names(*folder), QStringList({"a.jpg", "c.jpeg", "d.txt", "movie.mp4", "song.mp3", "0new.png"}));
    EXPECT_TRUE(PositionsDense(*folder));
    EXPECT_EQ(folder->GetItemAt(0), before[0]);
    // Items after the removed one move up by one, so position 1 must hold before[2], c.jpeg.
    // before[1] belonged to b.JPG and is left alone, since its item has gone from the list.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(folder->GetItemAt(i), before[i + 1]) << i;
}

// Another tab's choice is the setting; a list's refresh keeps its own filter.
TEST_F(LoadFixture, ARescanTakesTheCodeItIsGivenNotTheSetting) {
    SetFilters(0x40, 0, 0, 0);
    auto folder = OpenFolder(Root());
    folder->SetOrderRecord(&m_record);
    ASSERT_TRUE(folder->Load(0x40, nullptr));
    // The setting now differs from the list's own filter. Had the refresh used it, later.txt would
    // be listed too; with the 0x40 it is given, only later.png is added.
    SetFilters(0x20, 0, 0, 0);
    Make({"later.txt", "later.png"});
    ASSERT_TRUE(folder->Rescan(0x40, nullptr));
    EXPECT_EQ(Names(*folder), QStringList({"a.jpg", "b.JPG", "c.jpeg", "later.png"}));
    EXPECT_EQ(folder->GetTypeFilter(), 0x40u);
}

// Load with an extension behaves as LoadByExtension does: folders stay, one extension is listed,
// and the others are still entered in the map.
TEST_F(LoadFixture, ALoadWithAnExtensionListsThatExtensionAndMapsTheOthers) {
    SetFilters(0x20, 1, 0, 0);
    auto folder = OpenFolder(Root());
    folder->SetOrderRecord(&m_record);
    const QString extension = QStringLiteral("mp3");
    ASSERT_TRUE(folder->Load(0x20, &extension));
    EXPECT_EQ(Names(*folder), QStringList({"dot.dir", "song.mp3", "sub"}));
    EXPECT_TRUE(folder->GetExtensionTypes().contains("jpg"));
}

TEST_F(LoadFixture, LoadedItemsCarryTheirFileStatus) {
    SetFilters(0x20, 1, 0, 0);
    auto folder = OpenFolder(Root());
    folder->SetOrderRecord(&m_record);
    ASSERT_TRUE(folder->Load(0x20, nullptr));
    // With hidden files off, .h.jpg is missing and a.jpg comes first. The name is asserted before
    // the figures, so a change of order shows up as such.
    CItemFile* file = folder->GetItemAt(0);
    ASSERT_EQ(file->GetFileName(), "a.jpg");
    EXPECT_EQ(file->GetFileSize(), 1u);
    EXPECT_GT(file->GetModifiedTime(), 0);
    EXPECT_EQ(file->GetDisplayName(), "a.jpg");
    CItemFile* sub = folder->GetItemAt(folder->GetCount() - 1);
    ASSERT_EQ(sub->GetFileName(), "sub");
    EXPECT_TRUE(sub->IsFolder());
    // A folder has no size of its own and reports the marker for an unknown one, not 0, which
    // would read as an empty file.
    EXPECT_EQ(sub->GetFileSize(), CItemFile::kUnknownSize);
}

// Every listed item carries what its path reads, for each kind of entry: the listing takes the
// walk's status and the folder's shared facts instead of looking at each file again.
TEST_F(LoadFixture, ListedItemsCarryWhatTheirPathsRead) {
    Make({"locked.png"});
    ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("locked.png"), QFileDevice::ReadOwner));
    // The link targets are relative, so they resolve inside the tree's root. "gone" does not
    // exist, which makes the third link a dangling one.
    ASSERT_TRUE(QFile::link("a.jpg", m_dir.filePath("file-link")));
    ASSERT_TRUE(QFile::link("sub", m_dir.filePath("folder-link")));
    ASSERT_TRUE(QFile::link("gone", m_dir.filePath("dangling")));
    SetFilters(0x20, 1, 1, 1);
    // Both loaders must fill the items alike. A null extension makes LoadByExtension list the
    // whole folder.
    for (bool byExtension : {false, true}) {
        auto folder = OpenFolder(Root());
        folder->SetOrderRecord(&m_record);
        ASSERT_TRUE(byExtension ? folder->LoadByExtension(nullptr) : folder->Load(0x20, nullptr));
        // The nine entries of the tree plus locked.png and the three links make 13; the dangling
        // link counts as an entry too.
        ASSERT_EQ(folder->GetCount(), kTree.size() + 4);
        for (int i = 0; i < folder->GetCount(); ++i) {
            CItemFile* item = folder->GetItemAt(i);
            const QString path = item->GetPath();
            const std::string name = item->GetFileName().toStdString();
            // A second item is built from the path alone and refreshed from the disk. It is the
            // yardstick for the values the listing took over.
            std::unique_ptr<CItemFile> read(CItemFileFromPath(path, nullptr));
            read->RefreshFileStatus();
            EXPECT_EQ(item->GetIconIndex(), g_oShellHelper.GetFolderIcon(item->GetAbsolutePidl(), 0)) << name;
            // QFileInfo::isDir follows links, so folder-link must carry the type name of a folder.
            EXPECT_EQ(item->GetTypeName(), ShellTypeName(item->GetFileName(), QFileInfo(path).isDir()))
                << name;
            EXPECT_EQ(item->GetDisplayName(), item->GetFileName()) << name;
            EXPECT_EQ(item->GetFileSize(), read->GetFileSize()) << name;
            EXPECT_EQ(item->GetModifiedTime(), read->GetModifiedTime()) << name;
            EXPECT_EQ(item->GetCreatedTime(), read->GetCreatedTime()) << name;
            EXPECT_EQ(item->GetAccessedTime(), read->GetAccessedTime()) << name;
            EXPECT_EQ(item->GetAttributes(), read->GetAttributes()) << name;
            EXPECT_EQ(item->IsFolder(), read->IsFolder()) << name;
        }
    }
}

TEST_F(LoadFixture, PreconditionsAndAnUnreadableFolderFail) {
    auto folder = OpenFolder(Root());
    // The folder itself is readable here, so the missing record alone makes the load fail.
    EXPECT_FALSE(folder->Load(0x20, nullptr)); // no order record
    folder->SetOrderRecord(&m_record);
    SetFilters(0x20, 0, 0, 0);
    ASSERT_TRUE(folder->Load(0x20, nullptr));
    const int count = folder->GetCount();

    // A folder that has gone is no empty folder: the refresh fails and keeps the items.
    ASSERT_TRUE(QDir(Root()).removeRecursively());
    // A refresh normally drops items whose files have gone. It must therefore tell a failed read
    // from an empty listing, or it would clear the whole list.
    EXPECT_FALSE(folder->Rescan(0x20, nullptr));
    EXPECT_EQ(folder->GetCount(), count);

    // Built from a plain path, not from an id list. It has its order record, so the failure is not
    // the one checked first.
    CItemFolder unbound(QStringLiteral("/nowhere"), nullptr);
    unbound.SetOrderRecord(&m_record);
    EXPECT_FALSE(unbound.Load(0x20, nullptr));
}

TEST_F(LoadFixture, ApplyViewFilterTakesTheSettingsAndForgetsTheMaps) {
    SetFilters(0x20, 1, 1, 0);
    auto folder = OpenFolder(Root());
    folder->SetOrderRecord(&m_record);
    const QString extension = QStringLiteral("jpg");
    // Switches the extension filter on and fills the map, so that the checks at the end have
    // something to see cleared.
    ASSERT_TRUE(folder->LoadByExtension(&extension));
    SetFilters(0x20, 0, 0, 0);
    // The type comes from the argument, 0x40, although the setting says 0x20. The folder and
    // hidden switches come from the settings, which were turned off after the load.
    ASSERT_TRUE(folder->ApplyViewFilter(0x40));
    EXPECT_EQ(folder->GetTypeFilter(), 0x40u);
    EXPECT_FALSE(folder->GetEnumFlags() & CItemFolder::kEnumFolders);
    EXPECT_FALSE(folder->GetEnumFlags() & CItemFolder::kEnumIncludeHidden);
    EXPECT_FALSE(folder->IsExtensionFilterActive());
    EXPECT_TRUE(folder->GetExtensionTypes().isEmpty());
}

TEST_F(LoadFixture, FindItemByNameMatchesExactlyBeforeWithoutCase) {
    // Needs a file system that tells a.jpg from A.JPG.
    Make({"case/", "case/a.jpg", "case/A.JPG", "case/photo.JPG", "case/n.txt"});
    SetFilters(0x40, 0, 0, 0);
    auto folder = OpenFolder(m_dir.filePath("case"));
    folder->SetOrderRecord(&m_record);
    ASSERT_TRUE(folder->Load(0x40, nullptr));
    // The filter leaves out n.txt, so three pictures are listed and n.txt remains for the lookup
    // on disk below.
    ASSERT_EQ(folder->GetCount(), 3);
    // Names equal but for case get keys of their own, in the order they were found.
    EXPECT_EQ(folder->GetNameMap().Keys(), QStringList({"A.JPG", "A.JPG_1", "PHOTO.JPG"}));
    EXPECT_EQ(folder->GetNameMap().Value("A.JPG_1"), folder->GetItemAt(1));
    EXPECT_EQ(folder->FindItemByName("a.jpg")->GetFileName(), "a.jpg");
    EXPECT_EQ(folder->FindItemByName("A.JPG")->GetFileName(), "A.JPG");
    // Nothing has exactly this name, neither in the list nor on disk, so the match without case
    // applies.
    EXPECT_EQ(folder->FindItemByName("PHOTO.jpg")->GetFileName(), "photo.JPG");
    EXPECT_EQ(folder->GetCount(), 3);

    // A file on disk that the list does not show becomes its last item.
    CItemFile* added = folder->FindItemByName("n.txt");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(folder->GetCount(), 4);
    EXPECT_EQ(folder->GetItemAt(3), added);
    EXPECT_EQ(added->GetPosition(), 3);

    // A file of exactly that name wins over a listed one in another case.
    CItemFile* upper = folder->FindItemByName("A.JPG");
    ASSERT_TRUE(folder->RemoveItem(upper));
    // The list still holds a.jpg, which would match without case. The file A.JPG is still on disk,
    // though, and an exact name there is tried before the looser match, so it comes back as an
    // item.
    CItemFile* again = folder->FindItemByName("A.JPG");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFileName(), "A.JPG");

    // A name found neither in the list nor on disk gives null, and so does an empty name.
    EXPECT_EQ(folder->FindItemByName("none.jpg"), nullptr);
    EXPECT_EQ(folder->FindItemByName(""), nullptr);
}

} // namespace
