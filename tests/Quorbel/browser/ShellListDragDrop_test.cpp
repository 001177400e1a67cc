// Drag and drop of the file list over real folders and a real catalogue: the drop target's
// operations as it calls them (files from elsewhere onto the background, a folder item or a
// picture, items stacked on a picture, items reordered in a catalogue folder), and the drag start
// with a hook playing the target (a move, a cancel, a drag from a tag list).
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "platform/Messages.h"

namespace {

// Counts the task pane's item-change messages.
class TaskPane : public QObject, public MessageReceiver {
public:
    // Only fulfils the interface; the counting happens in event().
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
    // Messages arrive as Qt events. The type is tested first because the cast to MessageEvent is
    // valid only for that type, and the event still goes on to QObject afterwards.
    bool event(QEvent* event) override {
        if (event->type() == MessageEvent::EventType() &&
            static_cast<MessageEvent*>(event)->code == UM_ITEMS_CHANGED)
            ++itemsChanged;
        return QObject::event(event);
    }
    // Grows over the whole test, so a test that checks one step sets it to zero just before.
    int itemsChanged = 0;
};

// Hands out a real film strip and the counting pane, so tests can see whether the list keeps both
// up to date.
class DropServices : public RecordingServices {
public:
    QObject* GetFilmStripWindow() override { return &strip; }
    QObject* GetVisibleTaskPaneWindow() override { return &pane; }
    CFilmstripListCtrl strip;
    TaskPane pane;
};

class ShellListDragDrop : public FileOperationsTest {
public:
    void SetUp() override {
        FileOperationsTest::SetUp();
        SetAppServices(&dropServices);
        // Boxes about a single file of a batch are answered with Skip, so one failure does not end
        // the whole operation.
        batchAnswer = IDSKIP;
        elsewhere = dir.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        g_pathSets.clear();
    }
    // The drag hook is static and may hold references into the finished test, so it is removed.
    // The strip lets go of the list's items before the base fixture tears down.
    void TearDown() override {
        CShellListCtrl::SetDragHook({});
        dropServices.strip.ClearItems();
        FileOperationsTest::TearDown();
    }
    // A small picture of its own colour.
    static void Picture(const QString& path, int hue = 0) {
        QImage image(24, 16, QImage::Format_RGB32);
        // Different hues give files with different contents, for tests that need to tell pictures
        // apart.
        image.fill(QColor::fromHsv(hue, 200, 200));
        ASSERT_TRUE(image.save(path, "JPG"));
    }
    QString In(const QString& folderPath, const QString& name) const {
        return QDir(folderPath).filePath(name);
    }
    QStringList Listed() const {
        QStringList names;
        for (int i = 0; i < list->GetItemCount(); ++i)
            names << list->GetItemAt(i)->GetFileName();
        return names;
    }
    // Rates the files of a folder as a list browsing it would.
    void Rate(const QString& folderPath, const QString& name, int rating) {
        // Goes through a list of its own, so the rating reaches the list under test only by way of
        // the catalogue. The item belongs to this local list and must not be used after it.
        TestList other;
        ASSERT_TRUE(other.BrowsePath(folderPath));
        CItemFile* item = other.FindItemByName(name);
        ASSERT_TRUE(item) << name.toStdString();
        ASSERT_TRUE(CDBManager2::GetInstance()->SetItemsRating(rating, {item}));
    }
    // The rating a fresh list of the folder reads for the file (-1 when it is not listed).
    int RatingIn(const QString& folderPath, const QString& name) {
        // A new list has nothing in memory, so the value read here shows what was really stored
        // and not merely what the tested list displays.
        TestList other;
        if (!other.BrowsePath(folderPath))
            return -1;
        CItemFile* item = other.FindItemByName(name);
        return item ? item->GetRating() : -1;
    }
    // Reads names in stored order through a new list; a path that cannot be browsed gives an empty
    // list.
    QStringList ListedByFreshList(const QString& folderPath) {
        TestList other;
        if (!other.BrowsePath(folderPath))
            return {};
        QStringList names;
        for (int i = 0; i < other.GetItemCount(); ++i)
            names << other.GetItemAt(i)->GetFileName();
        return names;
    }
    int Position(const QString& name) const {
        CItemFile* item = list->FindItemByName(name);
        // -1 stands for a file that is not listed.
        return item ? item->GetPosition() : -1;
    }
    // A name that is not listed would add a null pointer, so pass only names the list shows at
    // that moment.
    QList<CItemFile*> Items(const QStringList& names) const {
        QList<CItemFile*> items;
        for (const QString& name : names)
            items << list->FindItemByName(name);
        return items;
    }

    DropServices dropServices;
    // A sibling of the browsed folder, so files coming from here are foreign to the list.
    QString elsewhere;
};

// --- Drops from elsewhere ---

class BackgroundDrop : public ShellListDragDrop, public ::testing::WithParamInterface<bool> {};

TEST_P(BackgroundDrop, FilesFromElsewhereAreCopiedOrMovedRegisteredAndSelected) {
    const bool move = GetParam();
    Picture(In(elsewhere, "r.jpg"));
    Picture(In(elsewhere, "s.jpg"), 90);
    // Rated before the drop, so the rating has to travel with the file to its new path.
    Rate(elsewhere, "r.jpg", 3);
    Picture(In(folder, "a.jpg"), 180);
    ASSERT_TRUE(list->BrowsePath(folder));
    ASSERT_TRUE(CShellListCtrl::HasDroppedFiles(nullptr) == false);

    EXPECT_TRUE(list->PasteDroppedFiles({In(elsewhere, "r.jpg"), In(elsewhere, "s.jpg")}, move));

    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "r.jpg", "s.jpg"}));
    // A copy leaves the source in place, a move takes it away.
    EXPECT_EQ(QFileInfo::exists(In(elsewhere, "r.jpg")), !move);
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "r.jpg", "s.jpg"}));
    EXPECT_EQ(SelectedNames(), (QStringList{"r.jpg", "s.jpg"}));
    // Checked twice: on the item the list holds now, and through a fresh list that reads the
    // catalogue.
    EXPECT_EQ(list->FindItemByName("r.jpg")->GetRating(), 3);
    EXPECT_EQ(RatingIn(folder, "r.jpg"), 3);
}

// Bool() runs the test with false and then true, named Copy and Move.
INSTANTIATE_TEST_SUITE_P(CopyAndMove, BackgroundDrop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Move" : "Copy"; });

class FolderItemDrop : public ShellListDragDrop, public ::testing::WithParamInterface<bool> {};

// The files dropped onto a folder entry were not registered: moved ones arrived without their
// ratings, tags and categories.
TEST_P(FolderItemDrop, FilesFromElsewhereLandInTheFolderKeepingTheirRatingAndTheListIsUnchanged) {
    const bool move = GetParam();
    Picture(In(elsewhere, "r.jpg"));
    Rate(elsewhere, "r.jpg", 4);
    const QString album = In(folder, "album");
    ASSERT_TRUE(QDir().mkpath(album));
    Picture(In(folder, "a.jpg"));
    ASSERT_TRUE(list->BrowsePath(folder));
    const QStringList before = Listed();
    Select({"a.jpg"});

    // Two refusals come before the real drop: a picture as the target, then an empty file list.
    // Neither may touch r.jpg, or the third call would have nothing to deliver.
    EXPECT_FALSE(list->DropFilesOnFolder(move, Position("a.jpg"), {In(elsewhere, "r.jpg")}))
        << "not a folder";
    EXPECT_FALSE(list->DropFilesOnFolder(move, Position("album"), {}));
    EXPECT_TRUE(list->DropFilesOnFolder(move, Position("album"), {In(elsewhere, "r.jpg")}));

    EXPECT_TRUE(QFileInfo::exists(In(album, "r.jpg")));
    EXPECT_EQ(QFileInfo::exists(In(elsewhere, "r.jpg")), !move);
    // The file went into the album, not into the browsed folder, so the list shows the same
    // entries as before.
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(SelectedNames(), QStringList{"a.jpg"}) << "the selection stays";
    // Browses the album itself, as the rating must be stored under the file's new path.
    EXPECT_EQ(RatingIn(album, "r.jpg"), 4);
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, FolderItemDrop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Move" : "Copy"; });

TEST_F(ShellListDragDrop, ItemsOfTheListMovedOntoAFolderItemLeaveTheListAndKeepTheirRating) {
    const QString album = In(folder, "album");
    ASSERT_TRUE(QDir().mkpath(album));
    Picture(In(folder, "a.jpg"));
    Picture(In(folder, "b.jpg"));
    Rate(folder, "a.jpg", 5);
    ASSERT_TRUE(list->BrowsePath(folder));
    // A picture is no folder, so the move is refused and a.jpg stays for the next call.
    EXPECT_FALSE(list->DropItemsOnFolder(true, Items({"a.jpg"}), Position("b.jpg")));
    // Positions and items are looked up again for each call. The first argument asks for a move,
    // which is why a.jpg then leaves the list.
    EXPECT_TRUE(list->DropItemsOnFolder(true, Items({"a.jpg"}), Position("album")));
    EXPECT_EQ(Listed(), (QStringList{"album", "b.jpg"}));
    EXPECT_EQ(RatingIn(album, "a.jpg"), 5);
}

TEST_F(ShellListDragDrop, FilesDroppedOnAPictureAreCopiedAndStackedWithItThePictureFirst) {
    Picture(In(elsewhere, "x.jpg"));
    Picture(In(elsewhere, "y.jpg"), 60);
    Picture(In(folder, "p.jpg"), 120);
    Picture(In(folder, "q.jpg"), 240);
    ASSERT_TRUE(list->BrowsePath(folder));
    // Taken before the paste and still right after it: p.jpg and q.jpg keep positions 0 and 1, as
    // the new files x.jpg and y.jpg come behind them.
    const int target = Position("q.jpg");

    ASSERT_TRUE(list->PasteDroppedFiles({In(elsewhere, "x.jpg"), In(elsewhere, "y.jpg")}, false));
    QList<CItemFile*> pasted;
    // The paste remembers the target paths, and these are turned back into list items so they can
    // be stacked.
    ASSERT_TRUE(list->ItemsFromPaths(list->GetPastedTargets(), pasted));
    // Delivers what the paste has left in the queue before the counter is zeroed. Otherwise its
    // messages would be counted as if the stacking had sent them.
    QCoreApplication::sendPostedEvents(&dropServices.pane);
    dropServices.pane.itemsChanged = 0;
    EXPECT_TRUE(list->StackItemsOnItem(target, pasted));

    EXPECT_TRUE(QFileInfo::exists(In(elsewhere, "x.jpg")));
    // Four items with three of them stacked leave two: p.jpg at 0 and the stack at 1.
    ASSERT_EQ(list->GetItemCount(), 2);
    CItemFile* stack = list->GetItemAt(1);
    ASSERT_TRUE(stack->IsStack());
    ASSERT_EQ(stack->GetMemberCount(), 3);
    // The first item listed is the highest member: the stack stands where the picture stood.
    EXPECT_EQ(stack->GetMember(2)->GetFileName(), "q.jpg");
    // The new stack takes over both selection and focus.
    EXPECT_EQ(list->GetSelectedPositions(), QList<int>{1});
    EXPECT_EQ(list->GetFocusedPosition(), 1);
    // The message to the pane is posted, not sent, so it has to be delivered before the count is
    // read.
    QCoreApplication::sendPostedEvents(&dropServices.pane);
    EXPECT_GE(dropServices.pane.itemsChanged, 1) << "the task pane follows";
}

TEST_F(ShellListDragDrop, TwoPicturesOntoAThirdMakeOneStackOfThreeThatTheCatalogueKeeps) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        Picture(In(folder, name));
    ASSERT_TRUE(list->BrowsePath(folder));
    // There are only four items, so position 7 has no target and nothing may be stacked.
    EXPECT_FALSE(list->StackItemsOnItem(7, Items({"a.jpg"})));
    EXPECT_TRUE(list->StackItemsOnItem(Position("c.jpg"), Items({"a.jpg", "b.jpg"})));
    // a, b and c become one item at 0, which moves d.jpg up to 1.
    ASSERT_EQ(list->GetItemCount(), 2);
    CItemFile* stack = list->GetItemAt(0);
    ASSERT_TRUE(stack->IsStack());
    ASSERT_EQ(stack->GetMemberCount(), 3);
    // The drop target becomes the highest member, whatever its place in the list was.
    EXPECT_EQ(stack->GetMember(2)->GetFileName(), "c.jpg");
    EXPECT_EQ(list->GetItemAt(1)->GetFileName(), "d.jpg");

    // A second list knows the stack only from the catalogue, so this shows that the grouping was
    // stored.
    TestList fresh;
    ASSERT_TRUE(fresh.BrowsePath(folder));
    ASSERT_EQ(fresh.GetItemCount(), 2);
    ASSERT_TRUE(fresh.GetItemAt(0)->IsStack());
    EXPECT_EQ(fresh.GetItemAt(0)->GetMemberCount(), 3);
}

TEST_F(ShellListDragDrop, AFileThatVanishedBeforeTheDropIsReportedAndTheOthersArrive) {
    Picture(In(elsewhere, "a.jpg"));
    Picture(In(elsewhere, "z.jpg"));
    ASSERT_TRUE(list->BrowsePath(folder));
    // The missing file stands between two good ones, so the batch has to go on after the failure.
    // The result is still true, and just one message names the lost file.
    EXPECT_TRUE(list->PasteDroppedFiles(
        {In(elsewhere, "a.jpg"), In(elsewhere, "gone.jpg"), In(elsewhere, "z.jpg")}, true));
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "z.jpg"}));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().contains("gone.jpg")) << Messages().first().toStdString();
    EXPECT_EQ(SelectedNames(), (QStringList{"a.jpg", "z.jpg"}));
}

// --- Reordering ---

class Reorder : public ShellListDragDrop {
public:
    // The tests work out drop points from item rectangles, which need a window that has a size and
    // is really shown. The thumbnails view gives cells with gaps between them to point at.
    void SetUp() override {
        ShellListDragDrop::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
            Picture(In(folder, name));
        list->resize(1000, 700);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ASSERT_TRUE(list->BrowsePath(folder));
        list->SetViewMode(CShellListCtrl::kThumbnails);
        // The insertion indexes in the cases below count from this starting order.
        ASSERT_EQ(Listed(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    }
    // The feedback at the gap just left of the item at index (past the last for the count).
    void PointBefore(int index) {
        QRect cell;
        if (index < list->GetItemCount()) {
            ASSERT_TRUE(list->GetItemRectFast(index, 0, cell));
            // Two pixels left of the cell, so the point falls into the gap and not onto the item.
            list->UpdateDropFeedback(QPoint(cell.left() - 2, cell.center().y()));
        } else {
            // The index past the end has no cell of its own, so the point is set just right of the
            // last one.
            ASSERT_TRUE(list->GetItemRectFast(index - 1, 0, cell));
            list->UpdateDropFeedback(QPoint(cell.right() + 3, cell.center().y()));
        }
        ASSERT_EQ(list->GetInsertionIndex(), index);
        // Only the drawn mark goes. The insertion index has to outlast it, because
        // MoveItemsToInsertionPoint() is called afterwards and relies on it.
        list->EraseDropFeedback();
    }
};

struct ReorderCase {
    const char* name;
    QStringList dragged;
    // Counted in the order before the move, with the dragged items still in place; the item count
    // means past the last.
    int insertion;
    QStringList expected;
};

class ReorderTable : public Reorder, public ::testing::WithParamInterface<ReorderCase> {};

TEST_P(ReorderTable, TheItemsLandAtTheInsertionIndexInTheirOrderAndTheOrderSurvivesAReload) {
    const ReorderCase& c = GetParam();
    Select(c.dragged);
    PointBefore(c.insertion);
    EXPECT_TRUE(list->MoveItemsToInsertionPoint(Items(c.dragged)));
    EXPECT_EQ(Listed(), c.expected);
    // The moved items stay selected at their new places.
    EXPECT_EQ(SelectedNames(), c.dragged);
    // The new order must be in the catalogue too, not just in the open list.
    EXPECT_EQ(ListedByFreshList(folder), c.expected);
}

// Dragged items that stood before the insertion index shift it down once they are taken out. In
// FromBothSides index 2 is the gap before c.jpg; without a.jpg it becomes 1, so a and e land
// between b and c.
INSTANTIATE_TEST_SUITE_P(
    Table, ReorderTable,
    ::testing::Values(
        ReorderCase{
            "LaterBeforeAnItem", {"a.jpg", "b.jpg"}, 4, {"c.jpg", "d.jpg", "a.jpg", "b.jpg", "e.jpg"}},
        ReorderCase{"PastTheLast", {"a.jpg", "c.jpg"}, 5, {"b.jpg", "d.jpg", "e.jpg", "a.jpg", "c.jpg"}},
        ReorderCase{
            "EarlierToTheFirst", {"d.jpg", "e.jpg"}, 0, {"d.jpg", "e.jpg", "a.jpg", "b.jpg", "c.jpg"}},
        ReorderCase{"FromBothSides", {"a.jpg", "e.jpg"}, 2, {"b.jpg", "a.jpg", "e.jpg", "c.jpg", "d.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reorder, AFolderSortedByAColumnTurnsToItsStoredOrderWithEveryPositionStored) {
    // Sorts descending, so the visible order is the reverse of the starting one and cannot be
    // mistaken for it.
    list->SortByColumn(1, false);
    ASSERT_EQ(Listed(), (QStringList{"e.jpg", "d.jpg", "c.jpg", "b.jpg", "a.jpg"}));
    ASSERT_GT(list->GetItemSource()->GetSortColumn(), 0);
    Select({"a.jpg"});
    // The gap between e.jpg and d.jpg. Moving a.jpg there from index 4 pushes d, c and b one place
    // down, while e.jpg at 0 does not move.
    PointBefore(1);
    EXPECT_TRUE(list->MoveItemsToInsertionPoint(Items({"a.jpg"})));
    const QStringList expected{"e.jpg", "a.jpg", "d.jpg", "c.jpg", "b.jpg"};
    EXPECT_EQ(Listed(), expected);
    // A sort key of 0 means the column sorting is gone and the stored order is in use.
    EXPECT_EQ(list->GetItemSource()->GetSortKey(), 0);
    // Positions outside the moved span were stored too: a fresh list reads this order.
    EXPECT_EQ(ListedByFreshList(folder), expected);
}

// --- Drag start ---

class DragStart : public ShellListDragDrop {
public:
    // Plays the target: records what the drag carried, then does what the target does.
    void PlayTarget(Qt::DropAction result, const std::function<void()>& target = {}) {
        // The hook stands in for the real drag, so no window system is involved. Result and target
        // are captured by value because PlayTarget() has returned long before the hook runs.
        CShellListCtrl::SetDragHook([this, result, target](QDrag* drag, Qt::DropActions actions) {
            offered = actions;
            // Noted during the drag, as the flag is expected to be down again once
            // BeginFileListDrag() returns.
            dragging = list->IsDragging();
            // The paths are copied out here, while the drag and its data are at hand.
            carried = ParseFileUrlList(drag->mimeData()->data(kUriListFormat));
            // The target acts before the result is returned, so the list finds the files already
            // moved when it looks at the outcome.
            if (target)
                target();
            return result;
        });
    }
    void MoveAway(const QString& name) { ASSERT_TRUE(QFile::rename(In(folder, name), In(elsewhere, name))); }

    PathFactory pathFactory;
    QStringList carried;
    Qt::DropActions offered;
    bool dragging = false;
};

TEST_F(DragStart, AfterAMoveOfTwoOfThreeFilesExactlyTheTwoLeaveAndTheStripFollows) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Picture(In(folder, name));
    list->workViewMode = 2;
    ASSERT_TRUE(list->BrowsePath(folder));
    // The strip shares the list's source with b.jpg as its current picture, the one file that will
    // remain.
    dropServices.strip.SetItems(list->GetItemSource(), list->FindItemByName("b.jpg"));
    Select({"a.jpg", "b.jpg", "c.jpg"});
    // All three files are dragged and the result says move, yet b.jpg stays on disk. The list must
    // go by which files are really gone, not by the result alone.
    PlayTarget(Qt::MoveAction, [this] {
        MoveAway("a.jpg");
        MoveAway("c.jpg");
    });

    EXPECT_TRUE(list->BeginFileListDrag(QPoint(5, 5)));

    EXPECT_EQ(offered, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    EXPECT_TRUE(dragging);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(carried, (QStringList{In(folder, "a.jpg"), In(folder, "b.jpg"), In(folder, "c.jpg")}));
    EXPECT_EQ(Listed(), QStringList{"b.jpg"});
    EXPECT_EQ(dropServices.strip.GetShownSource(), list->GetItemSource());
    ASSERT_EQ(dropServices.strip.GetItemCount(), 1);
    // The very same item object, not just one with an equal name.
    EXPECT_EQ(dropServices.strip.GetItemAt(0), list->GetItemAt(0));
}

TEST_F(DragStart, ACancelledDragChangesNothing) {
    for (const char* name : {"a.jpg", "b.jpg"})
        Picture(In(folder, name));
    ASSERT_TRUE(list->BrowsePath(folder));
    Select({"a.jpg"});
    PlayTarget(Qt::IgnoreAction);
    // True means that a drag took place, even though the target ignored it.
    EXPECT_TRUE(list->BeginFileListDrag(QPoint(5, 5)));
    EXPECT_EQ(carried, QStringList{In(folder, "a.jpg")});
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(SelectedNames(), QStringList{"a.jpg"});
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg"}));
    // Nothing selected: no drag at all.
    list->ClearSelection();
    // Emptied so that a drag started by mistake would show, as the hook is still installed.
    carried.clear();
    EXPECT_FALSE(list->BeginFileListDrag(QPoint(5, 5)));
    EXPECT_TRUE(carried.isEmpty());
}

TEST_F(DragStart, ADragFromATagListCarriesTheTaggedFilesWithTheStackMembers) {
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    for (const QString& path : {In(folder, "a.jpg"), In(other, "s1.jpg"), In(other, "s2.jpg")})
        Picture(path);
    // Two entries: a plain file, and a stack of two files from another folder.
    g_pathSets.insert("TagId:\\1", {{In(folder, "a.jpg")}, {In(other, "s1.jpg"), In(other, "s2.jpg")}});
    ListSourceFactory::Install(&pathFactory);
    ASSERT_TRUE(list->BrowsePath("TagId:\\1"));
    ASSERT_EQ(list->GetItemCount(), 2);
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(0, 0),
                                      QItemSelectionModel::Select);
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(1, 0),
                                      QItemSelectionModel::Select);
    // Takes away just one file of the stack. The lambda refers to locals of this test, which is
    // fine as the hook runs inside the BeginFileListDrag() call below.
    PlayTarget(Qt::MoveAction,
               [&] { ASSERT_TRUE(QFile::rename(In(other, "s1.jpg"), In(elsewhere, "s1.jpg"))); });

    EXPECT_TRUE(list->BeginFileListDrag(QPoint(5, 5)));

    // The stack is carried as its separate files, in member order after the plain one.
    EXPECT_EQ(carried, (QStringList{In(folder, "a.jpg"), In(other, "s1.jpg"), In(other, "s2.jpg")}));
    // The stack's cover is gone, the plain file still there.
    ASSERT_EQ(list->GetItemCount(), 1);
    // The stack leaves as a whole, although s2.jpg is still on disk.
    EXPECT_EQ(list->GetItemAt(0)->GetFileName(), "a.jpg");
}

TEST_F(DragStart, APressAndAMoveOnASelectedItemStartTheListsDrag) {
    Picture(In(folder, "a.jpg"));
    list->resize(1000, 700);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    ASSERT_TRUE(list->BrowsePath(folder));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    Select({"a.jpg"});
    // With a copy as the result nothing has to leave the list; the test is only about the mouse
    // starting the drag.
    PlayTarget(Qt::CopyAction);
    QRect icon;
    ASSERT_TRUE(list->GetItemRectFast(0, 1, icon));
    // Item views get their mouse events through the viewport, so the events go there and in its
    // coordinates.
    QWidget* viewport = list->GridView()->viewport();
    const QPoint from = icon.center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // Moves 10, 20, 30 and 40 pixels to the right, well past the distance Qt wants before a press
    // turns into a drag.
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + QPoint(step * 10, 0);
        // A move event names no button of its own; the held left button goes into the button
        // state, without which the view would see mere hovering.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(40, 0));
    EXPECT_EQ(carried, QStringList{In(folder, "a.jpg")});
}

} // namespace
