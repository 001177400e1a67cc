// Starting the viewer on a camera photo: from CPhotoViewerApp::InitInstance on a 6000 x 4000
// JPEG (quality 90) in a folder of 200 JPEGs, the film strip's thumbnail pass running, to the end
// of the frame's first paint of the whole 1600 x 1000 window (the picture, the command bar), against
// its yardstick in the same run: a bare TurboJPEG decode at the loader's reduced scale (1/2), a
// smooth scale to the fitted size and one draw into a window-sized picture. Goal: within 1.6x.
//
// The other 199 pictures of the folder are 640 x 480 photos, so that the strip's pass has work
// to do beside the start without filling the disk.
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

#include "BareJpegDraw.h"
#include "BenchApplication.h"
#include "BenchPhotos.h"
#include "QuorbelEye/MainFrame.h"
#include "QuorbelEye/PhotoListWnd.h"
#include "QuorbelEye/PhotoViewerApp.h"
#include "QuorbelEye/SimpleThumbManager.h"
#include "tests/support/ImageFixtures.h"

namespace {

constexpr int kFolderSize = 200;
const QSize kWindow(1600, 1000);

struct Installation {
    QTemporaryDir dir;
    QString program;
    QString dataRoot;
    QString photo;
};

const Installation& TheInstallation() {
    static Installation* install = [] {
        auto* i = new Installation;
        i->program = i->dir.filePath("bin/QuorbelEye");
        i->dataRoot = i->dir.filePath("data");
        QDir().mkpath(i->dir.filePath("bin/Config"));
        QDir().mkpath(i->dir.filePath("pics"));
        fixtures::WriteFile(i->dir.filePath("bin/Config/settings.ini"), "[PhotoView]\nFullScreen=0\n");
        i->photo = i->dir.filePath("pics/photo000.jpg");
        fixtures::WriteFile(i->photo, fixtures::EncodeJpeg(CameraPhoto(6000, 4000), 0, 90));
        const QByteArray small = fixtures::EncodeJpeg(CameraPhoto(640, 480, 1), 0, 90);
        for (int n = 1; n < kFolderSize; ++n)
            fixtures::WriteFile(i->dir.filePath(QString::asprintf("pics/photo%03d.jpg", n)), small);
        return i;
    }();
    return *install;
}

class BenchViewerApp : public QuorbelEye::CPhotoViewerApp {
public:
    bool LoadAppConfig() override {
        const Installation& install = TheInstallation();
        return CPhotoViewerApp::LoadAppConfig(install.program, install.dataRoot);
    }

protected:
    std::unique_ptr<QuorbelEye::CMainFrame> CreateFrame(QuorbelEye::CPhotoViewerDoc* document) override {
        auto frame = CPhotoViewerApp::CreateFrame(document);
        frame->resize(kWindow);
        return frame;
    }
};

void Yardstick(const QString& path, QImage& screen) {
    // The fitted size in the window less its 40-pixel bar and 80 each way: 1320 x 880.
    BareJpegDraw(path, QSize(3000, 2000), QRect(140, 40, 1320, 880), screen);
}

void BM_ViewerStartToFirstPaint(benchmark::State& state) {
    BenchApplication();
    const Installation& install = TheInstallation();
    QImage screen(kWindow, QImage::Format_RGB32);
    double startSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        Yardstick(install.photo, screen);
        bareSeconds += Seconds(std::chrono::steady_clock::now() - started);

        BenchViewerApp app;
        started = std::chrono::steady_clock::now();
        if (!app.InitInstance({install.program, install.photo}))
            state.SkipWithError("the viewer did not start");
        app.GetMainFrame()->render(&screen);
        startSeconds += Seconds(std::chrono::steady_clock::now() - started);
        if (app.GetMainFrame()->size() != kWindow)
            state.SkipWithError("the window is not 1600 x 1000");
        if (!app.GetMainFrame()->GetFilmStrip()->GetManager())
            state.SkipWithError("no strip pass");
        app.GetMainFrame()->close();
        app.ExitInstance();
    }
    state.counters["bare_ms"] = 1000 * bareSeconds / double(state.iterations());
    state.counters["start_ms"] = 1000 * startSeconds / double(state.iterations());
    state.counters["x_bare"] = startSeconds / bareSeconds;
}
BENCHMARK(BM_ViewerStartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
