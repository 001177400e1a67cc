// The file list's predicates, single items, sizes and queries over a folder that holds a folder,
// a stack of three (two of them JPEGs), a read-only picture, a picture in a format the program
// cannot write, a picture with edits, a text file and a link.
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

#include "Quorbel/catalogue/SelectionInfo.h"
#include "ShellListSelectionFixture.h"
#include "platform/shell/ShellVerbs.h"

namespace {

// Fills a list with fake entries, selects some by position and checks what the list answers about
// them. The enumerators serve both as indexes into Entries and as positions in the list, so the
// two must keep the same order, and kCount must stay last because it gives the number of entries.
// The fixture shows the standard entries before each test; some tests call Show again with a
// smaller list for a case the standard one lacks. Result variables are often filled with stale
// values first, which proves that a query sets them even when it finds nothing.
enum Position { kFolder, kStack, kJpeg, kReadOnly, kPsd, kEdited, kText, kLink, kCount };

constexpr quint64 kTwoMegabytes = 2 * 1024 * 1024;

// Fields not named keep FakeEntry's defaults, so an entry states just what sets it apart. The
// stack's size of 100 holds for each member, which makes 300 for the three. The read-only picture
// has the largest size that 32 bits can hold, so adding any other file to it needs a 64-bit sum.
QList<FakeEntry> Entries() {
    QList<FakeEntry> entries(kCount);
    entries[kFolder] = {.names = {"sub"}, .folder = true};
    entries[kStack] = {.names = {"s1.jpg", "s2.jpg", "s3.png"}, .size = 100};
    entries[kJpeg] = {.names = {"a.jpg"}, .rating = 4, .metadata = 64, .size = kTwoMegabytes};
    entries[kReadOnly] = {.names = {"ro.png"}, .readOnly = true, .metadata = 64, .size = 4294967295u};
    entries[kPsd] = {.names = {"art.psd"}};
    entries[kEdited] = {.names = {"edited.jpg"}, .edits = true, .editedMark = 1};
    entries[kText] = {.names = {"notes.txt"}};
    entries[kLink] = {.names = {"shortcut"}, .link = true};
    return entries;
}

class ShellListPredicatesTest : public FakeEntryListTest {
public:
    void SetUp() override {
        FakeEntryListTest::SetUp();
        Show(Entries());
    }
};

// One row of the table below: the positions to select, the question to ask and the answer
// expected. The name becomes part of the test's name.
struct PredicateCase {
    const char* name;
    std::function<bool(const CShellListCtrl&)> ask;
    QList<int> selected;
    bool expected;
};

// GoogleTest finds this by argument type and prints the case's name in its messages instead of the
// bytes of the struct.
void PrintTo(const PredicateCase& c, std::ostream* os) {
    *os << c.name;
}

class SelectionPredicates : public ShellListPredicatesTest,
                            public ::testing::WithParamInterface<PredicateCase> {};

// The selection must be made before asking, as the predicates take no arguments and read it from
// the list.
TEST_P(SelectionPredicates, AnswerForTheSelection) {
    SelectPositions(GetParam().selected);
    EXPECT_EQ(GetParam().ask(*list), GetParam().expected);
}

// Turns the name of a query into a lambda that fits PredicateCase::ask. The query must be const
// and callable without arguments.
#define ASK(f) [](const CShellListCtrl& l) { return l.f(); }

// One fitting entry is enough for a yes: a folder beside the PSD still counts as a selected image.
// The "no" rows therefore pick entries that each fail, such as the read-only, the PSD and the
// edited picture for HasSelectedWritableImage. GoogleTest builds the test names from the last
// lambda, so case names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , SelectionPredicates,
    ::testing::Values(
        PredicateCase{"ImageNothing", ASK(HasSelectedImage), {}, false},
        PredicateCase{"ImageFolderAndText", ASK(HasSelectedImage), {kFolder, kText}, false},
        PredicateCase{"ImageStack", ASK(HasSelectedImage), {kStack}, true},
        PredicateCase{"ImageSeveral", ASK(HasSelectedImage), {kFolder, kPsd}, true},
        PredicateCase{"JpegPngAndPsd", ASK(HasSelectedJpeg), {kReadOnly, kPsd}, false},
        PredicateCase{"JpegOne", ASK(HasSelectedJpeg), {kEdited}, true},
        PredicateCase{"JpegStackCover", ASK(HasSelectedJpeg), {kStack}, true},
        PredicateCase{
            "WritableReadOnlyPsdEdited", ASK(HasSelectedWritableImage), {kReadOnly, kPsd, kEdited}, false},
        PredicateCase{"WritableJpeg", ASK(HasSelectedWritableImage), {kText, kJpeg}, true},
        PredicateCase{"ExifRotatableJpeg", ASK(HasSelectedExifRotatable), {kJpeg}, true},
        PredicateCase{"ExifRotatableReadOnlyPng", ASK(HasSelectedExifRotatable), {kReadOnly, kEdited}, false},
        PredicateCase{"WithOriginal", ASK(HasSelectedWithOriginal), {kJpeg, kEdited}, true},
        PredicateCase{"WithOriginalNone", ASK(HasSelectedWithOriginal), {kJpeg, kStack}, false},
        PredicateCase{"FolderOne", ASK(HasSelectedFolder), {kText, kFolder}, true},
        PredicateCase{"FolderNone", ASK(HasSelectedFolder), {kJpeg, kText}, false},
        PredicateCase{"FileOnlyFolder", ASK(HasSelectedFile), {kFolder}, false},
        PredicateCase{"FileText", ASK(HasSelectedFile), {kFolder, kText}, true},
        PredicateCase{"LinkOne", ASK(HasSelectedLink), {kLink}, true},
        PredicateCase{"LinkNone", ASK(HasSelectedLink), {kJpeg, kFolder}, false},
        PredicateCase{"TextFile", ASK(HasSelectedTextFile), {kText}, true},
        PredicateCase{"TextFileNone", ASK(HasSelectedTextFile), {kJpeg}, false},
        PredicateCase{"ThumbnailNone", ASK(HasSelectedThumbnail), {kJpeg, kStack}, false},
        PredicateCase{"ModifiedImage", ASK(HasSelectedModifiedImage), {kJpeg, kEdited}, true},
        PredicateCase{"ModifiedImageNone", ASK(HasSelectedModifiedImage), {kJpeg, kReadOnly}, false},
        PredicateCase{"StackOne", ASK(HasSelectedStack), {kStack}, true},
        PredicateCase{"StackNone", ASK(HasSelectedStack), {kFolder, kJpeg}, false}),
    [](const ::testing::TestParamInfo<PredicateCase>& info) { return std::string(info.param.name); });

TEST_F(ShellListPredicatesTest, NothingSelectedGivesNoItemAndNoSize) {
    SelectPositions({});
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    EXPECT_EQ(list->GetFirstSelectedItem(), nullptr);
    EXPECT_EQ(list->GetFirstSelectedImage(), nullptr);
    EXPECT_EQ(list->GetSelectedSize(), 0u);
    EXPECT_EQ(list->CountSelectedImages(), 0);
}

// Positions are given out of order on purpose: the text file comes first in the selection, yet the
// folder at position 0 is the answer.
TEST_F(ShellListPredicatesTest, FirstItemsAreInListOrderAndAStackGivesItsCover) {
    SelectPositions({kText, kFolder, kStack});
    EXPECT_EQ(list->GetSelectedItem(), list->GetItemAt(kFolder));
    EXPECT_EQ(list->GetFirstSelectedItem(), list->GetSelectedItem());
    CItemFile* stack = list->GetItemAt(kStack);
    EXPECT_EQ(list->GetFirstSelectedImage(), stack->GetTopMember());
    // The cover is an item of its own, not the stack's entry, so callers who want the picture must
    // not compare it with the list's item.
    EXPECT_NE(list->GetFirstSelectedImage(), stack);
    EXPECT_EQ(list->GetFirstImageItem(), stack->GetTopMember());
}

// The folder and the PSD have no size set and add nothing. The second selection gives 2097152 +
// 4294967295 = 4297064447, which a 32-bit sum would cut short.
TEST_F(ShellListPredicatesTest, SelectedSizeSkipsUnknownSizesAndCountsFourGigabytesLessOne) {
    SelectPositions({kFolder, kJpeg});
    EXPECT_EQ(list->GetSelectedSize(), kTwoMegabytes);
    SelectPositions({kJpeg, kReadOnly, kPsd});
    EXPECT_EQ(list->GetSelectedSize(), kTwoMegabytes + 4294967295u);
    SelectPositions({kStack});
    // A stack counts with all its members: 3 x 100.
    EXPECT_EQ(list->GetSelectedSize(), 300u);
}

TEST_F(ShellListPredicatesTest, WholeListPredicates) {
    EXPECT_TRUE(list->HasSeveralImages());
    EXPECT_TRUE(list->HasModifiedItems());
    // A single picture beside a folder and a text file is not several.
    Show({{.names = {"sub"}, .folder = true}, {.names = {"a.jpg"}}, {.names = {"notes.txt"}}});
    EXPECT_FALSE(list->HasSeveralImages());
    EXPECT_FALSE(list->HasModifiedItems());
    // Two pictures need not be neighbours: the folder between them does not matter.
    Show({{.names = {"a.jpg"}}, {.names = {"sub"}, .folder = true}, {.names = {"b.png"}}});
    EXPECT_TRUE(list->HasSeveralImages());
}

TEST_F(ShellListPredicatesTest, PictureQueriesExpandStacks) {
    SelectPositions({kFolder, kStack, kJpeg, kReadOnly, kPsd, kEdited, kText, kLink});
    // The text file is a leftover that the query must replace, not add to.
    QList<CItemFile*> items{list->GetItemAt(kText)};
    int jpegs = -1;
    ASSERT_TRUE(list->GetSelectedImages(items, &jpegs));
    EXPECT_EQ(Names(items),
              QStringList({"s1.jpg", "s2.jpg", "s3.png", "a.jpg", "ro.png", "art.psd", "edited.jpg"}));
    // s1.jpg, s2.jpg, a.jpg and edited.jpg: the stack's members are counted one by one, and its
    // PNG is left out.
    EXPECT_EQ(jpegs, 4);
    EXPECT_EQ(list->CountSelectedImages(&jpegs), 7);
    EXPECT_EQ(jpegs, 4);
    ASSERT_TRUE(list->GetSelectedWritableImages(items));
    // Of the seven pictures, ro.png, art.psd and edited.jpg drop out. The stack's members pass
    // singly, the PNG among them.
    EXPECT_EQ(Names(items), QStringList({"s1.jpg", "s2.jpg", "s3.png", "a.jpg"}));
    int readOnly = -1;
    ASSERT_TRUE(list->GetSelectedRotatableImages(items, &readOnly));
    // These are the two entries given a metadata value. The read-only one is still returned, and
    // the separate count tells the caller how many such files are in the result.
    EXPECT_EQ(Names(items), QStringList({"a.jpg", "ro.png"}));
    EXPECT_EQ(readOnly, 1);
    QStringList paths{"stale"};
    ASSERT_TRUE(list->GetSelectedImagePaths(paths));
    EXPECT_EQ(paths.size(), 7);
    EXPECT_EQ(paths.first(), folder + "/s1.jpg");
    ASSERT_TRUE(list->GetSelectedFolderPaths(paths));
    EXPECT_EQ(paths, QStringList({folder + "/sub"}));

    // The stack alone gives three pictures, two of them JPEGs.
    SelectPositions({kStack});
    EXPECT_EQ(list->CountSelectedImages(&jpegs), 3);
    EXPECT_EQ(jpegs, 2);
    SelectPositions({kFolder, kText});
    // With no picture selected the queries return false and also clear what they were given: the
    // list and the paths become empty and the JPEG count 0.
    items = {list->GetItemAt(kText)};
    EXPECT_FALSE(list->GetSelectedImages(items, &jpegs));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(jpegs, 0);
    EXPECT_FALSE(list->GetSelectedImagePaths(paths));
    EXPECT_TRUE(paths.isEmpty());
}

// Passing true asks for the focused item only while the list has the keyboard focus; without it
// the list's own focused position is enough. Moving the focus to the line edit therefore changes
// the first answer and not the second.
TEST_F(ShellListPredicatesTest, FocusedItemWithTheKeyboardFocusOnly) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(list.get());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    list->SetFocusedPosition(kJpeg);
    list->ActiveView()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetFocusedItem(true), list->GetItemAt(kJpeg));
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(list->GetFocusedItem(true), nullptr);
    EXPECT_EQ(list->GetFocusedItem(), list->GetItemAt(kJpeg));
    // Adding the list to the layout made it a child of the window, which is destroyed at the end
    // of the test and would delete it. It goes back to the fixture's pointer first.
    layout->removeWidget(list.get());
    list->setParent(nullptr);
}

TEST_F(ShellListPredicatesTest, CatalogueSummary) {
    SelectionCatalogInfo info;
    // A stale count, to show that a call returning false still resets the summary.
    info.itemCount = 9;
    SelectPositions({});
    EXPECT_FALSE(list->GetSelectionCatalogInfo(info));
    EXPECT_EQ(info.itemCount, 0);
    // -1 stands for no value at all, as here and for a selection of folders only; -2 below stands
    // for values that differ.
    EXPECT_EQ(info.rating, -1);
    EXPECT_EQ(info.captionState, -1);
    EXPECT_TRUE(info.items.isEmpty());

    Show({{.names = {"a.jpg"}, .rating = 4, .caption = "Sea"},
          {.names = {"b.jpg"}, .rating = 4, .caption = "sea"},
          {.names = {"c.jpg"}, .rating = 2, .caption = "Sea"},
          {.names = {"d.jpg"}, .rating = 3},
          {.names = {"e.jpg"}, .rating = 3},
          {.names = {"f.jpg"}, .rating = 3},
          {.names = {"one"}, .folder = true},
          {.names = {"two"}, .folder = true},
          {.names = {"s1.jpg", "s2.jpg", "s3.jpg"}, .rating = 3}});
    // Ratings 4, 4 and 2 differ. So do the captions, where "Sea" and "sea" count as different.
    SelectPositions({0, 1, 2});
    ASSERT_TRUE(list->GetSelectionCatalogInfo(info));
    EXPECT_EQ(info.rating, -2);
    EXPECT_EQ(info.captionState, -2);
    EXPECT_EQ(info.items.size(), 3);
    SelectPositions({3, 4, 5});
    ASSERT_TRUE(list->GetSelectionCatalogInfo(info));
    EXPECT_EQ(info.rating, 3);
    // Folders carry no rating and are counted apart from files.
    SelectPositions({6, 7});
    ASSERT_TRUE(list->GetSelectionCatalogInfo(info));
    EXPECT_EQ(info.rating, -1);
    EXPECT_EQ(info.fileCount, 0);
    EXPECT_EQ(info.folderCount, 2);
    // One picture and a stack of three make four items and four files, but the stack is listed
    // once, by its cover. All of them are rated 3, so the rating is shared.
    SelectPositions({3, 8});
    ASSERT_TRUE(list->GetSelectionCatalogInfo(info));
    EXPECT_EQ(info.itemCount, 4);
    EXPECT_EQ(info.fileCount, 4);
    EXPECT_EQ(info.stackCount, 1);
    EXPECT_EQ(Names(info.items), QStringList({"d.jpg", "s1.jpg"}));
    EXPECT_EQ(info.rating, 3);
}

TEST_F(ShellListPredicatesTest, ItemsFromPathsFindsListedAndNewFilesAndSkipsMissingOnes) {
    QList<CItemFile*> items{list->GetItemAt(kJpeg)};
    // An empty list of paths returns false and leaves the caller's items as they were.
    EXPECT_FALSE(list->ItemsFromPaths({}, items));
    EXPECT_EQ(items.size(), 1);
    // Written after the list was filled, so the list does not know this file yet.
    WriteFile("new.jpg");
    ASSERT_TRUE(
        list->ItemsFromPaths({folder + "/notes.txt", folder + "/missing.jpg", folder + "/new.jpg"}, items));
    EXPECT_EQ(Names(items), QStringList({"notes.txt", "new.jpg"}));
    // The new file was added to the list's source behind the entries there, at index kCount, and
    // the returned pointer is that same item. The missing path added nothing.
    EXPECT_EQ(list->GetItemSource()->GetCount(), kCount + 1);
    EXPECT_EQ(list->GetItemSource()->GetItemAt(kCount), items.last());
    // Unlike ItemsFromPaths, this one appends to the items it is given, and a missing file leaves
    // them unchanged.
    EXPECT_TRUE(list->ItemFromPath(items, folder + "/a.jpg"));
    EXPECT_FALSE(list->ItemFromPath(items, folder + "/missing.jpg"));
    EXPECT_EQ(Names(items), QStringList({"notes.txt", "new.jpg", "a.jpg"}));
}

TEST_F(ShellListPredicatesTest, FolderShellItemIsKeptByTheSource) {
    CItemFile* item = list->GetFolderShellItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetPath(), folder);
    // The second call gives the same pointer: the item is made once and reused, so a caller must
    // not delete it.
    EXPECT_EQ(list->GetFolderShellItem(), item);
}

TEST_F(ShellListPredicatesTest, ShellCommandsOnTheFolderShown) {
    QStringList asked;
    // The lambdas record the calls and start nothing. They capture a local variable by reference,
    // so the launcher is reset before the test ends.
    SetShellLauncher({.open =
                          [&](const QString& path) {
                              asked << "open " + path;
                              return true;
                          },
                      .callFileManager =
                          [&](const QString& method, const QStringList& uris) {
                              asked << method + " " + uris.join(' ');
                              return true;
                          },
                      .hasFileManager = [] { return true; }});
    list->OpenFolderInShell();
    list->ShowFolderProperties();
    SetShellLauncher({});
    // Opening passes the plain path, while the file manager's method gets the folder as a file
    // URL.
    EXPECT_EQ(asked, QStringList(
                         {"open " + folder, "ShowItemProperties " + QUrl::fromLocalFile(folder).toString()}));
}

} // namespace
