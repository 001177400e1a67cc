// The folder tree's commands over real folders and a real catalogue in a temporary folder: what
// each command may do on a node (the tree's own menu and the Folders pane), renaming in place,
// new folders, deletion, the clipboard and the menus.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <utility>
#include <vector>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/CCopyCutDataSource.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CatalogueFixture.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/shell/QuorbelServices.h"
#include "platform/MessageBox.h"
#include "platform/SystemInfo.h"
#include "platform/shell/ShellContextMenu.h"
#include "support/ScopedLanguage.h"

namespace {

// The frame as the tree's commands see it: what they ask of it, one line a call.
class Services : public QuorbelServices {
public:
    QString GetNewDocTitle() override { return QStringLiteral("Untitled"); }
    // Written as one line with the folders joined by commas, so a test can compare both the
    // folders and the order of pause and resume.
    void PauseFolderWatch(const QStringList& folders) override { calls << "pause " + folders.join(','); }
    void ResumeFolderWatch(const QStringList& folders, bool) override {
        calls << "resume " + folders.join(',');
    }
    bool AddFavorite(const QString& path) override {
        calls << "favorite " + path;
        return true;
    }
    // Records only whether a new tab was asked for; the location itself is not kept.
    bool OpenFolderLocation(const ShellLocation*, bool newTab) override {
        calls << (newTab ? "open in a new tab" : "open");
        return true;
    }
    // One log for all the calls, in order. Tests clear it after selecting their nodes, so that
    // only the command under test is left in it.
    QStringList calls;
};

// A list without a thumbnail worker.
class PlainList : public CShellListCtrl {
protected:
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
};

// Gives each test a tree over a temporary folder, with the drives, message boxes, frame, language
// and trash all under the test's control. Tests make folders with Dir, select one with Node and
// then call a command; passing false makes the command act on the selected node instead of the one
// the menu was opened on.
class ShellTreeCommands : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        theSettings.SetSettings(m_dir.filePath("settings.ini"), QString());
        // Resolved once, because paths are compared as text and the temporary folder may be
        // reached through a symbolic link.
        m_root = QDir(m_dir.path()).canonicalPath();
        m_oldData = qgetenv("XDG_DATA_HOME");
        // The desktop trash lies below this folder, so deletions in these tests land in the
        // temporary folder and not in the user's own trash.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root + "/xdg"));
        // Made beforehand, as one test opens it as a node and others list what is in it.
        ASSERT_TRUE(QDir().mkpath(m_root + "/xdg/Trash/files"));
        // Fixes the texts that tests compare, such as the base name for new folders and the
        // message in which the path stands between brackets.
        language = std::make_unique<ScopedLanguage>(
            "[QUORBEL]\nID_NEW_FOLDERNAME=New Folder\n[ERR]\nID_INVALID_NEWFOLDER=Cannot make [%s].\n");
        ASSERT_TRUE(language->Ok());
        m_saved = GetAppServices();
        SetAppServices(&services);
        // Answers Yes to every question, so a confirmed command goes ahead, and keeps the text so
        // that tests can count and compare the boxes.
        SetMessageBoxHook([this](const MessageBoxRequest& box) {
            boxes << box.text;
            return int(IDYES);
        });
        // Pretends that cd is a CD drive, remote a network drive and / a fixed one. For other
        // paths the answer depends on the question: asked as a root, they are no drive at all;
        // asked otherwise, they lie on a fixed drive.
        CShellTreeCtrl::SetDriveHook([this](const QString& path, bool asRoot) {
            if (path == Path("cd"))
                return int(DRIVE_CDROM);
            if (path == Path("remote"))
                return int(DRIVE_REMOTE);
            if (path == QLatin1String("/"))
                return int(DRIVE_FIXED);
            return asRoot ? int(DRIVE_NO_ROOT_DIR) : int(DRIVE_FIXED);
        });
        // The clipboard is shared by the whole process, so files from an earlier test could
        // otherwise enable Paste.
        QApplication::clipboard()->clear();
        // Made last, so the tree finds the hooks, language and services in place from its first
        // call.
        tree = std::make_unique<CShellTreeCtrl>();
        tree->resize(400, 500);
    }
    void TearDown() override {
        // Goes first, while the services, language and hooks it may still use are there.
        tree.reset();
        QApplication::clipboard()->clear();
        // The hooks set by this fixture capture this, so they must be taken out before the object
        // is gone.
        CShellTreeCtrl::SetDriveHook({});
        CShellTreeCtrl::SetMenuHook({});
        ShellContextMenu::SetTrackHook({});
        SetMessageBoxHook({});
        SetAppServices(m_saved);
        language.reset();
        qputenv("XDG_DATA_HOME", m_oldData);
        theSettings.SetSettings(QString(), QString());
        CatalogueFixture::TearDown();
    }

    // An empty argument gives the root itself, without a slash at the end.
    QString Path(const QString& relative) const {
        return relative.isEmpty() ? m_root : m_root + "/" + relative;
    }
    // Makes the parents too, and succeeds when the folder already exists, so tests may name
    // overlapping paths.
    QString Dir(const QString& relative) const {
        EXPECT_TRUE(QDir().mkpath(Path(relative)));
        return Path(relative);
    }
    // Makes an empty file; its folder must exist already.
    void Put(const QString& relative) const {
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    bool Exists(const QString& relative) const { return QFileInfo::exists(Path(relative)); }
    // Sorted by name and including hidden entries, so an unexpected leftover shows up too. An
    // absolute path is taken as it is, anything else is below the root.
    QStringList Names(const QString& relative) const {
        return QDir(relative.startsWith('/') ? relative : Path(relative))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The node of a path (absolute, or below the temporary root), reached as the tab's list selects it.
    CShellTreeItem* Node(const QString& relative) {
        // The ID list belongs to this method, so it is freed on both outcomes, found or not.
        LPITEMIDLIST pidl = FolderIDListFromPath(relative.startsWith('/') ? relative : Path(relative));
        // Selecting also makes the node current, which is why the order of Node calls matters:
        // commands act on the one selected last. Returns null if the path cannot be selected.
        CShellTreeItem* node = tree->SelectPidl(pidl) ? tree->FindPidlItem(pidl) : nullptr;
        ShellFree(pidl);
        return node;
    }
    QString PathOf(const CShellTreeItem* node) const { return tree->NodeFolderPath(node); }
    static void PutFilesOnClipboard(const QStringList& paths, bool cut) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QApplication::clipboard()->setMimeData(new CCopyCutDataSource(MakeFileUrlList(paths), cut));
    }
    static QStringList ClipboardFiles() { return ReadClipboardFiles(QApplication::clipboard()->mimeData()); }

    QString m_root;
    QByteArray m_oldData;
    Services services;
    // Not owned; the services in use before the test, put back in TearDown.
    AppServices* m_saved = nullptr;
    QStringList boxes;
    std::unique_ptr<ScopedLanguage> language;
    std::unique_ptr<CShellTreeCtrl> tree;
};

// --- Enabling ---

// The commands in the menu's order, by short names.
const std::vector<std::pair<UINT, const char*>> kCommandNames = {{CShellTreeCtrl::kOpenInNewTab, "Open"},
                                                                 {CShellTreeCtrl::kNewFolder, "NewFolder"},
                                                                 {CShellTreeCtrl::kAddToFavorites, "Fav"},
                                                                 {CShellTreeCtrl::kCut, "Cut"},
                                                                 {CShellTreeCtrl::kCopy, "Copy"},
                                                                 {CShellTreeCtrl::kPaste, "Paste"},
                                                                 {CShellTreeCtrl::kDelete, "Delete"},
                                                                 {CShellTreeCtrl::kDeleteForGood, "ForGood"},
                                                                 {CShellTreeCtrl::kRename, "Rename"},
                                                                 {CShellTreeCtrl::kExplorer, "Explorer"},
                                                                 {CShellTreeCtrl::kShellProperties, "Props"}};

// Asks about the node as if its menu were open. The names come out in the order of the command
// table, so a whole line can be compared at once. Deleting for good is left out here and is only
// asked of the pane.
QString EnabledInMenu(CShellTreeCtrl& tree, CShellTreeItem* node) {
    tree.SetContextItem(node);
    QStringList on;
    for (const auto& [id, name] : kCommandNames)
        if (id != CShellTreeCtrl::kDeleteForGood && tree.IsMenuCommandEnabled(id))
            on << name;
    return on.join(' ');
}

// Asks through the update route that the pane uses, which works on the current node. The three
// commands skipped below are covered by the menu check only.
QString EnabledInPane(CShellTreeCtrl& tree, CShellTreeItem* node) {
    tree.setCurrentItem(node);
    QStringList on;
    for (const auto& [id, name] : kCommandNames) {
        if (id == CShellTreeCtrl::kOpenInNewTab || id == CShellTreeCtrl::kExplorer ||
            id == CShellTreeCtrl::kShellProperties)
            continue;
        // A new object for each command, so the state of one cannot carry over to the next.
        CommandUI ui(id);
        tree.OnUpdateCommand(ui, id);
        if (ui.enabled)
            on << name;
    }
    return on.join(' ');
}

TEST_F(ShellTreeCommands, EachNodeEnablesWhatItsFolderAllows) {
    Dir("cd");
    Dir("remote");
    Dir("plain");
    Put("file.txt");
    // Puts a real file on the clipboard, so a Paste that is off in the table is off because of the
    // node and not for lack of files.
    PutFilesOnClipboard({Path("file.txt")}, false);
    struct Case {
        QString node;
        const char* menu;
        const char* pane;
    };
    // Only the plain folder can be cut, deleted or renamed. The two drives cannot, and the CD also
    // refuses Paste. The network folder can still be opened and used from the menu, but the pane
    // offers nothing for it.
    const Case cases[] = {
        {"/", "Open NewFolder Fav Copy Paste Explorer Props", "NewFolder Fav Copy Paste"},
        {Path("cd"), "Open NewFolder Fav Copy Explorer Props", "NewFolder Fav Copy"},
        {Path("remote"), "Open NewFolder Fav Explorer Props", ""},
        {Path("plain"), "Open NewFolder Fav Cut Copy Paste Delete Rename Explorer Props",
         "NewFolder Fav Cut Copy Paste Delete ForGood Rename"},
        // The trash's files lie behind its records: nothing may move them from here.
        {m_root + "/xdg/Trash/files", "Open Explorer Props", ""},
    };
    for (const Case& test : cases) {
        CShellTreeItem* node = Node(test.node);
        ASSERT_NE(node, nullptr) << test.node.toStdString();
        EXPECT_EQ(EnabledInMenu(*tree, node).toStdString(), test.menu) << test.node.toStdString();
        EXPECT_EQ(EnabledInPane(*tree, node).toStdString(), test.pane) << test.node.toStdString();
    }
}

TEST_F(ShellTreeCommands, WithoutFilesOnTheClipboardNothingPastes) {
    Dir("plain");
    CShellTreeItem* node = Node("plain");
    ASSERT_NE(node, nullptr);
    // The same line as for a plain folder with files on the clipboard, with only Paste gone.
    EXPECT_EQ(EnabledInMenu(*tree, node).toStdString(),
              "Open NewFolder Fav Cut Copy Delete Rename Explorer Props");
    EXPECT_EQ(EnabledInPane(*tree, node).toStdString(), "NewFolder Fav Cut Copy Delete ForGood Rename");
}

TEST_F(ShellTreeCommands, TheDesktopIsNeverCutCopiedDeletedOrRenamed) {
    // There is something to paste, so an empty clipboard cannot be what limits the commands.
    PutFilesOnClipboard({Path("plain")}, false);
    CShellTreeItem* desktop = tree->RootItem();
    // Split into words, so that each name is matched as a whole.
    const QStringList menu = EnabledInMenu(*tree, desktop).split(' ');
    const QStringList pane = EnabledInPane(*tree, desktop).split(' ');
    for (const char* off : {"Cut", "Copy", "Delete", "ForGood", "Rename"}) {
        EXPECT_FALSE(menu.contains(off)) << off;
        EXPECT_FALSE(pane.contains(off)) << off;
    }
    for (const char* on : {"Open", "Explorer", "Props", "Fav"})
        EXPECT_TRUE(menu.contains(on)) << on;
}

TEST_F(ShellTreeCommands, WithoutASelectedNodeTheCommandsDoNothing) {
    // Takes away the selection that the commands below would act on; they must return without a
    // call to the frame or a change to the clipboard.
    tree->setCurrentItem(nullptr);
    services.calls.clear();
    tree->OpenInNewTab(false);
    EXPECT_FALSE(tree->CutFolder(false));
    EXPECT_FALSE(tree->CopyFolder(false));
    EXPECT_FALSE(tree->Rename(false));
    EXPECT_TRUE(services.calls.isEmpty());
    EXPECT_TRUE(ClipboardFiles().isEmpty());
    CommandUI ui(CShellTreeCtrl::kCopy);
    tree->OnUpdateCommand(ui, ui.id);
    EXPECT_FALSE(ui.enabled);
}

// --- Renaming ---

TEST_F(ShellTreeCommands, ACaseOnlyRenameInTheEditorRenamesTheFolderAndItsRows) {
    Dir("Trips");
    CDBManager2* catalogue = CDBManager2::GetInstance();
    // The folder's row must exist before the rename, so that the id found under the new name can
    // be compared with it.
    const qint64 folderId = catalogue->GetFolderId(Path("Trips"), nullptr, true);
    ASSERT_NE(folderId, 0);
    {
        // Lives in a scope of its own, so the list is gone before the tree renames a folder that
        // it shows.
        PlainList list;
        ASSERT_TRUE(list.BrowsePath(m_root));
        CItemFile* item = list.FindItemByName("Trips");
        ASSERT_TRUE(item);
        // Rates Trips as an entry of its parent, so the catalogue holds it as a file row too,
        // besides its row as a folder. The rename must update both.
        ASSERT_TRUE(catalogue->SetItemsRating(3, {item}));
    }
    const qint64 fileId = catalogue->GetFileId(catalogue->GetFolderId(m_root), "Trips");
    ASSERT_NE(fileId, 0);
    // The editor is opened in a real window, so the tree has to be on screen before keys are sent.
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    CShellTreeItem* node = Node("Trips");
    ASSERT_NE(node, nullptr);
    services.calls.clear();

    ASSERT_TRUE(tree->Rename(false));
    EXPECT_FALSE(tree->Rename(false)) << "no second edit while one is open";
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("trips");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate ends the edit by a queued call.
    QCoreApplication::processEvents();

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(";").toStdString();
    // Looks at the names as listed, because on a file system that ignores case the old spelling
    // would still count as existing.
    EXPECT_TRUE(Names(QString()).contains("trips"));
    EXPECT_FALSE(Names(QString()).contains("Trips"));
    EXPECT_EQ(node->text(0), QString("trips"));
    EXPECT_EQ(PathOf(node), Path("trips"));
    // The same ids under the new name show that the rows were renamed and not dropped and made
    // again, which would lose the rating.
    EXPECT_EQ(catalogue->GetFolderId(Path("trips")), folderId);
    EXPECT_EQ(catalogue->GetFileId(catalogue->GetFolderId(m_root), "trips"), fileId);
    // The folder paused is the parent, since that is where the name changes, and it is resumed
    // after the rename.
    EXPECT_EQ(services.calls, QStringList({"pause " + m_root, "resume " + m_root}));
}

TEST_F(ShellTreeCommands, TheSameTextChangesNothing) {
    Dir("Trips");
    CShellTreeItem* node = Node("Trips");
    ASSERT_NE(node, nullptr);
    services.calls.clear();
    // Accepted as a finished edit, but it must end before any work on the disk, as the empty call
    // log shows.
    EXPECT_TRUE(tree->OnEndLabelEdit(node, "Trips"));
    EXPECT_TRUE(services.calls.isEmpty()) << "no watcher paused";
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(PathOf(node), Path("Trips"));
}

TEST_F(ShellTreeCommands, ANameWithASlashIsRefused) {
    Dir("Trips");
    // With this folder in place, a/b would be a possible target for a move, so the refusal has to
    // come from the slash itself.
    Dir("a");
    CShellTreeItem* node = Node("Trips");
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(tree->OnEndLabelEdit(node, "a/b"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(Exists("Trips"));
    EXPECT_FALSE(Exists("a/b"));
    EXPECT_EQ(node->text(0), QString("Trips"));
}

TEST_F(ShellTreeCommands, AnExpandedFolderRenamedKeepsItsSubFoldersUsable) {
    Dir("Trips/day1/morning");
    Dir("Trips/day2");
    // Selecting the deepest folder first fills the tree down to it, so the rename meets nodes that
    // already hold the old path.
    CShellTreeItem* morning = Node("Trips/day1/morning");
    ASSERT_NE(morning, nullptr);
    CShellTreeItem* node = Node("Trips");
    ASSERT_TRUE(tree->OnEndLabelEdit(node, "Journeys"));
    EXPECT_EQ(PathOf(node), Path("Journeys"));
    // The node below was not touched itself, yet its path must follow the new name two levels up.
    EXPECT_EQ(PathOf(morning), Path("Journeys/day1/morning"));
    // Made under the new path, so the refresh can find it only if the node really looks there.
    Dir("Journeys/day1/morning/early");
    ASSERT_TRUE(tree->RefreshNode(morning));
    ASSERT_EQ(morning->childCount(), 1);
    EXPECT_EQ(PathOf(static_cast<CShellTreeItem*>(morning->child(0))), Path("Journeys/day1/morning/early"));
    // Finds the existing node by its new path, the second child after day1, and not a duplicate.
    EXPECT_EQ(Node("Journeys/day2"), node->child(1));
}

TEST_F(ShellTreeCommands, ARenameOntoAnExistingFolderIsRefused) {
    Dir("Trips");
    Dir("Other");
    CShellTreeItem* node = Node("Trips");
    // Refused with one message; the existing folder is neither replaced nor merged into.
    EXPECT_FALSE(tree->OnEndLabelEdit(node, "Other"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(Exists("Trips"));
}

// --- New folder and delete ---

TEST_F(ShellTreeCommands, NewFolderTakesTheFirstFreeNumberAndOpensItsEditor) {
    // The bare name counts as the first and (2) as the next, so the first free one is (3).
    Dir("parent/New Folder");
    Dir("parent/New Folder (2)");
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    ASSERT_NE(Node("parent"), nullptr);
    EXPECT_TRUE(tree->NewFolder(false));
    // The folder is on the disk before its name is edited; typing a name afterwards renames it.
    EXPECT_TRUE(Exists("parent/New Folder (3)"));
    EXPECT_TRUE(tree->IsEditingLabel());
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Autumn");
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate ends the edit by a queued call.
    QCoreApplication::processEvents();
    // Autumn has taken the place of New Folder (3), and the two older folders are as they were.
    EXPECT_EQ(Names("parent"), QStringList({"Autumn", "New Folder", "New Folder (2)"}));
    EXPECT_FALSE(tree->IsEditingLabel());
}

TEST_F(ShellTreeCommands, NewFolderWithEveryNameTakenSaysSoWithAnEmptyPath) {
    Dir("parent/New Folder");
    // The bare name and the numbers 2 to 98 make 1 + 97 = 98 folders, which uses up every name
    // that is tried.
    for (int number = 2; number <= 98; ++number)
        Dir(QString("parent/New Folder (%1)").arg(number));
    ASSERT_NE(Node("parent"), nullptr);
    EXPECT_FALSE(tree->NewFolder(false));
    // No free name was found, so there is no path to put between the brackets.
    EXPECT_EQ(boxes, QStringList({"Cannot make []."}));
    EXPECT_EQ(Names("parent").size(), 98);
}

TEST_F(ShellTreeCommands, DeleteSelectsTheParentAndUsesTheTrash) {
    Dir("parent/gone/inner");
    // Loads the child first, so the node being deleted has a subtree; the next call then makes the
    // folder itself the current one.
    ASSERT_NE(Node("parent/gone/inner"), nullptr);
    ASSERT_NE(Node("parent/gone"), nullptr);
    // The first argument chooses the trash, the second the selected node.
    EXPECT_TRUE(tree->DeleteFolder(true, false));
    EXPECT_FALSE(Exists("parent/gone"));
    EXPECT_EQ(PathOf(static_cast<CShellTreeItem*>(tree->currentItem())), Path("parent"));
    EXPECT_EQ(tree->currentItem()->childCount(), 0);
    // Only the folder itself lies at the top of the trash; its inner folder went along inside it.
    EXPECT_EQ(Names(m_root + "/xdg/Trash/files"), QStringList({"gone"}));
}

TEST_F(ShellTreeCommands, DeleteForGoodLeavesTheTrashAsItWas) {
    Dir("parent/gone");
    ASSERT_NE(Node("parent/gone"), nullptr);
    EXPECT_TRUE(tree->DeleteFolder(false, false));
    EXPECT_FALSE(Exists("parent/gone"));
    // Still empty, so the folder did not pass through the trash on its way out.
    EXPECT_TRUE(Names(m_root + "/xdg/Trash/files").isEmpty());
}

TEST_F(ShellTreeCommands, DeletingTheCutFolderEmptiesTheClipboard) {
    Dir("parent/gone");
    ASSERT_NE(Node("parent/gone"), nullptr);
    ASSERT_TRUE(tree->CutFolder(false));
    ASSERT_EQ(ClipboardFiles(), QStringList({Path("parent/gone")}));
    EXPECT_TRUE(tree->DeleteFolder(false, false));
    // The node is gone from the tree, so a cut item that was kept would point to a deleted object.
    EXPECT_EQ(tree->CutItem(), nullptr);
    EXPECT_TRUE(ClipboardFiles().isEmpty());
}

// --- Clipboard ---

TEST_F(ShellTreeCommands, OnlyTheFolderCutLastLooksCutUntilACopy) {
    Dir("A");
    Dir("B");
    CShellTreeItem* a = Node("A");
    ASSERT_TRUE(tree->CutFolder(false));
    EXPECT_EQ(tree->CutItem(), a);
    EXPECT_TRUE(ReadClipboardCut(QApplication::clipboard()->mimeData()));
    CShellTreeItem* b = Node("B");
    // The second cut replaces the first, so A must lose its mark: the tree keeps one cut item at a
    // time.
    ASSERT_TRUE(tree->CutFolder(false));
    EXPECT_EQ(tree->CutItem(), b);
    ASSERT_TRUE(tree->CopyFolder(false));
    EXPECT_EQ(tree->CutItem(), nullptr);
    // The files on the clipboard are the same folder as before, so this flag is what tells a copy
    // from a cut.
    EXPECT_FALSE(ReadClipboardCut(QApplication::clipboard()->mimeData()));
    EXPECT_EQ(ClipboardFiles(), QStringList({Path("B")}));
}

TEST_F(ShellTreeCommands, APastedCutMovesTheFolderAndEmptiesTheClipboard) {
    Dir("A/inside");
    Dir("target");
    ASSERT_NE(Node("A"), nullptr);
    ASSERT_TRUE(tree->CutFolder(false));
    // Selected after the cut, so the paste goes into target while the clipboard still names A.
    ASSERT_NE(Node("target"), nullptr);
    EXPECT_TRUE(tree->Paste(false));
    EXPECT_FALSE(Exists("A"));
    EXPECT_TRUE(Exists("target/A/inside"));
    // The source no longer exists under its old path, so a second paste would have nothing to
    // move.
    EXPECT_TRUE(ClipboardFiles().isEmpty());
    EXPECT_EQ(tree->CutItem(), nullptr);
}

TEST_F(ShellTreeCommands, APastedCopyKeepsTheClipboard) {
    Dir("A");
    Dir("target");
    ASSERT_NE(Node("A"), nullptr);
    ASSERT_TRUE(tree->CopyFolder(false));
    ASSERT_NE(Node("target"), nullptr);
    EXPECT_TRUE(tree->Paste(false));
    EXPECT_TRUE(Exists("A"));
    EXPECT_TRUE(Exists("target/A"));
    // The source is still there, so the same copy can be pasted again elsewhere.
    EXPECT_EQ(ClipboardFiles(), QStringList({Path("A")}));
}

TEST_F(ShellTreeCommands, TheTreeAndTheListPasteEachOthersFolders) {
    Dir("fromList");
    Dir("fromTree");
    Dir("intoTree");
    Dir("intoList");
    PlainList list;
    ASSERT_TRUE(list.BrowsePath(m_root));
    // Goes from the list to the tree first, then the other way round; both sides must read and
    // write the same clipboard format.
    ASSERT_TRUE(list.SelectItemByName("fromList"));
    ASSERT_TRUE(list.CopyToClipboard(false));
    ASSERT_NE(Node("intoTree"), nullptr);
    EXPECT_TRUE(tree->Paste(false));
    EXPECT_TRUE(Exists("intoTree/fromList"));

    ASSERT_NE(Node("fromTree"), nullptr);
    ASSERT_TRUE(tree->CopyFolder(false));
    // A second list opened on the target folder, as Paste puts the files into the folder its list
    // shows.
    PlainList into;
    ASSERT_TRUE(into.BrowsePath(Path("intoList")));
    into.Paste();
    EXPECT_TRUE(Exists("intoList/fromTree"));
}

TEST_F(ShellTreeCommands, NamesAndPathsGoToTheClipboardAsText) {
    Dir("Trips");
    ASSERT_NE(Node("Trips"), nullptr);
    tree->CopyNameToClipboard(false);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("Trips"));
    // Replaces the name copied just before, so each check sees the text of its own command.
    tree->CopyPathToClipboard(false);
    EXPECT_EQ(QApplication::clipboard()->text(), Path("Trips"));
}

TEST_F(ShellTreeCommands, AddToFavoritesAndOpenInNewTabGoToTheFrame) {
    Dir("Trips");
    ASSERT_NE(Node("Trips"), nullptr);
    // Cleared after the selection, so the comparison below holds just the two commands, in the
    // order they were given.
    services.calls.clear();
    tree->AddToFavorites(false);
    tree->OpenInNewTab(false);
    EXPECT_EQ(services.calls, QStringList({"favorite " + Path("Trips"), "open in a new tab"}));
}

// --- Menus ---

TEST_F(ShellTreeCommands, TheOwnMenuActsOnTheNodeRightClicked) {
    Dir("Trips");
    Dir("Other");
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    CShellTreeItem* trips = Node("Trips");
    // Selected after Trips, so the current node differs from the one clicked, and acting on the
    // wrong one would show.
    ASSERT_NE(Node("Other"), nullptr);
    QStringList texts;
    // Receives the finished menu in place of the user; the action it returns counts as the choice,
    // and null as none.
    CShellTreeCtrl::SetMenuHook([&texts](QMenu* menu) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text();
            // Found by its command id, so the choice does not depend on the wording or the
            // language.
            if (action->property("commandId").toUInt() == CShellTreeCtrl::kCopyPaths)
                chosen = action;
        }
        return chosen;
    });
    const QPoint at = tree->LabelRectOf(trips).center();
    // Aimed at the middle of the label in viewport coordinates, with the matching screen position
    // for the menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_EQ(texts.size(), 12);
    EXPECT_EQ(texts.first(), QString("Open in &New Tab"));
    EXPECT_EQ(tree->ContextItem(), trips);
    // The path of the node clicked and not of Other, which is still selected: the menu's commands
    // follow the context item.
    EXPECT_EQ(QApplication::clipboard()->text(), Path("Trips"));
}

TEST_F(ShellTreeCommands, ControlWithTheRightClickShowsTheShellMenuOfTheNode) {
    Dir("Trips");
    tree->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
    CShellTreeItem* trips = Node("Trips");
    bool ownMenu = false;
    CShellTreeCtrl::SetMenuHook([&ownMenu](QMenu*) -> QAction* {
        ownMenu = true;
        return nullptr;
    });
    int shellMenus = 0;
    // Counts the shell menus without showing one; returning 0 means that nothing was chosen, so no
    // shell command runs.
    ShellContextMenu::SetTrackHook([&shellMenus](QMenu*) {
        ++shellMenus;
        return 0;
    });
    const QPoint at = tree->LabelRectOf(trips).center();
    // The Control key is carried by the event itself, and it alone makes the difference from a
    // plain right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at),
                            Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_EQ(shellMenus, 1);
    EXPECT_FALSE(ownMenu);
}

} // namespace
