/*
 * Runs the viewer: the display is checked before QApplication, which would abort without one, and
 * ExitInstance follows even when InitInstance returns false.
 */
#include <QApplication>

#include "QuorbelEye/PhotoViewerApp.h"
#include "platform/Startup.h"

int main(int argc, char* argv[]) {
    if (!EnsureDisplayAvailable("QuorbelEye"))
        return 1;
    QApplication application(argc, argv);
    QApplication::setApplicationName("QuorbelEye");
    QuorbelEye::CPhotoViewerApp viewer;
    const int result = viewer.InitInstance(QApplication::arguments()) ? QApplication::exec() : 0;
    viewer.ExitInstance();
    return result;
}
