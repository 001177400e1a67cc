// The work view's picture commands: the job each one posts, what they work on, their update rules,
// the folder watch around file jobs, a real job on a real file, and the panel commands.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "QBCommon/SizeTypes.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/image/ResizeRules.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "TabFixture.h"
#include "support/ImageFixtures.h"

namespace {

using namespace fixtures;

// A list that counts the stops of its folder watch and the worker's requests to start it again.
class WatchList : public CShellListCtrl {
public:
    // This override counts the call and does not reach the base class, so the real watch is left
    // as it was. Tests read the counter to learn whether a command asked for a stop.
    void StopFolderWatch() override { ++stops; }
    // The restart request is counted first and then passed on with every other message, so the
    // list still handles it as usual.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_RESTART_FOLDER_WATCH)
            ++restarts;
        return CShellListCtrl::OnMessage(code, wParam, lParam);
    }
    int stops = 0;
    int restarts = 0;
};

// One recorded post. It owns the command, so a test can look at its fields after the post has
// returned, and it keeps the targets as names because the pointer list they came in is gone by
// then.
struct PostedJob {
    UINT code;
    std::unique_ptr<ImageCmd> command;
    QStringList targets; // file names
};

// A view whose processing worker is a recorder: it keeps what each post hands over.
class RecordingView : public CWorkView {
public:
    // The view is always built with a WatchList, which is what makes the unchecked cast in List()
    // valid. Passing another kind of list here would break it.
    explicit RecordingView(int mode = 1) : CWorkView(mode, new WatchList) {}
    WatchList* List() const { return static_cast<WatchList*>(GetFileList()); }

    std::vector<PostedJob> jobs;
    // Set to false, this makes ProcessWorkerWindow() answer null, so a test can see what the view
    // does when there is nobody to post to.
    bool hasWorker = true;

protected:
    // The window is a plain QObject whose only use here is to be non-null; the posts themselves
    // are caught in PostToProcessWorker().
    QObject* ProcessWorkerWindow() override { return hasWorker ? &m_window : nullptr; }
    // Takes over both the target list and the command, and always reports success. Nothing runs,
    // so pictures and files stay untouched and the restart request that a real job sends is not
    // produced here.
    bool PostToProcessWorker(UINT code, QList<CItemFile*>* targets, ImageCmd* command) override {
        // Frees the list of pointers on return, but not the items in it, which are still in use by
        // the browser list.
        std::unique_ptr<QList<CItemFile*>> owned(targets);
        QStringList names;
        for (CItemFile* item : *owned)
            names << item->GetFileName();
        jobs.push_back({code, std::unique_ptr<ImageCmd>(command), names});
        return true;
    }

private:
    QObject m_window;
};

// The fields a command stores, as text.
QString Describe(const ImageCmd* command, const QObject* list) {
    // Tells whether a file command points back to the given list. The text ends in " list" when
    // ownerList is exactly that object and in " no list" for null or another object, so a wrong
    // owner shows up as a text difference.
    auto owner = [list](const CmdProcessFile* file) {
        return QString(file->ownerList.data() == list ? " list" : " no list");
    };
    // The first cast that succeeds decides the text. A command class derived from another one
    // tested in this chain therefore has to come before its base, or its own fields would be left
    // out.
    if (auto* c = dynamic_cast<const CmdLosslessTransformations*>(command))
        return QStringLiteral("transform %1").arg(c->transform) + owner(c);
    if (auto* c = dynamic_cast<const CmdQuickRotate*>(command))
        return QStringLiteral("direction %1").arg(c->direction) + owner(c);
    if (auto* c = dynamic_cast<const CmdRestoreImage*>(command))
        return QStringLiteral("restore") + owner(c);
    // The fill colour is written as separate red, green and blue numbers, so swapped channels are
    // visible in the expected text.
    if (auto* c = dynamic_cast<const CmdRotate*>(command))
        return QStringLiteral("rotate %1 interpolation %2 overflow %3 keep %4 fill %5,%6,%7")
            .arg(c->angle)
            .arg(c->interpolation)
            .arg(c->overflow)
            .arg(int(c->keepSize))
            .arg(c->background.red)
            .arg(c->background.green)
            .arg(c->background.blue);
    if (auto* c = dynamic_cast<const CmdRotateSimple*>(command))
        return QStringLiteral("angle %1").arg(c->angle);
    // The mask turns the stored value into an int from 0 to 255. QString::arg() then prints a
    // number rather than a character, and a signed byte of -1 would read 255.
    if (auto* c = dynamic_cast<const CmdColorTone*>(command))
        return QStringLiteral("hue %1").arg(c->hue & 0xFF);
    // Masked for the same reason as the hue, so that method 0 prints as "0".
    if (auto* c = dynamic_cast<const CmdDither*>(command))
        return QStringLiteral("method %1").arg(c->method & 0xFF);
    if (auto* c = dynamic_cast<const CmdSaturation*>(command))
        return QStringLiteral("saturation %1 selector %2").arg(c->saturation).arg(c->colorSpace);
    if (auto* c = dynamic_cast<const CmdGamma*>(command))
        return QStringLiteral("gamma %1 %2 %3 %4 channels %5")
            .arg(c->gamma)
            .arg(c->redGamma)
            .arg(c->greenGamma)
            .arg(c->blueGamma)
            .arg(int(c->perChannel));
    // Both rectangles are printed because the command keeps two of them, and a fresh command is
    // expected to hold the same values in each.
    if (auto* c = dynamic_cast<const CmdRemoveRedEye*>(command))
        return QStringLiteral("strength %1 ellipse %2,%3,%4,%5 working %6,%7,%8,%9")
            .arg(c->strength)
            .arg(c->ellipse.left)
            .arg(c->ellipse.top)
            .arg(c->ellipse.right)
            .arg(c->ellipse.bottom)
            .arg(c->workingEllipse.left)
            .arg(c->workingEllipse.top)
            .arg(c->workingEllipse.right)
            .arg(c->workingEllipse.bottom);
    if (auto* c = dynamic_cast<const CmdResample*>(command))
        return QStringLiteral("fit %1 method %2 size %3 %4 %5 %6")
            .arg(int(c->keepProportions))
            .arg(c->method)
            .arg(c->sizeMode)
            .arg(c->sizeValue1)
            .arg(c->sizeValue2)
            .arg(c->requestedResolution);
    // The colour is padded to six hex digits, so 0x00FF8000 reads "ff8000" and a small value keeps
    // its leading zeros.
    if (auto* c = dynamic_cast<const CmdCanvas*>(command))
        return QStringLiteral("explicit %1 transparent %2 colour %3 margins %4 %5 %6 %7 %8")
            .arg(int(c->explicitMargins))
            .arg(int(c->useTransparentColor))
            .arg(c->color, 6, 16, QLatin1Char('0'))
            .arg(c->marginMode)
            .arg(c->requestLeft)
            .arg(c->requestTop)
            .arg(c->requestRight)
            .arg(c->requestBottom);
    if (auto* c = dynamic_cast<const CmdCrop*>(command))
        return QStringLiteral("crop %1,%2,%3,%4 dpi %5")
            .arg(c->rect.left)
            .arg(c->rect.top)
            .arg(c->rect.right)
            .arg(c->rect.bottom)
            .arg(c->resolution);
    if (auto* c = dynamic_cast<const CmdAddText*>(command))
        return QStringLiteral("text %1,%2,%3,%4 \"%5\"")
            .arg(c->rect.left)
            .arg(c->rect.top)
            .arg(c->rect.right)
            .arg(c->rect.bottom)
            .arg(c->textInfo.text);
    // A command of no type listed above gives a null string, which Qt treats as equal to "". Table
    // rows with empty fields rely on this. A new command class with fields needs its own branch,
    // or its values go unchecked.
    return QString();
}

// Builds the expected text in the same form as Describe(). The number comes from HueOfColor(), so
// a row checks which colour a command uses and not the conversion itself.
QString Hue(int red, int green, int blue) {
    return QStringLiteral("hue %1").arg(HueOfColor(red, green, blue));
}

// The size matters to callers: tests on real files compare the width and height afterwards, and
// one relies on the default of 40 by 20. A failed ASSERT leaves only this helper, so the caller
// goes on with its next line.
void WritePicture(const QString& path, const char* format, int width = 40, int height = 20) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, format));
}

// Gives each test a fresh folder with two plain JPEGs, a PNG, a JPEG with an EXIF segment and a
// subfolder, already shown in a recording view. The tests pick their targets from these names.
class ImageCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WritePicture(dir.filePath("a.jpg"), "JPEG");
        WritePicture(dir.filePath("b.png"), "PNG");
        WritePicture(dir.filePath("c.jpg"), "JPEG");
        // This picture is put together as bytes so that it can carry an EXIF segment. The tests
        // for the EXIF command depend on it.
        ASSERT_TRUE(WriteFile(dir.filePath("e.jpg"),
                              WithExif(EncodeJpeg(Gradient(40, 20)), ExifSegment(6, QSize(40, 20)))));
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        // Comes last, so that the list finds all the files when it reads the folder.
        Browse();
    }
    // The list's thumbnail worker stops while every window is whole: its wait runs the events still
    // queued, which must not reach windows that are being taken apart.
    void TearDown() override { view.GetFileList()->GetThumbManager()->StopJob(); }
    void Browse() { ASSERT_TRUE(view.GetFileList()->BrowsePath(dir.path())); }
    // Replaces the selection instead of adding to it, so Select({}) leaves nothing selected. A
    // name that is not in the list is skipped without a failure. Row i of the model is taken to be
    // item i of the list.
    void Select(const QStringList& names) {
        CShellListCtrl* list = view.GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (names.contains(list->GetItemAt(i)->GetFileName()))
                selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    }
    CItemFile* Item(const QString& name) const { return view.GetFileList()->FindItemByName(name); }
    // Opens the picture to view and waits until the window shows it.
    void View(const QString& name) {
        ASSERT_TRUE(view.OnOpenView(2, dir.filePath(name)));
        QElapsedTimer timer;
        timer.start();
        // An image object alone is not enough; it must also be valid before the window counts as
        // showing the picture.
        auto shown = [this] {
            return view.GetImageWnd()->GetShownImage() && view.GetImageWnd()->GetShownImage()->IsValid();
        };
        // The picture arrives through the event loop, so events have to run while waiting. The
        // limit of ten seconds turns a picture that does not load into a failure instead of a
        // hang.
        while (!shown() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Asks once more, since the loop also ends on a timeout.
        ASSERT_TRUE(shown()) << name.toStdString();
    }
    // Sends the view an update request for one command and returns the answer, without running the
    // command. The CommandUI is new each time, so no earlier answer carries over.
    bool Enabled(UINT id) {
        CommandUI ui(id);
        view.RouteUpdate(ui);
        return ui.enabled;
    }

    // Declared before the view, so the view is destroyed first and the folder is removed only
    // after that.
    QTemporaryDir dir;
    RecordingView view;
};

// One row of the command table: the command id sent to the view, the message expected at the
// worker, the code inside the command object, and the text Describe() should give.
struct CommandCase {
    const char* name;
    UINT id;
    UINT message;
    qint32 code;
    QString fields;
};

// Checks the whole path from a command id to the posted job. For example, 33712 must arrive as
// UM_PROCESS_FILES with code 75 and "direction 1 list", while 32872 arrives as UM_PROCESS_EFFECT
// with code 66 and "angle 90".
TEST_F(ImageCommandsTest, EveryCommandPostsOneJobWithItsKindAndFields) {
    const QString sepia = Hue(254, 168, 33);
    const CommandCase cases[] = {
        {"Rotate 90 Left", 32871, UM_PROCESS_EFFECT, 65, "angle -90"},
        {"Rotate 90 Right", 32872, UM_PROCESS_EFFECT, 66, "angle 90"},
        {"Rotate 180", 32873, UM_PROCESS_EFFECT, 67, "angle 180"},
        {"Flip Horizontal", 32869, UM_PROCESS_EFFECT, 2, ""},
        {"Flip Vertical", 32870, UM_PROCESS_EFFECT, 1, ""},
        {"Lossless Rotate 90 Left", 33615, UM_PROCESS_FILES, 73, "transform 7 list"},
        {"Lossless Rotate 90 Right", 33616, UM_PROCESS_FILES, 73, "transform 5 list"},
        {"Lossless Rotate 180", 33617, UM_PROCESS_FILES, 73, "transform 6 list"},
        {"Rotate based on EXIF", 33618, UM_PROCESS_FILES, 73, "transform 0 list"},
        {"Lossless Flip Horizontal", 33619, UM_PROCESS_FILES, 73, "transform 1 list"},
        {"Lossless Flip Vertical", 33620, UM_PROCESS_FILES, 73, "transform 2 list"},
        {"Quick Rotate Left", 33711, UM_PROCESS_FILES, 75, "direction 0 list"},
        {"Quick Rotate Right", 33712, UM_PROCESS_FILES, 75, "direction 1 list"},
        {"Lighten", 33197, UM_PROCESS_EFFECT, 15, ""},
        {"Darken", 33198, UM_PROCESS_EFFECT, 16, ""},
        {"More Contrast", 33293, UM_PROCESS_EFFECT, 18, ""},
        {"Less Contrast", 33294, UM_PROCESS_EFFECT, 19, ""},
        {"More Saturation", 33296, UM_PROCESS_EFFECT, 21, ""},
        {"Less Saturation", 33295, UM_PROCESS_EFFECT, 22, ""},
        {"Equalize", 33298, UM_PROCESS_EFFECT, 53, ""},
        {"Normalize", 33297, UM_PROCESS_EFFECT, 54, ""},
        {"33208", 33208, UM_PROCESS_EFFECT, 58, ""},
        {"33292", 33292, UM_PROCESS_EFFECT, 59, ""},
        {"33204", 33204, UM_PROCESS_EFFECT, 61, ""},
        {"33205", 33205, UM_PROCESS_EFFECT, 62, ""},
        {"Desaturate", 33203, UM_PROCESS_EFFECT, 20, "saturation -100 selector 2"},
        {"Negative", 33210, UM_PROCESS_EFFECT, 3, ""},
        {"Gray Scale", 33211, UM_PROCESS_EFFECT, 4, ""},
        {"Dither", 33213, UM_PROCESS_EFFECT, 5, "method 0"},
        {"Threshold", 33214, UM_PROCESS_EFFECT, 7, ""},
        {"Sepia", 33288, UM_PROCESS_EFFECT, 10, sepia},
        {"Mono Red", 33439, UM_PROCESS_EFFECT, 10, Hue(128, 0, 0)},
        {"Mono Green", 33284, UM_PROCESS_EFFECT, 10, Hue(0, 128, 0)},
        {"Mono Blue", 33285, UM_PROCESS_EFFECT, 10, Hue(135, 206, 235)},
        {"Mono Purple", 33300, UM_PROCESS_EFFECT, 10, Hue(128, 0, 128)},
        {"Blur", 33257, UM_PROCESS_EFFECT, 41, ""},
        {"33258", 33258, UM_PROCESS_EFFECT, 43, ""},
        {"Sharpen", 33259, UM_PROCESS_EFFECT, 45, ""},
        {"Unsharp Mask", 33261, UM_PROCESS_EFFECT, 49, ""},
        {"Soften", 33260, UM_PROCESS_EFFECT, 44, ""},
        {"Text Blur", 33273, UM_PROCESS_EFFECT, 30, ""},
        {"33274", 33274, UM_PROCESS_EFFECT, 31, ""},
        {"Add Noise", 33263, UM_PROCESS_EFFECT, 28, ""},
        {"Edge", 33265, UM_PROCESS_EFFECT, 46, ""},
        {"Emboss", 33301, UM_PROCESS_EFFECT, 40, ""},
        {"Median", 33267, UM_PROCESS_EFFECT, 48, ""},
        {"Erode", 33268, UM_PROCESS_EFFECT, 26, ""},
        {"Dilate", 33269, UM_PROCESS_EFFECT, 25, ""},
        {"Contour", 33270, UM_PROCESS_EFFECT, 27, ""},
        {"Jitter", 33271, UM_PROCESS_EFFECT, 29, ""},
    };
    // One file serves all the rows: it is a JPEG, as the lossless commands need, and has the EXIF
    // segment for the EXIF row.
    Select({"e.jpg"});
    for (const CommandCase& c : cases) {
        // Emptied for each row, so a size of one proves that this command posted exactly one job.
        view.jobs.clear();
        ASSERT_TRUE(view.RouteCommand(c.id)) << c.name;
        // This has to be an ASSERT, because front() on an empty vector is undefined.
        ASSERT_EQ(view.jobs.size(), 1u) << c.name;
        const PostedJob& job = view.jobs.front();
        EXPECT_EQ(job.code, c.message) << c.name;
        EXPECT_EQ(job.command->code, c.code) << c.name;
        EXPECT_EQ(Describe(job.command.get(), view.GetFileList()), c.fields) << c.name;
        EXPECT_EQ(job.targets, QStringList{"e.jpg"}) << c.name;
    }
    // 33191 works in image mode only.
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("a.jpg")));
    // Drops the job left over from the last row of the table.
    view.jobs.clear();
    ASSERT_TRUE(view.RouteCommand(33191));
    ASSERT_EQ(view.jobs.size(), 1u);
    EXPECT_EQ(view.jobs.front().code, UM_PROCESS_EFFECT);
    EXPECT_EQ(view.jobs.front().command->code, 60);
}

// Each tone is compared with a plain CmdColorTone built from its own hue. If type, code and frame
// agree, the hue is the one compared field left to tell them apart.
TEST_F(ImageCommandsTest, TheColourTonesDifferOnlyInTheirHue) {
    Select({"a.jpg"});
    QStringList hues;
    for (UINT id : {33288u, 33439u, 33284u, 33285u, 33300u}) {
        view.jobs.clear();
        ASSERT_TRUE(view.RouteCommand(id));
        ASSERT_EQ(view.jobs.size(), 1u);
        auto* tone = dynamic_cast<CmdColorTone*>(view.jobs.front().command.get());
        ASSERT_NE(tone, nullptr) << id;
        CmdColorTone plain(tone->hue);
        // typeid compares the exact classes, so a class derived from CmdColorTone would fail here
        // although the cast above accepts it.
        EXPECT_EQ(typeid(*tone), typeid(plain));
        EXPECT_EQ(tone->code, plain.code);
        EXPECT_EQ(tone->frame, plain.frame);
        hues << QString::number(tone->hue);
    }
    // A set drops duplicates, so a size of five means that no two tones share a hue.
    EXPECT_EQ(QSet<QString>(hues.begin(), hues.end()).size(), 5) << hues.join(' ').toStdString();
}

// Calls the Apply functions with values that are easy to tell apart, so a mixed-up argument shows
// in the text. The rotate colour 0x00332211 is read from the low byte up: 0x11, 0x22 and 0x33 give
// a fill of 17,34,51. A colour of -1 means transparent, giving overflow 6 instead of 2 and a fill
// of 0,0,0.
TEST_F(ImageCommandsTest, TheBuildersStoreTheirValues) {
    Select({"a.jpg"});
    // Lives outside the table because the row's lambda captures it by reference and runs later, in
    // the loop.
    TextInfo text;
    text.text = QStringLiteral("Hello");
    const struct {
        const char* name;
        std::function<bool()> build;
        UINT message;
        qint32 code;
        // The two gamma rows show which values are left at 1: a single gamma of 1.5 gives "1.5 1 1
        // 1" with channels 0, and three separate ones give "1 0.5 1.25 2" with channels 1.
        QString fields;
        // Rows that name no targets expect the selected picture. The "lossless to item" row names
        // c.jpg, which is not selected, to prove that the given item is used and not the
        // selection.
        QStringList targets = {"a.jpg"};
    } cases[] = {
        {"rotate with a colour", [&] { return view.ApplyRotate(30, 0x00332211); }, UM_PROCESS_ROTATE, 64,
         "rotate 30 interpolation 1 overflow 2 keep 0 fill 17,34,51"},
        {"rotate transparent", [&] { return view.ApplyRotate(-45, -1); }, UM_PROCESS_ROTATE, 64,
         "rotate -45 interpolation 1 overflow 6 keep 0 fill 0,0,0"},
        {"resample",
         [&] {
             // The four numbers come back in the same order as mode, two values and resolution:
             // "size 1 640 480 300". The 6 is the method and true becomes "fit 1".
             return view.ApplyResample(tagSizeType{1, 640, 480, 300}, 6, true);
         },
         UM_PROCESS_RESHAPE, 68, "fit 1 method 6 size 1 640 480 300"},
        {"canvas",
         [&] {
             // The first number of the spec is the margin mode and the rest are left, top, right
             // and bottom, hence "margins 2 1 2 3 4".
             return view.ApplyCanvasSize(CanvasSpec{2, 1, 2, 3, 4}, 0x00FF8000);
         },
         UM_PROCESS_RESHAPE, 69, "explicit 1 transparent 0 colour ff8000 margins 2 1 2 3 4"},
        {"crop",
         [&] {
             return view.ApplyCrop(QBRect{1, 2, 30, 15}, 72);
         },
         UM_PROCESS_RESHAPE, 72, "crop 1,2,30,15 dpi 72"},
        {"add text",
         [&] {
             return view.ApplyAddText(QBRect{3, 4, 20, 10}, text);
         },
         UM_PROCESS_RESHAPE, 74, "text 3,4,20,10 \"Hello\""},
        {"gamma", [&] { return view.ApplyGamma(1.5f); }, UM_PROCESS_ADJUST, 50, "gamma 1.5 1 1 1 channels 0"},
        {"gamma per channel", [&] { return view.ApplyGammaRGB(0.5f, 1.25f, 2.0f); }, UM_PROCESS_ADJUST, 50,
         "gamma 1 0.5 1.25 2 channels 1"},
        {"red eye",
         [&] {
             // One rectangle goes in and both stored ellipses must match it.
             return view.ApplyRemoveRedEye(0.75f, QBRect{5, 6, 9, 10});
         },
         UM_PROCESS_ADJUST, 33, "strength 0.75 ellipse 5,6,9,10 working 5,6,9,10"},
        {"lossless", [&] { return view.ApplyLosslessTransform(6); }, UM_PROCESS_FILES, 73,
         "transform 6 list"},
        {"lossless to item",
         [&] { return view.ApplyLosslessTransformToItem(Item("c.jpg")); },
         UM_PROCESS_FILES,
         73,
         "transform 0 list",
         {"c.jpg"}},
        {"quick rotate", [&] { return view.ApplyQuickRotate(1); }, UM_PROCESS_FILES, 75, "direction 1 list"},
    };
    for (const auto& c : cases) {
        // The table shares one view, so the jobs are cleared before each builder runs.
        view.jobs.clear();
        EXPECT_TRUE(c.build()) << c.name;
        ASSERT_EQ(view.jobs.size(), 1u) << c.name;
        EXPECT_EQ(view.jobs.front().code, c.message) << c.name;
        EXPECT_EQ(view.jobs.front().command->code, c.code) << c.name;
        EXPECT_EQ(Describe(view.jobs.front().command.get(), view.GetFileList()), c.fields) << c.name;
        EXPECT_EQ(view.jobs.front().targets, c.targets) << c.name;
    }
}

// Four entries are selected but the folder is left out, and the three pictures travel in one job
// rather than in three.
TEST_F(ImageCommandsTest, ThreePicturesAndAFolderGiveOneJobOfThree) {
    Select({"a.jpg", "b.png", "c.jpg", "sub"});
    ASSERT_TRUE(view.RouteCommand(32871));
    ASSERT_EQ(view.jobs.size(), 1u);
    QStringList targets = view.jobs.front().targets;
    // Sorted first, so the test does not depend on the order in which the view collects the items.
    targets.sort();
    EXPECT_EQ(targets, (QStringList{"a.jpg", "b.png", "c.jpg"}));
}

// Routing still answers true here: the view handles the command even though it finds no picture
// for it. The return value therefore says nothing about a job having been posted.
TEST_F(ImageCommandsTest, OnlyFoldersSelectedDisablesAndPostsNothing) {
    Select({"sub"});
    for (UINT id : {32871u, 33210u, 33288u, 33615u, 33618u, 33711u}) {
        EXPECT_FALSE(Enabled(id)) << id;
        ASSERT_TRUE(view.RouteCommand(id)) << id;
    }
    EXPECT_TRUE(view.jobs.empty());
    // The watch must not be stopped without a job, because the restart request comes from the
    // worker and nothing would start it again.
    EXPECT_EQ(view.List()->stops, 0);
    EXPECT_FALSE(view.RestoreOriginal());
}

// A picture shown from memory has no file item. The effect command is enabled because there is
// something on show, yet the recorder must stay empty since a job needs an item as its target.
TEST_F(ImageCommandsTest, APastedPictureHasNoItemToWorkOn) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(view.ShowImageObject(std::make_unique<CxImage>(image)));
    EXPECT_TRUE(Enabled(32871)) << "the window holds a picture";
    // The answers are ignored on purpose; what counts is that no job and no stop follow.
    for (UINT id : {32871u, 33210u, 33711u, 33615u})
        view.RouteCommand(id);
    EXPECT_FALSE(view.RestoreOriginal());
    EXPECT_TRUE(view.jobs.empty());
    EXPECT_EQ(view.List()->stops, 0);
}

// Nothing is selected in the list, so the target can only come from the image window. Of the two
// commands only the second is a file job, which is why two jobs give a single stop.
TEST_F(ImageCommandsTest, TheShownPictureIsTheTargetInImageMode) {
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("b.png")));
    ASSERT_TRUE(view.RouteCommand(32872));
    ASSERT_TRUE(view.RouteCommand(33711));
    ASSERT_EQ(view.jobs.size(), 2u);
    EXPECT_EQ(view.jobs[0].targets, QStringList{"b.png"});
    EXPECT_EQ(view.jobs[1].targets, QStringList{"b.png"});
    EXPECT_EQ(view.jobs[1].code, UM_PROCESS_FILES);
    EXPECT_EQ(view.List()->stops, 1) << "a file job stops the tab's list's watch in image mode too";
}

TEST_F(ImageCommandsTest, AFileCommandOnAReadOnlyOrEditedPictureFindsNoTarget) {
    // Made read-only before the list reads the folder again.
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("c.jpg"), QFileDevice::ReadOwner));
    // The list has to read the folder again so that its items pick up the new permission.
    view.GetFileList()->ReloadFolder();
    // A picture with unsaved edits, in the list.
    Select({"a.jpg"});
    CItemFile* edited = Item("a.jpg");
    CxImage picture(QImage(4, 4, QImage::Format_RGB32));
    // Pushing an edit state is what marks the item as modified. The ASSERT below confirms it, so
    // that the refusals that follow have the intended cause.
    edited->PushEditState(&picture, 0);
    ASSERT_TRUE(edited->IsModified());
    EXPECT_FALSE(view.ApplyQuickRotate(0));
    EXPECT_FALSE(view.ApplyLosslessTransform(5));
    // The edit blocks file jobs only. This is the one job the test records, and the count stays at
    // one to the end.
    EXPECT_TRUE(view.RouteCommand(32871)) << "a picture command still works on it";
    EXPECT_EQ(view.jobs.size(), 1u);
    // The read-only picture, shown.
    ASSERT_TRUE(view.OnOpenView(2, dir.filePath("c.jpg")));
    // Confirms the state first, so the two refusals below are due to the read-only file.
    ASSERT_TRUE(view.GetImageWnd()->GetCurrentItem()->IsReadOnly());
    EXPECT_FALSE(view.ApplyQuickRotate(1));
    EXPECT_FALSE(view.ApplyLosslessTransform(7));
    EXPECT_EQ(view.jobs.size(), 1u);
    EXPECT_EQ(view.List()->stops, 0) << "the watch keeps running";
}

// Both pictures are selected, but only b.png is marked as edited, so a.jpg drops out of the
// targets. Restoring is a file job and stops the watch once.
TEST_F(ImageCommandsTest, RestoreTakesThePicturesThatKeepAnOriginal) {
    Item("b.png")->SetImageEdited(1);
    Select({"a.jpg", "b.png"});
    ASSERT_TRUE(view.RestoreOriginal());
    ASSERT_EQ(view.jobs.size(), 1u);
    EXPECT_EQ(view.jobs.front().code, UM_PROCESS_FILES);
    EXPECT_EQ(view.jobs.front().targets, QStringList{"b.png"});
    EXPECT_EQ(Describe(view.jobs.front().command.get(), view.GetFileList()), "restore list");
    EXPECT_EQ(view.List()->stops, 1);
}

// Each posting route must answer false when there is no worker window. The watch must also be left
// alone, since no worker would ask to start it again.
TEST_F(ImageCommandsTest, WithoutAWorkerWindowNothingIsPostedAndTheWatchRuns) {
    view.hasWorker = false;
    Select({"a.jpg"});
    EXPECT_FALSE(view.PostImageCmd(BuildPlainCmd(3)));
    EXPECT_FALSE(view.ApplyQuickRotate(1));
    EXPECT_FALSE(view.PostFileCmdForItem(Item("a.jpg"), BuildLosslessCmd(0, view.GetFileList())));
    EXPECT_TRUE(view.jobs.empty());
    EXPECT_EQ(view.List()->stops, 0);
    // A null command and a null item are answered with false as well.
    EXPECT_FALSE(view.PostImageCmd(nullptr));
    EXPECT_FALSE(view.PostFileCmdForItem(nullptr, BuildLosslessCmd(0, nullptr)));
}

// What every view state enables, for one command of each rule.
TEST_F(ImageCommandsTest, TheUpdateRulesByViewState) {
    // The order matters: letter n of each expected string belongs to id n here. For a plain JPEG
    // in the list "YNYNYY" reads: negative on, the image-mode command off, lossless rotate on,
    // EXIF rotate off, quick rotate on, gamma panel on.
    const UINT ids[] = {33210, 33191, 33615, 33618, 33711, 33291};
    // The states run one after another on the same view. The browse states have to come first,
    // because Select() changes only the selection and does not leave image mode.
    const struct {
        const char* state;
        std::function<void()> enter;
        // Comparing rows gives the rules: a PNG loses the lossless command but keeps quick rotate,
        // a pasted picture loses all three file commands, and the gamma panel is on in every
        // state.
        const char* enabled; // one letter per id above
    } states[] = {
        {"browse, a JPEG", [&] { Select({"a.jpg"}); }, "YNYNYY"},
        {"browse, a JPEG with an EXIF orientation",
         [&] {
             // The EXIF data is read first and the flags are worked out after it. Without this
             // step the EXIF command would be tested on an item whose flags had not been set.
             Item("e.jpg")->ReadExif();
             Item("e.jpg")->ComputeMetadataFlags();
             Select({"e.jpg"});
         },
         "YNYYYY"},
        {"browse, a PNG", [&] { Select({"b.png"}); }, "YNNNYY"},
        {"browse, a folder", [&] { Select({"sub"}); }, "NNNNNY"},
        {"browse, nothing", [&] { Select({}); }, "NNNNNY"},
        {"image, a JPEG", [&] { View("a.jpg"); }, "YYYNYY"},
        {"image, a JPEG with an EXIF orientation",
         [&] {
             // Waits for the picture, so the window's current item is there for the lines below.
             View("e.jpg");
             CItemFile* item = view.GetImageWnd()->GetCurrentItem();
             item->ReadExif();
             item->ComputeMetadataFlags();
         },
         "YYYYYY"},
        {"image, a pasted picture",
         [&] {
             QImage image(30, 20, QImage::Format_RGB32);
             image.fill(Qt::red);
             // Inside a lambda a failed ASSERT leaves only the lambda, so the loop would still go
             // on to compare the letters.
             ASSERT_TRUE(view.ShowImageObject(std::make_unique<CxImage>(image)));
         },
         "YYNNNY"},
        {"mode 0", [&] { ASSERT_TRUE(view.SetMode(0)); }, "NNNNNY"},
    };
    for (const auto& s : states) {
        s.enter();
        QString enabled;
        for (UINT id : ids)
            enabled += Enabled(id) ? 'Y' : 'N';
        // Comparing the whole string shows all wrong letters of a state at once, with the state's
        // name in the message.
        EXPECT_EQ(enabled, QString(s.enabled)) << s.state;
    }
}

// The texts are compared in full, with the ampersand that marks the access key and the tab that
// separates the shortcut from the label.
TEST(ImageCommandTexts, TheMenuTextsAreSpelledRight) {
    EXPECT_EQ(FrameCommandText(33615), "Rotate 90 &Left");
    EXPECT_EQ(FrameCommandText(33290), "&Brightness / Contrast...\tCtrl+Alt+B");
    EXPECT_EQ(FrameCommandText(33711), "Quick Rotate Left");
    EXPECT_EQ(FrameCommandText(33618), "Rotate based on &EXIF");
}

// "Num" is a modifier for the keypad, and the last sign is the key itself, so "Ctrl+Alt+Num++" is
// one key press: plus on the keypad with Ctrl and Alt.
TEST(ImageCommandTexts, TheShortcutsAreKeys) {
    for (const char* keys : {"Ctrl+Alt+Num++", "Ctrl+Alt+Num+-", "Shift+Alt+Num++", "Ctrl+Alt+G"}) {
        const QKeySequence sequence(QString::fromLatin1(keys));
        // Must hold before sequence[0] is read on the next line.
        ASSERT_EQ(sequence.count(), 1) << keys;
        EXPECT_NE(sequence[0].key(), Qt::Key_unknown) << keys;
    }
    EXPECT_EQ(QKeySequence("Ctrl+Alt+Num++")[0].keyboardModifiers(),
              Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier);
}

// The real worker on real files.
class ImageCommandsOnFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The switch is static and outlives the test. Resetting it here works even when a test stops
    // early, so later tests can start their threads again.
    void TearDown() override { JobThread::SetStartFailsForTest(false); }
    // Polls until the condition holds or twenty seconds have passed. Events must run in between
    // because the worker's messages are delivered on this thread. The condition is called several
    // times, so it should have no side effects.
    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        // Checked again, so a condition met at the last moment still counts.
        return done();
    }
    QTemporaryDir dir;
};

TEST_F(ImageCommandsOnFiles, QuickRotateTurnsTheSelectedFileAndStartsTheWatchAgain) {
    WritePicture(dir.filePath("wide.jpg"), "JPEG", 64, 32);
    WritePicture(dir.filePath("wide.png"), "PNG", 48, 16);
    auto* list = new WatchList;
    CWorkView view(1, list);
    ASSERT_TRUE(list->BrowsePath(dir.path()));
    // The folder holds just the two pictures written above, so rows 0 and 1 are both of them in
    // any order.
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(0, 0),
                                      QItemSelectionModel::Select);
    list->GetSelectionModel()->select(list->GetSelectionModel()->model()->index(1, 0),
                                      QItemSelectionModel::Select);
    ASSERT_TRUE(view.RouteCommand(33712));
    // Checked before any waiting: the stop happens while the command is being routed, ahead of the
    // worker's changes to the files.
    EXPECT_EQ(list->stops, 1);
    // A quarter turn swaps the sides, 64 by 32 to 32 by 64 and 48 by 16 to 16 by 48. While a file
    // is half written the reader gives no valid size, which simply means more waiting. The restart
    // must arrive exactly once for the whole job, not once per file.
    EXPECT_TRUE(WaitFor([&] {
        return QImageReader(dir.filePath("wide.jpg")).size() == QSize(32, 64) &&
               QImageReader(dir.filePath("wide.png")).size() == QSize(16, 48) && list->restarts == 1;
    })) << "jpeg "
        << QImageReader(dir.filePath("wide.jpg")).size().width() << " restarts " << list->restarts;
}

// The job holds the items of the folder's source, which the next location frees.
TEST_F(ImageCommandsOnFiles, LeavingTheFolderWaitsForTheWorkerFirst) {
    // Six large pictures make it likely that the job is still busy when the folder is left.
    for (int i = 0; i < 6; ++i)
        WritePicture(dir.filePath(QStringLiteral("p%1.png").arg(i)), "PNG", 1200, 900);
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    auto* list = new WatchList;
    CWorkView view(1, list);
    ASSERT_TRUE(list->BrowsePath(dir.path()));
    QItemSelectionModel* selection = list->GetSelectionModel();
    for (int i = 0; i < list->GetItemCount(); ++i)
        selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    ASSERT_TRUE(view.RouteCommand(33711));
    // Follows the command directly, with no events run by the test in between, so the list changes
    // location while the job may still hold its items.
    ASSERT_TRUE(list->BrowsePath(dir.filePath("other")));
    // The new folder is empty, so items left over from the old one would show in the count.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->stops, 1);
    // However the job ended, the one stop must be matched by one restart, or the new folder would
    // stay unwatched.
    EXPECT_TRUE(WaitFor([&] { return list->restarts == 1; }))
        << "the dropped or cut job starts the watch again";
}

TEST_F(ImageCommandsOnFiles, AWorkerThatCannotStartAnswersFalseAndKeepsTheWatch) {
    WritePicture(dir.filePath("a.jpg"), "JPEG");
    // Set before the first post, so that the worker thread cannot start when it is needed.
    JobThread::SetStartFailsForTest(true);
    auto* list = new WatchList;
    CWorkView view(1, list);
    ASSERT_TRUE(list->BrowsePath(dir.path()));
    list->SelectItemByName("a.jpg");
    // The three calls cover three ways to post: an effect, a file job and an adjustment.
    EXPECT_FALSE(view.PostImageCmd(BuildPlainCmd(3)));
    EXPECT_FALSE(view.ApplyQuickRotate(0));
    EXPECT_FALSE(view.PostAdjustCmd(BuildGammaCmd(2.0f)));
    // Lets queued messages arrive, so a restart request sent by mistake would be counted before
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->stops, 0);
    EXPECT_EQ(list->restarts, 0);
    // 40 by 20 is the size WritePicture() uses by default, so the file was not turned.
    EXPECT_EQ(QImageReader(dir.filePath("a.jpg")).size(), QSize(40, 20));
}

// The panel commands on a tab of a real frame.
class PanelCommandsTest : public TabFixture {
protected:
    void SetUp() override {
        // Runs first because it prepares the frame and the folder helpers used below.
        TabFixture::SetUp();
        MakeDir("p");
        MakePicture("p/a.jpg");
        MakePicture("p/b.jpg");
        ASSERT_TRUE(frame->OpenFolderPath(Path("p"), true, 0, 0));
        // The cast is not checked at run time. The ASSERT after it catches a missing pane, but not
        // one of another class under this id.
        pane = static_cast<CTaskPane*>(frame->PaneById(137));
        ASSERT_NE(pane, nullptr);
        // Each test starts with the pane hidden, so a visible pane later is the work of the
        // command.
        pane->hide();
    }
    // Works on the list of the tab that is active at the time of the call, and replaces the
    // earlier selection.
    void Select(const QStringList& names) {
        CShellListCtrl* list = ActiveView()->GetFileList();
        QItemSelectionModel* selection = list->GetSelectionModel();
        selection->clearSelection();
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (names.contains(list->GetItemAt(i)->GetFileName()))
                selection->select(selection->model()->index(i, 0), QItemSelectionModel::Select);
    }
    CTaskPane* pane = nullptr;
};

// Follows one pane through showing, switching, going back and hiding. A command for another panel
// switches the page, while a command for the panel already on show hides the pane.
TEST_F(PanelCommandsTest, GammaTwiceHidesThePaneAndRgbSwitches) {
    ASSERT_TRUE(ActiveView()->RouteCommand(33291));
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), 17);
    ASSERT_TRUE(ActiveView()->RouteCommand(33196));
    EXPECT_FALSE(pane->isHidden()) << "another panel on show switches";
    EXPECT_EQ(pane->GetActivePanelId(), 15);
    ASSERT_TRUE(pane->GoBack());
    EXPECT_EQ(pane->GetActivePanelId(), 17) << "the page before";
    // Returns to page 15, so that the next 33196 meets its own panel and hides the pane. From page
    // 17 it would only switch.
    ASSERT_TRUE(pane->GoForward());
    ASSERT_TRUE(ActiveView()->RouteCommand(33196));
    EXPECT_TRUE(pane->isHidden()) << "the same panel hides the pane";
    // The pane is hidden at this point, so the first call shows page 17 and the second hides it
    // again.
    ASSERT_TRUE(ActiveView()->RouteCommand(33291));
    ASSERT_TRUE(ActiveView()->RouteCommand(33291));
    EXPECT_TRUE(pane->isHidden());
}

// Several commands may share a page: 32874, 33187 and 33188 all lead to panel 9.
TEST_F(PanelCommandsTest, EveryPanelCommandShowsItsPage) {
    const struct {
        UINT id;
        int panel;
    } cases[] = {{32874, 9},  {33187, 9}, {33188, 9},  {33299, 19}, {32876, 11},
                 {33132, 12}, {33713, 8}, {33196, 15}, {33289, 16}, {33290, 14},
                 {33291, 17}, {326, 20},  {33226, 18}, {33133, 13}, {33135, 10}};
    for (const auto& c : cases) {
        // Needed in each round. With the pane still open, the second command for panel 9 would
        // hide it instead of showing it.
        pane->hide();
        CommandUI ui(c.id);
        // Starts from disabled, so the answer can be true only if the update routing enables the
        // command.
        ui.Enable(false);
        ActiveView()->RouteUpdate(ui);
        EXPECT_TRUE(ui.enabled) << c.id;
        ASSERT_TRUE(ActiveView()->RouteCommand(c.id)) << c.id;
        EXPECT_FALSE(pane->isHidden()) << c.id;
        EXPECT_EQ(pane->GetActivePanelId(), c.panel) << c.id;
    }
}

// With two pictures selected there is no single one to open, so the view stays in mode 1 and only
// the panel appears. Repeating the command keeps the pane open, unlike the gamma commands.
TEST_F(PanelCommandsTest, CropWithTwoPicturesShowsThePanelWithoutOpeningOne) {
    Select({"a.jpg", "b.jpg"});
    ASSERT_TRUE(ActiveView()->RouteCommand(33133));
    EXPECT_EQ(ActiveView()->GetMode(), 1);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), 13);
    ASSERT_TRUE(ActiveView()->RouteCommand(33133));
    EXPECT_FALSE(pane->isHidden()) << "Crop never hides the pane";
    EXPECT_EQ(pane->GetActivePanelId(), 13);
}

// With exactly one picture selected the command first opens it, so the view moves to mode 2 in its
// editing state, the frame takes the edit layout, and then the panel is shown.
TEST_F(PanelCommandsTest, AddTextWithOnePictureOpensItToEditFirst) {
    Select({"b.jpg"});
    ASSERT_TRUE(ActiveView()->RouteCommand(33135));
    EXPECT_EQ(ActiveView()->GetMode(), 2);
    EXPECT_TRUE(ActiveView()->IsEditing());
    EXPECT_EQ(frame->CurrentLayoutMode(), kEditMode);
    // Checked before the item is used for its name on the next line.
    ASSERT_NE(ActiveView()->GetImageWnd()->GetCurrentItem(), nullptr);
    EXPECT_EQ(ActiveView()->GetImageWnd()->GetCurrentItem()->GetFileName(), "b.jpg");
    EXPECT_FALSE(pane->isHidden());
    EXPECT_EQ(pane->GetActivePanelId(), 10);
}

} // namespace
