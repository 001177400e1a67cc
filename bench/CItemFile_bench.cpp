// The file items of a folder of 10,000 entries as a listing makes and sorts them: each item from
// its listing record, then the questions a sort and a redraw ask of every item (folder or file,
// path, unique key, date and size texts). Warm: the folder is in the page cache.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/FileFindData.h"

namespace {

constexpr int kEntries = 10000;

const QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < kEntries; ++i) {
            if (i % 50 == 0) {
                QDir().mkdir(dir.path() + QStringLiteral("/folder %1").arg(i));
                continue;
            }
            QFile file(dir.path() + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
        }
        made = true;
    }
    return dir;
}

std::vector<std::unique_ptr<CItemFile>> MakeItems(const QString& folder, const QStringList& names) {
    std::vector<std::unique_ptr<CItemFile>> items;
    items.reserve(names.size());
    for (const QString& name : names) {
        FileFindData record;
        std::unique_ptr<CItemFile> item(CItemFileFromFolderAndName(folder, name));
        if (ReadFileFindData(item->GetPath(), record))
            item->SetFromFindData(&record);
        items.push_back(std::move(item));
    }
    return items;
}

void BM_MakeItemsFromListing(benchmark::State& state) {
    const QString folder = Folder().path();
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeItems(folder, names));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_MakeItemsFromListing)->Unit(benchmark::kMillisecond);

void BM_SortQuestions(benchmark::State& state) {
    const QString folder = Folder().path();
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto items = MakeItems(folder, names);
    ItemKeyMap keys;
    for (auto _ : state) {
        int folders = 0;
        for (const auto& item : items) {
            folders += item->IsFolder();
            benchmark::DoNotOptimize(item->GetPath());
            benchmark::DoNotOptimize(item->GetUniqueKey(&keys));
            benchmark::DoNotOptimize(item->GetModifiedText());
            benchmark::DoNotOptimize(item->GetSizeText());
        }
        benchmark::DoNotOptimize(folders);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_SortQuestions)->Unit(benchmark::kMillisecond);

} // namespace
