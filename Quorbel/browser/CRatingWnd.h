#pragma once
// The strip of six cells in the rating and colour-label popup from which the user picks a rating:
// cells 1 to 5 set it, the sixth clears it. A click (or Escape) hides the popup and gives the focus
// back to the popup's owner; the rating goes to the owning file list's item (or its selection) or
// to the owning picture window's picture. User-interface thread only.
#include <QPixmap>
#include <QVector>
#include <QWidget>

class CImageWnd;
class CShellListCtrl;

class CRatingWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 16;
    static constexpr int kCells = 6;

    explicit CRatingWnd(CShellListCtrl* list, QWidget* popup = nullptr);
    explicit CRatingWnd(CImageWnd* window, QWidget* popup = nullptr);

    // The list position of the item the popup was opened for.
    void SetItemIndex(int index) { m_nItemIndex = index; }
    int GetItemIndex() const { return m_nItemIndex; }
    int GetHoverCell() const { return m_nHoverCell; }
    // The cell whose square holds the point; -1 for none.
    static int HitTest(const QPoint& point);
    // Cell 0 to 4 is rating 1 to 5, cell 5 no rating.
    static int RatingOfCell(int cell) { return cell == 5 ? 0 : cell + 1; }
    QSize sizeHint() const override { return QSize(kCells * kCell + 2, kCell + 2); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init();
    // Hides the popup and gives the focus back to the owner.
    void ClosePopup();
    void SetHoverCell(int cell);

    CShellListCtrl* m_pList = nullptr;
    CImageWnd* m_pImageWnd = nullptr;
    int m_nItemIndex = 0;
    int m_nHoverCell = -1;
    QVector<QPixmap> m_cells;
};
