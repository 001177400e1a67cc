// The file list's folder watch: what other programs change in the folder shown refreshes it.
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CShellListCtrl.h"

void CShellListCtrl::StartFolderWatch(const QString& path) {
    if (!m_pWatcher)
        m_pWatcher = std::make_unique<CFolderWatcher>(this);
    m_pWatcher->Start(path.isEmpty() ? GetCurrentPath() : path);
}

void CShellListCtrl::StopFolderWatch() {
    if (m_pWatcher)
        m_pWatcher->Stop();
}

QString CShellListCtrl::GetWatchedFolder() const {
    return m_pWatcher ? m_pWatcher->GetWatchedFolder() : QString();
}

bool CShellListCtrl::HasFolderWatchThread() const {
    return m_pWatcher && m_pWatcher->HasThread();
}
