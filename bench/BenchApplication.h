#pragma once
// The application object the benchmarks need for icons, type names and widgets: one per program,
// on the offscreen platform unless one was chosen.
#include <QApplication>

inline QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "Quorbel_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's exit routines must not run after the statics they use are gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
