// The Preview pane's document windows against the libraries under them:
// - a 64 MiB file shown in the hex view (read, handed to the view, first paint), against a bare
//   QFile::readAll of the same file (at most 1.5 times as long);
// - the first page of a 100-page PDF at 800 pixels in the page view (open on its worker, the page
//   rendered and handed back), against Poppler's own load and renderToImage of that page at the
//   same width (at most 1.2 times as long).
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>
#include <poppler-qt6.h>

#include "BenchApplication.h"
#include "Quorbel/browser/CPdfPageView.h"
#include "Quorbel/browser/CPrevHexWnd.h"
#include "Quorbel/image/PreviewTextFile.h"
#include "Quorbel/ui/CHexViewCtrl.h"

namespace {

constexpr int kPageWidth = 800;
constexpr int kPages = 100;

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

const QString& HexFile() {
    static const QString path = [] {
        const QString file = Folder().filePath(QStringLiteral("data.bin"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i * 31 + (i >> 8));
        for (qint64 written = 0; written < kPreviewHexLimit; written += block.size())
            out.write(block);
        return file;
    }();
    return path;
}

// Pages of text lines and shapes, as a report has.
const QString& PdfFile() {
    static const QString path = [] {
        const QString file = Folder().filePath(QStringLiteral("pages.pdf"));
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        const QRect page = painter.viewport();
        for (int i = 0; i < kPages; ++i) {
            if (i)
                writer.newPage();
            painter.setPen(Qt::black);
            for (int line = 0; line < 60; ++line)
                painter.drawText(
                    200, 300 + line * page.height() / 70,
                    QStringLiteral("Page %1, line %2: the quick brown fox jumps over the lazy dog")
                        .arg(i + 1)
                        .arg(line + 1));
            painter.fillRect(QRect(page.width() / 2, page.height() / 8, page.width() / 3, page.height() / 6),
                             QColor(40, 90, 200));
        }
        return file;
    }();
    return path;
}

void BM_HexViewShows64MiB(benchmark::State& state) {
    BenchApplication();
    CPrevHexWnd hex;
    hex.resize(800, 600);
    hex.show();
    const QString path = HexFile();
    for (auto _ : state) {
        hex.LoadFile(path);
        hex.GetHexCtrl()->viewport()->repaint();
        benchmark::DoNotOptimize(hex.GetHexCtrl()->GetData().size());
    }
}
BENCHMARK(BM_HexViewShows64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QFileReadAll64MiB(benchmark::State& state) {
    const QString path = HexFile();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_QFileReadAll64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfViewFirstPage(benchmark::State& state) {
    BenchApplication();
    CPdfPageView view;
    view.resize(kPageWidth, 900);
    view.show();
    const QString path = PdfFile();
    // Wide enough for pages of 800 pixels, with the scroll bar that 100 pages bring.
    view.Load(path);
    QTest::qWaitFor([&] { return view.PageCount() == kPages; }, 60000);
    QTest::qWait(50);
    view.resize(view.width() + kPageWidth - view.PageWidth(), 900);
    QTest::qWait(50);
    for (auto _ : state) {
        // An event loop that ends with the page, so that no polling step is measured.
        QEventLoop loop;
        const QMetaObject::Connection connection =
            QObject::connect(&view, &CPdfPageView::pageRendered, [&](int page) {
                if (page == 0)
                    loop.quit();
            });
        view.Load(path);
        view.viewport()->update();
        loop.exec();
        QObject::disconnect(connection);
        if (view.PageImage(0).width() != kPageWidth)
            state.SkipWithError(QStringLiteral("the page is %1 pixels wide, not 800 (%2 pages)")
                                    .arg(view.PageImage(0).width())
                                    .arg(view.PageCount())
                                    .toUtf8()
                                    .constData());
    }
}
BENCHMARK(BM_PdfViewFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PopplerFirstPage(benchmark::State& state) {
    const QString path = PdfFile();
    for (auto _ : state) {
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        std::unique_ptr<Poppler::Page> page(document->page(0));
        const double resolution = kPageWidth * 72.0 / page->pageSizeF().width();
        QImage image = page->renderToImage(resolution, resolution);
        benchmark::DoNotOptimize(image.width());
    }
}
BENCHMARK(BM_PopplerFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
