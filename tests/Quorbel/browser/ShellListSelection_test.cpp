// The file list's selection queries, its neighbour picture in the film strip and the view
// notifications of an item's mask, over a folder of named items with a stack of three.
#include <QCoreApplication>

#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/shell/WorkView.h"
#include "ShellListFixture.h"
#include "platform/Messages.h"

namespace {

// Hands the list the strip and the tree of the running test and writes the calls for the panes
// into g_listCalls. The pointers are null unless a test sets them, and they usually refer to local
// objects, so a test sets them back to null before it returns.
class StripServices : public RecordingServices {
public:
    QObject* GetFilmStripWindow() override { return strip; }
    QObject* GetFolderTreeWindow() override { return tree; }
    void UpdatePreviewPane(CItemFile* item) override { g_listCalls << "preview " + Name(item); }
    void UpdateHistogramPane(CItemFile* item) override { g_listCalls << "histogram " + Name(item); }
    static QString Name(CItemFile* item) { return item ? item->GetFileName() : QStringLiteral("none"); }
    QObject* strip = nullptr;
    QObject* tree = nullptr;
};

// Fixes the positions the tests use: 0 a.jpg, 1 the folder sub, 2 the stack, 3 notes.txt and 4
// b.png. The services and the factory are members, installed by address.
class ShellListSelectionTest : public ShellListTest {
public:
    void SetUp() override {
        ShellListTest::SetUp();
        SetAppServices(&stripServices);
        ListSourceFactory::Install(&named);
        folder = dir.filePath("shown");
        QDir().mkpath(folder + "/sub");
        g_namedEntries = {{"a.jpg"}, {"sub"}, {"s1.jpg", "s2.jpg", "s3.jpg"}, {"notes.txt"}, {"b.png"}};
        ASSERT_TRUE(Browse(folder));
        ASSERT_EQ(list->GetItemCount(), 5);
    }
    static QStringList Names(const QList<CItemFile*>& items) {
        QStringList names;
        for (CItemFile* item : items)
            names << item->GetFileName();
        return names;
    }
    void SelectPositions(const QList<int>& positions) {
        list->GetSelectionModel()->clearSelection();
        for (int position : positions)
            list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(position, 0),
                                              QItemSelectionModel::Select);
    }

    NamedFactory named;
    StripServices stripServices;
    QString folder;
};

TEST_F(ShellListSelectionTest, NothingSelectedAnswersNothingAndEmptiesTheOutput) {
    list->GetSelectionModel()->clearSelection();
    // Every output starts with something in it, so the checks show that a query answering false
    // also empties what the caller passed in.
    CItemFile* stale = list->GetItemAt(0);
    QList<CItemFile*> items{stale};
    QStringList paths{"stale"};
    QList<int> indexes{7};
    EXPECT_FALSE(list->GetSelectedItems(items));
    EXPECT_TRUE(items.isEmpty());
    items = {stale};
    EXPECT_FALSE(list->GetSelectedFiles(items));
    EXPECT_TRUE(items.isEmpty());
    items = {stale};
    EXPECT_FALSE(list->GetSelectedFileItems(items));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_FALSE(list->GetSelectedPaths(paths));
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_FALSE(list->GetSelectedIndexes(indexes));
    EXPECT_TRUE(indexes.isEmpty());
    EXPECT_EQ(list->GetSelectedFileCount(), 0);
    SelectionFileInfo info;
    // A count left over from an earlier query must be reset too, not just the items.
    info.fileCount = 9;
    EXPECT_FALSE(list->GetSelectionFileInfo(info));
    EXPECT_EQ(info.fileCount, 0);
    EXPECT_TRUE(info.items.isEmpty());
}

TEST_F(ShellListSelectionTest, ASelectedStackIsOneItemAndThreeFiles) {
    SelectPositions({2});
    QList<CItemFile*> items;
    EXPECT_TRUE(list->GetSelectedItems(items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items.first()->IsStack());
    // The same variable is filled again: the files replace the stack instead of being appended to
    // it.
    EXPECT_TRUE(list->GetSelectedFiles(items));
    EXPECT_EQ(Names(items), (QStringList{"s1.jpg", "s2.jpg", "s3.jpg"}));
    EXPECT_EQ(list->GetSelectedFileCount(), 3);
    QStringList paths;
    EXPECT_TRUE(list->GetSelectedPaths(paths));
    EXPECT_EQ(paths, (QStringList{folder + "/s1.jpg", folder + "/s2.jpg", folder + "/s3.jpg"}));
    SelectionFileInfo info;
    EXPECT_TRUE(list->GetSelectionFileInfo(info));
    // The selection info lists the stack itself, as GetSelectedItems does, and not its three
    // members.
    EXPECT_EQ(info.items, QList<CItemFile*>{list->GetItemAt(2)});
}

TEST_F(ShellListSelectionTest, FileItemsLeaveTheFoldersOutInListOrder) {
    // Selected from the bottom up, while the queries answer from the top down: 0, 1, 4.
    SelectPositions({4, 1, 0});
    QList<CItemFile*> items;
    EXPECT_TRUE(list->GetSelectedItems(items));
    EXPECT_EQ(Names(items), (QStringList{"a.jpg", "sub", "b.png"}));
    EXPECT_TRUE(list->GetSelectedFileItems(items));
    // The folder sub is selected but is not a file item, so only two of the three remain.
    EXPECT_EQ(Names(items), (QStringList{"a.jpg", "b.png"}));
    QList<int> indexes;
    EXPECT_TRUE(list->GetSelectedIndexes(indexes));
    EXPECT_EQ(indexes, (QList<int>{0, 1, 4}));
}

TEST_F(ShellListSelectionTest, ThePositionsOfOverlappingRangesComeOnceInListOrder) {
    struct Case {
        const char* name;
        QList<std::pair<int, int>> ranges; // first and last row, in the order selected
        QList<int> positions;
    };
    // In the overlapping case, rows 2 to 4 and 0 to 3 share rows 2 and 3, which must be answered
    // once. The case selected backwards checks that the result follows the list and not the order
    // of selecting.
    const Case cases[] = {
        {"one range", {{0, 4}}, {0, 1, 2, 3, 4}},
        {"apart, selected backwards", {{3, 4}, {0, 1}}, {0, 1, 3, 4}},
        {"overlapping", {{2, 4}, {0, 3}}, {0, 1, 2, 3, 4}},
        {"one inside another", {{0, 4}, {1, 2}}, {0, 1, 2, 3, 4}},
        {"single rows", {{4, 4}, {0, 0}, {2, 2}}, {0, 2, 4}},
    };
    QItemSelectionModel* selection = list->GetSelectionModel();
    const QAbstractItemModel* model = selection->model();
    const int lastColumn = model->columnCount() - 1;
    for (const Case& c : cases) {
        selection->clearSelection();
        // Each range in a column of its own, as the report view's whole rows stand in several.
        int column = 0;
        for (const auto& [first, last] : c.ranges) {
            // Ranges in different columns stay separate in the selection model, so a shared row
            // really occurs in two of them. In a single column the model would join the overlap
            // itself and the query would have nothing to sort out.
            selection->select(QItemSelection(model->index(first, column), model->index(last, column)),
                              QItemSelectionModel::Select);
            // Starts again at column 0 after the last one, so the index stays valid however many
            // ranges a case has.
            column = column < lastColumn ? column + 1 : 0;
        }
        EXPECT_EQ(list->GetSelectedPositions(), c.positions) << c.name;
    }
}

TEST_F(ShellListSelectionTest, SelectItemMakesItTheOnlyFocusedSelectionInsideTheList) {
    SelectPositions({0, 1});
    // The count is one past the last position, so it is refused like -1, and a refused call leaves
    // the selection as it was.
    EXPECT_FALSE(list->SelectItem(list->GetItemCount(), true));
    EXPECT_FALSE(list->SelectItem(-1, true));
    EXPECT_EQ(list->GetSelectedPositions(), (QList<int>{0, 1}));
    EXPECT_TRUE(list->SelectItem(3, true));
    EXPECT_EQ(list->GetSelectedPositions(), QList<int>{3});
    EXPECT_EQ(list->GetFocusedPosition(), 3);
}

TEST_F(ShellListSelectionTest, AMatchingItemIsFoundWithoutCaseAndInsideStacks) {
    SelectPositions({0});
    // The probe comes from another folder and is written in capitals. It still matches s2.jpg
    // inside the stack, so position 2 is added to the selection without dropping position 0.
    std::unique_ptr<CItemFile> probe(CItemFileFromFolderAndName("/elsewhere", "S2.JPG"));
    probe->SetDisplayName("S2.JPG");
    EXPECT_TRUE(list->SelectMatchingItem(probe.get()));
    EXPECT_EQ(list->GetSelectedPositions(), (QList<int>{0, 2}));
    // Only the display name changes while the file name stays S2.JPG, so the miss shows that the
    // display name is what gets compared.
    probe->SetDisplayName("none.jpg");
    EXPECT_FALSE(list->SelectMatchingItem(probe.get()));
}

TEST_F(ShellListSelectionTest, TheNeighbourOfTheLastStripPictureIsTheOneBefore) {
    CFilmstripListCtrl strip;
    stripServices.strip = &strip;
    ASSERT_TRUE(strip.SetItems(list->GetItemSource(), list->FindItemByName("b.png")));
    ASSERT_GT(strip.GetItemCount(), 1);
    // The strip shows the stack's members as single pictures, so b.png stands last, behind s3.jpg.
    // No picture follows it, and the neighbour has to be the one before.
    ASSERT_EQ(strip.GetSelectedIndex(), strip.GetItemCount() - 1);
    CItemFile* neighbour = list->GetNeighbourPicture();
    ASSERT_TRUE(neighbour);
    EXPECT_EQ(neighbour->GetFileName(), "s3.jpg");
    ASSERT_TRUE(strip.SelectItem(list->FindItemByName("a.jpg")));
    ASSERT_TRUE(list->GetNeighbourPicture());
    // With a picture behind it the neighbour is the next one: from a.jpg that is s1.jpg.
    EXPECT_EQ(list->GetNeighbourPicture()->GetFileName(), "s1.jpg");
    // The strip is a local object, so the services must let go of its address before it is
    // destroyed.
    stripServices.strip = nullptr;
}

// A sort lets the strip go and gives it the items again in the new order, on the same picture.
TEST_F(ShellListSelectionTest, ASortRefillsTheStripInTheNewOrderOnTheSamePicture) {
    CFilmstripListCtrl strip;
    stripServices.strip = &strip;
    auto stripNames = [&strip] {
        QStringList names;
        for (int i = 0; i < strip.GetItemCount(); ++i)
            names << strip.GetItemAt(i)->GetFileName();
        return names;
    };
    ASSERT_TRUE(strip.SetItems(list->GetItemSource(), list->FindItemByName("a.jpg")));
    // The stack's members stay in their own order within it.
    list->SortByColumn(1, true);
    EXPECT_EQ(stripNames(), QStringList({"a.jpg", "b.png", "s1.jpg", "s2.jpg", "s3.jpg"}));
    list->SortByColumn(1, false);
    // Turning the order round moves the stack to the front as a block, but its members still run
    // from s1 to s3.
    EXPECT_EQ(stripNames(), QStringList({"s1.jpg", "s2.jpg", "s3.jpg", "b.png", "a.jpg"}));
    EXPECT_EQ(strip.GetShownSource(), list->GetItemSource());
    ASSERT_GE(strip.GetSelectedIndex(), 0);
    // The selection follows the picture and not the index: a.jpg was the first of five and is now
    // the last.
    EXPECT_EQ(strip.GetItemAt(strip.GetSelectedIndex())->GetFileName(), "a.jpg");
    stripServices.strip = nullptr;
}

TEST_F(ShellListSelectionTest, AStripOfOnePictureHasNoNeighbour) {
    // The factory reads the entries during a browse, so the new ones count only after the Browse
    // below. notes.txt is no picture and stays out of the strip.
    g_namedEntries = {{"only.jpg"}, {"notes.txt"}};
    ASSERT_TRUE(Browse(folder));
    CFilmstripListCtrl strip;
    stripServices.strip = &strip;
    ASSERT_TRUE(strip.SetItems(list->GetItemSource(), list->FindItemByName("only.jpg")));
    EXPECT_EQ(list->GetNeighbourPicture(), nullptr);
    stripServices.strip = nullptr;
    // Without a strip there is no order of pictures to look in, so the answer is null as well.
    EXPECT_EQ(list->GetNeighbourPicture(), nullptr);
}

// The tab around the list: its work view records the status refresh.
class RecordingWorkView : public CWorkView {
public:
    RecordingWorkView() : CWorkView(0) {}
    void UpdateStatusBar() override { g_listCalls << "status"; }
};

TEST_F(ShellListSelectionTest, TheMaskOfAnEditRunsItsStepsInBitOrder) {
    RecordingWorkView view;
    // The status refresh goes to the work view around the list, so the list needs this view as its
    // parent.
    list->setParent(&view);
    QObject::connect(list.get(), &CShellListCtrl::stripShowItem, list.get(),
                     [](CItemFile* shown) { g_listCalls << "strip " + StripServices::Name(shown); });
    CItemFile* item = list->GetItemAt(0);
    // Drops whatever the setup logged, so that only the calls of the message are compared.
    g_listCalls.clear();
    // 0x94 has the bits 0x04, 0x10 and 0x80 set, and the three calls are expected in that rising
    // order.
    SendMessage(list.get(), UM_UPDATE_VIEWS, 0x94, LPARAM(item));
    EXPECT_EQ(g_listCalls, (QStringList{"histogram a.jpg", "status", "strip a.jpg"}));
    // A QObject deletes its children, and the fixture's own pointer deletes the list too, so the
    // list must leave the view before the view is destroyed.
    list->setParent(nullptr);
}

// The tree's notice carried the source's own list, which a browse before a posted notice arrived
// had freed: it is sent, so the tree reads the list while it lives.
class TreeReceiver : public QObject, public MessageReceiver {
public:
    // Messages arrive as events and are tried first; everything else goes on to QObject.
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM) override {
        // wParam points at the source's own list and holds only during the call, so the path is
        // taken here and kept as text.
        if (code == UM_TREE_REFRESH_FOLDER)
            g_listCalls << "tree " + PathOfList(reinterpret_cast<LPCITEMIDLIST>(wParam));
        return 0;
    }
};

TEST_F(ShellListSelectionTest, TheFolderTreeReadsTheFolderBeforeTheListMovesOn) {
    TreeReceiver tree;
    stripServices.tree = &tree;
    g_listCalls.clear();
    list->UpdateViews(UPDATE_VIEWS_FOLDER_TREE, nullptr);
    // Moves the list to another folder and so replaces the source whose list the notice referred
    // to.
    ASSERT_TRUE(Browse(dir.path()));
    // Delivers whatever is still queued, so a notice that was posted instead of sent would show up
    // now, after the source has changed.
    QCoreApplication::sendPostedEvents();
    // value(0) answers an empty string when nothing was logged, so a missing notice fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(g_listCalls.value(0), "tree " + folder);
    EXPECT_EQ(g_listCalls.count("tree " + folder), 1);
    stripServices.tree = nullptr;
}

} // namespace
