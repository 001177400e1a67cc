// The film strip over a folder of 100,000 pictures, 1,000 stacks of five among them.
//
// Filling: CFilmstripListCtrl::SetItems (walk, cells, model reset, layout and measuring) against
// a plain QListView in icon mode given a model of as many rows (reset and layout); and the first
// fill of items whose attributes nobody has read yet (cold: files of a real folder, as a folder
// just listed gives them) against the fill of the same items read (warm, the strip's reading after
// its fill done).
// Wanted: the cold first fill within 2x of the warm fill.
// Measured (RelWithDebInfo, 15-core machine under load from other builds, one run):
//   BM_FilmstripSetItems        40 ms (warm)
//   BM_FilmstripSetItemsCold    60 ms (1.5x the warm fill; reading every item's attributes in
//                               the fill, as it was done before, made it 926 ms against 53 ms)
// Painting: a full repaint of a 1920 x 200 strip at its start, middle and end, every cell holding
// a 160 x 120 thumbnail, against plain Qt drawing the same thumbnails fitted into the same cells.
#include <QAbstractListModel>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchApplication.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFileStack.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/picture/CFilmstripListCtrl.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/image/CxImage.h"

namespace {

constexpr int kItems = 100000;
constexpr int kStacks = 1000;
constexpr int kStackSize = 5;
constexpr QSize kStrip(1920, 200);

QImage ThumbnailPicture() {
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 160, y * 255 / 120, (x ^ y) & 0xFF));
    return image;
}

// The folder's items by position: a stack of five every 100 positions, pictures between. Every
// item shares one thumbnail's pixels, so that 100,000 thumbnails fit into memory.
QString PictureName(int number) {
    return QStringLiteral("IMG_%1.jpg").arg(number, 6, 10, QChar('0'));
}

// A folder on the disk holding the 100,000 pictures (empty files), made once.
const QString& RealFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int number = 0; number < kItems; ++number) {
            QFile file(dir.filePath(PictureName(number)));
            file.open(QIODevice::WriteOnly);
        }
        return dir.path();
    }();
    return path;
}

class Folder {
public:
    explicit Folder(bool thumbnails, const QString& path = QStringLiteral("/pictures")) {
        const CxImage thumbnail(ThumbnailPicture());
        auto make = [&](int number) {
            CItemFile* item = CItemFileFromFolderAndName(path, PictureName(number));
            item->SetFileId(number + 1);
            if (thumbnails)
                item->SetThumbnail(new CxImage(thumbnail), true);
            return item;
        };
        source = std::make_unique<CItemFolder>(static_cast<QObject*>(nullptr));
        int number = 0;
        for (int position = 0; number < kItems; ++position) {
            if (position % 100 == 50 && position / 100 < kStacks) {
                auto* stack = new CItemFileStack(nullptr);
                for (int m = 0; m < kStackSize; ++m)
                    stack->AddMember(make(number++));
                source->AddItem(stack);
            } else {
                source->AddItem(make(number++));
            }
        }
    }
    std::unique_ptr<CItemFolder> source;
};

Folder& FolderWithThumbnails() {
    static Folder* folder = new Folder(true);
    return *folder;
}

void SetUpDrawing() {
    BenchApplication();
    static bool done = [] {
        theSettings.LoadColors();
        return g_oResourceManager.Init();
    }();
    (void)done;
}

// --- Filling ------------------------------------------------------------------------------------

class RowsModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    void Reset(int count) {
        beginResetModel();
        rows = count;
        endResetModel();
    }
    int rows = 0;
};

class PlainStrip : public QListView {
public:
    PlainStrip() {
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setMovement(QListView::Static);
        setUniformItemSizes(true);
        setGridSize(QSize(146, 162));
        setModel(&model);
    }
    void Fill(int count) {
        model.Reset(count);
        executeDelayedItemsLayout();
        (void)rectForIndex(model.index(0, 0));
    }
    RowsModel model;
};

void BM_PlainListViewRows(benchmark::State& state) {
    BenchApplication();
    PlainStrip strip;
    strip.resize(kStrip);
    const int rows = kItems;
    for (auto _ : state) {
        strip.Fill(rows);
        state.PauseTiming();
        strip.Fill(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainListViewRows)->Unit(benchmark::kMillisecond);

void BM_FilmstripSetItems(benchmark::State& state) {
    SetUpDrawing();
    Folder folder(false, RealFolder());
    CFilmstripBar bar(33623, QStringLiteral("Filmstrip"));
    bar.resize(kStrip.width(), kStrip.height() + 30);
    CItemFile* current = folder.source->GetItemAt(folder.source->GetCount() / 2);
    // Warm: the strip has read every item after a first fill.
    bar.SetItems(folder.source.get(), current);
    while (bar.GetList()->IsCheckingItems())
        QCoreApplication::processEvents();
    int cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar.ClearItems();
        state.ResumeTiming();
        bar.SetItems(folder.source.get(), current);
        cells = bar.GetList()->GetItemCount();
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_FilmstripSetItems)->Unit(benchmark::kMillisecond);

// Cold: every fill is the first of items fresh from a listing of the folder on the disk.
void BM_FilmstripSetItemsCold(benchmark::State& state) {
    SetUpDrawing();
    CFilmstripBar bar(33623, QStringLiteral("Filmstrip"));
    bar.resize(kStrip.width(), kStrip.height() + 30);
    int cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar.ClearItems();
        auto folder = std::make_unique<Folder>(false, RealFolder());
        CItemFile* current = folder->source->GetItemAt(folder->source->GetCount() / 2);
        state.ResumeTiming();
        bar.SetItems(folder->source.get(), current);
        state.PauseTiming();
        cells = bar.GetList()->GetItemCount();
        bar.ClearItems();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = double(cells);
}
BENCHMARK(BM_FilmstripSetItemsCold)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- Painting -----------------------------------------------------------------------------------

QImage& Target() {
    static QImage target(kStrip, QImage::Format_RGB32);
    return target;
}

// The scroll position of the argument: 0 the start, 50 the middle, 100 the end.
void ScrollTo(QScrollBar* bar, int percent) {
    bar->setValue(int(qint64(bar->maximum()) * percent / 100));
}

void BM_PlainThumbnailRow(benchmark::State& state) {
    SetUpDrawing();
    const QImage thumbnail = ThumbnailPicture();
    const int cells = kStrip.width() / 146 + 2;
    for (auto _ : state) {
        QPainter painter(&Target());
        painter.fillRect(Target().rect(), Qt::lightGray);
        for (int cell = 0; cell < cells; ++cell)
            painter.drawImage(QRect(cell * 146 - 70 + 18, 26, 110, 82), thumbnail);
    }
}
BENCHMARK(BM_PlainThumbnailRow)->Unit(benchmark::kMillisecond);

void BM_FilmstripRepaint(benchmark::State& state) {
    SetUpDrawing();
    Folder& folder = FolderWithThumbnails();
    CFilmstripBar bar(33623, QStringLiteral("Filmstrip"));
    bar.setFloating(true);
    bar.show();
    CFilmstripListCtrl* list = bar.GetList();
    const QSize frame = bar.size() - list->size();
    bar.resize(kStrip + frame);
    bar.SetItems(folder.source.get(), nullptr);
    ScrollTo(list->horizontalScrollBar(), int(state.range(0)));
    list->viewport()->render(&Target());
    for (auto _ : state)
        list->viewport()->render(&Target());
    state.counters["first"] = list->GetStripSource()->GetVisibleRange().first;
    bar.ClearItems();
}
BENCHMARK(BM_FilmstripRepaint)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
