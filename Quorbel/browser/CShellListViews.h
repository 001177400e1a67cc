#pragma once
// The model and the two views of a file list (CShellListCtrl).
//
// CShellListModel keeps nothing per item: its row count is the count the list last set from its
// source, and it reads an item only when a view asks for its data. CShellGridView lays out the
// grid, strip, tile and list modes from the list's cell geometry alone (a cell's rectangle is
// computed from its index), and CShellReportView serves the report modes with rows of one height.
// Both hand their paint events to the list's paint frame. User-interface thread only.
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QTreeView>

class CShellListCtrl;

class CShellListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CShellListModel(CShellListCtrl* list);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Every item can be dragged.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // A reset to count rows: no item is read.
    void SetCount(int count);
    // The columns of the list's column set.
    void SetColumnCount(int count);
    // The cell of the row changed.
    void NotifyChanged(int row);
    // How many items data() has read (the benchmark's check that only visible items are fetched).
    qint64 GetFetchCount() const { return m_nFetches; }

private:
    CShellListCtrl* m_pList;
    int m_nCount = 0;
    int m_nColumns = 1;
    mutable qint64 m_nFetches = 0;
};

class CShellGridView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit CShellGridView(CShellListCtrl* list);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // The content position of the viewport's top left corner.
    QPoint Origin() const;
    // Scroll ranges from the list's layout.
    void updateGeometries() override;
    // Typed letters go to the list's type-ahead (CShellListFind.cpp).
    void keyboardSearch(const QString& search) override;
    // Positions whose cells may meet the content rectangle (a superset, in order).
    std::pair<int, int> CandidateRange(const QRect& content) const;

protected:
    // A key that moves the focus brings its entry into sight, in both views.
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The whole viewport is painted again: the cells' part rectangles, which the clicks hit, are
    // stored as painted, and a scrolled copy would keep them where the cells were.
    void scrollContentsBy(int dx, int dy) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A drag of the selection is the list's (CShellListDragDrop.cpp), and so are drags over the
    // view (IShellListDropTarget.h).
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The content size of the whole layout.
    QSize ContentSize() const;

    CShellListCtrl* m_pList;
};

class CShellReportView : public QTreeView {
    Q_OBJECT
public:
    explicit CShellReportView(CShellListCtrl* list);
    // The first row whose top is in the viewport, and how many whole rows it holds.
    int TopIndex() const;
    int CountPerPage() const;
    // The bounds of a row over every column, in viewport coordinates.
    QRect RowBounds(int row) const;
    int RowHeight() const;
    void keyboardSearch(const QString& search) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The end of a left click reaches the list after the view has handled it (CShellListInput.cpp).
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CShellListCtrl* m_pList;
};
