// The catalogue's row writers and folder look-ups at the sizes a photographer's folders reach:
// - the rows of a folder of 10,000 files inserted from its items (goal: under 0.5 s);
// - the folder id of a ten-level path in a catalogue of 100,000 folder rows (goal: under 5 ms).
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "bench/BenchApplication.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kFolderRows = 100000;
constexpr int kLevels = 10;

class Catalogue {
public:
    Catalogue() {
        BenchApplication();
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        CDBManager2::Initialize();
    }
    ~Catalogue() { CDBManager2::DeleteInstance(); }
    CDBManager2& Manager() { return *CDBManager2::GetInstance(); }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

void BM_InsertFolderFileRows(benchmark::State& state) {
    Catalogue catalogue;
    const QString folder = catalogue.Path("Photos");
    QDir().mkpath(folder);
    CItemFolderSQL source(folder, &catalogue.Manager(),
                          catalogue.Manager().GetFolderId(folder, nullptr, true), nullptr);
    for (int i = 0; i < kFiles; ++i) {
        CItemFile* item = CItemFileFromFolderSource(
            &source, folder, QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')), nullptr);
        item->SetFileSize(3000000 + i);
        item->SetModifiedTime(1700000000LL + i);
        item->SetCreatedTime(1700000000LL + i);
        item->SetAccessedTime(1700000000LL + i);
        item->SetAttributes(0x20);
        source.AddItem(item);
    }
    for (auto _ : state) {
        if (!catalogue.Manager().InsertFolderFileRows(&source, 0, kFiles))
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// The path's own rows, then siblings at every level until the table holds 100,000 rows, so each
// step of the walk looks its name up among 10,000 others under the same parent.
void BM_GetFolderIdOfADeepPath(benchmark::State& state) {
    Catalogue catalogue;
    CDBManager2& manager = catalogue.Manager();
    QString relative;
    for (int level = 0; level < kLevels; ++level)
        relative += QStringLiteral("level %1/").arg(level);
    const QString path = catalogue.Path(relative.chopped(1));
    QDir().mkpath(path);
    const qint64 id = manager.GetFolderId(path, nullptr, true);
    {
        CppSQLite3DB& db = manager.GetDB();
        CDBMonitor guard(&db);
        CppSQLite3Statement parents =
            db.CompileStatement("SELECT folder_root_id, folder_parent_id FROM qb_folder ORDER BY folder_id;");
        QList<std::pair<qint64, qint64>> levels;
        for (CppSQLite3Query q = parents.ExecQuery(); !q.Eof(); q.NextRow())
            levels.append({q.GetInt64Field("folder_root_id"), q.GetInt64Field("folder_parent_id")});
        CppSQLite3Statement insert = db.CompileStatement(
            "INSERT INTO qb_folder (folder_name, folder_root_id, folder_parent_id, folder_type, folder_attr, "
            "folder_sort, folder_exclude) VALUES (?1, ?2, ?3, 0, 0, 0, 0);");
        const int perLevel = (kFolderRows - int(levels.size())) / int(levels.size()) + 1;
        for (const auto& [root, parent] : levels) {
            for (int i = 0; i < perLevel; ++i) {
                insert.BindText(1, QStringLiteral("sibling %1").arg(i));
                insert.BindInt64(2, root);
                insert.BindInt64(3, parent);
                insert.ExecUpdate();
            }
        }
    }
    state.counters["folder rows"] = manager.GetDB().ExecScalar("SELECT COUNT(*) FROM qb_folder;");
    for (auto _ : state) {
        if (manager.GetFolderId(path) != id)
            state.SkipWithError("wrong id");
    }
}

} // namespace

BENCHMARK(BM_InsertFolderFileRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFolderIdOfADeepPath)->Unit(benchmark::kMicrosecond);
