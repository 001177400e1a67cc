// Thumbnails of camera-sized JPEG files: our reduced decode and shrink against a bare TurboJPEG
// 1/8 decode loop, on one core and on all cores, and from the EXIF thumbnails; the whole thumbnail
// pass (rows written and committed in a fresh thumbnail database) against the yardstick loop that
// reads each file, decodes it at 1/8 into a reused buffer and area-shrinks it to 160 x 120; the
// visible cells of a 2,000-item folder; plus the full decode and the lossless rotation of a
// 24-megapixel photo.
//
// The photos are made at start in a private temporary folder: QB_BENCH_PHOTOS of them (default
// 400), 4000 x 3000, textured, quality 90, every other one with a 160 x 120 EXIF thumbnail. Run
// once as it is (all cores) and once with OMP_NUM_THREADS=1: the yardstick runs in the same
// process with the same OpenMP team. The pass benchmarks report their ratio to the yardstick of
// the same run (ofYardstick, xYardstick, xYardstickTime) when the filter keeps the yardstick.
//
// Release, 16 threads, machine quiet but for other programs (load about 5), 200 photos of each
// kind. Before the pass compiled its statements once, encoded on the team, took the shared
// connection's lock once per look-up and grew its blocks: without EXIF thumbnails 225/s against
// the yardstick's 292.6/s (0.77); with them 2503/s (8.6x); over valid rows 5790/s (19.8x); the 48
// visible cells 185 ms against 163 ms (1.13x). After, two runs each: without 269.6/s against
// 300.2/s (0.90) and 290.0/s against 308.9/s (0.94); with 7070/s (23.6x) and 6491/s (21.0x);
// over valid rows 16806/s (53.2x) and 16159/s (53.5x, load 2.3); the visible cells 175 ms
// against 165 ms (1.07x) and 175 ms against 144 ms (1.22x). A third run beside other programs
// (load 14): 252.2/s against 303.7/s (0.83), 6816/s (22.5x), 14807/s (48.8x), 169 ms against
// 154 ms (1.10x). One core (pinned): the pass 26.0/s against the yardstick's 23.9/s (1.09x, load
// 6) and 21.6/s against 22.9/s (0.94, load 15).
// The whole machine to itself, five runs of the merged program (load 0.8 to 5): without EXIF
// thumbnails 0.83, 0.91, 0.97, 0.91, 0.92 of the yardstick; with them 17.2x to 25.5x; over valid
// rows 41.4x, 55.6x, 55.1x, 48.4x, 52.8x; the visible cells 1.11x, 0.96x, 1.08x, 1.22x, 1.15x.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <omp.h>
#include <turbojpeg.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "CameraPhotoFiles.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/workers/CThumbManager.h"
#include "Quorbel/workers/CThumbThread.h"
#include "ThumbnailPassBench.h"
#include "platform/image/CxImageJPG.h"
#include "platform/image/JpegCodec.h"
#include "tests/support/ImageFixtures.h"

namespace {

// The yardsticks' figures of this run, for the ratios the measured benchmarks report beside them
// (zero when the filter left the yardstick out).
struct Yardsticks {
    double bareOneCore = 0; // thumbnails per second
    double pass = 0;        // thumbnails per second
    double visible48 = 0;   // seconds for 48 photos
};

Yardsticks& ThisRun() {
    static Yardsticks yardsticks;
    return yardsticks;
}

double Ratio(double value, double yardstick) {
    return yardstick > 0 ? value / yardstick : 0;
}

double Seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// What the thumbnail pass does for a JPEG: reduced upright decode into a reused picture, then a
// shrink to the cell.
bool MakeThumbnail(const QString& path, CxImage& work) {
    int w = 0, h = 0;
    CxImage* decoded = LoadJpegFittedFast(path, 160, 120, &w, &h, &work);
    if (!decoded)
        return false;
    std::unique_ptr<CxImage> thumb = ShrinkImageToFit(decoded, 160, 120);
    return thumb && thumb->GetWidth() <= 160;
}

void BM_ThumbnailsOneCore(benchmark::State& state) {
    Photos& photos = TestPhotos();
    CxImage work;
    qint64 done = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        for (const QString& path : photos.paths)
            done += MakeThumbnail(path, work);
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["ofBare"] = Ratio(double(done) / Seconds(timer), ThisRun().bareOneCore);
}

void BM_ThumbnailsAllCores(benchmark::State& state) {
    Photos& photos = TestPhotos();
    qint64 done = 0;
    for (auto _ : state) {
#pragma omp parallel reduction(+ : done)
        {
            CxImage work;
#pragma omp for schedule(dynamic, 4)
            for (int i = 0; i < int(photos.paths.size()); ++i)
                done += MakeThumbnail(photos.paths[size_t(i)], work);
        }
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["threads"] = omp_get_max_threads();
}

// The yardstick: TurboJPEG alone decoding at 1/8 from memory into one reused buffer.
void BareDecodeLoop(const std::vector<QByteArray>& files, std::vector<unsigned char>& buffer, qint64& done) {
    tjhandle handle = tjInitDecompress();
    for (const QByteArray& file : files) {
        const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
        int w = 0, h = 0, sub = 0, cs = 0;
        if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(file.size()), &w, &h, &sub, &cs) !=
            0)
            continue;
        const int sw = (w + 7) / 8, sh = (h + 7) / 8;
        buffer.resize(size_t(sw) * size_t(sh) * 4);
        done += tjDecompress2(handle, data, static_cast<unsigned long>(file.size()), buffer.data(), sw,
                              sw * 4, sh, TJPF_BGRA, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE) == 0;
    }
    tjDestroy(handle);
}

void BM_PassYardstick(benchmark::State& state) {
    Photos& photos = TestPhotos();
    qint64 done = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        done += YardstickLoop(photos.withoutThumbnail);
    ThisRun().pass = double(done) / Seconds(timer);
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["threads"] = omp_get_max_threads();
}

// One pass over fresh items of the paths, timed from its start until the worker is idle (the
// seconds added to seconds); called and left with the timing paused. Returns how many items got
// a thumbnail.
qint64 TimedPass(benchmark::State& state, const std::vector<QString>& paths, double& seconds) {
    auto source = PassFolder(paths, int(paths.size()));
    CThumbManager manager;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    manager.LoadThumbnails(source.get());
    WaitIdle(manager);
    seconds += Seconds(timer);
    state.PauseTiming();
    qint64 done = 0;
    for (int i = 0; i < source->GetCount(); ++i)
        done += source->GetItemAt(i)->GetThumbnailImage() != nullptr;
    manager.StopJob();
    return done;
}

// The whole pass over the photos: rows written and committed in a fresh database. The rate's
// ratio to the pass yardstick's is reported as ratioName.
void RunPassBench(benchmark::State& state, const std::vector<QString>& paths, const char* ratioName) {
    BenchApplication();
    qint64 done = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = std::make_unique<PassCatalogue>();
        done += TimedPass(state, paths, seconds);
        catalogue.reset();
        state.ResumeTiming();
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["threads"] = omp_get_max_threads();
    state.counters[ratioName] = Ratio(double(done) / seconds, ThisRun().pass);
}

// Goal: at least 0.9 of the yardstick's rate.
void BM_PassWithoutExif(benchmark::State& state) {
    RunPassBench(state, TestPhotos().withoutThumbnail, "ofYardstick");
}

// Goal: at least 10 times the yardstick's rate.
void BM_PassWithExif(benchmark::State& state) {
    RunPassBench(state, TestPhotos().withThumbnail, "xYardstick");
}

// A pass over valid rows as a new process meets them: fresh items, the rows already written.
// Goal: at least 50 times the yardstick's rate.
void BM_PassOverValidRows(benchmark::State& state) {
    BenchApplication();
    const std::vector<QString>& paths = TestPhotos().withThumbnail;
    PassCatalogue catalogue;
    {
        auto source = PassFolder(paths, int(paths.size()));
        CThumbManager manager;
        manager.LoadThumbnails(source.get());
        WaitIdle(manager);
    }
    qint64 done = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        done += TimedPass(state, paths, seconds);
        state.ResumeTiming();
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
    state.counters["threads"] = omp_get_max_threads();
    state.counters["xYardstick"] = Ratio(double(done) / seconds, ThisRun().pass);
}

// The 48 visible cells in the middle of a 2,000-item folder, against the yardstick's 48 photos.
// Goal: at most 1.2 times the yardstick's time.
void BM_VisibleCellsOf2000(benchmark::State& state) {
    BenchApplication();
    const std::vector<QString>& paths = TestPhotos().withoutThumbnail;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto catalogue = std::make_unique<PassCatalogue>();
        auto source = PassFolder(paths, 2000);
        source->SetVisibleRange(976, 1023);
        CThumbManager manager;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        manager.LoadThumbnails(source.get());
        // The user-interface thread looks in short sleeps, as an idle list leaves its core to the
        // team; spinning would take a core from the thumbnails it waits for.
        for (bool filled = false; !filled;) {
            QCoreApplication::processEvents();
            QThread::usleep(100);
            filled = true;
            for (int i = 976; i <= 1023 && filled; ++i)
                filled = source->GetItemAt(i)->GetThumbnailImage() != nullptr;
        }
        seconds += Seconds(timer);
        state.PauseTiming();
        manager.StopJob();
        source.reset();
        catalogue.reset();
        state.ResumeTiming();
    }
    const double iterations = double(qMax<benchmark::IterationCount>(1, state.iterations()));
    state.counters["xYardstickTime"] = Ratio(seconds / iterations, ThisRun().visible48);
}

void BM_VisibleYardstick48(benchmark::State& state) {
    const std::vector<QString>& paths = TestPhotos().withoutThumbnail;
    const std::vector<QString> first(paths.begin(), paths.begin() + std::min<size_t>(48, paths.size()));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(YardstickLoop(first));
    ThisRun().visible48 = Seconds(timer) / double(qMax<benchmark::IterationCount>(1, state.iterations()));
}

void BM_BareTurboJpegEighthOneCore(benchmark::State& state) {
    Photos& photos = TestPhotos();
    std::vector<unsigned char> buffer;
    qint64 done = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        BareDecodeLoop(photos.bytes, buffer, done);
    ThisRun().bareOneCore = double(done) / Seconds(timer);
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_BareTurboJpegEighthAllCores(benchmark::State& state) {
    Photos& photos = TestPhotos();
    qint64 done = 0;
    for (auto _ : state) {
#pragma omp parallel reduction(+ : done)
        {
            const int threads = omp_get_num_threads(), me = omp_get_thread_num();
            std::vector<QByteArray> mine;
            for (size_t i = size_t(me); i < photos.bytes.size(); i += size_t(threads))
                mine.push_back(photos.bytes[i]);
            std::vector<unsigned char> buffer;
            BareDecodeLoop(mine, buffer, done);
        }
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_ExifThumbnailsOneCore(benchmark::State& state) {
    Photos& photos = TestPhotos();
    qint64 done = 0;
    for (auto _ : state) {
        for (const QString& path : photos.withThumbnail) {
            QByteArray thumb;
            QImage pixels;
            ImageCodecInfo info;
            QSize full;
            QString error;
            // Only the head of the file holds the EXIF block.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            if (JpegCodec::ReadExifThumbnail(file.read(128 * 1024), thumb) &&
                JpegCodec::Decode(thumb, 1, true, pixels, info, full, error))
                ++done;
        }
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_FullDecode24MP(benchmark::State& state) {
    static const QByteArray photo = fixtures::EncodeJpeg(CameraPhoto(6000, 4000, 3), 0, 90);
    QImage pixels;
    for (auto _ : state) {
        ImageCodecInfo info;
        QSize full;
        QString error;
        benchmark::DoNotOptimize(JpegCodec::Decode(photo, 1, false, pixels, info, full, error));
    }
}

// The same through the picture object, which allocates its pixels afresh each time.
void BM_FullDecode24MPFreshPicture(benchmark::State& state) {
    static const QByteArray photo = fixtures::EncodeJpeg(CameraPhoto(6000, 4000, 3), 0, 90);
    for (auto _ : state) {
        CxImage image;
        benchmark::DoNotOptimize(image.Decode(photo, CXIMAGE_FORMAT_JPG));
    }
}

void BM_LosslessRotate24MP(benchmark::State& state) {
    static const QByteArray photo = fixtures::WithExif(
        fixtures::EncodeJpeg(CameraPhoto(6000, 4000, 5), 0, 90), fixtures::ExifSegment(1, QSize(6000, 4000)));
    for (auto _ : state) {
        QByteArray out;
        QString error;
        benchmark::DoNotOptimize(JpegCodec::Transform(photo, TRANSFORM_ROTATE_RIGHT, out, error));
    }
}

} // namespace

BENCHMARK(BM_BareTurboJpegEighthOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailsOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareTurboJpegEighthAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExifThumbnailsOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassWithoutExif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassWithExif)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PassOverValidRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VisibleYardstick48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VisibleCellsOf2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullDecode24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullDecode24MPFreshPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LosslessRotate24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
