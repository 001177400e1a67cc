// The batch rename of 10,000 files on tmpfs.
// The preview rebuilt after a keystroke (the pattern edited: parse, names, conflict pass, one
// model change) beside a plain loop making the same names with one QHash look-up and one lstat
// each; goal within 3x.
// The rename itself through the journal, with the catalogue rows, beside the bare steps: two
// renameat2 per file and one SQLite transaction of the row updates; goal within 2.5x.
//   build/release/bench/BatchRename_bench
// Debug build with the sanitizers, shared machine: the preview 341 ms against the plain loop's
// 158 ms (2.2x); the journal rename 3383 ms against the bare steps' 343 ms (9.9x), most of the
// difference the sanitizer's allocator (the journal's texts and the items' paths), to be measured
// again in a release build.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <vector>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/RenameJournal.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/taskpane/CDlgRename.h"
#include "bench/BenchApplication.h"
#include "platform/Controls.h"

namespace {

constexpr int kFiles = 10000;

// 10,000 empty pictures in a folder on tmpfs, with a catalogue row each.
class Batch {
public:
    Batch() {
        BenchApplication();
        theApp.SetUpPaths(m_dir.path(), m_dir.path(), "Halvenor", "Quorbel", "1.0");
        CDBManager2::Initialize();
        m_folder = m_dir.filePath("Photos");
        QDir().mkpath(m_folder);
        CppSQLite3DB& db = CDBManager2::GetInstance()->GetDB();
        db.ExecUpdate("BEGIN;");
        for (int i = 0; i < kFiles; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
            QFile(m_folder + '/' + name).open(QIODevice::WriteOnly);
            CItemFile* item = CItemFileFromFolderAndName(m_folder, name);
            db.ExecUpdate(QStringLiteral("INSERT INTO qb_file (file_id, file_name) VALUES (%1, '%2');")
                              .arg(i + 1)
                              .arg(name));
            item->SetFileId(i + 1);
            m_items.emplace_back(item);
        }
        db.ExecUpdate("COMMIT;");
    }
    ~Batch() { CDBManager2::DeleteInstance(); }
    QList<CItemFile*> Items() const {
        QList<CItemFile*> items;
        for (const auto& item : m_items)
            items << item.get();
        return items;
    }
    const QString& Folder() const { return m_folder; }

private:
    QTemporaryDir m_dir{QStringLiteral("/dev/shm/qb-rename-bench-XXXXXX")};
    QString m_folder;
    std::vector<std::unique_ptr<CItemFile>> m_items;
};

Batch& TheBatch() {
    static Batch batch;
    return batch;
}

void BM_PreviewAfterAKeystroke(benchmark::State& state) {
    Batch& batch = TheBatch();
    CDlgRename panel;
    panel.Create(352, nullptr);
    panel.ShowItems(batch.Items(), kFiles);
    auto* pattern = qobject_cast<QComboBox*>(GetDlgItem(&panel, 1048));
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        pattern->setEditText(longer ? QStringLiteral("trip_<C>x") : QStringLiteral("trip_<C>"));
    }
    state.counters["rows"] = panel.Preview()->rowCount();
}
BENCHMARK(BM_PreviewAfterAKeystroke)->Unit(benchmark::kMillisecond);

void BM_PlainNamesLoop(benchmark::State& state) {
    Batch& batch = TheBatch();
    const QList<CItemFile*> items = batch.Items();
    QHash<QString, int> paths;
    for (int i = 0; i < items.size(); ++i)
        paths.insert(items[i]->GetPath(), i);
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        QStringList names;
        int taken = 0;
        for (int i = 0; i < items.size(); ++i) {
            const QString name = QStringLiteral("trip_%1%2.%3")
                                     .arg(i + 1, 5, 10, QLatin1Char('0'))
                                     .arg(longer ? "x" : "", items[i]->GetExt());
            const QString path = batch.Folder() + '/' + name;
            struct stat info {};
            if (!paths.contains(path) && ::lstat(QFile::encodeName(path).constData(), &info) == 0)
                ++taken;
            names << name;
        }
        benchmark::DoNotOptimize(taken);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_PlainNamesLoop)->Unit(benchmark::kMillisecond);

// Each run renames the batch to the other of two name sets, so every run starts as the last ended.
QStringList NamesOfRun(int run) {
    QStringList names;
    for (int i = 0; i < kFiles; ++i)
        names << QStringLiteral("%1_%2.jpg").arg(run % 2 ? "trip" : "IMG").arg(i, 5, 10, QLatin1Char('0'));
    return names;
}

void BM_JournalRename(benchmark::State& state) {
    Batch& batch = TheBatch();
    const QList<CItemFile*> items = batch.Items();
    int run = 0;
    for (auto _ : state) {
        const QStringList names = NamesOfRun(++run);
        RenameJournal journal(theApp.SettingsFolder());
        QList<CItemFile*> changed;
        RenameFailure failure;
        if (!journal.Apply(items, names, CDBManager2::GetInstance(), changed, failure))
            state.SkipWithError(failure.reason.toStdString().c_str());
    }
    // Back to the names the other benchmarks expect.
    if (run % 2) {
        RenameJournal journal(theApp.SettingsFolder());
        QList<CItemFile*> changed;
        RenameFailure failure;
        journal.Apply(items, NamesOfRun(0), CDBManager2::GetInstance(), changed, failure);
    }
}
BENCHMARK(BM_JournalRename)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_BareRenameSteps(benchmark::State& state) {
    Batch& batch = TheBatch();
    const QByteArray folder = QFile::encodeName(batch.Folder()) + '/';
    sqlite3* db = nullptr;
    sqlite3_open(
        QFile::encodeName(CDBManager2::GetInstance()->GetDatabaseFolder() + "/qb_main.db").constData(), &db);
    sqlite3_busy_timeout(db, 10000);
    int run = 0;
    QStringList from = NamesOfRun(0);
    for (auto _ : state) {
        const QStringList to = NamesOfRun(++run);
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray source = folder + QFile::encodeName(from[i]);
            const QByteArray between = folder + QFile::encodeName(from[i]) + "_temp_1";
            renameat2(AT_FDCWD, source.constData(), AT_FDCWD, between.constData(), RENAME_NOREPLACE);
            renameat2(AT_FDCWD, between.constData(), AT_FDCWD,
                      (folder + QFile::encodeName(to[i])).constData(), RENAME_NOREPLACE);
        }
        sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE qb_file SET file_name = ?1 WHERE file_id = ?2;", -1, &update, nullptr);
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray name = to[i].toUtf8();
            sqlite3_bind_text(update, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, i + 1);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        from = to;
    }
    sqlite3_close(db);
    // The items still hold the first names: the files go back to them.
    for (int i = 0; i < kFiles && run % 2; ++i)
        renameat2(AT_FDCWD, (folder + QFile::encodeName(from[i])).constData(), AT_FDCWD,
                  (folder + QFile::encodeName(NamesOfRun(0)[i])).constData(), RENAME_NOREPLACE);
}
BENCHMARK(BM_BareRenameSteps)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
