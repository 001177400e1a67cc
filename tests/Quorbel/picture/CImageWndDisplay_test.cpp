// The picture window's display pictures: when the held picture serves, and how a prepared one
// arrives from the worker.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <stdexcept>
#include <utility>

#include "ImageWndFixture.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/PictureFile.h"
#include "support/ImageFixtures.h"

using namespace imagewnd;

namespace {

// Checks which picture the window draws while a better one is being prepared, and what it says
// when none can be had. A table of cases asks whether a held picture has enough detail for the
// zoom in use. The other tests show items and either let the worker answer or send its delivery
// message themselves. The worker's answer reaches the window through the event loop, so a test
// runs the loop until IsLoading() turns false before it checks the outcome.
struct SufficientCase {
    const char* name;
    int zoomMode;
    double zoom; // 0: the window's own
    QSize item;
    QSize held; // empty: no current picture
    bool expected;
};

class SufficientTest : public ImageWndTest, public ::testing::WithParamInterface<SufficientCase> {};

TEST_P(SufficientTest, AnswersByTheDetailTheDisplayNeeds) {
    const SufficientCase& c = GetParam();
    CImageWnd* wnd = Window(800, 600, c.zoomMode);
    if (c.zoom > 0) {
        // The zoom is set while a small stand-by item is shown, because the probe below is only
        // asked about and never shown itself.
        ASSERT_TRUE(wnd->ShowItem(FullItem(100, 100)));
        wnd->SetZoom(c.zoom);
    }
    // A default QSize counts as empty, so a row with {} for the held size gives an item without a
    // current picture.
    CItemFile* probe = Item(c.item.width(), c.item.height(),
                            c.held.isEmpty() ? nullptr : Plain(c.held.width(), c.held.height()));
    probe->SetImageMode(1);
    EXPECT_EQ(wnd->IsDisplayImageSufficient(probe), c.expected);
}

// The 2000 pixel wide item needs 500 pixels at zoom 0.25, which the held picture has, but 600 at
// 0.3. Fitting 2000 x 1600 into 800 x 600 scales by 0.375 to 750 x 600: 800 x 640 covers that, 400
// x 320 does not. Stretching 2000 x 1000 scales by 0.4 across and 0.6 down. The larger one counts,
// so 1200 x 600 is enough and 500 x 250 is not. From zoom 1 up, even one missing column is too
// few.
INSTANTIATE_TEST_SUITE_P(
    Cases, SufficientTest,
    ::testing::Values(
        SufficientCase{"NoCurrentPicture", 0, 0, {2000, 1600}, {}, false},
        SufficientCase{"FullSize", 0, 0, {2000, 1600}, {2000, 1600}, true},
        SufficientCase{"ZoomOneNeedsTheFullPicture", 0, 0, {2000, 1600}, {1999, 1600}, false},
        SufficientCase{"ZoomAboveOneNeedsTheFullPicture", 0, 2, {2000, 1600}, {1999, 1600}, false},
        SufficientCase{"ReducedEnoughForTheZoom", 0, 0.25, {2000, 1600}, {500, 400}, true},
        SufficientCase{"ReducedTooFarForTheZoom", 0, 0.3, {2000, 1600}, {500, 400}, false},
        SufficientCase{"FitReachesTheClientWidth", 1, 0, {2000, 1600}, {800, 640}, true},
        SufficientCase{"FitFallsShortOfTheClient", 1, 0, {2000, 1600}, {400, 320}, false},
        SufficientCase{"StretchNeedsItsLargerLinearScale", 4, 0, {2000, 1000}, {500, 250}, false},
        SufficientCase{"StretchHeldAtTheLinearScale", 4, 0, {2000, 1000}, {1200, 600}, true}),
    [](const auto& info) { return std::string(info.param.name); });

class ImageWndDisplayTest : public ImageWndTest {};

TEST_F(ImageWndDisplayTest, NoItemNeedsNothing) {
    EXPECT_TRUE(Window(800, 600, 1)->IsDisplayImageSufficient(nullptr));
}

// Until the worker answers, the window shows what it has with the "Loading..." badge.
void WaitWhileLoading(CImageWnd* wnd) {
    // The wait is capped at 20 seconds, so a worker that never answers shows up as a failed check
    // in the caller and not as a hanging run.
    QElapsedTimer clock;
    clock.start();
    while (wnd->IsLoading() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(ImageWndDisplayTest, AFailedDecodeKeepsTheThumbnailAndAnArrivingPictureIsPainted) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    // The item has a size but no current picture, so the 160 x 120 thumbnail is the only thing the
    // window can draw until a decode succeeds.
    CItemFile* item = Item(4000, 3000);
    item->SetThumbnail(Plain(160, 120, qRgb(255, 0, 0)), true);
    ASSERT_TRUE(wnd->ShowItem(item));
    ASSERT_NE(wnd->GetThumbManager(), nullptr);
    // The item has no file: the worker's decode fails, which ends the loading.
    WaitWhileLoading(wnd);
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_EQ(wnd->GetShownImage(), item->GetThumbnailImage());
    // (200, 150) is the middle of the 400 x 300 window, where both the picture and a centred
    // failure text would be.
    EXPECT_EQ(wnd->grab().toImage().pixel(200, 150), qRgb(255, 0, 0)) << "the thumbnail, no failure text";

    CxImage* display = Plain(400, 300, qRgb(0, 0, 255));
    // Delivers a picture by the worker's message. The item afterwards holds this very pointer and
    // no copy, so the test must not delete it.
    SendMessage(wnd, UM_SET_ITEM_THUMB_PTR, WPARAM(item), LPARAM(display));
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_EQ(item->GetCurrentImage(), display);
    EXPECT_EQ(wnd->GetShownImage(), display);
    EXPECT_EQ(wnd->grab().toImage().pixel(200, 150), qRgb(0, 0, 255));
}

// A JPEG whose frame header gives another size than the one it was encoded at.
QByteArray JpegClaiming(int width, int height) {
    QByteArray jpeg = fixtures::EncodeJpeg(fixtures::Gradient(64, 48));
    // FF C0 marks the baseline frame header. Without one the function returns empty bytes, since
    // there would be no size to overwrite.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return {};
    // After the two marker bytes come two bytes of length and one of precision, so the height
    // starts at offset 5 and the width at 7. Both are stored high byte first: 20000 becomes 4E 20.
    for (const auto& [at, value] : {std::pair{frame + 5, height}, std::pair{frame + 7, width}}) {
        jpeg[at] = char(value >> 8);
        jpeg[at + 1] = char(value & 0xFF);
    }
    return jpeg;
}

// The failure text as the window draws it: centred, wrapped, in the colour that stands out from
// the background.
QImage DrawnFailureText(CImageWnd* wnd, QRgb background) {
    QImage expected(wnd->size(), QImage::Format_RGB32);
    expected.fill(background);
    QPainter painter(&expected);
    // Font and text come from the window itself, so a difference between the two drawings can only
    // lie in colour or placement.
    painter.setFont(wnd->font());
    painter.setPen(QColor(background).lightness() < 128 ? Qt::white : Qt::black);
    painter.drawText(expected.rect(), Qt::AlignCenter | Qt::TextWordWrap, wnd->LoadFailureText());
    return expected;
}

// The bounds of whatever differs from the top left pixel.
QRect InkBox(const QImage& image) {
    // In this format alpha always reads as opaque, so pixels are compared by colour alone.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb background = pixels.pixel(0, 0);
    // Begins as a null rectangle, which a union ignores. An image of a single colour therefore
    // returns the null rectangle.
    QRect box;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

struct BadFileCase {
    const char* name;
    const char* file;
    // A plain function pointer, which a lambda without captures converts to. The bytes are made
    // when the test runs, not when the table is built.
    QByteArray (*bytes)();
    bool vanished; // the file is deleted after its item is made, before the window shows it
    // A part of the second line of the failure text, compared without regard to case.
    const char* reason;
};

class BadFileTest : public ImageWndTest, public ::testing::WithParamInterface<BadFileCase> {};

// Files that hold no picture the decoder can read: the window stops loading and says so, the
// program's own line first, then what the decoder found.
TEST_P(BadFileTest, TheWindowShowsWhyTheFileCannotBeShown) {
    const BadFileCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(fixtures::WriteFile(dir.filePath(c.file), c.bytes()));
    CItemFile* item = items.emplace_back(CItemFileFromFolderAndName(dir.path(), c.file)).get();
    // The file goes only after the item was made from it, so the item names a file that the
    // decoder can no longer open.
    if (c.vanished)
        ASSERT_TRUE(QFile::remove(dir.filePath(c.file)));
    CImageWnd* wnd = Window(800, 300, CImageWnd::kZoomFit);
    // Taken before any item is shown, as the measure for the last check: closing must leave no
    // trace of the text.
    const QImage empty = wnd->grab().toImage();
    ASSERT_TRUE(wnd->ShowItem(item));
    // Even an empty file is not refused inside ShowItem: the window first goes into loading, and
    // the failure arrives later.
    EXPECT_TRUE(wnd->IsLoading());
    WaitWhileLoading(wnd);
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_TRUE(wnd->HasLoadFailed());
    EXPECT_EQ(wnd->GetShownImage(), nullptr);

    const QStringList lines = wnd->LoadFailureText().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << qPrintable(wnd->LoadFailureText());
    EXPECT_EQ(lines[0], "This file cannot be shown: it is damaged or holds no picture.");
    EXPECT_TRUE(lines[1].contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive)) << qPrintable(lines[1]);
    const QImage shown = wnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Bounding boxes are compared and not pixels, so small differences in how the text is rendered
    // do not matter. The background is read from the window's corner, which the centred text
    // leaves free.
    const QRect ink = InkBox(shown), expected = InkBox(DrawnFailureText(wnd, shown.pixel(0, 0)));
    // Makes sure the reference itself wrapped to more than one line. Otherwise the box comparison
    // below could pass with the reason missing.
    EXPECT_GT(expected.height(), wnd->fontMetrics().height()) << "two lines";
    EXPECT_LE((ink.topLeft() - expected.topLeft()).manhattanLength(), 2) << "both lines, centred";
    EXPECT_LE((ink.bottomRight() - expected.bottomRight()).manhattanLength(), 2) << "both lines, centred";

    ASSERT_TRUE(wnd->CloseImage(false));
    EXPECT_EQ(wnd->LoadFailureText().count(u'\n'), 0) << "the reason goes with the item";
    EXPECT_EQ(wnd->grab().toImage(), empty) << "the text goes with the item";
}

// The rows fail at different stages. Twenty bytes of a JPEG end before its frame header, while
// half of one keeps the header and runs out in the pixel data. The JPEG claiming 20000 x 20000
// pixels holds only 64 x 48, so it must be turned down by its stated size. The vanished file has
// good bytes and fails on opening.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFileCase{"Empty", "zero.jpg", [] { return QByteArray(); }, false, "empty"},
        BadFileCase{"TextNamedPng", "text.png", [] { return QByteArray("hello, no picture\n"); }, false,
                    "does not match its format"},
        BadFileCase{"WebPageNamedJpg", "page.jpg",
                    [] { return QByteArray("<!DOCTYPE html>\n<html><body>photo</body></html>\n"); }, false,
                    "not a JPEG"},
        BadFileCase{"JpegCutInItsHeader", "cut.jpg",
                    [] { return fixtures::EncodeJpeg(fixtures::Gradient(640, 480)).left(20); }, false,
                    "ends before its frame header"},
        BadFileCase{"JpegCutInItsData", "half.jpg",
                    [] {
                        const QByteArray jpeg = fixtures::EncodeJpeg(fixtures::Gradient(640, 480));
                        return jpeg.left(jpeg.size() / 2);
                    },
                    false, "Premature end"},
        BadFileCase{"JpegOverThePixelLimit", "huge.jpg", [] { return JpegClaiming(20000, 20000); }, false,
                    "too large"},
        BadFileCase{"Jpeg2000OverTheMemoryLimit", "huge.j2k",
                    [] { return fixtures::BlankJpeg2000(11000, 3, 6); }, false, "MB allowed"},
        BadFileCase{"VanishedFile", "gone.jpg",
                    [] { return fixtures::EncodeJpeg(fixtures::Gradient(64, 48)); }, true, "No such file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A decode that ends without a reason (a decoder's exception) leaves the program's own line alone.
TEST_F(ImageWndDisplayTest, AFailureWithoutAReasonShowsTheProgramsOwnLine) {
    QTemporaryDir dir;
    // The file is a valid PNG, so the hook below is the only cause of the failure.
    ASSERT_TRUE(fixtures::Gradient(64, 48).save(dir.filePath("a.png")));
    CItemFile* item = items.emplace_back(CItemFileFromFolderAndName(dir.path(), "a.png")).get();
    // Set before ShowItem, which starts the decode. The exception's own words must not appear in
    // the window's text.
    SetPictureOpenHookForTest([](const QString&) { throw std::runtime_error("no words"); });
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(item));
    WaitWhileLoading(wnd);
    // The hook is shared by the whole program, so it is removed once the worker has finished with
    // it. Left in place, it would make later decodes fail too.
    SetPictureOpenHookForTest({});
    EXPECT_TRUE(wnd->HasLoadFailed());
    EXPECT_EQ(wnd->LoadFailureText(), "This file cannot be shown: it is damaged or holds no picture.");
}

TEST_F(ImageWndDisplayTest, AFailedPreparationKeepsThePictureShown) {
    CImageWnd* wnd = Window(400, 300, CImageWnd::kZoomFit);
    // At 100 x 75 the picture is too small for the 400 x 300 window, so showing the item asks the
    // worker for a better one.
    CxImage* reduced = Plain(100, 75, qRgb(0, 200, 0));
    CItemFile* item = Item(4000, 3000, reduced);
    ASSERT_TRUE(wnd->ShowItem(item));
    // Ends the worker's own job so that the message sent below decides the outcome.
    wnd->GetThumbManager()->StopJob();
    EXPECT_EQ(wnd->GetShownImage(), reduced);
    // A null picture is how a failed preparation is reported. It ends the loading and must not
    // replace the smaller picture already held.
    SendMessage(wnd, UM_SET_ITEM_THUMB_PTR, WPARAM(item), LPARAM(0));
    EXPECT_FALSE(wnd->IsLoading());
    EXPECT_EQ(wnd->GetShownImage(), reduced);
    EXPECT_EQ(item->GetCurrentImage(), reduced);
}

TEST_F(ImageWndDisplayTest, ALargeFileIsShownFromItsThumbnailUntilTheWorkerDelivers) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        fixtures::WriteFile(dir.filePath("big.jpg"), fixtures::EncodeJpeg(fixtures::Gradient(2400, 1800))));
    // Owned by the test and not by the fixture's list, because the item has to be examined after
    // the window is gone.
    std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(dir.path(), "big.jpg"));
    item->SetWidth(2400);
    item->SetHeight(1800);
    item->SetThumbnail(Plain(160, 120), true);
    CImageWnd* wnd = Window(800, 600, CImageWnd::kZoomFit);
    ASSERT_TRUE(wnd->ShowItem(item.get()));
    EXPECT_EQ(wnd->GetShownImage(), item->GetThumbnailImage());
    // 2400 x 1800 fits at a third, which is exactly 800 x 600. The 160 x 120 thumbnail is
    // stretched to that size, so the layout does not jump when the real picture comes.
    EXPECT_EQ(wnd->GetContentSize(), QSize(800, 600)) << "laid out by the file's size at once";
    QElapsedTimer clock;
    clock.start();
    while (wnd->IsLoading() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(wnd->IsLoading());
    ASSERT_NE(wnd->GetShownImage(), nullptr);
    EXPECT_EQ(wnd->GetShownImage(), item->GetCurrentImage());
    // The smallest reduced decode that still fills the window.
    EXPECT_GE(wnd->GetShownImage()->GetWidth(), 800);
    EXPECT_LT(wnd->GetShownImage()->GetWidth(), 2400);
    EXPECT_EQ(wnd->GetContentSize(), QSize(800, 600));
    // Destroys the window while the item is still alive, both to see what it leaves behind and
    // because the fixture's window would otherwise outlive this local item.
    window.reset();
    EXPECT_EQ(item->GetOwner(), nullptr) << "the item goes back to the owner it had";
    EXPECT_EQ(item->GetImageMode(), 0);
}

} // namespace
