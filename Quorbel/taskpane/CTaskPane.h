#pragma once
// The task pane: a docking pane of pages, one on show, each hosting a task panel, under a
// navigation bar (back, forward, home, the page list and the page's title). The main frame owns
// it and switches it by TaskPanelId (ShowPanel); the Properties page holds a tab control (the
// file's tab, the catalogue's tab), the copy/move page one panel in two modes.
//
// Every panel object is made with the pane; its window is made the first time its page is shown
// and lives as long as the pane. Whenever the pane shows a page, and whenever UM_ITEMS_CHANGED
// arrives while it is visible, the panel on show re-reads the active tab's selection
// (ShowActivePanel), and the picture-window tools of the other pages (crop, text, red eye) are
// switched off. Hiding the pane switches off the tool of the page on show.
//
// User-interface thread only; workers post UM_ITEMS_CHANGED.
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/taskpane/CToolBoxPage.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "platform/Messages.h"

class CEffectsManager;
class CItemFile;
class EffectPreviewTarget;
class CFilePropertyPage;
class CSendToFolderDlg;
class CTaskPanelDlg;
class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

class CTaskPane : public CQBDockablePane, public MessageReceiver {
    Q_OBJECT
public:
    CTaskPane(UINT id, const QString& caption, QWidget* parent = nullptr);
    ~CTaskPane() override;

    // Builds the navigation bar and the pages; -1 when it cannot.
    int OnCreate();

    // Switches to the page of the id and shows its panel; on the page already on show only the
    // copy/move mode or the Properties tab is applied and the panel refreshed, or with refresh the
    // panel refreshed. An id without a page (3, above 21) changes nothing.
    void ShowPanel(int id, bool refresh);
    // The TaskPanelId on show: 1 or 2 by the Properties tab, 5 or 6 by the copy/move mode.
    int GetActivePanelId() const;
    // Makes, places and refreshes the panel of the page on show, then switches off the picture
    // window's tools that are not this page's.
    void ShowActivePanel();
    // The colour scheme's background for the Properties tabs and the pages.
    void ApplyColors();
    // The page on show is Resize, Canvas Resize or Crop.
    bool IsSizePanelActive() const;
    // The navigation moved to another page (back, forward, home, the page list).
    void OnActivateTasksPanePage();

    // The pages in the order they were added, and the page on show.
    int GetPageCount() const { return int(m_pages.size()); }
    QString GetPageTitle(int page) const;
    // The scrolling area of a page; null for none.
    QScrollArea* GetPageArea(int page) const;
    int GetActivePage() const { return m_nActivePage; }
    // The page index of a TaskPanelId, -1 for none.
    int PageOfPanel(int id) const;
    // The navigation: false when there is nowhere to go.
    bool GoBack();
    bool GoForward();
    void GoHome();
    // The page list's choice.
    void ShowPage(int page);

    // The panel object of a TaskPanelId (the Properties tabs: null for 1, the catalogue panel for 2).
    CTaskPanelDlg* GetPanel(int id) const;
    QTabWidget* PropertiesTabs() const { return m_pTabProperties; }
    // The file tab: its property grid, the selection summary and the folder-size worker; made
    // with the tabs, null before.
    CFilePropertyPage* FilePropertyPage() const { return m_pFilePage; }
    QWidget* NavigationBar() const { return m_pNavigationBar; }

    // A group without a caption (empty title) or with one at the end of a page; the window of a
    // hosted panel goes in it.
    QWidget* AddTaskGroup(int page, const QString& title);
    // The window in the group at that height, the group's full width.
    void HostWindow(QWidget* group, QWidget* window, int height);
    // The index of the group hosting the window, groups counted in the order they were given
    // their windows; -1 for none.
    int FindGroupOfWindow(const QWidget* window) const;

    // --- The Photo Effects page (CTaskPaneToolBox.cpp) ---
    // A captioned group at the end of the page holding a tool box of the table's buttons, at the
    // height they need; false, and no group, when the buttons cannot be made.
    bool AddToolBoxGroup(int page, const QString& caption, const ToolBoxEntry* table, int count,
                         ToolBoxButtonFactory factory = MakeToolBoxButton);
    // A tool-box button was pressed: its command goes to the main frame (posted, when not 0),
    // and the other groups lose their selected and hot buttons.
    virtual void OnToolBoxCommand(int group, int button, UINT command);
    // On the Photo Effects page: each tool box at the height its buttons need, laid out again.
    void AdjustLayout();
    const QList<CToolBoxPage*>& ToolBoxPages() const { return m_toolBoxPages; }
    CEffectsManager* EffectsManager() const { return m_pEffectsManager.get(); }
    // The item previewed when the tab offers no picture.
    CItemFile* SampleItem() const { return m_pSampleItem.get(); }

    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

signals:
    // The panel of the page on show has re-read the selection (the file tab: id 1).
    void panelUpdated(int id);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        int id;
        QString title;
        QScrollArea* area;
        QVBoxLayout* groups;
    };
    int AddPage(int id, const QString& title);
    // Shows a page and records it in the history.
    void SetActivePage(int page);
    void ActivatePage(int page);
    void UpdateNavigation();
    // The copy/move mode or the Properties tab for an id of their page.
    void ApplyPageChoice(int id);
    void SelectPropertiesTab(int tab);
    void OnPropertiesTabChanged(int tab);
    void SetPropertiesTitle();
    bool CreatePropertiesTabs();
    int PropertiesTabHeight() const;
    // The picture window's crop, text and red-eye tools that are not the page's go off; with
    // clearFor, a tool that was on clears the selection unless the page is one of the three.
    void SwitchOffImageTools(int keepId, bool onlyKeep);
    // The five groups, the effects manager over their buttons and the sample item.
    void BuildToolBox();
    // AdjustLayout, then the previews of the tab's first selected picture (image mode: the one
    // shown), else of the sample.
    void ShowToolBoxPreviews();

    QString m_strLangSection = QStringLiteral("TASKPANE");
    QString m_strMultiValues;
    QWidget* m_pNavigationBar = nullptr;
    QAction* m_pBack = nullptr;
    QAction* m_pForward = nullptr;
    QAction* m_pHome = nullptr;
    QMenu* m_pPageMenu = nullptr;
    QLabel* m_pTitle = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QList<Page> m_pages;
    int m_nActivePage = -1;
    QList<int> m_history;
    int m_nHistoryPos = -1;

    QTabWidget* m_pTabProperties = nullptr;
    CFilePropertyPage* m_pFilePage = nullptr;
    // The file tab's property grid, made with the tabs.
    QWidget* m_pPropertyGrid = nullptr;
    int m_nPropertiesTab = 0;

    // The panels, made with the pane.
    CTaskPanelDlg* m_pDlgStart;
    CTaskPanelDlg* m_pDlgRename;
    CSendToFolderDlg* m_pSendToFolderDlg;
    CTaskPanelDlg* m_pDlgRF;
    CTaskPanelDlg* m_pDlgResize;
    CTaskPanelDlg* m_pDlgCanvasSize;
    CTaskPanelDlg* m_pDlgCrop;
    CTaskPanelDlg* m_pDlgBC;
    CTaskPanelDlg* m_pDlgRGB;
    CTaskPanelDlg* m_pDlgHSL;
    CTaskPanelDlg* m_pDlgGamma;
    CTaskPanelDlg* m_pDlgRemoveRedEye;
    CTaskPanelDlg* m_pDlgEdit;
    CTaskPanelDlg* m_pDlgExposure;
    CTaskPanelDlg* m_pDlgExport;
    CTaskPanelDlg* m_pDlgCapture;
    CTaskPanelDlg* m_pDlgCaption;
    CTaskPanelDlg* m_pDlgDB;
    CTaskPanelDlg* m_pDlgText;

    QList<QPointer<QWidget>> m_groupWindows;
    QList<CToolBoxPage*> m_toolBoxPages;
    QList<EffectPreviewTarget*> m_toolBoxButtons;
    // Stopped before the pages and their buttons go; the sample item after it.
    std::unique_ptr<CEffectsManager> m_pEffectsManager;
    std::unique_ptr<CItemFile> m_pSampleItem;
};

// Sent or posted to the task pane: ShowPanel (wParam a TaskPanelId, lParam the refresh flag).
inline constexpr UINT UM_TASKPANE_SHOWPANEL = 0x18BA;

// The pane a panel is shown in: the nearest CTaskPane above it, else the main frame's; null for none.
CTaskPane* TaskPaneOf(const QObject* panel);
