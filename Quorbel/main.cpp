#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("Quorbel"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorbel");
    // The application object owns the frame; the loop ends when its window closes.
    const bool started = theApp.InitInstance(QCoreApplication::arguments());
    // The toolkit ends the program with exit() when the display goes away, from inside the loop.
    static bool inLoop = false;
    std::atexit([] {
        if (inLoop)
            theApp.EndWithoutTheDisplay();
    });
    inLoop = started;
    const int result = started ? app.exec() : theApp.FailedStartExitCode();
    inLoop = false;
    theApp.ExitInstance();
    // A thumbnail worker that never came back is abandoned: nothing it still uses is destroyed.
    if (CThumbManager::RetiredWorkerCount() > 0) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
