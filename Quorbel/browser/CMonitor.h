#pragma once
// Scope guards around a file list's own writes. CMonitor: the list's folder watch stops while it
// lives and starts again on the list's current folder when it ends. OtherListsPause: the watches
// of every tab's list on the folders pause (CMultiMonitor) and start again, the other lists marked
// for reloading; the writing list already shows what it wrote and keeps the mark it had.
// User-interface thread only.
#include <QStringList>
#include <memory>

class CMultiMonitor;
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

class OtherListsPause {
public:
    OtherListsPause(CShellListCtrl* list, const QStringList& folders);
    ~OtherListsPause();
    OtherListsPause(const OtherListsPause&) = delete;
    OtherListsPause& operator=(const OtherListsPause&) = delete;

private:
    CShellListCtrl* m_list;
    bool m_hadMark;
    std::unique_ptr<CMultiMonitor> m_pause;
};
