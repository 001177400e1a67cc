// The work view's selection commands in image mode, on the picture window's selection rectangle:
// Select All only with the select tool, Clear Selection and the rectangle's own commands only
// while a rectangle with both a width and a height exists, and the crop it posts.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "platform/image/CxImage.h"

namespace {

// Drives the selection commands against a picture window that has really loaded an 80 by 60
// picture. The fixture browses to it, opens it in image mode and waits for the loader, because the
// rectangle is measured on the shown image. Tests then set the tool or the rectangle, route a
// command and read back the entry states, the rectangle or the posted job. CropView stands between
// the view and its worker, so a crop can be inspected without being carried out.
constexpr UINT kSelectAll = 32819;
constexpr UINT kClearSelection = 32823;
constexpr UINT kCropToSelection = 33433;
const UINT kRectangleCommands[] = {33627, 33628, 33629, 33630};

// A view whose processing worker keeps the commands posted to it.
class CropView : public CWorkView {
public:
    CropView() : CWorkView(1) {}
    std::vector<std::pair<UINT, std::unique_ptr<ImageCmd>>> jobs;

protected:
    QObject* ProcessWorkerWindow() override { return &m_window; }
    // Takes over both pointers: the target list is deleted at once and the command is kept in jobs
    // for the test to examine. Returning true tells the view that the post succeeded.
    bool PostToProcessWorker(UINT code, QList<CItemFile*>* targets, ImageCmd* command) override {
        delete targets;
        jobs.emplace_back(code, std::unique_ptr<ImageCmd>(command));
        return true;
    }

private:
    QObject m_window;
};

class WorkViewSelectionRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(dir.filePath("a.png")));
        ASSERT_TRUE(view.GetFileList()->BrowsePath(dir.path()));
        view.resize(400, 300);
        ASSERT_TRUE(view.OnOpenView(2, dir.filePath("a.png")));
        ASSERT_EQ(view.GetMode(), 2);
        ASSERT_NE(window(), nullptr);
        // The picture arrives from the window's loader.
        QElapsedTimer waited;
        waited.start();
        // The loader delivers through the event loop, so events must be pumped here. After 20
        // seconds the loop gives up, and the assertion below reports the missing picture.
        while (!(window()->GetShownImage() && window()->GetShownImage()->IsValid()) &&
               waited.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        ASSERT_TRUE(window()->GetShownImage() && window()->GetShownImage()->IsValid());
    }
    CImageWnd* window() const { return view.GetImageWnd(); }
    bool Enabled(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled;
    }
    QBRect Selection() const { return window()->SelectionRect().NormalizedRect(); }

    QTemporaryDir dir;
    CropView view;
};

TEST_F(WorkViewSelectionRectTest, SelectAllNeedsTheSelectTool) {
    for (int tool : {CImageWnd::kModeHand, CImageWnd::kModeZoom}) {
        window()->SetInteractionMode(tool);
        EXPECT_FALSE(Enabled(kSelectAll)) << tool;
        // The result is not checked, since the entry is disabled here; what counts is that no
        // rectangle appears.
        view.RouteCommand(kSelectAll);
        EXPECT_TRUE(window()->SelectionRect().IsEmpty()) << tool;
    }
    window()->SetInteractionMode(CImageWnd::kModeSelect);
    // Taken before the command, so the comparison below would show a Select All that went to the
    // list instead of the picture.
    const QList<int> listSelection = view.GetFileList()->GetSelectedPositions();
    EXPECT_TRUE(Enabled(kSelectAll));
    ASSERT_TRUE(view.RouteCommand(kSelectAll));
    EXPECT_FALSE(window()->SelectionRect().IsEmpty());
    EXPECT_EQ(CDrawObj::Normalized(window()->SelectionRect().m_rcImage), (QBRect{0, 0, 80, 60}));
    EXPECT_EQ(view.GetFileList()->GetSelectedPositions(), listSelection)
        << "the list's selection is not touched";
}

TEST_F(WorkViewSelectionRectTest, TheRectangleCommandsNeedAWidthAndAHeight) {
    auto offered = [this] {
        // Two single commands and the four rectangle commands make the six states compared with
        // none and all below.
        QList<bool> states{Enabled(kClearSelection), Enabled(kCropToSelection)};
        for (UINT id : kRectangleCommands)
            states << Enabled(id);
        return states;
    };
    const QList<bool> none(6, false), all(6, true);
    EXPECT_EQ(offered(), none);
    // The values are left, top, right and bottom: right equals left, so the width is 0 while the
    // height is 30.
    window()->SelectionRect().m_position = QBRect{10, 10, 10, 40};
    EXPECT_EQ(offered(), none) << "no width";
    window()->SelectionRect().m_position = QBRect{10, 10, 30, 10};
    EXPECT_EQ(offered(), none) << "no height";
    window()->SetInteractionMode(CImageWnd::kModeSelect);
    ASSERT_TRUE(view.RouteCommand(kSelectAll));
    EXPECT_EQ(offered(), all);
    ASSERT_TRUE(view.RouteCommand(kClearSelection));
    EXPECT_TRUE(window()->SelectionRect().IsEmpty());
    EXPECT_EQ(offered(), none);
}

TEST_F(WorkViewSelectionRectTest, CropPostsTheSelectedPartAtTheOwnResolutionAndClearsIt) {
    window()->SetInteractionMode(CImageWnd::kModeSelect);
    ASSERT_TRUE(view.RouteCommand(kSelectAll));
    QSize part(30, 20);
    window()->SetSelectionSize(&part, false, false);
    // Copied before the crop is routed, because the command clears the rectangle and the expected
    // area could not be read afterwards.
    const QBRect area = CDrawObj::Normalized(window()->SelectionRect().m_rcImage);
    ASSERT_EQ(area.Width(), 30);
    ASSERT_TRUE(view.RouteCommand(kCropToSelection));
    ASSERT_EQ(view.jobs.size(), 1u);
    auto* crop = dynamic_cast<CmdCrop*>(view.jobs.front().second.get());
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(crop->code, 72);
    EXPECT_EQ(crop->rect, area);
    EXPECT_EQ(crop->resolution, 0);
    EXPECT_TRUE(window()->SelectionRect().IsEmpty());
    EXPECT_FALSE(Enabled(kCropToSelection));
}

TEST_F(WorkViewSelectionRectTest, InBrowseModeOnlyTheListsEntriesAreOffered) {
    window()->SetInteractionMode(CImageWnd::kModeSelect);
    // The rectangle is made first, so the disabled entries below follow from browse mode and not
    // from a missing selection.
    ASSERT_TRUE(view.RouteCommand(kSelectAll));
    ASSERT_TRUE(view.SetMode(1));
    ASSERT_EQ(view.GetMode(), 1);
    EXPECT_FALSE(Enabled(kCropToSelection));
    for (UINT id : kRectangleCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kSelectAll));
    EXPECT_TRUE(Enabled(kClearSelection));
    ASSERT_TRUE(view.RouteCommand(kSelectAll));
    // In browse mode the same id selects in the list, whose folder holds the single file a.png.
    EXPECT_EQ(view.GetFileList()->GetSelectedPositions().size(), 1);
}

} // namespace
