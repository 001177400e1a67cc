#include <QApplication>

#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "QuorbelUpdate/UpdateChecker.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("QuorbelUpdate"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("QuorbelUpdate");
    CUnreachableChecker checker;
    CQuorbelUpdateApp updater;
    updater.InitInstance(QApplication::arguments(), checker);
    return 0;
}
