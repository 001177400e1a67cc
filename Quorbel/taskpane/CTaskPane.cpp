/*
 * Runs a dockable pane of task pages, of which one is on show, with a title, a page menu and Back,
 * Forward and Home over a history of page indexes. OnCreate builds empty pages; a panel's window
 * is created the first time ShowActivePanel needs it and is refreshed from the selection on later
 * calls. Requests by panel id go through ShowPanel, which sets the tab or mode of a shared page
 * before switching, while the menu and history go by page index. Showing a page or hiding the pane
 * also switches off picture tools that no longer belong.
 */
#include "Quorbel/taskpane/CTaskPane.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "QBUtils/LangHelper.h"
#include "QBUtils/Settings.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/picture/CImageWnd.h"
#include "Quorbel/shell/MainFrame.h"
#include "Quorbel/shell/WorkView.h"
#include "Quorbel/taskpane/CDlgBC.h"
#include "Quorbel/taskpane/CDlgCanvasSize.h"
#include "Quorbel/taskpane/CDlgCaption.h"
#include "Quorbel/taskpane/CDlgCapture.h"
#include "Quorbel/taskpane/CDlgCrop.h"
#include "Quorbel/taskpane/CDlgDB.h"
#include "Quorbel/taskpane/CDlgEdit.h"
#include "Quorbel/taskpane/CDlgExport.h"
#include "Quorbel/taskpane/CDlgExposure.h"
#include "Quorbel/taskpane/CDlgGamma.h"
#include "Quorbel/taskpane/CDlgHSL.h"
#include "Quorbel/taskpane/CDlgRF.h"
#include "Quorbel/taskpane/CDlgRGB.h"
#include "Quorbel/taskpane/CDlgRemoveRedEye.h"
#include "Quorbel/taskpane/CDlgRename.h"
#include "Quorbel/taskpane/CDlgResize.h"
#include "Quorbel/taskpane/CDlgStart.h"
#include "Quorbel/taskpane/CDlgText.h"
#include "Quorbel/taskpane/CFilePropertyPage.h"
#include "Quorbel/taskpane/CQBPropertyGridCtrl.h"
#include "Quorbel/taskpane/CSendToFolderDlg.h"
#include "Quorbel/taskpane/CTaskPanelDlg.h"
#include "Quorbel/workers/CEffectsManager.h"
#include "platform/Controls.h"

namespace {

// The pages in the order they are added: the id that names each (the Properties page by its file
// tab, the copy/move page by copy mode), its title and its panel's template.
struct PageEntry {
    int id;
    const char* titleKey;
    const char* title;
    UINT templateId;
};

// A row's position becomes its page index, since OnCreate adds the pages in this order. Start has
// to stay first, because OnCreate and GoHome both ask for page 0.
constexpr PageEntry kPageEntries[] = {
    {TASK_PANEL_START, "ID_START", "Start", 372},
    {TASK_PANEL_PROPERTIES, "ID_PROPERTIES", "Properties", 0},
    {TASK_PANEL_RENAME, "ID_RENAME", "Rename", 352},
    {TASK_PANEL_COPY_TO_FOLDER, "ID_CMTO_FOLDER", "Copy or Move to Folder", 353},
    {TASK_PANEL_EXPORT, "ID_EXPORT", "Export", 375},
    {TASK_PANEL_EDIT_IMAGE, "ID_EDIT_IMAGE", "Edit Image", 373},
    {TASK_PANEL_EXPOSURE, "ID_EXPOSURE", "Exposure", 374},
    {TASK_PANEL_ROTATE_FLIP, "ID_ROTATE_AND_FLIP", "Rotate and Flip", 363},
    {TASK_PANEL_ADD_TEXT, "ID_ADD_TEXT", "Add Text", 377},
    {TASK_PANEL_RESIZE, "ID_RESIZE", "Resize", 364},
    {TASK_PANEL_CANVAS_SIZE, "ID_CANVAS_RESIZE", "Canvas Resize", 365},
    {TASK_PANEL_CROP, "ID_CROP", "Crop", 366},
    {TASK_PANEL_BRIGHTNESS_CONTRAST, "ID_BC", "Brightness / Contrast", 360},
    {TASK_PANEL_RGB, "ID_RGB", "RGB", 361},
    {TASK_PANEL_HSL, "ID_HSL", "Hue / Saturation / Light", 362},
    {TASK_PANEL_GAMMA, "ID_GAMMA", "Gamma", 400},
    {TASK_PANEL_RED_EYE, "ID_RER", "Red Eye Reduction", 371},
    {TASK_PANEL_PHOTO_EFFECTS, "ID_PHOTO_EFFECTS", "Photo Effects", 441},
    {TASK_PANEL_SCREEN_CAPTURE, "ID_SCREEN_CAPTURE", "Screen Capture", 324},
};

constexpr UINT kCatalogueTemplate = 446;
constexpr QSize kMinimumClient(120, 120);
constexpr int kCaptionStripHeight = 30;
// What the Properties tabs leave of the page's height (the page's own margins within it).
constexpr int kTabsMargin = 10;

const PageEntry* EntryOf(int id) {
    for (const PageEntry& entry : kPageEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The page that shows a TaskPanelId: the Properties page both tabs, the copy/move page both modes.
int PageIdOf(int id) {
    // Two ids have no row in the table and are mapped to the page they share before the lookup. An
    // id that is neither mapped nor in the table gives -1, for which PageOfPanel finds no page.
    if (id == TASK_PANEL_ORGANIZE)
        return TASK_PANEL_PROPERTIES;
    if (id == TASK_PANEL_MOVE_TO_FOLDER)
        return TASK_PANEL_COPY_TO_FOLDER;
    return EntryOf(id) ? id : -1;
}

QString TaskPaneText(const char* key, const char* text) {
    return GetLangText(QLatin1String(key), QStringLiteral("TASKPANE"), QLatin1String(text));
}

CImageWnd* ActiveImageWindow() {
    // Null unless there is a main frame with an active work view in mode 2, so callers must test
    // the result.
    CWorkView* view = g_pMainFrame ? g_pMainFrame->GetActiveWorkView() : nullptr;
    return view && view->GetMode() == 2 ? view->GetImageWnd() : nullptr;
}

} // namespace

// The panels are only constructed here, without a window or a parent. That lets their state be set
// early, as ApplyPageChoice does with the move mode, but the destructor has to delete them itself.
CTaskPane::CTaskPane(UINT id, const QString& caption, QWidget* parent)
    : CQBDockablePane(id, caption, parent), m_pDlgStart(new CDlgStart), m_pDlgRename(new CDlgRename),
      m_pSendToFolderDlg(new CSendToFolderDlg), m_pDlgRF(new CDlgRF), m_pDlgResize(new CDlgResize),
      m_pDlgCanvasSize(new CDlgCanvasSize), m_pDlgCrop(new CDlgCrop), m_pDlgBC(new CDlgBC),
      m_pDlgRGB(new CDlgRGB), m_pDlgHSL(new CDlgHSL), m_pDlgGamma(new CDlgGamma),
      m_pDlgRemoveRedEye(new CDlgRemoveRedEye), m_pDlgEdit(new CDlgEdit), m_pDlgExposure(new CDlgExposure),
      m_pDlgExport(new CDlgExport), m_pDlgCapture(new CDlgCapture), m_pDlgCaption(new CDlgCaption),
      m_pDlgDB(new CDlgDB), m_pDlgText(new CDlgText) {}

CTaskPane::~CTaskPane() {
    // The previews' worker reads the tool boxes' buttons, and a job may read the sample.
    m_pEffectsManager.reset();
    m_pSampleItem.reset();
    // The file page exists only once the Properties tabs have been made. Its worker is stopped
    // before the panels are deleted.
    if (m_pFilePage)
        m_pFilePage->Worker().Stop();
    // The catalogue panel's tab goes with it, which would make the tabs announce another one.
    if (m_pTabProperties)
        m_pTabProperties->disconnect(this);
    // The panels without a window have no parent; those with one go from their pages here too.
    for (CTaskPanelDlg* panel :
         {m_pDlgStart, m_pDlgRename, static_cast<CTaskPanelDlg*>(m_pSendToFolderDlg), m_pDlgRF, m_pDlgResize,
          m_pDlgCanvasSize, m_pDlgCrop, m_pDlgBC, m_pDlgRGB, m_pDlgHSL, m_pDlgGamma, m_pDlgRemoveRedEye,
          m_pDlgEdit, m_pDlgExposure, m_pDlgExport, m_pDlgCapture, m_pDlgCaption, m_pDlgDB, m_pDlgText})
        delete panel;
}

int CTaskPane::OnCreate() {
    auto* client = new QWidget(this);
    // A minimum of its own: the docking layouts store the panes' minimum sizes, which the bar's
    // would change once it is first laid out.
    client->setMinimumSize(kMinimumClient);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QToolBar(client);
    m_pNavigationBar = bar;
    bar->setObjectName(QStringLiteral("TaskPaneNavigation"));
    bar->setIconSize(QSize(16, 16));
    m_pBack = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-previous"), style()->standardIcon(QStyle::SP_ArrowBack)),
        tr("Back"), this, [this] { GoBack(); });
    m_pForward = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-next"), style()->standardIcon(QStyle::SP_ArrowForward)),
        tr("Forward"), this, [this] { GoForward(); });
    m_pHome = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-home"), style()->standardIcon(QStyle::SP_DirHomeIcon)),
        tr("Home"), this, [this] { GoHome(); });
    m_pPageMenu = new QMenu(bar);
    auto* pageList = new QToolButton(bar);
    pageList->setObjectName(QStringLiteral("TaskPanePages"));
    pageList->setIcon(
        QIcon::fromTheme(QStringLiteral("view-list"), style()->standardIcon(QStyle::SP_FileDialogListView)));
    pageList->setToolTip(tr("Other Tasks"));
    pageList->setMenu(m_pPageMenu);
    pageList->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(pageList);
    column->addWidget(bar);
    // The page's title on a row of its own under the buttons, where a long one has room.
    m_pTitle = new QLabel(client);
    m_pTitle->setObjectName(QStringLiteral("TaskPaneTitle"));
    QFont bold = m_pTitle->font();
    bold.setBold(true);
    m_pTitle->setFont(bold);
    m_pTitle->setContentsMargins(6, 2, 6, 4);
    m_pTitle->setWordWrap(true);
    column->addWidget(m_pTitle);

    m_pStack = new QStackedWidget(client);
    column->addWidget(m_pStack, 1);
    setWidget(client);

    // The stack, menu, title and navigation actions must exist by now, as AddPage and
    // UpdateNavigation use them without a test. Page 0 is only selected here; its panel gets its
    // window when the pane is shown.
    m_strMultiValues = TaskPaneText("ID_MULTI_VALUES", "(Multiple Values)");
    for (const PageEntry& entry : kPageEntries)
        AddPage(entry.id, TaskPaneText(entry.titleKey, entry.title));
    SetActivePage(0);
    ApplyColors();
    return 0;
}

// --- Pages and navigation ---

int CTaskPane::AddPage(int id, const QString& title) {
    auto* area = new QScrollArea(m_pStack);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    auto* groups = new QVBoxLayout(content);
    groups->setContentsMargins(4, 4, 4, 4);
    // The stretch stays the last item of the page, so that groups gather at the top. AddTaskGroup
    // counts on it when it works out where to insert.
    groups->addStretch(1);
    area->setWidget(content);
    // The stack, m_pages and the menu each gain one entry per call and so share one index. The
    // menu action keeps that index, and UpdateNavigation ticks entries by it, so the three must
    // not be reordered separately.
    const int page = m_pStack->addWidget(area);
    m_pages.append({id, title, area, groups});
    QAction* entry = m_pPageMenu->addAction(title, this, [this, page] { ShowPage(page); });
    entry->setCheckable(true);
    return page;
}

QString CTaskPane::GetPageTitle(int page) const {
    return page >= 0 && page < m_pages.size() ? m_pages[page].title : QString();
}

QScrollArea* CTaskPane::GetPageArea(int page) const {
    return page >= 0 && page < m_pages.size() ? m_pages[page].area : nullptr;
}

// Returns the index of the page that shows the panel id, or -1. Organize and Properties give the
// same index, as do the copy and move ids.
int CTaskPane::PageOfPanel(int id) const {
    const int pageId = PageIdOf(id);
    for (int page = 0; page < m_pages.size(); ++page)
        if (m_pages[page].id == pageId)
            return page;
    return -1;
}

void CTaskPane::SetActivePage(int page) {
    // Choosing the page on show again adds no history entry and leaves the entries ahead for
    // Forward.
    if (page == m_nActivePage)
        return;
    // A new page drops whatever lay ahead of the current position. With history 0, 2, 5 and
    // position 1, going to page 7 keeps 0, 2 and appends 7, which leaves position 2 and nothing
    // for Forward.
    m_history = m_history.mid(0, m_nHistoryPos + 1);
    m_history.append(page);
    m_nHistoryPos = int(m_history.size()) - 1;
    ActivatePage(page);
}

// Changes the page without touching the history, which is why GoBack and GoForward call it
// directly. It does not refresh the panel either; callers follow it with ShowActivePanel where
// that is wanted.
void CTaskPane::ActivatePage(int page) {
    m_nActivePage = page;
    m_pStack->setCurrentIndex(page);
    UpdateNavigation();
}

void CTaskPane::UpdateNavigation() {
    m_pBack->setEnabled(m_nHistoryPos > 0);
    m_pForward->setEnabled(m_nHistoryPos + 1 < m_history.size());
    const QList<QAction*> entries = m_pPageMenu->actions();
    for (int page = 0; page < entries.size(); ++page)
        entries[page]->setChecked(page == m_nActivePage);
    // Once the tabs exist the title also names the tab, so it is rebuilt from the current one.
    // Before that the page's plain title is shown.
    if (m_pages.value(m_nActivePage).id == TASK_PANEL_PROPERTIES && m_pTabProperties)
        SetPropertiesTitle();
    else
        m_pTitle->setText(GetPageTitle(m_nActivePage));
}

bool CTaskPane::GoBack() {
    if (m_nHistoryPos <= 0)
        return false;
    // Only the position moves, so the page being left remains available to Forward. The history
    // holds page indexes and not panel ids, so a shared page comes back with the tab or mode it
    // had last.
    ActivatePage(m_history[--m_nHistoryPos]);
    OnActivateTasksPanePage();
    return true;
}

bool CTaskPane::GoForward() {
    if (m_nHistoryPos + 1 >= m_history.size())
        return false;
    ActivatePage(m_history[++m_nHistoryPos]);
    OnActivateTasksPanePage();
    return true;
}

void CTaskPane::GoHome() {
    ShowPage(0);
}

void CTaskPane::ShowPage(int page) {
    if (page < 0 || page >= m_pages.size())
        return;
    SetActivePage(page);
    // Needed even when the page was already on show. Its menu entry is checkable, so clicking it
    // clears the tick, and SetActivePage returns early in that case without restoring it.
    UpdateNavigation();
    OnActivateTasksPanePage();
}

void CTaskPane::OnActivateTasksPanePage() {
    ShowActivePanel();
}

QWidget* CTaskPane::AddTaskGroup(int page, const QString& title) {
    if (page < 0 || page >= m_pages.size())
        return nullptr;
    auto* group = new QWidget;
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        auto* caption = new QLabel(title, group);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        rows->addWidget(caption);
    }
    QVBoxLayout* groups = m_pages[page].groups;
    // Inserts just before the closing stretch. With two groups on the page the layout counts 3
    // items, so the new group goes in at index 2, below the others. The layout also gives the
    // group its parent.
    groups->insertWidget(groups->count() - 1, group);
    return group;
}

void CTaskPane::HostWindow(QWidget* group, QWidget* window, int height) {
    window->setFixedHeight(height);
    group->layout()->addWidget(window);
    window->show();
    m_groupWindows.append(window);
}

// --- Switching ---

void CTaskPane::ShowPanel(int id, bool refresh) {
    const int page = PageOfPanel(id);
    if (page < 0) {
        // No page of that id: the page on show stays as it is.
        if (refresh)
            ShowActivePanel();
        return;
    }
    // The tab or mode has to be set before the refresh, because ShowActivePanel asks
    // GetActivePanelId which panel is meant. A request for Organize from the Start page sets tab 1
    // first, and the switch then refreshes the catalogue panel instead of the file tab.
    ApplyPageChoice(id);
    if (page != m_nActivePage) {
        SetActivePage(page);
        ShowActivePanel();
        return;
    }
    // The page is already on show. The two shared pages are refreshed regardless, since their tab
    // or mode may just have changed; other pages only when the caller asks for it.
    const int pageId = m_pages[page].id;
    if (refresh || pageId == TASK_PANEL_COPY_TO_FOLDER || pageId == TASK_PANEL_PROPERTIES)
        ShowActivePanel();
}

void CTaskPane::ApplyPageChoice(int id) {
    // The switch goes by page while the choice is read from the original id. The move id therefore
    // lands on the copy page's case and sets move mode, and the copy id sets copy mode again.
    switch (PageIdOf(id)) {
    case TASK_PANEL_COPY_TO_FOLDER:
        m_pSendToFolderDlg->SetMoveMode(id == TASK_PANEL_MOVE_TO_FOLDER);
        break;
    case TASK_PANEL_PROPERTIES:
        SelectPropertiesTab(id == TASK_PANEL_ORGANIZE ? 1 : 0);
        break;
    default:
        break;
    }
}

int CTaskPane::GetActivePanelId() const {
    // Reverses PageIdOf: a shared page is resolved to one of its two ids by the current tab or
    // mode. With no valid active page the answer is Start.
    switch (const int id = m_pages.value(m_nActivePage, {TASK_PANEL_START, {}, nullptr, nullptr}).id) {
    case TASK_PANEL_PROPERTIES:
        return m_nPropertiesTab == 1 ? TASK_PANEL_ORGANIZE : TASK_PANEL_PROPERTIES;
    case TASK_PANEL_COPY_TO_FOLDER:
        return m_pSendToFolderDlg->IsCopyMode() ? TASK_PANEL_COPY_TO_FOLDER : TASK_PANEL_MOVE_TO_FOLDER;
    default:
        return id;
    }
}

bool CTaskPane::IsSizePanelActive() const {
    const int id = GetActivePanelId();
    return id == TASK_PANEL_RESIZE || id == TASK_PANEL_CANVAS_SIZE || id == TASK_PANEL_CROP;
}

// The Properties id gives null, because the file tab is a property grid and not a panel.
// ShowActivePanel deals with that tab before it gets here.
CTaskPanelDlg* CTaskPane::GetPanel(int id) const {
    switch (id) {
    case TASK_PANEL_START:
        return m_pDlgStart;
    case TASK_PANEL_ORGANIZE:
        return m_pDlgDB;
    case TASK_PANEL_RENAME:
        return m_pDlgRename;
    case TASK_PANEL_COPY_TO_FOLDER:
    case TASK_PANEL_MOVE_TO_FOLDER:
        return m_pSendToFolderDlg;
    case TASK_PANEL_EDIT_IMAGE:
        return m_pDlgEdit;
    case TASK_PANEL_EXPOSURE:
        return m_pDlgExposure;
    case TASK_PANEL_ROTATE_FLIP:
        return m_pDlgRF;
    case TASK_PANEL_ADD_TEXT:
        return m_pDlgText;
    case TASK_PANEL_RESIZE:
        return m_pDlgResize;
    case TASK_PANEL_CANVAS_SIZE:
        return m_pDlgCanvasSize;
    case TASK_PANEL_CROP:
        return m_pDlgCrop;
    case TASK_PANEL_BRIGHTNESS_CONTRAST:
        return m_pDlgBC;
    case TASK_PANEL_RGB:
        return m_pDlgRGB;
    case TASK_PANEL_HSL:
        return m_pDlgHSL;
    case TASK_PANEL_GAMMA:
        return m_pDlgGamma;
    case TASK_PANEL_RED_EYE:
        return m_pDlgRemoveRedEye;
    case TASK_PANEL_EXPORT:
        return m_pDlgExport;
    case TASK_PANEL_PHOTO_EFFECTS:
        return m_pDlgCaption;
    case TASK_PANEL_SCREEN_CAPTURE:
        return m_pDlgCapture;
    default:
        return nullptr;
    }
}

// --- The panel on show ---

void CTaskPane::ShowActivePanel() {
    if (m_nActivePage < 0)
        return;
    const int pageId = m_pages[m_nActivePage].id;
    if (pageId == TASK_PANEL_PROPERTIES) {
        // The tabs are made on first use. If that fails nothing is kept, and the next refresh
        // tries again.
        if (!m_pTabProperties && !CreatePropertiesTabs())
            return;
        if (m_nPropertiesTab == 0) {
            // The file tab's property grid leaves the picture window's tools as they are.
            m_pFilePage->Refresh();
            emit panelUpdated(TASK_PANEL_PROPERTIES);
            return;
        }
    }
    const int id = GetActivePanelId();
    CTaskPanelDlg* panel = GetPanel(id);
    if (!panel)
        return;
    // This runs once for each panel; a failed Create leaves it without a window, to be tried again
    // at the next refresh. The catalogue panel does not pass through here, as CreatePropertiesTabs
    // has already created it inside its tab.
    if (!panel->HasWindow()) {
        if (!panel->Create(panel->TemplateId(), this))
            return;
        QWidget* group = AddTaskGroup(m_nActivePage, QString());
        // The photo effects panel is only a strip of fixed height, with the tool box built after
        // it. Other panels keep the height they have after Create.
        HostWindow(group, panel, id == TASK_PANEL_PHOTO_EFFECTS ? kCaptionStripHeight : panel->height());
        if (id == TASK_PANEL_PHOTO_EFFECTS)
            BuildToolBox();
    }
    // The panel is brought up to date before panelUpdated is emitted, so listeners find its new
    // state. The picture tools are switched off after that.
    panel->UpdateFromSelection();
    emit panelUpdated(id);
    SwitchOffImageTools(id, false);
    if (id == TASK_PANEL_PHOTO_EFFECTS)
        ShowToolBoxPreviews();
}

void CTaskPane::SwitchOffImageTools(int pageId, bool hiding) {
    CImageWnd* window = ActiveImageWindow();
    if (!window)
        return;
    // Showing a page switches off the other pages' tools; hiding the pane the page's own.
    auto off = [pageId, hiding](int toolPage) { return hiding == (toolPage == pageId); };
    bool wasOn = false;
    // Showing the crop page makes off() false for crop and true for text and red eye, so crop
    // survives. Hiding the pane on the crop page reverses this and only crop is switched off.
    // Showing a page without a tool, such as Resize, switches off all three.
    if (off(TASK_PANEL_CROP) && window->IsCropOverlay()) {
        window->SetCropOverlay(false);
        wasOn = true;
    }
    if (off(TASK_PANEL_ADD_TEXT) && window->IsTextOverlay()) {
        window->SetTextOverlay(false);
        wasOn = true;
    }
    if (off(TASK_PANEL_RED_EYE) && window->IsEllipticSelection()) {
        window->SetEllipticSelection(false);
        window->SetSelectionAspect(-1.0, false);
        wasOn = true;
    }
    // If no tool was on, the selection in the picture is left alone.
    if (!wasOn)
        return;
    // Between the three pages the selection stays for the next tool.
    const bool toolPage =
        pageId == TASK_PANEL_CROP || pageId == TASK_PANEL_ADD_TEXT || pageId == TASK_PANEL_RED_EYE;
    // Going from Crop to Add Text keeps the selection. Going from Crop to Resize, or hiding the
    // pane, clears it.
    if (hiding || !toolPage)
        window->ClearSelection();
    window->repaint();
}

// --- Properties ---

bool CTaskPane::CreatePropertiesTabs() {
    auto* tabs = new QTabWidget(this);
    tabs->setTabPosition(QTabWidget::South);
    tabs->setDocumentMode(false);
    SetDlgCtrlID(tabs, 1);
    // The catalogue panel is created as a child of the new tabs before any member is set. On
    // failure m_pTabProperties is still null, which is what makes a later attempt possible.
    if (!m_pDlgDB->HasWindow() && !m_pDlgDB->Create(kCatalogueTemplate, tabs)) {
        delete tabs;
        return false;
    }
    m_pFilePage = new CFilePropertyPage(this);
    m_pPropertyGrid = m_pFilePage->Create(tabs, m_strMultiValues);
    tabs->addTab(m_pPropertyGrid, TaskPaneText("ID_FILE", "File"));
    tabs->addTab(m_pDlgDB, TaskPaneText("ID_ORGANIZE", "Organize"));
    // Takes up a tab chosen before the tabs existed. This and the addTab calls come before the
    // connect, since each may change the current tab and would otherwise start a refresh from
    // within ShowActivePanel.
    tabs->setCurrentIndex(m_nPropertiesTab);
    m_pTabProperties = tabs;
    connect(tabs, &QTabWidget::currentChanged, this, &CTaskPane::OnPropertiesTabChanged);
    // The colours set in OnCreate could not reach the grid and the tab row, which did not exist
    // then. ApplyColors finds them through m_pFilePage and m_pTabProperties, so both must be set
    // by now.
    ApplyColors();
    const int page = PageOfPanel(TASK_PANEL_PROPERTIES);
    HostWindow(AddTaskGroup(page, QString()), tabs, PropertiesTabHeight());
    // The tabs have a fixed height, so they follow the page only through this filter: eventFilter
    // sets the height anew when the viewport is resized.
    GetPageArea(page)->viewport()->installEventFilter(this);
    SetPropertiesTitle();
    return true;
}

int CTaskPane::PropertiesTabHeight() const {
    // A viewport 400 high leaves 390 for the tabs. One lower than the margin gives 0, as a
    // negative height must not reach setFixedHeight.
    return qMax(0, GetPageArea(PageOfPanel(TASK_PANEL_PROPERTIES))->viewport()->height() - kTabsMargin);
}

void CTaskPane::SelectPropertiesTab(int tab) {
    // Recorded even while there are no tabs; CreatePropertiesTabs reads it when it makes them.
    m_nPropertiesTab = tab;
    if (!m_pTabProperties)
        return;
    // The switch refreshes the panel itself; the tab's own change notice is for the user's clicks.
    const QSignalBlocker quiet(m_pTabProperties);
    // The block covers the tab widget's own signals and not those of its tab bar, so the visible
    // page still changes while OnPropertiesTabChanged is not called.
    m_pTabProperties->setCurrentIndex(tab);
    SetPropertiesTitle();
}

void CTaskPane::OnPropertiesTabChanged(int tab) {
    // Must come first, since ShowActivePanel reads the member to decide between the grid and the
    // catalogue panel.
    m_nPropertiesTab = tab;
    ShowActivePanel();
    SetPropertiesTitle();
}

void CTaskPane::SetPropertiesTitle() {
    const int page = PageOfPanel(TASK_PANEL_PROPERTIES);
    const QString tab =
        m_nPropertiesTab == 1 ? TaskPaneText("ID_ORGANIZE", "Organize") : TaskPaneText("ID_FILE", "File");
    // The combined title, such as "Properties - File", is stored with the page, so GetPageTitle
    // returns it too. The menu entry keeps the plain title it was given in AddPage. The label
    // changes only while this page is on show.
    m_pages[page].title = QStringLiteral("%1 - %2").arg(TaskPaneText("ID_PROPERTIES", "Properties"), tab);
    if (m_nActivePage == page)
        m_pTitle->setText(m_pages[page].title);
}

// --- Colours ---

void CTaskPane::ApplyColors() {
    const QColor background = CShellListCtrl::ColorOf(theSettings.m_crBackground);
    const QColor text = CShellListCtrl::ColorOf(theSettings.m_crText);
    QList<QWidget*> areas;
    for (const Page& page : std::as_const(m_pages))
        areas << page.area->widget();
    // The file tab's grid takes the scheme's colours; the tab row keeps the application's, which
    // its selected tab is drawn for.
    if (m_pFilePage)
        m_pFilePage->ApplyColors(background, text);
    if (m_pTabProperties) {
        QTabBar* row = m_pTabProperties->tabBar();
        QPalette own = QApplication::palette(row);
        // Setting each colour to the value it already has is not idle. It marks the role as set on
        // this widget, and so it wins over the scheme's colours that the row would otherwise
        // inherit from the page.
        for (QPalette::ColorRole role :
             {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                own.setColor(group, role, own.color(group, role));
        row->setPalette(own);
    }
    for (QWidget* area : std::as_const(areas)) {
        // Starting from the area's own palette leaves its other roles as they were. Child widgets
        // inherit the two colours unless they set their own.
        QPalette colours = area->palette();
        colours.setColor(QPalette::Window, background);
        colours.setColor(QPalette::WindowText, text);
        area->setPalette(colours);
        area->setAutoFillBackground(true);
    }
}

// --- Messages and window events ---

LRESULT CTaskPane::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    switch (code) {
    case UM_ITEMS_CHANGED:
        ShowActivePanel();
        return 0;
    case UM_TASKPANE_SHOWPANEL:
        // wParam is the panel id, and a non-zero lParam asks for a refresh even when its page is
        // already on show.
        ShowPanel(int(wParam), lParam != 0);
        return 0;
    default:
        return 0;
    }
}

bool CTaskPane::event(QEvent* event) {
    // Posted messages are offered to OnMessage first; an event the dispatcher does not take goes
    // on to the base class.
    return DispatchMessageEvent(event, this) || CQBDockablePane::event(event);
}

void CTaskPane::showEvent(QShowEvent* event) {
    CQBDockablePane::showEvent(event);
    // Brings the panel up to date each time the pane appears. The first time, this also creates
    // the window of the page that OnCreate selected.
    ShowActivePanel();
}

void CTaskPane::hideEvent(QHideEvent* event) {
    CQBDockablePane::hideEvent(event);
    // With hiding set, only the tool of the page on show is switched off, together with its
    // selection.
    if (m_nActivePage >= 0)
        SwitchOffImageTools(GetActivePanelId(), true);
}

// Neither case ends the handling: the event still goes to the base class and on to the widget. The
// tabs are resized at once, the tool boxes through a queued call.
bool CTaskPane::eventFilter(QObject* watched, QEvent* event) {
    // The Properties tabs fill their page's height whenever it changes.
    if (event->type() == QEvent::Resize && m_pTabProperties && !isMinimized() &&
        watched == GetPageArea(PageOfPanel(TASK_PANEL_PROPERTIES))->viewport())
        m_pTabProperties->setFixedHeight(PropertiesTabHeight());
    // The tool boxes' heights follow the width of their page, once its groups have the new width.
    if (event->type() == QEvent::Resize &&
        watched == GetPageArea(PageOfPanel(TASK_PANEL_PHOTO_EFFECTS))->widget())
        QMetaObject::invokeMethod(this, &CTaskPane::AdjustLayout, Qt::QueuedConnection);
    return CQBDockablePane::eventFilter(watched, event);
}

CTaskPane* TaskPaneOf(const QObject* panel) {
    // The search starts at the parent, so a panel that has no window yet, and hence no parent,
    // falls through to the main frame's pane. The result is null when there is no main frame
    // either.
    for (QObject* up = panel ? panel->parent() : nullptr; up; up = up->parent())
        if (auto* pane = qobject_cast<CTaskPane*>(up))
            return pane;
    return g_pMainFrame ? g_pMainFrame->GetTaskPane() : nullptr;
}
