// The file list's selection commands: each writes exactly the matching set in one change of the
// selection, and the selection of a file by name.
#include <QSignalSpy>
#include <functional>

#include "ShellListSelectionFixture.h"

namespace {

// The commands run over six entries chosen so that neighbouring rules give different sets. Tests
// address the entries by position, 0 to 5 in the order shown in SetUp, so adding or moving an
// entry changes the expected names throughout.
class ShellListSelectCommandsTest : public FakeEntryListTest {
public:
    void SetUp() override {
        FakeEntryListTest::SetUp();
        // c.jpg is a folder with a picture's name and the stack mixes a png cover with jpg
        // members, so a command that looked at names alone, or at members instead of the cover,
        // would select too much. The stack is one entry, at position 3.
        Show({{.names = {"a.jpg"}, .rating = 3, .color = 1, .tagged = 1},
              {.names = {"b.JPG"}, .color = 2},
              {.names = {"c.jpg"}, .folder = true},
              {.names = {"s1.png", "s2.jpg", "s3.jpg"}, .rating = 5},
              {.names = {"notes.txt"}, .rating = 3, .tagged = 1},
              {.names = {"d.png"}, .color = 1}});
    }
    // Runs the command and answers the names it left selected, checking that the selection
    // changed once at most.
    QStringList After(const std::function<void()>& command) {
        // The spy starts only here, so the changes made while a test sets up its selection are not
        // counted.
        QSignalSpy changes(list->GetSelectionModel(), &QItemSelectionModel::selectionChanged);
        command();
        // At most one instead of exactly one, because a command may leave the selection as it was,
        // as the empty extension does.
        EXPECT_LE(changes.count(), 1);
        return SelectedNames();
    }
};

struct CommandCase {
    const char* name;
    // Takes a pointer to a member function as well as a lambda, so commands without an argument
    // are listed directly and those with one are wrapped.
    std::function<void(CShellListCtrl&)> run;
    QStringList selected;
};

// GoogleTest finds this by its name and prints the case's name in a failure; without it the
// parameter would be shown as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class SelectCommands : public ShellListSelectCommandsTest,
                       public ::testing::WithParamInterface<CommandCase> {};

// Every command starts from a selection it must drop where the entries do not match.
TEST_P(SelectCommands, SelectExactlyTheMatchingEntries) {
    // Selects a.jpg, c.jpg and d.png. These are also the expected names where nothing changes, and
    // Invert must answer the other three positions, 1, 3 and 4.
    SelectPositions({0, 2, 5});
    EXPECT_EQ(After([this] { GetParam().run(*list); }), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    , SelectCommands,
    ::testing::Values(
        CommandCase{
            "AllFiles", &CShellListCtrl::SelectAllFiles, {"a.jpg", "b.JPG", "s1.png", "notes.txt", "d.png"}},
        CommandCase{"AllImages", &CShellListCtrl::SelectAllImages, {"a.jpg", "b.JPG", "s1.png", "d.png"}},
        CommandCase{"AllFolders", &CShellListCtrl::SelectAllFolders, {"c.jpg"}},
        CommandCase{"AllStacks", &CShellListCtrl::SelectAllStacks, {"s1.png"}},
        CommandCase{"Tagged", &CShellListCtrl::SelectTagged, {"a.jpg", "notes.txt"}},
        CommandCase{"Rating3", [](CShellListCtrl& l) { l.SelectByRating(3); }, {"a.jpg", "notes.txt"}},
        CommandCase{"Unrated", [](CShellListCtrl& l) { l.SelectByRating(0); }, {"b.JPG", "c.jpg", "d.png"}},
        CommandCase{"Red", [](CShellListCtrl& l) { l.SelectByColorLabel(1); }, {"a.jpg", "d.png"}},
        CommandCase{"Uncolored",
                    [](CShellListCtrl& l) { l.SelectByColorLabel(0); },
                    {"c.jpg", "s1.png", "notes.txt"}},
        CommandCase{"ExtensionJpgWithoutCase",
                    [](CShellListCtrl& l) { l.SelectByExtension("JPG"); },
                    {"a.jpg", "b.JPG"}},
        CommandCase{"ExtensionOfTheStackCover",
                    [](CShellListCtrl& l) { l.SelectByExtension("png"); },
                    {"s1.png", "d.png"}},
        CommandCase{"EmptyExtensionChangesNothing",
                    [](CShellListCtrl& l) { l.SelectByExtension(""); },
                    {"a.jpg", "c.jpg", "d.png"}},
        CommandCase{"Clear", &CShellListCtrl::ClearSelection, {}},
        CommandCase{"Invert", &CShellListCtrl::InvertSelection, {"b.JPG", "s1.png", "notes.txt"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(ShellListSelectCommandsTest, InvertOfNothingSelectsEverything) {
    SelectPositions({});
    // Six, since the folder and the stack count as one entry each.
    EXPECT_EQ(After([this] { list->InvertSelection(); }).size(), 6);
}

TEST_F(ShellListSelectCommandsTest, SelectItemByNameSelectsTheStackOfAMemberAndPrefersTheExactName) {
    SelectPositions({0, 1});
    // s3.jpg has no position of its own, so its stack at position 3 is selected and focused in its
    // place, and the earlier selection of 0 and 1 is gone.
    EXPECT_TRUE(list->SelectItemByName("s3.jpg"));
    EXPECT_EQ(SelectedNames(), QStringList({"s1.png"}));
    EXPECT_EQ(list->GetFocusedPosition(), 3);
    EXPECT_TRUE(list->SelectItemByName("B.jpg"));
    EXPECT_EQ(SelectedNames(), QStringList({"b.JPG"}));
    // Two names that differ only in case: the first would match a.jpg without case, but the exact
    // match behind it has to win.
    Show({{.names = {"A.JPG"}}, {.names = {"a.jpg"}}});
    EXPECT_TRUE(list->SelectItemByName("a.jpg"));
    EXPECT_EQ(SelectedNames(), QStringList({"a.jpg"}));
    // A name that is not found still clears the selection, unlike an index out of range in
    // SelectItem.
    EXPECT_FALSE(list->SelectItemByName("none.jpg"));
    EXPECT_TRUE(SelectedNames().isEmpty());
}

TEST_F(ShellListSelectCommandsTest, SelectNamedItemKeepsTheSelectionAndTakesANewFile) {
    SelectPositions({0});
    list->SetFocusedPosition(0);
    // In contrast to SelectItemByName, this adds to the selection and leaves the focus where it
    // was, on position 0.
    EXPECT_TRUE(list->SelectNamedItem("s2.jpg"));
    EXPECT_EQ(SelectedNames(), QStringList({"a.jpg", "s1.png"}));
    // The file appears after the list was filled. Asking for it by name adds an item at the end,
    // so the count goes from 6 to 7.
    WriteFile("late.jpg");
    EXPECT_TRUE(list->SelectNamedItem("late.jpg"));
    EXPECT_EQ(list->GetItemCount(), 7);
    EXPECT_EQ(SelectedNames(), QStringList({"a.jpg", "s1.png", "late.jpg"}));
    EXPECT_EQ(list->GetFocusedPosition(), 0);
    // Neither an item nor a file on disk has this name, so nothing is added.
    EXPECT_FALSE(list->SelectNamedItem("missing.jpg"));
}

TEST_F(ShellListSelectCommandsTest, ExtensionListIsAscendingWithoutCaseAndTheMapOnlyGrows) {
    const QStringList first = list->BuildExtensionList();
    // b.JPG falls together with a.jpg under jpg, and the folder c.jpg does not count.
    EXPECT_EQ(first, QStringList({"jpg", "png", "txt"}));
    EXPECT_EQ(list->GetExtensionList(), first);
    // None of the new files is a jpg, README has no extension and folder.tif is a folder, so the
    // list is rebuilt as png and txt. The map still knows jpg from the first build.
    Show({{.names = {"x.PNG"}},
          {.names = {"y.png"}},
          {.names = {"z.txt"}},
          {.names = {"README"}},
          {.names = {"folder.tif"}, .folder = true}});
    EXPECT_EQ(list->BuildExtensionList(), QStringList({"png", "txt"}));
    EXPECT_TRUE(list->GetExtensionMap().contains("jpg"));
    EXPECT_FALSE(list->GetExtensionMap().contains("tif"));
}

} // namespace
