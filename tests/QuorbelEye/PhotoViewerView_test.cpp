/*
 * Exercises the viewer's commands from end to end: a test opens a picture, runs a command through
 * the view, and checks the document, the photo window, the film strip and the disk together.
 * ViewTest holds the shared steps and replaces message boxes with a hook that records the text and
 * returns a preset answer; other hooks stand in for dialogs, the file manager, the wallpaper tool
 * and the print component. Hooks and clipboard are shared by the whole process, so they are set
 * for a test and cleared afterwards. Pictures must exist before Open, which reads their folder.
 */
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <unistd.h>

#include <gtest/gtest.h>

#include "QBCommon/Backups.h"
#include "QBCommon/TempFiles.h"
#include "QBUtils/LangHelper.h"
#include "Quorbel/catalogue/CCopyCutDataSource.h"
#include "Quorbel/catalogue/ClipboardFiles.h"
#include "Quorbel/image/DesktopWallpaper.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/ui/ModalDialog.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerDoc.h"
#include "QuorbelEye/PhotoViewerView.h"
#include "QuorbelEye/PhotoWnd.h"
#include "platform/MessageBox.h"
#include "platform/PrintLibrary.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellVerbs.h"
#include "support/ImageFixtures.h"
#include "support/ScopedEnvironment.h"
#include "tests/QuorbelEye/ViewerFixture.h"

using namespace viewerfixtures;
using namespace QuorbelEye;

namespace {

// Delivers what is queued now and returns. It does not wait for work that finishes later; tests
// that depend on such work poll for it.
void ProcessEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trash lives below XDG_DATA_HOME, so deleted pictures land in the installation's
        // "xdg" folder, where the tests look for them, and not in the trash of whoever runs them.
        environment.Set("XDG_DATA_HOME", install.Path("xdg").toUtf8());
        // The hook reads boxAnswer at the time of each box, so a test can change the reply after
        // SetUp. A test that expects no message checks that boxes is empty.
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes << request.text;
            return boxAnswer;
        });
    }
    // The hooks hold pointers to this fixture or to a test's locals and are removed first. The
    // clipboard outlives the app, and a leftover picture would enable Paste in a test that expects
    // it to be disabled.
    void TearDown() override {
        SetMessageBoxHook({});
        SetDialogAnswerer({});
        if (app)
            app->ExitInstance();
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->clear();
    }
    // Pictures "pics/<name>" of that size, the folder's files in name order.
    void Pictures(const QStringList& names, int width = 32, int height = 16) {
        for (const QString& name : names)
            install.Picture("pics/" + name, width, height);
    }
    void Open(const QString& name) {
        app = install.Start({install.Path("pics/" + name)});
        ASSERT_TRUE(install.started);
        ASSERT_TRUE(Current());
        ProcessEvents();
    }
    CPhotoViewerView* View() const { return app->Frame()->GetView(); }
    CPhotoViewerDoc* Doc() const { return app->GetDocument(); }
    PhotoItem* Current() const { return Doc()->GetCurrentItem(); }
    QString CurrentName() const { return Current() ? Current()->GetFileName() : QString(); }
    int Count() const { return Doc()->GetFolder() ? Doc()->GetFolder()->GetCount() : 0; }
    // Returns whether the view ran the command. Events are processed before the return, so callers
    // can check windows and strip at once.
    bool Run(UINT id) {
        const bool ran = View()->RunCommand(id);
        ProcessEvents();
        return ran;
    }
    QString Pic(const QString& name) const { return install.Path("pics/" + name); }

    ScopedEnvironment environment;
    ViewerInstallation install;
    std::unique_ptr<TestViewerApp> app;
    QStringList boxes;
    int boxAnswer = IDYES;
};

// --- Commands, keys, enable rules ---------------------------------------------------------------

TEST_F(ViewTest, TheViewOwnsThePhotoWindowAndTakesItsMessages) {
    Pictures({"a.png", "b.png"});
    Open("a.png");
    EXPECT_EQ(View()->GetPhotoWnd()->parentWidget(), View());
    EXPECT_EQ(app->Frame()->View(), View());
    EXPECT_EQ(View()->GetPhotoWnd()->GetItem(), Current());
    // A click in the film strip names the item to show.
    PhotoItem* b = Doc()->GetFolder()->GetItemAt(1);
    // The item travels as a pointer in the last argument, so it must belong to the folder still
    // loaded. The checks follow directly, with no event processing in between, because the message
    // is handled before the call returns.
    SendMessage(View(), UM_STRIP_SHOW_ITEM, 0, LPARAM(b));
    EXPECT_EQ(Current(), b);
    EXPECT_EQ(View()->GetPhotoWnd()->GetItem(), b);
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith("b.png - "));
}

TEST_F(ViewTest, TheAcceleratorsNameTheirCommands) {
    Pictures({"a.png"});
    Open("a.png");
    // Collects the shortcuts from the view's actions, keyed by their portable text, which does not
    // vary with the language or platform. An action may have several: Right and PgDown both lead
    // to 32774.
    QHash<QString, UINT> keys;
    for (QAction* action : View()->actions())
        for (const QKeySequence& key : action->shortcuts())
            keys.insert(key.toString(QKeySequence::PortableText), CommandActions::CommandIdOf(action));
    // The ids are written as numbers on purpose of comparison, so a constant that changes its
    // value fails here even if the code still agrees with itself.
    const QList<std::pair<const char*, UINT>> expected = {{"Ctrl+C", 57634},
                                                          {"Ctrl+X", 57635},
                                                          {"Ctrl+V", 57637},
                                                          {"Ctrl+O", 57601},
                                                          {"Ctrl+P", 57607},
                                                          {"Ctrl+S", 57604},
                                                          {"Del", 32789},
                                                          {"Home", 32776},
                                                          {"End", 32777},
                                                          {"PgDown", 32774},
                                                          {"Right", 32774},
                                                          {"PgUp", 32775},
                                                          {"Left", 32775},
                                                          {"Up", 32787},
                                                          {"Down", 32788},
                                                          {"/", 32795},
                                                          {"Return", 32771},
                                                          {"F6", 32815},
                                                          {"Ctrl+E", 32813},
                                                          {"Ctrl+M", 32794},
                                                          {"Ctrl+Shift+L", 32790},
                                                          {"Ctrl+Shift+R", 32791},
                                                          {"Ctrl+Alt+E", 32805},
                                                          {"Ctrl+Alt+Return", 32806},
                                                          {"Ctrl+Alt+Shift+W", 32820},
                                                          {"Ctrl+Shift+W", 32821},
                                                          {"Ctrl+Alt+W", 32822},
                                                          {"Alt+*", 32830}};
    // A key without an action yields 0, which matches no row.
    for (const auto& [key, id] : expected)
        EXPECT_EQ(keys.value(key), id) << key;
}

TEST_F(ViewTest, TheEnableAndCheckRules) {
    Pictures({"a.png"});
    Open("a.png");
    // Asks for a command's state the way a menu would, by routing a CommandUI through the view's
    // actions. The pair holds enabled first and checked second.
    const auto state = [this](UINT id) {
        CommandUI ui(id);
        View()->GetActions()->RouteUpdate(ui);
        return std::pair{ui.enabled, ui.checked};
    };
    for (UINT id : {ID_EDIT_CUT, ID_NO_HANDLER})
        EXPECT_FALSE(state(id).first) << id << " has no handler";
    for (UINT id :
         {ID_VIEW_NEXT, ID_IMAGE_DELETE, ID_IMAGE_BROWSE, ID_FILE_PRINT, ID_EDIT_COPY, ID_VIEW_SLIDESHOW})
        EXPECT_TRUE(state(id).first) << id;
    EXPECT_FALSE(state(ID_EDIT_PASTE).first) << "nothing on the clipboard";
    QGuiApplication::clipboard()->setText("words");
    EXPECT_FALSE(state(ID_EDIT_PASTE).first) << "text is neither a picture nor files";
    QGuiApplication::clipboard()->setImage(fixtures::Gradient(8, 8));
    EXPECT_TRUE(state(ID_EDIT_PASTE).first);

    // Option 0 means the wheel zooms and 1 means it navigates, so the two commands act as a pair
    // of radio items: running one sets the option from which both take their check mark.
    theSettings.SetPhotoViewMouseWheelOpt(0);
    EXPECT_TRUE(state(ID_WHEEL_ZOOM).second);
    EXPECT_FALSE(state(ID_WHEEL_NAVIGATE).second);
    EXPECT_TRUE(Run(ID_WHEEL_NAVIGATE));
    EXPECT_EQ(theSettings.m_nPhotoViewMouseWheelOpt, 1);
    EXPECT_TRUE(state(ID_WHEEL_NAVIGATE).second);

    // The lock's starting value comes from the settings, so the test reads it and expects the
    // opposite after the command instead of assuming on or off.
    const bool locked = theSettings.m_nPhotoViewLock != 0;
    EXPECT_EQ(state(ID_VIEW_ZOOMLOCK).second, locked);
    EXPECT_TRUE(Run(ID_VIEW_ZOOMLOCK));
    EXPECT_EQ(state(ID_VIEW_ZOOMLOCK).second, !locked);

    // Without a current item the item commands refuse to run.
    View()->GetPhotoWnd()->DropItem();
    Doc()->SetCurrentItem(nullptr);
    // RunCommand itself has to refuse, since a command can arrive without its enabled state being
    // asked first. The file check below shows that Delete did nothing.
    for (UINT id : {ID_IMAGE_DELETE, ID_IMAGE_BROWSE, ID_FILE_PRINT, ID_EDIT_COPY, ID_VIEW_SLIDESHOW})
        EXPECT_FALSE(Run(id)) << id;
    EXPECT_TRUE(QFileInfo::exists(Pic("a.png")));
}

TEST_F(ViewTest, KeysRunTheirCommandsUnlessDisabled) {
    Pictures({"a.png", "b.png", "c.png"});
    Open("a.png");
    app->Frame()->show();
    app->Frame()->activateWindow();
    // Qt matches shortcuts for the active window, so keys sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->Frame()));
    // From a.png, End goes to position 2 and Left back to 1, which shows two different commands
    // arriving through their keys.
    QTest::keyClick(View()->GetPhotoWnd(), Qt::Key_End);
    ProcessEvents();
    EXPECT_EQ(CurrentName(), "c.png");
    QTest::keyClick(View()->GetPhotoWnd(), Qt::Key_Left);
    ProcessEvents();
    EXPECT_EQ(CurrentName(), "b.png");
    // Paste is disabled with nothing on the clipboard: its key does nothing.
    QTest::keyClick(View()->GetPhotoWnd(), Qt::Key_V, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(boxes.isEmpty());
}

// --- Navigation -----------------------------------------------------------------------------------

struct NavigationCase {
    // Becomes part of the test's name, so it must be unique in the list and consist of letters,
    // digits or underscores.
    const char* name;
    int pictures;
    int start;
    QList<UINT> commands;
    // Needs as many entries as commands, because the loop uses one index for both lists.
    QList<int> shown; // the current position after each command
};

class NavigationTest : public ViewTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, ShowsThePositions) {
    const NavigationCase& test = GetParam();
    QStringList names;
    // Numbered names make the position equal the number: with three pictures, start 1 opens
    // p1.png.
    for (int i = 0; i < test.pictures; ++i)
        names << QString("p%1.png").arg(i);
    Pictures(names);
    // The plate lies in a folder of its own so that it does not count as one of the pictures.
    install.Picture("plates/hit_bg.png", 220, 56);
    Open(names[test.start]);
    // The end notice needs its plate to show, and the wrap needs the notice shown.
    View()->GetPhotoWnd()->SetNoticePlatePath(install.Path("plates/hit_bg.png"));
    for (int i = 0; i < test.commands.size(); ++i) {
        Run(test.commands[i]);
        EXPECT_EQ(Current()->GetPosition(), test.shown[i]) << "after command " << i;
        EXPECT_EQ(View()->GetPhotoWnd()->GetItem(), Current());
    }
}

// Traced for "NextOnTheLast", which starts at 1 of 0 to 2: the first press reaches 2, the second
// stays there and shows the notice, the third wraps to 0, the fourth gives 1. The First and Last
// commands do not wrap, however often they are repeated.
INSTANTIATE_TEST_SUITE_P(
    View, NavigationTest,
    ::testing::Values(
        // On the last the first press shows the notice; the second wraps to the first.
        NavigationCase{
            "NextOnTheLast", 3, 1, {ID_VIEW_NEXT, ID_VIEW_NEXT, ID_VIEW_NEXT, ID_VIEW_NEXT}, {2, 2, 0, 1}},
        NavigationCase{
            "PreviousOnTheFirst", 3, 1, {ID_VIEW_PREVIOUS, ID_VIEW_PREVIOUS, ID_VIEW_PREVIOUS}, {0, 0, 2}},
        // A step between resets the notice: the end shows it again first.
        NavigationCase{"TheNoticeIsFreshAfterAStep",
                       3,
                       2,
                       {ID_VIEW_NEXT, ID_VIEW_PREVIOUS, ID_VIEW_NEXT, ID_VIEW_NEXT},
                       {2, 1, 2, 2}},
        NavigationCase{"OnePictureStays",
                       1,
                       0,
                       {ID_VIEW_NEXT, ID_VIEW_NEXT, ID_VIEW_PREVIOUS, ID_VIEW_LAST},
                       {0, 0, 0, 0}},
        NavigationCase{
            "FirstAndLast", 4, 1, {ID_VIEW_LAST, ID_VIEW_LAST, ID_VIEW_FIRST, ID_VIEW_FIRST}, {3, 3, 0, 0}}),
    [](const ::testing::TestParamInfo<NavigationCase>& info) { return std::string(info.param.name); });

TEST_F(ViewTest, NavigationIsIgnoredDuringASlideShow) {
    // Starting from the middle of three matters: outside a slide show each of the four commands
    // would leave b.png, so an ignored command can be told from one at its limit.
    Pictures({"a.png", "b.png", "c.png"});
    Open("b.png");
    EXPECT_TRUE(Run(ID_VIEW_SLIDESHOW));
    EXPECT_TRUE(app->Frame()->isFullScreen());
    for (UINT id : {ID_VIEW_NEXT, ID_VIEW_PREVIOUS, ID_VIEW_FIRST, ID_VIEW_LAST}) {
        Run(id);
        EXPECT_EQ(CurrentName(), "b.png") << id;
    }
}

// --- Delete ---------------------------------------------------------------------------------------

TEST_F(ViewTest, DeletingTheOnlyPictureLeavesAnEmptyUntitledWindow) {
    Pictures({"a.png"});
    Open("a.png");
    EXPECT_TRUE(Run(ID_IMAGE_DELETE));
    EXPECT_EQ(boxes.size(), 1) << "the confirmation";
    EXPECT_FALSE(QFileInfo::exists(Pic("a.png")));
    // The desktop trash keeps deleted files under Trash/files in the data folder. Finding the
    // picture there shows it was moved and not erased.
    EXPECT_TRUE(QFileInfo::exists(install.Path("xdg/Trash/files/a.png"))) << "in the trash";
    // The folder, the document and the photo window each refer to the item, and each has to let go
    // of it before it is freed.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(View()->GetPhotoWnd()->GetItem(), nullptr);
    const QString untitled = GetLangText("ID_UNTITLED", "QUORBEL", "Untitled");
    EXPECT_TRUE(app->Frame()->windowTitle().startsWith(untitled)) << qPrintable(app->Frame()->windowTitle());
}

TEST_F(ViewTest, DeletingTheLastOfFiveShowsTheFourthAndNeverCachesTheDeleted) {
    Pictures({"a.png", "b.png", "c.png", "d.png", "e.png"});
    // Opening d.png and stepping to e.png makes d the neighbour shown before, to which the view
    // must return once the last picture is gone.
    Open("d.png");
    Run(ID_VIEW_NEXT);
    ASSERT_EQ(CurrentName(), "e.png");
    // Kept for comparison alone. After the delete the item no longer exists, so the pointer must
    // not be followed.
    PhotoItem* deleted = Current();
    EXPECT_TRUE(Run(ID_IMAGE_DELETE));
    EXPECT_EQ(CurrentName(), "d.png");
    EXPECT_EQ(Count(), 4);
    // Four pictures remain at positions 0 to 3, and d.png is the last of them.
    EXPECT_EQ(app->Frame()->GetFilmStrip()->GetCurrentPosition(), 3);
    EXPECT_FALSE(ImageMemoryCache::GetInstance()->GetItems().contains(deleted)) << "a freed item";
    EXPECT_TRUE(QFileInfo::exists(install.Path("xdg/Trash/files/e.png")));
}

TEST_F(ViewTest, ADeclinedDeleteChangesNothing) {
    Pictures({"a.png", "b.png"});
    Open("a.png");
    // The box still appears, which the count of one confirms, but nothing may change after a No.
    boxAnswer = IDNO;
    Run(ID_IMAGE_DELETE);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(Pic("a.png")));
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(CurrentName(), "a.png");
}

// --- Rotate ---------------------------------------------------------------------------------------

TEST_F(ViewTest, RotatingAPngTwiceKeepsTheFirstBackupOnly) {
    Pictures({"a.png"}, 30, 20);
    Open("a.png");
    // Read before the first turn, as the file is rewritten in place. Two right turns take 30 by 20
    // to 20 by 30 and back, so the size alone could not tell the original from the result.
    const QByteArray original = fixtures::ReadFile(Pic("a.png"));
    Run(ID_IMAGE_ROTATE_RIGHT);
    QImage turned(Pic("a.png"));
    EXPECT_EQ(turned.size(), QSize(20, 30));
    EXPECT_EQ(QSize(Current()->GetWidth(), Current()->GetHeight()), QSize(20, 30));
    Run(ID_IMAGE_ROTATE_RIGHT);
    EXPECT_EQ(QImage(Pic("a.png")).size(), QSize(30, 20));
    EXPECT_EQ(fixtures::ReadFile(GetBackupFile(Pic("a.png"))), original) << "the first backup stays";
    // A second backup would hold the picture already turned once; a single file shows that the
    // later turn neither added nor replaced one.
    EXPECT_EQ(QDir(QFileInfo(GetBackupFile(Pic("a.png"))).absolutePath()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ViewTest, AJpegIsTurnedUprightThenRotatedAsAReferenceTurn) {
    QDir().mkpath(install.Path("pics"));
    const QImage source = fixtures::Gradient(64, 32);
    const QByteArray jpeg = fixtures::EncodeJpeg(source);
    ASSERT_TRUE(
        fixtures::WriteFile(Pic("a.jpg"), fixtures::WithExif(jpeg, fixtures::ExifSegment(6, QSize(64, 32)))));
    // The reference is the decoded JPEG and not the source image, so the loss of the first
    // encoding is on both sides of the comparison.
    const QImage decoded = QImage::fromData(jpeg);
    Open("a.jpg");
    Run(ID_IMAGE_ROTATE_LEFT);
    // Orientation 6 turns right to stand upright; the left turn brings it back.
    CxImage result;
    // Loads the file from disk, since the shown picture could be right while the written one is
    // wrong.
    ASSERT_TRUE(result.Load(Pic("a.jpg"), CXIMAGE_FORMAT_JPG));
    const QImage pixels = result.GetQImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pixels.size(), QSize(64, 32));
    // JPEG is lossy, so a small difference is allowed where exact equality might fail.
    EXPECT_LE(fixtures::MaxDifference(pixels, decoded.convertToFormat(QImage::Format_RGB32)), 8);
    EXPECT_EQ(View()->GetPhotoWnd()->GetItem(), Current());
    // The item's facts are read again with the turned file.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return QSize(Current()->GetWidth(), Current()->GetHeight()) == QSize(64, 32); }));

    Run(ID_IMAGE_ROTATE_RIGHT);
    ASSERT_TRUE(result.Load(Pic("a.jpg"), CXIMAGE_FORMAT_JPG));
    QTransform right;
    // In Qt's image coordinates a positive angle turns clockwise, which matches the right turn of
    // the command.
    right.rotate(90);
    EXPECT_LE(fixtures::MaxDifference(result.GetQImage().convertToFormat(QImage::Format_RGB32),
                                      decoded.transformed(right).convertToFormat(QImage::Format_RGB32)),
              8);
}

struct RefusedTurn {
    const char* name;
    const char* file;
    // Also selects the content: a JPEG with write permission removed when true, a three-page TIFF
    // when false.
    bool readOnly;
    int width; // of the picture shown
};

class RefusedTurnTest : public ViewTest, public ::testing::WithParamInterface<RefusedTurn> {};

// No backup, the file and the display as they were, no message.
TEST_P(RefusedTurnTest, LeavesEverythingAsItWas) {
    const RefusedTurn& test = GetParam();
    // File permissions do not stop root from writing, so the read-only case would prove nothing
    // there.
    if (test.readOnly && geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    QDir().mkpath(install.Path("pics"));
    // Wider than high, so a single turn would change the shown width from 16 to 8.
    const QImage page = fixtures::Gradient(16, 8);
    const QString path = Pic(test.file);
    ASSERT_TRUE(fixtures::WriteFile(path, test.readOnly ? fixtures::EncodeJpeg(page)
                                                        : fixtures::MultiPageTiff({page, page, page})));
    if (test.readOnly)
        QFile(path).setPermissions(QFileDevice::ReadOwner);
    Open(test.file);
    const QByteArray before = fixtures::ReadFile(path);
    for (UINT id : {ID_IMAGE_ROTATE_LEFT, ID_IMAGE_ROTATE_RIGHT})
        Run(id);
    EXPECT_EQ(fixtures::ReadFile(path), before);
    // The refusal has to come before the backup is made, or a file that was not turned would leave
    // one behind.
    EXPECT_FALSE(QFileInfo::exists(GetBackupFile(path)));
    EXPECT_EQ(View()->GetPhotoWnd()->GetPicture()->GetWidth(), test.width);
    EXPECT_TRUE(boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(View, RefusedTurnTest,
                         ::testing::Values(RefusedTurn{"ThreePageTiff", "three.tif", false, 16},
                                           RefusedTurn{"ReadOnlyJpeg", "locked.jpg", true, 16}),
                         [](const ::testing::TestParamInfo<RefusedTurn>& info) {
                             return std::string(info.param.name);
                         });

// --- The main program -----------------------------------------------------------------------------

TEST_F(ViewTest, BrowseAndEditHandThePathWholeToTheMainProgram) {
    const QString record = install.Path("args.txt");
    // A shell script takes the place of the main program and writes its first two arguments on a
    // line each. It writes to a ".part" file and renames it, so the waiting loop below cannot find
    // the record half written.
    WriteText(install.Program() + "Quorbel",
              QString("#!/bin/sh\nprintf '%s\\n' \"$1\" \"$2\" > '%1.part' && mv '%1.part' '%1'\n")
                  .arg(record)
                  .toUtf8());
    QFile(install.Program() + "Quorbel")
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Spaces in both folder and file name show whether the path arrives as one argument; split at
    // the spaces, the script would see only its beginning.
    install.Picture("pics/a b/x y.jpg", 16, 16);
    app = install.Start({install.Path("pics/a b/x y.jpg")});
    ASSERT_TRUE(Current());
    for (const auto& [id, flag] : {std::pair{ID_IMAGE_BROWSE, "/b"}, {ID_IMAGE_EDIT, "/e"}}) {
        // Removes the record of the previous round, which would otherwise end the wait at once and
        // be compared with the wrong flag.
        QFile::remove(record);
        EXPECT_TRUE(Run(id));
        QElapsedTimer waited;
        waited.start();
        // The program runs as a process of its own and Run returns without its result. The loop
        // gives it up to twenty seconds, and the comparison below fails if nothing was written.
        while (!QFileInfo::exists(record) && waited.elapsed() < 20000)
            QThread::msleep(10);
        EXPECT_EQ(fixtures::ReadFile(record),
                  QString("%1\n%2\n").arg(flag, Current()->GetTargetPath()).toUtf8());
    }
}

TEST_F(ViewTest, TheFileManagerShowsTheFileOrItsProperties) {
    QStringList calls;
    SetShellLauncher({{},
                      [&calls](const QString& method, const QStringList& uris) {
                          // Notes the method and addresses and reports success, so no file manager
                          // opens.
                          calls << method + " " + uris.join(' ');
                          return true;
                      },
                      [] { return true; }});
    Pictures({"a b.png"});
    Open("a b.png");
    EXPECT_TRUE(Run(ID_IMAGE_EXPLORER));
    EXPECT_TRUE(Run(ID_IMAGE_PROPERTIES));
    // Taken back before calls goes out of scope, because the launcher holds a reference to it.
    SetShellLauncher({});
    // Full encoding turns the space into "%20", so the address ends in "a%20b.png".
    const QString uri = QUrl::fromLocalFile(Pic("a b.png")).toString(QUrl::FullyEncoded);
    EXPECT_EQ(calls, (QStringList{"ShowItems " + uri, "ShowItemProperties " + uri}));
}

TEST_F(ViewTest, TheWallpaperCommandsGiveTheirStyles) {
    // The desktop's name decides which tool sets the wallpaper. With GNOME fixed, the test gets
    // the same commands on any machine.
    environment.Set("XDG_CURRENT_DESKTOP", "GNOME");
    QStringList calls;
    // Stands in for running the tool: it records the arguments, clears the output and reports
    // success, so the real desktop stays as it is.
    SetWallpaperCommandRunner([&calls](const QString&, const QStringList& arguments, QString* output) {
        calls << arguments.join(' ');
        if (output)
            output->clear();
        return true;
    });
    Pictures({"a.png"});
    Open("a.png");
    // The command after the centred one tiles the picture, which GNOME calls "wallpaper" in its
    // picture-options setting.
    EXPECT_TRUE(Run(ID_WALLPAPER_CENTER + 1));
    SetWallpaperCommandRunner(nullptr);
    EXPECT_TRUE(QFileInfo::exists(DesktopWallpaperPath()));
    EXPECT_TRUE(calls.join('\n').contains("picture-options wallpaper"))
        << "tiled: " << qPrintable(calls.join('\n'));
}

// --- Print ----------------------------------------------------------------------------------------

class RecordingPrintLibrary : public PrintLibrary {
public:
    // Keeps a reference to the caller's list, so the list must outlive the library object.
    // PrintTest holds it as a member and removes the factory in TearDown.
    RecordingPrintLibrary(QPrinter* printer, QWidget* parent, QStringList& printed)
        : PrintLibrary(printer, parent), m_printed(printed) {}
    int PrintImage(const QString& path) override {
        m_printed << path;
        // Has to be checked during printing, because a temporary file is gone by the time the
        // command returns. The base class then prints for real, into the PDF.
        EXPECT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);
        return PrintLibrary::PrintImage(path);
    }

private:
    QStringList& m_printed;
};

class PrintTest : public ViewTest {
protected:
    // The base class goes first, as it prepares the environment and message boxes. The dialog hook
    // accepts at once and directs the printer to a PDF file, so neither a dialog nor a real
    // printer is needed.
    void SetUp() override {
        ViewTest::SetUp();
        SetPrintDialogHook([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(install.Path("out.pdf"));
            return int(QDialog::Accepted);
        });
        SetPrintLibraryFactory([this](QPrinter* printer, QWidget* parent) -> std::unique_ptr<PrintLibrary> {
            // An empty pointer means the component could not be created. The flag is read at each
            // call, so a test can set it after the app has started.
            if (failing)
                return nullptr;
            return std::make_unique<RecordingPrintLibrary>(printer, parent, printed);
        });
    }
    // Both hooks hold a pointer to this fixture and are removed before the base class ends the
    // app.
    void TearDown() override {
        SetPrintLibraryFactory({});
        SetPrintDialogHook({});
        ViewTest::TearDown();
    }
    QStringList printed;
    bool failing = false;
};

TEST_F(PrintTest, AGifPrintsAsItselfAndATargaThroughATemporaryPng) {
    QDir().mkpath(install.Path("pics"));
    ASSERT_TRUE(CxImage(fixtures::Gradient(16, 8)).Save(Pic("a.gif"), CXIMAGE_FORMAT_GIF));
    ASSERT_TRUE(fixtures::WriteFile(Pic("b.tga"), fixtures::Tga(fixtures::Gradient(16, 8))));
    Open("a.gif");
    EXPECT_TRUE(Run(ID_FILE_PRINT));
    // A GIF goes to the library under its own path, with no copy made.
    EXPECT_EQ(printed, QStringList{Pic("a.gif")});
    EXPECT_GT(QFileInfo(install.Path("out.pdf")).size(), 0);
    Run(ID_VIEW_NEXT);
    ASSERT_EQ(CurrentName(), "b.tga");
    Run(ID_FILE_PRINT);
    ASSERT_EQ(printed.size(), 2);
    // A Targa is converted first, so the library sees a PNG in the temporary folder instead of
    // b.tga.
    EXPECT_TRUE(printed[1].startsWith(QBTempPath())) << qPrintable(printed[1]);
    EXPECT_TRUE(printed[1].endsWith(".png"));
    EXPECT_FALSE(QFileInfo::exists(printed[1])) << "deleted after printing";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PrintTest, AFailingComponentShowsOneBox) {
    Pictures({"a.png"});
    Open("a.png");
    failing = true;
    Run(ID_FILE_PRINT);
    // One box and no printed path: the failure is reported once and nothing is handed over for
    // printing.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("WIA")) << qPrintable(boxes[0]);
    EXPECT_TRUE(printed.isEmpty());
}

// --- Clipboard ------------------------------------------------------------------------------------

TEST_F(ViewTest, CopyOffersTheFileAsACopyThatPastesTwice) {
    Pictures({"a.png"});
    Open("a.png");
    EXPECT_TRUE(Run(ID_EDIT_COPY));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(ReadClipboardFiles(data), QStringList{Pic("a.png")});
    EXPECT_FALSE(ReadClipboardCut(data));
    // In this clipboard format the first line says "copy" or "cut" and the addresses follow, which
    // lets other programs tell the two apart.
    EXPECT_TRUE(data->data(kGnomeCopiedFilesFormat).startsWith("copy\n"));
    // Pasted into its own folder, each copy takes a free name beside it.
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    // Saved before the next paste, since GetPastedPaths tells about the latest one.
    const QStringList first = View()->GetPastedPaths();
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    const QStringList second = View()->GetPastedPaths();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(first, second);
    for (const QString& path : first + second) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), install.Path("pics"));
        EXPECT_EQ(fixtures::ReadFile(path), fixtures::ReadFile(Pic("a.png")));
    }
    EXPECT_EQ(Count(), 3);
    // The original and two copies make three pictures, and the one pasted last is shown.
    EXPECT_EQ(Current()->GetTargetPath(), second[0]);
    EXPECT_TRUE(HasClipboardFiles(QGuiApplication::clipboard()->mimeData())) << "a copy stays";
}

TEST_F(ViewTest, ACutFileMovesInShowsAndEmptiesTheClipboard) {
    Pictures({"a.png"});
    install.Picture("elsewhere/moved.png", 10, 10);
    Open("a.png");
    // The flag true marks the files as cut. The clipboard takes ownership of the data object, so
    // the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(
        new CCopyCutDataSource(MakeFileUrlList({install.Path("elsewhere/moved.png")}), true));
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_FALSE(QFileInfo::exists(install.Path("elsewhere/moved.png")));
    EXPECT_TRUE(QFileInfo::exists(Pic("moved.png")));
    EXPECT_EQ(CurrentName(), "moved.png");
    EXPECT_EQ(View()->GetPhotoWnd()->GetItem(), Current());
    EXPECT_EQ(app->Frame()->GetFilmStrip()->GetCurrentPosition(), Current()->GetPosition());
    // The file has left its old place, so an offer that stayed on the clipboard would point to
    // nothing on a second paste.
    EXPECT_FALSE(HasClipboardFiles(QGuiApplication::clipboard()->mimeData()));
}

TEST_F(ViewTest, AnExistingNameGivesOneThenTwo) {
    Pictures({"a.png", "b.png"});
    install.Picture("elsewhere/b.png", 10, 10);
    Open("a.png");
    // Copies a file whose name is taken, together with a folder. The first free number is used, so
    // pasting twice gives "b (1).png" and then "b (2).png", and the existing b.png is not
    // overwritten.
    QGuiApplication::clipboard()->setMimeData(new CCopyCutDataSource(
        MakeFileUrlList({install.Path("elsewhere/b.png"), install.Path("elsewhere")}), false));
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(View()->GetPastedPaths(), QStringList{Pic("b (1).png")}) << "the folder is left out";
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(View()->GetPastedPaths(), QStringList{Pic("b (2).png")});
    EXPECT_EQ(CurrentName(), "b (2).png");
    EXPECT_TRUE(QFileInfo::exists(install.Path("elsewhere/b.png")));
}

TEST_F(ViewTest, PastedFilesThatAreNoPicturesArePlacedAndThePictureShows) {
    Pictures({"a.png"});
    WriteText(install.Path("elsewhere/notes.txt"), "words");
    install.Picture("elsewhere/c.png", 10, 10);
    Open("a.png");
    // Both files are copied into the folder, but the list takes pictures alone: a.png and c.png
    // make two. The current item must therefore come from the pasted pictures and not simply be
    // the first pasted path.
    QGuiApplication::clipboard()->setMimeData(new CCopyCutDataSource(
        MakeFileUrlList({install.Path("elsewhere/notes.txt"), install.Path("elsewhere/c.png")}), false));
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(View()->GetPastedPaths(), (QStringList{Pic("notes.txt"), Pic("c.png")}));
    EXPECT_EQ(CurrentName(), "c.png");
    EXPECT_EQ(Count(), 2) << "the text file is no picture of the list";
}

// The strip's thumbnail pass reads the list: it stops before Delete and Paste change it.
TEST_F(ViewTest, DeleteAndPasteDuringAThumbnailPassAreClean) {
    QStringList names;
    // Two digits keep the order by name equal to the order by number; without the zero, "p10"
    // would sort before "p2".
    for (int i = 0; i < 40; ++i)
        names << QString("p%1.png").arg(i, 2, 10, QChar('0'));
    // Forty larger pictures give the thumbnail pass enough work that it may still be running when
    // the list changes.
    Pictures(names, 400, 300);
    Open("p20.png");
    EXPECT_TRUE(Run(ID_IMAGE_DELETE));
    EXPECT_EQ(Count(), 39);
    // The next picture moves up into the place of the deleted one, unlike at the end of the list,
    // where the one before is shown.
    EXPECT_EQ(CurrentName(), "p21.png");
    EXPECT_TRUE(Run(ID_EDIT_COPY));
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    EXPECT_EQ(Count(), 40);
    // Ends the pass before the fixture takes the app and its items down.
    app->Frame()->GetFilmStrip()->StopWorker();
}

TEST_F(ViewTest, ACutInTheSameFolderIsNotPasted) {
    Pictures({"a.png"});
    Open("a.png");
    // Moving a file into the folder it is already in would mean replacing it with itself, so the
    // paste does nothing and the file stays.
    QGuiApplication::clipboard()->setMimeData(new CCopyCutDataSource(MakeFileUrlList({Pic("a.png")}), true));
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(View()->GetPastedPaths().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Pic("a.png")));
    EXPECT_EQ(Count(), 1);
}

TEST_F(ViewTest, APastedPictureIsSavedInTheLastFormatAtTheStripsEnd) {
    Pictures({"a.png", "b.png"});
    Open("a.png");
    // Picture data from the clipboard has no file and so no format of its own; the last saved one
    // decides the proposed extension.
    app->SetLastSaveFormat(CXIMAGE_FORMAT_BMP);
    QString offered;
    // Accepts the dialog as it stands and notes the proposed path, so the file is saved under
    // exactly that name.
    SetDialogAnswerer([&offered](QDialog* dialog) {
        offered = static_cast<QFileDialog*>(dialog)->selectedFiles().value(0);
        return int(QDialog::Accepted);
    });
    QGuiApplication::clipboard()->setImage(fixtures::Gradient(12, 10));
    EXPECT_TRUE(Run(ID_EDIT_PASTE));
    // The proposed name is a translated text, so the test looks it up in the same way and does not
    // depend on the language in use.
    const QString base = GetLangText("ID_NEW_CLIPBOARDIMAGE", QString(), "Clipboard Image");
    EXPECT_EQ(QFileInfo(offered).fileName(), base + ".bmp") << qPrintable(offered);
    ASSERT_TRUE(QFileInfo::exists(Pic(base + ".bmp")));
    EXPECT_EQ(QImage(Pic(base + ".bmp")).size(), QSize(12, 10));
    EXPECT_EQ(CurrentName(), base + ".bmp");
    // With a.png and b.png already listed, the new picture makes three and stands at position 2,
    // and the strip has to mark that same place.
    EXPECT_EQ(Current()->GetPosition(), Count() - 1);
    EXPECT_EQ(app->Frame()->GetFilmStrip()->GetCurrentPosition(), Count() - 1);
}

} // namespace
