#pragma once
// The marks of the catalogue panel, drawn from the shared 16 x 16 strips: the tagged box
// (CStaticTagged: 0 empty, 1 ticked, 2 the filled square of a selection that differs) and the six
// cells of the rating and colour-label pickers (CStaticRating, CStaticColor: values 1 to 5 and the
// none cell). Each shows m_nValue and reports a click with its horizontal place; the panel chooses
// the value and writes it. User-interface thread only.
#include <QList>
#include <QPixmap>
#include <QWidget>

class CStaticMark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCell = 16;

    int Value() const { return m_nValue; }
    // Shows the value at once.
    void SetValue(int value);

signals:
    // A left click released over the control, at x in its client coordinates.
    void clicked(int x);

protected:
    // Cells 1 .. count of the strip resource.
    CStaticMark(int stripResource, int count, QWidget* parent);
    void mouseReleaseEvent(QMouseEvent* event) override;

    QList<QPixmap> m_cells;
    int m_nValue = -1;
};

// The tagged box, centred and opaque, on the panel's own background.
class CStaticTagged : public CStaticMark {
    Q_OBJECT
public:
    explicit CStaticTagged(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Six cells from the left edge on the scheme's background: the value's cell opaque, the others
// faint; any value outside 1 to 5 (none, none seen, differing) lights the sixth, the none cell.
class CStaticCells : public CStaticMark {
    Q_OBJECT
public:
    static constexpr int kCells = 6;
    // The value of a click at x: the cell's 1 to 5, or -1 (no mark) for the none cell and beyond.
    static int PickValueAtCursor(int x);
    // The cell shown opaque, 1 to 6.
    int LitCell() const { return m_nValue >= 1 && m_nValue <= 5 ? m_nValue : kCells; }

protected:
    CStaticCells(int stripResource, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
};

class CStaticRating : public CStaticCells {
    Q_OBJECT
public:
    explicit CStaticRating(QWidget* parent = nullptr);
};

class CStaticColor : public CStaticCells {
    Q_OBJECT
public:
    explicit CStaticColor(QWidget* parent = nullptr);
};
