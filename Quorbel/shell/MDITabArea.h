#pragma once
// The frame's tab area: tab groups side by side in a splitter, each a QTabWidget of CChildFrame
// tabs, laid out by the settings of section TabsBar.
#include <QSplitter>
#include <functional>

class CChildFrame;
class QTabWidget;

// The tab settings of the tabbed groups.
struct MDITabInfo {
    // The looks of the tab style.
    enum Style { STYLE_3D_SCROLLED, STYLE_3D_VS2005, STYLE_3D_ONENOTE };
    bool onTop = false;
    Style style = STYLE_3D_VS2005;
    bool tabIcons = true;
    bool customTooltips = true;
    bool autoColor = false;
    bool documentMenu = true;
    bool activeTabClose = true;
    int borderSize = 1;

    // TabsBar/TabStyle: 0 scrolled, 2 (the default) the VS2005 look, any other value OneNote.
    static Style StyleFromSetting(int tabStyle);
};

class CMDITabArea : public QSplitter {
    Q_OBJECT
public:
    explicit CMDITabArea(QWidget* parent = nullptr);

    // Lays out every group with the settings and keeps them for new groups.
    void EnableMDITabbedGroups(const MDITabInfo& info);
    const MDITabInfo& TabInfo() const { return m_info; }

    // Adds a tab to the active group and makes it current.
    void AddTab(CChildFrame* tab, const QString& title);
    const QList<QTabWidget*>& Groups() const { return m_groups; }
    // Every tab, group by group in tab order.
    QList<CChildFrame*> Tabs() const;
    // The group that holds a tab, or null.
    QTabWidget* GroupOf(const QWidget* tab) const;
    // The current tab of the active group (the one that last held the focus), or null.
    CChildFrame* ActiveTab() const;
    QTabWidget* ActiveGroup() const;
    void SetActiveGroup(QTabWidget* group);

    // Asks the tab to close; once it has closed, takes it off its group and deletes it later. A
    // group other than the first that is left empty goes with it. False when the tab refused.
    bool CloseTab(CChildFrame* tab);

    // A second group beside (Qt::Horizontal) or below (Qt::Vertical) the others: allowed while the
    // active group holds two tabs or more and no split runs the other way.
    bool CanAddGroup(Qt::Orientation orientation) const;
    // Moves the active tab into a new group after the active one; false when not allowed.
    bool MoveActiveTabToNewGroup(Qt::Orientation orientation);
    // An empty group at the end, for restoring a saved layout.
    QTabWidget* AddEmptyGroup(Qt::Orientation orientation);
    void RemoveEmptyGroups();

    // Told whenever a group's current tab changes (the tab may be null).
    void SetActivationHandler(std::function<void(CChildFrame*)> handler) {
        m_onActivate = std::move(handler);
    }
    // The tool tip of a tab, asked when the pointer rests on it.
    void SetToolTipProvider(std::function<QString(CChildFrame*)> provider) {
        m_toolTip = std::move(provider);
    }
    // Asked for a tab's context menu at a global position, once the tab is made current.
    void SetContextMenuHandler(std::function<void(const QPoint&)> handler) {
        m_contextMenu = std::move(handler);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* NewGroup();
    void ApplyTo(QTabWidget* group);
    static void ShowCloseOnCurrent(QTabWidget* group);

    MDITabInfo m_info;
    QList<QTabWidget*> m_groups;
    QTabWidget* m_activeGroup = nullptr;
    std::function<void(CChildFrame*)> m_onActivate;
    std::function<QString(CChildFrame*)> m_toolTip;
    std::function<void(const QPoint&)> m_contextMenu;
};
