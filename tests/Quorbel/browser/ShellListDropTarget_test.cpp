// The file list's drop target over real folders and a real catalogue, driven by constructed Qt
// drag events sent to the shown view (Qt's own drag loop does not run offscreen): the effect it
// chooses where, and what each drop does, with the list's operations and the folder watch's
// guards recorded as they are called. A drag of the list's own is played from the drag hook,
// while the list's dragging flag is up.
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/IShellListDropTarget.h"
#include "Quorbel/browser/TreeDropTarget.h"
#include "Quorbel/catalogue/ClipboardFiles.h"

namespace {

// What the drop called, in order.
QStringList g_dropCalls;

// Each override logs its name and arguments, then runs the CShellListCtrl version, so the drop
// does its real work on disk and in the list. The entry is written before the work, so calls made
// inside an operation stand after it in the log.
class DropList : public TestList {
public:
    bool DropItemsOnFolder(bool move, const QList<CItemFile*>& items, int index) override {
        // The flag prints as 1 for a move and 0 for a copy, and the count follows. Two items moved
        // give "DropItemsOnFolder 1 2".
        g_dropCalls << QStringLiteral("DropItemsOnFolder %1 %2").arg(move).arg(items.size());
        return CShellListCtrl::DropItemsOnFolder(move, items, index);
    }
    bool DropFilesOnFolder(bool move, int index, const QStringList& files) override {
        g_dropCalls << QStringLiteral("DropFilesOnFolder %1 %2").arg(move).arg(files.size());
        return CShellListCtrl::DropFilesOnFolder(move, index, files);
    }
    bool StackItemsOnItem(int index, const QList<CItemFile*>& items) override {
        g_dropCalls << QStringLiteral("StackItemsOnItem %1").arg(items.size());
        return CShellListCtrl::StackItemsOnItem(index, items);
    }
    bool PasteDroppedFiles(const QStringList& files, bool move) override {
        g_dropCalls << QStringLiteral("PasteDroppedFiles %1 %2").arg(move).arg(files.size());
        const bool pasted = CShellListCtrl::PasteDroppedFiles(files, move);
        // The end of the paste is logged too, so a test can tell the calls made inside it from
        // those that follow it.
        g_dropCalls << QStringLiteral("Done pasting");
        return pasted;
    }
    bool MoveItemsToInsertionPoint(const QList<CItemFile*>& items) override {
        g_dropCalls << QStringLiteral("MoveItemsToInsertionPoint %1").arg(items.size());
        return CShellListCtrl::MoveItemsToInsertionPoint(items);
    }
    void NotifyFolderTree() override {
        g_dropCalls << QStringLiteral("NotifyFolderTree");
        CShellListCtrl::NotifyFolderTree();
    }
    void StopFolderWatch() override {
        g_dropCalls << QStringLiteral("StopWatch");
        CShellListCtrl::StopFolderWatch();
    }
    void StartFolderWatch(const QString& path) override {
        g_dropCalls << QStringLiteral("StartWatch");
        CShellListCtrl::StartFolderWatch(path);
    }
};

// Pause and resume are only recorded, with the folders joined by commas. They go into the same log
// as the list's calls, so the order between the two can be checked.
class WatchServices : public RecordingServices {
public:
    void PauseFolderWatch(const QStringList& folders) override {
        g_dropCalls << "Pause " + folders.join(',');
    }
    void ResumeFolderWatch(const QStringList& folders, bool) override {
        g_dropCalls << "Resume " + folders.join(',');
    }
};

class ShellListDropTarget : public FileOperationsTest {
public:
    void SetUp() override {
        FileOperationsTest::SetUp();
        // Installed before the list is built, so the pauses and resumes it asks for land in the
        // log.
        SetAppServices(&watchServices);
        list = std::make_unique<DropList>();
        list->resize(1000, 700);
        batchAnswer = IDSKIP;
        elsewhere = dir.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        // Both are globals that outlive a test, so they are emptied here. Entries left by an
        // earlier test would otherwise upset the checks on the first and the last call.
        g_pathSets.clear();
        g_dropCalls.clear();
    }
    void TearDown() override {
        // The hook is set through a static call and captures locals of the test by reference, so
        // it must not stay behind once the test is over.
        CShellListCtrl::SetDragHook({});
        FileOperationsTest::TearDown();
    }
    static void Picture(const QString& path, int hue = 0) {
        QImage image(24, 16, QImage::Format_RGB32);
        // The hue gives pictures different content, so that two files written by one test need not
        // be equal.
        image.fill(QColor::fromHsv(hue, 200, 200));
        ASSERT_TRUE(image.save(path, "JPG"));
    }
    QString In(const QString& folderPath, const QString& name) const {
        return QDir(folderPath).filePath(name);
    }
    // The folder with the pictures and sub-folders named, shown in Thumbnails.
    void ShowFolder(const QStringList& names) {
        for (const QString& name : names) {
            // A name with a dot becomes a picture and one without becomes a sub-folder. The first
            // letter sets the hue: "a" is 97, and 97 * 7 % 360 is 319, while "b" gives 326.
            if (name.contains('.'))
                Picture(In(folder, name), int(name.front().unicode()) * 7 % 360);
            else
                ASSERT_TRUE(QDir().mkpath(In(folder, name)));
        }
        ShowList([&] { return list->BrowsePath(folder); });
    }
    // The window is shown before browsing, and the layout is worked out before a test asks for the
    // rectangles of entries. The log is emptied last, so the watch calls of the browsing itself do
    // not count as part of a drop.
    void ShowList(const std::function<bool()>& browse) {
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        ASSERT_TRUE(browse());
        list->SetViewMode(CShellListCtrl::kThumbnails);
        list->CalcItemLayout();
        g_dropCalls.clear();
    }
    QWidget* Viewport() const { return list->GridView()->viewport(); }
    QStringList Listed() const {
        QStringList names;
        for (int i = 0; i < list->GetItemCount(); ++i)
            names << list->GetItemAt(i)->GetFileName();
        return names;
    }
    // Gives -1 for a name the view does not list, which the effect table uses to find out whether
    // an entry is there.
    int Position(const QString& name) const {
        CItemFile* item = list->FindItemByName(name);
        return item ? item->GetPosition() : -1;
    }
    // The middle of the entry's picture.
    QPoint Over(const QString& name) const {
        QRect icon;
        // Part 1 is the rectangle of the picture; Before asks for part 0, the whole cell.
        EXPECT_TRUE(list->GetItemRectFast(Position(name), 1, icon));
        return icon.center();
    }
    // The gap just left of the entry at index.
    QPoint Before(int index) const {
        QRect cell;
        EXPECT_TRUE(list->GetItemRectFast(index, 0, cell));
        // Two pixels outside the cell's left edge, at half its height, so the point hits no cell
        // of that entry and marks an insertion in front of it.
        return QPoint(cell.left() - 2, cell.center().y());
    }
    // The caller owns the data. The paths need not exist, since building a file URL does not look
    // at the disk.
    static QMimeData* FilesData(const QStringList& paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    // An enter and a move at point: the effect the move reports (none when refused).
    int DragTo(const QMimeData* data, const QPoint& point, Qt::KeyboardModifiers keys = {}) {
        // All three actions are offered, so the effect that comes back is the target's own choice
        // and not forced by the offer. This is what lets a case show that a link is not chosen.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(point, offered, data, Qt::LeftButton, keys);
        // The enter has to come first, because Qt gives moves to a widget only after it has
        // accepted the enter.
        QCoreApplication::sendEvent(Viewport(), &enter);
        QDragMoveEvent move(point, offered, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(Viewport(), &move);
        // Acceptance is looked at before the action, since a refused move may still carry an
        // action that would read as an effect.
        if (!move.isAccepted())
            return kDropEffectNone;
        return move.dropAction() == Qt::CopyAction   ? kDropEffectCopy
               : move.dropAction() == Qt::MoveAction ? kDropEffectMove
               : move.dropAction() == Qt::LinkAction ? kDropEffectLink
                                                     : kDropEffectNone;
    }
    // The move to point, then the drop there: the action the drop reports.
    Qt::DropAction DropAt(const QMimeData* data, const QPoint& point, Qt::KeyboardModifiers keys = {}) {
        // The effect of the move is not looked at, so the drop event is sent even after a refused
        // move.
        DragTo(data, point, keys);
        // No button is given, as the button has been released by the time of a drop.
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::NoButton, keys);
        QCoreApplication::sendEvent(Viewport(), &drop);
        // A drop that was not accepted counts as no action, whatever action the event still holds.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
    // Drags the selection of the list itself, doing inside the drag what play does with its data.
    void OwnDrag(const std::function<Qt::DropAction(const QMimeData*)>& play) {
        CShellListCtrl::SetDragHook([&](QDrag* drag, Qt::DropActions) { return play(drag->mimeData()); });
        ASSERT_TRUE(list->BeginFileListDrag(list->GetPressPoint()));
    }
    QStringList OnDiskIn(const QString& folderPath) const {
        // Files only and sorted by name, so expected lists are written in alphabetical order and
        // sub-folders do not show in them.
        return QDir(folderPath).entryList(QDir::Files, QDir::Name);
    }

    WatchServices watchServices;
    QString elsewhere;
};

// --- The effect ---

enum class Where { Background, Picture, Folder, SelectedPicture, SelectedFolder };
// None is a list that has browsed nothing, Folder a real folder, and the rest are views of the
// catalogue, which are not places on disk.
enum class Place { None, Folder, Rating, Colour, Tag, Category };

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits. The flag own tells a drag of the list's own selection from one that comes
// from outside.
struct EffectCase {
    const char* name;
    Place place;
    bool own;
    Where where;
    Qt::KeyboardModifiers keys;
    int effect;
};

class DropEffectTable : public ShellListDropTarget, public ::testing::WithParamInterface<EffectCase> {
public:
    void Show(Place place) {
        Picture(In(folder, "a.jpg"));
        Picture(In(folder, "b.jpg"), 120);
        ASSERT_TRUE(QDir().mkpath(In(folder, "album")));
        switch (place) {
        case Place::None:
            // The view is shown but nothing is browsed, so the drop target has no source to ask.
            list->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
            return;
        case Place::Folder:
            return ShowList([&] { return list->BrowsePath(folder); });
        case Place::Rating:
        case Place::Colour: {
            // A second list sets the marks first, because the view browsed below finds its
            // pictures by them: rating 3 for "Rating:\3", colour 2 for "Color:\2".
            TestList rater;
            ASSERT_TRUE(rater.BrowsePath(folder));
            const QList<CItemFile*> items{rater.FindItemByName("a.jpg"), rater.FindItemByName("b.jpg")};
            ASSERT_TRUE(place == Place::Rating ? CDBManager2::GetInstance()->SetItemsRating(3, items)
                                               : CDBManager2::GetInstance()->SetItemsColor(2, items));
            return ShowList(
                [&] { return list->BrowsePath(place == Place::Rating ? "Rating:\\3" : "Color:\\2"); });
        }
        case Place::Tag:
        case Place::Category: {
            const QString path = place == Place::Tag ? "TagId:\\1" : "CategoryId:\\1";
            // The tag and category views take their content from this set through the installed
            // factory: two entries, a.jpg and b.jpg, and no folder.
            g_pathSets.insert(path, {{In(folder, "a.jpg")}, {In(folder, "b.jpg")}});
            ListSourceFactory::Install(&pathFactory);
            return ShowList([&] { return list->BrowsePath(path); });
        }
        }
    }
    PathFactory pathFactory;
};

TEST_P(DropEffectTable, TheEffectIsChosenByPlaceKeysAndEntry) {
    const EffectCase& c = GetParam();
    Show(c.place);
    const bool selectedEntry = c.where == Where::SelectedPicture || c.where == Where::SelectedFolder;
    const QString entry = c.where == Where::Folder || c.where == Where::SelectedFolder ? "album" : "b.jpg";
    // A failed ASSERT inside Show returns from Show only. This check stops the test here if the
    // view did not come up with its pictures.
    if (c.place != Place::None)
        ASSERT_GE(Position("a.jpg"), 0);
    if (c.place != Place::None) {
        // a.jpg is always selected, so that an own drag has something to carry. For the selected
        // cases the entry under the pointer joins it.
        QStringList selected{"a.jpg"};
        if (selectedEntry && Position(entry) >= 0)
            selected << entry;
        Select(selected);
    }
    // Near the left edge and far down the 1000 by 700 list, below the two or three entries, so it
    // stands for the background.
    QPoint point(5, 600);
    if (c.where != Where::Background && c.place != Place::None)
        point = Position(entry) >= 0 ? Over(entry) : Over("b.jpg");
    // Stays -1 if the drag never reaches the hook, so a drag that did not start cannot pass for
    // one that was refused.
    int effect = -1;
    if (c.own) {
        ASSERT_NE(c.place, Place::None);
        OwnDrag([&](const QMimeData* data) {
            effect = DragTo(data, point, c.keys);
            // Only the effect of the move is wanted, so nothing is dropped and the drag ends
            // without an action.
            return Qt::IgnoreAction;
        });
    } else {
        // x.jpg is never written: the effect is expected from the data and the place alone.
        std::unique_ptr<QMimeData> data(FilesData({In(elsewhere, "x.jpg")}));
        effect = DragTo(data.get(), point, c.keys);
    }
    EXPECT_EQ(effect, c.effect);
}

constexpr int kNone = kDropEffectNone;
constexpr int kCopy = kDropEffectCopy;
constexpr int kMove = kDropEffectMove;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

// The rows fix these rules. Rating and colour views refuse both kinds of drag. Tag and category
// views take the list's own drags but none from outside. A folder takes both, moving by default
// and copying with Control, even when Shift is held too. A selected picture refuses the drop,
// while a selected folder still takes it.
INSTANTIATE_TEST_SUITE_P(
    Table, DropEffectTable,
    ::testing::Values(
        EffectCase{"NoSource", Place::None, false, Where::Background, {}, kNone},
        EffectCase{"RatingOutside", Place::Rating, false, Where::Background, {}, kNone},
        EffectCase{"RatingOwn", Place::Rating, true, Where::Background, {}, kNone},
        EffectCase{"ColourOwn", Place::Colour, true, Where::Picture, kCtrl, kNone},
        EffectCase{"TagOutside", Place::Tag, false, Where::Background, {}, kNone},
        EffectCase{"TagOwn", Place::Tag, true, Where::Background, {}, kMove},
        EffectCase{"CategoryOutside", Place::Category, false, Where::Picture, kCtrl, kNone},
        EffectCase{"CategoryOwnCopy", Place::Category, true, Where::Background, kCtrl, kCopy},
        EffectCase{"OutsideOverAPicture", Place::Folder, false, Where::Picture, {}, kMove},
        EffectCase{"OutsideOverAFolderWithControl", Place::Folder, false, Where::Folder, kCtrl, kCopy},
        EffectCase{"OutsideOverTheBackground", Place::Folder, false, Where::Background, {}, kMove},
        EffectCase{"OwnOverASelectedPicture", Place::Folder, true, Where::SelectedPicture, {}, kNone},
        EffectCase{"OutsideOverASelectedPicture", Place::Folder, false, Where::SelectedPicture, kCtrl, kNone},
        EffectCase{"OwnOverASelectedFolder", Place::Folder, true, Where::SelectedFolder, {}, kMove},
        EffectCase{"ControlAndShiftCopyNeverLink", Place::Folder, false, Where::Picture, kCtrlShift, kCopy}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellListDropTarget, ARefusedPlaceKeepsTheLastEffectChosen) {
    ShowFolder({"a.jpg", "b.jpg"});
    Select({"a.jpg"});
    std::unique_ptr<QMimeData> data(FilesData({In(elsewhere, "x.jpg")}));
    EXPECT_EQ(DragTo(data.get(), Over("b.jpg"), kCtrl), kCopy);
    // a.jpg is selected and so refuses. The event reports no effect, but the target still
    // remembers the copy chosen over b.jpg a moment before, so the two values must be kept apart.
    EXPECT_EQ(DragTo(data.get(), Over("a.jpg")), kNone);
    EXPECT_EQ(list->GetDropTarget()->GetLastEffect(), kCopy);
}

// --- Drops ---

TEST_F(ShellListDropTarget, AnOwnMoveOntoTheBackgroundRearrangesAndWritesNothing) {
    ShowFolder({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    Select({"a.jpg", "b.jpg"});
    Qt::DropAction result = Qt::IgnoreAction;
    // Before(3) is the gap in front of d.jpg, counted while a.jpg and b.jpg are still in their old
    // places. They leave positions 0 and 1 and land after c.jpg, which gives c, a, b, d.
    OwnDrag([&](const QMimeData* data) { return result = DropAt(data, Before(3)); });
    EXPECT_EQ(result, Qt::MoveAction);
    // The whole log is compared, not a part of it, so a rearrangement must not paste, pause the
    // watch or notify the folder tree.
    EXPECT_EQ(g_dropCalls, QStringList{"MoveItemsToInsertionPoint 2"});
    EXPECT_EQ(Listed(), (QStringList{"c.jpg", "a.jpg", "b.jpg", "d.jpg"}));
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
}

TEST_F(ShellListDropTarget, AnOwnControlDropOntoTheBackgroundCopiesAndPlacesTheCopies) {
    ShowFolder({"a.jpg", "b.jpg", "c.jpg"});
    Select({"c.jpg"});
    Qt::DropAction result = Qt::IgnoreAction;
    OwnDrag([&](const QMimeData* data) { return result = DropAt(data, Before(1), kCtrl); });
    EXPECT_EQ(result, Qt::CopyAction);
    QStringList written = OnDisk();
    ASSERT_EQ(written.size(), 4) << written.join(' ').toStdString();
    // The name of the copy is left open here: the three known names are taken out and what remains
    // is the copy.
    written.removeIf([](const QString& name) {
        return QStringList{"a.jpg", "b.jpg", "c.jpg"}.contains(name);
    });
    const QString copy = written.value(0);
    // Before(1) is the gap between a.jpg and b.jpg, so the copy stands there and not beside its
    // original at the end.
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", copy, "b.jpg", "c.jpg"}));
    const QStringList calls = g_dropCalls;
    ASSERT_GE(calls.size(), 4) << calls.join(" | ").toStdString();
    // The pause must enclose everything else the drop does, so it is the first call and the resume
    // is the last.
    EXPECT_EQ(calls.first(), "Pause " + folder);
    EXPECT_EQ(calls.last(), "Resume " + folder);
    // The order matters: the copy must be in the list before it can be moved to the insertion
    // point, and the tree is told after both.
    EXPECT_EQ(calls.filter(QRegularExpression("^(Paste|Move|Notify)")),
              (QStringList{"PasteDroppedFiles 0 1", "MoveItemsToInsertionPoint 1", "NotifyFolderTree"}));
    // Inside the pause, the paste's own guard stops and restarts the list's watch around its writes.
    EXPECT_EQ(calls.mid(calls.indexOf("PasteDroppedFiles 0 1")).filter(QRegularExpression("Watch|Done")),
              (QStringList{"StopWatch", "StartWatch", "Done pasting"}));
}

TEST_F(ShellListDropTarget, AnOwnMoveOntoAPictureStacksWithThatPictureFirst) {
    ShowFolder({"a.jpg", "b.jpg", "c.jpg"});
    Select({"a.jpg", "b.jpg"});
    OwnDrag([&](const QMimeData* data) { return DropAt(data, Over("c.jpg")); });
    // No paste and no folder drop may show up here: the two dragged items go onto the picture as
    // they are.
    EXPECT_EQ(g_dropCalls.filter(QRegularExpression("^(Stack|Paste|Drop)")),
              QStringList{"StackItemsOnItem 2"});
    // Three pictures become one entry, with the target counted among the three members.
    ASSERT_EQ(list->GetItemCount(), 1);
    CItemFile* stack = list->GetItemAt(0);
    ASSERT_TRUE(stack->IsStack());
    ASSERT_EQ(stack->GetMemberCount(), 3);
    // The first item listed is the highest member.
    EXPECT_EQ(stack->GetMember(2)->GetFileName(), "c.jpg");
    // A stack only groups the entries, so the files stay where they were.
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(ShellListDropTarget, AnOwnCopyOntoAPictureCopiesTheFilesAndStacksTheCopies) {
    ShowFolder({"a.jpg", "c.jpg"});
    Select({"a.jpg"});
    OwnDrag([&](const QMimeData* data) { return DropAt(data, Over("c.jpg"), kCtrl); });
    ASSERT_EQ(OnDisk().size(), 3);
    const QStringList calls = g_dropCalls;
    // The paste comes first, since the copy has to be an item before it can be stacked. The count
    // of 1 is that copy, not the original.
    EXPECT_EQ(calls.filter(QRegularExpression("^(Stack|Paste|Drop)")),
              (QStringList{"PasteDroppedFiles 0 1", "StackItemsOnItem 1"}));
    // The paste is logged before its own guard stops the watch. A stop ahead of that entry
    // therefore belongs to a guard around the whole drop, and the last start closes it.
    EXPECT_EQ(calls.first(), "StopWatch");
    EXPECT_EQ(calls.last(), "StartWatch");
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemAt(0)->GetFileName(), "a.jpg") << "the original stays on its own";
    CItemFile* stack = list->GetItemAt(1);
    ASSERT_TRUE(stack->IsStack());
    ASSERT_EQ(stack->GetMemberCount(), 2);
    EXPECT_EQ(stack->GetMember(1)->GetFileName(), "c.jpg");
    // Only the copy can be the lower member. Its name is not fixed, so it is enough that it is not
    // the original's.
    EXPECT_NE(stack->GetMember(0)->GetFileName(), "a.jpg");
}

TEST_F(ShellListDropTarget, AnOwnMoveOntoAFolderEntryMovesTheFilesThereAndTheyLeaveTheList) {
    ShowFolder({"a.jpg", "b.jpg", "album"});
    Select({"a.jpg", "b.jpg"});
    OwnDrag([&](const QMimeData* data) { return DropAt(data, Over("album")); });
    EXPECT_EQ(OnDiskIn(In(folder, "album")), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(Listed(), QStringList{"album"});
    const QStringList calls = g_dropCalls;
    // An own drag hands over the items themselves, here a move (1) of two. A drag from outside
    // goes through DropFilesOnFolder with paths instead.
    EXPECT_EQ(calls.filter(QRegularExpression("^(Drop|Notify)")),
              (QStringList{"DropItemsOnFolder 1 2", "NotifyFolderTree"}));
    EXPECT_EQ(calls.first(), "StopWatch");
    EXPECT_EQ(calls.last(), "StartWatch");
}

TEST_F(ShellListDropTarget, ASelectedFolderDroppedOntoItselfMovesNothingOfItself) {
    ShowFolder({"a.jpg", "album"});
    Select({"a.jpg", "album"});
    // The folder is both dragged and dropped on. The picture dragged with it must still go in,
    // while the folder itself is left out of the move.
    OwnDrag([&](const QMimeData* data) { return DropAt(data, Over("album")); });
    EXPECT_EQ(OnDiskIn(In(folder, "album")), QStringList{"a.jpg"});
    // The file listing above leaves out folders, so this check is needed to show that the folder
    // still stands in its old place.
    EXPECT_TRUE(QFileInfo(In(folder, "album")).isDir());
    EXPECT_EQ(Listed(), QStringList{"album"});
}

// The parameter tells whether Control is held, which turns the move into a copy.
class OutsideFolderDrop : public ShellListDropTarget, public ::testing::WithParamInterface<bool> {};

TEST_P(OutsideFolderDrop, AnOutsideDropOntoAFolderEntryLandsThereAndTheListStays) {
    const bool control = GetParam();
    Picture(In(elsewhere, "x.jpg"));
    ShowFolder({"a.jpg", "album"});
    std::unique_ptr<QMimeData> data(FilesData({In(elsewhere, "x.jpg")}));
    EXPECT_EQ(DropAt(data.get(), Over("album"), control ? kCtrl : Qt::KeyboardModifiers()),
              control ? Qt::CopyAction : Qt::MoveAction);
    EXPECT_TRUE(QFileInfo::exists(In(In(folder, "album"), "x.jpg")));
    // The source file must survive a copy and be gone after a move, so its existence equals the
    // Control flag.
    EXPECT_EQ(QFileInfo::exists(In(elsewhere, "x.jpg")), control);
    // The file lands one level down, so the folder on show gains no entry.
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "album"}));
    const QStringList calls = g_dropCalls;
    // The first number is the move flag: "1 1" without Control and "0 1" with it.
    EXPECT_EQ(calls.filter(QRegularExpression("^Drop")),
              QStringList{QStringLiteral("DropFilesOnFolder %1 1").arg(!control)});
    EXPECT_EQ(calls.first(), "StopWatch");
    EXPECT_EQ(calls.last(), "StartWatch");
}

INSTANTIATE_TEST_SUITE_P(CopyAndMove, OutsideFolderDrop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Control" : "Plain"; });

TEST_F(ShellListDropTarget, AnOutsideDropOntoThePictureOfAnotherFileIsCopiedAndStacked) {
    Picture(In(elsewhere, "x.jpg"));
    ShowFolder({"a.jpg", "b.jpg"});
    std::unique_ptr<QMimeData> data(FilesData({In(elsewhere, "x.jpg")}));
    EXPECT_EQ(DropAt(data.get(), Over("b.jpg"), kCtrl), Qt::CopyAction);
    EXPECT_TRUE(QFileInfo::exists(In(elsewhere, "x.jpg")));
    // Nothing in the folder is called x.jpg yet, so the copy keeps its name.
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "b.jpg", "x.jpg"}));
    ASSERT_EQ(list->GetItemCount(), 2);
    ASSERT_TRUE(list->GetItemAt(1)->IsStack());
    // The target is the highest member here as well, with the file from outside below it.
    EXPECT_EQ(list->GetItemAt(1)->GetMember(1)->GetFileName(), "b.jpg");
}

TEST_F(ShellListDropTarget, AnOutsideDropOntoTheBackgroundPlacesTheFilesWhereTheMarkStood) {
    Picture(In(elsewhere, "x.jpg"));
    ShowFolder({"a.jpg", "b.jpg"});
    std::unique_ptr<QMimeData> data(FilesData({In(elsewhere, "x.jpg")}));
    // The gap between a.jpg and b.jpg. Without Control the file is moved, so it must leave its old
    // folder and show up between the two.
    EXPECT_EQ(DropAt(data.get(), Before(1)), Qt::MoveAction);
    EXPECT_FALSE(QFileInfo::exists(In(elsewhere, "x.jpg")));
    EXPECT_EQ(Listed(), (QStringList{"a.jpg", "x.jpg", "b.jpg"}));
    const QStringList calls = g_dropCalls;
    EXPECT_EQ(calls.first(), "Pause " + folder);
    EXPECT_EQ(calls.last(), "Resume " + folder);
    EXPECT_FALSE(list->GetReloadMark()) << "the list shows what it wrote";
}

TEST_F(ShellListDropTarget, DataWithoutLocalFilesWritesNothing) {
    ShowFolder({"a.jpg", "album"});
    auto* web = new QMimeData;
    // A web address and plain text that looks like a file name: neither may be taken for a file to
    // drop.
    web->setUrls({QUrl("https://example.invalid/x.jpg")});
    web->setText("x.jpg");
    std::unique_ptr<QMimeData> data(web);
    // One point for each kind of drop: onto a folder, onto a picture and into a gap. The test
    // selects nothing, so the picture is not refused for being selected.
    for (const QPoint& point : {Over("album"), Over("a.jpg"), Before(1)})
        EXPECT_EQ(DropAt(data.get(), point), Qt::IgnoreAction);
    // Stop and Pause are in the pattern because the data must be turned down before a guard is
    // raised, not only before files are written.
    EXPECT_TRUE(g_dropCalls.filter(QRegularExpression("^(Drop|Stack|Paste|Move|Stop|Pause)")).isEmpty())
        << g_dropCalls.join(" | ").toStdString();
    EXPECT_EQ(OnDisk(), (QStringList{"a.jpg", "album"}));
    EXPECT_TRUE(OnDiskIn(In(folder, "album")).isEmpty());
}

TEST_F(ShellListDropTarget, TheDragOfAPressAndAMoveCarriesThePictureHeldAtThePress) {
    ShowFolder({"a.jpg", "b.jpg"});
    Select({"a.jpg"});
    QSize pictureSize;
    QPoint hotSpot;
    CShellListCtrl::SetDragHook([&](QDrag* drag, Qt::DropActions) {
        pictureSize = drag->pixmap().size();
        hotSpot = drag->hotSpot();
        // The drag ends without an action, as only its picture and hot spot are of interest.
        return Qt::IgnoreAction;
    });
    QRect cell;
    ASSERT_TRUE(list->GetItemRectFast(0, 0, cell));
    const QPoint from = Over("a.jpg");
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
    // Several moves of 10 pixels each, up to 40, so that the distance Qt asks for before a drag
    // starts is passed on the way.
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + QPoint(step * 10, 0);
        // A move has no button of its own, but the left one is listed as held. Without it the
        // moves would not count as dragging.
        QMouseEvent move(QEvent::MouseMove, at, Viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         {});
        QCoreApplication::sendEvent(Viewport(), &move);
    }
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, from + QPoint(40, 0));
    EXPECT_EQ(pictureSize, cell.size());
    // Measured from the press, not from the point where the drag began. Taken at a later move, it
    // would be at least 10 pixels too far right and the picture would jump under the pointer.
    EXPECT_EQ(hotSpot, from - cell.topLeft());
}

} // namespace
