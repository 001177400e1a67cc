// Listing a folder of 10,000 entries as the browser does: every child with its display name, its
// type name and its icon index. Warm: the folder is in the page cache and the type and icon
// caches are filled, as they are for every folder after the first.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/BenchApplication.h"
#include "platform/shell/ShellFolder.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr int kEntries = 10000;

const QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        const char* extensions[] = {".jpg", ".JPG",  ".png", ".cr2", ".nef",
                                    ".tif", ".webp", ".mp4", ".xmp", ".txt"};
        for (int i = 0; i < kEntries; ++i) {
            if (i % 50 == 0) {
                QDir().mkdir(dir.path() + QStringLiteral("/folder %1").arg(i));
                continue;
            }
            QFile file(dir.path() + QStringLiteral("/IMG_%1").arg(i, 5, 10, QLatin1Char('0')) +
                       extensions[i % 10]);
            file.open(QIODevice::WriteOnly);
        }
        made = true;
    }
    return dir;
}

void EnumerateWithNamesTypesAndIcons(benchmark::State& state) {
    BenchApplication();
    const auto folder = ShellFolder::BindToPath(Folder().path());
    for (auto _ : state) {
        const QList<ShellChild> children =
            folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
        qint64 sum = 0;
        for (const ShellChild& child : children) {
            LPITEMIDLIST relative = folder->ChildList(child);
            QString display;
            folder->GetDisplayNameOf(relative, SHGDN_NORMAL, display);
            const bool isFolder = child.attributes & SFGAO_FOLDER;
            const ShellTypeInfo type = ShellTypeOf(child.name, isFolder);
            sum += display.size() + type.typeName.size() + type.iconIndex;
            ShellFree(relative);
        }
        benchmark::DoNotOptimize(sum);
        state.counters["entries"] = double(children.size());
    }
}
BENCHMARK(EnumerateWithNamesTypesAndIcons)->Unit(benchmark::kMillisecond);

} // namespace
