// Thumbnails of 200 TGA, PNM and PCX files (800 x 600 photos, a third of each) through the
// decoder processes of the shared pool against the same decodes in this process: each file read
// through the picture-file guard, decoded, and shrunk to fit 160 x 120, in an OpenMP loop as the
// thumbnail pass runs it. The pool's benchmark reports its time as a multiple of the in-process
// one of the same run (xInProcess); the goal is at most 1.5. Run once as it is (all cores) and
// once with OMP_NUM_THREADS=1.
//
// Release, 15 threads, 8 workers, on a machine shared with other builds (load 31 to 42 on 15
// cores). Through the socket alone: 918 ms in process against 1161 ms through the pool (1.26x);
// one thread 3980 ms against 5408 ms (1.36x). With the bytes and rows in memory files: 787 ms
// against 1026 ms (1.30x, load 31); one thread 4855 ms against 5387 ms (1.11x); beside a test
// run (load 41 and 43) 1079 ms against 1599 ms (1.48x) and 1201 ms against 1891 ms (1.57x). One
// worker per thread (15) did no better there (1.49x, 1.66x): on a saturated machine each job
// waits for a processor twice, once for the worker to take it and once for the answer.
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <omp.h>

#include <chrono>
#include <vector>

#include "bench/BenchPhotos.h"
#include "platform/codecs/Codec.h"
#include "platform/codecs/MagickCodec.h"
#include "platform/codecs/MagickDecoderPool.h"
#include "platform/image/PictureFile.h"
#include "platform/image/SafeFileWrite.h"

namespace {

constexpr int kFiles = 200;

struct File {
    QString path;
    int format;
};

struct Files {
    QTemporaryDir dir;
    std::vector<File> files;
};

const Files& TestFiles() {
    static Files* made = [] {
        auto* files = new Files;
        const struct {
            int format;
            const char* suffix;
        } kinds[] = {{CodecFormat::Tga, "tga"}, {CodecFormat::Pnm, "ppm"}, {CodecFormat::Pcx, "pcx"}};
        for (int i = 0; i < kFiles; ++i) {
            const auto& kind = kinds[i % 3];
            QByteArray bytes;
            if (!EncodeMagick(kind.format, CameraPhoto(800, 600, i), bytes, nullptr))
                qFatal("The test pictures could not be made.");
            const QString path = files->dir.filePath(QStringLiteral("%1.%2").arg(i).arg(kind.suffix));
            if (!WriteFileReplacing(path, bytes, nullptr))
                qFatal("The test pictures could not be written.");
            files->files.push_back({path, kind.format});
        }
        return files;
    }();
    return *made;
}

using Decoder = bool (*)(int, const QByteArray&, int, CodecPicture&, QString*);

// Thumbnails made in one pass over the files.
int Pass(Decoder decode) {
    const std::vector<File>& files = TestFiles().files;
    int made = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : made)
    for (int i = 0; i < int(files.size()); ++i) {
        QByteArray data;
        QString error;
        CodecPicture picture;
        if (ReadPictureFile(files[size_t(i)].path, files[size_t(i)].format, data, error) &&
            decode(files[size_t(i)].format, data, 0, picture, &error))
            made += !picture.image.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation).isNull();
    }
    return made;
}

double g_inProcessSeconds = 0; // per pass, from this run's in-process benchmark

double Run(benchmark::State& state, Decoder decode) {
    Pass(decode); // the pool's workers start here, the files come into the page cache
    qint64 made = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        made += Pass(decode);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
    state.counters["threads"] = omp_get_max_threads();
    if (made != qint64(state.iterations()) * kFiles)
        state.SkipWithError("Some files did not decode.");
    return seconds / double(state.iterations());
}

void BM_ThumbnailsInProcess(benchmark::State& state) {
    g_inProcessSeconds = Run(state, &DecodeMagickInProcess);
}

void BM_ThumbnailsThroughPool(benchmark::State& state) {
    const double seconds = Run(state, &DecodeMagick);
    state.counters["workers"] = double(SharedMagickDecoderPool().Workers().size());
    state.counters["xInProcess"] = g_inProcessSeconds > 0 ? seconds / g_inProcessSeconds : 0;
}

} // namespace

BENCHMARK(BM_ThumbnailsInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailsThroughPool)->Unit(benchmark::kMillisecond)->UseRealTime();
