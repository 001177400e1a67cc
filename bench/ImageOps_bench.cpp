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
//
// The Scaling benchmarks judge the thread goal in one run: each operation on 24 MP (the resample
// 6000 x 4000 to 2400 x 1600) on one thread and then on all, after a warming call each, with the
// speed-up and its goal (0.6 x threads) as counters, beside plain loops that show what the machine
// gives: NegateBytes (the picture's bytes inverted in place) and Memcpy for memory, MultiplyAdds
// (floats in the first-level cache) and Chains (dependent multiply-adds) for arithmetic.
// 16-thread EPYC (virtual), release, whole machine under the exclusive lock, load 2.6 to 4.5, three
// runs each; one thread / sixteen (speed-up), before -> after:
//   Resample2 Lanczos 390-425 / 49-53 ms (7.7x-8.5x) -> 142-150 / 16.6-23.2 ms (6.3x-8.5x);
//   bicubic 257-275 / 32-35 ms (7.6x-8.4x) -> 96-102 / 12.7-13.9 ms (7.3x-8.0x);
//   GaussianBlur 965-1184 / 127-137 ms (7.4x-8.8x) -> 998-1114 / 115-127 ms (7.9x-8.9x);
//   Median 518-558 / 61-65 ms (8.4x-8.6x) -> 487-552 / 48-56 ms (8.7x-10.8x);
//   Light 4.8-5.2 / 0.84-1.25 ms (4.2x-5.7x) -> 4.7-6.2 / 1.06-1.41 ms (4.3x-4.9x), Gamma 4.3x-4.5x
//   -> 4.2x-5.6x, ShiftRGB 5.0x-5.8x -> 3.9x-5.7x, Negative 6.5x-7.9x -> 5.0x-8.5x (0.9-1.7 ms);
//   yardsticks: NegateBytes 4.7-5.2 / 0.85-1.6 ms (3.1x-5.9x), Memcpy 11-12 / 2.1-2.4 ms
//   (4.7x-5.4x), MultiplyAdds 60-68 / 7.6-9.2 ms (7.3x-8.4x), Chains 262-280 / 18-20 ms
//   (13.7x-14.9x), leaving out one run of each whose other half was disturbed.
// Dependent chains gain 14x-15x but independent arithmetic only 7.3x-8.4x: the sixteen threads
// behave as eight cores whose arithmetic units two threads share, so an arithmetic-bound filter
// tops out near 8x, and memory gives a point operation what it gives NegateBytes (in the same runs
// the four gained 3.9x-8.5x where NegateBytes gained 4.0x-5.9x). Every operation reaches its
// yardstick; 9.6x is out of this machine's reach. Two earlier runs of the same code (load 3.7 to
// 4.6): point operations 4.9x-7.8x against NegateBytes' 7.3x-7.7x, Resample2 Lanczos 9.3x, bicubic
// 7.8x-8.3x, Median 8.8x-12.4x, GaussianBlur 8.6x-8.9x. The quietest run (load 1.0 to 2.0), before
// -> after: Resample2 Lanczos 8.1x -> 8.2x (404 / 49.7 -> 136 / 16.5 ms), bicubic 7.9x -> 6.0x,
// GaussianBlur 7.8x -> 8.6x, Median 8.6x -> 10.1x (566 / 65.5 -> 540 / 53.7 ms), Light 4.2x ->
// 6.9x, Gamma 4.8x -> 6.3x, ShiftRGB 7.3x -> 6.5x, Negative 8.7x -> 8.4x, with NegateBytes 5.9x,
// Memcpy 4.0x-4.3x, MultiplyAdds 7.1x-8.0x, Chains 13.7x-14.7x.
// What changed: the resample's column pass sums 16 bytes at a time in registers across its taps
// (it went through a float row in memory once per tap) and its kernel weights are computed on all
// threads; new pictures of 32 MB and more take 2 MB pages (a fresh 24 MP picture written on 16
// threads and freed: 20-25 ms in 4 KB pages, 4.4-5.6 ms in 2 MB pages, 1.1 ms rewriting an old
// one); rows are written without QImage::scanLine's detach count, which every thread wrote.
// 12 MP to 1600 x 1200, one thread (pinned, shared lock, load 3.1) / sixteen (exclusive): Lanczos
// 196-204 / 25-27 ms -> 67.5-71.0 / 8.6-9.2 ms (GraphicsMagick 380-400 / 34-58 ms), bicubic
// 133-136 / 11.7-19.4 ms -> 46.2-48.5 / 6.4-7.4 ms (GraphicsMagick 276-297 / 29-42 ms).
// Since then each thread count's figure is the median of its calls, not the mean (on the shared
// machine a call held up by another program moved the mean), the resample takes 7 calls and the
// blur 3. Six whole-machine runs of main and of this code, paired, under the exclusive lock, load
// 2.6 to 5.4, three repetitions each; median of the runs, range of the speed-ups, before -> after:
//   Resample2 Lanczos 159 / 22.4 ms (8.0x, 5.6x-8.7x) -> 132 / 13.7 ms (9.7x, 7.0x-10.4x);
//   bicubic 105 / 17.9 ms (7.8x, 5.1x-9.4x) -> 98 / 9.8 ms (10.1x, 8.2x-11.8x);
//   Negative 10.0 / 1.29 ms (7.7x, 4.5x-8.6x) -> 6.5 / 0.99 ms (6.5x, 3.6x-8.3x), in quiet
//   stretches 4.3-4.6 ms on one thread;
//   NegateBytes 7.7x (4.0x-9.2x) and 5.4x (2.5x-6.9x) in the same halves, MultiplyAdds 8.6x and
//   7.7x, Chains 14.6x and 14.0x. Unchanged code, all eight halves of the four full runs:
//   GaussianBlur 601 / 58.8 ms (10.1x, 9.6x-11.0x), Median 578 / 50.1 ms (11.6x, 9.4x-13.0x),
//   Light 5.6x (0.9x-7.2x), Gamma 6.4x (3.4x-7.9x), ShiftRGB 7.5x (3.0x-8.5x), NegateBytes 5.6x
//   (2.5x-9.2x), Memcpy 5.1x (4.8x-6.5x), MultiplyAdds 7.6x (5.5x-13.6x), Chains 14.3x
//   (7.8x-15.0x); at 8 threads Chains 7.8x but MultiplyAdds 4.3x.
// What changed: the resample's column pass (over half of its time on one thread, perf) sums eight
// floats to an AVX2 instruction, same order and no fused multiply-add, so the bytes stay (a test
// holds every kernel, overflow, averaging and alpha to the bytes the plain loops gave); its rows go
// out in bands to whichever thread is free, as the filters' do, so that a thread another program
// holds up does not hold up a sixteenth of the picture; Negative without a selection is one
// vectorised exclusive-or per row instead of a scalar loop. Tried and left out: the row pass two
// pixels to an AVX2 instruction (same bytes; no gain beyond the noise on one thread or on all),
// non-temporal stores in the in-place point operations (ShiftRGB on sixteen threads 0.8-1.4 ms ->
// 2.5-3.0 ms: the rows were just read, so the stores only pushed them out of the cache). The
// point operations already work in place on an unshared picture, so there is no destination to
// read first; they are bound by memory as NegateBytes and Memcpy are and stay at their 5x-8x, out
// of reach of 9.6x here. The resample reached 9.6x in four of six runs (Lanczos 7.0x-10.4x, bicubic
// 8.2x-11.8x; main 5.6x-8.7x, 5.1x-9.4x), GaussianBlur in all eight, Median in seven; the
// spread is the machine's: the same Light code ranged 0.9x-7.2x.
// The merged program (these changes with the filters' and the listing's of the same day), whole
// machine under the exclusive lock, four runs at load 1 to 11, one thread / sixteen ms (speed-up):
//   Resample2 Lanczos 118/12.3 (9.6x), 221/30.3 (7.3x), 174/28.8 (6.0x), 197/14.7 (13.5x);
//   bicubic 81/9.4 (8.6x), 134/28.4 (4.7x), 124/23.6 (5.2x), 175/11.9 (14.6x);
//   GaussianBlur 258/29.5 (8.7x), 528/52.6 (10.0x), 443/48.1 (9.2x), 351/32.9 (10.7x);
//   Median 506/47.6 (10.6x), 757/73.8 (10.3x), 804/51.2 (15.7x), 527/52.8 (10.0x);
//   Light 6.7x, 1.7x, 3.2x, 6.0x; Gamma 5.6x, 2.0x, 4.7x, 4.1x; ShiftRGB 7.0x, 1.7x, 5.9x, 6.6x;
//   Negative 4.8x, 1.7x, 7.4x, 3.6x; yardsticks NegateBytes 4.9x, 1.8x, 5.0x, 4.7x, Memcpy 5.7x,
//   3.0x, 3.7x, 4.0x, MultiplyAdds 5.2x, 4.5x, 7.2x, 6.5x, Chains 4.9x, 6.7x, 13.2x, 14.7x.
// The point operations stay where Memcpy and NegateBytes are, run for run; the filters and the
// resample reach 9.6x in the runs where the arithmetic yardsticks do.
// Before -> after the blurs' passes take 32 floats at a time in AVX2 registers (paired
// whole-machine runs of both builds in one sitting, load 2.9 to 5): GaussianBlur 345 / 31.2 and
// 563 / 36.2 ms (11.1x, 15.5x) -> 129 / 17.3 and 132 / 16.5 ms (7.4x, 8.0x), MultiplyAdds 7.4x and
// 8.1x in the new runs: the blur is now bound by arithmetic and gains what the yardstick gains.
#include <benchmark/benchmark.h>

#include <QImage>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

#include <magick/api.h>

#include "bench/BenchPhotos.h"
#include "platform/image/CxImage.h"

namespace {

const QImage& Photo24() {
    static const QImage image = PatternPhoto(6000, 4000);
    return image;
}

const QImage& Photo12() {
    static const QImage image = PatternPhoto(4000, 3000);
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

// The bytes of the 24 MP picture inverted in place by a plain loop over all threads: the most a
// point operation can gain from threads on this machine's memory.
void NegateBytes(std::vector<uchar>& bytes) {
    const qint64 n = qint64(bytes.size());
    uchar* p = bytes.data();
#pragma omp parallel for simd schedule(static)
    for (qint64 i = 0; i < n; ++i)
        p[i] = uchar(~p[i]);
}

// The same amount copied from one buffer to another, one block of rows per thread.
void CopyBytes(const QImage& source, std::vector<uchar>& target) {
    const qint64 row = source.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(target.data() + row * y, source.constScanLine(y), size_t(row));
}

// Multiply-adds on floats held in the first-level cache, one row of 4096 per loop step: the most
// that arithmetic-bound filters such as the resample's passes can gain from threads here.
float MultiplyAdds(int rows) {
    float total = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : total)
    for (int r = 0; r < rows; ++r) {
        float row[4096];
        for (int i = 0; i < 4096; ++i)
            row[i] = float(i + r);
        for (int pass = 0; pass < 64; ++pass) {
#pragma omp simd
            for (int i = 0; i < 4096; ++i)
                row[i] = row[i] * 0.999f + 0.5f;
        }
        total += row[r % 4096];
    }
    return total;
}

// One dependent chain of multiply-adds per loop step: waits on each result, so two threads that
// share a core's arithmetic units both run at full speed. Against MultiplyAdds it tells whether
// the threads are cores of their own.
float Chains(int rows) {
    float total = 0.0f;
#pragma omp parallel for schedule(static) reduction(+ : total)
    for (int r = 0; r < rows; ++r) {
        float x = float(r);
        for (int i = 0; i < 50000; ++i)
            x = x * 0.9999f + 0.1f;
        total += x;
    }
    return total;
}

// Median seconds of op over rounds calls on the given number of threads, after one call that warms
// the buffers and the thread team. The median, not the mean: on the shared machine a call that
// another program holds up (several times its length, now and then) would move the mean of either
// thread count and with it the speed-up.
double MedianSeconds(const std::function<void()>& op, int threads, int rounds) {
    omp_set_num_threads(threads);
    op();
    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        op();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const size_t middle = seconds.size() / 2;
    return seconds.size() % 2 ? seconds[middle] : (seconds[middle - 1] + seconds[middle]) / 2.0;
}

// The operation on one thread and on all of them (OMP_NUM_THREADS or every core), the median of
// state.range(0) calls each, with the speed-up and its goal of 0.6 x the thread count.
void RunScaling(benchmark::State& state, const std::function<void()>& op) {
    const int all = omp_get_max_threads();
    const int rounds = int(state.range(0));
    double one = 0.0, many = 0.0;
    for (auto _ : state) {
        one = MedianSeconds(op, 1, rounds);
        many = MedianSeconds(op, all, rounds);
    }
    omp_set_num_threads(all);
    state.counters["one_ms"] = one * 1000.0;
    state.counters["all_ms"] = many * 1000.0;
    state.counters["threads"] = all;
    state.counters["speedup"] = one / many;
    state.counters["goal"] = 0.6 * all;
}

void RunScalingOn(benchmark::State& state, const std::function<void(CxImage&)>& op) {
    CxImage picture(Photo24());
    picture.QImagePixels().bits();
    RunScaling(state, [&] { op(picture); });
}

void BM_ScalingResample2Lanczos(benchmark::State& state) {
    CxImage out;
    RunScalingOn(state,
                 [&](CxImage& p) { p.Resample2(2400, 1600, CxImage::IM_LANCZOS, CxImage::OM_REPEAT, &out); });
}
void BM_ScalingResample2Bicubic(benchmark::State& state) {
    CxImage out;
    RunScalingOn(
        state, [&](CxImage& p) { p.Resample2(2400, 1600, CxImage::IM_BICUBIC2, CxImage::OM_REPEAT, &out); });
}
void BM_ScalingGaussianBlur(benchmark::State& state) {
    CxImage out;
    RunScalingOn(state, [&](CxImage& p) { p.GaussianBlur(2.0f, &out); });
}
void BM_ScalingMedian(benchmark::State& state) {
    RunScalingOn(state, [](CxImage& p) { p.Median(3); });
}
void BM_ScalingLight(benchmark::State& state) {
    RunScalingOn(state, [](CxImage& p) { p.Light(3, 5); });
}
void BM_ScalingGamma(benchmark::State& state) {
    RunScalingOn(state, [](CxImage& p) { p.Gamma(1.1f); });
}
void BM_ScalingShiftRGB(benchmark::State& state) {
    RunScalingOn(state, [](CxImage& p) { p.ShiftRGB(3, -2, 1); });
}
void BM_ScalingNegative(benchmark::State& state) {
    RunScalingOn(state, [](CxImage& p) { p.Negative(); });
}
void BM_ScalingNegateBytes(benchmark::State& state) {
    std::vector<uchar> bytes(Photo24().constBits(), Photo24().constBits() + Photo24().sizeInBytes());
    RunScaling(state, [&] { NegateBytes(bytes); });
}
void BM_ScalingMemcpy(benchmark::State& state) {
    std::vector<uchar> target(size_t(Photo24().sizeInBytes()));
    RunScaling(state, [&] { CopyBytes(Photo24(), target); });
}

void BM_ScalingMultiplyAdds(benchmark::State& state) {
    RunScaling(state, [] { benchmark::DoNotOptimize(MultiplyAdds(3200)); });
}
void BM_ScalingChains(benchmark::State& state) {
    RunScaling(state, [] { benchmark::DoNotOptimize(Chains(3200)); });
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
BENCHMARK(BM_ScalingResample2Lanczos)->Arg(7)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingResample2Bicubic)->Arg(7)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingGaussianBlur)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingMedian)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingLight)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingGamma)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingShiftRGB)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingNegative)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingNegateBytes)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingMemcpy)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingMultiplyAdds)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScalingChains)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
