#include "Quorbel/shell/MainFrame.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Quorbel");
    resize(1024, 700);
}
