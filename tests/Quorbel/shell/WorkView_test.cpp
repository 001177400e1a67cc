// The work view: its two children and modes, the frame's status bar and menus that follow the
// mode, the picture given back when leaving image mode, and the close sequence that stops the
// picture window's worker before a tab or the frame is taken apart.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QStatusBar>
#include <QWheelEvent>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CDlgOption.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/ModalDialog.h"
#include "Quorbel/workers/CThumbManager.h"
#include "TabFixture.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "support/ImageFixtures.h"

namespace {

// A picture in memory, as one pasted from the clipboard.
std::unique_ptr<CxImage> Pasted(int width = 40, int height = 30) {
    // The picture has no file behind it, so leaving it raises the save question. The size of 40 x
    // 30 is recognised again in the file that Save As writes.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    return std::make_unique<CxImage>(image);
}

// Answers every box with one button and records the texts.
class BoxAnswers {
public:
    // The record of shown boxes is shared, so it is emptied here and again in the destructor;
    // Texts then returns the boxes of this object's lifetime. The hook holds the answer by value
    // and does not depend on the object.
    explicit BoxAnswers(int answer) {
        ClearShownMessageBoxes();
        SetMessageBoxHook([answer](const MessageBoxRequest&) { return answer; });
    }
    ~BoxAnswers() {
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
    }
    static QStringList Texts() {
        QStringList texts;
        for (const MessageBoxRequest& box : ShownMessageBoxes())
            texts << box.text;
        return texts;
    }
};

// Answers the save-changes prompts with one of its buttons and counts them.
class SaveAnswers {
public:
    // The answerer refers to this object, so it is removed in the destructor. There is one
    // answerer for the program: a second object replaces the first one's, and whichever ends first
    // clears it. The tests therefore keep such objects in separate blocks.
    explicit SaveAnswers(int buttonId) {
        SetDialogAnswerer([this, buttonId](QDialog* dialog) {
            ++prompts;
            // When the dialog has no such button nothing is clicked, and the dialog's current
            // result is returned as it stands.
            if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, buttonId)))
                button->click();
            return dialog->result();
        });
    }
    ~SaveAnswers() { SetDialogAnswerer({}); }
    int prompts = 0;
};
constexpr int kCancelButton = 2;
constexpr int kDiscardButton = 1029;

// A view whose list items are kept by the test.
class ViewWithListItems : public CWorkView {
public:
    using CWorkView::CWorkView;
    // Returns the same item for any name and records the name asked for. The view gets a plain
    // pointer; the item stays owned by home.
    CItemFile* FindListItemByName(const QString& name) override {
        asked << name;
        return home.get();
    }
    std::unique_ptr<CItemFile> home;
    QStringList asked;
};

class WheelCounter : public QObject {
public:
    // Returning false lets the wheel event reach the watched window as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            ++wheels;
            delta = static_cast<QWheelEvent*>(event)->angleDelta();
        }
        return false;
    }
    int wheels = 0;
    QPoint delta;
};

class WorkViewTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // The program's own views, with their picture windows.
        CChildFrame::SetWorkViewFactory({});
        savedSizeMode = theSettings.m_nViewerSizeMode;
        theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    }
    void TearDown() override {
        // The forced failure is static, so it is cleared here as well in case a test stopped early
        // with it still set.
        CWorkView::SetChildFailureForTest(QString());
        theSettings.m_nViewerSizeMode = savedSizeMode;
        TabFixture::TearDown();
    }
    // Asks the frame each time, since the active view changes as tabs are opened and closed.
    CWorkView* View() const { return frame->GetActiveWorkView(); }
    // A browse tab on a folder, shown in the frame.
    CWorkView* BrowseTab(const QString& folder) {
        EXPECT_TRUE(frame->OpenFolderPath(MakeDir(folder), true, 0, 0));
        frame->show();
        return View();
    }
    QString BigPicture(const QString& relative) const {
        // 2400 x 1800 pixels keep the worker busy long enough for a test to close the tab during
        // the load.
        EXPECT_TRUE(
            fixtures::WriteFile(Path(relative), fixtures::EncodeJpeg(fixtures::Gradient(2400, 1800))));
        return Path(relative);
    }
    // Both bars are checked, so a switch that shows one but forgets to hide the other fails.
    // isHidden tells whether a widget was hidden explicitly, so the answer holds even if the frame
    // itself is not on the screen.
    bool StatusBarOfMode(int mode) const {
        CQBRibbonStatusBar* shown = mode == 2 ? frame->ViewerStatusBar() : frame->BrowserStatusBar();
        CQBRibbonStatusBar* hidden = mode == 2 ? frame->BrowserStatusBar() : frame->ViewerStatusBar();
        return !shown->isHidden() && hidden->isHidden();
    }

    int savedSizeMode = 0;
};

TEST_F(WorkViewTest, TheChildrenAreTheBrowserAndThePictureWindowWithTheirNumbers) {
    CWorkView view(1);
    CShellWnd* shell = view.GetShellWnd();
    CImageWnd* image = view.GetImageWnd();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(image, nullptr) << "a browse tab already has its hidden picture window";
    EXPECT_EQ(shell->objectName(), "ShellWnd");
    // The control numbers match the modes: 1 for the browser and 2 for the picture window.
    EXPECT_EQ(GetDlgCtrlID(shell), 1);
    EXPECT_EQ(image->objectName(), "ImageWnd");
    EXPECT_EQ(GetDlgCtrlID(image), 2);
    EXPECT_EQ(view.GetFileList(), shell->GetListCtrl());
    EXPECT_FALSE(shell->isHidden());
    EXPECT_TRUE(image->isHidden());

    view.resize(300, 200);
    view.show();
    EXPECT_EQ(shell->geometry(), QRect(0, 0, 300, 200));
    // The hidden child is resized along with the visible one, so it already has the right size
    // when the mode changes.
    EXPECT_EQ(image->geometry(), QRect(0, 0, 300, 200));

    // Mode 0 shows neither child, though both exist, and it can be left for a real mode later.
    CWorkView none(0);
    EXPECT_EQ(none.GetMode(), 0);
    EXPECT_TRUE(none.GetShellWnd()->isHidden());
    EXPECT_TRUE(none.GetImageWnd()->isHidden());
    ASSERT_TRUE(none.SetMode(2));
    EXPECT_FALSE(none.GetImageWnd()->isHidden());
}

TEST_F(WorkViewTest, ModesOneAndTwoSwapChildrenMenusAndStatusBar) {
    CWorkView* view = BrowseTab("photos");
    ASSERT_TRUE(StatusBarOfMode(1));
    ASSERT_TRUE(view->SetMode(2));
    EXPECT_EQ(view->GetMode(), 2);
    EXPECT_TRUE(view->GetShellWnd()->isHidden());
    EXPECT_FALSE(view->GetImageWnd()->isHidden());
    // The menu follows the mode together with the status bar: 130 belongs to image mode and 128 to
    // browse mode.
    EXPECT_EQ(frame->MenuBarId(), 130);
    EXPECT_TRUE(StatusBarOfMode(2));

    ASSERT_TRUE(view->SetMode(1));
    EXPECT_FALSE(view->GetShellWnd()->isHidden());
    EXPECT_TRUE(view->GetImageWnd()->isHidden());
    EXPECT_EQ(frame->MenuBarId(), 128);
    EXPECT_TRUE(StatusBarOfMode(1));
}

TEST_F(WorkViewTest, AnUnknownModeOrAChildThatCannotBeMadeChangesNothing) {
    CWorkView* view = BrowseTab("photos");
    // SetMode knows no mode 3. The caption's third mode goes through SwitchCaptionMode, which
    // turns it into mode 2 with editing on.
    EXPECT_FALSE(view->SetMode(3));
    EXPECT_EQ(view->GetMode(), 1);
    EXPECT_FALSE(view->GetShellWnd()->isHidden());
    EXPECT_EQ(frame->MenuBarId(), 128);
    EXPECT_TRUE(StatusBarOfMode(1));

    // A tab made while its picture window cannot be: switching to image mode fails whole, the
    // status bar included.
    CWorkView::SetChildFailureForTest("ImageWnd");
    CWorkView* second = BrowseTab("more");
    // The rest of the tab is made normally; the missing picture window shows as a null pointer
    // until a later switch makes it.
    ASSERT_EQ(second->GetImageWnd(), nullptr);
    EXPECT_FALSE(second->SetMode(2));
    EXPECT_EQ(second->GetMode(), 1);
    EXPECT_FALSE(second->GetShellWnd()->isHidden());
    EXPECT_EQ(frame->MenuBarId(), 128);
    EXPECT_TRUE(StatusBarOfMode(1));
    // Once it can be made, the next switch makes it.
    CWorkView::SetChildFailureForTest(QString());
    // This succeeds on the same view that failed before, so a failed attempt leaves nothing behind
    // that blocks the next one.
    EXPECT_TRUE(second->SetMode(2));
    ASSERT_NE(second->GetImageWnd(), nullptr);
    EXPECT_FALSE(second->GetImageWnd()->isHidden());
}

TEST_F(WorkViewTest, LeavingAnUnsavedPastedPictureAsksAndCancelKeepsIt) {
    CWorkView* view = BrowseTab("photos");
    ASSERT_TRUE(view->ShowImageObject(Pasted()));
    ASSERT_EQ(view->GetMode(), 2);
    CImageWnd* image = view->GetImageWnd();
    CItemFile* pasted = image->GetCurrentItem();
    ASSERT_NE(pasted, nullptr);
    {
        SaveAnswers cancel(kCancelButton);
        // Cancel does not stop the mode switch, and SetMode still returns true. It just prevents
        // the picture from being given back.
        ASSERT_TRUE(view->SetMode(1));
        EXPECT_EQ(cancel.prompts, 1);
        EXPECT_EQ(view->GetMode(), 1) << "the switch itself goes ahead";
        EXPECT_EQ(image->GetCurrentItem(), pasted) << "the hidden window keeps the picture";
    }
    // The kept picture is shown again, so leaving it a second time asks again, now with the other
    // answer.
    ASSERT_TRUE(view->SetMode(2));
    {
        SaveAnswers discard(kDiscardButton);
        ASSERT_TRUE(view->SetMode(1));
        EXPECT_EQ(discard.prompts, 1);
        EXPECT_EQ(image->GetCurrentItem(), nullptr);
        EXPECT_EQ(image->GetShownImage(), nullptr);
    }
}

TEST_F(WorkViewTest, SaveAsInTheQuestionWritesThePastedPictureAndLeavesIt) {
    CWorkView* view = BrowseTab("photos");
    ASSERT_TRUE(view->ShowImageObject(Pasted()));
    CImageWnd* image = view->GetImageWnd();
    const QString target = Path("photos/pasted.png");
    int prompts = 0, saveAsDialogs = 0;
    // The question is answered "Save As", the name dialog first with Cancel, then with a name.
    QString chosen;
    // One answerer serves both dialogs and tells them apart by type. The results are cast to int
    // because every return in the lambda must have the same type as dialog->result().
    SetDialogAnswerer([&](QDialog* dialog) {
        if (auto* saveAs = qobject_cast<CDlgOption*>(dialog)) {
            ++saveAsDialogs;
            // An empty name stands for the user cancelling the name dialog, which is the first
            // round; setting chosen makes the second round accept.
            if (chosen.isEmpty())
                return int(QDialog::Rejected);
            saveAs->selectFile(chosen);
            return int(QDialog::Accepted);
        }
        ++prompts;
        // Control 1036 is the question's Save As button; its click opens the name dialog, which
        // comes back to this same answerer.
        if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(dialog, 1036)))
            button->click();
        return dialog->result();
    });
    EXPECT_TRUE(view->SetMode(1));
    EXPECT_EQ(saveAsDialogs, 1);
    EXPECT_NE(image->GetCurrentItem(), nullptr) << "a cancelled name keeps the picture";
    EXPECT_FALSE(QFile::exists(target));

    ASSERT_TRUE(view->SetMode(2));
    chosen = target;
    EXPECT_TRUE(view->SetMode(1));
    // The answerer holds references to locals of this test, so it is removed before they go out of
    // scope.
    SetDialogAnswerer({});
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(saveAsDialogs, 2);
    EXPECT_TRUE(QFile::exists(target));
    // The file is read back, which proves a complete picture was written and not just a file
    // created.
    EXPECT_EQ(QImage(target).size(), QSize(40, 30));
}

TEST_F(WorkViewTest, ClosingATabWithAnUnsavedPictureAsksAndCancelKeepsTheTab) {
    BrowseTab("photos");
    CChildFrame* tab = frame->OpenImageObject(Pasted());
    ASSERT_NE(tab, nullptr);
    // Counted after the picture's tab was opened, so a refused close keeps this number and an
    // accepted one lowers it by one.
    const qsizetype tabs = Tabs().size();
    {
        SaveAnswers cancel(kCancelButton);
        // Here Cancel does stop the action, unlike in SetMode: the tab stays open and keeps its
        // picture.
        EXPECT_FALSE(frame->CloseTab(tab));
        EXPECT_EQ(Tabs().size(), tabs);
        EXPECT_NE(tab->GetActiveView()->GetImageWnd()->GetCurrentItem(), nullptr);
    }
    SaveAnswers discard(kDiscardButton);
    EXPECT_TRUE(frame->CloseTab(tab));
    EXPECT_EQ(Tabs().size(), tabs - 1);
}

TEST_F(WorkViewTest, ACopyHandsItsEditHistoryToTheListItemOfItsName) {
    const QString picture = MakePicture("a.jpg");
    ViewWithListItems view(1);
    // This stands in for the list item that would take over the history; it starts without any.
    view.home = std::make_unique<CItemFile>();
    // The list shows another folder: the picture gets a copy of the view's own.
    view.GetFileList()->BrowsePath(MakeDir("other"));
    ASSERT_TRUE(view.OnOpenView(2, picture));
    CItemFile* copy = view.GetImageWnd()->GetCurrentItem();
    ASSERT_NE(copy, nullptr);
    QImage pixels(8, 6, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    CxImage edited(pixels);
    // The pushed state makes the copy count as edited, which is what raises the question when the
    // view leaves image mode.
    copy->PushEditState(&edited, 0);
    ASSERT_TRUE(copy->HasEditHistory());

    // The edit is unsaved: the question comes first, and Discard leaves it to the list item.
    SaveAnswers discard(kDiscardButton);
    ASSERT_TRUE(view.SetMode(1));
    EXPECT_EQ(discard.prompts, 1);
    // The item is looked up once, by its bare file name and not by the full path.
    EXPECT_EQ(view.asked, QStringList({"a.jpg"}));
    // The history has moved to the list item although the answer was Discard, and the picture
    // window then holds nothing.
    EXPECT_TRUE(view.home->HasEditHistory());
    EXPECT_EQ(view.GetImageWnd()->GetCurrentItem(), nullptr);
}

TEST_F(WorkViewTest, TheWheelGoesToThePictureWindowInImageModeOnly) {
    const QString picture = MakePicture("a.jpg");
    CWorkView view(1);
    view.resize(400, 300);
    view.show();
    WheelCounter counter;
    // The filter sits on the picture window while the events are sent to the view, so the count
    // shows what the view passed on.
    view.GetImageWnd()->installEventFilter(&counter);
    auto wheel = [&view] {
        // A vertical angle delta of 120 is one notch of a common mouse wheel.
        QWheelEvent event(QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    };
    wheel();
    EXPECT_EQ(counter.wheels, 0) << "browse mode leaves the wheel alone";
    ASSERT_TRUE(view.OnOpenView(2, picture));
    wheel();
    EXPECT_EQ(counter.wheels, 1);
    EXPECT_EQ(counter.delta, QPoint(0, 120)) << "unchanged";
}

// The fault this guards against: the worker's wait at teardown delivered events to windows
// already half destroyed.
TEST_F(WorkViewTest, ATabClosedWhileItsPictureLoadsStopsTheWorkerFirst) {
    BrowseTab("photos");
    const QString picture = BigPicture("photos/big.jpg");
    ASSERT_TRUE(frame->ViewPictureFile(picture, true));
    CChildFrame* tab = frame->GetActiveChildFrame();
    CImageWnd* image = tab->GetActiveView()->GetImageWnd();
    // If the picture had already finished loading, closing the tab would prove nothing, so the
    // test stops here in that case.
    ASSERT_TRUE(image->IsLoading()) << "the display picture is still being made";
    ASSERT_TRUE(frame->CloseTab(tab));
    // Checked before deferred deletions are run below, while the window can still be asked.
    EXPECT_EQ(image->GetCurrentItem(), nullptr) << "the picture went back before the tab went";
    // Runs the pending deleteLater calls inside the test, so a fault during the destruction shows
    // up here and not in a later test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

TEST_F(WorkViewTest, AFrameTakenApartWhilePicturesLoadStopsEveryWorkerFirst) {
    BrowseTab("photos");
    ASSERT_TRUE(frame->ViewPictureFile(BigPicture("photos/one.jpg"), true));
    ASSERT_TRUE(frame->ViewPictureFile(BigPicture("photos/two.jpg"), true));
    ASSERT_TRUE(View()->GetImageWnd()->IsLoading());
    // There is nothing to check afterwards: the test passes when the frame is destroyed without a
    // crash or a hang while two pictures were opened just before.
    frame.reset();
}

// A list that counts the stops of its thumbnail pass.
class PassCountingList : public FakeShellList {
public:
    int stops = 0;

protected:
    // Counts the call and then lets the fake list do its own stop.
    void StopThumbnailJob() override {
        ++stops;
        FakeShellList::StopThumbnailJob();
    }
};

TEST_F(WorkViewTest, TheCloseSequenceStopsTheListsThumbnailPassOnce) {
    auto* list = new PassCountingList;
    CWorkView view(1, list);
    view.OnDestroy();
    EXPECT_EQ(list->stops, 1);
    // A second call must do nothing, so the close sequence may be started more than once for the
    // same view.
    view.OnDestroy();
    EXPECT_EQ(list->stops, 1);
}

// The tab mode messages, on a view whose list records what it is asked.
class WorkViewMessagesTest : public WorkViewTest {
protected:
    void SetUp() override {
        WorkViewTest::SetUp();
        MakeDir("photos");
        MakeDir("other");
        picture = MakePicture("photos/a.jpg");
        // A file that is no picture lies beside a.jpg, so opening the folder's first picture has
        // something to pass over.
        MakeFile("photos/notes.txt");
        // The list is assigned inside the argument, so the fixture keeps a pointer to the same
        // object that the view receives.
        view = std::make_unique<CWorkView>(1, list = new FakeShellList);
    }
    void TearDown() override {
        // The view is destroyed before the base fixture is taken down.
        view.reset();
        WorkViewTest::TearDown();
    }
    // The view shows the picture, its list the folder given.
    void ShowPictureOver(const QString& folder) {
        list->BrowsePath(Path(folder));
        ASSERT_TRUE(view->OnOpenView(2, picture));
        // Browsing and opening may have been recorded in this shared list. After clearing it, a
        // test sees just the calls its message causes.
        g_tabCalls.clear();
    }

    QString picture;
    FakeShellList* list = nullptr;
    std::unique_ptr<CWorkView> view;
};

TEST_F(WorkViewMessagesTest, BackToTheBrowserFromAnotherFolderBrowsesItAndSelectsThePicture) {
    ShowPictureOver("other");
    // kPath says that the last argument is the address of a QString. SendMessage returns after the
    // message is handled, so the string has to live no longer than the call.
    SendMessage(view.get(), UM_BACK_TO_BROWSER, CWorkView::kPath, LPARAM(&picture));
    EXPECT_EQ(view->GetMode(), 1);
    EXPECT_EQ(g_tabCalls, QStringList({"BrowsePath photos", "SelectItemByName a.jpg"}));
    EXPECT_EQ(list->SelectedName(), "a.jpg");
    EXPECT_EQ(view->GetImageWnd()->GetCurrentItem(), nullptr) << "the picture was given back";
}

TEST_F(WorkViewMessagesTest, BackToTheBrowserOfTheSameFolderOnlySelects) {
    ShowPictureOver("photos");
    SendMessage(view.get(), UM_BACK_TO_BROWSER, CWorkView::kPath, LPARAM(&picture));
    // The list already shows the picture's folder, so it is not browsed again; the missing
    // BrowsePath entry is the point of this test.
    EXPECT_EQ(g_tabCalls, QStringList({"SelectItemByName a.jpg"}));
    EXPECT_EQ(list->SelectedName(), "a.jpg");
}

TEST_F(WorkViewMessagesTest, BackToTheBrowserWithNothingToSelectLeavesTheList) {
    ShowPictureOver("other");
    // With kNothing there is no string to point to, so the last argument is 0. The mode still
    // changes, while the list keeps its folder.
    SendMessage(view.get(), UM_BACK_TO_BROWSER, CWorkView::kNothing, 0);
    EXPECT_EQ(view->GetMode(), 1);
    EXPECT_TRUE(g_tabCalls.isEmpty());
    EXPECT_EQ(list->GetCurrentPath(), Path("other"));
}

TEST_F(WorkViewMessagesTest, NavigatingKeepsTheViewModeForTheSameFolderOnly) {
    ShowPictureOver("photos");
    // Details differs from the mode that browsing to another folder sets, so the two checks below
    // can tell keeping from resetting.
    list->SetViewMode(CShellListCtrl::kDetails);
    SendMessage(view.get(), UM_NAVIGATE_PATH, CWorkView::kPath, LPARAM(&picture));
    EXPECT_EQ(view->GetMode(), 2) << "the tab stays in its mode";
    EXPECT_EQ(g_tabCalls, QStringList({"SelectItemByName a.jpg"}));
    EXPECT_EQ(list->GetViewMode(), CShellListCtrl::kDetails);

    g_tabCalls.clear();
    const QString elsewhere = MakePicture("other/b.jpg");
    SendMessage(view.get(), UM_NAVIGATE_PATH, CWorkView::kPath, LPARAM(&elsewhere));
    EXPECT_EQ(g_tabCalls, QStringList({"BrowsePath other", "SelectItemByName b.jpg"}));
    // Going to another folder puts the list back to thumbnails, so Details does not carry over.
    EXPECT_EQ(list->GetViewMode(), CShellListCtrl::kThumbnails);
}

TEST_F(WorkViewMessagesTest, OpenViewMessagesShowThePictureAndAnswerOne) {
    EXPECT_EQ(SendMessage(view.get(), UM_OPEN_EDIT, CWorkView::kPath, LPARAM(&picture)), 1);
    EXPECT_EQ(view->GetMode(), 2);
    EXPECT_TRUE(view->IsEditing());
    EXPECT_EQ(view->GetCurrentPath(), picture);
    const QString gone = Path("photos/gone.jpg");
    EXPECT_EQ(SendMessage(view.get(), UM_OPEN_VIEW, CWorkView::kPath, LPARAM(&gone)), 1)
        << "a picture that cannot be shown answers 1 all the same";
    // The view request ends editing even though its file does not exist, so a failed opening does
    // not leave the edit state of the previous picture behind.
    EXPECT_FALSE(view->IsEditing());
}

TEST_F(WorkViewMessagesTest, TheCaptionModesOpenTheFirstPictureOrSayThereIsNone) {
    // No picture has been put into this folder, so there is nothing to open: the call fails, a box
    // says so and the tab stays in browse mode.
    list->BrowsePath(Path("other"));
    {
        BoxAnswers ok(IDOK);
        EXPECT_FALSE(view->SwitchCaptionMode(2));
        EXPECT_EQ(BoxAnswers::Texts(), QStringList({"There are no pictures to view."}));
        EXPECT_EQ(view->GetMode(), 1);
    }
    list->BrowsePath(Path("photos"));
    // Caption mode 3 ends in view mode 2 with editing on, and the picture is found in the list's
    // folder without a name being given.
    ASSERT_TRUE(view->SwitchCaptionMode(3));
    EXPECT_EQ(view->GetMode(), 2);
    EXPECT_TRUE(view->IsEditing());
    EXPECT_EQ(view->GetCurrentPath(), picture);
    // Going back through the caption selects the picture that was shown, as the message with a
    // path does.
    ASSERT_TRUE(view->SwitchCaptionMode(1));
    EXPECT_EQ(view->GetMode(), 1);
    EXPECT_EQ(list->SelectedName(), "a.jpg");
}

} // namespace
