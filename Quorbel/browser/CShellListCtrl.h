#pragma once
// A tab's file list: the items of one item source (CItemFolder), shown in one of eight view modes,
// with the tab's navigation history.
//
// Model and view: the list stores nothing per item. CShellListModel answers the source's count and
// positions; the grid view (Thumbnails, Thumbnails and tiles, Filestrip, Tiles, Icons, List)
// computes every cell from its index, and a tree view of uniform rows serves the two report modes
// (Thumbnails and details, Details); both share one selection model. Every paint goes through the
// list's paint frame, which visits only the cells the paint reaches, hands them to the cell
// drawers and writes the visible range into the source for the thumbnail pass.
//
// The list owns its source, its history entries and its thumbnail manager, and is its items'
// owner window: the items' UM_* messages reach it through SendToOwner and PostToOwner. The
// thumbnail pass reads the source on its worker thread, so the list stops the pass before every
// change of the source (browse, reload, rescan, sort) and before it deletes it.
//
// User-interface thread only.
#include <QBrush>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Quorbel/browser/ListColumns.h"
#include "Quorbel/catalogue/ItemOwner.h"
#include "platform/Commands.h"
#include "platform/WinTypes.h"
#include "platform/shell/ItemIdList.h"

class CChildFrame;
class CDBSetWnd;
class CFileReplaceDlg;
class CFolderWatcher;
class CImageWnd;
class CItemFile;
class CItemFolder;
class CMouseGesture;
class CPvEdit;
class CShellGridView;
class CShellListModel;
class CShellReportView;
class CThumbManager;
class CWorkView;
class IShellListDropTarget;
class ListCellDrawer;
class ThumbCellDrawer;
class QAbstractItemView;
class QDrag;
class QImage;
class QItemSelection;
class QItemSelectionModel;
class QMimeData;
class QMenu;
class QModelIndex;
class QPainter;
class QPixmap;
class QStackedLayout;
class QTimer;
struct SelectionCatalogInfo;
struct SelectionFileInfo;
struct ShellLocation;

class CShellListCtrl : public QWidget, public ItemOwner, public CommandTarget {
    Q_OBJECT
public:
    // The list's view modes (0: none yet).
    enum ListViewMode {
        kNoViewMode = 0,
        kThumbnails = 1,
        kThumbnailsDetails = 2,
        kThumbnailsTiles = 3,
        kFilestrip = 4,
        kTiles = 5,
        kIcons = 6,
        kList = 7,
        kDetails = 8,
    };
    // Fixed margin of the icon spacing.
    static constexpr int kIconMargin = 43;

    explicit CShellListCtrl(QWidget* parent = nullptr);
    ~CShellListCtrl() override;

    // --- Items ---
    CItemFile* GetItemAt(int index) const;
    CItemFile* FindItemByName(const QString& name) const;
    CItemFolder* GetItemSource() const { return m_pSource; }
    int GetItemCount() const;
    // Sets the count the views show from the source (0 without one): a reset of the model that
    // reads no item.
    void SetItemCountFromSource();

    // --- Browsing and history ---
    virtual bool BrowsePidl(LPCITEMIDLIST pidl);
    virtual bool BrowsePath(const QString& path);
    virtual bool BrowseShellItem(const ShellLocation* location);
    // Records the location without loading it; LoadPending loads it (once). A list marked for
    // reloading (its folder was written while its watch paused) waits for the same load.
    virtual void SetPidlDeferred(LPCITEMIDLIST pidl);
    virtual void SetPathDeferred(const QString& path);
    bool IsLoadPending() const { return m_bLoadPending || m_bReloadMark; }
    bool LoadPending();
    bool ReloadFolder();
    bool RefreshFolder();
    void GoBack(int n);
    void GoForward(int n);
    bool GoUp();
    bool GoToRoot();
    bool FindTarget();
    bool CanFindTarget() const;
    bool PrepareToLeaveFolder();
    void UpdateAddressBar();
    void UpdateWindowTitle();
    bool RefreshFolderTreeNode();
    // The history: kind 1 an item-ID list (as a path for reading), kind 0 a path.
    int GetHistoryCount() const { return int(m_history.size()); }
    int GetHistoryIndex() const { return m_nHistoryIndex; }
    int GetHistoryKind(int index) const;
    QString GetHistoryText(int index) const;
    bool IsRetrieving() const { return m_bRetrieving; }
    void SetNoTreeSync(bool on) { m_bNoTreeSync = on; }
    quint32 GetFilterMask() const { return m_nFilterMask; }
    void SetFilterMask(quint32 mask) { m_nFilterMask = mask; }
    void SetQuickFilter(bool on, const QString& text);
    bool GetReloadMark() const { return m_bReloadMark; }
    void SetReloadMark(bool on) { m_bReloadMark = on; }

    // --- View modes, thumbnail size and cell geometry ---
    virtual void SetViewMode(int mode);
    int GetViewMode() const { return m_nViewMode; }
    virtual void SetThumbnailSize(int width, int height);
    void SetThumbnailSize(const QSize& size, bool keepFullClient, bool regenerate);
    int GetThumbnailWidth() const { return m_thumbSize.width(); }
    int GetThumbnailHeight() const { return m_thumbSize.height(); }
    void FitThumbnailsToClient(bool on);
    bool IsFullClient() const { return m_bFullClient; }
    void FlipThumbnailOrientation();
    virtual float GetAspectRatio() const { return m_fAspect; }
    void UpdateIconSpacing(int spacing);
    void StartThumbnails();
    CThumbManager* GetThumbManager();
    // Stops the thumbnail pass, as the tab's close sequence asks before anything is taken apart.
    void StopThumbnails() { StopThumbnailJob(); }
    // The cell size the status bar tells: the thumbnail size in the thumbnail views (1 to 4),
    // 36 x 36 in Tiles, 24 x 24 in Icons, 16 x 16 in List and Details.
    QSize GetStatusCellSize() const;
    // The frame's Zoom pane gets "W x H" of that size, the Zoom Slider its width.
    void UpdateThumbSizeStatus();
    void StoreThumbnailSize();
    // The size of a cell of the thumbnail image list and the icon spacing in force.
    QSize GetCellSize() const { return m_cellSize; }
    QSize GetIconSpacing() const { return m_iconSpacing; }
    // The layout cache (CShellListViewModes.cpp): entry 0's bounds (content coordinates), icon
    // and label, the entries per row and the gaps between two entries of a row and between two
    // rows, measured on the views' own cells. With no entries CalcItemLayout keeps the cache.
    void CalcItemLayout();
    void ResetItemLayout();
    bool IsItemLayoutValid() const { return m_bLayoutMeasured; }
    QRect GetFirstItemBounds() const { return m_firstBounds; }
    int GetItemsPerRow() const { return m_nItemsPerRow; }
    int GetVerticalPitch() const { return m_nPitchY; }
    int GetHorizontalPitch() const { return m_nPitchX; }
    // An entry's rectangle in the shown view's viewport from the cache: part 0 the bounds, 1 the
    // icon, 2 the label. False for a negative index or one past the position after the last.
    bool GetItemRectFast(int index, int part, QRect& rect) const;
    // The first entry of the first row in view (0 without a layout).
    int GetFirstVisibleIndex();
    // Turns the grid view's scroll bars on or off (its host decides them in the thumbnail views;
    // List sets them back to as needed).
    void SetGridScrollBars(bool horizontal, bool vertical);
    // The shown view's scroll origin in content coordinates.
    QPoint GetViewOrigin() const;
    // The cell of an item in content coordinates (the grid view's; report rows come from the tree).
    QRect ItemRect(int index) const;
    // The size of the image list the control lays out by in the current mode.
    QSize GetImageListSize() const { return m_imageListSize; }

    // --- Paint frame (called by the views' paint events) ---
    // Draws the cells the paint rectangle reaches (viewport coordinates) and returns whether it
    // drew; origin is the scroll origin.
    bool PaintGrid(QPainter& painter, const QRect& paintRect, const QPoint& origin);
    bool PaintReport(QPainter& painter, const QRect& paintRect);
    // The text of an empty list, 30 pixels below the top of the client rectangle.
    void DrawEmptyListText(QPainter& painter, const QRect& client);
    // The key of "LIST" the empty list shows now.
    QString EmptyListTextKey() const;
    void ShadeSortedColumn(QPainter& painter);
    // The drawers of the cells; the list's own until another is set (not owned; null: its own).
    void SetCellDrawer(ListCellDrawer* drawer);
    ListCellDrawer* GetCellDrawer() const { return m_pDrawer; }
    int GetHotItem() const { return m_nHotItem; }
    // The item under the mouse (-1 none); its old and new cells are redrawn.
    void SetHotItem(int index);
    // Colours from the settings; the list's background is "CrBackground".
    void ApplyColorScheme();
    // The right-button gesture trackers of both views, the grid's first.
    QList<CMouseGesture*> GestureTrackers() const;
    QColor BackgroundColor() const;
    static QColor ColorOf(COLORREF color);
    bool ShowsGridLines() const { return m_bShowGridLines; }
    const QFont& NormalFont() const { return m_normalFont; }
    const QFont& BoldFont() const { return m_boldFont; }
    const QFont& SmallFontOfList() const { return m_smallFont; }
    int GetSortColumn() const { return m_nSortColumn; }

    // --- Display information ---
    // The text of an item's column (sub-item) by the column's key; empty beyond the column set.
    QString GetSubItemText(int index, int subItem);
    // The column key of a sub-item; -1 beyond the column set.
    int GetColumnKey(int subItem) const;
    // How a sub-item's texts are aligned.
    Qt::Alignment GetColumnAlignment(int subItem) const;
    // --- Columns (section "Columns" of the application's profile) ---
    // Rebuilds the set from the profile and applies it; false when no column was loaded.
    bool LoadColumns();
    void SetDefaultColumns();
    // Makes the header show the set; false for an empty set.
    bool ApplyColumns();
    // Writes the set with the header's order and widths.
    void SaveColumns();
    const QList<tagColumnData*>& GetColumns() const { return m_columns; }
    // The profile file of the columns (the application's by default).
    void SetColumnProfile(const QString& file) { m_strColumnProfile = file; }
    // The header shows the records' widths and order (when it shows the set).
    void ApplyColumnsToHeader();
    // --- In-place rename (CShellListLabelEdit.cpp) ---
    // Every request to edit an entry's name (F2, the rename command, a click on a selected
    // entry's label) goes to OnBeginLabelEdit; the views' own editing is never used.
    void EditLabel(int position);
    // Opens the rename box (made on first use, centred unless that first use was in List, Details
    // or Thumbnails + Details) over the entry's label with its file name; false when the entry
    // cannot be renamed.
    bool OnBeginLabelEdit(int position);
    CPvEdit* GetLabelEdit() const { return m_pLabelEdits[1]; }
    // The end of an in-place edit: an empty or null text (cancelled) renames nothing.
    void OnEndLabelEdit(int position, const QString& text);
    bool IsEditingLabel() const { return m_bEditingLabel; }
    int GetEditedIndex() const { return m_nEditedIndex; }
    // The rename box's rectangle for a view mode from the entry's label and bounds; offset is the
    // label offset, nameWidth the display name's width in the list font (List).
    static QRect LabelEditRect(int mode, const QRect& label, const QRect& bounds, int offset, int nameWidth);
    int GetLabelOffset() const { return m_nLabelOffset; }
    // A plain click on the label of the only selected entry opens its rename once the double-click
    // interval has passed without a second press, a drag or a change of the selection.
    bool IsLabelClickPending() const { return m_nLabelClickIndex >= 0; }

    // --- Mouse and cell parts (CShellListClick.cpp, CShellListHover.cpp) ---
    // The cell part codes of CItemFile::HitTestPart.
    enum CellPartCode {
        kCodeNone = 0,
        kCodeCell = 1,
        kCodePicture = 2,
        kCodeLabel = 3,
        kCodeNextPage = 5,
        kCodePreviousPage = 6,
        kCodeFormatBadge = 7,
        kCodeTagged = 8,
        kCodeRating = 9,
        kCodeColor = 10,
        kCodeEdited = 11,
        kCodeTags = 12,
        kCodeCategories = 13,
        kCodeOrientation = 14,
        kCodeGps = 15,
    };
    // A left press on the shown view's viewport (its coordinates): true when a cell part or a
    // Shift range took it, so that the view's own handling (selection, focus, drag) does not run.
    bool OnLButtonDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& point);
    // A move the gesture tracker left to the list: the hot entry is the one whose icon or label is
    // under the point.
    void OnMouseMove(const QPoint& point);
    // The entry whose icon or label holds the point of the shown view's viewport; -1 for none.
    int HitTestIconOrLabel(const QPoint& point) const;
    int GetSelectionAnchor() const { return m_nSelectionAnchor; }
    // A selected entry acts on the whole selection (CShellListMarks.cpp), any other on its item
    // alone with one catalogue call. Item may be a stack's member; its entry is the stack's.
    void ToggleItemTagged(CItemFile* item);
    void SetItemRating(CItemFile* item, int rating);
    void SetItemColorLabel(CItemFile* item, int color);
    // Asks, then turns the clicked file, or the selected files when it is selected, upright by
    // their EXIF orientation (CShellListExifRotate.cpp).
    void RotateFilesByExif(CItemFile* item);
    // The rating and colour-label popup, made with the list.
    CDBSetWnd* GetDBSetWnd() const { return m_pDBSetWnd; }
    // The main frame's task pane, shown when hidden, on a panel (TaskPanelId) unless it shows that
    // panel already; nothing without a task pane window.
    virtual void SwitchTaskPanel(int panelId);
    // Whether the selection changed since the flag was last cleared.
    bool IsSelectionChanged() const { return m_bSelectionChanged; }
    void ClearSelectionChanged() { m_bSelectionChanged = false; }

    // --- Selection ---
    QItemSelectionModel* GetSelectionModel() const { return m_pSelection; }
    QList<int> GetSelectedPositions() const;
    // The selected rows as first and last row of each run, in list order, no row in two runs.
    QList<std::pair<int, int>> GetSelectedRuns() const;
    // Whether the item at the position is selected (its first column: the grid selects no other).
    bool IsPositionSelected(int position) const;
    int GetFocusedPosition() const;
    void SetFocusedPosition(int position);
    void EnsureVisible(int position);
    QString SelectedName() const;

    // --- Opening items (CShellListOpen.cpp) ---
    // Opens the item at the index: a folder (or a link to one) browses this tab, a picture shows
    // in the tab's picture window or, with "Viewer" / "NewTab" on, in a new image tab, and any
    // other file goes to the desktop's default application; a stack opens its cover. False when
    // nothing was opened (no item, no shell identity, a refusal of every way out).
    bool OpenItem(int index);
    // The item both focused and selected, as a double click, Enter and the open commands take
    // it; -1 when the focused item is not selected or there is none.
    int GetFocusedSelectedPosition() const;
    // Opens that item; false without one.
    bool OpenFocusedItem();

    // --- Rename (CShellListRename.cpp) ---
    // One file selected (a stack counts its members): its label is edited; else the task pane's
    // rename panel works on the selection.
    void RenameSelected();
    // The first selected item's parent folder lets it be renamed on the file system.
    bool CanRename() const;
    // The end of the in-place rename: the typed name, trimmed and checked (a message for an
    // empty one, a forbidden character or another file of that name), goes to the file, the cell
    // and the catalogue; false when nothing was renamed.
    virtual bool RenameItem(int position, const QString& typedName);
    // Renames the item's entry to the file name of newPath; "ID_RENAME_EXIST" and false when
    // another entry is there (the item's own under another case passes).
    bool RenameItemFile(CItemFile* item, const QString& newPath);
    // A batch of new names, one per item in the same order, given whole or not at all through the
    // rename journal (RenameJournal): names may swap or go round within the batch. Every name is
    // checked first (its message and false, nothing renamed); a step that fails on disk or in the
    // catalogue undoes the batch, and one message names the file and the reason.
    bool RenameItems(const QList<CItemFile*>& items, const QStringList& names);

    // --- New folder and delete (CShellListDelete.cpp) ---
    // A free path for a new folder in folder: "New Folder", then "New Folder (2)" .. "(98)";
    // false (path empty) when all are taken.
    bool MakeNewFolderName(const QString& folder, QString& path) const;
    // Makes the folder in the shown folder, selects it and opens its name for editing; a message
    // and false when it cannot be made (a virtual folder, no free name, no right to write).
    bool NewFolder();
    // Deletes the selected files (stacks with every member) to the trash or for good, after the
    // confirmation; their items leave the list. False when declined or failed; the items whose
    // files are gone leave the list all the same.
    bool DeleteSelected(bool toTrash);
    // In image mode, deletes the picture shown and shows the next picture of the film strip (the
    // one before after the last); false when nothing was deleted.
    bool DeleteViewedImage(bool toTrash);

    // --- Clipboard (CShellListClipboard.cpp) ---
    // Cut or Copy of the selected files (stacks give their members) as a CCopyCutDataSource on the
    // clipboard; false, the clipboard unchanged, when nothing is selected.
    bool CopyToClipboard(bool cut);
    // The selection's URL list as new data the caller owns; null when nothing is selected. Every
    // kind of source gives the same data; the point of a drag is not part of it.
    QMimeData* FillDataSource() const;
    QMimeData* MakeDropFilesSource(const QPoint& point) const;
    // A clipboard picture becomes a picture file of a name the user confirms (in image mode a new
    // picture tab instead); else the clipboard's files are copied, or moved after a cut, into the
    // folder shown.
    void Paste();
    void PasteTextAsFile();
    // Links to the clipboard's files; the clipboard folders' trees without their files.
    void PasteLink();
    void PasteFolderStructure();
    // A free name in folder for a new text file or picture: the language's base name, then with
    // " (2)" .. " (98)"; false (name empty) when all are taken.
    bool MakeClipboardTextName(const QString& folder, QString& name) const;
    bool MakeClipboardImageName(const QString& folder, QString& name) const;
    // At least one selected item whose folder lets it be moved, copied or deleted.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanDelete() const;
    // Texts of the selected items to the clipboard, one line an item (a stack by its cover): names
    // or full paths; the header's columns in display order, each padded to its longest cell + 8;
    // the content of a text file.
    void CopyNamesToClipboard(bool fullPaths, bool withExtension);
    void CopyColumnsToClipboard();
    void CopyContentToClipboard();

    // --- Folder watch (CShellListWatch.cpp) ---
    // Watches the folder (the folder shown when path is empty) for changes other programs make;
    // a settled burst refreshes the list in place. Nothing for a folder already watched or one
    // that does not exist (a virtual folder).
    virtual void StartFolderWatch(const QString& path = QString());
    // Stops the watch and waits for its thread.
    virtual void StopFolderWatch();
    // The watched folder while the watch thread runs, else empty.
    QString GetWatchedFolder() const;
    bool HasFolderWatchThread() const;

    // --- Copy and move (CShellListCopy.cpp) ---
    // Every copy or move the list makes goes file by file through the shell's file operation, so
    // that each name conflict is settled with the dialog, whose answer lasts for the operation.
    // Nothing is ever half-written or replaced unasked; what is done before a Cancel stays done.
    // One file into destination; true with target set when it was copied or moved. Moving into
    // the file's own folder changes nothing (false); copying there makes a copy of a free name.
    bool CopyMoveFileInto(CFileReplaceDlg& dialog, const QString& destination, const QString& source,
                          QString& target, bool move);
    // One folder tree into destination, merged into a folder of the same name; its files are
    // registered in the catalogue. False after a Cancel or a failure, and for a destination
    // inside the source.
    bool CopyMoveFolderInto(CFileReplaceDlg& dialog, QString& target, const QString& destination,
                            const QString& source, bool move);
    // The sub-folders of source (no files) below a new folder of a free name in destination.
    bool CopyFolderStructure(const QString& destination, const QString& source, QString& newFolder);
    // Every local path of a paste or drop into the list's folder; the new items are registered
    // with their sources' catalogue data and selected. False for an empty list.
    virtual bool PasteDroppedFiles(const QStringList& files, bool move);
    // The items into any folder (the send-to-folder panel), the dialog starting from
    // initialChoice (a FileReplaceChoice). False for no items, a move into the list's own folder,
    // a destination that does not exist or cannot be written, and a failed rename.
    bool CopyMoveItemsTo(const QList<CItemFile*>& items, const QString& destination, bool move,
                         int initialChoice);
    // The pairs of the last paste or drop that reached their targets.
    const QStringList& GetPastedSources() const { return m_pastedSources; }
    const QStringList& GetPastedTargets() const { return m_pastedTargets; }

    // --- Drag and drop (CShellListDragDrop.cpp, CShellListDropFeedback.cpp) ---
    // The views' drag start at the point where the left button went down: the selection dragged
    // out as a file list.
    void OnBeginDrag(const QPoint& point);
    // Where the last left press on either view fell (its viewport's coordinates).
    QPoint GetPressPoint() const { return m_pressPoint; }
    // One drag of the selected files (stacks give their members) with copy, move and link offered,
    // for every kind of source, carrying the drag picture held at point; false when nothing with
    // a path is selected. After a move the dragged entries whose files are gone leave the list.
    bool BeginFileListDrag(const QPoint& point);
    // The target of drags over either view (IShellListDropTarget.h).
    IShellListDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }
    // Set only while a drag this list started runs, so that a drop target knows the drop comes
    // from this list.
    bool IsDragging() const { return m_bDragging; }
    // Tests: called in place of the drag loop with the drag and the actions offered; it plays the
    // target and answers the action performed (Qt::IgnoreAction for a cancel).
    using DragHook = std::function<Qt::DropAction(QDrag* drag, Qt::DropActions actions)>;
    static void SetDragHook(DragHook hook);
    // The operations of the list's drop target. The folder item at index receives the items or
    // the files (false without a folder item there or with nothing to drop); the files dropped
    // from elsewhere are registered with their sources' catalogue data and the list is unchanged.
    virtual bool DropItemsOnFolder(bool move, const QList<CItemFile*>& items, int index);
    virtual bool DropFilesOnFolder(bool move, int index, const QStringList& files);
    // One stack of the item at index (listed first) and the items, selected and focused; false
    // when no stack was made.
    virtual bool StackItemsOnItem(int index, const QList<CItemFile*>& items);
    // The items move to the insertion index of the last drag feedback, keeping their order; the
    // new order is stored (a folder sorted by a column stores every position and turns to its
    // stored order), and the moved items end selected with the last shown.
    virtual bool MoveItemsToInsertionPoint(const QList<CItemFile*>& items);
    // Whether a drop offers at least one local file.
    static bool HasDroppedFiles(const QMimeData* data);
    // The feedback of a drag over the active view at a point of its viewport: the view scrolls
    // near its edges; over an item the item is drawn as a drop target, elsewhere an insertion
    // mark (an I-beam) stands where dropped items would go.
    void UpdateDropFeedback(const QPoint& point);
    // Takes the mark or the drop highlight away.
    void EraseDropFeedback();
    // The item drawn as the drop target (-1 none), the insertion index (-1 before any feedback),
    // and the mark: its top or left end (-1, -1 when none stands), its length, whether it is
    // vertical, and its edge flag (vertical: it stands left of the item at the insertion index)
    // or top flag (horizontal: along the top of the last row).
    int GetDropHighlight() const { return m_nDropIndex; }
    int GetInsertionIndex() const { return m_nInsertionIndex; }
    QPoint GetMarkPosition() const { return m_markPos; }
    int GetMarkLength() const { return m_nMarkLength; }
    bool IsMarkVertical() const { return m_bMarkVertical; }
    bool GetMarkFlag() const { return m_bMarkFlag; }
    // Draws the mark that stands (viewport coordinates); the paint frame calls it last.
    void DrawInsertionMark(QPainter& painter) const;

    // --- Drag pictures (CShellListDragImage.cpp) ---
    // The picture of a drag started at point (viewport coordinates) and the point inside it that
    // stays under the pointer. It shows the selected entries that meet the viewport as the cell
    // drawers paint them, on a transparent ground; false, and nothing set, when none does.
    bool FillDragImage(const QPoint& point, QPixmap& picture, QPoint& hotSpot);
    // The picture of those entries over the union of their bounds, cut to the viewport, with
    // its top left corner (viewport coordinates) in origin; a null image for none.
    QImage CreateSelectionDragImage(QPoint& origin);
    // One entry's picture, its bounds and its origin: the bounds' top left corner, in Thumbnails
    // and details after the columns the header shows before the first one.
    QImage CreateItemDragImage(int index, QRect& bounds, QPoint& origin);
    // Paints one entry at its bounds with the drawer of the current mode, as the paint frame
    // does; false without its item.
    bool DrawItemForDragImage(QPainter& painter, int index, const QRect& bounds);
    // The positions whose cells may meet a rectangle of the shown view's viewport (a superset,
    // in order; first > last for none).
    std::pair<int, int> PositionsMeeting(const QRect& area) const;
    // The bounds an entry is painted at in the shown view's viewport.
    QRect PaintedBounds(int index) const;

    // --- Selection queries and view notifications (CShellListSelection.cpp) ---
    // The selected items in list order (an index without an item skipped), each list emptied
    // first; true when it is not empty. Items: a stack as one; files: stacks expanded into their
    // members; file items: the files among those (no folders); paths: of the items, stacks
    // expanded.
    bool GetSelectedItems(QList<CItemFile*>& items) const;
    bool GetSelectedFiles(QList<CItemFile*>& items) const;
    bool GetSelectedFileItems(QList<CItemFile*>& items) const;
    bool GetSelectedPaths(QStringList& paths) const;
    bool GetSelectedIndexes(QList<int>& indexes) const;
    // A stack counts its members, any other item 1.
    int GetSelectedFileCount() const;
    // The file facts of the selected items (a stack as one) merged into info, which is reset
    // first and lists the items merged; true when it holds one.
    bool GetSelectionFileInfo(SelectionFileInfo& info) const;
    // Makes the item the only selected and the focused one; false for an index outside the list.
    bool SelectItem(int index, bool show);
    // Adds the first item whose display name (or one of whose members' names) equals the item's
    // without case to the selection and shows it; false when none does.
    bool SelectMatchingItem(CItemFile* item);
    void EnsureSelectionVisible();
    void EnsureFocusVisible();
    // The picture to show once the film strip's current one leaves: the next supported picture
    // of the strip, else the one before; none without a strip or a selection in it.
    CItemFile* GetNeighbourPicture() const;
    // UM_TREE_REFRESH_FOLDER with the folder's list, sent so that the tree reads it while it lives.
    virtual void NotifyFolderTree();
    void NotifyTaskPane();
    // The views around the list that the mask names (UpdateViewsMask), in bit order.
    void UpdateViews(UINT mask, CItemFile* item);
    // The work view of the list's tab; null for a list outside one.
    CWorkView* GetWorkView() const;

    // --- Sorting, item-count refresh, tab and tree (CShellListSort.cpp) ---
    // A click on a header column: an unsorted column sorts descending, a sorted one flips.
    void OnColumnClick(int column);
    // Sorts the source by the key of the shown column at that index (add: by several columns,
    // which the header does not offer), keeping the selected and focused items.
    virtual void Sort(int column, bool ascending, bool add);
    // Sorts by any key, shown or not, and marks its column when it is shown.
    void SortByColumn(int key, bool ascending);
    // The header's mark for a key without sorting: none for a key of 0 or less or one not shown.
    void SetHeaderSortMark(int key, bool ascending);
    bool IsSortAscending() const { return m_bSortAscending; }
    // After a change of the source's items: the count read again (a reset of the model), the
    // selection cleared, the given items selected (select without noRestart; positions of -1
    // skipped) with the last scrolled into view, and the thumbnail pass restarted (unless
    // noRestart).
    void ResetItemCountAndSelect(const QList<CItemFile*>& items, bool select, bool noRestart);
    // The same for one item, which is selected and shown; the pass always restarts.
    void ResetItemCountAndSelectItem(CItemFile* item);
    // The count read again and the thumbnail pass restarted.
    void RestartThumbnails();
    // Redraws the entries of the items.
    void RedrawItemList(const QList<CItemFile*>& items);
    // The tab's caption and icon from the source: "LIST" "ID_NO_FOLDER" and the frame's default
    // tab icon without one.
    void UpdateTabTitle();
    // Selects the folder in the frame's folder tree unless the tree itself drives the list.
    void SyncFolderTree();
    // The folder's path (kept when a folder opens, else asked of the source once).
    QString GetFolderPath();

    // --- Picture targets of the image commands, ---
    // The selected pictures in list order, a stack giving its picture members; false when none.
    bool GetSelectedImageArray(QList<CItemFile*>& items) const;
    // Of those, the ones that keep their original in a backup copy (marked as edited).
    bool GetSelectedImagesWithOriginal(QList<CItemFile*>& items) const;

    // --- Edit state of the pictures (CShellListEdits.cpp) ---
    // The selected pictures (stacks give their members) with unsaved edits; every picture of the
    // list with unsaved edits. The list is emptied first; true when it is not empty.
    bool GetSelectedModifiedImages(QList<CItemFile*>& items) const;
    bool GetModifiedImages(QList<CItemFile*>& items) const;
    // Each selected item (a stack as one) that can goes one edit back or forward; the task pane
    // follows.
    virtual void UndoSelected();
    virtual void RedoSelected();
    virtual bool CanUndoSelected() const;
    virtual bool CanRedoSelected() const;
    // After the confirmation, deletes the backups of the selected pictures marked as edited and
    // clears their marks; the pictures and their edit histories stay as they are. False when the
    // user declined or nothing was marked.
    virtual bool CommitSelectedChanges();

    // --- Catalogue marks of the selection (CShellListMarks.cpp) ---
    // Tags the selected files that are untagged, or untags them all when every one is tagged.
    virtual bool ToggleTagSelected();
    // Rating or colour label 0..5 (0: none) on the selected files, stacks giving their members.
    virtual bool SetRatingSelected(int rating);
    virtual bool SetColorLabelSelected(int colour);

    // --- Stacks (CShellListStacks.cpp) ---
    // Each gathers in list order and makes one stack of what it gathered, which ends selected;
    // the All-by commands make one stack per group and select those. True when a stack was made.
    // Only sources that keep stacks (catalogue folders) make any; elsewhere nothing changes and
    // the thumbnail pass goes on.
    virtual bool StackSelected();
    bool StackAll();
    bool StackAllFiles();
    bool StackAllFolders();
    bool StackAllImages();
    bool StackAllStacks();
    bool StackTagged();
    bool StackByRating(int rating);
    bool StackByColorLabel(int colour);
    // Ratings (labels) 0 to 5, each value a group.
    bool StackAllByRating();
    bool StackAllByColorLabel();
    // The files (no folders) of the extension, without case; true for any non-empty extension,
    // whether or not a stack was made.
    bool StackByExtension(const QString& extension);
    // A group per extension in the order first met, the folders a group of their own when there
    // are at least two.
    bool StackAllByExtension();
    // Every selected stack dissolved, or its current page taken out; the freed items and the
    // other selected ones end selected.
    virtual bool UnstackSelected();
    virtual bool UnstackSelectedCurrentPage();

    // --- Saving the pictures' edits (CShellListSave.cpp) ---
    // The question before the folder is left: 2 nothing to save or the edits discarded, 0 (Save)
    // or 1 (Save As) when that save ran and succeeded, 3 cancelled or a save failed, and then the
    // folder must not be left.
    virtual int PromptSaveChanges();
    // Each picture over its own file (a backup made before the first save), or through the Save As
    // dialog when its file cannot be written; stops at the first failure. Files written into the
    // list's folder end selected.
    bool SaveItemsInPlace(const QList<CItemFile*>& items);
    // Under names the user chooses: several pictures in one multi-page TIFF when asked for, else
    // the first under the chosen name and each further one asked for.
    bool SaveItemsAs(const QList<CItemFile*>& items);
    // One picture to target, asking for a name when there is none (null or empty) or the format
    // cannot be written. A failed save deletes nothing: the writers replace a file only once the
    // new one is complete.
    bool SaveItem(CItemFile* item, const QString* target);
    // Writes the picture with its edits; with refresh the item is that file from now on.
    bool SaveItemPicture(CItemFile* item, const QString& path, bool refresh);
    // The item's edits are in its file: history dropped, facts read again, the views told.
    void OnItemSaved(CItemFile* item);
    // The folders whose watches pause around a save: the list's own folder for a folder source,
    // else the folder of each item once.
    bool CollectWatchPaths(const QList<CItemFile*>& items, QStringList& paths);
    // UM_SAVE_ASK_FILENAME: the save worker's proposal in the Save As dialog; 1 with the chosen
    // path in it, 0 when the user cancelled.
    LRESULT OnSaveAskFileName(QString* path);
    // UM_SAVE_DONE: the save worker's written paths (owned here); those in the list's folder end
    // selected.
    LRESULT OnSaveDone(QStringList* paths);

    // --- Location ---
    // The folder path or virtual path shown ("" before the first browse).
    const QString& GetCurrentPath() const { return m_strPath; }
    // A new list of the folder shown, null for a virtual folder or none.
    LPITEMIDLIST GetCurrentPidl() const;

    // GetExtensionList gives the list BuildExtensionList last built (CShellListSelectCommands.cpp).
    virtual QStringList GetExtensionList();
    // Extension -> type name: the source's map of the whole folder while an extension filter
    // filled it, else the list's own of the extensions last built.
    virtual QHash<QString, QString> GetExtensionMap() const;

    // --- View filters (CShellListFilter.cpp) ---
    // Each clears the extension filter, keeps its filter code as the setting Filters/Filter (so a
    // new list starts with it) and reloads. ShowAllTypes: every file; SetTypeFilter: one kind
    // bit (kFilterPictures ... kFilterArchive); SetAttributeFilter: catalogue condition 1 to 18.
    void ShowAllTypes();
    void SetTypeFilter(quint32 kind);
    void SetAttributeFilter(quint16 condition);
    // Narrows the list to one extension (an empty one lifts the extension filter) and reloads;
    // the filter code stays.
    void SetExtensionFilter(const QString& extension);
    bool IsFilterActive() const { return m_bQuickFilter; }
    const QString& GetExtensionFilterText() const { return m_strQuickFilter; }
    // The catalogue condition of a filter code, 0 for a kind filter.
    static int FilterCondition(quint32 code) { return (code & 0x400) ? int(code >> 16) : 0; }

    // --- Predicates, single items, sizes and tab lookups (CShellListPredicates.cpp) ---
    // True as soon as one selected entry (a stack as one) passes the test; false for none.
    bool HasSelectedImage() const;
    bool HasSelectedJpeg() const;
    // A format that can be written, not read-only, no unsaved edits.
    bool HasSelectedWritableImage() const;
    // A JPEG whose EXIF orientation is not normal, not read-only.
    bool HasSelectedExifRotatable() const;
    // Marked edited in the catalogue: a backup of the original exists.
    bool HasSelectedWithOriginal() const;
    bool HasSelectedFolder() const;
    bool HasSelectedFile() const;
    bool HasSelectedLink() const;
    bool HasSelectedThumbnail() const;
    bool HasSelectedTextFile() const;
    bool HasSelectedModifiedImage() const;
    bool HasSelectedStack() const;
    // Over every entry: a second picture; an entry with edits to undo.
    bool HasSeveralImages() const;
    bool HasModifiedItems() const;
    // The first selected entry (a stack as the stack item), or null; GetFirstSelectedItem is the
    // same question.
    CItemFile* GetSelectedItem() const;
    CItemFile* GetFirstSelectedItem() const { return GetSelectedItem(); }
    // The focused entry, or null; with onlyWithFocus, null unless one of the list's views has the
    // keyboard focus.
    CItemFile* GetFocusedItem(bool onlyWithFocus = false) const;
    // Hands the focused entry to the preview and histogram panes (a tab made active); false
    // without one, when the panes are left as they are.
    bool ShowFocusedInPanes();
    // The first picture of the whole list; a stack gives the member on its current page.
    CItemFile* GetFirstImageItem() const;
    // The sum of the selected entries' known sizes (unknown ones, all bits set, are skipped).
    quint64 GetSelectedSize() const;
    // An item for the folder shown, kept and owned by the item source; null without one.
    CItemFile* GetFolderShellItem() const;
    // The tab around the list: its frame, the frame's view, whether that view shows a picture
    // (mode 2) and its picture window.
    CChildFrame* GetTabFrame() const;
    CWorkView* GetTabActiveView() const;
    bool IsTabInImageMode() const;
    CImageWnd* GetTabImageWindow() const;
    // The folder shown, opened by the desktop's default application or shown with its properties
    // in the file manager; nothing for a virtual folder or none.
    void OpenFolderInShell();
    void ShowFolderProperties();

    // --- Queries and summaries (CShellListQueries.cpp) ---
    // Each output is emptied first; true when it is not empty. Stacks give their members.
    // Pictures whose format can be written, not read-only and without unsaved edits.
    bool GetSelectedWritableImages(QList<CItemFile*>& items) const;
    // Pictures whose EXIF orientation is not normal; readOnly counts the read-only ones.
    bool GetSelectedRotatableImages(QList<CItemFile*>& items, int* readOnly = nullptr) const;
    // All pictures; jpegs counts the JPEG ones.
    bool GetSelectedImages(QList<CItemFile*>& items, int* jpegs = nullptr) const;
    bool GetSelectedImagePaths(QStringList& paths) const;
    bool GetSelectedFolderPaths(QStringList& paths) const;
    int CountSelectedImages(int* jpegs = nullptr) const;
    // The first selected picture (a stack as one); a stack gives its cover member.
    CItemFile* GetFirstSelectedImage() const;
    // The catalogue summary of the selection (a stack as one), reset first; true when it lists
    // an item.
    bool GetSelectionCatalogInfo(SelectionCatalogInfo& info) const;
    // The items of files in the folder shown, by name part: the source's own or one it makes for a
    // file it does not list yet; a name without a file is skipped. ItemsFromPaths answers false
    // for no paths and then leaves the output alone, else empties it first; ItemFromPath appends.
    bool ItemsFromPaths(const QStringList& paths, QList<CItemFile*>& items);
    bool ItemFromPath(QList<CItemFile*>& items, const QString& path);

    // --- Selection commands (CShellListSelectCommands.cpp) ---
    // Each writes every entry's selected state in one change of the selection: exactly the
    // entries that pass are selected.
    void SelectAllFiles();
    void SelectAllImages();
    void SelectAllFolders();
    void SelectAllStacks();
    void SelectTagged();
    void SelectByRating(int rating);
    void SelectByColorLabel(int color);
    // Files (no folders) of the extension, without case; an empty text changes nothing.
    void SelectByExtension(const QString& extension);
    void ClearSelection();
    void InvertSelection();
    // Selects, focuses and shows the entry of that file name (a stack by its members' names):
    // the exact name first, else one that matches without case. False when none does, the
    // selection then empty.
    virtual bool SelectItemByName(const QString& name);
    // Adds the entry of that file name to the selection and shows it, the source making an item
    // for a file it does not list yet; false without a source or an item.
    bool SelectNamedItem(const QString& name);
    // The distinct lower-case extensions of the listed files (stacks by their members), in
    // ascending order, which the select-by-type menu and its commands both use.
    virtual QStringList BuildExtensionList();

    // --- Context menus, column toggles and refresh commands (CShellListContextMenu.cpp) ---
    // The menu of a right click (at in global coordinates) or of the menu key (at (-1, -1)) over
    // one of the list's windows: the header's column list, the program's menu of the empty area
    // or of the item under the pointer, or with Ctrl or from the keyboard the shell's menu of the
    // selection. The modifiers of the request add to the keyboard's.
    void OnContextMenu(QWidget* window, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Shows the column of the key at the right end (150 pixels) when hidden, hides it when shown,
    // and saves the column layout.
    void ToggleColumn(int key);
    bool HasColumn(int key) const;
    // Tests: called with each of the list's popups (menu 311 or 314 and its popup index) in place
    // of showing it; the entry it answers (null: none) is chosen.
    using PopupHook = std::function<QAction*(int menuId, int popup, QMenu* menu)>;
    static void SetPopupHook(PopupHook hook);

    // --- Tooltips (CShellListTooltip.cpp) ---
    // The tool under a point of the active view's viewport: the item's position + 1 with its
    // bounds there, or -1 off the items.
    int OnToolHitTest(const QPoint& point, QRect* bounds) const;
    // The text of tool id for the tooltip from; false unless from is the application's tooltip and
    // id is not 0.
    bool OnTooltipText(QObject* from, int id, QString& text);
    // The tip's lines for the item at the position, joined by line feeds; empty without an item.
    QString BuildTooltipText(int position);

    // --- Type-ahead (CShellListFind.cpp) ---
    struct FindInfo {
        bool string = true; // a search by the start of a name; nothing else is answered
        QString text;
        int start = 0;
    };
    // The first position from the start (0 past the end) whose file name starts with the text
    // without regard to case, wrapping once; -1 for none.
    int OnFindItem(const FindInfo& find) const;
    // A view's typed text: added to the prefix typed within the keyboard interval, the match
    // focused, selected and shown; nothing moves without a match.
    void OnKeyboardSearch(const QString& text);

    // --- Pointer handlers (CShellListInput.cpp) ---
    // Ctrl and the wheel change the thumbnail width by 10 (16 to 500); true when taken.
    bool OnMouseWheel(Qt::KeyboardModifiers modifiers, int delta);
    void OnMouseLeave();
    void OnCancelMode();
    void OnLButtonUp();
    // The end of a click: a selection changed while the button was down is reported once.
    void OnClick();
    // Stops and deletes the thumbnail manager.
    void OnDestroy();

    // The drawing colours and objects of the cells, from the settings' colour scheme.
    struct DrawObjects {
        QColor outerBound, hiliOuterBound, hoverOuterBound, hiliBackground, innerBound, infoText, mark;
        QPen outerBoundPen, outerBoundPen2, hiliOuterBoundPen, hoverOuterBoundPen, innerBoundPen, markPen2,
            markPen;
        QBrush hiliOuterBoundBrush, hiliBackgroundBrush;
    };
    const DrawObjects& GetDrawObjects() const { return m_draw; }

    // The views (for tests and the tab's layout).
    CShellGridView* GridView() const { return m_pGrid; }
    CShellReportView* ReportView() const { return m_pReport; }
    QWidget* ActiveView() const;

    // --- ItemOwner ---
    LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) override;
    bool IsItemFocused(int position) override;
    bool IsListControl() const override { return true; }

signals:
    // A location was shown where the tab frame shows it (the list visible or its tab browsing).
    void locationLoaded();
    // The film strip of the tab's browser is to be shown (entering Filestrip) or hidden.
    void filmstripShown(bool show);
    // In Filestrip, the strip is to show the item (focused or updated; null for none). The item
    // is the source's: a receiver copies what it keeps before it returns.
    void stripShowItem(CItemFile* item);
    // The cells were measured anew with another first cell, row length or count
    // (CalcItemLayout): the host's layout and scroll bars follow.
    void cellsLaidOut();
    // The selection changed outside a click: the tab's status texts and task pane follow.
    void selectionTextsChanged();
    // The entries changed (a move, a delete, a rename, a refresh or a change on disk), once per
    // change: the tab's status texts follow, whatever the selection does after it.
    void entriesChanged();

protected:
    bool event(QEvent* event) override;
    // Right clicks the views and the header leave to the list, and the menu key.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The hot item follows the mouse over either view.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The thumbnail pass over the source, and its stop; every change of the source stops it.
    virtual void StopThumbnailJob();
    virtual void PostThumbnailPass();
    virtual void SetThumbnailPassSize(const QSize& size);
    // The tab's film strip is shown on entering the Filestrip mode and hidden on leaving it.
    virtual void ShowFilmstrip(bool show) { emit filmstripShown(show); }
    // The picture the tab's picture window shows in image mode (null in browse mode); the window
    // lets go of it before its item leaves, and then shows the next picture, or its empty window
    // for none.
    virtual CItemFile* GetViewedImage() const;
    virtual void ReleaseViewedImage();
    virtual void ShowViewedImage(CItemFile* next);
    // UM_ITEM_UPDATED: the film strip shows the item (Filestrip), then its cell is redrawn.
    void OnItemUpdated(int position);
    // The focused item changed: the panes (and the film strip in Filestrip) follow it while the
    // list has the keyboard focus.
    void OnFocusChanged(int position);
    // Every entry the list hands the preview and histogram panes goes through here (null empties
    // them), so that the list knows which file they show.
    void ShowInPanes(CItemFile* item);
    // After the entries changed (a move, a delete, a rename, a change on disk), panes showing a
    // file that the active list no longer holds are emptied, and a renamed focused entry is shown
    // under its new name.
    void DropGoneFromPanes();
    void FollowRenameInPanes(int position);
    // The item changed its selected state: the work view's status texts and the task pane follow
    // unless a click is in progress.
    void OnSelectionStateChanged();
    // The tab's work view mode (1 browse, 2 image); 1 without a work view.
    virtual int WorkViewMode() const;
    // Whether the frame-side steps of a browse run: the list is visible or the tab browses.
    bool ShowsLocation() const;
    // After a move in image mode: the neighbour picture (null: none) is selected and shown, or the
    // picture window closes its picture (CShellListCopy.cpp).
    virtual void ShowNeighbourAfterMove(CItemFile* neighbour);
    // The lossless turn upright by the EXIF orientation, through the tab's work view: of the
    // selected writable pictures (item null) or of the item alone.
    virtual void ApplyExifRotation(CItemFile* item);

private:
    struct HistoryEntry;
    enum class Factory { Pidl, Location, Path };

    bool OpenLocation(Factory factory, LPCITEMIDLIST pidl, const ShellLocation* location,
                      const QString& path);
    void ResetForBrowse();
    void AddHistoryPidl(LPCITEMIDLIST pidl);
    void AddHistoryPath(const QString& path);
    void TruncateHistory();
    void ClearHistory();
    void GoToHistory(int target);
    void ShowLocationInFrame(bool isVirtual);
    // CShellListSelectCommands.cpp: exactly the entries that pass become selected, in one change;
    // the first entry that passes (-1 none).
    void SelectMatching(const std::function<bool(CItemFile*)>& test);
    void ReplaceSelection(const QItemSelection& selection);
    int PositionOfEntry(const std::function<bool(CItemFile*)>& test) const;
    // CShellListQueries.cpp: the source's item of the file name (a stack member by its own name),
    // made for a file the source does not list yet; null without one.
    CItemFile* FindOrMakeItem(const QString& name);
    void DeleteSource();
    // CShellListFilmstrip.cpp. The frame's film strip holds this list's items: before the source
    // changes it lets go of them (the name of its selected picture, empty for none; nothing when it
    // did not show this list), and afterwards it shows the new items again.
    std::optional<QString> ReleaseFilmstrip();
    void RefillFilmstrip(const std::optional<QString>& shown);
    const QString* QuickFilterText() const;
    void RebuildImageLists();
    void SetThumbnailImageList(bool normal);
    void ApplyViewOfMode();
    // Thumbnails + Details: widens a Name column too narrow for the picture and a name beside it.
    void FitNameColumnToThumbnails();
    // The report view follows the model only while it is shown: a tree view lays out every row
    // of its model, which the grid never does.
    void AttachView(QAbstractItemView* view, bool attach);
    // The bounds of a cell of the current mode and the distance from one cell to the next.
    void ModeGeometry(QSize& bounds, QSize& pitch) const;
    int RowsPerColumn() const;
    // Sorting with the selection and focus kept, the pass stopped and the film strip let go.
    void SortSource(int key, bool ascending);
    void RedrawPosition(int position);
    void UpdateHeaderSortColumn();
    // CShellListDelete.cpp: deleted items leave the source (the film strip let go of first and given
    // back on keep, when it showed the list), and the panes around the list follow.
    void RemoveDeletedItems(const QList<CItemFile*>& items, CItemFile* keep);
    void AfterDelete();
    // CShellListOpen.cpp: double clicks and Enter on both views open the focused selected item.
    void ConnectOpenGestures();
    bool OpenPicture(CItemFile* item, const QString& path);
    bool OpenInShell(const QString& path);
    QString ColumnProfile() const;
    void ClearColumns();
    void CopyHeaderIntoColumns();
    void OnHeaderSectionResized();
    void OnHeaderSectionMoved();
    // CShellListContextMenu.cpp.
    void MapListCommands();
    void ShowHeaderMenu(const QPoint& at);
    void ShowItemMenu(const QPoint& at);
    void ShowShellMenu(const QPoint& at);
    QMenu* LoadItemPopup(int index, QWidget* parent);
    void ShowPopup(int menuId, int index, QMenu* menu, const QPoint& at);
    void ReloadFolderAndTreeNode();
    // CShellListInput.cpp: the wheel, tooltips, Shift+F10 and window deactivation over the views.
    void InstallInputFilter();
    // The bounds of an item in the active view's viewport.
    QRect ViewItemBounds(int position) const;
    // CShellListCopy.cpp.
    bool TransferFile(const QString& source, const QString& target, bool move, bool replace);
    bool DuplicateInPlace(const QString& source, QString& target);
    bool RenameExistingFile(const QString& existing, const QString& newPath);
    // The catalogue learns of the files copied or moved (their rows go along) to the targets.
    void RegisterCopies(const QStringList& sources, const QStringList& targets, bool move);
    void SelectNewItems(const QStringList& targets);
    // The loop of a paste or drop: every local path into destination, the arrivals registered
    // with their sources' catalogue data and kept as the pasted pairs; false for no files or a
    // destination that is no folder.
    bool TransferFilesInto(const QStringList& files, const QString& destination, bool move);
    // Items whose files were moved away leave the source, the film strip let go of first and
    // refilled, and in image mode the neighbour picture shown.
    void RemoveMovedItems(const QList<CItemFile*>& removed);
    // The drawer call of the current mode for one entry (the paint frame and the drag picture).
    void DrawCell(QPainter& painter, int index, const QRect& bounds);
    // CShellListDropFeedback.cpp.
    void AutoScrollForDrop(const QPoint& point);
    void SetDropHighlight(int index);
    // The rectangle the mark covers with its end bars.
    QRect MarkRect() const;
    void PlaceMark(const QPoint& at, int length, bool vertical, bool flag);
    // CShellListClipboard.cpp.
    bool CanTransferSelected(quint32 capability) const;
    void PasteClipboardImage();
    void SelectCreatedPaths(const QStringList& paths);
    // CShellListStacks.cpp.
    bool GatherItems(QList<CItemFile*>& items, const std::function<bool(CItemFile*)>& test) const;
    // The stack made of the items, selected and shown; null when none was made (the pass goes on).
    CItemFile* StackGathered(const QList<CItemFile*>& items);
    // CShellListLabelEdit.cpp: the click on a selected label. A press arms it (nothing when it
    // follows a label click still waiting: that is a double click), the release starts the wait.
    void ConnectLabelClick();
    void ArmLabelClick(Qt::KeyboardModifiers modifiers, const QPoint& point);
    void OnLabelClickReleased();
    void OnLabelClickMoved(const QPoint& point);
    // False when no click was waiting for the interval to pass.
    bool CancelLabelClick();
    void OnLabelClickTimeout();
    bool IsOnlySelected(int position) const;
    bool StackGroups(const QList<QList<CItemFile*>>& groups);
    bool UnstackSelection(bool currentPage);
    // CShellListSave.cpp: the files written by this list's own save that ends (the new paths).
    void SelectSavedFiles(const QStringList& paths);

    CShellListModel* m_pModel;
    QItemSelectionModel* m_pSelection;
    CShellGridView* m_pGrid;
    CShellReportView* m_pReport;
    QStackedLayout* m_pViews;
    std::unique_ptr<ThumbCellDrawer> m_pCellDrawer;
    ListCellDrawer* m_pDrawer;

    CItemFolder* m_pSource = nullptr;
    QString m_strPath;
    bool m_bLoadPending = false;
    bool m_bRetrieving = false;
    bool m_bBrowsing = false;
    bool m_bReloadMark = false;
    QList<HistoryEntry*> m_history;
    int m_nHistoryIndex = -1;
    bool m_bNavigating = false;
    quint32 m_nFilterMask;
    bool m_bQuickFilter = false;
    QString m_strQuickFilter;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
    int m_nHotItem = -1;
    int m_nSelectionAnchor = -1;
    int m_nLastFocused = -1;
    // The path of the file the list last handed the panes; empty when it emptied them.
    QString m_strPanesPath;
    bool m_bNoTreeSync = false;
    // Set while Back or Forward has passed the leave check for the opening it starts.
    bool m_bLeaveChecked = false;
    bool m_bShowGridLines = false;
    bool m_bSelectionChanged = false;
    QList<tagColumnData*> m_columns;
    QString m_strColumnSection = QStringLiteral("Columns");
    QString m_strColumnPrefix = QStringLiteral("Column");
    QString m_strColumnProfile;
    bool m_bApplyingColumns = false;
    CPvEdit* m_pLabelEdits[2] = {nullptr, nullptr};
    bool m_bEditingLabel = false;
    int m_nEditedIndex = -1;
    int m_nLabelOffset = 6;
    QTimer* m_pLabelClickTimer = nullptr;
    int m_nLabelClickIndex = -1;
    QPoint m_labelClickPoint;
    CDBSetWnd* m_pDBSetWnd = nullptr;
    // A press a cell part took: its release is not the view's either.
    bool m_bPressTaken = false;
    bool m_bClickInProgress = false;
    bool m_bSelectionDuringClick = false;

    int m_nViewMode = kNoViewMode;
    QSize m_thumbSize{160, 120};
    float m_fAspect;
    QSize m_savedSize;
    bool m_bFullClient = false;
    // An intermediate size (a step of the slider's drag) that is not stored yet.
    bool m_bThumbSizeUnstored = false;
    QSize m_cellSize{166, 164};
    QSize m_iconSpacing;
    QSize m_imageListSize;
    int m_nSpacing;
    std::unique_ptr<CThumbManager> m_pThumbManager;

    QRect m_firstBounds;
    QRect m_firstIcon;
    QRect m_firstLabel;
    int m_nItemsPerRow = 0;
    // The count CalcItemLayout last measured.
    int m_nMeasuredCount = 0;
    int m_nPitchX = 0;
    int m_nPitchY = 0;
    bool m_bLayoutMeasured = false;
    bool m_bMeasuringLayout = false;

    QFont m_normalFont;
    QFont m_boldFont;
    QFont m_smallFont;

    QStringList m_extensions;
    QHash<QString, QString> m_extensionTypes;
    DrawObjects m_draw;
    // The type-ahead's prefix and when its last letter came.
    QString m_strTypedPrefix;
    QElapsedTimer m_typedTime;
    std::unique_ptr<CFolderWatcher> m_pWatcher;
    QStringList m_pastedSources;
    QStringList m_pastedTargets;
    // Set when renaming an existing file failed: the operation ends.
    bool m_bCopyFailed = false;
    // The files the running save wrote.
    QStringList m_newPaths;
    bool m_bDragging = false;
    QPoint m_pressPoint;
    std::unique_ptr<IShellListDropTarget> m_pDropTarget;
    int m_nDropIndex = -1;
    int m_nInsertionIndex = -1;
    QPoint m_markPos{-1, -1};
    int m_nMarkLength = 0;
    bool m_bMarkVertical = false;
    bool m_bMarkFlag = false;
};
