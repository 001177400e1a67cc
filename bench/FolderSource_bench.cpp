// A catalogue folder opened as the browser opens it, measured against a bare walk of the same
// folder in the same run (ListingFolder.h; "x_walk" is the load's time over the walk's): the
// first load of a folder (the listing and one insert transaction) and a second load of the
// unchanged folder (the rows matched to the disk, nothing written), at 10,000 and 100,000
// entries. Then the virtual folders of a catalogue of 200,000 rows: a rating and a tag of 20,000
// files each, against the same SQL stepped alone ("x_sql"), and the listing query of one folder of
// 1,000 rows. Warm: the folder is in the page cache and the type and icon caches are filled.
// Goals: each load within 2x the walk, the second no slower than the first, the virtual folders
// within 2x their SQL, the same ratios at 10,000 and at 100,000; the listing query under 50 ms.
// Release build, machine shared with seven builds, before and since the walk's status and the
// per-extension types: first visit 10.4x and 15.6x the walk, now 4.0x and 3.7x; second visit
// 17.8x and 14.1x, now 4.5x and 5.1x; Rating:\3 15.1x its SQL, now 7.9x; TagId:\N 14.2x, now 5.6x.
// -O2, machine shared with several builds, before and since the path of an item-ID list is
// decoded in one piece and a type kept by its extension: first visit 4.4x and 3.7x, then 3.7x and
// 5.1x in a run where the walk took twice as long; under callgrind (time there follows the
// instructions) the first visit of 10,000 went from 39.5 s to 30.8 s, the second from 33.5 s to
// 31.9 s; Rating:\3 5.0x, then 6.3x, TagId:\N 6.2x, then 6.4x in that slower run. Before and
// since the walk's path and name are handed to the items, the columns are looked up once per
// query, the matching without case is read only when a row needs it and the virtual lists ask
// whether their files exist all at once (-O2, machine shared with several builds): first visit
// 3.2x and 3.1x, then 2.5x and 2.8x after the first of these steps and 3.0x and 3.4x after all
// of them on a busier machine (a quarter of it is SQLite inserting the rows); second visit 3.9x
// and 4.6x, then 2.7x and 3.7x; Rating:\3 6.0x, then 3.0x; TagId:\N 5.9x, then 3.0x. Old and new
// program one after the other on a machine at twice its cores' load: Rating:\3 5.5x and 2.6x,
// TagId:\N 5.4x and 2.9x. Before and since a row's numbers are read without asking their type, a
// second visit tries each row's file at the place after the last one matched (hashing the names
// only when that guess fails) and a child's location takes the lists the walk made for it:
// release, old and new program one after the other pinned to three cores, load 3.4 to 5.3, two
// rounds each. First visit 3.2x and 3.6x, 2.9x and 3.2x before; 3.1x and 3.9x, 2.9x and 3.2x
// after (SQLite's inserts alone take about as long as the walk at 100,000). Second visit 3.1x
// and 3.6x, 3.2x and 3.9x before; 2.8x and 3.0x, 2.5x and 2.9x after, and now quicker than the
// first visit at 100,000 (695 against 806 ms, 625 against 651 ms; before 792 against 759 ms,
// 788 against 626 ms). Rating:\3 3.1x and 3.1x before, 2.8x and 3.2x after; TagId:\N 3.1x and
// 3.1x before, 2.6x and 2.8x after (the SQL's own step is a third of the load; reading 25
// columns, each call taking the connection's lock, and asking the disk for 20,000 files are
// most of the rest). Two more rounds on a slower machine (the walk a third slower, load 3.0 to
// 3.6): second visit 3.4x and 4.9x, 3.4x and 4.6x before; 3.0x and 3.3x, 2.7x and 3.6x after,
// again no slower than the first visit at 100,000 (1,031 against 1,040 ms, 868 against 876 ms;
// before 1,488 against 979 ms, 1,118 against 802 ms); the other figures within the runs' spread.
// Before and since a row's columns and an inserted row's binds and step are taken under one hold
// of the connection's lock, and the second visit's name map has room for every child before it
// fills: release, old and new program one after the other pinned to five cores, load 2.2 to 4.8,
// two rounds each. First visit 3.9x and 3.2x, 3.1x and 4.0x before; 3.8x and 3.8x, 3.2x and 3.3x
// after, and in three more repetitions of each (load 1.7 to 2.6; medians) 3.3x and 3.7x, 3.3x
// and 3.7x before, 3.3x and 3.2x, 3.3x and 3.9x after: unchanged within the spread, as SQLite's
// own insert costs about as much as the walk at 100,000 (100,000 inserts of these rows by a bare
// C program with the same schema and journal take 240 to 380 ms, the walk 210 to 300 ms; several
// rows per INSERT and a larger page cache made no difference above that spread). Second visit
// 3.2x and 3.7x, 2.7x and 3.0x before; 2.7x and 3.3x, 2.5x and 3.0x after (medians of three:
// 3.3x and 3.4x, 2.5x and 3.6x before; 2.9x and 3.2x, 2.8x and 3.4x after); by profile, entering
// the keys of 100,000 items took half the time it did, and reading the rows' columns 7 % less.
// Rating:\3 3.2x and 3.1x before, 3.1x and 3.1x after; TagId:\N 3.0x and 2.9x before, 2.9x and
// 2.7x after. A rating folder's load by profile: the SQL's own step a third, making and filling
// the items a fifth (much of it page faults of freshly allocated items), learning which files
// exist a fifth (half of it the kernel listing their folder), the rows' paths a tenth.
// The merged program, whole machine, four runs at load 1 to 11: first visit 3.45x, 3.58x, 3.15x,
// 3.15x at 10,000 and 3.76x, 3.36x, 3.54x, 3.36x at 100,000; second visit 2.70x, 2.76x, 2.67x,
// 2.84x and 3.35x, 2.85x, 3.56x, 3.35x; Rating:\3 3.18x, 2.94x, 3.11x, 3.19x; TagId:\N 3.02x, 2.48x,
// 2.86x, 3.00x; the listing query 2.2 to 2.7 ms.
// Before and since the walk reads a large folder's entries on several threads, the new items are
// made on several threads, a second visit reads its rows on a thread of their own beside the walk,
// the new rows go in fifty to an INSERT (SQLite writes the AUTOINCREMENT counter back once per
// statement: 100,000 inserts by a bare C program with this schema take 337-375 ms one to a
// statement, 177-200 ms fifty to one), a virtual list makes the items of many rows on several
// threads and reads the folder of many of its files while its rows still come: release, whole
// machine, the old and the new program one after the other (three rounds, virtual lists five;
// load 1.3 to 4; the host's own speed drifted: the walk of 10,000 took 19 to 48 ms within
// minutes), medians: first visit 3.34x -> 2.31x at 10,000 (runs 3.01x, 3.34x, 3.38x -> 2.04x,
// 2.31x, 2.43x; three single runs in a quieter minute 1.99x, 2.05x, 2.02x) and 3.71x -> 1.76x at
// 100,000 (3.75x, 3.46x, 3.71x -> 1.76x, 1.75x, 1.78x); second visit 3.07x -> 1.87x at 10,000
// (3.09x, 2.45x, 3.07x -> 1.77x, 2.00x, 1.87x) and 3.43x -> 1.55x at 100,000 (3.37x, 3.52x, 3.43x
// -> 1.53x, 1.65x, 1.55x), now quicker than the first visit at both sizes; Rating:\3 3.69x ->
// 3.68x (3.52x to 4.09x -> 3.30x to 4.16x), TagId:\N 3.32x -> 3.11x (3.20x to 3.36x -> 3.08x to
// 3.17x). A rating list's load by phase (20,000 rows, new program): the SQL's own step about as
// long as the yardstick, reading the 25 columns of each row 21-25 ms (0.6 of the step), the
// rows' paths and the files asked about 12-20 ms, making the items 8-15 ms on several threads,
// the files' answers 8-13 ms, listing the items 6-8 ms.
// Before and since a large list reads its rows span by span of the file ids on several read-only
// connections (SQLite's memory count off, which locked every allocation of every connection):
// old and new program one after the other, medians of three rounds (virtual lists five) in each
// of two stretches (load 1.3 to 2, then 2.9 to 3.4): Rating:\3 2.61x -> 1.53x and 2.61x -> 1.55x
// its SQL (runs 1.34x to 1.81x), TagId:\N 2.70x -> 1.02x and 2.79x -> 1.23x (0.95x to 1.44x);
// at load 4.4, 3.17x -> 2.42x and 3.11x -> 1.77x. First visit 1.93x -> 1.81x and 1.98x -> 1.88x
// at 10,000, 1.60x -> 1.58x and 1.75x -> 1.68x at 100,000; second visit 1.40x -> 1.20x and
// 1.37x -> 1.40x, 1.38x -> 1.38x and 1.32x -> 1.33x. A rating list by phase in a quiet minute:
// the spans 7-9 ms against the 28 ms the SQL takes alone, the rows' paths and files asked 5-8 ms,
// the items 1.5-2 ms, the files' answers 6-10 ms, listing 4 ms.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFolderSQL.h"
#include "Quorbel/catalogue/CppSQLite3Query.h"
#include "Quorbel/catalogue/CppSQLite3Statement.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "bench/BenchApplication.h"
#include "bench/ListingFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

class Catalogue {
public:
    Catalogue() {
        BenchApplication();
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        CDBManager2::Initialize();
    }
    ~Catalogue() { CDBManager2::DeleteInstance(); }
    CDBManager2& Manager() { return *CDBManager2::GetInstance(); }
    CppSQLite3DB& DB() { return Manager().GetDB(); }
    qint64 FolderId(const QString& folder) { return Manager().GetFolderId(folder, nullptr, true); }

    // A fresh source loaded as the file list loads it; the number of items listed.
    int Load(const QString& folder) {
        LPITEMIDLIST list = nullptr;
        g_oShellHelper.GetIDListFromPath(folder, list);
        CItemFolderSQL source(list, FolderId(folder));
        g_oShellHelper.FreeITEMID(list);
        source.Load(0x20 | 0x40, nullptr);
        return source.GetCount();
    }
    void Forget(const QString& folder) {
        DB().ExecUpdate(QStringLiteral("DELETE FROM qb_file WHERE file_folder_id=%1;").arg(FolderId(folder)));
    }

private:
    QTemporaryDir m_dir;
};

struct Ratio {
    double load = 0;
    double yardstick = 0;
    void Report(benchmark::State& state, const char* name) {
        state.counters["load_ms"] = 1000 * load / double(state.iterations());
        state.counters[std::string(name) + "_ms"] = 1000 * yardstick / double(state.iterations());
        state.counters[std::string("x_") + name] = load / yardstick;
    }
};

// Times one walk of the folder into ratio.
void TimeWalk(const QString& folder, Ratio& ratio) {
    const auto started = Clock::now();
    benchmark::DoNotOptimize(WalkFolder(folder));
    ratio.yardstick += Seconds(Clock::now() - started);
}

void BM_FirstLoad(benchmark::State& state) {
    Catalogue catalogue;
    const ListingFolder folder(int(state.range(0)), 20);
    catalogue.Load(folder.Path());
    Ratio ratio;
    for (auto _ : state) {
        state.PauseTiming();
        catalogue.Forget(folder.Path());
        state.ResumeTiming();
        TimeWalk(folder.Path(), ratio);
        const auto started = Clock::now();
        state.counters["items"] = catalogue.Load(folder.Path());
        ratio.load += Seconds(Clock::now() - started);
    }
    ratio.Report(state, "walk");
}
BENCHMARK(BM_FirstLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnchangedLoad(benchmark::State& state) {
    Catalogue catalogue;
    const ListingFolder folder(int(state.range(0)), 20);
    catalogue.Load(folder.Path());
    Ratio ratio;
    for (auto _ : state) {
        TimeWalk(folder.Path(), ratio);
        const auto started = Clock::now();
        state.counters["items"] = catalogue.Load(folder.Path());
        ratio.load += Seconds(Clock::now() - started);
    }
    ratio.Report(state, "walk");
}
BENCHMARK(BM_UnchangedLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 200,000 rows in 200 folders; the files of the first folder are on disk, every tenth row of
// the catalogue is one of them, rated 3 and tagged.
class VirtualCatalogue : public Catalogue {
public:
    static constexpr int kRows = 200000;
    static constexpr int kListed = kRows / 10;

    VirtualCatalogue() : m_folder(kListed, 0) {
        const QStringList names = CameraNames(kListed);
        DB().ExecUpdate(
            "INSERT INTO qb_tag (tag_name, tag_attr, tag_sort, tag_exclude) VALUES ('Shoot', 0, 0, 0);");
        m_tagId = DB().LastRowId();
        const qint64 listedFolder = FolderId(m_folder.Path());
        CDBMonitor guard(&DB());
        CppSQLite3Statement insert = DB().CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_size, file_dt_modified, file_attr, "
            "file_index, file_stack_index, file_item_type, file_rating) "
            "VALUES (?1, ?2, 0, 1600000000, 32, ?3, -1, 0, ?4);");
        CppSQLite3Statement tag = DB().CompileStatement(
            "INSERT INTO qb_maptag (maptag_tag_id, maptag_file_id, maptag_parent_id, maptag_index, "
            "maptag_stack_index, maptag_item_type) VALUES (?1, ?2, 0, ?3, -1, 0);");
        for (int row = 0; row < kRows; ++row) {
            const bool listed = row % 10 == 0;
            insert.BindText(1, listed ? names[row / 10] : QStringLiteral("IMG_%1.JPG").arg(row));
            insert.BindInt64(2, listed ? listedFolder : row % 199 + listedFolder + 1);
            insert.BindInt(3, row / 200);
            insert.BindInt(4, listed ? 3 : row % 3);
            insert.ExecUpdate();
            insert.Reset();
            if (listed) {
                tag.BindInt64(1, m_tagId);
                tag.BindInt64(2, DB().LastRowId());
                tag.BindInt(3, row / 10);
                tag.ExecUpdate();
                tag.Reset();
            }
        }
    }
    qint64 TagId() const { return m_tagId; }

    // The list opened and loaded as the browser does; its items, timed into ratio.
    int Open(const QString& path, Ratio& ratio) {
        const auto started = Clock::now();
        CItemFolder* source = nullptr;
        Manager().OpenVirtualFolder(path, source, nullptr);
        std::unique_ptr<CItemFolder> owned(source);
        if (source)
            source->Load(CItemFolder::kFilterAllFiles, nullptr);
        ratio.load += Seconds(Clock::now() - started);
        return source ? source->GetCount() : 0;
    }
    // The SQL stepped through alone, timed into ratio; its rows.
    int Step(const QString& sql, qint64 bound, Ratio& ratio) {
        const auto started = Clock::now();
        CppSQLite3Statement select = DB().CompileStatement(sql);
        if (bound)
            select.BindInt64(1, bound);
        int rows = 0;
        for (CppSQLite3Query row = select.ExecQuery(); !row.Eof(); row.NextRow())
            ++rows;
        ratio.yardstick += Seconds(Clock::now() - started);
        return rows;
    }

private:
    ListingFolder m_folder;
    qint64 m_tagId = 0;
};

VirtualCatalogue& SharedVirtualCatalogue() {
    // Kept for every run, then removed with its folders at exit.
    static VirtualCatalogue catalogue;
    return catalogue;
}

void BM_RatingFolder(benchmark::State& state) {
    VirtualCatalogue& catalogue = SharedVirtualCatalogue();
    Ratio ratio;
    for (auto _ : state) {
        catalogue.Step("SELECT * FROM qb_file WHERE file_rating=3 AND file_index!=-1  ;", 0, ratio);
        state.counters["items"] = catalogue.Open("Rating:\\3", ratio);
    }
    ratio.Report(state, "sql");
}
BENCHMARK(BM_RatingFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TagFolder(benchmark::State& state) {
    VirtualCatalogue& catalogue = SharedVirtualCatalogue();
    Ratio ratio;
    for (auto _ : state) {
        catalogue.Step("SELECT f.*, m.* FROM qb_file f, qb_maptag m WHERE m.maptag_tag_id=?1 AND "
                       "f.file_id=m.maptag_file_id AND f.file_index!=-1  ORDER BY m.maptag_index;",
                       catalogue.TagId(), ratio);
        state.counters["items"] = catalogue.Open(QStringLiteral("TagId:\\%1").arg(catalogue.TagId()), ratio);
    }
    ratio.Report(state, "sql");
}
BENCHMARK(BM_TagFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ListingQuery(benchmark::State& state) {
    VirtualCatalogue& catalogue = SharedVirtualCatalogue();
    for (auto _ : state) {
        CppSQLite3Query q = catalogue.DB().ExecQuery(
            "SELECT * FROM qb_file WHERE file_folder_id=77 AND file_index!=-1 ORDER BY file_index;");
        int rows = 0;
        for (; !q.Eof(); q.NextRow())
            rows += q.GetIntField("file_index") >= 0;
        state.counters["rows"] = rows;
    }
}
BENCHMARK(BM_ListingQuery)->Unit(benchmark::kMillisecond);

} // namespace
