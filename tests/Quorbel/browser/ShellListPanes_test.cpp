// The preview and histogram panes follow what the file list shows: a file that leaves the list (a
// drag-move, a change on disk) leaves the panes, and a renamed focused entry is shown by its new
// name, in the active tab's list only.
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QTest>
#include <functional>

#include "FileOperationsFixture.h"
#include "Quorbel/browser/CShellListViews.h"

namespace {

// Records as strings what a real file list hands to the preview and histogram panes, with a null
// item noted as "none". Start makes a folder of pictures, browses it, focuses b.jpg and then
// clears the records, so a later expectation compares the full series of pane updates the test
// itself caused. The list is active as long as GetActiveFileList returns it, and that answer
// decides whether its changes reach the panes. Tests then change the folder by a drag, on disk or
// through the list, and compare both the names listed and the updates recorded.
class PaneServices : public RecordingServices {
public:
    void UpdatePreviewPane(CItemFile* item) override { previews << (item ? item->GetFileName() : "none"); }
    void UpdateHistogramPane(CItemFile* item) override {
        histograms << (item ? item->GetFileName() : "none");
    }
    QObject* GetActiveFileList() override { return active; }
    QStringList previews;
    QStringList histograms;
    QObject* active = nullptr;
};

class ShellListPanes : public FileOperationsTest {
public:
    // A widget holds the keyboard focus only in an active window, so the list is put into a window
    // and the wait for activation comes before the grid takes the focus.
    void SetUp() override {
        FileOperationsTest::SetUp();
        SetAppServices(&panes);
        list->setParent(&window);
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        list->GridView()->setFocus();
        ASSERT_TRUE(list->GridView()->hasFocus());
    }
    // The drag hook is static and a test's lambda captures the fixture, so it is emptied here. The
    // list leaves the window because a QWidget deletes its children, while the fixture's own
    // pointer also holds the list.
    void TearDown() override {
        CShellListCtrl::SetDragHook({});
        list->setParent(nullptr);
        FileOperationsTest::TearDown();
    }
    // A folder of its own with "a.jpg" to "c.jpg", browsed, "b.jpg" focused and in the panes.
    void Start(const QString& name) {
        folder = dir.filePath(name);
        elsewhere = dir.filePath(name + "-elsewhere");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        for (const char* file : {"a.jpg", "b.jpg", "c.jpg"}) {
            QImage image(24, 16, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(In(folder, file), "JPG"));
        }
        ASSERT_TRUE(list->BrowsePath(folder));
        // Set before the focus moves, so that focusing b.jpg reaches the panes.
        panes.active = list.get();
        list->SetFocusedPosition(Item("b.jpg")->GetPosition());
        // Only the newest record is compared: when Start runs again in the same test, the list is
        // already active while the next folder is browsed, and earlier records may exist. Clearing
        // drops them all.
        ASSERT_EQ(panes.previews.last(), "b.jpg");
        panes.previews.clear();
        panes.histograms.clear();
    }
    QString In(const QString& folderPath, const QString& name) const {
        return QDir(folderPath).filePath(name);
    }
    bool MoveAway(const QString& name) { return QFile::rename(In(folder, name), In(elsewhere, name)); }
    QStringList Listed() const {
        QStringList names;
        for (int i = 0; i < list->GetItemCount(); ++i)
            names << list->GetItemAt(i)->GetFileName();
        return names;
    }

    QWidget window;
    PaneServices panes;
    QString elsewhere;
};

TEST_F(ShellListPanes, ADragMoveOfThePreviewedPictureToAnotherFolderEmptiesThePanes) {
    Start("drag");
    Select({"b.jpg"});
    // Stands in for the drop target: the file is gone from the folder by the time the drag reports
    // a move.
    CShellListCtrl::SetDragHook([this](QDrag*, Qt::DropActions) {
        EXPECT_TRUE(MoveAway("b.jpg"));
        return Qt::MoveAction;
    });
    EXPECT_TRUE(list->BeginFileListDrag(list->ItemRect(Item("b.jpg")->GetPosition()).center()));
    EXPECT_EQ(Listed(), QStringList({"a.jpg", "c.jpg"}));
    // One "none" exactly: the panes are emptied once, not once per step of the move.
    EXPECT_EQ(panes.previews, QStringList({"none"}));
    EXPECT_EQ(panes.histograms, QStringList({"none"}));
    // The entry now at the position the moved one had is shown once it takes the focus.
    list->SetFocusedPosition(Item("c.jpg")->GetPosition());
    EXPECT_EQ(panes.previews, QStringList({"none", "c.jpg"}));
}

TEST_F(ShellListPanes, AChangeOnDiskEmptiesThePanesOnlyWhenThePreviewedFileWent) {
    struct Case {
        const char* name;
        std::function<bool(ShellListPanes&)> change;
        // The exact updates expected after the refresh; an empty list means the panes were not
        // touched at all.
        QStringList shown;
    };
    // A rename on disk counts as the file leaving, hence "none" and not "b2.jpg"; the new name
    // follows only when the list does the renaming itself. Removing c.jpg or adding d.jpg leaves
    // the focused b.jpg in place.
    const Case cases[] = {
        {"moved", [](ShellListPanes& t) { return t.MoveAway("b.jpg"); }, {"none"}},
        {"deleted", [](ShellListPanes& t) { return QFile::remove(t.In(t.folder, "b.jpg")); }, {"none"}},
        {"renamed",
         [](ShellListPanes& t) { return QFile::rename(t.In(t.folder, "b.jpg"), t.In(t.folder, "b2.jpg")); },
         {"none"}},
        {"other", [](ShellListPanes& t) { return QFile::remove(t.In(t.folder, "c.jpg")); }, {}},
        {"added",
         [](ShellListPanes& t) { return QFile::copy(t.In(t.folder, "a.jpg"), t.In(t.folder, "d.jpg")); },
         {}},
    };
    // Each case gets a folder named after it, so one case's change cannot show in the next.
    for (const Case& c : cases) {
        Start(c.name);
        ASSERT_TRUE(c.change(*this)) << c.name;
        ASSERT_TRUE(list->RefreshFolder()) << c.name;
        EXPECT_EQ(panes.previews, c.shown) << c.name;
        EXPECT_EQ(panes.histograms, c.shown) << c.name;
    }
}

TEST_F(ShellListPanes, ARenameOfTheFocusedEntryByTheProgramShowsItByItsNewName) {
    Start("rename");
    ASSERT_TRUE(list->RenameItem(Item("b.jpg")->GetPosition(), "b2.jpg"));
    EXPECT_EQ(panes.previews, QStringList({"b2.jpg"}));
    EXPECT_EQ(panes.histograms, QStringList({"b2.jpg"}));
    // A rename of an entry without the focus leaves the panes alone.
    ASSERT_TRUE(list->RenameItem(Item("a.jpg")->GetPosition(), "a2.jpg"));
    EXPECT_EQ(panes.previews, QStringList({"b2.jpg"}));
}

TEST_F(ShellListPanes, AListOfATabNotActiveLeavesThePanesToTheActiveOne) {
    Start("inactive");
    // No list is the active one from here on, though b.jpg still has this list's focus.
    panes.active = nullptr;
    ASSERT_TRUE(MoveAway("b.jpg"));
    ASSERT_TRUE(list->RefreshFolder());
    ASSERT_TRUE(QFile::rename(In(folder, "c.jpg"), In(folder, "c2.jpg")));
    ASSERT_TRUE(list->RefreshFolder());
    EXPECT_EQ(Listed(), QStringList({"a.jpg", "c2.jpg"}));
    // The list itself followed both changes, so the silence comes from its not being active.
    EXPECT_TRUE(panes.previews.isEmpty());
}

TEST_F(ShellListPanes, TheActiveTabHandsItsFocusedEntryToThePanes) {
    Start("tab");
    EXPECT_TRUE(list->ShowFocusedInPanes());
    EXPECT_EQ(panes.previews, QStringList({"b.jpg"}));
    // Handed this way, the file leaves the panes with the list too.
    ASSERT_TRUE(MoveAway("b.jpg"));
    ASSERT_TRUE(list->RefreshFolder());
    EXPECT_EQ(panes.previews, QStringList({"b.jpg", "none"}));
    // With the focused file gone there is nothing to hand over, and the call says so by returning
    // false.
    EXPECT_FALSE(list->ShowFocusedInPanes());
}

} // namespace
