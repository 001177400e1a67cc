// The work view's desktop verbs, wallpaper, link-target, address-bar and refresh commands: what
// reaches a recording opener, file manager and wallpaper runner, what the list browses and what
// the picture window shows, over real lists and, for the address bar, a real tab frame.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/image/DesktopWallpaper.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/ModalDialog.h"
#include "TabFixture.h"
#include "platform/Controls.h"
#include "platform/shell/ShellVerbs.h"
#include "support/ScopedEnvironment.h"

namespace {

// Runs the view's shell, wallpaper, link, address and refresh commands against recorders that
// stand in for the desktop, the wallpaper tool and the list sources. ShellVerbsTest drives a lone
// work view over a folder of pictures; FrameShellCommandsTest puts work views into a real frame,
// so tabs, the address bar and the side panes take part. Tests select entries by name, route a
// command id and compare what was recorded or shown. The recorders are installed in process-wide
// hooks, as are the settings and services, so each fixture sets these up before its views are used
// and puts them back afterwards.
constexpr UINT kExplorer = 33119;
constexpr UINT kShellProperties = 33137;
constexpr UINT kShellOpen = 33110;
constexpr UINT kShellEdit = 33111;
constexpr UINT kStack = 33466;
constexpr UINT kWallpaperRestore = 33102;
constexpr UINT kTargetHere = 33139;
constexpr UINT kTargetInNewTab = 33140;
constexpr UINT kTargetInFileManager = 33141;
constexpr UINT kRefresh = 32833;

// What the desktop was asked, one line per call: "open <path>" or "<method> <path>|<path>...".
class RecordingShell {
public:
    // Installs itself as the process-wide launcher for as long as it lives. With fileManager false
    // the hook reports that there is none, which lets a test follow the fallback path.
    explicit RecordingShell(bool fileManager = true) : m_fileManager(fileManager) {
        SetShellLauncher({.open =
                              [this](const QString& path) {
                                  calls << "open " + path;
                                  return true;
                              },
                          .callFileManager =
                              [this](const QString& method, const QStringList& uris) {
                                  QStringList paths;
                                  for (const QString& uri : uris)
                                      paths << QUrl(uri).toLocalFile();
                                  calls << method + " " + paths.join('|');
                                  return true;
                              },
                          .hasFileManager = [this] { return m_fileManager; }});
    }
    // The installed lambdas hold this, so they must be taken out before the object goes.
    ~RecordingShell() { SetShellLauncher({}); }
    // A copy would not be the object the lambdas write to, and its destructor would remove the
    // launcher early.
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    QStringList calls;

private:
    bool m_fileManager;
};

// A catalogue list of one kind, listing nothing.
class KindSource : public CItemFolder {
public:
    KindSource(const QString& path, int kind, QObject* owner) : CItemFolder(owner), m_kind(kind) {
        m_strPath = path;
    }
    QString GetFolderPath() override { return m_strPath; }
    int GetKind() override { return m_kind; }
    // Reports success without adding items, so browsing works and the list is simply empty.
    bool Load(quint32, const QString*) override { return true; }

private:
    int m_kind;
};

// Records the paths the lists are asked to read that name no folder ("<kind>:..." opens a list of
// that kind, anything else a quick-search list); folders open as usual.
class RecordingFactory : public ListSourceFactory {
public:
    // Logs the path, then replaces the caller's source with an empty list of the wanted kind.
    // Returning 1 reports the path as opened.
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        paths << path;
        bool numbered = false;
        // The text before the first colon decides: a number is taken as the kind, while
        // "Category:\x" or a plain "a.jpg" fails to convert and becomes a quick search.
        const int kind = path.section(':', 0, 0).toInt(&numbered);
        // The new source is stored in the caller's pointer before the old one is deleted, so the
        // pointer does not refer to a deleted object in between.
        delete std::exchange(source,
                             new KindSource(path, numbered ? kind : CItemFolder::kQuickSearch, owner));
        return 1;
    }
    QStringList paths;
};

QImage Filled(QRgb colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// --- The verbs over a catalogue folder -----------------------------------------------------------

class ShellVerbsTest : public ::testing::Test {
protected:
    // Paths, settings file and catalogue all point into the temporary folder before the view is
    // created, so the tests work on a catalogue of their own. The pictures are written before the
    // browse, which has to find them.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theApp.SetUpPaths(dir.filePath("app"), dir.filePath("data"), "Halvenor", "Quorbel", "1.0");
        savedSettingsFile = theSettings.m_strSettingFile;
        theSettings.m_strSettingFile = dir.filePath("Setting.ini");
        ASSERT_EQ(CDBManager2::Initialize(), 1);
        folder = dir.filePath("pictures");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* name : {"a.jpg", "b.jpg", "c.png"})
            ASSERT_TRUE(Filled(qRgb(200, 30, 30)).save(Path(name)));
        QFile notes(Path("notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("x");
        notes.close();
        view = std::make_unique<CWorkView>(1);
        ASSERT_TRUE(list()->BrowsePath(folder));
    }
    // The view goes first, while the catalogue and the hooks it was working with are still in
    // place; the saved settings path comes back last.
    void TearDown() override {
        view.reset();
        SetWallpaperCommandRunner(nullptr);
        ListSourceFactory::Install(nullptr);
        CDBManager2::DeleteInstance();
        theSettings.m_strSettingFile = savedSettingsFile;
    }
    QString Path(const QString& name) const { return QDir(folder).filePath(name); }
    CShellListCtrl* list() const { return view->GetFileList(); }
    // Replaces the selection, row by row in the order given. A missing name fails the test, but
    // the ASSERT returns from this helper alone and the caller carries on.
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = list()->GetSelectionModel();
        selection->clearSelection();
        for (const QString& name : names) {
            CItemFile* item = list()->FindItemByName(name);
            ASSERT_NE(item, nullptr) << name.toStdString();
            // Select adds the row to the current selection, which is why the old one is cleared
            // above.
            selection->select(selection->model()->index(item->GetPosition(), 0), QItemSelectionModel::Select);
        }
    }
    bool Enabled(UINT id) {
        CommandUI ui(id);
        view->RouteUpdate(ui);
        return ui.enabled;
    }
    // The ASSERT reports a command that was not handled, though the calling test still runs on to
    // its next line.
    void Run(UINT id) { ASSERT_TRUE(view->RouteCommand(id)) << id; }

    QTemporaryDir dir;
    QString folder;
    QString savedSettingsFile;
    std::unique_ptr<CWorkView> view;
};

TEST_F(ShellVerbsTest, ExplorerShowsTheFirstSelectedItemOrTheFolderShown) {
    const struct {
        // The names are given as b then a, yet a.jpg is expected: the first item is the first in
        // the list, not the first one selected.
        bool fileManager;
        QStringList selected;
        QString asked;
    } cases[] = {{true, {"b.jpg", "a.jpg"}, "ShowItems " + Path("a.jpg")},
                 {true, {}, "ShowFolders " + folder},
                 // Without a file manager the desktop opens the folder holding the item.
                 {false, {"b.jpg"}, "open " + folder},
                 {false, {}, "open " + folder}};
    for (const auto& c : cases) {
        // A new recorder for each case starts with no calls and sets whether a file manager
        // exists.
        RecordingShell shell(c.fileManager);
        Select(c.selected);
        EXPECT_TRUE(Enabled(kExplorer));
        Run(kExplorer);
        EXPECT_EQ(shell.calls, QStringList{c.asked}) << c.selected.join(',').toStdString();
    }
}

TEST_F(ShellVerbsTest, PropertiesOfSeveralFilesAreOneRequest) {
    const struct {
        bool fileManager;
        QStringList selected;
        // A list of calls, not of files: three selected files give one entry with the paths joined
        // by "|", and an empty list means the desktop was not asked at all.
        QStringList asked;
    } cases[] = {{true,
                  {"a.jpg", "b.jpg", "notes.txt"},
                  {"ShowItemProperties " + Path("a.jpg") + "|" + Path("b.jpg") + "|" + Path("notes.txt")}},
                 {true, {"c.png"}, {"ShowItemProperties " + Path("c.png")}},
                 {true, {}, {"ShowItemProperties " + folder}},
                 // No file manager, no properties window: nothing opens instead.
                 {false, {"a.jpg", "b.jpg"}, {}},
                 {false, {}, {}}};
    for (const auto& c : cases) {
        RecordingShell shell(c.fileManager);
        Select(c.selected);
        // The entry stays enabled even in the cases without a file manager, where running it
        // records nothing.
        EXPECT_TRUE(Enabled(kShellProperties));
        Run(kShellProperties);
        EXPECT_EQ(shell.calls, c.asked) << c.selected.join(',').toStdString();
    }
}

TEST_F(ShellVerbsTest, WithNothingSelectedACatalogueListOffersNoVerb) {
    RecordingFactory factory;
    ListSourceFactory::Install(&factory);
    for (int kind :
         {CItemFolder::kRating, CItemFolder::kTag, CItemFolder::kCategory, CItemFolder::kQuickSearch}) {
        // The kind's number goes before the colon, where RecordingFactory reads it back and makes
        // an empty list of that kind. Such a list has no selected file and no folder on disk to
        // fall back on.
        ASSERT_TRUE(list()->BrowsePath(QStringLiteral("%1:x").arg(kind)));
        for (UINT id : {kExplorer, kShellProperties, kShellOpen, kShellEdit})
            EXPECT_FALSE(Enabled(id)) << kind << " " << id;
    }
}

TEST_F(ShellVerbsTest, OpenAndEditOpenEachSelectedEntryOnceWithItsNameWhole) {
    // Spaces, both sorts of quote and a leading dash would be split or misread if a name were
    // pasted into a command line, so the whole path must arrive as one string.
    const QStringList oddNames = {"two words.jpg", "say \"cheese\" 'now'.png", "-rf.jpg"};
    for (const QString& name : oddNames)
        ASSERT_TRUE(Filled(qRgb(20, 20, 200)).save(Path(name), "PNG"));
    // Reads the folder again so that the files just written are in the list before they are
    // selected.
    ASSERT_TRUE(list()->BrowsePath(folder));
    Select({"a.jpg", "b.jpg"});
    Run(kStack);
    // Stacking the two pictures leaves one selected entry, which stands for both.
    ASSERT_EQ(list()->GetSelectedPositions().size(), 1);
    CItemFile* stack = list()->GetItemAt(list()->GetSelectedPositions().first());
    ASSERT_TRUE(stack->IsStack());
    QStringList selected = oddNames;
    // The stack counts as one entry under its own file name, so three odd names and one stack make
    // four expected calls.
    selected << stack->GetFileName();
    Select(selected);
    QStringList expected;
    for (const QString& name : selected)
        expected << "open " + Path(name);
    // Both sides are sorted, because the test is about each entry being opened once and not about
    // the order.
    expected.sort();
    for (UINT id : {kShellOpen, kShellEdit}) {
        RecordingShell shell;
        EXPECT_TRUE(Enabled(id));
        Run(id);
        shell.calls.sort();
        EXPECT_EQ(shell.calls, expected) << id;
    }
    Select({});
    EXPECT_FALSE(Enabled(kShellOpen));
    EXPECT_FALSE(Enabled(kShellEdit));
}

TEST_F(ShellVerbsTest, ImageModeWorksOnThePictureShown) {
    // Opening the picture by path switches the view to image mode without selecting c.png in the
    // list first, so the verbs have to take their file from the picture window.
    ASSERT_TRUE(view->OnOpenView(2, Path("c.png")));
    ASSERT_EQ(view->GetMode(), 2);
    const struct {
        UINT id;
        QString asked;
    } cases[] = {{kExplorer, "ShowItems " + Path("c.png")},
                 {kShellProperties, "ShowItemProperties " + Path("c.png")},
                 {kShellOpen, "open " + Path("c.png")},
                 {kShellEdit, "open " + Path("c.png")}};
    for (const auto& c : cases) {
        RecordingShell shell;
        EXPECT_TRUE(Enabled(c.id)) << c.id;
        Run(c.id);
        EXPECT_EQ(shell.calls, QStringList{c.asked}) << c.id;
    }
}

TEST_F(ShellVerbsTest, TheWallpaperTakesOnePictureInTheStyleOfItsEntry) {
    // The variable set below is changed for this test through the scoped helper. It makes the
    // wallpaper code take the branch whose tool is called with "get" or "set", the key as argument
    // 2 and the value as argument 3.
    ScopedEnvironment environment;
    environment.Set("XDG_CURRENT_DESKTOP", "GNOME");
    QStringList options;
    // The desktop had a zoomed picture of its own.
    const QString old = QUrl::fromLocalFile(Path("b.jpg")).toString();
    // Plays the desktop's settings tool: "get" answers with the old style or the old picture in
    // single quotes, "set" records the style alone. It returns true, so no command appears to
    // fail.
    SetWallpaperCommandRunner([&options, old](const QString&, const QStringList& arguments, QString* output) {
        if (arguments.value(0) == "get" && output)
            *output = arguments.value(2) == "picture-options" ? "'zoom'" : "'" + old + "'";
        if (arguments.value(0) == "set" && arguments.value(2) == "picture-options")
            options << arguments.value(3);
        return true;
    });
    Select({"a.jpg", "b.jpg"});
    for (UINT id : {33099u, 33100u, 33101u})
        EXPECT_FALSE(Enabled(id)) << id;
    // Restore does not depend on the selection, so it is offered even while two selected pictures
    // rule out the three style entries.
    EXPECT_TRUE(Enabled(kWallpaperRestore));
    Select({"notes.txt"});
    EXPECT_FALSE(Enabled(33099));
    Select({"b.jpg"});
    for (UINT id : {33099u, 33100u, 33101u}) {
        EXPECT_TRUE(Enabled(id)) << id;
        Run(id);
    }
    // One style for each id in the order run: 33099 centres, 33100 tiles under the name
    // "wallpaper", 33101 stretches.
    EXPECT_EQ(options, QStringList({"centered", "wallpaper", "stretched"}));
    // Reading the file back shows that a decodable picture was written for the desktop to use.
    EXPECT_FALSE(QImage(DesktopWallpaperPath()).isNull());
    // Restore gives the desktop back what it had before our first change.
    options.clear();
    // Three changes were made since the start, yet the value from before the first one is
    // expected, not the "wallpaper" style that preceded the last.
    Run(kWallpaperRestore);
    // The quotes belong to the value: what "get" returned is handed back to "set" unchanged.
    EXPECT_EQ(options, QStringList{"'zoom'"});
}

// --- Links, the address bar, Refresh and the panes in a real frame -------------------------------

// The frame with what it hands the side panes recorded.
class PaneRecordingFrame : public CMainFrame {
public:
    // Records the name, or nothing after the blank for a null item, and then lets the real pane
    // update run, so tests see the frame's normal behaviour as well.
    void UpdatePreviewPane(CItemFile* item) override {
        panes << "preview " + (item ? item->GetFileName() : QString());
        CMainFrame::UpdatePreviewPane(item);
    }
    void UpdateHistogramPane(CItemFile* item) override {
        panes << "histogram " + (item ? item->GetFileName() : QString());
        CMainFrame::UpdateHistogramPane(item);
    }
    QStringList panes;
};

class FrameShellCommandsTest : public TabFixture {
protected:
    // The base fixture's frame is dropped and rebuilt, because the work view factory has to be in
    // place before LoadFrame makes any tabs. The new frame then becomes the application services,
    // and pictures are set to fit the window.
    void SetUp() override {
        TabFixture::SetUp();
        frame.reset();
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new CWorkView(mode, nullptr, parent); });
        frame = std::make_unique<PaneRecordingFrame>();
        frame->SetHistoryFile(History());
        ASSERT_TRUE(frame->LoadFrame());
        frame->resize(1200, 800);
        SetAppServices(frame.get());
        savedSizeMode = theSettings.m_nViewerSizeMode;
        theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    }
    // Clears the dialog answerer and the filmstrip's items while the frame still exists, then
    // restores the settings and hooks before the base fixture takes down the rest.
    void TearDown() override {
        SetDialogAnswerer({});
        frame->GetFilmstripBar()->ClearItems();
        theSettings.m_nViewerSizeMode = savedSizeMode;
        SetAppServices(nullptr);
        ListSourceFactory::Install(nullptr);
        TabFixture::TearDown();
    }
    // The cast holds because SetUp replaces the base fixture's frame with a PaneRecordingFrame.
    QStringList& Panes() const { return static_cast<PaneRecordingFrame*>(frame.get())->panes; }
    CWorkView* View() const { return frame->GetActiveWorkView(); }
    CShellListCtrl* List() const { return View()->GetFileList(); }
    QString Current() const { return List()->GetCurrentPath(); }
    bool Browse(const QString& path) { return frame->OpenFolderPath(path, true, 0, 0); }
    bool Enabled(UINT id) const {
        CommandUI ui(id);
        View()->RouteUpdate(ui);
        return ui.enabled;
    }
    void Run(UINT id) { ASSERT_TRUE(View()->RouteCommand(id)) << id; }
    void Select(const QStringList& names) {
        QItemSelectionModel* selection = List()->GetSelectionModel();
        selection->clearSelection();
        // Goes through the list and selects matching rows. Unlike the other fixture's Select, a
        // name that is not there is passed over silently, so a wrong name shows up later as a
        // missing selection.
        for (int i = 0; i < List()->GetItemCount(); ++i)
            if (names.contains(List()->GetItemAt(i)->GetFileName()))
                selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    }
    // Names come in list order and are not sorted, so comparisons with several names depend on
    // that order.
    QStringList Selected() const {
        QStringList names;
        for (int position : List()->GetSelectedPositions())
            names << List()->GetItemAt(position)->GetFileName();
        return names;
    }
    void Link(const QString& link, const QString& target) {
        // QFile::link takes the target first and the link's name second. The target need not
        // exist, which the tests for missing targets rely on.
        ASSERT_TRUE(QFile::link(target, Path(link))) << link.toStdString();
    }
    // Types the text into a box of the active tab's address bar and presses Enter there.
    void TypeInto(QComboBox* box, const QString& text) {
        box->setEditText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    CBreadcrumbBar* Bar() const { return frame->GetActiveChildFrame()->AddressBar(); }
    void TypeAddress(const QString& text) {
        // The address box belongs to the bar's edit mode, so that is switched on before typing.
        Bar()->SetEditMode(true);
        TypeInto(Bar()->GetAddressCombo(), text);
    }
    QRgb ShownCentre() const {
        const CxImage* shown = View()->GetImageWnd()->GetShownImage();
        // Without a picture the result is 0, whose alpha is 0, so it cannot equal an opaque colour
        // from qRgb.
        if (!shown)
            return 0;
        const QImage image = shown->ToQImage();
        // Forces the alpha to opaque, so a picture without an alpha channel still compares equal
        // to a qRgb value.
        return image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000u;
    }
    // The picture window has read the picture and shows the colour.
    bool Shows(QRgb colour) const {
        CImageWnd* window = View()->GetImageWnd();
        // Keeps processing events until loading is over and the centre has the colour, for at most
        // 20 seconds. Both conditions are needed, since the old picture may still be shown while
        // the new one is read.
        return QTest::qWaitFor([&] { return !window->IsLoading() && ShownCentre() == colour; }, 20000);
    }

    int savedSizeMode = 0;
};

TEST_F(FrameShellCommandsTest, FindTargetInThisTabBrowsesAFolderOrSelectsTheFileByItsExactName) {
    MakeDir("p");
    MakeDir("p/sub");
    MakeDir("q");
    // The first two names differ in case alone, so the test needs a file system that keeps them
    // apart.
    for (const char* name : {"q/a.jpg", "q/A.JPG", "q/c.jpg"})
        MakeFile(name);
    Link("p/to-sub", Path("p/sub"));
    Link("p/to-a", Path("q/a.jpg"));
    Link("p/to-A", Path("q/A.JPG"));
    // No file has this exact name. The link dangles, but its folder exists, and c.jpg there is the
    // match when case is ignored.
    Link("p/to-C", Path("q/C.JPG"));
    const struct {
        const char* link;
        const char* folder;
        QStringList selected;
    } cases[] = {{"to-sub", "p/sub", {}},
                 {"to-a", "q", {"a.jpg"}},
                 {"to-A", "q", {"A.JPG"}},
                 // Without case only when no name matches exactly.
                 {"to-C", "q", {"c.jpg"}}};
    for (const auto& c : cases) {
        // Each case starts from the folder of links again, because the command before it moved the
        // list elsewhere.
        ASSERT_TRUE(Browse(Path("p")));
        Select({c.link});
        ASSERT_TRUE(Enabled(kTargetHere)) << c.link;
        Run(kTargetHere);
        EXPECT_EQ(Current(), Path(c.folder)) << c.link;
        EXPECT_EQ(Selected(), c.selected) << c.link;
    }
}

TEST_F(FrameShellCommandsTest, ALinkWhoseFolderIsGoneLeadsNowhere) {
    MakeDir("p");
    MakeDir("gone");
    Link("p/dangling", Path("gone/x.jpg"));
    // Removed after the link was made, so both the file and its folder are missing when the
    // command runs.
    QDir(Path("gone")).removeRecursively();
    ASSERT_TRUE(Browse(Path("p")));
    Select({"dangling"});
    // The entry is still offered: the missing target matters when the command runs, not when its
    // state is asked.
    ASSERT_TRUE(Enabled(kTargetHere));
    const int tabs = int(Tabs().size());
    Run(kTargetHere);
    EXPECT_EQ(Current(), Path("p"));
    EXPECT_EQ(Selected(), QStringList{"dangling"});
    EXPECT_EQ(Tabs().size(), tabs);
}

TEST_F(FrameShellCommandsTest, SeveralLinksOpenATabOrAFileManagerWindowEach) {
    MakeDir("p");
    MakeDir("r");
    MakeDir("s");
    MakeFile("s/t.txt");
    MakeFile("p/plain.txt");
    Link("p/to-r", Path("r"));
    Link("p/to-t", Path("s/t.txt"));
    ASSERT_TRUE(Browse(Path("p")));
    Select({"plain.txt"});
    EXPECT_FALSE(Enabled(kTargetHere));
    EXPECT_FALSE(Enabled(kTargetInNewTab));
    EXPECT_FALSE(Enabled(kTargetInFileManager));
    // A plain file among the links does not disable the commands that take several; it is passed
    // over, so two requests and two tabs are expected below.
    Select({"to-r", "to-t", "plain.txt"});
    EXPECT_FALSE(Enabled(kTargetHere)) << "one link only";
    ASSERT_TRUE(Enabled(kTargetInFileManager));
    {
        RecordingShell shell;
        Run(kTargetInFileManager);
        // The folder is shown as an item, just like the file, and each link makes a request of its
        // own.
        EXPECT_EQ(shell.calls, QStringList({"ShowItems " + Path("r"), "ShowItems " + Path("s/t.txt")}));
    }
    // Kept because View() follows the active tab, and the last check is about the tab the command
    // started from.
    CWorkView* source = View();
    const qsizetype before = Tabs().size();
    ASSERT_TRUE(Enabled(kTargetInNewTab));
    Run(kTargetInNewTab);
    ASSERT_EQ(Tabs().size(), before + 2);
    // New tabs are added at the end, so the old count is the index of the first one and the next
    // index is the second.
    EXPECT_EQ(Tabs()[before]->GetActiveView()->GetFileList()->GetCurrentPath(), Path("r"));
    CShellListCtrl* second = Tabs()[before + 1]->GetActiveView()->GetFileList();
    EXPECT_EQ(second->GetCurrentPath(), Path("s"));
    EXPECT_EQ(second->SelectedName(), "t.txt");
    EXPECT_EQ(source->GetFileList()->GetCurrentPath(), Path("p"));
}

TEST_F(FrameShellCommandsTest, GoOpensTheTypedAddressByWhatItNames) {
    MakeDir("p");
    const QString picture = MakePicture("p/a.jpg");
    const QString text = MakeFile("p/notes.txt");
    ASSERT_TRUE(Browse(Path("p")));
    RecordingFactory factory;
    ListSourceFactory::Install(&factory);

    // A word, a catalogue path and a path that does not exist are the list's to read; a name in
    // the program's working folder is not looked up there.
    const QString workingFolder = QDir::currentPath();
    // Makes a.jpg a name that would resolve against the working folder, so that sending it to the
    // list is a real choice and not the result of a missing file.
    ASSERT_TRUE(QDir::setCurrent(Path("p")));
    for (const QString& typed : {QString("a.jpg"), QString("Category:\\x"), Path("p/gone.jpg")}) {
        TypeAddress(typed);
        EXPECT_EQ(View()->GetMode(), 1) << typed.toStdString();
        // The last path recorded must be the typed text unchanged. With nothing recorded, value()
        // gives an empty string and the check fails instead of reading out of range.
        EXPECT_EQ(factory.paths.value(factory.paths.size() - 1), typed);
    }
    QDir::setCurrent(workingFolder);
    ListSourceFactory::Install(nullptr);

    // An empty box does nothing.
    ASSERT_TRUE(List()->BrowsePath(Path("p")));
    TypeAddress("  ");
    EXPECT_EQ(Current(), Path("p"));

    // Another file goes to the desktop's opener.
    {
        RecordingShell shell;
        TypeAddress(text);
        EXPECT_EQ(shell.calls, QStringList{"open " + text});
        EXPECT_EQ(View()->GetMode(), 1);
    }
    // A folder is browsed; a picture opens in image mode.
    ASSERT_TRUE(List()->BrowsePath(Path(".")));
    TypeAddress(Path("p"));
    EXPECT_EQ(Current(), Path("p"));
    TypeAddress(picture);
    ASSERT_EQ(View()->GetMode(), 2);
    EXPECT_EQ(View()->GetImageWnd()->GetImagePath(), picture);
}

TEST_F(FrameShellCommandsTest, QuickSearchBrowsesItsResultAndAnEmptyBoxDoesNothing) {
    MakeDir("p");
    ASSERT_TRUE(Browse(Path("p")));
    RecordingFactory factory;
    ListSourceFactory::Install(&factory);
    // Blanks alone count as empty: no source is requested and the folder stays.
    TypeInto(Bar()->GetSearchButton(), "   ");
    EXPECT_TRUE(factory.paths.isEmpty());
    EXPECT_EQ(Current(), Path("p"));
    TypeInto(Bar()->GetSearchButton(), "beach");
    // The typed word is prefixed with "QS:" and one backslash, which the literal writes as two.
    // The factory finds no number before the colon and so opens a quick search list.
    EXPECT_EQ(factory.paths, QStringList{"QS:\\beach"});
    EXPECT_EQ(Current(), "QS:\\beach");
}

TEST_F(FrameShellCommandsTest, RefreshRereadsThePictureAndAsksAboutItsEdits) {
    MakeDir("p");
    const QString picture = Path("p/a.png");
    ASSERT_TRUE(Filled(qRgb(200, 30, 30)).save(picture));
    ASSERT_TRUE(Browse(Path("p")));
    EXPECT_TRUE(Enabled(kRefresh));
    ASSERT_TRUE(frame->ViewPictureFile(picture, false));
    ASSERT_EQ(View()->GetMode(), 2);
    EXPECT_TRUE(Shows(qRgb(200, 30, 30)));

    // Overwrites the file behind the red picture being shown, so blue can appear only if the
    // refresh reads the file again.
    ASSERT_TRUE(Filled(qRgb(30, 30, 200)).save(picture));
    EXPECT_TRUE(Enabled(kRefresh));
    Run(kRefresh);
    EXPECT_EQ(View()->GetMode(), 2);
    EXPECT_TRUE(Shows(qRgb(30, 30, 200)));

    // An edit not saved yet: the question comes first, and Cancel keeps it.
    CItemFile* item = View()->GetImageWnd()->GetCurrentItem();
    ASSERT_NE(item, nullptr);
    // The state before the edit is pushed first and the green image set after it, which makes the
    // item modified without touching the file.
    item->PushEditState(item->GetCurrentImage(), 0);
    item->SetCurrentImage(new CxImage(Filled(qRgb(30, 200, 30))), true);
    SendMessage(View()->GetImageWnd(), UM_ITEM_UPDATED);
    ASSERT_TRUE(item->IsModified());
    int prompts = 0;
    SetDialogAnswerer([&prompts](QDialog* dialog) {
        ++prompts;
        // Clicks the button with id 2, the Cancel of the question, and passes on the dialog's
        // result. The counter shows that the question was put once.
        qobject_cast<QAbstractButton*>(GetDlgItem(dialog, 2))->click();
        return dialog->result();
    });
    Run(kRefresh);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(item->IsModified());
    // The same item object must still be shown, as loading the picture anew would lose the edit.
    EXPECT_EQ(View()->GetImageWnd()->GetCurrentItem(), item);
}

TEST_F(FrameShellCommandsTest, PreviewKindsReachThePaneAndItTellsTheirStateUnchecked) {
    MakeDir("p");
    ASSERT_TRUE(Browse(Path("p")));
    auto* bar = qobject_cast<CPreviewBar*>(frame->PaneById(135));
    ASSERT_NE(bar, nullptr);
    CPreviewWnd* host = bar->GetHost();
    ASSERT_NE(host, nullptr);
    for (const PreviewKindCommand& command : kPreviewKindCommands) {
        // The host's own rule disables every kind while it shows no item: the entry's state is
        // what the host answers the view.
        CommandUI ui(command.id);
        frame->Actions()->RouteUpdate(ui);
        EXPECT_TRUE(ui.enabled) << command.id;
        EXPECT_FALSE(ui.checked) << command.id;
    }
    frame->Action(33450)->trigger();
    QCoreApplication::processEvents();
    QWidget* picture = host->KindWindowIfMade(kPreviewImage);
    // The window is looked up without being made, so a null here would mean that the command did
    // not reach the preview host.
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->isHidden());
    // Choosing another kind must hide the picture window, which shows that the kinds replace each
    // other.
    frame->Action(33447)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(picture->isHidden());
    CommandUI ui(33450);
    frame->Actions()->RouteUpdate(ui);
    EXPECT_FALSE(ui.checked);
}

TEST_F(FrameShellCommandsTest, ATabMadeActiveHandsBothPanesItsFocusedItem) {
    MakeDir("p");
    MakeDir("empty");
    MakePicture("p/a.jpg");
    MakePicture("p/b.jpg");
    ASSERT_TRUE(Browse(Path("p")));
    CChildFrame* pictures = frame->GetActiveChildFrame();
    // The focus is put on b.jpg, the second picture, so a tab that merely reported its first item
    // would be noticed.
    List()->SetFocusedPosition(List()->FindItemByName("b.jpg")->GetPosition());
    // The pictures' tab stays open behind this one, which lets the test return to it below.
    ASSERT_TRUE(Browse(Path("empty")));
    Panes().clear();
    // An empty folder has no focused item: the call returns false and neither pane is touched.
    EXPECT_FALSE(View()->UpdateSidePanes());
    EXPECT_TRUE(Panes().isEmpty());

    frame->TabArea()->GroupOf(pictures)->setCurrentWidget(pictures);
    ASSERT_EQ(frame->GetActiveChildFrame(), pictures);
    // Making the tab active may report more than once, so these checks ask for the entries'
    // presence; the direct call below has to give exactly one preview followed by one histogram.
    EXPECT_TRUE(Panes().contains("preview b.jpg"));
    EXPECT_TRUE(Panes().contains("histogram b.jpg"));
    Panes().clear();
    EXPECT_TRUE(View()->UpdateSidePanes());
    EXPECT_EQ(Panes(), QStringList({"preview b.jpg", "histogram b.jpg"}));
}

TEST_F(FrameShellCommandsTest, TheVerbsAndTheWallpaperHaveTheirKeysInEveryLayout) {
    const struct {
        UINT id;
        const char* keys;
    } cases[] = {{kExplorer, "Ctrl+Alt+E"},    {kShellProperties, "Ctrl+Alt+Return"},
                 {kShellOpen, "Ctrl+Shift+O"}, {kShellEdit, "Ctrl+Shift+E"},
                 {33099, "Ctrl+Shift+Alt+W"},  {33100, "Ctrl+Shift+W"},
                 {33101, "Ctrl+Alt+W"},        {kWallpaperRestore, "Alt+W"}};
    for (const auto& c : cases) {
        QAction* action = frame->Action(c.id);
        // Compared as key sequences and not as text, so the spelling of the modifiers does not
        // matter.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.keys))) << c.id;
        // The frame holds the key itself, so it works while no menu shows the entry.
        EXPECT_TRUE(frame->actions().contains(action)) << c.id;
        // Qt shows what follows a tab in an action's text as its shortcut, so a key left there
        // would be display text beside the real shortcut.
        EXPECT_FALSE(action->text().contains('\t')) << c.id;
    }
}

} // namespace
