/*
 * Opens tabs through the frame's different entry points, by path, shell list, picture, scan or
 * restored location, and checks the mode, title, menu and logged calls that result. Where a whole
 * call list is compared, an extra, dropped or swapped call fails the test, so a deliberate change
 * of order in the frame or view has to be made here too. Further tests cover document titles, the
 * shortening of tab labels and the sharing of tab icons.
 */
#include <QFont>
#include <QFontMetrics>
#include <QTabBar>
#include <functional>

#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/QuorbelDoc.h"
#include "TabFixture.h"
#include "platform/shell/ShellIcons.h"

namespace {

// The using declarations make two protected fixture members public, so that the lambdas in the
// case table can reach them through a TabsTest reference.
class TabsTest : public TabFixture {
public:
    using TabFixture::frame;
    using TabFixture::Path;
};

// One opening that must fail. Openings that return a tab are compared with null inside the lambda,
// so each case answers with a plain bool.
struct NothingCase {
    const char* name;
    std::function<bool(TabsTest&)> open;
};

} // namespace

TEST_F(TabsTest, OpeningsThatNameNothingOpenableMakeNoTab) {
    MakeDir("photos");
    // The file really exists, so the cases using it are refused for what it is and not because it
    // is missing.
    MakeFile("photos/readme.txt");
    const NothingCase cases[] = {
        {"empty folder path", [](TabsTest& t) { return t.frame->OpenFolderPath("", true, 0, 0); }},
        {"file in a missing folder",
         [](TabsTest& t) { return t.frame->OpenPathInNewTab(t.Path("gone/a.jpg")); }},
        {"text file to view",
         [](TabsTest& t) { return t.frame->ViewPictureFile(t.Path("photos/readme.txt"), true); }},
        {"text file to edit", [](TabsTest& t) { return t.frame->EditPicture(t.Path("photos/readme.txt")); }},
        {"text file at start-up",
         [](TabsTest& t) { return t.frame->ShowPictureAtStartup(t.Path("photos/readme.txt")); }},
        {"file as a folder",
         [](TabsTest& t) {
             // The temporary owner lives until the end of the full expression, so the raw list
             // stays valid during the call.
             return t.frame->OpenFolderInNewTab(ListOf(t.Path("photos/readme.txt")).get(), -1, 0, 0);
         }},
        {"file as a restored folder",
         [](TabsTest& t) {
             return t.frame->RestoreFolderTab(ListOf(t.Path("photos/readme.txt")).get(), -1, true, 0, 0) !=
                    nullptr;
         }},
        {"folder as a picture",
         [](TabsTest& t) { return t.frame->RestorePictureTab(ListOf(t.Path("photos")).get()) != nullptr; }},
        {"empty catalogue path",
         [](TabsTest& t) { return t.frame->RestoreCatalogueTab("", -1, 0, 0) != nullptr; }},
        {"no decoded picture", [](TabsTest& t) { return t.frame->OpenImageObject(nullptr) != nullptr; }},
    };
    for (const NothingCase& c : cases) {
        EXPECT_FALSE(c.open(*this)) << c.name;
        // Checked after each case, because a false result alone would not reveal a tab that was
        // made and left behind, and so that the message names the culprit.
        EXPECT_TRUE(Tabs().isEmpty()) << c.name;
    }
}

TEST_F(TabsTest, OpeningAFileSelectsItByItsExactNameFirst) {
    MakeDir("photos");
    MakePicture("photos/a.jpg");
    // Differs from the file above only in case, so the test needs a file system that keeps the two
    // apart. A search ignoring case could select the wrong one.
    MakePicture("photos/A.JPG");
    for (const char* name : {"a.jpg", "A.JPG"}) {
        g_tabCalls.clear();
        ASSERT_TRUE(frame->OpenPathInNewTab(Path(QStringLiteral("photos/") + name)));
        FakeWorkView* view = ActiveView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetMode(), 1);
        EXPECT_EQ(view->GetFileList()->GetCurrentPath(), Path("photos"));
        EXPECT_EQ(view->List()->SelectedName(), name);
        // The selection has to be the last step, since the name can only be found once the list
        // shows the folder.
        EXPECT_EQ(g_tabCalls.last(), QStringLiteral("SelectItemByName ") + name);
    }
    EXPECT_EQ(Tabs().size(), 2);
}

TEST_F(TabsTest, BrowseOpeningsRunInOrderAndNewTabsInheritTheViewMode) {
    MakeDir("photos");
    const OwnedList photos = ListOf(Path("photos"));
    ASSERT_TRUE(frame->OpenFolderInNewTab(photos.get(), 8, 200, 150));
    // The size is logged without the "View" prefix, so the list was asked directly. The openings
    // below pass 0, 0 and log no size at all.
    EXPECT_EQ(g_tabCalls, QStringList({"SetThumbnailSize 200x150", "EnterBrowseLayout", "SetMode 1",
                                       "BrowsePidl photos", "SetViewModeAndRefresh 8"}));
    // A tab opened from the Details tab starts in Details, by path or by list.
    g_tabCalls.clear();
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    EXPECT_EQ(g_tabCalls, QStringList({"EnterBrowseLayout", "SetMode 1", "BrowsePath photos",
                                       "SetViewModeAndRefresh 8"}));
    EXPECT_EQ(frame->GetActiveViewMode(), 8);
    ASSERT_TRUE(frame->OpenFolderPidl(photos.get(), true, 0, 0));
    EXPECT_EQ(frame->GetActiveViewMode(), 8);
    // Reusing the active tab keeps its view mode.
    ActiveView()->GetFileList()->SetViewMode(4);
    g_tabCalls.clear();
    ASSERT_TRUE(frame->OpenFolderPidl(photos.get(), false, 0, 0));
    // No SetViewModeAndRefresh is expected, and that is how the mode 4 set by hand survives.
    EXPECT_EQ(g_tabCalls, QStringList({"EnterBrowseLayout", "SetMode 1", "BrowsePidl photos"}));
    EXPECT_EQ(frame->GetActiveViewMode(), 4);
    // Three openings asked for a new tab; the fourth reused the active one.
    EXPECT_EQ(Tabs().size(), 3);

    // Restored tabs record their location and load it when first shown.
    g_tabCalls.clear();
    CChildFrame* restored = frame->RestoreFolderTab(photos.get(), -1, true, 0, 0);
    ASSERT_NE(restored, nullptr);
    // The layout and mode calls stand both before and after the OpenPidl line. SetPidlDeferred
    // takes the place of BrowsePidl, so only the location is recorded, and the mode 4 comes from
    // the active tab because -1 was passed.
    EXPECT_EQ(g_tabCalls,
              QStringList({"EnterBrowseLayout", "SetMode 1", "OpenPidl photos deferred", "EnterBrowseLayout",
                           "SetMode 1", "SetPidlDeferred photos", "SetViewModeAndRefresh 4"}));
    EXPECT_TRUE(ViewOf(restored)->IsLoadPending());
    frame->RefreshPendingBrowseList();
    EXPECT_FALSE(ViewOf(restored)->IsLoadPending());
    EXPECT_EQ(ViewOf(restored)->GetFileList()->GetCurrentPath(), Path("photos"));
}

// Tabs restored into two groups: the current tab of each group is shown, and each loads its
// location once the start is over, not only the active one.
TEST_F(TabsTest, TheShownTabOfEveryGroupLoadsItsRestoredLocation) {
    MakeDir("photos");
    MakeDir("other");
    const OwnedList photos = ListOf(Path("photos"));
    const OwnedList other = ListOf(Path("other"));
    CChildFrame* first = frame->RestoreFolderTab(photos.get(), -1, true, 0, 0);
    CChildFrame* second = frame->RestoreFolderTab(other.get(), -1, true, 0, 0);
    ASSERT_TRUE(first && second);
    // The second tab is the active one, so it moves to a group of its own and the first stays
    // where it is.
    ASSERT_TRUE(frame->TabArea()->MoveActiveTabToNewGroup(Qt::Vertical));
    ASSERT_EQ(frame->TabArea()->Groups().size(), 2);
    // Leaves the second tab shown but not active; a refresh of the active tab alone would leave it
    // pending.
    frame->TabArea()->SetActiveGroup(frame->TabArea()->Groups().first());
    // If splitting the groups or activating one had already started a load, the refresh below
    // would prove nothing.
    ASSERT_TRUE(ViewOf(first)->IsLoadPending());
    ASSERT_TRUE(ViewOf(second)->IsLoadPending());

    frame->RefreshPendingBrowseList();
    for (CChildFrame* tab : {first, second})
        EXPECT_FALSE(ViewOf(tab)->IsLoadPending());
    EXPECT_EQ(ViewOf(first)->GetFileList()->GetCurrentPath(), Path("photos"));
    EXPECT_EQ(ViewOf(second)->GetFileList()->GetCurrentPath(), Path("other"));
}

TEST_F(TabsTest, PictureOpeningsMakeImageTabsWithTheImageMenu) {
    MakeDir("photos");
    const QString picture = MakePicture("photos/a.jpg");
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    EXPECT_EQ(frame->MenuBarId(), 128);
    // The cases share one frame and each adds a tab, so their order matters: the last one expects
    // no SetMode line because of the state the earlier ones leave.
    const struct {
        const char* name;
        std::function<bool()> open;
        QStringList calls;
    } cases[] = {
        {"view",
         [&] { return frame->ViewPictureFile(picture, true); },
         {"OnOpenView 2 photos/a.jpg", "SetMode 2", "BrowsePath photos", "SelectItemByName a.jpg",
          "UpdateFilmstripPosition"}},
        {"edit",
         [&] { return frame->EditPicture(picture); },
         {"OnOpenEdit 2 photos/a.jpg", "SetMode 2", "BrowsePath photos", "SelectItemByName a.jpg",
          "UpdateFilmstripPosition"}},
        {"start-up",
         [&] { return frame->ShowPictureAtStartup(picture); },
         {"ShowPathInImageWindow photos/a.jpg", "BrowsePath photos", "SelectItemByName a.jpg"}},
        {"restore",
         [&] { return frame->RestorePictureTab(ListOf(picture).get()) != nullptr; },
         {"SetMode 2", "OpenImageFile photos/a.jpg", "BrowsePath photos", "SelectItemByName a.jpg",
          "UpdateFilmstripPosition"}},
        {"closed tab",
         [&] { return frame->OpenImageTab(ListOf(picture).get()); },
         // The frame already shows the view layout: the tab, made in image mode, only loads.
         {"OnOpenView 2 photos/a.jpg", "BrowsePath photos", "SelectItemByName a.jpg",
          "UpdateFilmstripPosition"}},
    };
    // A new picture tab's list goes to the picture's folder (the film strip shows it).
    for (const auto& c : cases) {
        g_tabCalls.clear();
        ASSERT_TRUE(c.open()) << c.name;
        EXPECT_EQ(g_tabCalls, c.calls) << c.name;
        CChildFrame* tab = frame->GetActiveChildFrame();
        EXPECT_EQ(tab->GetMode(), 2) << c.name;
        // The document is named after the picture itself, although the tab's list browses the
        // folder.
        EXPECT_EQ(tab->GetDocument()->GetPathName(), picture) << c.name;
        EXPECT_EQ(frame->MenuBarId(), 130) << c.name;
    }
    // Tab 0 is the folder tab opened at the start, so going back to it must bring back the browse
    // menu.
    frame->TabArea()->Groups().first()->setCurrentIndex(0);
    EXPECT_EQ(frame->MenuBarId(), 128);
}

TEST_F(TabsTest, APictureWindowOpensDropsInNewTabsAndShowsItsFolderInTheAddressBar) {
    MakeDir("photos");
    const QString picture = MakePicture("photos/a.jpg");
    ASSERT_TRUE(frame->ViewPictureFile(picture, true));
    CChildFrame* tab = frame->GetActiveChildFrame();
    QWidget* window = tab->GetActiveView();

    // The host is given only a widget and has to find the tab that owns it; here the view serves
    // as that widget.
    GetImageWndHost()->SetAddressPath(window, Path("photos"));
    EXPECT_EQ(tab->AddressBar()->GetPath(), Path("photos"));

    const int before = int(Tabs().size());
    g_tabCalls.clear();
    ASSERT_TRUE(GetImageWndHost()->OpenInNewTab(picture));
    EXPECT_EQ(int(Tabs().size()), before + 1);
    EXPECT_EQ(g_tabCalls, QStringList({"OnOpenView 2 photos/a.jpg", "BrowsePath photos",
                                       "SelectItemByName a.jpg", "UpdateFilmstripPosition"}));
    EXPECT_NE(frame->GetActiveChildFrame(), tab);
    // This file was not created and its name is not that of a picture; the opening must report
    // failure.
    EXPECT_FALSE(GetImageWndHost()->OpenInNewTab(Path("photos/notes.txt")));
}

TEST_F(TabsTest, TwoScansAreTitledWithConsecutiveNumbers) {
    // Makes a new image for each call, because ownership passes to the frame.
    auto scan = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        return std::make_unique<CxImage>(image);
    };
    CChildFrame* first = frame->OnTwainReceive(scan());
    CChildFrame* second = frame->OnTwainReceive(scan());
    ASSERT_TRUE(first && second);
    // Short labels are padded with blanks, which would get in the way of the comparisons.
    const QString a = first->TabText().trimmed(), b = second->TabText().trimmed();
    ASSERT_TRUE(a.startsWith("Acquired ")) << a.toStdString();
    // "Acquired " has nine characters, so the number starts at index 9. Its value is not fixed, as
    // scans in other tests may have moved the count on; only the step of one is. A rest that is no
    // number gives 0 and fails the next check.
    const int n = a.mid(9).toInt();
    EXPECT_GT(n, 0);
    EXPECT_EQ(b, QStringLiteral("Acquired %1").arg(n + 1));
    EXPECT_EQ(ViewOf(second)->GetMode(), 2);
    // A decoded picture has no path: its document is untitled.
    EXPECT_EQ(second->GetDocument()->GetPathName(), CQuorbelApp::GetUntitledName());
}

TEST(QuorbelDoc, TakesAnyTextAsItsPathAndItsLastPartAsTitle) {
    // The path comes to 6 + 600 + 1 + 300 = 907 characters; neither it nor the 300-character title
    // may be cut.
    const QString longName = QString(300, QLatin1Char('n'));
    const QString longPath = "/data/" + QString(600, QLatin1Char('d')) + "/" + longName;
    const struct {
        QString path, title;
    } cases[] = {{"/home/ann/Photos", "Photos"},
                 {"Tag:\\Summer", "Summer"},
                 {"Category:\\", CQuorbelApp::GetUntitledName()},
                 {"/", "/"},
                 {longPath, longName}};
    // The title is what follows the last slash or backslash, so "Tag:\Summer" gives "Summer".
    // Nothing follows the one in "Category:\", which makes it untitled, while a lone "/" is its
    // own title.
    for (const auto& c : cases) {
        CQuorbelDoc doc;
        ASSERT_TRUE(doc.InitForTab(nullptr, nullptr, c.path)) << c.path.toStdString();
        EXPECT_EQ(doc.GetPathName(), c.path);
        EXPECT_EQ(doc.GetTitle(), c.title);
    }
    CQuorbelDoc untitled;
    ASSERT_TRUE(untitled.InitForTab(nullptr, nullptr, QString()));
    EXPECT_EQ(untitled.GetPathName(), CQuorbelApp::GetUntitledName());
}

TEST(TabTitle, LongNamesAreCutWithDotsAndShortOnesPadded) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    // The same metrics are used for shortening and for checking, so the result does not hang on
    // which font is really found.
    const QFontMetrics metrics(font);
    // A label that fits gets two blanks on either side.
    EXPECT_EQ(ShortenTabText("Pictures", metrics, 200), "  Pictures  ");

    const QString name = "A folder whose name runs to forty chars";
    ASSERT_EQ(name.size(), 39);
    const QString fortyChars = name + "!";
    const QString label = ShortenTabText(fortyChars, metrics, 200);
    ASSERT_TRUE(label.endsWith("...")) << label.toStdString();
    const qsizetype kept = label.size() - 3;
    EXPECT_EQ(label.left(kept), fortyChars.left(kept));
    // A label that was cut gets no padding.
    EXPECT_FALSE(label.startsWith(' '));
    // The first prefix of length 2, 5, 8 ... that is too wide decides; two characters go.
    EXPECT_EQ(kept % 3, 0);
    // Suppose 26 characters with the dots are the first to exceed 200 pixels: two go and 24 are
    // kept, a multiple of 3. The prefix tried before, 23 characters, still fitted, which the
    // second check confirms.
    EXPECT_GT(metrics.horizontalAdvance(fortyChars.left(kept + 2) + "..."), 200);
    EXPECT_LE(metrics.horizontalAdvance(fortyChars.left(kept - 1) + "..."), 200);
}

TEST_F(TabsTest, OneSystemIconIsMadeOnceForEveryTab) {
    MakeDir("photos");
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    // Taken once both tabs are open, so icons made while opening them are already counted.
    const int before = frame->TabIconCount();
    const int index = ShellIconIndex("a.png", false);
    ASSERT_GE(index, 0);
    for (CChildFrame* tab : Tabs()) {
        tab->SetTabIconIndex(index);
        // Set twice on each of the two tabs: four calls, yet the count below may grow by only one.
        tab->SetTabIconIndex(index);
        EXPECT_EQ(tab->IconIndex(), index);
    }
    EXPECT_EQ(frame->TabIconCount(), before + 1);
    QTabWidget* group = frame->TabArea()->Groups().first();
    EXPECT_FALSE(group->tabIcon(0).isNull());
}
