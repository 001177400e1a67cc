// The File Open dialog's preview: the selected picture's size and fitted drawing, nothing for a
// file that is no picture, the latest selection winning over a decode still running, and the
// new-tab box.
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Quorbel/shell/CDlgPreview.h"
#include "platform/Controls.h"
#include "platform/image/CxImage.h"

namespace {

// Runs the open dialog on a temporary folder with two pictures and a text file, and clicks its
// list as a user would. The list fills and the pictures are decoded in the background, so the
// helpers build on each other: ShowLoaded waits for the first rows, Click waits for one file's
// row, and Select also waits until IsPreviewPending() is false. Only then are the picture and its
// size text read.
template <typename Control> Control* ControlOf(const QWidget& dialog, int id) {
    // The search covers the whole tree below the dialog, so a control nested in another widget is
    // found as well.
    for (Control* child : dialog.findChildren<Control*>())
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

class DlgPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The two pictures differ in both width and height, so the size text alone tells which one
        // is shown.
        QImage red(640, 480, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(Path("red.jpg"), "JPEG"));
        QImage blue(300, 900, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        ASSERT_TRUE(blue.save(Path("blue.png"), "PNG"));
        QFile text(Path("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Shows the dialog once its folder is read (the file view fills in the background).
    static void ShowLoaded(CDlgPreview& dialog) {
        dialog.show();
        auto* view = dialog.findChild<QListView*>("listView");
        // A failing ASSERT leaves only this helper, not the test that called it; the same holds
        // for Click and Select.
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000));
    }
    // Clicks the file in the dialog's list, as the user does, once the list shows it.
    static void Click(CDlgPreview& dialog, const QString& name) {
        auto* view = dialog.findChild<QListView*>("listView");
        // Declared outside the lambda, so the index from the last, successful poll is still there
        // for the click.
        QModelIndexList found;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                found = view->model()->match(view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                             name, 1, Qt::MatchExactly);
                return !found.isEmpty();
            },
            5000))
            << name.toStdString();
        // A row outside the viewport would have a rectangle that the click cannot hit.
        view->scrollTo(found.first());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(found.first()).center());
    }
    // Clicks the file and waits for its preview.
    static void Select(CDlgPreview& dialog, const QString& name) {
        Click(dialog, name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsPreviewPending(); }, 5000));
    }

    QTemporaryDir dir;
};

TEST_F(DlgPreviewTest, ThePictureSelectedIsSizedAndDrawnAndAnotherFileClearsIt) {
    CDlgPreview dialog(dir.path(), {"Pictures (*.jpg *.png)", "All (*)"}, true);
    ShowLoaded(dialog);
    Select(dialog, "red.jpg");
    ASSERT_NE(dialog.PreviewPicture(), nullptr);
    EXPECT_EQ(dialog.SizeText(), "640 x 480 x 24");
    QWidget* frame = ControlOf<QWidget>(dialog, CDlgPreview::kFrameId);
    ASSERT_NE(frame, nullptr);
    const QImage drawn = frame->grab().toImage();
    // Not compared with 255, because JPEG is lossy and the picture is scaled down.
    EXPECT_GT(drawn.pixelColor(drawn.rect().center()).red(), 200);

    // The first filter hides notes.txt, so its row would never appear without this change.
    dialog.selectNameFilter("All (*)");
    Select(dialog, "notes.txt");
    EXPECT_EQ(dialog.PreviewPicture(), nullptr);
    EXPECT_EQ(dialog.SizeText(), "");
}

TEST_F(DlgPreviewTest, TheLastSelectionWinsOverADecodeStillRunning) {
    CDlgPreview dialog(dir.path(), {"Pictures (*.jpg *.png)"}, true);
    ShowLoaded(dialog);
    // Click does not wait, so the decode of red.jpg may still be running when blue.png is chosen.
    Click(dialog, "red.jpg");
    Select(dialog, "blue.png");
    EXPECT_EQ(dialog.SizeText(), "300 x 900 x 24");
    // Gives a late result of the first decode time to be delivered before the second look.
    QTest::qWait(50);
    EXPECT_EQ(dialog.SizeText(), "300 x 900 x 24") << "the earlier decode arrived late";
}

TEST_F(DlgPreviewTest, TheNewTabBoxStartsAsGivenAndFollowsClicks) {
    CDlgPreview dialog(dir.path(), {"Pictures (*.jpg *.png)"}, false);
    QCheckBox* box = ControlOf<QCheckBox>(dialog, CDlgPreview::kNewTabId);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(dialog.IsNewTab());
    box->click();
    EXPECT_TRUE(dialog.IsNewTab());
}

} // namespace
