#pragma once
// Runs a call on the user-interface thread: directly there, and from a worker as a blocking
// queued call that returns once the user-interface thread has run it. The user-interface thread
// processes events whenever it waits for a worker, so the worker's wait always ends.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

template <typename Call> void RunOnUiThread(Call call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread()) {
        call();
        return;
    }
    // Qt's semaphore orders the call with the caller, out of sight of thread checkers; the atomic
    // says the same in a way they see.
    std::atomic<int> handOver{0};
    handOver.store(1, std::memory_order_release);
    QMetaObject::invokeMethod(
        app,
        [&] {
            handOver.load(std::memory_order_acquire);
            call();
            handOver.store(2, std::memory_order_release);
        },
        Qt::BlockingQueuedConnection);
    handOver.load(std::memory_order_acquire);
}
