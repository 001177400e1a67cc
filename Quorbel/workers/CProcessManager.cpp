#include "Quorbel/workers/CProcessManager.h"

#include <omp.h>

#include "Quorbel/image/ImageCmd.h"
#include "Quorbel/workers/ProcessProcedures.h"

namespace {

using Procedure = void (*)(CItemFile*, ImageCmd*, const CancelQuery&);

Procedure ProcedureOf(UINT code) {
    switch (code) {
    case UM_PROCESS_EFFECT:
        return RunEffectProcedure;
    case UM_PROCESS_ADJUST:
        return RunAdjustProcedure;
    case UM_PROCESS_RESHAPE:
        return RunReshapeProcedure;
    case UM_PROCESS_ROTATE:
        return RunRotateProcedure;
    case UM_PROCESS_FILES:
        return RunFileProcedure;
    default:
        return nullptr;
    }
}

// The owner list of a file command restarts the folder watcher that the command's builder
// stopped. The list lives on the user-interface thread and may close meanwhile, so it is looked
// at there.
void RestartFolderWatch(const ImageCmd* command) {
    const auto* fileCommand = dynamic_cast<const CmdProcessFile*>(command);
    if (!fileCommand)
        return;
    QueueOnUiThread([list = fileCommand->ownerList] {
        if (list)
            PostMessage(list.data(), UM_RESTART_FOLDER_WATCH);
    });
}

// Runs body(i) for the targets 0..count-1. As many as fill every thread of the team run one per
// thread; those left over after the last full round run one after another, each leaving the team
// to the pixel operation's own parallel rows, so no round runs with idle processors (20 pictures on
// 16 threads take one round and four quick pictures, not two rounds).
template <class Body> void ForEachTarget(int count, Body&& body) {
    const int together = count - count % omp_get_max_threads();
#pragma omp parallel for schedule(static) if (together > 1)
    for (int i = 0; i < together; ++i)
        body(i);
    for (int i = together; i < count; ++i)
        body(i);
}

class CProcessWnd : public JobWindow {
public:
    explicit CProcessWnd(JobThread* thread) : JobWindow(thread) {}

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override {
        if (code == UM_PROCESS_SYNC) {
            m_thread->Ready().Set();
            return 0;
        }
        if (ProcedureOf(code))
            RunJob(code, reinterpret_cast<ItemPtrArray*>(wParam), reinterpret_cast<ImageCmd*>(lParam));
        return 0;
    }

private:
    void RunJob(UINT code, ItemPtrArray* targets, ImageCmd* command) {
        if (!targets || !command || m_thread->IsCancelled()) {
            DropProcessJob(code, targets, command);
            return;
        }
        std::unique_ptr<ItemPtrArray> ownedTargets(targets);
        std::unique_ptr<ImageCmd> ownedCommand(command);
        PostFrameProgress(1);
        const Procedure procedure = ProcedureOf(code);
        const CancelQuery cancelled = [thread = m_thread] { return thread->IsCancelled(); };
        ForEachTarget(int(targets->size()), [&](int i) {
            // ScaleImageCmdToImage writes the command's computed fields for its picture.
            std::unique_ptr<ImageCmd> copy = command->Clone();
            if (copy && (*targets)[i])
                procedure((*targets)[i], copy.get(), cancelled);
        });
        PostFrameProgress(101);
        PostItemsChangedToTaskPane();
        if (code == UM_PROCESS_FILES)
            RestartFolderWatch(command);
    }
};

} // namespace

std::unique_ptr<JobWindow> CProcessThread::CreateWindow() {
    return std::make_unique<CProcessWnd>(this);
}

void DropProcessJob(UINT code, ItemPtrArray* targets, ImageCmd* command) {
    if (code == UM_PROCESS_FILES)
        RestartFolderWatch(command);
    delete targets;
    delete command;
}

CProcessManager::CProcessManager() : m_thread(std::make_unique<CProcessThread>()) {
    m_thread->StartAndWait();
}

CProcessManager::~CProcessManager() {
    WaitIdle();
    m_thread->Close();
}

QObject* CProcessManager::GetMainWnd() const {
    return m_thread->RunningWindow();
}

bool CProcessManager::PostJob(UINT code, ItemPtrArray* targets, ImageCmd* command) {
    if (!ProcedureOf(code) || !targets || targets->isEmpty() || !command || m_thread->IsCancelled() ||
        !m_thread->Post(code, WPARAM(targets), LPARAM(command))) {
        DropProcessJob(code, targets, command);
        return false;
    }
    return true;
}

void CProcessManager::WaitIdle() {
    m_thread->WaitIdle(UM_PROCESS_SYNC);
}
