#pragma once
// The browser container of a tab ("ShellWnd", control 1): it holds the tab's file list and fills
// the work view while the tab browses. Its panes of status texts and the folder watch come with
// the list; until then it only lays the list out over its whole area.
//
// User-interface thread only. The container owns the list (as its child).
#include <QWidget>

class CShellListCtrl;

class CShellWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1;

    // Takes the list (a new one when null) as its child.
    explicit CShellWnd(CShellListCtrl* list = nullptr, QWidget* parent = nullptr);

    CShellListCtrl* GetListCtrl() const { return m_pList; }

private:
    CShellListCtrl* m_pList;
};
