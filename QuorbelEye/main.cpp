#include <QApplication>
#include <QMainWindow>

#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("QuorbelEye"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("QuorbelEye");
    QMainWindow frame;
    frame.setWindowTitle("QuorbelEye");
    frame.resize(800, 600);
    frame.show();
    return app.exec();
}
