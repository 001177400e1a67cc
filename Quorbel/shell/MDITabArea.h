#pragma once
// The frame's tab area: tab groups side by side in a splitter, each a QTabWidget of CChildFrame
// tabs, laid out by the settings of section TabsBar.
#include <QSplitter>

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
    // The current tab of the active group (the one that last held the focus), or null.
    CChildFrame* ActiveTab() const;

private:
    QTabWidget* NewGroup();
    void ApplyTo(QTabWidget* group);
    static void ShowCloseOnCurrent(QTabWidget* group);

    MDITabInfo m_info;
    QList<QTabWidget*> m_groups;
    QTabWidget* m_activeGroup = nullptr;
};
