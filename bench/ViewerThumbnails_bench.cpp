// The viewer's film strip thumbnails: the strip's pass (CSimpleThumbManager, its thumbnails handed
// to the strip) over folders of the camera-sized photos, against the bare one-core TurboJPEG loop
// that reads each file, decodes it at 1/8 and area-shrinks it to 50 x 50, in the same run.
//
// Set QB_BENCH_PHOTOS=300: 150 photos without an EXIF thumbnail and 150 with one, each kind in a
// folder of its own (hard links). The strip is not shown, so its visible range stays at the first
// cell and the pass runs in position order on the worker thread alone, as the yardstick does.
// - BM_StripPassWithoutExif: "ofYardstick" its rate over the yardstick's; goal at least 1 / 1.3.
// - BM_StripPassWithExif: "xWithout" its rate over the pass without; goal at least 5.
// - BM_StripVisibleCellsOf2000: the 20 cells in the middle of a folder of 2,000 photos without
//   EXIF thumbnails, from the folder's hand-over until they are filled; "xYardstickTime" its time
//   over the yardstick's over 20 files; goal at most 1.3.
// Run the yardsticks first (the order below), without a filter that leaves them out.
//
// Release, 15 cores, the machine shared with other builds (load 21 to 25), two runs: the
// yardstick 22.8/s and 22.3/s; the pass without EXIF thumbnails 22.7/s (0.99 of it) and 23.2/s
// (1.04); with them 1717/s (75.8x the pass without) and 1794/s (77.2x); the 20 visible cells
// 255 ms and 254 ms against the yardstick's 845 ms and 861 ms over 20 files (0.30x, 0.30x).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "CameraPhotoFiles.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "ThumbnailPassBench.h"

using QuorbelEye::CPhotoListWnd;
using QuorbelEye::PhotoFolder;
using QuorbelEye::PhotoItem;

namespace {

constexpr QSize kCell(50, 50);
constexpr int kManyPhotos = 2000;
constexpr int kVisibleCells = 20;

// Folders of hard links to the photos: each kind, and 2,000 links to those without.
struct LinkedFolders {
    QTemporaryDir dir;
    QString with, without, many;
};

QString LinkFolder(const QTemporaryDir& dir, const QString& name, const std::vector<QString>& paths,
                   int count) {
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString link = folder + QString::asprintf("/p%05d.jpg", i);
        std::filesystem::create_hard_link(QFile::encodeName(paths[size_t(i) % paths.size()]).constData(),
                                          QFile::encodeName(link).constData());
    }
    return folder;
}

const LinkedFolders& Folders() {
    static const LinkedFolders* folders = [] {
        const Photos& photos = TestPhotos();
        auto* f = new LinkedFolders;
        f->with = LinkFolder(f->dir, "with", photos.withThumbnail, int(photos.withThumbnail.size()));
        f->without =
            LinkFolder(f->dir, "without", photos.withoutThumbnail, int(photos.withoutThumbnail.size()));
        f->many = LinkFolder(f->dir, "many", photos.withoutThumbnail, kManyPhotos);
        return f;
    }();
    return *folders;
}

struct Figures {
    double yardstickRate = 0;   // thumbnails per second
    double yardstick20 = 0;     // seconds for 20 files
    double passWithoutRate = 0; // thumbnails per second
};

Figures& ThisRun() {
    static Figures figures;
    return figures;
}

double Ratio(double value, double yardstick) {
    return yardstick > 0 ? value / yardstick : 0;
}

bool Filled(const PhotoFolder& folder, int first, int last) {
    for (int position = first; position <= last; ++position) {
        PhotoItem* item = folder.GetMadeItemAt(position);
        if (!item || !item->GetThumbnailImage())
            return false;
    }
    return true;
}

// The strip's pass over the folder's list, timed from the hand-over until the positions first to
// last are filled (all when last is -1). The user-interface thread serves the worker's hand-overs
// in short sleeps, as an idle window leaves its core to the worker. Returns the seconds.
double TimedStripPass(const QString& path, std::pair<int, int> visible, int first, int last) {
    CPhotoListWnd strip(nullptr);
    strip.resize(1000, kCell.height());
    PhotoFolder empty(QString(), &strip);
    strip.SetFolder(&empty, -1); // the worker thread starts outside the timing
    PhotoFolder folder(path, &strip);
    folder.Scan();
    folder.SetVisibleRange(visible.first, visible.second);
    if (last < 0)
        last = folder.GetCount() - 1;
    QElapsedTimer timer;
    timer.start();
    strip.SetFolder(&folder, visible.first);
    while (!Filled(folder, first, last)) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    strip.SetFolder(nullptr, -1);
    return seconds;
}

void BM_OneCoreYardstick50(benchmark::State& state) {
    const std::vector<QString>& paths = TestPhotos().withoutThumbnail;
    qint64 done = 0;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        done += YardstickLoop(paths, kCell, 1);
    ThisRun().yardstickRate = double(done) / (double(timer.nsecsElapsed()) / 1e9);
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

void BM_OneCoreYardstick50Over20(benchmark::State& state) {
    const std::vector<QString>& paths = TestPhotos().withoutThumbnail;
    const std::vector<QString> twenty(paths.begin(),
                                      paths.begin() + std::min<size_t>(kVisibleCells, paths.size()));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(YardstickLoop(twenty, kCell, 1));
    ThisRun().yardstick20 =
        double(timer.nsecsElapsed()) / 1e9 / double(qMax<benchmark::IterationCount>(1, state.iterations()));
}

// The pass over a whole folder; returns its rate.
double RunStripPass(benchmark::State& state, const QString& path, int count) {
    BenchApplication();
    double seconds = 0;
    qint64 done = 0;
    for (auto _ : state) {
        const double pass = TimedStripPass(path, {0, 0}, 0, -1);
        state.SetIterationTime(pass);
        seconds += pass;
        done += count;
    }
    state.counters["thumbs/s"] = double(done) / seconds;
    return double(done) / seconds;
}

void BM_StripPassWithoutExif(benchmark::State& state) {
    const double rate = RunStripPass(state, Folders().without, int(TestPhotos().withoutThumbnail.size()));
    ThisRun().passWithoutRate = rate;
    state.counters["ofYardstick"] = Ratio(rate, ThisRun().yardstickRate);
}

void BM_StripPassWithExif(benchmark::State& state) {
    const double rate = RunStripPass(state, Folders().with, int(TestPhotos().withThumbnail.size()));
    state.counters["xWithout"] = Ratio(rate, ThisRun().passWithoutRate);
}

void BM_StripVisibleCellsOf2000(benchmark::State& state) {
    BenchApplication();
    const int first = kManyPhotos / 2 - kVisibleCells / 2, last = first + kVisibleCells - 1;
    double seconds = 0;
    for (auto _ : state) {
        const double pass = TimedStripPass(Folders().many, {first, last}, first, last);
        state.SetIterationTime(pass);
        seconds += pass;
    }
    const double iterations = double(qMax<benchmark::IterationCount>(1, state.iterations()));
    state.counters["xYardstickTime"] = Ratio(seconds / iterations, ThisRun().yardstick20);
}

} // namespace

BENCHMARK(BM_OneCoreYardstick50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneCoreYardstick50Over20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StripPassWithoutExif)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StripPassWithExif)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_StripVisibleCellsOf2000)->Unit(benchmark::kMillisecond)->UseManualTime();
