// The frame's services to panes and tabs: each pane owns the copy it is handed, also while it is
// closed (ASan and LSan catch a copy leaked or freed twice), film-strip items shown again in the image
// layouts, and the Computer views refreshed once after a burst of volume events.
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "Quorbel/browser/CHistogramBar.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "TabFixture.h"

namespace {

class FrameServicesTest : public TabFixture {
protected:
    CHistogramBar* HistogramPane() const { return qobject_cast<CHistogramBar*>(frame->PaneById(kHistogram)); }
    CItemFile* PreviewItem() const {
        return qobject_cast<CPreviewBar*>(frame->PaneById(kPreview))->GetHost()->GetItem();
    }
    std::unique_ptr<CItemFile> Item(const QString& name) const {
        return std::unique_ptr<CItemFile>(CItemFileFromFolderAndName(m_dir.path(), name));
    }
    static constexpr UINT kPreview = 135;
    static constexpr UINT kHistogram = 136;
};

TEST_F(FrameServicesTest, AnOpenPaneTakesItsOwnCopyAndNullEmptiesIt) {
    frame->show();
    frame->PaneById(kPreview)->show();
    const auto item = Item("a.jpg");
    frame->UpdatePreviewPane(item.get());
    QApplication::processEvents();
    CItemFile* copy = PreviewItem();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, item.get());
    EXPECT_EQ(copy->GetTargetPath(), item->GetTargetPath());

    frame->UpdatePreviewPane(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(PreviewItem(), nullptr);
}

TEST_F(FrameServicesTest, AClosedHistogramPaneKeepsItsCopyUnmeasured) {
    frame->PaneById(kHistogram)->hide();
    const auto item = Item("a.jpg");
    frame->UpdateHistogramPane(item.get());
    QApplication::processEvents();
    ASSERT_NE(HistogramPane()->GetItem(), nullptr);
    EXPECT_NE(HistogramPane()->GetItem(), item.get());
    EXPECT_EQ(HistogramPane()->GetItem()->GetTargetPath(), item->GetTargetPath());
    EXPECT_EQ(HistogramPane()->GetRecord()->maximum, 0u);
    frame->UpdateHistogramPane(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(HistogramPane()->GetItem(), nullptr);
}

TEST_F(FrameServicesTest, ACopyReplacedOrLeftByAGonePaneIsFreedOnce) {
    frame->show();
    frame->PaneById(kPreview)->show();
    frame->PaneById(kHistogram)->show();
    const auto first = Item("a.jpg");
    const auto second = Item("b.jpg");
    // Two copies before the pane runs: the first is replaced and freed, the pane takes the second.
    frame->UpdatePreviewPane(first.get());
    frame->UpdatePreviewPane(second.get());
    QApplication::processEvents();
    ASSERT_NE(PreviewItem(), nullptr);
    EXPECT_EQ(PreviewItem()->GetTargetPath(), second->GetTargetPath());
    // Copies the histogram pane has not taken when the frame goes: the frame frees the last one.
    frame->UpdateHistogramPane(first.get());
    frame->UpdateHistogramPane(second.get());
    frame.reset();
    QApplication::processEvents();
}

TEST_F(FrameServicesTest, AFilmStripItemOpensAgainInTheImageLayoutsOnly) {
    ASSERT_TRUE(frame->ViewPictureFile(MakePicture("a.jpg"), true));
    const QString next = MakePicture("b.jpg");
    auto item = Item("b.jpg");
    g_tabCalls.clear();
    frame->ReapplyImageLayout(item.get());
    // The film strip refilled before the message came: the item is looked up again by its file.
    item.reset();
    QApplication::processEvents();
    EXPECT_EQ(ActiveView()->GetCurrentPath(), next);
    EXPECT_EQ(ActiveView()->GetMode(), 2);

    g_tabCalls.clear();
    auto gone = Item("gone.jpg");
    frame->ReapplyImageLayout(gone.get());
    QApplication::processEvents();
    EXPECT_TRUE(g_tabCalls.isEmpty()) << "a picture gone is ignored";

    frame->ApplyLayout(kBrowser);
    frame->ReapplyImageLayout(Item("a.jpg").get());
    QApplication::processEvents();
    EXPECT_TRUE(g_tabCalls.isEmpty()) << "nothing in a browse layout";
}

TEST_F(FrameServicesTest, ThreeVolumeEventsRefreshAComputerTabOnce) {
    ASSERT_TRUE(frame->OpenFolderPath("/", true, 0, 0));
    ASSERT_TRUE(frame->OpenFolderPath(MakeDir("photos"), true, 0, 0));
    g_tabCalls.clear();
    for (int i = 0; i < 3; ++i) {
        frame->OnDeviceChange();
        QTest::qWait(100);
    }
    EXPECT_TRUE(g_tabCalls.isEmpty()) << "the refresh waits for the events to end";
    QTest::qWait(1700);
    EXPECT_EQ(g_tabCalls, QStringList({"BrowsePath /"}));
}

TEST_F(FrameServicesTest, EditWindowsAreTheOnesTextIsTypedIn) {
    QLineEdit line;
    QSpinBox spin;
    QPushButton button;
    EXPECT_TRUE(IsEditWindow(&line));
    EXPECT_TRUE(IsEditWindow(&spin));
    EXPECT_FALSE(IsEditWindow(&button));
    EXPECT_FALSE(IsEditWindow(nullptr));
}

} // namespace
