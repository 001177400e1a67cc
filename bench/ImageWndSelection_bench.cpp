// Dragging the picture window's selection by one pixel per mouse move over a 6000 x 4000 picture
// at zoom 0.25 in a shown 1920 x 1080 window: the move and the repaint of what it invalidated,
// against a plain widget showing the same reduced picture that repaints the same two places.
//   build/release/bench/ImageWndSelection_bench --benchmark_repetitions=5
// Release build, offscreen, load average 7.5, median of 5: a move with its one paint 48.0 us
// (plain Qt repainting the same two places 41.5 us).
#include <QMouseEvent>
#include <QPaintEvent>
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
// The selection's place in the window: 400 x 300 with its handles (4 or 5 pixels and one more).
constexpr QRect kSelection(600, 300, 400, 300);

QImage Picture(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xFF);
    }
    return image;
}

void Send(QWidget* window, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(window->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

// The yardstick: one drawImage of the reduced picture into what is to be repainted.
class PlainWindow : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRegion(event->region());
        painter.drawImage(0, 0, picture);
    }
};

// Counts the paints of a window, so that the figures show every move was painted.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

QRect WithHandles(QRect rect) {
    return rect.adjusted(-5, -6, 6, 5);
}

void BM_DragSelectionByOnePixel(benchmark::State& state) {
    BenchApplication();
    auto item = std::make_unique<CItemFile>();
    item->SetWidth(kPicture.width());
    item->SetHeight(kPicture.height());
    item->SetWorkImage(new CxImage(Picture(kPicture)), true);
    auto window = std::make_unique<CImageWnd>();
    window->resize(kWindow);
    window->show();
    window->ShowItem(item.get());
    window->SetZoom(0.25);
    window->SetInteractionMode(CImageWnd::kModeSelect);
    const QPoint origin = -window->GetScrollPosition();
    const QPoint start = origin + kSelection.topLeft(), end = start + QPoint(400, 300);
    Send(window.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    Send(window.get(), QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    Send(window.get(), QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    const QPoint inside = start + QPoint(200, 150);
    Send(window.get(), QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    PaintCounter counter;
    window->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        Send(window.get(), QEvent::MouseMove, inside + QPoint(step, 0), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
    }
    state.counters["paints per move"] = double(counter.paints) / double(state.iterations());
    window->removeEventFilter(&counter);
    Send(window.get(), QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
    window.reset();
}
BENCHMARK(BM_DragSelectionByOnePixel)->Unit(benchmark::kMicrosecond);

void BM_PlainRepaintOfTwoPlaces(benchmark::State& state) {
    BenchApplication();
    PlainWindow window;
    window.picture = Picture(kPicture).scaled(1500, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    window.resize(kWindow);
    window.show();
    QApplication::processEvents();
    PaintCounter counter;
    window.installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        window.update(WithHandles(kSelection.translated(step, 0)));
        step ^= 1;
        window.update(WithHandles(kSelection.translated(step, 0)));
        QApplication::processEvents();
    }
    state.counters["paints per move"] = double(counter.paints) / double(state.iterations());
    window.removeEventFilter(&counter);
}
BENCHMARK(BM_PlainRepaintOfTwoPlaces)->Unit(benchmark::kMicrosecond);

} // namespace
