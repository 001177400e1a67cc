// The catalogue's two hot write paths: a folder's rows written in one guard, and a thumbnail pass
// reading and writing its rows in one transaction. Goal for each: under 0.5 s.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CThumbDBMonitor.h"
#include "Quorbel/shell/QuorbelApp.h"

namespace {

constexpr int kRows = 10000;

class Catalogue {
public:
    Catalogue() {
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        CDBManager2::Initialize();
    }
    ~Catalogue() { CDBManager2::DeleteInstance(); }
    CppSQLite3DB& DB() { return CDBManager2::GetInstance()->GetDB(); }

private:
    QTemporaryDir m_dir;
};

void BM_FileRowsInOneGuard(benchmark::State& state) {
    Catalogue catalogue;
    CppSQLite3DB& db = catalogue.DB();
    int folder = 0;
    for (auto _ : state) {
        ++folder;
        CDBMonitor guard(&db);
        CppSQLite3Statement insert = db.CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_type_id, file_size, file_dt_modified, "
            "file_dt_created, file_dt_accessed, file_is_readonly, file_is_hidden, file_is_directory, "
            "file_attr, "
            "file_index, file_stack_index, file_item_type) VALUES (?1, ?2, 1, ?3, ?4, ?4, ?4, 0, 0, 0, 32, "
            "?5, "
            "-1, 0);");
        for (int i = 0; i < kRows; ++i) {
            insert.BindText(1, QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
            insert.BindInt(2, folder);
            insert.BindInt64(3, 3000000 + i);
            insert.BindInt64(4, 1700000000LL + i);
            insert.BindInt(5, i);
            insert.ExecUpdate();
        }
        if (!guard.Commit())
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// One pass over a folder of 10,000 files: look each thumbnail up, and write the missing ones
// (every one on the first pass, as for a folder never seen; 4 KB of picture data each).
void BM_ThumbPassReadsAndWrites(benchmark::State& state) {
    Catalogue catalogue;
    const QSize size(160, 120);
    CppSQLite3DB* db = CDBManager2::GetInstance()->AcquireThumbConnection(size);
    const QByteArray picture(4096, '\x5a');
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        CThumbDBMonitor guard(db);
        CppSQLite3Statement find =
            db->CompileStatement("SELECT thumb_id, thumb_data FROM qb_thumb WHERE thumb_file_id=?1;");
        CppSQLite3Statement insert = db->CompileStatement(
            "INSERT INTO qb_thumb (thumb_file_id, thumb_image_width, thumb_image_height, thumb_image_bpp, "
            "thumb_width, thumb_height, thumb_dt, thumb_data) VALUES (?1, 4000, 3000, 24, 160, 120, ?2, "
            "?3);");
        for (int i = 0; i < kRows; ++i) {
            const qint64 fileId = qint64(pass) * kRows + i;
            find.BindInt64(1, fileId);
            const bool found = !find.ExecQuery().Eof();
            find.Reset();
            if (!found) {
                insert.BindInt64(1, fileId);
                insert.BindInt64(2, 1700000000LL + i);
                insert.BindBlob(3, picture.constData(), int(picture.size()));
                insert.ExecUpdate();
            }
        }
        if (!guard.Commit())
            state.SkipWithError("commit failed");
    }
    CDBManager2::GetInstance()->ReleaseThumbConnection(size, db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same pass with the release that follows it, which copies the pass's writes from the log
// into the file (on the worker, after the pass).
void BM_ThumbPassAndRelease(benchmark::State& state) {
    Catalogue catalogue;
    const QSize size(160, 120);
    const QByteArray picture(4096, '\x5a');
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        CppSQLite3DB* db = CDBManager2::GetInstance()->AcquireThumbConnection(size);
        {
            CThumbDBMonitor guard(db);
            CppSQLite3Statement insert =
                db->CompileStatement("INSERT INTO qb_thumb (thumb_file_id, thumb_data) VALUES (?1, ?2);");
            for (int i = 0; i < kRows; ++i) {
                insert.BindInt64(1, qint64(pass) * kRows + i);
                insert.BindBlob(2, picture.constData(), int(picture.size()));
                insert.ExecUpdate();
            }
        }
        CDBManager2::GetInstance()->ReleaseThumbConnection(size, db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_FileRowsInOneGuard)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ThumbPassReadsAndWrites)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ThumbPassAndRelease)->Unit(benchmark::kMillisecond)->Iterations(10);
