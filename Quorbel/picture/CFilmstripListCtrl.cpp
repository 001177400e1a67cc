/*
 * Fills, selects, measures and scrolls a one-row list of pictures whose rows come from a private
 * item source. SetItems fills that source quickly by file name, then a zero-interval timer reads
 * the items in slices and refills the strip once if a name proved wrong. The model answers its row
 * count straight from the private source, so each change of the count has to sit between the
 * model's begin and end calls. Selections pass through OnSelectionChanged, where m_bBusy decides
 * whether the application is told and m_nLastSelected drops repeats. Cell sizes flow from
 * SetCellSize through UpdateMetrics to MeasureItems.
 */
#include "Quorbel/picture/CFilmstripListCtrl.h"

#include <QAbstractListModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <chrono>
#include <random>

#include "QBCommon/SystemQueries.h"
#include "QBUtils/Settings.h"
#include "Quorbel/catalogue/AppServices.h"
#include "Quorbel/catalogue/CItemFolder.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "Quorbel/image/ImageFiles.h"
#include "Quorbel/image/ItemImageFiles.h"
#include "Quorbel/picture/CMemDCEx.h"
#include "platform/Controls.h"

// The owner-data model: as many rows as the strip source holds, and no data. The list brackets
// every change of the strip source with the model's begin and end calls.
class CFilmstripModel : public QAbstractListModel {
public:
    explicit CFilmstripModel(CFilmstripListCtrl* list) : QAbstractListModel(list), m_list(list) {}

    // The list is flat, so a valid parent has no rows. The count is read live from the strip
    // source, which is why changing that source outside a begin and end pair would leave the view
    // with a wrong row count.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : m_list->GetItemCount();
    }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    using QAbstractListModel::beginInsertRows;
    using QAbstractListModel::beginRemoveRows;
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;

private:
    CFilmstripListCtrl* m_list;
};

namespace {

// The delegate's cell is the thumbnail box over the label strip; the list draws it.
class FilmstripDelegate : public QAbstractItemDelegate {
public:
    explicit FilmstripDelegate(CFilmstripListCtrl* list) : QAbstractItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_list->DrawCell(painter, index.row(), QBRect::FromQRect(option.rect));
    }
    // The height is the reduced image height plus the label strip, both set by UpdateMetrics, so
    // the metrics must be current before the view lays out its cells.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const QSize image = m_list->GetImageSize();
        return {image.width(), image.height() + m_list->GetExtraHeight()};
    }

private:
    CFilmstripListCtrl* m_list;
};

// A COLORREF keeps red in its lowest byte, the reverse of the usual RGB hex order: 0x000080FF
// gives red 255, green 128, blue 0.
QColor FromColorRef(COLORREF color) {
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

// The items of a fill are read this many per turn of the event loop.
constexpr int kItemsPerCheck = 512;

// What a file's own name says it is: the fill's guess, which reads nothing from the disk.
bool IsPictureByName(CItemFile* item) {
    return ImageTypeFromPath(item->GetPath()) > 0;
}

// The items of the source's position that take cells: a stack's members in member order, else
// the item itself.
template <typename Take> void ForEachCellItem(CItemFolder* source, int position, Take take) {
    CItemFile* item = source->GetItemAt(position);
    if (item && item->IsStack()) {
        const int members = item->GetMemberCount();
        for (int m = 0; m < members; ++m)
            if (CItemFile* member = item->GetMember(m))
                take(member);
    } else if (item) {
        take(item);
    }
}

// The count is taken once before the loop, so take must not add items to the source or remove
// them.
template <typename Take> void ForEachCellItem(CItemFolder* source, Take take) {
    const int count = source->GetCount();
    for (int position = 0; position < count; ++position)
        ForEachCellItem(source, position, take);
}

// A catalogue file id that names a row: 0 is an uncatalogued file and all bits set a stack
// without members, neither of which may match another item.
bool IsCatalogueId(qint64 id) {
    return id != 0 && id != -1;
}

} // namespace

CFilmstripListCtrl::CFilmstripListCtrl(QWidget* parent)
    : QListView(parent), m_pModel(new CFilmstripModel(this)), m_nSpacing(theSettings.m_nThumbSpacing),
      m_nWindowsVersion(GetWindowsVersion()) {
    SetDlgCtrlID(this, 1);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // With uniform sizes the view may ask the delegate for one size and use it for all the cells,
    // which holds here because sizeHint ignores the index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, FromColorRef(theSettings.m_crBackground));
    setPalette(colours);
    setItemDelegate(new FilmstripDelegate(this));
    setModel(m_pModel);
    // setModel creates the selection model, so this connection has to follow it; a later setModel
    // would bring a new selection model without the connection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CFilmstripListCtrl::OnSelectionChanged);
    UpdateMetrics();
    // A zero interval fires once per turn of the event loop, so painting and input get their turn
    // between two slices.
    m_check.setInterval(0);
    connect(&m_check, &QTimer::timeout, this, &CFilmstripListCtrl::CheckNextItems);
}

CFilmstripListCtrl::~CFilmstripListCtrl() {
    // The view lets go of the model before the source that answers its row count goes.
    setModel(nullptr);
    // The items are the folder's: the source lets them go before it is deleted.
    if (m_pStripSource)
        m_pStripSource->DetachAllItems();
}

// --- Filling ----------------------------------------------------------------------------------

bool CFilmstripListCtrl::SetItems(CItemFolder* source, CItemFile* current) {
    if (!source)
        return false;
    // For a source already shown the answer is true even when current has no cell; the old
    // selection then stays. A source whose items have changed is not filled again here unless
    // ClearItems has forgotten it first.
    if (source == m_pShownSource) {
        SelectItem(current);
        return true;
    }
    Fill(source, current, true);
    m_nCheckNext = 0;
    m_bNameMisleads = false;
    m_check.start();
    return true;
}

// Rebuilds the strip source inside a model reset and finds the cell to select on the way. The
// first match wins, by object or by catalogue id. It does not start the timer, so the refill from
// CheckNextItems cannot set off another check.
void CFilmstripListCtrl::Fill(CItemFolder* source, CItemFile* current, bool byName) {
    m_pShownSource = source;
    m_nLastSelected = -1;
    m_pModel->beginResetModel();
    EmptyStripSource();
    const qint64 currentId = current ? current->GetFileId() : 0;
    int selection = -1;
    ForEachCellItem(source, [&](CItemFile* item) {
        if (!(byName ? IsPictureByName(item) : item->IsImage()))
            return;
        m_pStripSource->AppendItem(item);
        if (selection < 0 && current &&
            (item == current || (IsCatalogueId(currentId) && item->GetFileId() == currentId)))
            selection = m_pStripSource->GetCount() - 1;
    });
    // Cells appended later by AddItem lie at or beyond this index, which is how
    // IsHeldByShownSource tells them apart.
    m_nSourceItems = m_pStripSource->GetCount();
    m_pModel->endResetModel();
    // While busy is set, OnSelectionChanged records the new index but does not ask the application
    // to show the picture.
    m_bBusy = true;
    if (selection >= 0)
        SelectCell(selection, true);
    else
        selectionModel()->clearSelection();
    MeasureItems();
    viewport()->update();
    m_bBusy = false;
}

// Compares what each item is with what its name promised. With 1200 positions the turns cover
// 0-511, 512-1023 and 1024-1199, and the third stops the timer. The count is read again each turn,
// so a source that has shrunk simply ends the check early.
void CFilmstripListCtrl::CheckNextItems() {
    const int count = m_pShownSource ? m_pShownSource->GetCount() : 0;
    const int end = qMin(count, m_nCheckNext + kItemsPerCheck);
    for (int position = m_nCheckNext; position < end; ++position)
        ForEachCellItem(m_pShownSource, position, [this](CItemFile* item) {
            if (item->IsImage() != IsPictureByName(item))
                m_bNameMisleads = true;
        });
    m_nCheckNext = end;
    if (end < count)
        return;
    // The verdict waits for the last slice, so one SetItems causes at most one refill. The
    // selected item is looked up as an argument, before Fill empties the strip that holds it.
    m_check.stop();
    if (m_bNameMisleads)
        Fill(m_pShownSource, GetItemAt(GetSelectedIndex()), false);
}

void CFilmstripListCtrl::ClearItems() {
    // The timer stops first because its next turn would read items of a source that the caller may
    // be about to reload.
    m_check.stop();
    m_pShownSource = nullptr;
    m_pModel->beginResetModel();
    EmptyStripSource();
    m_pModel->endResetModel();
}

// The items of an earlier fill may be gone already (their source reloaded after ClearItems), so
// emptying touches none of them.
void CFilmstripListCtrl::EmptyStripSource() {
    if (!m_pStripSource)
        m_pStripSource = std::make_unique<CItemFolder>(static_cast<QObject*>(this));
    else
        m_pStripSource->DetachAllItems();
    m_nSourceItems = 0;
}

// An item keeps the strip position of a strip that has been emptied since; only a position at
// which this strip holds the item counts.
void CFilmstripListCtrl::AddItem(CItemFile* item) {
    if (!item)
        return;
    // Creating the empty source leaves the row count at 0, so this needs no model bracket.
    if (!m_pStripSource)
        EmptyStripSource();
    const int position = item->GetStripPosition();
    if (position != -1 && m_pStripSource->GetItemAt(position) == item)
        return;
    const int count = GetItemCount();
    // The new row goes at the end, and m_nSourceItems stays as it is, which marks the cell as not
    // coming from the shown source.
    m_pModel->beginInsertRows(QModelIndex(), count, count);
    m_pStripSource->AppendItem(item);
    m_pModel->endInsertRows();
    MeasureItems();
}

bool CFilmstripListCtrl::RemoveItem(CItemFile* item) {
    if (!item || !m_pStripSource)
        return false;
    const int position = item->GetStripPosition();
    if (position < 0 || m_pStripSource->GetItemAt(position) != item)
        return false;
    m_pModel->beginRemoveRows(QModelIndex(), position, position);
    m_pStripSource->RemoveItemAndShift(item);
    item->SetStripPosition(-1);
    // Keeps the border between source cells and added ones. With 10 source cells and 2 added,
    // removing position 3 lowers it to 9, while removing position 10 leaves it at 10.
    if (position < m_nSourceItems)
        --m_nSourceItems;
    m_pModel->endRemoveRows();
    // Clearing leaves no selected index, and OnSelectionChanged returns early on that without
    // touching m_nLastSelected, so it has to be reset by hand.
    if (selectionModel()->hasSelection()) {
        selectionModel()->clearSelection();
        // Another picture now stands at the index last chosen: choosing it must be reported.
        m_nLastSelected = -1;
    }
    return true;
}

// --- Selection --------------------------------------------------------------------------------

void CFilmstripListCtrl::SelectCell(int index, bool busy) {
    const QModelIndex cell = m_pModel->index(index);
    // The earlier value is restored rather than false, so a call from within Fill leaves Fill's
    // own busy state standing.
    const bool wasBusy = m_bBusy;
    m_bBusy = busy;
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    m_bBusy = wasBusy;
    scrollTo(cell);
}

bool CFilmstripListCtrl::SelectItem(CItemFile* item) {
    if (!item || !m_pStripSource)
        return false;
    const int position = item->GetStripPosition();
    // The stored position is a shortcut that counts only if this strip really holds the item
    // there. Otherwise the loop searches by object or catalogue id, which also finds a different
    // object for the same catalogued file.
    int found = m_pStripSource->GetItemAt(position) == item ? position : -1;
    const qint64 id = item->GetFileId();
    for (int i = 0; found < 0 && i < GetItemCount(); ++i) {
        CItemFile* candidate = m_pStripSource->GetItemAt(i);
        if (candidate == item || (IsCatalogueId(id) && candidate->GetFileId() == id))
            found = i;
    }
    if (found < 0)
        return false;
    SelectCell(found, true);
    return true;
}

bool CFilmstripListCtrl::SelectIndex(int index) {
    if (index < 0 || index >= GetItemCount())
        return false;
    // Passing the current flag through means the choice is reported like a click unless the strip
    // is busy with its own change.
    SelectCell(index, m_bBusy);
    return true;
}

int CFilmstripListCtrl::GetSelectedIndex() const {
    int first = -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

// The index is recorded before the busy test, so a selection made by the strip also counts as the
// last one. After SetItems selects cell 4, choosing cell 4 again reports nothing, while choosing
// cell 5 does.
void CFilmstripListCtrl::OnSelectionChanged() {
    const int index = GetSelectedIndex();
    if (index < 0 || index == m_nLastSelected)
        return;
    m_nLastSelected = index;
    if (m_bBusy)
        return;
    GetAppServices()->ReapplyImageLayout(GetItemAt(index));
}

bool CFilmstripListCtrl::Qualifies(int index) const {
    return GetItemImageType(GetItemAt(index)) != 0;
}

// Walks from the given index in steps of 1 or -1 without wrapping. A start outside the strip gives
// -1 at once, so the callers may pass selected - 1 at cell 0 or count - 1 of an empty strip.
int CFilmstripListCtrl::FindQualifying(int from, int step) const {
    for (int i = from; i >= 0 && i < GetItemCount(); i += step)
        if (Qualifies(i))
            return i;
    return -1;
}

// The draws are bounded: a strip whose cells no picture format reads would never end them.
int CFilmstripListCtrl::DrawRandomIndex() const {
    const int count = GetItemCount();
    if (count == 0)
        return -1;
    std::minstd_rand generator(
        unsigned(std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFFFFFF));
    // Draws may repeat an index, so they can miss: with one readable picture among 10 cells, ten
    // even draws miss it about 35 times in 100. The scan after the loop then finds it, so -1 means
    // that no cell qualifies.
    for (int draw = 0; draw < count; ++draw) {
        const int index = int(generator() % unsigned(count));
        if (Qualifies(index))
            return index;
    }
    return FindQualifying(0, 1);
}

// Turns the mode into a cell index first and selects afterwards, so a mode without a result, or an
// unknown one, returns null and leaves the selection alone. The selection is made busy and is not
// reported; the caller gets the item and acts on it.
CItemFile* CFilmstripListCtrl::MoveSelection(int mode, bool select) {
    const int selected = GetSelectedIndex();
    int found = -1;
    switch (mode) {
    case kMoveCurrent:
        found = selected >= 0 && Qualifies(selected) ? selected : -1;
        break;
    case kMovePrevious:
        found = selected >= 0 ? FindQualifying(selected - 1, -1) : -1;
        break;
    case kMoveNext:
        found = selected >= 0 ? FindQualifying(selected + 1, 1) : -1;
        break;
    case kMoveFirst:
        found = FindQualifying(0, 1);
        break;
    case kMoveLast:
        found = FindQualifying(GetItemCount() - 1, -1);
        break;
    case kMoveRandom:
        found = DrawRandomIndex();
        break;
    default:
        break;
    }
    if (found < 0)
        return nullptr;
    if (select)
        SelectCell(found, true);
    return GetItemAt(found);
}

// --- Metrics ----------------------------------------------------------------------------------

void CFilmstripListCtrl::SetCellSize(int width, int height) {
    m_nCellWidth = width;
    m_nCellHeight = height;
}

void CFilmstripListCtrl::UpdateMetrics() {
    const int w = m_nCellWidth, h = m_nCellHeight;
    // The margin taken from the height depends on its band: 6 from 65 up, 12 from 25 to 64, 6 from
    // 13 to 24, none below. A height of 120 gives an image of 114 and a label strip of 24, so a
    // grid row of 138; a height of 40 gives 28 and 4, so 32.
    int imageHeight = h;
    if (h >= 65 || (h >= 13 && h <= 24))
        imageHeight = h - 6;
    else if (h > 24)
        imageHeight = h - 12;
    m_nExtraHeight = h >= 65 ? int(h * 0.2) : h > 24 ? int(h * 0.1) : 0;
    m_nExtraWidth = 0;
    // Each change lays out every cell again, so only a change is made.
    if (iconSize() != QSize(w, imageHeight))
        setIconSize(QSize(w, imageHeight));
    const QSize spacing(m_nSpacing + m_nExtraWidth + w, m_nExtraHeight + imageHeight);
    if (gridSize() != spacing)
        setGridSize(spacing);
    MeasureItems();
}

void CFilmstripListCtrl::MeasureItems() {
    const int count = GetItemCount();
    // An empty strip keeps its earlier measurements. The flag turns away a nested call made while
    // the layout below is running.
    if (count == 0 || m_bMeasuring)
        return;
    m_bMeasuring = true;
    // Model and size changes merely schedule a layout. Running it now makes rectForIndex return
    // the new positions instead of the old ones.
    executeDelayedItemsLayout();
    m_rcBounds = QBRect::FromQRect(rectForIndex(m_pModel->index(0)));
    const int imageHeight = iconSize().height();
    m_rcIcon = QBRect(m_rcBounds.left, m_rcBounds.top, m_rcBounds.right, m_rcBounds.top + imageHeight);
    m_rcLabel = QBRect(m_rcBounds.left, m_rcIcon.bottom, m_rcBounds.right, m_rcBounds.bottom);
    // Without wrapping the one row holds every cell.
    m_nItemsPerRow = count;
    // The gap is read from the real layout: a first cell ending at 120 and a second starting at
    // 126 give 6. A single cell has no neighbour, so its gap is 0.
    m_nHorzGap = count > 1 ? rectForIndex(m_pModel->index(1)).x() - m_rcBounds.right : 0;
    m_bMeasuring = false;
}

void CFilmstripListCtrl::UpdateHorizontalScrollBar(int width) {
    const int count = GetItemCount();
    bool show = false;
    if (count > 0) {
        // Content coordinates: the origin plus the last cell's right edge in the window.
        const QBRect last = QBRect::FromQRect(rectForIndex(m_pModel->index(count - 1)));
        // The slack brings the bar in early: a last cell ending at 980 in a width of 1000 gives
        // 1008, so the bar shows.
        show = last.right + kScrollBarSlack > width;
    }
    const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // Setting a policy lays out the scroll area again, which can lead back here through
    // updateGeometries; acting on a change alone ends that circle.
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
}

void CFilmstripListCtrl::updateGeometries() {
    QListView::updateGeometries();
    // The list's outer width is passed. A horizontal bar takes height, not width, so showing it
    // cannot alter the answer.
    UpdateHorizontalScrollBar(width());
}

// --- Items ------------------------------------------------------------------------------------

int CFilmstripListCtrl::GetItemCount() const {
    return m_pStripSource ? m_pStripSource->GetCount() : 0;
}

CItemFile* CFilmstripListCtrl::GetItemAt(int index) const {
    return m_pStripSource ? m_pStripSource->GetItemAt(index) : nullptr;
}

QBRect CFilmstripListCtrl::GetCellRect(int index) const {
    return QBRect::FromQRect(visualRect(m_pModel->index(index)));
}

void CFilmstripListCtrl::RedrawCell(int index) {
    if (index >= 0 && index < GetItemCount())
        viewport()->update(GetCellRect(index).ToQRect());
}

// A cell of the shown source is the item at its position there or a member of the stack there.
bool CFilmstripListCtrl::IsHeldByShownSource(int index, CItemFile* item) const {
    // Added cells pass without a lookup, because they need not belong to the shown source.
    if (index >= m_nSourceItems)
        return true;
    if (!m_pShownSource)
        return false;
    CItemFile* held = m_pShownSource->GetItemAt(item->GetPosition());
    if (held == item)
        return true;
    if (!held || !held->IsStack())
        return false;
    for (int m = 0; m < held->GetMemberCount(); ++m)
        if (held->GetMember(m) == item)
            return true;
    return false;
}

// The position was fixed when the message was sent and the strip may have shrunk since; RedrawCell
// ignores an index that is now outside it.
LRESULT CFilmstripListCtrl::OnMessage(UINT code, WPARAM wParam, LPARAM) {
    if (code == UM_ITEM_UPDATED)
        RedrawCell(int(wParam));
    return 0;
}

bool CFilmstripListCtrl::event(QEvent* event) {
    // Dispatched messages are tried first, and QListView sees the event only when the dispatcher
    // did not take it.
    return DispatchMessageEvent(event, this) || QListView::event(event);
}

// The strip scrolls sideways only, so the wheel turns its one scroll bar.
void CFilmstripListCtrl::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // The larger axis wins, so a sideways wheel or touchpad also scrolls. A usual notch of 120
    // with a single step of 20 moves the bar 60, or three single steps; a positive delta scrolls
    // towards the start, and setValue keeps the result in range.
    const int steps = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    event->accept();
}

// QListView's own painting is not called; the cells come from DrawVisibleCells. dc is declared
// after painter and so is destroyed first, while the painter it was given still exists.
void CFilmstripListCtrl::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QBRect rect = QBRect::FromQRect(event->rect());
    CMemDCEx dc(&painter, rect.ToQRect(), theSettings.m_crBackground);
    if (GetItemCount() > 0)
        DrawVisibleCells(&painter, rect);
}
