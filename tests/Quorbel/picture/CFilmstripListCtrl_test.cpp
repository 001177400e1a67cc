// The film strip's item source and selection: filling from a folder, moving the selection,
// adding and removing cells, and what is reported to the main frame.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "FilmstripFixture.h"
#include "platform/shell/ShellFolder.h"

namespace {

using FilmstripItems = FilmstripFixture;

// A file whose attributes are counted as they are read: the first question reads them from the
// disk, later ones are answered from what the item keeps. A link has a target of another name.
class CountedItem : public CItemFile {
public:
    // An empty target makes an ordinary file; any other makes a link.
    CountedItem(const QString& name, const QString& target = QString())
        : m_name(name), m_path(QStringLiteral("/pictures/") + name), m_target(target) {}
    QString GetFileName() override { return m_name; }
    QString GetPath() override { return m_path; }
    // The target lies in another folder under its own name, so the extension of a link says
    // nothing about the file it leads to.
    QString GetTargetPath() override { return IsLink() ? QStringLiteral("/elsewhere/") + m_target : m_path; }
    // Every question is counted, whoever asks it, so a count of zero proves that the strip has not
    // looked at the item.
    quint32 GetShellAttributes() override {
        ++questions;
        return m_target.isEmpty() ? 0 : SFGAO_LINK;
    }
    bool WasRead() const { return questions > 0; }
    int questions = 0;

private:
    QString m_name;
    QString m_path;
    QString m_target;
};

// Counts the items that were asked for their attributes at least once. The cast is unchecked, so
// the folder may hold nothing but CountedItem objects.
int ReadCount(CItemFolder& folder) {
    int read = 0;
    for (int i = 0; i < folder.GetCount(); ++i)
        read += static_cast<CountedItem*>(folder.GetItemAt(i))->WasRead() ? 1 : 0;
    return read;
}

TEST_F(FilmstripItems, StacksGiveTheirMembersInMemberOrderAndOnlyPicturesTakeCells) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    ASSERT_TRUE(list.SetItems(folder.get(), Member(*folder, 1)));

    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "s1.jpg", "s2.png", "s3.jpg", "z.jpg"}));
    // Each item stores its own cell index, which must agree with its place in the list.
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(list.GetItemAt(i)->GetStripPosition(), i);
    // The second member of the stack comes after a.jpg and s1.jpg, so its cell is 2 and not its
    // place in the folder.
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    EXPECT_EQ(list.model()->rowCount(), 5);
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

TEST_F(FilmstripItems, TheFirstFillReadsOnlyWhatTheCellsOnShowNeedAndTheRestLater) {
    auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
    for (int i = 0; i < 3000; ++i)
        folder->AddItem(new CountedItem(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar('0'))));
    CFilmstripListCtrl list;
    list.resize(900, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The current item is in the middle, so the strip has to scroll there and cannot get by with
    // reading the first cells.
    ASSERT_TRUE(list.SetItems(folder.get(), folder->GetItemAt(1500)));
    EXPECT_EQ(ReadCount(*folder), 0) << "the fill itself reads nothing";
    EXPECT_EQ(list.GetItemCount(), 3000);
    EXPECT_EQ(list.GetSelectedIndex(), 1500);

    // repaint paints before it returns, so the reads caused by the painting can be counted right
    // after it.
    list.repaint();
    const auto [first, last] = list.GetStripSource()->GetVisibleRange();
    ASSERT_LE(first, 1500);
    ASSERT_GE(last, 1500);
    // The paint draws up to the first cell at or past the right edge: one beyond the range.
    EXPECT_LE(ReadCount(*folder), last - first + 2) << "only the cells on show are read";
    // The limit above would also hold if nothing had been read, so each visible cell is checked as
    // well.
    for (int i = first; i <= last; ++i)
        EXPECT_TRUE(static_cast<CountedItem*>(list.GetItemAt(i))->WasRead()) << i;

    // The check of the other items must still be under way here, or the counts above would prove
    // nothing about the order.
    ASSERT_TRUE(list.IsCheckingItems());
    // qWaitFor runs the event loop while it waits, which lets the check go on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsCheckingItems(); }));
    EXPECT_EQ(ReadCount(*folder), 3000) << "and the others afterwards";
    EXPECT_EQ(list.GetItemCount(), 3000);
}

// A link's name may say picture and its target not, or the other way round: the strip learns it
// once the items are read, and fills again from the targets without reporting a choice.
TEST_F(FilmstripItems, LinksTakeCellsByTheirTargetsOnceTheyAreRead) {
    auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
    folder->AddItem(new CountedItem(QStringLiteral("a.jpg")));
    folder->AddItem(new CountedItem(QStringLiteral("holiday.jpg"), QStringLiteral("notes.txt")));
    folder->AddItem(new CountedItem(QStringLiteral("latest"), QStringLiteral("photo.png")));
    folder->AddItem(new CountedItem(QStringLiteral("z.jpg")));
    CFilmstripListCtrl list;
    frame.filmStrip = &list;
    list.SetItems(folder.get(), folder->GetItemAt(3));
    // Nothing has been read yet, so names decide: holiday.jpg gets a cell and latest, which has no
    // extension, does not.
    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "holiday.jpg", "z.jpg"}));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.IsCheckingItems(); }));
    // Now the targets decide: holiday.jpg leads to notes.txt and loses its cell, and latest leads
    // to photo.png and gains one.
    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "latest", "z.jpg"}));
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    // One cell went and one came, so the index is 2 as before. Comparing the item shows that the
    // selection still means z.jpg.
    EXPECT_EQ(list.GetItemAt(2), folder->GetItemAt(3));
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

TEST_F(FilmstripItems, ClearingTheStripEndsTheReadingOfItsItems) {
    auto folder = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
    for (int i = 0; i < 2000; ++i)
        folder->AddItem(new CountedItem(QStringLiteral("IMG_%1.jpg").arg(i)));
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), nullptr);
    ASSERT_TRUE(list.IsCheckingItems());
    // Has to end the check at once, because the items are deleted right after it.
    list.ClearItems();
    EXPECT_FALSE(list.IsCheckingItems());
    folder.reset(); // the file list reloads its folder: nothing may reach the old items
    // Work left in the queue would run here and touch the deleted items.
    QCoreApplication::processEvents();
}

TEST_F(FilmstripItems, ACopyOfTheCurrentItemIsFoundByItsCatalogueFileId) {
    auto folder = PictureFolder();
    // A separate object with the same catalogue id, 4, as the folder's s3.jpg. A comparison of
    // pointers alone would not find it.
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
    std::unique_ptr<CItemFile> other(FileItem(QStringLiteral("b.jpg")));
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), other.get());
    // The names are equal too, so this also shows that a name is not enough for a match.
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_FALSE(list.SelectItem(other.get()));
    // The folder's own item is found as the very same object, without any id.
    EXPECT_TRUE(list.SelectItem(folder->GetItemAt(1)));
    EXPECT_EQ(list.GetSelectedIndex(), 1);
}

TEST_F(FilmstripItems, TheSameSourceAgainOnlyMovesTheSelection) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), folder->GetItemAt(0));
    // Created after the first fill, so it counts only resets caused by the second call.
    QSignalSpy resets(list.model(), &QAbstractItemModel::modelAboutToBeReset);

    EXPECT_TRUE(list.SetItems(folder.get(), folder->GetItemAt(3)));
    EXPECT_EQ(resets.count(), 0);
    // Place 3 in the folder is cell 4: the stack takes one place there but three cells, and an
    // entry that is no picture takes none.
    EXPECT_EQ(list.GetSelectedIndex(), 4);
    EXPECT_EQ(list.GetStripSource()->GetItemAt(4), folder->GetItemAt(3));
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

TEST_F(FilmstripItems, WithoutASourceNothingIsFilled) {
    CFilmstripListCtrl list;
    EXPECT_FALSE(list.SetItems(nullptr, nullptr));
    EXPECT_EQ(list.GetItemCount(), 0);
}

// SelectItem and MoveSelection are how the program moves the strip, and a report from them would
// make the frame show the picture again. SelectIndex stands for the user's choice and does report.
TEST_F(FilmstripItems, AChosenCellIsReportedOnceAndTheStripsOwnChoicesNever) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), folder->GetItemAt(0));

    EXPECT_TRUE(list.SelectItem(Member(*folder, 2)));
    EXPECT_NE(list.MoveSelection(CFilmstripListCtrl::kMoveNext, true), nullptr);
    EXPECT_TRUE(frame.reapplied.isEmpty());

    EXPECT_TRUE(list.SelectIndex(1));
    ASSERT_EQ(frame.reapplied.size(), 1);
    EXPECT_EQ(frame.reapplied.front(), Member(*folder, 0));
    // The five cells end at index 4, so 5 is the first index past them. A refused index must not
    // be reported either.
    EXPECT_FALSE(list.SelectIndex(5));
    EXPECT_FALSE(list.SelectIndex(-1));
    EXPECT_EQ(frame.reapplied.size(), 1);
}

// --- MoveSelection ----------------------------------------------------------------------------

struct MoveCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int selected; // -1: none
    // As the table uses it: 0 current, 1 previous, 2 next, 3 first, 4 last.
    int mode;
    // An index into items, which equals the cell index because the cells are added in the same
    // order.
    int found; // -1: null
    int selectedAfter;
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// case.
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
    // Declared before the list, so the items outlive it when the fixture is destroyed.
    std::vector<std::unique_ptr<CItemFile>> items;
    CFilmstripListCtrl list;
};

TEST_P(MoveSelectionTable, FindsThePictureOfTheMode) {
    const MoveCase& c = GetParam();
    if (c.selected >= 0)
        list.SelectIndex(c.selected);
    // SelectIndex above reports its choice, which must not be mistaken for a report by the move.
    frame.reapplied.clear();

    CItemFile* found = list.MoveSelection(c.mode, true);
    EXPECT_EQ(found, c.found < 0 ? nullptr : items[c.found].get());
    EXPECT_EQ(list.GetSelectedIndex(), c.selectedAfter);
    EXPECT_TRUE(frame.reapplied.isEmpty());
}

// When no picture is found, the result is null and the selection stays. From c.jpg at 3, for
// example, the next cell is t2.txt, so the move gives null and 3 stays selected. Previous and next
// need a selection to start from, while first and last search from the ends of the strip.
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
    // The picture is returned as with the flag, but the selection stays on the first cell, so a
    // caller can look ahead.
    EXPECT_EQ(list.MoveSelection(CFilmstripListCtrl::kMoveLast, false), folder->GetItemAt(3));
    EXPECT_EQ(list.GetSelectedIndex(), 0);
}

TEST_F(FilmstripItems, ARandomMoveLandsOnAPicture) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), nullptr);
    // One draw could land on a picture by luck, so it is repeated. The returned item must be the
    // selected one each time.
    for (int draw = 0; draw < 20; ++draw) {
        CItemFile* found = list.MoveSelection(CFilmstripListCtrl::kMoveRandom, true);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(list.GetItemAt(list.GetSelectedIndex()), found);
    }
}

// A search that draws until it meets a picture would not end here, so the move must notice that
// there is none. The empty strip is the second case, with no cell to draw from at all.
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
    list.SetItems(folder.get(), Member(*folder, 1));
    CItemFile* removed = Member(*folder, 0);

    EXPECT_TRUE(list.RemoveItem(removed));
    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "s2.png", "s3.jpg", "z.jpg"}));
    // The cells after the removed one have to be renumbered, or their stored positions would be
    // one too high.
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(list.GetItemAt(i)->GetStripPosition(), i);
    EXPECT_EQ(removed->GetStripPosition(), -1);
    // The selected cell was s2.png, not the removed one, and the selection is cleared all the
    // same.
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_FALSE(list.RemoveItem(removed));

    // Another picture stands at the index chosen last: choosing it shows it.
    EXPECT_TRUE(list.SelectIndex(1));
    ASSERT_EQ(frame.reapplied.size(), 1);
    // s2.png moved from cell 2 to cell 1. The strip must not take index 1 for a choice it already
    // made when another item stood there.
    EXPECT_EQ(frame.reapplied.front(), Member(*folder, 1));
}

TEST_F(FilmstripItems, AnItemIsAddedOnceAndAfterTheFolderCells) {
    auto folder = PictureFolder();
    std::unique_ptr<CItemFile> saved(FileItem(QStringLiteral("saved.png")));
    CFilmstripListCtrl list;
    list.SetItems(folder.get(), nullptr);
    // The strip is given a bare pointer and the test keeps the item, which is declared before the
    // list and so outlives it.
    list.AddItem(saved.get());
    list.AddItem(saved.get());
    // An item that already got its cell from the folder must not get a second one.
    list.AddItem(folder->GetItemAt(0));
    EXPECT_EQ(CellNames(list), QStringList({"a.jpg", "s1.jpg", "s2.png", "s3.jpg", "z.jpg", "saved.png"}));
    EXPECT_EQ(saved->GetStripPosition(), 5);
}

// The file list empties the strip, reloads its folder (deleting the old items) and fills it again;
// nothing the strip does in between may reach an old item.
TEST_F(FilmstripItems, AReloadAfterClearItemsLeavesNothingDangling) {
    auto folder = PictureFolder();
    CFilmstripListCtrl list;
    frame.filmStrip = &list;
    list.resize(800, 200);
    list.show();
    list.SetItems(folder.get(), Member(*folder, 2));
    const int oldIndex = list.GetSelectedIndex();
    // Painting makes the strip use its old items, so whatever it remembers of them is in place
    // before it is cleared.
    QImage grab = list.grab().toImage();

    list.ClearItems();
    // The new folder is built first, and then the assignment deletes the old one with its items.
    folder = PictureFolder();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.MoveSelection(CFilmstripListCtrl::kMoveFirst, true), nullptr);
    EXPECT_FALSE(list.SelectItem(folder->GetItemAt(0)));
    // An update message sent for an old cell may arrive after the clearing. Its index now points
    // past the end of the empty strip and must be ignored.
    SendMessage(&list, UM_ITEM_UPDATED, WPARAM(oldIndex));
    grab = list.grab().toImage();

    // A new item may stand where an old one stood; it has never been in the strip.
    list.AddItem(folder->GetItemAt(3));
    EXPECT_EQ(CellNames(list), QStringList({"z.jpg"}));
    list.ClearItems();
    // After clearing, the same folder has to be filled in again, and not taken for a source that
    // is already on show.
    ASSERT_TRUE(list.SetItems(folder.get(), folder->GetItemAt(3)));
    EXPECT_EQ(list.GetSelectedIndex(), 4);
    grab = list.grab().toImage();
    EXPECT_FALSE(grab.isNull());
}

} // namespace
