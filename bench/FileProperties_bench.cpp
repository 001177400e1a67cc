// The Properties page's File tab: the grid's fill for 10,000 selected pictures whose EXIF is
// already read, against the merge of the same items into the selection summary alone (what the
// list's GetSelectionFileInfo does; goal: within 1.3x); and the folder-size worker's walk of
// 100,000 files in 100 folders, against a bare fts walk of the same tree (goal: within 1.3x).
//   build/release/bench/FileProperties_bench
// Sanitizer build (ASan), 4 cores busy with a test run beside it: the merge alone 580 ms wall,
// 220 ms CPU; the fill 624 ms, 234 ms CPU (1.07x). The worker's walk 614 ms, the bare fts walk
// 760 ms (medians of 3; the walks' spread is large under that load).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fts.h>
#include <sys/stat.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/SelectionInfo.h"
#include "Quorbel/taskpane/CFilePropertyPage.h"
#include "Quorbel/taskpane/CQBPropertyGridCtrl.h"
#include "Quorbel/workers/FolderSizeWorker.h"
#include "bench/BenchApplication.h"

namespace {

constexpr int kPictures = 10000;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

// One small JPEG with a camera's EXIF block, copied to every picture.
QByteArray CameraJpeg() {
    QByteArray plain;
    {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QTemporaryDir dir;
        image.save(dir.filePath("a.jpg"), "JPEG");
        QFile file(dir.filePath("a.jpg"));
        file.open(QIODevice::ReadOnly);
        plain = file.readAll();
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(plain.constData()),
                                           long(plain.size()));
    image->readMetadata();
    image->exifData()["Exif.Image.Make"] = std::string("Bench");
    image->exifData()["Exif.Image.Model"] = std::string("Model");
    image->exifData()["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(io.size());
#pragma GCC diagnostic pop
    return QByteArray(reinterpret_cast<const char*>(data.pData_), int(data.size_));
}

// The pictures, each item with its EXIF and size already read.
QList<CItemFile*>& Pictures() {
    static QTemporaryDir folder;
    static QList<CItemFile*> items;
    if (items.isEmpty()) {
        const QByteArray bytes = CameraJpeg();
        for (int i = 0; i < kPictures; ++i) {
            const QString path =
                folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.close();
            CItemFile* item = CItemFileFromPath(path, nullptr);
            item->ReadExif();
            item->EnsureImageSize();
            items.append(item);
        }
    }
    return items;
}

void BM_MergeSelectionAlone(benchmark::State& state) {
    BenchApplication();
    const QList<CItemFile*>& items = Pictures();
    SelectionFileInfo record;
    for (auto _ : state) {
        record.Reset();
        for (CItemFile* item : items) {
            item->MergeFileInfo(&record);
            record.items.append(item);
        }
        benchmark::DoNotOptimize(record.fileCount);
    }
}
BENCHMARK(BM_MergeSelectionAlone)->Unit(benchmark::kMillisecond);

void BM_FillTheGrid(benchmark::State& state) {
    BenchApplication();
    const QList<CItemFile*>& items = Pictures();
    CFilePropertyPage page;
    std::unique_ptr<CQBPropertyGridCtrl> grid(page.Create(nullptr, QStringLiteral("(Multiple Values)")));
    for (auto _ : state)
        page.ShowItems(items, nullptr);
}
BENCHMARK(BM_FillTheGrid)->Unit(benchmark::kMillisecond);

// 100 folders of 1,000 files of 100 bytes each, made once.
const QString& Tree() {
    static QTemporaryDir root;
    static bool made = false;
    if (!made) {
        const QByteArray bytes(100, 'x');
        for (int folder = 0; folder < kFolders; ++folder) {
            const QString path = root.filePath(QString::number(folder));
            QDir().mkpath(path);
            for (int file = 0; file < kFilesPerFolder; ++file) {
                QFile out(QStringLiteral("%1/%2").arg(path).arg(file));
                out.open(QIODevice::WriteOnly);
                out.write(bytes);
            }
        }
        made = true;
    }
    static const QString path = root.path();
    return path;
}

void BM_FolderSizeWorker(benchmark::State& state) {
    const QString& tree = Tree();
    for (auto _ : state) {
        // A fresh worker, so that nothing is known from the run before.
        FolderSizeWorker worker;
        worker.Start({tree}, 0);
        worker.Wait();
        if (worker.GetTotal() != quint64(kFolders) * kFilesPerFolder * 100)
            state.SkipWithError("wrong total");
    }
}
BENCHMARK(BM_FolderSizeWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareFtsWalk(benchmark::State& state) {
    QByteArray tree = Tree().toLocal8Bit();
    for (auto _ : state) {
        char* paths[] = {tree.data(), nullptr};
        FTS* walk = ::fts_open(paths, FTS_PHYSICAL | FTS_XDEV | FTS_NOCHDIR, nullptr);
        quint64 total = 0;
        while (FTSENT* entry = ::fts_read(walk))
            if (entry->fts_info == FTS_F)
                total += quint64(entry->fts_statp->st_size);
        ::fts_close(walk);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_BareFtsWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
