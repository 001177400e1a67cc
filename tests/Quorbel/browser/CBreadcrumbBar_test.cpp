/*
 * Drives one breadcrumb bar through shell locations and catalogue paths and checks the crumbs,
 * texts and buttons it shows. SetPidl takes a shell item list and makes a crumb per level, while
 * SetPath takes a prefixed path such as QS:\word and needs a category tree from the installed
 * provider. Several tests set two locations in a row, because the buttons from CrumbsInUse() on
 * stay in existence and must be hidden and emptied. The last tests cover the filter labels and
 * indicators and the command ids that clicks hand to the sink.
 */
#include <QComboBox>
#include <QLineEdit>

#include "BreadcrumbFixture.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/ShellFolder.h"

namespace {

using CBreadcrumbBarTest = BreadcrumbFixture;

} // namespace

TEST_F(CBreadcrumbBarTest, AFolderShowsOneCrumbPerLevelFromTheRoot) {
    MakeDir("a/b/c");
    // A sibling branch that must not turn up among the crumbs.
    MakeDir("a/b2/d");
    const OwnedList c = ListOf(Path("a/b/c"));
    bar->SetPidl(c.get());
    EXPECT_EQ(CrumbNames(), (QStringList{"/"} + RootLevels() + QStringList{"a", "b", "c"}));
    const int last = bar->CrumbsInUse() - 1;
    EXPECT_FALSE(bar->GetCrumbButton(last)->IsArrowShown()) << "c has no sub-folder";
    EXPECT_TRUE(bar->GetCrumbButton(last - 1)->IsArrowShown());
    EXPECT_EQ(bar->GetLocationText(), Path("a/b/c"));
    EXPECT_EQ(bar->GetPath(), Path("a/b/c"));
    // The crumbs are shell locations: each level's folder holds its one item.
    const CrumbInfo* b = bar->GetCrumbButton(last - 1)->GetCrumb();
    ASSERT_TRUE(b && b->parentFolder);
    EXPECT_EQ(b->parentFolder->Path(), Path("a"));
    QString path;
    ASSERT_TRUE(g_oShellHelper.GetPath(b->absolute, path));
    EXPECT_EQ(path, Path("a/b"));

    // A folder with sub-folders keeps its arrow; the deeper crumbs of before go.
    const OwnedList a = ListOf(Path("a"));
    // Going up from c to a leaves b and c without a crumb. The index CrumbsInUse() is the first
    // button past the end, the one that held b.
    bar->SetPidl(a.get());
    EXPECT_EQ(CrumbNames(), (QStringList{"/"} + RootLevels() + QStringList{"a"}));
    EXPECT_TRUE(bar->GetCrumbButton(bar->CrumbsInUse() - 1)->IsArrowShown());
    EXPECT_TRUE(bar->GetCrumbButton(bar->CrumbsInUse())->isHidden());
    EXPECT_EQ(bar->GetCrumbButton(bar->CrumbsInUse())->GetCrumb(), nullptr);
}

TEST_F(CBreadcrumbBarTest, TheDesktopIsOneCrumbThatKeepsItsArrow) {
    LPITEMIDLIST desktop = g_oShellHelper.CreateITEMID(2);
    bar->SetPidl(desktop);
    // The list stays the caller's: it is freed right after the call, before the crumb is examined.
    g_oShellHelper.FreeITEMID(desktop);
    ASSERT_EQ(bar->CrumbsInUse(), 1);
    EXPECT_TRUE(bar->GetCrumbButton(0)->IsArrowShown());
    EXPECT_FALSE(bar->GetCrumbButton(0)->isHidden());
    // No level lies above the desktop, so code that uses parentFolder must allow for null.
    EXPECT_EQ(bar->GetCrumbButton(0)->GetCrumb()->parentFolder, nullptr);
}

TEST_F(CBreadcrumbBarTest, ALevelThatCannotBeBoundKeepsTheCrumbsBeforeIt) {
    MakeDir("a/b/c/d/e");
    const OwnedList deep = ListOf(Path("a/b/c/d/e"));
    // The deep location comes first so that there are old crumbs which the shorter, broken one
    // could leave behind.
    bar->SetPidl(deep.get());
    // "gone" does not exist, so the folder that should hold "deeper" cannot be bound.
    LPITEMIDLIST missing = FolderIDListFromPath(Path("a/gone/deeper"));
    bar->SetPidl(missing);
    ShellFree(missing);
    // "gone" still gets its crumb because only its parent "a" has to be bound for it; the walk
    // stops one level later.
    EXPECT_EQ(CrumbNames(), (QStringList{"/"} + RootLevels() + QStringList{"a", "gone"}));
    // Nothing of the deeper location before is left after them.
    EXPECT_TRUE(bar->GetCrumbButton(bar->CrumbsInUse())->isHidden());
    EXPECT_EQ(bar->GetCrumbButton(bar->CrumbsInUse())->GetCrumb(), nullptr);
}

TEST_F(CBreadcrumbBarTest, ANullListChangesNothing) {
    MakeDir("a");
    const OwnedList a = ListOf(Path("a"));
    bar->SetPidl(a.get());
    const QStringList before = CrumbNames();
    bar->SetPidl(nullptr);
    EXPECT_EQ(CrumbNames(), before);
    EXPECT_EQ(bar->GetLocationText(), Path("a"));
}

TEST_F(CBreadcrumbBarTest, ACategoryPathShowsItsTreeLevels) {
    InstallTree();
    bar->SetPath("Category:\\Trips\\Paris");
    EXPECT_EQ(CrumbNames(), (QStringList{"Categories", "Trips", "Paris"}));
    EXPECT_FALSE(bar->GetCrumbButton(2)->IsArrowShown()) << "Paris has no children";
    // Crumbs of the tree have no shell item list, so absolute is null for them. The first crumb
    // reads "Categories" although the path prefix is "Category:".
    EXPECT_EQ(bar->GetCrumbButton(2)->GetCrumb()->absolute, nullptr);
    EXPECT_EQ(bar->GetPath(), "Category:\\Trips\\Paris");

    bar->SetPath("Category:\\Trips");
    EXPECT_EQ(CrumbNames(), (QStringList{"Categories", "Trips"}));
    EXPECT_TRUE(bar->GetCrumbButton(1)->IsArrowShown());
}

TEST_F(CBreadcrumbBarTest, AQuickSearchIsOneArrowlessCrumbAtTheHeadOfTheSearchHistory) {
    InstallTree();
    bar->SetPath("QS:\\older");
    bar->SetPath("QS:\\word");
    EXPECT_EQ(CrumbNames(), QStringList{"word"});
    EXPECT_FALSE(bar->GetCrumbButton(0)->IsArrowShown());
    EXPECT_EQ(bar->GetCrumbButton(0)->DropDown(), nullptr);
    CBreadcrumbFindComboBoxButton* search = bar->GetSearchButton();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->itemText(0), "word");
    EXPECT_EQ(search->itemText(1), "older");
    EXPECT_EQ(search->GetSearchPath(), "QS:\\word");
}

TEST_F(CBreadcrumbBarTest, AnUnknownPathShowsNoCrumbButTheText) {
    InstallTree();
    MakeDir("a");
    const OwnedList a = ListOf(Path("a"));
    // A real folder is shown first, so that a null item list afterwards proves the old location
    // was dropped and not just never set.
    bar->SetPidl(a.get());
    bar->SetPath("Tag:\\nothing");
    EXPECT_EQ(bar->CrumbsInUse(), 0);
    EXPECT_TRUE(bar->GetCrumbButton(0)->isHidden());
    EXPECT_EQ(bar->GetPath(), "Tag:\\nothing");
    EXPECT_EQ(bar->GetLocationPidl(), nullptr);
}

TEST_F(CBreadcrumbBarTest, WithoutACategoryTreeAPathChangesNothing) {
    // With no tree the path is ignored altogether, and the folder and its crumbs stay. With a
    // tree, a path that is not found clears the crumbs instead.
    CBreadcrumbBar::SetCategoryTreeProvider([] { return nullptr; });
    MakeDir("a");
    const OwnedList a = ListOf(Path("a"));
    bar->SetPidl(a.get());
    const QStringList before = CrumbNames();
    bar->SetPath("QS:\\word");
    EXPECT_EQ(CrumbNames(), before);
    EXPECT_EQ(bar->GetPath(), Path("a"));
}

// The code combines flags in its low half with a condition number in its high half, which counts
// together with 0x400. "All Rated" is condition 3: (3 << 16) | 0x400 = 0x30400. The name only
// labels the test case.
struct FilterLabelCase {
    const char* name;
    int code;
    const char* label;
};

class FilterLabels : public ::testing::TestWithParam<FilterLabelCase> {};

TEST_P(FilterLabels, NameTheFilterInForce) {
    EXPECT_EQ(CBreadcrumbBar::GetFilterLabel(GetParam().code), QString::fromUtf8(GetParam().label));
}

// An empty label means no filter is named. 0x20 gives that even with 0x40 set beside it, and a
// condition under 0x400 goes before a type flag. Number 18 has a label, 19 has none.
INSTANTIATE_TEST_SUITE_P(
    Codes, FilterLabels,
    ::testing::Values(FilterLabelCase{"AllFiles", 0x20, ""},
                      FilterLabelCase{"Images", 0x40, "Filter By: Images"},
                      FilterLabelCase{"AllRated", (3 << 16) | 0x400, "Filter By: All Rated"},
                      FilterLabelCase{"Tagged", (1 << 16) | 0x400, "Filter By: Tagged"},
                      FilterLabelCase{"NoTags", (18 << 16) | 0x400, "Filter By: No Tags"},
                      FilterLabelCase{"UnknownCondition", (19 << 16) | 0x400, ""},
                      FilterLabelCase{"Archives", 0x200, "Filter By: Archives"},
                      FilterLabelCase{"AllFilesWins", 0x20 | 0x40, ""},
                      FilterLabelCase{"CatalogueBeforeType", (2 << 16) | 0x400 | 0x40, "Filter By: Untagged"},
                      FilterLabelCase{"None", 0, ""}),
    [](const ::testing::TestParamInfo<FilterLabelCase>& info) { return std::string(info.param.name); });

// isHidden() reads the widget's own flag, so these checks do not depend on whether the bar itself
// is on screen.
TEST_F(CBreadcrumbBarTest, TheIndicatorsShowTheFiltersInForce) {
    MakeDir("a");
    const OwnedList a = ListOf(Path("a"));
    bar->SetPidl(a.get(), 0x20, QString());
    EXPECT_TRUE(bar->GetFilterButton()->isHidden());
    EXPECT_TRUE(bar->GetAutoFilterButton()->isHidden());
    bar->SetPidl(a.get(), (3 << 16) | 0x400, "jpg");
    EXPECT_FALSE(bar->GetFilterButton()->isHidden());
    EXPECT_EQ(bar->GetFilterButton()->text(), "Filter By: All Rated");
    EXPECT_FALSE(bar->GetAutoFilterButton()->isHidden());
    EXPECT_EQ(bar->GetAutoFilterButton()->text(), "Auto Filter: *.jpg");
    EXPECT_EQ(bar->GetAutoFilterLabel(), "Auto Filter: *.jpg");
    // Edit mode hides them; crumb mode brings them back.
    bar->SetEditMode(true);
    // Leaving edit mode may bring back only indicators with a filter in force, so that state has
    // to survive while both are hidden.
    EXPECT_TRUE(bar->GetFilterButton()->isHidden());
    bar->SetEditMode(false);
    EXPECT_FALSE(bar->GetFilterButton()->isHidden());
    EXPECT_FALSE(bar->GetAutoFilterButton()->isHidden());
}

TEST_F(CBreadcrumbBarTest, ClicksAreCommandsOfTheTab) {
    MakeDir("a/b");
    const OwnedList b = ListOf(Path("a/b"));
    bar->SetPidl(b.get());
    QList<UINT> sent;
    bar->SetCommandSink([&sent](UINT id) {
        sent << id;
        return true;
    });
    // click() needs a button that is enabled, not one that is visible, so the indicators can be
    // clicked whatever the filter. The ids are compared in click order; crumb 1 sends 40001.
    for (UINT command :
         {CBreadcrumbBar::kBackCommand, CBreadcrumbBar::kForwardCommand, CBreadcrumbBar::kUpCommand})
        qobject_cast<QToolButton*>(bar->ButtonByCommand(command))->click();
    bar->GetCrumbButton(1)->click();
    bar->GetGoButton()->click(); // crumb mode: refresh
    bar->GetFilterButton()->click();
    bar->GetAutoFilterButton()->click();
    EXPECT_EQ(sent, (QList<UINT>{32858, 32859, 32857, 40001, 32833, 32902, 33613}));
}
