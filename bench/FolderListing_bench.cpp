// Listing a photographer's folder through the list model (CItemFolder::Load): every child with
// its display name, type name, icon, size, times and attributes, in the folder's saved order.
// Measured against a bare walk of the same folder in the same run (ListingFolder.h): "x_walk" is
// the load's time over the walk's, "bytes_per_item" the heap the listed items hold. Warm: the
// folder is in the page cache and the type and icon caches are filled. Goal: within 2x the walk,
// the same ratio at 10,000 and at 100,000 entries.
// Release build, machine shared with seven builds: 21.5x the walk at 10,000 and 20.6x at 100,000
// with 2.3 KB per item when every item was set up from its path; 3.3x at both sizes with 2.0 KB
// since the walk's status and the folder's facts are taken once. -O2, machine shared with several
// builds: 4.4x and 4.0x (another run 3.4x and 2.6x) before an item-ID list's path was decoded in
// one piece and a name's type was kept by its extension; 3.0x and 3.3x, then 2.7x and 2.9x in a run
// where the walk itself took three times as long. The load's own instructions (callgrind, three
// loads of 10,000): 628 million before, 458 million after; the walk's system calls are not counted
// there, so that count is no ratio to the walk. Since the walk leaves out the read-only check
// (an access call per child), the items take their path and name from the walk and are smaller
// (992 bytes, the cell parts kept apart until drawn): 2.4x and 2.5x before, 1.9x and 1.8x after,
// with 2.0 KB and then 1.7 KB per item (-O2, machine shared with several builds); the old and the
// new program run one after the other on a machine at twice its cores' load: 2.6x to 3.7x before,
// 2.0x to 2.9x after, the walk itself taking up to twice as long as on the quieter machine.
// Before and since the name map enters a key with one lookup and a child's location takes the
// lists the walk made for it (release, old and new program one after the other pinned to three
// cores, load 3.4 to 5.3, two rounds each): 1.8x and 1.9x, 1.7x and 2.2x before; 1.7x and 1.8x,
// 1.8x and 1.7x after; 1.70 and 1.71 KB per item before, 1.71 and 1.72 KB after.
// Before and since the name map has room for every child before it fills (a profile of the
// catalogue folder's second visit showed its rehashing as half of the time spent entering keys):
// release, old and new program one after the other pinned to five cores, two rounds at load 2.8
// to 3.3 and two at 2.2 to 4.8. At 10,000 entries 1.91x, 1.92x, 2.00x and 2.08x before, 1.51x,
// 1.88x, 1.86x and 1.81x after; at 100,000 1.86x, 1.88x, 2.06x and 2.05x before, 1.63x, 1.66x,
// 1.82x and 1.70x after; 1.72 KB per item before, 1.70 KB after.
// The merged program, whole machine, four runs at load 1 to 11: 1.70x, 1.88x, 1.78x and 1.76x at
// 10,000; 1.95x, 1.84x, 1.86x and 1.68x at 100,000; 1.70 KB per item.
// Before and since a large folder's entries are read on several threads (a thread for each 2,048
// of them, the names sorted by their bytes before their status is read): release, whole machine,
// the old and the new program one after the other three times (load 1.3 to 7 from the host; the
// walk itself took 19 to 48 ms at 10,000 within minutes), medians: 1.81x -> 1.17x at 10,000 (runs
// 1.76x, 1.90x, 1.81x -> 1.28x, 1.17x, 1.11x) and 1.91x -> 1.12x at 100,000 (1.93x, 1.91x, 1.79x
// -> 1.12x, 1.14x, 1.11x); 1.70 KB per item, unchanged.
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBPath.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "bench/BenchApplication.h"
#include "bench/ListingFolder.h"

namespace {

const ListingFolder& FolderOf(int files) {
    static std::map<int, std::unique_ptr<ListingFolder>> folders;
    auto& folder = folders[files];
    if (!folder)
        folder = std::make_unique<ListingFolder>(files, 20);
    return *folder;
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_FolderLoad(benchmark::State& state) {
    BenchApplication();
    const ListingFolder& folder = FolderOf(int(state.range(0)));
    LPITEMIDLIST list = nullptr;
    g_oShellHelper.GetIDListFromPath(folder.Path(), list);
    CDBPath record;
    double loadSeconds = 0, walkSeconds = 0, bytesPerItem = 0;
    int items = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(WalkFolder(folder.Path()));
        walkSeconds += Seconds(std::chrono::steady_clock::now() - started);

        const std::size_t before = mallinfo2().uordblks;
        started = std::chrono::steady_clock::now();
        auto source = std::make_unique<CItemFolder>(list, nullptr);
        source->SetOrderRecord(&record);
        source->Load(CItemFolder::kFilterAllFiles, nullptr);
        loadSeconds += Seconds(std::chrono::steady_clock::now() - started);
        items = source->GetCount();
        bytesPerItem = double(mallinfo2().uordblks - before) / std::max(items, 1);
        state.PauseTiming();
        source.reset();
        state.ResumeTiming();
    }
    g_oShellHelper.FreeITEMID(list);
    state.counters["items"] = items;
    state.counters["walk_ms"] = 1000 * walkSeconds / double(state.iterations());
    state.counters["load_ms"] = 1000 * loadSeconds / double(state.iterations());
    state.counters["x_walk"] = loadSeconds / walkSeconds;
    state.counters["bytes_per_item"] = bytesPerItem;
}
BENCHMARK(BM_FolderLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
