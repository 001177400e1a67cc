// The catalogue marks of the picture the window shows, written to its catalogue row.
#include "../catalogue/AssignmentFixture.h"
#include "ImageWndFixture.h"

using namespace imagewnd;

namespace {

class ImageWndMarks : public AssignmentFixture {
protected:
    void SetUp() override {
        // The base fixture sets up first, and TearDown undoes the steps in reverse: the window
        // goes while its host is still installed, and the catalogue goes last.
        AssignmentFixture::SetUp();
        SetImageWndHost(&host);
    }
    void TearDown() override {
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
    // Counted after the picture is shown, so refreshes caused by showing it are left out. Rating,
    // colour and the two toggles then add four.
    const int refreshes = host.panelRefreshes;
    EXPECT_EQ(window->SetRating(4), 1);
    EXPECT_EQ(FileValue("file_rating", item->GetFileId()), "4");
    EXPECT_EQ(item->GetRating(), 4);
    EXPECT_EQ(window->SetColorLabel(3), 1);
    EXPECT_EQ(FileValue("file_color", item->GetFileId()), "3");
    // The return value is 1 for setting the mark and for clearing it alike, so the new state has
    // to be read from the item.
    EXPECT_EQ(window->ToggleTagged(), 1);
    EXPECT_EQ(item->GetTagged(), 1);
    EXPECT_EQ(window->ToggleTagged(), 1);
    EXPECT_EQ(item->GetTagged(), 0);
    EXPECT_EQ(host.panelRefreshes, refreshes + 4) << "the task pane's page follows each mark";
}

} // namespace
