// The picture status bar on a real frame: the compare buttons show the backup while held, the zoom
// panes open their menus, and grabs of the bar and its configuration menu.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "QBCommon/Backups.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "TabFixture.h"
#include "platform/image/CxImage.h"

namespace {

// Polls for up to ten seconds while letting events run, since the picture may arrive after the
// opening call has returned. A missing image and an invalid one both count as not there yet, and
// the last check decides, so a timeout returns false.
bool WaitForPicture(const CImageWnd* window) {
    QElapsedTimer clock;
    clock.start();
    while (!(window->GetShownImage() && window->GetShownImage()->IsValid()) && clock.elapsed() < 10000)
        QTest::qWait(10);
    return window->GetShownImage() && window->GetShownImage()->IsValid();
}

// Needs a valid shown picture, so call it after WaitForPicture. It reads the image the window
// holds, not the pixels on the screen.
QColor Middle(const CImageWnd* window) {
    const QImage& pixels = window->GetShownImage()->GetQImage();
    return pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
}

// JPEG changes colours slightly, so each channel may be off by up to 23. The red and blue used
// here differ by 200 in two channels and cannot be confused.
bool Near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// Opens a plain red picture in a real work view. The backup written by WriteBlueBackup is plain
// blue, so the middle pixel alone tells which of the two is shown.
class StatusBarCompare : public TabFixture {
protected:
    void SetUp() override {
        TabFixture::SetUp();
        // Has to come before the opening, because a tab gets its view from the factory set at that
        // time.
        UseRealWorkViews();
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(QColor(220, 20, 20));
        ASSERT_TRUE(red.save(Path("a.jpg"), "JPEG", 95));
        ASSERT_TRUE(frame->ViewPictureFile(Path("a.jpg"), true));
        frame->SelectStatusBarForMode(2);
        frame->show();
        window = frame->GetActiveWorkView()->GetImageWnd();
        ASSERT_TRUE(WaitForPicture(window));
        previous = qobject_cast<CQBOriRibbonButton*>(frame->ViewerStatusBar()->FindByID(33625));
        saved = qobject_cast<CQBOriRibbonButton*>(frame->ViewerStatusBar()->FindByID(33714));
        ASSERT_NE(previous, nullptr);
        ASSERT_NE(saved, nullptr);
    }
    void TearDown() override {
        QFile::remove(GetBackupFile(Path("a.jpg")));
        // Undoes what UseRealWorkViews set while the frame still exists; the base class destroys
        // the frame but does not reset the services.
        SetAppServices(nullptr);
        TabFixture::TearDown();
    }
    void WriteBlueBackup() {
        const QString backup = GetBackupFile(Path("a.jpg"));
        // QImage::save does not create missing folders.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).path()));
        QImage blue(64, 48, QImage::Format_RGB32);
        blue.fill(QColor(20, 20, 220));
        ASSERT_TRUE(blue.save(backup, "JPEG", 95));
    }
    // Asks the command handlers directly and leaves the button alone. The button's own state
    // follows only once Update has run, which is why the first test calls it before looking at
    // isEnabled.
    bool Enabled(UINT id) {
        CommandUI ui(id);
        frame->Actions()->RouteUpdate(ui);
        return ui.enabled;
    }

    CImageWnd* window = nullptr;
    CQBOriRibbonButton* previous = nullptr;
    CQBOriRibbonButton* saved = nullptr;
};

TEST_F(StatusBarCompare, HoldingShowOriginalShowsTheBackupUntilTheRelease) {
    EXPECT_FALSE(Enabled(33625)) << "an unedited picture has no original to show";
    EXPECT_FALSE(Enabled(33714)) << "nothing to undo";
    EXPECT_TRUE(Enabled(33626));
    WriteBlueBackup();
    // The command was disabled with neither a backup nor the edited mark; both are in place before
    // it is expected to be enabled.
    window->GetCurrentItem()->SetImageEdited(1);
    EXPECT_TRUE(Enabled(33625));
    frame->Actions()->Update({frame->Action(33625)});
    ASSERT_TRUE(previous->isEnabled());
    EXPECT_EQ(previous->text(), "Show Original");
    ASSERT_TRUE(Near(Middle(window), QColor(220, 20, 20)));
    // Press and release are sent separately, since a click would leave no held state to look at.
    QTest::mousePress(previous, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(Near(Middle(window), QColor(20, 20, 220)));
    QTest::mouseRelease(previous, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(Near(Middle(window), QColor(220, 20, 20)));
}

TEST_F(StatusBarCompare, TheZoomPanesOpenTheirMenus) {
    const struct {
        CQBRibbonStatusBar* bar;
        UINT pane;
        UINT firstCommand;
    } cases[] = {{frame->ViewerStatusBar(), 32996, 32921}, {frame->BrowserStatusBar(), 32899, 33012}};
    for (const auto& c : cases) {
        QWidget* pane = c.bar->FindByID(c.pane);
        ASSERT_NE(pane, nullptr);
        // The menu that opens is recognised by being visible and not among the menus the frame had
        // before the click.
        const QList<QMenu*> before = frame->findChildren<QMenu*>();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(4, 4));
        QMenu* opened = nullptr;
        for (QMenu* menu : frame->findChildren<QMenu*>())
            if (!before.contains(menu) && menu->isVisible())
                opened = menu;
        ASSERT_NE(opened, nullptr) << c.pane;
        ASSERT_FALSE(opened->actions().isEmpty());
        EXPECT_EQ(CommandActions::CommandIdOf(opened->actions().first()), c.firstCommand) << c.pane;
        EXPECT_FALSE(opened->actions().first()->text().isEmpty());
        // An open popup could take the mouse click of the next case.
        opened->close();
    }
}

TEST_F(StatusBarCompare, GrabsOfTheBarAndItsConfigurationMenu) {
    CQBRibbonStatusBar* bar = frame->ViewerStatusBar();
    QMenu* menu = bar->PrepareConfigurationMenu();
    ASSERT_GE(menu->actions().size(), 10);
    EXPECT_EQ(menu->actions().first()->text(), "Status Bar Configuration");
    menu->popup(bar->mapToGlobal(QPoint(20, 0)));
    EXPECT_FALSE(bar->grab().isNull());
    // The pictures are written to disk only when this variable names a folder; otherwise the grab
    // is just checked for content.
    const QString out = qEnvironmentVariable("QB_GRAB_DIR");
    if (!out.isEmpty()) {
        bar->grab().save(out + "/viewer-status-bar.png");
        menu->grab().save(out + "/status-bar-menu.png");
    }
    menu->close();
}

} // namespace

namespace {

TEST_F(StatusBarCompare, RotatingNinetyDegreesShowsTheNewDimensions) {
    auto* dimensions = qobject_cast<QLabel*>(frame->ViewerStatusBar()->FindByID(32991));
    ASSERT_NE(dimensions, nullptr);
    EXPECT_TRUE(dimensions->text().startsWith("64 x 48")) << dimensions->text().toStdString();
    frame->OnCommand(32872);
    QElapsedTimer clock;
    clock.start();
    // The rotation counts as finished once it can be undone. The short wait after the loop lets
    // remaining events run before the label is read.
    while (!window->GetCurrentItem()->CanUndo() && clock.elapsed() < 10000)
        QTest::qWait(10);
    QTest::qWait(50);
    ASSERT_TRUE(window->GetCurrentItem()->CanUndo());
    // A quarter turn swaps the sides, 64 x 48 becoming 48 x 64. Only the start is compared, so the
    // label may go on with other text.
    EXPECT_TRUE(dimensions->text().startsWith("48 x 64")) << dimensions->text().toStdString();
}

} // namespace
