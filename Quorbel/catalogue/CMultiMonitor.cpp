/*
 * Pauses the watch on m_paths at construction and resumes the same list at destruction; the
 * constructor for several paths leaves m_refresh false.
 */
#include "Quorbel/catalogue/CMultiMonitor.h"

#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/UiThread.h"

CMultiMonitor::CMultiMonitor(const QString& path, bool refresh) : m_refresh(refresh) {
    if (!path.isEmpty())
        m_paths.append(path);
    Pause();
}

CMultiMonitor::CMultiMonitor(const QStringList& paths) : m_paths(paths) {
    Pause();
}

void CMultiMonitor::Pause() {
    if (m_paths.isEmpty())
        return;
    RunOnUiThread([this] { GetAppServices()->PauseFolderWatch(m_paths); });
}

CMultiMonitor::~CMultiMonitor() {
    if (m_paths.isEmpty())
        return;
    // The lambda reads members through this, so it must finish before the destructor returns.
    RunOnUiThread([this] { GetAppServices()->ResumeFolderWatch(m_paths, m_refresh); });
}
