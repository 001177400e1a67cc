#pragma once
// The strip of six cells in the rating and colour-label popup from which the user picks a rating:
// cells 1 to 5 set it, the sixth clears it. A click (or Escape) hides the popup and gives the focus
// back to the window that had it; the rating goes to the owning file list's item (or its
// selection) or to the owning picture window's picture. The colour-label picker (CColorWnd) is
// the same strip with other pictures and another setter. User-interface thread only.
#include <QPixmap>
#include <QVector>
#include <QWidget>

class CImageWnd;
class CItemFile;
class CShellListCtrl;

class CRatingWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 16;
    static constexpr int kCells = 6;

    explicit CRatingWnd(CShellListCtrl* list, QWidget* popup = nullptr);
    explicit CRatingWnd(CImageWnd* window, QWidget* popup = nullptr);

    // The item the popup was opened for.
    void SetItem(CItemFile* item) { m_pItem = item; }
    CItemFile* GetItem() const { return m_pItem; }
    int GetHoverCell() const { return m_nHoverCell; }
    // The cell whose square holds the point; -1 for none.
    static int HitTest(const QPoint& point);
    // Cell 0 to 4 is value 1 to 5, cell 5 none.
    static int RatingOfCell(int cell) { return cell == 5 ? 0 : cell + 1; }
    QSize sizeHint() const override { return QSize(kCells * kCell + 2, kCell + 2); }

protected:
    // The pictures are cells 1 to 6 of the strip resource.
    CRatingWnd(CShellListCtrl* list, CImageWnd* window, QWidget* popup, int stripResource);
    // Writes the chosen value through the owner.
    virtual void ReportValue(int value);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    CShellListCtrl* m_pList = nullptr;
    CImageWnd* m_pImageWnd = nullptr;
    CItemFile* m_pItem = nullptr;

private:
    // Hides the popup and gives the focus back.
    void ClosePopup();
    void SetHoverCell(int cell);

    int m_nHoverCell = -1;
    QVector<QPixmap> m_cells;
};
