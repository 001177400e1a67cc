// A 100-frame GIF (640 x 480, 256 colours, every frame a full picture): how long until the first
// frame of its animation is shown, from the start of the animation of a picture already on show
// to the first frame drawn, in the tab's picture window and in the Preview pane's, against the
// yardstick of Qt reading all frames of the same file in the same run.
//
// Wanted: the first frame within 0.4 of the yardstick.
// Measured (RelWithDebInfo, 15-core machine under load from other builds, one run):
//   BM_QtReadsAllFramesYardstick   380 ms
//   BM_ImageWndFirstFrame          7.4 ms (0.020 of the yardstick)
//   BM_PrevImageWndFirstFrame      7.6 ms (0.020 of the yardstick)
// Most of the first frame's time is counting the frames (their data skipped) and reading the file.
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

namespace {

constexpr int kFrames = 100;
constexpr QSize kPicture(640, 480);

int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// Frames of a pattern that moves a little from frame to frame, as a short film does.
QByteArray AnimationBytes() {
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType((i * 7) & 0xFF)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    QByteArray out;
    int code = 0;
    GifFileType* gif = EGifOpen(&out, Append, &code);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, kPicture.width(), kPicture.height(), 8, 0, map);
    std::vector<GifPixelType> row(size_t(kPicture.width()));
    for (int f = 0; f < kFrames; ++f) {
        GraphicsControlBlock control{0, false, 4, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        EGifPutImageDesc(gif, 0, 0, kPicture.width(), kPicture.height(), false, nullptr);
        for (int y = 0; y < kPicture.height(); ++y) {
            for (int x = 0; x < kPicture.width(); ++x)
                row[size_t(x)] = GifPixelType(((x + f * 3) / 8 + (y / 8) * 5) & 0xFF);
            EGifPutLine(gif, row.data(), kPicture.width());
        }
    }
    EGifCloseFile(gif, &code);
    GifFreeMapObject(map);
    return out;
}

// The file, written once into a folder that lives as long as the program.
const QString& AnimationFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath("film.gif");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(AnimationBytes());
        return file;
    }();
    return path;
}

QImage& Target() {
    static QImage target(QSize(800, 600), QImage::Format_RGB32);
    return target;
}

// An item of the file holding its first frame as the list decoded it: as its work picture (the
// tab's window shows that) or as its thumbnail (the Preview pane's copy takes that).
std::unique_ptr<CItemFile> ListedItem(bool work) {
    std::unique_ptr<CItemFile> item(CItemFileFromPath(AnimationFile(), nullptr));
    auto* picture = new CxImage;
    picture->Load(AnimationFile(), CXIMAGE_FORMAT_GIF);
    item->SetWidth(quint32(picture->GetWidth()));
    item->SetHeight(quint32(picture->GetHeight()));
    if (work)
        item->SetWorkImage(picture, true);
    else
        item->SetThumbnail(picture, true);
    return item;
}

void BM_QtReadsAllFramesYardstick(benchmark::State& state) {
    BenchApplication();
    QFile file(AnimationFile());
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    int frames = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        QImage frame;
        frames = 0;
        while (reader.read(&frame))
            ++frames;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_QtReadsAllFramesYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tab's picture window shows the item's picture (frame 0, as the list decoded it); the
// animation starts, and its first tick draws frame 0 of the animation.
void BM_ImageWndFirstFrame(benchmark::State& state) {
    BenchApplication();
    const std::unique_ptr<CItemFile> item = ListedItem(true);
    theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    CImageWnd window;
    window.resize(Target().size());
    window.ShowItem(item.get());
    for (auto _ : state) {
        window.StartAnimation();
        window.OnAnimationTimer();
        window.render(&Target());
    }
    state.counters["frame"] = window.GetAnimationFrame();
    window.CloseImage(false);
}
BENCHMARK(BM_ImageWndFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Preview pane's window is told that its copy of the item holds the picture (as when the
// worker delivers it), which starts the animation; its first tick draws frame 0.
void BM_PrevImageWndFirstFrame(benchmark::State& state) {
    BenchApplication();
    const std::unique_ptr<CItemFile> item = ListedItem(false);
    CPrevImageWnd window;
    window.resize(Target().size());
    window.ShowItem(item.get());
    while (!window.GetShownImage() || !window.GetShownImage()->IsValid())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    for (auto _ : state) {
        SendMessage(&window, UM_ITEM_UPDATED);
        window.OnAnimationTimer();
        window.render(&Target());
    }
    state.counters["frame"] = window.AnimationFrame();
    window.ShowItem(nullptr);
}
BENCHMARK(BM_PrevImageWndFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
