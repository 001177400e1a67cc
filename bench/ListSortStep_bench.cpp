// The whole step of sorting a tab's list of 50,000 items with 1,000 of them selected: the
// selection recorded, the source sorted, the selection restored and the list repainted, by name,
// by modified date and by an EXIF key (ISO, the EXIF already read). The yardstick is the source's
// own sort of the same items in the same process. Each run sorts the other way from the last, so
// every run starts from the order the last one left.
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/image/ExifInfo.h"
#include "bench/BenchApplication.h"

namespace {

constexpr int kCount = 50000;
constexpr int kSelected = 1000;

// An item whose EXIF record was read before.
class ExifItem : public CItemFile {
public:
    explicit ExifItem(int iso) { m_exif.isoEquivalent = iso; }
    ExifInfo* ReadExif() override { return &m_exif; }

private:
    ExifInfo m_exif;
};

QList<CItemFile*> MakeItems() {
    QList<CItemFile*> items;
    std::mt19937 random(7);
    for (int i = 0; i < kCount; ++i) {
        auto* item = new ExifItem(int(random() % 6400));
        // Distinct names in no order (7919 is prime to the count).
        const QString name =
            QStringLiteral("IMG_%1.jpg").arg(qint64(i) * 7919 % kCount, 6, 10, QLatin1Char('0'));
        item->SetFileName(name);
        item->SetDisplayName(name);
        item->SetModifiedTime(qint64(1600000000 + random() % 100000000));
        items.append(item);
    }
    return items;
}

class BenchSource : public CItemFolder {
public:
    BenchSource(const QString& path, QObject* owner) : CItemFolder(path, owner) {}
    QString GetFolderPath() override { return m_strPath; }
    QString GetDisplayName() override { return m_strPath; }
    bool Load(quint32, const QString*) override {
        for (CItemFile* item : MakeItems())
            AddItem(item);
        return true;
    }
};

class BenchFactory : public ListSourceFactory {
public:
    int OpenVirtualFolder(const QString& path, CItemFolder*& source, QObject* owner) override {
        delete std::exchange(source, nullptr);
        source = new BenchSource(path, owner);
        return 1;
    }
};

// The step without the thumbnail pass, which only posts its job.
class BenchList : public CShellListCtrl {
protected:
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
};

void SortStep(benchmark::State& state, int key) {
    BenchApplication();
    BenchFactory factory;
    ListSourceFactory::Install(&factory);
    {
        BenchList list;
        list.resize(1200, 800);
        list.SetViewMode(CShellListCtrl::kDetails);
        list.show();
        list.BrowsePath(QStringLiteral("Bench:\\sort"));
        QItemSelectionModel* selection = list.GetSelectionModel();
        for (int i = 0; i < kSelected; ++i)
            selection->select(selection->model()->index(i * (kCount / kSelected), 0),
                              QItemSelectionModel::Select);
        bool ascending = true;
        for (auto _ : state) {
            list.SortByColumn(key, ascending);
            ascending = !ascending;
        }
        state.counters["selected"] = double(list.GetSelectedPositions().size());
    }
    ListSourceFactory::Install(nullptr);
}

// The source's sort alone.
void SourceSort(benchmark::State& state, int key) {
    BenchApplication();
    BenchSource source(QStringLiteral("Bench:\\sort"), nullptr);
    source.Load(0, nullptr);
    bool ascending = true;
    for (auto _ : state) {
        source.Sort(key, ascending);
        ascending = !ascending;
    }
}

void BM_StepByName(benchmark::State& state) {
    SortStep(state, 1);
}
void BM_SourceByName(benchmark::State& state) {
    SourceSort(state, 1);
}
void BM_StepByModified(benchmark::State& state) {
    SortStep(state, 4);
}
void BM_SourceByModified(benchmark::State& state) {
    SourceSort(state, 4);
}
void BM_StepByIso(benchmark::State& state) {
    SortStep(state, 3006);
}
void BM_SourceByIso(benchmark::State& state) {
    SourceSort(state, 3006);
}

BENCHMARK(BM_StepByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepByModified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceByModified)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepByIso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceByIso)->Unit(benchmark::kMillisecond);

} // namespace
