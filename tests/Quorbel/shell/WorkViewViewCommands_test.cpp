// The work view's view mode and thumbnail size commands, and the browse status bar's size slider
// driven with the mouse on a real frame.
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "TabFixture.h"
#include "platform/ProfileFile.h"

namespace {

// A list whose aspect a test may force (0 keeps the list's own) and that records the sizes handed
// to its thumbnail pass, which only final changes do.
class SizeList : public CShellListCtrl {
public:
    // The ratio is height over width: 0.75 is landscape and 4/3 is portrait. With aspect left at 0
    // the list computes its own value, which the landscape and portrait flip test relies on.
    float GetAspectRatio() const override { return aspect > 0 ? aspect : CShellListCtrl::GetAspectRatio(); }

    float aspect = 0;
    QList<QSize> finals;

protected:
    // The base version is not called, so a pass size is noted and goes no further. The cell size
    // itself is read through GetThumbnailWidth and GetThumbnailHeight, which is why a test can see
    // the cells change while this list stays empty.
    void SetThumbnailPassSize(const QSize& size) override { finals << size; }
};

class PaneView : public CWorkView {
public:
    explicit PaneView(int mode, CShellListCtrl* list = nullptr, QWidget* parent = nullptr)
        : CWorkView(mode, list, parent) {}
    // Notes the mask and then forwards it, so the real refresh still happens and a test can
    // compare the exact list of requests.
    void UpdateStatusPanes(int mask) override {
        paneMasks << mask;
        CWorkView::UpdateStatusPanes(mask);
    }
    QList<int> paneMasks;
};

// The cases below tie these ids to sizes, such as 33012 to 48 x 36 and 33409 to 768 x 576. After a
// size command, the loop over this table proves that one id carries the mark and the others do
// not.
const UINT kSizeIds[] = {33012, 33078, 33022, 33023, 33024, 33316, 33025, 33408, 33409};
constexpr UINT kFullClient = 33027;
constexpr UINT kLandscape = 33028;
constexpr UINT kPortrait = 33021;
constexpr UINT kSlider = 32900;

class ViewCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // theSettings is shared by the whole process, so the old value is saved here and put back
        // in TearDown.
        savedLandscape = theSettings.m_nThumbLandscape;
        theSettings.m_nThumbLandscape = 1;
        // The settings file is moved into the temporary directory before the view is made, so what
        // the commands write lands where Setting can read it.
        theSettings.SetSettings(dir.filePath("settings.ini"), QString());
        list = new SizeList;
        // The fixture keeps list as a plain pointer and does not delete it; TearDown resets the
        // view alone.
        view = std::make_unique<PaneView>(1, list);
        list->SetViewMode(CShellListCtrl::kThumbnails);
        // Switching to thumbnails above may already have recorded a size. Clearing afterwards lets
        // a test count from zero.
        list->finals.clear();
    }
    void TearDown() override {
        // The view goes while the settings still point at the test's file, so a write during its
        // destruction could not reach another one.
        view.reset();
        theSettings.SetSettings(QString(), QString());
        theSettings.m_nThumbLandscape = savedLandscape;
    }
    // Sends a fresh CommandUI through the view's own routing and hands back the enabled and
    // checked state it was given.
    CommandUI Update(UINT id) const {
        CommandUI ui(id);
        view->RouteUpdate(ui);
        return ui;
    }
    QSize Size() const { return {list->GetThumbnailWidth(), list->GetThumbnailHeight()}; }
    // Reads the file rather than theSettings, so a match proves the value was written. A missing
    // key or file gives "-".
    QString Setting(const QString& section, const QString& key) const {
        return GetPrivateProfileString(section, key, QStringLiteral("-"), dir.filePath("settings.ini"));
    }
    // The save is checked with EXPECT because an ASSERT needs a function that returns void.
    QString MakePicture() const {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(dir.filePath("a.jpg"), "JPEG"));
        return dir.filePath("a.jpg");
    }

    QTemporaryDir dir;
    int savedLandscape = 1;
    SizeList* list = nullptr;
    std::unique_ptr<PaneView> view;
};

// --- Thumbnail sizes ---

struct SizeCase {
    const char* name;
    float aspect;
    UINT id;
    QSize expected;
    // Both marks are false for a square, which counts as neither shape.
    bool landscapeMark, portraitMark;
};

// A ratio below 1 keeps the wide form; from 1 upwards the sides swap. The same command 33316
// therefore gives 160 x 120 at 0.75, but 120 x 160 at 1.0 and at 4/3.
TEST_F(ViewCommandsTest, AFixedSizeTakesTheFormOfTheAspect) {
    const SizeCase cases[] = {
        {"48 x 36 landscape", 0.75f, 33012, {48, 36}, true, false},
        {"85 x 64 landscape", 0.75f, 33022, {85, 64}, true, false},
        {"160 x 120 landscape", 0.75f, 33316, {160, 120}, true, false},
        {"768 x 576 landscape", 0.75f, 33409, {768, 576}, true, false},
        {"160 x 120 square takes the portrait form", 1.0f, 33316, {120, 160}, false, false},
        {"64 x 48 square", 1.0f, 33078, {48, 64}, false, false},
        {"160 x 120 portrait", 4.0f / 3.0f, 33316, {120, 160}, false, true},
        {"192 x 144 portrait", 4.0f / 3.0f, 33025, {144, 192}, false, true},
        {"384 x 288 portrait", 4.0f / 3.0f, 33408, {288, 384}, false, true},
    };
    for (const SizeCase& c : cases) {
        list->aspect = c.aspect;
        list->finals.clear();
        ASSERT_TRUE(view->RouteCommand(c.id)) << c.name;
        EXPECT_EQ(Size(), c.expected) << c.name;
        // Comparing the whole list catches a missing pass as well as a repeated one.
        EXPECT_EQ(list->finals, QList<QSize>{c.expected}) << c.name << ": one final change";
        for (UINT id : kSizeIds) {
            const CommandUI ui = Update(id);
            EXPECT_TRUE(ui.enabled) << c.name << " " << id;
            EXPECT_EQ(ui.checked, id == c.id) << c.name << ": the mark of " << id;
        }
        EXPECT_EQ(Update(kLandscape).checked, c.landscapeMark) << c.name;
        EXPECT_EQ(Update(kPortrait).checked, c.portraitMark) << c.name;
    }
}

TEST_F(ViewCommandsTest, EverySizeChangeClearsFullClientAndTheSettingsFollow) {
    // The view height of 500 gives cells 400 high. At a ratio of 0.75 that needs a width of about
    // 533, which fits into 1000, so the height is what decides here.
    list->resize(1000, 500);
    ASSERT_TRUE(view->RouteCommand(kFullClient));
    EXPECT_TRUE(list->IsFullClient());
    EXPECT_TRUE(Update(kFullClient).checked);
    EXPECT_EQ(list->GetThumbnailHeight(), 400) << "80 % of the height, the aspect kept";
    // A fixed size ends the full client state and stores 128 x 96, which is also the size the
    // double toggle below has to bring back.
    ASSERT_TRUE(view->RouteCommand(33024));
    EXPECT_FALSE(list->IsFullClient());
    EXPECT_FALSE(Update(kFullClient).checked);
    EXPECT_EQ(Setting("Thumbnail", "Width"), "128");
    EXPECT_EQ(Setting("Thumbnail", "Height"), "96");
    ASSERT_TRUE(view->RouteCommand(kFullClient));
    ASSERT_TRUE(view->RouteCommand(kFullClient));
    EXPECT_FALSE(list->IsFullClient()) << "the second one switches it off";
    EXPECT_EQ(Size(), QSize(128, 96)) << "the size from before comes back";
}

TEST_F(ViewCommandsTest, LandscapeAndPortraitFlipOnlyTheOtherShape) {
    // The starting shape matters: it comes from the list itself, because aspect is 0, and from the
    // landscape setting of 1 made in SetUp.
    ASSERT_EQ(list->GetAspectRatio(), 0.75f);
    ASSERT_TRUE(view->RouteCommand(33316));
    list->finals.clear();
    ASSERT_TRUE(view->RouteCommand(kLandscape));
    EXPECT_EQ(Size(), QSize(160, 120)) << "already landscape";
    // The command is handled and returns true, yet it starts no thumbnail pass when the shape
    // already fits.
    EXPECT_TRUE(list->finals.isEmpty());
    ASSERT_TRUE(view->RouteCommand(kPortrait));
    EXPECT_EQ(Size(), QSize(120, 160));
    // Swapping 160 x 120 to 120 x 160 turns the ratio from 120/160 into 160/120. The list reports
    // the new shape by itself, without the forced aspect.
    EXPECT_EQ(list->GetAspectRatio(), 4.0f / 3.0f);
    EXPECT_EQ(Setting("Thumbnail", "Landscape"), "0");
    EXPECT_TRUE(Update(kPortrait).checked);
    EXPECT_FALSE(Update(kLandscape).checked);
    EXPECT_TRUE(Update(33316).checked) << "160 x 120 marks either form";
    ASSERT_TRUE(view->RouteCommand(kPortrait));
    EXPECT_EQ(Size(), QSize(120, 160)) << "already portrait";
    ASSERT_TRUE(view->RouteCommand(kLandscape));
    EXPECT_EQ(Size(), QSize(160, 120));
    EXPECT_EQ(Setting("Thumbnail", "Landscape"), "1");
}

TEST_F(ViewCommandsTest, ImageModeDisablesEverySizeEntryButTheSlider) {
    ASSERT_TRUE(view->OnOpenView(2, MakePicture()));
    for (UINT id : kSizeIds)
        EXPECT_FALSE(Update(id).enabled) << id;
    for (UINT id : {kFullClient, kLandscape, kPortrait})
        EXPECT_FALSE(Update(id).enabled) << id;
    EXPECT_TRUE(Update(kSlider).enabled);
    // The result of the next command is left unchecked, since what counts is that the cell size
    // stays as it was.
    const QSize before = Size();
    view->RouteCommand(33409);
    EXPECT_EQ(Size(), before) << "the sizes act in browse mode only";
}

// Modes 1 to 4 enable the slider and 5 to 8 disable it. Among them, Filestrip is written to the
// settings as 4 and Details as 8, as the view mode tests show.
TEST_F(ViewCommandsTest, TheSliderNeedsAViewModeWithThumbnails) {
    const struct {
        int mode;
        bool enabled;
    } cases[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}, {7, false}, {8, false}};
    for (const auto& c : cases) {
        list->SetViewMode(c.mode);
        EXPECT_EQ(Update(kSlider).enabled, c.enabled) << "mode " << c.mode;
    }
}

TEST_F(ViewCommandsTest, WithoutAListEveryEntryIsDisabled) {
    // The forced failure is static and would hit each view made afterwards, so it is switched off
    // again right after the constructor below. With no list handed in and the browser child
    // failing, GetFileList returns null.
    CWorkView::SetChildFailureForTest(QStringLiteral("ShellWnd"));
    CWorkView bare(1);
    CWorkView::SetChildFailureForTest(QString());
    ASSERT_EQ(bare.GetFileList(), nullptr);
    for (UINT id : {32834u, 32839u, 32843u, 33012u, 33316u, kFullClient, kSlider}) {
        CommandUI ui(id);
        bare.RouteUpdate(ui);
        EXPECT_FALSE(ui.enabled) << id;
        // Nothing is asserted about the result: running the command without a list must simply
        // come back.
        bare.RouteCommand(id);
    }
}

// --- View modes ---

TEST_F(ViewCommandsTest, AViewModeSwitchesTheListAndIsWrittenOnce) {
    // Masks left over from making the view are dropped, so the list compared below holds what the
    // command itself caused.
    view->paneMasks.clear();
    ASSERT_TRUE(view->RouteCommand(32843));
    EXPECT_EQ(list->GetViewMode(), CShellListCtrl::kDetails);
    EXPECT_EQ(Setting("Browser", "ViewMode"), "8");
    EXPECT_EQ(view->paneMasks, QList<int>{0x400});
    const UINT ids[] = {32834, 32836, 32838, 32839, 32840, 32841, 32842, 32843};
    for (UINT id : ids) {
        const CommandUI ui = Update(id);
        EXPECT_TRUE(ui.enabled) << id;
        EXPECT_EQ(ui.checked, id == 32843) << id;
    }
    // The current mode again writes nothing and only refreshes the panes.
    ASSERT_TRUE(QFile::remove(dir.filePath("settings.ini")));
    view->paneMasks.clear();
    ASSERT_TRUE(view->RouteCommand(32843));
    // The file was removed just before, so any write of the mode would have created it again.
    EXPECT_FALSE(QFile::exists(dir.filePath("settings.ini")));
    EXPECT_EQ(view->paneMasks, QList<int>{0x400});
}

TEST_F(ViewCommandsTest, FilestripInImageModeChangesTheHiddenList) {
    ASSERT_TRUE(view->OnOpenView(2, MakePicture()));
    // The spy is attached after the picture is opened, so its count starts with the command.
    QSignalSpy strip(list, &CShellListCtrl::filmstripShown);
    ASSERT_TRUE(Update(32839).enabled) << "the view modes act in either mode";
    ASSERT_TRUE(view->RouteCommand(32839));
    EXPECT_EQ(list->GetViewMode(), CShellListCtrl::kFilestrip);
    // The count is asserted because the next line reads the first entry, which must exist.
    ASSERT_EQ(strip.count(), 1);
    EXPECT_TRUE(strip.at(0).at(0).toBool()) << "the browser's film strip is to be shown";
    EXPECT_EQ(Setting("Browser", "ViewMode"), "4");
    // The mode chosen while the list was hidden has to survive the return to browse mode, mark
    // included.
    ASSERT_TRUE(view->SetMode(1));
    EXPECT_EQ(list->GetViewMode(), CShellListCtrl::kFilestrip);
    EXPECT_TRUE(Update(32839).checked);
    ASSERT_TRUE(view->RouteCommand(32834));
    ASSERT_EQ(strip.count(), 2);
    EXPECT_FALSE(strip.at(1).at(0).toBool()) << "leaving Filestrip hides it";
}

// --- The slider on a real frame ---

class SliderTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        savedLandscape = theSettings.m_nThumbLandscape;
        theSettings.m_nThumbLandscape = 1;
        theSettings.SetSettings(Path("settings.ini"), QString());
        // The factory must be in place before the folder is opened, since opening makes the tab's
        // work view. Each view gets a SizeList, gathered in lists so that the test can reach it.
        CChildFrame::SetWorkViewFactory([this](int mode, QWidget* parent) {
            auto* made = new SizeList;
            lists << made;
            return new CWorkView(mode, made, parent);
        });
        MakeDir("photos");
        MakePicture("photos/a.jpg");
        ASSERT_TRUE(frame->OpenFolderPath(Path("photos"), true, 0, 0));
        ASSERT_FALSE(lists.isEmpty());
        // The last list made is taken as the one of the tab just opened.
        list = lists.last();
        // The slider is disabled in view modes without thumbnails, so the mode is set before any
        // test drives it.
        list->SetViewMode(CShellListCtrl::kThumbnails);
        frame->show();
        ribbon = qobject_cast<CQBMFCRibbonSlider*>(frame->BrowserStatusBar()->FindByID(kSlider));
        ASSERT_NE(ribbon, nullptr);
        slider = ribbon->Slider();
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(slider->isVisible());
        list->finals.clear();
    }
    void TearDown() override {
        // The base fixture is taken down first, while the settings still point at the test's own
        // file.
        TabFixture::TearDown();
        theSettings.SetSettings(QString(), QString());
        theSettings.m_nThumbLandscape = savedLandscape;
    }
    QString StoredWidth() const {
        return GetPrivateProfileString("Thumbnail", "Width", QStringLiteral("-"), Path("settings.ini"));
    }
    // Asks the style where the handle is. A press beside the handle would act on the groove
    // instead of starting a drag, so the tests need this exact point.
    QPoint HandleCenter() const {
        QStyleOptionSlider option;
        option.initFrom(slider);
        // initFrom copies just the general widget state. Range, position and value are slider data
        // and must be filled in by hand, or the style would place the handle elsewhere.
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }

    int savedLandscape = 1;
    QList<SizeList*> lists;
    SizeList* list = nullptr;
    CQBMFCRibbonSlider* ribbon = nullptr;
    QSlider* slider = nullptr;
};

TEST_F(SliderTest, DraggingResizesTheCellsAndTheReleaseRemakesTheThumbnailsOnce) {
    const QPoint start = HandleCenter();
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    QList<int> widths;
    // The moves reach 5, 10, 15 and 20 pixels from the start, and the release below happens at 20
    // too, so it adds no movement of its own.
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(slider, start + QPoint(5 * step, 0));
        widths << list->GetThumbnailWidth();
    }
    EXPECT_TRUE(list->finals.isEmpty()) << "no thumbnail pass while the slider is held";
    // Either "-" or an earlier width is fine here; the check is that it differs from the width now
    // reached by the drag.
    const QString stored = StoredWidth();
    EXPECT_NE(stored, QString::number(widths.last())) << "no size stored while the slider is held";
    EXPECT_EQ(widths.last(), slider->value());
    EXPECT_GT(widths.last(), widths.first()) << "the cells followed the drag";
    QTest::mouseRelease(slider, Qt::LeftButton, {}, start + QPoint(20, 0));
    // The height is cut off, not rounded: a width of 101 gives 75.75 and so 75.
    const QSize reached(slider->value(), int(float(slider->value()) * 0.75f));
    EXPECT_EQ(list->finals, QList<QSize>{reached});
    EXPECT_EQ(StoredWidth(), QString::number(reached.width()));
    EXPECT_EQ(QSize(list->GetThumbnailWidth(), list->GetThumbnailHeight()), reached);
    EXPECT_FALSE(list->IsFullClient());
}

// The cells are the viewport's: a size change left the old cells on the screen until something
// else repainted them.
TEST_F(SliderTest, ASizeChangeRepaintsTheCells) {
    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            // The comparison adds 1 for a paint event and 0 for another, and returning false lets
            // the event go on to the viewport.
            paints += event->type() == QEvent::Paint;
            return false;
        }
        int paints = 0;
    } counter;
    QWidget* viewport = list->GridView()->viewport();
    // Paints still pending from showing the frame run out before the filter is installed, so they
    // are not counted.
    QTest::qWait(50);
    viewport->installEventFilter(&counter);
    slider->setValue(slider->value() + 40);
    QTest::qWait(50);
    EXPECT_GT(counter.paints, 0);
}

TEST_F(SliderTest, AKeyOnTheSliderIsAFinalChange) {
    slider->setFocus();
    // A key press holds no handle, so there is no release to wait for and the one step must start
    // its pass at once.
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(list->finals.size(), 1);
    EXPECT_EQ(list->GetThumbnailWidth(), slider->value());
}

TEST_F(SliderTest, TheSliderIsEnabledByItsUpdateRule) {
    list->SetViewMode(CShellListCtrl::kDetails);
    // The update rule is applied by this call, so it follows each change of the view mode.
    frame->UpdateStatusSliders();
    EXPECT_FALSE(slider->isEnabled());
    list->SetViewMode(CShellListCtrl::kFilestrip);
    frame->UpdateStatusSliders();
    EXPECT_TRUE(slider->isEnabled());
}

} // namespace
