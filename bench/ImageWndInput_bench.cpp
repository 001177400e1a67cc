// The picture window's panning and the start of a GIF animation, in a 1920 x 1080 window.
// - Panning a 6000 x 4000 picture at zoom 1.0 by 10-pixel drag moves, each move repainted, against
//   a plain widget blitting a 1920 x 1080 RGB32 picture.
// - StartAnimation of a 100-frame 800 x 600 GIF (the frames decoded by the window) against Qt's
//   image reader decoding every frame of the same file.
#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchApplication.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "platform/image/CxImage.h"
#include "tests/support/ImageFixtures.h"

namespace {

constexpr QSize kWindow(1920, 1080);
constexpr QSize kPicture(6000, 4000);
constexpr QSize kGif(800, 600);
constexpr int kGifFrames = 100;

QImage Picture(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xFF);
    }
    return image;
}

QImage& Target() {
    static QImage target(kWindow, QImage::Format_RGB32);
    return target;
}

class PlainWindow : public QWidget {
public:
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
};

void SendMouse(QWidget* window, QEvent::Type type, QPoint point, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(point), QPointF(point),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &event);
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

// One iteration: a 10-pixel move of the hand's drag and the repaint of the window.
void BM_PanStep(benchmark::State& state) {
    BenchApplication();
    CItemFile item;
    item.SetWidth(kPicture.width());
    item.SetHeight(kPicture.height());
    item.SetWorkImage(new CxImage(Picture(kPicture)), true);
    auto window = std::make_unique<CImageWnd>();
    window->resize(kWindow);
    window->SetZoomMode(CImageWnd::kZoomActual);
    window->ShowItem(&item);
    const QPoint start(960, 540);
    SendMouse(window.get(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 400 pixels, well inside the scroll range.
        const int phase = step++ % 80;
        const int offset = (phase < 40 ? phase : 80 - phase) * 10;
        SendMouse(window.get(), QEvent::MouseMove, start - QPoint(offset, offset / 2), Qt::LeftButton);
        window->render(&Target());
    }
    SendMouse(window.get(), QEvent::MouseButtonRelease, start, Qt::NoButton);
    window.reset();
}
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);

// The GIF file, written once: 100 frames of stripes that move.
const QString& GifPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QList<QList<int>> frames;
        for (int f = 0; f < kGifFrames; ++f) {
            QList<int> pixels(kGif.width() * kGif.height());
            for (int y = 0; y < kGif.height(); ++y)
                for (int x = 0; x < kGif.width(); ++x)
                    pixels[y * kGif.width() + x] = ((x + f * 4) / 16) & 1;
            frames.append(pixels);
        }
        const QString file = dir.filePath("moving.gif");
        fixtures::WriteFile(file, fixtures::AnimatedGif(kGif.width(), kGif.height(), frames,
                                                        qRgb(250, 200, 0), qRgb(0, 40, 120), 4));
        return file;
    }();
    return path;
}

void BM_QtReadsAllFrames(benchmark::State& state) {
    BenchApplication();
    QFile file(GifPath());
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "gif");
        QList<QImage> frames;
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
            frames.append(frame);
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_QtReadsAllFrames)->Unit(benchmark::kMillisecond);

void BM_StartAnimation(benchmark::State& state) {
    BenchApplication();
    const QString path = GifPath();
    std::unique_ptr<CItemFile> item(CItemFileFromPath(path, nullptr));
    auto* picture = new CxImage;
    picture->Load(path);
    item->SetWidth(picture->GetWidth());
    item->SetHeight(picture->GetHeight());
    item->SetWorkImage(picture, true);
    auto window = std::make_unique<CImageWnd>();
    window->resize(kWindow);
    window->ShowItem(item.get());
    if (!window->IsAnimating())
        state.SkipWithError("the GIF does not animate");
    for (auto _ : state)
        window->StartAnimation();
    window.reset();
}
BENCHMARK(BM_StartAnimation)->Unit(benchmark::kMillisecond);

} // namespace
