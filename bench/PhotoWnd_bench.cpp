// Opening a camera photo in the viewer's photo window: OpenPath of a 6000 x 4000 JPEG (quality 90)
// in a 1600 x 1000 window in fit mode, until a render of the whole window ends, against its
// yardstick in the same run: a bare TurboJPEG decode at the loader's reduced scale (1/2, the
// smallest still covering the area less 80), a smooth scale to the fitted size and one draw into
// a window-sized picture. "Next" opens 20 such files one after the other, none of them decoded
// before, against twenty yardsticks. Goal: within 1.3x.
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <chrono>
#include <memory>

#include "BenchApplication.h"
#include "BenchPhotos.h"
#include "QuorbelEye/PhotoWnd.h"
#include "QuorbelEye/PhotoWndHost.h"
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

class BenchHost : public QuorbelEye::PhotoWndHost {
public:
    QObject* View() override { return nullptr; }
    QObject* FilmStrip() override { return nullptr; }
    QObject* CommandBar() override { return nullptr; }
    QuorbelEye::CPhotoViewerDoc* Document() override { return nullptr; }
    QWidget* Frame() override { return nullptr; }
    bool IsFullScreen() override { return false; }
    void EnterFullScreen() override {}
    void ShowFitButton(bool) override {}
};

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

void Yardstick(const QString& path, QImage& screen) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    tjhandle handle = tjInitDecompress();
    QImage half(3000, 2000, QImage::Format_RGB32);
    tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<unsigned long>(bytes.size()), half.bits(), 3000, int(half.bytesPerLine()), 2000,
                  TJPF_BGRA, 0);
    tjDestroy(handle);
    // The fitted size in the area less 80: 1380 x 920.
    const QImage fitted = half.scaled(1380, 920, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&screen);
    painter.drawImage(110, 0, fitted);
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

} // namespace
