// The two catalogue paths a photographer waits for after a selection of thousands of pictures:
// typing three tags for 5,000 of them (goal under 1 s), and opening a category of 10,000 files
// spread over 100 folders (goal under 1.5 s).
// Release build, 8 cores shared with other builds: about 140 ms per round of tags (15,000 rows
// deleted and 15,000 inserted) and 380 to 460 ms per list of 10,000 files.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "Quorbel/catalogue/CDBManager2.h"
#include "Quorbel/catalogue/CDBMonitor.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolderCategory.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "bench/BenchApplication.h"

namespace {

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
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    // Rows for the names in the folder, in one guard; their ids.
    std::vector<qint64> AddRows(qint64 folderId, const QStringList& names) {
        std::vector<qint64> ids;
        CDBMonitor guard(&DB());
        CppSQLite3Statement insert = DB().CompileStatement(
            "INSERT INTO qb_file (file_name, file_folder_id, file_index, file_attr) VALUES (?1, ?2, ?3, 0);");
        for (int i = 0; i < names.size(); ++i) {
            insert.BindText(1, names[i]);
            insert.BindInt64(2, folderId);
            insert.BindInt(3, i);
            insert.ExecUpdate();
            ids.push_back(DB().LastRowId());
        }
        return ids;
    }

private:
    QTemporaryDir m_dir;
};

QStringList Names(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
    return names;
}

// Each round replaces the three tags of every file by three others: 15,000 rows deleted and
// 15,000 inserted, as when a whole shoot is tagged again.
void BM_SetItemsTagsThreeNamesOn5000Items(benchmark::State& state) {
    Catalogue catalogue;
    const std::vector<qint64> ids = catalogue.AddRows(1, Names(5000));
    std::vector<std::unique_ptr<CItemFile>> items;
    QList<CItemFile*> list;
    for (size_t i = 0; i < ids.size(); ++i) {
        items.emplace_back(CItemFileFromFolderAndName(catalogue.Path("x"), QStringLiteral("f%1").arg(i)));
        items.back()->SetFileId(ids[i]);
        list.append(items.back().get());
    }
    const QStringList sets[2] = {{"sea", "sky", "dog"}, {"beach", "sun", "cat"}};
    int round = 0;
    for (auto _ : state) {
        if (!catalogue.Manager().SetItemsTags(sets[round++ % 2], list))
            state.SkipWithError("SetItemsTags failed");
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}

// Loading the list: one joined query, a folder path per folder, a file check per row.
void BM_CategoryListOf10000FilesIn100Folders(benchmark::State& state) {
    Catalogue catalogue;
    CDBManager2& manager = catalogue.Manager();
    const qint64 category = manager.GetOrCreateCategory("Everything", 0, true);
    int index = 0;
    for (int f = 0; f < 100; ++f) {
        const QString folder = catalogue.Path(QStringLiteral("Shoot%1").arg(f));
        QDir().mkpath(folder);
        const QStringList names = Names(100);
        for (const QString& name : names) {
            QFile file(folder + "/" + name);
            file.open(QIODevice::WriteOnly);
        }
        const std::vector<qint64> ids = catalogue.AddRows(manager.GetFolderId(folder, nullptr, true), names);
        CDBMonitor guard(&catalogue.DB());
        CppSQLite3Statement insert = catalogue.DB().CompileStatement(
            "INSERT INTO qb_mapcategory (mapcategory_category_id, mapcategory_file_id, mapcategory_index, "
            "mapcategory_stack_index, mapcategory_item_type) VALUES (?1, ?2, ?3, -1, 0);");
        for (qint64 id : ids) {
            insert.BindInt64(1, category);
            insert.BindInt64(2, id);
            insert.BindInt(3, index++);
            insert.ExecUpdate();
        }
    }
    for (auto _ : state) {
        CItemFolderCategory list("Category:\\Everything", &manager, category, nullptr);
        list.Load(CItemFolder::kFilterAllFiles, nullptr);
        if (list.GetCount() != 10000)
            state.SkipWithError("the list is incomplete");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

BENCHMARK(BM_SetItemsTagsThreeNamesOn5000Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryListOf10000FilesIn100Folders)->Unit(benchmark::kMillisecond);
