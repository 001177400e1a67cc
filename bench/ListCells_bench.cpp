// The file list's cells: a full repaint of a 1920 x 1080 Thumbnails viewport with every thumbnail
// ready and marks on (160 x 120 and 48 x 36), and a Details page of 60 rows and 11 columns, each
// against plain Qt drawing the same pictures (or texts) at the same places with QPainter alone.
// And a mouse move over the Thumbnails page (160 x 120): the hot entry found under the pointer and
// its old and new cells painted again, against a plain Qt icon-mode list view with the same grid
// lighting its hovered item. ASan debug build, load average 28, median of 3: 40.9 us a move
// (21 us CPU, a hot change on a quarter of the moves, no model fetch) against plain Qt's 15.4 us
// (goal: under 1 ms).
// And a drag move over a Thumbnails page of 10,000 items: the drop feedback (the drop highlight
// over an entry, the insertion mark between them) and the repaint of its old and new place alone,
// against the same plain Qt hover (goal: within 2x of it). ASan debug build, load average 9, median
// of 3: 4.5 us a move (the highlight on 78 % of the moves, nothing scrolled) against plain Qt's
// 2.4 us, 1.85x.
// And the drag picture of that page with all 10,000 entries selected, from the press on an entry
// to the picture set on the drag, against QWidget::grab of the same viewport (goal: within 3x).
// ASan debug build, load average 18, median of 3: 29.2 ms (a 1695 x 1067 picture of the entries
// in view; the picture alone 28.8 ms) against the grab's 16.9 ms, 1.73x.
#include <QChildEvent>
#include <QDrag>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QHoverEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringListModel>
#include <benchmark/benchmark.h>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ListSourceFactory.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "bench/BenchApplication.h"
#include "platform/image/CxImage.h"

namespace {

const QSize kFrame(1920, 1080);

QList<CItemFile*> Items(const QSize& thumb, int count) {
    QList<CItemFile*> items;
    QImage pixels(thumb, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        pixels.fill(QColor::fromHsv(i * 37 % 360, 160, 200));
        auto* item = new CItemFile;
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        item->SetFileName(name);
        item->SetDisplayName(name);
        item->SetWidth(4000);
        item->SetHeight(3000);
        item->SetBpp(24);
        item->SetFileSize(2500000 + quint64(i));
        item->SetRating(i % 6);
        item->SetColor(i % 4);
        item->SetTagged(i % 3 == 0);
        item->SetImageEdited(i % 5 == 0);
        item->SetThumbnail(new CxImage(pixels), true);
        items.append(item);
    }
    return items;
}

class ReadySource : public CItemFolder {
public:
    ReadySource(const QSize& thumb, int count, QObject* owner)
        : CItemFolder(QStringLiteral("Bench:\\"), owner), m_thumb(thumb), m_count(count) {}
    bool Load(quint32, const QString*) override {
        for (CItemFile* item : Items(m_thumb, m_count)) {
            item->SetOwner(m_owner);
            AddItem(item);
        }
        return true;
    }

private:
    QSize m_thumb;
    int m_count;
};

class ReadyFactory : public ListSourceFactory {
public:
    QSize thumb;
    int count = 400;
    int OpenVirtualFolder(const QString&, CItemFolder*& source, QObject* owner) override {
        delete std::exchange(source, nullptr);
        source = new ReadySource(thumb, count, owner);
        return 1;
    }
};

class QuietList : public CShellListCtrl {
protected:
    void StopThumbnailJob() override {}
    void PostThumbnailPass() override {}
    void SetThumbnailPassSize(const QSize&) override {}
};

struct CellsBench {
    CellsBench(const QSize& thumb, int mode, int count = 400) {
        BenchApplication();
        factory.thumb = thumb;
        factory.count = count;
        ListSourceFactory::Install(&factory);
        list = std::make_unique<QuietList>();
        list->resize(kFrame);
        list->SetThumbnailSize(thumb.width(), thumb.height());
        list->SetViewMode(mode);
        list->show();
        list->BrowsePath(QStringLiteral("Bench:\\"));
        frame = QImage(ActiveViewport()->size(), QImage::Format_ARGB32_Premultiplied);
        // Every thumbnail bitmap made once, as the first paint of a list makes them.
        Repaint();
    }
    ~CellsBench() {
        list.reset();
        ListSourceFactory::Install(nullptr);
    }
    QWidget* ActiveViewport() const {
        return list->GetViewMode() == CShellListCtrl::kDetails ? list->ReportView()->viewport()
                                                               : list->GridView()->viewport();
    }
    void Repaint() {
        ActiveViewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }

    ReadyFactory factory;
    std::unique_ptr<QuietList> list;
    QImage frame;
};

void BM_ThumbnailsRepaint(benchmark::State& state) {
    const QSize thumb(int(state.range(0)), int(state.range(1)));
    CellsBench bench(thumb, CShellListCtrl::kThumbnails);
    for (auto _ : state)
        bench.Repaint();
    state.counters["cells"] = double(bench.list->GetItemSource()->GetVisibleRange().second -
                                     bench.list->GetItemSource()->GetVisibleRange().first + 1);
}
BENCHMARK(BM_ThumbnailsRepaint)->Args({160, 120})->Args({48, 36})->Unit(benchmark::kMillisecond);

// Plain Qt: the same cells' pictures and names drawn at the same places.
void BM_PlainQtThumbnailsRepaint(benchmark::State& state) {
    const QSize thumb(int(state.range(0)), int(state.range(1)));
    CellsBench bench(thumb, CShellListCtrl::kThumbnails);
    const auto [first, last] = bench.list->GetItemSource()->GetVisibleRange();
    QList<QPixmap> pictures;
    QList<QRect> cells;
    QStringList names;
    for (int i = first; i <= last; ++i) {
        CItemFile* item = bench.list->GetItemAt(i);
        pictures.append(*item->GetThumbBitmap(0));
        cells.append(bench.list->ItemRect(i));
        names.append(item->GetDisplayName());
    }
    for (auto _ : state) {
        QPainter painter(&bench.frame);
        painter.fillRect(bench.frame.rect(), Qt::white);
        for (int i = 0; i < pictures.size(); ++i) {
            painter.drawPixmap(cells[i].topLeft() + QPoint(8, 8), pictures[i]);
            painter.drawText(QRect(cells[i].left(), cells[i].bottom() - 20, cells[i].width(), 20),
                             Qt::AlignCenter, names[i]);
        }
        painter.end();
        benchmark::DoNotOptimize(bench.frame.constBits());
    }
}
BENCHMARK(BM_PlainQtThumbnailsRepaint)->Args({160, 120})->Args({48, 36})->Unit(benchmark::kMillisecond);

void BM_DetailsPage(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kDetails);
    bench.list->resize(1920, 60 * bench.list->ReportView()->RowHeight() +
                                 bench.list->ReportView()->header()->height() + 4);
    bench.frame = QImage(bench.ActiveViewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        bench.Repaint();
    state.counters["rows"] = double(bench.list->ReportView()->CountPerPage());
    state.counters["columns"] = double(bench.list->GetColumns().size());
}
BENCHMARK(BM_DetailsPage)->Unit(benchmark::kMillisecond);

// Plain Qt: the same 60 rows of 11 texts in the same cells.
void BM_PlainQtDetailsPage(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kDetails);
    const int rowHeight = bench.list->ReportView()->RowHeight();
    QImage frame(QSize(1920, 60 * rowHeight), QImage::Format_ARGB32_Premultiplied);
    QStringList texts;
    for (int row = 0; row < 60; ++row)
        for (int column = 0; column < 11; ++column)
            texts.append(bench.list->GetSubItemText(row, column));
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), Qt::white);
        for (int row = 0; row < 60; ++row)
            for (int column = 0; column < 11; ++column)
                painter.drawText(QRect(column * 150 + 6, row * rowHeight, 138, rowHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter, texts[row * 11 + column]);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PlainQtDetailsPage)->Unit(benchmark::kMillisecond);

// A walk over the page: along every other row of cells in steps of a sixth of a cell, so the hot
// entry changes about every third move and falls to none between cells.
QList<QPoint> Walk(const QSize& page, const QSize& pitch) {
    QList<QPoint> points;
    for (int y = pitch.height() / 2; y < page.height(); y += pitch.height() * 2)
        for (int x = 0; x < page.width(); x += qMax(1, pitch.width() / 6))
            points.append(QPoint(x, y));
    return points;
}

void Flush(QWidget* window) {
    QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
}

void BM_ThumbnailsHoverMove(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kThumbnails);
    QWidget* viewport = bench.list->GridView()->viewport();
    const QSize pitch(bench.list->GetFirstItemBounds().width() + bench.list->GetHorizontalPitch(),
                      bench.list->GetFirstItemBounds().height() + bench.list->GetVerticalPitch());
    const QList<QPoint> walk = Walk(viewport->size(), pitch);
    Flush(bench.list.get());
    const qint64 fetches =
        static_cast<const CShellListModel*>(bench.list->GridView()->model())->GetFetchCount();
    qsizetype step = 0;
    int changes = 0;
    for (auto _ : state) {
        const QPoint at = walk[step++ % walk.size()];
        const int hot = bench.list->GetHotItem();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &move);
        changes += bench.list->GetHotItem() != hot;
        Flush(bench.list.get());
    }
    state.counters["hot_changes_per_move"] = double(changes) / double(state.iterations());
    state.counters["model_fetches"] = double(
        static_cast<const CShellListModel*>(bench.list->GridView()->model())->GetFetchCount() - fetches);
}
BENCHMARK(BM_ThumbnailsHoverMove)->Unit(benchmark::kMicrosecond);

// The same walk as a drag over a page of 10,000 entries, outside the edge zones that scroll.
void BM_ThumbnailsDropFeedbackMove(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kThumbnails, 10000);
    QWidget* viewport = bench.list->GridView()->viewport();
    const QRect first = bench.list->GetFirstItemBounds();
    const QSize pitch(first.width() + bench.list->GetHorizontalPitch(),
                      first.height() + bench.list->GetVerticalPitch());
    QList<QPoint> walk = Walk(viewport->size(), pitch);
    const int zone = first.height() / 2;
    walk.removeIf([&](const QPoint& at) { return at.y() < zone || at.y() >= viewport->height() - zone; });
    Flush(bench.list.get());
    const int top = bench.list->GetFirstVisibleIndex();
    qsizetype step = 0;
    int highlights = 0;
    for (auto _ : state) {
        bench.list->UpdateDropFeedback(walk[step++ % walk.size()]);
        highlights += bench.list->GetDropHighlight() >= 0;
        Flush(bench.list.get());
    }
    bench.list->EraseDropFeedback();
    state.counters["highlight_share"] = double(highlights) / double(state.iterations());
    state.counters["scrolled"] = double(bench.list->GetFirstVisibleIndex() != top);
}
BENCHMARK(BM_ThumbnailsDropFeedbackMove)->Unit(benchmark::kMicrosecond);

// Plain Qt: an icon-mode list view of the same grid and names lights its hovered item.
void BM_PlainQtHoverMove(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kThumbnails);
    const QSize pitch(bench.list->GetFirstItemBounds().width() + bench.list->GetHorizontalPitch(),
                      bench.list->GetFirstItemBounds().height() + bench.list->GetVerticalPitch());
    QStringList names;
    for (int i = 0; i < bench.list->GetItemCount(); ++i)
        names.append(bench.list->GetItemAt(i)->GetDisplayName());
    QStringListModel model(names);
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setUniformItemSizes(true);
    view.setGridSize(pitch);
    view.setIconSize(QSize(160, 120));
    view.setMouseTracking(true);
    view.setModel(&model);
    view.resize(kFrame);
    view.show();
    Flush(&view);
    const QList<QPoint> walk = Walk(view.viewport()->size(), pitch);
    qsizetype step = 0;
    QPoint last;
    for (auto _ : state) {
        const QPoint at = walk[step++ % walk.size()];
        QHoverEvent hover(QEvent::HoverMove, at, view.viewport()->mapToGlobal(at), last);
        QCoreApplication::sendEvent(view.viewport(), &hover);
        last = at;
        Flush(&view);
    }
}
BENCHMARK(BM_PlainQtHoverMove)->Unit(benchmark::kMicrosecond);

// Times a press until the list makes its drag, which it does with the picture built and sets it
// at once: the drag's arrival as the list's child (while it is built, so known by its address only).
class DragBirth : public QObject {
public:
    QElapsedTimer clock;
    QHash<QObject*, qint64> born;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded)
            born.insert(static_cast<QChildEvent*>(event)->child(), clock.nsecsElapsed());
        return false;
    }
};

// A drag of every entry of a Thumbnails page of 10,000: from the press on a selected entry's
// picture, through the moves past the drag distance, to the drag picture set on the QDrag (manual
// time); the drag loop is the hook's, and the rest of the drag start (the files' data) is not
// counted.
void BM_ThumbnailsDragPicture(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kThumbnails, 10000);
    QWidget* viewport = bench.list->GridView()->viewport();
    QItemSelectionModel* selection = bench.list->GetSelectionModel();
    const QItemSelection all(selection->model()->index(0, 0), selection->model()->index(9999, 0));
    QRect icon;
    bench.list->GetItemRectFast(bench.list->GetFirstVisibleIndex() + 1, 1, icon);
    const QPoint from = icon.center();
    int drags = 0;
    QSize picture;
    DragBirth birth;
    qint64 pictured = 0;
    CShellListCtrl::SetDragHook([&](QDrag* drag, Qt::DropActions) {
        ++drags;
        picture = drag->pixmap().size();
        pictured = birth.born.value(drag);
        return Qt::IgnoreAction;
    });
    bench.list->installEventFilter(&birth);
    for (auto _ : state) {
        selection->select(all, QItemSelectionModel::ClearAndSelect);
        Flush(bench.list.get());
        birth.born.clear();
        birth.clock.start();
        QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &press);
        for (int step = 1; step <= 3; ++step) {
            const QPoint at = from + QPoint(step * 8, 0);
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             {});
            QCoreApplication::sendEvent(viewport, &move);
        }
        state.SetIterationTime(double(pictured) / 1e9);
        QMouseEvent release(QEvent::MouseButtonRelease, from, viewport->mapToGlobal(from), Qt::LeftButton,
                            Qt::NoButton, {});
        QCoreApplication::sendEvent(viewport, &release);
    }
    CShellListCtrl::SetDragHook({});
    state.counters["drags_per_iteration"] = double(drags) / double(state.iterations());
    state.counters["picture_width"] = picture.width();
    state.counters["picture_height"] = picture.height();
}
BENCHMARK(BM_ThumbnailsDragPicture)->UseManualTime()->Unit(benchmark::kMillisecond);

// The drag picture alone, for the same selection and page.
void BM_ThumbnailsFillDragImage(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kThumbnails, 10000);
    QItemSelectionModel* selection = bench.list->GetSelectionModel();
    selection->select(QItemSelection(selection->model()->index(0, 0), selection->model()->index(9999, 0)),
                      QItemSelectionModel::Select);
    const QPoint at(300, 200);
    for (auto _ : state) {
        QPixmap picture;
        QPoint hotSpot;
        bench.list->FillDragImage(at, picture, hotSpot);
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_ThumbnailsFillDragImage)->Unit(benchmark::kMillisecond);

// Plain Qt: the same viewport grabbed whole.
void BM_ThumbnailsViewportGrab(benchmark::State& state) {
    CellsBench bench(QSize(160, 120), CShellListCtrl::kThumbnails, 10000);
    QItemSelectionModel* selection = bench.list->GetSelectionModel();
    selection->select(QItemSelection(selection->model()->index(0, 0), selection->model()->index(9999, 0)),
                      QItemSelectionModel::Select);
    QWidget* viewport = bench.list->GridView()->viewport();
    for (auto _ : state) {
        const QPixmap shot = viewport->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}
BENCHMARK(BM_ThumbnailsViewportGrab)->Unit(benchmark::kMillisecond);

} // namespace
