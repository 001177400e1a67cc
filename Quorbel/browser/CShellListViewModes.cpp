// View modes, the thumbnail size and the cell geometry of the file list.
//
// The list draws every cell itself, so what the image lists of each mode give the views is only
// geometry: the thumbnail list is a cell of (width + 6) x (height + 44), the icon modes cells of
// 36 pixels, List and Details rows of 20, Tiles the 48-pixel icons. Every cell's rectangle is
// computed from its index and this geometry, so nothing is kept per item.
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QScrollBar>
#include <QStackedLayout>

#include "QBUtils/Settings.h"
#include "QBUtils/ShellHelper.h"
#include "Quorbel/browser/CShellListCtrl.h"
#include "Quorbel/browser/CShellListViews.h"
#include "Quorbel/browser/ThumbCellDrawer.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/workers/CThumbManager.h"
#include "platform/shell/ShellIcons.h"

namespace {

constexpr int kIconCell = 36;
constexpr int kSmallIconCell = 20;
constexpr int kTileIconCell = 48;
// The text beside a tile's picture and a List row's icon.
constexpr int kTileTextWidth = 240;
constexpr int kListTextWidth = 230;
constexpr int kTileGap = 6;
constexpr int kListColumnGap = 8;
// The room a name keeps beside its picture in the Name column of Thumbnails + Details (a
// column's default width), and the picture's margin there.
constexpr int kThumbNameWidth = 150;
constexpr int kThumbNamePictureMargin = 8;
// A thumbnail cell beyond the thumbnail's width and the image list cell's height.
constexpr QSize kThumbCellPad(30, 26);

// The cells are drawn by the view's viewport, which a repaint of the view itself leaves as it was.
void RepaintCells(QWidget* view) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        area->viewport()->update();
    else
        view->update();
}

bool IsReportMode(int mode) {
    return mode == CShellListCtrl::kThumbnailsDetails || mode == CShellListCtrl::kDetails;
}

} // namespace

// --- Image lists ---

void CShellListCtrl::SetThumbnailImageList(bool normal) {
    m_cellSize = QSize(m_thumbSize.width() + 6, m_thumbSize.height() + 44);
    if (normal)
        m_iconSpacing = QSize(kIconMargin + m_nSpacing + m_cellSize.width(),
                              kIconMargin + m_nSpacing + m_cellSize.height());
    m_imageListSize = m_cellSize;
}

void CShellListCtrl::RebuildImageLists() {
    switch (m_nViewMode) {
    case kThumbnails:
    case kThumbnailsTiles:
    case kFilestrip:
    case kNoViewMode:
        SetThumbnailImageList(true);
        break;
    case kThumbnailsDetails:
        SetThumbnailImageList(false);
        break;
    case kTiles: {
        // The shell's extra-large list (the version code is 11: every "7 or more" path holds).
        const ShellImageList* tiles = g_oShellHelper.GetTileImageList();
        m_imageListSize = tiles ? tiles->IconSize() : QSize(kTileIconCell, kTileIconCell);
        break;
    }
    case kIcons:
        m_iconSpacing = QSize(kIconMargin + m_nSpacing + kIconCell, kIconMargin + m_nSpacing + kIconCell);
        m_imageListSize = QSize(kIconCell, kIconCell);
        break;
    case kList:
    case kDetails:
        m_iconSpacing = QSize(kIconMargin + m_nSpacing + kIconCell, kIconMargin + m_nSpacing + kIconCell);
        m_imageListSize = QSize(kSmallIconCell, kSmallIconCell);
        break;
    default:
        break;
    }
}

// --- Cell geometry ---

void CShellListCtrl::ModeGeometry(QSize& bounds, QSize& pitch) const {
    switch (m_nViewMode) {
    case kIcons:
        pitch = m_iconSpacing;
        bounds = QSize(m_iconSpacing.width() - 12, kIconCell + 40);
        break;
    case kThumbnailsTiles:
        bounds = QSize(m_cellSize.width() + kTileTextWidth, m_cellSize.height());
        pitch = bounds + QSize(kTileGap, kTileGap);
        break;
    case kTiles:
        bounds = QSize(m_imageListSize.width() + 8 + kTileTextWidth, m_imageListSize.height() + 12);
        pitch = bounds + QSize(kTileGap, kTileGap);
        break;
    case kList:
        bounds = QSize(kSmallIconCell + 4 + kListTextWidth, kSmallIconCell + 2);
        pitch = bounds + QSize(kListColumnGap, 0);
        break;
    case kThumbnailsDetails:
    case kDetails:
        bounds = QSize(qMax(1, m_pReport->header()->length()), m_imageListSize.height() + 2);
        pitch = bounds;
        break;
    default: // the thumbnail cells of Thumbnails and Filestrip
        pitch = m_iconSpacing;
        // The picture area with its mat and shadow, the information line and the label's line.
        bounds =
            QSize(m_thumbSize.width() + kThumbCellPad.width(), m_cellSize.height() + kThumbCellPad.height());
        break;
    }
}

int CShellListCtrl::RowsPerColumn() const {
    QSize bounds;
    QSize pitch;
    ModeGeometry(bounds, pitch);
    return qMax(1, m_pGrid->viewport()->height() / qMax(1, pitch.height()));
}

QRect CShellListCtrl::ItemRect(int index) const {
    QSize bounds;
    QSize pitch;
    ModeGeometry(bounds, pitch);
    if (IsReportMode(m_nViewMode))
        return QRect(QPoint(0, index * pitch.height()), bounds);
    const QPoint margin((pitch.width() - bounds.width()) / 2, (pitch.height() - bounds.height()) / 2);
    int column = 0;
    int row = 0;
    if (m_nViewMode == kFilestrip) {
        column = index;
    } else if (m_nViewMode == kList) {
        const int rows = RowsPerColumn();
        column = index / rows;
        row = index % rows;
    } else {
        const int perRow = qMax(1, m_pGrid->viewport()->width() / pitch.width());
        column = index % perRow;
        row = index / perRow;
    }
    return QRect(QPoint(column * pitch.width(), row * pitch.height()) + margin, bounds);
}

// --- Layout cache ---

void CShellListCtrl::ResetItemLayout() {
    m_firstBounds = m_firstIcon = m_firstLabel = QRect();
    m_nItemsPerRow = 0;
    m_nPitchX = 0;
    m_nPitchY = 0;
    m_bMeasuringLayout = false;
    m_bLayoutMeasured = false;
}

QPoint CShellListCtrl::GetViewOrigin() const {
    if (ActiveView() != m_pReport)
        return m_pGrid->Origin();
    const int scrolled = m_pReport->verticalScrollBar()->value();
    return QPoint(m_pReport->header()->offset(),
                  m_pReport->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                      ? scrolled * m_pReport->RowHeight()
                      : scrolled);
}

void CShellListCtrl::CalcItemLayout() {
    const int count = GetItemCount();
    if (count == 0)
        return;
    // A gap that cannot be measured stays 0.
    ResetItemLayout();
    m_bMeasuringLayout = true;
    const bool report = IsReportMode(m_nViewMode) && m_pReport->model() == m_pModel;
    const QPoint origin = report ? GetViewOrigin() : QPoint();
    // The views' own cells, in content coordinates.
    auto cell = [&](int index) {
        return report ? m_pReport->RowBounds(index).translated(origin) : ItemRect(index);
    };
    m_firstBounds = cell(0);
    const CellParts parts = m_pCellDrawer->MeasureFirstItem();
    m_firstIcon = parts.icon.translated(m_firstBounds.topLeft());
    m_firstLabel = parts.label.translated(m_firstBounds.topLeft());
    m_nItemsPerRow = 1;
    while (m_nItemsPerRow < count && cell(m_nItemsPerRow).top() == m_firstBounds.top())
        ++m_nItemsPerRow;
    // The entry right of entry 0: List fills a column before the next. A list one column wide
    // has none, and the next entry below would give a gap of minus a cell.
    const int right = m_nViewMode == kList ? RowsPerColumn() : 1;
    if (right < count && cell(right).left() > m_firstBounds.left())
        m_nPitchX = cell(right).left() - (m_firstBounds.left() + m_firstBounds.width());
    if (count > m_nItemsPerRow)
        m_nPitchY = cell(m_nItemsPerRow).top() - (m_firstBounds.top() + m_firstBounds.height());
    m_bMeasuringLayout = false;
    m_bLayoutMeasured = true;
}

bool CShellListCtrl::GetItemRectFast(int index, int part, QRect& rect) const {
    // The position just after the last entry is computed like the others.
    if (index < 0 || index > GetItemCount())
        return false;
    QRect bounds;
    if (m_nViewMode == kList) {
        // List flows by columns, which entries per row do not describe.
        bounds = ItemRect(index);
    } else {
        const int perRow = qMax(1, m_nItemsPerRow);
        bounds = m_firstBounds.translated(index % perRow * (m_firstBounds.width() + m_nPitchX),
                                          index / perRow * (m_firstBounds.height() + m_nPitchY));
    }
    bounds.translate(-GetViewOrigin());
    // Icon and label keep their places in the cell as in entry 0's.
    const QPoint shift = bounds.topLeft() - m_firstBounds.topLeft();
    rect = part == 1 ? m_firstIcon.translated(shift) : part == 2 ? m_firstLabel.translated(shift) : bounds;
    return true;
}

int CShellListCtrl::GetFirstVisibleIndex() {
    int pitch = m_firstBounds.height() + m_nPitchY;
    if (pitch == 0) {
        CalcItemLayout();
        pitch = m_firstBounds.height() + m_nPitchY;
    }
    if (pitch <= 0)
        return 0;
    return qMax(0, GetViewOrigin().y() / pitch * m_nItemsPerRow);
}

// --- Modes ---

void CShellListCtrl::ApplyViewOfMode() {
    const bool report = IsReportMode(m_nViewMode);
    QWidget* focused = ActiveView();
    const bool hadFocus = focused && focused->hasFocus();
    if (report != (m_pReport->model() == m_pModel)) {
        AttachView(m_pReport, report);
        if (report)
            ApplyColumnsToHeader();
    }
    m_pViews->setCurrentWidget(report ? static_cast<QWidget*>(m_pReport) : m_pGrid);
    setFocusProxy(ActiveView());
    m_pGrid->setHorizontalScrollBarPolicy(
        m_nViewMode == kFilestrip || m_nViewMode == kList ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The strip is one row: a list lower than its cells scrolls sideways only.
    m_pGrid->setVerticalScrollBarPolicy(m_nViewMode == kFilestrip ? Qt::ScrollBarAlwaysOff
                                                                  : Qt::ScrollBarAsNeeded);
    FitNameColumnToThumbnails();
    if (report)
        m_pReport->doItemsLayout();
    m_pGrid->updateGeometries();
    if (hadFocus)
        ActiveView()->setFocus();
}

void CShellListCtrl::FitNameColumnToThumbnails() {
    QHeaderView* header = m_pReport->header();
    if (m_nViewMode != kThumbnailsDetails || header->count() == 0)
        return;
    const int needed = m_thumbSize.width() + kThumbNamePictureMargin + kThumbNameWidth;
    if (header->sectionSize(0) < needed)
        header->resizeSection(0, needed);
}

void CShellListCtrl::SetViewMode(int mode) {
    if (mode == m_nViewMode || mode < kThumbnails || mode > kDetails)
        return;
    const int previous = m_nViewMode;
    m_nViewMode = mode;
    RebuildImageLists();
    ApplyViewOfMode();
    CalcItemLayout();
    if (mode == kFilestrip || previous == kFilestrip)
        ShowFilmstrip(mode == kFilestrip);
    StartThumbnails();
    theSettings.m_nViewMode = mode;
    theSettings.WriteSetting(QStringLiteral("Browser"), QStringLiteral("ViewMode"), mode);
    RepaintCells(ActiveView());
}

// --- Thumbnail size ---

void CShellListCtrl::SetThumbnailSize(int width, int height) {
    SetThumbnailSize(QSize(width, height), false, true);
}

void CShellListCtrl::SetThumbnailSize(const QSize& size, bool keepFullClient, bool regenerate) {
    if (!keepFullClient)
        m_bFullClient = false;
    if (size == m_thumbSize) {
        if (regenerate) {
            SetThumbnailPassSize(size);
            // The final size of a drag whose last step already reached it.
            if (m_bThumbSizeUnstored)
                StoreThumbnailSize();
        }
        UpdateThumbSizeStatus();
        return;
    }
    m_thumbSize = size;
    const bool normal =
        m_nViewMode == kThumbnails || m_nViewMode == kThumbnailsTiles || m_nViewMode == kFilestrip;
    SetThumbnailImageList(normal || m_nViewMode == kNoViewMode);
    if (m_nViewMode == kThumbnailsDetails) {
        FitNameColumnToThumbnails();
        m_pReport->doItemsLayout();
    }
    CalcItemLayout();
    m_pGrid->updateGeometries();
    if (m_nViewMode == kFilestrip)
        ShowFilmstrip(true);
    if (regenerate) {
        SetThumbnailPassSize(size);
        StoreThumbnailSize();
    } else {
        m_bThumbSizeUnstored = true;
    }
    UpdateThumbSizeStatus();
    RepaintCells(ActiveView());
}

// Only a final size is stored: each write reaches the disk before it returns, too slow for every
// step of a drag of the slider, whose release always brings the final size.
void CShellListCtrl::StoreThumbnailSize() {
    m_bThumbSizeUnstored = false;
    theSettings.WriteSetting(QStringLiteral("Thumbnail"), QStringLiteral("Width"), m_thumbSize.width());
    theSettings.WriteSetting(QStringLiteral("Thumbnail"), QStringLiteral("Height"), m_thumbSize.height());
}

void CShellListCtrl::UpdateThumbSizeStatus() {
    GetAppServices()->SetThumbSizeStatus(
        m_thumbSize.width(), QStringLiteral("%1 x %2").arg(m_thumbSize.width()).arg(m_thumbSize.height()));
}

void CShellListCtrl::FitThumbnailsToClient(bool on) {
    if (!on) {
        m_bFullClient = false;
        SetThumbnailSize(m_savedSize, false, true);
        return;
    }
    if (!m_bFullClient)
        m_savedSize = m_thumbSize;
    m_bFullClient = true;
    const int w = int(width() * 0.8);
    const int h = int(height() * 0.8);
    // The largest size of the list's aspect ratio inside the 80 % box.
    QSize size(w, int(w * m_fAspect));
    if (size.height() > h)
        size = QSize(int(h / m_fAspect), h);
    SetThumbnailSize(size.expandedTo(QSize(1, 1)), true, true);
}

void CShellListCtrl::FlipThumbnailOrientation() {
    m_fAspect = 1.0f / m_fAspect;
    SetThumbnailSize(QSize(m_thumbSize.height(), m_thumbSize.width()), false, true);
    theSettings.m_nThumbLandscape = m_fAspect <= 1.0f ? 1 : 0;
    theSettings.WriteSetting(QStringLiteral("Thumbnail"), QStringLiteral("Landscape"),
                             theSettings.m_nThumbLandscape);
}

void CShellListCtrl::UpdateIconSpacing(int spacing) {
    // The spacing kept since construction stays the one later rebuilds of the image list use.
    if (m_nViewMode >= kThumbnails && m_nViewMode <= kFilestrip)
        m_iconSpacing =
            QSize(m_cellSize.width() + kIconMargin + spacing, m_cellSize.height() + kIconMargin + spacing);
    CalcItemLayout();
    m_pGrid->updateGeometries();
    RepaintCells(ActiveView());
}

// --- Thumbnail pass ---

CThumbManager* CShellListCtrl::GetThumbManager() {
    if (!m_pThumbManager)
        m_pThumbManager = std::make_unique<CThumbManager>();
    return m_pThumbManager.get();
}

void CShellListCtrl::StartThumbnails() {
    StopThumbnailJob();
    PostThumbnailPass();
}

void CShellListCtrl::StopThumbnailJob() {
    if (m_pThumbManager)
        m_pThumbManager->StopJob();
}

void CShellListCtrl::PostThumbnailPass() {
    if (!m_pSource)
        return;
    CThumbManager* manager = GetThumbManager();
    manager->SetListBackground(BackgroundColor());
    if (manager->GetThumbSize() != m_thumbSize)
        manager->SetThumbSize(m_thumbSize);
    manager->LoadThumbnails(m_pSource);
}

void CShellListCtrl::SetThumbnailPassSize(const QSize& size) {
    // Without a manager no pass has run: the first one takes the size.
    if (m_pThumbManager && m_pSource)
        m_pThumbManager->SetThumbSize(size);
}
