// The work view and the frame's film strip: a picture opened in a tab shows among its folder's
// pictures, the strip steps through them and the position text follows.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "TabFixture.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"

namespace {

// Drives the frame's tabs and checks that the film strip, the position text, the preview pane and
// the status bar agree with the active list after opening, stepping, moving, reloading and
// closing. Commands go in through the active work view, and results are read back from the strip,
// the picture window and the status bar. Two of the fixtures register the frame as the
// application's services in SetUp and take that raw pointer back in TearDown before the base
// fixture ends. The preview pane fixture instead works through tabs and view modes.
class WorkViewFilmstripTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // Set after the base SetUp, so this is the factory in force when the tests open their
        // tabs.
        CChildFrame::SetWorkViewFactory({});
        MakeDir("photos");
        // The names are in sorted order, so an index into pictures is also the row in the strip;
        // the tests rely on that.
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            pictures << MakePicture(QStringLiteral("photos/") + name);
        // A file that is no picture, so a count of 3 also proves that the strip leaves it out.
        MakeFile("photos/notes.txt");
        frame->show();
        // The list reaches the strip through the frame's services, as in the program.
        SetAppServices(frame.get());
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    CWorkView* View() const { return frame->GetActiveWorkView(); }
    CFilmstripListCtrl* Strip() const { return frame->GetFilmstripBar()->GetList(); }
    // Finds the box as control 32994 inside the status bar's element 111. If either is missing or
    // the control is no line edit, the text is "no box", so a test fails on a readable comparison
    // and not on a null pointer.
    QString Position() const {
        QWidget* group = frame->ViewerStatusBar()->FindByID(111);
        auto* box = group ? qobject_cast<QLineEdit*>(GetDlgItem(group, 32994)) : nullptr;
        return box ? box->text() : QStringLiteral("no box");
    }
    // Takes the name from the window's path and not from its pixels, so it can be compared right
    // after a command, without waiting for the picture to load.
    QString Shown() const { return QFileInfo(View()->GetImageWnd()->GetImagePath()).fileName(); }

    QStringList pictures;
};

TEST_F(WorkViewFilmstripTest, APictureOpenedInANewTabShowsAmongItsFoldersPictures) {
    ASSERT_TRUE(frame->ViewPictureFile(pictures[1], true));
    EXPECT_EQ(Strip()->GetItemCount(), 3) << "the pictures of the folder, not the text file";
    EXPECT_EQ(Strip()->GetSelectedIndex(), 1);
    // The index counts from zero and the text from one: row 1 of three reads "2 / 3".
    EXPECT_EQ(Position(), "2 / 3");
    EXPECT_EQ(View()->GetImageWnd()->GetCurrentItem(), Strip()->GetItemAt(1))
        << "the window shows the list's own item";
}

TEST_F(WorkViewFilmstripTest, TheStripStepsAndThePositionFollows) {
    ASSERT_TRUE(frame->ViewPictureFile(pictures[0], true));
    // Here moved is the enable state expected before the command, while shown and position are
    // read after it. The steps build on each other: next goes from a to b, last from b to c, and
    // the following next has nowhere to go. Reordering the rows changes what each must expect.
    const struct {
        UINT command;
        bool moved;
        const char* shown;
        const char* position;
    } steps[] = {
        {32937, false, "a.jpg", "1 / 3"}, // previous from the first
        {32936, true, "b.jpg", "2 / 3"},  // next
        {33000, true, "c.jpg", "3 / 3"},  // last, from the status bar
        {32993, false, "c.jpg", "3 / 3"}, // next from the last
        {32999, true, "a.jpg", "1 / 3"},  // first, from the status bar
    };
    for (const auto& step : steps) {
        CommandUI ui(step.command);
        View()->RouteUpdate(ui);
        // Asked before the command runs, since the move itself can change the answer.
        EXPECT_EQ(ui.enabled, step.moved) << step.command;
        // Sent even when the command is disabled, to prove that the ends hold: next on c.jpg stays
        // at "3 / 3" and does not wrap round to a.jpg.
        View()->RouteCommand(step.command);
        EXPECT_EQ(Shown(), step.shown) << step.command;
        EXPECT_EQ(Position(), step.position) << step.command;
    }
}

TEST_F(WorkViewFilmstripTest, BackInTheBrowserTheStripIsEmptiedOnTheNextSync) {
    ASSERT_TRUE(frame->ViewPictureFile(pictures[2], true));
    ASSERT_EQ(Strip()->GetItemCount(), 3);
    // The switch to mode 1, the browser, is enough by itself; nothing else is called before the
    // strip is found empty.
    ASSERT_TRUE(View()->SwitchCaptionMode(1));
    EXPECT_EQ(View()->GetMode(), 1);
    EXPECT_EQ(Strip()->GetItemCount(), 0);
}

TEST_F(WorkViewFilmstripTest, TheListsReloadAndRefreshGiveTheStripTheNewItems) {
    ASSERT_TRUE(frame->ViewPictureFile(pictures[1], true));
    ASSERT_TRUE(View()->SwitchCaptionMode(1));
    CShellListCtrl* list = View()->GetFileList();
    // The strip as the picture layouts leave it, over the list's items.
    ASSERT_TRUE(frame->GetFilmstripBar()->SetItems(list->GetItemSource(), list->FindItemByName("b.jpg")));
    ASSERT_TRUE(list->ReloadFolder());
    // The reload gives the list a new source with new items, so the item is looked up again and no
    // pointer from before the reload is reused. The strip must have moved to that source too.
    ASSERT_EQ(Strip()->GetShownSource(), list->GetItemSource());
    EXPECT_EQ(Strip()->GetItemCount(), 3);
    EXPECT_EQ(Strip()->GetItemAt(Strip()->GetSelectedIndex()), list->FindItemByName("b.jpg"))
        << "the picture selected before, as the new source's item";

    // The new file exists only on disk until the list reloads, which takes the count from 3 to 4.
    MakePicture("photos/d.jpg");
    ASSERT_TRUE(list->ReloadFolder());
    EXPECT_EQ(Strip()->GetItemCount(), 4);
    ASSERT_TRUE(list->RefreshFolder());
    EXPECT_EQ(Strip()->GetItemCount(), 4);
    // Equal counts would not reveal old items, so each strip entry must be the very object the
    // list finds under the same name.
    for (int i = 0; i < Strip()->GetItemCount(); ++i)
        EXPECT_EQ(Strip()->GetItemAt(i),
                  list->FindItemByName(QFileInfo(Strip()->GetItemAt(i)->GetPath()).fileName()));

    // A folder without pictures must clear the strip as well, not leave the four items of the
    // folder before.
    ASSERT_TRUE(list->BrowsePath(MakeDir("empty")));
    EXPECT_EQ(Strip()->GetItemCount(), 0);
}

TEST_F(WorkViewFilmstripTest, AClosedTabsListTakesItsItemsOutOfTheStrip) {
    ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
    CChildFrame* tab = frame->GetActiveChildFrame();
    CShellListCtrl* list = View()->GetFileList();
    // No current item is named here, and the strip still takes all three pictures.
    ASSERT_TRUE(frame->GetFilmstripBar()->SetItems(list->GetItemSource(), nullptr));
    ASSERT_EQ(Strip()->GetItemCount(), 3);
    ASSERT_TRUE(frame->CloseTab(tab));
    // Runs the deletions queued with deleteLater, which would otherwise wait for an event loop, so
    // that objects closed with the tab are gone before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Strip()->GetItemCount(), 0);
    // An empty strip is not enough: its pointer to the closed tab's source must be null too.
    EXPECT_EQ(Strip()->GetShownSource(), nullptr);
}

// A folder of several formats: the strip and the next command reach every picture the program
// reads, WebP among them, and show each.
TEST_F(WorkViewFilmstripTest, NextStepsOverEveryReadableFormatOfAMixedFolder) {
    MakeDir("mixed");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // Written in sorted order, so the list doubles as the expected order of the steps. The text
    // file g.txt sorts last, so a wrong stop on it would follow f.webp.
    const QStringList names = {"a.bmp", "b.jpg", "c.png", "d.tif", "e.webp", "f.webp"};
    // The format follows from the file name's suffix. TIFF and WebP need Qt's image format
    // plugins; without one the save fails here and names the file.
    for (const QString& name : names)
        ASSERT_TRUE(image.save(Path("mixed/" + name))) << name.toStdString();
    MakeFile("mixed/g.txt");
    ASSERT_TRUE(frame->ViewPictureFile(Path("mixed/a.bmp"), true));
    EXPECT_EQ(Strip()->GetItemCount(), names.size());
    QStringList shown{Shown()};
    // Starts at 1 because a.bmp is already recorded: six names take five steps.
    for (qsizetype step = 1; step < names.size(); ++step) {
        View()->RouteCommand(32936);
        shown << Shown();
        // The picture comes from the window's worker.
        CImageWnd* window = View()->GetImageWnd();
        EXPECT_TRUE(QTest::qWaitFor(
            [window] {
                const CxImage* picture = window->GetShownImage();
                return picture && picture->IsValid() && picture->GetWidth() == 8;
            },
            10000))
            << Shown().toStdString();
    }
    EXPECT_EQ(shown, names);
    EXPECT_EQ(Position(), "6 / 6");
}

TEST_F(WorkViewFilmstripTest, WithoutAFilmstripMoveNothingMoves) {
    // This view stands alone, outside the frame, so the request must answer false and not rely on
    // a strip being there.
    CWorkView view(2);
    EXPECT_FALSE(view.ShowFilmstripItem(CFilmstripListCtrl::kMoveNext));
}

// Move To in image mode: the shown picture leaves, the strip holds only what is left and the
// window shows the next picture, or the one before after the last.
TEST_F(WorkViewFilmstripTest, MovingTheShownPictureAwayShowsItsNeighbourInTheStrip) {
    const QString away = MakeDir("away");
    // The run starts on b.jpg. Moving it leaves a and c, and c.jpg shows as "2 / 2"; moving c.jpg,
    // now the last, leaves a.jpg as "1 / 1". Each row depends on the move before it.
    const struct {
        const char* next;
        int count;
        const char* position;
    } moves[] = {{"c.jpg", 2, "2 / 2"}, {"a.jpg", 1, "1 / 1"}};
    ASSERT_TRUE(frame->ViewPictureFile(pictures[1], true));
    for (const auto& c : moves) {
        // Kept before the move, because Shown names the neighbour afterwards.
        const QString name = Shown();
        ASSERT_TRUE(View()->CopyOrMoveToFolder(away, true, kChoiceNone)) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(away + "/" + name));
        EXPECT_EQ(Shown(), c.next) << name.toStdString();
        EXPECT_EQ(Strip()->GetItemCount(), c.count);
        EXPECT_EQ(Position(), c.position);
        // Guards the next check, where an index of -1 would be passed to GetItemAt.
        ASSERT_GE(Strip()->GetSelectedIndex(), 0);
        EXPECT_EQ(View()->GetImageWnd()->GetCurrentItem(), Strip()->GetItemAt(Strip()->GetSelectedIndex()))
            << "the window shows the list's own item";
    }
    // The last picture leaves an empty window and strip.
    ASSERT_TRUE(View()->CopyOrMoveToFolder(away, true, kChoiceNone));
    EXPECT_FALSE(View()->GetImageWnd()->HasImage());
    EXPECT_EQ(Strip()->GetItemCount(), 0);
}

} // namespace

namespace {

// Covers the rule that a list in the Filestrip view hides the preview pane and that another view
// or tab brings it back, unless the pane was closed beforehand.
class PreviewPaneRuleTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        CChildFrame::SetWorkViewFactory({});
        MakeDir("one");
        MakeDir("two");
        frame->show();
        // Gives each test a known start, since isHidden reports whether a widget was hidden
        // explicitly.
        Preview()->show();
    }
    QWidget* Preview() const { return frame->PaneById(135); }
    CChildFrame* BrowseTab(const char* folder, int viewMode) {
        // EXPECT is used and not ASSERT, because a fatal assertion can stand only in a function
        // that returns void.
        EXPECT_TRUE(frame->OpenFolderPath(Path(folder), true, 0, 0));
        CChildFrame* tab = frame->GetActiveChildFrame();
        tab->GetActiveView()->GetFileList()->SetViewMode(viewMode);
        return tab;
    }
    // Looks up the group that holds the tab and selects it there by index, so the caller need not
    // know where the tab sits.
    void Activate(CChildFrame* tab) {
        QTabWidget* group = frame->TabArea()->GroupOf(tab);
        group->setCurrentIndex(group->indexOf(tab));
    }
};

TEST_F(PreviewPaneRuleTest, TheFilestripViewHidesThePreviewPaneAndOtherTabsBringItBack) {
    // A new tab takes the active tab's view mode: both are made before one turns to Filestrip.
    CChildFrame* strip = BrowseTab("one", CShellListCtrl::kThumbnails);
    CChildFrame* thumbnails = BrowseTab("two", CShellListCtrl::kThumbnails);
    // The second tab was opened last and is active, so the first is brought forward before its
    // view mode changes.
    Activate(strip);
    strip->GetActiveView()->GetFileList()->SetViewMode(CShellListCtrl::kFilestrip);
    EXPECT_TRUE(Preview()->isHidden());
    // The suspended state marks the hide as the frame's own, which tells it apart from a pane the
    // user closed.
    EXPECT_TRUE(frame->IsPreviewPaneSuspended());

    Activate(thumbnails);
    EXPECT_FALSE(Preview()->isHidden()) << "a tab in another view shows the pane";
    Activate(strip);
    EXPECT_TRUE(Preview()->isHidden()) << "back on the Filestrip tab it stays hidden";
    Activate(thumbnails);
    EXPECT_FALSE(Preview()->isHidden());

    Activate(strip);
    strip->GetActiveView()->GetFileList()->SetViewMode(CShellListCtrl::kThumbnails);
    EXPECT_FALSE(Preview()->isHidden()) << "leaving the Filestrip view gives the pane back";
    EXPECT_FALSE(frame->IsPreviewPaneSuspended());
}

TEST_F(PreviewPaneRuleTest, APaneTheUserHadClosedStaysClosed) {
    // Hidden before any list enters the Filestrip view, so the frame has nothing to suspend. If it
    // recorded a suspension anyway, leaving the view would open a pane the user had closed.
    Preview()->hide();
    CChildFrame* strip = BrowseTab("one", CShellListCtrl::kFilestrip);
    EXPECT_FALSE(frame->IsPreviewPaneSuspended());
    strip->GetActiveView()->GetFileList()->SetViewMode(CShellListCtrl::kThumbnails);
    EXPECT_TRUE(Preview()->isHidden());
    frame->RestorePreviewPane();
    EXPECT_TRUE(Preview()->isHidden()) << "nothing to restore without an earlier hide";
}

} // namespace

namespace {

// Registers the frame as the application's services, so that calls made through GetAppServices
// arrive in the frame's own title and status bar.
class FrameAnswersTheListTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        CChildFrame::SetWorkViewFactory({});
        SetAppServices(frame.get());
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
};

TEST_F(FrameAnswersTheListTest, TitleThumbnailSizeAndSelectionPane) {
    GetAppServices()->SetMainTitle(QStringLiteral("photos - [ /home/photos ]"));
    EXPECT_EQ(frame->windowTitle(), "photos - [ /home/photos ]");

    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    CShellListCtrl* list = frame->GetActiveWorkView()->GetFileList();
    list->SetThumbnailSize(200, 150);
    list->UpdateThumbSizeStatus();
    CQBRibbonStatusBar* bar = frame->BrowserStatusBar();
    EXPECT_EQ(qobject_cast<QLabel*>(bar->FindByID(32899))->text(), "200 x 150");
    // The slider carries the width alone, the 200 of "200 x 150".
    EXPECT_EQ(qobject_cast<CQBMFCRibbonSlider*>(bar->FindByID(32900))->GetPos(), 200);

    auto* selection = qobject_cast<CQBMFCRibbonStatusBarPane*>(bar->FindByID(32890));
    ASSERT_NE(selection, nullptr);
    selection->SetImage(new CxImage(QImage(40, 30, QImage::Format_RGB32)));
    // Proves that the pane held a picture, so the null below comes from the clearing.
    ASSERT_NE(selection->GetImage(), nullptr);
    GetAppServices()->ClearSelectionPaneImage();
    EXPECT_EQ(selection->GetImage(), nullptr);
}

} // namespace

namespace {

TEST_F(FrameAnswersTheListTest, RefreshReloadsTheListWithoutAHistoryEntry) {
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    CWorkView* view = frame->GetActiveWorkView();
    CShellListCtrl* list = view->GetFileList();
    // Both counts are taken once the folder is open, so the test compares changes: one item more
    // and no history entry more.
    const int entries = list->GetHistoryCount();
    const int items = list->GetItemCount();
    MakePicture("photos/new.jpg");
    view->Refresh();
    EXPECT_EQ(list->GetItemCount(), items + 1);
    EXPECT_EQ(list->GetHistoryCount(), entries);
}

} // namespace
