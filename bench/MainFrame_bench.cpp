// Making the main frame with all its bars, status bars, panes and the first-start arrangement,
// offscreen, against plain Qt making a main window of the same parts (one menu bar of six menus, five
// toolbars of the same buttons, a status bar of 35 elements and seven docks in the same
// arrangement); and filling the shared drawing resources against loading the same pictures.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <benchmark/benchmark.h>

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/ResourceManager.h"
#include "bench/BenchApplication.h"

namespace {

void BM_MainFrameCreate(benchmark::State& state) {
    BenchApplication();
    for (auto _ : state) {
        CMainFrame frame;
        benchmark::DoNotOptimize(frame.LoadFrame());
    }
}
BENCHMARK(BM_MainFrameCreate)->Unit(benchmark::kMillisecond);

void BM_PlainQtMainWindow(benchmark::State& state) {
    BenchApplication();
    const int buttons[] = {13, 14, 21, 49, 4};
    for (auto _ : state) {
        QMainWindow window;
        window.setCentralWidget(new QTabWidget);
        QMenuBar* menuBar = window.menuBar();
        for (int m = 0; m < 6; ++m) {
            QMenu* menu = menuBar->addMenu(QStringLiteral("Menu %1").arg(m));
            for (int i = 0; i < 10; ++i)
                menu->addAction(QStringLiteral("Command %1").arg(i));
        }
        for (int count : buttons) {
            QToolBar* bar = window.addToolBar(QStringLiteral("Bar"));
            for (int i = 0; i < count; ++i)
                bar->addAction(QStringLiteral("Button %1").arg(i));
        }
        for (int i = 0; i < 35; ++i)
            window.statusBar()->addWidget(new QLabel(QStringLiteral("Pane %1").arg(i)));
        QDockWidget* docks[7];
        for (int i = 0; i < 7; ++i) {
            docks[i] = new QDockWidget(QStringLiteral("Dock %1").arg(i), &window);
            docks[i]->setWidget(new QWidget);
        }
        window.addDockWidget(Qt::LeftDockWidgetArea, docks[0]);
        window.tabifyDockWidget(docks[0], docks[1]);
        window.resizeDocks({docks[0]}, {300}, Qt::Horizontal);
        window.splitDockWidget(docks[0], docks[2], Qt::Vertical);
        window.tabifyDockWidget(docks[2], docks[3]);
        window.addDockWidget(Qt::RightDockWidgetArea, docks[4]);
        window.tabifyDockWidget(docks[4], docks[5]);
        window.addDockWidget(Qt::BottomDockWidgetArea, docks[6]);
        docks[6]->hide();
        benchmark::DoNotOptimize(window.winId());
    }
}
BENCHMARK(BM_PlainQtMainWindow)->Unit(benchmark::kMillisecond);

void BM_ResourceManagerInit(benchmark::State& state) {
    BenchApplication();
    for (auto _ : state) {
        ResourceManager resources;
        benchmark::DoNotOptimize(resources.Init());
    }
}
BENCHMARK(BM_ResourceManagerInit)->Unit(benchmark::kMillisecond);

void BM_PlainQtLoadPictures(benchmark::State& state) {
    BenchApplication();
    const int pictures[] = {454, 457, 456, 458, 511, 512, 515, 446, 448, 449, 450, 451, 473, 471, 469, 468,
                            472, 470, 474, 475, 477, 476, 480, 481, 508, 482, 483, 484, 485, 509, 513, 459};
    for (auto _ : state) {
        QList<QPixmap> loaded;
        for (int id : pictures)
            loaded.append(QPixmap(QStringLiteral(":/res/%1.png").arg(id)));
        benchmark::DoNotOptimize(loaded.size());
    }
}
BENCHMARK(BM_PlainQtLoadPictures)->Unit(benchmark::kMillisecond);

} // namespace
