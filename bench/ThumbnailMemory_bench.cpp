// The memory of the thumbnail pass over a folder of 100,000 pictures scrolled from its start to
// its end, one screen of 48 cells at a time, each screen waited for until every cell shows its
// thumbnail. The pass keeps the decoded thumbnails within its budget, so the peak resident size
// stays under the size of the listed folder plus the budget plus 256 MB.
//
// The folder holds hard links to 16 photos (4000 x 3000, quality 90, eight textures with and
// without a 160 x 120 EXIF thumbnail): every tenth item is a photo without one, so the reduced
// decodes run too. QB_BENCH_SCROLL_ITEMS sets the count (default 100000), QB_BENCH_BUDGET_MB the
// budget (default: the setting's 512 MB). One iteration; run it alone:
//   OMP_NUM_THREADS=3 build/release/bench/ThumbnailMemory_bench
//
// Release, 3 threads on 3 pinned cores, load 4 to 12, the full run: 100,000 items, 2,084
// screens, none left unfilled; the listed folder 184 MB, the budget 512 MB, peak 788 MB (before
// the sweep's blocks grew) and 776 MB (after), under the limit of 952 MB; 10.3 and 8.8 screens
// a second.
//
// BM_LargePictures: one pass over 200 items (hard links to 8 pictures, no EXIF thumbnails) of
// photos (4000 x 3000, 4:2:0, baseline) or of progressive pictures (5120 x 2880, 4:4:4, whose
// decodes hold 88 MB of coefficients each), beside the yardstick loop (TurboJPEG at 1/8 and an
// area shrink on the same team, in the same process). Goals: resident at most 400 MB after the
// pass, the peak within the budget plus 256 MB (768 MB), and the ratio to the yardstick at most a
// tenth below that of an unbounded run (QB_BENCH_BUDGET_MB=100000). Run each case alone:
//   OMP_NUM_THREADS=8 build/release/bench/ThumbnailMemory_bench --benchmark_filter=progressive:1
//
// Release, the machine shared with other builds (load 25 to 45, so the ratios move by a third
// between runs), budget 512 MB. Before the decodes shared the budget, 8 threads: photos peak and
// resident 131 MB; progressive peak 950 MB, resident after 416 MB, 0.87 of the yardstick. After:
//   8 threads, photos: peak 109 MB, resident 91 MB, 0.97 of the yardstick (unbounded: 107 MB,
//   92 MB, 0.84); progressive, three paired runs bounded against unbounded: peak 672, 636, 651 MB
//   against 883, 841, 834 MB; resident 279, 196, 160 MB against 228, 251, 160 MB; 0.84, 1.01,
//   0.82 of the yardstick against 0.97, 0.93, 0.65. With large blocks mapped for themselves: peak
//   622 MB, resident 201 MB, 0.72 of the yardstick.
//   3 threads: photos peak 67 MB, resident 67 MB, 1.06 (unbounded 0.96); progressive peak 323 MB,
//   resident 70 MB, 0.95 (unbounded 0.69): three decodes fit the budget, so the bound never waits.
//   With large blocks mapped: photos 67 MB, 67 MB, 0.97; progressive 337 MB, 85 MB, 0.89.
//   15 threads: progressive peak 675 MB, resident 254 MB, 0.40 of the yardstick, against 1548 MB,
//   285 MB and 0.82 unbounded; photos peak and resident 153 MB, 1.23. Five such decodes fit 512
//   MB, so on more than five free cores the bound costs what the missing decodes would have done.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <omp.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "BenchApplication.h"
#include "QBUtils/Settings.h"
#include "Quorbel/workers/CThumbWnd.h"
#include "ThumbnailPassBench.h"
#include "tests/support/ImageFixtures.h"

namespace {

constexpr int kScreen = 48;
constexpr int kTextures = 8;
constexpr int kPlainEvery = 10;
constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kSlackMegabytes = 256;
constexpr int kScreenWaitMs = 60000;
constexpr int kLargeItems = 200;
constexpr int kLargeOriginals = 8;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 StatusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The peak resident size counts from now on.
void ResetPeakRss() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Hard links in dir to the photos: the textures with their EXIF thumbnails, every tenth without.
std::vector<QString> LinkedPhotos(const QTemporaryDir& dir, int count) {
    const QByteArray thumb = fixtures::EncodeJpeg(CameraPhoto(160, 120, 1), 0, 90);
    std::vector<QString> originals(2 * kTextures);
#pragma omp parallel for
    for (int i = 0; i < kTextures; ++i) {
        const QByteArray jpeg = fixtures::EncodeJpeg(CameraPhoto(4000, 3000, i), 0, 90);
        for (int plain = 0; plain < 2; ++plain) {
            const QString path = dir.filePath(QStringLiteral("original%1-%2.jpg").arg(i).arg(plain));
            fixtures::WriteFile(
                path, fixtures::WithExif(
                          jpeg, fixtures::ExifSegment(1, QSize(4000, 3000), plain ? QByteArray() : thumb)));
            originals[size_t(2 * i + plain)] = path;
        }
    }
    std::vector<QString> links;
    links.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int plain = i % kPlainEvery == 0 ? 1 : 0;
        const QString& original = originals[size_t(2 * (i % kTextures) + plain)];
        const QString link = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(link).constData()) == 0)
            links.push_back(link);
    }
    return links;
}

bool ScreenFilled(CItemFolder& source, int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (!source.GetItemAt(i)->GetThumbnailImage())
            return false;
    }
    return true;
}

// Shows the screen from first on and waits until each of its cells has its thumbnail; false when
// that takes longer than a minute.
bool ShowScreen(CItemFolder& source, int first) {
    const int last = qMin(source.GetCount(), first + kScreen) - 1;
    source.SetVisibleRange(first, last);
    QElapsedTimer waited;
    waited.start();
    while (!ScreenFilled(source, first, last)) {
        if (waited.hasExpired(kScreenWaitMs))
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return true;
}

// The pass reads its budget from a settings file of the benchmark's own in dir, set from
// QB_BENCH_BUDGET_MB when given; the budget in bytes.
qint64 UseBudgetSetting(const QTemporaryDir& dir) {
    theSettings.SetSettings(dir.filePath(QStringLiteral("settings.ini")),
                            dir.filePath(QStringLiteral("default.ini")));
    if (const int budget = qEnvironmentVariableIntValue("QB_BENCH_BUDGET_MB"); budget > 0)
        theSettings.WriteSetting(QStringLiteral("Thumbnails"), QStringLiteral("MemoryBudget"), budget);
    return qint64(theSettings.GetSetting(QStringLiteral("Thumbnails"), QStringLiteral("MemoryBudget"), 512)) *
           kMegabyte;
}

void BM_ScrollHundredThousand(benchmark::State& state) {
    BenchApplication();
    const int count = qEnvironmentVariableIntValue("QB_BENCH_SCROLL_ITEMS") > 0
                          ? qEnvironmentVariableIntValue("QB_BENCH_SCROLL_ITEMS")
                          : 100000;
    QTemporaryDir dir;
    const std::vector<QString> links = LinkedPhotos(dir, count);
    PassCatalogue catalogue;
    const qint64 budgetBytes = UseBudgetSetting(dir);
    for (auto _ : state) {
        auto source = PassFolder(links, int(links.size()));
        const qint64 listed = StatusBytes("VmRSS");
        ResetPeakRss();
        int unfilled = 0;
        QElapsedTimer scrolling;
        scrolling.start();
        {
            CThumbManager manager;
            source->SetVisibleRange(0, kScreen - 1);
            manager.LoadThumbnails(source.get());
            for (int first = 0; first < source->GetCount(); first += kScreen)
                unfilled += ShowScreen(*source, first) ? 0 : 1;
            manager.StopJob();
        }
        theSettings.SetSettings(QString(), QString());
        const qint64 peak = StatusBytes("VmHWM");
        state.counters["items"] = double(source->GetCount());
        state.counters["screens/s"] =
            double((source->GetCount() + kScreen - 1) / kScreen) * 1000.0 / double(scrolling.elapsed());
        state.counters["unfilled"] = unfilled;
        state.counters["listedMB"] = double(listed) / kMegabyte;
        state.counters["budgetMB"] = double(budgetBytes) / kMegabyte;
        state.counters["peakMB"] = double(peak) / kMegabyte;
        state.counters["limitMB"] = double(listed + budgetBytes) / kMegabyte + kSlackMegabytes;
        state.counters["underLimit"] = peak < listed + budgetBytes + kSlackMegabytes * kMegabyte ? 1 : 0;
        state.counters["threads"] = omp_get_max_threads();
    }
}

// Hard links in dir to kLargeOriginals pictures, kLargeItems of them: the photos (4000 x 3000,
// 4:2:0, baseline) or the large progressive pictures (5120 x 2880, 4:4:4), quality 90, without
// EXIF thumbnails, so that every item is decoded.
std::vector<QString> LargePictures(const QTemporaryDir& dir, bool progressive) {
    const QSize size = progressive ? QSize(5120, 2880) : QSize(4000, 3000);
    const quint32 option = progressive ? ENCODE_PROGRESSIVE | ENCODE_SUBSAMPLE_444 : 0;
    std::vector<QString> originals(kLargeOriginals);
#pragma omp parallel for
    for (int i = 0; i < kLargeOriginals; ++i) {
        originals[size_t(i)] = dir.filePath(QStringLiteral("original%1.jpg").arg(i));
        fixtures::WriteFile(originals[size_t(i)],
                            fixtures::EncodeJpeg(CameraPhoto(size.width(), size.height(), i), option, 90));
    }
    std::vector<QString> links;
    for (int i = 0; i < kLargeItems; ++i) {
        const QString link = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(originals[size_t(i % kLargeOriginals)]).constData(),
                   QFile::encodeName(link).constData()) == 0)
            links.push_back(link);
    }
    return links;
}

// One pass over 200 large pictures in a fresh catalogue: the peak resident size while it runs and
// the resident size once it has ended (the items holding their thumbnails), and its rate beside
// the yardstick loop's over the same files (TurboJPEG at 1/8 and an area shrink on the same team,
// run after the pass in the same process). Goals: resident at most 400 MB after the pass, the
// peak within the budget plus 256 MB; the bound on the decodes costs at most a tenth of the
// rate's ratio to the yardstick (compare a run with QB_BENCH_BUDGET_MB=100000, which leaves the
// decodes unbounded). One argument: 0 the photos, 1 the progressive pictures.
void BM_LargePictures(benchmark::State& state) {
    BenchApplication();
    QTemporaryDir dir;
    const std::vector<QString> links = LargePictures(dir, state.range(0) != 0);
    // What encoding the pictures took goes back first, so the figures are the pass's.
    malloc_trim(0);
    const qint64 budgetBytes = UseBudgetSetting(dir);
    for (auto _ : state) {
        qint64 listed = 0, peak = 0, resident = 0;
        int filled = 0;
        QElapsedTimer timer;
        {
            PassCatalogue catalogue;
            auto source = PassFolder(links, int(links.size()));
            listed = StatusBytes("VmRSS");
            ResetPeakRss();
            CThumbManager manager;
            timer.start();
            manager.LoadThumbnails(source.get());
            WaitIdle(manager);
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            state.counters["pass/s"] = double(links.size()) / seconds;
            peak = StatusBytes("VmHWM");
            resident = StatusBytes("VmRSS");
            for (int i = 0; i < source->GetCount(); ++i)
                filled += source->GetItemAt(i)->GetThumbnailImage() != nullptr;
        }
        timer.start();
        const qint64 done = YardstickLoop(links);
        const double loopRate = double(done) / (double(timer.nsecsElapsed()) / 1e9);
        state.counters["loop/s"] = loopRate;
        state.counters["ofYardstick"] = state.counters["pass/s"] / loopRate;
        state.counters["filled"] = filled;
        state.counters["listedMB"] = double(listed) / kMegabyte;
        state.counters["peakMB"] = double(peak) / kMegabyte;
        state.counters["residentMB"] = double(resident) / kMegabyte;
        state.counters["budgetMB"] = double(budgetBytes) / kMegabyte;
        state.counters["threads"] = omp_get_max_threads();
    }
    theSettings.SetSettings(QString(), QString());
}

} // namespace

BENCHMARK(BM_ScrollHundredThousand)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LargePictures)
    ->ArgName("progressive")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
