#include <QApplication>
#include <QMessageBox>

#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("QuorbelUpdate"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("QuorbelUpdate");
    QMessageBox box(QMessageBox::Information, "QuorbelUpdate", "Quorbel is up to date.");
    box.show();
    return app.exec();
}
