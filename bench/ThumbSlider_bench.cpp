// The thumbnail size slider while it is dragged: each change the handle makes on a 1920 x 1080
// Thumbnails list of 10,000 items with their thumbnails made (160 x 120) is a new size for the
// cells without a new thumbnail pass, the list's layout at that size and a repaint of the cells now
// visible. The handle sweeps the slider's whole range (16 to 500) and back, 4 pixels a step, with
// a settings file in place as the program has one (and, apart, with none), against plain Qt: a
// QListView in icon mode over a model of the same names and pictures at the same pitch, given the
// same size, laid out and repainted.
//   QT_QPA_PLATFORM=offscreen build/release/bench/ThumbSlider_bench --benchmark_repetitions=5
// Release build, 8 cores, medians of 5 runs of a round trip each (49 cells a paint on average),
// load average 6: a change with a settings file 1.40 ms wall (1.39 ms processor), with none
// 1.35 ms; plain Qt 3.49 ms (3.33 ms). A step of the drag stores no size (the release stores the
// final one); when every step still wrote "Width" and "Height", each write reaching the disk
// before it returned, the change took 2.37 ms on a quiet disk and 4.9 to 25.6 ms on a busy one.
// Plain Qt's icons are never drawn larger than the 160 x 120 they were made at; the list
// stretches them.
#include <QAbstractListModel>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "bench/BenchApplication.h"
#include "platform/image/CxImage.h"

namespace {

const QSize kFrame(1920, 1080);
const QSize kMadeSize(160, 120);
constexpr int kItems = 10000;
// The slider's range and the pixels one mouse move of a drag carries the handle.
constexpr int kSmallest = 16;
constexpr int kLargest = 500;
constexpr int kStep = 4;
// Every run drags the handle once up and down the range, back where it started, so that every
// run measures the same sizes.
constexpr int kRoundTrip = 2 * (kLargest - kSmallest) / kStep;
// The thumbnails share a few pictures' pixels, so 10,000 of them cost no more memory than these.
constexpr int kPictures = 16;

QImage Picture(int index) {
    static const QList<QImage> pictures = [] {
        QList<QImage> made;
        for (int i = 0; i < kPictures; ++i) {
            QImage pixels(kMadeSize, QImage::Format_RGB32);
            pixels.fill(QColor::fromHsv(i * 360 / kPictures, 160, 200));
            made.append(pixels);
        }
        return made;
    }();
    return pictures.at(index % kPictures);
}

// Shows the window and waits for the platform to expose it: a window not yet exposed skips every
// repaint.
void ShowExposed(QWidget* window) {
    window->show();
    while (!window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString Name(int index) {
    return QStringLiteral("IMG_%1.jpg").arg(index, 5, 10, QLatin1Char('0'));
}

// The handle's positions in turn: up the whole range, then down again.
class Drag {
public:
    int Next() {
        if (m_nWidth + m_nDirection * kStep > kLargest || m_nWidth + m_nDirection * kStep < kSmallest)
            m_nDirection = -m_nDirection;
        m_nWidth += m_nDirection * kStep;
        return m_nWidth;
    }

private:
    int m_nWidth = kMadeSize.width();
    int m_nDirection = 1;
};

class ThumbnailSource : public CItemFolder {
public:
    explicit ThumbnailSource(QObject* owner) : CItemFolder(QStringLiteral("Bench:\\"), owner) {}
    bool Load(quint32, const QString*) override {
        for (int i = 0; i < kItems; ++i) {
            auto* item = new CItemFile;
            item->SetFileName(Name(i));
            item->SetDisplayName(Name(i));
            item->SetWidth(4000);
            item->SetHeight(3000);
            item->SetBpp(24);
            item->SetThumbnail(new CxImage(Picture(i)), true);
            item->SetOwner(m_owner);
            AddItem(item);
        }
        return true;
    }
};

class ThumbnailFactory : public ListSourceFactory {
public:
    int OpenVirtualFolder(const QString&, CItemFolder*& source, QObject* owner) override {
        delete std::exchange(source, nullptr);
        source = new ThumbnailSource(owner);
        return 1;
    }
};

// The thumbnails are all made: no pass to start or stop.
class MadeList : public CShellListCtrl {
protected:
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
};

// The settings the size is written to: a file in a folder of the benchmark's own, or, with
// `written` false, a file in a folder that does not exist, so that each write gives up at once.
class BenchSettings {
public:
    explicit BenchSettings(bool written) {
        const QString folder = written ? m_folder.path() : m_folder.filePath(QStringLiteral("missing"));
        theSettings.SetSettings(QDir(folder).filePath(QStringLiteral("settings.ini")),
                                QDir(folder).filePath(QStringLiteral("default.ini")));
    }
    ~BenchSettings() { theSettings.SetSettings(QString(), QString()); }

private:
    QTemporaryDir m_folder;
};

struct SliderBench {
    explicit SliderBench(bool written) : settings(written) {
        BenchApplication();
        // The scheme's colours, which the program reads at start-up: the cells are drawn in them.
        theSettings.LoadColors();
        ListSourceFactory::Install(&factory);
        list = std::make_unique<MadeList>();
        list->resize(kFrame);
        list->SetThumbnailSize(kMadeSize, false, false);
        list->SetViewMode(CShellListCtrl::kThumbnails);
        ShowExposed(list.get());
        list->BrowsePath(QStringLiteral("Bench:\\"));
        list->GridView()->viewport()->repaint();
    }
    ~SliderBench() {
        list.reset();
        ListSourceFactory::Install(nullptr);
    }
    // One move of the handle, as the view hands it to the list while the handle is held.
    void Move() {
        const int width = drag.Next();
        list->SetThumbnailSize(QSize(width, int(float(width) * list->GetAspectRatio())), false, false);
        list->GridView()->viewport()->repaint();
    }

    BenchSettings settings;
    ThumbnailFactory factory;
    std::unique_ptr<MadeList> list;
    Drag drag;
};

void BM_SliderIntermediateChange(benchmark::State& state) {
    SliderBench bench(state.range(0) != 0);
    qint64 cells = 0;
    for (auto _ : state) {
        bench.Move();
        const auto [first, last] = bench.list->GetItemSource()->GetVisibleRange();
        cells += last - first + 1;
    }
    state.counters["cells per paint"] = double(cells) / double(state.iterations());
}
BENCHMARK(BM_SliderIntermediateChange)
    ->ArgName("settings written")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kRoundTrip)
    ->Unit(benchmark::kMillisecond);

// Plain Qt: the names and the pictures, each row's icon made the first time it is shown, as the
// list makes an item's bitmap on its first paint.
class PictureModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kItems; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return Name(index.row());
        if (role != Qt::DecorationRole)
            return QVariant();
        QIcon& icon = m_icons[index.row()];
        if (icon.isNull())
            icon = QIcon(QPixmap::fromImage(Picture(index.row())));
        return icon;
    }

private:
    mutable QHash<int, QIcon> m_icons;
};

// What the plain view takes from the list: the distance from one cell to the next beyond the
// thumbnail's size, and the thumbnails' aspect.
struct ListGeometry {
    QSize pad;
    float aspect;
};

ListGeometry GeometryOfList() {
    BenchSettings settings(false);
    CShellListCtrl list;
    list.SetViewMode(CShellListCtrl::kThumbnails);
    list.SetThumbnailSize(kMadeSize, false, false);
    return {list.GetIconSpacing() - kMadeSize, list.GetAspectRatio()};
}

void BM_PlainQtSliderChange(benchmark::State& state) {
    BenchApplication();
    const auto [pad, aspect] = GeometryOfList();
    PictureModel model;
    QListView view;
    view.setViewMode(QListView::IconMode);
    // Cells placed by the grid, as the list places them, not left where they were dropped.
    view.setMovement(QListView::Static);
    view.setUniformItemSizes(true);
    view.setIconSize(kMadeSize);
    view.setGridSize(kMadeSize + pad);
    view.setModel(&model);
    view.resize(kFrame);
    ShowExposed(&view);
    view.doItemsLayout();
    view.viewport()->repaint();
    Drag drag;
    for (auto _ : state) {
        const int width = drag.Next();
        const QSize size(width, int(float(width) * aspect));
        view.setIconSize(size);
        view.setGridSize(size + pad);
        // The view would lay its items out when the event loop next runs.
        view.doItemsLayout();
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_PlainQtSliderChange)->Iterations(kRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
