// The file list's right-click menus (the header's column list, the program's item menus, the
// shell's menu of the selection), its column toggles and its refresh commands.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>

#include "QBCommon/Folders.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/ShellFileMessages.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "platform/Messages.h"
#include "platform/shell/ShellContextMenu.h"
#include "platform/shell/ShellFolder.h"

namespace {

constexpr int kNewColumnWidth = 150;
constexpr UINT kNameColumnCommand = 32780;
constexpr UINT kFindTargetPlaceholder = 33142;

using OwnedLocation = std::unique_ptr<ShellLocation, void (*)(ShellLocation*)>;

// The shell's menu being tracked: its own right clicks would open another over it.
const ShellContextMenu* s_pOpenShellMenu = nullptr;

CShellListCtrl::PopupHook& Hook() {
    static CShellListCtrl::PopupHook hook;
    return hook;
}

QList<QAction*> ActionsOf(QMenu* menu) {
    QList<QAction*> actions = menu->actions();
    for (QMenu* popup : menu->findChildren<QMenu*>())
        actions += popup->actions();
    return actions;
}

// An entry of an item menu: its command runs along the tab's command route.
QAction* RoutedEntry(UINT id, const QString& text, QMenu* menu) {
    auto* action = new QAction(CommandIcon(id), text, menu);
    if (id != 0 && g_pMainFrame) {
        // The frame's action of the command tells whether it carries a mark.
        action->setCheckable(g_pMainFrame->Action(id)->isCheckable());
        g_pMainFrame->Actions()->Bind(action, id);
    } else
        action->setProperty("commandId", id);
    action->setEnabled(id != 0);
    return action;
}

} // namespace

void CShellListCtrl::SetPopupHook(PopupHook hook) {
    Hook() = std::move(hook);
}

// --- Commands ---

void CShellListCtrl::MapListCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    MapCommand(
        32833, [this](UINT) { ReloadFolder(); }, always);
    MapCommand(
        33146, [this](UINT) { RefreshFolder(); }, always);
    MapCommand(
        32901, [this](UINT) { ReloadFolderAndTreeNode(); }, always);
    for (const ColumnInfo& column : ColumnTable()) {
        if (column.command == int(kNameColumnCommand))
            continue;
        const int key = column.id;
        MapCommand(
            UINT(column.command), [this, key](UINT) { ToggleColumn(key); },
            [this, key](CommandUI& ui) {
                ui.Enable();
                ui.SetCheck(HasColumn(key));
            });
    }
}

void CShellListCtrl::ReloadFolderAndTreeNode() {
    ReloadFolder();
    // The tree's node of the folder reads its children again, unless the tree drives the list.
    RefreshFolderTreeNode();
}

// --- Columns ---

bool CShellListCtrl::HasColumn(int key) const {
    for (const tagColumnData* column : m_columns)
        if (column->id == key)
            return true;
    return false;
}

void CShellListCtrl::ToggleColumn(int key) {
    // The header's widths and order are the records' before the set changes.
    CopyHeaderIntoColumns();
    int found = -1;
    for (int i = 0; i < m_columns.size() && found < 0; ++i)
        if (m_columns[i]->id == key)
            found = i;
    if (found >= 0) {
        const int order = m_columns[found]->order;
        delete m_columns.takeAt(found);
        for (tagColumnData* column : std::as_const(m_columns))
            if (column->order > order)
                --column->order;
    } else {
        m_columns.append(new tagColumnData{key, int(m_columns.size()), kNewColumnWidth, -1});
    }
    const int count = int(m_columns.size());
    m_pModel->SetColumnCount(count);
    // The sections kept their places; the set's captions, widths and order are laid on them again.
    emit m_pModel->headerDataChanged(Qt::Horizontal, 0, count - 1);
    ApplyColumnsToHeader();
    m_pReport->viewport()->update();
    SaveColumns();
}

// --- Menus ---

void CShellListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QWidget* window = childAt(event->pos());
    for (QWidget* widget = window; widget && widget != this; widget = widget->parentWidget())
        if (qobject_cast<QHeaderView*>(widget))
            window = widget;
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    OnContextMenu(window, keyboard ? QPoint(-1, -1) : event->globalPos(), event->modifiers());
    event->accept();
}

void CShellListCtrl::OnContextMenu(QWidget* window, const QPoint& at, Qt::KeyboardModifiers modifiers) {
    // The right button that opened the menu continues no gesture.
    for (CMouseGesture* gesture : GestureTrackers())
        gesture->TakeContextMenu();
    if (auto* header = qobject_cast<QHeaderView*>(window)) {
        ShowHeaderMenu(at == QPoint(-1, -1) ? header->mapToGlobal(QPoint(0, header->height())) : at);
        return;
    }
    if (s_pOpenShellMenu || !m_pSource)
        return;
    if (m_pSource->GetKind() == CItemFolder::kCatalogueFolder && !m_pSource->GetShellFolder())
        return;
    const QList<int> selected = GetSelectedPositions();
    if (at == QPoint(-1, -1)) {
        if (selected.isEmpty())
            return;
        const QRect bounds = ViewItemBounds(selected.last());
        QWidget* viewport = static_cast<QAbstractScrollArea*>(ActiveView())->viewport();
        // At the entry's left edge, one pixel below its bottom.
        ShowShellMenu(viewport->mapToGlobal(QPoint(bounds.left(), bounds.top() + bounds.height() + 1)));
        return;
    }
    if ((modifiers | QApplication::keyboardModifiers()) & Qt::ControlModifier)
        ShowShellMenu(at);
    else
        ShowItemMenu(at);
}

void CShellListCtrl::ShowPopup(int menuId, int index, QMenu* menu, const QPoint& at) {
    QPointer<QMenu> popup(menu);
    OnCancelMode();
    if (Hook()) {
        if (QAction* chosen = Hook()(menuId, index, menu))
            chosen->trigger();
    } else {
        if (menuId == 314 && g_pMainFrame)
            g_pMainFrame->Actions()->Update(ActionsOf(menu));
        // A command chosen here may close the tab and the list with it.
        popup->exec(at);
    }
    delete popup.data();
}

void CShellListCtrl::ShowHeaderMenu(const QPoint& at) {
    QMenu* menu = CreateListPopupMenu(
        311, 0,
        [this](UINT id, const QString& text, QMenu* parent) {
            auto* action = new QAction(text, parent);
            action->setProperty("commandId", id);
            action->setCheckable(true);
            if (id == kNameColumnCommand) {
                action->setEnabled(false);
                return action;
            }
            for (const ColumnInfo& column : ColumnTable())
                if (column.command == int(id)) {
                    const int key = column.id;
                    action->setChecked(HasColumn(key));
                    QPointer<CShellListCtrl> list(this);
                    connect(action, &QAction::triggered, this, [list, key] {
                        if (list)
                            list->ToggleColumn(key);
                    });
                }
            return action;
        },
        this);
    LoadLangText(menu, QString());
    ShowPopup(311, 0, menu, at);
}

QMenu* CShellListCtrl::LoadItemPopup(int index, QWidget* parent) {
    QMenu* menu = CreateListPopupMenu(314, index, RoutedEntry, parent);
    LoadLangText(menu, QString());
    return menu;
}

void CShellListCtrl::ShowItemMenu(const QPoint& at) {
    auto* view = static_cast<QAbstractItemView*>(ActiveView());
    const QModelIndex under = view->indexAt(view->viewport()->mapFromGlobal(at));
    CItemFile* item = under.isValid() ? GetItemAt(under.row()) : nullptr;
    if (!item) {
        ShowPopup(314, 0, LoadItemPopup(0, this), at);
        return;
    }
    const bool link = item->IsLink();
    int index;
    if (link) {
        const QString target = item->GetLinkTarget();
        index = ImageTypeFromPath(target) != 0 ? 1 : _IsDirectory(target) ? 3 : 2;
    } else {
        index = item->IsImage() ? 1 : item->IsFolder() ? 3 : 2;
    }
    QMenu* menu = LoadItemPopup(index, this);
    QAction* placeholder = nullptr;
    for (QAction* action : menu->actions())
        if (CommandActions::CommandIdOf(action) == kFindTargetPlaceholder)
            placeholder = action;
    if (link) {
        // The shortcut's target submenu takes the placeholder's place.
        QMenu* linker = LoadItemPopup(7, menu);
        QMenu* targets = linker->actions().isEmpty() ? nullptr : linker->actions().first()->menu();
        if (targets && placeholder) {
            targets->setParent(menu, targets->windowFlags());
            targets->setTitle(GetLangText(33090, QStringLiteral("IDSTR"), QStringLiteral("Find &Target")));
            menu->insertMenu(placeholder, targets);
        }
        delete linker;
    }
    if (placeholder)
        menu->removeAction(placeholder);
    ShowPopup(314, index, menu, at);
}

void CShellListCtrl::ShowShellMenu(const QPoint& at) {
    QList<CItemFile*> items;
    GetSelectedItems(items);
    // Several entries have one parent only in a browsed folder.
    if (items.isEmpty() || (m_pSource->GetKind() != CItemFolder::kCatalogueFolder && items.size() > 1))
        return;
    QStringList paths;
    for (CItemFile* item : std::as_const(items))
        paths << item->GetPath();
    const ShellLocation* own = items.first()->CreatePidl();
    const OwnedLocation location(own ? CopyShellLocation(own) : nullptr, ReleaseShellLocation);
    if (paths.first().isEmpty() || !location || !location->relative)
        return;
    // The parent folder: the browsed folder's own, else the first entry's.
    const ShellFolder* parent = m_pSource->GetKind() == CItemFolder::kCatalogueFolder
                                    ? m_pSource->GetShellFolder()
                                    : location->parentFolder.get();
    if (!parent)
        return;
    const ShellFolder* entryParent = location->parentFolder ? location->parentFolder.get() : parent;
    // Read before the menu runs: the items may be gone afterwards.
    const bool folder =
        items.size() == 1 && (entryParent->GetAttributesOf(location->relative, SFGAO_FOLDER) & SFGAO_FOLDER);
    ShellContextMenu menu(paths, this);
    QPointer<CShellListCtrl> self(this);
    OnCancelMode();
    s_pOpenShellMenu = &menu;
    const int chosen = menu.TrackPopupMenu(at, 1);
    s_pOpenShellMenu = nullptr;
    if (!self || chosen <= 0)
        return;
    if (folder &&
        menu.Verbs().value(chosen - 1, ShellContextMenu::VerbProperties) == ShellContextMenu::VerbOpen) {
        // The default item of a folder opens it here rather than in another program.
        BrowseShellItem(location.get());
        return;
    }
    if (menu.InvokeCommand(chosen - 1) && self && parentWidget())
        SendMessage(parentWidget(), QB_ON_AFTER_SHELL_COMMAND, WPARAM(chosen), 0);
}
