// Completing a path in the address field: typing the letter after "/" in a folder of 20,000
// entries (reading the folder and filtering it) against QDir::entryList of that folder, and each
// further letter (filtering the entries already read).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "Quorbel/browser/CACListWnd.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "bench/BenchApplication.h"

namespace {

constexpr int kEntries = 20000;

// The files are made on the first call only and shared by the benchmarks; the static QTemporaryDir
// removes them at exit. The names run from f00000 to f19999, so all of them begin with "f".
const QString& BigFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int i = 0; i < kEntries; ++i) {
            QFile file(dir.filePath(QStringLiteral("f%1.jpg").arg(i, 5, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
        }
        return QDir(dir.path()).canonicalPath();
    }();
    return path;
}

// Qt needs the application object before any widget. The bar is made once and kept for all
// benchmarks, so building it is not part of the timed loops.
CBreadcrumbComboBoxEdit* Field() {
    BenchApplication();
    static CBreadcrumbBar* bar = [] {
        auto* made = new CBreadcrumbBar;
        made->resize(1200, made->sizeHint().height());
        made->show();
        made->SetEditMode(true);
        return made;
    }();
    return bar->GetAddressCombo()->Edit();
}

void BM_LetterAfterTheSlash(benchmark::State& state) {
    CBreadcrumbComboBoxEdit* field = Field();
    const QString typed = BigFolder() + QStringLiteral("/f");
    for (auto _ : state) {
        // Emptying the source in each round makes ReadDirectory start without entries from the
        // round before.
        field->CompletionList()->SetSource({});
        field->ReadDirectory(typed);
        benchmark::DoNotOptimize(field->CompletionList()->FindString(-1, typed));
    }
    state.counters["shown"] = double(field->CompletionList()->Display().size());
}
BENCHMARK(BM_LetterAfterTheSlash)->Unit(benchmark::kMillisecond);

// The same round without FindString, so the difference from BM_LetterAfterTheSlash is the cost of
// the search.
void BM_ReadOnly(benchmark::State& state) {
    CBreadcrumbComboBoxEdit* field = Field();
    const QString typed = BigFolder() + QStringLiteral("/f");
    for (auto _ : state) {
        field->CompletionList()->SetSource({});
        field->ReadDirectory(typed);
    }
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond);

void BM_FurtherLetter(benchmark::State& state) {
    CBreadcrumbComboBoxEdit* field = Field();
    const QString typed = BigFolder() + QStringLiteral("/f1");
    // This first read is outside the timed loop, and the source is not emptied afterwards, so the
    // rounds work on entries already there. Of the names, f10000 to f19999 begin with "f1", which
    // is 10,000.
    field->ReadDirectory(typed);
    for (auto _ : state) {
        field->ReadDirectory(typed);
        benchmark::DoNotOptimize(field->CompletionList()->FindString(-1, typed));
    }
    state.counters["shown"] = double(field->CompletionList()->Display().size());
}
BENCHMARK(BM_FurtherLetter)->Unit(benchmark::kMillisecond);

// The yardstick: with default arguments entryList also sorts by name, so its time covers reading
// and sorting.
void BM_PlainQtEntryList(benchmark::State& state) {
    BenchApplication();
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(BigFolder()).entryList());
}
BENCHMARK(BM_PlainQtEntryList)->Unit(benchmark::kMillisecond);

} // namespace
