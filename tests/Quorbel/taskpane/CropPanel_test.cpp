// The crop panel: its size and ratio rules on a browse tab whose work view records the crop it
// would hand the worker, and with the program's own work view and worker on real pictures.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/picture/CDrawRect.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/taskpane/CDlgCrop.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/PanelPageFixture.h"
#include "Quorbel/ui/CQBRadioButton.h"
#include "platform/image/CxImage.h"

namespace {

// One line per crop command. It is global because the views are made by a factory inside the
// frame, where a test has no object of its own to ask.
inline QStringList g_crops;

class CropRecordingView : public CWorkView {
public:
    using CWorkView::CWorkView;

protected:
    // Takes the place of the hand-over to the worker, so no picture is changed. It owns both
    // pointers: the list and the command are deleted here, the items in the list are not. Commands
    // other than a crop are freed without a record.
    bool PostToProcessWorker(UINT, QList<CItemFile*>* targets, ImageCmd* command) override {
        if (const auto* crop = dynamic_cast<const CmdCrop*>(command))
            g_crops << QStringLiteral("%1 %2 %3 %4 dpi %5 targets %6")
                           .arg(crop->rect.left)
                           .arg(crop->rect.top)
                           .arg(crop->rect.right)
                           .arg(crop->rect.bottom)
                           .arg(crop->resolution)
                           .arg(targets->size());
        delete targets;
        delete command;
        return true;
    }
};

// Enters text by key clicks, so the panel sees the stages a user would cause: 5000 passes through
// an empty field, 5, 50 and 500. An empty text leaves the field empty.
void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the helper
// emits it itself.
void Choose(QComboBox* combo, int entry) {
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
}

// The colours depend on the place, so a cut in the wrong position shows up in a comparison: at
// (112, 84) red is 112, green 84 and blue (336 + 84) % 233 = 187.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 251, y % 241, (x * 3 + y) % 233));
    return image;
}

class CropPanelTest : public PanelPageFixture {
protected:
    void SetUp() override {
        PanelPageFixture::SetUp();
        g_crops.clear();
        // Has to be in place before a tab is opened, since the tab's view is made through it.
        CChildFrame::SetWorkViewFactory(
            [](int mode, QWidget* parent) { return new CropRecordingView(mode, nullptr, parent); });
        host.resize(260, 640);
        host.show();
    }
    void TearDown() override {
        g_crops.clear();
        PanelPageFixture::TearDown();
    }
    // The files are written before the folder is opened, and the panel opens last, with the
    // selection already made, so its first limits come from these sizes.
    void OpenPictures(const QList<QSize>& sizes) {
        MakeDir("p");
        for (int i = 0; i < sizes.size(); ++i) {
            QImage image(sizes[i], QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            ASSERT_TRUE(image.save(Path(QStringLiteral("p/%1.jpg").arg(i)), "JPEG"));
        }
        BrowseAllSelected("p", int(sizes.size()));
        Open(panel);
    }

    CDlgCrop panel;
};

TEST_F(CropPanelTest, MixedSizesAllowNoCropAboveTheSmallestSides) {
    // The smallest width comes from the second picture and the smallest height from the first, so
    // the limit of 3000 x 3000 matches neither picture.
    OpenPictures({{4000, 3000}, {3000, 4000}});
    EXPECT_EQ(panel.OriginalSizeText()->text(), QStringLiteral("Mixed sizes (3000 x 3000)"));
    EXPECT_EQ(panel.LargestSize(), QSize(3000, 3000));
    Type(panel.WidthEdit(), "5000");
    EXPECT_EQ(panel.WidthEdit()->text(), QStringLiteral("3000")) << "cut back to the smallest width";
    Type(panel.HeightEdit(), "2500");
    EXPECT_EQ(panel.CropSize(), QSize(3000, 2500));
    EXPECT_EQ(panel.NewSizeText()->text(), QStringLiteral("3000 x 2500"));
    EXPECT_EQ(panel.RatioWidth(), 3000) << "a free ratio follows the size";
    panel.SetSelectionRect(0, 0, 3500, 3900, -1, -1, -1, -1);
    EXPECT_EQ(panel.CropSize(), QSize(3000, 3000));
    panel.Apply();
    // For a browse tab the crop has no position: the rectangle's left and top carry width and
    // height, and right and bottom are -1. In pixel mode the resolution is 0.
    EXPECT_EQ(g_crops, QStringList{"3000 3000 -1 -1 dpi 0 targets 2"});
}

TEST_F(CropPanelTest, APresetRatioTurnsWithThePortraitOrientation) {
    OpenPictures({{400, 300}});
    panel.OrientationButton(CDlgCrop::kPortrait)->click();
    Choose(panel.RatioCombo(), CDlgCrop::kFirstFixedRatio + 2); // 4:3
    EXPECT_EQ(panel.RatioWidthEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(panel.RatioHeightEdit()->text(), QStringLiteral("4"));
    EXPECT_FALSE(panel.RatioWidthEdit()->isEnabled()) << "only a custom ratio is typed";
    // The width leads, the height follows the ratio within the picture.
    Type(panel.WidthEdit(), "150");
    // 150 x 4 / 3 = 200, which is still within the height of 300.
    EXPECT_EQ(panel.CropSize(), QSize(150, 200));
    EXPECT_TRUE(panel.OrientationButton(CDlgCrop::kPortrait)->isChecked());
    // Landscape turns the crop and the ratio.
    panel.OrientationButton(CDlgCrop::kLandscape)->click();
    EXPECT_EQ(panel.CropSize(), QSize(200, 150));
    EXPECT_EQ(panel.RatioWidthEdit()->text(), QStringLiteral("4"));
}

TEST_F(CropPanelTest, ABrowseCropFitsTheRatioWithinTheLargestCrop) {
    OpenPictures({{400, 300}});
    Type(panel.WidthEdit(), "400");
    Type(panel.HeightEdit(), "100");
    Choose(panel.RatioCombo(), CDlgCrop::kFirstFixedRatio); // 1:1
    // At width 400 a square would need height 400, but the picture has 300; the height is cut to
    // 300 and the width follows it.
    EXPECT_EQ(panel.CropSize(), QSize(300, 300)) << "the cut side leads, the ratio kept";
    Choose(panel.RatioCombo(), CDlgCrop::kOriginal);
    EXPECT_EQ(panel.RatioWidthEdit()->text(), QStringLiteral("400"));
    EXPECT_EQ(panel.RatioHeightEdit()->text(), QStringLiteral("300"));
}

TEST_F(CropPanelTest, AZeroSidePostsNothing) {
    OpenPictures({{400, 300}});
    Type(panel.WidthEdit(), "100");
    Type(panel.HeightEdit(), "0");
    panel.Apply();
    Type(panel.HeightEdit(), "");
    panel.Apply();
    EXPECT_TRUE(g_crops.isEmpty());
}

TEST_F(CropPanelTest, ZeroRatiosResolutionsAndHugeRatiosStayInRange) {
    OpenPictures({{400, 300}});
    Choose(panel.RatioCombo(), CDlgCrop::kCustom);
    // What is typed and the ratio expected from it: 0, an empty field and -3 give 1, and
    // 99999999999 gives the largest 32-bit int.
    const struct {
        const char* width;
        const char* height;
        int ratioWidth;
        int ratioHeight;
    } ratios[] = {{"4", "0", 4, 1},
                  {"0", "", 1, 1},
                  {"2147483647", "1", 2147483647, 1},
                  {"1", "2147483647", 1, 2147483647},
                  {"99999999999", "-3", 2147483647, 1}};
    for (const auto& c : ratios) {
        Type(panel.RatioWidthEdit(), QLatin1String(c.width));
        Type(panel.RatioHeightEdit(), QLatin1String(c.height));
        EXPECT_EQ(panel.RatioWidth(), c.ratioWidth) << c.width << ":" << c.height;
        EXPECT_EQ(panel.RatioHeight(), c.ratioHeight) << c.width << ":" << c.height;
        Type(panel.WidthEdit(), "200");
        Type(panel.HeightEdit(), "200");
        // With a ratio as far out as 2147483647:1 the derived values must not turn negative, and
        // the size has to stay within the 400 x 300 picture.
        EXPECT_GE(panel.MaxWidthValue(), 0.0);
        EXPECT_LE(panel.CropSize().width(), 400);
        EXPECT_LE(panel.CropSize().height(), 300);
    }
    // A resolution of 0 makes print sizes of 0: OK does nothing.
    panel.ModeButton(CDlgCrop::kPrintSize)->click();
    EXPECT_TRUE(panel.ResolutionCombo()->isEnabled());
    panel.ResolutionCombo()->setEditText(QStringLiteral("0"));
    EXPECT_EQ(panel.CropSize(), QSize(0, 0));
    EXPECT_EQ(panel.MaxWidthValue(), 0.0);
    // A print width of 2 at 0 dots per inch is still 0 pixels, so Apply has nothing to post.
    Type(panel.WidthEdit(), "2");
    panel.Apply();
    EXPECT_TRUE(g_crops.isEmpty());
}

TEST_F(CropPanelTest, PrintSizesConvertByUnitAndGoWithTheirResolution) {
    OpenPictures({{400, 300}});
    Type(panel.WidthEdit(), "300");
    Type(panel.HeightEdit(), "150");
    panel.ModeButton(CDlgCrop::kPrintSize)->click();
    EXPECT_EQ(panel.WidthEdit()->text(), QStringLiteral("1.00")) << "300 pixels at 300 dpi";
    EXPECT_EQ(panel.HeightEdit()->text(), QStringLiteral("0.50"));
    // The second unit is centimetres, so one inch reads 2.54. The crop itself stays at 300 x 150
    // pixels, and in print mode the resolution of 300 goes with it.
    Choose(panel.UnitCombo(), 1);
    EXPECT_EQ(panel.WidthEdit()->text(), QStringLiteral("2.54"));
    panel.Apply();
    EXPECT_EQ(g_crops, QStringList{"300 150 -1 -1 dpi 300 targets 1"});
}

TEST_F(CropPanelTest, ReportsOfTheSelectionUpdateTheFieldsWithinTheBounds) {
    OpenPictures({{400, 300}});
    // The size is what counts here: 110 - 10 = 100 and 220 - 20 = 200. The bounds of -1 hold
    // nothing back, so both sides are taken.
    panel.SetSelectionRect(10, 20, 110, 220, -1, -1, -1, -1);
    EXPECT_EQ(panel.CropSize(), QSize(100, 200));
    EXPECT_EQ(panel.WidthEdit()->text(), QStringLiteral("100"));
    EXPECT_TRUE(panel.OrientationButton(CDlgCrop::kPortrait)->isChecked());
    // A side whose current value lies between its bounds stays: the width 100, not the height 200.
    panel.SetSelectionRect(0, 0, 50, 60, 90, 90, 150, 150);
    EXPECT_EQ(panel.CropSize(), QSize(100, 60));
    // Both current sides, 100 and 60, lie between 10 and 150, so the reported 70 x 80 is ignored.
    panel.SetSelectionRect(0, 0, 70, 80, 10, 10, 150, 150);
    EXPECT_EQ(panel.CropSize(), QSize(100, 60));
    // Beyond the largest crop a report is cut to it.
    panel.SetSelectionRect(0, 0, 900, 900, -1, -1, -1, -1);
    EXPECT_EQ(panel.CropSize(), QSize(400, 300));
    EXPECT_TRUE(panel.OrientationButton(CDlgCrop::kLandscape)->isChecked());
}

// --- With the program's own work view and worker ---

class CropWorkerTest : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        UseRealWorkViews();
        pane = frame->GetTaskPane();
        frame->show();
        pane->show();
    }
    void TearDown() override {
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Runs queued events after showing the panel, before a test uses it. The cast gives null if
    // another kind of panel is there, hence the ASSERT_NE in the tests.
    CDlgCrop* ShowCrop() {
        pane->ShowPanel(TASK_PANEL_CROP, true);
        QCoreApplication::processEvents();
        return qobject_cast<CDlgCrop*>(pane->GetPanel(TASK_PANEL_CROP));
    }
    // An empty QSize stands for no work image yet, so a wait can ask again until the worker has
    // delivered one.
    static QSize WorkSize(CItemFile* item) {
        const CxImage* picture = item->GetWorkImage();
        return picture ? QSize(picture->GetWidth(), picture->GetHeight()) : QSize();
    }
    // Needs an item that has a work image. The conversion matters because QImage's comparison
    // treats pictures of different formats as unequal.
    static QImage Work(CItemFile* item) {
        return item->GetWorkImage()->GetQImage().convertToFormat(QImage::Format_RGB32);
    }

    CTaskPane* pane = nullptr;
};

TEST_F(CropWorkerTest, ABrowseCropCutsTheCentreOfLargerPicturesOnly) {
    MakeDir("p");
    // The smaller picture has exactly the crop size, so the largest crop is 800 x 600 and the
    // typed sides are not cut back. PNG keeps the pixels exact for the comparisons.
    const QImage large = Pattern(1024, 768), fitting = Pattern(800, 600);
    ASSERT_TRUE(large.save(Path("p/a.png"), "PNG"));
    ASSERT_TRUE(fitting.save(Path("p/b.png"), "PNG"));
    ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
    CShellListCtrl* list = frame->GetActiveWorkView()->GetFileList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetItemCount() == 2; }));
    QItemSelectionModel* selection = list->GetSelectionModel();
    for (int row = 0; row < 2; ++row)
        selection->select(selection->model()->index(row, 0), QItemSelectionModel::Select);
    CDlgCrop* crop = ShowCrop();
    ASSERT_NE(crop, nullptr);
    Type(crop->WidthEdit(), "800");
    Type(crop->HeightEdit(), "600");
    crop->Apply();
    CItemFile* a = list->GetItemAt(0);
    CItemFile* b = list->GetItemAt(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return WorkSize(a) == QSize(800, 600); }, 20000));
    // The centre: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
    EXPECT_EQ(Work(a), large.copy(112, 84, 800, 600));
    EXPECT_TRUE(b->GetWorkImage() == nullptr || Work(b) == fitting) << "not larger: left as it was";
}

TEST_F(CropWorkerTest, ImageModeCropsAtTheSelectionAndClearsIt) {
    MakeDir("p");
    const QImage original = Pattern(80, 60);
    ASSERT_TRUE(original.save(Path("p/a.png"), "PNG"));
    ASSERT_TRUE(frame->ViewPictureFile(Path("p/a.png"), true));
    CWorkView* view = frame->GetActiveWorkView();
    CImageWnd* window = view->GetImageWnd();
    // The picture has to be loaded before the panel opens, since the first selection is half of
    // its size.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->GetShownImage() && window->GetShownImage()->IsValid(); }));
    CItemFile* item = window->GetCurrentItem();
    CDlgCrop* crop = ShowCrop();
    ASSERT_NE(crop, nullptr);
    // A half-size selection, centred, over the shaded picture.
    EXPECT_TRUE(window->IsCropOverlay());
    EXPECT_EQ(window->GetInteractionMode(), int(CImageWnd::kModeSelect));
    EXPECT_EQ(crop->CropSize(), QSize(40, 30));
    // Normalized puts swapped edges in order, so width and height come out positive.
    QBRect selected = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
    EXPECT_EQ(QSize(selected.Width(), selected.Height()), QSize(40, 30));
    // The user's selection comes back into the fields.
    const QSize dragged(20, 50);
    window->SetSelectionSize(&dragged, false, false);
    EXPECT_EQ(crop->CropSize(), QSize(20, 50));
    EXPECT_TRUE(crop->OrientationButton(CDlgCrop::kPortrait)->isChecked());
    // A typed width reshapes the selection, once, and the fields keep what was typed.
    Type(crop->WidthEdit(), "30");
    selected = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
    EXPECT_EQ(QSize(selected.Width(), selected.Height()), QSize(30, 50));
    EXPECT_EQ(crop->WidthEdit()->text(), QStringLiteral("30"));
    EXPECT_EQ(crop->CropSize(), QSize(30, 50));
    // A ratio reshapes the selection, and the fields follow it.
    Choose(crop->RatioCombo(), CDlgCrop::kFirstFixedRatio + 2); // 4:3, turned to 3:4 for portrait
    selected = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
    EXPECT_EQ(crop->CropSize(), QSize(selected.Width(), selected.Height()));
    EXPECT_NEAR(double(selected.Width()) / selected.Height(), 0.75, 0.05);
    // With the ratio free again the two sides can be typed independently; under a fixed one the
    // second would change the first.
    Choose(crop->RatioCombo(), CDlgCrop::kFree);
    Type(crop->HeightEdit(), "50");
    Type(crop->WidthEdit(), "30");
    // Kept before Apply, which empties the selection; the result is compared with this place in
    // the original.
    selected = CDrawObj::Normalized(window->SelectionRect().m_rcImage);
    crop->Apply();
    EXPECT_TRUE(CDrawObj::Normalized(window->SelectionRect().m_rcImage).IsRectEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return WorkSize(item) == QSize(30, 50); }, 20000));
    EXPECT_EQ(Work(item), original.copy(selected.left, selected.top, 30, 50));
}

} // namespace
