// A picture to edit given at start-up is shown before the edit layout is applied; the film strip
// holds its folder's pictures once the layout is there.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "TabFixture.h"
#include "platform/Controls.h"

namespace {

class EditAtStartup : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        UseRealWorkViews();
        MakeDir("photos");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            MakePicture(QStringLiteral("photos/") + name);
    }
    void TearDown() override {
        // The strip is emptied while the application services are still set and the frame still
        // exists; the base class's tear-down comes last.
        frame->GetFilmstripBar()->ClearItems();
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    // Reads the position box, control 32994 inside group 111 of the viewer's status bar. A missing
    // group or box gives "(no box)", which a failed comparison shows apart from an empty text.
    QString PositionText() const {
        QWidget* group = frame->ViewerStatusBar()->FindByID(111);
        auto* box = group ? qobject_cast<QLineEdit*>(GetDlgItem(group, 32994)) : nullptr;
        return box ? box->text() : QStringLiteral("(no box)");
    }
};

TEST_F(EditAtStartup, TheFilmStripHoldsTheFolderOnceTheEditLayoutIsApplied) {
    ASSERT_TRUE(frame->ShowPictureAtStartup(Path("photos/b.jpg")));
    frame->ApplyLayout(kEditMode);
    CFilmstripListCtrl* strip = frame->GetFilmstripBar()->GetList();
    EXPECT_EQ(strip->GetItemCount(), 3);
    // The strip's index counts from 0 and the box from 1, so b.jpg, the second of three pictures,
    // is 1 here and "2 / 3" there.
    EXPECT_EQ(strip->GetSelectedIndex(), 1);
    EXPECT_EQ(PositionText(), "2 / 3");
}

TEST_F(EditAtStartup, TheBrowserLayoutEmptiesTheStripAgain) {
    ASSERT_TRUE(frame->ShowPictureAtStartup(Path("photos/b.jpg")));
    frame->ApplyLayout(kEditMode);
    // The strip has to be filled by the edit layout first, or its being empty afterwards would
    // prove nothing about the change of layout.
    frame->ApplyLayout(kBrowser);
    EXPECT_EQ(frame->GetFilmstripBar()->GetList()->GetItemCount(), 0);
}

} // namespace
