/*
 * Builds and runs the main window: caption bar, tab area, menu bar, toolbars, two status bars and
 * the docking panes, with the commands that tie them together. OnCreate makes the parts in a fixed
 * order and stops with -1 at the first failure. Action turns a command id into one shared QAction,
 * and OnCommand routes a triggered id over the targets that CommandTargets lists for the present
 * focus and tab. A timer refreshes the actions' states while the window runs. Mode 2 of the active
 * view stands for image mode and decides which status bar is shown. Mount changes and progress
 * reports arrive as events and end in a delayed refresh or a marquee.
 */
#include "Quorbel/shell/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "QBCommon/MessageBoxes.h"
#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CBreadcrumbBar.h"
#include "Quorbel/browser/CDiskRibbonStatusBarPane.h"
#include "Quorbel/browser/CHistogramBar.h"
#include "Quorbel/browser/CPreviewBar.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/ItemPictureServices.h"
#include "Quorbel/image/ImageMemoryCache.h"
#include "Quorbel/shell/CFilmstripBar.h"
#include "Quorbel/shell/CQBCaptionBar.h"
#include "Quorbel/shell/CQBCustomizeDialog.h"
#include "Quorbel/shell/CTwain.h"
#include "Quorbel/shell/ChildFrame.h"
#include "Quorbel/shell/CommandIcons.h"
#include "Quorbel/shell/DockingPanes.h"
#include "Quorbel/shell/FrameMenus.h"
#include "Quorbel/shell/FrameMessages.h"
#include "Quorbel/shell/MDITabArea.h"
#include "Quorbel/shell/QuorbelApp.h"
#include "Quorbel/shell/SingleInstance.h"
#include "Quorbel/taskpane/CDlgText.h"
#include "Quorbel/taskpane/CTaskPane.h"
#include "Quorbel/ui/CQBRibbonStatusBar.h"
#include "Quorbel/ui/CQBRibbonStatusBarElements.h"
#include "Quorbel/ui/CQBTooltipCtrl.h"
#include "Quorbel/ui/CQBVisualManager.h"
#include "Quorbel/ui/ResourceManager.h"
#include "platform/Controls.h"
#include "platform/GlobalHotKey.h"

// Set by the constructor and cleared by the destructor, so code that has just run something able
// to close the window can test it before touching members.
CMainFrame* g_pMainFrame = nullptr;
// Holds the name of a part that is to fail, such as "menu" or "pane". The matching Create method
// asks Fails first and then reports failure without building anything; while this is empty, no
// part is made to fail.
QString CMainFrame::s_strFailPart;

namespace {

// OnProgress finds its marquee again by this id, so repeated reports add no second one and the
// last report can remove it.
constexpr UINT kProgressElement = 32896;
constexpr int kDriveRefreshDelayMs = 1500;
// The toolbars' control ids.
constexpr int AFX_IDW_TOOLBAR = 0xE800;
constexpr int AFX_IDW_STATUS_BAR = 0xE801;

QString StatusText(const char* key, const char* english) {
    return GetLangText(QLatin1String(key), QStringLiteral("QUORBEL"), QLatin1String(english));
}

QLabel* StatusPane(const QString& text) {
    auto* pane = new QLabel(text);
    pane->setMinimumWidth(0);
    pane->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return pane;
}

// A status bar button of the command with a cell of a strip as its picture; the strip's picture
// stays off the command's menus and toolbars.
void AddStripButton(CMainFrame* frame, QToolBar* group, UINT id, const QImage& strip, int cell) {
    group->addWidget(
        new CQBRibbonButton(id, frame->Action(id), QIcon(ResourceManager::StripCell(strip, cell))));
}

// A group of small buttons for commands, with the cells of a strip as their pictures (the
// command's own picture past the cells given).
QToolBar* ButtonsGroup(CMainFrame* frame, const QList<UINT>& ids, const QList<int>& cells, int strip) {
    auto* group = new QToolBar;
    group->setIconSize(QSize(16, 16));
    // The panes' texts give way first: a squeezed group would fold its buttons away.
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QImage picture = ResourceManager::LoadBitmap(strip);
    // Ids and cells are paired by position: ids {33623, 32915, 136} with cells {4, 2, 3} give
    // 32915 the picture in cell 2. The two lists must be kept in step when a button is added in
    // the middle.
    for (int i = 0; i < ids.size(); ++i) {
        if (i < cells.size())
            AddStripButton(frame, group, ids[i], picture, cells[i]);
        else
            group->addWidget(new CQBRibbonButton(ids[i], frame->Action(ids[i])));
    }
    return group;
}

// The same with pictures from the resource manager's status strip.
QToolBar* StatusGroup(CMainFrame* frame, const QList<UINT>& ids, const QList<int>& cells) {
    return ButtonsGroup(frame, ids, cells, 459);
}

// A compare button: shows the original (or the saved picture) while it is held.
CQBOriRibbonButton* CompareButton(CMainFrame* frame, UINT id, const QString& label) {
    auto* button = new CQBOriRibbonButton(id, frame->Action(id), id == CQBOriRibbonButton::kShowPrevious);
    button->setText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

CQBMFCRibbonSlider* ZoomSlider(int minimum, int maximum, int page, int position, const QString& tip) {
    auto* slider = new CQBMFCRibbonSlider;
    slider->SetRange(minimum, maximum);
    slider->SetPageSize(page);
    slider->SetPos(position);
    slider->setToolTip(tip);
    return slider;
}

// A pane that opens a popup of menu 332 when clicked.
class MenuPane : public QLabel {
public:
    MenuPane(const QString& text, std::function<void(const QPoint&)> open)
        : QLabel(text), m_open(std::move(open)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The popup is placed by the pane's top left corner, not by the pointer, so it opens at
        // the same spot wherever the pane is pressed.
        if (event->button() == Qt::LeftButton)
            m_open(mapToGlobal(QPoint(0, 0)));
        else
            QLabel::mousePressEvent(event);
    }

private:
    std::function<void(const QPoint&)> m_open;
};

// The buttons of the standard, image and edit toolbars (0 a separator).
const QList<UINT> kStandardButtons = {32976, 32977, 0, 32907, 32808, 57635, 57634,
                                      57637, 32807, 0, 32833, 0,     32866};
const QList<UINT> kImageButtons = {32805, 0, 57603, 33410, 57607, 0, 57643,
                                   57644, 0, 32982, 32876, 33299, 0, 32868};
const QList<UINT> kEditButtons = {32940, 32941, 32942, 0, 57643, 57644, 0, 33711, 33712, 33187, 0,
                                  32982, 32876, 33299, 0, 33101, 32868, 0, 32809, 32810, 32807};

// An id other than 317 and 329 gets the edit toolbar's list, so a further customisable toolbar
// needs its own branch here.
const QList<UINT>& ToolBarButtons(int resourceId) {
    return resourceId == 317 ? kStandardButtons : resourceId == 329 ? kImageButtons : kEditButtons;
}

// Menu texts carry mnemonic marks that a tool tip has no use for: "Thumbnails S&ize" becomes
// "Thumbnails Size".
QString RemoveAnd(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_pProgress(std::make_unique<CQBProgress>(this)),
      m_nAddressBarChoice(theApp.GetAddressBarVisible(kBrowser) ? 1 : 0),
      m_nFileListToolBarChoice(theApp.GetFileListToolBarVisible(kBrowser) ? 1 : 0) {
    g_pMainFrame = this;
    setObjectName(QStringLiteral("QuorbelMainWnd3"));
    setMinimumSize(700, 500);
    // Installed on the application, so the frame sees the events of its other windows and widgets
    // too. The destructor takes it off again before anything else is torn down.
    qApp->installEventFilter(this);
    setWindowTitle(QStringLiteral("Quorbel"));
    setWindowIcon(QIcon(ResourceManager::LoadPicture(128)));
    resize(1200, 800);
    // The targets are passed as a function and not as a finished list, because the focused pane
    // and the active tab change; a stored list would go on pointing to tabs already closed.
    m_pActions = new CommandActions(CommandActions::TargetList([this] { return CommandTargets(); }), this);
    m_pActions->SetCommandRunner([this](UINT id) { return OnCommand(id); });
    m_timerDriveRefresh.setSingleShot(true);
    m_timerDriveRefresh.setInterval(kDriveRefreshDelayMs);
    connect(&m_timerDriveRefresh, &QTimer::timeout, this, [this] {
        // When m_driveRefresh is set it replaces the refresh of the computer views instead of
        // running beside it.
        if (m_driveRefresh)
            m_driveRefresh();
        else
            RefreshComputerViews();
    });
    // Only the interval is set here. OnCreate starts the timer as its last step, since
    // UpdateToolBars works on bars that do not exist yet.
    m_timerToolBars.setInterval(250);
    connect(&m_timerToolBars, &QTimer::timeout, this, &CMainFrame::UpdateToolBars);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    // The desktop's key is given back first: nothing may start a capture on a frame going away.
    m_pGlobalHotKey.reset();
    // The scanner object is given back with Release, not delete, and while the frame's window
    // still exists.
    if (m_pTwain)
        m_pTwain->Release();
    // Every tab's workers stop before any window goes: their waits still deliver events.
    if (m_pTabArea)
        for (CChildFrame* tab : m_pTabArea->Tabs())
            if (CWorkView* view = tab->GetActiveView())
                view->OnDestroy();
    // Cleared only while it still points here, so a frame that has registered itself since is not
    // wiped out. The same care is taken for the application services below.
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    if (GetAppServices() == this)
        SetAppServices(nullptr);
    // The panes' command maps go with them; no action may route to them while they go.
    m_timerToolBars.stop();
    delete m_pActions;
    m_pActions = nullptr;
    ClearClosedTabs();
}

bool CMainFrame::Fails(const char* part) {
    return !s_strFailPart.isEmpty() && s_strFailPart == QLatin1String(part);
}

bool CMainFrame::LoadFrame() {
    return OnCreate() == 0;
}

// Several steps lean on earlier ones: the sliders are bound after both status bars are made, the
// panes are arranged once the task pane exists too, and the commands are mapped when the bars and
// panes can be captured. An early return of -1 leaves out the mount watch, the hot key and the
// timer at the end, so a half-built frame gets no ticks.
int CMainFrame::OnCreate() {
    // The program's look comes before the bars that draw with it; the application owns it.
    QApplication::setStyle(new CQBVisualManager);
    if (!CreateCaptionBar())
        return -1;
    m_pTabArea = new CMDITabArea(this);
    m_pTabArea->EnableMDITabbedGroups(InitMDITabInfo());
    m_pTabArea->SetActivationHandler([this](CChildFrame* tab) { OnTabActivated(tab); });
    m_pTabArea->SetToolTipProvider([this](CChildFrame* tab) { return OnGetTabToolTip(tab); });
    m_pTabArea->SetContextMenuHandler([this](const QPoint& at) { OnShowMDITabContextMenu(at); });
    setCentralWidget(m_pTabArea);
    setIconSize(QSize(16, 16));
    if (!CreateMenuBar() || !CreateToolBars())
        return -1;
    if (!CreateBrowserStatusBar() || !CreateViewerStatusBar())
        return -1;
    BindStatusSliders();
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setDockOptions(AnimatedDocks | AllowTabbedDocks | AllowNestedDocks);
    if (!CreateHiddenImageToolBar())
        return -1;
    if (!CreateDockingPanes() || !CreateTaskPane())
        return -1;
    ArrangeDockingPanes();
    SelectStatusBarForActiveTab();
    MapFrameCommands();
    // The application's tooltip, which the file lists' item tips use.
    CQBTooltipCtrl::SetThreadTooltip(new CQBTooltipCtrl(this));
    LoadClosedTabs();
    WatchMounts();
    RegisterCaptureHotKey();
    StartTwain();
    m_timerToolBars.start();
    return 0;
}

// --- Commands ---------------------------------------------------------------------------------

QAction* CMainFrame::Action(UINT id) {
    // One QAction serves an id wherever it appears, so a menu entry and a toolbar button share
    // their check mark, enabled state and key. A second action with the same key would make that
    // shortcut ambiguous, and Qt would then trigger neither.
    if (QAction* action = m_actions.value(id))
        return action;
    // Commands whose update handlers set a check mark.
    static const QList<UINT> checkable = {33402, 33403, 33125, 33309, 33310, 33183, 33307, 33308, 33456, 137,
                                          135,   136,   33623, 215,   216,   217,   218,   32886, 32887};
    auto* action = new QAction(FrameCommandText(id), this);
    const QIcon folderIcon = OnDrawMenuImage(id);
    action->setIcon(folderIcon.isNull() ? CommandIcon(id) : folderIcon);
    // A QAction shows no mark unless it is checkable. A command whose update handler sets a check
    // therefore has its id in this list or in the one below.
    action->setCheckable(checkable.contains(id));
    // The view modes, thumbnail sizes, zoom entries and mouse tools carry radio and check marks.
    static const QList<UINT> viewMarks = {
        32834, 32836, 32838, 32839, 32840, 32841, 32842, 32843, 33012, 33078, 33022, 33023,
        33024, 33316, 33025, 33408, 33409, 33027, 33028, 33021, 33030, 33029, 33011, 33010,
        33009, 33008, 33007, 33001, 33002, 33003, 33004, 33005, 33006, 32930, 32932, 32917,
        33182, 32918, 32919, 32920, 32923, 32940, 32941, 32942, 33419, 33186};
    if (viewMarks.contains(id))
        action->setCheckable(true);
    const QString text = action->text();
    // Text and key come in one string with a tab between them: "Open\tCtrl + O" gives the text
    // "Open" and the key Ctrl+O. Without a tab the action gets no key and is not added to the
    // frame here.
    if (int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
        action->setText(text.left(tab));
        // Some texts space their keys ("Alt + 1"), which the key sequence does not read.
        action->setShortcut(
            QKeySequence(text.mid(tab + 1).replace(QStringLiteral(" + "), QStringLiteral("+"))));
        action->setShortcutContext(Qt::WindowShortcut);
        // A key must work while the menu bar that holds its action is hidden (the picture layouts,
        // full screen): the frame holds every action with a key too.
        addAction(action);
    }
    m_pActions->Bind(action, id);
    m_actions.insert(id, action);
    return action;
}

// Keeps what stands before the first line feed: "Saves the file\nSave" gives "Saves the file". A
// text without a line feed is returned whole.
QString CMainFrame::GetMessageString(UINT id) {
    QString text = GetLangText(id);
    const int lineFeed = text.indexOf(QLatin1Char('\n'));
    return lineFeed < 0 ? text : text.left(lineFeed);
}

bool CMainFrame::OnCommand(UINT id) {
    // A command that arrives while another is still running, for instance from the event loop of a
    // dialog the first one opened, is turned away. The caller gets false, the same answer as when
    // no target handles the id.
    if (m_bInCommand)
        return false;
    m_bInCommand = true;
    const bool handled = CommandTarget::RouteCommandOver(CommandTargets(), id);
    // The command may have closed the frame: then nothing of it may be touched.
    if (g_pMainFrame)
        m_bInCommand = false;
    return handled;
}

QList<CommandTarget*> CMainFrame::CommandTargets() const {
    // The list is put together at each call, as focus and tabs change. Its first three entries can
    // be null: no pane has the focus, the tab has no view, or no tab is open. The cast is there
    // because this method is const while the list holds targets that commands may change.
    CChildFrame* tab = GetActiveChildFrame();
    // The pane with the focus comes first: its Delete or F2 is meant for what it shows, not for the
    // list's selection. Its state comes first too, since a key whose action is disabled does nothing.
    return {GetFocusPane(), tab ? tab->GetActiveView() : nullptr, tab, const_cast<CMainFrame*>(this),
            m_pAppTarget};
}

CQBDockablePane* CMainFrame::GetFocusPane() const {
    // The nearest dock widget above the focused widget decides. If it is not one of the registered
    // panes the answer is null, and the search does not go on to an outer one.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(widget)) {
            auto* pane = dynamic_cast<CQBDockablePane*>(dock);
            return pane && m_lstPanes.contains(pane) ? pane : nullptr;
        }
    }
    return nullptr;
}

CChildFrame* CMainFrame::GetActiveChildFrame() const {
    return m_pTabArea ? m_pTabArea->ActiveTab() : nullptr;
}

CWorkView* CMainFrame::GetActiveWorkView() const {
    CChildFrame* tab = GetActiveChildFrame();
    return tab ? tab->GetActiveView() : nullptr;
}

// Called every 250 ms by m_timerToolBars, so a button can lag behind the real state by up to a
// quarter of a second. Hidden toolbars are passed over to save work. The popups opened in the code
// below do not wait for the tick but update their entries just before they appear.
void CMainFrame::UpdateToolBars() {
    for (QToolBar* bar : {m_pStandardToolBar, m_pImageToolBar, m_pEditToolBar})
        if (bar && bar->isVisible())
            m_pActions->Update(bar->actions());
    if (m_pCaptionBar)
        m_pCaptionBar->UpdateCommands();
    // The window's own keys, whose menus and bars may be hidden: a disabled action takes no key.
    m_pActions->Update(actions());
    UpdateStatusSliders();
}

// Has to run after the bars and panes are made: the table of toggles reads their pointers at once,
// and the menu bar is even asked for its parent. The handlers keep those pointers, so a bar that
// was replaced later would need its command mapped again.
void CMainFrame::MapFrameCommands() {
    auto always = [](CommandUI& ui) { ui.Enable(); };
    MapCommand(
        126, [this](UINT) { OnCustomizeToolbars(); }, always);
    MapCommand(
        33612, [this](UINT) { OnCustomizeToolbars(); }, always);
    MapCommand(
        33402, [this](UINT) { OnToggleLargeIcons(); }, [this](CommandUI& ui) { ui.SetCheck(m_bLargeIcons); });
    MapCommand(
        33403, [this](UINT) { OnToggleTextLabels(); },
        [this](CommandUI& ui) {
            // The same test as in OnToggleTextLabels, so the mark foretells the next click: when
            // it is set, the labels go away.
            const QList<QToolBar*> bars = LabelledToolBars();
            ui.SetCheck(std::all_of(bars.begin(), bars.end(), [](QToolBar* bar) {
                return bar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
            }));
        });
    // The command does nothing by itself; it is mapped so that its entry counts as enabled.
    MapCommand(
        32956, [](UINT) {}, always);
    // The setting counts from id 215: look 215 is stored as 0, 218 as 3 and 210 as -5. SetAppLook
    // writes it with the same formula, and the two must change together or the mark lands on the
    // wrong entry.
    MapCommandRange(
        210, 218, [this](UINT id) { SetAppLook(id); },
        [](CommandUI& ui) { ui.SetCheck(int(ui.id) - 215 == theSettings.m_nAppLook); });
    // Bars and panes: each command flips its bar or pane; a check mark while it shows.
    auto imageMode = [this] {
        // Asked each time a handler runs, because another tab may have become active since.
        // Without a view the answer is false, so an empty tab area counts as browser state.
        CWorkView* view = GetActiveWorkView();
        return view && view->GetMode() == 2;
    };
    MapCommand(
        33309, [this](UINT) { ToggleBar(m_pStandardToolBar); },
        [this, imageMode](CommandUI& ui) {
            ui.Enable(!imageMode());
            ui.SetCheck(!m_pStandardToolBar->isHidden());
        });
    // In image mode the item stands for the edit toolbar.
    MapCommand(
        33310, [this, imageMode](UINT) { ToggleBar(imageMode() ? m_pEditToolBar : m_pImageToolBar); },
        [this, imageMode](CommandUI& ui) {
            ui.SetCheck(!(imageMode() ? m_pEditToolBar : m_pImageToolBar)->isHidden());
        });
    // The menu bar's entry names its parent, the toolbar that holds it; hiding just the menu bar
    // would leave an empty strip behind. The pane ids 135, 136, 137 and 33623 double as the
    // commands that toggle those panes.
    const struct {
        UINT id;
        QWidget* bar;
    } toggles[] = {{33125, m_pMenuBar->parentWidget()},
                   {33307, m_pFolderBar},
                   {33308, m_pFavBar},
                   {33456, m_pCategoryBar},
                   {137, m_pTaskPane},
                   {135, m_pPreviewBar},
                   {136, m_pHistogramBar},
                   {33623, m_pFilmstripBar}};
    for (const auto& toggle : toggles) {
        // Copied into a local so that the handlers capture the pointer itself. A reference into
        // the table would dangle once this method has returned, long before a command runs.
        QWidget* bar = toggle.bar;
        MapCommand(
            toggle.id, [this, bar](UINT) { ToggleBar(bar); },
            [bar](CommandUI& ui) { ui.SetCheck(!bar->isHidden()); });
    }
    MapCommand(
        33183, [this](UINT) { ToggleStatusBar(); },
        [this](CommandUI& ui) { ui.SetCheck(GetVisibleStatusBar()); });
    // F4 reaches the active tab's address bar from anywhere in the window.
    addAction(Action(33330));
    // Shift+Del (delete for good) has no menu entry, and the view layout hides the menus: the file
    // keys belong to the window itself.
    for (UINT id : {32807u, 32808u, 33056u})
        addAction(Action(id));
    // The desktop's verbs, the wallpaper and the filter options have keys but no entry in the
    // browser's menus.
    for (UINT id : {33119u, 33137u, 33110u, 33111u, 33099u, 33100u, 33101u, 33102u, 32903u})
        addAction(Action(id));
    MapTabBarCommands();
    MapNewTabCommands();
    MapLayoutCommands();
    MapTwainCommands();
    MapPanelCommands();
    MapTrayCommands();
}

void CMainFrame::ToggleBar(QWidget* bar) {
    // isHidden tells whether this bar itself was hidden, whatever its parents do. Before the frame
    // is on screen isVisible is false for a bar that is switched on, and toggling by it would not
    // switch the bar off. A pane that lies behind another tab counts as shown, so its command
    // hides it.
    bar->setVisible(bar->isHidden());
    // A pane that shares its place with others can come back behind them; raising it makes it the
    // front tab.
    if (auto* dock = qobject_cast<QDockWidget*>(bar); dock && dock->isVisible())
        dock->raise();
}

// Hides the bar that is showing; if neither is, the active view's mode picks the one to bring
// back, with the browser bar for a missing view. This is how both bars come to be hidden, a state
// that SelectStatusBarForMode respects.
void CMainFrame::ToggleStatusBar() {
    if (!m_pBrowserStatusBar->isHidden())
        ShowStatusBar(m_pBrowserStatusBar, false);
    else if (!m_pViewerStatusBar->isHidden())
        ShowStatusBar(m_pViewerStatusBar, false);
    else {
        CWorkView* view = GetActiveWorkView();
        ShowStatusBar(view && view->GetMode() == 2 ? m_pViewerStatusBar : m_pBrowserStatusBar, true);
    }
}

LRESULT CMainFrame::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    switch (code) {
    case WM_COMMAND:
        // The id is taken from the low 16 bits: 0x000181C9 gives 0x81C9. The reply is 1 when a
        // target handled the command, and 0 also when another command was still running.
        return OnCommand(UINT(wParam & 0xFFFF)) ? 1 : 0;
    case UM_FRAME_PING:
        return 1;
    case UM_PROGRESS:
        OnProgress(int(wParam));
        return 0;
    case UM_IMAGE_MODE_CHANGED:
        return ImageMemoryCache::GetInstance()->OnImageModeChanged(wParam, lParam);
    }
    return 0;
}

bool CMainFrame::event(QEvent* event) {
    // Frame messages travel as Qt events. One that the dispatcher takes stops here, and the rest
    // get QMainWindow's normal handling.
    return DispatchMessageEvent(event, this) || QMainWindow::event(event);
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Dock sizes only hold once the window is laid out: the first showing sets the group's
    // width again.
    if (!m_bShown && m_pFolderBar) {
        m_bShown = true;
        SetLeftPaneGroupWidth(m_pFolderBar);
    }
}

// --- Bars -------------------------------------------------------------------------------------

bool CMainFrame::CreateCaptionBar() {
    if (Fails("caption"))
        return false;
    m_pCaptionBar = new CQBCaptionBar(this);
    m_pCaptionBar->setObjectName(QStringLiteral("CaptionBar"));
    if (!m_pCaptionBar->Create(this))
        return false;
    CQBRibbonCategory* category = m_pCaptionBar->AddCategory(16, 16, 32, 32);
    const struct {
        UINT id;
        const char* text;
        int image;
    } buttons[] = {{33607, "&New Tab", 0}, {57601, "&Open", 1}, {57603, "&Save", 2}, {57604, "&Save as", 3}};
    for (const auto& button : buttons)
        category->AddElement(button.id, QLatin1String(button.text), button.image);
    // Three of the four commands above, without Save as.
    m_pCaptionBar->SetQuickAccessCommands({33607, 57601, 57603});
    m_pCaptionBar->AddContextCaption(
        1, GetLangText(QStringLiteral("ID_CAPTION_MANAGER"), QString(), QStringLiteral("Manager")), 2, true);
    m_pCaptionBar->AddContextCaption(
        2, GetLangText(QStringLiteral("ID_CAPTION_VIEW"), QString(), QStringLiteral("View")), 0, false);
    m_pCaptionBar->AddContextCaption(
        3, GetLangText(QStringLiteral("ID_CAPTION_EDIT"), QString(), QStringLiteral("Edit")), 0, false);
    // Comes after the captions are added, because the active one is looked up among them by
    // m_nCaptionContext.
    m_pCaptionBar->SetActiveContextCaption(m_pCaptionBar->FindContextCaption(m_nCaptionContext));
    return true;
}

bool CMainFrame::SwitchCaptionMode(int mode) {
    CWorkView* view = GetActiveWorkView();
    // The view has the last word. The mode already set, no active view or a refusal all return
    // false and leave m_nCaptionContext as it was, so the field does not run ahead of what the
    // view accepted.
    if (mode == m_nCaptionContext || !view || !view->SwitchCaptionMode(mode))
        return false;
    m_nCaptionContext = mode;
    return true;
}

bool CMainFrame::CreateMenuBar() {
    if (Fails("menu"))
        return false;
    // The menu bar is a bar of its own below the caption bar, so it can be hidden and shown.
    auto* holder = new QToolBar(QStringLiteral("Menu Bar"), this);
    holder->setObjectName(QStringLiteral("MenuBarHolder"));
    holder->setMovable(false);
    addToolBar(Qt::TopToolBarArea, holder);
    // The break starts a new row, so the toolbars that CreateToolBars adds to the top area later
    // come below the menu instead of beside it.
    addToolBarBreak(Qt::TopToolBarArea);
    // MenuBarSlot looks the holder up by its object name among the frame's direct children, so the
    // holder must be named and have its parent before this call.
    m_pMenuBar = MenuBarIn(MenuBarSlot(128));
    connect(m_pMenuBar, &QWidget::destroyed, holder, &QObject::deleteLater);
    return true;
}

// QToolBar::addWidget returns a QWidgetAction whose default widget is the widget added. Both casts
// are unchecked and rely on that, so the slot has to be one that MenuBarSlot returned.
QMenuBar* CMainFrame::MenuBarIn(QAction* slot) {
    return static_cast<QMenuBar*>(static_cast<QWidgetAction*>(slot)->defaultWidget());
}

QAction* CMainFrame::MenuBarSlot(int menuId) {
    // A menu bar is built on the first request for its id and reused afterwards. Callers get the
    // toolbar's action and not the widget, because a widget inside a QToolBar is shown and hidden
    // through its action.
    if (QAction* slot = m_menuBarSlots.value(menuId))
        return slot;
    auto* holder = findChild<QToolBar*>(QStringLiteral("MenuBarHolder"), Qt::FindDirectChildrenOnly);
    auto* bar = new QMenuBar(holder);
    bar->setObjectName(QStringLiteral("MenuBar"));
    FillMenuBar(bar, menuId, [this](UINT id) { return Action(id); });
    // Translation and the popup watch come after the filling; before it there are no menus to work
    // on.
    LoadLangText(bar, QString());
    for (QMenu* menu : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        WatchPopups(menu);
    QAction* slot = holder->addWidget(bar);
    m_menuBarSlots.insert(menuId, slot);
    return slot;
}

QToolBar* CMainFrame::CreateToolBar(const char* objectName, int controlId, int resourceId,
                                    const QList<UINT>& buttons, const QString& title) {
    if (Fails("toolbar"))
        return nullptr;
    auto* bar = new QToolBar(title, this);
    bar->setObjectName(QLatin1String(objectName));
    SetDlgCtrlID(bar, controlId);
    // The id stays with the bar as a property. The customise dialog's callbacks read it later to
    // find the bar's default buttons and to set up its drop-downs again.
    bar->setProperty("resourceId", resourceId);
    bar->setIconSize(QSize(16, 16));
    for (UINT id : buttons) {
        if (id == 0)
            bar->addSeparator();
        else
            bar->addAction(Action(id));
    }
    // Done last, because the drop-down menus hang on tool buttons that exist only once their
    // actions are on the bar.
    OnToolbarReset(bar, resourceId);
    return bar;
}

bool CMainFrame::CreateToolBars() {
    auto title = [](const char* key, const char* english) {
        return GetLangText(QLatin1String(key), QString(), QLatin1String(english));
    };
    m_pStandardToolBar = CreateToolBar("StandardToolBar", AFX_IDW_TOOLBAR, 317, kStandardButtons,
                                       title("ID_TOOLBAR_STANDARD", "Standard"));
    m_pImageToolBar =
        CreateToolBar("ImageToolBar", 0xE810, 329, kImageButtons, title("ID_TOOLBAR_IMAGE", "Image"));
    m_pEditToolBar =
        CreateToolBar("EditToolBar", 0xE811, 337, kEditButtons, title("ID_TOOLBAR_EDIT", "Edit"));
    if (!m_pStandardToolBar || !m_pImageToolBar || !m_pEditToolBar)
        return false;
    addToolBar(Qt::TopToolBarArea, m_pStandardToolBar);
    addToolBar(Qt::TopToolBarArea, m_pImageToolBar);
    addToolBar(Qt::LeftToolBarArea, m_pEditToolBar);
    // The edit toolbar starts hidden. Command 33310 toggles it in image mode and the image toolbar
    // otherwise.
    m_pEditToolBar->hide();
    return true;
}

bool CMainFrame::CreateHiddenImageToolBar() {
    static const QList<UINT> ids = {32960, 33114, 32799, 32806, 33113, 136,   33132, 33433, 33133, 33196,
                                    33289, 33290, 33291, 33197, 33198, 33293, 33294, 33296, 33295, 33298,
                                    33297, 33210, 33211, 33288, 33439, 33284, 33285, 33300, 33226, 33257,
                                    33263, 33099, 33100, 33102, 33713, 326,   32869, 32870, 33466, 33618,
                                    33135, 57604, 32858, 32859, 32857, 57601, 32871, 32872, 32873};
    // Building the bar calls Action for each of these ids, so the commands exist from the start.
    // Those whose text names a key are thereby added to the frame and answer to it, although this
    // bar stays hidden.
    m_pHiddenImageToolBar = CreateToolBar("HiddenImageToolBar", 0xE813, 339, ids, QString());
    if (!m_pHiddenImageToolBar)
        return false;
    // Never shown and never docked: it only gives the commands their pictures.
    m_pHiddenImageToolBar->setParent(this);
    m_pHiddenImageToolBar->hide();
    return true;
}

void CMainFrame::OnToolbarReset(QToolBar* toolBar, int resourceId) {
    // Buttons that become drop-down menu buttons: command, menu, popup, text key of "MENU".
    const struct {
        int toolbar;
        UINT id;
        int menu, popup;
        const char* key;
        const char* english;
    } dropDowns[] = {{317, 32976, 322, 0, "ID_NEW_TAB", "New Tab"},
                     {317, 32977, 342, 0, "ID_EDIT_UNDOTABS", "Reopen Closed Tab"},
                     {337, 33101, 342, 5, "ID_TOOLS_WALLPAPER", "Wallpaper"}};
    // With resource 317 the first two rows match, so New Tab and Reopen Closed Tab get menus; with
    // 337 only the wallpaper row does, and with 329 or 339 none. The customise dialog's reset
    // callback comes here too, since buttons that were made anew have lost their menus.
    for (const auto& dropDown : dropDowns) {
        if (dropDown.toolbar != resourceId)
            continue;
        QAction* action = Action(dropDown.id);
        auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
        QMenu* menu = CreatePopupMenu(
            dropDown.menu, dropDown.popup, [this](UINT id) { return Action(id); }, toolBar);
        if (!button || !menu)
            continue;
        menu->setObjectName(QStringLiteral("DropDown%1").arg(dropDown.id));
        WatchPopups(menu);
        button->setMenu(menu);
        // In this mode a click on the button still runs its own command; only the arrow beside it
        // opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setText(GetLangText(QLatin1String(dropDown.key), QStringLiteral("MENU"),
                                    QLatin1String(dropDown.english)));
    }
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event) {
    // On a bar: the bar and pane toggles, large icons, text labels and customise.
    QWidget* child = childAt(event->pos());
    bool onBar = false;
    // Climbs from the widget under the pointer to the frame, so a click on a button or a menu
    // title counts as one on its bar. A click on bare frame, where childAt finds nothing, goes to
    // the base class.
    for (QWidget* widget = child; widget && widget != this; widget = widget->parentWidget())
        onBar = onBar || qobject_cast<QToolBar*>(widget) || qobject_cast<QMenuBar*>(widget);
    if (!onBar) {
        QMainWindow::contextMenuEvent(event);
        return;
    }
    QMenu* menu = CreatePopupMenu(
        343, 0, [this](UINT id) { return Action(id); }, this);
    // Brings the check marks up to date right before opening, because the timer's update does not
    // go through this popup's entries.
    m_pActions->Update(menu->actions());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CMainFrame::OnCustomizeToolbars() {
    // Opened without a nested event loop, so the command returns and OnCommand's guard is lifted
    // while the dialog is still open; other commands go on working. Its callbacks use the frame,
    // which is also its parent.
    auto* dialog = new CQBCustomizeDialog(
        LabelledToolBars(), [](QToolBar* bar) { return ToolBarButtons(bar->property("resourceId").toInt()); },
        [this](UINT id) { return Action(id); },
        [this](QToolBar* bar) { OnToolbarReset(bar, bar->property("resourceId").toInt()); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void CMainFrame::OnToggleLargeIcons() {
    m_bLargeIcons = !m_bLargeIcons;
    // The three toolbars change together, so the one flag can stand for all of them in the check
    // mark.
    for (QToolBar* bar : {m_pStandardToolBar, m_pImageToolBar, m_pEditToolBar})
        bar->setIconSize(m_bLargeIcons ? QSize(32, 32) : QSize(16, 16));
}

QList<QToolBar*> CMainFrame::LabelledToolBars() const {
    return {m_pStandardToolBar, m_pImageToolBar, m_pEditToolBar};
}

void CMainFrame::OnToggleTextLabels() {
    const QList<QToolBar*> bars = LabelledToolBars();
    // Labels go off only when the three bars all show them. From a mix, say two with labels and
    // one without, the first click turns them on everywhere and the second turns them off.
    const bool allShow = std::all_of(bars.begin(), bars.end(), [](QToolBar* bar) {
        return bar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
    });
    for (QToolBar* bar : bars)
        bar->setToolButtonStyle(allShow ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}

// --- Status bars ------------------------------------------------------------------------------

bool CMainFrame::CreateBrowserStatusBar() {
    if (Fails("status"))
        return false;
    auto* bar = new CQBRibbonStatusBar(this);
    m_pBrowserStatusBar = bar;
    bar->setObjectName(QStringLiteral("BrowserStatusBar"));
    SetDlgCtrlID(bar, AFX_IDW_STATUS_BAR);
    bar->AddElement(32888, new CDiskRibbonStatusBarPane, StatusText("ID_STATUSBAR_DISK", "Disk Information"));
    bar->AddElement(32889, StatusPane(QString()), StatusText("ID_STATUSBAR_FOLDER", "Folder Information"));
    auto* selection = new CQBMFCRibbonStatusBarPane;
    selection->SetIcon(
        ResourceManager::LoadPicture(128).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    bar->AddElement(32890, selection, StatusText("ID_STATUSBAR_SELECTION", "Selected Item(s)"));
    bar->AddElement(32891, StatusPane(QString()),
                    StatusText("ID_STATUSBAR_ITEM", "Selected Item Information"));
    bar->AddElement(32893, StatusPane(QString()),
                    StatusText("ID_STATUSBAR_IMAGE", "Selected Image Information"));
    bar->AddElement(32994, StatusPane(QString()), StatusText("ID_STATUSBAR_EXIF", "Selected Image EXIF"),
                    true);

    // The ids are not in numeric order: 32986 stands before 32985, and they take cells 1 and 2.
    // The order here is the order of the buttons on the bar.
    QToolBar* layouts = ButtonsGroup(this, {32984, 32986, 32985, 32987, 32988}, {0, 1, 2, 3, 4}, 331);
    bar->AddExtendedElement(110, layouts, StatusText("ID_STATUSBAR_VIEW_LAYOUTS", "View Layouts"));
    auto* size =
        new MenuPane(QStringLiteral("160 x 120"), [this](const QPoint& at) { ShowStatusPaneMenu(2, at); });
    // The menu's own text is reused for the tip, so the mnemonic mark has to come out.
    size->setToolTip(RemoveAnd(GetLangText(QStringLiteral("ID_THUMBNAILS_SIZE"), QStringLiteral("MENU"),
                                           QStringLiteral("Thumbnails S&ize"))));
    bar->AddExtendedElement(32899, size, StatusText("ID_STATUSBAR_ZOOM", "Zoom"));
    bar->AddExtendedElement(32900, ZoomSlider(16, 500, 1, 128, StatusText("ID_STATUSBAR_ZOOM", "Zoom")),
                            StatusText("ID_STATUSBAR_ZOOM_SLIDER", "Zoom Slider"));
    // Both status bars are put into the frame's one QStatusBar with stretch 1, so whichever is
    // shown takes the free width.
    statusBar()->addWidget(bar, 1);
    return true;
}

bool CMainFrame::CreateViewerStatusBar() {
    if (Fails("status"))
        return false;
    auto* bar = new CQBRibbonStatusBar(this);
    m_pViewerStatusBar = bar;
    bar->setObjectName(QStringLiteral("ViewerStatusBar"));
    SetDlgCtrlID(bar, 0xE812);
    bar->AddElement(32989, StatusPane(QString()), StatusText("ID_STATUSBAR_IMAGE_NAME", "Image Name"));
    bar->AddElement(32990, StatusPane(QString()), StatusText("ID_STATUSBAR_IMAGE_SIZE", "Image Size"));
    bar->AddElement(32991, StatusPane(QString()),
                    StatusText("ID_STATUSBAR_IMAGE_INFORMATION", "Image Information"));
    bar->AddElement(32998, StatusPane(QString()),
                    StatusText("ID_STATUSBAR_IMAGE_MODIFIEDDATE", "Image Modified Date"));
    bar->AddElement(32994, StatusPane(QString()), StatusText("ID_STATUSBAR_IMAGE_EXIF", "Image EXIF"), true);

    const QString showPrevious = StatusText("ID_STATUSBAR_SHOW_PREVIOUS", "Show Original");
    bar->AddExtendedElement(33625, CompareButton(this, 33625, showPrevious), showPrevious);
    const QString showSaved = StatusText("ID_STATUSBAR_SHOW_SAVED", "Show Saved");
    bar->AddExtendedElement(33714, CompareButton(this, 33714, showSaved), showSaved);
    bar->AddExtendedElement(33623, ButtonsGroup(this, {33623, 32915, 136}, {4, 2, 3}, 493),
                            StatusText("ID_STATUSBAR_FILMSTRIP", "Filmstrip") + " / " +
                                StatusText("ID_STATUSBAR_FULLSCREEN", "Full Screen") + " / " +
                                StatusText("ID_STATUSBAR_HISTOGRAM", "Histogram"));
    const struct {
        UINT id;
        int cell;
        const char* key;
        const char* english;
    } marks[] = {{33721, 17, "ID_PANE_EDITED", "Edited"},
                 {33719, 18, "ID_CAT_TAGS", "Tags"},
                 {33718, 19, "ID_CAT_CATEGORIES", "Categories"},
                 {33720, 20, "ID_EXIF_ORIENTATION", "Orientation"},
                 {33722, 21, "ID_EXIF_GPS", "GPS"}};
    // Each mark gets a group of its own, and its id names both the button and the status bar
    // element. One mark can so be addressed without touching its neighbours.
    for (const auto& mark : marks)
        bar->AddExtendedElement(
            mark.id, StatusGroup(this, {mark.id}, {mark.cell}),
            GetLangText(QLatin1String(mark.key), QStringLiteral("QUORBEL"), QLatin1String(mark.english)));
    bar->AddExtendedElement(33716, StatusGroup(this, {33716, 33717, 33715}, {9, 16, 0}),
                            GetLangText(QStringLiteral("ID_PANE_ORGANIZE"), QStringLiteral("QUORBEL"),
                                        QStringLiteral("Organize")));
    bar->AddExtendedElement(33323, ButtonsGroup(this, {33323, 33317, 33322}, {2, 1, 3}, 408),
                            StatusText("ID_STATUSBAR_IMAGE_PAGE", "Page"));
    // The File group: first, previous, the picture index, next, last. The work view writes the
    // position into its edit box by the group's id.
    QToolBar* file = ButtonsGroup(this, {32999, 32992}, {0, 1}, 333);
    auto* index = new QLineEdit(file);
    SetDlgCtrlID(index, 32994);
    index->setFixedWidth(60);
    index->setAlignment(Qt::AlignCenter);
    file->addWidget(index);
    // A number typed into the box and Enter show that picture of the strip.
    connect(index, &QLineEdit::returnPressed, this, [this] { OnCommand(32994); });
    // These two follow the edit box because a toolbar shows its items in the order they were
    // added. That is why ButtonsGroup made only the first two and the strip is loaded here a
    // second time.
    const QImage navigation = ResourceManager::LoadBitmap(333);
    AddStripButton(this, file, 32993, navigation, 2);
    AddStripButton(this, file, 33000, navigation, 3);
    bar->AddExtendedElement(111, file, StatusText("ID_STATUSBAR_IMAGE_FILE", "File"));
    auto* zoom =
        new MenuPane(QStringLiteral("100%"), [this](const QPoint& at) { ShowStatusPaneMenu(1, at); });
    // Room for the text "1000%" and 8 pixels more, so that going from 50% to 1000% does not push
    // the neighbouring buttons about.
    zoom->setMinimumWidth(zoom->fontMetrics().horizontalAdvance(QStringLiteral("1000%")) + 8);
    zoom->setAlignment(Qt::AlignCenter);
    bar->AddExtendedElement(32996, zoom, StatusText("ID_STATUSBAR_ZOOM", "Zoom"));
    bar->AddExtendedElement(111, StatusGroup(this, {32917, 32918}, {0, 1}),
                            StatusText("ID_STATUSBAR_ZOOM_BUTTONS", "Zoom Buttons"));
    bar->AddExtendedElement(32997, ZoomSlider(1, 500, 5, 50, StatusText("ID_STATUSBAR_ZOOM", "Zoom")),
                            StatusText("ID_STATUSBAR_ZOOM_SLIDER", "Zoom Slider"));
    statusBar()->addWidget(bar, 1);
    // Starts hidden. OnCreate settles which of the two bars shows by calling
    // SelectStatusBarForActiveTab once the panes are in place.
    bar->hide();
    return true;
}

// Popup 1 belongs to the zoom pane and popup 2 to the thumbnail size pane. The menu deletes itself
// on closing, while its actions are the frame's shared ones and live on.
void CMainFrame::ShowStatusPaneMenu(int index, const QPoint& at) {
    QMenu* menu = CreatePopupMenu(
        332, index, [this](UINT id) { return Action(id); }, this);
    LoadLangText(menu, QString());
    m_pActions->Update(menu->actions());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

// Uses isHidden because ShowStatusBar asks here whether the holder should show. While the holder
// is hidden, isVisible is false for both bars inside it, so with that test a holder once hidden
// would not come back. Null means that both bars are switched off.
CQBRibbonStatusBar* CMainFrame::GetVisibleStatusBar() const {
    if (m_pBrowserStatusBar && !m_pBrowserStatusBar->isHidden())
        return m_pBrowserStatusBar;
    if (m_pViewerStatusBar && !m_pViewerStatusBar->isHidden())
        return m_pViewerStatusBar;
    return nullptr;
}

void CMainFrame::ShowStatusBar(CQBRibbonStatusBar* bar, bool show) {
    bar->setVisible(show);
    // The holder of both bars shows while one of them does.
    statusBar()->setVisible(GetVisibleStatusBar() != nullptr);
}

void CMainFrame::SelectStatusBarForMode(int mode) {
    CQBRibbonStatusBar* from = mode == 2 ? m_pBrowserStatusBar : m_pViewerStatusBar;
    CQBRibbonStatusBar* to = mode == 2 ? m_pViewerStatusBar : m_pBrowserStatusBar;
    // Read before the old bar is hidden. If the user had switched the status bar off, the new
    // mode's bar stays off too: going to mode 2 with the browser bar hidden shows no viewer bar.
    const bool wasVisible = !from->isHidden();
    ShowStatusBar(from, false);
    if (wasVisible)
        ShowStatusBar(to, true);
}

// Unlike SelectStatusBarForMode this shows the chosen bar whatever was visible before, which suits
// the start, when nothing has been switched off yet. With no tab open the browser bar is chosen.
void CMainFrame::SelectStatusBarForActiveTab() {
    CWorkView* view = GetActiveWorkView();
    const bool image = view && view->GetMode() == 2;
    ShowStatusBar(image ? m_pBrowserStatusBar : m_pViewerStatusBar, false);
    ShowStatusBar(image ? m_pViewerStatusBar : m_pBrowserStatusBar, true);
}

void CMainFrame::OnProgress(int percent) {
    CQBRibbonStatusBar* bar = GetVisibleStatusBar();
    if (!bar)
        return;
    // Values up to 100 mean that work is going on and larger ones that it has ended. The number
    // itself is not displayed: 10 and 90 lead to the same marquee.
    if (percent <= 100) {
        const int space = bar->GetSpaceLeft();
        // The marquee takes the free space up to 150 pixels: 400 left give 150, 60 left give 60,
        // and with fewer than 10 none is added. The search by id keeps later reports from adding
        // another.
        if (space >= 10 && !bar->FindByID(kProgressElement)) {
            // A bar of range 0..0 runs its own marquee.
            auto* progress = new QProgressBar;
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setFixedSize(qMin(space, 150), 22);
            bar->AddDynamicElement(kProgressElement, progress);
            m_bProgressInfinite = true;
        }
        // 0 stands for an indicator on the bar and -1, set below, for none; the percentage is not
        // kept.
        if (bar->FindByID(kProgressElement))
            m_nProgressPos = 0;
    } else {
        // Both bars: the indicator may have started on the bar of another tab mode.
        m_pBrowserStatusBar->RemoveElementByID(kProgressElement);
        m_pViewerStatusBar->RemoveElementByID(kProgressElement);
        m_nProgressPos = -1;
    }
    bar->RecalcLayout();
}

// --- Looks ------------------------------------------------------------------------------------

MDITabInfo CMainFrame::InitMDITabInfo() {
    MDITabInfo info;
    // For the position, menu and close settings 0 means off and any other number on; with
    // m_nTabOnTop at 0 the tabs go to the bottom.
    info.onTop = theSettings.m_nTabOnTop != 0;
    info.style = MDITabInfo::StyleFromSetting(theSettings.m_nTabStyle);
    info.tabIcons = true;
    info.customTooltips = true;
    info.autoColor = false;
    info.documentMenu = theSettings.m_nTabShowMenu != 0;
    info.activeTabClose = theSettings.m_nTabShowClose != 0;
    info.borderSize = 1;
    return info;
}

void CMainFrame::SetAppLook(UINT lookId) {
    // Override cursors stack up, so this needs the restore at the end. A return added in between
    // would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Looks by id: 210 the plain style, 211 to 214 light presets, 215 to 218 blue, black, silver
    // and aqua; any other id keeps the last of those four.
    static UINT lastOfficeLook = 215;
    if (lookId >= 215 && lookId <= 218)
        lastOfficeLook = lookId;
    // The static keeps its value between calls: after look 217, an id outside 210 to 218 draws 217
    // again, and before any choice it draws 215.
    const UINT look = lookId >= 210 && lookId <= 218 ? lookId : lastOfficeLook;
    // The program's look stays: only the style it draws over and the palette change.
    QStyle* base = QStyleFactory::create(look == 210 ? QStringLiteral("Windows") : QStringLiteral("Fusion"));
    // Starting from the base style's palette gives values to the roles that tint leaves alone.
    // Looks 210 and 212 have no case below and use it unchanged.
    QPalette palette = base->standardPalette();
    auto tint = [&palette](QColor window, QColor base, QColor text, QColor highlight) {
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Button, window);
        palette.setColor(QPalette::Base, base);
        // Derived from the window colour, 4 percent lighter, so alternating rows follow the look
        // without a colour of their own.
        palette.setColor(QPalette::AlternateBase, window.lighter(104));
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Highlight, highlight);
    };
    switch (look) {
    case 211:
        tint(QColor(0xF4, 0xF2, 0xEE), Qt::white, Qt::black, QColor(0x31, 0x6A, 0xC5));
        break;
    case 213:
        tint(QColor(0xDD, 0xE7, 0xF5), Qt::white, Qt::black, QColor(0x3D, 0x6F, 0xB0));
        break;
    case 214:
        tint(QColor(0xEE, 0xED, 0xE5), Qt::white, Qt::black, QColor(0x33, 0x99, 0xFF));
        break;
    case 215:
        tint(QColor(0xD6, 0xE4, 0xF5), Qt::white, Qt::black, QColor(0x4A, 0x86, 0xD8));
        break;
    case 216:
        // The one dark look, and so the only one that passes a light text colour; black text would
        // hardly show on these backgrounds.
        tint(QColor(0x3A, 0x3A, 0x3C), QColor(0x2A, 0x2A, 0x2C), QColor(0xEE, 0xEE, 0xEE),
             QColor(0xE0, 0x8A, 0x1E));
        break;
    case 217:
        tint(QColor(0xE4, 0xE6, 0xEA), Qt::white, Qt::black, QColor(0x7A, 0x86, 0x98));
        break;
    case 218:
        tint(QColor(0xD4, 0xEE, 0xF0), Qt::white, Qt::black, QColor(0x21, 0x9E, 0xB0));
        break;
    }
    CQBVisualManager* manager = CQBVisualManager::GetInstance();
    // A manager already in use is changed in place. Only when there is none is a new one made and
    // passed to the application, which then owns it.
    if (!manager) {
        manager = new CQBVisualManager(base);
        manager->SetLookPalette(palette);
        QApplication::setStyle(manager);
    } else {
        manager->SetLookPalette(palette);
        manager->SetBaseLook(base);
    }
    update();
    theSettings.m_nAppLook = int(lookId) - 215;
    theSettings.WriteSetting(QStringLiteral("ColorSchema"), QStringLiteral("AppLook"),
                             theSettings.m_nAppLook);
    QApplication::restoreOverrideCursor();
}

// --- Panes ------------------------------------------------------------------------------------

bool CMainFrame::CreateDockingPanes() {
    auto caption = [](const char* key, const char* english) {
        return GetLangText(QLatin1String(key), QString(), QLatin1String(english));
    };
    // Every pane made here goes through this helper. GetFocusPane, PaneById and
    // ArrangeDockingPanes work from m_lstPanes, so a pane left out would get no commands while
    // focused and no docking areas. Qt tells docks apart by object name when it saves a layout, so
    // the names have to stay unique and stable.
    auto add = [this](CQBDockablePane* pane, const char* name) {
        pane->setObjectName(QLatin1String(name));
        m_lstPanes.append(pane);
        return pane;
    };
    if (Fails("pane"))
        return false;
    m_pFavBar = static_cast<CFavBar*>(
        add(new CFavBar(134, caption("ID_PANE_FAVORITES", "Favorites"), this), "FavoritesPane"));
    m_pCategoryBar = static_cast<CCategoryBar*>(
        add(new CCategoryBar(138, caption("ID_PANE_ORGANIZE", "Organize"), this), "CataloguePane"));
    // The address bars find their catalogue crumbs in this pane's tree.
    CBreadcrumbBar::SetCategoryTreeProvider(
        [bar = QPointer<CCategoryBar>(m_pCategoryBar)] { return bar ? bar->GetTreeCtrl() : nullptr; });
    m_pFolderBar = static_cast<CFolderBar*>(
        add(new CFolderBar(133, caption("ID_PANE_FOLDERS", "Folders"), this), "FoldersPane"));
    m_pPreviewBar = static_cast<CPreviewBar*>(
        add(new CPreviewBar(135, caption("ID_PANE_PREVIEW", "Preview"), this), "PreviewPane"));
    m_pHistogramBar = static_cast<CHistogramBar*>(
        add(new CHistogramBar(136, caption("ID_PANE_HISTOGRAM", "Histogram"), this), "HistogramPane"));
    m_pFilmstripBar = static_cast<CFilmstripBar*>(
        add(new CFilmstripBar(33623, caption("ID_PANE_FILMSTRIP", "Filmstrip"), this), "FilmstripPane"));
    // The strip's window is published in a field of its own, so GetFilmStripWindow can answer with
    // a single load and does not go through the pane.
    m_pFilmStripWindow.store(m_pFilmstripBar->FilmStripWindow());
    const QSize small(200, 200), tiny(100, 100);
    m_pFavBar->resize(small);
    m_pCategoryBar->resize(small);
    m_pFolderBar->resize(small);
    for (CQBDockablePane* pane :
         {static_cast<CQBDockablePane*>(m_pPreviewBar), static_cast<CQBDockablePane*>(m_pHistogramBar),
          static_cast<CQBDockablePane*>(m_pFilmstripBar)})
        pane->resize(tiny);
    SetDockingPaneIcons();
    return true;
}

bool CMainFrame::CreateTaskPane() {
    if (Fails("taskpane"))
        return false;
    m_pTaskPane = new CTaskPane(
        137, GetLangText(QStringLiteral("ID_PANE_TASKS"), QString(), QStringLiteral("Tasks")), this);
    m_pTaskPane->setObjectName(QStringLiteral("TaskPane"));
    // The pane joins m_lstPanes only after its own OnCreate has succeeded. On failure it is
    // deleted and the pointer reset, so the list holds no dead pane and the null tests in the
    // service methods below stay valid.
    if (m_pTaskPane->OnCreate() != 0) {
        delete m_pTaskPane;
        m_pTaskPane = nullptr;
        return false;
    }
    m_pTaskPane->resize(235, 400);
    m_lstPanes.append(m_pTaskPane);
    return true;
}

void CMainFrame::SetDockingPaneIcons() {
    // Cells 0, 1 and 2 belong to folders, favorites and categories, which is not the order in
    // which the panes are created.
    const QImage strip = ResourceManager::LoadBitmap(325);
    m_pFolderBar->setWindowIcon(QIcon(ResourceManager::StripCell(strip, 0)));
    m_pFavBar->setWindowIcon(QIcon(ResourceManager::StripCell(strip, 1)));
    m_pCategoryBar->setWindowIcon(QIcon(ResourceManager::StripCell(strip, 2)));
}

void CMainFrame::ArrangeDockingPanes() {
    for (CQBDockablePane* pane : m_lstPanes)
        pane->setAllowedAreas(Qt::AllDockWidgetAreas);
    // Comes after the loop, which allows every side for these two as well. The filmstrip is then
    // limited to top and bottom, the task pane to left and right.
    m_pFilmstripBar->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_pTaskPane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The preview group goes below the folders before either is tabbed: a pane split from a tabbed
    // one would join its tabs.
    addDockWidget(Qt::LeftDockWidgetArea, m_pFolderBar);
    splitDockWidget(m_pFolderBar, m_pPreviewBar, Qt::Vertical);
    tabifyDockWidget(m_pFolderBar, m_pFavBar);
    // Raised so that the folders, and not the favorites just tabbed onto them, are in front; the
    // preview and category groups are treated alike.
    m_pFolderBar->raise();
    SetLeftPaneGroupWidth(m_pFolderBar);
    tabifyDockWidget(m_pPreviewBar, m_pHistogramBar);
    m_pPreviewBar->raise();
    addDockWidget(Qt::RightDockWidgetArea, m_pCategoryBar);
    tabifyDockWidget(m_pCategoryBar, m_pTaskPane);
    m_pCategoryBar->raise();
    addDockWidget(Qt::BottomDockWidgetArea, m_pFilmstripBar);
    // Docked first and hidden afterwards, so that command 33623 later shows it at the bottom of
    // the window.
    m_pFilmstripBar->hide();
}

void CMainFrame::SetLeftPaneGroupWidth(QDockWidget* group) {
    // At the left or right the 300 pixels are the group's width. If the group has been docked at
    // the top or bottom, its width is the window's, so the same 300 are applied to its height.
    const Qt::DockWidgetArea area = dockWidgetArea(group);
    const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
    resizeDocks({group}, {300}, across ? Qt::Vertical : Qt::Horizontal);
}

// The ids are those passed to the panes' constructors, such as 133 for the folders. Null comes
// back for an unknown id, and for 137 as long as the task pane has not been created.
CQBDockablePane* CMainFrame::PaneById(UINT id) const {
    for (CQBDockablePane* pane : m_lstPanes)
        if (pane->PaneId() == id)
            return pane;
    return nullptr;
}

// --- Drives -----------------------------------------------------------------------------------

void CMainFrame::WatchMounts() {
    // The kernel marks the mount table exceptional (POLLPRI) whenever a file system is mounted or
    // unmounted.
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    // Without the file the window works as usual but gets no notice of mounts and unmounts.
    if (fd < 0)
        return;
    // It has to be the exception type: the mount table always counts as readable, so a read
    // notifier would fire without pause.
    m_pMountNotifier = new QSocketNotifier(fd, QSocketNotifier::Exception, this);
    connect(m_pMountNotifier, &QSocketNotifier::activated, this, &CMainFrame::OnDeviceChange);
    // QSocketNotifier does not own its descriptor. The destroyed signal comes after the notifier
    // has stopped watching, so the number is not closed, and perhaps reused, while still being
    // polled. The lambda holds just the number and needs nothing from the frame, which may itself
    // be going away.
    connect(m_pMountNotifier, &QObject::destroyed, [fd] { ::close(fd); });
}

void CMainFrame::OnDeviceChange() {
    // Starting a single-shot timer that is already running begins its delay again. Notices at 0,
    // 400 and 1000 ms thus give one refresh, at 2500 ms, and not three.
    m_timerDriveRefresh.start();
}

// --- Application services ---------------------------------------------------------------------

void CMainFrame::TellDatabaseProblem(const QString& text) {
    QBAfxMessageBox(text, MB_ICONSTOP, this);
}

QObject* CMainFrame::GetFilmStripWindow() {
    return m_pFilmStripWindow.load();
}

QObject* CMainFrame::GetVisibleTaskPaneWindow() {
    // Null covers both a missing pane and one that is not on screen, so a non-null answer is a
    // window the user can have in view.
    return m_pTaskPane && m_pTaskPane->isVisible() ? m_pTaskPane : nullptr;
}

void CMainFrame::ShowActiveTaskPanel() {
    if (m_pTaskPane)
        m_pTaskPane->ShowActivePanel();
}

QObject* CMainFrame::EmptyTextPanel() {
    // The cast gives null for a panel of another kind as well as for no panel. Those cases and a
    // panel not yet initialised return null; otherwise its text is emptied first, so the caller
    // starts with a blank panel.
    auto* text = m_pTaskPane ? qobject_cast<CDlgText*>(m_pTaskPane->GetPanel(TASK_PANEL_ADD_TEXT)) : nullptr;
    if (!text || !text->IsInitialized())
        return nullptr;
    text->EmptyText();
    return text;
}

bool CMainFrame::IsSizePanelActive() {
    // Without a task pane the answer is false, so callers need no test of their own.
    return m_pTaskPane && m_pTaskPane->IsSizePanelActive();
}

void CMainFrame::SetFrameProgress(long value) {
    m_pProgress->SetProgress(value);
}

QIcon CMainFrame::GetKindIcon(int resourceId) {
    return g_oResourceManager.GetIcon(resourceId);
}

void CMainFrame::BringToFront(const QByteArray& activationToken) {
    // The token is handed on unread. Some window systems let a window come to the front only with
    // a token from the program that had the user's attention.
    RaiseWindowForHandOver(this, activationToken);
}
