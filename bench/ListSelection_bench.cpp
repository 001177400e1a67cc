// The file list's selection commands and picture query on 50,000 entries, every one selected
// before each run: SelectAllImages, InvertSelection and GetSelectedImages (goal: under 30 ms
// each, one selection change per command). The yardsticks do the same work in plain Qt and
// plain loops in the same process: one QItemSelectionModel::select of the same ranges over a
// count-only model, and a loop over the items asking each whether it is a picture.
//   build/release/bench/ListSelection_bench
// Release build, 8 cores, load average 10-14 (other builds running): SelectAllImages 31.4 ms wall,
// 26.5 ms CPU; InvertSelection 0.97 ms; GetSelectedImages 19.9 ms; one selection change each.
// Yardsticks: plain Qt selecting the same 25,000 rows 5.8 ms, the plain loop of pictures 9.8 ms.
#include <QAbstractListModel>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "bench/BenchApplication.h"

namespace {

constexpr int kItems = 50000;

// Every other entry a picture, made once over empty files of a folder of the benchmark's own (an
// item of a missing file asks the file system again on every question).
QList<CItemFile*>& Pool() {
    static QTemporaryDir folder;
    static QList<CItemFile*> pool;
    if (pool.isEmpty())
        for (int i = 0; i < kItems; ++i) {
            const QString name =
                QStringLiteral("IMG_%1.%2").arg(i, 6, 10, QLatin1Char('0')).arg(i % 2 ? "txt" : "jpg");
            QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
            CItemFile* item = CItemFileFromFolderAndName(folder.path(), name);
            item->SetPosition(i);
            // Filled once, as a listing fills them.
            item->SetShellAttributes(0);
            pool.append(item);
        }
    return pool;
}

class PoolSource : public CItemFolder {
public:
    PoolSource(const QString& path, QObject* owner) : CItemFolder(path, owner) {}
    ~PoolSource() override { m_items = QList<CItemFile*>(); }
    QString GetFolderPath() override { return m_strPath; }
    bool Load(quint32, const QString*) override {
        m_items = Pool();
        return true;
    }
};

class PoolFactory : public ListSourceFactory {
public:
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        delete std::exchange(source, new PoolSource(path, owner));
        return 1;
    }
};

class BenchList : public CShellListCtrl {
protected:
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
};

CShellListCtrl& List() {
    BenchApplication();
    static PoolFactory factory;
    static BenchList* list = [] {
        ListSourceFactory::Install(&factory);
        auto* made = new BenchList;
        made->resize(1600, 1000);
        made->SetViewMode(CShellListCtrl::kThumbnails);
        made->BrowsePath(QStringLiteral("Bench:\\selection"));
        // The first question to an item reads its file; a listing has done that before any command.
        for (CItemFile* item : Pool())
            benchmark::DoNotOptimize(item->IsFolder() || item->IsImage() || item->GetExt().isEmpty());
        return made;
    }();
    return *list;
}

// Cleared first: a ClearAndSelect over a scattered selection is Qt's quadratic split.
void SelectEverything(QItemSelectionModel& selection) {
    const QAbstractItemModel* model = selection.model();
    selection.clearSelection();
    selection.select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, 0)),
                     QItemSelectionModel::Select);
}

template <typename Command> void RunCommand(benchmark::State& state, Command command) {
    CShellListCtrl& list = List();
    QItemSelectionModel& selection = *list.GetSelectionModel();
    int changes = 0;
    QObject::connect(&selection, &QItemSelectionModel::selectionChanged, &list, [&changes] { ++changes; });
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SelectEverything(selection);
        changes = 0;
        state.ResumeTiming();
        command(list);
        ++runs;
        state.PauseTiming();
        if (changes > 1)
            state.SkipWithError("more than one selection change");
        state.ResumeTiming();
    }
    QObject::disconnect(&selection, nullptr, &list, nullptr);
    state.counters["selected"] = double(list.GetSelectedPositions().size());
}

void BM_SelectAllImages(benchmark::State& state) {
    RunCommand(state, [](CShellListCtrl& list) { list.SelectAllImages(); });
}
BENCHMARK(BM_SelectAllImages)->Unit(benchmark::kMillisecond);

void BM_InvertSelection(benchmark::State& state) {
    RunCommand(state, [](CShellListCtrl& list) { list.InvertSelection(); });
}
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond);

void BM_GetSelectedImages(benchmark::State& state) {
    RunCommand(state, [](CShellListCtrl& list) {
        QList<CItemFile*> items;
        int jpegs = 0;
        list.GetSelectedImages(items, &jpegs);
        benchmark::DoNotOptimize(items.size());
    });
}
BENCHMARK(BM_GetSelectedImages)->Unit(benchmark::kMillisecond);

// Yardstick: plain Qt writing the pictures' rows (every other one) into an empty selection model
// over a count-only model, in one change. (Over a full selection Qt's own ClearAndSelect takes
// 10 s here: it splits the old range at every new one.)
class CountModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : kItems;
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

void BM_PlainQtSelectEveryOtherRow(benchmark::State& state) {
    BenchApplication();
    CountModel model;
    QItemSelectionModel selection(&model);
    for (auto _ : state) {
        state.PauseTiming();
        selection.clearSelection();
        state.ResumeTiming();
        QItemSelection rows;
        for (int row = 0; row < kItems; row += 2)
            rows.append(QItemSelectionRange(model.index(row, 0)));
        selection.select(rows, QItemSelectionModel::ClearAndSelect);
    }
}
BENCHMARK(BM_PlainQtSelectEveryOtherRow)->Unit(benchmark::kMillisecond);

// Yardstick: a loop over the items asking each whether it is a picture.
void BM_PlainLoopOfPictures(benchmark::State& state) {
    const QList<CItemFile*>& pool = Pool();
    for (auto _ : state) {
        QList<CItemFile*> items;
        for (CItemFile* item : pool)
            if (item->IsImage())
                items.append(item);
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(BM_PlainLoopOfPictures)->Unit(benchmark::kMillisecond);

} // namespace
