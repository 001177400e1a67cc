// The viewer's photo window starting a 100-frame GIF (640 x 480, 256 colours, every frame a full
// picture, the file of the animation benchmarks): from the start of the animation of the picture
// already on show to the first frame painted, against the main program's picture window doing
// the same with the same file in the same run (each iteration times both, one after the other).
// Beside them, Qt's reader reading all frames of the file.
//
// Wanted: the photo window within 1.3x of the picture window (counter x_imagewnd).
// Measured (Debug with AddressSanitizer, shared machine at load 20, one run):
//   BM_QtReadsAllFramesYardstick   378 ms
//   BM_PhotoWndFirstFrame          photownd_ms 38.2, imagewnd_ms 36.8: x_imagewnd 1.04
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchApplication.h"
#include "BenchGif.h"
#include "BenchPhotoWndHost.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoWnd.h"

namespace {

const QSize kWindow(800, 600);

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_QtReadsAllFramesYardstick(benchmark::State& state) {
    benchgif::QtReadsAllFrames(state);
}
BENCHMARK(BM_QtReadsAllFramesYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotoWndFirstFrame(benchmark::State& state) {
    BenchApplication();
    const QFileInfo file(benchgif::AnimationFile());
    QImage target(kWindow, QImage::Format_RGB32);

    BenchHost host;
    QuorbelEye::PhotoFolder folder(file.absolutePath(), nullptr);
    QuorbelEye::CPhotoWnd photoWindow(host);
    photoWindow.resize(kWindow);
    photoWindow.ShowItem(folder.FindOrAdd(file.fileName()));

    const std::unique_ptr<CItemFile> item = benchgif::ListedItem(true);
    theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    CImageWnd imageWindow;
    imageWindow.resize(kWindow);
    imageWindow.ShowItem(item.get());

    double photoSeconds = 0, imageSeconds = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        photoWindow.StartAnimation();
        photoWindow.OnTimer(QuorbelEye::CPhotoWnd::kAnimationTimer);
        photoWindow.render(&target);
        photoSeconds += Seconds(std::chrono::steady_clock::now() - started);

        started = std::chrono::steady_clock::now();
        imageWindow.StartAnimation();
        imageWindow.OnAnimationTimer();
        imageWindow.render(&target);
        imageSeconds += Seconds(std::chrono::steady_clock::now() - started);
    }
    if (photoWindow.GetAnimationFrame() != 0 || imageWindow.GetAnimationFrame() != 0)
        state.SkipWithError("a window did not show the first frame");
    const double iterations = double(state.iterations());
    state.counters["photownd_ms"] = 1000 * photoSeconds / iterations;
    state.counters["imagewnd_ms"] = 1000 * imageSeconds / iterations;
    state.counters["x_imagewnd"] = photoSeconds / imageSeconds;
    photoWindow.DropItem();
    imageWindow.CloseImage(false);
}
BENCHMARK(BM_PhotoWndFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
