// The resize and canvas panels: on a browse tab whose work view records what it would hand the
// processing worker, and on a small picture in an image tab with the tab's own worker.
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <climits>

#include "Quorbel/browser/CNumSpinCtrl.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/taskpane/CDlgCanvasSize.h"
#include "Quorbel/taskpane/CDlgResize.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "Quorbel/ui/CColorPickerButton.h"
#include "Quorbel/ui/CQBCheckButton.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "platform/MessageBox.h"

namespace {

// What the panels would have posted, one line per job.
inline QStringList g_jobs;

// Turns a command into the text line the tests compare word for word, so a change of wording or
// field order here has to be repeated in the expected strings. The dynamic type picks the fields:
// resample and canvas list their values, and another command falls through to its bare code.
QString Describe(const ImageCmd& command) {
    if (const auto* resample = dynamic_cast<const CmdResample*>(&command))
        return QStringLiteral("Resample type %1 %2 x %3 dpi %4 keep %5 method %6")
            .arg(resample->sizeMode)
            .arg(resample->sizeValue1)
            .arg(resample->sizeValue2)
            .arg(resample->requestedResolution)
            .arg(int(resample->keepProportions))
            .arg(resample->method);
    // The margins are printed in the order left, top, right, bottom. The colour goes out in
    // hexadecimal, so the automatic colour shows up in an expected line as ffffffff.
    if (const auto* canvas = dynamic_cast<const CmdCanvas*>(&command))
        return QStringLiteral("Canvas type %1 %2 %3 %4 %5 colour %6")
            .arg(canvas->marginMode)
            .arg(canvas->requestLeft)
            .arg(canvas->requestTop)
            .arg(canvas->requestRight)
            .arg(canvas->requestBottom)
            .arg(canvas->color, 0, 16);
    return QStringLiteral("code %1").arg(command.code);
}

// Stands in for the tab's work view so that a job ends as a line in g_jobs and no picture is
// processed. The tests can then check the exact values a panel hands over, even for sizes that
// would be slow to compute.
class RecordingWorkView : public CWorkView {
public:
    using CWorkView::CWorkView;

protected:
    // Takes over both pointers as the receiver of the job: the list and the command are deleted
    // here, while the CItemFile objects the list points to stay alive. The line is built first
    // because it reads both. Returning true reports the job as accepted.
    bool PostToProcessWorker(UINT code, QList<CItemFile*>* targets, ImageCmd* command) override {
        g_jobs << QStringLiteral("%1 %2 targets: ").arg(code, 0, 16).arg(targets->size()) +
                      Describe(*command);
        delete targets;
        delete command;
        return true;
    }
};

// Replaces the field's text through key events, as a user would. The field is empty for a moment
// and then grows by one character at a time, so a panel that follows the text sees each step:
// "1000" arrives as "", "1", "10", "100", "1000".
void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Walks to the entry with the arrow keys, so the entries passed on the way become current for a
// moment too. The entry must exist and the combo must be enabled; otherwise the index never
// arrives and the loop does not end.
void Choose(QComboBox* combo, int entry) {
    combo->setFocus();
    while (combo->currentIndex() < entry)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > entry)
        QTest::keyClick(combo, Qt::Key_Up);
}

// The resize and the canvas panel refuse with the same sentence, and the tests compare it in full.
QString RefusalText() {
    return QStringLiteral("The new size is empty or too large.");
}

// Fixture for the panels on a browse tab. Jobs and message boxes are collected in state that
// outlives a single test, which is why both are emptied before and after each one.
class SizePanelTest : public PanelPageFixture {
protected:
    void SetUp() override {
        PanelPageFixture::SetUp();
        g_jobs.clear();
        // Set before a test opens its folder, so that the tab gets a view that records its jobs.
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new RecordingWorkView(mode, nullptr, parent); });
        // Answers a box at once with OK, so a refusal cannot stop the test waiting for a click.
        // The requests can still be read afterwards through ShownMessageBoxes().
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        ClearShownMessageBoxes();
        host.resize(260, 640);
        host.show();
    }
    void TearDown() override {
        SetMessageBoxHook({});
        ClearShownMessageBoxes();
        g_jobs.clear();
        PanelPageFixture::TearDown();
    }
    // A folder of pictures of these sizes, all selected.
    void OpenPictures(const QList<QSize>& sizes) {
        MakeDir("p");
        for (int i = 0; i < sizes.size(); ++i) {
            // The tests with these files look at dimensions and never at pixels, so a plain fill
            // is enough. The files are named 0.jpg, 1.jpg and so on in the order of the sizes.
            QImage image(sizes[i], QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(Path(QStringLiteral("p/%1.jpg").arg(i)), "JPEG"));
        }
        BrowseAllSelected("p", int(sizes.size()));
    }
    // Keeps order and repeats, so comparing with a list of one text also proves that the box came
    // up just once.
    static QStringList ShownTexts() {
        QStringList texts;
        for (const MessageBoxRequest& box : ShownMessageBoxes())
            texts << box.text;
        return texts;
    }
};

// --- Resize ---

TEST_F(SizePanelTest, ResizePixelsKeepTheAspectRatio) {
    OpenPictures({{4000, 3000}});
    CDlgResize panel;
    Open(panel);
    EXPECT_EQ(panel.OriginalSizeText()->text(), "4000 x 3000");
    EXPECT_EQ(panel.WidthEdit()->text(), "4000") << "the first refresh takes the picture's size";
    EXPECT_EQ(panel.HeightEdit()->text(), "3000");
    EXPECT_TRUE(panel.KeepAspectCheck()->isChecked());
    EXPECT_TRUE(panel.ModeButton(CDlgResize::kPixels)->isChecked());
    EXPECT_EQ(panel.MethodCombo()->currentText(), "Lanczos");
    EXPECT_FALSE(panel.UnitCombo()->isEnabled()) << "units belong to the print size";
    // With the aspect ratio kept, the height is computed from the width: 1000 * 3000 / 4000 = 750.
    Type(panel.WidthEdit(), "1000");
    EXPECT_EQ(panel.HeightEdit()->text(), "750");
    EXPECT_EQ(panel.NewSizeText()->text(), "1000 x 750");

    panel.OkButton()->click();
    // Type 1 carries absolute pixels, dpi 0 goes with a size that is not a print size, and method
    // 6 is the id behind the "Lanczos" entry.
    EXPECT_EQ(g_jobs, QStringList{"185d 1 targets: Resample type 1 1000 x 750 dpi 0 keep 1 method 6"});
    EXPECT_TRUE(ShownMessageBoxes().empty());
    // A later refresh with the same selection must not put 4000 back over what was typed; only the
    // first one fills the fields.
    panel.UpdateFromSelection();
    EXPECT_EQ(panel.WidthEdit()->text(), "1000") << "the values stay";

    // Percent converts the new size; the height follows the width.
    QTest::mouseClick(panel.ModeButton(CDlgResize::kPercent), Qt::LeftButton);
    // The 1000 x 750 entered before becomes 1000 / 4000 and 750 / 3000, both 25 percent.
    EXPECT_EQ(panel.WidthEdit()->text(), "25");
    EXPECT_EQ(panel.HeightEdit()->text(), "25");
    Type(panel.WidthEdit(), "50");
    EXPECT_EQ(panel.HeightEdit()->text(), "50");
    EXPECT_EQ(panel.NewSizeText()->text(), "2000 x 1500");
    // With the ratio released the height stands alone: 80 percent of 3000 gives 2400, while the
    // width stays at 50 percent of 4000.
    QTest::mouseClick(panel.KeepAspectCheck(), Qt::LeftButton);
    Type(panel.HeightEdit(), "80");
    EXPECT_EQ(panel.NewSizeText()->text(), "2000 x 2400");
}

TEST_F(SizePanelTest, ResizePrintSizeByUnit) {
    OpenPictures({{4000, 3000}});
    CDlgResize panel;
    Open(panel);
    // Released first, so that typing the height of 6 later leaves the width of 4 as it is.
    QTest::mouseClick(panel.KeepAspectCheck(), Qt::LeftButton);
    ASSERT_FALSE(panel.KeepAspectCheck()->isChecked());
    QTest::mouseClick(panel.ModeButton(CDlgResize::kPrintSize), Qt::LeftButton);
    EXPECT_TRUE(panel.UnitCombo()->isEnabled());
    EXPECT_EQ(panel.ResolutionCombo()->currentText(), "300");
    EXPECT_EQ(panel.WidthEdit()->text(), "13.33") << "4000 pixels at 300 dots per inch";
    Type(panel.WidthEdit(), "4");
    Type(panel.HeightEdit(), "6");
    EXPECT_EQ(panel.NewSizeText()->text(), "1200 x 1800");
    Choose(panel.UnitCombo(), CDlgResize::kCentimeters);
    EXPECT_EQ(panel.WidthEdit()->text(), "4.00") << "the numbers stay in the new unit";
    // The same numbers now count as centimetres: 4 / 2.54 * 300 = 472.4 and 6 / 2.54 * 300 =
    // 708.7. The fraction is cut off and not rounded, hence 708.
    EXPECT_EQ(panel.NewSizeText()->text(), "472 x 708");
    panel.Apply();
    // The print size reaches the worker already converted to pixels, so the type is 1 as in pixel
    // mode, and the resolution of 300 travels along with it.
    EXPECT_EQ(g_jobs, QStringList{"185d 1 targets: Resample type 1 472 x 708 dpi 300 keep 0 method 6"});
}

TEST_F(SizePanelTest, ResizeWithoutResolutionGivesNothing) {
    OpenPictures({{4000, 3000}});
    CDlgResize panel;
    Open(panel);
    // Emptied while the panel is still in pixel mode, so the switch to print size has no
    // resolution to divide 4000 x 3000 by. The fields become 0.00, and OK refuses the empty size
    // without posting a job.
    panel.ResolutionCombo()->setEditText(QString());
    QTest::mouseClick(panel.ModeButton(CDlgResize::kPrintSize), Qt::LeftButton);
    EXPECT_EQ(panel.WidthEdit()->text(), "0.00");
    EXPECT_EQ(panel.HeightEdit()->text(), "0.00");
    EXPECT_EQ(panel.NewSizeText()->text(), "0 x 0");
    panel.Apply();
    EXPECT_EQ(ShownTexts(), QStringList{RefusalText()});
    EXPECT_TRUE(g_jobs.isEmpty());
}

TEST_F(SizePanelTest, ResizeMixedSizes) {
    // The pictures differ in size and in shape, so there is neither one original size nor one
    // ratio the height could follow. The 3000 that stays in the height field is that of the 4000 x
    // 3000 picture.
    OpenPictures({{4000, 3000}, {800, 600}, {640, 640}});
    CDlgResize panel;
    Open(panel);
    const QString mixed = QStringLiteral("Mixed sizes");
    EXPECT_EQ(panel.OriginalSizeText()->text(), mixed);
    Type(panel.WidthEdit(), "1000");
    EXPECT_EQ(panel.HeightEdit()->text(), "3000") << "the height follows only one size";
    EXPECT_EQ(panel.NewSizeText()->text(), mixed) << "keep aspect: each picture its own";
    QTest::mouseClick(panel.KeepAspectCheck(), Qt::LeftButton);
    EXPECT_EQ(panel.NewSizeText()->text(), "1000 x 3000") << "an absolute size for every picture";
    QTest::mouseClick(panel.ModeButton(CDlgResize::kPercent), Qt::LeftButton);
    EXPECT_EQ(panel.NewSizeText()->text(), mixed) << "a percentage of each size";
    // Entry 4 is "800 x 600". Choosing a preset also leaves percent mode for the standard mode,
    // and since the ratio is released, the new size is again the same for all three pictures.
    Choose(panel.PresetCombo(), 4);
    EXPECT_TRUE(panel.ModeButton(CDlgResize::kStandard)->isChecked());
    EXPECT_EQ(panel.NewSizeText()->text(), "800 x 600");
    EXPECT_EQ(panel.WidthEdit()->text(), "800") << "the values show the preset";
    EXPECT_EQ(panel.HeightEdit()->text(), "600");
    panel.Apply();
    // One job covers the whole selection; the number of targets tells how many pictures it holds.
    EXPECT_EQ(g_jobs, QStringList{"185d 3 targets: Resample type 1 800 x 600 dpi 0 keep 0 method 6"});
}

TEST_F(SizePanelTest, ResizePresetsAndMethods) {
    OpenPictures({{4000, 3000}});
    CDlgResize panel;
    Open(panel);
    QStringList presets;
    for (int i = 0; i < panel.PresetCombo()->count(); ++i)
        presets << panel.PresetCombo()->itemText(i);
    EXPECT_EQ(presets,
              (QStringList{"Original Size", "Screen Size", "100 x 75", "640 x 480", "800 x 600", "1024 x 768",
                           "1200 x 900", "1280 x 1024", "1600 x 1200", "50%", "150%"}));
    EXPECT_EQ(panel.ModeButton(CDlgResize::kStandard)->text(), "Standard");
    QList<int> ids;
    for (int i = 0; i < panel.MethodCombo()->count(); ++i)
        ids << panel.MethodCombo()->itemData(i).toInt();
    // The ids do not follow the order of the entries: entry 5 holds 6 and entry 7 holds 1. The job
    // carries the id, not the index.
    EXPECT_EQ(ids, (QList<int>{5, 19, 7, 3, 8, 6, 15, 1}));
    QTest::mouseClick(panel.ModeButton(CDlgResize::kPrintSize), Qt::LeftButton);
    // Entry 9 is "50%". Coming from print size, the fields held inches, so they have to be
    // replaced by the resulting pixels, 2000 x 1500.
    Choose(panel.PresetCombo(), 9);
    EXPECT_EQ(panel.NewSizeText()->text(), "2000 x 1500");
    EXPECT_EQ(panel.WidthEdit()->text(), "2000") << "no print size left in the values";
    Choose(panel.MethodCombo(), 7);
    panel.Apply();
    // A percent preset is posted as type 2 with the percentages themselves, 50 x 50, although the
    // fields show pixels. No resolution is left over from the print size mode.
    EXPECT_EQ(g_jobs, QStringList{"185d 1 targets: Resample type 2 50 x 50 dpi 0 keep 1 method 1"});
}

TEST_F(SizePanelTest, NothingSelectedDisablesEveryControl) {
    OpenPictures({{40, 30}});
    list->GetSelectionModel()->clearSelection();
    CDlgResize resize;
    Open(resize);
    // Direct children only, which leaves out the inner widgets of combos and the like. Labels are
    // skipped, as they are not controls.
    for (QWidget* control : resize.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(control))
            EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    resize.Apply();
    CDlgCanvasSize canvas;
    Open(canvas);
    for (int side = 0; side < CDlgCanvasSize::kSideCount; ++side)
        EXPECT_FALSE(canvas.MarginSpin(side)->isEnabled());
    EXPECT_FALSE(canvas.ColorButton()->isEnabled());
    EXPECT_FALSE(canvas.OkButton()->isEnabled());
    // Unlike the resize panel, the canvas panel keeps its percent button enabled without a
    // selection; the margins, the colour and OK are disabled. Apply() is called directly to show
    // that it posts nothing by itself either.
    EXPECT_TRUE(canvas.ModeButton(CDlgCanvasSize::kPercent)->isEnabled());
    canvas.Apply();
    EXPECT_TRUE(g_jobs.isEmpty());
}

// Sizes past the end of int stop there and are refused at OK with one box.
TEST_F(SizePanelTest, ResizeRefusesSizesThatCannotBeMade) {
    OpenPictures({{4000, 3000}});
    const struct {
        const char* name;
        int mode;
        bool keep;
        const char* width;
        const char* height;
    } cases[] = {
        {"pixels keep", CDlgResize::kPixels, true, "2147483647", "2147483647"},
        {"pixels", CDlgResize::kPixels, false, "2147483647", "2147483647"},
        {"more than int", CDlgResize::kPixels, false, "99999999999", "3"},
        {"percent", CDlgResize::kPercent, true, "2147483647", "2147483647"},
        {"too many pixels", CDlgResize::kPixels, false, "20000", "20000"},
    };
    for (const auto& c : cases) {
        CDlgResize panel;
        Open(panel);
        // A panel opens in pixel mode, so only other modes need a click. It comes before the
        // typing because a change of mode converts the values in the fields.
        if (c.mode != CDlgResize::kPixels)
            QTest::mouseClick(panel.ModeButton(c.mode), Qt::LeftButton);
        if (!c.keep)
            QTest::mouseClick(panel.KeepAspectCheck(), Qt::LeftButton);
        Type(panel.WidthEdit(), QLatin1String(c.width));
        Type(panel.HeightEdit(), QLatin1String(c.height));
        // Drops whatever was shown during typing, so that the single box expected below is the one
        // from OK.
        ClearShownMessageBoxes();
        panel.OkButton()->click();
        EXPECT_EQ(ShownTexts(), QStringList{RefusalText()}) << c.name;
        EXPECT_TRUE(g_jobs.isEmpty()) << c.name;
    }
}

// --- Canvas ---

TEST_F(SizePanelTest, CanvasMarginsInPixels) {
    OpenPictures({{100, 50}});
    CDlgCanvasSize panel;
    Open(panel);
    EXPECT_EQ(panel.OriginalSizeText()->text(), "100 x 50");
    EXPECT_EQ(panel.NewSizeText()->text(), "100 x 50");
    EXPECT_EQ(panel.GetBackgroundColor(), CColorPickerButton::kNoColor) << "automatic";
    // The automatic colour fills the margins with white, as its swatch shows.
    const QImage swatch = panel.ColorButton()->icon().pixmap(panel.ColorButton()->iconSize()).toImage();
    EXPECT_EQ(swatch.pixelColor(2, 2), QColor(Qt::white));
    Type(panel.MarginEdit(CDlgCanvasSize::kLeft), "20");
    Type(panel.MarginEdit(CDlgCanvasSize::kTop), "10");
    Type(panel.MarginEdit(CDlgCanvasSize::kRight), "30");
    Type(panel.MarginEdit(CDlgCanvasSize::kBottom), "40");
    // The margins add up per axis: 100 + 20 + 30 = 150 wide and 50 + 10 + 40 = 100 high.
    EXPECT_EQ(panel.NewSizeText()->text(), "150 x 100");
    EXPECT_TRUE(ShownMessageBoxes().empty()) << "an emptied field waits for its number";
    panel.OkButton()->click();
    EXPECT_EQ(g_jobs, QStringList{"185d 1 targets: Canvas type 1 20 10 30 40 colour ffffffff"});
}

TEST_F(SizePanelTest, CanvasPercentOfEachSide) {
    OpenPictures({{200, 100}});
    CDlgCanvasSize panel;
    Open(panel);
    Type(panel.MarginEdit(CDlgCanvasSize::kLeft), "20");
    QTest::mouseClick(panel.ModeButton(CDlgCanvasSize::kPercent), Qt::LeftButton);
    // Percentages refer to the side the margin extends: 20 of 200 pixels in width is 10 percent.
    EXPECT_EQ(panel.MarginEdit(CDlgCanvasSize::kLeft)->text(), "10");
    EXPECT_EQ(panel.NewSizeText()->text(), "220 x 100");
    for (int side = 0; side < CDlgCanvasSize::kSideCount; ++side)
        Type(panel.MarginEdit(side), "10");
    // 10 percent on each side adds 20 + 20 to the width of 200 and 10 + 10 to the height of 100.
    // Back in pixels, the same 10 percent therefore reads 20 on the left but 10 at the top.
    EXPECT_EQ(panel.NewSizeText()->text(), "240 x 120");
    QTest::mouseClick(panel.ModeButton(CDlgCanvasSize::kPixels), Qt::LeftButton);
    EXPECT_EQ(panel.MarginEdit(CDlgCanvasSize::kLeft)->text(), "20");
    EXPECT_EQ(panel.MarginEdit(CDlgCanvasSize::kTop)->text(), "10");
}

TEST_F(SizePanelTest, CanvasRefusesWhatIsNoWholeNumber) {
    OpenPictures({{100, 50}});
    CDlgCanvasSize panel;
    Open(panel);
    Type(panel.MarginEdit(CDlgCanvasSize::kLeft), "5");
    ClearShownMessageBoxes();
    // Set in one go, so the panel sees a single change and shows a single box. Typed, the field
    // would pass through "1" and "1." first.
    panel.MarginEdit(CDlgCanvasSize::kLeft)->setText("1.5");
    EXPECT_EQ(ShownTexts(), QStringList{"Please enter an integer."});
    EXPECT_EQ(panel.NewSizeText()->text(), "105 x 50") << "nothing recomputed";
    ClearShownMessageBoxes();
    // Apply() checks the field again by itself, so the same box appears a second time and no job
    // is posted.
    panel.Apply();
    EXPECT_EQ(ShownTexts(), QStringList{"Please enter an integer."});
    EXPECT_TRUE(g_jobs.isEmpty());
}

TEST_F(SizePanelTest, CanvasRefusesMarginsThatCannotBeMade) {
    // One target that cannot be made is enough to refuse the job. Margins of -5 leave 3990 x 2990
    // of the first picture, but 10 - 5 - 5 = 0 of the second.
    OpenPictures({{4000, 3000}, {10, 10}});
    const struct {
        const char* name;
        int mode;
        const char* margin;
        QString newSize;
    } cases[] = {
        {"pixels", CDlgCanvasSize::kPixels, "2147483647", "Mixed sizes"},
        {"percent", CDlgCanvasSize::kPercent, "2147483647", "Mixed sizes"},
        {"negative", CDlgCanvasSize::kPixels, "-5", "Mixed sizes"},
    };
    for (const auto& c : cases) {
        CDlgCanvasSize panel;
        Open(panel);
        if (c.mode != CDlgCanvasSize::kPixels)
            QTest::mouseClick(panel.ModeButton(c.mode), Qt::LeftButton);
        for (int side = 0; side < CDlgCanvasSize::kSideCount; ++side)
            Type(panel.MarginEdit(side), QLatin1String(c.margin));
        EXPECT_EQ(panel.NewSizeText()->text(), c.newSize) << c.name;
        ClearShownMessageBoxes();
        panel.OkButton()->click();
        EXPECT_EQ(ShownTexts(), QStringList{RefusalText()}) << c.name;
        EXPECT_TRUE(g_jobs.isEmpty()) << c.name;
    }
}

// --- With the tab's own worker ---

QImage Pattern(int width, int height) {
    // The colour changes from pixel to pixel, so a shifted copy does not compare equal. Red stays
    // below 200, green below 180 and blue below 90, so no pixel can be mistaken for a white
    // margin.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 200, (y * 5) % 180, (x + y) % 90));
    return image;
}

// Fixture with one picture open in an image tab and the tab's real worker behind it. The jobs
// finish some time after Apply(), so a test has to wait for the new size before it looks at the
// result.
class SizePanelWorkerTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        UseRealWorkViews();
        SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
        MakeDir("p");
        original = Pattern(64, 48);
        // PNG loses nothing, which lets a test compare the processed picture with the original
        // pixel by pixel.
        ASSERT_TRUE(original.save(Path("p/a.png"), "PNG"));
        ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.png"), true));
        view = frame->GetActiveWorkView();
        ASSERT_TRUE(view && view->GetMode() == 2);
        CImageWnd* window = view->GetImageWnd();
        // The picture need not be there as soon as the tab is open; the item is fetched once the
        // window shows a valid image.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
        item = window->GetCurrentItem();
        ASSERT_NE(item, nullptr);
        pane = frame->GetTaskPane();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        pane->show();
    }
    void TearDown() override {
        SetMessageBoxHook({});
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Brings up a page of the task pane and returns its panel, or null if the page holds another
    // type. A failed expectation here does not stop the test, so callers check the pointer before
    // using it.
    template <class Panel> Panel* Show(int page) {
        pane->ShowPanel(page, true);
        auto* panel = dynamic_cast<Panel*>(pane->GetPanel(page));
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel && panel->isVisible());
        return panel;
    }
    // Polls while events keep running, for at most 20 seconds, and returns false if the size never
    // appears. An item without a work image counts as not ready yet.
    bool WaitForSize(const QSize& size) {
        return QTest::qWaitFor(
            [&] {
                const CxImage* picture = item->GetWorkImage();
                return picture && QSize(picture->GetWidth(), picture->GetHeight()) == size;
            },
            20000);
    }
    // Needs a work image, so call it after WaitForSize() has succeeded. The conversion gives the
    // result the same pixel format as Pattern(), ready for comparison.
    QImage Work() const { return item->GetWorkImage()->GetQImage().convertToFormat(QImage::Format_RGB32); }

    QImage original;
    CWorkView* view = nullptr;
    CItemFile* item = nullptr;
    CTaskPane* pane = nullptr;
};

TEST_F(SizePanelWorkerTest, CanvasGrowsThePictureWithWhiteMargins) {
    auto* panel = Show<CDlgCanvasSize>(TASK_PANEL_CANVAS_SIZE);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->OriginalSizeText()->text(), "64 x 48");
    Type(panel->MarginEdit(CDlgCanvasSize::kLeft), "20");
    Type(panel->MarginEdit(CDlgCanvasSize::kTop), "10");
    Type(panel->MarginEdit(CDlgCanvasSize::kRight), "30");
    Type(panel->MarginEdit(CDlgCanvasSize::kBottom), "40");
    EXPECT_EQ(panel->NewSizeText()->text(), "114 x 98");
    panel->Apply();
    ASSERT_TRUE(WaitForSize({114, 98}));
    const QImage work = Work();
    EXPECT_EQ(work.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(work.pixel(113, 97), qRgb(255, 255, 255));
    // The old picture must lie unchanged behind the left margin of 20 and the top margin of 10.
    // The two pixels above are the outermost corners of the 114 x 98 result, both within the
    // margins.
    EXPECT_EQ(work.copy(20, 10, 64, 48), original);
    EXPECT_EQ(item->GetHistoryPosition(), 1);
}

TEST_F(SizePanelWorkerTest, ResizeGivesThePictureTheNewSize) {
    auto* panel = Show<CDlgResize>(TASK_PANEL_RESIZE);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->OriginalSizeText()->text(), "64 x 48");
    Type(panel->WidthEdit(), "32");
    EXPECT_EQ(panel->HeightEdit()->text(), "24");
    panel->Apply();
    ASSERT_TRUE(WaitForSize({32, 24}));
    EXPECT_EQ(item->GetHistoryPosition(), 1);
}

// A target whose own result is too large keeps its picture, its history and its steps: on a
// browse tab, where the worker takes the selected pictures.
class SizeBrowseWorkerTest : public TabFixture {
protected:
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Without a work image this gives QSize(), which is invalid (-1 x -1) and so matches no size a
    // test waits for.
    QSize WorkSize() const {
        const CxImage* picture = item->GetWorkImage();
        return picture ? QSize(picture->GetWidth(), picture->GetHeight()) : QSize();
    }
    bool WaitForSize(const QSize& size) const {
        return QTest::qWaitFor([&] { return WorkSize() == size; }, 20000);
    }

    CItemFile* item = nullptr;
};

TEST_F(SizeBrowseWorkerTest, ARefusedTargetKeepsItsPictureAndHistory) {
    UseRealWorkViews();
    MakeDir("p");
    ASSERT_TRUE(Pattern(64, 48).save(Path("p/a.png"), "PNG"));
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    CWorkView* view = frame->GetActiveWorkView();
    CShellListCtrl* list = view->GetFileList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemCount() == 1; }));
    QItemSelectionModel* selection = list->GetSelectionModel();
    // The worker takes the selected pictures, so the one row has to be selected before the first
    // Apply call.
    selection->select(selection->model()->index(0, 0), QItemSelectionModel::Select);
    item = list->GetItemAt(0);
    // A first step that succeeds, one pixel on each side: 64 x 48 becomes 66 x 50. It gives the
    // item a history and a changed picture that the refused jobs could damage.
    ASSERT_TRUE(view->ApplyCanvasSize(CanvasSpec{1, 1, 1, 1, 1}, CColorPickerButton::kNoColor));
    ASSERT_TRUE(WaitForSize({66, 50}));
    ASSERT_EQ(item->GetHistoryPosition(), 1);
    const QImage before = item->GetWorkImage()->GetQImage().convertToFormat(QImage::Format_RGB32);
    // Both calls run here, one after the other, while the table is filled. True means just that
    // the job was posted; the refusal comes later, in the worker. 100000 percent of 66 x 50 would
    // be 66000 x 50000 pixels.
    const struct {
        const char* name;
        bool posted;
    } cases[] = {{"resample", view->ApplyResample(tagSizeType{2, 100000, 100000, 0}, 6, true)},
                 {"canvas", view->ApplyCanvasSize(CanvasSpec{2, INT_MAX, 0, INT_MAX, 0}, 0)}};
    for (const auto& c : cases)
        EXPECT_TRUE(c.posted) << c.name;
    // The jobs run in order: once the next one is done, the refused ones have been taken.
    ASSERT_TRUE(view->ApplyCanvasSize(CanvasSpec{1, 2, 0, 0, 0}, CColorPickerButton::kNoColor));
    ASSERT_TRUE(WaitForSize({68, 50})) << "the next step starts from the picture kept";
    EXPECT_EQ(item->GetHistoryPosition(), 2) << "the refused targets recorded no step";
    // The last step added two columns on the left, so the picture from before the refused jobs
    // starts at x = 2.
    EXPECT_EQ(item->GetWorkImage()->GetQImage().convertToFormat(QImage::Format_RGB32).copy(2, 0, 66, 50),
              before);
    std::unique_ptr<ImageCmd> last = item->CopyCommand();
    ASSERT_TRUE(last);
    // The item still reports a canvas step as its last one, so the refused resample has not taken
    // its place.
    EXPECT_EQ(last->code, IMAGE_CMD_CANVAS);
}

} // namespace
