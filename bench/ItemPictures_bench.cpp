// Decoding a camera photo for a picture window: the fitted load of an item against a bare
// TurboJPEG decode at the same scale plus the same shrink, the banded full-size decode against
// tjDecompress2, and how fast a stop lands in the middle of a full-size background decode.
//
// The photo (6000 x 4000, quality 90) is made at start in a private temporary folder.
//
// -O2, machine shared with several builds. Instructions (callgrind, one iteration): the fitted
// load 1.001x its yardstick, the banded decode 1.000x tjDecompress2, before and after the decode
// read a band per call. Wall clock, median of three, same run: fitted 0.91x to 0.99x, banded
// 0.82x to 0.88x tjDecompress2. The stop: 26 ms, then 14 ms with 16-row bands, then 2.1 to 3.3 ms
// once a stopped decode's buffer was freed after the answer (15 ms in a run where the decode
// itself took four times as long: the threads then wait that long for a processor).
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "BenchApplication.h"
#include "BenchPhotos.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "platform/image/CxImage.h"
#include "platform/image/JpegBandedDecode.h"
#include "tests/support/ImageFixtures.h"

namespace {

struct TestPhoto {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    std::unique_ptr<CItemFile> item;
};

TestPhoto& Photo6000() {
    static TestPhoto* photo = [] {
        auto* p = new TestPhoto;
        p->bytes = fixtures::EncodeJpeg(CameraPhoto(6000, 4000), 0, 90);
        p->path = p->dir.filePath(QStringLiteral("photo.jpg"));
        fixtures::WriteFile(p->path, p->bytes);
        p->item.reset(CItemFileFromFolderAndName(p->dir.path(), QStringLiteral("photo.jpg")));
        return p;
    }();
    return *photo;
}

const QSize kScreen(1920, 1080);

void BM_LoadItemImageFitted(benchmark::State& state) {
    TestPhoto& photo = Photo6000();
    for (auto _ : state) {
        std::unique_ptr<CxImage> fitted(LoadItemImageFitted(photo.item.get(), kScreen, 1, true));
        benchmark::DoNotOptimize(fitted.get());
        if (!fitted || fitted->GetWidth() != 1620)
            state.SkipWithError("unexpected fitted size");
    }
}

// The yardstick: read the file, TurboJPEG at 1/2 (the smallest scale still covering the screen),
// then the same quality shrink to 1620 x 1080.
void BM_BareTurboJpegHalfAndShrink(benchmark::State& state) {
    TestPhoto& photo = Photo6000();
    for (auto _ : state) {
        QFile file(photo.path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        tjhandle handle = tjInitDecompress();
        QImage half(3000, 2000, QImage::Format_RGB32);
        tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<unsigned long>(bytes.size()), half.bits(), 3000, int(half.bytesPerLine()),
                      2000, TJPF_BGRA, 0);
        tjDestroy(handle);
        CxImage picture(half);
        benchmark::DoNotOptimize(picture.QIShrink(1620, 1080));
    }
}

void BM_BandedDecodeFullSize(benchmark::State& state) {
    TestPhoto& photo = Photo6000();
    QImage pixels;
    for (auto _ : state) {
        ImageCodecInfo info;
        QSize full;
        QString error;
        benchmark::DoNotOptimize(
            JpegCodec::DecodeBanded(photo.bytes, 1, false, pixels, info, full, error, [] { return false; }));
    }
}

void BM_TjDecompress2FullSize(benchmark::State& state) {
    TestPhoto& photo = Photo6000();
    QImage pixels(6000, 4000, QImage::Format_RGB32);
    for (auto _ : state) {
        tjhandle handle = tjInitDecompress();
        benchmark::DoNotOptimize(
            tjDecompress2(handle, reinterpret_cast<const unsigned char*>(photo.bytes.constData()),
                          static_cast<unsigned long>(photo.bytes.size()), pixels.bits(), 6000,
                          int(pixels.bytesPerLine()), 4000, TJPF_BGRA, 0));
        tjDestroy(handle);
    }
}

// A full-size background decode is started, and stopped half-way through it; the median of 20
// stops is reported (stop_ms), beside the time of the whole decode (decode_ms).
void BM_StopJobMidDecode(benchmark::State& state) {
    BenchApplication();
    TestPhoto& photo = Photo6000();
    CThumbManager manager;
    const auto decodeStart = std::chrono::steady_clock::now();
    manager.ResampleByZoom(photo.item.get(), 1.0, false);
    while (!manager.GetThread()->Done().WaitFor(1))
        QCoreApplication::processEvents();
    const double decodeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - decodeStart).count();
    for (auto _ : state) {
        std::vector<double> stops;
        for (int i = 0; i < 20; ++i) {
            manager.ResampleByZoom(photo.item.get(), 1.0, false);
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(decodeMs / 2));
            const auto start = std::chrono::steady_clock::now();
            manager.StopJob();
            stops.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(stops.begin(), stops.begin() + 10, stops.end());
        state.counters["stop_ms"] = stops[10];
        state.counters["decode_ms"] = decodeMs;
    }
}

} // namespace

BENCHMARK(BM_LoadItemImageFitted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTurboJpegHalfAndShrink)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandedDecodeFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TjDecompress2FullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopJobMidDecode)->Unit(benchmark::kMillisecond)->Iterations(1);
