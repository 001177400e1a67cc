// LoadLangText of a dialog with 100 numbered controls against a language file of about 300 KB:
// once with the file parsed and cached (every later dialog), once with the file just changed
// (the first dialog after start-up or after an edit of the language file).
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

#include "QBUtils/LangHelper.h"
#include "bench/BenchApplication.h"
#include "platform/Controls.h"

namespace {

// With 60 sections of 110 keys the file holds 6,600 control texts, while a dialog looks at one
// section. Keep `kKeysPerSection` at 98 or more, or the last controls have no key in it.
constexpr int kSections = 60;
constexpr int kKeysPerSection = 110;
constexpr int kControls = 100;

QString WriteLanguageFile(const QTemporaryDir& dir) {
    QByteArray text = "[QUORBEL]\nID_TITLE=Quorbel\n[IDSTR]\n1=OK\n2=Cancel\n";
    for (int s = 0; s < kSections; ++s) {
        text += QString("[DLG_%1]\nCAPTION=Dialog number %1\n").arg(s).toUtf8();
        for (int k = 0; k < kKeysPerSection; ++k) {
            const int id = 1000 + k;
            // Every tenth id gets three choices parted by a literal backslash and n, not a line
            // break, so the entry stays on one line. `MakeDialog` puts its combo boxes at the same
            // ids: 1000, 1010, up to 1090.
            if (k % 10 == 0)
                text += QString("%1=First choice\\nSecond choice\\nThird choice\n").arg(id).toUtf8();
            else
                text += QString("%1=Translated text of control %1 in dialog %2\n").arg(id).arg(s).toUtf8();
        }
    }
    const QString file = dir.filePath("language.ini");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(text);
    // `out` closes as the function returns, which flushes the text before the caller uses the
    // path.
    return file;
}

std::unique_ptr<QDialog> MakeDialog() {
    auto dialog = std::make_unique<QDialog>();
    SetDlgCtrlID(new QPushButton("OK", dialog.get()), 1);
    SetDlgCtrlID(new QPushButton("Cancel", dialog.get()), 2);
    // The two buttons count towards `kControls`, leaving 98 controls with ids 1000 to 1097: 10
    // combo boxes and 88 labels, all owned by the dialog.
    for (int i = 0; i < kControls - 2; ++i) {
        QWidget* control = nullptr;
        if (i % 10 == 0) {
            auto* combo = new QComboBox(dialog.get());
            combo->addItems({"a", "b", "c"});
            combo->setCurrentIndex(1);
            control = combo;
        } else {
            control = new QLabel("Built-in text", dialog.get());
        }
        SetDlgCtrlID(control, 1000 + i);
    }
    return dialog;
}

struct Fixture {
    Fixture() {
        // The application must exist before `MakeDialog` creates widgets.
        BenchApplication();
        file = WriteLanguageFile(dir);
        g_oLangHelper.InitLanguage(file, "QUORBEL", "IDSTR");
        dialog = MakeDialog();
    }
    // Declared first and so destroyed last: the folder with the language file outlives the dialog.
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<QDialog> dialog;
};

void BM_LoadLangTextCached(benchmark::State& state) {
    Fixture fixture;
    // An untimed first load, so that parsing the file stays out of the measured loop.
    LoadLangText(fixture.dialog.get(), "DLG_30");
    for (auto _ : state)
        LoadLangText(fixture.dialog.get(), "DLG_30");
    state.counters["file_kB"] = QFile(fixture.file).size() / 1024.0;
}
BENCHMARK(BM_LoadLangTextCached)->Unit(benchmark::kMillisecond);

void BM_LoadLangTextAfterFileChange(benchmark::State& state) {
    Fixture fixture;
    qint64 seconds = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the modification time changes, to 1001 s, then 1002 s and so on; no two passes
        // share a time, and the text stays the same.
        const timespec times[2] = {{0, UTIME_OMIT}, {++seconds, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(fixture.file).constData(), times, 0);
        state.ResumeTiming();
        LoadLangText(fixture.dialog.get(), "DLG_30");
    }
}
BENCHMARK(BM_LoadLangTextAfterFileChange)->Unit(benchmark::kMillisecond);

} // namespace
