#pragma once
// The main frame of the program: the window that holds the tabs, panes and status bar.
#include <QMainWindow>

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};
