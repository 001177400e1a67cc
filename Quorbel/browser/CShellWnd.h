#pragma once
// The browser container of a tab ("ShellWnd", control 1): it holds the tab's file list and fills
// the work view while the tab browses, and writes the browser panes of the frame's status bar.
//
// User-interface thread only. The container owns the list (as its child).
#include <QString>
#include <QWidget>

class CQBRibbonStatusBar;
class CShellListCtrl;

class CShellWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1;
    static constexpr unsigned kDiskPaneId = 32888;

    // Takes the list (a new one when null) as its child.
    explicit CShellWnd(CShellListCtrl* list = nullptr, QWidget* parent = nullptr);

    CShellListCtrl* GetListCtrl() const { return m_pList; }

    // The browser status bar's panes for the list's location and selection. The Disk pane shows
    // the free and total space of the file system holding the folder (or of the one drive
    // selected in a folder outside the file system) with its usage pie, and hides without one.
    void UpdateStatusBar(CQBRibbonStatusBar* bar);

    // In Filestrip the strip above the list shows the item at the position. The strip itself is
    // not built yet: the request is kept as the path of the item asked for.
    void ShowStripItem(int position);
    QString GetStripItemPath() const { return m_strStripItemPath; }

private:
    void UpdateDiskPane(CQBRibbonStatusBar* bar);

    CShellListCtrl* m_pList;
    QString m_strStripItemPath;
};
