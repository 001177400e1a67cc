/*
 * Builds one tab of the main window, an address bar and a file list toolbar above a work view, and
 * keeps the three and the tab's label in step. Create has to follow the constructor: it makes the
 * bars, then the view, then maps the commands whose handlers use them. Choices in the address bar
 * arrive as command numbers and reach the view through OpenAddressLocation; the folder the list
 * then loads goes back into the bar. Where the main frame is absent, the tab falls back on its own
 * means. Item lists copied or fetched here are freed here.
 */
#include "Quorbel/shell/ChildFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CBreadcrumbFieldButtons.h"
#include "Quorbel/browser/CBreadcrumbMenuButton.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/ShellLocation.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/ui/CQBMenuButton.h"
#include "Quorbel/ui/CQBToolBar.h"
#include "platform/Controls.h"
#include "platform/shell/ShellIcons.h"

// Naming a part ("addressbar", "toolbar" or "view") makes its creation step return false, and
// Create with it; other values have no effect.
QString CChildFrame::s_strFailPart;
// When set, makes the view in place of a plain CWorkView.
CChildFrame::WorkViewFactory CChildFrame::s_viewFactory;

namespace {

constexpr int kAddressBarId = 0xE813;
constexpr int kFileListToolBarId = 0xE814;

// The leading integer of a text as the C library's wtoi reads it: blanks, a sign, then digits;
// 0 when there are none.
int LeadingInt(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus is remembered.
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // The cap is applied after each digit, so the 64-bit product cannot overflow: "99999999999"
    // gives 2147483647. The first character that is no digit ends the number, so "160,120" gives
    // 160.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = qMin<qint64>(value * 10 + (text[i].unicode() - '0'), INT_MAX);
    return int(negative ? -value : value);
}

QString DisplayName(LPCITEMIDLIST list) {
    QString name;
    if (list)
        g_oShellHelper.GetName(list, name);
    return name;
}

} // namespace

// A text that fits gets two blanks on either side; a shortened one gets none.
QString ShortenTabText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return QStringLiteral("  ") + text + QStringLiteral("  ");
    // Remains the result for a single character that is too wide, as the loop then makes no step.
    QString label = text + QStringLiteral("...");
    // Tries the first 2, 5, 8 and so on characters with the dots until one is too wide. If 8 is
    // too wide, the label keeps 6, one more than the last length that fitted; if 2 already is,
    // only the dots remain. When no step is too wide, the last candidate stands.
    for (qsizetype length = 2; length <= text.size(); length += 3) {
        const QString candidate = text.left(length) + QStringLiteral("...");
        if (metrics.horizontalAdvance(candidate) > maxWidth)
            return text.left(qMax<qsizetype>(length - 2, 0)) + QStringLiteral("...");
        label = candidate;
    }
    return label;
}

// Reads back the text GetDocumentName writes. "/pics|VM:3|TS:160,120|FT:1" gives the location
// "/pics", view mode 3, thumbnails of 160 by 120 and location type 1. The marked pieces may come
// in any order, and missing ones leave the defaults of TabState.
TabState ParseTabState(const QString& text) {
    TabState state;
    bool haveLocation = false;
    for (const QString& piece : text.split(QLatin1Char('|'))) {
        const QStringView prefix = QStringView(piece).left(3);
        const QStringView rest = QStringView(piece).mid(3);
        if (prefix == QLatin1String("VM:")) {
            state.viewMode = LeadingInt(rest);
        } else if (prefix == QLatin1String("TS:")) {
            // The width needs no cutting out, since LeadingInt stops at the comma; without a comma
            // the height is 0.
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            state.thumbWidth = LeadingInt(rest);
            state.thumbHeight = comma < 0 ? 0 : LeadingInt(rest.mid(comma + 1));
        } else if (prefix == QLatin1String("FT:")) {
            state.locationType = LeadingInt(rest);
        } else if (!haveLocation) {
            // Only the first piece without a known mark is the location; later ones are ignored.
            state.location = piece;
            haveLocation = true;
        }
    }
    return state;
}

// Only keeps copies of the start location, which the destructor frees; the widgets come with
// Create.
CChildFrame::CChildFrame(int mode, const ShellLocation* location, LPCITEMIDLIST pidl, QWidget* parent)
    : QWidget(parent), m_nMode(mode), m_pStartLocation(CopyShellLocation(location)),
      m_pStartPidl(g_oShellHelper.CopyITEMID(pidl)) {
    setObjectName(QStringLiteral("ChildFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/res/128.png")));
}

// The address bar is a child widget, which Qt deletes after this body has run, so it can still be
// used here.
CChildFrame::~CChildFrame() {
    if (theSettings.m_nClearHistory && m_pAddressBar)
        m_pAddressBar->ClearAddressHistory();
    ReleaseShellLocation(m_pStartLocation);
    g_oShellHelper.FreeITEMID(m_pStartPidl);
}

bool CChildFrame::Create(std::unique_ptr<CQuorbelDoc> document) {
    m_pDocument = std::move(document);
    if (!OnCreate() || !OnCreateClient())
        return false;
    // Last, because the handlers use both bars without checking them.
    MapTabCommands();
    return true;
}

bool CChildFrame::OnCreate() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (s_strFailPart == QLatin1String("addressbar"))
        return false;
    m_pAddressBar = new CBreadcrumbBar(this);
    SetDlgCtrlID(m_pAddressBar, kAddressBarId);
    // Only a tab made in mode 1 starts with its address bar, and then only if the setting for the
    // browser layout says so.
    m_pAddressBar->setVisible(m_nMode == 1 && theApp.GetAddressBarVisible(kBrowser));
    // The bar's clicks are commands of this tab: through the frame's routing while the tab is the
    // active one, else through the tab's own view and itself.
    m_pAddressBar->SetCommandSink([this](UINT id) {
        if (g_pMainFrame && g_pMainFrame->GetActiveChildFrame() == this)
            return g_pMainFrame->OnCommand(id);
        return RouteCommandOver({m_pView, this}, id);
    });
    m_pAddressBar->SetPopupFiller([](QMenu* popup) {
        if (!g_pMainFrame)
            return;
        g_pMainFrame->OnShowPopupMenu(popup);
        // After the filling, so that the update reaches the actions just added.
        g_pMainFrame->Actions()->Update(popup->actions());
    });
    if (s_strFailPart == QLatin1String("toolbar"))
        return false;
    m_pFileListToolBar = new CQBInnerToolBar(this);
    m_pFileListToolBar->setObjectName(QStringLiteral("FileListToolBar"));
    SetDlgCtrlID(m_pFileListToolBar, kFileListToolBarId);
    m_pFileListToolBar->setProperty("resourceId", 462);
    m_pFileListToolBar->setIconSize(QSize(16, 16));
    m_pFileListToolBar->setWindowTitle(
        GetLangText(QStringLiteral("ID_TOOLBAR_FILELIST"), QString(), QStringLiteral("File List")));
    m_pFileListToolBar->setVisible(theApp.GetFileListToolBarVisible(m_nMode == 2 ? kViewer : kBrowser));
    OnToolbarReset();
    // Both bars sit at the top, each in a row of its own, the address bar first: beside the
    // toolbar a tab of an ordinary window leaves its crumbs no room.
    layout->addWidget(m_pAddressBar);
    layout->addWidget(m_pFileListToolBar);
    return true;
}

bool CChildFrame::OnCreateClient() {
    if (s_strFailPart == QLatin1String("view"))
        return false;
    // The factory may return null, which makes Create fail.
    m_pView = s_viewFactory ? s_viewFactory(m_nMode, this) : new CWorkView(m_nMode, nullptr, this);
    if (!m_pView)
        return false;
    m_pView->setParent(this);
    SetDlgCtrlID(m_pView, 59648);
    // The address follows the folder its list shows (the list sets the tab's label and icon).
    if (CShellListCtrl* list = m_pView->GetFileList())
        connect(list, &CShellListCtrl::locationLoaded, this, [this, list] {
            // A hidden bar is left as it is; ShowAddressBar fills it when it appears.
            if (!m_pAddressBar->isHidden())
                SetAddressPath(list->GetCurrentPath());
        });
    // The cast holds because OnCreate has set this layout, so it must have run before. The stretch
    // of 1 gives the view the height the bars leave over.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_pView, 1);
    return true;
}

void CChildFrame::OnToolbarReset() {
    // The five drop-down buttons: command, menu, popup, text key of "MENU".
    const struct {
        UINT id;
        int menu, popup;
        const char* key;
        const char* english;
    } buttons[] = {{32978, 323, 0, "ID_VIEW_MODE", "View Mode"},
                   {32822, 342, 1, "ID_EDIT_SELECT", "Select"},
                   {32828, 342, 2, "ID_FILTER_BY", "Filter By"},
                   {32826, 342, 3, "ID_SORT_BY", "Sort By"},
                   {33476, 342, 6, "ID_STACK", "Stack"}};
    for (const auto& button : buttons) {
        // Without a main frame the bar gets empty actions owned by the tab, and the menus are
        // skipped.
        QAction* action = g_pMainFrame ? g_pMainFrame->Action(button.id) : new QAction(this);
        m_pFileListToolBar->addAction(action);
        if (!g_pMainFrame)
            continue;
        // The English text is the fallback for a key the language lacks.
        const QString text =
            GetLangText(QLatin1String(button.key), QStringLiteral("MENU"), QLatin1String(button.english));
        if (CQBMenuButton* dropDown = g_pMainFrame->ReplaceByMenuButton(m_pFileListToolBar, button.id,
                                                                        button.menu, button.popup, text))
            if (auto* tool = qobject_cast<QToolButton*>(m_pFileListToolBar->widgetForAction(dropDown)))
                tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The quick rotations sit at the far end of the bar.
    if (g_pMainFrame)
        m_pFileListToolBar->addActions({g_pMainFrame->Action(33711), g_pMainFrame->Action(33712)});
}

void CChildFrame::MapTabCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    // Without a main frame the tab closes itself, which leads to closeEvent.
    MapCommand(
        32799,
        [this](UINT) {
            if (g_pMainFrame)
                g_pMainFrame->CloseTab(this);
            else
                close();
        },
        always);
    MapCommand(
        33328,
        [this](UINT) {
            // isHidden tells whether the bar itself was hidden; isVisible would also be false
            // while the whole tab is out of sight.
            const bool show = m_pAddressBar->isHidden();
            ShowAddressBar(show);
            if (g_pMainFrame)
                g_pMainFrame->ShowAddressBars(LayoutModeOfTab(), show);
        },
        [this](CommandUI& ui) {
            // Mode 2 has no use of this command, while the toolbar command below asks for exactly
            // mode 1.
            ui.Enable(m_pView && m_pView->GetMode() != 2);
            ui.SetCheck(!m_pAddressBar->isHidden());
        });
    MapCommand(
        33610,
        [this](UINT) {
            const bool show = m_pFileListToolBar->isHidden();
            ShowFileListToolBar(show);
            if (g_pMainFrame)
                g_pMainFrame->ShowFileListToolBars(LayoutModeOfTab(), show);
        },
        [this](CommandUI& ui) {
            ui.Enable(m_pView && m_pView->GetMode() == 1);
            ui.SetCheck(!m_pFileListToolBar->isHidden());
        });
    MapCommand(
        33330,
        [this](UINT) {
            // The list drops down from the bar, so a hidden bar has nowhere to show it.
            if (m_pAddressBar->isHidden())
                return;
            // Edit mode is switched on before the combo box is asked for, and the box may still be
            // null.
            m_pAddressBar->SetEditMode(true);
            if (QComboBox* combo = m_pAddressBar->GetAddressCombo())
                combo->showPopup();
        },
        always);
    MapCommandRange(40000, 41000, [this](UINT id) { OnCrumbCommand(id); });
    // The address bar's own boxes from 43000 are the view's.
    MapCommandRange(41001, 42999, [this](UINT id) {
        // The entry's list is the bar's: a copy, as the opening shows a new location in the bar.
        LPITEMIDLIST pidl = g_oShellHelper.CopyITEMID(m_pAddressBar->GetMenuItemPidl(id));
        OpenAddressLocation(pidl, m_pAddressBar->GetMenuItemPath(id));
        g_oShellHelper.FreeITEMID(pidl);
    });
}

// A crumb with an item list opens by that list; one that only has a tree node opens by the path of
// the node. A crumb with neither does nothing.
void CChildFrame::OnCrumbCommand(UINT id) {
    CBreadcrumbMenuButton* crumb = m_pAddressBar->GetCrumbButtonByCommand(id);
    const CrumbInfo* record = crumb ? crumb->GetCrumb() : nullptr;
    if (!record)
        return;
    if (record->absolute) {
        // A copy for the same reason as in the menu entries' handler: opening shows a new location
        // in the bar the record belongs to.
        LPITEMIDLIST pidl = g_oShellHelper.CopyITEMID(record->absolute);
        OpenAddressLocation(pidl, QString());
        g_oShellHelper.FreeITEMID(pidl);
    } else if (CCategoryTreeCtrl* tree = record->treeNode ? m_pAddressBar->CategoryTree() : nullptr) {
        OpenAddressLocation(nullptr, tree->GetItemPath(record->treeNode));
    }
}

// The item list wins over the path, which counts only when the list is null. The list stays the
// caller's to free.
void CChildFrame::OpenAddressLocation(LPCITEMIDLIST pidl, const QString& path) {
    if (!m_pView || (!pidl && path.isEmpty()))
        return;
    // The view is brought into browsing before it opens the location, as the address bar can also
    // be used from another mode.
    m_pView->EnterBrowseLayout();
    m_pView->SetMode(1);
    if (pidl)
        m_pView->OpenPidl(pidl, false);
    else
        m_pView->OpenPath(path, false);
}

// Climbs the whole parent chain, because QTabWidget keeps its pages in an inner stack and is not
// their direct parent. Null when the tab is in no tab widget.
QTabWidget* CChildFrame::TabWidget() const {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            return tabs;
    return nullptr;
}

// A title already set wins, then the name of the start folder, then the document's title.
QString CChildFrame::GetFrameText() {
    if (!m_strTabText.isEmpty())
        return m_strTabText;
    const QString name =
        DisplayName(m_pStartPidl ? m_pStartPidl : (m_pStartLocation ? m_pStartLocation->absolute : nullptr));
    if (!name.isEmpty()) {
        // The folder's name is kept for later calls; the document's title is not, so it is asked
        // for afresh each time.
        m_strTabText = name;
        return name;
    }
    return m_pDocument ? m_pDocument->GetTitle() : QString();
}

QIcon CChildFrame::GetFrameIcon() {
    if (!m_tabIcon.isNull())
        return m_tabIcon;
    LPCITEMIDLIST list =
        m_pStartPidl ? m_pStartPidl : (m_pStartLocation ? m_pStartLocation->absolute : nullptr);
    if (list) {
        // The index is looked up once and kept, but m_tabIcon stays null, which SetTabIconIndex
        // relies on to tell that the icon has not been applied yet.
        if (m_nIconIndex < 0)
            m_nIconIndex = g_oShellHelper.GetFolderIcon(list, 0);
        if (m_nIconIndex >= 0)
            if (ShellImageList* small = g_oShellHelper.GetSysImageList(false))
                return small->Icon(m_nIconIndex);
    }
    return windowIcon();
}

// Gives the location with its view settings as one text, which ParseTabState reads. FT:0 marks a
// Base64 item list, FT:1 a path; a tab without a view gives the document's path alone.
QString CChildFrame::GetDocumentName() {
    if (!m_pView)
        return m_pDocument ? m_pDocument->GetPathName() : QString();
    QString location;
    int type = 1;
    if (LPITEMIDLIST folder = m_pView->GetCurrentFolderPidl()) {
        location = PidlToBase64(folder);
        type = 0;
        g_oShellHelper.FreeITEMID(folder);
    } else {
        location = m_pView->GetCurrentPath();
    }
    // An empty location gets no settings. The numbers are filled into the suffix alone, so a "%1"
    // within a path stays untouched.
    if (!location.isEmpty())
        if (CShellListCtrl* list = m_pView->GetFileList())
            location += QStringLiteral("|VM:%1|TS:%2,%3|FT:%4")
                            .arg(list->GetViewMode())
                            .arg(list->GetThumbnailWidth())
                            .arg(list->GetThumbnailHeight())
                            .arg(type);
    m_strDocumentName = location;
    return location;
}

// The width is measured in the tab bar's font, so outside a tab widget the text is not shortened
// and only gets its blanks.
void CChildFrame::SetTabTitle(const QString& text) {
    QTabWidget* tabs = TabWidget();
    m_strTabText = tabs ? ShortenTabText(text, tabs->tabBar()->fontMetrics(), kTabTextWidth)
                        : QStringLiteral("  ") + text + QStringLiteral("  ");
    if (tabs)
        tabs->setTabText(tabs->indexOf(this), m_strTabText);
}

void CChildFrame::SetTabIconIndex(int index) {
    // A negative index keeps the present icon. An equal index is skipped only when an icon is set,
    // since GetFrameIcon may have stored the index alone.
    if (index < 0 || (index == m_nIconIndex && !m_tabIcon.isNull()))
        return;
    m_nIconIndex = index;
    if (g_pMainFrame)
        m_tabIcon = g_pMainFrame->TabIconOfIndex(index);
    else if (ShellImageList* small = g_oShellHelper.GetSysImageList(false))
        m_tabIcon = small->Icon(index);
    setWindowIcon(m_tabIcon);
    if (QTabWidget* tabs = TabWidget())
        tabs->setTabIcon(tabs->indexOf(this), m_tabIcon);
}

void CChildFrame::SetTabIcon(const QIcon& icon) {
    m_tabIcon = icon;
    // Forgets the index, so that going back to it counts as a change: after index 5 and then an
    // icon of its own, SetTabIconIndex(5) has to act again.
    m_nIconIndex = -1;
    setWindowIcon(icon);
    if (QTabWidget* tabs = TabWidget())
        tabs->setTabIcon(tabs->indexOf(this), icon);
}

// A real directory is shown by its item list; anything else, or a directory that yields no list,
// by its text.
void CChildFrame::SetAddressPath(const QString& path) {
    if (QFileInfo(path).isDir()) {
        LPITEMIDLIST list = nullptr;
        if (SUCCEEDED(g_oShellHelper.GetIDListFromPath(path, list))) {
            m_pAddressBar->SetPidl(list);
            g_oShellHelper.FreeITEMID(list);
            return;
        }
    }
    m_pAddressBar->SetPath(path);
}

// Showing also fills the bar with the view's present folder, because the bar does not follow the
// list while it is hidden.
void CChildFrame::ShowAddressBar(bool show) {
    m_pAddressBar->setVisible(show);
    if (!show || !m_pView)
        return;
    if (LPITEMIDLIST folder = m_pView->GetCurrentFolderPidl()) {
        m_pAddressBar->SetPidl(folder);
        g_oShellHelper.FreeITEMID(folder);
    } else {
        SetAddressPath(m_pView->GetCurrentPath());
    }
}

void CChildFrame::ShowFileListToolBar(bool show) {
    m_pFileListToolBar->setVisible(show);
}

// Mode 2 is split into editing and viewing; a tab without a view counts as a browser.
int CChildFrame::LayoutModeOfTab() const {
    if (!m_pView || m_pView->GetMode() != 2)
        return kBrowser;
    return m_pView->IsEditing() ? kEditMode : kViewer;
}

// Any widget may be passed, null included: one that is no tab, or has no view or file list, gives
// 0.
int CChildFrame::GetFrameViewMode(QWidget* window) {
    auto* tab = qobject_cast<CChildFrame*>(window);
    CWorkView* view = tab ? tab->GetActiveView() : nullptr;
    return view && view->GetFileList() ? view->GetFileList()->GetViewMode() : 0;
}

void CChildFrame::OnMDIActivate(bool startupFinished) {
    // Without an address bar, OnCreate has not got far enough for anything below to work.
    if (!m_pAddressBar)
        return;
    if (m_pView) {
        // The active tab's view has the keyboard: its keys and the window's work from the start.
        m_pView->setFocus(Qt::OtherFocusReason);
        // A load still pending is made up for here, once startup has finished, with the wait
        // cursor up as Refresh runs on this thread.
        if (startupFinished && m_pView->IsLoadPending()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_pView->Refresh();
            QApplication::restoreOverrideCursor();
        }
        m_pView->RefreshViewAndFilmstrip();
        m_pView->UpdateStatusBar();
        m_pView->UpdateStatusPanes(0x400);
        m_pView->UpdateTitle();
        if (g_pMainFrame)
            if (LPITEMIDLIST location = m_pView->GetCurrentPidl()) {
                // The folder tree follows the tab now active; the location was fetched for this
                // call and is freed after it.
                g_pMainFrame->SelectFolderTreePidl(location);
                g_oShellHelper.FreeITEMID(location);
            }
        m_pView->UpdateSidePanes();
        if (g_pMainFrame)
            g_pMainFrame->ShowActiveTaskPanel();
        // Passing the present state changes no visibility, but refills a bar that is shown.
        ShowAddressBar(!m_pAddressBar->isHidden());
    }
    m_pAddressBar->ReloadHistory();
}

// The message's lParam carries the item list to browse to, which is not freed here. Other
// messages, or a tab without a view, give 0.
LRESULT CChildFrame::OnMessage(UINT code, WPARAM, LPARAM lParam) {
    auto pidl = reinterpret_cast<LPCITEMIDLIST>(lParam);
    if (code != UM_BREADCRUMB_NAVIGATE || !m_pView)
        return 0;
    // An entry without a list (a catalogue or search location) goes by the address typed.
    if (!pidl) {
        m_pView->RouteCommand(CBreadcrumbBar::kComboCommand);
        return 0;
    }
    m_pView->EnterBrowseLayout();
    m_pView->SetMode(1);
    if (CShellListCtrl* list = m_pView->GetFileList())
        list->BrowsePidl(pidl);
    return 0;
}

// Messages are tried first; events that are none go on to QWidget.
bool CChildFrame::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // The view may refuse, and the tab then stays open with nothing changed.
    if (m_pView && !m_pView->CanCloseTab()) {
        event->ignore();
        return;
    }
    if (g_pMainFrame && m_pView) {
        // The location is fetched before OnDestroy, while the view is still running, and given to
        // the main frame's record of closed tabs.
        LPITEMIDLIST location = m_pView->GetCurrentPidl();
        g_pMainFrame->PushClosedTab(location);
        g_oShellHelper.FreeITEMID(location);
    }
    // The view's workers stop while the tab is still whole; it is taken apart later.
    if (m_pView)
        m_pView->OnDestroy();
    event->accept();
}
