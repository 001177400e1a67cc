// Thumbnails of camera-sized JPEG files: our reduced decode and shrink against a bare TurboJPEG
// 1/8 decode loop, on one core and on all cores, and from the EXIF thumbnails; plus the full
// decode and the lossless rotation of a 24-megapixel photo.
//
// The photos are made at start in a private temporary folder: QB_BENCH_PHOTOS of them (default
// 200), 4000 x 3000, textured, quality 90, every other one with an EXIF thumbnail.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <omp.h>
#include <turbojpeg.h>

#include <memory>
#include <vector>

#include "Quorbel/image/ImageFiles.h"
#include "platform/image/CxImageJPG.h"
#include "platform/image/JpegCodec.h"
#include "tests/support/ImageFixtures.h"

namespace {

// Smooth colour fields with fine noise, so the encoder sees camera-like detail.
QImage Photo(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = 2463534242u + quint32(seed) * 7919u;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 31) - 16;
            const int r = ((x + seed * 50) * 255 / w + noise) & 255;
            const int g = (y * 255 / h + noise / 2) & 255;
            const int b = (((x / 64 + y / 64) & 1) * 120 + 60 + noise) & 255;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

struct Photos {
    QTemporaryDir dir;
    std::vector<QString> paths;
    std::vector<QString> withThumbnail;
    std::vector<QByteArray> bytes; // the files in memory, for the bare decode loop
};

Photos& TestPhotos() {
    static Photos* photos = [] {
        auto* p = new Photos;
        const int count = qEnvironmentVariableIntValue("QB_BENCH_PHOTOS") > 0
                              ? qEnvironmentVariableIntValue("QB_BENCH_PHOTOS")
                              : 200;
        constexpr int kDistinct = 8; // textures are costly to make; files differ by their EXIF
        std::vector<QByteArray> encoded(kDistinct);
#pragma omp parallel for
        for (int i = 0; i < kDistinct; ++i)
            encoded[size_t(i)] = fixtures::EncodeJpeg(Photo(4000, 3000, i), 0, 90);
        const QByteArray thumb = fixtures::EncodeJpeg(Photo(160, 120, 1), 0, 90);
        for (int i = 0; i < count; ++i) {
            QByteArray file = encoded[size_t(i % kDistinct)];
            const bool thumbnailed = i % 2 == 0;
            file = fixtures::WithExif(file, fixtures::ExifSegment(1 + i % 2, QSize(4000, 3000),
                                                                  thumbnailed ? thumb : QByteArray()));
            const QString path = p->dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            fixtures::WriteFile(path, file);
            p->paths.push_back(path);
            if (thumbnailed)
                p->withThumbnail.push_back(path);
            p->bytes.push_back(file);
        }
        return p;
    }();
    return *photos;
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
    for (auto _ : state) {
        for (const QString& path : photos.paths)
            done += MakeThumbnail(path, work);
    }
    state.counters["thumbs/s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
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

void BM_BareTurboJpegEighthOneCore(benchmark::State& state) {
    Photos& photos = TestPhotos();
    std::vector<unsigned char> buffer;
    qint64 done = 0;
    for (auto _ : state)
        BareDecodeLoop(photos.bytes, buffer, done);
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
    static const QByteArray photo = fixtures::EncodeJpeg(Photo(6000, 4000, 3), 0, 90);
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
    static const QByteArray photo = fixtures::EncodeJpeg(Photo(6000, 4000, 3), 0, 90);
    for (auto _ : state) {
        CxImage image;
        benchmark::DoNotOptimize(image.Decode(photo, CXIMAGE_FORMAT_JPG));
    }
}

void BM_LosslessRotate24MP(benchmark::State& state) {
    static const QByteArray photo = fixtures::WithExif(fixtures::EncodeJpeg(Photo(6000, 4000, 5), 0, 90),
                                                       fixtures::ExifSegment(1, QSize(6000, 4000)));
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
BENCHMARK(BM_FullDecode24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullDecode24MPFreshPicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LosslessRotate24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
