/*
 * Stops file lists' folder watches for one scope and starts them again in the destructors.
 */
#include "Quorbel/browser/CMonitor.h"

#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CMultiMonitor.h"

CMonitor::CMonitor(CShellListCtrl* list) : m_pList(list) {
    if (m_pList)
        m_pList->StopFolderWatch();
}

CMonitor::~CMonitor() {
    if (m_pList)
        m_pList->StartFolderWatch();
}

OtherListsPause::OtherListsPause(CShellListCtrl* list, const QStringList& folders)
    : m_list(list), m_hadMark(list->GetReloadMark()), m_pause(std::make_unique<CMultiMonitor>(folders)) {}

OtherListsPause::~OtherListsPause() {
    // The pause ends first: a mark set as it ends would outlive a removal done earlier.
    m_pause.reset();
    if (!m_hadMark)
        m_list->SetReloadMark(false);
}
