// The frame's commands while the Preview pane has the focus: its picture takes the zoom, the tab's
// picture keeps its own.
#include <QAction>
#include <QApplication>
#include <QTest>

#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/picture/CImageWnd.h"
#include "TabFixture.h"

namespace {

// Sends zoom commands to the frame by key, by direct call and by update request, and checks which
// picture answers. Who takes them depends on the keyboard focus, so the fixture needs an exposed,
// active window before anything else. FocusPreviewPicture comes before the commands in each test:
// it shows the pane, selects its picture kind and moves the focus inside.
class FramePreviewCommands : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        frame->show();
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        bar = qobject_cast<CPreviewBar*>(frame->PaneById(135));
        ASSERT_NE(bar, nullptr);
    }
    // The pane on show with its picture kind, the focus inside it.
    CPrevImageWnd* FocusPreviewPicture() {
        bar->show();
        bar->raise();
        CPreviewWnd* host = bar->GetHost();
        // Selected before the window of that kind is fetched below. The cast gives null if there
        // is none, so callers assert the result.
        host->SelectKind(kPreviewImage);
        QApplication::setActiveWindow(frame.get());
        host->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->GetFocusPane(), bar);
        return qobject_cast<CPrevImageWnd*>(host->KindWindowIfMade(kPreviewImage));
    }
    // A key for the command, as the window's keys are bound.
    void BindKey(UINT id, const char* keys) {
        QAction* action = frame->Action(id);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        // A shortcut works only once its action belongs to a widget, here the frame.
        frame->addAction(action);
    }
    bool Checked(UINT id) {
        CommandUI ui(id);
        frame->Actions()->RouteUpdate(ui);
        // True needs both, so a disabled command that is still checked counts as unchecked.
        return ui.enabled && ui.checked;
    }

    CPreviewBar* bar = nullptr;
};

TEST_F(FramePreviewCommands, AZoomKeyInThePreviewPaneZoomsItsPictureNotTheTabs) {
    ASSERT_TRUE(frame->ViewPictureFile(MakePicture("a.jpg"), true));
    CImageWnd* tabPicture = ActiveView()->GetImageWnd();
    ASSERT_NE(tabPicture, nullptr);
    const double tabZoom = tabPicture->GetZoom();
    CPrevImageWnd* picture = FocusPreviewPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->isVisible());
    // The picture must start in fit mode, or leaving it would not show that the key worked.
    ASSERT_TRUE(picture->IsFitMode());

    BindKey(33003, "Ctrl+Shift+F9");
    BindKey(kPreviewFitImage, "Ctrl+Shift+F10");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(picture->IsFitMode());
    // Command 33003 replaces fit mode with a zoom of 0.5, and the tab's picture must keep the zoom
    // read before the key.
    EXPECT_EQ(picture->GetZoom(), 0.5);
    EXPECT_TRUE(Checked(33003));
    EXPECT_EQ(tabPicture->GetZoom(), tabZoom);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(picture->IsFitMode());
    EXPECT_TRUE(Checked(kPreviewFitImage));
}

TEST_F(FramePreviewCommands, WithoutItsPictureOnShowThePaneTakesNoZoom) {
    CPrevImageWnd* picture = FocusPreviewPicture();
    ASSERT_NE(picture, nullptr);
    bar->GetHost()->SelectKind(kPreviewNone);
    CommandUI ui(33003);
    frame->Actions()->RouteUpdate(ui);
    EXPECT_FALSE(ui.enabled);
    // The command still counts as handled although it is disabled; what must not happen is a
    // change to the picture, which stays in fit mode.
    EXPECT_TRUE(frame->OnCommand(33003));
    EXPECT_TRUE(picture->IsFitMode());
}

} // namespace
