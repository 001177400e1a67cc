// Thumbnails of 200 TGA, PNM and PCX files (800 x 600 photos, a third of each) through the
// decoder processes of the shared pool against the same decodes in this process: each file read
// through the picture-file guard, decoded, and shrunk to fit 160 x 120, in an OpenMP loop as the
// thumbnail pass runs it. The pool's benchmark reports its time as a multiple of the in-process
// one of the same run (xInProcess); the goal is at most 1.5. Run once as it is (all cores) and
// once with OMP_NUM_THREADS=1.
//
// Release, 15 threads, on a machine shared with other builds (load 20 to 43 on 15 cores), so the
// figures wander; medians of four repetitions where given. First, 8 workers: through the socket
// alone 918 ms in process against 1161 ms through the pool (1.26x), one thread 3980 ms against
// 5408 ms (1.36x); with the bytes and rows in memory files read back 787 ms against 1026 ms
// (1.30x), then medians 968 ms against 1736 ms (1.79x); one thread 4855 ms against 5387 ms
// (1.11x), then 4945 ms against 8043 ms (1.63x, load 39). A pass on 15 threads beside 8 workers
// loses the processors to the in-process run's 15 on a busy machine: with 15 workers the median
// was 1191 ms against 1466 ms (1.23x). Now, 15 workers and the rows mapped instead of read:
// median 1151 ms against 1369 ms (1.19x, load 31 to 34); one thread 5616 ms against 6470 ms
// (1.15x). Each job still waits for a processor twice (the worker to take it, the caller for the
// answer), which is most of what is left on a busy machine.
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
