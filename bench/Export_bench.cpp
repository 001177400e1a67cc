// The export panel writing 200 JPEGs of 12 megapixels as 1600 x 1200 JPEGs, beside a plain loop
// that decodes, resamples and encodes the same files; each run's peak memory above its start
// (VmHWM after clearing it) is the counter "peakMB". QB_EXPORT_BENCH_COUNT sets another number of
// pictures.
//   build/release/bench/Export_bench
// Goal: the panel within 1.3x of the loop's time, its peak within 1.5x of the loop's. Run the two
// in separate processes (--benchmark_filter): memory the first one freed stays mapped for the
// second, which then seems to need less. Sanitizer debug build, shared machine, 200 pictures: the
// panel 40.9 s against the loop's 39.6 s (1.03x), peak 278 MB against 271 MB (1.03x).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "QBCommon/SizeTypes.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/taskpane/CDlgExport.h"
#include "bench/BenchApplication.h"
#include "bench/BenchPhotos.h"
#include "platform/MessageBox.h"
#include "platform/shell/SafeFile.h"

namespace {

constexpr int kFixed1600 = 8;

int PictureCount() {
    const int count = qEnvironmentVariableIntValue("QB_EXPORT_BENCH_COUNT");
    return count > 0 ? count : 200;
}

QString Base() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qb-export-bench-XXXXXX"));
    return dir.path();
}

// The pictures, made once: one camera-like JPEG of 4000 x 3000 copied under each name.
const QStringList& Pictures() {
    static const QStringList paths = [] {
        const QString folder = Base() + QStringLiteral("/pictures");
        QDir().mkpath(folder);
        const QString first = folder + QStringLiteral("/p000.jpg");
        CameraPhoto(4000, 3000).save(first, "JPEG", 90);
        QStringList made{first};
        for (int i = 1; i < PictureCount(); ++i) {
            made << folder + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            QFile::copy(first, made.last());
        }
        return made;
    }();
    return paths;
}

QString FreshDestination() {
    static int counter = 0;
    return Base() + QStringLiteral("/out%1").arg(counter++);
}

qint64 StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Peak memory of one run: the high-water mark is cleared before it and read after it.
class PeakMeter {
public:
    PeakMeter() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        m_start = StatusKb("VmRSS:");
    }
    double AboveStartMb() const { return double(StatusKb("VmHWM:") - m_start) / 1024.0; }

private:
    qint64 m_start = 0;
};

// The panel with the pictures as its selection, as the list would hand them over.
class BenchExportPanel : public CDlgExport {
public:
    int GetSelectedImages(QList<CItemFile*>& items, int* jpegs = nullptr) override {
        items = m_items;
        if (jpegs)
            *jpegs = int(items.size());
        return int(items.size());
    }
    QList<CItemFile*> m_items;
};

void BM_PanelExport(benchmark::State& state) {
    BenchApplication();
    SetMessageBoxHook([](const MessageBoxRequest&) { return IDOK; });
    QWidget host;
    BenchExportPanel panel;
    for (const QString& path : Pictures())
        panel.m_items << CItemFileFromPath(path, nullptr);
    panel.Create(panel.TemplateId(), &host);
    panel.UpdateFromSelection();
    panel.FormatCombo()->setCurrentIndex(3);
    panel.SizeCombo()->setCurrentIndex(kFixed1600);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination();
        panel.LocationEdit()->setText(destination);
        PeakMeter meter;
        state.ResumeTiming();
        panel.Export();
        state.PauseTiming();
        peak = std::max(peak, meter.AboveStartMb());
        SafeFile::RemoveTree(destination);
        state.ResumeTiming();
    }
    state.counters["peakMB"] = peak;
    qDeleteAll(panel.m_items);
    SetMessageBoxHook({});
}
BENCHMARK(BM_PanelExport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlainLoop(benchmark::State& state) {
    BenchApplication();
    const QStringList& pictures = Pictures();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination();
        QDir().mkpath(destination);
        PeakMeter meter;
        state.ResumeTiming();
        for (const QString& path : pictures) {
            std::unique_ptr<CxImage> picture = LoadImageFile(path);
            picture->Resample(1600, 1200, 1);
            SaveImageWithOptions(destination + u'/' + QFileInfo(path).completeBaseName() +
                                     QStringLiteral(".jpg"),
                                 picture.get());
        }
        state.PauseTiming();
        peak = std::max(peak, meter.AboveStartMb());
        SafeFile::RemoveTree(destination);
        state.ResumeTiming();
    }
    state.counters["peakMB"] = peak;
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
