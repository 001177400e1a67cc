// The work view's navigation, new-tab and clipboard commands on a real frame: the history and its
// drop-down entries, Up and Root by source, the well-known folders, the selection in new tabs, Add
// to Favorites, the tab menu's name copies, the picture from the clipboard and the enable rules of
// the edit commands in both modes.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMimeData>
#include <gtest/gtest.h>

#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "TabFixture.h"
#include "platform/Commands.h"

namespace {

// A catalogue location of one kind, listing nothing.
class KindSource : public CItemFolder {
public:
    // m_strPath is a member of the base class, so it cannot stand in the initializer list and is
    // assigned in the body.
    KindSource(const QString& path, int kind, QObject* owner) : CItemFolder(owner), m_kind(kind) {
        m_strPath = path;
    }
    QString GetFolderPath() override { return m_strPath; }
    // The prefix makes the name differ from the path, so a test can tell which of the two was
    // copied.
    QString GetDisplayName() override { return QStringLiteral("Shown ") + m_strPath; }
    QString GetTitle() override { return QString(); }
    int GetKind() override { return m_kind; }
    // Reports success without adding items, so browsing to such a location works and just its kind
    // matters.
    bool Load(quint32, const QString*) override { return true; }

private:
    int m_kind;
};

// Virtual paths "<kind>:..." open a source of that kind; folders open as usual.
class KindFactory : public ListSourceFactory {
public:
    // Reads the kind from the text before the first colon and keeps the whole text as the path:
    // "5:Holiday" gives kind 5. Text that is no number gives kind 0. The new source is stored in
    // the caller's pointer before the old one is deleted, so the pointer does not refer to a
    // deleted object, and a null pointer is fine because deleting null does nothing.
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        delete std::exchange(source, new KindSource(path, path.section(':', 0, 0).toInt(), owner));
        return 1;
    }
};

// The frame's services with the favourites recorded.
class FavoriteFrame : public CMainFrame {
public:
    bool AddFavorite(const QString& path) override {
        favorites << path;
        return true;
    }
    QStringList favorites;
};

QClipboard* Clipboard() {
    return QGuiApplication::clipboard();
}

// Runs the view's commands on a loaded frame with the folders a, b and c. The helpers act on the
// active tab, so a test must bring the right tab forward before it uses them.
class GoClipboardTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // The order matters: the base fixture's frame goes first, then the factory is set, and
        // only then is the new frame built and loaded, so its tabs get their views from this
        // factory.
        frame.reset();
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new CWorkView(mode, nullptr, parent); });
        frame = std::make_unique<FavoriteFrame>();
        // Set before LoadFrame, so the path is already in place when the frame loads.
        frame->SetHistoryFile(History());
        ASSERT_TRUE(frame->LoadFrame());
        frame->resize(1200, 800);
        SetAppServices(frame.get());
        // The clipboard outlives a single test, so it is cleared both before and after each one.
        Clipboard()->clear();
        for (const char* name : {"a", "b", "c"})
            MakeDir(name);
    }
    void TearDown() override {
        Clipboard()->clear();
        // Emptied while the frame and its lists still exist.
        frame->GetFilmstripBar()->ClearItems();
        SetAppServices(nullptr);
        // A test's factory is a local variable of its body, so the installed pointer must not
        // carry over into the next test.
        ListSourceFactory::Install(nullptr);
        TabFixture::TearDown();
    }
    // The cast relies on SetUp having put a FavoriteFrame into frame.
    FavoriteFrame* Frame() const { return static_cast<FavoriteFrame*>(frame.get()); }
    CWorkView* View() const { return frame->GetActiveWorkView(); }
    CShellListCtrl* List() const { return View()->GetFileList(); }
    bool Enabled(UINT id) const {
        CommandUI ui(id);
        View()->RouteUpdate(ui);
        return ui.enabled;
    }
    // Drops the command's result, so disabled commands can be sent as well; the tests look at the
    // effect.
    void Run(UINT id) { View()->RouteCommand(id); }
    void Activate(CChildFrame* tab) { frame->TabArea()->GroupOf(tab)->setCurrentWidget(tab); }
    // Clears first, so the given names become the whole selection and an empty list deselects
    // everything. A list index serves as the model row, and a name that is not in the list is
    // passed over without an error.
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = List()->GetSelectionModel();
        selection->clearSelection();
        for (int i = 0; i < List()->GetItemCount(); ++i)
            if (names.contains(List()->GetItemAt(i)->GetFileName()))
                selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    }
    bool Browse(const QString& path) { return frame->OpenFolderPath(path, true, 0, 0); }
    QString Current() const { return List()->GetCurrentPath(); }
};

TEST_F(GoClipboardTest, TheHistoryAndItsEntriesMoveByTheirDistance) {
    ASSERT_TRUE(Browse(Path("a")));
    ASSERT_TRUE(List()->BrowsePath(Path("b")));
    ASSERT_TRUE(List()->BrowsePath(Path("c")));
    // The folder the tab was opened on is an entry itself, so three folders make three entries.
    ASSERT_EQ(List()->GetHistoryCount(), 3);
    EXPECT_TRUE(Enabled(32858));
    EXPECT_FALSE(Enabled(32859));
    EXPECT_TRUE(Enabled(35301));
    EXPECT_TRUE(Enabled(35500));
    // The distance is part of the id: 35301 + n goes n entries back and 35401 + n goes n forward
    // from the entry shown. Starting on c, 35302 goes to b, 35402 back to c, 35303 to a and 35403
    // to c again. 35301 has distance 0 and stays; 35304 asks for three back where there are two,
    // and stays as well.
    const struct {
        UINT id;
        const char* reached;
    } steps[] = {{35302, "b"}, {35402, "c"}, {35303, "a"}, {35403, "c"}, {35301, "c"}, {35304, "c"}};
    for (const auto& step : steps) {
        Run(step.id);
        EXPECT_EQ(Current(), Path(step.reached)) << step.id;
    }
    Run(32858);
    EXPECT_EQ(Current(), Path("b"));
    EXPECT_TRUE(Enabled(32859));
    Run(32859);
    EXPECT_EQ(Current(), Path("c"));
}

TEST_F(GoClipboardTest, UpIsOfferedOnlyOnFoldersAndRootOnlyForAnExistingPath) {
    ASSERT_TRUE(Browse(Path("a")));
    EXPECT_TRUE(Enabled(32857));
    EXPECT_TRUE(Enabled(32860));
    Run(32857);
    // The dot names the parent of "a"; cleanPath removes it so that the two texts can be equal.
    EXPECT_EQ(Current(), QDir::cleanPath(Path(".")));
    KindFactory factory;
    // Only the address is passed, so the factory has to live as long as the test browses.
    ListSourceFactory::Install(&factory);
    for (int kind : {CItemFolder::kCategory, CItemFolder::kTag, CItemFolder::kRating,
                     CItemFolder::kColorLabel, CItemFolder::kSpecialSet, CItemFolder::kQuickSearch}) {
        // Writes the kind's number before the colon, from which KindFactory makes a source of that
        // kind.
        ASSERT_TRUE(List()->BrowsePath(QStringLiteral("%1:x").arg(kind)));
        EXPECT_FALSE(Enabled(32857)) << kind;
        EXPECT_FALSE(Enabled(32860)) << kind;
    }
}

TEST_F(GoClipboardTest, SpecialFoldersBrowseInBrowseModeOnlyAndTheMissingOnesAreNotShown) {
    ASSERT_TRUE(Browse(Path("a")));
    EXPECT_TRUE(Enabled(32862));
    Run(32862);
    EXPECT_EQ(Current(), "/");
    EXPECT_FALSE(Enabled(33092));
    EXPECT_FALSE(Enabled(33093));
    EXPECT_FALSE(Enabled(33113));
    // findChildren searches the whole tree, so submenus are covered too. A disabled entry would
    // not do: these three commands must be absent from the menus.
    QList<QMenu*> menus = frame->MenuBar()->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        for (QAction* action : menu->actions())
            EXPECT_FALSE(QList<UINT>({33092, 33093, 33113}).contains(CommandActions::CommandIdOf(action)))
                << menu->title().toStdString();

    const QString picture = MakePicture("a/p.jpg");
    ASSERT_TRUE(frame->ViewPictureFile(picture, true));
    ASSERT_EQ(View()->GetMode(), 2);
    // 32862 worked above while browsing and must be refused now that a picture is shown.
    for (UINT id : {32861u, 32862u, 33091u, 33094u, 33608u})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(GoClipboardTest, TheSelectionOpensInNewTabsAndTheCurrentFolderBecomesAFavorite) {
    for (const char* name : {"a/p1.jpg", "a/p2.jpg", "a/p3.jpg"})
        MakePicture(name);
    MakeDir("a/sub");
    MakeDir("a/sub2");
    ASSERT_TRUE(Browse(Path("a")));
    // Chosen before any tab is opened, so the folder tabs can later be checked for having taken it
    // over.
    View()->SetViewModeAndRefresh(CShellListCtrl::kDetails);
    Select({"p1.jpg", "p2.jpg", "p3.jpg", "sub"});
    const qsizetype before = Tabs().size();
    ASSERT_TRUE(Enabled(33333));
    Run(33333);
    // Four items are selected, but the folder is skipped: the three pictures make three tabs.
    ASSERT_EQ(Tabs().size(), before + 3);
    QStringList shown;
    for (qsizetype i = before; i < Tabs().size(); ++i) {
        CWorkView* view = Tabs()[i]->GetActiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetMode(), 2);
        shown << view->GetImageWnd()->GetImagePath();
    }
    // Sorted, so the check does not depend on the order in which the tabs were made.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{Path("a/p1.jpg"), Path("a/p2.jpg"), Path("a/p3.jpg")}));

    // The index before - 1 is the last tab that existed ahead of the command, the one showing
    // folder a; the new tabs come after it.
    Activate(Tabs()[before - 1]);
    ASSERT_EQ(Current(), Path("a"));
    Select({"sub", "sub2", "p1.jpg"});
    Run(32797);
    // This command is the counterpart: the two folders open and the picture is skipped, so the
    // three new tabs become five.
    ASSERT_EQ(Tabs().size(), before + 5);
    for (qsizetype i = before + 3; i < Tabs().size(); ++i) {
        CWorkView* view = Tabs()[i]->GetActiveView();
        EXPECT_EQ(view->GetMode(), 1);
        EXPECT_EQ(view->GetFileList()->GetViewMode(), CShellListCtrl::kDetails);
    }

    Activate(Tabs()[before - 1]);
    // With nothing selected the current folder is added. With a selection its folders are added
    // and p1.jpg is left out, so the recorded list grows from one path to three.
    Select({});
    EXPECT_TRUE(Enabled(33114));
    Run(33114);
    EXPECT_EQ(Frame()->favorites, QStringList{Path("a")});
    Select({"sub", "sub2", "p1.jpg"});
    Run(33114);
    EXPECT_EQ(Frame()->favorites, (QStringList{Path("a"), Path("a/sub"), Path("a/sub2")}));
}

TEST_F(GoClipboardTest, TheTabMenusNameCopiesTakeThePathOrTheLocationsName) {
    ASSERT_TRUE(Browse("/"));
    // A marker text: if it is still there, the command did not write to the clipboard. The root
    // has no name of its own to copy, while its path can be copied.
    Clipboard()->setText("kept");
    Run(33049);
    EXPECT_EQ(Clipboard()->text(), "kept");
    Run(32885);
    EXPECT_EQ(Clipboard()->text(), "/");
    ASSERT_TRUE(List()->BrowsePath(Path("a")));
    Run(33049);
    EXPECT_EQ(Clipboard()->text(), "a");

    KindFactory factory;
    ListSourceFactory::Install(&factory);
    // For a virtual location the path command copies the display name, with the prefix that
    // KindSource adds.
    ASSERT_TRUE(List()->BrowsePath("5:Holiday"));
    Run(32885);
    EXPECT_EQ(Clipboard()->text(), "Shown 5:Holiday");
}

TEST_F(GoClipboardTest, CopyImageOfANonPictureLeavesTheClipboardEmpty) {
    MakeFile("a/notes.txt");
    const QString picture = MakePicture("a/p.jpg");
    ASSERT_TRUE(Browse(Path("a")));
    Select({"notes.txt"});
    EXPECT_FALSE(Enabled(32811));
    // Shows that the command empties the clipboard even when it has no picture to put there. It is
    // sent although it is disabled.
    Clipboard()->setText("kept");
    Run(32811);
    EXPECT_TRUE(Clipboard()->text().isEmpty());
    // An empty clipboard may give a null pointer or data without an image, and both count as
    // empty.
    const QMimeData* emptied = Clipboard()->mimeData();
    EXPECT_TRUE(!emptied || !emptied->hasImage());
    Select({"p.jpg"});
    EXPECT_TRUE(Enabled(32811));
    Run(32811);
    EXPECT_EQ(Clipboard()->image().size(), QSize(8, 6));
}

TEST_F(GoClipboardTest, PasteInImageModeOpensTheClipboardPictureInANewTabAndWritesNoFile) {
    const QString picture = MakePicture("a/p.jpg");
    ASSERT_TRUE(frame->ViewPictureFile(picture, true));
    // The size differs from the 8 by 6 of the picture on disk, so a width of 5 proves that the new
    // tab shows the clipboard's picture.
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    Clipboard()->setImage(image);
    EXPECT_TRUE(Enabled(57637));
    const qsizetype before = Tabs().size();
    Run(57637);
    ASSERT_EQ(Tabs().size(), before + 1);
    EXPECT_EQ(View()->GetMode(), 2);
    EXPECT_EQ(View()->GetImageWnd()->GetShownImage()->GetWidth(), 5u);
    EXPECT_EQ(QDir(Path("a")).entryList(QDir::Files), QStringList{"p.jpg"});
}

TEST_F(GoClipboardTest, ImageOnClipboardWantsAPictureThatDecodes) {
    // Asks the frame itself, since the fixture's Enabled goes through the active view and this
    // test opens no tab beforehand.
    auto frameEnabled = [this](UINT id) {
        CommandUI ui(id);
        frame->RouteUpdate(ui);
        return ui.enabled;
    };
    Clipboard()->setText("only text");
    EXPECT_FALSE(frameEnabled(33335));
    EXPECT_FALSE(frameEnabled(33123));
    const qsizetype before = Tabs().size();
    auto* damaged = new QMimeData;
    // The data is offered as an image but cannot be decoded. The enable rule goes by the offer, so
    // the command is on; decoding fails only when the command runs, and then no tab may open.
    damaged->setData("application/x-qt-image", QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    // The clipboard takes ownership of the data, so it is not deleted here.
    Clipboard()->setMimeData(damaged);
    EXPECT_TRUE(frameEnabled(33335));
    EXPECT_FALSE(frame->OnImageFromClipboard());
    EXPECT_EQ(Tabs().size(), before);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    Clipboard()->setImage(image);
    frame->RouteCommand(33123);
    EXPECT_EQ(Tabs().size(), before + 1);
}

// The edit commands' rules over both modes.
struct EnableCase {
    const char* name;
    int mode;           // 1 browse, 2 image (a picture shown)
    const char* offers; // "files", "picture", "text" or ""
    // When true, the browsed folder is deleted from disk after the list has opened it.
    bool folderGone;
    // Read in browse mode alone; the image rows pass 0.
    int viewMode;
    // Command ids with the state each must have. A row names only the commands it is about.
    QList<std::pair<UINT, bool>> expected;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside
// EnableCase. A failing row is then printed by its name and not as raw bytes.
void PrintTo(const EnableCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture to the parameter interface, so each row runs with a new frame and a cleared
// clipboard.
class EditEnableTable : public GoClipboardTest, public ::testing::WithParamInterface<EnableCase> {};

TEST_P(EditEnableTable, EachCommandFollowsItsRule) {
    const EnableCase& c = GetParam();
    const QString picture = MakePicture("a/p.jpg");
    MakeFile("a/notes.txt");
    if (c.mode == 2) {
        ASSERT_TRUE(frame->ViewPictureFile(picture, true));
    } else {
        ASSERT_TRUE(Browse(Path("a")));
        View()->SetViewModeAndRefresh(c.viewMode);
        // A picture and a text file together make a mixed selection: 32811 is off here, though it
        // is on for p.jpg alone in the copy test.
        Select({"p.jpg", "notes.txt"});
    }
    const QString offers = QString::fromLatin1(c.offers);
    if (offers == "files") {
        auto* data = new QMimeData;
        data->setData(kUriListFormat, MakeFileUrlList({Path("b")}));
        Clipboard()->setMimeData(data);
    } else if (offers == "picture") {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::black);
        Clipboard()->setImage(image);
    } else if (offers == "text") {
        Clipboard()->setText("text");
    }
    if (c.folderGone) {
        // The list goes to c first and c is deleted afterwards, so it stands on a path that no
        // longer exists while the clipboard still offers files. 57637 is then off, though it is on
        // in the row with the folder in place.
        ASSERT_TRUE(List()->BrowsePath(Path("c")));
        ASSERT_TRUE(QDir(Path("c")).removeRecursively());
    }
    for (const auto& [id, on] : c.expected)
        EXPECT_EQ(Enabled(id), on) << id;
}

// Rows are best read against each other. 57637 is on for files and pictures in both modes and off
// for text. Where 33336 is listed, it is on only for text while browsing. 32817 is on for files in
// a browsed folder that exists, and off for a picture or in image mode. 32814 is on in the two
// views with details and off in plain thumbnails.
INSTANTIATE_TEST_SUITE_P(
    Modes, EditEnableTable,
    ::testing::Values(
        EnableCase{"BrowseFiles",
                   1,
                   "files",
                   false,
                   CShellListCtrl::kDetails,
                   {{57637, true},
                    {32817, true},
                    {32818, true},
                    {33336, false},
                    {57635, true},
                    {57634, true},
                    {32814, true},
                    {32812, true},
                    {32811, false},
                    {32907, true}}},
        EnableCase{"BrowsePicture",
                   1,
                   "picture",
                   false,
                   CShellListCtrl::kThumbnails,
                   {{57637, true}, {32817, false}, {32814, false}}},
        EnableCase{"BrowseText",
                   1,
                   "text",
                   false,
                   CShellListCtrl::kThumbnailsDetails,
                   {{57637, false}, {33336, true}, {32814, true}}},
        EnableCase{"BrowseFolderGone",
                   1,
                   "files",
                   true,
                   CShellListCtrl::kDetails,
                   {{57637, false}, {32817, false}, {33336, false}, {32907, false}}},
        EnableCase{
            "ImageFiles",
            2,
            "files",
            false,
            0,
            {{57637, true}, {32817, false}, {32818, false}, {57635, true}, {57634, true}, {32907, false}}},
        EnableCase{"ImagePicture", 2, "picture", false, 0, {{57637, true}, {33336, false}}},
        EnableCase{"ImageText", 2, "text", false, 0, {{57637, false}, {33336, false}, {32861, false}}}));

} // namespace
