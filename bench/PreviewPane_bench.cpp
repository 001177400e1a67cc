// The Preview pane (800 x 600 host) while the focus moves through 24 MP JPEGs (6000 x 4000; four
// files taken in turn, as the focus moves on each iteration):
// - a copy that carries a thumbnail already scaled for the pane, from UM_PREVIEW_ITEM until the
//   picture window has painted it, against plain Qt painting the same picture into a widget of
//   the same size;
// - a copy without a picture, from UM_PREVIEW_ITEM until the worker's sharp picture is painted,
//   against Qt's own reduced JPEG read to the same size (QImageReader with a scaled size);
// - moving on while that decode runs: ShowItem of the next copy, which stops the running decode
//   first, against the same ShowItem while the worker is idle.
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "BenchApplication.h"
#include "Quorbel/browser/CPrevImageWnd.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/browser/CPreviewWnd.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "platform/image/CxImage.h"

namespace {

constexpr QSize kPane(800, 600);
constexpr QSize kPicture(6000, 4000);
constexpr QSize kFitted(800, 533);
constexpr int kFiles = 4;

const std::array<QString, kFiles>& PictureFiles() {
    static QTemporaryDir dir;
    static const std::array<QString, kFiles> paths = [] {
        std::array<QString, kFiles> files;
        QImage image(kPicture, QImage::Format_RGB32);
        for (int i = 0; i < kFiles; ++i) {
            for (int y = 0; y < kPicture.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < kPicture.width(); ++x)
                    line[x] = qRgb((x + i * 40) * 255 / kPicture.width(), y * 255 / kPicture.height(),
                                   (x ^ y) & 0xFF);
            }
            files[size_t(i)] = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            image.save(files[size_t(i)], "JPEG", 90);
        }
        return files;
    }();
    return paths;
}

// The copy the main frame posts: the file's identity and size, and with scaled set a thumbnail
// already scaled to the pane's zoom.
CItemFile* PaneCopy(int index, bool scaled) {
    std::unique_ptr<CItemFile> item(CItemFileFromPath(PictureFiles()[size_t(index % kFiles)], nullptr));
    item->SetWidth(quint32(kPicture.width()));
    item->SetHeight(quint32(kPicture.height()));
    if (scaled) {
        QImage thumbnail(kFitted, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkCyan);
        item->SetThumbnail(new CxImage(thumbnail), true);
    }
    return item->CreateDerivedItem(false, scaled);
}

QImage& Target() {
    static QImage target(kPane, QImage::Format_RGB32);
    return target;
}

struct Pane {
    Pane() : bar(135, QStringLiteral("Preview")) {
        bar.resize(kPane + QSize(2, 2));
        bar.setFloating(true);
        bar.show();
    }
    CPreviewWnd* Host() { return bar.GetHost(); }
    CPrevImageWnd* Window() { return static_cast<CPrevImageWnd*>(Host()->GetKindWindow(kPreviewImage)); }
    void Post(CItemFile* copy) {
        PostMessage(&bar, UM_PREVIEW_ITEM, 0, LPARAM(copy));
        while (Host()->GetItem() != copy)
            QCoreApplication::processEvents();
    }
    bool Sharp() {
        const CxImage* shown = Window()->GetShownImage();
        return shown && shown->IsValid() && shown->GetWidth() > kFitted.width() / 2;
    }
    CPreviewBar bar;
};

void BM_ScaledCopyPainted(benchmark::State& state) {
    BenchApplication();
    Pane pane;
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CItemFile* copy = PaneCopy(index++, true);
        state.ResumeTiming();
        pane.Post(copy);
        pane.Window()->render(&Target());
    }
}
BENCHMARK(BM_ScaledCopyPainted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

class PlainPicture : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(QRect(QPoint(0, (height() - picture.height()) / 2), picture.size()), picture);
    }
};

void BM_PlainQtPaintYardstick(benchmark::State& state) {
    BenchApplication();
    PlainPicture widget;
    widget.resize(kPane);
    widget.picture = QImage(kFitted, QImage::Format_RGB32);
    widget.picture.fill(Qt::darkCyan);
    for (auto _ : state)
        widget.render(&Target());
}
BENCHMARK(BM_PlainQtPaintYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SharpPictureArrives(benchmark::State& state) {
    BenchApplication();
    Pane pane;
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CItemFile* copy = PaneCopy(index++, false);
        state.ResumeTiming();
        pane.Post(copy);
        while (!pane.Sharp())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        pane.Window()->render(&Target());
    }
}
BENCHMARK(BM_SharpPictureArrives)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

void BM_QtReducedReadYardstick(benchmark::State& state) {
    BenchApplication();
    int index = 0;
    for (auto _ : state) {
        QImageReader reader(PictureFiles()[size_t(index++ % kFiles)]);
        reader.setScaledSize(kFitted);
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BM_QtReducedReadYardstick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// range(0): 1 while a decode runs, 0 with the worker idle.
void BM_MovingOn(benchmark::State& state) {
    BenchApplication();
    Pane pane;
    int index = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pane.Post(PaneCopy(index++, false));
        if (!state.range(0)) {
            while (!pane.Sharp())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        std::unique_ptr<CItemFile> next(PaneCopy(index++, true));
        state.ResumeTiming();
        pane.Window()->ShowItem(next.get());
    }
}
BENCHMARK(BM_MovingOn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace
