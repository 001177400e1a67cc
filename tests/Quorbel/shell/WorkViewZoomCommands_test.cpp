// The work view's zoom, fit and mouse tool commands on a real picture window, and the picture
// status bar's zoom slider on a real frame.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "TabFixture.h"
#include "platform/image/CxImage.h"

namespace {

// The tests below tie some of these to factors: 33030 is 1000 %, 33008 is 200 %, 33002 is 70 % and
// 32932 is 2 %.
const UINT kFactorIds[] = {33030, 33029, 33011, 33010, 33009, 33008, 33007, 33001,
                           33002, 33003, 33004, 33005, 33006, 32930, 32932};
// Fit modes, zoom lock, zoom in and out, the mouse tools, and the status bar's zoom text 32996 and
// slider 32997. All of them are disabled in browse mode.
const UINT kOtherIds[] = {32917, 33182, 32918, 32919, 32920, 32921, 32922,
                          32923, 32940, 32941, 32942, 32996, 32997};
constexpr UINT kFitImage = 32918;
constexpr UINT kZoomLock = 32923;
constexpr UINT kZoomIn = 32921;
constexpr UINT kZoomOut = 32922;

// The display picture is decoded on the window's worker; the zoom needs it.
bool WaitForPicture(const CImageWnd* window) {
    // qWait runs the event loop between the checks, so results posted to this thread can arrive.
    // The wait ends after ten seconds, and the condition is tested once more at the end, so a
    // timeout returns false.
    QElapsedTimer clock;
    clock.start();
    while (!(window->GetShownImage() && window->GetShownImage()->IsValid()) && clock.elapsed() < 10000)
        QTest::qWait(10);
    return window->GetShownImage() && window->GetShownImage()->IsValid();
}

class ZoomCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        savedSizeMode = theSettings.m_nViewerSizeMode;
        // The view is a member and already exists at this point; the size mode is set before Open
        // shows a picture in it.
        theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(dir.filePath("a.png"), "PNG"));
        view.resize(400, 300);
    }
    void TearDown() override { theSettings.m_nViewerSizeMode = savedSizeMode; }
    // Kept apart from SetUp so that a test can stay in browse mode. Until it has run, window is
    // null.
    void Open() {
        ASSERT_TRUE(view.OnOpenView(2, dir.filePath("a.png")));
        window = view.GetImageWnd();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitForPicture(window));
    }
    CommandUI Update(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui;
    }
    // The fixed factors that carry the mark.
    QList<UINT> MarkedFactors() {
        // Gathers every marked factor instead of stopping at the first, so two marks at once would
        // make a comparison fail.
        QList<UINT> marked;
        for (UINT id : kFactorIds)
            if (Update(id).checked)
                marked << id;
        return marked;
    }

    QTemporaryDir dir;
    int savedSizeMode = 0;
    CWorkView view{1};
    CImageWnd* window = nullptr;
};

TEST_F(ZoomCommandsTest, BrowseModeDisablesEveryEntry) {
    for (UINT id : kFactorIds)
        EXPECT_FALSE(Update(id).enabled) << id;
    for (UINT id : kOtherIds)
        EXPECT_FALSE(Update(id).enabled) << id;
}

TEST_F(ZoomCommandsTest, AFactorIsMarkedOnlyWhileTheZoomIsLocked) {
    Open();
    ASSERT_TRUE(view.RouteCommand(kFitImage));
    EXPECT_TRUE(Update(kFitImage).checked);
    // A fixed factor changes the zoom and clears the Fit Image mark but leaves the mode alone. A
    // factor's mark depends on the locked mode, so for the moment neither kind is shown.
    ASSERT_TRUE(view.RouteCommand(33008));
    EXPECT_EQ(window->GetZoom(), 2.0);
    EXPECT_FALSE(Update(kFitImage).checked) << "a fixed factor ends the fit";
    EXPECT_TRUE(MarkedFactors().isEmpty()) << "the mode is still Fit Image";
    // Locking keeps the 200 % and turns the mode to fixed, and that brings out the mark of 33008.
    ASSERT_TRUE(view.RouteCommand(kZoomLock));
    EXPECT_EQ(window->GetZoom(), 2.0) << "the lock changes nothing but the mode";
    EXPECT_TRUE(Update(kZoomLock).checked);
    EXPECT_EQ(MarkedFactors(), QList<UINT>{33008});
}

TEST_F(ZoomCommandsTest, SeventyPercentIsTheFloatNearestPointSeven) {
    Open();
    ASSERT_TRUE(view.RouteCommand(kZoomLock));
    ASSERT_TRUE(view.RouteCommand(33002));
    // 0.7f widened to double is slightly below 0.7, so a comparison with the double literal 0.7
    // would fail.
    EXPECT_EQ(window->GetZoom(), double(0.7f));
    EXPECT_EQ(MarkedFactors(), QList<UINT>{33002});
    window->SetZoom(0.75);
    EXPECT_TRUE(MarkedFactors().isEmpty()) << "the ladder's 75 % is no menu factor";
    // This is 0.0001 away from the factor and must not be marked, so the match has to be tighter
    // than that.
    window->SetZoom(0.7001);
    EXPECT_TRUE(MarkedFactors().isEmpty());
}

TEST_F(ZoomCommandsTest, TheLadderEndsDisableZoomInAndOut) {
    Open();
    // 33030 sets a zoom of 10.0, the upper end. One step out must give something smaller, without
    // the test fixing which step it is.
    ASSERT_TRUE(view.RouteCommand(33030));
    EXPECT_FALSE(Update(kZoomIn).enabled) << "at 1000 %";
    EXPECT_TRUE(Update(kZoomOut).enabled);
    ASSERT_TRUE(view.RouteCommand(kZoomOut));
    EXPECT_LT(window->GetZoom(), 10.0);
    ASSERT_TRUE(view.RouteCommand(32932));
    EXPECT_EQ(window->GetZoom(), double(0.02f));
    EXPECT_FALSE(Update(kZoomOut).enabled) << "at 2 %";
    EXPECT_TRUE(Update(kZoomIn).enabled);
}

TEST_F(ZoomCommandsTest, TheModesAndToolsCarryTheirMarks) {
    Open();
    const struct {
        UINT id;
        int mode;
    } modes[] = {{32917, CImageWnd::kZoomActual},    {33182, CImageWnd::kZoomStretch},
                 {32918, CImageWnd::kZoomFit},       {32919, CImageWnd::kZoomFitWidth},
                 {32920, CImageWnd::kZoomFitHeight}, {32923, CImageWnd::kZoomFixed}};
    // After each command the whole table is checked again, which proves that the marks exclude
    // each other and that the lock behaves as one more mode.
    for (const auto& c : modes) {
        ASSERT_TRUE(view.RouteCommand(c.id)) << c.id;
        EXPECT_EQ(window->GetZoomMode(), c.mode) << c.id;
        for (const auto& other : modes)
            EXPECT_EQ(Update(other.id).checked, other.id == c.id) << "after " << c.id << ": " << other.id;
    }
    // The loop ends with the lock, so this leaves a fixed zoom and must return to exactly 1.0.
    ASSERT_TRUE(view.RouteCommand(32917));
    EXPECT_EQ(window->GetZoom(), 1.0);
    const struct {
        UINT id;
        int tool;
    } tools[] = {
        {32941, CImageWnd::kModeSelect}, {32942, CImageWnd::kModeZoom}, {32940, CImageWnd::kModeHand}};
    // The tools form a second group with one mark at a time, independent of the zoom mode.
    for (const auto& c : tools) {
        ASSERT_TRUE(view.RouteCommand(c.id));
        EXPECT_EQ(window->GetInteractionMode(), c.tool);
        for (const auto& other : tools)
            EXPECT_EQ(Update(other.id).checked, other.id == c.id) << "after " << c.id << ": " << other.id;
    }
}

// --- The zoom slider on a real frame ---

class ZoomSliderTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // The frame needs views with real picture windows before a picture is opened, because the
        // slider acts on the window's zoom.
        UseRealWorkViews();
        ASSERT_TRUE(frame->ViewPictureFile(MakePicture("a.jpg"), true));
        window = frame->GetActiveWorkView()->GetImageWnd();
        // The zoom needs the decoded picture, so the slider is not touched before it is there.
        ASSERT_TRUE(WaitForPicture(window));
        ribbon = qobject_cast<CQBMFCRibbonSlider*>(frame->ViewerStatusBar()->FindByID(32997));
        ASSERT_NE(ribbon, nullptr);
        slider = ribbon->Slider();
        text = qobject_cast<QLabel*>(frame->ViewerStatusBar()->FindByID(32996));
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(text, nullptr);
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }

    CImageWnd* window = nullptr;
    CQBMFCRibbonSlider* ribbon = nullptr;
    QSlider* slider = nullptr;
    QLabel* text = nullptr;
};

// The zoom is position times 0.02f, rounded as a float and then widened. Position 50 gives exactly
// 1.0 that way, while the same product in double would be about 0.99999998 and miss the
// comparison. Position 35 gives the float for 70 %.
TEST_F(ZoomSliderTest, ThePositionIsTwoPercentASteps) {
    const struct {
        int position;
        double zoom;
        const char* text;
    } cases[] = {
        {50, 1.0, "100%"}, {1, double(0.02f), "2%"}, {35, double(35 * 0.02f), "70%"}, {500, 10.0, "1000%"}};
    for (const auto& c : cases) {
        slider->setValue(c.position);
        EXPECT_EQ(window->GetZoom(), c.zoom) << c.position;
        EXPECT_EQ(text->text(), c.text) << c.position;
    }
}

TEST_F(ZoomSliderTest, TheSliderIsEnabledWithAPicture) {
    frame->SelectStatusBarForMode(2);
    frame->UpdateStatusSliders();
    EXPECT_TRUE(slider->isEnabled());
    ASSERT_TRUE(frame->GetActiveWorkView()->SetMode(1));
    // Going to browse mode brings the other status bar forward, so the picture bar is selected
    // again. The slider must then be disabled by its update rule.
    frame->SelectStatusBarForMode(2);
    frame->UpdateStatusSliders();
    EXPECT_FALSE(slider->isEnabled()) << "browse mode";
}

// --- The keys of a picture just opened, on a real frame ---

struct OpenCase {
    // Also used as the suffix of the test's name, where GoogleTest allows letters, digits and
    // underscores.
    const char* name;
    bool newTab;
    bool throughDialog; // as File Open, whose dialog had the focus last
};

class PictureKeysTest : public TabFixture, public ::testing::WithParamInterface<OpenCase> {
protected:
    // Three pictures are made so that End, pressed on a.jpg, has a different last picture to
    // reach.
    void SetUp() override {
        TabFixture::SetUp();
        UseRealWorkViews();
        MakeDir("p");
        for (const char* name : {"p/a.jpg", "p/b.jpg", "p/c.jpg"})
            MakePicture(name);
        ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
        frame->show();
        // QApplication::focusWidget returns a widget of the active window, so the focus checks
        // need the frame to be active first.
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        // The focus starts in the file list, so the test can tell that opening the picture moved
        // it.
        frame->GetActiveWorkView()->GetFileList()->setFocus();
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    void Open(const OpenCase& c) {
        if (c.throughDialog) {
            // As File Open: the frame takes the picture as soon as the dialog has gone.
            QDialog dialog(frame.get());
            // The zero timer fires once exec runs its event loop, so the dialog accepts itself and
            // the test does not hang.
            QTimer::singleShot(0, &dialog, &QDialog::accept);
            dialog.exec();
        }
        ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.jpg"), c.newTab));
        window = frame->GetActiveWorkView()->GetImageWnd();
        ASSERT_TRUE(WaitForPicture(window));
        // Focus changes that were queued while opening are carried out before the test looks at
        // them.
        QCoreApplication::processEvents();
    }
    // The key goes to whichever widget has the focus, not straight to the picture window, so a
    // misplaced focus shows up as a key without effect. The frame takes it when nothing has the
    // focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame.get(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }

    CImageWnd* window = nullptr;
};

TEST_P(PictureKeysTest, APictureJustOpenedTakesTheKeys) {
    const OpenCase& c = GetParam();
    Open(c);
    EXPECT_EQ(QApplication::focusWidget(), window) << c.name;
    // The starting zoom is kept because one keypad step in and one step out must land on exactly
    // the same value.
    const double zoom = window->GetZoom();
    Press(Qt::Key_Plus);
    EXPECT_EQ(window->GetZoom(), zoom) << "the main keyboard's plus is no key of the picture window";
    Press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_GT(window->GetZoom(), zoom) << "keypad plus zooms in";
    Press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(window->GetZoom(), zoom) << "keypad minus zooms out";
    Press(Qt::Key_End);
    ASSERT_TRUE(WaitForPicture(window));
    ASSERT_NE(window->GetCurrentItem(), nullptr);
    EXPECT_EQ(window->GetCurrentItem()->GetFileName(), "c.jpg") << "End shows the last picture";
}

// The four cases combine both flags: same tab or new tab, with or without a dialog that held the
// focus before.
INSTANTIATE_TEST_SUITE_P(Openings, PictureKeysTest,
                         ::testing::Values(OpenCase{"InTheTab", false, false},
                                           OpenCase{"InANewTab", true, false},
                                           OpenCase{"FileOpenInTheTab", false, true},
                                           OpenCase{"FileOpenInANewTab", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
