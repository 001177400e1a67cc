/*
 * Keeps child frames as tabs, spread over one or more tab groups in a splitter. NewGroup wires a
 * group's signals, puts the event filter on its tab bar and lays it out with m_info; the
 * constructor calls it for the first group. m_groups follows the splitter's order, so code that
 * moves a group must change both. m_activeGroup remembers where a tab last became current, while
 * ActiveGroup prefers the group that holds the keyboard focus. RemoveEmptyGroups spares the first
 * group, so m_groups.first() is there to fall back on.
 */
#include "Quorbel/shell/MDITabArea.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

#include "Quorbel/shell/ChildFrame.h"

MDITabInfo::Style MDITabInfo::StyleFromSetting(int tabStyle) {
    if (tabStyle == 0)
        return STYLE_3D_SCROLLED;
    if (tabStyle == 2)
        return STYLE_3D_VS2005;
    return STYLE_3D_ONENOTE;
}

CMDITabArea::CMDITabArea(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    m_activeGroup = NewGroup();
}

QTabWidget* CMDITabArea::NewGroup() {
    auto* group = new QTabWidget(this);
    group->setObjectName(QStringLiteral("TabGroup%1").arg(m_groups.size()));
    // This also fires when the group's last tab goes, and the handler then gets null. The active
    // group is set before the call, so a handler that asks for the active tab already sees this
    // group, unless another one has the focus.
    connect(group, &QTabWidget::currentChanged, this, [this, group] {
        ShowCloseOnCurrent(group);
        m_activeGroup = group;
        if (m_onActivate)
            m_onActivate(qobject_cast<CChildFrame*>(group->currentWidget()));
    });
    connect(group, &QTabWidget::tabCloseRequested, this, [this, group](int index) {
        if (auto* tab = qobject_cast<CChildFrame*>(group->widget(index)))
            CloseTab(tab);
    });
    group->tabBar()->installEventFilter(this);
    m_groups.append(group);
    addWidget(group);
    ApplyTo(group);
    return group;
}

void CMDITabArea::EnableMDITabbedGroups(const MDITabInfo& info) {
    m_info = info;
    for (QTabWidget* group : m_groups)
        ApplyTo(group);
}

void CMDITabArea::ApplyTo(QTabWidget* group) {
    group->setTabPosition(m_info.onTop ? QTabWidget::North : QTabWidget::South);
    group->setDocumentMode(m_info.style == MDITabInfo::STYLE_3D_VS2005);
    group->setTabShape(m_info.style == MDITabInfo::STYLE_3D_ONENOTE ? QTabWidget::Triangular
                                                                    : QTabWidget::Rounded);
    group->setUsesScrollButtons(m_info.style == MDITabInfo::STYLE_3D_SCROLLED);
    group->setTabsClosable(m_info.activeTabClose);
    ShowCloseOnCurrent(group);
    // The document menu: a list of the group's tabs in the corner.
    QWidget* oldCorner = group->cornerWidget(Qt::TopRightCorner);
    // Detached and deleted before a new one is made, so applying settings twice leaves one button,
    // and turning the document menu off leaves none.
    group->setCornerWidget(nullptr, Qt::TopRightCorner);
    delete oldCorner;
    if (m_info.documentMenu) {
        auto* button = new QToolButton(group);
        button->setObjectName(QStringLiteral("TabListButton"));
        button->setArrowType(Qt::DownArrow);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        // Filled anew at each opening because the entries hold tab indexes, which go stale as soon
        // as a tab is closed or moved.
        connect(menu, &QMenu::aboutToShow, menu, [menu, group] {
            menu->clear();
            for (int i = 0; i < group->count(); ++i)
                menu->addAction(group->tabIcon(i), group->tabText(i), group,
                                [group, i] { group->setCurrentIndex(i); });
        });
        button->setMenu(menu);
        group->setCornerWidget(button, Qt::TopRightCorner);
        button->show();
    }
}

// Both sides are tried because the style decides on which side of a tab the close button sits. It
// has to run again after tabs are added or the current one changes.
void CMDITabArea::ShowCloseOnCurrent(QTabWidget* group) {
    QTabBar* bar = group->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget* button = bar->tabButton(i, side))
                button->setVisible(i == bar->currentIndex());
}

void CMDITabArea::AddTab(CChildFrame* tab, const QString& title) {
    QTabWidget* group = m_activeGroup ? m_activeGroup : m_groups.first();
    group->setCurrentIndex(group->addTab(tab, title));
    ShowCloseOnCurrent(group);
}

QTabWidget* CMDITabArea::ActiveGroup() const {
    // The remembered group is the answer when the focus is elsewhere, for example in a docking
    // pane, or when no widget has it.
    QTabWidget* group = m_activeGroup;
    for (QTabWidget* candidate : m_groups)
        if (candidate->isAncestorOf(QApplication::focusWidget()))
            group = candidate;
    return group;
}

void CMDITabArea::SetActiveGroup(QTabWidget* group) {
    if (m_groups.contains(group))
        m_activeGroup = group;
}

CChildFrame* CMDITabArea::ActiveTab() const {
    QTabWidget* group = ActiveGroup();
    return group ? qobject_cast<CChildFrame*>(group->currentWidget()) : nullptr;
}

QList<CChildFrame*> CMDITabArea::Tabs() const {
    QList<CChildFrame*> tabs;
    for (QTabWidget* group : m_groups)
        for (int i = 0; i < group->count(); ++i)
            if (auto* tab = qobject_cast<CChildFrame*>(group->widget(i)))
                tabs.append(tab);
    return tabs;
}

QTabWidget* CMDITabArea::GroupOf(const QWidget* tab) const {
    for (QTabWidget* group : m_groups)
        if (group->indexOf(const_cast<QWidget*>(tab)) >= 0)
            return group;
    return nullptr;
}

bool CMDITabArea::CloseTab(CChildFrame* tab) {
    QTabWidget* group = GroupOf(tab);
    if (!group)
        return false;
    // The tab decides first: one that keeps its edits stays whole on the bar.
    if (!tab->close())
        return false;
    group->removeTab(group->indexOf(tab));
    // A removed page is still a child of the group's stack, so it is detached first. The deletion
    // waits because the tab's own code may still be on the call stack.
    tab->setParent(nullptr);
    tab->deleteLater();
    RemoveEmptyGroups();
    return true;
}

bool CMDITabArea::CanAddGroup(Qt::Orientation orientation) const {
    const QTabWidget* group = ActiveGroup();
    // Two tabs are needed so that the source group keeps one. A lone group can split either way;
    // once two stand side by side, a vertical split is refused, since a splitter has one
    // orientation.
    return group && group->count() >= 2 && (m_groups.size() == 1 || this->orientation() == orientation);
}

bool CMDITabArea::MoveActiveTabToNewGroup(Qt::Orientation orientation) {
    if (!CanAddGroup(orientation))
        return false;
    QTabWidget* from = ActiveGroup();
    CChildFrame* tab = qobject_cast<CChildFrame*>(from->currentWidget());
    if (!tab)
        return false;
    const int index = from->indexOf(tab);
    const QString text = from->tabText(index);
    const QIcon icon = from->tabIcon(index);
    setOrientation(orientation);
    QTabWidget* group = NewGroup();
    // NewGroup appended the group, and inserting it again moves it. With groups A and B and a tab
    // leaving A, the order A, B, C becomes A, C, B here and in m_groups.
    insertWidget(indexOf(from) + 1, group);
    m_groups.move(m_groups.indexOf(group), m_groups.indexOf(from) + 1);
    from->removeTab(index);
    // Set after removeTab, whose change of current tab has just made the source group the active
    // one.
    m_activeGroup = group;
    group->setCurrentIndex(group->addTab(tab, icon, text));
    return true;
}

QTabWidget* CMDITabArea::AddEmptyGroup(Qt::Orientation orientation) {
    setOrientation(orientation);
    return NewGroup();
}

void CMDITabArea::RemoveEmptyGroups() {
    // Runs backwards so that removeAt does not shift groups still to be visited, and stops before
    // index 0 to keep the first group.
    for (qsizetype i = m_groups.size() - 1; i > 0; --i) {
        QTabWidget* group = m_groups[i];
        if (group->count() > 0)
            continue;
        m_groups.removeAt(i);
        if (m_activeGroup == group)
            m_activeGroup = m_groups.first();
        // Gone from the splitter at once but deleted later, since the call can come from this
        // group's own tabCloseRequested signal.
        group->hide();
        group->setParent(nullptr);
        group->deleteLater();
    }
}

bool CMDITabArea::eventFilter(QObject* watched, QEvent* event) {
    auto* bar = qobject_cast<QTabBar*>(watched);
    if (bar && event->type() == QEvent::ContextMenu && m_contextMenu) {
        auto* request = static_cast<QContextMenuEvent*>(event);
        const int index = bar->tabAt(request->pos());
        if (index >= 0) {
            // The handler gets a position but no tab, so the clicked tab has to be current before
            // the menu opens.
            bar->setCurrentIndex(index);
            m_contextMenu(request->globalPos());
            return true;
        }
    }
    if (bar && event->type() == QEvent::ToolTip && m_toolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = bar->tabAt(help->pos());
        for (QTabWidget* group : m_groups)
            if (group->tabBar() == bar && index >= 0)
                if (auto* tab = qobject_cast<CChildFrame*>(group->widget(index))) {
                    QToolTip::showText(help->globalPos(), m_toolTip(tab), bar);
                    return true;
                }
    }
    return QSplitter::eventFilter(watched, event);
}
