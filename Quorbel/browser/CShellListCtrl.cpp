// The file list's structure: its views over one model and selection, its items, and the messages
// its items send it.
#include "Quorbel/browser/CShellListCtrl.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStackedLayout>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CFolderWatcher.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/IShellListDropTarget.h"
#include "Quorbel/browser/ListCellDrawer.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/CItemFile.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/taskpane/CDBSetWnd.h"
#include "Quorbel/ui/CMouseGesture.h"
#include "Quorbel/workers/CProcessManager.h"
#include "Quorbel/workers/CSaveManager.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/image/CxImage.h"
#include "platform/shell/ShellIcons.h"

namespace {

// "Arial" 16 / 5 / 300 of the small font, or the closest family the system has.
QFont SmallFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    font.setWeight(QFont::Light);
    return font;
}

} // namespace

CShellListCtrl::CShellListCtrl(QWidget* parent)
    : QWidget(parent), m_pModel(new CShellListModel(this)),
      m_pSelection(new QItemSelectionModel(m_pModel, this)), m_pGrid(new CShellGridView(this)),
      m_pReport(new CShellReportView(this)), m_pViews(new QStackedLayout(this)),
      m_pCellDrawer(std::make_unique<ThumbCellDrawer>(this)), m_pDrawer(m_pCellDrawer.get()),
      m_nFilterMask(quint32(theSettings.m_nFilter)),
      m_fAspect(theSettings.m_nThumbLandscape ? 0.75f : 4.0f / 3.0f), m_nSpacing(theSettings.m_nThumbSpacing),
      m_normalFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont)), m_boldFont(m_normalFont),
      m_smallFont(SmallFont()) {
    setObjectName(QStringLiteral("ShellList"));
    m_boldFont.setWeight(QFont::Bold);
    m_pViews->setContentsMargins(0, 0, 0, 0);
    m_pViews->addWidget(m_pGrid);
    m_pViews->addWidget(m_pReport);
    AttachView(m_pGrid, true);
    // The list's focus is its shown view's, which takes the keys.
    setFocusProxy(m_pGrid);
    const bool fullRow =
        theSettings.GetSetting(QStringLiteral("ViewDetail"), QStringLiteral("FullRowSelect"), 1) != 0;
    m_pReport->setSelectionBehavior(fullRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_pReport->setAlternatingRowColors(false);
    m_bShowGridLines =
        theSettings.GetSetting(QStringLiteral("ViewDetail"), QStringLiteral("ShowGridLines"), 0) != 0;
    m_pViews->setCurrentWidget(m_pGrid);
    RebuildImageLists();
    ApplyColorScheme();
    // The list's own mouse handling sees only what the gesture trackers, installed after it and
    // so asked first, leave.
    m_pGrid->viewport()->installEventFilter(this);
    m_pReport->viewport()->installEventFilter(this);
    // Right-button gestures over either view, with the browser's gesture list.
    const bool gestures = theSettings.m_nRMouseGesture[CSettings::GESTURE_BROWSER] != 0;
    for (QAbstractScrollArea* view :
         {static_cast<QAbstractScrollArea*>(m_pGrid), static_cast<QAbstractScrollArea*>(m_pReport)})
        new CMouseGestureFilter(gestures, &theSettings.m_gestureList[CSettings::GESTURE_BROWSER], view);
    ConnectOpenGestures();
    ConnectLabelClick();
    m_pDBSetWnd = new CDBSetWnd(this, this);
    m_pDropTarget = std::make_unique<IShellListDropTarget>(this);
    InstallInputFilter();
    MapListCommands();
    if (!LoadColumns())
        SetDefaultColumns();
    QHeaderView* header = m_pReport->header();
    connect(header, &QHeaderView::sectionResized, this, [this] { OnHeaderSectionResized(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { OnHeaderSectionMoved(); });
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // A header made again (the report view shown, a reset of the model) takes the set's widths.
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { ApplyColumnsToHeader(); });
    connect(m_pSelection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnFocusChanged(current.isValid() ? current.row() : -1); });
    connect(m_pSelection, &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionStateChanged(); });
}

CShellListCtrl::~CShellListCtrl() {
    OnDestroy();
    // Nothing may be posted to a list that is going.
    m_pWatcher.reset();
    // The views outlive this part of the list and would ask the model, which asks the list.
    disconnect(m_pReport->header(), nullptr, this, nullptr);
    disconnect(m_pSelection, nullptr, this, nullptr);
    m_pReport->setModel(nullptr);
    m_pGrid->setModel(nullptr);
    DeleteSource();
    ClearHistory();
    ClearColumns();
}

void CShellListCtrl::ApplyColorScheme() {
    DrawObjects& draw = m_draw;
    draw.outerBound = ColorOf(theSettings.m_crOuterBound);
    draw.hiliOuterBound = ColorOf(theSettings.m_crHiliOuterBound);
    draw.hoverOuterBound = ColorOf(theSettings.m_crHoverOuterBound);
    draw.hiliBackground = ColorOf(theSettings.m_crHiliBackground);
    draw.innerBound = ColorOf(theSettings.m_crInnerBound);
    draw.infoText = ColorOf(theSettings.m_crInfoText);
    draw.mark = ColorOf(theSettings.m_crMark);
    draw.outerBoundPen = QPen(draw.outerBound, 1);
    draw.outerBoundPen2 = QPen(draw.outerBound, 2);
    draw.hiliOuterBoundPen = QPen(draw.hiliOuterBound, 1);
    draw.hiliOuterBoundBrush = QBrush(draw.hiliOuterBound);
    draw.hoverOuterBoundPen = QPen(draw.hoverOuterBound, 1);
    draw.hiliBackgroundBrush = QBrush(draw.hiliBackground);
    draw.innerBoundPen = QPen(draw.innerBound, 1);
    draw.markPen2 = QPen(draw.mark, 2);
    draw.markPen = QPen(draw.mark, 1);
    QPalette palette = m_pGrid->viewport()->palette();
    palette.setColor(QPalette::Base, ColorOf(theSettings.m_crBackground));
    palette.setColor(QPalette::Window, ColorOf(theSettings.m_crBackground));
    palette.setColor(QPalette::Text, ColorOf(theSettings.m_crText));
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_pGrid), static_cast<QAbstractItemView*>(m_pReport)}) {
        view->setPalette(palette);
        view->viewport()->setPalette(palette);
        view->viewport()->update();
    }
}

QList<CMouseGesture*> CShellListCtrl::GestureTrackers() const {
    QList<CMouseGesture*> trackers;
    for (QObject* view : {static_cast<QObject*>(m_pGrid), static_cast<QObject*>(m_pReport)})
        for (QObject* child : view->children())
            if (auto* filter = dynamic_cast<CMouseGestureFilter*>(child))
                trackers << &filter->Gesture();
    return trackers;
}

QColor CShellListCtrl::ColorOf(COLORREF color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QColor CShellListCtrl::BackgroundColor() const {
    return m_pGrid->viewport()->palette().color(QPalette::Base);
}

void CShellListCtrl::DeleteSource() {
    ReleaseFilmstrip();
    StopThumbnailJob();
    m_pModel->SetCount(0);
    CThumbManager::ReleaseAfterLeftWorkers(std::unique_ptr<CItemFolder>(std::exchange(m_pSource, nullptr)));
}

void CShellListCtrl::AttachView(QAbstractItemView* view, bool attach) {
    if (!attach) {
        view->setModel(nullptr);
        return;
    }
    view->setModel(m_pModel);
    // setModel made a selection model of the view's own; the list's one is shared instead.
    delete view->selectionModel();
    view->setSelectionModel(m_pSelection);
}

QWidget* CShellListCtrl::ActiveView() const {
    return m_pViews->currentWidget();
}

// --- Items ---

CItemFile* CShellListCtrl::GetItemAt(int index) const {
    return m_pSource ? m_pSource->GetItemAt(index) : nullptr;
}

CItemFile* CShellListCtrl::FindItemByName(const QString& name) const {
    return m_pSource ? m_pSource->FindItemByName(name) : nullptr;
}

int CShellListCtrl::GetItemCount() const {
    return m_pModel->rowCount();
}

void CShellListCtrl::SetItemCountFromSource() {
    m_pModel->SetCount(m_pSource ? m_pSource->GetCount() : 0);
    CalcItemLayout();
    m_pGrid->updateGeometries();
    DropGoneFromPanes();
    emit entriesChanged();
}

// --- Selection ---

QList<std::pair<int, int>> CShellListCtrl::GetSelectedRuns() const {
    // The report view selects whole rows, so a row may stand in more than one range. The ranges
    // are sorted and joined, never the rows themselves: the window's command states ask this
    // several times a second, for a selection of every entry too.
    QList<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : m_pSelection->selection())
        ranges.append({range.top(), range.bottom()});
    std::sort(ranges.begin(), ranges.end());
    QList<std::pair<int, int>> runs;
    for (const auto& [top, bottom] : ranges) {
        if (!runs.isEmpty() && top <= runs.last().second + 1)
            runs.last().second = std::max(runs.last().second, bottom);
        else
            runs.append({top, bottom});
    }
    return runs;
}

QList<int> CShellListCtrl::GetSelectedPositions() const {
    QList<int> positions;
    for (const auto& [first, last] : GetSelectedRuns())
        for (int row = first; row <= last; ++row)
            positions.append(row);
    return positions;
}

bool CShellListCtrl::IsPositionSelected(int position) const {
    return m_pSelection->isSelected(m_pModel->index(position, 0));
}

int CShellListCtrl::GetFocusedPosition() const {
    const QModelIndex current = m_pSelection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CShellListCtrl::SetFocusedPosition(int position) {
    m_pSelection->setCurrentIndex(m_pModel->index(position), QItemSelectionModel::NoUpdate);
}

void CShellListCtrl::EnsureVisible(int position) {
    const QModelIndex index = m_pModel->index(position);
    if (!index.isValid())
        return;
    // Only the view shown: the tree view lays out every row before it scrolls.
    if (ActiveView() == m_pReport)
        m_pReport->scrollTo(index);
    else
        m_pGrid->scrollTo(index);
}

void CShellListCtrl::ClearSelection() {
    m_pSelection->clearSelection();
}

QString CShellListCtrl::SelectedName() const {
    const QList<int> selected = GetSelectedPositions();
    CItemFile* item = selected.size() == 1 ? GetItemAt(selected.first()) : nullptr;
    return item ? item->GetFileName() : QString();
}

LPITEMIDLIST CShellListCtrl::GetCurrentPidl() const {
    return m_pSource && m_pSource->GetFolderList() ? g_oShellHelper.CopyITEMID(m_pSource->GetFolderList())
                                                   : nullptr;
}

// --- Owner of the items ---

bool CShellListCtrl::event(QEvent* event) {
    return DispatchMessageEvent(event, this) || QWidget::event(event);
}

bool CShellListCtrl::IsItemFocused(int position) {
    return position >= 0 && GetFocusedPosition() == position;
}

LRESULT CShellListCtrl::OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<CItemFile*>(wParam);
    auto* picture = reinterpret_cast<CxImage*>(lParam);
    switch (code) {
    case UM_ITEM_UPDATED:
        OnItemUpdated(int(wParam));
        return 0;
    case UM_SET_ITEM_THUMB:
    case UM_SET_ITEM_IMAGE:
        item = GetItemAt(int(wParam));
        [[fallthrough]];
    case UM_SET_ITEM_THUMB_PTR:
    case UM_SET_ITEM_IMAGE_PTR:
        // The sender counts the picture delivered whether or not an item takes it.
        if (!item)
            delete picture;
        else if (code == UM_SET_ITEM_THUMB || code == UM_SET_ITEM_THUMB_PTR)
            item->SetThumbnail(picture, true);
        else
            item->SetImage(picture);
        return 0;
    case UM_GET_THUMB_SIZE:
        if (auto* size = reinterpret_cast<QSize*>(wParam))
            *size = m_thumbSize;
        return 0;
    case UM_GET_THUMB_SIZE_EX:
        if (auto* request = reinterpret_cast<ThumbSizeRequest*>(wParam)) {
            request->mode = 0;
            request->width = m_thumbSize.width();
            request->height = m_thumbSize.height();
        }
        return 0;
    case UM_RELOAD_COLUMNS:
        SaveColumns();
        return 0;
    case UM_SAVE_ASK_FILENAME:
        return OnSaveAskFileName(reinterpret_cast<QString*>(wParam));
    case UM_SAVE_DONE:
        return OnSaveDone(reinterpret_cast<QStringList*>(wParam));
    case UM_SET_ITEM_WORK_IMAGE:
        if (item)
            item->SetCurrentImage(picture, true);
        return 0;
    case UM_SET_ITEM_THUMB_STATE:
        if (item)
            item->SetThumbBitmap(lParam != 0);
        return 0;
    case UM_UPDATE_VIEWS:
        UpdateViews(UINT(wParam), reinterpret_cast<CItemFile*>(lParam));
        return 0;
    case UM_FOLDER_CHANGED:
        RefreshFolder();
        // Sub-folders that another program made or removed here change the folder tree too.
        RefreshFolderTreeNode();
        return 0;
    case UM_RESTART_FOLDER_WATCH:
        StartFolderWatch();
        return 0;
    case WM_COMMAND:
        // A command posted to the list (the options' refresh of every tab) runs from the event loop.
        return RouteCommand(UINT(wParam & 0xFFFF)) ? 1 : 0;
    default:
        return 0;
    }
}

void CShellListCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    CalcItemLayout();
    m_pGrid->updateGeometries();
    // Not while a folder is being loaded.
    if (m_bFullClient && !m_bRetrieving)
        FitThumbnailsToClient(true);
}
