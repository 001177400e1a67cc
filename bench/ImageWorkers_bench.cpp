// The processing, save and effect-preview workers against their yardsticks in the same process:
// - Blur (code 41) in one job on 20 pictures of 12 megapixels and on one, run once as it is and
//   once with OMP_NUM_THREADS=1; the speed-up is the ratio of the two runs.
// - 20 in-place saves of edited 12-megapixel JPEGs at quality 90 (temporary file, flush and rename)
//   against the same encodes written to new files, unflushed, in the same parallel loop.
// - The 22 effect previews of a picture against one QIShrink of it to 32 x 32; beside them each
//   button's effect on the 32 x 32 source on its own and all 22 one after another, on one thread.
//   build/release/bench/ImageWorkers_bench
//   OMP_NUM_THREADS=1 build/release/bench/ImageWorkers_bench --benchmark_filter=PreviewEffect
//   OMP_NUM_THREADS=1 build/release/bench/ImageWorkers_bench --benchmark_filter=Blur
// Release build, 8 cores shared with other builds (load average 12 to 19; /usr/bin/time showed the
// blur run getting 2.2 cores on average): blur job of 20 pictures 6.4 to 7.7 s, at one thread
// 20.5 s (3.2x); one picture 339 to 653 ms, at one thread 768 ms (1.2x to 2.3x). In-place saves
// 1966 to 2634 ms against the unflushed encodes' 1713 to 2151 ms in the same runs (1.07x to
// 1.26x). Previews of a 1920 x 1080 picture 7.9 to 37.2 ms against its QIShrink's 34.7 to 59.6 ms
// (at most 1.07x); of a 160 x 120 thumbnail 1.5 to 1.9 ms (178 to 264 us of processor time)
// against 62 to 71 us: the two thread hand-offs of a job cost more than so small a shrink.
// Release build on a quiet machine (load average 3): blur job of 20 pictures 2424 ms, at one
// thread 9941 ms (4.1x); one picture 126 ms, at one thread 498 ms (3.95x).
// 16 cores, release, alone on the machine (load average 5): blur job of 20 pictures 1326 ms, at one
// thread 8815 ms (6.6x); one picture 70.3 ms, at one thread 460 ms (6.5x). In-place saves 142 ms
// against 129 ms (1.10x). Previews of 1920 x 1080 3594 us against its QIShrink's 1124 us (3.2x);
// of 160 x 120 2118 us against 54.6 us. The user-interface thread polled for the job's end without
// sleeping and took a core from the team; four threads took two of the 20 pictures each, a second
// round as long as the first; the rows went out in fixed shares, waiting for the slowest thread;
// each preview was queued to its button on its own.
// After the loop runs the 16 that fill the team one per thread and the other 4 one after another on
// all threads, the filters hand out bands of rows, the 3 x 3 filter sums without clamping inside
// the picture and divides through double (half the time at one thread), the convolutions add four
// pixels at a time and count their taps toward the threads, and a job's previews go to the buttons
// in one call (16 cores, exclusive, load average 2.6 to 8; the machine's figures vary twofold from
// run to run): blur job of 20 pictures 430, 546 and 522 ms, at one thread 4226, 5597 and 5135 ms
// (9.8x, 10.3x and 9.8x; 755 ms with the old filter, which took twice the time per pixel); one
// picture 25.9, 32.4 and 26.6 ms, at one thread 285, 204 and 185 ms (11.0x, 6.3x and 7.0x).
// In-place saves 145 and 160 ms against 107 and 125 ms (1.36x and 1.28x; untouched here). Previews
// of 1920 x 1080 1662 to 2780 us against 639 to 813 us (x_shrink 1.65 to 2.13 in the same runs); of
// 160 x 120 963 to 1367 us against 45 to 54 us. The 22 previews themselves take about 500 us on the
// worker, adaptive threshold (a box of 65 taps) and unsharp mask the most.
// After the blurs' column and row passes work on 16 floats at a time in SSE2 registers, the minimum,
// maximum and contour windows on four pixels at a time (all to the same bytes), and filters of
// pictures under 64 K pixels run on the calling thread (16 cores; one thread pinned to five cores
// under the shared lock, sixteen under the exclusive one; load average 1 to 3.6 beside work outside
// the lock, runs of one build differing up to 1.5x). The 22 effects on the 32 x 32 picture, one
// after another on one thread: about 900 -> 541 us (adaptive threshold 311 -> 158, unsharp mask 161
// -> 83, dilate and erode 30-38 -> 12, contour 44 -> 9). Previews of 1920 x 1080 on sixteen
// threads, paired runs before -> after the small pictures' rule: 2587 to 2749 -> 1813 to 2277 us
// (x_shrink 1.95 to 2.00 -> 1.33 to 1.65; 1.20 and 1.66 in the last whole run, whose shrink took
// 731 to 767 us). The blur job is unchanged (Filter as before): 20 pictures 474, 493, 520 and 759
// ms, at one thread 4148 and 4583 ms (8.4x to 9.7x; earlier runs 10.3x-11.9x); one picture 24.7,
// 25.5 and 26.4 ms, at one thread 202 and 258 ms (7.9x-10.4x). Filter adding four pixels at a
// time in floats (exact for its integer sums, to the same bytes) and the passes in AVX2 registers
// were first left out for their lower speed-ups and then taken, being quicker at every thread count
// (the last paragraph).
// Touching each 2 MB page of a filter's output on its own thread first, so that no two threads
// clear one page, measured no different.
// The merged program (these changes with the resample's and the listing's of the same day), whole
// machine under the exclusive lock, six runs at load 11 falling to 1.1 (the machine's noise: the
// same one-picture blur took 35 to 66 ms in six repetitions of one run): blur job of 20 pictures
// 832, 686, 669, 767, 522 and 518 ms, at one thread 7552, 6961, 6901, 6411, 5168 and 5951 ms
// (9.1x, 10.1x, 10.3x, 8.4x, 9.9x, 11.5x); one picture 43.1, 37.7, 44.1, 52.4, 32.6 and 27.9 ms, at
// one thread 283, 286, 227, 281, 262 and 269 ms (6.6x, 7.6x, 5.1x, 5.4x, 8.0x, 9.6x). In-place
// saves 248, 238, 182, 173 and 180 ms (median of four) against 194, 200, 123, 121 and 135 ms (1.28x,
// 1.19x, 1.48x, 1.43x, 1.33x; the code is unchanged since its 1.04x-1.24x: the quieter the machine,
// the quicker the encodes, while the disk's flush of 20 files keeps its 45 to 60 ms). Previews of
// 1920 x 1080 x_shrink 1.16, 1.16, 1.25, 1.21, 1.54 and 1.59 (the yardstick's shrink 681 us in the
// quietest run, 2.4 to 5.0 ms in the others).
// Before -> after Filter adds four pixels at a time in exact floats and the blurs' passes take 32
// floats at a time in AVX2 registers (paired whole-machine runs of both builds, exclusive lock,
// load 2.9 to 5): blur job of 20 pictures 481 and 535 -> 263 and 267 ms, at one thread 4487 and
// 5574 -> 2466 and 2768 ms (9.3x and 10.4x -> 9.4x and 10.4x); one picture 28.4 and 27.4 -> 15.8
// and 11.2 ms, at one thread 178 and 194 -> 79 and 112 ms (6.3x and 7.1x -> 5.0x and 10.0x);
// previews of 1920 x 1080 1921 and 2081 -> 2133 and 2024 us (x_shrink 1.54 and 1.48 -> 1.49 and
// 1.15).
// Before -> after the filters' small pictures' costs were cut (the same program with the old and the
// new pixel library, one thread pinned to eight cores under the shared lock, medians of three,
// load average 11.7 to 14.5 from builds outside the lock; earlier pairs at load 2.5 to 3 gave the
// same shares): the 22 effects on the 32 x 32 source one after another 419 -> 263 us (382 and 453
// -> 284 and 272 in two earlier pairs). Per effect, in the page's order: negative 1.3 -> 1.4,
// grey 4.8 -> 5.1, dither 20 -> 21, adaptive threshold 67 -> 59 (its two 65-tap float passes are
// three fifths of it and must keep their order of adds), Filter 41, 45, 44 14.8, 14.3, 14.6 ->
// 10.9, 11.2, 11.5, unsharp mask 41 -> 30, noise 8.9 -> 8.2, Filter 46 14.9 -> 12.2, median 25 ->
// 6.2, erode and dilate 18.7 and 18.2 -> 7.1 and 6.9, contour 11.5 -> 10.1, jitter 9.4 -> 6.4,
// text blur 48 -> 21, the five colour tones 16.4 to 18.0 -> 6.3 to 6.7, Filter 40 13.6 -> 11.9.
// The colour tones had worked out a colour per pixel rather than per luma, the text blur and the
// jitter asked QImage for rows at every pixel, and Filter's edge columns, the median's and the
// minimum and maximum windows' column passes and the unsharp mask's mix went a byte at a time.
// Previews of 1920 x 1080 on the whole machine under the exclusive lock, three pairs at load 2.3 to
// 3.5, old -> new: 2600, 3103 and 2620 -> 2310, 2637 and 1518 us, x_shrink 1.44, 1.41 and 1.11 ->
// 1.20, 1.28 and 1.22; the 22 effects on this thread 398, 377 and 415 -> 275, 239 and 155 us; the
// shrink alone (BM_ShrinkToPreview) 843, 1059 and 683 -> 736, 968 and 647 us. An earlier three
// pairs at load 4.2 to 5.1 gave x_shrink 1.10, 1.47 and 1.01 -> 1.22, 1.12 and 0.97 with the shrink
// alone taking 1.1 to 8.0 ms: on a busy machine the job's thread hand-offs and its shrink on the
// worker's team of threads decide the ratio, not the effects. The job takes some 1.3 ms more than
// a shrink and the effects alone, and the yardstick timed after the jobs twice BM_ShrinkToPreview,
// likely because with the worker's team beside this thread's libgomp has more threads than
// processors and lets idle ones sleep almost at once, so that each region wakes its team: with
// 4 threads on eight cores (both teams within the processors, load 6) the previews took 3.0 and
// 3.7 ms against the shrink alone's 2.7 and 2.8. Timed inside the job (a
// temporary probe, 8 threads pinned to eight cores, load 2.5), the job's shrink took 1.8 ms against
// the yardstick's 1.1 in the quieter of two runs, the 22 effects after it 283 to 374 us (215 to 265
// on this thread alone); spinning the teams for ever (OMP_WAIT_POLICY=active, 2.9 against 1.4 ms)
// or never (passive, 3.7 against 5.5) measured no better, and the job copies no pixels (the
// request's copy shares them) that could be taken out.
// The merged program (these changes with the listing's of the same day) against the day's start,
// whole machine, exclusive lock, three pairs at load 1.7 to 3.2 on a host whose threads were slow
// to wake (the shrink alone 5.6 to 8.5 ms, its processor time about 0.1 ms; the plain OpenMP
// loops of bench/ImageOps_bench in the same minutes: multiply-adds 4.3x, dependent chains 5.9x,
// memcpy 3.1x on sixteen threads), old -> new: blur job of 20 pictures 630, 491 and 449 -> 462,
// 435 and 465 ms, at one thread 4058, 4016 and 4584 -> 3185, 2974 and 3344 ms (6.4x, 8.2x, 10.2x
// -> 6.9x, 6.8x, 7.2x); one picture 62.9, 51.3 and 52.0 -> 39.7, 33.0 and 29.8 ms, at one thread
// 168, 147 and 144 -> 84.2, 83.9 and 83.7 ms (2.7x, 2.9x, 2.8x -> 2.1x, 2.5x, 2.8x); in-place
// saves 310, 307 and 331 -> 381, 349 and 325 ms against 371, 333 and 304 -> 284, 310 and 275 ms
// (0.84x, 0.92x, 1.09x -> 1.34x, 1.13x, 1.18x); previews x_shrink 1.15, 1.70 and 1.01 -> 1.42,
// 1.35 and 1.09.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchApplication.h"
#include "BenchPhotos.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageCmdBuilders.h"
#include "Quorbel/taskpane/CToolBoxButton.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CSaveManager.h"
#include "platform/image/CxImage.h"

namespace {

// Counts the ends of jobs, as the main frame's progress object hears them. The user-interface thread
// sleeps until the worker posts to it, as in the program's event loop, so it takes no core from the
// pixel operations' threads.
class JobEnds : public AppServices {
public:
    JobEnds() { SetAppServices(this); }
    ~JobEnds() override { SetAppServices(nullptr); }
    QString GetNewDocTitle() override { return QStringLiteral("Untitled"); }
    void SetFrameProgress(long value) override { ended += value == 101; }
    void WaitFor(int jobs) {
        while (ended < jobs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    int ended = 0;
};

using Items = std::vector<std::unique_ptr<CItemFile>>;

ItemPtrArray* TargetsOf(const Items& items) {
    auto* targets = new ItemPtrArray;
    for (const auto& item : items)
        targets->append(item.get());
    return targets;
}

void BM_BlurJob(benchmark::State& state) {
    BenchApplication();
    JobEnds frame;
    CProcessManager manager;
    const QImage photo = PatternPhoto(4000, 3000, 0);
    Items items;
    for (int i = 0; i < state.range(0); ++i)
        items.emplace_back(CItemFileFromFolderAndName("/pictures", QStringLiteral("b%1.jpg").arg(i)));
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& item : items) {
            item->ClearEditHistory();
            item->SetCommand(nullptr);
            item->SetThumbnail(new CxImage(photo), true);
        }
        state.ResumeTiming();
        manager.PostJob(UM_PROCESS_EFFECT, TargetsOf(items), BuildPlainCmd(41).release());
        frame.WaitFor(frame.ended + 1);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlurJob)->Arg(20)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Twenty edited 12-megapixel JPEGs of one folder, already backed up.
struct SaveFolder {
    SaveFolder() {
        const QImage photo = PatternPhoto(4000, 3000, 5);
        for (int i = 0; i < 20; ++i) {
            CxImage picture(photo);
            picture.SetJpegQuality(90);
            picture.Save(dir.filePath(QStringLiteral("s%1.jpg").arg(i)), CXIMAGE_FORMAT_JPG);
            items.emplace_back(CItemFileFromFolderAndName(dir.path(), QStringLiteral("s%1.jpg").arg(i)));
            items.back()->RefreshFileStatus();
            items.back()->SetImageEdited(1);
            edited.push_back(std::make_unique<CxImage>(PatternPhoto(4000, 3000, i)));
        }
    }
    void Edit() {
        for (size_t i = 0; i < items.size(); ++i) {
            CItemFile* item = items[i].get();
            item->SetWidth(4000);
            item->SetHeight(3000);
            item->PushEditState(edited[i].get(), 1);
            item->SetFullSizeEdit(1);
            item->SetWorkImage(new CxImage(*edited[i]), true);
        }
    }
    QTemporaryDir dir;
    Items items;
    std::vector<std::unique_ptr<CxImage>> edited;
};

void BM_SaveInPlace(benchmark::State& state) {
    BenchApplication();
    JobEnds frame;
    CSaveManager manager;
    SaveFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.Edit();
        state.ResumeTiming();
        manager.SaveItems(TargetsOf(folder.items));
        frame.WaitFor(frame.ended + 1);
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_SaveInPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: the same encodes, each written with one unflushed write to a new file.
void BM_EncodeToNewFiles(benchmark::State& state) {
    SaveFolder folder;
    for (auto _ : state) {
#pragma omp parallel for schedule(static)
        for (int i = 0; i < 20; ++i) {
            CxImage picture(*folder.edited[i]);
            picture.SetJpegQuality(90);
            QByteArray data;
            picture.Encode(data, CXIMAGE_FORMAT_JPG);
            QFile file(folder.dir.filePath(QStringLiteral("new%1.jpg").arg(i)));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(data);
        }
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_EncodeToNewFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The command identifiers of the page's 22 buttons, in their order.
constexpr UINT kPreviewButtons[] = {33210, 33211, 33213, 33214, 33257, 33259, 33260, 33261,
                                    33263, 33265, 33267, 33268, 33269, 33270, 33271, 33273,
                                    33284, 33285, 33288, 33300, 33301, 33439};

// The page's 22 buttons and a picture of the given size as the item's current one.
struct PreviewPage {
    explicit PreviewPage(int width, int height) {
        for (UINT id : kPreviewButtons) {
            owned.push_back(std::make_unique<CToolBoxButton>(id, int(owned.size()), nullptr));
            buttons.append(owned.back().get());
        }
        item.reset(CItemFileFromFolderAndName("/pictures", "e.jpg"));
        item->SetThumbnail(new CxImage(PatternPhoto(width, height, 3)), true);
    }
    std::vector<std::unique_ptr<CToolBoxButton>> owned;
    QList<EffectPreviewTarget*> buttons;
    std::unique_ptr<CItemFile> item;
};

// Mean seconds of one call of run over at least a fifth of a second.
template <class Run> double SecondsPerCall(Run&& run) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int calls = 0;
    do {
        run();
        ++calls;
    } while (Clock::now() - start < std::chrono::milliseconds(200));
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// x_shrink: the time of the 22 previews against one QIShrink of the picture to 32 x 32 on this
// thread, timed after them.
void BM_EffectPreviews(benchmark::State& state) {
    BenchApplication();
    PreviewPage page(int(state.range(0)), int(state.range(1)));
    CEffectsManager manager(&page.buttons);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        manager.RequestPreviews(page.item.get());
        WaitForWorkerIdle(manager.GetThread()->Ready());
    }
    const double previews = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                            double(state.iterations());
    const double shrink = SecondsPerCall([&] {
        CxImage out;
        page.item->GetCurrentImage()->QIShrink(32, 32, &out);
        benchmark::DoNotOptimize(out);
    });
    state.counters["x_shrink"] = previews / shrink;
}
BENCHMARK(BM_EffectPreviews)
    ->Args({1920, 1080})
    ->Args({160, 120})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The 32 x 32 preview source of a 1920 x 1080 picture, as the worker makes it.
const CxImage& PreviewSource() {
    static const CxImage source = [] {
        CxImage picture(PatternPhoto(1920, 1080, 3)), out;
        picture.QIShrink(32, 32, &out);
        return out;
    }();
    return source;
}

// One button's effect on the preview source, on this thread; the argument is the button's place
// on the page.
void BM_PreviewEffect(benchmark::State& state) {
    const UINT identifier = kPreviewButtons[state.range(0)];
    for (auto _ : state) {
        std::unique_ptr<CxImage> preview(BuildEffectPreview(&PreviewSource(), identifier));
        benchmark::DoNotOptimize(preview);
    }
    state.SetLabel(std::to_string(identifier));
}
BENCHMARK(BM_PreviewEffect)->DenseRange(0, 21)->Unit(benchmark::kMicrosecond);

// The 22 effects one after another on the preview source, on this thread, as the job makes them.
void BM_PreviewEffects(benchmark::State& state) {
    for (auto _ : state) {
        for (UINT identifier : kPreviewButtons) {
            std::unique_ptr<CxImage> preview(BuildEffectPreview(&PreviewSource(), identifier));
            benchmark::DoNotOptimize(preview);
        }
    }
}
BENCHMARK(BM_PreviewEffects)->Unit(benchmark::kMicrosecond);

void BM_ShrinkToPreview(benchmark::State& state) {
    CxImage picture(PatternPhoto(int(state.range(0)), int(state.range(1)), 3));
    for (auto _ : state) {
        CxImage out;
        picture.QIShrink(32, 32, &out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ShrinkToPreview)
    ->Args({1920, 1080})
    ->Args({160, 120})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
