// A picture opened from the list into the view layout, and back to the browser: the layout left is
// saved and the one entered loaded (seven docks, four toolbars), the view switches mode and the
// picture window shows a small picture. The yardstick is plain Qt doing the same layout work: a
// main window of seven docks and four toolbars saving its state, restoring another and switching
// a stacked page.
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include "Quorbel/shell/AppFrame.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "bench/BenchApplication.h"

namespace {

struct Fixture {
    Fixture() {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        picture = dir.filePath("a.jpg");
        image.save(picture, "JPEG");
        frame.SetHistoryFile(dir.filePath("history.ini"));
        frame.SetLayoutFile(dir.filePath("profile.ini"));
        frame.LoadFrame();
        frame.resize(1280, 800);
        frame.show();
        frame.OpenFolderPath(dir.path(), true, 0, 0);
        frame.ApplyLayout(kBrowser);
        view = frame.GetActiveWorkView();
    }
    // Each way with the events it posts (layout, repaints) handled, as the yardstick's.
    void Open() {
        view->OnOpenView(2, picture);
        QCoreApplication::processEvents();
    }
    void Back() {
        SendMessage(view, UM_BACK_TO_BROWSER, CWorkView::kPath, LPARAM(&picture));
        QCoreApplication::processEvents();
    }

    // The application before any widget.
    QApplication& app = BenchApplication();
    QTemporaryDir dir;
    QString picture;
    CMainFrame frame;
    CWorkView* view = nullptr;
};

void BM_OpenIntoViewLayout(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        fixture.Open();
        state.PauseTiming();
        fixture.Back();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenIntoViewLayout)->Unit(benchmark::kMillisecond);

void BM_BackToBrowser(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.Open();
        state.ResumeTiming();
        fixture.Back();
    }
}
BENCHMARK(BM_BackToBrowser)->Unit(benchmark::kMillisecond);

// Plain Qt: one way is a state saved, another restored and the stacked page switched.
void BM_PlainQtLayoutSwitch(benchmark::State& state) {
    BenchApplication();
    QMainWindow window;
    for (int i = 0; i < 4; ++i) {
        auto* bar = window.addToolBar(QStringLiteral("Bar %1").arg(i));
        bar->setObjectName(QStringLiteral("Bar%1").arg(i));
        for (int b = 0; b < 8; ++b)
            bar->addAction(QStringLiteral("Button %1").arg(b));
    }
    for (int i = 0; i < 7; ++i) {
        auto* dock = new QDockWidget(QStringLiteral("Dock %1").arg(i), &window);
        dock->setObjectName(QStringLiteral("Dock%1").arg(i));
        dock->setWidget(new QLabel(QStringLiteral("Pane")));
        window.addDockWidget(i % 2 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, dock);
    }
    auto* pages = new QStackedWidget;
    pages->addWidget(new QLabel(QStringLiteral("List")));
    pages->addWidget(new QLabel(QStringLiteral("Picture")));
    window.setCentralWidget(pages);
    window.resize(1280, 800);
    window.show();
    const QByteArray browse = window.saveState();
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        dock->hide();
    const QByteArray viewer = window.saveState();
    bool toViewer = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.saveState());
        window.restoreState(toViewer ? viewer : browse);
        pages->setCurrentIndex(toViewer ? 1 : 0);
        QCoreApplication::processEvents();
        toViewer = !toViewer;
    }
}
BENCHMARK(BM_PlainQtLayoutSwitch)->Unit(benchmark::kMillisecond);

} // namespace
