// The picture window's paint of a 6000 x 4000 picture in a 1920 x 1080 window at zoom 0.25 and
// 1.0: a steady repaint against a plain widget blitting a 1920 x 1080 RGB32 picture, and the first
// paint after a zoom step against Qt's smooth scale of the visible area plus that blit.
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchApplication.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/image/CxImage.h"

namespace {

constexpr QSize kWindow(1920, 1080);
constexpr QSize kPicture(6000, 4000);

QImage Picture(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xFF);
    }
    return image;
}

// The yardstick's window: one drawImage of what it holds.
class PlainWindow : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
};

struct Shown {
    Shown(double zoom) {
        BenchApplication();
        item = std::make_unique<CItemFile>();
        item->SetWidth(kPicture.width());
        item->SetHeight(kPicture.height());
        item->SetWorkImage(new CxImage(Picture(kPicture)), true);
        window = std::make_unique<CImageWnd>();
        window->resize(kWindow);
        window->ShowItem(item.get());
        window->SetZoom(zoom);
    }
    ~Shown() { window.reset(); }
    std::unique_ptr<CItemFile> item;
    std::unique_ptr<CImageWnd> window;
};

QImage& Target() {
    static QImage target(kWindow, QImage::Format_RGB32);
    return target;
}

void BM_PlainBlit(benchmark::State& state) {
    BenchApplication();
    PlainWindow window;
    window.resize(kWindow);
    window.picture = Picture(kWindow);
    for (auto _ : state)
        window.render(&Target());
}
BENCHMARK(BM_PlainBlit)->Unit(benchmark::kMillisecond);

void BM_SteadyRepaint(benchmark::State& state) {
    Shown shown(state.range(0) / 100.0);
    shown.window->render(&Target());
    for (auto _ : state)
        shown.window->render(&Target());
}
BENCHMARK(BM_SteadyRepaint)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

// Two zoom steps and their first paints, 0.25 and 0.2, both fitting the window.
void BM_FirstPaintAfterZoomSteps(benchmark::State& state) {
    Shown shown(0.25);
    for (auto _ : state) {
        shown.window->SetZoom(0.2);
        shown.window->render(&Target());
        shown.window->SetZoom(0.25);
        shown.window->render(&Target());
    }
}
BENCHMARK(BM_FirstPaintAfterZoomSteps)->Unit(benchmark::kMillisecond);

void BM_SmoothScalesPlusBlits(benchmark::State& state) {
    BenchApplication();
    const QImage picture = Picture(kPicture);
    PlainWindow window;
    window.resize(kWindow);
    for (auto _ : state) {
        window.picture = picture.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        window.render(&Target());
        window.picture = picture.scaled(1500, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        window.render(&Target());
    }
}
BENCHMARK(BM_SmoothScalesPlusBlits)->Unit(benchmark::kMillisecond);

} // namespace
