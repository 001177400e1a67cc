#pragma once
// A scope guard around a file list's own writes into its folder: the list's folder watch stops
// while it lives and starts again on the list's current folder when it ends. User-interface
// thread only.
class CShellListCtrl;

class CMonitor {
public:
    // A null list guards nothing.
    explicit CMonitor(CShellListCtrl* list);
    virtual ~CMonitor();
    CMonitor(const CMonitor&) = delete;
    CMonitor& operator=(const CMonitor&) = delete;

private:
    CShellListCtrl* m_pList;
};
