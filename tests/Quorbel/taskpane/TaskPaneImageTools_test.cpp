// The pages of the task pane and the picture window's crop, text and red-eye tools, with the
// program's own work view showing a picture.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/picture/ImageWndHost.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "platform/image/CxImage.h"

namespace {

// The tests check when the task pane switches off the crop, text and red-eye tools of the picture
// window. The fixture opens an 80 x 60 picture in a real work view, and SwitchOn shows a page,
// selects part of the picture and turns on that page's tool. A test then changes the page or hides
// the pane and reads the tool and the selection back from the window, which holds that state.
class TaskPaneImageToolsTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // Chosen before the picture is opened, so that the tab which shows it has a real image
        // window.
        UseRealWorkViews();
        MakeDir("p");
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(Path("p/a.jpg"), "JPEG"));
        ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.jpg"), true));
        CWorkView* view = frame->GetActiveWorkView();
        ASSERT_TRUE(view && view->GetMode() == 2);
        window = view->GetImageWnd();
        ASSERT_NE(window, nullptr);
        // The display picture is decoded on the window's worker.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
        pane = frame->GetTaskPane();
        frame->show();
        // The pane must be visible for the tests that hide it, because hiding a widget that is
        // already hidden sends no hide event.
        pane->show();
        pane->raise();
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // The tool of a page on, with a selection of the picture.
    void SwitchOn(int page) {
        // The page comes first, since changing pages can clear the tools and the selection set
        // below.
        pane->ShowPanel(page, false);
        const QSize size(20, 10);
        window->SetSelectionSize(&size, true, page == TASK_PANEL_RED_EYE);
        switch (page) {
        case TASK_PANEL_CROP:
            window->SetCropOverlay(true);
            break;
        case TASK_PANEL_ADD_TEXT:
            window->SetTextOverlay(true);
            break;
        case TASK_PANEL_RED_EYE:
            window->SetEllipticSelection(true);
            window->SetSelectionAspect(1.0, false);
            break;
        default:
            break;
        }
        // Without a selection here, the later checks that it is gone would pass for nothing.
        ASSERT_TRUE(HasSelection());
    }
    bool HasSelection() const {
        // Normalized first, so that a rectangle with swapped corners does not count as empty.
        return !CDrawObj::Normalized(window->SelectionRect().m_rcImage).IsRectEmpty();
    }

    CImageWnd* window = nullptr;
    CTaskPane* pane = nullptr;
};

TEST_F(TaskPaneImageToolsTest, LeavingCropForAnotherPageClearsTheSelection) {
    SwitchOn(TASK_PANEL_CROP);
    pane->ShowPanel(TASK_PANEL_ROTATE_FLIP, false);
    EXPECT_FALSE(window->IsCropOverlay());
    EXPECT_FALSE(HasSelection());
}

// Add Text needs a rectangle to write in, so only the crop overlay ends here, whereas Rotate/Flip
// loses the selection too.
TEST_F(TaskPaneImageToolsTest, CropToAddTextKeepsTheSelectionForTheText) {
    SwitchOn(TASK_PANEL_CROP);
    pane->ShowPanel(TASK_PANEL_ADD_TEXT, false);
    EXPECT_FALSE(window->IsCropOverlay());
    EXPECT_TRUE(HasSelection());
}

TEST_F(TaskPaneImageToolsTest, TheToolOfThePageOnShowStays) {
    SwitchOn(TASK_PANEL_CROP);
    // Neither showing the same page again nor a change of the items counts as leaving the page.
    pane->ShowPanel(TASK_PANEL_CROP, true);
    SendMessage(pane, UM_ITEMS_CHANGED);
    EXPECT_TRUE(window->IsCropOverlay());
    EXPECT_TRUE(HasSelection());
}

TEST_F(TaskPaneImageToolsTest, HidingThePaneOnAddTextEndsTheTextOverlay) {
    SwitchOn(TASK_PANEL_ADD_TEXT);
    pane->hide();
    EXPECT_FALSE(window->IsTextOverlay());
    EXPECT_FALSE(HasSelection());
}

// Hiding the pane ends the text overlay only when Add Text is the page on show; here it is Resize.
TEST_F(TaskPaneImageToolsTest, HidingThePaneOnAnotherPageLeavesTheTools) {
    SwitchOn(TASK_PANEL_ADD_TEXT);
    window->SetTextOverlay(false);
    pane->ShowPanel(TASK_PANEL_RESIZE, false);
    window->SetTextOverlay(true); // as another tab's page left it
    pane->hide();
    EXPECT_TRUE(window->IsTextOverlay());
}

TEST_F(TaskPaneImageToolsTest, LeavingRedEyeFreesTheRatioAndTheEllipse) {
    SwitchOn(TASK_PANEL_RED_EYE);
    pane->ShowPanel(TASK_PANEL_START, false);
    EXPECT_FALSE(window->IsEllipticSelection());
    // -1.0 stands for a free ratio; SwitchOn had fixed it at 1.0.
    EXPECT_EQ(window->SelectionRect().m_dAspect, -1.0);
    EXPECT_FALSE(HasSelection());
}

// The two tabs differ: Properties keeps the crop tool, and Organize, shown after it, ends it.
TEST_F(TaskPaneImageToolsTest, TheOrganizeTabSwitchesTheToolsOffAndTheFileTabLeavesThem) {
    SwitchOn(TASK_PANEL_CROP);
    pane->ShowPanel(TASK_PANEL_PROPERTIES, false);
    EXPECT_TRUE(window->IsCropOverlay()) << "the file tab leaves the tools";
    pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
    EXPECT_FALSE(window->IsCropOverlay());
    EXPECT_FALSE(HasSelection());
}

TEST_F(TaskPaneImageToolsTest, APictureChangeRefreshesOnlyThePropertiesPage) {
    const struct {
        int page;
        int refreshes;
    } cases[] = {{TASK_PANEL_ORGANIZE, 1}, {TASK_PANEL_PROPERTIES, 1}, {TASK_PANEL_GAMMA, 0}};
    for (const auto& c : cases) {
        pane->ShowPanel(c.page, false);
        // Made after the page change, so that only signals caused by the refresh are counted.
        QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
        GetImageWndHost()->RefreshImagePanels();
        EXPECT_EQ(refreshed.size(), c.refreshes) << c.page;
    }
    pane->ShowPanel(TASK_PANEL_ORGANIZE, false);
    // Organize refreshed once while visible, so the missing signal is due to the hidden pane.
    pane->hide();
    QSignalSpy refreshed(pane, &CTaskPane::panelUpdated);
    GetImageWndHost()->RefreshImagePanels();
    EXPECT_TRUE(refreshed.isEmpty()) << "a hidden pane";
}

} // namespace
