// Opening a camera photo in the viewer's photo window: OpenPath of a 6000 x 4000 JPEG (quality 90)
// in a 1600 x 1000 window in fit mode, until a render of the whole window ends, against its
// yardstick in the same run: a bare TurboJPEG decode at the loader's reduced scale (1/2, the
// smallest still covering the area less 80), a smooth scale to the fitted size and one draw into
// a window-sized picture. "Next" opens 20 such files one after the other, none of them decoded
// before, against twenty yardsticks. Goal: within 1.3x.
//
// On the whole decode of such a photo: each paint of a zoom-out step (one notch out, one paint a
// step) against a bare smooth scale of the same visible part of the picture and its draw; and a
// repaint at rest, once the zoom has ended, against a bare draw of a window-sized picture. Goal:
// within 1.3x each.
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "BareJpegDraw.h"
#include "BenchApplication.h"
#include "BenchPhotoWndHost.h"
#include "BenchPhotos.h"
#include "QuorbelEye/PhotoFolder.h"
#include "QuorbelEye/PhotoWnd.h"
#include "platform/image/CxImage.h"
#include "tests/support/ImageFixtures.h"

namespace {

constexpr int kFiles = 20;
const QSize kWindow(1600, 1000);

struct Photos {
    QTemporaryDir dir;
    QStringList paths;
};

const Photos& CameraPhotos() {
    static Photos* photos = [] {
        auto* p = new Photos;
        const QByteArray bytes = fixtures::EncodeJpeg(CameraPhoto(6000, 4000), 0, 90);
        for (int i = 0; i < kFiles; ++i) {
            p->paths << p->dir.filePath(QString::asprintf("photo%02d.jpg", i));
            fixtures::WriteFile(p->paths.last(), bytes);
        }
        return p;
    }();
    return *photos;
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void Yardstick(const QString& path, QImage& screen) {
    // The fitted size in the area less 80: 1380 x 920.
    BareJpegDraw(path, QSize(3000, 2000), QRect(110, 0, 1380, 920), screen);
}

void Measure(benchmark::State& state, int files) {
    BenchApplication();
    const Photos& photos = CameraPhotos();
    BenchHost host;
    QImage screen(kWindow, QImage::Format_RGB32);
    double openSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < files; ++i) {
            auto started = std::chrono::steady_clock::now();
            Yardstick(photos.paths[i], screen);
            bareSeconds += Seconds(std::chrono::steady_clock::now() - started);

            QuorbelEye::CPhotoWnd window(host);
            window.resize(kWindow);
            started = std::chrono::steady_clock::now();
            if (!window.OpenPath(photos.paths[i], true))
                state.SkipWithError("the photo did not open");
            window.render(&screen);
            openSeconds += Seconds(std::chrono::steady_clock::now() - started);
        }
    }
    const double per = double(state.iterations()) * files;
    state.counters["bare_ms"] = 1000 * bareSeconds / per;
    state.counters["open_ms"] = 1000 * openSeconds / per;
    state.counters["x_bare"] = openSeconds / bareSeconds;
}

void BM_PhotoWndOpenPath(benchmark::State& state) {
    Measure(state, 1);
}
BENCHMARK(BM_PhotoWndOpenPath)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PhotoWndNextUncached(benchmark::State& state) {
    Measure(state, kFiles);
}
BENCHMARK(BM_PhotoWndNextUncached)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare work of a paint that reduces the picture: the part of the pixels under the visible part
// of the content, smoothly scaled to it and drawn.
void BareReducedPaint(const QImage& pixels, QSize content, QPoint scroll, QImage& screen) {
    const QRect visible = QRect(scroll, screen.size()) & QRect(QPoint(), content);
    const double sx = double(pixels.width()) / content.width();
    const double sy = double(pixels.height()) / content.height();
    const int x0 = int(std::floor(visible.left() * sx)), y0 = int(std::floor(visible.top() * sy));
    const int x1 = qMin(pixels.width(), int(std::ceil((visible.left() + visible.width()) * sx)));
    const int y1 = qMin(pixels.height(), int(std::ceil((visible.top() + visible.height()) * sy)));
    const QImage part(pixels.constBits() + qsizetype(y0) * pixels.bytesPerLine() + x0 * 4, x1 - x0, y1 - y0,
                      pixels.bytesPerLine(), pixels.format());
    const QImage reduced = part.scaled(visible.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&screen);
    painter.drawImage(visible.topLeft() - scroll, reduced);
}

// Zooms out by one notch from the start factor on the whole decode, timing each paint and the bare
// reduced paint of the same visible part; then times repaints at rest against bare draws of a
// window-sized picture.
void BM_PhotoWndZoomOutAndRest(benchmark::State& state) {
    BenchApplication();
    const Photos& photos = CameraPhotos();
    const double start = double(state.range(0)) / 100;
    BenchHost host;
    QuorbelEye::PhotoFolder folder(photos.dir.path(), nullptr);
    QuorbelEye::CPhotoWnd window(host);
    window.resize(kWindow);
    window.SetZoomFactor(1.0);
    window.ShowItem(folder.FindOrAdd(QFileInfo(photos.paths[0]).fileName()));
    const QImage& pixels = window.GetPicture()->GetQImage();
    if (pixels.width() != 6000 || pixels.depth() != 32)
        state.SkipWithError("no whole 32-bit decode");
    QImage screen(kWindow, QImage::Format_RGB32);
    const QImage windowSized = CameraPhoto(kWindow.width(), kWindow.height(), 1);
    constexpr int kRestPaints = 20;
    double stepSeconds = 0, bareScaleSeconds = 0, restSeconds = 0, bareDrawSeconds = 0;
    int steps = 0;
    for (auto _ : state) {
        window.SetZoomFactor(start);
        window.render(&screen);
        window.ZoomBy(-1, false, QPoint());
        while (window.GetZoomStepsLeft() > 0) {
            auto started = std::chrono::steady_clock::now();
            window.render(&screen);
            stepSeconds += Seconds(std::chrono::steady_clock::now() - started);
            started = std::chrono::steady_clock::now();
            BareReducedPaint(pixels, window.GetContentSize(), window.GetScrollPosition(), screen);
            bareScaleSeconds += Seconds(std::chrono::steady_clock::now() - started);
            ++steps;
        }
        window.render(&screen);
        for (int i = 0; i < kRestPaints; ++i) {
            auto started = std::chrono::steady_clock::now();
            window.render(&screen);
            restSeconds += Seconds(std::chrono::steady_clock::now() - started);
            started = std::chrono::steady_clock::now();
            QPainter painter(&screen);
            painter.drawImage(0, 0, windowSized);
            painter.end();
            bareDrawSeconds += Seconds(std::chrono::steady_clock::now() - started);
        }
    }
    const double rests = double(state.iterations()) * kRestPaints;
    state.counters["step_ms"] = 1000 * stepSeconds / steps;
    state.counters["bare_scale_ms"] = 1000 * bareScaleSeconds / steps;
    state.counters["x_bare_scale"] = stepSeconds / bareScaleSeconds;
    state.counters["rest_ms"] = 1000 * restSeconds / rests;
    state.counters["bare_draw_ms"] = 1000 * bareDrawSeconds / rests;
    state.counters["x_bare_draw"] = restSeconds / bareDrawSeconds;
    window.DropItem();
}
BENCHMARK(BM_PhotoWndZoomOutAndRest)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
