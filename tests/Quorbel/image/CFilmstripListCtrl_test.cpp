// The film strip's item source and selection: filling from a folder, moving the selection,
// adding and removing cells, and what is reported to the main frame.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "FilmstripFixture.h"

namespace {

using FilmstripItems = FilmstripFixture;

// The current item handed over is the stack's second member, s2.png. It lands in cell 2 because
// a.jpg and s1.jpg stand before it, which shows that the stack is spread out before the selection
// is looked up.
TEST_F(FilmstripItems, StacksGiveTheirMembersInMemberOrderAndOnlyPicturesTakeCells) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    ASSERT_TRUE(list.SetItems(folder.get(), Member(*folder, 1)));

    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "s1.jpg", "s2.png", "s3.jpg", "z.jpg"}));
    // Each item carries its own cell index. That stored position has to agree with the order of
    // the cells, since later adding and removing relies on keeping the two in step.
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(list.GetItemAt(i)->GetStripPosition(), i);
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    EXPECT_EQ(list.model()->rowCount(), 5);
    // Filling selects a cell without telling the main frame, because the frame named that picture
    // itself.
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

TEST_F(FilmstripItems, ACopyOfTheCurrentItemIsFoundByItsCatalogueFileId) {
    auto folder = PictureFolder();
    // A different object with the same catalogue id as the folder's s3.jpg. Comparing pointers
    // would find nothing here, so the match in cell 3 has to come from the id.
    std::unique_ptr<CItemFile> copy(FileItem(QStringLiteral("s3.jpg"), 4));
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), copy.get());
    EXPECT_EQ(list.GetSelectedIndex(), 3);
}

// Uncatalogued files all have id 0: that is no identity to match on.
TEST_F(FilmstripItems, AnUncataloguedCopyMatchesNoUncataloguedCell) {
    auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
    folder->AddItem(FileItem(QStringLiteral("a.jpg")));
    folder->AddItem(FileItem(QStringLiteral("b.jpg")));
    // The name equals that of the second cell and both ids are 0, so a match on either name or id
    // alone would wrongly select cell 1.
    std::unique_ptr<CItemFile> other(FileItem(QStringLiteral("b.jpg")));
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), other.get());
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_FALSE(list.SelectItem(other.get()));
    // The folder's own object is still found by identity although its id is 0; only copies need a
    // usable id.
    EXPECT_TRUE(list.SelectItem(folder->GetItemAt(1)));
    EXPECT_EQ(list.GetSelectedIndex(), 1);
}

TEST_F(FilmstripItems, TheSameSourceAgainOnlyMovesTheSelection) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), folder->GetItemAt(0));
    // The spy is attached after the first fill, so it counts just the resets caused by the second
    // call. None may come, as a reset would rebuild the cells of a strip that has not changed.
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelAboutToBeReset);

    EXPECT_TRUE(list.SetItems(folder.get(), folder->GetItemAt(3)));
    EXPECT_EQ(resets.count(), 0);
    // Folder index 3 is cell 4: the stack fills cells 1 to 3, which pushes z.jpg along.
    EXPECT_EQ(list.GetSelectedIndex(), 4);
    // The strip's source is the flat list of cells, so its index 4 and the folder's index 3 give
    // the same object.
    EXPECT_EQ(list.GetStripSource()->GetItemAt(4), folder->GetItemAt(3));
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

TEST_F(FilmstripItems, WithoutASourceNothingIsFilled) {
    CFilmstripListCtrl list;
    EXPECT_FALSE(list.SetItems(nullptr, nullptr));
    EXPECT_EQ(list.GetItemCount(), 0);
}

// Two ways of selecting are told apart: SelectItem and MoveSelection are silent, while SelectIndex
// acts as the user's choice and reports the picture to the main frame.
TEST_F(FilmstripItems, AChosenCellIsReportedOnceAndTheStripsOwnChoicesNever) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), folder->GetItemAt(0));

    EXPECT_TRUE(list.SelectItem(Member(*folder, 2)));
    // The selection stands on s3.jpg in cell 3, so z.jpg in cell 4 is still there to move to.
    EXPECT_NE(list.MoveSelection(CFilmstripListCtrl::kMoveNext, true), nullptr);
    EXPECT_TRUE(frame.reapplied.isEmpty());

    EXPECT_TRUE(list.SelectIndex(1));
    ASSERT_EQ(frame.reapplied.size(), 1);
    EXPECT_EQ(frame.reapplied.front(), Member(*folder, 0));
    // With five cells the valid indexes are 0 to 4. An index outside them is refused and must not
    // add a second report.
    EXPECT_FALSE(list.SelectIndex(5));
    EXPECT_FALSE(list.SelectIndex(-1));
    EXPECT_EQ(frame.reapplied.size(), 1);
}

// --- MoveSelection ----------------------------------------------------------------------------

struct MoveCase {
    // Also becomes the suffix of the test's name through the lambda at the end of the table, so it
    // must be unique and hold just letters, digits or underscores.
    const char* name;
    int selected; // -1: none
    // In the table 0 keeps the current cell, 1 goes back, 2 goes forward, 3 takes the first
    // picture and 4 the last; 6 is a value MoveSelection does not know.
    int mode;
    // An index into the items, which is the cell index too, since each added item takes a cell in
    // the order of adding.
    int found; // -1: null
    int selectedAfter;
};

// GoogleTest calls this overload to describe the parameter of a failed case; without it the struct
// would be printed as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// The cells: t1.txt, a.jpg, b.jpg, c.jpg, t2.txt (added, so the text files take cells too).
class MoveSelectionTable : public FilmstripFixture, public ::testing::WithParamInterface<MoveCase> {
protected:
    void SetUp() override {
        for (const char* name : {"t1.txt", "a.jpg", "b.jpg", "c.jpg", "t2.txt"}) {
            items.emplace_back(FileItem(QString::fromLatin1(name)));
            list.AddItem(items.back().get());
        }
    }
    // Declared before the list so that it is destroyed after it: the strip was given plain
    // pointers to these items. Growth of the vector moves the owning pointers but not the items,
    // so the earlier pointers stay valid.
    std::vector<std::unique_ptr<CItemFile>> items;
    CFilmstripListCtrl list;
};

TEST_P(MoveSelectionTable, FindsThePictureOfTheMode) {
    const MoveCase& c = GetParam();
    // With -1 the strip stays as it was filled, without a selection.
    if (c.selected >= 0)
        list.SelectIndex(c.selected);
    // SelectIndex reports its choice, so the record is emptied here; what is checked below then
    // comes from MoveSelection alone.
    frame.reapplied.clear();

    CItemFile* found = list.MoveSelection(c.mode, true);
    // Where no picture is found the result is null and the selection stays. In the first case cell
    // 3 is selected, the only cell after it is t2.txt, and so nothing is returned and index 3
    // remains.
    EXPECT_EQ(found, c.found < 0 ? nullptr : items[c.found].get());
    EXPECT_EQ(list.GetSelectedIndex(), c.selectedAfter);
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MoveSelectionTable,
    ::testing::Values(
        MoveCase{"NextFromTheLastPicture", 3, 2, -1, 3}, MoveCase{"PreviousFromTheFirstPicture", 1, 1, -1, 1},
        MoveCase{"NextSkipsNothingBetweenPictures", 1, 2, 2, 2}, MoveCase{"PreviousFromAPicture", 3, 1, 2, 2},
        MoveCase{"NextFromATextCell", 0, 2, 1, 1}, MoveCase{"FirstSkipsALeadingTextFile", 2, 3, 1, 1},
        MoveCase{"LastSkipsATrailingTextFile", 1, 4, 3, 3}, MoveCase{"FirstWithoutASelection", -1, 3, 1, 1},
        MoveCase{"CurrentPicture", 2, 0, 2, 2}, MoveCase{"CurrentTextFileIsNoPicture", 4, 0, -1, 4},
        MoveCase{"CurrentWithoutASelection", -1, 0, -1, -1},
        MoveCase{"PreviousWithoutASelection", -1, 1, -1, -1},
        MoveCase{"NextWithoutASelection", -1, 2, -1, -1}, MoveCase{"UnknownMode", 2, 6, -1, 2}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(FilmstripItems, MovingWithoutTheSelectFlagLeavesTheSelection) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), folder->GetItemAt(0));
    // The last picture is returned as a lookup only: z.jpg comes back while a.jpg in cell 0 stays
    // selected.
    EXPECT_EQ(list.MoveSelection(CFilmstripListCtrl::kMoveLast, false), folder->GetItemAt(3));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
}

TEST_F(FilmstripItems, ARandomMoveLandsOnAPicture) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), nullptr);
    // The draw differs from run to run, so the check is on what must hold for each one: a picture
    // is found, and the cell now selected is that picture.
    for (int draw = 0; draw < 20; ++draw) {
        CItemFile* found = list.MoveSelection(CFilmstripListCtrl::kMoveRandom, true);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(list.GetItemAt(list.GetSelectedIndex()), found);
    }
}

// Drawing again until a picture turns up would not end here, as none of the three cells holds one.
// The empty strip is tried as well, since there is no index to draw from.
TEST_F(FilmstripItems, ARandomMoveAmongNoPicturesEnds) {
    std::vector<std::unique_ptr<CItemFile>> items;
    CFilmstripListCtrl list;
    for (const char* name : {"a.txt", "b.doc", "c"}) {
        items.emplace_back(FileItem(QString::fromLatin1(name)));
        list.AddItem(items.back().get());
    }
    EXPECT_EQ(list.MoveSelection(CFilmstripListCtrl::kMoveRandom, true), nullptr);
    CFilmstripListCtrl empty;
    EXPECT_EQ(empty.MoveSelection(CFilmstripListCtrl::kMoveRandom, true), nullptr);
}

// --- Adding and removing ----------------------------------------------------------------------

TEST_F(FilmstripItems, RemovingACellMovesTheLaterOnesDownAndClearsTheSelection) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    // The selection is on s2.png in cell 2, while the item removed below is s1.jpg in cell 1. The
    // selection is cleared although another cell went away.
    list.SetItems(folder.get(), Member(*folder, 1));
    CItemFile* removed = Member(*folder, 0);

    EXPECT_TRUE(list.RemoveItem(removed));
    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "s2.png", "s3.jpg", "z.jpg"}));
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(list.GetItemAt(i)->GetStripPosition(), i);
    // Position -1 marks an item that is in no strip, and a second removal of it is refused.
    EXPECT_EQ(removed->GetStripPosition(), -1);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_FALSE(list.RemoveItem(removed));

    // Another picture stands at the index chosen last: choosing it shows it.
    EXPECT_TRUE(list.SelectIndex(1));
    ASSERT_EQ(frame.reapplied.size(), 1);
    // s2.png has moved from cell 2 to cell 1.
    EXPECT_EQ(frame.reapplied.front(), Member(*folder, 1));
}

TEST_F(FilmstripItems, AnItemIsAddedOnceAndAfterTheFolderCells) {
    auto folder = PictureFolder();
    std::unique_ptr<CItemFile> saved(FileItem(QStringLiteral("saved.png")));
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), nullptr);
    list.AddItem(saved.get());
    // Neither the repeated item nor a.jpg, which the folder already brought in, gets a second
    // cell. The new picture therefore takes position 5, right behind the folder's five.
    list.AddItem(saved.get());
    list.AddItem(folder->GetItemAt(0));
    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "s1.jpg", "s2.png", "s3.jpg", "z.jpg", "saved.png"}));
    EXPECT_EQ(saved->GetStripPosition(), 5);
}

// The file list empties the strip, reloads its folder (deleting the old items) and fills it again;
// nothing the strip does in between may reach an old item.
TEST_F(FilmstripItems, AReloadAfterClearItemsLeavesNothingDangling) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    // Makes the strip reachable through the main frame as well, so that calls by that route are
    // part of the test.
    frame.filmStrip = &list;
    list.resize(800, 200);
    list.show();
    list.SetItems(folder.get(), Member(*folder, 2));
    const int oldIndex = list.GetSelectedIndex();
    // Grabbing paints the cells, so whatever the strip keeps from drawing the old items exists
    // before they are deleted.
    QImage grab = list.grab().toImage();

    list.ClearItems();
    // The assignment destroys the old folder, so ClearItems has to come first, while the items it
    // lets go of are still alive.
    folder = PictureFolder();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.MoveSelection(CFilmstripListCtrl::kMoveFirst, true), nullptr);
    EXPECT_FALSE(list.SelectItem(folder->GetItemAt(0)));
    // A late update for cell 3 arrives when the strip has no cells, so the index has to be checked
    // before any item is looked up.
    SendMessage(&list, UM_ITEM_UPDATED, WPARAM(oldIndex));
    grab = list.grab().toImage();

    // A new item may stand where an old one stood; it has never been in the strip.
    list.AddItem(folder->GetItemAt(3));
    EXPECT_EQ(CellNames(list), QStringList({"z.jpg"}));
    list.ClearItems();
    // After ClearItems the new folder must be filled in full and not taken for the source already
    // shown; z.jpg is in cell 4 again.
    ASSERT_TRUE(list.SetItems(folder.get(), folder->GetItemAt(3)));
    EXPECT_EQ(list.GetSelectedIndex(), 4);
    grab = list.grab().toImage();
    EXPECT_FALSE(grab.isNull());
}

} // namespace
