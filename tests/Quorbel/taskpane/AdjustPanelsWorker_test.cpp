// The colour adjustment pages of a real frame's task pane on a small picture shown in an image
// tab, with the tab's own processing worker applying what they send.
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/image/ImageEffects.h"
#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/TabFixture.h"
#include "Quorbel/taskpane/CDlgBC.h"
#include "Quorbel/taskpane/CDlgRemoveRedEye.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/CTaskSliderCtrl.h"
#include "Quorbel/taskpane/SliderDrag.h"
#include "Quorbel/ui/CQBNumEdit.h"
#include "platform/image/CxImage.h"

namespace {

// A picture whose pixels differ from one another, reddish so that the red-eye tool has work.
QImage Pattern(int width, int height) {
    // For the pixel at x 40, y 20 the red is 150 + 120 % 100 = 170, the green 100 % 80 = 20 and
    // the blue 60 % 60 = 0. Red lies within 150 to 249 while green stays below 80 and blue below
    // 60.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(150 + (x * 3) % 100, (y * 5) % 80, (x + y) % 60));
    return image;
}

// Both sides of a comparison go through the same 32-bit format, because QImage's equality also
// looks at the format. A null picture gives a null image, which does not equal a decoded one.
QImage Pixels(const CxImage* picture) {
    return picture ? picture->GetQImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The picture a command gives when fitted and applied once to a copy of before.
QImage Applied(const ImageCmd& command, CItemFile* item, const CxImage& before) {
    // Both steps below take modifiable pointers, so they get a copy of the picture and a clone of
    // the command. A step that fails marks the test as failed but does not stop it.
    CxImage result(before);
    std::unique_ptr<ImageCmd> copy = command.Clone();
    EXPECT_TRUE(ScaleImageCmdToImage(copy.get(), item, &result));
    EXPECT_TRUE(ApplyImageEffect(copy.get(), &result));
    return Pixels(&result);
}

class AdjustPanelWorkerTest : public TabFixture {
protected:
    // A failed ASSERT ends the set-up, and GoogleTest then skips the test body, so the tests use
    // window, item and before without checking them again.
    void SetUp() override {
        TabFixture::SetUp();
        UseRealWorkViews();
        MakeDir("p");
        ASSERT_TRUE(Pattern(64, 48).save(Path("p/a.png"), "PNG"));
        ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.png"), true));
        CWorkView* view = frame->GetActiveWorkView();
        ASSERT_TRUE(view && view->GetMode() == 2);
        window = view->GetImageWnd();
        ASSERT_NE(window, nullptr);
        // The display picture is decoded on the window's worker.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
        item = window->GetCurrentItem();
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetCurrentImage(), nullptr);
        // Copied before a command is sent, because the item's current image changes with the
        // commands the worker applies.
        before = std::make_unique<CxImage>(*item->GetCurrentImage());
        pane = frame->GetTaskPane();
        // A widget counts as visible only when its ancestors are, so Show() depends on both the
        // frame and the pane being shown here.
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        pane->show();
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // The cast gives null when the page is of another type. The EXPECT does not stop the test, so
    // callers still have to assert the returned pointer.
    template <class Panel> Panel* Show(int page) {
        pane->ShowPanel(page, true);
        auto* panel = dynamic_cast<Panel*>(pane->GetPanel(page));
        // A page's new group shows from the event loop.
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel && panel->isVisible());
        return panel;
    }
    // Runs the user-interface thread until the worker's batches have refreshed the page count
    // times.
    bool WaitForRefreshes(QSignalSpy& refreshes, int count) {
        // The count is the total since the spy was made, not the number of new signals. A caller
        // that wants one more passes the size it saw earlier plus one.
        return QTest::qWaitFor([&] { return refreshes.size() >= count; }, 20000);
    }
    // Returns a copy owned by the caller, so it stays readable when the worker replaces the item's
    // command. The result is null when there is no command or it is of another kind; the code is
    // checked before the downcast.
    std::unique_ptr<CmdBC> LastBC() const {
        std::unique_ptr<ImageCmd> last = item->CopyCommand();
        if (!last || last->code != IMAGE_CMD_BRIGHTNESS_CONTRAST)
            return nullptr;
        return std::unique_ptr<CmdBC>(static_cast<CmdBC*>(last.release()));
    }

    CImageWnd* window = nullptr;
    CItemFile* item = nullptr;
    CTaskPane* pane = nullptr;
    std::unique_ptr<CxImage> before;
};

TEST_F(AdjustPanelWorkerTest, ADragLeavesOneStepAndResetRestoresThePixels) {
    auto* panel = Show<CDlgBC>(TASK_PANEL_BRIGHTNESS_CONTRAST);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Slider(0)->isEnabled());
    QSignalSpy refreshes(pane, &CTaskPane::panelUpdated);
    CTaskSliderCtrl* slider = panel->Slider(0);
    // With so short a delay, holding the button still is soon taken as a pause, and the first
    // position is sent without a release.
    slider->SetFinalDelay(1);
    const QPoint start = SliderHandle(slider);
    SendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, start + QPoint(20, 0), Qt::LeftButton);
    // The pause sends the first position.
    ASSERT_TRUE(WaitForRefreshes(refreshes, 1));
    const int first = slider->value();
    ASSERT_GT(first, 0);
    ASSERT_TRUE(LastBC());
    EXPECT_EQ(LastBC()->brightness, first);
    // The offset is counted from the press point, not from the last move, so 40 lies beyond the
    // earlier 20 and the value must grow.
    SendMouse(slider, QEvent::MouseMove, start + QPoint(40, 0), Qt::LeftButton);
    SendMouse(slider, QEvent::MouseButtonRelease, start + QPoint(40, 0), Qt::NoButton, Qt::LeftButton);
    const int last = slider->value();
    ASSERT_GT(last, first);
    // The command and the page's refresh are awaited separately, since seeing the new command on
    // the item does not show that the page has caught up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return LastBC() && LastBC()->brightness == last; }, 20000));
    ASSERT_TRUE(WaitForRefreshes(refreshes, 2));

    EXPECT_EQ(item->GetHistoryPosition(), 1) << "the second position replaced the first";
    EXPECT_EQ(LastBC()->contrast, 0);
    // The expected pixels start from the untouched picture, so this fails if the second position
    // were applied on top of the first one's result.
    EXPECT_EQ(Pixels(item->GetCurrentImage()), Applied(CmdBC(last, 0), item, *before));
    EXPECT_NE(Pixels(item->GetCurrentImage()), Pixels(before.get()));
    EXPECT_EQ(panel->Slider(0)->value(), last) << "the refresh shows the picture's last values";
    EXPECT_EQ(panel->Edit(0)->text(), QString::number(last));

    const int seen = int(refreshes.size());
    panel->ResetButton()->click();
    ASSERT_TRUE(WaitForRefreshes(refreshes, seen + 1));
    ASSERT_TRUE(LastBC());
    EXPECT_EQ(LastBC()->brightness, 0);
    EXPECT_EQ(item->GetHistoryPosition(), 1) << "the step stays, now neutral";
    EXPECT_EQ(Pixels(item->GetCurrentImage()), Pixels(before.get()));
    EXPECT_EQ(panel->Slider(0)->value(), 0);
}

// The page refreshes from the picture's last command while the worker replaces it job after job.
TEST_F(AdjustPanelWorkerTest, RefreshesWhileTheWorkerReplacesTheCommand) {
    auto* panel = Show<CDlgBC>(TASK_PANEL_BRIGHTNESS_CONTRAST);
    ASSERT_NE(panel, nullptr);
    CWorkView* view = frame->GetActiveWorkView();
    // With 40 jobs neither remainder wraps: the last job is brightness 40 and contrast -40, and no
    // earlier job has these values, so done() cannot hold too soon.
    constexpr int kJobs = 40;
    for (int i = 1; i <= kJobs; ++i)
        ASSERT_TRUE(view->PostAdjustCmd(std::make_unique<CmdBC>(i % 97, -(i % 89))));
    const auto done = [&] {
        const std::unique_ptr<CmdBC> last = LastBC();
        return last && last->brightness == kJobs % 97 && last->contrast == -(kJobs % 89);
    };
    int refreshes = 0;
    // The limit on refreshes ends the loop if the last command does not arrive; the assertion
    // after it then fails instead of the test hanging.
    while (!done() && refreshes < 100000) {
        panel->UpdateFromSelection();
        ++refreshes;
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Slider(0)->value() == kJobs % 97; }, 20000))
        << "the worker's last batch refreshes the page";
    EXPECT_EQ(panel->Slider(1)->value(), -(kJobs % 89));
    EXPECT_EQ(item->GetHistoryPosition(), 1);
    // The loop body runs only while the last job is outstanding, so more than one refresh took
    // place during the replacing.
    EXPECT_GT(refreshes, 1);
}

// A red-eye command with another rectangle adds a step; with the same one it replaces the last.
TEST_F(AdjustPanelWorkerTest, RedEyeStepsByRectangle) {
    auto* panel = Show<CDlgRemoveRedEye>(TASK_PANEL_RED_EYE);
    ASSERT_NE(panel, nullptr);
    QSignalSpy refreshes(pane, &CTaskPane::panelUpdated);
    const QSize side(20, 20);
    // The cases build on one another: the history goes on from the case before, and steps is the
    // position expected after each.
    const struct {
        const char* name;
        QPoint move; // of the selection, in window pixels, before the intensity is typed
        const char* intensity;
        int steps;
    } cases[] = {
        {"first", {0, 0}, "60", 1},
        {"same rectangle", {0, 0}, "70", 1},
        {"another rectangle", {12, 8}, "50", 2},
        {"that one again", {0, 0}, "90", 2},
    };
    for (const auto& c : cases) {
        if (!c.move.isNull()) {
            window->SetSelectionSize(&side, true, true);
            CDrawRect& selection = window->SelectionRect();
            QBRect place = selection.NormalizedRect();
            place.OffsetRect(c.move.x(), c.move.y());
            selection.MoveTo(place, window);
        }
        // Taken in picture coordinates before typing, as the rectangle the command is expected to
        // carry.
        const QBRect eye = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
        ASSERT_FALSE(eye.IsRectEmpty()) << c.name;
        const int seen = int(refreshes.size());
        CQBNumEdit* edit = panel->Edit(0);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(c.intensity));
        // Each accepted keystroke sends: the last one is the typed intensity.
        const float strength = QString::fromLatin1(c.intensity).toFloat() * 0.01f;
        // Typing 60 passes through 6, so a new refresh alone could belong to strength 0.06. The
        // wait therefore also needs the final strength, compared exactly as a float.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::unique_ptr<ImageCmd> last = item->CopyCommand();
                return last && last->code == IMAGE_CMD_REMOVE_RED_EYE &&
                       static_cast<CmdRemoveRedEye*>(last.get())->strength == strength &&
                       refreshes.size() > seen;
            },
            20000))
            << c.name;
        std::unique_ptr<ImageCmd> last = item->CopyCommand();
        EXPECT_EQ(static_cast<CmdRemoveRedEye*>(last.get())->ellipse, eye) << c.name;
        EXPECT_EQ(item->GetHistoryPosition(), c.steps) << c.name;
    }
}

} // namespace
