// Showing a 24 MP JPEG (6000 x 4000) whose thumbnail the item holds in a 1920 x 1080 picture window
// in fit mode: the first paint (from the thumbnail, the display picture still in work), and the
// time until the display-size picture is shown, against LoadItemImageFitted of the same file to
// the client size (the decode the window's worker makes).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchApplication.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxImage.h"

namespace {

constexpr QSize kWindow(1920, 1080);
constexpr QSize kPicture(6000, 4000);

// The JPEG, written once into a folder that lives as long as the program.
const QString& PictureFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(kPicture, QImage::Format_RGB32);
        for (int y = 0; y < kPicture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kPicture.width(); ++x)
                line[x] = qRgb(x * 255 / kPicture.width(), y * 255 / kPicture.height(), (x ^ y) & 0xFF);
        }
        const QString file = dir.filePath("big.jpg");
        image.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

// An item of the file as the list holds it: its size recorded and its thumbnail made.
std::unique_ptr<CItemFile> ListedItem() {
    std::unique_ptr<CItemFile> item(CItemFileFromPath(PictureFile(), nullptr));
    item->SetWidth(quint32(kPicture.width()));
    item->SetHeight(quint32(kPicture.height()));
    QImage thumbnail(160, 107, QImage::Format_RGB32);
    thumbnail.fill(Qt::gray);
    item->SetThumbnail(new CxImage(thumbnail), true);
    return item;
}

QImage& Target() {
    static QImage target(kWindow, QImage::Format_RGB32);
    return target;
}

std::unique_ptr<CImageWnd> FitWindow() {
    theSettings.m_nViewerSizeMode = CImageWnd::kZoomFit;
    auto window = std::make_unique<CImageWnd>();
    window->resize(kWindow);
    return window;
}

void BM_ShowItemFirstPaint(benchmark::State& state) {
    BenchApplication();
    PictureFile();
    auto window = FitWindow();
    for (auto _ : state) {
        state.PauseTiming();
        auto item = ListedItem();
        state.ResumeTiming();
        window->ShowItem(item.get());
        window->render(&Target());
        state.PauseTiming();
        window->CloseImage(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowItemFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShowItemUntilDisplaySize(benchmark::State& state) {
    BenchApplication();
    PictureFile();
    auto window = FitWindow();
    for (auto _ : state) {
        state.PauseTiming();
        auto item = ListedItem();
        state.ResumeTiming();
        window->ShowItem(item.get());
        window->render(&Target());
        while (window->IsLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        window->render(&Target());
        state.PauseTiming();
        window->CloseImage(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowItemUntilDisplaySize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadItemImageFittedYardstick(benchmark::State& state) {
    BenchApplication();
    PictureFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto item = ListedItem();
        state.ResumeTiming();
        delete LoadItemImageFitted(item.get(), kWindow, CImageWnd::kZoomFit, true);
    }
}
BENCHMARK(BM_LoadItemImageFittedYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
