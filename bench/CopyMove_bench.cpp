// Copying a tree of 10,000 files of 10 KB on tmpfs through the file list, one file operation per
// file, and the same tree dropped on a folder tree's node, beside the bare copy of the same files
// (SafeFile::CopyFile in a loop: temporary file, flush, size check, rename); and the same tree
// onto a full copy of itself with Skip All, beside a bare existence test per file.
//   build/release/bench/CopyMove_bench
// Release build, shared machine at load average 20: the copy 3057 ms against the bare copy's
// 1793 ms (goal under 5 s); Skip All 199 ms against 82 ms of bare existence tests (goal under
// 1 s). Debug build with the sanitizers: the tree's drop 14725 ms against the list's 15423 ms in
// the same run (goal within 1.2x).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/ui/CFileReplaceDlg.h"
#include "bench/BenchApplication.h"
#include "platform/MessageBox.h"
#include "platform/shell/ItemIdList.h"
#include "platform/shell/SafeFile.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

QString Base() {
    static QTemporaryDir dir(QStringLiteral("/dev/shm/qb-copy-bench-XXXXXX"));
    return dir.path();
}

// The source tree, made once: 100 folders of 100 files of 10 KB.
const QString& Tree() {
    static const QString root = [] {
        const QString path = Base() + QStringLiteral("/tree");
        const QByteArray block(10 * 1024, 'x');
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = path + QStringLiteral("/f%1").arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                QFile file(folder + QStringLiteral("/pic%1.jpg").arg(i));
                file.open(QIODevice::WriteOnly);
                file.write(block);
            }
        }
        return path;
    }();
    return root;
}

QString FreshDestination() {
    static int counter = 0;
    const QString path = Base() + QStringLiteral("/dst%1").arg(counter++);
    QDir().mkpath(path);
    return path;
}

void BM_ListCopyTree(benchmark::State& state) {
    BenchApplication();
    CShellListCtrl list;
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination();
        state.ResumeTiming();
        CFileReplaceDlg dialog;
        QString target;
        benchmark::DoNotOptimize(list.CopyMoveFolderInto(dialog, target, destination, Tree(), false));
        state.PauseTiming();
        SafeFile::RemoveTree(destination);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListCopyTree)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same tree dropped on a folder tree's node, as a copy.
void BM_TreeDropTree(benchmark::State& state) {
    BenchApplication();
    CShellTreeCtrl tree;
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination();
        // A node of its own for the destination: the tree does not show the system's /dev.
        LPITEMIDLIST pidl = FolderIDListFromPath(destination);
        auto* node = new CShellTreeItem(MakeShellLocation(pidl), QStringLiteral("dst"));
        ShellFree(pidl);
        tree.addTopLevelItem(node);
        state.ResumeTiming();
        benchmark::DoNotOptimize(tree.DropFiles(node, {Tree()}, kDropEffectCopy));
        state.PauseTiming();
        if (!QFile::exists(
                destination +
                QStringLiteral("/tree/f%1/pic%2.jpg").arg(kFolders - 1).arg(kFilesPerFolder - 1))) {
            state.SkipWithError("the tree did not arrive");
            break;
        }
        delete node;
        SafeFile::RemoveTree(destination);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeDropTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareCopyTree(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination();
        state.ResumeTiming();
        for (int f = 0; f < kFolders; ++f) {
            const QString folder = destination + QStringLiteral("/tree/f%1").arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const QString name = QStringLiteral("/pic%1.jpg").arg(i);
                SafeFile::CopyFile(Tree() + QStringLiteral("/f%1").arg(f) + name, folder + name,
                                   SafeFile::Place::NoReplace);
            }
        }
        state.PauseTiming();
        SafeFile::RemoveTree(destination);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareCopyTree)->Unit(benchmark::kMillisecond)->Iterations(3);

const QString& FullCopy() {
    static const QString path = [] {
        BenchApplication();
        const QString destination = FreshDestination();
        CShellListCtrl list;
        CFileReplaceDlg dialog;
        QString target;
        list.CopyMoveFolderInto(dialog, target, destination, Tree(), false);
        return destination;
    }();
    return path;
}

void BM_ListSkipAllTree(benchmark::State& state) {
    BenchApplication();
    const QString destination = FullCopy();
    CShellListCtrl list;
    for (auto _ : state) {
        CFileReplaceDlg dialog;
        dialog.m_nChoice = kChoiceSkipAll;
        QString target;
        benchmark::DoNotOptimize(list.CopyMoveFolderInto(dialog, target, destination, Tree(), false));
    }
}
BENCHMARK(BM_ListSkipAllTree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareExistenceTests(benchmark::State& state) {
    const QString destination = FullCopy();
    for (auto _ : state) {
        int found = 0;
        for (int f = 0; f < kFolders; ++f)
            for (int i = 0; i < kFilesPerFolder; ++i)
                found += !SafeFile::IsFree(destination + QStringLiteral("/tree/f%1/pic%2.jpg").arg(f).arg(i));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareExistenceTests)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
