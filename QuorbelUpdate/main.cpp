/*
 * Starts the updater: it makes the application, the updater and the checker, then leaves the work
 * to InitInstance.
 */
#include <QApplication>

#include "QuorbelUpdate/HttpsUpdateChecker.h"
#include "QuorbelUpdate/QuorbelUpdateApp.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    // QApplication aborts the process without a display, so this comes first.
    if (!EnsureDisplayAvailable("QuorbelUpdate"))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("QuorbelUpdate");
    CQuorbelUpdateApp updater;
    CHttpsUpdateChecker checker(updater);
    updater.InitInstance(QApplication::arguments(), checker);
    return 0;
}
