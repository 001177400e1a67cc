// Tabs: a new folder tab (its frame, address bar, file-list toolbar and work view, no folder
// listing) against plain Qt adding a tab of the same widgets; and restoring a layout of 50 saved
// folder tabs, deferred, against plain Qt adding 50 such tabs.
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include "QBUtils/ShellHelper.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "bench/BenchApplication.h"
#include "platform/ProfileFile.h"

namespace {

// Used both for the saved layout and for the plain Qt loop, so the two restore benchmarks handle
// the same number of tabs.
constexpr int kSavedTabs = 50;

// The parts of a tab made with plain Qt: two bars above a list.
QWidget* PlainTab() {
    // The page starts without a parent and passes to the tab widget in addTab. The layout makes
    // the bars and the list children of the page, so deleting the page frees them too.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* address = new QToolBar;
    auto* box = new QComboBox;
    box->setEditable(true);
    address->addWidget(box);
    auto* tools = new QToolBar;
    for (int i = 0; i < 5; ++i)
        tools->addAction(QStringLiteral("Button %1").arg(i));
    layout->addWidget(address);
    layout->addWidget(tools);
    layout->addWidget(new QListWidget);
    return page;
}

// The caller owns the returned list and releases it with FreeITEMID.
LPITEMIDLIST FolderList(const QString& path) {
    LPITEMIDLIST list = nullptr;
    g_oShellHelper.GetIDListFromPath(path, list);
    return list;
}

void BM_NewFolderTab(benchmark::State& state) {
    BenchApplication();
    QTemporaryDir dir;
    CMainFrame frame;
    frame.SetHistoryFile(dir.filePath("history.ini"));
    frame.LoadFrame();
    LPITEMIDLIST folder = FolderList(dir.path());
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame.CreateTab(1, nullptr, folder, QString()));
        // Every 50th tab, the open ones are deleted off the clock. Each timed creation thus starts
        // with 0 to 49 tabs made since the last clearing, however many iterations run.
        if (++made % 50 == 0) {
            state.PauseTiming();
            for (CChildFrame* tab : frame.TabArea()->Tabs())
                delete tab;
            state.ResumeTiming();
        }
    }
    g_oShellHelper.FreeITEMID(folder);
}
BENCHMARK(BM_NewFolderTab)->Unit(benchmark::kMillisecond);

void BM_PlainQtNewTab(benchmark::State& state) {
    BenchApplication();
    QTabWidget tabs;
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tabs.addTab(PlainTab(), QStringLiteral("Folder")));
        // The same limit of 50 as in BM_NewFolderTab, so both averages cover equally filled tab
        // rows.
        if (++made % 50 == 0) {
            state.PauseTiming();
            // Deleting a page also takes its tab out of the QTabWidget, so the next page moves to
            // index 0 and the count falls until the loop ends.
            while (tabs.count())
                delete tabs.widget(0);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlainQtNewTab)->Unit(benchmark::kMillisecond);

void BM_RestoreFiftyTabs(benchmark::State& state) {
    BenchApplication();
    QTemporaryDir dir;
    const QString profile = dir.filePath("profile.ini");
    WritePrivateProfileString("MDIState", "Groups", "1", profile);
    WritePrivateProfileString("MDIState", "Group0Count", QString::number(kSavedTabs), profile);
    // Writes the keys Group0Tab0 to Group0Tab49, matching Group0Count. Each value is the folder's
    // ID list as Base64 text, followed by fields set apart by "|".
    for (int i = 0; i < kSavedTabs; ++i) {
        const QString folder = dir.filePath(QStringLiteral("folder%1").arg(i));
        // The folder is created first, so its path exists when the ID list is made from it.
        QDir().mkpath(folder);
        LPITEMIDLIST list = FolderList(folder);
        WritePrivateProfileString("MDIState", QStringLiteral("Group0Tab%1").arg(i),
                                  PidlToBase64(list) + "|VM:1|TS:160,120|FT:0", profile);
        g_oShellHelper.FreeITEMID(list);
    }
    // Each iteration restores into a fresh frame. Building, loading and deleting that frame happen
    // while the clock is stopped, which leaves LoadMDIState alone in the result.
    for (auto _ : state) {
        state.PauseTiming();
        auto* frame = new CMainFrame;
        frame->SetHistoryFile(dir.filePath("history.ini"));
        frame->LoadFrame();
        state.ResumeTiming();
        benchmark::DoNotOptimize(frame->LoadMDIState(profile, "MDIState"));
        state.PauseTiming();
        delete frame;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RestoreFiftyTabs)->Unit(benchmark::kMillisecond);

void BM_PlainQtFiftyTabs(benchmark::State& state) {
    BenchApplication();
    for (auto _ : state) {
        state.PauseTiming();
        // Allocated on the heap so that its deletion, with all 50 pages, can fall inside the
        // paused part.
        auto* tabs = new QTabWidget;
        state.ResumeTiming();
        for (int i = 0; i < kSavedTabs; ++i)
            tabs->addTab(PlainTab(), QStringLiteral("Folder %1").arg(i));
        state.PauseTiming();
        delete tabs;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlainQtFiftyTabs)->Unit(benchmark::kMillisecond);

} // namespace
