#pragma once
// Runs a call on the user-interface thread: directly there, and from a worker as a blocking call
// (CallOnThreadOf) that returns once the user-interface thread has run it. The user-interface
// thread answers such calls whenever it waits for a worker, so the worker's wait always ends.
#include <QCoreApplication>

#include "platform/Messages.h"

template <typename Call> void RunOnUiThread(Call call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        call();
        return;
    }
    CallOnThreadOf(app, call);
}
