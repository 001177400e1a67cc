// The octree palette of a large photograph-like picture: the cost of the colour reduction's
// first step, which runs once per picture of a batch.
#include <benchmark/benchmark.h>

#include <QImage>

#include "Quorbel/image/Quantizer.h"

static void BM_QuantizerPalette(benchmark::State& state) {
    const int side = int(state.range(0));
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb((x * 255) / side, (y * 255) / side, ((x ^ y) * 7) & 0xFF);
    }
    for (auto _ : state) {
        CQuantizer quantizer(256, 7);
        quantizer.BuildFromImage(image);
        benchmark::DoNotOptimize(quantizer.FillPalette());
    }
    state.SetItemsProcessed(state.iterations() * qint64(side) * side);
}
BENCHMARK(BM_QuantizerPalette)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
