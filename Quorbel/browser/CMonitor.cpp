#include "Quorbel/browser/CMonitor.h"

#include "Quorbel/browser/CShellListCtrl.h"

CMonitor::CMonitor(CShellListCtrl* list) : m_pList(list) {
    if (m_pList)
        m_pList->StopFolderWatch();
}

CMonitor::~CMonitor() {
    if (m_pList)
        m_pList->StartFolderWatch();
}
