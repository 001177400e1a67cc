#include <QApplication>

#include "Quorbel/shell/MainFrame.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("Quorbel"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorbel");
    CMainFrame frame;
    frame.show();
    return app.exec();
}
