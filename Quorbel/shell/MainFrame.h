#pragma once
// The main frame of the program: the window that holds the tabs, panes and status bar.
#include <QMainWindow>

#include "Quorbel/shell/AppFrame.h"

class CMainFrame : public QMainWindow, public AppFrame {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);

    // AppFrame
    QWidget* FrameWindow() override { return this; }
    AppServices* FrameServices() override { return nullptr; }
    bool LoadFrame() override { return true; }
    void AddTrayIcon() override { m_bTrayIcon = true; }
    bool HasTrayIcon() const override { return m_bTrayIcon; }
    void OpenPath(const QString&) override {}
    void EditPictureFile(const QString&) override {}
    void OpenHomeFolder() override {}
    int RestoreTabs(const QString&) override { return 0; }
    void RefreshPendingBrowseList() override {}
    void UpdateActiveViewStatus() override {}
    bool RestoreWindowPlacement() override { return false; }
    void ShowWindow() override { show(); }
    void BringToFront(const QByteArray& activationToken) override;
    bool HasSavedLayout(int) const override { return false; }
    void LoadLayout(int) override {}
    void SaveLayout(int) override {}
    void ApplyLayout(int) override {}
    void SetMenuBarVisible(bool) override {}

private:
    bool m_bTrayIcon = false;
};
