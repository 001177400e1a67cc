#include "Quorbel/shell/DockingPanes.h"

#include <QDir>

#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "platform/Controls.h"

CQBDockablePane::CQBDockablePane(UINT id, const QString& caption, QWidget* parent)
    : QDockWidget(QLatin1Char(' ') + caption + QLatin1Char(' '), parent), m_id(id) {
    SetDlgCtrlID(this, int(id));
    setWidget(new QWidget(this));
}

CFolderBar::CFolderBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pTree(new CShellTreeCtrl(this)) {
    setWidget(m_pTree);
}

CCategoryBar::CCategoryBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pTree(new CCategoryTreeCtrl(this)) {
    SetDlgCtrlID(m_pTree, 2);
    setWidget(m_pTree);
    setFocusProxy(m_pTree);
    auto onSelected = [this](CommandUI& ui) {
        HTREEITEM node = m_pTree->currentItem();
        ui.Enable(m_pTree->IsCommandEnabled(CCategoryTreeCtrl::kDelete, node));
    };
    MapCommand(
        CCategoryTreeCtrl::kDelete, [this](UINT) { m_pTree->DeleteNode(m_pTree->currentItem()); },
        onSelected);
    MapCommand(
        CCategoryTreeCtrl::kRename, [this](UINT) { m_pTree->EditNode(m_pTree->currentItem()); }, onSelected);
    for (UINT clipboard : {57634u, 57635u, 57637u})
        MapCommand(
            clipboard, [](UINT) {}, [](CommandUI& ui) { ui.Enable(false); });
}

CFavBar::CFavBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pTree(new CFavTreeCtrl(this)) {
    SetDlgCtrlID(m_pTree, 1);
    setWidget(m_pTree);
    setFocusProxy(m_pTree);
    const QString folder = GetAppServices()->SettingsFolder();
    if (!folder.isEmpty())
        m_pTree->SetFilePath(QDir(folder).filePath(QStringLiteral("favorites.xml")));
    for (UINT command :
         {CFavTreeCtrl::kOpenInNewTab, CFavTreeCtrl::kSelectedFolders, CFavTreeCtrl::kNewGroup,
          CFavTreeCtrl::kDelete, CFavTreeCtrl::kRename, CFavTreeCtrl::kAddFavorite, CFavTreeCtrl::kEdit,
          CFavTreeCtrl::kSort, CFavTreeCtrl::kExplorer, CFavTreeCtrl::kProperties})
        MapCommand(
            command, [this](UINT id) { m_pTree->OnCommand(id, m_pTree->currentItem()); },
            [this, command](CommandUI& ui) {
                HTREEITEM item = m_pTree->currentItem();
                ui.Enable(m_pTree->IsCommandEnabled(command, item ? item : m_pTree->RootItem()));
            });
}
