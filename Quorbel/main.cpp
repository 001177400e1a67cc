#include <QApplication>

#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/ResourceManager.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("Quorbel"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorbel");
    // Without its catalogues the program cannot keep what the user does: it ends silently.
    if (!theApp.InitPaths() || !theApp.OpenCatalogues())
        return 1;
    int result = 1;
    g_oResourceManager.Init();
    {
        CMainFrame frame;
        if (frame.LoadFrame()) {
            SetAppServices(&frame);
            frame.show();
            result = app.exec();
        }
    }
    g_oResourceManager.Release();
    theApp.CloseCatalogues();
    return result;
}
