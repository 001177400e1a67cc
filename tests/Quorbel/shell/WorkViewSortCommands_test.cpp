// The work view's Sort By commands on the tab's list: the menu's table of keys, the key range and
// the two direction commands.
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/shell/SortCommands.h"
#include "Quorbel/shell/WorkView.h"

namespace {

// Runs sort commands against a real CWorkView that browses a temporary folder of three text files.
// RouteCommand performs a command and RouteUpdate fills in its enabled and checked flags, while
// the outcome is read back from the list's order and from its item source, which holds the key and
// direction in force. The tests set a known start through SetSortKey or SortByColumn before they
// route anything, because a command's effect shows only against a state that differs from it.
// GoogleTest builds a new fixture for each test, so no key or order carries over.
class WorkViewSortCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names are created in neither ascending nor descending order.
        for (const char* name : {"b.txt", "c.txt", "a.txt"}) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
        ASSERT_TRUE(view.GetFileList()->BrowsePath(dir.path()));
    }
    CItemFolder* Source() const { return view.GetFileList()->GetItemSource(); }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < view.GetFileList()->GetItemCount(); ++i)
            names << view.GetFileList()->GetItemAt(i)->GetFileName();
        return names;
    }
    bool Enabled(UINT id) {
        // A new CommandUI for each query keeps the flags of an earlier one from showing through.
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled;
    }
    bool Checked(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.checked;
    }

    // Declared before the view, so the view is destroyed first and the folder is removed only
    // afterwards.
    QTemporaryDir dir;
    CWorkView view{1};
};

TEST_F(WorkViewSortCommandsTest, EachSortByCommandSortsAscendingByItsKey) {
    // The pairs are spelled out because the ids do not follow the keys: 32846 is key 2, but 32845
    // is key 3.
    const struct {
        UINT id;
        int key;
    } rows[] = {
        {32844, 1},    {32846, 2},    {32845, 3},    {32847, 4},    {32849, 5},    {32848, 6},
        {33603, 7},    {33604, 8},    {33605, 9},    {33606, 10},   {33582, 11},   {33601, 1000},
        {33599, 1001}, {33600, 1002}, {32851, 1003}, {32850, 1004}, {32877, 1005}, {33602, 1006},
        {33583, 2001}, {33584, 2002}, {33585, 2003}, {33586, 2004}, {33587, 2005}, {33588, 2006},
        {33589, 2007}, {33579, 3001}, {33580, 3002}, {33581, 3003}, {33576, 3004}, {33577, 3005},
        {33578, 3006}, {33591, 3007}, {33592, 3008}, {33593, 3009}, {33594, 3010}, {33595, 3011},
        {33596, 3012}, {33597, 3013}, {33598, 3014},
    };
    for (const auto& row : rows) {
        // Checks the lookup apart from the routed command, so a failure tells a wrong table entry
        // from a wrong sort.
        EXPECT_EQ(SortKeyOfCommand(row.id), row.key) << row.id;
        // Start from the other direction of another key, so that the command's own shows.
        Source()->SetSortKey(row.key == 2 ? -1 : -2);
        EXPECT_TRUE(Enabled(row.id)) << row.id;
        ASSERT_TRUE(view.RouteCommand(row.id)) << row.id;
        EXPECT_EQ(Source()->GetSortColumn(), row.key) << row.id;
        // A negative key means descending. Key 2 starts from -1 and the others from -2, so neither
        // the column nor the direction can pass as a leftover.
        EXPECT_TRUE(Source()->IsAscending()) << row.id;
    }
}

TEST_F(WorkViewSortCommandsTest, TheKeyRangeSortsAscendingByIdLessItsBase) {
    // Starts at key 1 descending, so the next command keeps the key and has to turn the direction.
    Source()->SetSortKey(-1);
    ASSERT_TRUE(view.RouteCommand(kSortByKeyFirst + 1));
    EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Source()->GetSortColumn(), 1);
    EXPECT_TRUE(Source()->IsAscending());
    // The range reaches the same key 1000 that the table gives to id 33601.
    ASSERT_TRUE(view.RouteCommand(kSortByKeyFirst + 1000));
    EXPECT_EQ(Source()->GetSortColumn(), 1000);
    // Key 0 sorts nothing.
    ASSERT_TRUE(view.RouteCommand(kSortByKeyFirst));
    // The command for key 0 still counts as handled, yet the key from the step before stays in
    // force.
    EXPECT_EQ(Source()->GetSortColumn(), 1000);
}

TEST_F(WorkViewSortCommandsTest, AscendingAndDescendingSortAgainByTheKeyInForce) {
    Source()->SetSortKey(1);
    view.GetFileList()->SortByColumn(1, true);
    ASSERT_TRUE(view.RouteCommand(kSortDescending));
    EXPECT_EQ(Names(), QStringList({"c.txt", "b.txt", "a.txt"}));
    EXPECT_FALSE(Source()->IsAscending());
    // The list's GetSortColumn is a separate answer from the source's: it has to be 0 here,
    // although the sort began with key 1.
    EXPECT_EQ(view.GetFileList()->GetSortColumn(), 0);
    ASSERT_TRUE(view.RouteCommand(kSortAscending));
    EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(Source()->IsAscending());
}

TEST_F(WorkViewSortCommandsTest, WithoutAKeyInForceTheDirectionCommandsDoNothing) {
    view.GetFileList()->SortByColumn(1, false);
    // Taken before the key is cleared, so the comparison also requires that clearing it leaves the
    // order alone. From c, b, a an ascending sort by name would show at once.
    const QStringList before = Names();
    Source()->SetSortKey(0);
    for (UINT id : {kSortAscending, kSortDescending}) {
        // The commands report themselves handled even though there is nothing to sort by.
        ASSERT_TRUE(view.RouteCommand(id));
        EXPECT_EQ(Names(), before) << id;
        EXPECT_EQ(Source()->GetSortColumn(), 0) << id;
    }
}

TEST_F(WorkViewSortCommandsTest, TheMarksShowTheKeyAndDirectionInForce) {
    constexpr UINT kByName = 32844, kBySize = 32846;
    view.GetFileList()->SortByColumn(1, false);
    EXPECT_TRUE(Checked(kByName));
    EXPECT_FALSE(Checked(kBySize));
    // Key 1 can be reached by two ids, the table's and the range's, and both must carry the mark.
    EXPECT_TRUE(Checked(kSortByKeyFirst + 1));
    EXPECT_FALSE(Checked(kSortAscending));
    EXPECT_TRUE(Checked(kSortDescending));
    // A key command sorts ascending, also by the key in force.
    ASSERT_TRUE(view.RouteCommand(kByName));
    EXPECT_EQ(Names(), QStringList({"a.txt", "b.txt", "c.txt"}));
    EXPECT_TRUE(Checked(kSortAscending));
    EXPECT_FALSE(Checked(kSortDescending));
    Source()->SetSortKey(0);
    EXPECT_FALSE(Checked(kByName));
    // With key 0 the direction entries are greyed as well as unmarked.
    EXPECT_FALSE(Enabled(kSortAscending));
    EXPECT_FALSE(Enabled(kSortDescending));
}

TEST_F(WorkViewSortCommandsTest, TheSelectionSurvivesASort) {
    CShellListCtrl* list = view.GetFileList();
    view.GetFileList()->SortByColumn(1, true);
    QItemSelectionModel* selection = list->GetSelectionModel();
    selection->select(selection->model()->index(0, 0), QItemSelectionModel::Select); // a.txt
    selection->select(selection->model()->index(1, 0), QItemSelectionModel::Select); // b.txt
    ASSERT_TRUE(view.RouteCommand(kSortDescending));
    ASSERT_EQ(Names(), QStringList({"c.txt", "b.txt", "a.txt"}));
    // The selection follows the items, not the rows: a.txt moves from 0 to 2 and b.txt stays at 1.
    // Had the rows been kept, this would be 0 and 1.
    EXPECT_EQ(list->GetSelectedPositions(), QList<int>({1, 2}));
}

TEST_F(WorkViewSortCommandsTest, InImageModeEveryEntryIsDisabled) {
    QFile picture(dir.filePath("p.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    QImage(4, 4, QImage::Format_RGB32).save(&picture, "PNG");
    picture.close();
    // Puts a key in force, so that a missing key cannot be what disables the direction commands.
    view.GetFileList()->SortByColumn(1, true);
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("p.png")));
    ASSERT_EQ(view.GetMode(), 2);
    // Samples the three groups: table entries including the last one, the key range, and the two
    // directions.
    for (UINT id : {32844u, 32846u, 33598u, kSortByKeyFirst + 1, kSortAscending, kSortDescending})
        EXPECT_FALSE(Enabled(id)) << id;
}

} // namespace
