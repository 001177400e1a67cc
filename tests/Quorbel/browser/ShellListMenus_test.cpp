// The file list's right-click menus, its column toggles and its refresh commands.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include "Quorbel/browser/CShellListViews.h"
#include "ShellListFixture.h"
#include "platform/ProfileFile.h"
#include "platform/shell/ShellContextMenu.h"

namespace {

// Items of a real folder, with the kind the test gives the source.
inline int g_sourceKind = CItemFolder::kCatalogueFolder;

// Builds its items from the disk at each load, so a file made during a test appears after a
// refresh. The kind is read from the global at each call, and a test can change it under a source
// that is already open.
class RealSource : public CItemFolder {
public:
    RealSource(const QString& path, LPCITEMIDLIST list, QObject* owner) : CItemFolder(list, owner) {
        m_strPath = path;
    }
    QString GetFolderPath() override { return m_strPath; }
    int GetKind() override { return g_sourceKind; }
    bool Load(quint32, const QString*) override {
        // The System filter keeps links whose target is missing in the listing.
        QStringList names = QDir(m_strPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        names.sort();
        for (const QString& name : names) {
            CItemFile* item = CItemFileFromFolderAndName(m_strPath, name);
            item->SetOwner(m_owner);
            // isDir follows links, so a link to a folder would pass as a plain folder here. The
            // second test leaves such a link with the attributes its item was created with.
            if (QFileInfo(m_strPath + '/' + name).isDir() && !QFileInfo(m_strPath + '/' + name).isSymLink())
                item->SetAttributes(CItemFile::kAttrDirectory);
            AddItem(item);
        }
        return true;
    }
};

class RealFactory : public ListSourceFactory {
public:
    int OpenFolderByPidl(LPCITEMIDLIST pidl, CItemFolder*& source, QObject* owner) override {
        // The other two ways of opening return 0, so tests on this factory have to browse by id
        // list.
        delete std::exchange(source, new RealSource(PathOfList(pidl), pidl, owner));
        return 1;
    }
    int OpenFolder(const ShellLocation*, CItemFolder*&, QObject*) override { return 0; }
    int OpenVirtualFolder(const QString&, CItemFolder*&, QObject*) override { return 0; }
};

// Notes where the list wanted to go and stays in the current folder, so a test can check the
// target without a second load.
class MenuList : public TestList {
public:
    QString browsed;
    bool BrowseShellItem(const ShellLocation* location) override {
        g_oShellHelper.GetPath(location->absolute, browsed);
        return true;
    }
};

class TreeServices : public RecordingServices {
public:
    void RefreshFolderTreeNode(const ITEMIDLIST* list) override {
        g_listCalls << "RefreshFolderTreeNode " + PathOfList(list);
    }
};

// A copy of a popup in plain values, taken while the menu exists, so tests can examine it after
// the menu is gone.
struct ShownPopup {
    int menuId = -1;
    int popup = -1;
    QString title;
    QList<UINT> commands; // of the popup itself, 0 for separators and submenus
    QStringList submenus; // titles
    // Runs parallel to submenus: the commands at an index belong to the title at the same index.
    QList<QList<UINT>> submenuCommands;
    // This and the next list cover the popup's own entries, not those inside its submenus.
    QList<UINT> checked;
    QList<UINT> disabled;
};

class ShellListMenusTest : public ShellListTest {
public:
    // The base set-up has already made a TestList on the fake factory. Services and factory are
    // replaced first, and the list is then made anew as a MenuList.
    void SetUp() override {
        ShellListTest::SetUp();
        SetAppServices(&treeServices);
        ListSourceFactory::Install(&realFactory);
        g_sourceKind = CItemFolder::kCatalogueFolder;
        list = std::make_unique<MenuList>();
        list->resize(1000, 700);
        // Column changes are written to this file in the test's temporary folder, and
        // ProfileColumnIds reads them back from there.
        list->SetColumnProfile(dir.filePath("profile.ini"));
        list->SetDefaultColumns();
        // Stands in for showing the popup: records it, then returns the entry whose command equals
        // choose, or null as if the user had dismissed the menu.
        CShellListCtrl::SetPopupHook([this](int menuId, int popup, QMenu* menu) -> QAction* {
            ShownPopup shown{menuId, popup, menu->title()};
            for (QAction* action : menu->actions()) {
                shown.commands << (action->menu() ? 0 : CommandActions::CommandIdOf(action));
                if (QMenu* sub = action->menu()) {
                    shown.submenus << sub->title();
                    QList<UINT> ids;
                    for (QAction* entry : sub->actions())
                        ids << CommandActions::CommandIdOf(entry);
                    shown.submenuCommands << ids;
                }
                if (action->isChecked())
                    shown.checked << CommandActions::CommandIdOf(action);
                if (!action->isEnabled())
                    shown.disabled << CommandActions::CommandIdOf(action);
            }
            popups << shown;
            // Separators have command 0 as well, so without the test for 0 the default value of
            // choose would pick the first separator. Entries inside submenus are not searched.
            for (QAction* action : menu->actions())
                if (CommandActions::CommandIdOf(action) == choose && choose != 0)
                    return action;
            return nullptr;
        });
        ShellContextMenu::SetTrackHook([this](QMenu* menu) {
            ++shellMenus;
            shellMenuEntries = int(menu->actions().size());
            return shellChoice;
        });
    }
    void TearDown() override {
        // Both hooks are static and capture this fixture, so they are cleared before it is
        // destroyed; a later test's menu would otherwise call into a dead object.
        CShellListCtrl::SetPopupHook({});
        ShellContextMenu::SetTrackHook({});
        ShellListTest::TearDown();
    }
    // The cast holds because SetUp replaces the base fixture's list with a MenuList.
    MenuList& Menus() { return static_cast<MenuList&>(*list); }

    // A folder of a picture, a text file, a sub-folder and a link to it; list order is by name.
    QString MakeFolder() {
        const QString folder = dir.filePath("shown");
        QDir().mkpath(folder + "/sub");
        for (const char* name : {"a.jpg", "notes.txt"}) {
            QFile file(folder + '/' + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QFile::link(folder + "/sub", folder + "/link");
        // A link to a file beside the link to a folder, so the menus can be compared for both
        // kinds of target.
        QFile::link(folder + "/a.jpg", folder + "/shortcut.jpg");
        return folder;
    }
    int PositionOf(const QString& name) { return list->FindItemByName(name)->GetPosition(); }
    QPoint CellCentre(int position) {
        // ItemRect counts from the top of the whole content; taking off the scroll origin gives
        // the place in the viewport.
        return list->ItemRect(position).translated(-list->GridView()->Origin()).center();
    }
    void RightClick(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sent and handled within this call, so the hook has filled popups by the time it returns.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at), modifiers);
        QApplication::sendEvent(widget, &event);
    }
    void RightClickItem(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        RightClick(list->GridView()->viewport(), CellCentre(PositionOf(name)), modifiers);
    }
    void SelectPositions(const QList<int>& positions) {
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int position : positions)
            selection->select(selection->model()->index(position, 0), QItemSelectionModel::Select);
    }
    QList<int> ProfileColumnIds() {
        const QString file = dir.filePath("profile.ini");
        QList<int> ids;
        // A missing file or key counts as 0 columns. With ColumnCount=2, Column0=1 and
        // Column1=3014 the result is 1, 3014; a missing entry within the count would show up as 0.
        const int count =
            GetPrivateProfileInt(QStringLiteral("Columns"), QStringLiteral("ColumnCount"), 0, file);
        for (int i = 0; i < count; ++i)
            ids << GetPrivateProfileInt(QStringLiteral("Columns"), QStringLiteral("Column%1").arg(i), 0,
                                        file);
        return ids;
    }
    QList<int> ShownKeys() {
        QList<int> keys;
        // In the order the list holds its columns, so comparing with the profile checks the order
        // as well as the set.
        for (const tagColumnData* column : list->GetColumns())
            keys << column->id;
        return keys;
    }
    void OpenHeaderMenu() {
        QHeaderView* header = list->ReportView()->header();
        // The header is a scroll area, and its context menu events arrive at its viewport.
        RightClick(header->viewport(), QPoint(10, 5));
    }

    TreeServices treeServices;
    RealFactory realFactory;
    QList<ShownPopup> popups;
    UINT choose = 0;
    int shellMenus = 0;
    int shellMenuEntries = 0;
    int shellChoice = 0;
};

// --- Header menu and columns ---

TEST_F(ShellListMenusTest, TheHeaderMenuGreysNameAndChecksExactlyTheShownColumns) {
    list->SetViewMode(CShellListCtrl::kDetails);
    OpenHeaderMenu();
    ASSERT_EQ(popups.size(), 1);
    const ShownPopup& shown = popups.first();
    EXPECT_EQ(shown.menuId, 311);
    EXPECT_EQ(shown.title, "HeaderCtrl");
    // Command 32780 is the Name column, id 1. It is greyed and carries no check mark although the
    // column is shown, which is why the loop below leaves id 1 out.
    EXPECT_EQ(shown.disabled, QList<UINT>{32780});
    EXPECT_FALSE(shown.checked.contains(32780));
    QList<UINT> expected;
    for (const ColumnInfo& column : ColumnTable())
        if (column.id != 1 && list->HasColumn(column.id))
            expected << UINT(column.command);
    QList<UINT> checked = shown.checked;
    // The menu and the column table need not have the same order, so both sides are sorted and
    // compared as sets.
    std::sort(checked.begin(), checked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(checked, expected);
    // 39 entries and the three separators of the four groups.
    EXPECT_EQ(shown.commands.size(), 42);
    EXPECT_EQ(shown.commands.count(0u), 3);
}

TEST_F(ShellListMenusTest, ChoosingACheckedColumnRemovesItAndAnUncheckedOneAppendsIt) {
    list->SetViewMode(CShellListCtrl::kDetails);
    QHeaderView* header = list->ReportView()->header();
    ASSERT_TRUE(list->HasColumn(2));
    // Command 32781 stands for column id 2, and 33527 below for column id 3014.
    choose = 32781; // Size, shown
    OpenHeaderMenu();
    EXPECT_FALSE(list->HasColumn(2));
    EXPECT_FALSE(ProfileColumnIds().contains(2));
    EXPECT_EQ(ProfileColumnIds(), ShownKeys());

    choose = 33527; // Lens, hidden
    OpenHeaderMenu();
    // Starting from five columns, removing Size leaves four and adding Lens makes five again, so
    // last is 4. Size then comes back as the sixth, at last + 1 = 5.
    const int last = int(list->GetColumns().size()) - 1;
    EXPECT_EQ(list->GetColumns().last()->id, 3014);
    EXPECT_EQ(list->GetColumns().last()->width, 150);
    EXPECT_EQ(header->sectionSize(last), 150);
    // Logical and visual index agree, so the new column also stands at the right end on the
    // screen.
    EXPECT_EQ(header->visualIndex(last), last);
    EXPECT_EQ(list->GetColumnAlignment(last), Qt::AlignLeft);
    EXPECT_EQ(ProfileColumnIds().last(), 3014);

    choose = 32781; // Size again: at the right end now, right-aligned
    OpenHeaderMenu();
    EXPECT_EQ(list->GetColumns().last()->id, 2);
    EXPECT_EQ(list->GetColumnAlignment(last + 1), Qt::AlignRight);
    EXPECT_EQ(header->model()->headerData(last + 1, Qt::Horizontal).toString(), "Size");
    EXPECT_EQ(ProfileColumnIds(), ShownKeys());
}

TEST_F(ShellListMenusTest, RemovingAMovedColumnKeepsTheOthersInTheirPlaces) {
    list->SetViewMode(CShellListCtrl::kDetails);
    QHeaderView* header = list->ReportView()->header();
    // File Type (logical 2) dragged to the front.
    header->moveSection(header->visualIndex(2), 0);
    // Work posted by the move is done before the column is removed.
    QCoreApplication::processEvents();
    // ToggleColumn takes a column id while the header counts logical indexes: id 2 is Size,
    // logical index 2 is File Type. The row reads File Type, Name, Size, Modified Date after the
    // move, and dropping Size has to leave the other three in that order.
    list->ToggleColumn(2); // Size (logical 1)
    QStringList shown;
    // Goes through the visual positions, because reading by logical index would hide the move.
    for (int visual = 0; visual < header->count(); ++visual)
        shown << header->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"File Type", "Name", "Modified Date"}));
}

// --- Item menus ---

TEST_F(ShellListMenusTest, ItemMenusFollowTheItemUnderThePointer) {
    ASSERT_TRUE(Browse(MakeFolder()));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    RightClickItem("a.jpg");
    RightClickItem("notes.txt");
    RightClickItem("sub");
    RightClickItem("link");
    RightClickItem("shortcut.jpg");
    // Near the lower right corner of the 1000 by 700 list, clear of the five entries, so the popup
    // for the empty background appears.
    RightClick(list->GridView()->viewport(), QPoint(990, 690));
    ASSERT_EQ(popups.size(), 6);
    // In the order of the clicks: picture, text file, folder, link to the folder, link to the
    // picture, background. The links get the popup of what they point to.
    const int expected[] = {1, 2, 3, 3, 1, 0};
    const char* titles[] = {"Images", "Files", "Folder", "Folder", "Images", "List"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popups[i].menuId, 314);
        EXPECT_EQ(popups[i].popup, expected[i]);
        EXPECT_EQ(popups[i].title, titles[i]);
        // 33142 is the placeholder for the target submenu. It must be gone from every popup, also
        // where no submenu takes its place.
        EXPECT_FALSE(popups[i].commands.contains(33142u));
    }
    // Plain items have no Find Target; the links have the three-entry target submenu.
    for (int i : {0, 1, 2, 5})
        EXPECT_FALSE(popups[i].submenus.contains("Find &Target")) << i;
    for (int i : {3, 4}) {
        const int at = int(popups[i].submenus.indexOf("Find &Target"));
        // A missing title gives -1, and the test stops here before using it as an index.
        ASSERT_GE(at, 0) << i;
        EXPECT_EQ(popups[i].submenuCommands[at], (QList<UINT>{33139, 33140, 33141}));
    }
    // Popup 3's target submenu stands where the placeholder was: after Open in New Tab.
    EXPECT_EQ(popups[3].commands.mid(0, 3), (QList<UINT>{33122, 33452, 0}));
    EXPECT_EQ(popups[5].commands.first(), 32907u);
}

TEST_F(ShellListMenusTest, TheMenuKeyShowsTheShellMenuBelowTheLastSelectedEntryOnly) {
    ASSERT_TRUE(Browse(MakeFolder()));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    // Nothing is selected yet, so the key shows neither the shell's menu nor the list's own.
    QTest::keyClick(list->GridView(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(shellMenus, 0);
    EXPECT_TRUE(popups.isEmpty());

    const int last = PositionOf("notes.txt");
    SelectPositions({last});
    QTest::keyClick(list->GridView(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(shellMenus, 1);
    const QRect bounds = list->ItemRect(last).translated(-list->GridView()->Origin());
    // QRect::bottom() is the last row inside the cell. For a cell with top 10 and height 100 it is
    // 109, and the menu opens at 111, just below the cell.
    EXPECT_EQ(ShellContextMenu::LastTrackPoint(),
              list->GridView()->viewport()->mapToGlobal(QPoint(bounds.left(), bounds.bottom() + 2)));
    // The keyboard form of the context menu event has to give the shell menu again and not the
    // list's own popup.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5));
    QApplication::sendEvent(list->GridView(), &menuKey);
    EXPECT_EQ(shellMenus, 2);
    EXPECT_TRUE(popups.isEmpty());
}

TEST_F(ShellListMenusTest, CtrlRightClickOnTwoEntriesShowsTheShellMenuOnlyInABrowsedFolder) {
    const QString folder = MakeFolder();
    // Set before browsing, so the source reports itself as a rating list although its items are
    // real files.
    g_sourceKind = CItemFolder::kRating;
    ASSERT_TRUE(Browse(folder));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    SelectPositions({PositionOf("a.jpg"), PositionOf("notes.txt")});
    RightClickItem("a.jpg", Qt::ControlModifier);
    EXPECT_EQ(shellMenus, 0);
    EXPECT_TRUE(popups.isEmpty());

    g_sourceKind = CItemFolder::kCatalogueFolder;
    ASSERT_TRUE(list->ReloadFolder());
    // The reload builds new items, so the two entries are looked up and selected again.
    SelectPositions({PositionOf("a.jpg"), PositionOf("notes.txt")});
    RightClickItem("a.jpg", Qt::ControlModifier);
    EXPECT_EQ(shellMenus, 1);
    EXPECT_GE(shellMenuEntries, 1);
    EXPECT_TRUE(popups.isEmpty());
}

TEST_F(ShellListMenusTest, TheShellMenusDefaultItemOnOneFolderBrowsesThere) {
    const QString folder = MakeFolder();
    ASSERT_TRUE(Browse(folder));
    list->SetViewMode(CShellListCtrl::kThumbnails);
    SelectPositions({PositionOf("sub")});
    shellChoice = 1; // Open, the default item
    RightClickItem("sub", Qt::ControlModifier);
    EXPECT_EQ(shellMenus, 1);
    // MenuList records the target without going there, so the path is read from it and not from
    // the list's folder.
    EXPECT_EQ(Menus().browsed, folder + "/sub");
}

// --- Refresh commands ---

TEST_F(ShellListMenusTest, RefreshCommandsReloadAndTheTreeNodeFollowsUnlessSuppressed) {
    ASSERT_TRUE(Browse(MakeFolder()));
    const int count = list->GetItemCount();
    QFile file(dir.filePath("shown/new.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Created after the count was taken and behind the list's back, so the extra entry can come
    // from nothing but a new reading of the disk.
    file.close();
    g_listCalls.clear();
    EXPECT_TRUE(list->RouteCommand(32833));
    EXPECT_EQ(list->GetItemCount(), count + 1);
    // Joined to one text so that the call is found whatever path follows its name. Command 32833
    // reloads the list alone, while 32901 below also refreshes the tree node of the folder.
    EXPECT_FALSE(g_listCalls.join(',').contains("RefreshFolderTreeNode"));

    EXPECT_TRUE(list->RouteCommand(32901));
    EXPECT_TRUE(g_listCalls.contains("RefreshFolderTreeNode " + dir.filePath("shown")));
    g_listCalls.clear();
    // With tree sync off, 32901 is still handled by the list but leaves the tree alone.
    list->SetNoTreeSync(true);
    EXPECT_TRUE(list->RouteCommand(32901));
    EXPECT_FALSE(g_listCalls.join(',').contains("RefreshFolderTreeNode"));
    EXPECT_TRUE(list->RouteCommand(33146));
}

TEST_F(ShellListMenusTest, ColumnCommandsToggleTheirColumnsAndCheckThem) {
    CommandUI lens(33527);
    ASSERT_TRUE(list->RouteUpdate(lens));
    EXPECT_FALSE(lens.checked);
    EXPECT_TRUE(list->RouteCommand(33527));
    // A fresh object, so its check mark comes from this update and not from the one before.
    CommandUI again(33527);
    list->RouteUpdate(again);
    EXPECT_TRUE(again.checked);
    EXPECT_TRUE(list->HasColumn(3014));
    // The Name column cannot be toggled, in line with its greyed entry in the header menu.
    EXPECT_FALSE(list->HandlesCommand(32780));
}

} // namespace
