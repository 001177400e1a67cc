#pragma once
// A scope guard around the program's own writes into folders: while it lives, the folder watchers
// of every tab that shows one of its folders are paused (CMainFrame::PauseFolderWatch), and they
// start again when it ends (CMainFrame::ResumeFolderWatch, with the refresh flag). The frame is
// reached through AppServices.
//
// Threads: any. The frame's calls run on the user-interface thread (RunOnUiThread), so a worker
// that holds one waits for them; the workers' waits keep that thread's events running.
#include <QString>
#include <QStringList>

class CMultiMonitor {
public:
    // An empty path pauses nothing and resumes nothing.
    CMultiMonitor(const QString& path, bool refresh);
    explicit CMultiMonitor(const QStringList& paths);
    virtual ~CMultiMonitor();
    CMultiMonitor(const CMultiMonitor&) = delete;
    CMultiMonitor& operator=(const CMultiMonitor&) = delete;

private:
    void Pause();

    bool m_refresh = false;
    QStringList m_paths;
};
