#pragma once
// The main frame's docking panes. Each is a QDockWidget that takes commands while the keyboard
// focus is inside it. Their contents are the panes' own; until they are built each pane shows an
// empty area. The film strip pane is CFilmstripBar (Quorbel/shell/CFilmstripBar.h), the preview
// pane CPreviewBar (Quorbel/browser/CPreviewBar.h), the histogram pane CHistogramBar
// (Quorbel/browser/CHistogramBar.h), the task pane CTaskPane
// (Quorbel/taskpane/CTaskPane.h).
#include <QDockWidget>
#include <QRect>
#include <QWidget>

#include "platform/Commands.h"

class QMenu;

class CQBDockablePane : public QDockWidget, public CommandTarget {
    Q_OBJECT
public:
    // The pane's control id is its "controlId"; the caption is the text with a blank each side.
    CQBDockablePane(UINT id, const QString& caption, QWidget* parent = nullptr);
    UINT PaneId() const { return m_id; }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

    // The pane menu of the caption or the tab (popup 1 of menu 343, translated), its entries in
    // the states the pane allows: Floating off unless the pane can float, checked while it floats,
    // else Docking checked; Docking off when no side of the frame takes it; Hide off unless it can
    // be closed; Tabbed Document and Auto Hide always off (panes here become neither). Null when
    // the pane can neither float nor dock. The caller owns the menu.
    QMenu* CreatePaneMenu(QWidget* parent);
    // Shows the pane menu at the screen point and carries out the entry chosen.
    void OnShowControlBarMenu(const QPoint& at);
    // An entry of the pane menu: 33441 floats the pane where it floated last, 33442 docks it back
    // to its place, 33445 closes it as its close button does.
    void OnPaneCommand(UINT id);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void KeepFloatingPlace();

    UINT m_id;
    QRect m_lastFloatingRect;
};

class CShellTreeCtrl;

// The Folders pane: the folder tree (control 1), which takes the pane's focus. With the focus in
// the pane, the file commands of the menus and keys act on the tree's selected node.
class CFolderBar : public CQBDockablePane {
    Q_OBJECT
public:
    CFolderBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    CShellTreeCtrl* GetTreeCtrl() const { return m_pTree; }

private:
    void MapTreeCommands();

    CShellTreeCtrl* m_pTree;
};

class CFavTreeCtrl;

// The Favorites pane: the favourites tree (control 1), read from "favorites.xml" in the settings
// folder and saved there when it goes; it takes the pane's focus. The pane's commands act on the
// tree's selected item.
class CFavBar : public CQBDockablePane {
    Q_OBJECT
public:
    CFavBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    CFavTreeCtrl* GetTreeCtrl() const { return m_pTree; }

private:
    CFavTreeCtrl* m_pTree;
};

class CCategoryTreeCtrl;

// The Organize pane: the category tree (control 2), which takes the pane's focus. With the focus
// in the pane, Delete and Rename act on its selected node, and Cut, Copy and Paste, which mean
// nothing here, are off.
class CCategoryBar : public CQBDockablePane {
    Q_OBJECT
public:
    CCategoryBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    CCategoryTreeCtrl* GetTreeCtrl() const { return m_pTree; }

private:
    CCategoryTreeCtrl* m_pTree;
};
