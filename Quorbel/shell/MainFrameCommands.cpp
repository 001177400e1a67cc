// The commands the main frame handles itself (bars, tab bar, new tabs, clipboard paths, scanner,
// full screen, layouts, closed tabs, task-pane panels) and the popups whose entries it makes each
// time they open.
#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTabWidget>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/taskpane/TaskPanelId.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

namespace {

// The generated entries of the popups: first command and how many the range holds.
struct GeneratedRange {
    // Entry number i of a popup gets the command first + i, so the id alone leads back to the list
    // position it was made from.
    UINT first;
    int capacity;
};
// The ranges must not overlap, because OnDrawMenuImage tells the kinds of entry apart by id.
// Select ends at 35100, right before filter at 35101, and closed tabs end at 35800, right before
// stack at 35801. Neither of those two can grow in place.
constexpr GeneratedRange kSelectRange{35000, 101};
constexpr GeneratedRange kFilterRange{35101, 100};
constexpr GeneratedRange kStackRange{35801, 100};
constexpr GeneratedRange kClosedTabRange{35701, 100};

// The markers that say which entries a popup takes, in the order they are looked for.
constexpr UINT kClearListMarker = 33048;
// Unlike the clear-list marker, which is a working command and stays in view, this marker and the
// three after it are hidden when their popup opens.
constexpr UINT kAutoSelectMarker = 33063;
constexpr UINT kAutoStackMarker = 33474;
constexpr UINT kAutoFilterMarker = 33086;
constexpr UINT kCrumbMarker = CBreadcrumbBar::kCrumbMarkerCommand;
// The last command of a crumb drop-down's entries.
constexpr UINT kCrumbMenuLast = 43000 - 1;

// Set on entries made at run time, so that the next opening can remove them and leave the popup's
// fixed entries alone.
const char kGeneratedProperty[] = "generatedEntry";

// Looks at the menu's own entries and not into its submenus. A marker inside a submenu therefore
// takes effect when that submenu opens, not when its parent does.
QAction* FindCommand(QMenu* menu, UINT id) {
    for (QAction* action : menu->actions())
        if (CommandActions::CommandIdOf(action) == id)
            return action;
    return nullptr;
}

// The separator carries the generated mark too; without it one more line would stay behind after
// each opening. The caller still has to put it into the menu.
QAction* GeneratedSeparator(QMenu* menu) {
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    separator->setProperty(kGeneratedProperty, true);
    return separator;
}

// The icon is looked up by a made-up file name, "a.png" for "png", so the extension must come
// without its dot.
int ExtensionIcon(const QString& extension) {
    return ShellIconIndex(QStringLiteral("a.") + extension, false);
}

// The id list stays in the helper's table: callers here test it for null and do not free it,
// unlike the one GetCurrentFolderPidl returns.
LPITEMIDLIST SpecialFolder(CShellHelper::SpecialFolder which) {
    return g_oShellHelper.m_specialFolders[which];
}

} // namespace

void CMainFrame::MapTabBarCommands() {
    // Closes the whole group with the active tab last. With tabs A B C D and B active the order is
    // D, C, A, then B. If one of the others stays open, CloseTabs returns false and B is kept.
    MapCommand(
        32800,
        [this](UINT) {
            int active = -1;
            QList<CChildFrame*> tabs = ActiveGroupTabs(&active);
            if (active < 0)
                return;
            CChildFrame* current = tabs.takeAt(active);
            std::reverse(tabs.begin(), tabs.end());
            if (CloseTabs(tabs))
                CloseTab(current);
        },
        [this](CommandUI& ui) { ui.Enable(!ActiveGroupTabs(nullptr).isEmpty()); });
    // Closes the other tabs of the group, from right to left, and keeps the active one. It needs
    // at least two tabs to be enabled.
    MapCommand(
        32801,
        [this](UINT) {
            int active = -1;
            QList<CChildFrame*> tabs = ActiveGroupTabs(&active);
            if (active < 0)
                return;
            tabs.removeAt(active);
            std::reverse(tabs.begin(), tabs.end());
            CloseTabs(tabs);
        },
        [this](CommandUI& ui) { ui.Enable(ActiveGroupTabs(nullptr).size() > 1); });
    MapCommand(
        32802,
        [this](UINT) {
            int active = -1;
            QList<CChildFrame*> tabs = ActiveGroupTabs(&active);
            QList<CChildFrame*> right = tabs.mid(active + 1);
            std::reverse(right.begin(), right.end());
            // With no active tab the index is -1 and mid(0) above has taken the whole list, so
            // this test keeps the command from closing the entire group.
            if (active >= 0)
                CloseTabs(right);
        },
        [this](CommandUI& ui) {
            int active = -1;
            const int count = int(ActiveGroupTabs(&active).size());
            ui.Enable(active >= 0 && active < count - 1);
        });
    MapCommand(
        32803,
        [this](UINT) {
            int active = -1;
            // ActiveGroupTabs sets the index before mid's arguments are evaluated, an order C++17
            // guarantees. The qMax matters because a length of -1 would mean "up to the end" to
            // mid and take the whole group; with 0 the list is empty.
            QList<CChildFrame*> left = ActiveGroupTabs(&active).mid(0, qMax(active, 0));
            std::reverse(left.begin(), left.end());
            CloseTabs(left);
        },
        [this](CommandUI& ui) {
            int active = -1;
            ActiveGroupTabs(&active);
            ui.Enable(active > 0);
        });
    // The two commands work as a pair of radio entries. The check mark is read from the tab area's
    // current info, not from the setting, so it shows what is in effect.
    for (const bool onTop : {true, false}) {
        MapCommand(
            onTop ? 32886 : 32887,
            [this, onTop](UINT) {
                theSettings.SetOnTop(onTop ? 1 : 0);
                m_pTabArea->EnableMDITabbedGroups(InitMDITabInfo());
                m_pTabArea->update();
            },
            [this, onTop](CommandUI& ui) { ui.SetCheck(m_pTabArea->TabInfo().onTop == onTop); });
    }
}

// Returns one element for each page in tab order, so that the active index fits the list. A page
// that is no CChildFrame stays in as a null pointer, since dropping it would shift the positions
// after it. Without a group the list is empty and the index -1; activeIndex may be null.
QList<CChildFrame*> CMainFrame::ActiveGroupTabs(int* activeIndex) const {
    QList<CChildFrame*> tabs;
    QTabWidget* group = m_pTabArea ? m_pTabArea->ActiveGroup() : nullptr;
    if (activeIndex)
        *activeIndex = group ? group->currentIndex() : -1;
    if (group)
        for (int i = 0; i < group->count(); ++i)
            tabs.append(qobject_cast<CChildFrame*>(group->widget(i)));
    return tabs;
}

// Stops at the first tab that does not close; those closed before it stay closed. Null elements
// are skipped, and an empty list counts as success, which lets the close-all command go on to a
// lone active tab.
bool CMainFrame::CloseTabs(const QList<CChildFrame*>& tabs) {
    for (CChildFrame* tab : tabs)
        if (tab && !CloseTab(tab))
            return false;
    return true;
}

void CMainFrame::MapNewTabCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    MapCommand(
        32976,
        [](UINT) {
            if (LPITEMIDLIST computer = SpecialFolder(CShellHelper::SF_MY_COMPUTER))
                g_pMainFrame->RestoreFolderTab(computer, -1, false, 0, 0);
        },
        always);
    const struct {
        UINT id;
        CShellHelper::SpecialFolder folder;
    } specials[] = {{32792, CShellHelper::SF_MY_COMPUTER},
                    {32791, CShellHelper::SF_DESKTOP},
                    {32793, CShellHelper::SF_MY_DOCUMENTS},
                    {33607, CShellHelper::SF_MY_PICTURES}};
    for (const auto& special : specials) {
        // The handler runs long after this function has returned, so it captures a copy of the
        // folder and not a reference into the local table.
        const CShellHelper::SpecialFolder folder = special.folder;
        MapCommand(
            special.id,
            [this, folder](UINT) {
                if (LPITEMIDLIST pidl = SpecialFolder(folder))
                    OpenFolderInNewTab(pidl, -1, 0, 0);
            },
            always);
    }
    MapCommand(
        32795,
        [this](UINT) {
            CWorkView* view = GetActiveWorkView();
            if (!view || view->GetMode() != 1)
                return;
            if (LPITEMIDLIST folder = view->GetCurrentFolderPidl()) {
                OpenFolderInNewTab(folder, -1, 0, 0);
                // The view hands over an id list that the caller has to free, and the new tab must
                // have been opened from it first.
                g_oShellHelper.FreeITEMID(folder);
            }
        },
        always);
    MapCommand(
        32796,
        [this](UINT) {
            CWorkView* view = GetActiveWorkView();
            if (!view || view->GetMode() != 1)
                return;
            const QString path = view->GetCurrentPath();
            // The file system's counterpart of a drive: the mount point that holds the path.
            if (path.isEmpty() || !QFileInfo(path).isAbsolute())
                return;
            // For /media/stick/photos on a volume mounted at /media/stick this opens /media/stick.
            // An empty root opens nothing.
            const QString root = QStorageInfo(path).rootPath();
            if (!root.isEmpty())
                OpenFolderPath(root, true, 0, 0);
        },
        always);
    MapCommand(
        33334, [this](UINT) { OpenClipboardPaths(); },
        [](CommandUI& ui) {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            // Tests just for text, not for paths that exist: OpenClipboardPaths checks each line
            // when the command runs.
            ui.Enable(data && data->hasText());
        });
    for (UINT id : {33335u, 33123u})
        MapCommand(
            id, [this](UINT) { OnImageFromClipboard(); },
            [](CommandUI& ui) {
                const QMimeData* data = QGuiApplication::clipboard()->mimeData();
                ui.Enable(data && data->hasImage());
            });
}

// Returns true only when a tab was opened. The format test comes first because a clipboard can
// offer an image that later fails to decode.
bool CMainFrame::OnImageFromClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return false;
    // Data that does not decode gives a null picture, which no tab is opened for.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    auto picture = std::make_unique<CxImage>(image);
    // The order of the two operands matters: the picture is asked whether it is valid before
    // std::move gives it away.
    return picture->IsValid() && OpenImageObject(std::move(picture)) != nullptr;
}

void CMainFrame::OpenClipboardPaths() {
    const QString text = QGuiApplication::clipboard()->text();
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]"));
    // Splitting at both CR and LF leaves an empty piece inside each CR LF pair, which
    // SkipEmptyParts drops: "a", CR, LF, "b" gives two pieces.
    for (const QString& piece : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QFileInfo info(piece);
        if (info.isDir())
            OpenFolderPath(piece, true, 0, 0);
        else if (info.isFile() && ImageTypeFromPath(piece) != 0)
            ViewPictureFile(piece, true);
    }
}

void CMainFrame::MapLayoutCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    MapCommand(
        33315, [this](UINT) { ResetLayout(); }, always);
    MapCommand(
        32915, [this](UINT) { ToggleFullScreen(); },
        [this](CommandUI& ui) {
            CWorkView* view = GetActiveWorkView();
            ui.Enable(view && view->GetMode() == 2);
        });
    // The check mark uses the same test as ToggleTreePanes, so a checked entry means the next
    // click hides the panes. isHidden looks at the pane's own state, while isVisible would also be
    // false whenever the main window is not shown.
    MapCommand(
        32984, [this](UINT) { ToggleTreePanes(); },
        [this](CommandUI& ui) {
            ui.SetCheck(!m_pFolderBar->isHidden() || !m_pFavBar->isHidden() || !m_pCategoryBar->isHidden());
        });
    // Dual Horizontal puts the groups one above the other, Dual Vertical side by side.
    MapCommand(
        32985, [this](UINT) { m_pTabArea->MoveActiveTabToNewGroup(Qt::Vertical); },
        [this](CommandUI& ui) { ui.Enable(m_pTabArea->CanAddGroup(Qt::Vertical)); });
    MapCommand(
        32986, [this](UINT) { m_pTabArea->MoveActiveTabToNewGroup(Qt::Horizontal); },
        [this](CommandUI& ui) { ui.Enable(m_pTabArea->CanAddGroup(Qt::Horizontal)); });
    MapCommand(
        32987,
        [this](UINT) {
            if (CWorkView* view = GetActiveWorkView())
                view->SwitchToFilestrip();
        },
        always);
    MapCommand(
        32988,
        [this](UINT) {
            if (CWorkView* view = GetActiveWorkView())
                view->SwitchToSingleList();
        },
        always);
    // Recently closed tabs.
    MapCommandRange(
        kClosedTabRange.first, kClosedTabRange.first + kClosedTabRange.capacity - 1,
        [this](UINT id) { ReopenClosedTab(id); }, always);
    auto anyClosed = [this](CommandUI& ui) { ui.Enable(!m_closedTabs.isEmpty()); };
    // Passes the first id of the range, so it does the same as choosing the first entry of the
    // closed-tabs popup.
    MapCommand(
        32977, [this](UINT) { ReopenClosedTab(kClosedTabRange.first); }, anyClosed);
    // This id is also the marker the closed-tabs entries are placed above. The list is saved right
    // after it is cleared, so that the stored copy is replaced too.
    MapCommand(
        33048,
        [this](UINT) {
            ClearClosedTabs();
            SaveClosedTabs();
        },
        anyClosed);
}

// Treats the three panes as one: if just one is showing, the first call hides it and the next call
// shows all three.
void CMainFrame::ToggleTreePanes() {
    const bool anyVisible =
        !m_pFolderBar->isHidden() || !m_pFavBar->isHidden() || !m_pCategoryBar->isHidden();
    // The folder pane comes last on purpose: where the panes share a tabbed dock area, the last
    // raise decides which one is in front.
    for (QDockWidget* pane : {static_cast<QDockWidget*>(m_pFavBar), static_cast<QDockWidget*>(m_pCategoryBar),
                              static_cast<QDockWidget*>(m_pFolderBar)}) {
        pane->setVisible(!anyVisible);
        if (!anyVisible)
            pane->raise();
    }
}

void CMainFrame::MapPanelCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    const struct {
        UINT id;
        int panel;
    } panels[] = {{32806, TASK_PANEL_PROPERTIES},
                  {32809, TASK_PANEL_COPY_TO_FOLDER},
                  {32810, TASK_PANEL_MOVE_TO_FOLDER},
                  {32868, TASK_PANEL_SCREEN_CAPTURE},
                  {33624, TASK_PANEL_SCREEN_CAPTURE}};
    // As with the folder commands, the panel number is copied for the handler. Two of the ids lead
    // to the screen capture panel.
    for (const auto& entry : panels) {
        const int panel = entry.panel;
        MapCommand(
            entry.id, [this, panel](UINT) { ToggleTaskPanel(panel); }, always);
    }
}

// --- Popups -----------------------------------------------------------------------------------

QMenu* CMainFrame::CreateFramePopup(int menuId, int index, QWidget* parent) {
    // The entries are looked up through Action, so the popup works with the frame's own actions.
    // The result can be null, which callers must test.
    QMenu* menu = CreatePopupMenu(
        menuId, index, [this](UINT id) { return Action(id); }, parent);
    if (menu)
        WatchPopups(menu);
    return menu;
}

// Hooks the menu and its nested submenus, since a submenu sends its own aboutToShow. Call it once
// per menu: a second call would connect the handlers again and fill the popup twice. The popup is
// the connection's context, so the connection ends with it.
void CMainFrame::WatchPopups(QMenu* menu) {
    QList<QMenu*> menus = menu->findChildren<QMenu*>();
    menus.prepend(menu);
    for (QMenu* popup : menus)
        connect(popup, &QMenu::aboutToShow, popup, [this, popup] {
            // The entries are made first, so that Update also sets the state of the new ones.
            OnShowPopupMenu(popup);
            m_pActions->Update(popup->actions());
        });
}

// Fills the popup according to the first marker found; a popup with several markers gets the
// entries of one kind only. With no marker, or no active file list for the extension kinds, just
// the fixed entries remain.
void CMainFrame::OnShowPopupMenu(QMenu* menu) {
    if (!menu)
        return;
    // What the last opening made goes first.
    for (QAction* action : menu->actions())
        if (action->property(kGeneratedProperty).toBool()) {
            // Removed at once so that old and new entries do not show together, but deleted later,
            // when control is back in the event loop. The loop may change the menu because
            // actions() returned a copy of the list.
            menu->removeAction(action);
            action->deleteLater();
        }
    // Makes one entry, owned by the menu. The icon comes from OnDrawMenuImage, which works back
    // from the id to the list position, so the id must already be the final one.
    auto entry = [this, menu](UINT id, const QString& text) {
        auto* action = new QAction(OnDrawMenuImage(id), text, menu);
        action->setProperty(kGeneratedProperty, true);
        m_pActions->Bind(action, id);
        return action;
    };
    // An extension "png" with the type name "PNG image" becomes "PNG image (*.png)", and the third
    // extension of the select popup gets 35002. Extensions beyond the range's capacity are left
    // out, since their ids would run into foreign commands. A null "before" appends at the end.
    auto typeEntries = [&](const QStringList& extensions, const GeneratedRange& range, QAction* before) {
        CShellListCtrl* list = ActiveFileList();
        const QHash<QString, QString> types = list ? list->GetExtensionMap() : QHash<QString, QString>();
        for (int i = 0; i < extensions.size() && i < range.capacity; ++i)
            menu->insertAction(
                before,
                entry(range.first + UINT(i),
                      QStringLiteral("%1 (*.%2)").arg(types.value(extensions[i])).arg(extensions[i])));
    };
    if (QAction* clear = FindCommand(menu, kClearListMarker)) {
        int i = 0;
        for (LPITEMIDLIST pidl : std::as_const(m_closedTabs)) {
            if (i >= kClosedTabRange.capacity)
                break;
            QString text;
            // An item that has no path is shown by its name instead.
            if (!g_oShellHelper.GetPath(pidl, text))
                g_oShellHelper.GetName(pidl, text);
            menu->insertAction(clear, entry(kClosedTabRange.first + UINT(i++), text));
        }
        // With no closed tabs there is no separator either, and the clear command stands alone.
        if (i > 0)
            menu->insertAction(clear, GeneratedSeparator(menu));
    } else if (QAction* marker = FindCommand(menu, kAutoSelectMarker)) {
        // The marker is hidden rather than removed, because the next opening has to find it again.
        marker->setVisible(false);
        CShellListCtrl* list = ActiveFileList();
        if (list)
            typeEntries(list->BuildExtensionList(), kSelectRange, marker);
    } else if (QAction* marker = FindCommand(menu, kAutoStackMarker)) {
        marker->setVisible(false);
        if (CShellListCtrl* list = ActiveFileList()) {
            // Here the entries go to the end of the popup behind a separator, not in front of the
            // marker as in the select popup.
            menu->addAction(GeneratedSeparator(menu));
            typeEntries(list->BuildExtensionList(), kStackRange, nullptr);
        }
    } else if (QAction* marker = FindCommand(menu, kAutoFilterMarker)) {
        marker->setVisible(false);
        if (CShellListCtrl* list = ActiveFileList()) {
            menu->addAction(GeneratedSeparator(menu));
            typeEntries(list->GetExtensionList(), kFilterRange, nullptr);
        }
    } else if (QAction* marker = FindCommand(menu, kCrumbMarker)) {
        // A crumb's sub-folders, as the active tab's address bar lists them for the crumb.
        marker->setVisible(false);
        CChildFrame* tab = GetActiveChildFrame();
        // The bar's menu serves as a template: ids and texts are copied into entries of this
        // popup, which can then be removed like the others. The "crumbCommand" property says which
        // crumb is meant and must be set before the popup opens; if it is missing, 0 is passed.
        if (CBreadcrumbBar* bar = tab ? tab->AddressBar() : nullptr)
            for (QAction* item : bar->BuildFolderMenu(menu->property("crumbCommand").toUInt())->actions())
                menu->addAction(item->isSeparator() ? GeneratedSeparator(menu)
                                                    : entry(item->data().toUInt(), item->text()));
    }
}

// Finds the icon for a command by id: first the generated ranges, then the fixed folder commands.
// An id that fits none of them gets an empty icon.
QIcon CMainFrame::OnDrawMenuImage(UINT id) {
    ShellImageList* small = g_oShellHelper.GetSysImageList(false);
    if (!small)
        return QIcon();
    auto iconOf = [small](int index) { return index >= 0 ? small->Icon(index) : QIcon(); };
    auto inRange = [id](const GeneratedRange& range) {
        return id >= range.first && id < range.first + UINT(range.capacity);
    };
    if (inRange(kClosedTabRange)) {
        const qsizetype i = id - kClosedTabRange.first;
        // The id 35703 stands for element 2. The bounds test covers ids of the range that have no
        // closed tab behind them.
        return i < m_closedTabs.size() ? iconOf(g_oShellHelper.GetFolderIcon(m_closedTabs[i], 0)) : QIcon();
    }
    if (id >= CBreadcrumbBar::kMenuItemCommandBase && id <= kCrumbMenuLast) {
        CChildFrame* tab = GetActiveChildFrame();
        CBreadcrumbBar* bar = tab ? tab->AddressBar() : nullptr;
        if (!bar)
            return QIcon();
        const int index = bar->GetMenuItemIcon(id);
        // A negative index means the item has no picture in the system image list, so the bar
        // supplies the icon itself.
        return index >= 0 ? iconOf(index) : bar->GetMenuItemVirtualIcon(id);
    }
    CShellListCtrl* list = ActiveFileList();
    const bool select = inRange(kSelectRange);
    if (select || inRange(kFilterRange) || inRange(kStackRange)) {
        if (!list)
            return QIcon();
        const QStringList extensions = select ? list->BuildExtensionList() : list->GetExtensionList();
        const qsizetype i = id - (select                  ? kSelectRange.first
                                  : inRange(kFilterRange) ? kFilterRange.first
                                                          : kStackRange.first);
        // For the select command 35002 the offset is 2, the third extension. An offset past the
        // end gives an empty icon.
        return i < extensions.size() ? iconOf(ExtensionIcon(extensions[i])) : QIcon();
    }
    // Several commands share a folder, for example 32791 and 32861, and so show the same icon. The
    // table is built on the first call that gets this far.
    static const QHash<UINT, int> folders = {
        {32791, CShellHelper::SF_DESKTOP},      {32861, CShellHelper::SF_DESKTOP},
        {32792, CShellHelper::SF_MY_COMPUTER},  {32862, CShellHelper::SF_MY_COMPUTER},
        {32793, CShellHelper::SF_MY_DOCUMENTS}, {33091, CShellHelper::SF_MY_DOCUMENTS},
        {33092, CShellHelper::SF_NETWORK},      {33094, CShellHelper::SF_RECYCLE_BIN},
        {33607, CShellHelper::SF_MY_PICTURES},  {33608, CShellHelper::SF_MY_PICTURES}};
    if (auto found = folders.constFind(id); found != folders.constEnd())
        return iconOf(g_oShellHelper.GetSpecialFolderIcon(*found));
    return QIcon();
}

void CMainFrame::OnShowMDITabContextMenu(const QPoint& at) {
    QMenu* menu = CreateFramePopup(313, 0, this);
    if (!menu)
        return;
    LoadLangText(menu, QString());
    // popup returns at once while the menu is still open, so the menu has to delete itself on
    // closing; a new one is made for each right click.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

// Gives the path of the tab's active view, or an empty string when there is no tab or no view.
QString CMainFrame::OnGetTabToolTip(CChildFrame* tab) const {
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    return view ? view->GetCurrentPath() : QString();
}
