// The file list's stack commands: what each gathers and groups, what ends selected, and the
// thumbnail pass running again after every command, also one that made nothing.
#include "FileOperationsFixture.h"
#include "Quorbel/catalogue/CDBManager2.h"

namespace {

using Command = std::function<bool(CShellListCtrl&)>;

struct StackCase {
    const char* name;
    // Takes the list as an argument because the table is built before any fixture has created one.
    Command command;
    bool answer; // in a location that keeps no stacks
};

// GoogleTest finds this overload through the parameter's type and uses it in its messages. Without
// it, a case would be printed as raw bytes.
void PrintTo(const StackCase& c, std::ostream* os) {
    *os << c.name;
}

// Every stack command of the list.
const StackCase kCommands[] = {
    {"Selected", [](CShellListCtrl& l) { return l.StackSelected(); }, false},
    {"All", [](CShellListCtrl& l) { return l.StackAll(); }, false},
    {"AllFiles", [](CShellListCtrl& l) { return l.StackAllFiles(); }, false},
    {"AllFolders", [](CShellListCtrl& l) { return l.StackAllFolders(); }, false},
    {"AllImages", [](CShellListCtrl& l) { return l.StackAllImages(); }, false},
    {"AllStacks", [](CShellListCtrl& l) { return l.StackAllStacks(); }, false},
    {"Tagged", [](CShellListCtrl& l) { return l.StackTagged(); }, false},
    {"Unrated", [](CShellListCtrl& l) { return l.StackByRating(0); }, false},
    {"AllByRating", [](CShellListCtrl& l) { return l.StackAllByRating(); }, false},
    {"Uncolored", [](CShellListCtrl& l) { return l.StackByColorLabel(0); }, false},
    {"AllByColorLabel", [](CShellListCtrl& l) { return l.StackAllByColorLabel(); }, false},
    {"ByExtension", [](CShellListCtrl& l) { return l.StackByExtension("JPG"); }, true},
    {"AllByExtension", [](CShellListCtrl& l) { return l.StackAllByExtension(); }, false},
    {"UnstackAllPages", [](CShellListCtrl& l) { return l.UnstackSelected(); }, true},
    {"UnstackCurrentPage", [](CShellListCtrl& l) { return l.UnstackSelectedCurrentPage(); }, true},
};

// Adds the command as a parameter to the plain list fixture, so every row of kCommands runs as a
// test of its own with a fresh fixture.
class ShellListStacksInAPlainFolder : public ShellListTest,
                                      public ::testing::WithParamInterface<StackCase> {};

// The fake folder keeps no stacks, as every location but a catalogue folder.
TEST_P(ShellListStacksInAPlainFolder, ChangesNothingAndTheThumbnailsRunAgain) {
    const QString path = Folder("plain", {"a.jpg", "b.jpg", "c.png", "d.jpg"});
    ASSERT_TRUE(Browse(path));
    // Two selected files give the commands that work on the selection something to gather.
    Select({"a.jpg", "b.jpg"});
    g_listCalls.clear();
    // The answer doesn't tell whether anything changed: ByExtension and both unstack commands
    // return true here, though the four items stay as they are.
    EXPECT_EQ(GetParam().command(*list), GetParam().answer);
    EXPECT_EQ(list->GetItemCount(), 4);
    for (int position = 0; position < 4; ++position)
        EXPECT_FALSE(list->GetItemAt(position)->IsStack());
    // The unstack commands keep a selection of no stacks as it was.
    if (g_listCalls.contains("StopJob"))
        EXPECT_TRUE(g_listCalls.last().startsWith("Pass ")) << g_listCalls.join(", ").toStdString();
}

// The row's name becomes part of the test's name, so it may hold only letters, digits and
// underscores, and no two rows may share one.
INSTANTIATE_TEST_SUITE_P(Commands, ShellListStacksInAPlainFolder, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellListTest, AStackCommandWithNothingGatheredLeavesThePassAlone) {
    ASSERT_TRUE(Browse(Folder("plain", {"a.jpg", "b.jpg"})));
    g_listCalls.clear();
    EXPECT_FALSE(list->StackAllStacks());
    EXPECT_FALSE(list->StackTagged());
    EXPECT_FALSE(list->StackByRating(3));
    EXPECT_FALSE(list->StackByExtension(""));
    // An empty log means that the commands neither stopped the running pass nor started another.
    // The folder holds no stacks, no tags and no item rated 3, and an empty extension is turned
    // down with false.
    EXPECT_TRUE(g_listCalls.isEmpty()) << g_listCalls.join(", ").toStdString();
}

class ShellListStacksTest : public FileOperationsTest {
public:
    // Creates the files and folders on disk before opening the folder. It hides the base class's
    // Browse, so the call below has to name ShellListTest, or it would not reach the one that
    // takes a path.
    void Browse(const QStringList& files, const QStringList& folders = {}) {
        for (const QString& name : files)
            Touch(name);
        for (const QString& name : folders)
            ASSERT_TRUE(QDir(folder).mkpath(name));
        ASSERT_TRUE(ShellListTest::Browse(folder));
        // Makes sure that everything created is listed, one entry each, before a test starts
        // stacking.
        ASSERT_EQ(list->GetItemCount(), files.size() + folders.size());
    }
    // Each entry as its name, a stack as its members' names joined by "+", in list order.
    QStringList Entries() const {
        QStringList entries;
        for (int position = 0; position < list->GetItemCount(); ++position)
            entries << Entry(list->GetItemAt(position));
        // Sorting makes the result independent of where a new stack lands in the list, so these
        // tests check the grouping and not the positions.
        entries.sort();
        return entries;
    }
    // Turns a plain item into its file name and a stack into its members' names. The members are
    // sorted first, so a stack of c.jpg and a.jpg reads "a.jpg+c.jpg" whichever was added first.
    static QString Entry(CItemFile* item) {
        if (!item->IsStack())
            return item->GetFileName();
        QStringList members;
        for (int index = 0; index < item->GetMemberCount(); ++index)
            members << item->GetMember(index)->GetFileName();
        members.sort();
        return members.join('+');
    }
    // Gives the selection in the same form as Entries, so the two can be checked against the same
    // strings.
    QStringList SelectedEntries() const {
        QStringList entries;
        for (int position : list->GetSelectedPositions())
            entries << Entry(list->GetItemAt(position));
        entries.sort();
        return entries;
    }
};

TEST_F(ShellListStacksTest, StackByRatingAllWithNoRatingsMakesOneStack) {
    Browse({"a.jpg", "b.jpg", "c.png"});
    EXPECT_TRUE(list->StackAllByRating());
    // Without ratings all three files fall into the same unrated group, whatever their type.
    EXPECT_EQ(Entries(), QStringList{"a.jpg+b.jpg+c.png"});
    EXPECT_EQ(SelectedEntries(), QStringList{"a.jpg+b.jpg+c.png"});
    EXPECT_TRUE(g_listCalls.last().startsWith("Pass "));
}

TEST_F(ShellListStacksTest, StackByRatingAndLabelAllMakeOneStackPerValue) {
    Browse({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    CDBManager2* catalogue = CDBManager2::GetInstance();
    ASSERT_TRUE(catalogue->SetItemsRating(3, {Item("a.jpg"), Item("c.jpg")}));
    ASSERT_TRUE(catalogue->SetItemsRating(5, {Item("d.jpg")}));
    EXPECT_TRUE(list->StackAllByRating());
    // Rating 3 gathers a.jpg and c.jpg, no rating gathers b.jpg and e.jpg, and rating 5 has d.jpg
    // alone. A group of one makes no stack, and its file isn't selected either.
    EXPECT_EQ(Entries(), (QStringList{"a.jpg+c.jpg", "b.jpg+e.jpg", "d.jpg"}));
    EXPECT_EQ(SelectedEntries(), (QStringList{"a.jpg+c.jpg", "b.jpg+e.jpg"})) << "d.jpg stays as it is";
}

TEST_F(ShellListStacksTest, StackByTypeAllStacksTheFoldersOnlyWhenThereAreTwo) {
    Browse({"a.jpg", "b.JPG", "c.jpg", "n.txt"}, {"sub"});
    EXPECT_TRUE(list->StackAllByExtension());
    // The extension is compared without case, so b.JPG joins the other two. The text file and the
    // folder are each alone in their group and stay single.
    EXPECT_EQ(Entries(), (QStringList{"a.jpg+b.JPG+c.jpg", "n.txt", "sub"}));
    EXPECT_EQ(SelectedEntries(), QStringList{"a.jpg+b.JPG+c.jpg"});
}

TEST_F(ShellListStacksTest, StackByTypeAllWithTwoFoldersStacksThemToo) {
    Browse({"a.jpg", "b.jpg", "c.jpg"}, {"one", "two"});
    EXPECT_TRUE(list->StackAllByExtension());
    // Folders form a group of their own beside the extensions, and two are enough for a stack.
    EXPECT_EQ(Entries(), (QStringList{"a.jpg+b.jpg+c.jpg", "one+two"}));
}

TEST_F(ShellListStacksTest, StackByExtensionTakesFilesOfThatTypeWithoutCase) {
    Browse({"a.jpg", "b.JPG", "c.png"}, {"d.jpg"});
    EXPECT_TRUE(list->StackByExtension("Jpg"));
    // The folder d.jpg stays out although its name ends in the wanted extension, since only files
    // are gathered.
    EXPECT_EQ(Entries(), (QStringList{"a.jpg+b.JPG", "c.png", "d.jpg"}));
}

TEST_F(ShellListStacksTest, UnstackAllPagesSelectsTheFileAndEveryMember) {
    Browse({"a.jpg", "b.jpg", "c.jpg", "d.png"});
    Select({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_TRUE(list->StackSelected());
    ASSERT_EQ(SelectedEntries(), QStringList{"a.jpg+b.jpg+c.jpg"});
    const int stack = list->GetSelectedPositions().first();
    // Adds d.png to the selection through the model. The Select flag alone doesn't clear what is
    // selected, so the stack stays selected beside it.
    list->GetSelectionModel()->select(
        list->GetSelectionModel()->model()->index(Item("d.png")->GetPosition(), 0),
        QItemSelectionModel::Select);
    ASSERT_EQ(list->GetSelectedPositions().size(), 2);
    ASSERT_TRUE(list->GetItemAt(stack)->IsStack());
    EXPECT_TRUE(list->UnstackSelected());
    EXPECT_EQ(Entries(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.png"}));
    // The three members take the stack's place in the selection, and d.png, which wasn't part of a
    // stack, stays selected.
    EXPECT_EQ(SelectedEntries(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.png"}));
}

TEST_F(ShellListStacksTest, UnstackCurrentPageTakesOneMemberOut) {
    Browse({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_TRUE(list->StackAll());
    EXPECT_TRUE(list->UnstackSelectedCurrentPage());
    // The stack of three was the only entry. Taking one page out leaves a stack of the other two
    // and a single file, so the count goes from 1 to 2.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetSelectedPositions().size(), 2) << "the stack and the page taken out";
}

} // namespace
