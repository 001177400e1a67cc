// The picture window's slide show over a fake film strip.
#include "ImageWndFixture.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"

using namespace imagewnd;

namespace {

// theSettings outlives a single test, so the four slide show values are saved before a test
// changes them and written back in TearDown. Without that, one test's sequence or delay would leak
// into the next.
class ImageWndSlideShowTest : public ImageWndTest {
protected:
    void SetUp() override {
        ImageWndTest::SetUp();
        saved = {theSettings.m_nSlideSequence, theSettings.m_nSlideRepeat, theSettings.m_nSlideDelay,
                 theSettings.m_nSlideFullScreen};
        // A delay of 4 is read in seconds and gives an interval of 4000. Three pictures make 0, 1
        // and 2 the strip's valid positions.
        theSettings.m_nSlideDelay = 4;
        host.stripCount = 3;
    }
    void TearDown() override {
        theSettings.m_nSlideSequence = saved[0];
        theSettings.m_nSlideRepeat = saved[1];
        theSettings.m_nSlideDelay = saved[2];
        theSettings.m_nSlideFullScreen = saved[3];
        ImageWndTest::TearDown();
    }
    // The settings and the strip position are in place before the show starts, because starting it
    // reads them. The check is an EXPECT since gtest's ASSERT macros only work in functions
    // returning void.
    CImageWnd* Start(int sequence, int repeat, int position) {
        theSettings.m_nSlideSequence = sequence;
        theSettings.m_nSlideRepeat = repeat;
        theSettings.m_nSlideFullScreen = 1;
        host.stripPosition = position;
        CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
        EXPECT_TRUE(wnd->SetSlideShow(true));
        return wnd;
    }
    std::array<int, 4> saved{};
};

TEST_F(ImageWndSlideShowTest, WithoutRepeatTheShowStopsOnTheLastPictureAndStaysFullScreen) {
    CImageWnd* wnd = Start(0, 0, 0);
    EXPECT_EQ(wnd->GetSlideShowInterval(), 4000);
    EXPECT_TRUE(host.fullScreen);
    // Two ticks go from position 0 to 2, the last of three pictures, and the show still runs
    // there. Only the third tick, whose move fails, ends it, so three moves are recorded for two
    // actual steps.
    wnd->OnSlideShowTimer();
    wnd->OnSlideShowTimer();
    EXPECT_EQ(host.stripPosition, 2);
    EXPECT_TRUE(wnd->IsSlideShowRunning());
    wnd->OnSlideShowTimer();
    EXPECT_EQ(host.stripMoves, QList<int>(3, CFilmstripListCtrl::kMoveNext));
    EXPECT_EQ(host.stripPosition, 2);
    EXPECT_FALSE(wnd->IsSlideShowRunning());
    EXPECT_EQ(wnd->GetSlideShowInterval(), 0);
    EXPECT_TRUE(host.fullScreen) << "the last picture stays in full screen";
}

// The expected moves include the one that fails at the end of the strip, followed by the jump to
// the other end.
struct WrapCase {
    const char* name;
    int sequence;
    int position;
    QList<int> moves;
    int shown;
};

class SlideShowWrap : public ImageWndSlideShowTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(SlideShowWrap, RepeatStartsAgainFromTheOtherEnd) {
    const WrapCase& c = GetParam();
    host.randomPick = 1;
    CImageWnd* wnd = Start(c.sequence, 1, c.position);
    wnd->OnSlideShowTimer();
    EXPECT_EQ(host.stripMoves, c.moves);
    EXPECT_EQ(host.stripPosition, c.shown);
    EXPECT_TRUE(wnd->IsSlideShowRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SlideShowWrap,
    ::testing::Values(
        WrapCase{
            "NextWrapsToTheFirst", 0, 2, {CFilmstripListCtrl::kMoveNext, CFilmstripListCtrl::kMoveFirst}, 0},
        WrapCase{"PreviousWrapsToTheLast",
                 1,
                 0,
                 {CFilmstripListCtrl::kMovePrevious, CFilmstripListCtrl::kMoveLast},
                 2},
        WrapCase{"RandomPicksOne", 2, 0, {CFilmstripListCtrl::kMoveRandom}, 1},
        WrapCase{"AnUnknownSequenceGoesOn", 7, 0, {CFilmstripListCtrl::kMoveNext}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWndSlideShowTest, WithoutAStripTheShowStopsAtOnce) {
    // At position -1 both the step and the jump to the first picture fail, so the show ends
    // although repeat is on.
    CImageWnd* wnd = Start(0, 1, -1);
    wnd->OnSlideShowTimer();
    EXPECT_EQ(host.stripMoves, (QList<int>{CFilmstripListCtrl::kMoveNext, CFilmstripListCtrl::kMoveFirst}));
    EXPECT_FALSE(wnd->IsSlideShowRunning());
}

TEST_F(ImageWndSlideShowTest, StoppingLeavesFullScreenOnlyWhenTheSettingsAskAndTheShowRuns) {
    CImageWnd* wnd = Start(0, 1, 0);
    ASSERT_TRUE(host.fullScreen);
    wnd->StopSlideShow();
    EXPECT_FALSE(wnd->IsSlideShowRunning());
    EXPECT_FALSE(host.fullScreen);
    wnd->StopSlideShow();
    // Starting made the first switch and the first stop made the second. The second stop must add
    // none.
    EXPECT_EQ(host.fullScreenSwitches, 2) << "a show that does not run is left alone";

    theSettings.m_nSlideFullScreen = 0;
    wnd->SetSlideShow(true);
    EXPECT_FALSE(host.fullScreen);
    // The show has not entered full screen here, so setting the flag by hand plays the user's
    // part.
    host.fullScreen = true;
    wnd->StopSlideShow();
    EXPECT_TRUE(host.fullScreen) << "full screen the user chose stays";
}

} // namespace
