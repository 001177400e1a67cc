#include "Quorbel/shell/MainFrame.h"

#include "Quorbel/shell/SingleInstance.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Quorbel");
    resize(1024, 700);
}

void CMainFrame::BringToFront(const QByteArray& activationToken) {
    RaiseWindowForHandOver(this, activationToken);
}
