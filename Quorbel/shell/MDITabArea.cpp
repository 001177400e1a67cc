#include "Quorbel/shell/MDITabArea.h"

#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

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
    connect(group, &QTabWidget::currentChanged, group, [group] { ShowCloseOnCurrent(group); });
    connect(group, &QTabWidget::tabCloseRequested, group, [group](int index) {
        if (QWidget* tab = group->widget(index))
            tab->close();
    });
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
    group->setCornerWidget(nullptr, Qt::TopRightCorner);
    delete oldCorner;
    if (m_info.documentMenu) {
        auto* button = new QToolButton(group);
        button->setObjectName(QStringLiteral("TabListButton"));
        button->setArrowType(Qt::DownArrow);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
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

CChildFrame* CMDITabArea::ActiveTab() const {
    QTabWidget* group = m_activeGroup;
    for (QTabWidget* candidate : m_groups)
        if (candidate->isAncestorOf(QApplication::focusWidget()))
            group = candidate;
    return group ? qobject_cast<CChildFrame*>(group->currentWidget()) : nullptr;
}
