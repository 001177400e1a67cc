#include <QApplication>

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("Quorbel"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorbel");
    // Without its catalogues the program cannot keep what the user does: it ends silently.
    if (!theApp.InitPaths() || !theApp.OpenCatalogues())
        return 1;
    int result = 0;
    {
        CMainFrame frame;
        frame.show();
        result = app.exec();
    }
    theApp.CloseCatalogues();
    return result;
}
