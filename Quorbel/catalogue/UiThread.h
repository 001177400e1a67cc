#pragma once
// Runs a call on the user-interface thread: directly there, and from a worker as a blocking
// queued call that returns once the user-interface thread has run it. The user-interface thread
// processes events whenever it waits for a worker, so the worker's wait always ends.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

template <typename Call> void RunOnUiThread(Call call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, call, Qt::BlockingQueuedConnection);
}
