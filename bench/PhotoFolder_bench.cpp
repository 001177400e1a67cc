// The viewer's folder list of a large folder: PhotoFolder::Scan of 20,000 pictures and the
// FindOrAdd of the last one, as opening its last picture does. Measured against a bare readdir of
// the same folder in the same run, keeping regular files by d_type and their extension by
// ImageTypeFromPath: "x_bare" is the list's time over the bare walk's; "enum_ms" is the folder walk
// the scan makes, alone. Warm: the folder is in the page cache. Goal: within 2x.
#include <benchmark/benchmark.h>
#include <chrono>
#include <dirent.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Quorbel/image/ImageFiles.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoItem.h"
#include "platform/shell/ShellFolder.h"

namespace {

constexpr int kFiles = 20000;

const QString& FolderPath() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < kFiles; ++i) {
            QFile file(dir.filePath(QString::asprintf("p%05d.jpg", i)));
            file.open(QIODevice::WriteOnly);
        }
        made = true;
    }
    static const QString path = dir.path();
    return path;
}

int BareWalk(const QString& path) {
    DIR* dir = opendir(QFile::encodeName(path).constData());
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && entry->d_type == DT_REG &&
            ImageTypeFromPath(QFile::decodeName(entry->d_name)) != 0)
            ++count;
    }
    closedir(dir);
    return count;
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void BM_PhotoFolderScan(benchmark::State& state) {
    const QString& path = FolderPath();
    double scanSeconds = 0, bareSeconds = 0, enumSeconds = 0;
    int items = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareWalk(path));
        bareSeconds += Seconds(std::chrono::steady_clock::now() - started);

        started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ShellFolder::BindToPath(path)->EnumObjects(
            SHCONTF_NONFOLDERS | SHCONTF_WITHOUTREADONLY | SHCONTF_WITHOUTSTATUS));
        enumSeconds += Seconds(std::chrono::steady_clock::now() - started);

        started = std::chrono::steady_clock::now();
        auto folder = std::make_unique<QuorbelEye::PhotoFolder>(path, nullptr);
        folder->Scan();
        benchmark::DoNotOptimize(folder->FindOrAdd(QString::asprintf("p%05d.jpg", kFiles - 1)));
        scanSeconds += Seconds(std::chrono::steady_clock::now() - started);
        items = folder->GetCount();
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    state.counters["bare_ms"] = 1000 * bareSeconds / double(state.iterations());
    state.counters["scan_ms"] = 1000 * scanSeconds / double(state.iterations());
    state.counters["enum_ms"] = 1000 * enumSeconds / double(state.iterations());
    state.counters["x_bare"] = scanSeconds / bareSeconds;
}
BENCHMARK(BM_PhotoFolderScan)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
