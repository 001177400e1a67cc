// A catalogue folder opened as the browser opens it: the first load of a folder of 10,000
// pictures (the listing and one insert transaction), a second load of the unchanged folder (the
// rows matched to the disk, nothing written), and the listing query of one folder of 1,000 rows
// in a catalogue of 200,000. Warm: the folder is in the page cache and the type and icon caches
// are filled. Goals: under 2 s, under 1 s and under 50 ms.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "bench/BenchApplication.h"

namespace {

constexpr int kFiles = 10000;

class Catalogue {
public:
    Catalogue() {
        BenchApplication();
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        CDBManager2::Initialize();
        m_folder = m_dir.path() + "/pictures";
        QDir().mkpath(m_folder);
        const char* extensions[] = {".jpg", ".JPG", ".png", ".tif", ".webp"};
        for (int i = 0; i < kFiles; ++i) {
            QFile file(m_folder + QStringLiteral("/IMG_%1").arg(i, 5, 10, QLatin1Char('0')) +
                       extensions[i % 5]);
            file.open(QIODevice::WriteOnly);
        }
    }
    ~Catalogue() { CDBManager2::DeleteInstance(); }
    CDBManager2& Manager() { return *CDBManager2::GetInstance(); }
    qint64 FolderId() { return Manager().GetFolderId(m_folder, nullptr, true); }

    // A fresh source loaded as the file list loads it; the number of items listed.
    int Load() {
        LPITEMIDLIST list = nullptr;
        g_oShellHelper.GetIDListFromPath(m_folder, list);
        CItemFolderSQL source(list, FolderId());
        g_oShellHelper.FreeITEMID(list);
        source.Load(0x20 | 0x40, nullptr);
        return source.GetCount();
    }
    void Forget() {
        Manager().GetDB().ExecUpdate(
            QStringLiteral("DELETE FROM qb_file WHERE file_folder_id=%1;").arg(FolderId()));
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

void BM_FirstLoad(benchmark::State& state) {
    Catalogue catalogue;
    catalogue.Load();
    for (auto _ : state) {
        state.PauseTiming();
        catalogue.Forget();
        state.ResumeTiming();
        state.counters["items"] = catalogue.Load();
    }
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnchangedLoad(benchmark::State& state) {
    Catalogue catalogue;
    catalogue.Load();
    for (auto _ : state)
        state.counters["items"] = catalogue.Load();
}
BENCHMARK(BM_UnchangedLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListingQuery(benchmark::State& state) {
    QTemporaryDir dir;
    theApp.SetUpPaths(dir.path(), dir.path(), "Halvenor", "Quorbel", "1.0");
    CDBManager2::Initialize();
    CppSQLite3DB& db = CDBManager2::GetInstance()->GetDB();
    {
        CDBMonitor guard(&db);
        CppSQLite3Statement insert = db.CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_size, file_dt_modified, file_attr, "
            "file_index, "
            "file_stack_index, file_item_type) VALUES (?1, ?2, 1000, 1600000000, 32, ?3, -1, 0);");
        for (int row = 0; row < 200000; ++row) {
            insert.BindText(1, QStringLiteral("IMG_%1.jpg").arg(row));
            insert.BindInt64(2, row % 200 + 1);
            insert.BindInt(3, row / 200);
            insert.ExecUpdate();
            insert.Reset();
        }
    }
    for (auto _ : state) {
        CppSQLite3Query q = db.ExecQuery(
            "SELECT * FROM qb_file WHERE file_folder_id=77 AND file_index!=-1 ORDER BY file_index;");
        int rows = 0;
        for (; !q.Eof(); q.NextRow())
            rows += q.GetIntField("file_index") >= 0;
        state.counters["rows"] = rows;
    }
    CDBManager2::DeleteInstance();
}
BENCHMARK(BM_ListingQuery)->Unit(benchmark::kMillisecond);

} // namespace
