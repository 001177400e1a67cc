/*
 * Provides the dockable panes around the tree controls, with a caption menu to float, dock or
 * close them. The base pane builds that menu from the dock widget's own features, opens it on a
 * context-menu event outside the contents and carries out the number chosen. It also records the
 * rectangle it has while floating, for use when the menu floats it again. Each derived pane makes
 * its tree, sets it as contents and focus proxy, and then maps command numbers to calls on it, so
 * the tree must exist before the mapping.
 */
#include "Quorbel/shell/DockingPanes.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <memory>

#include "QBUtils/LangHelper.h"
#include "Quorbel/browser/CCategoryTreeCtrl.h"
#include "Quorbel/browser/CFavTreeCtrl.h"
#include "Quorbel/browser/CShellTreeCtrl.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/shell/FrameMenus.h"
#include "platform/Controls.h"

CQBDockablePane::CQBDockablePane(UINT id, const QString& caption, QWidget* parent)
    : QDockWidget(QLatin1Char(' ') + caption + QLatin1Char(' '), parent), m_id(id) {
    SetDlgCtrlID(this, int(id));
    setWidget(new QWidget(this));
}

// Returns null for a pane that can neither float nor dock, even if it could be closed. The caller
// owns the menu.
QMenu* CQBDockablePane::CreatePaneMenu(QWidget* parent) {
    const bool canFloat = features().testFlag(DockWidgetFloatable);
    const bool canDock = allowedAreas() != Qt::NoDockWidgetArea;
    if (!canFloat && !canDock)
        return nullptr;
    // Holds the entries in the order they are made, which the state helper below relies on.
    QList<QAction*> entries;
    QMenu* menu = CreatePopupMenu(
        343, 1,
        [&entries](UINT id) {
            auto* entry = new QAction(FrameCommandText(id));
            entry->setProperty("commandId", id);
            entries.append(entry);
            return entry;
        },
        parent);
    // The actions were made without a parent; this hands them to the menu, which deletes them with
    // itself.
    for (QAction* entry : entries)
        entry->setParent(menu);
    LoadLangText(menu, QString());
    auto state = [&](UINT id, bool enabled, bool checked) {
        // The position is worked out from the number: 33441 is entry 0 and 33445 entry 4. This
        // holds only while the menu resource lists these five first, in rising order without gaps.
        QAction* entry = entries[int(id - 33441)];
        entry->setEnabled(enabled);
        entry->setCheckable(true);
        entry->setChecked(checked);
    };
    state(33441, canFloat, isFloating());
    state(33442, canDock, !isFloating());
    // OnPaneCommand has no branch for this number or the next, so both stay grey.
    state(33443, false, false);
    state(33444, false, false);
    state(33445, features().testFlag(DockWidgetClosable), false);
    return menu;
}

void CQBDockablePane::OnShowControlBarMenu(const QPoint& at) {
    const std::unique_ptr<QMenu> menu(CreatePaneMenu(this));
    if (!menu)
        return;
    QPointer<CQBDockablePane> alive(this);
    QAction* chosen = menu->exec(at);
    if (alive && chosen)
        OnPaneCommand(CommandActions::CommandIdOf(chosen));
}

// Tests the features again instead of relying on greyed entries, so a number that the pane does
// not allow, or that matches its present state, does nothing.
void CQBDockablePane::OnPaneCommand(UINT id) {
    if (id == 33441 && features().testFlag(DockWidgetFloatable) && !isFloating()) {
        setFloating(true);
        if (m_lastFloatingRect.isValid())
            setGeometry(m_lastFloatingRect);
    } else if (id == 33442 && isFloating() && allowedAreas() != Qt::NoDockWidgetArea) {
        setFloating(false);
    } else if (id == 33445 && features().testFlag(DockWidgetClosable)) {
        close();
    }
}

void CQBDockablePane::contextMenuEvent(QContextMenuEvent* event) {
    // The caption is the pane's own area outside its contents.
    if (widget() && widget()->geometry().contains(event->pos())) {
        // Leaves a click inside the contents to others; without this the pane's menu would open
        // over the tree as well.
        event->ignore();
        return;
    }
    OnShowControlBarMenu(event->globalPos());
}

void CQBDockablePane::moveEvent(QMoveEvent* event) {
    QDockWidget::moveEvent(event);
    KeepFloatingPlace();
}

void CQBDockablePane::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    KeepFloatingPlace();
}

// Called after each move and resize. The test for floating keeps a docked position, which is
// relative to the main window, from replacing the stored screen rectangle.
void CQBDockablePane::KeepFloatingPlace() {
    if (isFloating() && isVisible())
        m_lastFloatingRect = geometry();
}

CFolderBar::CFolderBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pTree(new CShellTreeCtrl(this)) {
    SetDlgCtrlID(m_pTree, 1);
    // The one-pixel frame around the tree, in the button shadow colour.
    m_pTree->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pTree->setLineWidth(1);
    QPalette colors = m_pTree->palette();
    // A plain box frame is drawn in the WindowText colour, so that role is changed, in the tree's
    // own palette only.
    colors.setColor(QPalette::WindowText, colors.color(QPalette::Dark));
    m_pTree->setPalette(colors);
    setWidget(m_pTree);
    setFocusProxy(m_pTree);
    MapTreeCommands();
}

void CFolderBar::MapTreeCommands() {
    using Tree = CShellTreeCtrl;
    // Two enabling rules: commands that are offered at all times, and commands whose state the
    // tree decides by number.
    auto always = [](CommandUI& ui) { ui.Enable(true); };
    auto fromTree = [this](CommandUI& ui) { m_pTree->OnUpdateCommand(ui, ui.id); };
    MapCommand(
        Tree::kOpenInNewTab, [this](UINT) { m_pTree->OpenInNewTab(false); }, always);
    MapCommand(
        Tree::kSelectedFolders, [this](UINT) { m_pTree->OpenInNewTab(false); }, always);
    MapCommand(
        Tree::kNewFolder, [this](UINT) { m_pTree->NewFolder(false); }, fromTree);
    MapCommand(
        Tree::kAddToFavorites, [this](UINT) { m_pTree->AddToFavorites(false); }, fromTree);
    MapCommand(
        Tree::kCut, [this](UINT) { m_pTree->CutFolder(false); }, fromTree);
    MapCommand(
        Tree::kCopy, [this](UINT) { m_pTree->CopyFolder(false); }, fromTree);
    MapCommand(
        Tree::kPaste, [this](UINT) { m_pTree->Paste(false); }, fromTree);
    // This and the next mapping differ only in the first argument of DeleteFolder; swapping the
    // two values would swap the kinds of deletion.
    MapCommand(
        Tree::kDelete, [this](UINT) { m_pTree->DeleteFolder(true, false); }, fromTree);
    MapCommand(
        Tree::kDeleteForGood, [this](UINT) { m_pTree->DeleteFolder(false, false); }, fromTree);
    MapCommand(
        Tree::kRename, [this](UINT) { m_pTree->Rename(false); }, fromTree);
    MapCommand(
        Tree::kExplorer, [this](UINT) { m_pTree->Explore(false); }, always);
    MapCommand(
        Tree::kShellProperties, [this](UINT) { m_pTree->ShowShellProperties(false); }, always);
    MapCommand(
        Tree::kRefresh, [this](UINT) { m_pTree->Refresh(); }, always);
    MapCommand(
        Tree::kCopyNames, [this](UINT) { m_pTree->CopyNameToClipboard(false); }, always);
    MapCommand(
        Tree::kCopyPaths, [this](UINT) { m_pTree->CopyPathToClipboard(false); }, always);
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
    // The pane claims cut, copy and paste with an empty action and keeps them disabled.
    for (UINT clipboard : {57634u, 57635u, 57637u})
        MapCommand(
            clipboard, [](UINT) {}, [](CommandUI& ui) { ui.Enable(false); });
}

CFavBar::CFavBar(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pTree(new CFavTreeCtrl(this)) {
    SetDlgCtrlID(m_pTree, 1);
    setWidget(m_pTree);
    setFocusProxy(m_pTree);
    // Without a settings folder the tree is given no file path.
    const QString folder = GetAppServices()->SettingsFolder();
    if (!folder.isEmpty())
        m_pTree->SetFilePath(QDir(folder).filePath(QStringLiteral("favorites.xml")));
    // One handler serves the whole list: the action passes on the number it receives, while the
    // update captures its own by value, because the loop variable changes.
    for (UINT command :
         {CFavTreeCtrl::kOpenInNewTab, CFavTreeCtrl::kSelectedFolders, CFavTreeCtrl::kNewGroup,
          CFavTreeCtrl::kDelete, CFavTreeCtrl::kRename, CFavTreeCtrl::kAddFavorite, CFavTreeCtrl::kEdit,
          CFavTreeCtrl::kSort, CFavTreeCtrl::kExplorer, CFavTreeCtrl::kProperties})
        MapCommand(
            command, [this](UINT id) { m_pTree->OnCommand(id, m_pTree->currentItem()); },
            [this, command](CommandUI& ui) {
                HTREEITEM item = m_pTree->currentItem();
                // With no current item the root is asked instead, so the tree can still enable a
                // command that needs no selection.
                ui.Enable(m_pTree->IsCommandEnabled(command, item ? item : m_pTree->RootItem()));
            });
}
