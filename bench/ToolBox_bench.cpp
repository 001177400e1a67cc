// The Photo Effects page: from ShowPanel to the last of its 22 previews painted, for a selected
// 24-megapixel JPEG, against the preview job alone on the same item (RequestPreviews until its
// previews are handed over), in the same run; goal: within 1.3x (counter x_job).
//   build/release/bench/ToolBox_bench
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "bench/BenchApplication.h"
#include "bench/BenchPhotos.h"

namespace {

// Delivers the hand-over and the repaints it posts.
void DeliverPreviews(CEffectsManager& manager) {
    WaitForWorkerIdle(manager.GetThread()->Ready());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

template <class Run> double Seconds(Run&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PhotoEffectsPage(benchmark::State& state) {
    BenchApplication();
    QTemporaryDir dir;
    PatternPhoto(6000, 4000, 5).save(dir.filePath(QStringLiteral("big.jpg")), "JPEG", 90);
    CMainFrame frame;
    SetAppServices(&frame);
    frame.SetHistoryFile(dir.filePath(QStringLiteral("history.ini")));
    if (!frame.LoadFrame() || !frame.OpenFolderPath(dir.path(), true, 0, 0)) {
        state.SkipWithError("no frame");
        return;
    }
    frame.resize(1200, 800);
    frame.show();
    CShellListCtrl* list = frame.GetActiveWorkView()->GetFileList();
    QItemSelectionModel* selection = list->GetSelectionModel();
    selection->select(selection->model()->index(0, 0), QItemSelectionModel::Select);
    CTaskPane* pane = frame.GetTaskPane();
    pane->show();
    pane->ShowPanel(TASK_PANEL_PHOTO_EFFECTS, true);
    CEffectsManager& manager = *pane->EffectsManager();
    // The list's thumbnail first, so that both runs preview the same picture.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DeliverPreviews(manager);
    CItemFile* item = manager.GetItem();
    double page = 0, job = 0;
    for (auto _ : state) {
        page += Seconds([&] {
            pane->ShowPanel(TASK_PANEL_PHOTO_EFFECTS, true);
            DeliverPreviews(manager);
        });
        job += Seconds([&] {
            manager.RequestPreviews(item);
            DeliverPreviews(manager);
        });
    }
    state.counters["page_ms"] = 1000 * page / double(state.iterations());
    state.counters["job_ms"] = 1000 * job / double(state.iterations());
    state.counters["x_job"] = page / job;
    SetAppServices(nullptr);
}
BENCHMARK(BM_PhotoEffectsPage)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
