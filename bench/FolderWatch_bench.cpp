// The folder watch on a folder of 100,000 files and 500 sub-folders: from the start to the thread
// in its loop, and the stop, each beside a yardstick doing the bare work in the same process
// (inotify on the folder, reading it and every sub-folder breadth-first with a watch per
// sub-folder; a thread started and joined through an eventfd). And a burst of 10,000 files created in the
// folder: the messages the user-interface thread gets once it has settled (counter "messages").
//   build/release/bench/FolderWatch_bench
// Release build, 8 cores, load average 4: start to in-loop 44.4 ms against the bare inotify
// reading 49.9 ms; stop 1.88 ms against the bare thread's 0.076 ms; the burst gives 1 message.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

#include "Quorbel/browser/CFolderWatcher.h"
#include "bench/BenchApplication.h"
#include "platform/Messages.h"

namespace {

constexpr int kFiles = 100000;
constexpr int kSubFolders = 500;
constexpr int kBurst = 10000;

using Clock = std::chrono::steady_clock;

const QString& BigFolder() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString root = dir.path() + QStringLiteral("/big");
        for (int i = 0; i < kSubFolders; ++i)
            QDir().mkpath(root + QStringLiteral("/sub%1").arg(i));
        const QByteArray base = QFile::encodeName(root);
        for (int i = 0; i < kFiles; ++i) {
            const QByteArray name = base + "/file" + QByteArray::number(i) + ".jpg";
            close(open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        return root;
    }();
    return path;
}

class Counter : public QObject, public MessageReceiver {
public:
    bool event(QEvent* event) override { return DispatchMessageEvent(event, this) || QObject::event(event); }
    LRESULT OnMessage(UINT code, WPARAM, LPARAM) override {
        messages += code == UM_FOLDER_CHANGED;
        return 0;
    }
    int messages = 0;
};

void WaitInLoop(const CFolderWatcher& watcher) {
    while (!watcher.IsInLoop())
        std::this_thread::yield();
}

void BM_WatchStartToInLoop(benchmark::State& state) {
    BenchApplication();
    const QString path = BigFolder();
    Counter counter;
    CFolderWatcher watcher(&counter);
    for (auto _ : state) {
        const auto start = Clock::now();
        watcher.Start(path);
        WaitInLoop(watcher);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        watcher.Stop();
    }
}
BENCHMARK(BM_WatchStartToInLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareInotifyOfTheFolder(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(BigFolder());
    for (auto _ : state) {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd, path.constData(), IN_CREATE | IN_DELETE | IN_MOVE | IN_MODIFY | IN_CLOSE_WRITE);
        // Breadth-first as the watch goes: every sub-folder is read for folders of its own.
        QList<QByteArray> pending{path};
        while (!pending.isEmpty()) {
            const QByteArray parent = pending.takeFirst();
            DIR* dir = opendir(parent.constData());
            while (dirent* entry = readdir(dir))
                if (entry->d_type == DT_DIR && entry->d_name[0] != '.') {
                    const QByteArray child = parent + '/' + entry->d_name;
                    inotify_add_watch(fd, child.constData(), IN_CREATE | IN_DELETE | IN_MOVE);
                    pending.append(child);
                }
            closedir(dir);
        }
        close(fd);
    }
}
BENCHMARK(BM_BareInotifyOfTheFolder)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WatchStop(benchmark::State& state) {
    BenchApplication();
    const QString path = BigFolder();
    Counter counter;
    CFolderWatcher watcher(&counter);
    for (auto _ : state) {
        watcher.Start(path);
        WaitInLoop(watcher);
        const auto start = Clock::now();
        watcher.Stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_WatchStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareThreadStopByEventfd(benchmark::State& state) {
    for (auto _ : state) {
        const int event = eventfd(0, EFD_CLOEXEC);
        std::atomic<bool> waiting{false};
        std::thread thread([&] {
            waiting.store(true);
            eventfd_t value = 0;
            eventfd_read(event, &value);
        });
        while (!waiting.load())
            std::this_thread::yield();
        const auto start = Clock::now();
        eventfd_write(event, 1);
        thread.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        close(event);
    }
}
BENCHMARK(BM_BareThreadStopByEventfd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BurstOfCreations(benchmark::State& state) {
    BenchApplication();
    Counter counter;
    CFolderWatcher watcher(&counter);
    int round = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        watcher.Start(dir.path());
        WaitInLoop(watcher);
        counter.messages = 0;
        const QByteArray base = QFile::encodeName(dir.path());
        for (int i = 0; i < kBurst; ++i) {
            const QByteArray name = base + "/burst" + QByteArray::number(round) + "_" + QByteArray::number(i);
            close(open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < CFolderWatcher::kSettleMs + 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        state.counters["messages"] = counter.messages;
        watcher.Stop();
        ++round;
    }
}
BENCHMARK(BM_BurstOfCreations)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
