// The catalogue marks of the picture the window shows, written to its catalogue row.
#include <QCursor>
#include <QTest>

#include "../catalogue/AssignmentFixture.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/taskpane/CDBSetWnd.h"
#include "tests/Quorbel/picture/ImageWndFixture.h"

using namespace imagewnd;

namespace {

// Checks that a rating, colour label or tag set through the window reaches both the item in memory
// and its catalogue row. SetUp puts in a recording host that counts task pane refreshes, and Shown
// catalogues a file, gives it a 40 by 30 picture and shows it in a new window. The window doesn't
// exist until Shown has run, so a test calls that before it sets a mark. One test takes the
// recording host out again, to go through a real frame and its popup.
class ImageWndMarks : public AssignmentFixture {
protected:
    void SetUp() override {
        AssignmentFixture::SetUp();
        SetImageWndHost(&host);
    }
    void TearDown() override {
        // The window goes first, while the host it may call is still set and the catalogue is
        // still open.
        window.reset();
        SetImageWndHost(nullptr);
        AssignmentFixture::TearDown();
    }
    // The window shows a catalogued file's item.
    CItemFile* Shown() {
        CItemFile* item = AddFile("a.jpg");
        item->SetWidth(40);
        item->SetHeight(30);
        item->SetImageMode(1);
        item->SetWorkImage(Plain(40, 30), true);
        item->SetImageMode(0);
        window = std::make_unique<CImageWnd>();
        window->resize(200, 150);
        EXPECT_TRUE(window->ShowItem(item));
        return item;
    }

    RecordingHost host;
    std::unique_ptr<CImageWnd> window;
};

TEST_F(ImageWndMarks, RatingColourAndTaggedGoToTheCatalogueRow) {
    CItemFile* item = Shown();
    // The count is taken after Shown, so refreshes from showing the item stay out of the sum; the
    // four marks below then add exactly 4.
    const int refreshes = host.panelRefreshes;
    EXPECT_EQ(window->SetRating(4), 1);
    EXPECT_EQ(FileValue("file_rating", item->GetFileId()), "4");
    EXPECT_EQ(item->GetRating(), 4);
    EXPECT_EQ(window->SetColorLabel(3), 1);
    EXPECT_EQ(FileValue("file_color", item->GetFileId()), "3");
    EXPECT_EQ(window->ToggleTagged(), 1);
    EXPECT_EQ(item->GetTagged(), 1);
    EXPECT_EQ(window->ToggleTagged(), 1);
    EXPECT_EQ(item->GetTagged(), 0);
    EXPECT_EQ(host.panelRefreshes, refreshes + 4) << "the task pane's page follows each mark";
}

// The frame's own host opens the popup on the viewer status bar, beside the pointer; its picker
// writes the pick to the row, Escape only closes it.
TEST_F(ImageWndMarks, TheStatusBarPopupRatesTheShownPicture) {
    CMainFrame frame;
    frame.SetHistoryFile(m_dir.filePath("history.ini"));
    ASSERT_TRUE(frame.LoadFrame());
    frame.resize(1200, 800);
    frame.SelectStatusBarForMode(2);
    frame.show();
    // With the recording host out, the window's request for a popup reaches the frame's own host.
    SetImageWndHost(nullptr);
    CItemFile* item = Shown();
    CQBRibbonStatusBar* bar = frame.ViewerStatusBar();
    QCursor::setPos(bar->mapToGlobal(QPoint(100, 10)));

    ASSERT_TRUE(window->ShowRatingPopup());
    auto* popup = bar->findChild<CDBSetWnd*>("DBSetWnd");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The pointer stands at (100, 10) on the bar, and the popup opens 8 pixels right of it and 8
    // above: (108, 2).
    EXPECT_EQ(popup->geometry(), QRect(QPoint(108, 2), CDBSetWnd::kSize));
    CRatingWnd* picker = popup->RatingPicker();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(popup->ColorPicker()->isVisible());
    // Two whole cells and 8 pixels more is a point in the third cell, hence a rating of 3.
    QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(2 * CRatingWnd::kCell + 8, 8));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(item->GetRating(), 3);
    EXPECT_EQ(FileValue("file_rating", item->GetFileId()), "3");

    ASSERT_TRUE(window->ShowRatingPopup());
    // The second opening shows the same popup object, so the pointers taken at the first one still
    // serve.
    EXPECT_TRUE(popup->isVisible());
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(item->GetRating(), 3);
    EXPECT_EQ(FileValue("file_rating", item->GetFileId()), "3");
    // The frame is local to this test and the window belongs to the fixture, so without this the
    // window would outlive the frame.
    window.reset();
}

} // namespace
