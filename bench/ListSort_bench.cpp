// Sorting a tab's list: 10,000 items by name in random, sorted and reversed order and by a column
// where all items are equal, and 100,000 items already in order by name (a large folder sorted
// again after a refresh). Each run sorts the same starting order.
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "bench/BenchApplication.h"

namespace {

enum Order { kRandom, kSorted, kReversed };

std::vector<std::unique_ptr<CItemFile>> MakeItems(int count, Order order) {
    std::vector<std::unique_ptr<CItemFile>> items;
    items.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<CItemFile>();
        item->SetDisplayName(QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        items.push_back(std::move(item));
    }
    if (order == kReversed)
        std::reverse(items.begin(), items.end());
    if (order == kRandom)
        std::shuffle(items.begin(), items.end(), std::mt19937(42));
    return items;
}

void SortList(benchmark::State& state, int count, Order order, int column) {
    BenchApplication();
    const auto items = MakeItems(count, order);
    for (auto _ : state) {
        state.PauseTiming();
        CItemFolder folder(nullptr);
        for (const auto& item : items)
            folder.AddItem(item.get());
        state.ResumeTiming();
        folder.Sort(column, true);
        state.PauseTiming();
        benchmark::DoNotOptimize(folder.GetItemAt(0));
        folder.DetachAllItems();
        state.ResumeTiming();
    }
}

void BM_Name10kRandom(benchmark::State& state) {
    SortList(state, 10000, kRandom, 1);
}
void BM_Name10kSorted(benchmark::State& state) {
    SortList(state, 10000, kSorted, 1);
}
void BM_Name10kReversed(benchmark::State& state) {
    SortList(state, 10000, kReversed, 1);
}
void BM_AllEqual10k(benchmark::State& state) {
    SortList(state, 10000, kRandom, 3014);
}
void BM_Name100kSorted(benchmark::State& state) {
    SortList(state, 100000, kSorted, 1);
}

BENCHMARK(BM_Name10kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Name10kSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Name10kReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllEqual10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Name100kSorted)->Unit(benchmark::kMillisecond);

} // namespace
