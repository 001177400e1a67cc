#pragma once
// The film strip's list (control 1 of the film strip pane): one row of thumbnails, left to right,
// of the pictures of the tab's folder, with the picture shown in the picture window selected.
//
// It is an owner-data list: its model holds a row count and nothing else, and every cell is drawn
// from the strip's own item source, a CItemFolder made with the film strip constructor whose items
// are the folder source's own item objects (a stack gives each of its pictures a cell of its own).
// The strip source numbers them by their strip positions and never deletes them: it is emptied on
// every rebuild and before it goes.
//
// Lifetime of the items: the strip draws the folder's item objects, so whoever reloads, releases
// or re-sorts the items of the shown source (the file list) calls ClearItems first and SetItems
// again afterwards; SetItems with the source already shown only moves the selection. Debug builds
// assert that every item drawn still belongs to the shown source.
//
// A selection the user makes (a click, the keys, SelectIndex) asks the main frame to show the
// picture (AppServices::ReapplyImageLayout); a selection the strip makes itself (SetItems,
// SelectItem, MoveSelection) does not.
//
// User-interface thread only. The thumbnail worker reaches the list through the item
// (UM_ITEM_UPDATED with a strip position), which posts or calls here on this thread.
#include <QListView>
#include <QTimer>

#include <memory>

#include "platform/Messages.h"
#include "platform/Rect.h"

class CFilmstripModel;
class CItemFile;
class CItemFolder;
class QPainter;

class CFilmstripListCtrl : public QListView, public MessageReceiver {
    Q_OBJECT
public:
    // Modes of MoveSelection.
    enum Move {
        kMoveCurrent = 0,
        kMovePrevious = 1,
        kMoveNext = 2,
        kMoveFirst = 3,
        kMoveLast = 4,
        kMoveRandom = 5,
    };
    // Added to the last cell's right edge before the horizontal scroll bar is thought needed.
    static constexpr int kScrollBarSlack = 28;

    explicit CFilmstripListCtrl(QWidget* parent = nullptr);
    ~CFilmstripListCtrl() override;

    // --- Filling ---
    // Shows the pictures of source with current selected (by object, else by catalogue file id).
    // With the source already shown only the selection moves. False without a source.
    //
    // A fill reads no item's attributes: a file takes a cell when its own name is a picture's.
    // The cells on show read what they need as they are drawn; the other items are read
    // afterwards, a slice per turn of the event loop, and when a link among them turns out to
    // point elsewhere than its name says (a picture behind another name, or none behind a
    // picture's), the strip is filled again from the links' targets, keeping its selection.
    bool SetItems(CItemFolder* source, CItemFile* current);
    // True while the items of the last fill are still being read.
    bool IsCheckingItems() const { return m_check.isActive(); }
    // Forgets the shown source and empties the strip (no item is touched).
    void ClearItems();
    // Appends an item that is not in the strip yet (a newly saved picture).
    void AddItem(CItemFile* item);
    // Takes the item out of the strip (the later cells move down one) and clears the selection;
    // false when the strip does not hold it.
    bool RemoveItem(CItemFile* item);

    // --- Selection ---
    // Selects the item (same object or same catalogue file id) without reporting it; false when
    // the strip has no such item.
    bool SelectItem(CItemFile* item);
    // Selects, focuses and shows the cell; reported like a click. False outside the strip.
    bool SelectIndex(int index);
    // The first selected cell; -1 when none.
    int GetSelectedIndex() const;
    // The picture of the mode (see Move) among the cells whose file a picture format reads,
    // selected when select is set (not reported); null when there is none. Previous, next and
    // current need a selection; the random move falls back to the first picture after as many
    // draws as there are cells.
    CItemFile* MoveSelection(int mode, bool select);

    // --- Metrics ---
    // The thumbnail box; 120 x 120 until the pane sets it from its height.
    void SetCellSize(int width, int height);
    QSize GetCellSize() const { return {m_nCellWidth, m_nCellHeight}; }
    // Image height, extra height, icon spacing and icon size from the cell size; then measures.
    void UpdateMetrics();
    // Item 0's rectangles, the items per row and the gaps between cells (content coordinates).
    void MeasureItems();
    QSize GetImageSize() const { return iconSize(); }
    int GetExtraHeight() const { return m_nExtraHeight; }
    const QBRect& GetMeasuredBounds() const { return m_rcBounds; }
    const QBRect& GetMeasuredIcon() const { return m_rcIcon; }
    const QBRect& GetMeasuredLabel() const { return m_rcLabel; }
    int GetItemsPerRow() const { return m_nItemsPerRow; }
    int GetHorizontalGap() const { return m_nHorzGap; }
    // Shows the horizontal scroll bar exactly when the last cell and the slack do not fit into
    // width; never a vertical one.
    void UpdateHorizontalScrollBar(int width);

    // --- Items and drawing ---
    CItemFolder* GetStripSource() const { return m_pStripSource.get(); }
    CItemFolder* GetShownSource() const { return m_pShownSource; }
    int GetItemCount() const;
    CItemFile* GetItemAt(int index) const;
    // The cell's rectangle in viewport coordinates.
    QBRect GetCellRect(int index) const;
    // Draws the cells that meet rect (viewport coordinates), from the first visible one, and
    // stores the visible range in the strip source.
    void DrawVisibleCells(QPainter* painter, const QBRect& rect);
    void DrawCell(QPainter* painter, int index, const QBRect& cell);
    // Repaints one cell; nothing for an index outside the strip.
    void RedrawCell(int index);

    // UM_ITEM_UPDATED (wParam a strip position) repaints that cell.
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void updateGeometries() override;

private:
    // Fills from source; byName takes a file's own name for what it is, else its target's.
    void Fill(CItemFolder* source, CItemFile* current, bool byName);
    // Reads the next slice of the shown source's items; the last one fills again if needed.
    void CheckNextItems();
    void SetItemCount(int count);
    void EmptyStripSource();
    // Selects and focuses the cell and shows it; reported unless busy is set.
    void SelectCell(int index, bool busy);
    void OnSelectionChanged();
    bool Qualifies(int index) const;
    int FindQualifying(int from, int step) const;
    int DrawRandomIndex() const;
    bool IsHeldByShownSource(int index, CItemFile* item) const;
    void DrawThumbnail(QPainter* painter, CItemFile* item, const QBRect& box, bool folder);
    void DrawPlaceholder(QPainter* painter, CItemFile* item, const QBRect& box, bool folder);

    CFilmstripModel* m_pModel;
    QBRect m_rcBounds, m_rcIcon, m_rcLabel;
    int m_nItemsPerRow = 0;
    int m_nHorzGap = 0;
    bool m_bMeasuring = false;
    CItemFolder* m_pShownSource = nullptr;
    std::unique_ptr<CItemFolder> m_pStripSource;
    // Cells before this index came from the shown source; the others from AddItem.
    int m_nSourceItems = 0;
    int m_nCellWidth = 120;
    int m_nCellHeight = 120;
    int m_nExtraWidth = 0;
    int m_nExtraHeight = 0;
    int m_nSpacing;
    int m_nLastSelected = -1;
    bool m_bBusy = false;
    int m_nWindowsVersion;
    QTimer m_check;
    int m_nCheckNext = 0;
    bool m_bNameMisleads = false;
};
