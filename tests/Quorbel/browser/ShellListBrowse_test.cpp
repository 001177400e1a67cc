// Browsing and the navigation history of the file list, over fake sources whose pass holds the
// read scope until it is stopped.
#include <QFile>
#include <QSignalSpy>
#include <QStorageInfo>

#include "Quorbel/catalogue/CDBPath.h"
#include "ShellListFixture.h"

namespace {

class ShellListBrowseTest : public ShellListTest {};

TEST_F(ShellListBrowseTest, ABrowseDropsTheEntriesAfterTheCurrentOne) {
    const QString a = Folder("a", {"1.jpg"});
    const QString b = Folder("b", {});
    const QString c = Folder("c", {});
    const QString d = Folder("d", {});
    for (const QString& path : {a, b, c})
        ASSERT_TRUE(Browse(path));
    list->GoBack(2);
    EXPECT_EQ(list->GetCurrentPath(), a);
    EXPECT_EQ(list->GetHistoryIndex(), 0);
    ASSERT_TRUE(Browse(d));
    // Back by two moved from entry 2 to entry 0, so opening d drops b and c and leaves a and d.
    ASSERT_EQ(list->GetHistoryCount(), 2);
    EXPECT_EQ(list->GetHistoryText(0), a);
    EXPECT_EQ(list->GetHistoryText(1), d);
    EXPECT_EQ(list->GetHistoryIndex(), 1);
}

TEST_F(ShellListBrowseTest, BackByNoneOpensTheCurrentEntryAgainWithoutAddingOne) {
    const QString a = Folder("a", {});
    const QString b = Folder("b", {});
    ASSERT_TRUE(Browse(a));
    ASSERT_TRUE(Browse(b));
    // Cleared so that the opening found below comes from GoBack and not from Browse(b), which has
    // just logged the same call.
    g_listCalls.clear();
    list->GoBack(0);
    EXPECT_TRUE(g_listCalls.contains("OpenFolderByPidl " + b));
    EXPECT_EQ(list->GetHistoryCount(), 2);
    EXPECT_EQ(list->GetHistoryIndex(), 1);
}

TEST_F(ShellListBrowseTest, VirtualFoldersGivePathEntriesAndFoldersItemIdEntries) {
    const QString a = Folder("a", {});
    g_catalogue.folders.insert("Category:\\Trips", {"x.jpg"});
    ASSERT_TRUE(list->BrowsePath("Category:\\Trips"));
    ASSERT_TRUE(Browse(a));
    // A typed path of a folder opens it by its item-ID list.
    ASSERT_TRUE(list->BrowsePath(a));
    ASSERT_EQ(list->GetHistoryCount(), 3);
    // Kind 0 is an entry that keeps a path, kind 1 one that keeps an item-ID list. Opening a twice
    // running leaves two entries, so the count is 3.
    EXPECT_EQ(list->GetHistoryKind(0), 0);
    EXPECT_EQ(list->GetHistoryText(0), "Category:\\Trips");
    EXPECT_EQ(list->GetHistoryKind(1), 1);
    EXPECT_EQ(list->GetHistoryKind(2), 1);
    EXPECT_EQ(list->GetHistoryText(2), a);
    EXPECT_TRUE(g_listCalls.contains("OpenVirtualFolder Category:\\Trips"));
}

TEST_F(ShellListBrowseTest, BackToADeletedCategoryLeavesNoSourceAndForwardOpensTheNext) {
    const QString a = Folder("a", {"1.jpg"});
    g_catalogue.folders.insert("Category:\\Trips", {});
    ASSERT_TRUE(list->BrowsePath("Category:\\Trips"));
    ASSERT_TRUE(Browse(a));
    g_catalogue.folders.remove("Category:\\Trips");
    list->GoBack(1);
    // The index moves even though the target cannot be opened; that is what lets Forward by one
    // reach a from here.
    EXPECT_EQ(list->GetHistoryIndex(), 0);
    EXPECT_EQ(list->GetItemSource(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->EmptyListTextKey(), "ID_DRAW_NOFOLDER");
    list->GoForward(1);
    EXPECT_EQ(list->GetHistoryIndex(), 1);
    EXPECT_EQ(list->GetCurrentPath(), a);
    EXPECT_EQ(list->GetItemCount(), 1);
}

// Back and Forward used to move the index before the leave check, leaving it on the target while
// the old folder stayed.
TEST_F(ShellListBrowseTest, ARefusedLeaveKeepsTheIndexAndTheFolder) {
    const QString a = Folder("a", {});
    const QString b = Folder("b", {});
    ASSERT_TRUE(Browse(a));
    ASSERT_TRUE(Browse(b));
    list->refuseLeave = true;
    list->GoBack(1);
    EXPECT_EQ(list->GetHistoryIndex(), 1);
    EXPECT_EQ(list->GetCurrentPath(), b);
    EXPECT_FALSE(Browse(a));
    EXPECT_EQ(list->GetCurrentPath(), b);
    list->refuseLeave = false;
    // The refused Browse added no entry: with a third one as the current entry, Back by one would
    // give b again instead of a.
    list->GoBack(1);
    EXPECT_EQ(list->GetCurrentPath(), a);
}

TEST_F(ShellListBrowseTest, AHiddenImageModeListLoadsButTouchesNoFramePart) {
    const QString a = Folder("a", {"1.jpg", "2.jpg"});
    QSignalSpy shown(list.get(), &CShellListCtrl::locationLoaded);
    list->workViewMode = 2;
    ASSERT_TRUE(Browse(a));
    EXPECT_EQ(list->GetItemCount(), 2);
    // The load itself does not depend on the mode: the items and one pass are there. What mode 2
    // holds back are the signal, the title and the folder tree.
    EXPECT_EQ(g_listCalls.filter("Pass ").size(), 1);
    EXPECT_EQ(shown.count(), 0);
    EXPECT_TRUE(g_listCalls.filter("SetMainTitle").isEmpty());
    EXPECT_TRUE(g_listCalls.filter("SelectFolderTreePidl").isEmpty());

    list->workViewMode = 1;
    ASSERT_TRUE(Browse(a));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(g_listCalls.filter("SetMainTitle").size(), 1);
    EXPECT_TRUE(g_listCalls.filter("SetMainTitle").first().endsWith("- [ a ]"));
    EXPECT_TRUE(g_listCalls.contains("SelectFolderTreePidl " + a));
}

TEST_F(ShellListBrowseTest, RefreshKeepsTheSelectionAndReloadClearsIt) {
    const QString a = Folder("a", {"x.jpg", "y.jpg", "z.jpg"});
    ASSERT_TRUE(Browse(a));
    Select({"y.jpg"});
    ASSERT_TRUE(list->RefreshFolder());
    EXPECT_EQ(SelectedNames(), QStringList({"y.jpg"}));
    // The refresh left y.jpg selected, so the empty selection after this comes from the reload.
    ASSERT_TRUE(list->ReloadFolder());
    EXPECT_TRUE(SelectedNames().isEmpty());
}

// One way of changing the source. The name labels failures, change does it and returns its
// success, and call is how the entry logged right after StopJob has to begin. The fixture is
// passed along because Browse belongs to it.
struct ChangeCase {
    const char* name;
    std::function<bool(ShellListTest&, CShellListCtrl&)> change;
    const char* call;
};

// Every change of the source stops the pass first: the fake pass holds the read scope until it
// is stopped, and the model asserts that nobody reads while it changes.
TEST_F(ShellListBrowseTest, EveryChangeOfTheSourceStopsThePassFirst) {
    const QString a = Folder("a", {"x.jpg"});
    const QString b = Folder("b", {"y.jpg"});
    g_catalogue.folders.insert("Category:\\Trips", {});
    const ChangeCase cases[] = {
        {"browse by list", [&](ShellListTest& t, CShellListCtrl&) { return t.Browse(b); },
         "OpenFolderByPidl"},
        {"browse by path", [](ShellListTest&, CShellListCtrl& l) { return l.BrowsePath("Category:\\Trips"); },
         "OpenVirtualFolder"},
        {"reload", [](ShellListTest&, CShellListCtrl& l) { return l.ReloadFolder(); }, "OpenFolderByPidl"},
        {"refresh", [](ShellListTest&, CShellListCtrl& l) { return l.RefreshFolder(); }, "Rescan"},
        {"up", [](ShellListTest&, CShellListCtrl& l) { return l.GoUp(); }, "OpenFolder"},
    };
    for (const ChangeCase& c : cases) {
        // Every case starts again from a, so that there is a pass to be stopped.
        ASSERT_TRUE(Browse(a)) << c.name;
        // Drops the calls of that browse, so the first entry left is the first act of the change
        // itself.
        g_listCalls.clear();
        // Folders that Up may ask for, made known to the fake catalogue so that opening them
        // succeeds.
        g_catalogue.folders.insert(PathOfList(nullptr), {});
        g_catalogue.folders.insert(dir.path(), {});
        EXPECT_TRUE(c.change(*this, *list)) << c.name;
        // Fatal, because at(1) below needs a second entry.
        ASSERT_GE(g_listCalls.size(), 2) << c.name;
        EXPECT_EQ(g_listCalls.first(), "StopJob") << c.name;
        EXPECT_TRUE(g_listCalls.at(1).startsWith(c.call)) << c.name << " " << g_listCalls.at(1).toStdString();
    }
}

TEST_F(ShellListBrowseTest, UpFromTheRootOpensTheDesktop) {
    g_catalogue.folders.insert("/", {});
    // The root has no parent folder, so Up goes to the desktop, which is registered here so that
    // it can be opened.
    g_catalogue.folders.insert("desktop", {});
    ASSERT_TRUE(Browse("/"));
    g_listCalls.clear();
    EXPECT_TRUE(list->GoUp());
    EXPECT_TRUE(g_listCalls.contains("OpenFolder desktop"));
}

TEST_F(ShellListBrowseTest, RootOpensTheMountPointHoldingTheFolder) {
    const QString a = Folder("a/b", {});
    // The mount point differs from machine to machine, so the system is asked for it.
    const QString root = QStorageInfo(a).rootPath();
    g_catalogue.folders.insert(root, {});
    ASSERT_TRUE(Browse(a));
    EXPECT_TRUE(list->GoToRoot());
    EXPECT_EQ(list->GetCurrentPath(), root);
}

TEST_F(ShellListBrowseTest, DeferredSetLoadsNothingUntilTheTabIsShown) {
    const QString a = Folder("a", {"1.jpg"});
    list->SetPathDeferred(a);
    EXPECT_TRUE(list->IsLoadPending());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetCurrentPath(), a);
    EXPECT_TRUE(g_listCalls.filter("Load").isEmpty());
    // The history entry is made when the path is set, not when it is loaded, so LoadPending below
    // leaves the count at 1.
    EXPECT_EQ(list->GetHistoryCount(), 1);
    EXPECT_TRUE(list->LoadPending());
    EXPECT_FALSE(list->IsLoadPending());
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetHistoryCount(), 1);
    EXPECT_FALSE(list->LoadPending());
}

// Real shortcuts (symbolic links) in real folders, listed by the shell's own folder source.
class ShellFolderFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        // std::exchange empties the caller's pointer before the old source is destroyed, so it
        // does not point at a dead object while the new one is built.
        delete std::exchange(source, nullptr);
        source = new CItemFolder(pidl, owner);
        source->SetOrderRecord(&m_record);
        return 1;
    }

private:
    CDBPath m_record;
};

TEST_F(ShellListBrowseTest, FindTargetOpensTheTargetsFolderAndSelectsAFileTarget) {
    ShellFolderFactory shell;
    // From here on the list gets real folder sources, since the links below exist on disk.
    ListSourceFactory::Install(&shell);
    QDir(dir.path()).mkpath("pics");
    QDir(dir.path()).mkpath("links");
    QFile picture(dir.filePath("pics/b.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    ASSERT_TRUE(QFile::link(dir.filePath("pics/b.jpg"), dir.filePath("links/to-file")));
    ASSERT_TRUE(QFile::link(dir.filePath("pics"), dir.filePath("links/to-folder")));
    // A file target opens the folder holding it and selects it: b.jpg in pics. A folder target
    // opens its parent with nothing selected: for pics that is the temporary folder itself.
    struct TargetCase {
        const char* link;
        QString folder;
        QStringList selected;
    } cases[] = {{"to-file", dir.filePath("pics"), {"b.jpg"}}, {"to-folder", dir.path(), {}}};
    for (const TargetCase& c : cases) {
        // FindTarget leaves the links folder, so each case goes back to it first.
        ASSERT_TRUE(Browse(dir.filePath("links"))) << c.link;
        CItemFile* link = list->FindItemByName(c.link);
        ASSERT_NE(link, nullptr) << c.link;
        // FindTarget takes no argument, so the link is first made the current and the one selected
        // row; its position in the list serves as the row.
        list->GetSelectionModel()->setCurrentIndex(
            list->GetSelectionModel()->model()->index(link->GetPosition(), 0),
            QItemSelectionModel::ClearAndSelect);
        EXPECT_TRUE(list->CanFindTarget()) << c.link;
        EXPECT_TRUE(list->FindTarget()) << c.link;
        // The temporary folder may itself lie behind a symbolic link, so canonical paths are
        // compared and not the plain texts.
        EXPECT_EQ(QDir(list->GetCurrentPath()).canonicalPath(), QDir(c.folder).canonicalPath()) << c.link;
        EXPECT_EQ(SelectedNames(), c.selected) << c.link;
    }
    // shell is a local of this test, so the fixture's factory is put back before it goes.
    ListSourceFactory::Install(&factory);
}

} // namespace
