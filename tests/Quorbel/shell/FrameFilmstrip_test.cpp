// The main frame's film strip pane: the strip's list is the frame's film strip window, and a
// picture chosen in the strip is shown by the active tab in the view and edit layouts only.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/shell/WorkView.h"
#include "TabFixture.h"

namespace {

class FrameFilmstrip : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        SetAppServices(frame.get());
        ASSERT_TRUE(frame->ViewPictureFile(MakePicture("a.jpg"), true));
        MakePicture("b.jpg");
        folder.AddItem(CItemFileFromFolderAndName(g_tabRoot.chopped(1), QStringLiteral("a.jpg")));
        folder.AddItem(CItemFileFromFolderAndName(g_tabRoot.chopped(1), QStringLiteral("b.jpg")));
        bar = static_cast<CFilmstripBar*>(frame->PaneById(33623));
        ASSERT_NE(bar, nullptr);
        bar->SetItems(&folder, folder.GetItemAt(0));
        g_tabCalls.clear();
    }
    void TearDown() override {
        bar->ClearItems();
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // The strip's second picture chosen as with a click, and what the tab was asked after it
    // (first the opening, then what the view does for it).
    QStringList ChooseSecond() {
        // Applying a layout brings the strip in step with the active tab: the strip's pictures
        // are given again after it.
        bar->SetItems(&folder, folder.GetItemAt(0));
        g_tabCalls.clear();
        bar->GetList()->SelectIndex(1);
        QCoreApplication::processEvents();
        return g_tabCalls;
    }

    CItemFolder folder{static_cast<QObject*>(nullptr)};
    CFilmstripBar* bar = nullptr;
};

TEST_F(FrameFilmstrip, TheStripsListIsTheFilmStripWindow) {
    EXPECT_EQ(frame->GetFilmStripWindow(), bar->GetList());
    EXPECT_EQ(bar->GetList()->GetItemCount(), 2);
}

TEST_F(FrameFilmstrip, TheViewLayoutShowsTheChosenPicture) {
    frame->ApplyLayout(kViewer);
    ChooseSecond();
    CWorkView* view = frame->GetActiveWorkView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetImageWnd()->GetImagePath().endsWith("/b.jpg"))
        << view->GetImageWnd()->GetImagePath().toStdString();
}

TEST_F(FrameFilmstrip, TheEditLayoutEditsTheChosenPicture) {
    frame->ApplyLayout(kEditMode);
    ChooseSecond();
    CWorkView* view = frame->GetActiveWorkView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetImageWnd()->GetImagePath().endsWith("/b.jpg"))
        << view->GetImageWnd()->GetImagePath().toStdString();
}

TEST_F(FrameFilmstrip, TheBrowseLayoutsShowNothing) {
    frame->ApplyLayout(kBrowser);
    EXPECT_TRUE(ChooseSecond().isEmpty());
}

} // namespace
