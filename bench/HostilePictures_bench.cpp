// Hostile picture files against intact ones of the same format and about the same file size:
// time per load (Google Benchmark) and the peak memory one load adds (peak_MB, measured in a
// child process so that every case starts from the same memory).
//
//   sparse 2 GB ".jpg" of zeros     against reading the same file whole (what a load cost before
//                                   its first bytes were checked)
//   JPEG whose header says 16384²   against an intact 256 x 256 JPEG (the same file size)
//   JPEG 2000 with 4095 of 4096 tiles missing  against an intact 256 x 256 JPEG 2000 code stream
//   MNG with a 20000² canvas        against an intact two-frame MNG of the same size
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchApplication.h"
#include "platform/image/CxImage.h"
#include "tests/support/ImageFixtures.h"

namespace {

QString Fixture(const char* name) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tests/data/")) +
           QLatin1String(name);
}

struct Files {
    QTemporaryDir dir;
    QString sparse, intactJpeg, intactJ2k;
};

Files& TheFiles() {
    static Files* files = [] {
        BenchApplication();
        auto* f = new Files;
        f->sparse = f->dir.filePath("zeros.jpg");
        QFile sparse(f->sparse);
        if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(2'000'000'000))
            qFatal("cannot make the sparse file");
        // Intact pictures the size of the hostile ones: the hostile JPEG and JPEG 2000 are 256 x 256
        // pictures whose headers were changed.
        QImage texture(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                texture.setPixel(x, y, qRgb(x ^ (y & 31), y, (x * 7 + y * 13) * 31));
        f->intactJpeg = f->dir.filePath("intact.jpg");
        fixtures::WriteFile(f->intactJpeg, fixtures::EncodeJpeg(texture, 0, 95));
        CxImage picture(texture);
        QByteArray j2k;
        picture.Encode(j2k, CXIMAGE_FORMAT_JPC);
        f->intactJ2k = f->dir.filePath("intact.j2k");
        fixtures::WriteFile(f->intactJ2k, j2k);
        return f;
    }();
    return *files;
}

bool Load(const QString& path, int format) {
    CxImage image;
    image.SetRetreiveAllFrames(true);
    return image.Load(path, format);
}

// Peak resident memory of a child that runs work once, less that of a child that does nothing.
double PeakMegabytes(const std::function<void()>& work) {
    auto peakOf = [](const std::function<void()>& run) {
        const pid_t child = ::fork();
        if (child == 0) {
            run();
            ::_exit(0);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        return double(usage.ru_maxrss) / 1024.0;
    };
    return peakOf(work) - peakOf([] {});
}

void Run(benchmark::State& state, const std::function<void()>& work) {
    for (auto _ : state)
        work();
    state.counters["peak_MB"] = PeakMegabytes(work);
}

void SparseJpeg(benchmark::State& state) {
    const QString path = TheFiles().sparse;
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_JPG)); });
}
void SparseReadWhole(benchmark::State& state) {
    const QString path = TheFiles().sparse;
    Run(state, [path] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
    });
}
void TruncatedJpeg(benchmark::State& state) {
    const QString path = Fixture("jpeg-header-16384-data-of-256.jpg");
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_JPG)); });
}
void IntactJpeg(benchmark::State& state) {
    const QString path = TheFiles().intactJpeg;
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_JPG)); });
}
void TruncatedJpeg2000(benchmark::State& state) {
    const QString path = Fixture("jpeg2000-header-16384-tiles-missing.j2k");
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_JP2)); });
}
void IntactJpeg2000(benchmark::State& state) {
    const QString path = TheFiles().intactJ2k;
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_JP2)); });
}
void OverLimitMng(benchmark::State& state) {
    const QString path = Fixture("mng-canvas-over-the-limit.mng");
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_MNG)); });
}
void IntactMng(benchmark::State& state) {
    const QString path = Fixture("mng-two-frames-intact.mng");
    Run(state, [path] { benchmark::DoNotOptimize(Load(path, CXIMAGE_FORMAT_MNG)); });
}

} // namespace

BENCHMARK(SparseJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(SparseReadWhole)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TruncatedJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(IntactJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(TruncatedJpeg2000)->Unit(benchmark::kMillisecond);
BENCHMARK(IntactJpeg2000)->Unit(benchmark::kMillisecond);
BENCHMARK(OverLimitMng)->Unit(benchmark::kMillisecond);
BENCHMARK(IntactMng)->Unit(benchmark::kMillisecond);
