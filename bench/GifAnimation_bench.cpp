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
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchApplication.h"
#include "BenchGif.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/Messages.h"
#include "platform/image/CxImage.h"

namespace {

using benchgif::AnimationFile;
using benchgif::ListedItem;

QImage& Target() {
    static QImage target(QSize(800, 600), QImage::Format_RGB32);
    return target;
}

void BM_QtReadsAllFramesYardstick(benchmark::State& state) {
    benchgif::QtReadsAllFrames(state);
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
