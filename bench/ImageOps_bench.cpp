// The picture's pixel operations on large pictures against their yardsticks in the same process:
// GraphicsMagick's resize, Gaussian blur and median for the filters, memcpy of the pixels for the
// point operations. Run twice to compare thread counts, e.g.
//   OMP_NUM_THREADS=1 build/release/bench/ImageOps_bench
//   build/release/bench/ImageOps_bench
// One thread, -O2, machine shared with several builds (three runs each): Light 32 to 55 ms
// against memcpy's 7 to 9 ms (4.3x to 6x) and ShiftRGB 33 to 50 ms (4.4x to 5.4x) when every pixel
// went through three table reads; Light 3.8 to 5.4 ms (0.6x to 0.7x memcpy) with 64-byte
// lookups, ShiftRGB 7.3 to 8.3 ms (0.9x to 1.1x) as a saturating add.
// Quiet 8-core machine, release, 1 and 8 threads: Resample2 Lanczos 147 / 31.7 ms (4.6x; the
// library's 416 / 80.8 ms), bicubic 92.3 / 19.1 ms (4.8x; 350 / 64.9 ms), GaussianBlur 952 / 233 ms
// (4.1x; 5758 / 869 ms), Median 741 / 153 ms (4.8x; 5876 / 1136 ms), Light 3.08 / 0.61 ms (5.0x),
// Gamma 3.12 / 0.59 ms (5.3x), ShiftRGB 5.04 / 1.11 ms (4.5x), Negative 7.47 / 1.72 ms (4.3x),
// memcpy 4.8 ms.
#include <benchmark/benchmark.h>

#include <QImage>

#include <cstring>
#include <functional>
#include <vector>

#include <magick/api.h>

#include "platform/image/CxImage.h"

namespace {

QImage Photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) * 7 + (x * y) % 13) & 0xFF);
    }
    return image;
}

const QImage& Photo24() {
    static const QImage image = Photo(6000, 4000);
    return image;
}

const QImage& Photo12() {
    static const QImage image = Photo(4000, 3000);
    return image;
}

// The same pixels as a GraphicsMagick image.
Image* ToMagick(const QImage& image) {
    static const bool initialised = [] {
        InitializeMagick(nullptr);
        return true;
    }();
    (void)initialised;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    Image* result =
        ConstituteImage(image.width(), image.height(), "BGRA", CharPixel, image.constBits(), &exception);
    DestroyExceptionInfo(&exception);
    return result;
}

void RunMagick(benchmark::State& state, const QImage& source,
               const std::function<Image*(Image*, ExceptionInfo*)>& op) {
    Image* image = ToMagick(source);
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    for (auto _ : state) {
        Image* result = op(image, &exception);
        benchmark::DoNotOptimize(result);
        DestroyImage(result);
    }
    DestroyExceptionInfo(&exception);
    DestroyImage(image);
    state.SetItemsProcessed(state.iterations() * qint64(source.width()) * source.height());
}

void BM_Resample2Lanczos(benchmark::State& state) {
    CxImage picture(Photo12()), out;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            picture.Resample2(1600, 1200, CxImage::IM_LANCZOS, CxImage::OM_REPEAT, &out));
}
void BM_Resample2Bicubic(benchmark::State& state) {
    CxImage picture(Photo12()), out;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            picture.Resample2(1600, 1200, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT, &out));
}
void BM_MagickResizeLanczos(benchmark::State& state) {
    RunMagick(state, Photo12(), [](Image* image, ExceptionInfo* e) {
        return ResizeImage(image, 1600, 1200, LanczosFilter, 1.0, e);
    });
}
void BM_MagickResizeBicubic(benchmark::State& state) {
    RunMagick(state, Photo12(), [](Image* image, ExceptionInfo* e) {
        return ResizeImage(image, 1600, 1200, CatromFilter, 1.0, e);
    });
}

void BM_GaussianBlur(benchmark::State& state) {
    CxImage picture(Photo24()), out;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.GaussianBlur(2.0f, &out));
}
void BM_MagickGaussianBlur(benchmark::State& state) {
    // Radius 6 for sigma 2: the same reach as ours.
    RunMagick(state, Photo24(),
              [](Image* image, ExceptionInfo* e) { return GaussianBlurImage(image, 6.0, 2.0, e); });
}
void BM_Median(benchmark::State& state) {
    CxImage picture(Photo24());
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.Median(3));
}
void BM_MagickMedian(benchmark::State& state) {
    RunMagick(state, Photo24(),
              [](Image* image, ExceptionInfo* e) { return MedianFilterImage(image, 1.0, e); });
}

void RunPoint(benchmark::State& state, const std::function<bool(CxImage&)>& op) {
    CxImage picture(Photo24());
    picture.QImagePixels().bits();
    for (auto _ : state)
        benchmark::DoNotOptimize(op(picture));
}
void BM_Light(benchmark::State& state) {
    RunPoint(state, [](CxImage& p) { return p.Light(3, 5); });
}
void BM_Gamma(benchmark::State& state) {
    RunPoint(state, [](CxImage& p) { return p.Gamma(1.1f); });
}
void BM_ShiftRGB(benchmark::State& state) {
    RunPoint(state, [](CxImage& p) { return p.ShiftRGB(3, -2, 1); });
}
void BM_Negative(benchmark::State& state) {
    RunPoint(state, [](CxImage& p) { return p.Negative(); });
}
void BM_Memcpy(benchmark::State& state) {
    const QImage& source = Photo24();
    std::vector<uchar> target(size_t(source.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), source.constBits(), target.size());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Resample2Lanczos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickResizeLanczos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resample2Bicubic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickResizeBicubic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickGaussianBlur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Median)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickMedian)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Light)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftRGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
