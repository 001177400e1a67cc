#pragma once
// The main frame's docking panes. Each is a QDockWidget that takes commands while the keyboard
// focus is inside it. Their contents are the panes' own; until they are built each pane shows an
// empty area. The film strip pane is CFilmstripBar (Quorbel/shell/CFilmstripBar.h), the preview
// pane CPreviewBar (Quorbel/browser/CPreviewBar.h).
#include <QDockWidget>
#include <QWidget>

#include "platform/Commands.h"

class CQBDockablePane : public QDockWidget, public CommandTarget {
    Q_OBJECT
public:
    // The pane's control id is its "controlId"; the caption is the text with a blank each side.
    CQBDockablePane(UINT id, const QString& caption, QWidget* parent = nullptr);
    UINT PaneId() const { return m_id; }

    using CommandTarget::MapCommand;
    using CommandTarget::MapUpdate;

private:
    UINT m_id;
};

class CShellTreeCtrl;

// The Folders pane: the folder tree.
class CFolderBar : public CQBDockablePane {
    Q_OBJECT
public:
    CFolderBar(UINT id, const QString& caption, QWidget* parent = nullptr);
    CShellTreeCtrl* GetTreeCtrl() const { return m_pTree; }

private:
    CShellTreeCtrl* m_pTree;
};

class CFavBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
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

class CHistogramBar : public CQBDockablePane {
    Q_OBJECT
public:
    using CQBDockablePane::CQBDockablePane;
};

// The task pane. Until its panels are built it keeps which panel page is on show, the one
// before it, the copy-or-move choice of the copy/move panel and the properties panel's tab, and
// counts the times it was asked to show its active panel.
class CTaskPane : public CQBDockablePane {
    Q_OBJECT
public:
    enum Page { kNoPage = -1, kPropertiesPage, kCopyMovePage, kCapturePage, kRenamePage, kEditImagePage };
    using CQBDockablePane::CQBDockablePane;

    int ActivePage() const { return m_nActivePage; }
    int PreviousPage() const { return m_nPreviousPage; }
    void SetActivePage(int page) {
        m_nPreviousPage = m_nActivePage;
        m_nActivePage = page;
    }
    // The copy/move panel: true to copy, false to move.
    bool IsCopyChoice() const { return m_bCopy; }
    void SetCopyChoice(bool copy) { m_bCopy = copy; }
    // The properties panel's tab (0 the file tab).
    int PropertiesTab() const { return m_nPropertiesTab; }
    void SetPropertiesTab(int tab) { m_nPropertiesTab = tab; }
    void ShowActivePanel() { ++m_nShowActivePanel; }
    int ShowActivePanelCount() const { return m_nShowActivePanel; }
    // The TaskPanelId of the page on show (1 and 2 the two tabs of Properties), and the page of a
    // panel selected with its panel shown. Until the panels are built only the Properties tabs and
    // the picture panels, whose pages are their numbers, are told apart.
    int GetActivePanelId() const {
        if (m_nActivePage == kPropertiesPage)
            return m_nPropertiesTab == 1 ? 2 : 1;
        return m_nActivePage > kEditImagePage ? m_nActivePage : 3;
    }
    void ShowPanel(int panelId) {
        const int page = panelId == 1 || panelId == 2 ? int(kPropertiesPage) : panelId;
        if (m_nActivePage != page)
            SetActivePage(page);
        if (page == kPropertiesPage)
            m_nPropertiesTab = panelId == 2 ? 1 : 0;
        ShowActivePanel();
    }

private:
    int m_nActivePage = kNoPage;
    int m_nPreviousPage = kNoPage;
    bool m_bCopy = true;
    int m_nPropertiesTab = 0;
    int m_nShowActivePanel = 0;
};
